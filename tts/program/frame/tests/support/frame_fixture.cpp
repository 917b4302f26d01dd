// Test fixture helpers of the frame's tests.
#include "frame_fixture.h"

#include "../../frame_testing.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::runtime;

namespace frametest {

// Gives each test its own rule state, created in SetUp and freed in TearDown, and passes that
// state on to the stream helpers.
void FrameTest::SetUp()
{
    test_controls::useDataSet(dataSet());
    state = ruleStateCreate();
    // Back to null once the state exists, so this test's data set does not carry over to a state
    // created later.
    test_controls::useDataSet(nullptr);
    streamtest::startRun(state);
}

void FrameTest::TearDown() { streamtest::freeState(state); }

std::vector<SyncMark*> FrameTest::build(std::uint32_t s, const std::vector<int>& names)
{
    return streamtest::buildStream(state, s, names);
}

std::vector<SyncMark*> FrameTest::buildText(const std::string& text)
{
    std::vector<int> codes;
    // Unsigned, so a byte above 127 does not become a negative index.
    for (unsigned char c : text) codes.push_back(kHostToInp[c]);
    return build(kInp, codes);
}

std::string FrameTest::dump(std::uint32_t s) { return streamtest::dumpStream(state, s); }

TypedValue* FrameTest::pointerTo(int k, SyncMark* m)
{
    // Overwrites variable k: two marks passed in one call need two different k.
    pointerValue(state, k) = m;
    return pvar(state, k);
}

}  // namespace frametest
