// Trace lines of the interface: silent by default, entry, argument and exit lines once a channel's
// level is raised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ral/ral_trace.h"
#include "recognizer/edu.h"
#include "recognizer/esr.h"
#include "support/init_data_fixture.h"

using namespace reco_test;

namespace {

// Shared between collect and the tests, and emptied in SetUp, so a test sees only the lines of its
// own calls.
std::vector<std::string> g_lines;

int collect(int32_t type, const void* line, uintptr_t)
{
    // Lines of another type are ignored, so the exact comparisons below cover type 0 only.
    if (type == 0) {
        // A line without a space is kept whole: find gives npos, and npos + 1 wraps to 0.
        std::string text(static_cast<const char*>(line));
        // Drop the tick-count stamp.
        g_lines.push_back(text.substr(text.find(' ') + 1));
    }
    return 0;
}

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_lines.clear();
        ralTraceSinkSet(collect, 0);
    }
    void TearDown() override
    {
        // Levels and sink belong to no fixture object, so without this reset they would carry over
        // into the next test.
        ralTraceLevelSet(RAL_TRACE_ESR, 0);
        ralTraceLevelSet(RAL_TRACE_EDU, 0);
        ralTraceSinkSet(nullptr, 0);
    }
};

}  // namespace

TEST_F(TraceTest, SilentAtLevelZero)
{
    InitDataSet init;
    const _ESRPCMAttrs pcm = standardPcm();
    uint32_t handle = 0;
    ASSERT_EQ(esrCreate(&handle, &init.data, &pcm, nullptr), ESR_RC_OK);
    ASSERT_EQ(esrDestroy(handle, nullptr), ESR_RC_OK);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(TraceTest, EntryArgumentAndExitLines)
{
    ralTraceLevelSet(RAL_TRACE_ESR, 5);
    InitDataSet init;
    const _ESRPCMAttrs pcm = standardPcm();
    uint32_t handle = 0;
    ASSERT_EQ(esrCreate(&handle, &init.data, &pcm, nullptr), ESR_RC_OK);
    // Stops the test here, because front(), [1] and back() need these lines to exist.
    ASSERT_GE(g_lines.size(), 3u);
    EXPECT_EQ(g_lines.front(), "Entry- esrCreate() ");
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(g_lines[1].rfind("      Input: phEngine=(", 0), 0u) << g_lines[1];
    EXPECT_NE(g_lines[1].find("Valid=0x0 "), std::string::npos) << g_lines[1];
    EXPECT_EQ(g_lines.back(), " Exit- esrCreate() rc=0 ");
    g_lines.clear();
    uint32_t second = 0;
    // The first engine still exists, so this call fails and ends in an ERROR line instead of an
    // Exit line.
    EXPECT_EQ(esrCreate(&second, &init.data, &pcm, nullptr), ESR_RC_ENGINE_EXISTS);
    EXPECT_EQ(g_lines.back(), "ERROR- esrCreate() rc=54 ");
    ASSERT_EQ(esrDestroy(handle, nullptr), ESR_RC_OK);
}

TEST_F(TraceTest, CollectionLinesGoToTheirOwnChannel)
{
    ralTraceLevelSet(RAL_TRACE_ESR, 6);
    ralTraceLevelSet(RAL_TRACE_EDU, 3);
    uint32_t size = 0;
    EXPECT_EQ(eduLoadCollection("/nonexistent/none.col", nullptr, &size), EDU_RC_OPEN_FAILED);
    // Comparing the whole vector also proves that the ESR channel, though raised to 6, adds no
    // line.
    EXPECT_EQ(g_lines, (std::vector<std::string>{"Entry- eduLoadCollection() ", "ERROR- eduLoadCollection() rc=402 "}));
}
