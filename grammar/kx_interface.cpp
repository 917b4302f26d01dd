// The Kx functions: each fallible entry runs its work under the error trap and returns 0 or 1000.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "code_page.h"
#include "compile_driver.h"
#include "error_trap.h"
#include "fsg_file.h"
#include "grammar/kx.h"
#include "translation.h"

using namespace grammar;

namespace {

// Exposes compiling, loading and translating to C callers. Work that can fail runs as a lambda
// inside runKxEntry, which turns its outcome into the return code, while the simple calls bypass
// it. Grammars cross the interface as untyped pointers and are cast back to Fsg. Both translation
// functions share translate, and output pointers are cleared before the work starts.
constexpr size_t kExternNameSize = 200;

// Gives up a reference instead of deleting, as Fsg objects are reference-counted.
struct FsgReleaser {
    void operator()(Fsg* g) const
    {
        if (g) g->release();
    }
};

void translate(void* grammar, const char* const* words, const char* const* lists, char** result)
{
    if (!result) CompilerFatalError("no result pointer");
    *result = nullptr;
    if (!grammar) CompilerFatalError("no grammar");
    StringList wordList;
    StringList externList;
    // A null array counts as no words at all.
    for (int32_t i = 0; words && words[i]; ++i) {
        wordList.push(words[i]);
        if (lists) {
            if (!lists[i]) {
                // Keeps the two lists in step, so that entry i of each describes the same word.
                externList.push(nullptr);
                continue;
            }
            char name[kExternNameSize];
            // Extern symbols carry their brackets, so "city" is passed on as "<city>". Brackets
            // and terminator leave 197 of the 200 bytes for the name, and a longer one is refused
            // rather than cut.
            int n = std::snprintf(name, sizeof name, "<%s>", lists[i]);
            if (n < 0 || static_cast<size_t>(n) >= sizeof name)
                CompilerFatalError("list name longer than %d bytes: %.40s...", static_cast<int>(kExternNameSize - 3),
                                   lists[i]);
            externList.push(name);
        }
    }
    OwnedText text;
    GetTranslationCore(static_cast<Fsg*>(grammar), wordList, lists ? &externList : nullptr, text);
    if (text) {
        size_t n = std::strlen(text.get());
        char* out = static_cast<char*>(std::malloc(n + 1));
        std::memcpy(out, text.get(), n + 1);
        *result = out;
    }
}

}  // namespace

extern "C" {

int KxCompileGrammar(int count, CompileParameter* parameters)
{
    return runKxEntry([&] {
        CompileOptions options;
        // Defaults go in first, so the caller's parameters override them.
        InitCompileOptions(&options);
        ParseCompileParameters(count, parameters, &options);
        CompileGrammarFile(&options, 1);
    });
}

int KxLoadFSG(const char* path, void** grammar)
{
    return runKxEntry([&] {
        if (grammar) *grammar = nullptr;
        if (!path) CompilerFatalError("no grammar file given");
        // Holds the grammar while the file is read, so a failed read releases it.
        std::unique_ptr<Fsg, FsgReleaser> g(new Fsg(path, 0));
        ReadFsgFile(g.get(), path, 0);
        // This release is the smart pointer's and passes ownership to the caller; with a null
        // output pointer the grammar is released on return.
        if (grammar) *grammar = g.release();
    });
}

int KxLoadExternFSG(const char* name, const char* path, void** grammar)
{
    return runKxEntry([&] {
        if (grammar) *grammar = nullptr;
        if (!name) CompilerFatalError("no extern name given");
        Fsg* g = RegisterExternFsg(name, path);
        if (grammar) *grammar = g;
    });
}

int KxUnloadFSG(void* grammar)
{
    if (!grammar) return 0;
    Fsg* g = static_cast<Fsg*>(grammar);
    // Taken out of the registry before deletion, so no entry is left pointing to a destroyed
    // grammar.
    UnregisterExternFsg(g);
    delete g;
    return 0;
}

int KxGetTranslation(void* grammar, const char* const* words, char** result)
{
    return runKxEntry([&] { translate(grammar, words, nullptr, result); });
}

int KxGetTranslation2(void* grammar, const char* const* words, const char* const* lists, char** result)
{
    return runKxEntry([&] { translate(grammar, words, lists, result); });
}

// Matches the malloc in translate.
void KxDelete(void* memory) { std::free(memory); }

int KxCleanStatic(void)
{
    CleanExternRegistry();
    return 0;
}

int KxMemStats(void) { return 0; }

int KxSetlang(const char* locale)
{
    SetCodePageFromLocale(locale);
    return 0;
}

int KxGetMessage(const char** text)
{
    // Stays outside runKxEntry, where a success would leave an empty message in place of the one
    // asked for.
    if (text) *text = compilerMessage();
    return 0;
}

}  // extern "C"
