// Held-out figures through the recogniser's labeller and the model's costs.
#include "am_eval.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <thread>

#include "am_model.h"
#include "frontend/frame_labeler.h"

namespace amtrain {

namespace {

// Each held-out utterance is turned into one table of label costs per frame, and the same table is
// searched twice: by transcriptCost for every candidate transcript and by loopCost without a
// transcript. Lower is better throughout. evaluate configures one labeller per worker before any
// thread starts, the workers fill result slots that belong to single utterances, and the totals
// are gathered in input order after the join. kInf marks unreachable states; a quarter of the
// type's maximum leaves room to add costs to it without overflow.
constexpr int64_t kInf = std::numeric_limits<int64_t>::max() / 4;

// Per frame, the cost of every label: its rank's cost, or the outside cost.
std::vector<std::vector<int32_t>> frameCosts(CEseFrameLabeller& labeler, const std::vector<int32_t>& rankCosts,
                                             int32_t labels, const std::vector<Feature>& features)
{
    std::vector<std::vector<int32_t>> out;
    for (const Feature& f : features) {
        // Entry 500 is the outside cost and rank r reads entry r + 1, so rankCosts needs at least
        // 501 entries and its entry 0 is not used here.
        std::vector<int32_t> cost(static_cast<size_t>(labels), rankCosts[500]);
        const int16_t* ids = labeler.LabelFrame(f.data());
        // Ranks run from worst to best so that the last write wins: a label listed at ranks 3 and
        // 0 first gets rankCosts[4], then keeps rankCosts[1].
        for (int32_t r = kLabelsPerFrame - 1; r >= 0; --r) {
            if (ids[r] >= 0 && ids[r] < labels)
                cost[static_cast<size_t>(ids[r])] = rankCosts[static_cast<size_t>(r) + 1];
        }
        out.push_back(std::move(cost));
    }
    return out;
}

// Viterbi cost of a transcript's state graph (optional phones may be skipped); transitions cost as the
// state's unit.
int64_t transcriptCost(const std::vector<std::vector<int32_t>>& costs, const TrainingUtterance& u,
                       const std::vector<int32_t>& unitOf, const std::vector<int32_t>& unitSelf,
                       const std::vector<int32_t>& unitForward)
{
    const Transcript& t = u.transcript;
    std::vector<int32_t> label, self, forward;
    std::vector<int32_t> skipFrom;
    for (size_t i = 0; i < t.phones.size(); ++i) {
        for (int32_t s = 0; s < kStates; ++s) {
            const size_t at = kStates * i + static_cast<size_t>(s);
            // The utterance's own graph labels take precedence; a position beyond their end falls
            // back to the plain label of the phone's state.
            label.push_back(at < u.graphLabels.size() ? u.graphLabels[at] : kStates * t.phones[i] + s);
            self.push_back(unitSelf[static_cast<size_t>(unitOf[static_cast<size_t>(label.back())])]);
            forward.push_back(unitForward[static_cast<size_t>(unitOf[static_cast<size_t>(label.back())])]);
            // Only a phone's first state can be reached by a skip, and only when a phone exists
            // before the optional one. For i = 2 the source is kStates - 1, the last state of
            // phone 0.
            skipFrom.push_back(s == 0 && i >= 2 && t.optional[i - 1] != 0 ? static_cast<int32_t>(kStates * (i - 1) - 1)
                                                                          : -1);
        }
    }
    const size_t n = label.size();
    std::vector<int64_t> score(n, kInf), next(n);
    if (costs.empty()) return kInf;
    // Only the first state starts with a finite score, so every path begins there.
    score[0] = costs[0][static_cast<size_t>(label[0])];
    for (size_t f = 1; f < costs.size(); ++f) {
        for (size_t s = 0; s < n; ++s) {
            // Staying costs the state's own self cost, while moving on costs the forward cost of
            // the state being left, so skips are charged at their source too.
            int64_t best = score[s] + self[s];
            if (s > 0) best = std::min(best, score[s - 1] + forward[s - 1]);
            if (skipFrom[s] >= 0) {
                const auto from = static_cast<size_t>(skipFrom[s]);
                best = std::min(best, score[from] + forward[from]);
            }
            // The cap stops unreachable scores from growing frame after frame.
            next[s] = std::min(kInf, best + costs[f][static_cast<size_t>(label[s])]);
        }
        score.swap(next);
    }
    // A path must finish in the last state; with too few frames to get there the result stays
    // kInf.
    return score[n - 1];
}

// The free phone loop over units (the decoder's filler): a unit costs its best label; any phone after
// any phone, no re-entry cost.
int64_t loopCost(const std::vector<std::vector<int32_t>>& labelCosts, const std::vector<int32_t>& unitOf,
                 const std::vector<int32_t>& self, const std::vector<int32_t>& forward)
{
    const size_t n = self.size();
    std::vector<std::vector<int32_t>> costs;
    for (const auto& frame : labelCosts) {
        // Several labels may share a unit, whose cost is the lowest among them. A unit without
        // labels keeps the 32-bit maximum, which is finite but prohibitive.
        std::vector<int32_t> unit(n, std::numeric_limits<int32_t>::max());
        for (size_t l = 0; l < frame.size(); ++l) {
            int32_t& c = unit[static_cast<size_t>(unitOf[l])];
            c = std::min(c, frame[l]);
        }
        costs.push_back(std::move(unit));
    }
    std::vector<int64_t> score(n, kInf), next(n);
    // Each run of kStates consecutive units forms one phone, so paths may start at any multiple of
    // kStates.
    for (size_t s = 0; s < n; s += kStates) score[s] = costs[0][s];
    for (size_t f = 1; f < costs.size(); ++f) {
        int64_t exit = kInf;
        // The cheapest way out of any phone is found once per frame from the previous scores and
        // offered to every phone's first state, which avoids comparing all pairs of phones.
        for (size_t s = kStates - 1; s < n; s += kStates) exit = std::min(exit, score[s] + forward[s]);
        for (size_t s = 0; s < n; ++s) {
            int64_t best = score[s] + self[s];
            best = std::min(best, s % kStates == 0 ? exit : score[s - 1] + forward[s - 1]);
            next[s] = std::min(kInf, best + costs[f][s]);
        }
        score.swap(next);
    }
    int64_t best = kInf;
    // Only complete phones count: the path has to end in some phone's last state.
    for (size_t s = kStates - 1; s < n; s += kStates) best = std::min(best, score[s]);
    return best;
}

}  // namespace

bool evaluate(const modelwriter::Bytes& record, const std::vector<int32_t>& rankCosts,
              const std::vector<int32_t>& unitOf, const std::vector<int32_t>& self, const std::vector<int32_t>& forward,
              const std::vector<TrainingUtterance>& data, const std::vector<std::string>& texts, int32_t threads,
              EvalResult* out)
{
    const auto labels = static_cast<int32_t>(unitOf.size());
    std::vector<std::string> set;
    std::vector<const TrainingUtterance*> candidates;
    for (size_t i = 0; i < data.size(); ++i) {
        // set and candidates grow together, so one index serves both. Texts a, b, a give two
        // candidates, taken from data[0] and data[1].
        if (std::find(set.begin(), set.end(), texts[i]) == set.end()) {
            set.push_back(texts[i]);
            candidates.push_back(&data[i]);
        }
    }
    const auto count = static_cast<size_t>(std::max(1, threads));
    std::vector<CEseFrameLabeller> labelers(count);
    for (CEseFrameLabeller& l : labelers) {
        // Failure here returns before *out is touched and before any thread runs.
        if (l.Configure(record.data(), static_cast<uint32_t>(record.size())) != 0) return false;
    }
    std::vector<int32_t> chosen(data.size(), -1);
    std::vector<double> ratio(data.size(), 0);
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (size_t t = 0; t < count; ++t) {
        pool.emplace_back([&, t] {
            // The shared counter hands each index to exactly one worker, so writes to chosen[i]
            // and ratio[i] need no lock.
            for (size_t i = next++; i < data.size(); i = next++) {
                const auto costs = frameCosts(labelers[t], rankCosts, labels, data[i].features);
                int64_t best = kInf;
                for (size_t c = 0; c < candidates.size(); ++c) {
                    const int64_t v = transcriptCost(costs, *candidates[c], unitOf, self, forward);
                    // The strict comparison keeps the earlier candidate on a tie, and a candidate
                    // at kInf is never chosen, which leaves -1.
                    if (v < best) {
                        best = v;
                        chosen[i] = static_cast<int32_t>(c);
                    }
                }
                const int64_t loop = loopCost(costs, unitOf, self, forward);
                // A transcript cost of 1200 against a loop cost of 1000 gives 1.2; a loop cost of
                // zero or less would not divide sensibly and yields 1.0.
                ratio[i] = loop > 0 ? static_cast<double>(best) / static_cast<double>(loop) : 1.0;
            }
        });
    }
    for (std::thread& t : pool) t.join();
    *out = EvalResult();
    for (size_t i = 0; i < data.size(); ++i) {
        ++out->utterances;
        const std::string& got = chosen[i] >= 0 ? set[static_cast<size_t>(chosen[i])] : std::string("(none)");
        if (got == texts[i]) {
            ++out->correct;
        } else {
            out->errors.push_back(texts[i] + " => " + got);
        }
        out->ratios.push_back(ratio[i]);
    }
    return true;
}

}  // namespace amtrain
