// The trainer's front end: model records and features through the recogniser's own code.
#include "am_features.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frontend/feature_normalizer.h"
#include "frontend/front_end.h"

namespace amtrain {

namespace {

constexpr int32_t kDcGain = 16384;  // a = 0.5
constexpr int32_t kDcFeedback = 32604;  // b = 0.995: the DC filter's corner lies near 9 Hz
constexpr int32_t kPreEmphasis = 31785;  // p = 0.97
constexpr double kWindowScale = 0.5;  // headroom for loud voiced frames in the 16-bit spectrum
constexpr int32_t kRetention = 1067516755;  // 0.9942 in Q30: the means follow over about 170 frames
constexpr double kLowHz = 100.0, kHighHz = 5000.0;

double mel(double hz) { return 2595.0 * std::log10(1.0 + hz / 700.0); }
double hzOfMel(double m) { return 700.0 * (std::pow(10.0, m / 2595.0) - 1.0); }

}  // namespace

std::vector<int32_t> compressionPairs()
{
    std::vector<int32_t> pairs;
    for (int32_t i = 0; i < 51; ++i) {
        pairs.push_back(i == 0 ? 0 : static_cast<int32_t>(std::lround(std::pow(2.0, i / 3.0))));
        pairs.push_back(4 * i);
    }
    return pairs;
}

std::vector<double> channelCenters()
{
    // kChannels points evenly spaced in mel strictly inside the band, as fractional bins.
    std::vector<double> centers;
    const double lo = mel(kLowHz), hi = mel(kHighHz);
    for (int32_t c = 0; c < kChannels; ++c) {
        centers.push_back(hzOfMel(lo + (hi - lo) * (c + 1) / (kChannels + 1)) * kPoints / kRate);
    }
    return centers;
}

Bytes frontEndRecord(bool pitch)
{
    modelwriter::Record r(36);
    r.Set(0, kRate);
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
    r.Set(19, pitch ? 1 : 0);
    r.Set(21, 1);
    r.Set(23, kDim);
    r.Set(25, kDcGain);
    r.Set(26, kDcFeedback);
    r.Set(27, kPreEmphasis);
    r.Set(28, r.Table32(modelwriter::q15(modelwriter::hammingWindow(kFrameLength, kWindowScale))));
    r.Set(29, r.Table32(modelwriter::q15(modelwriter::cepstralTransform(pitch ? kCepstra - 1 : kCepstra, kChannels))));
    std::vector<int32_t> binChannel, weight;
    modelwriter::triangularChannels(channelCenters(), kBinStart, kBinEnd, &binChannel, &weight);
    r.Set(30, r.Table32(binChannel));
    r.Set(31, r.Table32(weight));
    std::vector<double> sine, cosine;
    for (int32_t t = 0; t < kPoints / 2; ++t) {
        sine.push_back(std::sin(2 * std::numbers::pi * t / kPoints));
        cosine.push_back(std::cos(2 * std::numbers::pi * t / kPoints));
    }
    r.Set(32, r.Table32(modelwriter::q15(sine)));
    const int32_t cosOffset = r.Table32(modelwriter::q15(cosine));
    r.Set(33, cosOffset);
    r.Set(34, cosOffset);
    r.Set(35, r.Table32(compressionPairs()));
    return r.Data();
}

Bytes pitchRecord()
{
    constexpr int32_t kBase = 50, kLowLag = 24, kHighLag = 147;  // 459 Hz and 75 Hz
    modelwriter::Record r(21);
    r.Set(0, kRate);
    // Voiced frames: above an amplitude of about 400 (-38 dBFS), R0 > 165 a^2 at shift 3.
    r.Set(1, 26400000);
    r.Set(2, 700);
    r.Set(3, 400);
    r.Set(4, 300);
    r.Set(5, 90);
    r.Set(6, 40);
    r.Set(7, 160);  // the centre starts between the usual men's and women's pitch
    r.Set(8, 60);  // bounds half an octave round the last voiced value
    r.Set(9, 120);  // an octave either side of the centre after an unvoiced frame
    r.Set(10, 2);
    r.Set(11, 4000);
    r.Set(12, 9500);  // the centre follows the speaker over about 20 voiced frames
    r.Set(13, 9000);
    r.Set(15, kLowLag);
    r.Set(16, kHighLag);
    r.Set(18, kBase);
    r.Set(19, 0);
    std::vector<int32_t> table;
    const int32_t top = (kRate + kLowLag / 2) / kLowLag;
    for (int32_t f = kBase; f <= top; ++f)
        table.push_back(static_cast<int32_t>(std::lround(120.0 * std::log2(double(f) / kBase))));
    r.Set(20, r.Table16(table));
    return r.Data();
}

Bytes normalizerRecord(const std::vector<int32_t>& means)
{
    modelwriter::Record r(46);
    r.Set(1, 1);
    r.Set(2, 1);
    r.Set(3, 1);
    r.Set(4, 1);
    r.Set(5, 2);
    r.Set(7, kDim);
    // Adaptation on: every utterance starts from the initial means, as every training utterance does.
    r.Set(8, 1);
    r.Set(12, 0);
    // Energy thresholds T0 .. T4 only choose among equal rates; T11 ends a low-energy run.
    const int32_t rates[12] = {0,          0,          0,          0,          0,          kRetention,
                               kRetention, kRetention, kRetention, kRetention, kRetention, 1000000};
    for (int32_t i = 0; i < 12; ++i) r.Set(33 + i, rates[i]);
    r.Set(45, r.Table32(means));
    return r.Data();
}

Bytes neutralClassifierRecord()
{
    modelwriter::Record r(13);
    r.Set(0, 0);
    r.Set(2, 10);
    r.Set(3, 3);
    r.Set(4, 7);
    r.Set(5, 8);
    r.Set(7, kDim);
    r.Set(8, 1);
    r.Set(9, 1);
    r.Set(12, 20);
    std::vector<int32_t> mixture(kDim, 0);
    mixture.insert(mixture.end(), kDim, 1);
    mixture.push_back(0);
    r.Set(10, r.Table32(mixture));
    r.Set(11, r.Table32(mixture));
    return r.Data();
}

struct FeatureMaker::Impl {
    CEseFrontEnd frontEnd{0};
};

FeatureMaker::FeatureMaker(bool pitch) : impl_(std::make_unique<Impl>()), pitch_(pitch)
{
    const Bytes fe = frontEndRecord(pitch);
    const Bytes classifier = neutralClassifierRecord();
    const Bytes normalizer = normalizerRecord(std::vector<int32_t>(kDim, 0));
    ok_ = impl_->frontEnd.ConfigurePart(1, fe.data(), static_cast<uint32_t>(fe.size())) == 0 &&
        impl_->frontEnd.ConfigurePart(9, classifier.data(), static_cast<uint32_t>(classifier.size())) == 0 &&
        impl_->frontEnd.ConfigurePart(10, normalizer.data(), static_cast<uint32_t>(normalizer.size())) == 0 &&
        impl_->frontEnd.Configure(fe.data(), static_cast<uint32_t>(fe.size())) == 0;
    if (ok_ && pitch_) {
        const Bytes tracker = pitchRecord();
        ok_ = impl_->frontEnd.ConfigurePart(13, tracker.data(), static_cast<uint32_t>(tracker.size())) == 0;
    }
}

FeatureMaker::~FeatureMaker() = default;

std::vector<RawVector> FeatureMaker::Raw(const std::vector<int16_t>& pcm, size_t zeroSamples,
                                         std::vector<RawVector>* after)
{
    // After a reset the front end's first block fills its buffer from position 1 and repeats the first
    // sample at position 0. The same buffer results from the stream with its first sample doubled, fed a
    // shift at a time into a cleared buffer, once the first two (all-zero history) frames are dropped.
    std::vector<RawVector> out;
    if (pcm.empty()) return out;
    // A reset keeps the last utterance's samples in the buffer; a buffer's worth of zero blocks clears it
    // (configuring again would, but it also sets the process-wide compression table that the other
    // threads read). The second reset clears the filter state the zeros left.
    CEseFrontEnd& fe = impl_->frontEnd;
    std::vector<int16_t> stream;
    stream.reserve(pcm.size() + 1 + zeroSamples);
    stream.push_back(pcm[0]);
    stream.insert(stream.end(), pcm.begin(), pcm.end());
    const size_t own = stream.size() / kShift;  // frames of the samples themselves
    stream.resize(stream.size() + zeroSamples, 0);
    if (after != nullptr) after->clear();
    const int32_t fill = (kFrameLength + kShift - 1) / kShift - 1;  // frames before the buffer is full
    // One pass over the utterance; `fresh` configures the pitch tracker anew once the zero blocks have
    // flushed the previous utterance's samples (which would otherwise move its centre).
    const auto pass = [&](std::vector<RawVector>* into, bool fresh) {
        fe.Reset();
        // Zero blocks clear the buffer; with pitch, enough of them for the tracker's output to decay.
        const std::vector<int16_t> zeros(kShift, 0);
        const int32_t blocks = pitch_ ? 40 : (kFrameLength + kShift - 1) / kShift;
        for (int32_t i = 0; i < blocks; ++i) fe.AnalyseFrame(zeros.data(), kShift);
        fe.Reset();
        if (fresh) {
            const Bytes tracker = pitchRecord();
            fe.ConfigurePart(13, tracker.data(), static_cast<uint32_t>(tracker.size()));
        }
        // The tracker's first pass adapts to the samples alone.
        const size_t end = into == nullptr ? own * kShift : stream.size();
        for (size_t at = 0, frame = 0; at + kShift <= end; at += kShift, ++frame) {
            if (fe.AnalyseFrame(stream.data() + at, kShift) < 0) break;
            if (frame < static_cast<size_t>(fill) || into == nullptr) continue;
            RawVector v;
            std::copy(fe.Output(), fe.Output() + kDim, v.begin());
            (frame < own || after == nullptr ? into : after)->push_back(v);
        }
    };
    // The recogniser's tracker keeps its centre from one utterance to the next, so it has adapted to the
    // speaker; a first pass over the utterance from a fresh tracker stands in for that.
    if (pitch_) pass(nullptr, true);
    pass(&out, false);
    return out;
}

bool FeatureMaker::Normalize(const Bytes& record, const std::vector<RawVector>& raw, UtteranceFeatures* out)
{
    CEseFeatureNormaliser detector, frontEnd;
    if (detector.Configure(record.data(), static_cast<uint32_t>(record.size())) != 0 ||
        frontEnd.Configure(record.data(), static_cast<uint32_t>(record.size())) != 0) {
        return false;
    }
    detector.Reset();
    frontEnd.Reset();
    out->raw = raw;
    out->labeler.clear();
    out->classifier.clear();
    const auto take = [](const int32_t* v, std::vector<Feature>* into) {
        Feature f;
        std::copy(v, v + kFeatureDim, f.begin());
        into->push_back(f);
    };
    for (const RawVector& r : raw) {
        RawVector v = r;
        int32_t ready = 0;
        if (const int32_t* f = frontEnd.AddFrame(v.data(), &ready, 1); ready != 0) take(f, &out->classifier);
        detector.Adapt(v.data(), 1);
        if (const int32_t* f = detector.AddFrame(v.data(), &ready, 0); ready != 0) take(f, &out->labeler);
    }
    while (const int32_t* f = frontEnd.Flush()) take(f, &out->classifier);
    while (const int32_t* f = detector.Flush()) take(f, &out->labeler);
    return true;
}

}  // namespace amtrain
