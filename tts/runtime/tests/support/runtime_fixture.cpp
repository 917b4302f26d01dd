// Test fixture helpers: run start, stream builders and stream dumps.
#include "runtime_fixture.h"

#include <sstream>

using namespace tts::runtime;

namespace testprog {

void RuntimeTest::SetUp()
{
    state = ruleStateCreate();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(rtStartRun(state), 1);
    // The mark order is kept, as after the engine files were opened on a fresh structure.
    state->control->markOrderFlag = 1;
}

void RuntimeTest::TearDown()
{
    if (!state) return;
    synthOutputRelease(state);
    ruleStateFree(state);
}

int tokenName(std::uint32_t s, TokenNode* t)
{
    const StreamRecord& rec = ruleStreamTable[s];
    ValueSlot slot{rec.fieldAddress[0](rtTokenData(t)), rec.fields[0].type, 1};
    return rtSlotInteger(&slot);
}

std::vector<SyncMark*> RuntimeTest::build(std::uint32_t s, const std::vector<int>& names)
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

std::string RuntimeTest::dump(std::uint32_t s)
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
            out << " |";
        } else {
            out << " " << tokenName(s, asToken(node));
            x = tokenNextMark(asToken(node));
            out << " |";
        }
    }
    return out.str();
}

int RuntimeTest::nameAfter(SyncMark* m, std::uint32_t s)
{
    void* node = markForward(m, s);
    if (!node || nodeIsMark(node)) return -99999;
    return tokenName(s, asToken(node));
}

WindowPointer RuntimeTest::pointerAt(SyncMark* m, std::uint32_t s, std::int32_t offset, bool pending)
{
    WindowPointer p{};
    p.mark = m;
    p.stream = s;
    p.offset = offset;
    p.flags = pending ? kPointerPending : kPointerResolved;
    return p;
}

}  // namespace testprog
