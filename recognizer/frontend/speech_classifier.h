// Speech/silence classifier: two diagonal Gaussian mixtures score each normalised vector, and a window of
// the last W decisions turns into speech-start and speech-end flags with a candidate start frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A diagonal mixture; its score is the best component's value constant - (sum p (x - m)^2) / 2 in the
// fixed-point units of the model, 32-bit wrapping.
class CEseGaussianMixture {
public:
    static constexpr int32_t kFloor = -200000000;
    virtual ~CEseGaussianMixture() = default;
    // Copies K x n means, K x n precisions and K constants (none: all 0). -10 when out of memory.
    int32_t Configure(const int32_t* means, const int32_t* precisions, int32_t components, int32_t dimension,
                      const char* name, const int32_t* constants);
    int32_t Score(const int32_t* x, int32_t n) const;
    const std::string& Name() const { return name_; }
    int32_t Components() const { return components_; }

private:
    std::vector<int32_t> means_;
    std::vector<int32_t> precisions_;
    int32_t components_ = 0;
    int32_t dimension_ = 0;
    std::vector<int32_t> constants_;
    std::string name_;
};

// Classifier record (configuration item 9; signed 32-bit words):
//   0 enabled (0: no gating)   1 not read   2 W window   3 low threshold   4 high threshold   5 back-off
//   6 kept   7 dimension n of the scored vectors   8 silence components   9 speech components
//   10, 11 byte offsets of the silence and the speech mixture (K x n means, K x n precisions, K constants)
//   12 default delay-line length H of the front end
// Candidate and last end frame are -1 when there is none.
class CEseSpeechSilenceClassifier {
public:
    // 0, or -10 when the record is short, a count is out of range or a mixture lies outside it.
    int32_t Configure(const uint8_t* record, uint32_t size);
    void ResetState();
    // Frame f counted from 1 after a reset; returns 1 for speech, 0 for silence, and sets the flags.
    int32_t Classify(int32_t frame, const int32_t* x);
    int32_t StartEstimate() const;

    // Service parameters 16 to 19. SetWindow returns W, or -10.
    int32_t SetWindow(int32_t w);
    void SetLow(int32_t v) { low_ = v; }
    void SetHigh(int32_t v) { high_ = v; }
    void SetBackOff(int32_t v) { backOff_ = v; }
    int32_t GetWindow() const { return w_; }
    int32_t GetLow() const { return low_; }
    int32_t GetHigh() const { return high_; }
    int32_t GetBackOff() const { return backOff_; }

    int32_t Enabled() const { return enabled_; }
    int32_t DefaultHistory() const { return defaultH_; }
    int32_t Dimension() const { return dimension_; }
    int32_t StartFlag() const { return startFlag_; }
    int32_t EndFlag() const { return endFlag_; }
    int32_t InSpeech() const { return inSpeech_; }
    int32_t Candidate() const { return candidate_; }
    int32_t SpeechCount() const { return count_; }

private:
    CEseGaussianMixture silence_;
    CEseGaussianMixture speech_;
    std::vector<int32_t> ring_;
    int32_t firstFill_ = 1;
    int32_t index_ = 0;
    int32_t count_ = 0;
    int32_t defaultH_ = 0;
    int32_t midZone_ = 0;
    int32_t dimension_ = 0;
    int32_t w_ = 0;
    int32_t low_ = 0;
    int32_t high_ = 0;
    int32_t backOff_ = 0;
    int32_t word6_ = 0;
    int32_t endFlag_ = 0;
    int32_t startFlag_ = 0;
    int32_t inSpeech_ = 0;
    int32_t candidate_ = -1;
    int32_t lastEnd_ = -1;
    int32_t enabled_ = 0;
};
