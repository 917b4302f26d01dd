// Front end module (kind 1): 16-bit PCM to fixed-point feature vectors (cepstra over a filterbank of a
// real FFT, log energy, optional log pitch), gated into speech and non-speech frames by the
// speech/silence classifier through a delay line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/module.h"
#include "frontend/feature_normalizer.h"
#include "frontend/fft.h"
#include "frontend/pitch_tracker.h"
#include "frontend/speech_classifier.h"

// Front-end record (configuration item 1; 32-bit words; offsets are bytes from the record start):
//   0 rate   1 frames per block (only 1)   2 shift   7 frame length   10 N (FFT points)   11 bins
//   12 bin-range flag, 13 range end (exclusive), 14 range start   15 F channels   17 K (energy position)
//   18 energy channels (without the range flag)   19 pitch flag   21 output stride   23 D items
//   25 a, 26 b DC filter (Q15)   27 p pre-emphasis (Q15)   28 window (frame length x Q15)   29 transform
//   (K - P rows of F values, Q15)   30 bin-to-channel (one per bin up to the range end)   31 bin weights
//   (Q10, likewise)   32, 33 FFT tables A (sin) and B (cos), N / 2 each   34 kept   35 compression table
//   (51 pairs)
// Output vector (D items): cepstra 0 .. K - 1 - P, log pitch at K - 1 with the pitch flag, energy at K.
//
// Gating. Frames are numbered from 1 after a reset; frame f sits in delay-line slot (f - 1) mod H until
// it is released. Every frame is released exactly once and in order ("released" is the newest released
// frame): speech frames with flag 1 once the speech has lasted H frames (it latches), all others with
// flag 0 when they would drop out of the delay line, at a speech end that never latched, or at the end
// of the audio.
class CEseFrontEnd : public CEseModule {
public:
    explicit CEseFrontEnd(int32_t owner);

    int32_t ConfigurePart(int32_t itemId, const uint8_t* item, uint32_t size) override;
    bool WantsPart(int32_t itemId) const override { return itemId == 13 && pitch_ != 0; }
    int32_t Configure(const uint8_t* item, uint32_t size) override;
    int32_t ReleaseResources() override;
    void Reset() override;
    int32_t Process() override;
    int32_t GetFrameDimension() const override { return d_; }

    // Analyses one block of `count` samples (at least one shift); the vector is in Output(). Returns the
    // frames analysed (1) or -31.
    int32_t AnalyseFrame(const int16_t* samples, int32_t count);
    const int32_t* Output() const { return output_.data(); }
    // Service parameter 20: reallocates the delay line. Returns H, or -10.
    int32_t SetHistoryLength(int32_t h);
    int32_t GetHistoryLength() const { return h_; }
    int32_t GetRate() const { return rate_; }
    int32_t GetShift() const { return shift_; }
    int32_t LastShift() const { return lastShift_; }
    int32_t LastExponent() const { return lastExponent_; }
    const std::vector<int32_t>& Channels() const { return channels_; }

    CEseSpeechSilenceClassifier& Classifier() { return classifier_; }
    CEseFeatureNormaliser& Normalizer() { return normalizer_; }

    // The baseform service whose stream a front end feeds (0 while none); process-wide.
    static int32_t CurrentBaseformService();

private:
    void Gate(const int32_t* vector);
    // Writes the delay line's frames up to `upTo`; false when a failed write's error report cancelled the
    // service and so reset this front end: the caller then leaves the new state alone.
    bool Release(int32_t upTo, int32_t flag);
    bool PassOn(int32_t code, int32_t argument);
    void EndOfAudio(int32_t code, int32_t argument);
    class CEseSpeechDetector* BaseformDetector() const;

    int32_t firstBlock_ = 1;
    int32_t rate_ = 0, framesPerBlock_ = 1, shift_ = 0, blockSamples_ = 0, d_ = 0, frameLength_ = 0, n_ = 0;
    int32_t binStart_ = 0, binEnd_ = 0, f_ = 0, k_ = 0, energyChannels_ = 0, pitch_ = 0;
    int32_t a_ = 0, b_ = 0, p_ = 0;
    std::vector<int32_t> window_, matrix_, binChannel_, binWeight_;
    int32_t prevOutput_ = 0, prevInput_ = 0;
    int32_t q_ = 0, padded_ = 0, pitchSpan_ = 0;
    std::vector<int16_t> samples_;
    std::vector<int32_t> work_;
    std::vector<int32_t> channels_;
    std::vector<int32_t> output_;
    std::vector<int16_t> readBuffer_;
    std::vector<int16_t> pitchSamples_;
    int32_t pitchValue_ = 0;
    CEseLogPitchTracker tracker_;
    CEseFft fft_;
    int32_t lastShift_ = 0, lastExponent_ = 0;
    // Speech gating.
    int32_t baseformFeed_ = 0;
    int32_t speechReleased_ = 1;
    int32_t baseformStream_ = 0;
    int32_t frames_ = 0;
    int32_t h_ = 0;
    std::vector<int32_t> delay_;
    int32_t latched_ = 0;
    int32_t startPending_ = 0;
    int32_t speechStart_ = 1;
    int32_t lastEnd_ = 1;
    int32_t framesAtStreamEnd_ = 0;
    std::vector<int32_t> saved_;
    int32_t delayIndex_ = 0;
    int32_t released_ = 0;
    uint32_t resets_ = 0;  // counts resets, so that a write can tell that its error report reset the module
    CEseSpeechSilenceClassifier classifier_;
    CEseFeatureNormaliser normalizer_;
};
