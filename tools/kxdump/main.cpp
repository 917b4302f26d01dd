// kxdump GRAMMAR: prints the header, states and arcs, words, externs and annotations of a compiled grammar.
#include <cstdio>
#include <cstring>

#include "grammar/fsg_listing.h"
#include "grammar/kx.h"
#include "tool_cli.h"

namespace {

// Accepts exactly one path and leaves the listing to grammar::listFsgFile; a nonzero result
// becomes the library's message on standard error and exit status 1.
const char kUsage[] =
    "usage: kxdump GRAMMAR\n"
    "  Lists the compiled grammar file GRAMMAR (.fsg or .fst): header, states and arcs, words, externs and\n"
    "  annotations.\n"
    "exit status: 0 listed, 1 the file cannot be read or is damaged, 2 bad usage\n";

}  // namespace

int main(int argc, char** argv)
{
    if (const int status = toolcli::sharedOptions(argc, argv, "kxdump", kUsage); status >= 0) return status;
    if (argc != 2 || argv[1][0] == '-') {
        // The count is judged before argv[1] is taken for an option, so unknownOption is reached
        // only with an argument present, and "--bogus x" is reported as too many files.
        const std::string why = argc < 2 ? "no grammar file given"
            : argc > 2                   ? "one grammar file only"
                                         : toolcli::unknownOption(argv[1]);
        return toolcli::CommandLine(argc, argv, "kxdump", "usage: kxdump GRAMMAR (--help for more)\n").usage(why);
    }
    if (grammar::listFsgFile(argv[1]) != 0) {
        const char* message = nullptr;
        KxGetMessage(&message);
        std::fprintf(stderr, "%s\n", message);
        return 1;
    }
    return 0;
}
