// Context-independent phone HMMs: scoring, alignment and re-estimation.
#include "am_hmm.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace amtrain {

namespace {

// Training here uses hard decisions: each frame belongs to one label and, within it, to the single
// best mixture component. FlatAlign gives a first alignment from loudness alone, Align replaces it
// with the best path under the current model, and Estimate and Split both read the alignment
// stored in the utterance. SetFloor has to come before Estimate, which limits variances with
// floor_. All scores are logarithms, higher is better, and negative infinity means impossible.
constexpr double kNegInf = -std::numeric_limits<double>::infinity();

// Per state of an utterance's state graph: its label and whether it may be entered from the state two
// phones back (the phone between is optional).
struct GraphState {
    int32_t label;
    bool phoneStart;
    int32_t skipFrom;  // the state before the optional phone's states, -1 when none
};

// States lie phone after phone, kStates for each, so index kStates * i + s is state s of phone i.
// Supplied labels replace the default ones position by position.
std::vector<GraphState> graphOf(const Transcript& t, const std::vector<int32_t>& labels)
{
    std::vector<GraphState> g;
    const size_t n = t.phones.size();
    for (size_t i = 0; i < n; ++i) {
        for (int32_t s = 0; s < kStates; ++s) {
            const size_t at = kStates * i + static_cast<size_t>(s);
            GraphState state{labels.size() > at ? labels[at] : kStates * t.phones[i] + s, s == 0, -1};
            // For i = 2 with phone 1 optional, the source is kStates - 1, the end of phone 0. An
            // optional first phone has nothing before it to skip from, so Align handles that case
            // when it sets the starting scores.
            if (s == 0 && i >= 2 && t.optional[i - 1] != 0)
                state.skipFrom = static_cast<int32_t>(kStates * (i - 1) - 1);
            g.push_back(state);
        }
    }
    return g;
}

}  // namespace

// Must run after any change to weight or var, because LogLikelihood reads the stored logConst.
// Variances have to be positive; the weight is held at 1e-10 or more to keep its logarithm finite.
// The 2 pi term is left out: it is the same for every component, so comparisons are unaffected.
void Gaussian::Prepare()
{
    double sum = 0;
    for (double v : var) sum += std::log(v);
    logConst = std::log(std::max(weight, 1e-10)) - 0.5 * sum;
}

double Gaussian::LogLikelihood(const Feature& x) const
{
    double s = 0;
    for (int32_t i = 0; i < kFeatureDim; ++i) {
        const double d = x[static_cast<size_t>(i)] - mean[static_cast<size_t>(i)];
        s += d * d / var[static_cast<size_t>(i)];
    }
    return logConst - 0.5 * s;
}

// Takes the best component instead of summing them, which matches the way Estimate assigns frames.
// An empty mixture scores negative infinity.
double State::Score(const Feature& x) const
{
    double best = kNegInf;
    for (const Gaussian& g : mixture) best = std::max(best, g.LogLikelihood(x));
    return best;
}

void Hmm::SetFloor(const std::array<double, kFeatureDim>& globalVar, double share)
{
    // A global variance of 100 with share 0.01 gives a floor of 1, while 10 gives 0.1 and is
    // raised to 0.25. The floor is therefore above zero even for a constant feature.
    for (int32_t i = 0; i < kFeatureDim; ++i)
        floor_[static_cast<size_t>(i)] = std::max(globalVar[static_cast<size_t>(i)] * share, 0.25);
}

// Spreads the mandatory inner phones evenly over the loud stretch and gives the frames on both
// sides to silence. On false the utterance's alignment is left as it was.
bool Hmm::FlatAlign(TrainingUtterance* u)
{
    const std::vector<Feature>& f = u->features;
    const auto frames = static_cast<int32_t>(f.size());
    // Loud frames: energy term (item D - 1) within 30 dB of the utterance's loudest frame.
    int32_t loudest = std::numeric_limits<int32_t>::min();
    for (const Feature& x : f) loudest = std::max(loudest, x[kDim - 1]);
    int32_t first = 0, last = frames - 1;
    // With a loudest frame of 200, the loud stretch runs from the first to the last frame at 160
    // or above; quieter frames between them stay inside it.
    const int32_t threshold = loudest - 40;  // the energy term moves 1.6 per dB: 25 dB
    while (first < frames && f[static_cast<size_t>(first)][kDim - 1] < threshold) ++first;
    while (last > first && f[static_cast<size_t>(last)][kDim - 1] < threshold) --last;
    std::vector<int32_t> inner;
    for (size_t i = 1; i + 1 < u->transcript.phones.size(); ++i) {
        if (u->transcript.optional[i] == 0) inner.push_back(u->transcript.phones[i]);
    }
    const int32_t span = last - first + 1;
    // Every inner state needs at least one frame, and silence needs one at each end. The latter
    // also keeps the divisors first and frames - last - 1 below from being zero.
    if (inner.empty() || span < kStates * static_cast<int32_t>(inner.size()) || first < 1 || last > frames - 2) {
        return false;
    }
    u->alignment.assign(f.size(), kSilence * kStates);
    for (int32_t t = 0; t < first; ++t) u->alignment[static_cast<size_t>(t)] = kStates * kSilence + t * kStates / first;
    for (int32_t t = last + 1; t < frames; ++t) {
        u->alignment[static_cast<size_t>(t)] = kStates * kSilence + (t - last - 1) * kStates / (frames - last - 1);
    }
    const auto units = static_cast<int32_t>(inner.size()) * kStates;
    for (int32_t t = first; t <= last; ++t) {
        // With 12 frames and 6 units, offset 5 falls in unit 5 * 6 / 12 = 2. The offset is below
        // span, so the unit stays below units; the product is formed in 64 bits to avoid overflow.
        const int32_t unit = static_cast<int32_t>(static_cast<int64_t>(t - first) * units / span);
        u->alignment[static_cast<size_t>(t)] = kStates * inner[static_cast<size_t>(unit / kStates)] + unit % kStates;
    }
    return true;
}

// Viterbi search over the utterance's state graph. Both result vectors are cleared first and
// filled only on success, so an utterance that fails adds nothing to Estimate or Split.
double Hmm::Align(TrainingUtterance* u) const
{
    const std::vector<GraphState> g = graphOf(u->transcript, u->graphLabels);
    const size_t frames = u->features.size(), states = g.size();
    u->alignment.clear();
    u->states.clear();
    // A cheap early rejection only; utterances that pass it and still cannot reach the last state
    // are caught after the search.
    if (frames < states / 2 || states == 0) return kNegInf;
    std::vector<double> emission(frames * states);
    std::vector<double> cache(static_cast<size_t>(Labels()));
    for (size_t t = 0; t < frames; ++t) {
        // A label can occur at several places in the graph, so its score is computed once per
        // frame. NaN marks an entry not yet computed, since negative infinity is a possible score.
        std::fill(cache.begin(), cache.end(), std::numeric_limits<double>::quiet_NaN());
        for (size_t s = 0; s < states; ++s) {
            double& c = cache[static_cast<size_t>(g[s].label)];
            if (std::isnan(c)) c = states_[static_cast<size_t>(g[s].label)].Score(u->features[t]);
            emission[t * states + s] = c;
        }
    }
    std::vector<double> score(states, kNegInf), next(states);
    std::vector<int32_t> back(frames * states, -1);
    score[0] = emission[0];
    // An optional first phone may be left out by starting directly at state 3.
    if (states > 3 && u->transcript.optional[0] != 0) score[3] = emission[3];
    for (size_t t = 1; t < frames; ++t) {
        for (size_t s = 0; s < states; ++s) {
            const State& here = states_[static_cast<size_t>(g[s].label)];
            double best = score[s] + std::log(here.selfProb);
            int32_t from = static_cast<int32_t>(s);
            const auto consider = [&](size_t p) {
                // Leaving a state is charged with that state's own probability, for skips as well.
                // Estimate keeps selfProb within 0.05 to 0.95, so neither logarithm becomes
                // infinite for the states it updates.
                const double v = score[p] + std::log(1.0 - states_[static_cast<size_t>(g[p].label)].selfProb);
                // On a tie the path stays where it is, or keeps the neighbouring state over the
                // skip.
                if (v > best) {
                    best = v;
                    from = static_cast<int32_t>(p);
                }
            };
            if (s > 0) consider(s - 1);
            if (g[s].skipFrom >= 0) consider(static_cast<size_t>(g[s].skipFrom));
            next[s] = best + emission[t * states + s];
            back[t * states + s] = from;
        }
        score.swap(next);
    }
    size_t end = states - 1;
    double total = score[end];
    // The path must end in the last state; if that is unreachable, the vectors stay empty.
    if (!std::isfinite(total)) return kNegInf;
    u->alignment.assign(frames, 0);
    u->states.assign(frames, 0);
    // Walks the back pointers from the last frame; frame 0 has no predecessor to look up.
    for (size_t t = frames; t-- > 0;) {
        u->alignment[t] = g[end].label;
        u->states[t] = static_cast<int32_t>(end);
        if (t > 0) end = static_cast<size_t>(back[t * states + end]);
    }
    return total;
}

void Hmm::Estimate(const std::vector<TrainingUtterance>& data, int32_t threads)
{
    // Per label: the frames it was given, and its visits (runs of frames) for the self-loop probability.
    struct Acc {
        std::vector<std::array<double, kFeatureDim>> sum, sq;
        std::vector<double> count;
        double frames = 0, visits = 0;
    };
    std::vector<Acc> acc(states_.size());
    for (size_t l = 0; l < states_.size(); ++l) {
        const size_t k = states_[l].mixture.size();
        acc[l].sum.assign(k, {});
        acc[l].sq.assign(k, {});
        acc[l].count.assign(k, 0);
    }
    // One lock per label lets workers on different labels add up at the same time. The model
    // itself is only read in this phase and changes after parallelFor.
    std::vector<std::mutex> locks(states_.size());
    parallelFor(data.size(), threads, [&](size_t i) {
        const TrainingUtterance& u = data[i];
        for (size_t t = 0; t < u.alignment.size() && t < u.features.size(); ++t) {
            const auto l = static_cast<size_t>(u.alignment[t]);
            const State& s = states_[l];
            size_t bestK = 0;
            double best = kNegInf;
            for (size_t k = 0; k < s.mixture.size(); ++k) {
                const double v = s.mixture[k].LogLikelihood(u.features[t]);
                if (v > best) {
                    best = v;
                    bestK = k;
                }
            }
            // Alignment 4 4 4 5 5 4 gives label 4 four frames and two visits. Neighbouring graph
            // states with the same label count as one visit.
            const bool visit = t == 0 || u.alignment[t - 1] != u.alignment[t];
            std::lock_guard<std::mutex> hold(locks[l]);
            Acc& a = acc[l];
            for (int32_t d = 0; d < kFeatureDim; ++d) {
                const double x = u.features[t][static_cast<size_t>(d)];
                a.sum[bestK][static_cast<size_t>(d)] += x;
                a.sq[bestK][static_cast<size_t>(d)] += x * x;
            }
            a.count[bestK] += 1;
            a.frames += 1;
            if (visit) a.visits += 1;
        }
    });
    for (size_t l = 0; l < states_.size(); ++l) {
        State& s = states_[l];
        Acc& a = acc[l];
        // A label without frames keeps its mixture and self-loop probability.
        if (a.frames < 1) continue;
        std::vector<Gaussian> kept;
        for (size_t k = 0; k < s.mixture.size(); ++k) {
            if (a.count[k] < 2) continue;  // a component that won (almost) nothing is dropped
            Gaussian g;
            for (int32_t d = 0; d < kFeatureDim; ++d) {
                const auto i = static_cast<size_t>(d);
                g.mean[i] = a.sum[k][i] / a.count[k];
                // The mean of squares less the squared mean can be zero or, through rounding,
                // slightly negative, hence the floor.
                g.var[i] = std::max(a.sq[k][i] / a.count[k] - g.mean[i] * g.mean[i], floor_[i]);
            }
            // The divisor includes frames of dropped components, so the kept weights may add up to
            // less than one.
            g.weight = a.count[k] / a.frames;
            g.Prepare();
            kept.push_back(g);
        }
        // When every component is dropped the old mixture stays, though the self-loop probability
        // is still updated.
        if (!kept.empty()) s.mixture = std::move(kept);
        const double duration = a.frames / std::max(a.visits, 1.0);
        // Ten frames in two visits mean a duration of 5 and a probability of 0.8. The clamp leaves
        // both staying and leaving possible.
        s.selfProb = std::clamp(1.0 - 1.0 / std::max(duration, 1.0), 0.05, 0.95);
    }
}

// Uses the stored alignments to count each label's frames. The halves are only starting points,
// which the next Estimate moves to the frames they win.
void Hmm::Split(const std::vector<TrainingUtterance>& data, int32_t maximum, int32_t minFrames)
{
    std::vector<double> frames(states_.size(), 0);
    for (const TrainingUtterance& u : data) {
        for (int32_t l : u.alignment) frames[static_cast<size_t>(l)] += 1;
    }
    for (size_t l = 0; l < states_.size(); ++l) {
        State& s = states_[l];
        const auto k = static_cast<int32_t>(s.mixture.size());
        // Growth needs minFrames for each component after adding one: with k = 2 and minFrames =
        // 50, at least 150 frames. Splitting all of them would need 200.
        if (k >= maximum || frames[l] < static_cast<double>(minFrames) * (k + 1)) continue;
        // Split every component while the state may hold twice as many, else only the heaviest.
        std::vector<Gaussian> out;
        const bool all = 2 * k <= maximum && frames[l] >= static_cast<double>(minFrames) * 2 * k;
        size_t heaviest = 0;
        for (size_t i = 1; i < s.mixture.size(); ++i) {
            if (s.mixture[i].weight > s.mixture[heaviest].weight) heaviest = i;
        }
        for (size_t i = 0; i < s.mixture.size(); ++i) {
            const Gaussian& g = s.mixture[i];
            if (!all && i != heaviest) {
                out.push_back(g);
                continue;
            }
            Gaussian a = g, b = g;
            for (int32_t d = 0; d < kFeatureDim; ++d) {
                const auto j = static_cast<size_t>(d);
                // The halves move 0.2 standard deviations apart from the old mean in opposite
                // directions. Identical copies would tie on every frame, and Estimate would give
                // them all to the first.
                const double step = 0.2 * std::sqrt(g.var[j]);
                a.mean[j] += step;
                b.mean[j] -= step;
            }
            // Halving keeps the mixture's total weight, and the changed weight is why both halves
            // need Prepare again.
            a.weight = b.weight = g.weight / 2;
            a.Prepare();
            b.Prepare();
            out.push_back(a);
            out.push_back(b);
        }
        s.mixture = std::move(out);
    }
}

double alignAll(const Hmm& hmm, std::vector<TrainingUtterance>* data, int32_t threads, int32_t* failed)
{
    std::vector<double> scores(data->size());
    // Each task writes only its own utterance and score, so no locking is needed.
    parallelFor(data->size(), threads, [&](size_t i) { scores[i] = hmm.Align(&(*data)[i]); });
    double total = 0, frames = 0;
    *failed = 0;
    for (size_t i = 0; i < scores.size(); ++i) {
        if (std::isfinite(scores[i])) {
            total += scores[i];
            frames += static_cast<double>((*data)[i].features.size());
        } else {
            ++*failed;
        }
    }
    // The average is per frame over the utterances that aligned: -3000 and -1000 over 100 frames
    // each give -20. With none aligned it is negative infinity.
    return frames > 0 ? total / frames : kNegInf;
}

}  // namespace amtrain
