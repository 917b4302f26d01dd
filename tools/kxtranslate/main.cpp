// kxtranslate GRAMMAR WORD[@LIST] ...: prints the translation of the words through a compiled grammar.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "grammar/kx.h"

namespace {

int fail() {
  const char* message = nullptr;
  KxGetMessage(&message);
  std::fprintf(stderr, "%s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kxtranslate GRAMMAR WORD[@LIST] ...\n");
    return 2;
  }
  void* grammar = nullptr;
  if (KxLoadFSG(argv[1], &grammar) != 0) return fail();
  std::vector<std::string> words, lists;
  bool anyList = false;
  for (int i = 2; i < argc; ++i) {
    const char* at = std::strrchr(argv[i], '@');
    if (at && at != argv[i]) {
      words.emplace_back(argv[i], static_cast<size_t>(at - argv[i]));
      lists.emplace_back(at + 1);
      anyList = true;
    } else {
      words.emplace_back(argv[i]);
      lists.emplace_back("");
    }
  }
  std::vector<const char*> wordPointers, listPointers;
  for (size_t i = 0; i < words.size(); ++i) {
    wordPointers.push_back(words[i].c_str());
    listPointers.push_back(lists[i].c_str());
  }
  wordPointers.push_back(nullptr);
  listPointers.push_back(nullptr);
  char* result = nullptr;
  int rc = anyList ? KxGetTranslation2(grammar, wordPointers.data(), listPointers.data(), &result)
                   : KxGetTranslation(grammar, wordPointers.data(), &result);
  if (rc != 0) {
    KxUnloadFSG(grammar);
    return fail();
  }
  std::printf("%s\n", result ? result : "(none)");
  KxDelete(result);
  KxUnloadFSG(grammar);
  return 0;
}
