// Files and raw file mapping: a file mapped, read, changed and flushed; deletion; the plain-file stubs.
#include <gtest/gtest.h>

#include <string>

#include "osu/osu_file.h"
#include "ce_testing/temp_env.h"

namespace {

class OsuFiles : public ::testing::Test {
protected:
    ce::test::TempDir dir;
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};
};

TEST_F(OsuFiles, MapReadAndFlush)
{
    std::string data(3 * 4096 + 100, '.');
    data.replace(0, 8, "engdata!");
    data.replace(2 * 4096, 4, "page");
    dir.write("Program Files/quintara/engdata.bin", data);
    HANDLE file = OsuOsCreateFile(u"\\Program Files\\quintara\\engdata.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(OsuOsGetFileSize(file), data.size());
    HANDLE mapping = OsuOsCreateFileMapping(file, nullptr, PAGE_READWRITE, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    auto* whole = static_cast<char*>(OsuOsMapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::string(whole, 8), "engdata!");
    EXPECT_EQ(whole[data.size() - 1], '.');
    auto* part = static_cast<const char*>(OsuOsMapViewOfFile(mapping, FILE_MAP_READ, 0, 2 * 4096, 4));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(std::string(part, 4), "page");
    whole[1] = 'N';
    whole[2 * 4096 + 1] = 'A';
    EXPECT_EQ(part[1], 'A');  // one file, one content
    EXPECT_EQ(OsuOsFlushViewOfFile(whole + 1, 1), 0);
    EXPECT_EQ(OsuOsFlushViewOfFile(whole + 2 * 4096, 0), 0);
    std::string onDisk = dir.read("Program Files/quintara/engdata.bin");
    EXPECT_EQ(onDisk.substr(0, 3), "eNg");
    EXPECT_EQ(onDisk.substr(2 * 4096, 4), "pAge");
    EXPECT_EQ(OsuOsUnmapViewOfFile(const_cast<char*>(part)), 0);
    EXPECT_EQ(OsuOsUnmapViewOfFile(whole), 0);
    EXPECT_EQ(OsuOsUnmapViewOfFile(whole), -1);
    EXPECT_EQ(OsuOsFlushViewOfFile(whole, 1), -1);
    EXPECT_EQ(OsuOsCloseHandle(mapping), 0);
    EXPECT_EQ(OsuOsCloseHandle(file), 0);
    EXPECT_EQ(OsuOsCloseHandle(file), -1);
}

TEST_F(OsuFiles, OpenOfAMissingFileGivesZero)
{
    EXPECT_EQ(OsuOsCreateFile(u"\\missing.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), nullptr);
    EXPECT_EQ(OsuOsCreateFileMapping(nullptr, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(OsuOsMapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 0), nullptr);
}

TEST_F(OsuFiles, DeleteAndStubs)
{
    dir.write("reco1.pcm", "x");
    EXPECT_EQ(OsuFileDelete(u"\\reco1.pcm"), 0);
    EXPECT_EQ(OsuFileDelete(u"\\reco1.pcm"), -1);
    HANDLE h = nullptr;
    std::uint32_t n = 0;
    char buf[4];
    EXPECT_EQ(OsuFileOpen(u"\\reco1.pcm", 0, &h), -1);
    EXPECT_EQ(OsuFileRead(h, buf, sizeof buf, &n), -1);
    EXPECT_EQ(OsuFileWrite(h, buf, sizeof buf, &n), -1);
    EXPECT_EQ(OsuFileClose(h), -1);
}

}  // namespace
