// Voicing source: pitch periods and their fractional carry, pulse shape, run list, diplophonia, flutter,
// and F0, OQ and DI outside their ranges.
#include <gtest/gtest.h>

#include <numeric>

#include "klatt_fixed.h"
#include "support/synth_harness.h"

using namespace tts::synth;
using tts::synth::test::frameWith;
using tts::synth::test::SynthHarness;

namespace {

// Takes a frame's source values into the synthesiser the way frame synthesis does before its sub-blocks.
void beginFrame(KlattSynth* s, const KlattFrame& f)
{
    s->av = f[KlattParam::av];
    s->ah = f[KlattParam::ah];
    s->f0 = std::min(f[KlattParam::f0], KlattMaxF0(s->constants.sampleRate));
    s->oq = f[KlattParam::oq];
    s->di = f[KlattParam::di];
    s->voiceHold = 20;
    s->voicingUpdated = 0;
}

std::vector<int32_t> runList(const KlattSynth* s) { return std::vector<int32_t>(s->runs, s->runs + s->runIndex + 1); }

int32_t runTotal(const KlattSynth* s)
{
    int32_t total = 0;
    for (int i = 0; i <= s->runIndex; ++i) {
        EXPECT_GE(s->runs[i], 0) << "run " << i;
        total += s->runs[i];
    }
    return total;
}

TEST(KlattPitchPeriod, HundredHertzAt8000IsEightySamples)
{
    SynthHarness h(8000);
    KlattSynth* s = h.synth;
    beginFrame(s, kKlattDefaultFrame);
    for (int i = 0; i < 5; ++i) {
        KlattPitchPeriod(s);
        EXPECT_EQ(s->period, 80);
        EXPECT_EQ(s->openLen, 40);
        EXPECT_EQ(s->closedLen, 40);
        KlattPeriodCarry(s);
        EXPECT_EQ(s->carry, 0);
    }
}

TEST(KlattPitchPeriod, HundredHertzAt11025CarriesAQuarterSample)
{
    SynthHarness h(11025);
    KlattSynth* s = h.synth;
    beginFrame(s, kKlattDefaultFrame);
    const int32_t periods[] = {111, 110, 110, 110, 111, 110, 110, 110};
    const int32_t carries[] = {750, 500, 250, 0, 750, 500, 250, 0};
    int64_t total = 0;
    for (int i = 0; i < 8; ++i) {
        KlattPitchPeriod(s);
        EXPECT_EQ(s->period, periods[i]) << i;
        KlattPeriodCarry(s);
        EXPECT_EQ(s->carry, carries[i]) << i;
        total += s->period;
    }
    EXPECT_EQ(total, 882);  // mean 110.25 = 11025 * 10 / 1000
}

TEST(KlattVoicingBlock, PeriodsPulsesAndRunList)
{
    SynthHarness h(8000);
    KlattSynth* s = h.synth;
    const KlattFrame f = kKlattDefaultFrame;
    beginFrame(s, f);
    s->blockLen = 200;
    KlattVoicingBlock(s, &f, 200);
    // Two whole periods, then the third cut after 40 open samples: runs closed/open alternate from run 0.
    EXPECT_EQ(runList(s), (std::vector<int32_t>{0, 0, 0, 40, 40, 40, 40, 40, 0, 0, 0}));
    EXPECT_EQ(runTotal(s), 200);
    EXPECT_EQ(s->pendOpen, 0);
    EXPECT_EQ(s->pendClosed, 40);
    EXPECT_EQ(s->work[0], 0) << "a pulse starts at 0";
    // x (2/3 - x): rises to its peak near a third of the open phase, negative in its last third.
    int peakAt = 0;
    for (int j = 0; j < 40; ++j) {
        if (s->work[j] > s->work[peakAt]) peakAt = j;
    }
    EXPECT_NEAR(peakAt, 13, 1);
    EXPECT_LT(s->work[35], 0);
    for (int j = 40; j < 80; ++j) EXPECT_EQ(s->work[j], 0) << j;
    for (int j = 0; j < 80; ++j) EXPECT_EQ(s->work[j], s->work[80 + j]) << j;
    // The pulse formula at j = 10 of 40 with the saturated gain of a 60 dB voice.
    const int16_t g = KlattRatioQ15(3 * s->voiceAmp, 4 * 8000);
    const int16_t x = KlattRatioQ15(10, 40);
    EXPECT_EQ(s->work[10], KlattScaledMul(g, 16 * KlattScaledMul(x, 21845 - x)));

    // The next sub-block finishes the cut period first (40 closed samples into run 2), then cuts the next one
    // inside its closed phase.
    s->voicingUpdated = 0;
    KlattVoicingBlock(s, &f, 100);
    EXPECT_EQ(runList(s), (std::vector<int32_t>{0, 0, 40, 40, 20, 0, 0}));
    EXPECT_EQ(s->pendOpen, 0);
    EXPECT_EQ(s->pendClosed, 20);
    EXPECT_EQ(runTotal(s), 100);
}

// The pulse divides its phases in vector lanes (where the processor has them) and steps the rest on with a
// remainder: every sample is the pulse formula with the phase divided out, for open phases from one sample to
// beyond 32768 (where the phase moves by less than one per sample, or lands on whole numbers) and up to the
// 32-bit limit, whole and from the middle, shorter and longer than a group of lanes, at both rates, with a
// saturated, a small and a zero gain.
TEST(KlattPulse, EverySampleIsTheFormulaWithTheDividedPhase)
{
    struct Case {
        int32_t rate, first, k, openLen, amp;
    };
    const Case cases[] = {
        {8000, 0, 1, 1, 60000},
        {8000, 0, 2, 2, 60000},
        {11025, 0, 3, 3, 5000},
        {11025, 0, 40, 40, 60000},
        {11025, 17, 23, 40, 60000},
        {8000, 0, 111, 111, 123456},
        {11025, 100, 175, 275, 1000},
        {11025, 0, 7875, 7875, 60000},
        {11025, 30000, 25125, 55125, 60000},
        {11025, 65535, 2, 65537, 40000},
        {8000, 3, 4, 7, 0},
        // Every odd sample's quotient lands exactly on a whole number.
        {11025, 0, 20, 65536, 60000},
        {8000, 32768, 200, 65536, 60000},
        // Phases near the end of the longest open phases.
        {11025, 2000000000, 13, 2000000013, 60000},
        {8000, 2147483600, 47, 2147483647, 60000},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> out(c.k, 12345);
        KlattPulse(c.rate, out.data(), c.first, c.k, c.openLen, c.amp);
        const int16_t g = KlattRatioQ15(3 * c.amp, 4 * c.rate);
        int mismatches = 0;
        for (int j = 0; j < c.k && mismatches < 3; ++j) {
            const int16_t x = KlattRatioQ15(c.first + j, c.openLen);
            const int32_t want = KlattScaledMul(g, 16 * KlattScaledMul(x, 21845 - x));
            if (out[j] != want) {
                ++mismatches;
                ADD_FAILURE() << "open phase " << c.openLen << " from " << c.first << ", sample " << j << ": " << out[j]
                              << " instead of " << want;
            }
        }
    }
}

TEST(KlattVoicingBlock, ZeroAmplitudePeriodStillAddsRuns)
{
    SynthHarness h(8000);
    KlattSynth* s = h.synth;
    const KlattFrame f = frameWith({{KlattParam::av, -5}});  // voiced, but AV + GV + G0 <= 0
    beginFrame(s, f);
    KlattVoicingBlock(s, &f, 160);
    EXPECT_EQ(s->voiceAmp, 0);
    EXPECT_EQ(runList(s), (std::vector<int32_t>{0, 0, 0, 40, 40, 40, 40, 0, 0}));
    for (int j = 0; j < 160; ++j) EXPECT_EQ(s->work[j], 0);
}

// OQ 0 (or below) empties the open phase: silence with the period's runs, and the voicing amplitude of the
// earlier frame stays as it was even though AV changes.
TEST(KlattVoicingBlock, ZeroOpenQuotientIsSilentAndKeepsTheVoicingAmplitude)
{
    for (int32_t oq : {0, -20}) {
        SCOPED_TRACE(oq);
        SynthHarness h(8000);
        KlattSynth* s = h.synth;
        const KlattFrame before = kKlattDefaultFrame;
        beginFrame(s, before);
        KlattVoicingBlock(s, &before, 160);
        const int32_t amp = s->voiceAmp;
        ASSERT_GT(amp, 0);
        const KlattFrame closed = frameWith({{KlattParam::oq, oq}, {KlattParam::av, 30}});
        beginFrame(s, closed);
        KlattVoicingBlock(s, &closed, 160);
        EXPECT_EQ(s->voiceAmp, amp);
        EXPECT_EQ(s->openLen, 0);
        EXPECT_EQ(runList(s), (std::vector<int32_t>{0, 0, 0, 0, 80, 0, 80, 0, 0}));
        for (int j = 0; j < 160; ++j) EXPECT_EQ(s->work[j], 0) << j;
    }
}

TEST(KlattVoicingBlock, UnvoicedFramesAreZerosWithAspirationInAnOpenRun)
{
    struct Case {
        const char* name;
        KlattFrame frame;
        std::vector<int32_t> runs;
    } cases[] = {
        {"AV 0", frameWith({{KlattParam::av, 0}}), {0, 0, 0, 0, 55, 0, 0}},
        {"F0 0", frameWith({{KlattParam::f0, 0}}), {0, 0, 0, 0, 55, 0, 0}},
        {"AV 0 with AH", frameWith({{KlattParam::av, 0}, {KlattParam::ah, 40}}), {0, 0, 0, 55, 0, 0, 0}},
        {"negative F0", frameWith({{KlattParam::f0, -1000}}), {0, 0, 0, 0, 55, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SynthHarness h(11025);
        KlattSynth* s = h.synth;
        s->carry = 500;
        beginFrame(s, c.frame);
        KlattVoicingBlock(s, &c.frame, 55);
        EXPECT_EQ(runList(s), c.runs);
        for (int j = 0; j < 55; ++j) EXPECT_EQ(s->work[j], 0);
        EXPECT_EQ(s->carry, 0);
    }
}

TEST(KlattVoicingBlock, CutPeriodKeepsItsShapeAcrossAFrameChange)
{
    SynthHarness h(8000);
    KlattSynth* s = h.synth;
    const KlattFrame low = frameWith({{KlattParam::f0, 500}});  // 50 Hz: 160 samples, 80 open
    beginFrame(s, low);
    KlattVoicingBlock(s, &low, 40);
    std::vector<int32_t> first(s->work, s->work + 40);
    const int32_t amp = s->carriedAmp;
    EXPECT_EQ(s->carriedOpenLen, 80);
    EXPECT_EQ(s->pendOpen, 40);
    // A new frame with another F0, OQ and AV: the pending open phase is finished as it began.
    const KlattFrame other = frameWith({{KlattParam::f0, 2000}, {KlattParam::oq, 30}, {KlattParam::av, 40}});
    beginFrame(s, other);
    KlattVoicingBlock(s, &other, 40);
    EXPECT_EQ(s->carriedAmp, amp);
    const int16_t g = KlattRatioQ15(3 * amp, 4 * 8000);
    for (int j = 0; j < 40; ++j) {
        const int16_t x = KlattRatioQ15(40 + j, 80);
        EXPECT_EQ(s->work[j], KlattScaledMul(g, 16 * KlattScaledMul(x, 21845 - x))) << j;
    }
    EXPECT_EQ(s->pendClosed, 80);
    // Whole sub-block of the pending closed phase; the new period (200 Hz) starts only after it.
    KlattVoicingBlock(s, &other, 80);
    EXPECT_EQ(runList(s), (std::vector<int32_t>{0, 0, 80, 0, 0}));
    KlattVoicingBlock(s, &other, 40);
    EXPECT_EQ(s->period, 40);
    EXPECT_EQ(s->openLen, 12);
}

TEST(KlattVoicingBlock, DiplophoniaWeakensAndDelaysEverySecondPeriod)
{
    SynthHarness h(8000);
    KlattSynth* s = h.synth;
    const KlattFrame f = frameWith({{KlattParam::di, 50}});
    beginFrame(s, f);
    KlattVoicingBlock(s, &f, 160);
    EXPECT_EQ(s->dipOn, 1);
    EXPECT_EQ(s->dipDelay, 50 * 8000 * 50 / (1000 * 1000));  // 20 samples
    EXPECT_EQ(s->dipAmp, s->voiceAmp / 2);
    // First period normal, second 20 samples late, closed phase shortened so the period stays 80.
    EXPECT_EQ(runList(s), (std::vector<int32_t>{0, 0, 0, 40, 60, 40, 20, 0, 0}));
    const int16_t gFull = KlattRatioQ15(3 * s->voiceAmp, 32000);
    const int16_t gWeak = KlattRatioQ15(3 * s->dipAmp, 32000);
    const int16_t x = KlattRatioQ15(10, 40);
    const int32_t shape = 16 * KlattScaledMul(x, 21845 - x);
    EXPECT_EQ(s->work[10], KlattScaledMul(gFull, shape));
    for (int j = 80; j < 100; ++j) EXPECT_EQ(s->work[j], 0);
    EXPECT_EQ(s->work[110], KlattScaledMul(gWeak, shape));
    // Switching DI off again returns to normal periods.
    const KlattFrame plain = kKlattDefaultFrame;
    beginFrame(s, plain);
    KlattVoicingBlock(s, &plain, 160);
    EXPECT_EQ(s->dipOn, 0);
    EXPECT_EQ(runList(s), (std::vector<int32_t>{0, 0, 0, 40, 40, 40, 40, 0, 0}));
}

TEST(KlattVoicingBlock, FlutterLowersF0ByAtMostATenthOfAHertz)
{
    SynthHarness h(8000);
    KlattSynth* s = h.synth;
    const KlattFrame none = kKlattDefaultFrame;
    beginFrame(s, none);
    s->samplesSinceOpen = 12345;
    KlattVoicingBlock(s, &none, 40);
    EXPECT_EQ(s->f0, 1000);
    for (int32_t fl : {1, 50, 10922}) {
        bool lowered = false, kept = false;
        for (int32_t t = 0; t < 40000; t += 397) {
            const KlattFrame f = frameWith({{KlattParam::fl, fl}, {KlattParam::f0, 5000}});
            beginFrame(s, f);
            s->samplesSinceOpen = t;
            KlattVoicingBlock(s, &f, 40);
            ASSERT_TRUE(s->f0 == 5000 || s->f0 == 4999) << fl << " at " << t << ": " << s->f0;
            (s->f0 == 4999 ? lowered : kept) = true;
        }
        EXPECT_TRUE(lowered && kept) << fl;
    }
    // Far into a long utterance the phase products exceed 32 bits; flutter stays within its table.
    const KlattFrame f = frameWith({{KlattParam::fl, 30000}});
    for (int32_t t : {900000, 1 << 30, INT32_MAX}) {
        beginFrame(s, f);
        s->samplesSinceOpen = t;
        KlattVoicingBlock(s, &f, 40);
        EXPECT_GE(s->f0, 1);
    }
}

TEST(KlattVoicingBlock, TiltSectionFollowsTLAndTheVoicingHold)
{
    struct Case {
        int32_t tl;
        int16_t a, b, c;
    } cases[] = {{1, 29039 >> 2, (5123 >> 1) & ~1, -1399 & ~3},
                 {13, 10048 >> 2, 16505 & ~1, -10151 & ~3},
                 {35, 1183 >> 2, 29051 & ~1, -25956 & ~3},
                 {99, 1183 >> 2, 29051 & ~1, -25956 & ~3}};
    for (const Case& c : cases) {
        SynthHarness h(11025);
        KlattSynth* s = h.synth;
        const KlattFrame f = frameWith({{KlattParam::tl, c.tl}});
        beginFrame(s, f);
        KlattVoicingBlock(s, &f, 55);
        const KlattResonator& t = s->sections[kKlattTiltSection];
        EXPECT_EQ(t.hold, 20) << c.tl;
        EXPECT_EQ(t.a, c.a) << c.tl;
        EXPECT_EQ(t.b, c.b) << c.tl;
        EXPECT_EQ(t.c, c.c) << c.tl;
    }
    for (int32_t tl : {0, -4}) {
        SynthHarness h(11025);
        KlattSynth* s = h.synth;
        s->sections[kKlattTiltSection].hold = 20;
        const KlattFrame f = frameWith({{KlattParam::tl, tl}});
        beginFrame(s, f);
        KlattVoicingBlock(s, &f, 55);
        EXPECT_EQ(s->sections[kKlattTiltSection].hold, 0) << tl;
    }
}

TEST(KlattNoiseBlock, HalvesNoiseInClosedPhasesOfVoicedFrames)
{
    SynthHarness h(8000);
    KlattSynth* s = h.synth;
    const KlattFrame f = kKlattDefaultFrame;
    beginFrame(s, f);
    s->blockLen = 200;
    KlattVoicingBlock(s, &f, 200);  // runs 0 0 0 40 40 40 40 40 0 0 0
    int16_t raw[200];
    const uint32_t expectedSeed = KlattNoiseFill(raw, 200, 8);
    EXPECT_EQ(KlattNoiseBlock(s, 8), expectedSeed);
    for (int i = 0; i < 200; ++i) {
        const bool closed = (i >= 40 && i < 80) || (i >= 120 && i < 160);
        EXPECT_EQ(s->noise[i], closed ? raw[i] >> 1 : raw[i]) << i;
    }
    s->av = 0;
    KlattNoiseBlock(s, 8);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(s->noise[i], raw[i]) << i;
}

// F0 at or above a third of the rate, negative F0, and OQ or DI outside 0..100 % must neither loop for ever
// nor write past the run list or the sub-block.
TEST(KlattVoicingBlock, BadSourceValuesStayBounded)
{
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, int32_t>> overrides;
    } cases[] = {
        {"F0 a third of 8000 Hz", {{KlattParam::f0, 26667}}},
        {"F0 far above", {{KlattParam::f0, 40000}}},
        {"F0 max", {{KlattParam::f0, INT32_MAX}}},
        {"F0 negative", {{KlattParam::f0, -1}}},
        {"F0 min", {{KlattParam::f0, INT32_MIN}}},
        {"F0 1 (10 s periods)", {{KlattParam::f0, 1}, {KlattParam::oq, 100}}},
        {"OQ above 100", {{KlattParam::oq, 180}}},
        {"OQ huge", {{KlattParam::oq, 1 << 30}}},
        {"OQ negative", {{KlattParam::oq, -50}}},
        {"DI above 100", {{KlattParam::di, 400}}},
        {"DI negative after on", {{KlattParam::di, -30}}},
        {"everything", {{KlattParam::f0, 30000}, {KlattParam::di, 100}, {KlattParam::oq, 0}, {KlattParam::fl, 32767}}},
    };
    for (int32_t rate : {8000, 11025}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << rate << " " << c.name);
            SynthHarness h(rate);
            KlattSynth* s = h.synth;
            const KlattFrame on = frameWith({{KlattParam::di, 20}, {KlattParam::ui, 25}});
            KlattSynthFrame(s, &on);  // switches diplophonia on first
            KlattFrame f = frameWith(c.overrides);
            f[KlattParam::ui] = 25;
            for (int i = 0; i < 6; ++i) {
                beginFrame(s, f);
                s->blockLen = 200;
                KlattVoicingBlock(s, &f, 200);
                ASSERT_LT(s->runIndex, kKlattBlockMax);
                ASSERT_EQ(runTotal(s), 200);
                ASSERT_GE(s->pendDelay, 0);
                ASSERT_GE(s->pendOpen, 0);
                ASSERT_GE(s->pendClosed, 0);
                ASSERT_GE(s->carry, 0);
                ASSERT_LE(s->carry, 999);
            }
            if (f[KlattParam::f0] > 0) {
                EXPECT_GE(s->period, 3);
            }
            h.run(f, 10);  // the whole frame path as well
            EXPECT_EQ(h.samples.size(), static_cast<size_t>(25 * rate / 1000 * 11));
        }
    }
}

TEST(KlattMaxF0, JustBelowAThirdOfTheRate)
{
    EXPECT_EQ(KlattMaxF0(8000), 26666);
    EXPECT_EQ(KlattMaxF0(11025), 36749);
}

}  // namespace
