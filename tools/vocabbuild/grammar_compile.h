// Compiling a grammar source for recognition: the engine grammar (".fsg") and the translation grammar
// (".fst") of each root rule, written into a folder by the grammar compiler.
#pragma once

#include <string>
#include <vector>

namespace vocabbuild {

struct CompiledRoot {
    std::string name;  // the root rule's name
    std::string engine;  // path of its engine grammar
    std::string translation;  // path of its translation grammar
};

// Compiles `source` twice into `folder` (which must exist and hold no grammar files): with enMode=1 and
// with trMode=1, in `codePage` (950 for Big5 sources) when it is not 0. The roots come in the order of their
// names. False with the compiler's message.
bool compileGrammar(const std::string& source, const std::string& folder, std::vector<CompiledRoot>* roots,
                    std::string* error, int codePage = 0);

}  // namespace vocabbuild
