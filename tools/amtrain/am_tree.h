// State trees: each phone state's models split by questions about the neighbouring phones within the
// word (the phone before and after; silence stands for the word's edge), the phone two before (for a
// word's first phone the previous word's last phone, silence after a pause) and, for phones that share their
// trees (am_phones.h treeGroup), about the phone itself, grown greedily by the likelihood gain of single
// Gaussians on the frames of a context-independent alignment. Tree 3 g + s serves state s of the phones
// of group g. Each leaf is one label. Silence and noise keep one label a state.
//
// Questions: question q asks whether the phone is in class q; its value in a tree node is q x P (P the
// phone count), an offset into the question table of Q x P bytes where byte q x P + p is 1 when phone p
// is in class q.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "am_hmm.h"

namespace amtrain {

struct PhoneClass {
    const char* name;
    std::vector<std::string> phones;
};
// The phone classes the trees may ask about (broad classes, then one class per phone).
const std::vector<PhoneClass>& phoneClasses();

struct TreeNode {
    int32_t question = -1;  // -1: a leaf
    int32_t context = 0;  // -2 the phone two before, -1 the phone before, 0 the phone itself, +1 the phone after
    int32_t no = 0, yes = 0;  // children; for a leaf `yes` is the label
};

class PhoneTrees {
public:
    // Grows the trees of every group state (3 g + s) from the aligned frames of `data` (their `states` and
    // transcripts), up to `maxLabels` labels in all, each leaf with at least `minFrames` frames.
    void Build(const std::vector<TrainingUtterance>& data, int32_t maxLabels, int32_t minFrames,
               const std::array<double, kFeatureDim>& floor);
    int32_t Labels() const { return static_cast<int32_t>(unitOfLabel_.size()); }
    int32_t UnitOf(int32_t label) const { return unitOfLabel_[static_cast<size_t>(label)]; }
    const std::vector<int32_t>& UnitOfLabel() const { return unitOfLabel_; }
    // The label of a unit between the phones `left` and `right`, `left2` the phone before `left` (silence
    // when not given).
    int32_t Label(int32_t unit, int32_t left, int32_t right) const;
    int32_t Label(int32_t unit, int32_t left2, int32_t left, int32_t right) const;
    // The labels of every state of a transcript (context: the transcript's neighbours).
    std::vector<int32_t> TranscriptLabels(const Transcript& t) const;
    const std::vector<TreeNode>& Nodes() const { return nodes_; }
    const std::vector<int32_t>& Roots() const { return roots_; }
    // The question table (Q x P bytes).
    std::vector<uint8_t> QuestionTable() const;
    // The Gaussian of each label's frames (the leaves' statistics).
    const std::vector<Gaussian>& LeafGaussians() const { return leafGaussians_; }

private:
    std::vector<TreeNode> nodes_;
    std::vector<int32_t> roots_;  // per unit
    std::vector<int32_t> unitOfLabel_;
    std::vector<Gaussian> leafGaussians_;
};

}  // namespace amtrain
