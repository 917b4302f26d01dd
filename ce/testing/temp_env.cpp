// Test fixtures shared by the stand-in and the layers above it: temporary folders and scoped environment variables.
#include "ce_testing/temp_env.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ce::test {

// Gives tests a throwaway folder and reversible environment changes, both undone by destructors.
// Each constructor records what its destructor needs: the folder's path, or the variable's old
// value.
TempDir::TempDir()
{
    // mkdtemp overwrites the six X's in place, so it needs this writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "qx-ce-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Passing an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& text) const
{
    std::filesystem::path p = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string TempDir::read(const std::string& relative) const
{
    std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    const char* old = ::getenv(name);
    // Kept apart from the text, because a variable set to "" must come back as empty, not unset.
    had_ = old != nullptr;
    if (old) old_ = old;
    if (value) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv()
{
    if (had_) {
        ::setenv(name_.c_str(), old_.c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

}  // namespace ce::test
