// Test fixture helpers of the frame's tests.
#include "frame_fixture.h"

#include <sstream>

#include "tts/program/frame_testing.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::runtime;

namespace frametest {

void FrameTest::SetUp()
{
    test_controls::useDataSet(dataSet());
    state = ruleStateCreate();
    test_controls::useDataSet(nullptr);
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(rtStartRun(state), 1);
    state->control->markOrderFlag = 1;
}

void FrameTest::TearDown()
{
    if (!state) return;
    synthOutputRelease(state);
    ruleStateFree(state);
    state = nullptr;
}

int tokenName(std::uint32_t s, TokenNode* t)
{
    const StreamRecord& rec = ruleStreamTable[s];
    ValueSlot slot{rec.fieldAddress[0](rtTokenData(t)), rec.fields[0].type, 1};
    return rtSlotInteger(&slot);
}

std::vector<SyncMark*> FrameTest::build(std::uint32_t s, const std::vector<int>& names)
{
    std::vector<SyncMark*> marks{begin()};
    SyncMark* a = begin();
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::int32_t name = names[i];
        ValueSlot slot{&name, kTypeLong, 0};
        EXPECT_EQ(rtPutToken(state, s, a, end(), &slot), 1);
        if (i + 1 < names.size()) {
            a = rtNewMarkBetween(state, s, markForward(a, s), end());
            EXPECT_NE(a, nullptr);
            marks.push_back(a);
        }
    }
    marks.push_back(end());
    return marks;
}

std::vector<SyncMark*> FrameTest::buildText(const std::string& text)
{
    std::vector<int> codes;
    for (unsigned char c : text) codes.push_back(kHostToInp[c]);
    return build(kInp, codes);
}

std::string FrameTest::dump(std::uint32_t s)
{
    std::ostringstream out;
    out << "|";
    for (SyncMark* x = begin(); x != end();) {
        void* node = markForward(x, s);
        if (!node) {
            out << " <broken>";
            break;
        }
        if (nodeIsMark(node)) {
            x = asMark(node);
        } else {
            out << " " << tokenName(s, asToken(node));
            x = tokenNextMark(asToken(node));
        }
        out << " |";
    }
    return out.str();
}

TypedValue* FrameTest::pointerTo(int k, SyncMark* m)
{
    pointerValue(state, k) = m;
    return pvar(state, k);
}

}  // namespace frametest
