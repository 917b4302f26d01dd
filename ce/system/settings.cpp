// Settings of the stand-in from CE_ environment variables.
#include "settings.h"

#include <cstdlib>

namespace ce::sys {

namespace {

std::string defaultFolder()
{
    const char* home = std::getenv("HOME");
    std::string base = (home && *home) ? std::string(home) : std::string(".");
    return base + "/.quintara";
}

}  // namespace

std::string rootFolder()
{
    const char* v = std::getenv("CE_ROOT");
    std::string root = (v && *v) ? std::string(v) : defaultFolder() + "/root";
    while (!root.empty() && root.back() == '/') root.pop_back();
    return root;
}

std::string registryFile()
{
    const char* v = std::getenv("CE_REGISTRY");
    return (v && *v) ? std::string(v) : defaultFolder() + "/registry.txt";
}

}  // namespace ce::sys
