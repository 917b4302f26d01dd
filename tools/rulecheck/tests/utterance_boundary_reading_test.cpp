// A text read in chunks across an utterance boundary: the reading's chunk start named a mark of the text the
// boundary dropped, and the next chunk's character count was put from that freed mark (use after free under
// AddressSanitizer; the dialog text of the long-date option).
#include <gtest/gtest.h>

#include <string>

#include "test_support/tool_run.h"

namespace {

using tooltest::Result;

TEST(UtteranceBoundaryReading, TheNextChunkIsCountedFromLiveMarks)
{
    const char* const texts[] = {
        "完整日期 (2002年3月13日 星期三)",
        "Long dates (Wednesday, March 13, 2002)",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const Result r = tooltest::runCommand(std::string(RULECHECK_BIN) + " --phase targets '" + text + "' 2>&1");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("failed"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("samples: 0,"), std::string::npos) << r.out;
    }
}

}  // namespace
