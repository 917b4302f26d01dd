// The options every command-line tool shares.
#include "tool_cli.h"

#include <cstdio>
#include <cstring>

namespace toolcli {

const char* version() { return QX_VERSION; }

int sharedOptions(int argc, char** argv, const char* name, const char* usage)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s (quintara) %s\n", name, version());
            return 0;
        }
    }
    return -1;
}

std::string unknownOption(std::string_view argument) { return "unknown option '" + std::string(argument) + "'"; }

}  // namespace toolcli
