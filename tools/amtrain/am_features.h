// The trainer's front end: the records of the front end and the feature normaliser for 11025 Hz speech,
// and features made by the recogniser's own front end and normaliser, so that training sees the integers
// that recognition sees.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model_writer.h"

namespace amtrain {

using modelwriter::Bytes;

inline constexpr int32_t kRate = 11025;
inline constexpr int32_t kShift = 110;  // 10 ms
inline constexpr int32_t kFrameLength = 276;  // 25 ms
inline constexpr int32_t kPoints = 512;
inline constexpr int32_t kChannels = 20;  // mel-spaced between 100 Hz and 5 kHz
inline constexpr int32_t kCepstra = 12;
// D: c1 .. c12, then the energy term; with pitch (Mandarin) c1 .. c11, the log-pitch term, then energy.
inline constexpr int32_t kDim = kCepstra + 1;
inline constexpr int32_t kFeatureDim = 3 * kDim;  // static, first and second differences
inline constexpr int32_t kBinStart = 5;  // 107.7 Hz
inline constexpr int32_t kBinEnd = 233;  // exclusive; 5017 Hz

using RawVector = std::array<int32_t, kDim>;
using Feature = std::array<int32_t, kFeatureDim>;

// 51 pairs: threshold i is 2^(i/3) (0 for the first), value 4 i; 2 dB steps, and
// compress(M) / compress(2) = log2 M for every power of two M up to 2^16.
std::vector<int32_t> compressionPairs();

// The centres of the front end's channels (fractional bins), evenly spaced in mel inside the band.
std::vector<double> channelCenters();

// The front-end record; with `pitch` it asks for the log-pitch tracker, whose value takes the place of
// the last cepstrum.
Bytes frontEndRecord(bool pitch = false);
// The log-pitch tracker's record (item 13): lags for 75 to 460 Hz over the 30 ms span, and a log table
// in tenths of a semitone above 50 Hz.
Bytes pitchRecord();
// Normaliser record: energy normalisation, mean subtraction at one rate for every frame (the speech flag
// does not change the result) from the initial means at every utterance, seven-frame dynamic features;
// `means` are the D initial means (Q7 cepstra, then the starting maximum energy).
Bytes normalizerRecord(const std::vector<int32_t>& means);
// A classifier record that leaves gating off; the front end needs one before it can be configured.
Bytes neutralClassifierRecord();

// One utterance's vectors: raw front-end vectors (D items), the speech detector's labeller input (3 D
// items, normal mode, every frame as speech) and the front end's classifier input (3 D items).
struct UtteranceFeatures {
    std::vector<RawVector> raw;
    std::vector<Feature> labeler;
    std::vector<Feature> classifier;
};

// Runs the recogniser's front end over 11025 Hz samples; one object per thread (construct them on one
// thread: configuring sets the process-wide compression table). With `pitch` every utterance starts
// from a freshly configured pitch tracker whose centre has first adapted to the utterance itself, so
// its vectors do not depend on the one before.
class FeatureMaker {
public:
    explicit FeatureMaker(bool pitch = false);
    ~FeatureMaker();
    FeatureMaker(const FeatureMaker&) = delete;
    FeatureMaker& operator=(const FeatureMaker&) = delete;
    bool ok() const { return ok_; }
    // The raw vectors of the samples, frame by frame as the front end makes them after a reset. With
    // `zeroSamples`, the samples are followed by that many zero samples, and the vectors of the frames
    // after the samples' own go to `after`.
    std::vector<RawVector> Raw(const std::vector<int16_t>& pcm, size_t zeroSamples = 0,
                               std::vector<RawVector>* after = nullptr);
    // Both normalised streams from raw vectors, each through a fresh normaliser of `record`.
    static bool Normalize(const Bytes& normalizer, const std::vector<RawVector>& raw, UtteranceFeatures* out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool ok_ = false;
    bool pitch_ = false;
};

}  // namespace amtrain
