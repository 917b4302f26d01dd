// Frame labeller: three-level Gaussian preselection that turns a feature vector (static, first and second
// differences) into a ranked list of acoustic label ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Speech-detector record (configuration item 2; signed 32-bit words; offsets are bytes from its start):
//   0 D   1 clusters   3 selection capacity   10 clusters of the first membership table   11 members (the
//   parents of the second table)   12 second-level entries (label-map size)   14 label capacity   19 Qd
//   scored slots   21 Lv levels per slot   22, 24 working sizes   26, 27 beams   28, 29 budgets   30 L ids
//   per frame   32..34 level tables T0, T1, T2   35..37 level indices (signed bytes, Qd per cluster,
//   member, entry)   38..40 constants (one per cluster, member, entry)   57, 58 membership counts (one
//   per cluster, one per member)   59 label map (one label id per entry)
// Per-dimension mode when Qd = 3 D: T0, T1 and T2 hold Qd x Lv values. Paired mode otherwise: T0 holds
// Qd x Lv values, T1 and T2 (2 Qd - 1) x Lv; slot 0 scores item 0, slot j >= 1 items 2j - 1 and 2j.
// A level score is (T2 + x) x T1 x x + T0; a prototype's score is (constant + its level scores) >> 1.
class CEseFrameLabeller {
public:
    static constexpr int32_t kNoLabel = 555;

    virtual ~CEseFrameLabeller() = default;
    // 0, or -10 when the record is short, a count is inconsistent or a table lies outside it.
    virtual int32_t Configure(const uint8_t* record, uint32_t size);
    virtual int32_t ReleaseResources();

    // Labels a vector of 3 D items; returns L ids (valid until the next call).
    const int16_t* LabelFrame(const int32_t* vector);

    int32_t LabelsPerFrame() const { return l_; }
    int32_t Dimension() const { return d_; }

    struct Candidate {
        int32_t score;
        int32_t cost;
    };
    // The candidates kept by one selection, in index order (see the record's beams and budgets).
    static void Select(const std::vector<Candidate>& candidates, int32_t budget, int32_t threshold,
                       std::vector<int32_t>* selected);

private:
    int32_t ScorePrototype(const std::vector<int32_t>& indices, const std::vector<int32_t>& constants, int32_t p) const;

    int32_t d_ = 0, clusters_ = 0, members_ = 0, entries_ = 0, qd_ = 0, lv_ = 0;
    int32_t beam1_ = 0, beam2_ = 0, budget1_ = 0, budget2_ = 0, l_ = 0;
    bool perDimension_ = true;
    std::vector<int32_t> t0_, t1_, t2_;
    std::vector<int32_t> clusterIdx_, memberIdx_, entryIdx_;
    std::vector<int32_t> clusterConst_, memberConst_, entryConst_;
    std::vector<int32_t> clusterCount_, memberCount_;
    std::vector<int32_t> clusterFirst_, memberFirst_;  // first child of each parent
    std::vector<int32_t> labelMap_;
    std::vector<int32_t> scratch_;  // label id -> place in the label list, -1 between uses
    std::vector<int32_t> levels_;  // Qd x Lv level scores of the current frame
    std::vector<int16_t> out_;
};
