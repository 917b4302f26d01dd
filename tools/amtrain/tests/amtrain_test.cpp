// The trainer: the compression table's identity, a small model trained on speech made at test time that
// recognises its held-out speaker, and that model loaded and run by the recogniser.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "am_features.h"
#include "am_model.h"
#include "am_phones.h"
#include "am_trainer.h"
#include "am_tree.h"
#include "ce/byte_order.h"
#include "engine/model_description.h"
#include "frontend/feature_normalizer.h"
#include "frontend/fft.h"
#include "frontend/frame_labeler.h"
#include "frontend/speech_classifier.h"
#include "recognizer/edu.h"
#include "test_support/tool_run.h"
#include "tone_model.h"
#include "support/model_files.h"
#include "support/phone_sequences.h"

namespace {

using amtrain::Bytes;

std::string makeFolder()
{
    char dir[] = "/tmp/amtrain-test-XXXXXX";
    return mkdtemp(dir) != nullptr ? std::string(dir) : std::string();
}

using amtrain_test::readBytes;
using amtrain_test::writeBytes;

// The item data of init-data block `id` of an engine collection: after the 32-byte text header and the
// 12-byte item header.
Bytes itemData(const Bytes& engine, uint32_t id)
{
    uint32_t size = 0;
    const void* block = nullptr;
    if (eduGetBlockByID(engine.data(), static_cast<uint32_t>(engine.size()), id, &size, &block) != 0 || size < 44) {
        return {};
    }
    const auto* b = static_cast<const uint8_t*>(block);
    return Bytes(b + 44, b + size);
}

}  // namespace

// compress(M) / compress(2) must be log2 M for the FFT's stage count; checked through the recogniser's own
// table lookup, and the 512-point FFT of the front end gets its 8 stages.
TEST(AmtrainCompression, TableGivesLog2OfPowersOfTwo)
{
    const std::vector<int32_t> pairs = amtrain::compressionPairs();
    ASSERT_EQ(pairs.size(), 102u);
    ASSERT_TRUE(eseSetCompressTable(pairs.data(), kEseCompressPairs));
    for (int32_t bits = 1; bits <= 16; ++bits) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(eseCompressValue(1 << bits) / eseCompressValue(2), bits);
    }
    // 2 dB steps: doubling an amplitude adds 12 (6 dB).
    EXPECT_EQ(eseCompressValue(2000) - eseCompressValue(1000), 12);
    std::vector<int32_t> sine(256), cosine(256);
    CEseFft fft;
    ASSERT_EQ(fft.Configure(amtrain::kPoints, sine, cosine), 0);
    EXPECT_EQ(fft.Stages(), 8);
}

// An utterance's vectors do not depend on what the front end analysed before: the first frames used to
// carry the previous utterance's samples, which the recogniser's own first block overwrites.
TEST(AmtrainFeatures, VectorsOfAnUtteranceDoNotDependOnTheOneBefore)
{
    const auto tone = [](double hz, int32_t amplitude) {
        std::vector<int16_t> pcm;
        for (int32_t i = 0; i < 4000; ++i) {
            pcm.push_back(static_cast<int16_t>(amplitude * std::sin(2 * 3.14159265358979 * hz * i / amtrain::kRate)));
        }
        return pcm;
    };
    amtrain::FeatureMaker maker;
    ASSERT_TRUE(maker.ok());
    const std::vector<amtrain::RawVector> first = maker.Raw(tone(440, 3000));
    maker.Raw(tone(1800, 20000));
    const std::vector<amtrain::RawVector> again = maker.Raw(tone(440, 3000));
    // One vector per whole shift after the first block: (4000 + 1) / 110 - 2 frames.
    EXPECT_EQ(first.size(), 4001u / amtrain::kShift - 2);
    EXPECT_EQ(first, again);
}

// Zero samples after an utterance (the digital silence esrrun feeds after its file) leave the utterance's
// own vectors as they were and give one vector per shift of their own.
TEST(AmtrainFeatures, SilenceAfterTheSamplesGoesToItsOwnVectors)
{
    std::vector<int16_t> pcm;
    for (int32_t i = 0; i < 3000; ++i)
        pcm.push_back(static_cast<int16_t>(6000 * std::sin(2 * 3.14159265358979 * 700.0 * i / amtrain::kRate)));
    amtrain::FeatureMaker maker;
    ASSERT_TRUE(maker.ok());
    const std::vector<amtrain::RawVector> alone = maker.Raw(pcm);
    std::vector<amtrain::RawVector> after;
    EXPECT_EQ(maker.Raw(pcm, 10 * amtrain::kShift, &after), alone);
    ASSERT_EQ(after.size(), 10u);
    // The last of them lies wholly in the zeros: far below the tone's energy.
    EXPECT_LT(after.back()[amtrain::kDim - 1], alone.back()[amtrain::kDim - 1] - 1000);
}

// The speech detector's normaliser, reset at each stream and told the classifier's speech decisions, gives
// an utterance the vectors training made for it from fresh means with every frame as speech, whatever came
// before it: the model's means used to carry over from the previous utterance, which training never saw.
TEST(AmtrainFeatures, RecognitionNormalizesAnUtteranceAsTrainingDid)
{
    constexpr int32_t kLoudest = 300;
    std::vector<int32_t> means(amtrain::kDim - 1, 40);
    means.push_back(kLoudest);
    const Bytes record = amtrain::normalizerRecord(means);
    // Utterances of equal loudest energy (the energy reference carries over by design), different cepstra.
    const auto utterance = [](int32_t frames, int32_t level, int32_t step) {
        std::vector<amtrain::RawVector> out(static_cast<size_t>(frames));
        for (int32_t t = 0; t < frames; ++t) {
            for (int32_t d = 0; d + 1 < amtrain::kDim; ++d)
                out[static_cast<size_t>(t)][static_cast<size_t>(d)] = level + ((t * step + d * 7) % 23) - 11;
            out[static_cast<size_t>(t)][amtrain::kDim - 1] = kLoudest - (t % 5) * 10;
        }
        return out;
    };
    const std::vector<amtrain::RawVector> before = utterance(150, 200, 3), command = utterance(90, -60, 5);
    amtrain::UtteranceFeatures trained;
    ASSERT_TRUE(amtrain::FeatureMaker::Normalize(record, command, &trained));

    CEseFeatureNormaliser detector;
    ASSERT_EQ(detector.Configure(record.data(), static_cast<uint32_t>(record.size())), 0);
    const auto run = [&](const std::vector<amtrain::RawVector>& raw) {
        detector.Reset();
        std::vector<amtrain::Feature> out;
        const auto take = [&](const int32_t* f) {
            amtrain::Feature x;
            std::copy(f, f + amtrain::kFeatureDim, x.begin());
            out.push_back(x);
        };
        for (size_t t = 0; t < raw.size(); ++t) {
            amtrain::RawVector v = raw[t];
            // Silence before the detector latches, then speech, then silence again.
            detector.Adapt(v.data(), t >= 20 && t + 20 < raw.size() ? 1 : 0);
            int32_t ready = 0;
            if (const int32_t* f = detector.AddFrame(v.data(), &ready, 0); ready != 0) take(f);
        }
        while (const int32_t* f = detector.Flush()) take(f);
        return out;
    };
    run(before);
    EXPECT_EQ(run(command), trained.labeler);
}

TEST(AmtrainModel, RankCostsAreNonNegativeAndGrowWithRank)
{
    // A histogram that is not monotone (rank 3 more often than rank 2) still gives growing costs.
    std::vector<int64_t> histogram(amtrain::kLabelsPerFrame, 10);
    histogram[0] = 5000;
    histogram[1] = 100;
    histogram[2] = 300;
    const std::vector<int32_t> costs = amtrain::rankCosts(histogram, 50, 123);
    ASSERT_EQ(costs.size(), 501u);
    EXPECT_EQ(costs[1], 0);
    for (size_t r = 2; r <= static_cast<size_t>(amtrain::kLabelsPerFrame); ++r) EXPECT_GE(costs[r], costs[r - 1]) << r;
    EXPECT_GT(costs[500], costs[amtrain::kLabelsPerFrame]);
    for (int32_t c : costs) EXPECT_GE(c, 0);
    // A weight scales every cost, the best rank still free.
    const std::vector<int32_t> weighted = amtrain::rankCosts(histogram, 50, 123, 0.75);
    ASSERT_EQ(weighted.size(), 501u);
    EXPECT_EQ(weighted[1], 0);
    for (size_t r = 2; r < weighted.size(); ++r) EXPECT_NEAR(weighted[r], 0.75 * costs[r], 1.0) << r;
}

// The recognition decoder's record: every rank costs the frame cost more than the trained cost (so that
// the ratio of path to filler scores is a margin per frame), and every threshold R from 1 to 10 keeps
// K / 100 above 1 (a result as good as the filler is accepted), stricter as R grows.
TEST(AmtrainModel, DecoderRecordCarriesTheFrameCostAndRejectionFactors)
{
    std::vector<int64_t> histogram(amtrain::kLabelsPerFrame, 10);
    histogram[0] = 5000;
    const std::vector<int32_t> costs = amtrain::rankCosts(histogram, 50, 123);
    for (const amtrain::RejectionContent& rejection : {amtrain::kRejectionEnglish, amtrain::kRejectionMandarin}) {
        SCOPED_TRACE(rejection.base);
        const Bytes record = amtrain::recognitionDecoderRecord(123, costs, rejection);
        const auto word = [&](uint32_t i) { return static_cast<int32_t>(ce::readLe32(record.data() + 4 * i)); };
        ASSERT_GE(record.size(), 44u);
        EXPECT_EQ(word(8), amtrain::kLabelsPerFrame);
        EXPECT_EQ(word(9), 123);
        EXPECT_EQ(word(4), 5);
        EXPECT_EQ(word(5), rejection.base);
        const auto table = static_cast<uint32_t>(word(10));
        ASSERT_LE(table + 501u * 4u, record.size());
        for (uint32_t r = 1; r <= 500; ++r) {
            EXPECT_EQ(static_cast<int32_t>(ce::readLe32(record.data() + table + 4 * r)), costs[r] + rejection.frameCost)
                << r;
        }
        int32_t previous = word(5);
        for (int32_t r = 1; r <= 10; ++r) {
            const int32_t k = word(5) - word(6) * r;
            EXPECT_GT(k, 100) << r;
            EXPECT_LT(k, previous) << r;
            previous = k;
        }
    }
}

// The labeller's 32-bit sums: Gaussians with deviations from 1 to 100 scored at the corners of the feature
// range (widened as the scale allows) pick the same best label as double-precision scoring does; a sum
// that wrapped would pick another.
TEST(AmtrainModel, LabelerScoresDoNotWrapOverTheFeatureRange)
{
    constexpr int32_t kLabels = 20;
    amtrain::Hmm hmm(kLabels);
    uint32_t seed = 11;
    const auto next = [&](int32_t spread) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(2 * spread + 1)) - spread;
    };
    for (amtrain::State& s : hmm.States()) {
        amtrain::Gaussian g;
        for (size_t d = 0; d < amtrain::kFeatureDim; ++d) {
            g.mean[d] = next(100);
            const double sigma = std::pow(10.0, (next(100) + 100) / 100.0);  // 1 to 100
            g.var[d] = sigma * sigma;
        }
        g.Prepare();
        s.mixture = {g};
    }
    std::array<double, amtrain::kFeatureDim> var, low, high;
    var.fill(2500);
    low.fill(-200);
    high.fill(200);
    amtrain::LabelerStats stats;
    const Bytes record = amtrain::labelerRecord(hmm, var, low, high, 2, &stats);
    EXPECT_LT(stats.worstCase, int64_t{1} << 31);
    CEseFrameLabeller labeler;
    ASSERT_EQ(labeler.Configure(record.data(), static_cast<uint32_t>(record.size())), 0);
    int32_t agree = 0, total = 0;
    for (int32_t n = 0; n < 300; ++n) {
        amtrain::Feature x;
        // Four corners first: all high, all low, then alternating each way.
        for (size_t d = 0; d < x.size(); ++d) {
            const bool high = n == 0 || (n == 2 && d % 2 == 0) || (n == 3 && d % 2 == 1);
            x[d] = n < 4 ? (high ? 290 : -290) : next(290);
        }
        int32_t best = 0;
        double bestScore = -1e300;
        for (int32_t l = 0; l < kLabels; ++l) {
            const double v = hmm.States()[static_cast<size_t>(l)].Score(x);
            if (v > bestScore) {
                bestScore = v;
                best = l;
            }
        }
        const int16_t* ids = labeler.LabelFrame(x.data());
        if (n < 4) {
            EXPECT_EQ(ids[0], best) << "corner " << n;
        }
        agree += ids[0] == best ? 1 : 0;
        ++total;
    }
    EXPECT_GE(agree, total * 95 / 100);
}

TEST(AmtrainPhones, TranscriptHasSilenceAroundAndOptionalSilenceBetweenWords)
{
    const std::string folder = makeFolder();
    ASSERT_FALSE(folder.empty());
    std::ofstream(folder + "/dict") << "call K AO1 L\ncall(2) K AA1 L\njohn JH AA1 N\n";
    amtrain::Dictionary dict;
    std::string error, unknown;
    ASSERT_TRUE(dict.Load(folder + "/dict", &error)) << error;
    amtrain::Transcript t;
    ASSERT_TRUE(amtrain::transcribe(dict, "Call john.", &t, &unknown));
    const auto p = [](const char* name) { return amtrain::phoneIndex(name); };
    EXPECT_EQ(t.phones, (std::vector<int32_t>{0, p("K"), p("AO"), p("L"), 0, p("JH"), p("AA"), p("N"), 0}));
    EXPECT_EQ(t.optional, (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_FALSE(amtrain::transcribe(dict, "call mary", &t, &unknown));
    EXPECT_EQ(unknown, "mary");
    std::remove((folder + "/dict").c_str());
    rmdir(folder.c_str());
}

// Frames of AA sound different before B than before K: the trees split each of AA's states on the phone
// after, and leave silence and the phone that sounds the same in every context alone.
TEST(AmtrainTrees, SplitOnTheContextThatChangesTheSound)
{
    const int32_t sil = amtrain::kSilence, aa = amtrain::phoneIndex("AA"), b = amtrain::phoneIndex("B"),
                  k = amtrain::phoneIndex("K");
    std::vector<amtrain::TrainingUtterance> data;
    uint32_t seed = 5;
    for (int32_t n = 0; n < 40; ++n) {
        amtrain::TrainingUtterance u;
        const int32_t next = n % 2 == 0 ? b : k;
        u.transcript.phones = {sil, aa, next, sil};
        u.transcript.optional = {0, 0, 0, 0};
        // Five frames per state; AA's first feature is 0 before B and 100 before K, everything else noise.
        for (int32_t state = 0; state < 12; ++state) {
            for (int32_t f = 0; f < 5; ++f) {
                amtrain::Feature x{};
                for (int32_t& v : x) {
                    seed = seed * 1103515245u + 12345u;
                    v = static_cast<int32_t>((seed >> 16) % 21) - 10;
                }
                if (state / 3 == 1 && next == k) x[0] += 100;
                u.features.push_back(x);
                u.states.push_back(state);
            }
        }
        data.push_back(u);
    }
    std::array<double, amtrain::kFeatureDim> floor;
    floor.fill(1.0);
    amtrain::PhoneTrees trees;
    trees.Build(data, 200, 20, floor);
    const int32_t units = 3 * amtrain::phoneCount();
    EXPECT_EQ(trees.Labels(), units + 3);  // each AA state split once
    for (int32_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const int32_t beforeB = trees.Label(3 * aa + s, sil, b), beforeK = trees.Label(3 * aa + s, sil, k);
        EXPECT_NE(beforeB, beforeK);
        EXPECT_EQ(trees.UnitOf(beforeB), 3 * aa + s);
        EXPECT_EQ(trees.UnitOf(beforeK), 3 * aa + s);
        EXPECT_EQ(trees.Label(3 * b + s, aa, sil), trees.Label(3 * b + s, sil, sil));
        EXPECT_EQ(trees.Label(3 * sil + s, sil, aa), trees.Label(3 * sil + s, k, sil));
    }
    // The transcript's labels follow its contexts.
    const std::vector<int32_t> labels = trees.TranscriptLabels(data[1].transcript);
    ASSERT_EQ(labels.size(), 12u);
    EXPECT_EQ(labels[3], trees.Label(3 * aa, sil, k));
}

// AA at a word's start sounds different after a word ending in B than after one ending in K (the optional
// silence between the words is one place before it): the trees split on the phone two before, and the
// recogniser's context builder, given the previous word's last phone as left context, finds the same
// labels; with no left context (after a pause) the word's first phone takes the label of silence there.
TEST(AmtrainTrees, SplitOnThePreviousWordsLastPhone)
{
    const int32_t sil = amtrain::kSilence, aa = amtrain::phoneIndex("AA"), b = amtrain::phoneIndex("B"),
                  k = amtrain::phoneIndex("K"), n = amtrain::phoneIndex("N");
    std::vector<amtrain::TrainingUtterance> data;
    uint32_t seed = 9;
    for (int32_t u = 0; u < 60; ++u) {
        amtrain::TrainingUtterance t;
        const int32_t before = u % 4 < 2 ? k : u % 4 == 2 ? b : sil;
        // "B | AA N", "K | AA N", or "AA N" alone.
        t.transcript.phones =
            before == sil ? std::vector<int32_t>{sil, aa, n, sil} : std::vector<int32_t>{sil, before, sil, aa, n, sil};
        t.transcript.optional.assign(t.transcript.phones.size(), 0);
        if (before != sil) t.transcript.optional[2] = 1;
        const auto aaAt = static_cast<int32_t>(before == sil ? 1 : 3);
        for (int32_t state = 0; state < 3 * static_cast<int32_t>(t.transcript.phones.size()); ++state) {
            for (int32_t f = 0; f < 5; ++f) {
                amtrain::Feature x{};
                for (int32_t& v : x) {
                    seed = seed * 1103515245u + 12345u;
                    v = static_cast<int32_t>((seed >> 16) % 21) - 10;
                }
                if (state / 3 == aaAt && before == k) x[1] += 100;
                t.features.push_back(x);
                t.states.push_back(state);
            }
        }
        data.push_back(t);
    }
    std::array<double, amtrain::kFeatureDim> floor;
    floor.fill(1.0);
    amtrain::PhoneTrees trees;
    // 150 frames of each AA state follow K and 150 do not: at 120 frames a leaf, one split each.
    trees.Build(data, 200, 120, floor);
    EXPECT_EQ(trees.Labels(), 3 * amtrain::phoneCount() + 3);
    for (int32_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_NE(trees.Label(3 * aa + s, k, sil, n), trees.Label(3 * aa + s, b, sil, n));
        EXPECT_EQ(trees.Label(3 * aa + s, b, sil, n), trees.Label(3 * aa + s, sil, sil, n));
        // N, one place further on, is not split by the word before.
        EXPECT_EQ(trees.Label(3 * n + s, sil, aa, sil), trees.Label(3 * n + s, k, aa, sil));
    }
    const std::vector<int32_t> labels = trees.TranscriptLabels(data[0].transcript);  // K | AA N
    ASSERT_EQ(labels.size(), 18u);
    EXPECT_EQ(labels[9], trees.Label(3 * aa, k, sil, n));

    // The model record as the recogniser's context builder reads it.
    amtrain::Hmm units(3 * amtrain::phoneCount());
    const Bytes model = amtrain::modelRecord(trees, units, std::vector<int32_t>(501, 0));
    ASSERT_FALSE(model.empty());
    EseModelDescription d;
    ASSERT_EQ(eseReadModelDescription(model.data(), static_cast<uint32_t>(model.size()), &d), 0);
    EXPECT_EQ(d.leftContext, 2);
    EXPECT_EQ(d.rightContext, 1);
    const uint16_t word[] = {static_cast<uint16_t>(aa), static_cast<uint16_t>(n)};
    const struct {
        int32_t before;
        int32_t leftCount;
    } contexts[] = {{k, 1}, {b, 1}, {sil, 0}};
    for (const auto& c : contexts) {
        SCOPED_TRACE(c.before);
        const uint16_t left[] = {static_cast<uint16_t>(c.before)};
        std::vector<int32_t> models;
        ASSERT_EQ(eseConvertPhones(d, left, c.leftCount, word, 2, &models), 0);
        ASSERT_EQ(models.size(), 6u);
        for (int32_t s = 0; s < 3; ++s) {
            EXPECT_EQ(models[static_cast<size_t>(s)], trees.Label(3 * aa + s, c.before, sil, n));
            EXPECT_EQ(models[static_cast<size_t>(3 + s)], trees.Label(3 * n + s, sil, aa, sil));
        }
    }
}

namespace {

// A small corpus: a closed set of commands spoken by vsxsay presets 1 to 7 (training) and 8 (held out),
// each with low noise around and under it.
struct SmallCorpus {
    std::string folder;
    bool made = false;
    ~SmallCorpus()
    {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
};

const char* const kPhrases[] = {"call john", "yes", "no", "stop", "seven", "next message", "read my mail"};

// Speech of a vsxsay preset with 0.3 s of low noise before and after it and the same noise going on under it,
// as a microphone hears it. (Noise that only starts after the voice's own trail of digital silence makes a gap
// quieter than the noise around it, which the model hears as a stop's closure and release: a final T.)
bool speak(const std::string& text, int voice, const std::string& path, uint32_t seed)
{
    const std::string raw = path + ".tmp.pcm";
    const tooltest::Result r = tooltest::runCommand(std::string(VSXSAY_BIN) + " --voice " + std::to_string(voice) +
                                                    " --out " + raw + " '" + text + "' 2>&1");
    if (r.status != 0) return false;
    const Bytes speech = readBytes(raw);
    std::remove(raw.c_str());
    const size_t margin = 3300;
    const size_t samples = speech.size() / 2;
    Bytes out;
    for (size_t i = 0; i < margin + samples + margin; ++i) {
        seed = seed * 1103515245u + 12345u;
        int32_t value = static_cast<int32_t>((seed >> 16) % 61) - 30;
        if (i >= margin && i < margin + samples)
            value += static_cast<int16_t>(ce::readLe16(speech.data() + 2 * (i - margin)));
        ce::appendLe16(out, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(value, -32768, 32767))));
    }
    writeBytes(path, out);
    return speech.size() > 2000;
}

const SmallCorpus& smallCorpus()
{
    static const SmallCorpus c = [] {
        SmallCorpus out;
        out.folder = makeFolder();
        std::ofstream dict(out.folder + "/dict");
        dict << "call K AO1 L\njohn JH AA1 N\nyes Y EH1 S\nno N OW1\nstop S T AA1 P\nseven S EH1 V AH0 N\n"
                "next N EH1 K S T\nmessage M EH1 S AH0 JH\nread R IY1 D\nmy M AY1\nmail M EY1 L\n";
        dict.close();
        std::ofstream train(out.folder + "/train.tsv"), test(out.folder + "/test.tsv");
        bool good = true;
        uint32_t seed = 1;
        for (int voice = 1; voice <= 8; ++voice) {
            for (size_t p = 0; p < std::size(kPhrases); ++p) {
                const std::string name = "u" + std::to_string(voice) + "_" + std::to_string(p) + ".pcm";
                good = good && speak(kPhrases[p], voice, out.folder + "/" + name, seed++);
                (voice == 8 ? test : train) << name << "\t" << kPhrases[p] << "\n";
            }
        }
        out.made = good;
        return out;
    }();
    return c;
}

// Training of the small corpus's model into `out`: few threads and mixtures, quiet.
amtrain::TrainOptions smallModelOptions(const SmallCorpus& corpus, const std::string& out)
{
    amtrain::TrainOptions o;
    o.dictionary = corpus.folder + "/dict";
    o.trainManifest = corpus.folder + "/train.tsv";
    o.outFolder = out;
    o.threads = 4;
    o.mixtures = 2;
    o.quiet = true;
    return o;
}

// The small corpus's model as the recipe trains it, made once for the tests that only read it: its folder,
// or empty with the trainer's message in `error`.
const std::string& smallModel(std::string* error)
{
    static std::string message;
    static const std::string folder = [] {
        const SmallCorpus& corpus = smallCorpus();
        if (!corpus.made) {
            message = "the small corpus was not made";
            return std::string();
        }
        const std::string data = corpus.folder + "/model";
        mkdir(data.c_str(), 0755);
        std::string log;
        return amtrain::train(smallModelOptions(corpus, data), &log, &message) == 0 ? data : std::string();
    }();
    *error = message;
    return folder;
}

}  // namespace

// The whole recipe on a small corpus: the trained model picks the right command for every utterance of the
// speaker it never heard, and its description maps each phone's states to the labels 3 p + s.
TEST(AmtrainTraining, SmallModelRecognizesItsHeldOutSpeaker)
{
    const SmallCorpus& corpus = smallCorpus();
    ASSERT_TRUE(corpus.made);
    amtrain::TrainOptions o = smallModelOptions(corpus, corpus.folder);
    o.testManifests = {corpus.folder + "/test.tsv"};
    std::string log, error;
    amtrain::EvalResult heldOut;
    ASSERT_EQ(amtrain::train(o, &log, &error, &heldOut), 0) << error;
    EXPECT_EQ(heldOut.utterances, static_cast<int32_t>(std::size(kPhrases)));
    EXPECT_EQ(heldOut.correct, heldOut.utterances) << log;

    const Bytes engine = readBytes(corpus.folder + "/engdata.bin");
    const Bytes model = itemData(engine, 1009);
    EseModelDescription d;
    ASSERT_EQ(eseReadModelDescription(model.data(), static_cast<uint32_t>(model.size()), &d), 0);
    EXPECT_EQ(d.phones, amtrain::phoneCount());
    EXPECT_EQ(d.phoneNames, amtrain::phoneNames());
    EXPECT_EQ(d.boundaryPhone, 0);
    // Word 22 is both the label count and the question table's offset.
    const uint32_t labelCount = ce::readLe32(model.data() + 88);
    EXPECT_GE(labelCount, static_cast<uint32_t>(3 * amtrain::phoneCount()));
    EXPECT_LT(labelCount, 555u);
    EXPECT_EQ(d.questions, labelCount);
    // A word's labels belong, through the label-to-unit table, to the units 3 p + s of its phones.
    const uint16_t phones[] = {static_cast<uint16_t>(amtrain::phoneIndex("Y")),
                               static_cast<uint16_t>(amtrain::phoneIndex("EH")),
                               static_cast<uint16_t>(amtrain::phoneIndex("S"))};
    const uint16_t left[] = {static_cast<uint16_t>(amtrain::phoneIndex("N"))};
    std::vector<int32_t> labels;
    ASSERT_EQ(eseConvertPhones(d, left, 1, phones, 3, &labels), 0);
    ASSERT_EQ(labels.size(), 9u);
    for (size_t i = 0; i < labels.size(); ++i) {
        ASSERT_LT(static_cast<uint32_t>(labels[i]), labelCount);
        EXPECT_EQ(ce::readLe16(model.data() + d.phoneToModel + 2 * static_cast<uint32_t>(labels[i])),
                  3 * phones[i / 3] + i % 3)
            << i;
    }
    // Every state's self-loop and forward costs are >= 0.
    for (int32_t label : labels) {
        int32_t self = -1, forward = -1;
        ASSERT_TRUE(eseModelValues(d, label, &self, &forward));
        EXPECT_GE(self, 0);
        EXPECT_GE(forward, 0);
    }
}

// The recogniser loads the trained model and its baseform service turns a held-out utterance into phones.
TEST(AmtrainTraining, RecognizerRunsTheTrainedModel)
{
    const SmallCorpus& corpus = smallCorpus();
    ASSERT_TRUE(corpus.made);
    const std::string data = corpus.folder + "/data";
    mkdir(data.c_str(), 0755);
    amtrain::TrainOptions o = smallModelOptions(corpus, data);
    o.modelName = "tone01";  // the tone model's vocabulary set carries this name; its labels 0 .. 4 exist here
    std::string log, error;
    ASSERT_EQ(amtrain::train(o, &log, &error), 0) << error;
    writeBytes(data + "/vocabs.bin", tonemodel::vocabularyCollection());
    writeBytes(data + "/audprmts.bin", tonemodel::promptCollection());
    const tooltest::Result r = tooltest::runCommand(std::string(ESRRUN_BIN) + " --data " + data + " --train " +
                                                    corpus.folder + "/u8_4.pcm 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    const size_t at = r.out.find("baseform ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // "seven": S EH V AH N; the first pronunciation holds several phones, all of the inventory.
    std::istringstream line(r.out.substr(at + 9, r.out.find('\n', at) - at - 9));
    int32_t count = 0;
    line >> count;
    std::vector<int32_t> first;
    std::string token;
    while (line >> token && token != "|") first.push_back(std::stoi(token));
    EXPECT_GE(count, 1);
    EXPECT_GE(first.size(), 3u) << r.out;
    for (int32_t p : first) {
        EXPECT_GT(p, 0);
        EXPECT_LT(p, amtrain::phoneCount());
    }
}

// The trained model's rejection through esrrun --grammar: the held-out speaker's answers to a yes/no
// grammar are accepted, the same speaker's other commands are rejected (and come back accepted with
// rejection off, so that the rejection and not a failed search turned them away).
TEST(AmtrainTraining, TrainedRejectionTurnsAwayPhrasesOutsideTheGrammar)
{
    const SmallCorpus& corpus = smallCorpus();
    std::string error;
    const std::string& data = smallModel(&error);
    ASSERT_FALSE(data.empty()) << error;
    std::ofstream(data + "/answer.bnf") << "<<answer>> = yes | no .\n";
    // Held-out files: u8_1 "yes", u8_0 "call john", u8_6 "read my mail" (a short phrase such as "seven" may
    // find no path through the grammar at all, which says nothing of the rejection).
    const char* const files[] = {"u8_1", "u8_0", "u8_6"};
    std::string command = std::string(ESRRUN_BIN) + " --grammar " + data + "/answer.bnf --model " + data + " --dict " +
        corpus.folder + "/dict --mode 2";
    for (const char* f : files) command += " " + corpus.folder + "/" + f + ".pcm";
    const struct {
        const char* threshold;
        const char* expected[3];
    } cases[] = {
        {"", {"accepted yes", "rejected", "rejected"}},
        {" --threshold 0", {"accepted yes", "accepted", "accepted"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        const tooltest::Result r = tooltest::runCommand(command + c.threshold + " 2>&1");
        ASSERT_EQ(r.status, 0) << r.out;
        for (size_t i = 0; i < std::size(files); ++i) {
            // The result line that follows the file's own line.
            const size_t file = r.out.find("/" + std::string(files[i]) + ".pcm\n");
            ASSERT_NE(file, std::string::npos) << r.out;
            size_t line = r.out.find('\n', file) + 1;
            while (line < r.out.size() && r.out.compare(line, 6, "state ") == 0) line = r.out.find('\n', line) + 1;
            EXPECT_EQ(r.out.compare(line, std::strlen(c.expected[i]), c.expected[i]), 0)
                << files[i] << " " << c.expected[i] << "\n"
                << r.out;
        }
    }
}

// The trained speech/silence classifier on each held-out utterance followed by the second of zero samples
// esrrun feeds after a file: the utterance is heard as speech, the zeros as silence. The corpus's silences
// are low noise, far louder than zeros; a classifier that never saw zeros once heard them as speech, so that
// the utterance never ended and gave no result.
TEST(AmtrainTraining, TrainedClassifierHearsTheZerosAfterAnUtteranceAsSilence)
{
    const SmallCorpus& corpus = smallCorpus();
    std::string error;
    const std::string& data = smallModel(&error);
    ASSERT_FALSE(data.empty()) << error;
    const Bytes engine = readBytes(data + "/engdata.bin");
    const Bytes classifierRecord = itemData(engine, 1001), normalizer = itemData(engine, 1005);
    amtrain::FeatureMaker maker;
    ASSERT_TRUE(maker.ok());
    for (size_t p = 0; p < std::size(kPhrases); ++p) {
        SCOPED_TRACE(kPhrases[p]);
        std::vector<int16_t> pcm;
        ASSERT_TRUE(amtrain::readAudio(corpus.folder + "/u8_" + std::to_string(p) + ".pcm", &pcm, &error)) << error;
        std::vector<amtrain::RawVector> after;
        std::vector<amtrain::RawVector> raw = maker.Raw(pcm, amtrain::kRate, &after);
        const size_t own = raw.size();
        raw.insert(raw.end(), after.begin(), after.end());
        amtrain::UtteranceFeatures features;
        ASSERT_TRUE(amtrain::FeatureMaker::Normalize(normalizer, raw, &features));
        CEseSpeechSilenceClassifier classifier;
        ASSERT_EQ(classifier.Configure(classifierRecord.data(), static_cast<uint32_t>(classifierRecord.size())), 0);
        int32_t speech = 0, speechInZeros = 0;
        for (size_t t = 0; t < features.classifier.size(); ++t) {
            const int32_t d = classifier.Classify(static_cast<int32_t>(t) + 1, features.classifier[t].data());
            // The first three frames after the samples still window some of them.
            (t < own ? speech : speechInZeros) += t < own || t >= own + 3 ? d : 0;
        }
        EXPECT_GE(speech, 9);
        EXPECT_EQ(speechInZeros, 0);
    }
}

using amtrain_test::phoneDistance;
using amtrain_test::words;

namespace {

// The pronunciations (phone names) esrrun --train prints for the file; empty when it gives none.
std::vector<std::vector<std::string>> trainedBaseforms(const std::string& data, const std::string& pcm,
                                                       std::string* out)
{
    *out = tooltest::runCommand(std::string(ESRRUN_BIN) + " --data " + data + " --train " + pcm + " 2>&1").out;
    std::vector<std::vector<std::string>> prons;
    const size_t at = out->find("baseform ");
    if (at == std::string::npos) return prons;
    std::vector<std::string> tokens = words(out->substr(at + 9, out->find('\n', at) - at - 9));
    if (tokens.empty()) return prons;
    tokens.erase(tokens.begin());  // the count
    tokens.push_back("|");
    std::vector<std::string> phones;
    for (const std::string& t : tokens) {
        if (t != "|") {
            phones.push_back(amtrain::phoneNames()[static_cast<size_t>(std::stoi(t))]);
            continue;
        }
        prons.push_back(phones);
        phones.clear();
    }
    return prons;
}

}  // namespace

// The shipped model through the recogniser: its baseform service turns commands spoken by the held-out
// vsxsay preset into phones close to the dictionary's (the best of its pronunciations within the distance
// given).
TEST(AmtrainShippedModel, BaseformsOfHeldOutSpeechAreCloseToTheDictionary)
{
    const amtrain_test::BaseformDataFolder data(std::string(MODEL_DIR) + "/engdata.bin", "tenus1");
    ASSERT_FALSE(data.folder.empty());
    struct Case {
        const char* text;
        const char* phones;
        size_t distance;
    } cases[] = {
        {"seven", "S EH V AH N", 1},
        {"read my mail", "R IY D M AY M EY L", 3},
        {"what is on my calendar", "W AH T IH Z AA N M AY K AE L AH N D ER", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string pcm = data.folder + "/speech.pcm";
        ASSERT_TRUE(speak(c.text, 8, pcm, 3));
        std::string out;
        const std::vector<std::vector<std::string>> prons = trainedBaseforms(data.folder, pcm, &out);
        ASSERT_FALSE(prons.empty()) << out;
        size_t best = 1000;
        for (const std::vector<std::string>& phones : prons)
            best = std::min(best, phoneDistance(phones, words(c.phones)));
        EXPECT_LE(best, c.distance) << out;
        std::remove(pcm.c_str());
    }
}

// The baseform on the user's path: names trained by voice (the baseform service on the held-out vsxsay
// preset saying each name alone) go into the contact list beside names of the dictionary, and the same
// voice saying "call NAME" is recognised as that trained name and accepted at the default threshold.
TEST(AmtrainShippedModel, NamesTrainedByVoiceAreRecognisedWhenSaidAgain)
{
    const amtrain_test::BaseformDataFolder data(std::string(MODEL_DIR) + "/engdata.bin", "tenus1");
    ASSERT_FALSE(data.folder.empty());
    const char* const names[] = {"seven", "read my mail", "what is on my calendar"};
    // The grammar's words and the dictionary's names; each trained name becomes a word of its own phones.
    std::string dictionary = "call K AO1 L\nann AE1 N\nlee L IY1\njohn JH AA1 N\nsmith S M IH1 TH\n"
                             "mary M EH1 R IY0\nchen CH EH1 N\n";
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string pcm = data.folder + "/name.pcm";
        ASSERT_TRUE(speak(names[i], 8, pcm, 3));
        std::string out;
        const std::vector<std::vector<std::string>> prons = trainedBaseforms(data.folder, pcm, &out);
        ASSERT_FALSE(prons.empty()) << out;
        ASSERT_FALSE(prons.front().empty()) << out;
        dictionary += "trained" + std::string(1, static_cast<char>('a' + i));
        for (const std::string& p : prons.front()) dictionary += " " + p;
        dictionary += "\n";
    }
    std::ofstream(data.folder + "/names.dict") << dictionary;
    std::ofstream(data.folder + "/call.bnf")
        << "EXTERN <contactname>.\n<<call>> = call {<contactname>} -> name:{1} .\n";
    std::string command = std::string(ESRRUN_BIN) + " --grammar " + data.folder + "/call.bnf --dict " + data.folder +
        "/names.dict --mode 2";
    for (const char* name : {"ann lee", "john smith", "mary chen", "traineda", "trainedb", "trainedc"})
        command += std::string(" --word 'contactname=") + name + "'";
    for (size_t i = 0; i < std::size(names); ++i) {
        const std::string pcm = data.folder + "/call" + std::to_string(i) + ".pcm";
        ASSERT_TRUE(speak("call " + std::string(names[i]), 8, pcm, 5));
        command += " " + pcm;
    }
    const tooltest::Result r = tooltest::runCommand(command + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        const size_t file = r.out.find("/call" + std::to_string(i) + ".pcm\n");
        ASSERT_NE(file, std::string::npos) << r.out;
        const size_t next = r.out.find("\nfile ", file);
        const std::string result = r.out.substr(file, next == std::string::npos ? std::string::npos : next - file);
        EXPECT_NE(result.find("\naccepted call trained" + std::string(1, static_cast<char>('a' + i)) + "\n"),
                  std::string::npos)
            << r.out;
    }
}

// A recorded human voice, which no setting was chosen on: the eight loudspeaker names of the ALSA channel
// test (alsa-utils, 48 kHz WAV) against a grammar of the eight, at the application's threshold, each heard
// as its own words; and none of them accepted by the global or the yes/no commands.
TEST(AmtrainShippedModel, RecordedHumanVoiceIsRecognised)
{
    const std::string sounds = "/usr/share/sounds/alsa/";
    const struct {
        const char* file;
        const char* words;
    } recordings[] = {{"Front_Left", "front left"}, {"Front_Right", "front right"}, {"Front_Center", "front center"},
                      {"Rear_Left", "rear left"},   {"Rear_Right", "rear right"},   {"Rear_Center", "rear center"},
                      {"Side_Left", "side left"},   {"Side_Right", "side right"}};
    std::string files;
    for (const auto& recording : recordings) {
        const std::string path = sounds + recording.file + ".wav";
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing (Debian alsa-utils)";
        files += " " + path;
    }
    char dir[] = "/tmp/amtrain-human-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string grammar = std::string(dir) + "/speakers.bnf";
    std::ofstream(grammar) << "<<speaker>> = (front | rear | side) (left | right | center) .\n";
    const std::string esrrun = std::string(ESRRUN_BIN) + " --model " MODEL_DIR " --mode 2 --threshold 5 --grammar ";
    const tooltest::Result r = tooltest::runCommand(esrrun + grammar + files + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    size_t at = 0;
    for (const auto& recording : recordings) {
        SCOPED_TRACE(recording.words);
        at = r.out.find("\naccepted " + std::string(recording.words) + "\n", at);
        ASSERT_NE(at, std::string::npos) << r.out;
    }
    for (const char* other : {"global", "yesno"}) {
        SCOPED_TRACE(other);
        const std::string source = std::string(SOURCE_DIR) + "/app/grammars/en_us/" + other + ".bnf";
        const tooltest::Result o = tooltest::runCommand(esrrun + source + files + " 2>&1");
        EXPECT_EQ(o.out.find("accepted"), std::string::npos) << o.out;
    }
    std::filesystem::remove_all(dir);
}

// A 48 kHz WAV file through esrrun's own conversion: noise above 6.5 kHz, louder than the speech, is outside
// the band the recogniser hears and must stay out of it. Converted by interpolation alone it folded back over
// the whole band, and the command was heard as "reply" or not at all.
TEST(AmtrainShippedModel, NoiseAboveTheBandOfAHighRateRecordingIsNotHeard)
{
    char dir[] = "/tmp/amtrain-band-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string d = dir;
    ASSERT_TRUE(speak("read my new mail", 8, d + "/speech.pcm", 5));
    ASSERT_TRUE(tooltest::speechWithNoiseAboveTheBand(
        "-t raw -r 11025 -e signed-integer -b 16 -c 1 " + d + "/speech.pcm", d + "/speech", d + "/mixed.wav"));
    const tooltest::Result r = tooltest::runCommand(
        std::string(ESRRUN_BIN) +
        " --model " MODEL_DIR " --mode 2 --threshold 5 --grammar " SOURCE_DIR "/app/grammars/en_us/mail.bnf " + d +
        "/mixed.wav 2>&1");
    EXPECT_NE(r.out.find("\naccepted read my new mail\n"), std::string::npos) << r.out;
    std::filesystem::remove_all(d);
}
