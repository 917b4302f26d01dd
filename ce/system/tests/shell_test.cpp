// Shell: the programs folder, opening shortcuts and executables, process handles of started programs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "ce/files.h"
#include "ce/shell.h"
#include "ce/system_test.h"
#include "ce_testing/temp_env.h"

namespace {

class Shell : public ::testing::Test {
protected:
    ce::test::TempDir dir;
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};

    void program(const std::string& relative, const std::string& body)
    {
        dir.write(relative, "#!/bin/sh\n" + body + "\n");
        ASSERT_EQ(::chmod((dir.path() + "/" + relative).c_str(), 0755), 0);
    }
    BOOL open(const char16_t* file, SHELLEXECUTEINFOW* out = nullptr, const char16_t* params = nullptr)
    {
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_FLAG_NO_UI | (out ? SEE_MASK_NOCLOSEPROCESS : 0);
        info.lpVerb = u"open";
        info.lpFile = file;
        info.lpParameters = params;
        BOOL ok = ShellExecuteExW(&info);
        if (out) *out = info;
        return ok;
    }
};

TEST_F(Shell, ProgramsFolder)
{
    char16_t path[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PROGRAMS, TRUE));
    EXPECT_EQ(std::u16string(path), u"\\Windows\\Start Menu\\Programs");
    struct stat st;
    EXPECT_EQ(::stat((dir.path() + "/Windows/Start Menu/Programs").c_str(), &st), 0);
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 99, FALSE));
}

TEST_F(Shell, OpensShortcutsAndExecutablesOnly)
{
    program("Windows/tool", "echo \"$1\" > \"$0.out\"");
    dir.write("Programs/Tool.lnk", "15#\\Windows\\tool one two");
    dir.write("Programs/Broken.lnk", "no shortcut");
    dir.write("Programs/Text.txt", "plain");
    ceTestClearLaunches();
    SHELLEXECUTEINFOW info;
    ASSERT_TRUE(open(u"\\Programs\\Tool.lnk", &info));
    ASSERT_NE(info.hProcess, nullptr);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);  // process handles are not waitable
    EXPECT_TRUE(CloseHandle(info.hProcess));
    auto launches = ceTestLaunches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].hostProgram, dir.path() + "/Windows/tool");
    EXPECT_FALSE(open(u"\\Programs\\Broken.lnk"));
    EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
    EXPECT_FALSE(open(u"\\Programs\\Text.txt"));
    EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
    EXPECT_FALSE(open(u"\\Programs\\Missing.lnk"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The parameters are words handed over as they are: nothing interprets them.
    ASSERT_TRUE(open(u"\\Windows\\tool", nullptr, u"$(touch\\x) ;rm"));
    EXPECT_EQ(ceTestLaunches().size(), 2u);
}

// The program records its own process id; once terminated it ends, is reaped and is no longer known.
TEST_F(Shell, TerminatesAStartedProgram)
{
    program("Windows/sleeper", "echo $$ > \"$0.pid\"; exec sleep 60");
    SHELLEXECUTEINFOW info;
    ASSERT_TRUE(open(u"\\Windows\\sleeper", &info));
    const std::string pidFile = dir.path() + "/Windows/sleeper.pid";
    // Bounded waits, generous for a loaded machine: the program starts and ends on its own schedule.
    auto waitFor = [](const std::function<bool()>& ready) {
        for (int i = 0; i < 1000; ++i) {
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    DWORD pid = 0;
    ASSERT_TRUE(waitFor([&] {
        std::ifstream in(pidFile);
        return static_cast<bool>(in >> pid);
    }));
    HANDLE running = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    ASSERT_NE(running, nullptr);  // a started program is known by its id
    CloseHandle(running);
    EXPECT_TRUE(TerminateProcess(info.hProcess, 0));
    EXPECT_TRUE(waitFor([&] {
        HANDLE h = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
        if (h) CloseHandle(h);
        return h == nullptr;
    })) << "the terminated program is still running";
    EXPECT_TRUE(TerminateProcess(info.hProcess, 0));  // already ended: nothing is signalled
    CloseHandle(info.hProcess);
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 1), nullptr);  // not ours
    HANDLE self = OpenProcess(PROCESS_ALL_ACCESS, FALSE, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(CloseHandle(self));
}

}  // namespace
