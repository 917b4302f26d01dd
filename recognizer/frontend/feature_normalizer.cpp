// Feature normaliser: means, energy reference, dynamic features and the baseform passes.
#include "frontend/feature_normalizer.h"

#include <algorithm>
#include <new>

#include "engine/ese_codes.h"
#include "frontend/fixed_point.h"
#include "frontend/model_data.h"

using ese::wrapAdd;
using ese::wrapMul;
using ese::wrapSub;

namespace {

// Raw energy to the scale of the feature vector (about e / 25).
int32_t scaleEnergy(int32_t e) { return wrapAdd(wrapMul(e, 655), 8191) >> 14; }
// Rounds a Q7 value to an integer with exact halves going down: 64 gives 0, 65 gives 1 and -64
// gives -1.
int32_t fromQ7(int32_t v) { return wrapAdd(v, 63) >> 7; }

}  // namespace

int32_t CEseFeatureNormaliser::Configure(const uint8_t* record, uint32_t size)
{
    // The old state goes first, so a refused record leaves the object unconfigured with D = 0
    // instead of half changed.
    ReleaseResources();
    const ese::ModelData data(record, size);
    int32_t w[46];
    for (uint32_t i = 0; i < 46; ++i) {
        if (!data.Word(i, &w[i])) return kEseErrNoMemory;
    }
    // The history is laid out for one dynamic part on each side at distance 2.
    if (w[3] != 1 || w[4] != 1 || w[5] != 2 || w[7] < 2 || w[7] > 256) return kEseErrNoMemory;
    try {
        d_ = w[7];
        r_ = (w[3] + w[4] + 1) * d_;
        if (!data.Table(w[45], d_, 4, &initialMeans_)) {
            ReleaseResources();
            return kEseErrNoMemory;
        }
        history_.assign(static_cast<size_t>(9) * static_cast<size_t>(r_), 0);
        energies_.assign(9, 0);
        means_ = initialMeans_;
        work_.assign(static_cast<size_t>(d_), 0);
        out_.assign(static_cast<size_t>(r_), 0);
        sums_.assign(static_cast<size_t>(d_), 0);
    } catch (const std::bad_alloc&) {
        ReleaseResources();
        return kEseErrNoMemory;
    }
    energyNorm_ = w[1];
    meanSub_ = w[2];
    distance_ = w[5];
    adaptation_ = w[8];
    floor_ = w[12];
    for (int i = 0; i < 12; ++i) rates_[i] = w[33 + i];
    // The starting maximum is also put in currentMax_ because the first UpdateReference of an
    // utterance takes its maximum from there.
    currentMax_ = maximum_ = initialMeans_[static_cast<size_t>(d_ - 1)];
    reference_ = 0;
    filling_ = 1;
    frames_ = 0;
    lowRun_ = 0;
    newUtterance_ = 1;
    accumulated_ = 0;
    configured_ = 1;
    return kEseOk;
}

int32_t CEseFeatureNormaliser::ReleaseResources()
{
    history_.clear();
    energies_.clear();
    means_.clear();
    work_.clear();
    out_.clear();
    sums_.clear();
    initialMeans_.clear();
    configured_ = 0;
    d_ = r_ = 0;
    return kEseOk;
}

// With the switch off, the means, the low-energy run and the history carry over; just the loudness
// tracking restarts, at the next UpdateReference.
int32_t CEseFeatureNormaliser::Reset()
{
    newUtterance_ = 1;
    if (adaptation_) {
        lowRun_ = 0;
        frames_ = 0;
        filling_ = 1;
        means_ = initialMeans_;
    }
    return adaptation_;
}

void CEseFeatureNormaliser::SetAdaptation(int32_t value)
{
    // Stored before the call because Reset tests the switch to decide whether to restore the
    // initial means.
    adaptation_ = value;
    if (value != 0) Reset();
}

void CEseFeatureNormaliser::SetMeans(const int32_t* means) { std::copy(means, means + d_, means_.begin()); }
void CEseFeatureNormaliser::GetMeans(int32_t* means) const { std::copy(means_.begin(), means_.end(), means); }

// Clearing newUtterance_ keeps the next frame from moving this value into maximum_ and rebuilding
// the reference; reference_ itself is left as it was.
void CEseFeatureNormaliser::SetCurrentMax(int32_t value)
{
    currentMax_ = value;
    newUtterance_ = 0;
}

void CEseFeatureNormaliser::SetReference(int32_t value)
{
    reference_ = value;
    newUtterance_ = 0;
}

int32_t CEseFeatureNormaliser::ScaledReference() const { return scaleEnergy(reference_); }

// The first frame of an utterance starts from the previous utterance's peak, raised to the floor
// for the reference. With currentMax_ 900 and floor 600 the reference becomes 850; a later frame
// of 1000 lifts it to 950, while one of 700 changes at most currentMax_.
void CEseFeatureNormaliser::UpdateReference(int32_t energy)
{
    if (newUtterance_) {
        maximum_ = currentMax_;
        currentMax_ = 0;
        reference_ = wrapSub(std::max(maximum_, floor_), 50);
        newUtterance_ = 0;
    }
    if (energy > currentMax_) {
        currentMax_ = energy;
        if (energy > maximum_) {
            maximum_ = energy;
            reference_ = wrapSub(energy, 50);
        }
    }
}

// T0 to T4 are energy thresholds, T5 to T10 the factors returned and T11 the longest run of low
// frames still judged by energy. Speech below T1 extends the run and anything louder ends it.
// Because the call changes lowRun_, a second call for the same frame would count it twice.
int32_t CEseFeatureNormaliser::SelectRate(int32_t e, int32_t speech)
{
    const int32_t* t = rates_;
    if (!speech) return t[5];
    if (e >= t[2]) {
        lowRun_ = 0;
        return e < t[3] ? t[8] : (e < t[4] ? t[9] : t[10]);
    }
    if (e >= t[1]) {
        lowRun_ = 0;
        return t[7];
    }
    ++lowRun_;
    if (lowRun_ > t[11]) return t[5];
    return e < t[0] ? t[5] : t[6];
}

// Computes m * w + x * (2^30 - 1 - w) in Q30. Splitting the weights into 16-bit halves avoids
// 64-bit products: the low halves are shifted by 16 first, then the total by 14. With w = 2^29, a
// mean of 1280 and an input of 2560 give 1920.
void CEseFeatureNormaliser::UpdateMeans(const int32_t* work, int32_t w)
{
    const int32_t rest = wrapSub(kNoAdaptation, w);
    const int32_t wHigh = w >> 16, wLow = w & 0xFFFF;
    const int32_t rHigh = rest >> 16, rLow = rest & 0xFFFF;
    for (int32_t i = 0; i < d_ - 1; ++i) {
        const int32_t m = means_[static_cast<size_t>(i)];
        const int32_t x = work[i];
        const int32_t low = wrapAdd(wrapMul(m, wLow), wrapMul(x, rLow)) >> 16;
        const int32_t sum = wrapAdd(wrapAdd(wrapAdd(wrapMul(m, wHigh), low), wrapMul(x, rHigh)), 8191);
        means_[static_cast<size_t>(i)] = sum >> 14;
    }
}

void CEseFeatureNormaliser::Adapt(int32_t* vector, int32_t speech)
{
    const int32_t e = vector[d_ - 1];
    for (int32_t i = 0; i < d_ - 1; ++i) work_[static_cast<size_t>(i)] = wrapMul(vector[i], 128);
    int32_t energy = scaleEnergy(e);
    // The reference takes in this frame before it is used, so a new loudest frame is measured
    // against itself: energy 1000 scales to 40, its reference 950 to 38, and the result is 40 - 39
    // = 1.
    UpdateReference(e);
    if (energyNorm_) energy = wrapSub(energy, ScaledReference() + 1);
    const int32_t w = SelectRate(e, speech);
    if (w != kNoAdaptation) UpdateMeans(work_.data(), w);
    for (int32_t i = 0; i < d_ - 1; ++i) {
        int32_t v = work_[static_cast<size_t>(i)];
        if (meanSub_) v = wrapSub(v, means_[static_cast<size_t>(i)]);
        vector[i] = fromQ7(v);
    }
    vector[d_ - 1] = energy;
}

// Moves rows 1 to 6 down by one, with their differences and raw energies. Row 6 keeps its old
// values until the caller overwrites them.
void CEseFeatureNormaliser::ShiftHistory()
{
    std::copy(history_.begin() + r_, history_.begin() + static_cast<ptrdiff_t>(kRows) * r_, history_.begin());
    std::copy(energies_.begin() + 1, energies_.begin() + kRows, energies_.begin());
}

// Works on a copy, since later differences still need the unnormalised row. In mode 1 the means
// adapt with the row's own energy before being subtracted, and just the static part is corrected
// because a constant offset cancels in the differences.
const int32_t* CEseFeatureNormaliser::Output(int32_t k, int32_t mode)
{
    const int32_t* row = Row(k);
    std::copy(row, row + r_, out_.begin());
    if (mode == 1) {
        if (energyNorm_)
            out_[static_cast<size_t>(d_ - 1)] = wrapSub(out_[static_cast<size_t>(d_ - 1)], ScaledReference() + 1);
        const int32_t w = SelectRate(energies_[static_cast<size_t>(k)], 1);
        if (w != kNoAdaptation) UpdateMeans(row, w);
        if (meanSub_) {
            for (int32_t i = 0; i < d_ - 1; ++i)
                out_[static_cast<size_t>(i)] = wrapSub(out_[static_cast<size_t>(i)], means_[static_cast<size_t>(i)]);
        }
    }
    // Each part ends with an energy item, which is not in Q7 and so is skipped.
    for (int32_t part = 0; part < 3; ++part) {
        for (int32_t i = 0; i < d_ - 1; ++i) {
            int32_t& v = out_[static_cast<size_t>(part * d_ + i)];
            v = fromQ7(v);
        }
    }
    return out_.data();
}

// Output lags input by four vectors, because a second difference needs first differences two rows
// ahead, which in turn need statics two rows further on. The returned pointer refers to out_, so
// the next output overwrites it.
const int32_t* CEseFeatureNormaliser::AddFrame(const int32_t* vector, int32_t* ready, int32_t mode)
{
    *ready = 0;
    lastMode_ = mode;
    const int32_t d = d_;
    auto x = [&](int32_t k) { return Row(k); };
    auto v = [&](int32_t k) { return Row(k) + d; };
    auto a = [&](int32_t k) { return Row(k) + 2 * d; };

    int32_t n;
    if (filling_) {
        n = frames_;
    } else {
        ShiftHistory();
        n = kRows - 1;
    }
    int32_t* s = x(n);
    for (int32_t i = 0; i < d - 1; ++i) s[i] = wrapMul(vector[i], 128);
    const int32_t rawEnergy = vector[d - 1];
    if (mode == 1) {
        energies_[static_cast<size_t>(n)] = rawEnergy;
        s[d - 1] = scaleEnergy(rawEnergy);
    } else {
        s[d - 1] = rawEnergy;
    }

    int32_t outRow = -1;
    for (int32_t i = 0; i < d; ++i) {
        // Rows 0 and 1 lack earlier neighbours and use a one-sided difference. Later rows use two
        // neighbours on each side, the nearer pair at half weight: statics 0, 10, 20, 30, 40 give
        // v(0) = 20 and v(2) = 10 - 0 + 40 = 50.
        if (n == 2 || n == 3) {
            v(n - 2)[i] = wrapSub(x(n)[i], x(n - 2)[i]);
        } else if (n >= 4) {
            v(n - 2)[i] = wrapAdd(wrapSub(wrapSub(x(n - 1)[i], x(n - 3)[i]) >> 1, x(n - 4)[i]), x(n)[i]);
        }
        if (n == 4 || n == 5) {
            a(n - 4)[i] = wrapSub(v(n - 2)[i], v(n - 4)[i]);
        } else if (n == 6) {
            a(2)[i] = wrapAdd(wrapSub(wrapSub(v(3)[i], v(1)[i]) >> 1, v(0)[i]), v(4)[i]);
        }
    }
    // While filling, rows 0, 1 and 2 come out in turn; afterwards the shift brings the next due
    // vector to row 2 each time.
    if (n >= 4) outRow = n == 6 ? 2 : n - 4;
    if (filling_) {
        // At the seventh vector the history is full; from then on it moves down one row per vector.
        if (n == kRows - 1) {
            filling_ = 0;
        } else {
            ++frames_;
        }
    }
    // Runs before Output, so the delayed row is normalised against a reference that already knows
    // the four newer frames.
    if (mode == 1) UpdateReference(rawEnergy);
    if (outRow < 0) return nullptr;
    *ready = 1;
    return Output(outRow, mode);
}

// Here frames_ counts down. From a full history it goes 6 to 5, 4, 3 and 2, giving the four
// delayed vectors, and the fifth call returns null and prepares an empty history.
const int32_t* CEseFeatureNormaliser::Flush()
{
    --frames_;
    if (frames_ < 2) {
        frames_ = 0;
        filling_ = 1;
        return nullptr;
    }
    ShiftHistory();
    const int32_t d = d_;
    int32_t* x2 = Row(2);
    int32_t* x4 = Row(4);
    int32_t* v0 = Row(0) + d;
    int32_t* v1 = Row(1) + d;
    int32_t* v2 = Row(2) + d;
    int32_t* v3 = Row(3) + d;
    int32_t* v4 = Row(4) + d;
    int32_t* a2 = Row(2) + 2 * d;
    for (int32_t i = 0; i < d; ++i) {
        // No newer static exists for row 4, so its first difference looks back to row 2. Once
        // frames_ is below 4, row 4 is past the end of the stream and the second difference looks
        // back as well.
        if (frames_ >= 4) {
            v4[i] = wrapSub(x4[i], x2[i]);
            a2[i] = wrapAdd(wrapSub(wrapSub(v3[i], v1[i]) >> 1, v0[i]), v4[i]);
        } else {
            a2[i] = wrapSub(v2[i], v0[i]);
        }
    }
    return Output(2, lastMode_);
}

void CEseFeatureNormaliser::ClearSums()
{
    std::fill(sums_.begin(), sums_.end(), 0);
    accumulated_ = 0;
}

void CEseFeatureNormaliser::Accumulate(const int32_t* vector, int32_t speech)
{
    const int32_t e = vector[d_ - 1];
    for (int32_t i = 0; i < d_ - 1; ++i) work_[static_cast<size_t>(i)] = wrapMul(vector[i], 128);
    work_[static_cast<size_t>(d_ - 1)] = wrapSub(scaleEnergy(e), ScaledReference() + 1);
    // Frames whose rate leaves the means alone are kept out of the average too. The reference is
    // not updated here, but SelectRate still advances the low-energy run.
    if (SelectRate(e, speech) == kNoAdaptation) return;
    for (int32_t i = 0; i < d_ - 1; ++i) sums_[static_cast<size_t>(i)] += work_[static_cast<size_t>(i)];
    ++accumulated_;
}

int32_t CEseFeatureNormaliser::DivideSums()
{
    // With no frame counted the means stay untouched and -1 is returned, which also avoids
    // dividing by zero.
    if (accumulated_ == 0) return -1;
    for (int32_t i = 0; i < d_ - 1; ++i) {
        means_[static_cast<size_t>(i)] = static_cast<int32_t>(sums_[static_cast<size_t>(i)] / accumulated_);
    }
    return kEseOk;
}

// Subtracts the means whatever meanSub_ says and adapts nothing, so every vector of a pass gets
// the same correction.
void CEseFeatureNormaliser::ApplyMeans(int32_t* vector) const
{
    for (int32_t i = 0; i < d_ - 1; ++i)
        vector[i] = fromQ7(wrapSub(wrapMul(vector[i], 128), means_[static_cast<size_t>(i)]));
    vector[d_ - 1] = wrapSub(scaleEnergy(vector[d_ - 1]), ScaledReference() - 1);
}
