// Test helpers on a rule state's token structure: run start, stream builders and stream dumps.
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace streamtest {

// A failed ASSERT only leaves this helper, not the calling test, so the caller goes on running.
void startRun(RuleState* state)
{
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(rtStartRun(state), 1);
    state->control->markOrderFlag = 1;
}

// Takes the pointer by reference and nulls it, so a second call does nothing. The output is
// released first because that call needs a live state.
void freeState(RuleState*& state)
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

// Puts each token between the latest mark and end, then splits off a new mark behind it. For {20,
// 30}: 20 goes after begin, a mark follows it, and 30 fills the rest, giving three marks. The last
// token gets no new mark, as end closes it.
std::vector<SyncMark*> buildStream(RuleState* state, std::uint32_t s, const std::vector<int>& names)
{
    SyncMark* const begin = state->structure->begin;
    SyncMark* const end = state->structure->end;
    std::vector<SyncMark*> marks{begin};
    SyncMark* a = begin;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::int32_t name = names[i];
        ValueSlot slot{&name, kTypeLong, 0};
        EXPECT_EQ(rtPutToken(state, s, a, end, &slot), 1);
        if (i + 1 < names.size()) {
            a = rtNewMarkBetween(state, s, markForward(a, s), end);
            EXPECT_NE(a, nullptr);
            marks.push_back(a);
        }
    }
    marks.push_back(end);
    return marks;
}

std::string dumpStream(RuleState* state, std::uint32_t s)
{
    std::ostringstream out;
    out << "|";
    // A mark's forward neighbour is a token or directly the next mark, so an empty stream prints
    // "| |". A null link ends the walk with "<broken>".
    for (SyncMark* x = state->structure->begin; x != state->structure->end;) {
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

}  // namespace streamtest
