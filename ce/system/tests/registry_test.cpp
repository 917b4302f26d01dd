// Registry file: reads with size queries and ERROR_MORE_DATA, case-insensitive names, atomic rewrites.
#include <gtest/gtest.h>

#include <string>

#include "ce/registry.h"
#include "ce_testing/temp_env.h"

namespace {

class RegistryTest : public ::testing::Test {
protected:
    ce::test::TempDir dir;
    std::string file = dir.path() + "/registry.txt";
    ce::test::ScopedEnv env{"CE_REGISTRY", file.c_str()};

    std::u16string readText(HKEY key, const char16_t* name, LONG* rc = nullptr)
    {
        BYTE buf[512];
        DWORD size = sizeof buf, type = 0;
        LONG r = RegQueryValueExW(key, name, nullptr, &type, buf, &size);
        if (rc) *rc = r;
        if (r != ERROR_SUCCESS || type != REG_SZ) return u"<none>";
        return std::u16string(reinterpret_cast<const char16_t*>(buf));
    }
};

TEST_F(RegistryTest, MissingFileIsAnEmptyRegistry)
{
    HKEY key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Nothing", 0, 0, &key),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(key, nullptr);
    // A root always opens.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, 0, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ReadsValuesWithoutRegardToCase)
{
    dir.write("registry.txt",
              "; settings\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Demo\\1.0]\n"
              "\"Mode\"=\"12abc\"\n"
              "\"Path\"=\"\\\\Program Files\\\\x \\\"q\\\"\"\n"
              "\"Count\"=dword:0000002a\n"
              "\"Raw\"=hex:01,02,ff\n"
              "@=\"default\"\n");
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\DEMO\\1.0", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(readText(key, u"mode"), u"12abc");
    EXPECT_EQ(readText(key, u"PATH"), u"\\Program Files\\x \"q\"");
    EXPECT_EQ(readText(key, nullptr), u"default");
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"Count", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    BYTE raw[8];
    size = sizeof raw;
    ASSERT_EQ(RegQueryValueExW(key, u"Raw", nullptr, &type, raw, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(raw[2], 0xFF);
    LONG rc;
    readText(key, u"Absent", &rc);
    EXPECT_EQ(rc, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    RegCloseKey(key);
    // A parent of a section is a key too.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Demo", 0, 0, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, SizeOnlyQueryAndMoreData)
{
    dir.write("registry.txt", "[HKEY_CURRENT_USER\\K]\n\"V\"=\"abcd\"\n");
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"K", 0, 0, &key), ERROR_SUCCESS);
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"V", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 10u);  // four characters and the terminator
    BYTE small[6] = {7, 7, 7, 7, 7, 7};
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, nullptr, small, &size), static_cast<LONG>(ERROR_MORE_DATA));
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(small[0], 7);  // untouched
    RegCloseKey(key);
}

TEST_F(RegistryTest, SetReplacesOrAddsAndKeepsOtherLines)
{
    dir.write("registry.txt",
              "; keep me\n"
              "[HKEY_LOCAL_MACHINE\\A]\n"
              "\"x\"=\"1\"\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\B]\n"
              "\"y\"=\"2\"\n");
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"a", 0, 0, &key), ERROR_SUCCESS);
    const char16_t seven[] = u"7";
    const char16_t hello[] = u"he\"llo";
    ASSERT_EQ(RegSetValueExW(key, u"X", 0, REG_SZ, reinterpret_cast<const BYTE*>(seven), sizeof seven), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"New", 0, REG_SZ, reinterpret_cast<const BYTE*>(hello), sizeof hello),
              ERROR_SUCCESS);
    EXPECT_EQ(readText(key, u"x"), u"7");
    EXPECT_EQ(readText(key, u"new"), u"he\"llo");
    RegCloseKey(key);
    EXPECT_EQ(dir.read("registry.txt"),
              "; keep me\n"
              "[HKEY_LOCAL_MACHINE\\A]\n"
              "\"X\"=\"7\"\n"
              "\"New\"=\"he\\\"llo\"\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\B]\n"
              "\"y\"=\"2\"\n");
}

TEST_F(RegistryTest, ImplicitKeyGetsItsOwnSection)
{
    dir.write("registry.txt", "[HKEY_LOCAL_MACHINE\\P\\Child]\n");
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"P", 0, 0, &key), ERROR_SUCCESS);
    const char16_t v[] = u"v";
    ASSERT_EQ(RegSetValueExW(key, u"N", 0, REG_SZ, reinterpret_cast<const BYTE*>(v), sizeof v), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(dir.read("registry.txt"), "[HKEY_LOCAL_MACHINE\\P\\Child]\n\n[HKEY_LOCAL_MACHINE\\P]\n\"N\"=\"v\"\n");
}

TEST_F(RegistryTest, WriteRefusedOnAFileItCannotParse)
{
    dir.write("registry.txt", "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\nthis is not a value\n");
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"A", 0, 0, &key), ERROR_SUCCESS);
    EXPECT_EQ(readText(key, u"x"), u"1");  // what parses is still read
    const char16_t v[] = u"2";
    EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_SZ, reinterpret_cast<const BYTE*>(v), sizeof v),
              static_cast<LONG>(ERROR_INVALID_DATA));
    RegCloseKey(key);
    EXPECT_EQ(dir.read("registry.txt"), "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\nthis is not a value\n");
}

TEST_F(RegistryTest, UnterminatedTextIsStoredTerminated)
{
    dir.write("registry.txt", "[HKEY_LOCAL_MACHINE\\A]\n");
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"A", 0, 0, &key), ERROR_SUCCESS);
    const char16_t v[] = {u'4', u'2'};
    ASSERT_EQ(RegSetValueExW(key, u"n", 0, REG_SZ, reinterpret_cast<const BYTE*>(v), sizeof v), ERROR_SUCCESS);
    DWORD size = 0;
    RegQueryValueExW(key, u"n", nullptr, nullptr, nullptr, &size);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(readText(key, u"n"), u"42");
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_INVALID_HANDLE));
}

}  // namespace
