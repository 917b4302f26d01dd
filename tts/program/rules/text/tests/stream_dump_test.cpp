// The stream dump of the inspector: names, fields that differ from the name's defaults, empty streams.
#include <gtest/gtest.h>

#include "support/text_fixture.h"
#include "tts/program/text/stream_dump.h"

using namespace tts::program;
using namespace tts::program::text;

namespace {

class StreamDump : public texttest::TextTest {};

TEST_F(StreamDump, ShowsTokensAndFieldsThatDifferFromTheNameDefaults)
{
    feed("Ab\\c^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    const std::string dump = dumpStreams(state);
    EXPECT_NE(dump.find("char_count: 4\n"), std::string::npos) << dump;  // the escape counts as read
    // The token after input_end is the frame's own blank.
    EXPECT_NE(dump.find("inp: a{letcase=upper} | b | c{afterslash=after} | ' '\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("phone: -\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.substr(dump.size() - 6), "Ms: -\n");
}

}  // namespace
