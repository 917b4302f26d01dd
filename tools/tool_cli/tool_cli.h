// The options every command-line tool shares: --help (-h), --version and the naming of an unknown option.
#pragma once

#include <string>
#include <string_view>

namespace toolcli {

// The system's version, as every tool's --version prints it.
const char* version();

// Answers the shared options among the arguments before a "--": "--help" or "-h" prints `usage` to standard
// output, "--version" prints "NAME (quintara) VERSION"; either returns 0, the tool's exit status. Returns -1
// when neither is given: the tool then reads its own options.
int sharedOptions(int argc, char** argv, const char* name, const char* usage);

// The message for an argument that looks like an option but is none of the tool's: "unknown option '--x'".
std::string unknownOption(std::string_view argument);

}  // namespace toolcli
