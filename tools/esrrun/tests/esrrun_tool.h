// Running the esrrun tool as a program over a tone model written into a fresh folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_support/tool_run.h"
#include "tone_model.h"

namespace esrrun_test {

using tooltest::Result;

// Standard output and error of the tool with these arguments, and its exit status.
inline Result run(const std::string& args)
{
    return tooltest::runCommand(std::string(ESRRUN_BIN) + " " + args + " 2>&1");
}

// A folder holding the tone model and its test audio, removed at the end.
class ModelFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/esrrun-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        std::string error;
        ASSERT_TRUE(tonemodel::writeModel(dir, &error)) << error;
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }
    std::string data() const { return "--data " + dir + " "; }

    std::string dir;
};

}  // namespace esrrun_test
