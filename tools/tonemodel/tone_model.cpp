// The tone model's generator: every block is written field by field from the format tables; the model
// numbers (channel layout, classifier mixtures, label prototypes) come from a double-precision run of the
// front end's analysis over the model's own test audio.
#include "tone_model.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <numbers>
#include <sstream>

#include "ce/byte_order.h"
#include "ce/utf.h"
#include "model_writer.h"

namespace tonemodel {

using modelwriter::collection;
using modelwriter::portRecord;
using modelwriter::put32;
using modelwriter::q15;
using modelwriter::Record;
using modelwriter::withHeader;
using modelwriter::writeFiles;

namespace {

// Front end: 20 ms frames every 10 ms, a 256-point FFT, ten channels between 150 and 3500 Hz, eight
// cepstra (c1 .. c8) and the energy term.
constexpr int32_t kShift = 110;
constexpr int32_t kFrameLength = 220;
constexpr int32_t kPoints = 256;
constexpr int32_t kChannels = 10;
constexpr int32_t kCepstra = 8;
constexpr int32_t kDim = kCepstra + 1;  // D: cepstra then energy
constexpr int32_t kBinStart = 3;
constexpr int32_t kBinEnd = 82;
// Channel centres as FFT bins (43.07 Hz each): 258, 388, 560, 732, 991, 1292, 1637, 2067, 2498, 3015 Hz.
constexpr int32_t kCenters[kChannels] = {6, 9, 13, 17, 23, 30, 38, 48, 58, 70};
constexpr int32_t kDcGain = 16384;  // a = 0.5
constexpr int32_t kDcFeedback = 31785;  // b = 0.97
constexpr int32_t kPreEmphasis = 16384;  // p = 0.5
constexpr double kWindowScale = 0.5;  // keeps a full-scale tone inside the spectrum's range

// Classifier: a 10-frame window, speech from 7 speech decisions, silence below 3, back-off 8 frames,
// delay line 20 frames.
constexpr int32_t kWindow = 10, kLow = 3, kHigh = 7, kBackOff = 8, kHistory = 20;
constexpr int32_t kLabelsPerFrame = 5;
constexpr int32_t kSlowRate = 1072668082;  // 0.999 in Q30: the means follow the background slowly
constexpr int32_t kNoAdaptation = 1073741823;

// Test audio.
constexpr double kToneAmplitude = 3000.0;
constexpr int32_t kNoiseAmplitude = 24;
constexpr double kLead = 0.3, kToneLength = 0.5, kTrail = 0.7, kRamp = 0.01;

const std::vector<Tone> kTones = {
    {"a", 1, 560.0, true}, {"b", 2, 990.0, true}, {"c", 3, 1640.0, true}, {"d", 4, 2500.0, false}};

// ---- the front end's tables ------------------------------------------------------------------------

// Half-octave compression: threshold i is 2^(i/2) (0 and 1 for the first two), value 4 i, so that
// compress(M) / compress(2) = log2 M.
std::vector<int32_t> compressionPairs()
{
    std::vector<int32_t> pairs;
    for (int32_t i = 0; i < 51; ++i) {
        const int32_t threshold = i == 0 ? 0 : (i == 1 ? 1 : static_cast<int32_t>(std::lround(std::pow(2.0, i / 2.0))));
        pairs.push_back(threshold);
        pairs.push_back(4 * i);
    }
    return pairs;
}

std::vector<double> windowValues() { return modelwriter::hammingWindow(kFrameLength, kWindowScale); }

// DCT-II rows 1 .. 8 over the ten log channels.
std::vector<double> transformValues() { return modelwriter::cepstralTransform(kCepstra, kChannels); }

void channelTables(std::vector<int32_t>* binChannel, std::vector<int32_t>* weight)
{
    modelwriter::triangularChannels(std::vector<double>(std::begin(kCenters), std::end(kCenters)), kBinStart, kBinEnd,
                                    binChannel, weight);
}

// ---- the double-precision analysis the model numbers come from ---------------------------------------

struct Features {
    double cepstra[kCepstra] = {};
    double energy = 0;
};

std::vector<Features> analyze(const std::vector<int16_t>& pcm)
{
    const std::vector<double> w = windowValues();
    const std::vector<double> m = transformValues();
    std::vector<int32_t> binChannel, weight;
    channelTables(&binChannel, &weight);
    const std::vector<int32_t> pairs = compressionPairs();
    const double a = kDcGain / 32768.0, b = kDcFeedback / 32768.0, p = kPreEmphasis / 32768.0;
    std::vector<double> e(pcm.size());
    double xPrev = 0, yPrev = 0;
    for (size_t n = 0; n < pcm.size(); ++n) {
        const double y = a * (pcm[n] - xPrev) + b * yPrev;
        e[n] = y - p * yPrev;
        xPrev = pcm[n];
        yPrev = y;
    }
    std::vector<Features> out;
    for (size_t t = 0; t + kFrameLength <= pcm.size(); t += kShift) {
        double channels[kChannels] = {};
        for (int32_t k = kBinStart; k < kBinEnd; ++k) {
            std::complex<double> x = 0;
            for (int32_t i = 0; i < kFrameLength; ++i) {
                x += w[static_cast<size_t>(i)] * e[t + static_cast<size_t>(i)] *
                    std::polar(1.0, -2 * std::numbers::pi * k * i / kPoints);
            }
            // The fixed-point transform delivers X / sqrt 2, clamped to 16 bits plus sign, then scaled by
            // 1 / sqrt 2 again.
            const double re = std::clamp(x.real() / std::sqrt(2.0), -65535.0, 65535.0) / std::sqrt(2.0);
            const double im = std::clamp(x.imag() / std::sqrt(2.0), -65535.0, 65535.0) / std::sqrt(2.0);
            const double magnitude = std::hypot(re, im);
            const int32_t c = binChannel[static_cast<size_t>(k)];
            const double part = magnitude * weight[static_cast<size_t>(k)] / 1024.0;
            if (c >= 0) channels[c] += part;
            if (c < kChannels - 1) channels[c + 1] += magnitude - part;
        }
        Features f;
        double logs[kChannels];
        for (int32_t j = 0; j < kChannels; ++j) {
            const auto v = static_cast<int64_t>(channels[j]);
            logs[j] = v > 0 ? modelwriter::compress(pairs, v) + 6 : -50;
            f.energy += logs[j];
        }
        for (int32_t i = 0; i < kCepstra; ++i) {
            for (int32_t j = 0; j < kChannels; ++j) f.cepstra[i] += logs[j] * m[static_cast<size_t>(i * kChannels + j)];
        }
        out.push_back(f);
    }
    return out;
}

// Mean features of the frames of a stretch (skipping a margin at both ends).
Features average(const std::vector<Features>& frames, size_t from, size_t to)
{
    Features sum;
    size_t n = 0;
    for (size_t i = from; i < to && i < frames.size(); ++i, ++n) {
        for (int32_t c = 0; c < kCepstra; ++c) sum.cepstra[c] += frames[i].cepstra[c];
        sum.energy += frames[i].energy;
    }
    for (double& c : sum.cepstra) c /= static_cast<double>(std::max<size_t>(n, 1));
    sum.energy /= static_cast<double>(std::max<size_t>(n, 1));
    return sum;
}

struct Calibration {
    Features silence;
    std::vector<Features> tone;  // by tone index
};

const Calibration& calibration()
{
    static const Calibration c = [] {
        Calibration out;
        const std::vector<Features> quiet = analyze(silencePcm());
        out.silence = average(quiet, 5, quiet.size() - 5);
        const auto first = static_cast<size_t>((kLead + 0.05) * kSampleRate / kShift);
        const auto last = static_cast<size_t>((kLead + kToneLength - 0.05) * kSampleRate / kShift);
        for (const Tone& tone : kTones) out.tone.push_back(average(analyze(tonePcm(tone)), first, last));
        return out;
    }();
    return c;
}

// Normalised cepstra as the recogniser's normaliser gives them: the silence means subtracted.
std::vector<int32_t> normalized(const Features& f)
{
    const Features& s = calibration().silence;
    std::vector<int32_t> out;
    for (int32_t i = 0; i < kCepstra; ++i)
        out.push_back(static_cast<int32_t>(std::lround(f.cepstra[i] - s.cepstra[i])));
    return out;
}

// ---- the init-data resources ----------------------------------------------------------------------

Bytes frontEndRecord()
{
    Record r(36);
    r.Set(0, kSampleRate);
    r.Set(1, 1);
    r.Set(2, kShift);
    r.Set(7, kFrameLength);
    r.Set(10, kPoints);
    r.Set(11, kPoints / 2);
    r.Set(12, 1);
    r.Set(13, kBinEnd);
    r.Set(14, kBinStart);
    r.Set(15, kChannels);
    r.Set(17, kCepstra);
    r.Set(18, kChannels);
    r.Set(19, 0);
    r.Set(21, 1);
    r.Set(23, kDim);
    r.Set(25, kDcGain);
    r.Set(26, kDcFeedback);
    r.Set(27, kPreEmphasis);
    r.Set(28, r.Table32(q15(windowValues())));
    r.Set(29, r.Table32(q15(transformValues())));
    std::vector<int32_t> binChannel, weight;
    channelTables(&binChannel, &weight);
    r.Set(30, r.Table32(binChannel));
    r.Set(31, r.Table32(weight));
    std::vector<double> sine, cosine;
    for (int32_t t = 0; t < kPoints / 2; ++t) {
        sine.push_back(std::sin(2 * std::numbers::pi * t / kPoints));
        cosine.push_back(std::cos(2 * std::numbers::pi * t / kPoints));
    }
    r.Set(32, r.Table32(q15(sine)));
    const int32_t cosOffset = r.Table32(q15(cosine));
    r.Set(33, cosOffset);
    r.Set(34, cosOffset);
    r.Set(35, r.Table32(compressionPairs()));
    return r.Data();
}

Bytes classifierRecord()
{
    const Calibration& c = calibration();
    Record r(13);
    r.Set(0, 1);
    r.Set(2, kWindow);
    r.Set(3, kLow);
    r.Set(4, kHigh);
    r.Set(5, kBackOff);
    r.Set(7, kCepstra);
    r.Set(8, 1);
    r.Set(9, static_cast<int64_t>(kTones.size()));
    r.Set(12, kHistory);
    // Unit precisions and zero constants: each mixture scores the nearest of its means.
    std::vector<int32_t> silence = normalized(c.silence);
    silence.insert(silence.end(), kCepstra, 1);
    silence.push_back(0);
    r.Set(10, r.Table32(silence));
    std::vector<int32_t> speech;
    for (const Features& f : c.tone) {
        const std::vector<int32_t> mean = normalized(f);
        speech.insert(speech.end(), mean.begin(), mean.end());
    }
    speech.insert(speech.end(), kTones.size() * kCepstra, 1);
    speech.insert(speech.end(), kTones.size(), 0);
    r.Set(11, r.Table32(speech));
    return r.Data();
}

int32_t energyThreshold()
{
    const Calibration& c = calibration();
    double quietest = c.tone[0].energy;
    for (const Features& f : c.tone) quietest = std::min(quietest, f.energy);
    return static_cast<int32_t>(std::lround((c.silence.energy + quietest) / 2));
}

Bytes normalizerRecord()
{
    const Calibration& c = calibration();
    Record r(46);
    r.Set(1, 1);
    r.Set(2, 1);
    r.Set(3, 1);
    r.Set(4, 1);
    r.Set(5, 2);
    r.Set(7, kDim);
    r.Set(8, 0);
    r.Set(12, 0);
    // Frames quieter than the threshold (background) adapt the means slowly; louder ones leave them.
    const int32_t t = energyThreshold();
    const int32_t rates[12] = {
        t - 1, t, t, t, t, kSlowRate, kSlowRate, kNoAdaptation, kNoAdaptation, kNoAdaptation, kNoAdaptation, 1000000};
    for (int32_t i = 0; i < 12; ++i) r.Set(33 + i, rates[i]);
    std::vector<int32_t> means;
    for (double v : c.silence.cepstra) means.push_back(static_cast<int32_t>(std::lround(v * 128)));
    double loudest = 0;
    for (const Features& f : c.tone) loudest = std::max(loudest, f.energy);
    means.push_back(static_cast<int32_t>(std::lround(loudest)));
    r.Set(45, r.Table32(means));
    return r.Data();
}

// Labeller: one cluster, one member and one entry per label; per-dimension mode with a level per label
// in every slot. The eight cepstral slots score -(x - mean)^2; energy and the dynamic slots score 0.
Bytes labelerRecord()
{
    const Calibration& c = calibration();
    std::vector<std::vector<int32_t>> means = {normalized(c.silence)};
    for (const Features& f : c.tone) means.push_back(normalized(f));
    const auto labels = static_cast<int32_t>(means.size());
    const int32_t qd = 3 * kDim;
    std::vector<int32_t> t0, t1, t2;
    for (int32_t q = 0; q < qd; ++q) {
        for (int32_t k = 0; k < labels; ++k) {
            const bool scored = q < kCepstra;
            const int32_t mu = scored ? means[static_cast<size_t>(k)][static_cast<size_t>(q)] : 0;
            t0.push_back(scored ? -mu * mu : 0);
            t1.push_back(scored ? -1 : 0);
            t2.push_back(scored ? -2 * mu : 0);
        }
    }
    std::vector<int32_t> indices, constants(static_cast<size_t>(labels), 0), ones(static_cast<size_t>(labels), 1);
    std::vector<int32_t> map;
    for (int32_t k = 0; k < labels; ++k) {
        indices.insert(indices.end(), static_cast<size_t>(qd), k);
        map.push_back(k == 0 ? kSilenceLabel : kTones[static_cast<size_t>(k - 1)].labelId);
    }
    Record r(60);
    r.Set(0, kDim);
    r.Set(1, labels);
    r.Set(3, labels);
    r.Set(10, labels);
    r.Set(11, labels);
    r.Set(12, labels);
    r.Set(14, labels);
    r.Set(19, qd);
    r.Set(21, labels);
    r.Set(22, labels);
    r.Set(24, labels);
    r.Set(26, 1000000000);
    r.Set(27, 1000000000);
    r.Set(28, 1000);
    r.Set(29, 1000);
    r.Set(30, kLabelsPerFrame);
    r.Set(32, r.Table32(t0));
    r.Set(33, r.Table32(t1));
    r.Set(34, r.Table32(t2));
    const int32_t levelIndices = r.Table8(indices);
    r.Set(35, levelIndices);
    r.Set(36, levelIndices);
    r.Set(37, levelIndices);
    const int32_t zero = r.Table32(constants);
    r.Set(38, zero);
    r.Set(39, zero);
    r.Set(40, zero);
    const int32_t one = r.Table32(ones);
    r.Set(57, one);
    r.Set(58, one);
    r.Set(59, r.Table32(map));
    return r.Data();
}

// Baseform decoder: two penalty rows (the second with a transition penalty of 30 and a frame penalty of
// 5); free self-loops and forward steps; every phone may follow every phone at a transition cost of 20.
Bytes baseformDecoderRecord()
{
    const int32_t phones = static_cast<int32_t>(kTones.size()) + 1;
    Record r(7);
    r.Set(2, 1);
    r.Set(3, r.Table32({30}));
    r.Set(4, r.Table32({5}));
    std::vector<int32_t> units, predecessors;
    for (int32_t u = 0; u < 3 * phones; ++u) {
        const bool start = u % 3 == 0;
        units.insert(units.end(), {0, 0, start ? phones : 0, start ? (u / 3) * phones : 0});
    }
    for (int32_t p = 0; p < phones; ++p) {
        for (int32_t q = 0; q < phones; ++q) predecessors.insert(predecessors.end(), {3 * q + 2, 20});
    }
    r.Set(5, r.Table32(units));
    r.Set(6, r.Table32(predecessors));
    return r.Data();
}

// Recognition decoder: the decoder ends the utterance after 30 non-speech frames; beam 500000; rejection
// off at first (threshold 0; K0 120, K1 2 once it is set); rank costs 0, 40, 80, 120, 160 for ranks 1 to
// 5 and 200 for a label not in the list.
Bytes recognitionDecoderRecord()
{
    Record r(11);
    const int32_t labels = static_cast<int32_t>(kTones.size()) + 1;
    r.Set(0, 1);
    r.Set(1, 500000);
    r.Set(3, 0);
    r.Set(4, 0);
    r.Set(5, 120);
    r.Set(6, 2);
    r.Set(7, 30);
    r.Set(8, kLabelsPerFrame);
    r.Set(9, labels);
    std::vector<int32_t> costs(501, 200);
    for (int32_t rank = 1; rank <= kLabelsPerFrame; ++rank) costs[static_cast<size_t>(rank)] = 40 * (rank - 1);
    costs[0] = 0;
    r.Set(10, r.Table32(costs));
    return r.Data();
}

// Model description: one phone per label (word 1), three units per phone (word 2), five label ids per
// frame (word 5), silence as the boundary phone (bytes 28 and 30), each label mapped to the first unit of
// its phone (word 18), unit symbols = phone numbers (word 19), the rank costs (word 21), the number of
// labels (word 22), free self-loops and forward steps of the filler (words 26, 27).
Bytes modelRecord()
{
    const int32_t phones = static_cast<int32_t>(kTones.size()) + 1;
    Record r(28);
    r.Set(1, phones);
    r.Set(2, 3 * phones);
    std::vector<int32_t> map;
    for (int32_t k = 0; k < phones; ++k) map.push_back(3 * k);
    r.Set(5, kLabelsPerFrame);
    r.Set(7, 0);  // bytes 28 and 30: the boundary phone and the path's boundary symbol, both silence
    r.Set(18, r.Table16(map));
    std::vector<int32_t> symbols;
    for (int32_t u = 0; u < 3 * phones; ++u) symbols.push_back(u / 3);
    r.Set(19, r.Table16(symbols));
    std::vector<int32_t> costs(501, 200);
    for (int32_t rank = 1; rank <= kLabelsPerFrame; ++rank) costs[static_cast<size_t>(rank)] = 40 * (rank - 1);
    costs[0] = 0;
    r.Set(21, r.Table32(costs));
    r.Set(22, phones);
    r.Set(26, r.Table32(std::vector<int32_t>(static_cast<size_t>(3 * phones), 0)));
    r.Set(27, r.Table32(std::vector<int32_t>(static_cast<size_t>(3 * phones), 0)));
    return r.Data();
}

}  // namespace

const std::vector<Tone>& tones() { return kTones; }

std::vector<Bytes> initDataResources()
{
    const Bytes records[modelwriter::kResources] = {
        frontEndRecord(),
        classifierRecord(),
        labelerRecord(),
        recognitionDecoderRecord(),
        baseformDecoderRecord(),
        normalizerRecord(),
        portRecord(8000, 2),  // 8000 samples
        portRecord(400 * (kDim + 1), 4),  // 400 feature frames
        portRecord(400 * (kLabelsPerFrame + 2), 2),  // 400 label frames
        modelRecord(),
        Bytes(),  // no pitch term
    };
    return modelwriter::initDataResources(kModelName, records);
}

Bytes engineCollection()
{
    // The pitch block is left out: the host then clears its mask bit.
    return modelwriter::engineCollection(initDataResources(), kEngineBaseId);
}

namespace {

// One word of a vocabulary: its text, the label its node is made of and its integer annotation.
struct Word {
    std::string text;
    int32_t label;
    int32_t annotation;
};

// The record of one vocabulary: start node 0 and final node 1 of one silence state each, then one node of
// three states per word. With `kAnyOrder` every word may follow the start or any word (a 30 cost between
// words) and leads to the final node; with `kOneOf` each word alone leads from the start to the final node;
// with `kPhrase` the words form one phrase in their order.
enum class Order { kPhrase, kAnyOrder, kOneOf };

Bytes vocabularyRecord(const std::vector<Word>& words, Order order)
{
    const bool anyOrder = order != Order::kPhrase;
    struct Node {
        int32_t first, tail, end, range;
    };
    struct Arc {
        int32_t target, offset, cost;
    };
    std::vector<Node> nodes = {{0, 0, 1, 0}, {1, 1, 2, 1}};
    std::vector<std::vector<int32_t>> states = {{kSilenceLabel, 0, 0}, {kSilenceLabel, 0, 0}};
    std::vector<std::pair<int32_t, int32_t>> ranges;
    std::vector<Arc> arcs;
    const auto n = static_cast<int32_t>(words.size());
    // Start node: to every word (any order) or to the first.
    ranges.push_back({anyOrder ? n : 1, 0});
    for (int32_t w = 0; w < (anyOrder ? n : 1); ++w) arcs.push_back({2 + w, 0, 0});
    ranges.push_back({0, 0});
    for (int32_t w = 0; w < n; ++w) {
        const auto first = static_cast<int32_t>(states.size());
        for (int s = 0; s < 3; ++s) states.push_back({words[static_cast<size_t>(w)].label, 0, 0});
        nodes.push_back({first, first, first + 3, static_cast<int32_t>(ranges.size())});
        const auto from = static_cast<int32_t>(arcs.size());
        if (order == Order::kOneOf) {
            arcs.push_back({1, 0, 0});
        } else if (anyOrder) {
            arcs.push_back({1, 0, 0});
            for (int32_t next = 0; next < n; ++next) arcs.push_back({2 + next, 0, 30});
        } else {
            arcs.push_back({w + 1 < n ? 2 + w + 1 : 1, 0, 0});
        }
        ranges.push_back({static_cast<int32_t>(arcs.size()) - from, from});
    }
    Bytes rest;
    put32(rest, static_cast<int64_t>(nodes.size()));  // A: one annotation per node
    put32(rest, -1);
    put32(rest, -1);
    for (const Word& w : words) put32(rest, w.annotation);
    put32(rest, static_cast<int64_t>(nodes.size()));  // B: nodes
    for (const Node& node : nodes) {
        for (int32_t v : {node.first, node.tail, node.end, node.range}) put32(rest, v);
    }
    put32(rest, static_cast<int64_t>(states.size()));  // C: states
    for (const auto& state : states) {
        for (int32_t v : state) put32(rest, v);
    }
    put32(rest, static_cast<int64_t>(ranges.size()));  // D: ranges
    for (const auto& range : ranges) {
        put32(rest, range.first);
        put32(rest, range.second);
    }
    put32(rest, static_cast<int64_t>(arcs.size()));  // E: arcs
    for (const Arc& arc : arcs) {
        ce::appendLe16(rest, static_cast<uint16_t>(arc.target));
        ce::appendLe16(rest, static_cast<uint16_t>(arc.offset));
        put32(rest, arc.cost);
    }
    put32(rest, static_cast<int64_t>(nodes.size()));  // F: node bytes, 4 marking a word end
    for (size_t i = 0; i < nodes.size(); ++i) rest.push_back(i >= 2 ? 4 : 0);
    while (rest.size() % 4 != 0) rest.push_back(0);
    put32(rest, 0);  // G: no baseforms
    put32(rest, 0);  // J: no homonym groups
    put32(rest, 0);  // M: no external list
    Bytes record;
    put32(record, static_cast<int64_t>(rest.size()));
    record.insert(record.end(), rest.begin(), rest.end());
    return record;
}

// The record of a vocabulary whose one path runs through an external list: start, final and one null node
// leading into the list (slot 0, an entry slot); the list's words lead out again at the final node (slot 1,
// an exit slot). The list is empty until the host adds and commits baseforms.
Bytes listRecord(int32_t listId)
{
    Bytes rest;
    put32(rest, 3);  // A: annotations
    put32(rest, -1);
    put32(rest, -1);
    put32(rest, -1);
    put32(rest, 3);  // B: nodes (the null node owns score slot 2)
    for (int32_t v : {0, 0, 1, 0, 1, 1, 2, 1, 2, 2, 2, 2}) put32(rest, v);
    put32(rest, 2);  // C: states
    for (int32_t v : {kSilenceLabel, 0, 0, kSilenceLabel, 0, 0}) put32(rest, v);
    put32(rest, 3);  // D: ranges
    for (int32_t v : {1, 0, 0, 0, 1, 1}) put32(rest, v);
    put32(rest, 2);  // E: arcs: start to the null node, the null node into slot 0 of the list
    ce::appendLe16(rest, 2);
    ce::appendLe16(rest, 0);
    put32(rest, 0);
    ce::appendLe16(rest, static_cast<uint16_t>(-2));
    ce::appendLe16(rest, 0);
    put32(rest, 0);
    put32(rest, 3);  // F: node bytes
    rest.insert(rest.end(), {0, 0, 0, 0});
    put32(rest, 0);  // G: no baseforms
    put32(rest, 0);  // J: no homonym groups
    put32(rest, 1);  // M: the external-list section
    put32(rest, 2);  // N slots: {first word, -, list id, node}
    for (int32_t v : {0, 0, listId, 0, listId, 0, listId, 1}) put32(rest, v);
    put32(rest, 2);  // P items: the silence phone on both sides
    put32(rest, kSilenceLabel);
    put32(rest, kSilenceLabel);
    Bytes record;
    put32(record, static_cast<int64_t>(rest.size()));
    record.insert(record.end(), rest.begin(), rest.end());
    return record;
}

// A vocabulary of the set: its words, or (list > 0) the external list its one path runs through.
struct Vocabulary {
    int32_t id;
    std::string name;
    std::vector<Word> words;
    Order order;
    int32_t list;
};

const std::vector<Vocabulary>& vocabularies()
{
    static const std::vector<Vocabulary> v = {
        {1, "tones", {{"alpha", 1, 1}, {"beta", 2, 2}, {"gamma", 3, 3}}, Order::kAnyOrder, 0},
        {2, "pairs", {{"alpha", 1, 10}, {"beta", 2, 20}}, Order::kPhrase, 0},
    };
    return v;
}

// The set body: header (record bytes + 12, vocabulary count, homonym tracking), the records, then the
// directory: the vocabulary ids, their names, then one word table per vocabulary (no homonym groups; a
// text offset per node, -1 for nodes without text).
Bytes setBody(const std::vector<Vocabulary>& vocabs, bool homonyms)
{
    Bytes records;
    for (const Vocabulary& v : vocabs) {
        const Bytes r = v.list > 0 ? listRecord(v.list) : vocabularyRecord(v.words, v.order);
        records.insert(records.end(), r.begin(), r.end());
    }
    Bytes directory;
    put32(directory, static_cast<int64_t>(vocabs.size()));
    for (const Vocabulary& v : vocabs) put32(directory, v.id);
    std::string names;
    put32(directory, static_cast<int64_t>(vocabs.size()));
    for (const Vocabulary& v : vocabs) {
        put32(directory, static_cast<int64_t>(names.size()));
        names += v.name;
        names.push_back('\0');
    }
    put32(directory, static_cast<int64_t>(names.size()));
    directory.insert(directory.end(), names.begin(), names.end());
    while (directory.size() % 4 != 0) directory.push_back(0);
    put32(directory, static_cast<int64_t>(vocabs.size()));
    for (const Vocabulary& v : vocabs) {
        put32(directory, 0);
        std::string text;
        if (v.list > 0) {
            put32(directory, 3);
            for (int i = 0; i < 3; ++i) put32(directory, -1);
        } else {
            put32(directory, static_cast<int64_t>(v.words.size()) + 2);
            put32(directory, -1);
            put32(directory, -1);
            for (const Word& w : v.words) {
                put32(directory, static_cast<int64_t>(text.size()));
                text += w.text;
                text.push_back('\0');
            }
        }
        put32(directory, static_cast<int64_t>(text.size()));
        directory.insert(directory.end(), text.begin(), text.end());
        while (directory.size() % 4 != 0) directory.push_back(0);
    }
    Bytes body;
    put32(body, 12 + static_cast<int64_t>(records.size()));
    put32(body, static_cast<int64_t>(vocabs.size()));
    put32(body, homonyms ? 1 : 0);
    body.insert(body.end(), records.begin(), records.end());
    body.insert(body.end(), directory.begin(), directory.end());
    return body;
}

}  // namespace

Bytes vocabularySetBody() { return setBody(vocabularies(), false); }

Bytes externalListSetBody() { return setBody({{3, "names", {}, Order::kOneOf, 7}}, true); }

Bytes vocabularyCollection()
{
    return collection({{kVocabularySetId, withHeader("FSG", kModelName, "x S", vocabularySetBody())},
                       {kExternalListSetId, withHeader("FSG", kModelName, "x S", externalListSetBody())}},
                      2);
}

Bytes promptCollection()
{
    // A 150 ms beep at 880 Hz with 10 ms ramps, raw 16-bit samples.
    std::vector<int16_t> beep;
    const auto n = static_cast<int32_t>(0.15 * kSampleRate);
    const auto ramp = static_cast<int32_t>(kRamp * kSampleRate);
    for (int32_t i = 0; i < n; ++i) {
        const double gain = std::min({1.0, i / static_cast<double>(ramp), (n - 1 - i) / static_cast<double>(ramp)});
        beep.push_back(static_cast<int16_t>(
            std::lround(8000.0 * gain * std::sin(2 * std::numbers::pi * 880.0 * i / kSampleRate))));
    }
    return collection({{kBeepId, pcmBytes(beep)}}, 3);
}

namespace {

// Deterministic low-level noise, different for each stretch of each file.
void appendNoise(std::vector<int16_t>& out, double seconds, uint32_t* seed)
{
    const auto n = static_cast<size_t>(seconds * kSampleRate);
    for (size_t i = 0; i < n; ++i) {
        *seed = *seed * 1103515245u + 12345u;
        out.push_back(
            static_cast<int16_t>(static_cast<int32_t>((*seed >> 16) % (2 * kNoiseAmplitude + 1)) - kNoiseAmplitude));
    }
}

void appendTone(std::vector<int16_t>& out, const Tone& tone, double seconds, uint32_t* seed)
{
    const auto n = static_cast<int32_t>(seconds * kSampleRate);
    const auto ramp = static_cast<int32_t>(kRamp * kSampleRate);
    std::vector<int16_t> noise;
    appendNoise(noise, seconds + 1.0, seed);
    for (int32_t i = 0; i < n; ++i) {
        const double gain = std::min({1.0, i / static_cast<double>(ramp), (n - 1 - i) / static_cast<double>(ramp)});
        const double v = kToneAmplitude * gain * std::sin(2 * std::numbers::pi * tone.frequency * i / kSampleRate);
        out.push_back(static_cast<int16_t>(std::lround(v) + noise[static_cast<size_t>(i)]));
    }
}

}  // namespace

std::vector<int16_t> tonePcm(const Tone& tone)
{
    uint32_t seed = 7u + static_cast<uint32_t>(tone.labelId);
    std::vector<int16_t> out;
    appendNoise(out, kLead, &seed);
    appendTone(out, tone, kToneLength, &seed);
    appendNoise(out, kTrail, &seed);
    return out;
}

std::vector<int16_t> sequencePcm(const Tone& first, const Tone& second)
{
    uint32_t seed = 101u;
    std::vector<int16_t> out;
    appendNoise(out, kLead, &seed);
    appendTone(out, first, kToneLength * 0.8, &seed);
    appendTone(out, second, kToneLength * 0.8, &seed);
    appendNoise(out, kTrail, &seed);
    return out;
}

std::vector<int16_t> silencePcm()
{
    uint32_t seed = 3u;
    std::vector<int16_t> out;
    appendNoise(out, kLead + kToneLength + kTrail, &seed);
    return out;
}

Bytes pcmBytes(const std::vector<int16_t>& samples)
{
    Bytes out;
    for (int16_t s : samples) ce::appendLe16(out, static_cast<uint16_t>(s));
    return out;
}

bool writeModel(const std::string& folder, std::string* error)
{
    std::vector<std::pair<std::string, Bytes>> files = {{"engdata.bin", engineCollection()},
                                                        {"vocabs.bin", vocabularyCollection()},
                                                        {"audprmts.bin", promptCollection()}};
    for (const Tone& tone : kTones) {
        files.emplace_back(std::string(tone.isWord ? "tone-" : "other-") + tone.label + ".pcm",
                           pcmBytes(tonePcm(tone)));
    }
    files.emplace_back("sequence.pcm", pcmBytes(sequencePcm(kTones[0], kTones[1])));
    files.emplace_back("silence.pcm", pcmBytes(silencePcm()));
    return writeFiles(folder, files, error);
}

std::vector<std::string> grammarWords(const std::string& source)
{
    std::vector<std::string> words;
    std::istringstream lines(source);
    std::string line;
    bool annotation = false;
    while (std::getline(lines, line)) {
        if (const size_t comment = line.find("//"); comment != std::string::npos) line.erase(comment);
        std::istringstream tokens(line);
        std::string first;
        tokens >> first;
        if (first == "EXTERN" || first == "INCLUDE") continue;
        size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '-' && i + 1 < line.size() && line[i + 1] == '>') {
                annotation = true;
                i += 2;
            } else if (c == '|' || c == ')') {
                annotation = false;
                ++i;
            } else if (c == '.' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) {
                annotation = false;  // the rule's end
                ++i;
            } else if (c == '<') {
                const size_t end = line.find('>', i);
                i = end == std::string::npos ? line.size() : end + 1;
                while (i < line.size() && line[i] == '>') ++i;
            } else if (std::strchr("(){}[]=*+?", c) != nullptr) {
                ++i;
            } else {
                size_t end = i;
                while (end < line.size() && std::strchr(" \t\r|()<>{}[]=*+?", line[end]) == nullptr &&
                       !(line[end] == '-' && end + 1 < line.size() && line[end + 1] == '>')) {
                    ++end;
                }
                std::string word = line.substr(i, end - i);
                while (!word.empty() && word.back() == '.') word.pop_back();  // a rule end right after the word
                const bool ruleEnd = word.size() < end - i;
                if (!annotation && !word.empty() && std::find(words.begin(), words.end(), word) == words.end()) {
                    words.push_back(word);
                }
                if (ruleEnd) annotation = false;
                i = end;
            }
        }
    }
    return words;
}

Bytes appVocabularySetBody(const std::vector<AppVocabulary>& vocabs)
{
    std::vector<Vocabulary> set;
    for (const AppVocabulary& v : vocabs) {
        Vocabulary out{v.id, v.name, {}, Order::kOneOf, v.list};
        for (size_t w = 0; w < v.words.size(); ++w) {
            out.words.push_back({v.words[w], static_cast<int32_t>(1 + w % 3), static_cast<int32_t>(w + 1)});
        }
        set.push_back(std::move(out));
    }
    return setBody(set, true);
}

Bytes baseformRecord(const std::string& name)
{
    Bytes phones;
    for (unsigned char c : name) ce::appendLe16(phones, static_cast<uint16_t>(1 + c % 3));
    if (phones.empty()) ce::appendLe16(phones, 1);
    ce::appendLe16(phones, 0xFFFF);
    Bytes out;
    ce::appendLe16(out, 0x4642);  // "BF"
    out.push_back('t');
    out.push_back(0);  // form 0: phone indexes
    put32(out, 1);
    put32(out, 4 + static_cast<int64_t>(phones.size()));
    put32(out, 0);  // the one baseform right after the offset table
    out.insert(out.end(), phones.begin(), phones.end());
    return out;
}

Bytes listFile(const std::vector<std::string>& names)
{
    std::vector<std::pair<std::string, Bytes>> items;
    for (const std::string& name : names) items.emplace_back(name, baseformRecord(name));
    return listFile(items);
}

Bytes listFile(const std::vector<std::pair<std::string, Bytes>>& items)
{
    Bytes out;
    put32(out, static_cast<int64_t>(items.size()));
    for (const auto& [name, data] : items) {
        const std::u16string text = ce::utf8ToUtf16(name);
        put32(out, 2 * (static_cast<int64_t>(text.size()) + 1));
        put32(out, static_cast<int64_t>(data.size()));
        for (char16_t c : text) ce::appendLe16(out, c);
        ce::appendLe16(out, 0);
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

namespace {

bool readText(const std::string& path, std::string* text, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    text->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// UTF-8 text in another character set; false when it cannot be converted.
bool convert(const std::string& text, const char* charset, std::string* out)
{
    iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = text;
    std::string result(4 * text.size() + 4, '\0');
    char* from = in.data();
    size_t fromLeft = in.size();
    char* to = result.data();
    size_t toLeft = result.size();
    const bool good = iconv(cd, &from, &fromLeft, &to, &toLeft) != static_cast<size_t>(-1) && fromLeft == 0;
    iconv_close(cd);
    result.resize(result.size() - toLeft);
    *out = result;
    return good;
}

// The words of a grammar source and of the sources it includes (once each).
bool vocabularyWords(const std::string& folder, const std::string& file, std::vector<std::string>* seen,
                     std::vector<std::string>* words, std::string* error)
{
    if (std::find(seen->begin(), seen->end(), file) != seen->end()) return true;
    seen->push_back(file);
    std::string text;
    if (!readText(folder + "/" + file, &text, error)) return false;
    for (const std::string& w : grammarWords(text)) {
        if (std::find(words->begin(), words->end(), w) == words->end()) words->push_back(w);
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find("INCLUDE \"");
        if (at != 0) continue;
        const size_t end = line.find('"', at + 9);
        if (end != std::string::npos && !vocabularyWords(folder, line.substr(at + 9, end - at - 9), seen, words, error))
            return false;
    }
    return true;
}

}  // namespace

bool appContactNames(const std::string& source, std::vector<std::string>* out, std::string* error)
{
    // Contact names: the formatted names of the sample store's cards, in file-name order.
    std::vector<std::string> cards;
    const std::string contacts = source + "/samples/assistant/Contacts";
    if (DIR* dir = opendir(contacts.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".vcf") == 0) cards.push_back(name);
        }
        closedir(dir);
    } else {
        *error = "cannot read " + contacts;
        return false;
    }
    std::sort(cards.begin(), cards.end());
    for (const std::string& card : cards) {
        std::string text;
        if (!readText(contacts + "/" + card, &text, error)) return false;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("FN:", 0) == 0 && line.size() > 3) {
                out->push_back(line.substr(3));
                break;
            }
        }
    }
    if (out->empty()) {
        *error = "no contact names found in " + contacts;
        return false;
    }
    return true;
}

bool appProgramNames(const std::string& source, const std::string& locale, std::vector<std::string>* out,
                     std::string* error)
{
    // Program names: the entry-command replies 7 to 10 ("name%name%...").
    std::string replies;
    if (!readText(source + "/app/resources/pimtts_" + locale + ".txt", &replies, error)) return false;
    std::istringstream lines(replies);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string id = line.substr(0, tab);
        if (id != "7" && id != "8" && id != "9" && id != "10") continue;
        std::string names = line.substr(tab + 1);
        for (size_t start = 0; start < names.size();) {
            size_t end = names.find('%', start);
            if (end == std::string::npos) end = names.size();
            if (end > start) out->push_back(names.substr(start, end - start));
            start = end + 1;
        }
    }
    if (out->size() < 4) {
        *error = "no program names found in the entry-command replies";
        return false;
    }
    return true;
}

bool writeAppData(const std::string& source, const std::string& locale, const std::string& folder, std::string* error)
{
    const std::string grammars = source + "/app/grammars/" + locale;
    const bool big5 = locale == "zh_tw";
    // The dialog's vocabularies by id, each with the grammar it is named after.
    const std::pair<int32_t, const char*> kVocabs[] = {
        {1, "calendar"}, {2, "contact"}, {3, "contact"}, {4, "contact"},  {5, "global"},   {6, "mail"},
        {7, "spell"},    {8, "task"},    {9, "yesno"},   {10, "contact"}, {11, "contact"}, {12, "contact"}};
    std::vector<AppVocabulary> vocabs;
    for (const auto& [id, name] : kVocabs) {
        std::vector<std::string> seen, words;
        if (!vocabularyWords(grammars, std::string(name) + ".bnf", &seen, &words, error)) return false;
        if (big5) {
            for (std::string& w : words) {
                if (!convert(w, "BIG5", &w)) {
                    *error = "cannot write the word " + w + " in Big5";
                    return false;
                }
            }
        }
        vocabs.push_back({id, name, std::move(words), 0});
    }
    vocabs.push_back({kContactNameList, "contactname", {}, kContactNameList});
    vocabs.push_back({kProgramNameList, "programname", {}, kProgramNameList});

    std::vector<std::string> contactNames, programNames;
    if (!appContactNames(source, &contactNames, error) || !appProgramNames(source, locale, &programNames, error))
        return false;
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"engdata.bin", engineCollection()},
        {"vocabs.bin",
         collection({{kVocabularySetId, withHeader("FSG", kModelName, "x S", appVocabularySetBody(vocabs))}}, 2)},
        {"audprmts.bin", promptCollection()},
        {"qzel1000.dat", listFile(contactNames)},
        {"qzel1001.dat", listFile(programNames)}};
    return writeFiles(folder, files, error);
}

}  // namespace tonemodel
