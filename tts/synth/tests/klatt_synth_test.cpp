// The synthesiser object (identity, constants, open/close, gain) and frame synthesis (sizes, holds, sections).
#include <gtest/gtest.h>

#include <cstring>

#include "klatt_fixed.h"
#include "support/synth_harness.h"

using namespace tts::synth;
using tts::synth::test::frameWith;
using tts::synth::test::SynthHarness;

namespace {

// The name table is longer than the set of names that can be looked up: index 62 holds "ms", yet
// looking up "ms" gives -1, so 61 is the last index a lookup returns here. Letter case is ignored
// ("F0" finds 1), and an unknown name or a null pointer gives -1 instead of a fault.
TEST(KlattParams, NamesDefaultsAndLookup)
{
    EXPECT_STREQ(kKlattParamNames[0], "ui");
    EXPECT_STREQ(kKlattParamNames[KlattParam::f0], "f0");
    EXPECT_STREQ(kKlattParamNames[KlattParam::b5f], "b5f");
    EXPECT_STREQ(kKlattParamNames[61], "atv");
    EXPECT_STREQ(kKlattParamNames[62], "ms");
    EXPECT_EQ(KlattParamIndex("F0"), 1);
    EXPECT_EQ(KlattParamIndex("atv"), 61);
    EXPECT_EQ(KlattParamIndex("df1"), 11);
    EXPECT_EQ(KlattParamIndex("ms"), -1);
    EXPECT_EQ(KlattParamIndex("f9"), -1);
    EXPECT_EQ(KlattParamIndex(nullptr), -1);
    // Other tests lean on these defaults without repeating them. The default ui of 5, for example,
    // is behind the 40 samples per frame at 8000 Hz and the 55 at 11025 Hz that they expect.
    const KlattFrame& d = kKlattDefaultFrame;
    EXPECT_EQ(d[KlattParam::ui], 5);
    EXPECT_EQ(d[KlattParam::f0], 1000);
    EXPECT_EQ(d[KlattParam::av], 60);
    EXPECT_EQ(d[KlattParam::f5], 3700);
    EXPECT_EQ(d[KlattParam::b8], 600);
    EXPECT_EQ(d[KlattParam::btz], 90);
    EXPECT_EQ(d[KlattParam::b1f], 80);
    EXPECT_EQ(d[KlattParam::b8f], 1500);
    EXPECT_EQ(d[KlattParam::atv], 0);
}

TEST(KlattObject, OpenBeforeConstantsAndOpenTwiceAreReported)
{
    std::vector<std::string> messages;
    struct Sink {
        static int32_t onError(void* user, const char* title, const char* message)
        {
            static_cast<std::vector<std::string>*>(user)->push_back(std::string(title) + "|" + message);
            return 0;
        }
    };
    KlattSynth* synth = KlattCreate(&messages);
    ASSERT_TRUE(KlattIsValid(synth));
    // Without constants the error callback is not known yet: the misuse is refused silently.
    EXPECT_EQ(KlattOpen(synth), 0);
    SynthHarness h(8000);
    h.errors.clear();
    // The harness is passed as the user pointer, so errors raised by this second object land in
    // h.errors as well.
    KlattSynth* fresh = KlattCreate(&h);
    KlattConstParms c = h.constants();
    // Copying the block straight into the object bypasses KlattSetConstParms. The callback can
    // then be reached while the object still counts as having no constants, the one state in which
    // this message can be seen.
    std::memcpy(&fresh->constants, &c, sizeof c);  // an error callback in place, constants never set
    EXPECT_EQ(KlattOpen(fresh), 0);
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].first, " KlattOpen error");
    EXPECT_EQ(h.errors[0].second, "Call KlattSetConstParms at least once before KlattOpen!");

    KlattSetConstParms(fresh, c);
    EXPECT_EQ(KlattOpen(fresh), 1);
    // A refused second open reports an error but leaves the object open, as the state check below
    // confirms.
    EXPECT_EQ(KlattOpen(fresh), 0);
    ASSERT_EQ(h.errors.size(), 2u);
    EXPECT_EQ(h.errors[1].second, "Synthesizer is already open!");
    EXPECT_EQ(fresh->state, kKlattStateOpen);

    // New constants close the object, so it opens again.
    KlattSetConstParms(fresh, c);
    EXPECT_EQ(fresh->state, 0);
    EXPECT_EQ(KlattOpen(fresh), 1);
    EXPECT_EQ(KlattClose(fresh), 1);
    EXPECT_EQ(KlattOpen(fresh), 1);
    KlattFree(fresh);
    KlattFree(synth);
}

// Opening again for the next utterance clears the filter state but continues the noise sequences, the
// period carry and the tilt section's coefficients of the last utterance.
TEST(KlattObject, ReopenClearsFiltersButKeepsSeedsCarryAndTilt)
{
    // Three 7 ms frames at 11025 Hz with aspiration, frication, a parallel formant, tilt,
    // diplophonia and a nasal zero leave something behind in both the state that must survive and
    // the state that must be cleared.
    SynthHarness h(11025);
    h.run(frameWith({{KlattParam::ah, 40},
                     {KlattParam::af, 50},
                     {KlattParam::a2f, 50},
                     {KlattParam::tl, 8},
                     {KlattParam::di, 40},
                     {KlattParam::fnz, 400},
                     {KlattParam::ui, 7}}),
          3);
    KlattSynth* s = h.synth;
    // These two are preconditions: were the carry or the pending counts already 0 here, the
    // comparisons after reopening would pass without proving anything.
    ASSERT_NE(s->carry, 0);
    ASSERT_NE(s->pendOpen + s->pendClosed, 0);
    const uint32_t aspSeed = s->aspSeed, fricSeed = s->fricSeed;
    const int32_t carry = s->carry;
    // This is a copy, not a reference, so it still holds the old coefficients after the object has
    // been reopened.
    const KlattResonator tilt = s->sections[kKlattTiltSection];
    ASSERT_EQ(KlattClose(s), 1);
    ASSERT_EQ(KlattOpen(s), 1);
    EXPECT_EQ(s->aspSeed, aspSeed);
    EXPECT_EQ(s->fricSeed, fricSeed);
    EXPECT_EQ(s->carry, carry);
    EXPECT_EQ(s->sections[kKlattTiltSection].a, tilt.a);
    EXPECT_EQ(s->sections[kKlattTiltSection].b, tilt.b);
    EXPECT_EQ(s->sections[kKlattTiltSection].c, tilt.c);
    for (int sec = 0; sec < kKlattSections; ++sec) {
        const KlattResonator& r = s->sections[sec];
        EXPECT_EQ(r.y1, 0) << sec;
        EXPECT_EQ(r.y2, 0) << sec;
        // A previous frequency of 0 marks the section as off before, so the first frame of the
        // next utterance starts at its own coefficients and does not glide from the last
        // utterance's.
        EXPECT_EQ(r.prevFreq, 0) << sec;
        EXPECT_EQ(r.hold, 0) << sec;
        EXPECT_EQ(r.steps, 0) << sec;
    }
    EXPECT_EQ(s->voiceHold, 0);
    EXPECT_EQ(s->fricHold, 0);
    EXPECT_EQ(s->pendDelay + s->pendOpen + s->pendClosed, 0);
    EXPECT_EQ(s->samplesSinceOpen, 0);
    EXPECT_EQ(s->dipOn, 0);
    // The new seeds are used as they stand: a fresh object's first block differs from this one's.
    SynthHarness fresh(11025);
    const KlattFrame breath = frameWith({{KlattParam::av, 0}, {KlattParam::ah, 50}});
    // The samples of the first run must go, or the two vectors would differ in length and the
    // final check would pass whatever the seeds were.
    h.samples.clear();
    h.run(breath);
    fresh.run(breath);
    EXPECT_NE(h.samples, fresh.samples);
}

// Traced: 65536 + 100 is 0x10064, whose low half is 100. 65535 is 0xFFFF, which reads as -1 and
// widens to 0xFFFFFFFF; 0x18000 keeps 0x8000, or -32768, and widens to 0xFFFF8000. Both generators
// start from the same seed, and it is in place as soon as the constants are set, before any open.
TEST(KlattObject, NoiseSeedTakesTheLow16BitsSignExtended)
{
    struct Case {
        int32_t word;
        uint32_t seed;
    } cases[] = {{8, 8}, {65536 + 100, 100}, {65535, 0xFFFFFFFFu}, {-2, 0xFFFFFFFEu}, {0x18000, 0xFFFF8000u}};
    SynthHarness h(8000);
    for (const Case& c : cases) {
        KlattConstParms k = h.constants();
        k.noiseSeed = c.word;
        KlattSetConstParms(h.synth, k);
        EXPECT_EQ(h.synth->aspSeed, c.seed) << c.word;
        EXPECT_EQ(h.synth->fricSeed, c.seed) << c.word;
    }
}

// The gain is a percentage, multiplied first and then divided by 100 with C++ truncation. At 50,
// -3 becomes -150 / 100 = -1, and -32769 becomes -1638450 / 100 = -16384. An arithmetic shift or a
// floor would give -2 and -16385.
TEST(KlattObject, GainScalesTowardZero)
{
    SynthHarness h(8000);
    const int32_t in[5] = {-3, 3, 100, -32769, 7};
    struct Case {
        int32_t gain;
        int32_t out[5];
    } cases[] = {{100, {-3, 3, 100, -32769, 7}},
                 {50, {-1, 1, 50, -16384, 3}},
                 {0, {0, 0, 0, 0, 0}},
                 {200, {-6, 6, 200, -65538, 14}}};
    for (const Case& c : cases) {
        h.samples.clear();
        EXPECT_EQ(KlattSetGain(h.synth, c.gain), 1);
        // The block is placed in the output buffer by hand, so the delivery step is tested with
        // known values and without any synthesis.
        std::memcpy(h.synth->out, in, sizeof in);
        KlattDeliverBlock(h.synth, 5);
        ASSERT_EQ(h.samples.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(h.samples[i], c.out[i]) << "gain " << c.gain << " sample " << i;
    }
    // Any output mode but 2 drops the block.
    KlattConstParms k = h.constants();
    k.outputMode = 1;
    KlattSetConstParms(h.synth, k);
    h.samples.clear();
    KlattDeliverBlock(h.synth, 5);
    EXPECT_TRUE(h.samples.empty());
}

TEST(KlattObject, ForeignObjectIsLeftAlone)
{
    // The object is zeroed apart from its identity, so a call that wrote to it in spite of the
    // foreign identity would show in constantsSet or gain.
    KlattSynth other{};
    const char foreign[] = "\nsomething else";
    other.identity = foreign;
    EXPECT_FALSE(KlattIsValid(&other));
    EXPECT_FALSE(KlattIsValid(nullptr));
    KlattConstParms c{};
    // A supported rate makes sure that the refusals below come from the identity and not from the
    // rate.
    c.sampleRate = 8000;
    KlattSetConstParms(&other, c);
    EXPECT_EQ(other.constantsSet, 0);
    EXPECT_EQ(KlattOpen(&other), 0);
    EXPECT_EQ(KlattClose(&other), 0);
    EXPECT_EQ(KlattSetGain(&other, 100), 0);
    EXPECT_EQ(other.gain, 0);
    const KlattFrame f = kKlattDefaultFrame;
    EXPECT_EQ(KlattSynthFrame(&other, &f), 0);
    KlattFree(&other);  // not released: a stack object freed here would fault under the sanitizers
}

// The constants are accepted even with a rate that has no tables; the refusal comes at open, with
// a message, and again when a frame is synthesised.
TEST(KlattObject, UnsupportedRateCannotOpenOrSynthesize)
{
    SynthHarness h(8000);
    KlattSynth* s = KlattCreate(&h);
    KlattConstParms c = h.constants();
    c.sampleRate = 16000;
    KlattSetConstParms(s, c);
    EXPECT_EQ(s->bwTable, nullptr);
    EXPECT_EQ(KlattOpen(s), 0);
    EXPECT_EQ(h.errors.back().second, "Sample rate must be 8000 or 11025 Hz!");
    const KlattFrame f = kKlattDefaultFrame;
    EXPECT_EQ(KlattSynthFrame(s, &f), 0);
    // Tables of an earlier supported rate stay, but the block's own rate is what counts.
    c.sampleRate = 8000;
    // The supported rate loads the tables and the rate of 0 then leaves them in place. A check for
    // non-null tables alone would let this object open.
    KlattSetConstParms(s, c);
    c.sampleRate = 0;
    KlattSetConstParms(s, c);
    EXPECT_NE(s->bwTable, nullptr);
    EXPECT_EQ(KlattOpen(s), 0);
    EXPECT_EQ(KlattSynthFrame(s, &f), 0);
    KlattFree(s);
}

TEST(KlattObject, CascadeCountIsHeldToTheBanks)
{
    // The count is held to 1..8: 0 and -3 become 1, and 9 becomes 8. The four default frames then
    // give 4 * 40 = 160 samples whatever the count.
    for (auto [given, held] : {std::pair{0, 1}, {5, 5}, {8, 8}, {9, 8}, {-3, 1}}) {
        SynthHarness h(8000, given);
        EXPECT_EQ(h.synth->nfc, held);
        h.run(kKlattDefaultFrame, 4);  // must stay inside the eight sections of each bank
        EXPECT_EQ(h.samples.size(), 160u);
    }
}

// A frame has rate * ui / 1000 samples, rounded down, and is delivered in blocks of at most 200.
// At 11025 Hz, 30 ms is 330.75, so 330 samples go out as 200 and 130. A zero or negative duration
// delivers no block at all, not an empty one.
TEST(KlattFrameSynthesis, SamplesPerFrameAndSubBlocks)
{
    struct Case {
        int32_t rate, ui;
        std::vector<int32_t> blocks;
    } cases[] = {
        {8000, 5, {40}}, {11025, 5, {55}}, {8000, 30, {200, 40}}, {11025, 30, {200, 130}},
        {8000, 0, {}},   {8000, -5, {}},   {11025, 1, {11}},      {8000, 60, {200, 200, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, ui " << c.ui);
        SynthHarness h(c.rate);
        h.run(frameWith({{KlattParam::ui, c.ui}}));
        EXPECT_EQ(h.blockSizes, c.blocks);
        int32_t total = 0;
        for (int32_t b : c.blocks) total += b;
        EXPECT_EQ(h.synth->samplesSinceOpen, total);
    }
}

// The scale is a percentage applied to the duration without rounding to whole milliseconds first:
// 5 ms at 150 % is 7.5 ms, or 82.69 samples at 11025 Hz, cut to 82. Rounding to 7 ms first would
// give 77. A negative scale yields an empty frame.
TEST(KlattFrameSynthesis, TimeScaleStretchesFrames)
{
    struct Case {
        int32_t rate, timeScale, ui, samples;
    } cases[] = {{8000, 50, 5, 20}, {8000, 200, 5, 80}, {11025, 100, 7, 77}, {11025, 150, 5, 82}, {8000, -100, 5, 0}};
    for (const Case& c : cases) {
        SynthHarness h(c.rate);
        KlattConstParms k = h.constants();
        k.timeScale = c.timeScale;
        KlattSetConstParms(h.synth, k);
        // Setting the constants closed the object the harness had opened, so it has to be opened
        // again before the frame.
        KlattOpen(h.synth);
        h.run(frameWith({{KlattParam::ui, c.ui}}));
        EXPECT_EQ(h.samples.size(), static_cast<size_t>(c.samples)) << c.rate << " " << c.timeScale << " " << c.ui;
    }
}

// 5 ms is 55.125 samples, and the 0.125 is lost for good. Carrying it over would add a sample
// every eight frames, 25 over this run, and would shift the pinned output.
TEST(KlattFrameSynthesis, ElevenKilohertzDropsTheFractionEveryFrame)
{
    SynthHarness h(11025);
    h.run(kKlattDefaultFrame, 200);
    EXPECT_EQ(h.samples.size(), 200u * 55u);  // 1 s of frames gives 11000 samples, not 11025
}

TEST(KlattFrameSynthesis, EmptyFrameStillDoesItsBookkeeping)
{
    SynthHarness h(8000);
    h.run(frameWith({{KlattParam::ui, 0}}));
    EXPECT_TRUE(h.samples.empty());
    EXPECT_EQ(h.synth->samplesSinceOpen, 0);
    // These previous values are where the next frame's smoothing starts, so they must be updated
    // even though no sample was made. Sections are indexed by base plus formant number: F1 is 500
    // and B2 is 90 in the default frame.
    EXPECT_EQ(h.synth->sections[kKlattCascadeBase + 1].prevFreq, 500);
    EXPECT_EQ(h.synth->sections[kKlattCascadeBase + 2].prevBw, 90);
    EXPECT_EQ(h.synth->sections[kKlattParallelBase + 1].prevFreq, 0);  // no frication: off
}

// The hold is counted down after a block has been made. Four quiet frames of 5 ms use up the 20
// ms, so after the fourth the hold is already 0 although that frame still rings; the fifth is the
// first made of zeros. The history is cleared too, so that no old ringing returns with the next
// voiced frame.
TEST(KlattFrameSynthesis, CascadeRingsOutForTwentyMsThenExactZeros)
{
    SynthHarness h(8000);
    h.run(kKlattDefaultFrame, 20);
    const KlattFrame quiet = frameWith({{KlattParam::av, 0}});
    std::vector<int32_t> maxAbs;
    for (int i = 0; i < 8; ++i) {
        h.samples.clear();
        h.run(quiet);
        int32_t m = 0;
        for (int32_t v : h.samples) m = std::max(m, std::abs(v));
        maxAbs.push_back(m);
        if (i == 3) {
            EXPECT_EQ(h.synth->voiceHold, 0);
        }
    }
    EXPECT_GT(maxAbs[0], 0);
    EXPECT_GT(maxAbs[3], 0);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(maxAbs[i], 0) << "frame " << i;
    EXPECT_EQ(h.synth->sections[kKlattCascadeBase + 1].hold, 0);
    EXPECT_EQ(h.synth->sections[kKlattCascadeBase + 1].y1, 0);
}

// Traced for 11025 Hz: 19 ms gives 209 samples, split into 200 and 9. They count as 18 ms and 0
// ms, so 20 - 18 - 0 leaves 2, where counting the frame as a whole would leave 1. At 8000 Hz the
// 25 ms block exceeds the hold, which stops at 0 and does not go negative.
TEST(KlattFrameSynthesis, HoldCountsWholeSubBlockMilliseconds)
{
    // 200 samples are 25 ms at 8000 Hz and 18 ms at 11025 Hz (integer ms per sub-block).
    struct Case {
        int32_t rate, ui, holdAfter;
    } cases[] = {{8000, 25, 0}, {11025, 19, 2}};
    for (const Case& c : cases) {
        SynthHarness h(c.rate);
        h.run(kKlattDefaultFrame);
        h.run(frameWith({{KlattParam::ui, c.ui}, {KlattParam::av, 0}}));
        EXPECT_EQ(h.synth->voiceHold, c.holdAfter) << c.rate;
    }
}

// In the default frame the pole and zero of both pairs coincide, so they would cancel and are not
// run. The last frame shows that a pair going back to coinciding is cut at once: the tracheal hold
// drops from 20 to 0 within one 5 ms frame, with no countdown like that of a parallel formant.
TEST(KlattFrameSynthesis, CoincidingPoleAndZeroSwitchThePairOff)
{
    SynthHarness h(8000);
    h.run(kKlattDefaultFrame);
    for (int sec : {kKlattNasalZero, kKlattTrachealZero, kKlattNasalPole, kKlattTrachealPole})
        EXPECT_EQ(h.synth->sections[sec].hold, 0) << sec;
    h.run(frameWith({{KlattParam::fnz, 450}, {KlattParam::ftp, 600}}));
    EXPECT_EQ(h.synth->sections[kKlattNasalZero].hold, 20);
    EXPECT_EQ(h.synth->sections[kKlattNasalPole].hold, 20);
    EXPECT_EQ(h.synth->sections[kKlattTrachealZero].hold, 20);
    EXPECT_EQ(h.synth->sections[kKlattTrachealPole].hold, 20);
    // Same frequencies but different bandwidths: not cancelled.
    h.run(frameWith({{KlattParam::bnz, 200}}));
    EXPECT_EQ(h.synth->sections[kKlattNasalZero].hold, 20);
    EXPECT_EQ(h.synth->sections[kKlattTrachealZero].hold, 0);
}

// The limits are those of the coefficient tables, 10 to 5000 Hz for frequencies and 10 to 4000 Hz
// for bandwidths, which are indexed by the value less 10. Without the clamp a value outside would
// index beyond the table.
TEST(KlattFrameSynthesis, FrequenciesAndBandwidthsAreClamped)
{
    struct Case {
        int param;
        int32_t outside, edge;
    } cases[] = {{KlattParam::f1, 3, 10},      {KlattParam::f1, 9000, 5000}, {KlattParam::b1, -40, 10},
                 {KlattParam::b2, 6000, 4000}, {KlattParam::fnz, 0, 10},     {KlattParam::b1f, 99999, 4000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(kKlattParamNames[c.param]);
        SynthHarness a(8000), b(8000);
        // Frication and the first parallel formant are on in all cases, because b1f would
        // otherwise have no effect on the output and its case would pass without testing the
        // clamp.
        const KlattFrame fa = frameWith({{c.param, c.outside}, {KlattParam::af, 50}, {KlattParam::a1f, 50}});
        const KlattFrame fb = frameWith({{c.param, c.edge}, {KlattParam::af, 50}, {KlattParam::a1f, 50}});
        a.run(fa, 6);
        b.run(fb, 6);
        EXPECT_EQ(a.samples, b.samples);
    }
}

TEST(KlattFrameSynthesis, ParallelFormantDecaysForItsRemainingHold)
{
    SynthHarness h(8000);
    const int sec = kKlattParallelBase + 2;
    h.run(frameWith({{KlattParam::av, 0}, {KlattParam::af, 60}, {KlattParam::a2f, 55}}), 3);
    EXPECT_EQ(h.synth->sections[sec].hold, 20);
    // Frication itself stays on and only this formant's amplitude goes to 0, so the countdown seen
    // here belongs to the section and not to the source.
    const KlattFrame off = frameWith({{KlattParam::av, 0}, {KlattParam::af, 60}, {KlattParam::a2f, 0}});
    for (int i = 1; i <= 4; ++i) {
        h.run(off);
        EXPECT_EQ(h.synth->sections[sec].hold, 20 - 5 * i) << i;
    }
    // A further frame is needed before looking at the history: the fourth still rings while its
    // hold runs from 5 to 0, and y1 is only required to be 0 after the fifth.
    h.run(off);
    EXPECT_EQ(h.synth->sections[sec].hold, 0);
    EXPECT_EQ(h.synth->sections[sec].y1, 0);
}

TEST(KlattFrameSynthesis, BypassNeedsFricationAndIsOnlyComputedWithAB)
{
    SynthHarness a(8000), b(8000);
    const KlattFrame noFric = frameWith({{KlattParam::ab, 60}});
    a.run(noFric, 4);
    b.run(kKlattDefaultFrame, 4);
    EXPECT_EQ(a.samples, b.samples) << "AB without AF adds nothing";

    SynthHarness c(8000);
    // The odd value is a marker. With AB at its default the gain must not be written, so the
    // marker survives the first run and is replaced only once AB is given together with AF.
    c.synth->bypassGain = 1234;
    c.run(frameWith({{KlattParam::af, 60}}));
    EXPECT_EQ(c.synth->bypassGain, 1234);
    c.run(frameWith({{KlattParam::af, 60}, {KlattParam::ab, 60}}));
    EXPECT_EQ(c.synth->bypassGain, static_cast<int16_t>(KlattScaledMul(-4, KlattLevelToAmp(60 + 60))));
}

// Noise, flutter and diplophonia are all on, so equal output from two objects shows that these
// draw on state kept per object and not on anything shared or left over from the other.
TEST(KlattFrameSynthesis, OutputIsDeterministicAndUnclipped)
{
    const KlattFrame loud = frameWith({{KlattParam::av, 110},
                                       {KlattParam::ah, 40},
                                       {KlattParam::fl, 20},
                                       {KlattParam::di, 20},
                                       {KlattParam::tl, 10},
                                       {KlattParam::af, 30},
                                       {KlattParam::a3f, 40},
                                       {KlattParam::fnz, 400}});
    SynthHarness a(11025), b(11025);
    // The gain of 400 % is there to push the peak past the 16-bit range; the samples stay 32 bits
    // wide up to the callback.
    KlattSetGain(a.synth, 400);
    KlattSetGain(b.synth, 400);
    a.run(loud, 100);
    b.run(loud, 100);
    EXPECT_EQ(a.samples, b.samples);
    int32_t peak = 0;
    for (int32_t v : a.samples) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 32767) << "loud output exceeds 16 bits: narrowing is the receiver's job";
}

}  // namespace
