// Compiling a grammar source into engine and translation grammars through the grammar compiler.
#include "grammar_compile.h"

#include <dirent.h>

#include <algorithm>
#include <cstdint>

#include "grammar/kx.h"

namespace vocabbuild {

namespace {

bool compileOnce(const std::string& source, const std::string& folder, const char* mode, int codePage,
                 std::string* error)
{
    // The strings are passed as integers holding their addresses, so source and folder must stay
    // unchanged during the call. The code page stands last because a count of 3 then leaves it
    // out.
    CompileParameter parameters[] = {{"bnfFile", reinterpret_cast<uintptr_t>(source.c_str())},
                                     {"fsgDirectory", reinterpret_cast<uintptr_t>(folder.c_str())},
                                     {mode, 1},
                                     {"codePage", static_cast<uintptr_t>(codePage)}};
    if (KxCompileGrammar(codePage != 0 ? 4 : 3, parameters) == 0) return true;
    const char* message = nullptr;
    KxGetMessage(&message);
    *error = source + ": " + (message != nullptr ? message : "the grammar does not compile");
    return false;
}

}  // namespace

bool compileGrammar(const std::string& source, const std::string& folder, std::vector<CompiledRoot>* roots,
                    std::string* error, int codePage)
{
    roots->clear();
    // Both compilations write into the same folder, and the first failure stops the work with the
    // roots still empty.
    if (!compileOnce(source, folder, "enMode", codePage, error) ||
        !compileOnce(source, folder, "trMode", codePage, error))
        return false;
    std::vector<std::string> names;
    // The roots are learned from the files found in the folder, so an engine grammar left there
    // earlier would be taken for a root. A folder that does not open gives no names and ends in
    // the error below.
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string file = entry->d_name;
            if (file.size() > 4 && file.compare(file.size() - 4, 4, ".fsg") == 0) {
                names.push_back(file.substr(0, file.size() - 4));
            }
        }
        closedir(dir);
    }
    // A directory listing has no fixed order; sorting gives the callers, who number vocabularies
    // by position, the same result on each run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        roots->push_back({name, folder + "/" + name + ".fsg", folder + "/" + name + ".fst"});
    }
    if (roots->empty()) {
        *error = source + ": the grammar has no root rule";
        return false;
    }
    return true;
}

}  // namespace vocabbuild
