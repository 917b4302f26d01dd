// Context-independent phone HMMs for training: three left-to-right states per phone, each state a
// diagonal Gaussian mixture over the labeller's 39-item vectors, trained by Viterbi alignment.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "am_features.h"
#include "am_phones.h"

namespace amtrain {

struct Gaussian {
    std::array<double, kFeatureDim> mean{};
    std::array<double, kFeatureDim> var{};
    double weight = 1.0;
    double logConst = 0.0;  // log weight - 0.5 sum log var
    void Prepare();
    double LogLikelihood(const Feature& x) const;  // without the 2 pi term
};

// One state (one label of the context-independent model).
struct State {
    std::vector<Gaussian> mixture;
    double selfProb = 0.5;
    // Best component score: the labeller also scores a label by its best entry.
    double Score(const Feature& x) const;
};

struct TrainingUtterance {
    Transcript transcript;
    std::vector<Feature> features;
    std::vector<int32_t> graphLabels;  // the label of each state of the transcript (3 a phone); empty: 3 p + s
    std::vector<int32_t> alignment;  // the label of every frame, empty before the first alignment
    std::vector<int32_t> states;  // the transcript state (3 i + s for phone i) of every frame
};

class Hmm {
public:
    explicit Hmm(int32_t labels) : states_(static_cast<size_t>(labels)) {}
    std::vector<State>& States() { return states_; }
    const std::vector<State>& States() const { return states_; }
    int32_t Labels() const { return static_cast<int32_t>(states_.size()); }

    // First labels (context-independent, 3 p + s): silence where the energy term is low at the ends, the rest of the frames shared
    // evenly among the other phones' states. False when the utterance is too short for its phones.
    static bool FlatAlign(TrainingUtterance* u);
    // Viterbi alignment of one utterance; its log score, or -infinity when no path fits.
    double Align(TrainingUtterance* u) const;
    // Re-estimates every state from the aligned frames: components by hard assignment to their best
    // member, variances floored at a share of the global variance, self-loop probabilities from the
    // mean stay. States without frames keep their parameters.
    void Estimate(const std::vector<TrainingUtterance>& data, int32_t threads);
    // Splits the heaviest component of every state with enough frames per component, up to `maximum`.
    void Split(const std::vector<TrainingUtterance>& data, int32_t maximum, int32_t minFrames);
    // Global statistics (for the variance floor and the first estimate).
    void SetFloor(const std::array<double, kFeatureDim>& globalVar, double share);

private:
    std::vector<State> states_;
    std::array<double, kFeatureDim> floor_{};
};

// Aligns every utterance (in parallel); returns the mean log score per frame of those that fitted and the
// number that did not.
double alignAll(const Hmm& hmm, std::vector<TrainingUtterance>* data, int32_t threads, int32_t* failed);

// Runs f(i) for i in [0, n) on `threads` threads.
template<class F> void parallelFor(size_t n, int32_t threads, F f);

}  // namespace amtrain

#include "am_parallel.h"
