// The grammar compiler's interface: compiling grammar sources, loading compiled grammars and translating
// recognised word sequences. Every fallible function returns 0 or 1000; KxGetMessage gives the message of the
// last failure. Calls must be serialised by the caller.
#pragma once

#include <cstdint>

extern "C" {

// One named compile parameter. value is an integer, or the address of an 8-bit text for "bnfFile",
// "fsgFile" and "fsgDirectory". The compiler sets name to NULL when it takes the parameter.
struct CompileParameter {
    const char* name;
    uintptr_t value;
};

// Compiles a grammar source into one grammar file per root rule.
int KxCompileGrammar(int count, CompileParameter* parameters);
// Loads a compiled grammar; the caller owns it and releases it with KxUnloadFSG.
int KxLoadFSG(const char* path, void** grammar);
// The grammar registered under the extern name (without brackets), loaded from path when none is.
int KxLoadExternFSG(const char* name, const char* path, void** grammar);
// Destroys a grammar at once; NULL does nothing. Returns 0.
int KxUnloadFSG(void* grammar);
// Translates a NULL-terminated array of words; *result is a new text (free with KxDelete) or NULL when no path
// of the grammar accepts the words.
int KxGetTranslation(void* grammar, const char* const* words, char** result);
// As KxGetTranslation; lists names, for each word, the external list it came from.
int KxGetTranslation2(void* grammar, const char* const* words, const char* const* lists, char** result);
// Frees memory returned by the Kx functions.
void KxDelete(void* memory);
// Empties the extern-grammar registry (the registered grammars are not destroyed). Returns 0.
int KxCleanStatic(void);
int KxMemStats(void);
// Sets the code page from a locale name ("Ja_JP", "Zh_CN", "Zh_TW", "Ko_KR", case ignored). Returns 0.
int KxSetlang(const char* locale);
// Stores the address of the message of the last failed call (an empty text after a success). Returns 0.
int KxGetMessage(const char** text);

}  // extern "C"
