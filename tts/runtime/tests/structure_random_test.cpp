// Seeded random edit sequences with the structure checker run after every step, and order answers checked
// against reachability; plus a deliberate corruption the checker must report.
#include <gtest/gtest.h>

#include <string>

#include "support/random_edits.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

// Sequences are driven by a seed: run seeds the generator, step draws one edit and applies it, and
// checkAfterStep validates the result with the seed, step number and edit name in its message. A
// failure can therefore be replayed from its message alone, as long as the number and order of
// draws stay the same. The seeded tests reset the run before each seed, so no seed depends on the
// edits of the one before. The last test works the other way round: it damages links by hand,
// expects a particular report, and repairs them.
class StructureRandomTest : public RandomEditTest {
protected:
    // Passing true makes pick(1) consume a draw as well; changing it would give each seed a
    // different edit sequence.
    StructureRandomTest() : RandomEditTest(true) {}

    // One random edit; returns its name for the failure message. Without cross-stream links, only edits of
    // one stream at a time are made (tokens, marks between neighbours, splits, deletions, Ms windows).
    const char* step(bool crossLinks)
    {
        const std::uint32_t s = static_cast<std::uint32_t>(pick(kStreamCount));
        std::vector<SyncMark*> marks = marksOf(s);
        int op = pick(7);
        // Without cross links the link edit turns into a put, so puts then take two of the seven
        // outcomes.
        if (!crossLinks && op == 2) op = 0;
        switch (op) {
        case 0: {
            int i = pick(static_cast<int>(marks.size()) - 1);
            // The right mark lies one to three marks after the left one and never past the end.
            // With 5 marks and i = 2, min(3, 2) is 2, so j is 3 or 4. The left index stops one
            // short of the last mark, which keeps the argument of pick at 1 or more.
            int j = i + 1 + pick(std::min<int>(3, static_cast<int>(marks.size()) - 1 - i));
            std::int32_t name = randomName(s);
            ValueSlot slot{&name, kTypeLong, 0};
            EXPECT_EQ(rtPutToken(state, s, marks[i], marks[j], &slot), 1);
            return "put token";
        }
        case 1: newMarkAtRandom(s, marks); return "new mark";
        case 2: {
            std::vector<SyncMark*> live = liveMarks();
            SyncMark* m = live[pick(static_cast<int>(live.size()))];
            rtLinkMarkIntoStream(state, m, s);  // may be refused inside a token
            return "link mark into stream";
        }
        case 3: splitAtRandom(); return "split";
        case 4: {
            int i = pick(static_cast<int>(marks.size()) - 1);
            // Unlike the put, the range may reach any later mark: with 5 marks and i = 1, j is 2,
            // 3 or 4.
            int j = i + 1 + pick(static_cast<int>(marks.size()) - 1 - i);
            rtDeleteRange(state, s, marks[i], marks[j]);
            return "delete range";
        }
        case 5: {
            std::vector<SyncMark*> tm = marksOf(kMs);
            // The left pointer is pending with an offset from -10 to 49, so the place it asks for
            // can lie before or after its mark, or inside a token.
            state->left = pointerAt(tm[pick(static_cast<int>(tm.size()))], kMs, pick(60) - 10, true);
            state->right = pointerAt(end(), kMs);
            const std::uint32_t ws = crossLinks ? static_cast<std::uint32_t>(pick(kStreamCount)) : kMs;
            rtPrepareWindow(state, &state->left, &state->right, ws, pick(2) ? 0 : 207);
            return "prepare window";
        }
        default:
            // Clearing happens in one of eight draws of this case, which gives streams time to
            // grow; the name is returned either way.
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
            checkAfterStep("seed " + std::to_string(seed) + " step " + std::to_string(i) + " (" + what + ")",
                           !crossLinks);
            // A fatal assertion in checkAfterStep only leaves that function, so the loop has to
            // ask for it or it would go on editing a broken structure.
            if (HasFatalFailure()) return;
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
    // With this flag at 0 checkStructure stops after the chain and link checks and does not walk
    // the mark order.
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
    // The walk reaches m[1] through the token, so a backward link naming the begin mark no longer
    // matches.
    markBackWord(m[1], kPhone) = reinterpret_cast<std::uintptr_t>(begin());  // skips the token
    EXPECT_NE(checkStructure(state).find("does not link back"), std::string::npos);
    markBackWord(m[1], kPhone) = saved;
    // The mark leaves the order but stays in the Phone chain, so the order holds 2 marks against 3
    // live ones.
    rtUnlinkMark(state, m[1]);
    EXPECT_EQ(checkStructure(state), "a live mark is missing from the mark order");
    rtLinkMarkAfter(state, m[1], begin());
    ASSERT_EQ(checkStructure(state), "");
    // Word's own chain runs straight from begin to end and never meets m[1]; only the pass over
    // all live marks can find this link.
    markFwdWord(m[1], kWord) = reinterpret_cast<std::uintptr_t>(end());  // a link of a stream not passing
    EXPECT_NE(checkStructure(state).find("not passing"), std::string::npos);
    markFwdWord(m[1], kWord) = 0;
}

}  // namespace
