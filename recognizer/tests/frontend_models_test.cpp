// The front end's model objects on small hand-made records: the feature normaliser's start-up and flush,
// the classifier's window and thresholds, the labeller's selection, ties and padding, and the pitch
// tracker's guards.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frontend/feature_normalizer.h"
#include "frontend/frame_labeler.h"
#include "frontend/pitch_tracker.h"
#include "frontend/speech_classifier.h"
#include "support/word_record.h"

namespace {

using reco_test::Words;

// D = 3 (two cepstral items and energy), no energy normalisation, mean subtraction on; every rate is
// `rate`.
std::vector<uint8_t> normalizerRecord(int32_t rate, std::vector<int32_t> means = {256, -128, 500})
{
    Words r(46);
    r.w[2] = 1;
    r.w[3] = r.w[4] = 1;
    r.w[5] = 2;
    r.w[7] = 3;
    for (int i = 33; i <= 43; ++i) r.w[static_cast<size_t>(i)] = i < 38 ? 100 * (i - 32) : rate;
    r.w[38] = r.w[39] = rate;
    r.w[44] = 1000;
    r.w[45] = r.Append(means);
    return r.Bytes();
}

// One-dimensional mixtures: silence at 0, speech at 10, unit precisions.
std::vector<uint8_t> classifierRecord(int32_t window, int32_t low, int32_t high, int32_t backOff)
{
    Words r(13);
    r.w = {1, 0, window, low, high, backOff, 0, 1, 1, 1, 0, 0, 20};
    r.w[10] = r.Append({0, 1, 0});
    r.w[11] = r.Append({10, 1, 0});
    return r.Bytes();
}

}  // namespace

TEST(CEseFeatureNormaliser, FirstFourVectorsGiveNothingAndAFlushGivesFourMore)
{
    const std::vector<uint8_t> record = normalizerRecord(CEseFeatureNormaliser::kNoAdaptation);
    CEseFeatureNormaliser n;
    ASSERT_EQ(n.Configure(record.data(), static_cast<uint32_t>(record.size())), 0);
    int32_t ready = 0;
    for (int32_t f = 0; f < 4; ++f) {
        const int32_t v[3] = {f, 2 * f, 7};
        EXPECT_EQ(n.AddFrame(v, &ready, 0), nullptr);
        EXPECT_EQ(ready, 0);
    }
    // The fifth vector outputs the first frame: forward differences as its first differences.
    const int32_t fifth[3] = {4, 8, 7};
    const int32_t* out = n.AddFrame(fifth, &ready, 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(std::vector<int32_t>(out, out + 9), (std::vector<int32_t>{0, 0, 7, 2, 4, 0, 3, 6, 0}));
    for (int32_t f = 5; f < 12; ++f) {
        const int32_t v[3] = {f, 2 * f, 7};
        ASSERT_NE(n.AddFrame(v, &ready, 0), nullptr);
    }
    EXPECT_FALSE(n.Filling());
    int32_t flushed = 0;
    while (n.Flush() != nullptr) ++flushed;
    EXPECT_EQ(flushed, 4);
    EXPECT_EQ(n.Flush(), nullptr);
    // The history fills again from the start.
    const int32_t v[3] = {1, 1, 1};
    EXPECT_EQ(n.AddFrame(v, &ready, 0), nullptr);
}

TEST(CEseFeatureNormaliser, NoAdaptationRateLeavesTheMeansBitForBit)
{
    const std::vector<uint8_t> record = normalizerRecord(CEseFeatureNormaliser::kNoAdaptation);
    CEseFeatureNormaliser n;
    ASSERT_EQ(n.Configure(record.data(), static_cast<uint32_t>(record.size())), 0);
    for (int32_t f = 0; f < 50; ++f) {
        int32_t v[3] = {100 + f, -77 * f, 900};
        n.Adapt(v, 1);
        EXPECT_EQ(v[0], 100 + f - 2);  // the mean 256 in Q7 is 2
        EXPECT_EQ(v[1], -77 * f + 1);
    }
    int32_t means[3];
    n.GetMeans(means);
    EXPECT_EQ(std::vector<int32_t>(means, means + 3), (std::vector<int32_t>{256, -128, 500}));
}

TEST(CEseFeatureNormaliser, AdaptationMovesTheMeansTowardTheInput)
{
    const std::vector<uint8_t> record = normalizerRecord(1 << 29, {0, 0, 0});  // w = 0.5
    CEseFeatureNormaliser n;
    ASSERT_EQ(n.Configure(record.data(), static_cast<uint32_t>(record.size())), 0);
    int32_t v[3] = {64, -64, 2000};
    n.Adapt(v, 1);
    int32_t means[3];
    n.GetMeans(means);
    // Half way toward 64 << 7 and -64 << 7.
    EXPECT_NEAR(means[0], 4096, 2);
    EXPECT_NEAR(means[1], -4096, 2);
    EXPECT_EQ(n.DivideSums(), -1);  // nothing accumulated: the means stay
    n.GetMeans(means);
    EXPECT_NEAR(means[0], 4096, 2);
}

TEST(CEseFeatureNormaliser, RefusesRecordsItCannotHold)
{
    CEseFeatureNormaliser n;
    std::vector<uint8_t> record = normalizerRecord(CEseFeatureNormaliser::kNoAdaptation);
    EXPECT_EQ(n.Configure(record.data(), 100), -10);  // short
    record[45 * 4] = 0xF0;  // the means' offset beyond the record
    record[45 * 4 + 1] = 0xFF;
    EXPECT_EQ(n.Configure(record.data(), static_cast<uint32_t>(record.size())), -10);
    record = normalizerRecord(CEseFeatureNormaliser::kNoAdaptation);
    record[5 * 4] = 3;  // another difference distance
    EXPECT_EQ(n.Configure(record.data(), static_cast<uint32_t>(record.size())), -10);
}

TEST(CEseSpeechSilenceClassifier, WindowThresholdsAndStartEstimate)
{
    const std::vector<uint8_t> record = classifierRecord(4, 2, 3, 2);
    CEseSpeechSilenceClassifier c;
    ASSERT_EQ(c.Configure(record.data(), static_cast<uint32_t>(record.size())), 0);
    const int32_t speech[1] = {10}, silence[1] = {0}, tie[1] = {5};
    EXPECT_EQ(c.Classify(1, tie), 1);  // equal scores count as speech
    // The first W - 1 frames only record the candidate.
    EXPECT_EQ(c.Candidate(), 1);
    EXPECT_EQ(c.Classify(2, speech), 1);
    EXPECT_EQ(c.Classify(3, speech), 1);
    EXPECT_EQ(c.StartFlag(), 0);
    EXPECT_EQ(c.InSpeech(), 0);
    EXPECT_EQ(c.Classify(4, speech), 1);  // window full: four speech decisions
    EXPECT_EQ(c.StartFlag(), 1);
    EXPECT_EQ(c.StartEstimate(), 1);  // candidate 1 - back-off 2 is negative: 1
    EXPECT_EQ(c.Classify(5, silence), 0);
    EXPECT_EQ(c.Classify(6, silence), 0);  // count 2: not below the low threshold
    EXPECT_EQ(c.EndFlag(), 0);
    EXPECT_EQ(c.Classify(7, silence), 0);  // count 1
    EXPECT_EQ(c.EndFlag(), 1);
    EXPECT_EQ(c.Candidate(), -1);
    // After the end the start estimate is at least the last end frame.
    for (int32_t f = 8; f <= 10; ++f) c.Classify(f, speech);
    EXPECT_EQ(c.StartFlag(), 1);
    EXPECT_EQ(c.Candidate(), 10);
    EXPECT_EQ(c.StartEstimate(), 8);
}

TEST(CEseSpeechSilenceClassifier, OscillationBetweenTheThresholdsDropsTheCandidate)
{
    const std::vector<uint8_t> record = classifierRecord(4, 1, 3, 0);
    CEseSpeechSilenceClassifier c;
    ASSERT_EQ(c.Configure(record.data(), static_cast<uint32_t>(record.size())), 0);
    const int32_t speech[1] = {10}, silence[1] = {0};
    // Fill the window with silence, then one speech decision: candidate stays -1 (count 1 < high).
    for (int32_t f = 1; f <= 4; ++f) c.Classify(f, silence);
    c.Classify(5, speech);  // count 1: mid zone
    c.Classify(6, speech);  // count 2: mid zone, second frame: the candidate (none) is dropped
    EXPECT_EQ(c.Candidate(), -1);
    c.Classify(7, speech);  // count 3 >= high: a fresh candidate
    EXPECT_EQ(c.Candidate(), 7);
    EXPECT_EQ(c.StartFlag(), 1);
}

namespace {

// Labeller over D = 1 (3 items): per-dimension mode, `labels` labels each one cluster, member and entry;
// slot 0 scores -(x - 10 k)^2 for label k, the other slots 0. Label ids 7 + k; the map may repeat ids.
std::vector<uint8_t> labelerRecord(int32_t labels, int32_t perFrame, int32_t budget, std::vector<int32_t> ids = {})
{
    if (ids.empty()) {
        for (int32_t k = 0; k < labels; ++k) ids.push_back(7 + k);
    }
    Words r(60);
    r.w[0] = 1;
    r.w[1] = r.w[10] = r.w[11] = r.w[12] = labels;
    r.w[19] = 3;
    r.w[21] = labels;
    r.w[26] = r.w[27] = 1000000;
    r.w[28] = r.w[29] = budget;
    r.w[30] = perFrame;
    std::vector<int32_t> t0, t1, t2;
    for (int32_t q = 0; q < 3; ++q) {
        for (int32_t k = 0; k < labels; ++k) {
            t0.push_back(q == 0 ? -100 * k * k : 0);
            t1.push_back(q == 0 ? -1 : 0);
            t2.push_back(q == 0 ? -20 * k : 0);
        }
    }
    r.w[32] = r.Append(t0);
    r.w[33] = r.Append(t1);
    r.w[34] = r.Append(t2);
    std::vector<int32_t> packed;  // signed bytes, Qd = 3 per prototype, four to a word
    std::vector<uint8_t> bytes;
    for (int32_t k = 0; k < labels; ++k) bytes.insert(bytes.end(), 3, static_cast<uint8_t>(k));
    while (bytes.size() % 4) bytes.push_back(0);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        packed.push_back(
            static_cast<int32_t>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | uint32_t{bytes[i + 3]} << 24));
    }
    r.w[35] = r.w[36] = r.w[37] = r.Append(packed);
    r.w[38] = r.w[39] = r.w[40] = r.Append(std::vector<int32_t>(static_cast<size_t>(labels), 0));
    r.w[57] = r.w[58] = r.Append(std::vector<int32_t>(static_cast<size_t>(labels), 1));
    r.w[59] = r.Append(ids);
    return r.Bytes();
}

}  // namespace

TEST(CEseFrameLabeller, RanksLabelsAndPadsWithTheLastOne)
{
    const std::vector<uint8_t> record = labelerRecord(3, 5, 100);
    CEseFrameLabeller l;
    ASSERT_EQ(l.Configure(record.data(), static_cast<uint32_t>(record.size())), 0);
    const int32_t near2[3] = {19, 0, 0};
    const int16_t* ids = l.LabelFrame(near2);
    EXPECT_EQ(std::vector<int16_t>(ids, ids + 5), (std::vector<int16_t>{9, 8, 7, 7, 7}));
}

TEST(CEseFrameLabeller, RepeatedLabelsKeepTheirBestScore)
{
    const std::vector<uint8_t> record = labelerRecord(3, 2, 100, {5, 6, 5});
    CEseFrameLabeller l;
    ASSERT_EQ(l.Configure(record.data(), static_cast<uint32_t>(record.size())), 0);
    const int32_t x[3] = {18, 0, 0};  // nearest entry 2 (label 5), then entry 1 (label 6)
    const int16_t* ids = l.LabelFrame(x);
    EXPECT_EQ(std::vector<int16_t>(ids, ids + 2), (std::vector<int16_t>{5, 6}));
}

TEST(CEseFrameLabeller, NoLabelGivesTheNoLabelId)
{
    // A budget of 0 keeps one candidate; a model whose members have no entries yields no label at all.
    std::vector<uint8_t> record = labelerRecord(2, 3, 100);
    // Second membership counts (word 58) all 0, and no entries.
    Words r(60);
    for (size_t i = 0; i < 60; ++i)
        r.w[i] = static_cast<int32_t>(record[4 * i] | record[4 * i + 1] << 8 | record[4 * i + 2] << 16 |
                                      uint32_t{record[4 * i + 3]} << 24);
    std::vector<int32_t> tail;
    for (size_t i = 240; i < record.size(); i += 4)
        tail.push_back(
            static_cast<int32_t>(record[i] | record[i + 1] << 8 | record[i + 2] << 16 | uint32_t{record[i + 3]} << 24));
    r.tail = tail;
    r.w[12] = 0;
    r.w[58] = r.Append({0, 0});
    const std::vector<uint8_t> empty = r.Bytes();
    CEseFrameLabeller l;
    ASSERT_EQ(l.Configure(empty.data(), static_cast<uint32_t>(empty.size())), 0);
    const int32_t x[3] = {0, 0, 0};
    const int16_t* ids = l.LabelFrame(x);
    EXPECT_EQ(std::vector<int16_t>(ids, ids + 3), (std::vector<int16_t>{555, 555, 555}));
}

TEST(CEseFrameLabeller, RefusesInconsistentCountsAndIndices)
{
    std::vector<uint8_t> record = labelerRecord(3, 5, 100);
    CEseFrameLabeller l;
    EXPECT_EQ(l.Configure(record.data(), 200), -10);  // short
    std::vector<uint8_t> bad = record;
    bad[11 * 4] = 4;  // four members, but the cluster counts add up to three
    EXPECT_EQ(l.Configure(bad.data(), static_cast<uint32_t>(bad.size())), -10);
    bad = record;
    bad[21 * 4] = 2;  // two levels: level index 2 is out of range
    EXPECT_EQ(l.Configure(bad.data(), static_cast<uint32_t>(bad.size())), -10);
}

TEST(CEseFrameLabellerSelect, BeamBudgetAndTiesAtTheCutOff)
{
    using C = CEseFrameLabeller::Candidate;
    std::vector<int32_t> got;
    struct Case {
        const char* name;
        std::vector<C> candidates;
        int32_t budget, threshold;
        std::vector<int32_t> selected;
    };
    const Case cases[] = {
        {"one candidate", {{-50, 9}}, 1, -10, {0}},
        {"none", {}, 1, -10, {}},
        {"beam within budget", {{-5, 1}, {-50, 1}, {-8, 1}}, 5, -10, {0, 2}},
        {"budget exceeded: best first", {{-5, 2}, {-6, 2}, {-7, 2}, {-9, 2}}, 3, -10, {0, 1}},
        {"ties at the cut-off all taken", {{-5, 2}, {-6, 2}, {-6, 2}, {-9, 2}}, 3, -10, {0, 1, 2}},
        {"threshold at or above 0 ranks", {{5, 1}, {3, 1}, {4, 1}}, 2, 0, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEseFrameLabeller::Select(c.candidates, c.budget, c.threshold, &got);
        EXPECT_EQ(got, c.selected);
    }
}

namespace {

// Rate 10000, span 300; lags 20 to 100; centre 180 Hz; log table of frequencies 90 to 511 (value =
// frequency).
std::vector<uint8_t> pitchRecord(int32_t e0)
{
    Words r(21);
    r.w = {10000, e0, 500, 300, 300, 50, 20, 180, 10, 30, 4, 5000, 9000, 5000, 0, 20, 100, 0, 90, 0, 0};
    std::vector<int32_t> packed;
    for (int32_t f = 90; f <= 510; f += 2) packed.push_back((f & 0xFFFF) | (f + 1) << 16);
    r.w[20] = r.Append(packed);
    return r.Bytes();
}

}  // namespace

TEST(CEseLogPitchTracker, QuietFramesAreUnvoicedWithoutDividingByZero)
{
    // E0 = 0 lets a frame whose autocorrelation is below 1000 pass the energy threshold.
    const std::vector<uint8_t> record = pitchRecord(0);
    CEseLogPitchTracker t;
    ASSERT_EQ(t.Configure(record.data(), static_cast<uint32_t>(record.size())), 0);
    EXPECT_EQ(t.Center(), 180);
    std::vector<int16_t> x(300, 0);
    x[3] = 40;  // R0 = 1600 >> 6 = 25
    EXPECT_EQ(t.Analyse(x.data(), 3), 0);
    EXPECT_EQ(t.Lower(), 150);
    EXPECT_EQ(t.Upper(), 210);
}

TEST(CEseLogPitchTracker, VoicedFrameFindsItsLagAndUnvoicedFramesDecay)
{
    const std::vector<uint8_t> record = pitchRecord(1000);
    CEseLogPitchTracker t;
    ASSERT_EQ(t.Configure(record.data(), static_cast<uint32_t>(record.size())), 0);
    std::vector<int16_t> x(300);
    for (int32_t i = 0; i < 300; ++i)
        x[static_cast<size_t>(i)] = static_cast<int16_t>(i % 50 < 25 ? 8000 : -8000);  // 200 Hz
    const int32_t voiced = t.Analyse(x.data(), 3);
    EXPECT_EQ(t.Raw(), 200);  // lag 50: 10000 / 50
    EXPECT_EQ(t.Center(), 182);
    EXPECT_EQ(voiced, 9);  // 18 above the centre, smoothed half way
    std::vector<int16_t> quiet(300, 0);
    int32_t previous = voiced;
    for (int i = 0; i < 5; ++i) {
        const int32_t v = t.Analyse(quiet.data(), 3);
        EXPECT_LE(std::abs(v), std::abs(previous));
        previous = v;
    }
    EXPECT_LT(std::abs(previous), std::abs(voiced));
}

TEST(CEseLogPitchTracker, RefusesATableThatDoesNotCoverTheLags)
{
    std::vector<uint8_t> record = pitchRecord(1000);
    CEseLogPitchTracker t;
    EXPECT_EQ(t.Configure(record.data(), static_cast<uint32_t>(record.size()) - 40), -10);
    record[15 * 4] = 5;  // Lmin 5 names 2000 Hz, beyond the table
    EXPECT_EQ(t.Configure(record.data(), static_cast<uint32_t>(record.size())), -10);
}
