// kxdump GRAMMAR: prints the header, states and arcs, words, externs and annotations of a compiled grammar.
#include <cstdio>

#include "grammar/fsg_listing.h"
#include "grammar/kx.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kxdump GRAMMAR\n");
    return 2;
  }
  if (grammar::listFsgFile(argv[1]) != 0) {
    const char* message = nullptr;
    KxGetMessage(&message);
    std::fprintf(stderr, "%s\n", message);
    return 1;
  }
  return 0;
}
