// Compile and translate helpers over the Kx functions for the grammar compiler's tests.
#include <cstdlib>
#include <deque>

#include "grammar/kx.h"
#include "support/test_files.h"

namespace grammar_test {

int compile(const std::vector<std::pair<std::string, std::string>>& parameters)
{
    // The array keeps bare pointers into these strings, so they must not move while more are
    // added. A deque's push_back leaves earlier elements in place; a growing vector would relocate
    // short texts held inside the string objects.
    std::deque<std::string> keep;
    std::vector<CompileParameter> array;
    for (const auto& [name, value] : parameters) {
        keep.push_back(name);
        const char* n = keep.back().c_str();
        if (name == "bnfFile" || name == "fsgFile" || name == "fsgDirectory") {
            keep.push_back(value);
            array.push_back({n, reinterpret_cast<uintptr_t>(keep.back().c_str())});
        } else {
            // Base 0 lets the prefix choose the radix: "0x10" gives 16, "010" gives 8, and text
            // that starts with no number gives 0 without an error.
            array.push_back({n, static_cast<uintptr_t>(std::strtoul(value.c_str(), nullptr, 0))});
        }
    }
    return KxCompileGrammar(static_cast<int>(array.size()), array.data());
}

std::string message()
{
    const char* text = nullptr;
    KxGetMessage(&text);
    return text;
}

std::string translate(const std::string& grammarPath, const std::vector<std::string>& words,
                      const std::vector<std::string>* lists)
{
    void* g = nullptr;
    if (KxLoadFSG(grammarPath.c_str(), &g) != 0) return "ERROR: " + message();
    std::vector<const char*> w, l;
    for (const auto& s : words) w.push_back(s.c_str());
    w.push_back(nullptr);
    if (lists) {
        for (const auto& s : *lists) l.push_back(s.c_str());
        l.push_back(nullptr);
    }
    char* result = nullptr;
    int rc = lists ? KxGetTranslation2(g, w.data(), l.data(), &result) : KxGetTranslation(g, w.data(), &result);
    // The text is copied before KxDelete takes the pointer. A null result with code 0 becomes
    // "(none)", so a missing match stays distinct from an empty translation, which comes back as
    // "".
    std::string out = rc != 0 ? "ERROR: " + message() : result ? result : "(none)";
    KxDelete(result);
    KxUnloadFSG(g);
    return out;
}

}  // namespace grammar_test
