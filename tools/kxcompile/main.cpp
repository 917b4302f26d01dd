// kxcompile [NAME=VALUE ...] SOURCE: compiles a grammar source with the named compile parameters.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "grammar/kx.h"

namespace {

// Parameters whose value is a text; every other one is an integer (decimal, or hexadecimal with 0x).
const char* const kTextParameters[] = {"bnfFile", "fsgFile", "fsgDirectory"};

bool isTextParameter(const std::string& name) {
  for (const char* t : kTextParameters)
    if (name == t) return true;
  return false;
}

int usage() {
  std::fprintf(stderr,
               "usage: kxcompile [NAME=VALUE ...] SOURCE\n"
               "  NAME is a compile parameter: fsgFile, fsgDirectory, trMode, enMode, useNullArcs,\n"
               "  emitAnnotations, equalizeArcProbabilities, equalizeSentenceProbabilities, fsgFlags,\n"
               "  dbglevel, time, codePage, bnfFile\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::vector<std::string> names;
  std::vector<std::string> texts;
  names.reserve(static_cast<size_t>(argc));
  texts.reserve(static_cast<size_t>(argc));
  std::vector<CompileParameter> parameters;
  for (int i = 1; i < argc - 1; ++i) {
    const char* eq = std::strchr(argv[i], '=');
    if (!eq) return usage();
    names.emplace_back(argv[i], static_cast<size_t>(eq - argv[i]));
    const std::string& name = names.back();
    if (isTextParameter(name)) {
      texts.emplace_back(eq + 1);
      parameters.push_back({name.c_str(), reinterpret_cast<uintptr_t>(texts.back().c_str())});
    } else {
      char* end = nullptr;
      unsigned long value = std::strtoul(eq + 1, &end, 0);
      if (!*(eq + 1) || *end) {
        std::fprintf(stderr, "kxcompile: %s needs an integer value\n", name.c_str());
        return 2;
      }
      parameters.push_back({name.c_str(), static_cast<uintptr_t>(value)});
    }
  }
  parameters.push_back({"bnfFile", reinterpret_cast<uintptr_t>(argv[argc - 1])});
  if (KxCompileGrammar(static_cast<int>(parameters.size()), parameters.data()) != 0) {
    const char* message = nullptr;
    KxGetMessage(&message);
    std::fprintf(stderr, "%s\n", message);
    return 1;
  }
  return 0;
}
