// File helpers for the grammar compiler's tests.
#include "support/test_files.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace grammar_test {

void writeFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps line ends and zero bytes exactly as given. The stream closes on return, so
    // a caller can compile or load the file at once.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> listDir(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename().string());
    // directory_iterator promises no order; sorting gives tests a list they can compare.
    std::sort(names.begin(), names.end());
    return names;
}

std::string le32(unsigned v)
{
    std::string s;
    // Lowest byte first: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

std::string le16(unsigned v)
{
    // Bits above the low 16 are dropped: 0x12345 becomes 45 23.
    std::string s;
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
    return s;
}

}  // namespace grammar_test
