// The compile driver: named compile parameters, the options of one compilation and the compile itself.
#pragma once

#include <cstdint>
#include <string>

#include "fsg.h"
#include "grammar/kx.h"

namespace grammar {

struct CompileOptions {
    const char* bnfFile;
    const char* fsgFile;
    const char* fsgDirectory;
    int32_t equalizeArcProbabilities;
    uint32_t fsgFlags;
    int32_t useNullArcs;
    int32_t emitAnnotations;
    int32_t numericAnnotationsOnly;
    int32_t translationMode;
    const char* outputExtension;
    int32_t dbglevel;
    int32_t equalizeSentenceProbabilities;
    int32_t time;
    int32_t codePage;
    int32_t warnings;
};

void InitCompileOptions(CompileOptions* options);
// Take every pair named name (clearing its name); a second one is "duplicate parameter %s".
bool FindStringParameter(int count, CompileParameter* parameters, const char* name, const char** value);
bool FindIntParameter(int count, CompileParameter* parameters, const char* name, int32_t* value);
void ParseCompileParameters(int count, CompileParameter* parameters, CompileOptions* options);
// Compiles every root; a fatal error on the way leaves no output file changed.
void CompileGrammarFile(CompileOptions* options, int ownsObjects);
// Whether some word sequence leads from the start of the normalised grammar to its end (through its
// sub-grammars where its arcs name them).
bool AcceptsSomeSentence(const Fsg* g);
// directory + "/" (unless it ends in "\" or "/") + the rule name without "<" and ">" + extension. Path
// separators in the rule name become "_", so the file stays inside the directory.
std::string MakeOutputPath(const char* directory, const char* ruleName, const char* extension);

}  // namespace grammar
