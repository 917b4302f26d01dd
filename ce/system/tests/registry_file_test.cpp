// Registry file as users keep it: a UTF-8 byte-order mark, CR LF line endings, a symbolic link to the real
// file, private permissions; and a large file parsed once, not on every call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "ce/registry.h"
#include "ce_testing/temp_env.h"
#include "registry_internal.h"

namespace {

class RegistryFileTest : public ::testing::Test {
protected:
    ce::test::TempDir dir;
    std::string file = dir.path() + "/registry.txt";
    ce::test::ScopedEnv env{"CE_REGISTRY", file.c_str()};

    HKEY open(const char16_t* path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key), ERROR_SUCCESS);
        return key;
    }
    static std::u16string readText(HKEY key, const char16_t* name)
    {
        BYTE buf[256];
        DWORD size = sizeof buf, type = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, buf, &size) != ERROR_SUCCESS || type != REG_SZ)
            return u"<none>";
        return std::u16string(reinterpret_cast<const char16_t*>(buf));
    }
    static LONG writeText(HKEY key, const char16_t* name, const std::u16string& text)
    {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * 2));
    }
};

TEST_F(RegistryFileTest, ByteOrderMarkIsReadAndKept)
{
    dir.write("registry.txt", "\xEF\xBB\xBF[HKEY_LOCAL_MACHINE\\Software\\Demo]\n\"Mode\"=\"on\"\n");
    HKEY key = open(u"Software\\Demo");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(readText(key, u"Mode"), u"on");
    ASSERT_EQ(writeText(key, u"Level", u"3"), ERROR_SUCCESS);
    EXPECT_EQ(dir.read("registry.txt"),
              "\xEF\xBB\xBF[HKEY_LOCAL_MACHINE\\Software\\Demo]\n\"Mode\"=\"on\"\n\"Level\"=\"3\"\n");
    RegCloseKey(key);
}

TEST_F(RegistryFileTest, CrLfLineEndingsAreKept)
{
    dir.write("registry.txt", "; kept\r\n[HKEY_LOCAL_MACHINE\\Software\\Demo]\r\n\"Mode\"=\"on\"\r\n");
    HKEY key = open(u"Software\\Demo");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(readText(key, u"Mode"), u"on");
    ASSERT_EQ(writeText(key, u"Mode", u"off"), ERROR_SUCCESS);
    ASSERT_EQ(writeText(key, u"Other", u"x"), ERROR_SUCCESS);
    EXPECT_EQ(dir.read("registry.txt"),
              "; kept\r\n[HKEY_LOCAL_MACHINE\\Software\\Demo]\r\n\"Mode\"=\"off\"\r\n\"Other\"=\"x\"\r\n");
    EXPECT_EQ(readText(key, u"Mode"), u"off");
    RegCloseKey(key);
}

TEST_F(RegistryFileTest, WritesGoThroughLinksAndKeepTheMode)
{
    dir.write("real/registry.txt", "[HKEY_LOCAL_MACHINE\\Software\\Demo]\n\"Mode\"=\"on\"\n");
    const std::string real = dir.path() + "/real/registry.txt";
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("real/registry.txt", file.c_str()), 0);
    HKEY key = open(u"Software\\Demo");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(writeText(key, u"Mode", u"off"), ERROR_SUCCESS);
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(dir.read("real/registry.txt"), "[HKEY_LOCAL_MACHINE\\Software\\Demo]\n\"Mode\"=\"off\"\n");
    RegCloseKey(key);
}

// A write goes through a temporary file of its own name, made exclusively and private, that takes the file's
// place with the file's mode: nothing is left beside it, and the mode is the one the user gave.
TEST_F(RegistryFileTest, AWriteKeepsTheModeAndLeavesNoTemporaryFile)
{
    for (mode_t mode : {0644u, 0600u}) {
        SCOPED_TRACE(mode);
        dir.write("registry.txt", "[HKEY_LOCAL_MACHINE\\Software\\Demo]\n\"Mode\"=\"on\"\n");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        HKEY key = open(u"Software\\Demo");
        ASSERT_NE(key, nullptr);
        ASSERT_EQ(writeText(key, u"Mode", u"off"), ERROR_SUCCESS);
        RegCloseKey(key);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(dir.read("registry.txt"), "[HKEY_LOCAL_MACHINE\\Software\\Demo]\n\"Mode\"=\"off\"\n");
        int entries = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            ++entries;
            EXPECT_EQ(e.path().filename(), "registry.txt");
        }
        EXPECT_EQ(entries, 1);
    }
}

TEST_F(RegistryFileTest, FileIsParsedAgainOnlyWhenItChanged)
{
    std::string text = "[HKEY_LOCAL_MACHINE\\Software\\Demo]\n";
    for (int i = 0; i < 20000; ++i) text += "\"V" + std::to_string(i) + "\"=\"" + std::to_string(i) + "\"\n";
    dir.write("registry.txt", text);
    // A file changed within the last moments is parsed again at each call: set it back a minute.
    struct timespec old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
    const std::uint64_t before = ce::sys::registryParseCount();
    HKEY key = open(u"Software\\Demo");
    ASSERT_NE(key, nullptr);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(readText(key, u"V19999"), u"19999");
    EXPECT_EQ(ce::sys::registryParseCount() - before, 1u);
    // After a write the file is parsed again (once it is a moment old, once only).
    ASSERT_EQ(writeText(key, u"V1", u"one"), ERROR_SUCCESS);
    EXPECT_EQ(readText(key, u"V1"), u"one");
    EXPECT_EQ(ce::sys::registryParseCount() - before, 2u);
    // A change by someone else is seen at the next call, even one of the same length.
    std::string edited = dir.read("registry.txt");
    edited.replace(edited.find("\"one\""), 5, "\"two\"");
    dir.write("registry.txt", edited);
    EXPECT_EQ(readText(key, u"V1"), u"two");
    EXPECT_GE(ce::sys::registryParseCount() - before, 3u);
    dir.write("registry.txt", "[HKEY_LOCAL_MACHINE\\Software\\Demo]\n\"V1\"=\"edited\"\n");
    EXPECT_EQ(readText(key, u"V1"), u"edited");
    EXPECT_EQ(readText(key, u"V19999"), u"<none>");
    RegCloseKey(key);
}

}  // namespace
