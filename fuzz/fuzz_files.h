// Scratch files of the fuzz targets whose readers take a path: one private folder per process.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace qxfuzz {

// The process's scratch folder (made at the first call, under TMPDIR or /tmp).
inline const std::string& scratchDir()
{
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/qx-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return dir;
}

// Writes the bytes to the file `name` in the scratch folder; returns its path.
inline std::string writeScratch(const char* name, const std::uint8_t* data, std::size_t size)
{
    std::string path = scratchDir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

}  // namespace qxfuzz
