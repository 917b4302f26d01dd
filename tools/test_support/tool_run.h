// Helper of the tests that run a tool as a program: its standard output.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tooltest {

// What the shell command writes to its standard output.
inline std::string run(const std::string& command)
{
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

}  // namespace tooltest
