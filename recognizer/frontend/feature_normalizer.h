// Feature normaliser: running cepstral means adapted at energy-dependent rates, energy normalised against
// the loudest frame, and first and second dynamic features over a seven-frame history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Normaliser record (configuration item 10; signed 32-bit words):
//   0 kept   1 energy normalisation   2 mean subtraction   3, 4 dynamic parts before and after the static
//   part (1 and 1)   5 difference distance d (2)   7 D, static dimension (cepstral items, then the energy
//   item D - 1)   8 adaptation switch   12 energy floor   33..44 rate table T0..T11   45 byte offset of the
//   D initial means (Q7 for the cepstral items; item D - 1 is the starting maximum energy)
// Rows of the history hold R = 3 x D values: static part x, first difference v, second difference a.
// Cepstral items are Q7 (value << 7) inside; the energy item is not. Means: D values, item D - 1 unused.
class CEseFeatureNormaliser {
public:
    static constexpr int32_t kNoAdaptation = 1073741823;  // 2^30 - 1: the means stay as they are
    static constexpr int32_t kRows = 7;

    virtual ~CEseFeatureNormaliser() = default;
    // 0, or -10 when the record is short, names another layout or its means lie outside it.
    virtual int32_t Configure(const uint8_t* record, uint32_t size);
    virtual int32_t ReleaseResources();

    // New utterance; with the adaptation switch set also the means and the history start again. Returns
    // the switch.
    int32_t Reset();
    void SetAdaptation(int32_t value);
    int32_t GetAdaptation() const { return adaptation_; }
    int32_t GetMeansSize() const { return d_; }
    void SetMeans(const int32_t* means);
    void GetMeans(int32_t* means) const;
    int32_t GetCurrentMax() const { return currentMax_; }
    void SetCurrentMax(int32_t value);
    int32_t GetReference() const { return reference_; }
    void SetReference(int32_t value);

    // Normalises one static vector (D items) in place; speech flag as given (speech detector, normal mode).
    void Adapt(int32_t* vector, int32_t speech);
    // Adds a static vector (mode 0: speech detector, already normalised; mode 1: front end, raw). Returns
    // the R-value output vector once the history is filled (ready 1), else null (ready 0).
    const int32_t* AddFrame(const int32_t* vector, int32_t* ready, int32_t mode);
    // The remaining delayed vectors one per call at the end of a stream; null when none is left.
    const int32_t* Flush();

    // Baseform passes: utterance means from its own frames.
    void ClearSums();
    void Accumulate(const int32_t* vector, int32_t speech);
    int32_t DivideSums();
    void ApplyMeans(int32_t* vector) const;

    int32_t Dimension() const { return d_; }
    int32_t RowLength() const { return r_; }
    int32_t FramesInHistory() const { return frames_; }
    bool Filling() const { return filling_ != 0; }
    // The rate factor for a frame of raw energy e (front end: always as speech).
    int32_t SelectRate(int32_t energy, int32_t speech);
    // Mean update of the cepstral items from a Q7 work vector with retention factor w.
    void UpdateMeans(const int32_t* work, int32_t w);

private:
    int32_t* Row(int32_t k) { return history_.data() + static_cast<size_t>(k) * static_cast<size_t>(r_); }
    int32_t ScaledReference() const;
    void UpdateReference(int32_t energy);
    void ShiftHistory();
    // Forms the output vector from row k (front-end mode: normalised first).
    const int32_t* Output(int32_t k, int32_t mode);

    int32_t configured_ = 0;
    int32_t filling_ = 1;
    int32_t d_ = 0;
    int32_t r_ = 0;
    int32_t frames_ = 0;
    int32_t energyNorm_ = 0;
    int32_t meanSub_ = 0;
    int32_t distance_ = 2;
    int32_t adaptation_ = 0;
    int32_t lowRun_ = 0;
    std::vector<int32_t> history_;  // nine rows of R values allocated, seven used
    std::vector<int32_t> means_;
    std::vector<int32_t> work_;
    std::vector<int32_t> out_;
    int32_t currentMax_ = 0;
    int32_t maximum_ = 0;
    int32_t reference_ = 0;
    std::vector<int32_t> energies_;  // raw energy of each history row (front-end mode)
    int32_t floor_ = 0;
    std::vector<int32_t> initialMeans_;
    int32_t newUtterance_ = 1;
    int32_t rates_[12] = {};
    int32_t lastMode_ = 0;
    std::vector<int64_t> sums_;
    int32_t accumulated_ = 0;
};
