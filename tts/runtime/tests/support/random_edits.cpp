// Test fixture for seeded random edit sequences: mark listings, reachability and the checks after each step.
#include "random_edits.h"

#include <unordered_set>

using namespace tts::runtime;

namespace testprog {

// Random choices are all drawn through pick, which feeds the edit steps and the choice of marks to
// check. The mark listings are rebuilt from the stream links on each call, so they hold for the
// structure as it is then and go stale after an edit. After a step, checkAfterStep compares the
// runtime's order answer with reaches, which follows links and does not use the mark order. When
// single choices are drawn, pick needs n of at least 1, since the distribution's range would
// otherwise be reversed.
int RandomEditTest::pick(int n)
{
    if (!drawForSingleChoice_ && n <= 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

std::vector<SyncMark*> RandomEditTest::marksOf(std::uint32_t s)
{
    std::vector<SyncMark*> out;
    for (SyncMark* x = begin(); x; x = rtNextMark(state, x, s)) out.push_back(x);
    return out;
}

std::vector<SyncMark*> RandomEditTest::liveMarks()
{
    std::vector<SyncMark*> out;
    // The set only filters duplicates; the result keeps the order of first sight, because
    // iterating the set could vary with addresses and break replay from a seed.
    std::unordered_set<SyncMark*> seen;
    for (std::uint32_t s = 0; s < kStreamCount; ++s)
        for (SyncMark* m : marksOf(s))
            if (seen.insert(m).second) out.push_back(m);
    return out;
}

bool RandomEditTest::reaches(SyncMark* a, SyncMark* b)
{
    std::vector<SyncMark*> work{a};
    std::unordered_set<SyncMark*> seen{a};
    while (!work.empty()) {
        SyncMark* x = work.back();
        work.pop_back();
        for (std::uint32_t s = 0; s < kStreamCount; ++s) {
            if (!markPasses(x, s)) continue;
            SyncMark* y = rtNextMark(state, x, s);
            if (!y) continue;
            // The target is tested before the seen set, so asking for a itself answers true only
            // if a chain leads back to it.
            if (y == b) return true;
            if (seen.insert(y).second) work.push_back(y);
        }
    }
    return false;
}

std::int32_t RandomEditTest::randomName(std::uint32_t s)
{
    const FieldDescriptor& f = ruleStreamTable[s].fields[0];
    // A code name indexes the value table and must stay below valueCount; other names are numbers
    // from 1 to 40.
    if (f.type == kTypeCode8) return pick(f.valueCount);
    return 1 + pick(40);
}

void RandomEditTest::newMarkAtRandom(std::uint32_t s, const std::vector<SyncMark*>& marks)
{
    SyncMark* a = marks[pick(static_cast<int>(marks.size()) - 1)];
    void* x = a;
    // Starting from the token instead of the mark puts the new mark behind that token. For | 10 |
    // the mark goes in front of 10 or after it.
    if (!nodeIsMark(markForward(a, s)) && pick(2)) x = markForward(a, s);
    void* y = nodeIsMark(x) ? markForward(asMark(x), s) : tokenNextMark(asToken(x));
    EXPECT_NE(rtNewMarkBetween(state, s, x, y), nullptr);
}

void RandomEditTest::splitAtRandom()
{
    const std::uint32_t t = pick(2) ? kMs : kWord;
    std::vector<SyncMark*> tm = marksOf(t);
    SyncMark* a = tm[pick(static_cast<int>(tm.size()))];
    // The chosen mark may be the end mark, which has no forward node, hence the null test below.
    void* node = markForward(a, t);
    std::int32_t v = 0;
    if (node && !nodeIsMark(node) && rtTokenNumericValue(t, asToken(node), &v) && v >= 2) {
        // The cut lies in 1 to v - 1, so both parts keep at least 1. With v = 5 and d = 2 the
        // start gives 2 and 3, the end gives 3 and 2.
        const std::int32_t d = 1 + pick(v - 1);
        EXPECT_NE(pick(2) ? rtSplitAtValue(state, t, a, d) : rtSplitAtValue(state, t, tokenNextMark(asToken(node)), -d),
                  nullptr);
    }
}

void RandomEditTest::checkAfterStep(const std::string& where, bool checkOrder)
{
    ASSERT_EQ(checkStructure(state), "") << where;
    if (!checkOrder) return;
    ASSERT_EQ(checkOrderedMarks(state), "") << where;
    std::vector<SyncMark*> live = liveMarks();
    for (int k = 0; k < 3; ++k) {
        SyncMark* a = live[pick(static_cast<int>(live.size()))];
        SyncMark* b = live[pick(static_cast<int>(live.size()))];
        // Only a pair with a path from a to b has a known order; without one, nothing can be
        // expected, so the pair is skipped and not replaced.
        if (a == b || rtIsUnordered(a) || rtIsUnordered(b) || !reaches(a, b)) continue;
        ASSERT_EQ(rtSyncPrecedes(state, a, b), 1) << where;
        ASSERT_EQ(rtSyncPrecedes(state, b, a), 0) << where;
    }
}

}  // namespace testprog
