// Frame labeller: level scores, the cluster, member and entry stages, selection and label ranking.
#include "frontend/frame_labeler.h"

#include <algorithm>
#include <new>
#include <numeric>

#include "engine/ese_codes.h"
#include "frontend/fixed_point.h"
#include "frontend/model_data.h"

using ese::wrapAdd;
using ese::wrapMul;
using ese::wrapSub;

namespace {

// Configure copies a binary record into tables and checks its counts, child ranges and indices
// once, so that LabelFrame can index them on each frame without further tests. LabelFrame first
// fills levels_, which ScorePrototype then sums for clusters, members and entries alike. After
// each of the first two stages Select decides which parents are expanded, so only the children of
// kept parents are scored. Entries finally collapse into labels through scratch_, and the best ids
// go to out_. These three buffers are reused from call to call, so one object handles one frame at
// a time.
constexpr int32_t kMaxLabelId = 32767;
// Also bounds the product Qd x Lv, which keeps 32-bit index arithmetic such as q * lv_ + k in
// range.
constexpr int32_t kMaxCount = 1 << 20;

// Children of each parent start after those of the parents before it.
bool firstChildren(const std::vector<int32_t>& counts, int32_t total, std::vector<int32_t>* first)
{
    // A running sum: counts {2, 0, 3} with total 5 give starts {0, 2, 2}; a parent without
    // children shares its start with the next one.
    first->assign(counts.size(), 0);
    int64_t at = 0;
    for (size_t p = 0; p < counts.size(); ++p) {
        if (counts[p] < 0) return false;
        (*first)[p] = static_cast<int32_t>(at);
        // The sum is 64-bit and tested after each parent, so a huge count is refused before a
        // start index is narrowed to 32 bits.
        at += counts[p];
        if (at > total) return false;
    }
    // A sum below the total would leave children that belong to no parent, so it fails too.
    return at == total;
}

}  // namespace

// Empties the tables but leaves the counts as they were, so LabelFrame needs a new successful
// Configure afterwards.
int32_t CEseFrameLabeller::ReleaseResources()
{
    for (auto* v :
         {&t0_, &t1_, &t2_, &clusterIdx_, &memberIdx_, &entryIdx_, &clusterConst_, &memberConst_, &entryConst_,
          &clusterCount_, &memberCount_, &clusterFirst_, &memberFirst_, &labelMap_, &scratch_, &levels_}) {
        v->clear();
    }
    out_.clear();
    return kEseOk;
}

int32_t CEseFrameLabeller::Configure(const uint8_t* record, uint32_t size)
{
    // Runs before anything is read, so a failed call leaves no tables of the previous model
    // behind.
    ReleaseResources();
    const ese::ModelData data(record, size);
    int32_t w[60];
    for (uint32_t i = 0; i < 60; ++i) {
        if (!data.Word(i, &w[i])) return kEseErrNoMemory;
    }
    d_ = w[0];
    clusters_ = w[1];
    members_ = w[11];
    entries_ = w[12];
    qd_ = w[19];
    lv_ = w[21];
    beam1_ = w[26];
    beam2_ = w[27];
    budget1_ = w[28];
    budget2_ = w[29];
    l_ = w[30];
    const bool counts = d_ >= 1 && d_ <= 4096 && clusters_ >= 1 && clusters_ <= kMaxCount && w[10] == clusters_ &&
        members_ >= 0 && members_ <= kMaxCount && entries_ >= 0 && entries_ <= kMaxCount && qd_ >= 1 && lv_ >= 1 &&
        int64_t{qd_} * lv_ <= kMaxCount && l_ >= 0 && l_ <= 4096;
    if (!counts) return kEseErrNoMemory;
    // With D = 13 the vector has 39 items: Qd = 39 selects per-dimension mode, and paired mode
    // allows at most Qd = 20, whose last slot reads items 37 and 38.
    perDimension_ = qd_ == 3 * d_;
    // Paired mode reads items up to 2 Qd - 2 of the 3 D-item vector.
    if (!perDimension_ && 2 * int64_t{qd_} - 1 > 3 * int64_t{d_}) return kEseErrNoMemory;
    const int64_t scaleBlocks = perDimension_ ? qd_ : 2 * int64_t{qd_} - 1;
    try {
        bool ok = data.Table(w[32], int64_t{qd_} * lv_, 4, &t0_) && data.Table(w[33], scaleBlocks * lv_, 4, &t1_) &&
            data.Table(w[34], scaleBlocks * lv_, 4, &t2_) &&
            data.Table(w[35], int64_t{clusters_} * qd_, 1, &clusterIdx_) &&
            data.Table(w[36], int64_t{members_} * qd_, 1, &memberIdx_) &&
            data.Table(w[37], int64_t{entries_} * qd_, 1, &entryIdx_) &&
            data.Table(w[38], clusters_, 4, &clusterConst_) && data.Table(w[39], members_, 4, &memberConst_) &&
            data.Table(w[40], entries_, 4, &entryConst_) && data.Table(w[57], clusters_, 4, &clusterCount_) &&
            data.Table(w[58], members_, 4, &memberCount_) && data.Table(w[59], entries_, 4, &labelMap_);
        // The child counts must add up exactly to the members and the entries; this is what keeps
        // every expanded child id inside its table.
        ok = ok && firstChildren(clusterCount_, members_, &clusterFirst_) &&
            firstChildren(memberCount_, entries_, &memberFirst_);
        // ScorePrototype uses these indices as offsets into a row of Lv level scores, so a
        // negative or too large one must be refused here.
        for (const auto* indices : {&clusterIdx_, &memberIdx_, &entryIdx_}) {
            for (int32_t k : *indices) ok = ok && k >= 0 && k < lv_;
        }
        // The largest id sizes scratch_, and the upper limit lets an id fit the 16-bit output.
        // Without entries it stays -1 and scratch_ is empty.
        int32_t largest = -1;
        for (int32_t id : labelMap_) {
            ok = ok && id >= 0 && id <= kMaxLabelId;
            largest = std::max(largest, id);
        }
        if (!ok) {
            ReleaseResources();
            return kEseErrNoMemory;
        }
        scratch_.assign(static_cast<size_t>(largest + 1), -1);
        levels_.assign(static_cast<size_t>(qd_) * static_cast<size_t>(lv_), 0);
        out_.assign(static_cast<size_t>(l_), kNoLabel);
    } catch (const std::bad_alloc&) {
        ReleaseResources();
        return kEseErrNoMemory;
    }
    return kEseOk;
}

// Adds the constant of prototype p and one level score per slot, chosen by row p of the index
// table. The level scores must already belong to the current frame. The final shift rounds down: a
// sum of -3 gives -2.
int32_t CEseFrameLabeller::ScorePrototype(const std::vector<int32_t>& indices, const std::vector<int32_t>& constants,
                                          int32_t p) const
{
    int32_t sum = constants[static_cast<size_t>(p)];
    const int32_t* idx = indices.data() + static_cast<size_t>(p) * static_cast<size_t>(qd_);
    for (int32_t q = 0; q < qd_; ++q) sum = wrapAdd(sum, levels_[static_cast<size_t>(q * lv_ + idx[q])]);
    return sum >> 1;
}

// Tries the threshold first and falls back to ranking by score when the kept candidates cost more
// than the budget. The threshold pass may select nothing at all, which the caller has to accept.
void CEseFrameLabeller::Select(const std::vector<Candidate>& c, int32_t budget, int32_t threshold,
                               std::vector<int32_t>* selected)
{
    selected->clear();
    // A lone candidate is kept whatever its score and cost.
    if (c.size() <= 1) {
        if (!c.empty()) selected->push_back(0);
        return;
    }
    // Only a negative threshold is applied; with zero or above the choice rests on the budget
    // alone.
    if (threshold < 0) {
        int64_t taken = 0;
        bool over = false;
        for (size_t i = 0; i < c.size(); ++i) {
            if (taken > budget) {
                over = true;
                break;
            }
            if (c[i].score >= threshold) {
                selected->push_back(static_cast<int32_t>(i));
                taken += c[i].cost;
            }
        }
        // A total equal to the budget still passes: costs 3 and 2 fit a budget of 5, while 3 and 3
        // lead to the ranking below.
        if (!over && taken <= budget) return;
        selected->clear();
    }
    // Best first until the budget is reached; everything scoring at least the last accepted score is kept.
    std::vector<int32_t> order(c.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return c[a].score > c[b].score; });
    int64_t taken = 0;
    // Starts at the lowest score, so everything is kept if the budget is never reached.
    int32_t cutOff = c[static_cast<size_t>(order.back())].score;
    for (int32_t i : order) {
        taken += c[static_cast<size_t>(i)].cost;
        // The candidate that reaches the budget is included, and so are its ties. Scores -10, -20,
        // -20, -30 at cost 3 each with budget 5 give cut-off -20 and keep three candidates.
        if (taken >= budget) {
            cutOff = c[static_cast<size_t>(i)].score;
            break;
        }
    }
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i].score >= cutOff) selected->push_back(static_cast<int32_t>(i));
    }
}

const int16_t* CEseFrameLabeller::LabelFrame(const int32_t* x)
{
    // Level scores.
    for (int32_t q = 0; q < qd_; ++q) {
        for (int32_t k = 0; k < lv_; ++k) {
            const size_t at = static_cast<size_t>(q * lv_ + k);
            int32_t s;
            if (perDimension_ || q == 0) {
                const int32_t v = x[q];
                // A parabola in v: T0 = -9, T1 = -1, T2 = -6 give 0 at v = 3 and -4 at v = 5, the
                // negative squared distance from 3.
                s = wrapAdd(wrapMul(wrapMul(wrapAdd(t2_[at], v), t1_[at]), v), t0_[at]);
            } else {
                const size_t blockA = static_cast<size_t>((2 * q - 1) * lv_ + k);
                const size_t blockB = static_cast<size_t>((2 * q) * lv_ + k);
                const int32_t x1 = x[2 * q - 1], x2 = x[2 * q];
                s = wrapAdd(wrapAdd(wrapMul(wrapMul(wrapAdd(t2_[blockA], x1), t1_[blockA]), x1),
                                    wrapMul(wrapMul(wrapAdd(t2_[blockB], x2), t1_[blockB]), x2)),
                            t0_[at]);
            }
            levels_[at] = s;
        }
    }
    // This is -2^30, the lowest value a score can have after its halving shift, so any cluster can
    // replace it.
    int32_t best = -1073741824;
    std::vector<Candidate> candidates;
    std::vector<int32_t> ids;
    std::vector<int32_t> chosen;
    // Clusters.
    candidates.resize(static_cast<size_t>(clusters_));
    for (int32_t g = 0; g < clusters_; ++g) {
        // The cost of a cluster is its member count, so the first budget limits how many members
        // get scored.
        candidates[static_cast<size_t>(g)] = {ScorePrototype(clusterIdx_, clusterConst_, g),
                                              clusterCount_[static_cast<size_t>(g)]};
        best = std::max(best, candidates[static_cast<size_t>(g)].score);
    }
    Select(candidates, budget1_, wrapSub(best, beam1_), &chosen);
    for (int32_t g : chosen) {
        for (int32_t m = 0; m < clusterCount_[static_cast<size_t>(g)]; ++m)
            ids.push_back(clusterFirst_[static_cast<size_t>(g)] + m);
    }
    // Members.
    candidates.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        candidates[i] = {ScorePrototype(memberIdx_, memberConst_, ids[i]), memberCount_[static_cast<size_t>(ids[i])]};
        // best carries over from the clusters, so the beam is measured from the best score of both
        // levels and may exclude every member.
        best = std::max(best, candidates[i].score);
    }
    Select(candidates, budget2_, wrapSub(best, beam2_), &chosen);
    std::vector<int32_t> entries;
    for (int32_t i : chosen) {
        const int32_t m = ids[static_cast<size_t>(i)];
        for (int32_t e = 0; e < memberCount_[static_cast<size_t>(m)]; ++e)
            entries.push_back(memberFirst_[static_cast<size_t>(m)] + e);
    }
    // Entries collapse into labels, each keeping its best score.
    std::vector<std::pair<int32_t, int32_t>> labels;  // (score, id)
    for (int32_t e : entries) {
        const int32_t score = ScorePrototype(entryIdx_, entryConst_, e);
        const int32_t id = labelMap_[static_cast<size_t>(e)];
        // Holds the position of the label in the list, or -1 if it is new. Entries with labels 7,
        // 3, 7 and scores -5, -8, -2 give (-2, 7) and (-8, 3).
        int32_t& place = scratch_[static_cast<size_t>(id)];
        if (place < 0) {
            place = static_cast<int32_t>(labels.size());
            labels.emplace_back(score, id);
        } else if (score > labels[static_cast<size_t>(place)].first) {
            labels[static_cast<size_t>(place)].first = score;
        }
    }
    // Only the places used are put back to -1; a leftover position would point into the list of
    // the next frame.
    for (const auto& label : labels) scratch_[static_cast<size_t>(label.second)] = -1;
    // Stable, so labels with equal scores stay in the order in which they were first met.
    std::stable_sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const size_t n = std::min(static_cast<size_t>(l_), labels.size());
    // A short list is filled up with its last label: L = 4 with labels 7, 3 gives 7, 3, 3, 3. An
    // empty list gives kNoLabel throughout.
    for (size_t i = 0; i < static_cast<size_t>(l_); ++i) {
        if (labels.empty()) {
            out_[i] = kNoLabel;
        } else {
            out_[i] = static_cast<int16_t>(labels[std::min(i, n - 1)].second);
        }
    }
    return out_.data();
}
