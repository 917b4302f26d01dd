// Test fixtures: a fresh temporary folder and environment variables set for the length of a test.
#pragma once

#include <string>

namespace ce::test {

// A new empty folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes `text` to the file `relative` below the folder, making its folders.
    void write(const std::string& relative, const std::string& text) const;
    std::string read(const std::string& relative) const;

private:
    std::string path_;
};

// Sets (or with null unsets) an environment variable and restores the old value afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_;
};

}  // namespace ce::test
