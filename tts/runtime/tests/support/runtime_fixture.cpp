// Test fixture helpers: run start, stream builders and stream dumps.
#include "runtime_fixture.h"

using namespace tts::runtime;

namespace testprog {

// Gives each test its own state, created and started here and freed in TearDown, and forwards
// building and dumping to the stream helpers with that state.
void RuntimeTest::SetUp()
{
    state = ruleStateCreate();
    streamtest::startRun(state);
}

void RuntimeTest::TearDown() { streamtest::freeState(state); }

std::vector<SyncMark*> RuntimeTest::build(std::uint32_t s, const std::vector<int>& names)
{
    return streamtest::buildStream(state, s, names);
}

std::string RuntimeTest::dump(std::uint32_t s) { return streamtest::dumpStream(state, s); }

int RuntimeTest::nameAfter(SyncMark* m, std::uint32_t s)
{
    void* node = markForward(m, s);
    // The fallback lies outside the 16-bit range, so it cannot equal a name stored as a short or a
    // code.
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
