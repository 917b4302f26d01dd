// Translation of recognised word sequences through a loaded translation grammar, and the extern registry.
#pragma once

#include "containers.h"
#include "fsg.h"

namespace grammar {

// Walks the grammar for the words (externs, when given, hold "<list>" per word) and evaluates the tags of the
// path found; a path nested deeper than the search can follow is a fatal error. Returns the path's probability (0 when none); result is NULL when no path or an empty stack.
double GetTranslationCore(Fsg* g, const StringList& words, const StringList* externs, OwnedText& result);

// The states the last GetTranslationCore visited (every call of its search counts once).
uint64_t LastTranslationSearchSteps();

// Evaluates a tag list as a stack program; NULL when the stack ends empty.
OwnedText EvalTranslation(const StringList& tags);
// One annotation text on the evaluation stack.
void EvalTagStack(StringList& stack, const char* text);

// The grammar registered under name (or "<name>"); with a path, loads and registers it when none is.
Fsg* RegisterExternFsg(const char* name, const char* path);
// Removes every registry entry that names g (the grammar is about to be destroyed).
void UnregisterExternFsg(const Fsg* g);
// Frees the registry's index and array (not the grammars).
void CleanExternRegistry();

}  // namespace grammar
