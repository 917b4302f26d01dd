// kxdump GRAMMAR: prints the header, states and arcs, words, externs and annotations of a compiled grammar.
#include <cstdio>
#include <cstring>

#include "grammar/fsg_listing.h"
#include "grammar/kx.h"

namespace {

const char kUsage[] =
    "usage: kxdump GRAMMAR\n"
    "  Lists the compiled grammar file GRAMMAR (.fsg or .fst): header, states and arcs, words, externs and\n"
    "  annotations.\n"
    "exit status: 0 listed, 1 the file cannot be read or is damaged, 2 bad usage\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        const char* why = argc < 2 ? "no grammar file given" : argc > 2 ? "one grammar file only" : "unknown option";
        std::fprintf(stderr, "kxdump: %s\nusage: kxdump GRAMMAR (--help for more)\n", why);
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
