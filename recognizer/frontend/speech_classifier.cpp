// Gaussian mixtures and the speech/silence decision window.
#include "frontend/speech_classifier.h"

#include <algorithm>
#include <new>

#include "engine/ese_codes.h"
#include "frontend/fixed_point.h"
#include "frontend/model_data.h"

using ese::wrapAdd;
using ese::wrapMul;
using ese::wrapSub;

// Decides speech or silence for each vector and turns the decisions into start and end flags. Both
// mixtures score the vector, a tie counting as speech, and the result enters a ring of the last w_
// decisions whose sum is compared with two thresholds. The ring must have been sized by a
// successful Configure() or SetWindow() before Classify() runs. The flags describe only the frame
// just classified, so they have to be read before the next call. ResetState() clears the decision
// state but keeps models and thresholds.
int32_t CEseGaussianMixture::Configure(const int32_t* means, const int32_t* precisions, int32_t components,
                                       int32_t dimension, const char* name, const int32_t* constants)
{
    try {
        const size_t cells = static_cast<size_t>(components) * static_cast<size_t>(dimension);
        means_.assign(means, means + cells);
        precisions_.assign(precisions, precisions + cells);
        if (constants != nullptr) {
            constants_.assign(constants, constants + components);
        } else {
            constants_.assign(static_cast<size_t>(components), 0);
        }
        name_ = name != nullptr ? name : "";
    } catch (const std::bad_alloc&) {
        means_.clear();
        precisions_.clear();
        constants_.clear();
        return kEseErrNoMemory;
    }
    components_ = components;
    dimension_ = dimension;
    return kEseOk;
}

int32_t CEseGaussianMixture::Score(const int32_t* x, int32_t n) const
{
    n = std::min(n, dimension_);
    // The floor is also the score of a mixture without components.
    int32_t best = kFloor;
    for (int32_t c = 0; c < components_; ++c) {
        const int32_t* mean = means_.data() + static_cast<size_t>(c) * static_cast<size_t>(dimension_);
        const int32_t* precision = precisions_.data() + static_cast<size_t>(c) * static_cast<size_t>(dimension_);
        int32_t s = 0;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t d = wrapSub(x[i], mean[i]);
            s = wrapAdd(s, wrapMul(precision[i], wrapMul(d, d)));
        }
        // With one dimension, x 5, mean 2, precision 4 and constant 100, the distance is 3, s is
        // 36 and the value 82.
        const int32_t v = wrapSub(constants_[static_cast<size_t>(c)], s >> 1);
        if (v > best) best = v;
    }
    return best;
}

int32_t CEseSpeechSilenceClassifier::Configure(const uint8_t* record, uint32_t size)
{
    const ese::ModelData data(record, size);
    int32_t w[13];
    for (uint32_t i = 0; i < 13; ++i) {
        if (!data.Word(i, &w[i])) return kEseErrNoMemory;
    }
    const int32_t n = w[7], kSil = w[8], kSp = w[9];
    if (w[2] < 1 || w[2] > 100000 || n < 0 || n > 4096 || kSil < 0 || kSp < 0 || kSil > 4096 || kSp > 4096 ||
        w[12] < 1 || w[12] > 100000) {
        return kEseErrNoMemory;
    }
    try {
        std::vector<int32_t> mixture;
        auto load = [&](int32_t offset, int32_t k, const char* name, CEseGaussianMixture& out) -> int32_t {
            const int64_t cells = int64_t{k} * n;
            // One block holds means, precisions and constants in turn: 2 components of dimension 3
            // take 6 + 6 + 2 words, the constants starting at word 12.
            if (!data.Table(offset, 2 * cells + k, 4, &mixture)) return kEseErrNoMemory;
            return out.Configure(mixture.data(), mixture.data() + cells, k, n, name, mixture.data() + 2 * cells);
        };
        if (load(w[10], kSil, "Sl", silence_) != kEseOk || load(w[11], kSp, "Sp", speech_) != kEseOk) {
            return kEseErrNoMemory;
        }
        ring_.assign(static_cast<size_t>(w[2]), 0);
    } catch (const std::bad_alloc&) {
        return kEseErrNoMemory;
    }
    enabled_ = w[0];
    w_ = w[2];
    low_ = w[3];
    high_ = w[4];
    backOff_ = w[5];
    word6_ = w[6];
    dimension_ = n;
    defaultH_ = w[12];
    ResetState();
    return kEseOk;
}

void CEseSpeechSilenceClassifier::ResetState()
{
    index_ = 0;
    firstFill_ = 1;
    inSpeech_ = 0;
    candidate_ = -1;
    lastEnd_ = -1;
    midZone_ = 0;
    count_ = 0;
    startFlag_ = endFlag_ = 0;
}

int32_t CEseSpeechSilenceClassifier::SetWindow(int32_t w)
{
    if (w < 1) return kEseErrNoMemory;
    try {
        ring_.assign(static_cast<size_t>(w), 0);
    } catch (const std::bad_alloc&) {
        return kEseErrNoMemory;
    }
    w_ = w;
    // The new ring holds no decisions, so the fill phase has to start again with it.
    ResetState();
    return w_;
}

int32_t CEseSpeechSilenceClassifier::Classify(int32_t frame, const int32_t* x)
{
    const int32_t d = speech_.Score(x, dimension_) >= silence_.Score(x, dimension_) ? 1 : 0;
    startFlag_ = endFlag_ = 0;
    // During the first fill no earlier decision drops out of the window.
    const int32_t old = firstFill_ ? 0 : ring_[static_cast<size_t>(index_)];
    ring_[static_cast<size_t>(index_)] = d;
    ++index_;
    int32_t count;
    if (firstFill_) {
        if (index_ >= w_) {
            firstFill_ = 0;
            index_ = 0;
            count_ = 0;
            for (int32_t e : ring_) count_ += e;
            count = count_;
        } else {
            // This value is not compared with the thresholds: with frames numbered from 1 after a
            // reset, the ring is full exactly at frame w_, and earlier frames return below.
            count = 1;
        }
    } else {
        if (index_ >= w_) index_ = 0;
        // Keeps the sum current without rescanning the ring: a speech decision replacing a silent
        // one adds 1, an equal one changes nothing.
        count_ += d - old;
        count = count_;
    }
    if (frame < w_) {
        if (d == 1 && candidate_ < 0) candidate_ = frame;
        return d;
    }
    // Two thresholds give hysteresis. With low 3 and high 7, speech starts on a speech frame at a
    // count of 7 or more and ends on a silent frame at 2 or fewer; counts between leave the state
    // as it is.
    if (d == 0) {
        if (count < low_) {
            candidate_ = -1;
            if (inSpeech_) {
                endFlag_ = 1;
                inSpeech_ = 0;
                lastEnd_ = frame;
            }
        }
    } else if (count >= high_) {
        // A candidate that is still set is older than this frame and is kept, so the start
        // estimate can reach back to it.
        if (candidate_ < 0) candidate_ = frame;
        if (!inSpeech_) {
            inSpeech_ = 1;
            startFlag_ = 1;
        }
    }
    if (count >= low_ && count < high_) {
        ++midZone_;
        // A count that lingers between the thresholds invalidates the candidate: with 3 and 7,
        // from the fourth such frame in a row.
        if (midZone_ >= high_ - low_) candidate_ = -1;
    } else {
        midZone_ = 0;
    }
    return d;
}

int32_t CEseSpeechSilenceClassifier::StartEstimate() const
{
    // Candidate 20 with back-off 5 gives 15, but a last end at 18 raises it to 18, so the estimate
    // does not reach into the previous speech. Candidate 3 gives -2, which becomes 1.
    int32_t v = candidate_ - backOff_;
    if (v < 0) v = 1;
    return std::max(v, lastEnd_);
}
