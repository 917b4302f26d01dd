// Seeded random sequences over every structure and window editing primitive, with the structure checker and
// the ordered-mark check run after every step, and order answers of ordered marks checked against reachability.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "support/random_edits.h"
#include "tts/runtime/native_functions.h"
#include "tts/runtime/token_text.h"
#include "tts/runtime/window_edit.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

// Drives the editing primitives with reproducible random sequences: step() picks a stream and one
// edit, applies it to the shared runtime state and returns a name for it. run() seeds the
// generator, repeats step(), clears any abort flag and checks the whole structure after each edit,
// so a failure names the seed, step and primitive involved. Edits build on each other within a
// run, and callers reset the state before each seed. The tests differ in the flags they set before
// running, and the first also requires that each listed primitive was reached at least once.
class EditPrimitivesRandomTest : public RandomEditTest {
protected:
    EditPrimitivesRandomTest() : RandomEditTest(false) {}

    // Step names gathered over all seeds of one test. Held as strings, so the lookup at the end
    // compares text and not literal addresses.
    std::unordered_set<std::string> used;

    // A window of s between two of its marks, a before b.
    void randomWindow(std::uint32_t s)
    {
        // Needs at least two marks on s. The window spans one to three neighbouring gaps and never
        // runs past the last mark: with 5 marks, i = 0 gives j from 1 to 3, while i = 3 leaves
        // min(3, 1) = 1 choice, so j = 4. The ends are always distinct and in order.
        std::vector<SyncMark*> m = marksOf(s);
        const int i = pick(static_cast<int>(m.size()) - 1);
        const int j = i + 1 + pick(std::min<int>(3, static_cast<int>(m.size()) - 1 - i));
        state->left = pointerAt(m[i], s);
        state->right = pointerAt(m[j], s);
    }

    std::vector<std::uint8_t> randomCodes(std::uint32_t s, int n)
    {
        std::vector<std::uint8_t> codes;
        // The mask keeps each code in 0 to 127, so the top bit of the byte is never set.
        for (int i = 0; i < n; ++i) codes.push_back(static_cast<std::uint8_t>(randomName(s) & 0x7F));
        return codes;
    }

    // Applies one random edit and returns the name that run() records. Cases that ignore the
    // primitive's result accept a refusal as a valid outcome; the structure must still be sound
    // afterwards. Returned names have to match the list in the first test letter for letter.
    const char* step()
    {
        const std::uint32_t s = static_cast<std::uint32_t>(pick(kStreamCount));
        // Taken before the edit, so it describes the stream only up to the first change made
        // below.
        std::vector<SyncMark*> marks = marksOf(s);
        switch (pick(21)) {
        case 0: {
            randomWindow(s);
            std::int32_t name = randomName(s);
            ValueSlot slot{&name, kTypeLong, 0};
            EXPECT_EQ(rtPutToken(state, s, state->left.mark, state->right.mark, &slot), 1);
            return "rtPutToken";
        }
        case 1: newMarkAtRandom(s, marks); return "rtNewMarkBetween";
        case 2: {
            // Drawn from all live marks, not just those of s, so the link is also tried on marks
            // that s does not pass yet.
            std::vector<SyncMark*> live = liveMarks();
            rtLinkMarkIntoStream(state, live[pick(static_cast<int>(live.size()))], s);
            return "rtLinkMarkIntoStream";
        }
        case 3: splitAtRandom(); return "rtSplitAtValue";
        case 4:
            randomWindow(s);
            rtDeleteRange(state, s, state->left.mark, state->right.mark);
            return "rtDeleteRange";
        case 5: {
            // The chosen mark need not lie on s, so removal is also tried where there is nothing
            // to remove.
            std::vector<SyncMark*> live = liveMarks();
            rtRemoveStreamFromMark(state, s, live[pick(static_cast<int>(live.size()))]);
            return "rtRemoveStreamFromMark";
        }
        case 6: {
            randomWindow(s);
            const StreamRecord& rec = ruleStreamTable[s];
            const std::uint32_t f = static_cast<std::uint32_t>(pick(static_cast<int>(rec.fieldCount)));
            // Field 0 takes a name drawn for this stream; other fields get a small value from 0 to
            // 2.
            std::int32_t value = f == 0 ? randomName(s) : pick(3);
            ValueSlot slot{&value, rec.fields[f].type, 0};
            EXPECT_EQ(rtSetFieldInRange(state, s, f, state->left.mark, state->right.mark, &slot), 1);
            return "rtSetFieldInRange";
        }
        case 7: {
            randomWindow(s);
            // Zero to three codes, so writing an empty list into a window is covered too.
            std::vector<std::uint8_t> codes = randomCodes(s, pick(4));
            rtWriteInWindow(state, s, static_cast<std::uint32_t>(codes.size()), codes.data(), 0);
            return "rtWriteInWindow";
        }
        case 8: {
            randomWindow(s);
            std::vector<std::uint8_t> list;
            for (int i = pick(4); i > 0; --i) {
                // Code8 name fields never get a negative value; for other types about half of the
                // values are negated.
                const std::int32_t v = randomName(s) * (pick(2) && rtNameFieldType(s) != kTypeCode8 ? -1 : 1);
                // Two bytes per value, high byte first, with the sign in the top bit and the
                // magnitude in the other 15. For -300 the magnitude is 0x012C, giving 0x81 0x2C. A
                // magnitude of 0x8000 or more would collide with the sign bit.
                list.push_back(static_cast<std::uint8_t>((v < 0 ? 0x80 : 0) | ((v < 0 ? -v : v) >> 8)));
                list.push_back(static_cast<std::uint8_t>((v < 0 ? -v : v) & 0xFF));
            }
            rtWriteValueListInWindow(state, s, static_cast<std::uint32_t>(list.size()), list.data(), pick(2) ? 0 : 207);
            return "rtWriteValueListInWindow";
        }
        case 9:
            randomWindow(s);
            rtDeleteInWindow(state, s, 0);
            return "rtDeleteInWindow";
        case 10: {
            randomWindow(s);
            TypedValue& v = prog()->shorts[0];
            v.half = static_cast<std::int16_t>(pick(3));
            const std::uint32_t f = static_cast<std::uint32_t>(pick(static_cast<int>(ruleStreamTable[s].fieldCount)));
            // Three different calls share one returned name, so the coverage list cannot tell
            // which of them ran. For fields other than 0 the enum or short form is chosen at
            // random, without looking at the field's declared type.
            if (f == 0)
                rtSetFieldInWindow(state, s, f, &v, 0);
            else if (pick(2))
                rtSetEnumFieldInWindow(state, s, f, static_cast<std::uint32_t>(pick(2)), 0);
            else
                rtSetShortFieldInWindow(state, s, f, static_cast<std::int16_t>(pick(100)), 0);
            return "rtSetFieldInWindow";
        }
        case 11: {
            randomWindow(s);
            TypedValue& v = prog()->longs[0];
            v.value.longValue = randomName(s);
            rtPutTokenInWindow(state, s, &v, pick(2) ? 0 : 206);
            return "rtPutTokenInWindow";
        }
        case 12: {
            TypedValue& v = prog()->shorts[1];
            v.half = static_cast<std::int16_t>(randomName(s));
            // Index 0 is skipped so that a mark of s always lies before the right edge.
            state->right = pointerAt(marks[1 + pick(static_cast<int>(marks.size()) - 1)], s);
            rtPutTokenAtRight(state, s, &v, pick(2));
            return "rtPutTokenAtRight";
        }
        case 13: {
            // The leading byte is followed by zero to two pairs of a 0 byte and a name byte, so
            // the list is 1, 3 or 5 bytes long.
            std::vector<std::uint8_t> list{202};
            for (int i = pick(3); i > 0; --i) {
                list.push_back(0);
                list.push_back(static_cast<std::uint8_t>(randomName(s)));
            }
            if (pick(2)) {
                // Leaves out the last mark, so a mark of s always follows the left edge.
                state->left = pointerAt(marks[pick(static_cast<int>(marks.size()) - 1)], s);
                rtPutListAtLeft(state, s, static_cast<std::uint32_t>(list.size()), list.data(), pick(2));
                return "rtPutListAtLeft";
            }
            state->right = pointerAt(marks[1 + pick(static_cast<int>(marks.size()) - 1)], s);
            rtPutListAtRight(state, s, static_cast<std::uint32_t>(list.size()), list.data(), pick(2));
            return "rtPutListAtRight";
        }
        case 14: {
            std::vector<SyncMark*> live = liveMarks();
            state->left = pointerAt(live[pick(static_cast<int>(live.size()))], s);
            if (pick(2)) {
                rtAddStreamAtLeft(state, static_cast<std::uint32_t>(pick(kStreamCount)));
                return "rtAddStreamAtLeft";
            }
            TypedValue& p = prog()->pointers[0];
            p.value.pointer = state->left.mark;
            // Both entries are drawn independently, so the same stream can appear twice, or
            // already pass the mark.
            const std::uint8_t streams[] = {static_cast<std::uint8_t>(pick(kStreamCount)),
                                            static_cast<std::uint8_t>(pick(kStreamCount))};
            rtAddStreamsAtPointer(state, 2, streams, &p);
            return "rtAddStreamsAtPointer";
        }
        case 15: {
            // A fresh mark of another stream next to a mark k of s, then linked into s beside k.
            const std::uint32_t t = static_cast<std::uint32_t>(pick(kStreamCount));
            SyncMark* k = marks[pick(static_cast<int>(marks.size()))];
            // The neighbour of k is looked up on t below, so k has to lie on t as well. A skipped
            // step is still checked and recorded, but under a name the coverage list does not ask
            // for.
            if (t == s || !markPasses(k, t)) return "link beside (skipped)";
            // The new mark must stay between the stream's ends: after begin, before end, and on a
            // random side of any other mark.
            const bool after = k != end() && (k == begin() || pick(2));
            SyncMark* n = after ? rtNewMarkBetween(state, t, k, markForward(k, t))
                                : rtNewMarkBetween(state, t, markBackward(k, t), k);
            EXPECT_NE(n, nullptr);
            state->left = pointerAt(k, s);
            state->right = pointerAt(n, t);
            if (after) {
                rtLinkRightAfterLeft(state, s);
                return "rtLinkRightAfterLeft";
            }
            rtLinkRightBeforeLeft(state, s);
            return "rtLinkRightBeforeLeft";
        }
        case 16: {
            std::vector<SyncMark*> live = liveMarks();
            state->left = pointerAt(live[pick(static_cast<int>(live.size()))], s);
            rtRemoveStreamAtLeft(state, s);
            return "rtRemoveStreamAtLeft";
        }
        case 17: {
            std::vector<SyncMark*> im = marksOf(kInp);
            rtWriteText(state, kInp, im[1 + pick(static_cast<int>(im.size()) - 1)], pick(2) ? "ab" : "x");
            return "rtWriteText";
        }
        case 18: {
            std::vector<SyncMark*> tm = marksOf(kMs);
            // The offset runs from -10 to 49, so negative ones occur. The left mark may be the end
            // itself, in which case both edges sit on the same mark.
            state->left = pointerAt(tm[pick(static_cast<int>(tm.size()))], kMs, pick(60) - 10, true);
            state->right = pointerAt(end(), kMs);
            rtPrepareWindow(state, &state->left, &state->right, static_cast<std::uint32_t>(pick(kStreamCount)),
                            pick(2) ? 0 : 205);
            return "rtPrepareWindow";
        }
        case 19: {
            // A window of a numeric stream, pending or on marks, scaled to a random total.
            const std::uint32_t t = pick(2) ? kMs : kWord;
            randomWindow(t);
            if (pick(2)) state->left = pointerAt(state->left.mark, t, pick(30), true);
            TypedValue& v = prog()->longs[1];
            // Totals run from -50 to 149, so zero and negative targets are exercised too.
            v.value.longValue = pick(200) - 50;
            const int modes[] = {0, 205, 207};
            rtStretchWindow(state, t, &v, modes[pick(3)]);
            return "rtStretchWindow";
        }
        default:
            // A step gets here one time in 21 and goes on to rtClearStreams one time in ten, so
            // the 12000 steps of the first test reach it about 57 times.
            if (pick(10) == 0) {
                const int mode = pick(3);
                const std::uint8_t one[] = {static_cast<std::uint8_t>(s)};
                rtClearStreams(state, mode == 0 ? 0u : (mode == 1 ? std::uint32_t{kStreamCount} : 1u), one);
                return "rtClearStreams";
            }
            EXPECT_EQ(rtClearStream(state, s), 1);
            return "rtClearStream";
        }
    }

    // Reseeding here makes a sequence depend only on its seed and the starting state, so a
    // reported seed can be replayed alone, provided the caller has reset the run and set the same
    // flags.
    void run(unsigned seed, int steps)
    {
        rng.seed(seed);
        for (int i = 0; i < steps; ++i) {
            const char* what = step();
            used.insert(what);
            rtClearAbort(state);  // primitives that abort only set the flag outside rule procedures
            // The flag is read again after each step, so mark order is checked only while the
            // state has ordering switched on.
            checkAfterStep("seed " + std::to_string(seed) + " step " + std::to_string(i) + " (" + what + ")",
                           state->control->markOrderFlag != 0);
            // A fatal assertion returns only from the function it is in. Stopping here keeps the
            // first broken step from being buried under failures that follow from it.
            if (HasFatalFailure()) return;
        }
    }
};

TEST_F(EditPrimitivesRandomTest, EveryPrimitiveKeepsTheStructureSound)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        ASSERT_EQ(rtResetRun(state), 1);
        run(seed, 200);
        // Also leaves before the coverage check, which would otherwise report primitives as never
        // run merely because the sequence was cut short.
        if (HasFatalFailure()) return;
    }
    // The seeds are fixed, so this result is repeatable. A new case in step() needs a larger
    // pick() range there and its returned name here; changing the draws can also shift which cases
    // are reached.
    for (const char* name : {"rtPutToken",
                             "rtNewMarkBetween",
                             "rtLinkMarkIntoStream",
                             "rtSplitAtValue",
                             "rtDeleteRange",
                             "rtRemoveStreamFromMark",
                             "rtSetFieldInRange",
                             "rtWriteInWindow",
                             "rtWriteValueListInWindow",
                             "rtDeleteInWindow",
                             "rtSetFieldInWindow",
                             "rtPutTokenInWindow",
                             "rtPutTokenAtRight",
                             "rtPutListAtLeft",
                             "rtPutListAtRight",
                             "rtAddStreamAtLeft",
                             "rtAddStreamsAtPointer",
                             "rtLinkRightAfterLeft",
                             "rtLinkRightBeforeLeft",
                             "rtRemoveStreamAtLeft",
                             "rtWriteText",
                             "rtPrepareWindow",
                             "rtClearStreams",
                             "rtClearStream",
                             "rtStretchWindow"}) {
        EXPECT_TRUE(used.count(name)) << name << " never ran";
    }
}

TEST_F(EditPrimitivesRandomTest, WithStreamFlagsAndSelection)
{
    // Set once, ahead of the rtResetRun calls in the loop, so the test exercises these settings
    // only as long as a reset leaves them in place.
    state->control->streamFlags[kCharCount] = 1;
    state->control->streamFlags[kInp] = 1;
    state->structure->selectedStreams[0] = kInp;
    state->structure->selectedStreams[1] = 255;
    for (unsigned seed = 500; seed <= 540; ++seed) {
        ASSERT_EQ(rtResetRun(state), 1);
        run(seed, 200);
        if (HasFatalFailure()) return;
    }
}

TEST_F(EditPrimitivesRandomTest, WithoutMarkOrder)
{
    // With the flag at zero, run() passes false to the per-step check, so the structure is still
    // verified but mark order is not. As above, this relies on the flag surviving each reset.
    state->control->markOrderFlag = 0;
    for (unsigned seed = 700; seed <= 730; ++seed) {
        ASSERT_EQ(rtResetRun(state), 1);
        run(seed, 200);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
