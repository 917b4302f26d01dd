// Files under CE_ROOT: path mapping, create and open, delete, search, memory mapping and flush.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <set>
#include <string>

#include "ce/files.h"
#include "ce_testing/temp_env.h"

namespace {

class FilesTest : public ::testing::Test {
protected:
    ce::test::TempDir dir;
    ce::test::ScopedEnv env{"CE_ROOT", dir.path().c_str()};

    std::set<std::u16string> find(const char16_t* pattern)
    {
        std::set<std::u16string> names;
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(pattern, &data);
        if (h == INVALID_HANDLE_VALUE) return names;
        do names.insert(data.cFileName);
        while (FindNextFileW(h, &data));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(h));
        return names;
    }
};

TEST_F(FilesTest, DevicePathsMapUnderTheRootWithCaseFallback)
{
    dir.write("Program Files/Quintara/engdata.bin", "x");
    EXPECT_EQ(ce::hostPath(u"\\Program Files\\x"), dir.path() + "/Program Files/x");
    EXPECT_EQ(ce::hostPath(u"\\program files\\QUINTARA\\EngData.bin"),
              dir.path() + "/Program Files/Quintara/engdata.bin");
    EXPECT_EQ(ce::hostPath(u"/Program Files/./Quintara"), dir.path() + "/Program Files/Quintara");
    // ".." never climbs above the root.
    EXPECT_EQ(ce::hostPath(u"\\..\\..\\etc\\passwd"), dir.path() + "/etc/passwd");
    EXPECT_EQ(ce::hostPath(u"\\Windows\\Start Menu\\Programs\\.."), dir.path() + "/Windows/Start Menu");
}

TEST_F(FilesTest, CreateWriteReadDelete)
{
    HANDLE h = CreateFileW(u"\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "hello", 5, &n, nullptr));
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(GetFileSize(h, nullptr), 5u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(CreateFileW(u"\\data.bin", GENERIC_READ, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    h = CreateFileW(u"\\DATA.BIN", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buf[8] = {};
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(n, 5u);
    EXPECT_STREQ(buf, "hello");
    EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(h);
    EXPECT_TRUE(DeleteFileW(u"\\data.bin"));
    EXPECT_FALSE(DeleteFileW(u"\\data.bin"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(CreateFileW(u"\\nofolder\\x", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, SearchMatchesPatternsAndSkipsDotEntries)
{
    dir.write("S/Calc.lnk", "");
    dir.write("S/notes.TXT", "");
    dir.write("S/Sub/deep.exe", "");
    EXPECT_EQ(find(u"\\S\\*.*"), (std::set<std::u16string>{u"Calc.lnk", u"notes.TXT", u"Sub"}));
    EXPECT_EQ(find(u"\\S\\*.txt"), (std::set<std::u16string>{u"notes.TXT"}));
    EXPECT_EQ(find(u"\\S\\c?lc.*"), (std::set<std::u16string>{u"Calc.lnk"}));
    WIN32_FIND_DATAW data;
    EXPECT_EQ(FindFirstFileW(u"\\S\\*.doc", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileW(u"\\Missing\\*.*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    HANDLE h = FindFirstFileW(u"\\S\\Sub", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(h);
}

TEST_F(FilesTest, MapReadWriteAndFlush)
{
    std::string content(10000, 'a');
    content[9000] = 'Z';
    dir.write("map.bin", content);
    HANDLE file = CreateFileForMappingW(u"\\map.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    EXPECT_TRUE(CloseHandle(file));  // the mapping keeps the file
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[9000], 'Z');
    view[5] = 'Q';
    EXPECT_TRUE(FlushViewOfFile(view + 5, 1));
    EXPECT_EQ(dir.read("map.bin")[5], 'Q');
    // A view at an offset that is not a page multiple is refused; one at a page offset sees that part.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 100, 0), nullptr);
    auto* tail = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 8192, 0));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail[9000 - 8192], 'Z');
    EXPECT_TRUE(UnmapViewOfFile(tail));
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
}

TEST_F(FilesTest, MappingRefusals)
{
    dir.write("empty.bin", "");
    dir.write("ro.bin", "abc");
    HANDLE empty = CreateFileForMappingW(u"\\empty.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(empty, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileMappingW(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    CloseHandle(empty);
    HANDLE ro = CreateFileForMappingW(u"\\ro.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(CreateFileMappingW(ro, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    HANDLE m = CreateFileMappingW(ro, nullptr, PAGE_READONLY, 0, 0, u"shared");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    HANDLE again = CreateFileMappingW(ro, nullptr, PAGE_READONLY, 0, 0, u"shared");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    auto* v = static_cast<const char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 3));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::string(v, 3), "abc");
    UnmapViewOfFile(v);
    CloseHandle(again);
    CloseHandle(m);
    CloseHandle(ro);
    EXPECT_EQ(CreateFileForMappingW(u"\\none.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
}

}  // namespace
