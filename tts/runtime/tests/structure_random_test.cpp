// Seeded random edit sequences with the structure checker run after every step, and order answers checked
// against reachability; plus a deliberate corruption the checker must report.
#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

#include "support/runtime_fixture.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

class StructureRandomTest : public RuntimeTest {
protected:
    std::mt19937 rng;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    std::vector<SyncMark*> marksOf(std::uint32_t s)
    {
        std::vector<SyncMark*> out;
        for (SyncMark* x = begin(); x; x = rtNextMark(state, x, s)) out.push_back(x);
        return out;
    }

    std::vector<SyncMark*> liveMarks()
    {
        std::vector<SyncMark*> out;
        std::unordered_set<SyncMark*> seen;
        for (std::uint32_t s = 0; s < kStreamCount; ++s)
            for (SyncMark* m : marksOf(s))
                if (seen.insert(m).second) out.push_back(m);
        return out;
    }

    bool reaches(SyncMark* a, SyncMark* b)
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
                if (y == b) return true;
                if (seen.insert(y).second) work.push_back(y);
            }
        }
        return false;
    }

    std::int32_t randomName(std::uint32_t s)
    {
        const FieldDescriptor& f = ruleStreamTable[s].fields[0];
        if (f.type == kTypeCode8) return pick(f.valueCount);
        return 1 + pick(40);
    }

    // One random edit; returns its name for the failure message. Without cross-stream links, only edits of
    // one stream at a time are made (tokens, marks between neighbours, splits, deletions, Ms windows).
    const char* step(bool crossLinks)
    {
        const std::uint32_t s = static_cast<std::uint32_t>(pick(kStreamCount));
        std::vector<SyncMark*> marks = marksOf(s);
        int op = pick(7);
        if (!crossLinks && op == 2) op = 0;
        switch (op) {
        case 0: {
            int i = pick(static_cast<int>(marks.size()) - 1);
            int j = i + 1 + pick(std::min<int>(3, static_cast<int>(marks.size()) - 1 - i));
            std::int32_t name = randomName(s);
            ValueSlot slot{&name, kTypeLong, 0};
            EXPECT_EQ(rtPutToken(state, s, marks[i], marks[j], &slot), 1);
            return "put token";
        }
        case 1: {
            SyncMark* a = marks[pick(static_cast<int>(marks.size()) - 1)];
            void* x = a;
            if (!nodeIsMark(markForward(a, s)) && pick(2)) x = markForward(a, s);
            void* y = nodeIsMark(x) ? markForward(asMark(x), s) : tokenNextMark(asToken(x));
            EXPECT_NE(rtNewMarkBetween(state, s, x, y), nullptr);
            return "new mark";
        }
        case 2: {
            std::vector<SyncMark*> live = liveMarks();
            SyncMark* m = live[pick(static_cast<int>(live.size()))];
            rtLinkMarkIntoStream(state, m, s);  // may be refused inside a token
            return "link mark into stream";
        }
        case 3: {
            const std::uint32_t t = pick(2) ? kMs : kWord;
            std::vector<SyncMark*> tm = marksOf(t);
            SyncMark* a = tm[pick(static_cast<int>(tm.size()))];
            void* node = markForward(a, t);
            std::int32_t v = 0;
            if (node && !nodeIsMark(node) && rtTokenNumericValue(t, asToken(node), &v) && v >= 2) {
                std::int32_t d = 1 + pick(v - 1);
                SyncMark* n = pick(2) ? rtSplitAtValue(state, t, a, d)
                                      : rtSplitAtValue(state, t, tokenNextMark(asToken(node)), -d);
                EXPECT_NE(n, nullptr);
            }
            return "split";
        }
        case 4: {
            int i = pick(static_cast<int>(marks.size()) - 1);
            int j = i + 1 + pick(static_cast<int>(marks.size()) - 1 - i);
            rtDeleteRange(state, s, marks[i], marks[j]);
            return "delete range";
        }
        case 5: {
            std::vector<SyncMark*> tm = marksOf(kMs);
            state->left = pointerAt(tm[pick(static_cast<int>(tm.size()))], kMs, pick(60) - 10, true);
            state->right = pointerAt(end(), kMs);
            const std::uint32_t ws = crossLinks ? static_cast<std::uint32_t>(pick(kStreamCount)) : kMs;
            rtPrepareWindow(state, &state->left, &state->right, ws, pick(2) ? 0 : 207);
            return "prepare window";
        }
        default:
            if (pick(8) == 0) {
                EXPECT_EQ(rtClearStream(state, s), 1);
            }
            return "clear stream";
        }
    }

    void run(unsigned seed, int steps, bool crossLinks)
    {
        rng.seed(seed);
        for (int i = 0; i < steps; ++i) {
            const char* what = step(crossLinks);
            const std::string problem = checkStructure(state);
            ASSERT_EQ(problem, "") << "seed " << seed << " step " << i << " (" << what << ")";
            if (crossLinks) continue;
            ASSERT_EQ(checkOrderedMarks(state), "") << "seed " << seed << " step " << i << " (" << what << ")";
            std::vector<SyncMark*> live = liveMarks();
            for (int k = 0; k < 3; ++k) {
                SyncMark* a = live[pick(static_cast<int>(live.size()))];
                SyncMark* b = live[pick(static_cast<int>(live.size()))];
                if (a == b || rtIsUnordered(a) || rtIsUnordered(b) || !reaches(a, b)) continue;
                ASSERT_EQ(rtSyncPrecedes(state, a, b), 1) << "seed " << seed << " step " << i;
                ASSERT_EQ(rtSyncPrecedes(state, b, a), 0) << "seed " << seed << " step " << i;
            }
        }
    }
};

TEST_F(StructureRandomTest, EditsKeepTheStructureSound)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        ASSERT_EQ(rtResetRun(state), 1);
        run(seed, 150, true);
        if (HasFatalFailure()) return;
    }
}

TEST_F(StructureRandomTest, SingleStreamEditsKeepTheMarkOrderExact)
{
    for (unsigned seed = 300; seed <= 340; ++seed) {
        ASSERT_EQ(rtResetRun(state), 1);
        run(seed, 150, false);
        if (HasFatalFailure()) return;
    }
}

TEST_F(StructureRandomTest, EditsWithStreamFlagsAndSelection)
{
    state->control->streamFlags[kCharCount] = 1;
    state->control->streamFlags[kInp] = 1;
    state->structure->selectedStreams[0] = kInp;
    state->structure->selectedStreams[1] = 255;
    for (unsigned seed = 100; seed <= 130; ++seed) {
        ASSERT_EQ(rtResetRun(state), 1);
        run(seed, 150, true);
        if (HasFatalFailure()) return;
    }
}

TEST_F(StructureRandomTest, EditsWithoutMarkOrder)
{
    state->control->markOrderFlag = 0;
    for (unsigned seed = 200; seed <= 220; ++seed) {
        ASSERT_EQ(rtResetRun(state), 1);
        run(seed, 150, true);
        if (HasFatalFailure()) return;
    }
}

TEST_F(StructureRandomTest, CheckerReportsCorruption)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneT});
    ASSERT_EQ(checkStructure(state), "");
    std::uintptr_t saved = markBackWord(m[1], kPhone);
    markBackWord(m[1], kPhone) = reinterpret_cast<std::uintptr_t>(begin());  // skips the token
    EXPECT_NE(checkStructure(state).find("does not link back"), std::string::npos);
    markBackWord(m[1], kPhone) = saved;
    rtUnlinkMark(state, m[1]);
    EXPECT_EQ(checkStructure(state), "a live mark is missing from the mark order");
    rtLinkMarkAfter(state, m[1], begin());
    ASSERT_EQ(checkStructure(state), "");
    markFwdWord(m[1], kWord) = reinterpret_cast<std::uintptr_t>(end());  // a link of a stream not passing
    EXPECT_NE(checkStructure(state).find("not passing"), std::string::npos);
    markFwdWord(m[1], kWord) = 0;
}

}  // namespace
