// Every script in samples/scripts runs to its end over a fresh copy of the sample data folder: each command
// family of the grammars in both languages, with an expect on every reply.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/tool_run.h"
#include "ce_testing/temp_env.h"

namespace assistant_scripts_test {

namespace fs = std::filesystem;

using tooltest::Result;

Result run(const std::string& arguments)
{
    return tooltest::runCommand(std::string(ASSISTANT_BIN) + " " + arguments + " 2>&1");
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

std::vector<fs::path> scripts()
{
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(std::string(SAMPLES_DIR) + "/scripts"))
        // The spoken sessions run through the recogniser in real time, alone (assistant_spoken_tests).
        if (e.path().extension() == ".txt" && e.path().filename() != "assistant_spoken.txt" &&
            e.path().filename() != "assistant_spoken_zh.txt") {
            found.push_back(e.path());
        }
    std::sort(found.begin(), found.end());
    return found;
}

class SampleScript : public ::testing::TestWithParam<fs::path> {};

// The script ends with status 0 (every expect held), and every reply the run printed is checked by an expect:
// a command line is followed by as many expect lines as the replies it drew.
TEST_P(SampleScript, RunsToItsEndWithAnExpectOnEveryReply)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv clock{"CE_CLOCK", "2002-03-13T09:00:00"};
    const std::string data = dir.path() + "/data";
    fs::copy(ASSISTANT_DATA, data, fs::copy_options::recursive);
    // Paths in a script are relative to its own folder, so it runs where it stands.
    const std::string text = readFile(GetParam());
    Result r = run("--data " + data + " --audio " + dir.path() + "/audio --script " + GetParam().string());
    ASSERT_EQ(r.status, 0) << r.out;

    std::size_t replies = 0;
    for (const std::string& line : lines(r.out))
        if (line.rfind("reply: ", 0) == 0) ++replies;
    std::size_t expects = 0;
    for (const std::string& line : lines(text))
        if (line.rfind("expect ", 0) == 0) ++expects;
    EXPECT_EQ(expects, replies) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleScript, ::testing::ValuesIn(scripts()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                             std::string name = info.param.stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace assistant_scripts_test
