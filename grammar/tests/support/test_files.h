// Test helpers: a fresh temporary folder per test, file writing and reading, and running internal
// operations under the compiler's error trap.
#pragma once

#include <string>
#include <vector>

#include "ce_testing/temp_env.h"

namespace grammar_test {

// The shared temporary folder, with the full path of a file in it.
class TempDir : public ce::test::TempDir {
public:
    std::string file(const std::string& name) const { return path() + "/" + name; }
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
std::vector<std::string> listDir(const std::string& path);

// Runs the work under a trap like a Kx entry; returns "" on success or the error message.
template<class Work> std::string trapped(Work&& work);

// Little-endian byte builders for hand-written fixtures.
std::string le32(unsigned v);
std::string le16(unsigned v);

}  // namespace grammar_test

#include "error_trap.h"

template<class Work> std::string grammar_test::trapped(Work&& work)
{
    if (grammar::runKxEntry(work) == 0) return "";
    return grammar::compilerMessage();
}

namespace grammar_test {

// Calls KxCompileGrammar with NAME=VALUE pairs ("bnfFile", "fsgFile" and "fsgDirectory" are texts, the rest
// integers, hexadecimal with 0x). Returns the result; message() gives the text.
int compile(const std::vector<std::pair<std::string, std::string>>& parameters);
std::string message();
// Loads and translates; "(none)" when no path accepts the words, "ERROR: message" on failure.
std::string translate(const std::string& grammarPath, const std::vector<std::string>& words,
                      const std::vector<std::string>* lists = nullptr);

}  // namespace grammar_test
