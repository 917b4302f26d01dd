// Turning trained phone HMMs into the recogniser's init-data records: the labeller's quantised
// three-level prototypes, the speech/silence classifier, rank costs, the decoders' records and the model
// description with its phones and state trees.
//
// Units and labels: state s of phone p (am_phones.h) is unit 3 p + s. Phone p's state list (number g, its
// tree group) names trees 3 g, 3 g + 1 and 3 g + 2 (one per state); tree 3 g + s asks about the phones
// before and after p within the word and about p itself (am_tree.h), and its leaf is the label of the
// state. Labels are numbered in unit order; the label-to-unit table maps each label to its unit, the
// unit-to-phone-symbol table unit 3 p + s to p.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "am_features.h"
#include "am_hmm.h"
#include "am_tree.h"

namespace amtrain {

inline constexpr int32_t kLabelsPerFrame = 64;  // L
inline constexpr int32_t kLevels = 64;  // quantised levels per slot
inline constexpr int32_t kCostScale = 500;  // costs are -500 ln P
inline constexpr int32_t kBaseformRows = 2;  // penalty settings after the first
// The recognition decoder's rejection content of a language: the frame cost it adds to every rank cost, far
// above what the filler pays a frame, so that its ratio of path to filler scores measures a per-frame margin;
// the base K0 of the rejection factor K = K0 - K1 R (the result is accepted while its score stays within
// K / 100 times the filler's); and a cost on leaving a phone's last state, paid by the words' phones and the
// filler's alike: a command's path pays it once a phone it says, while the free phone loop, which hops
// between phones to follow a voice it fits badly, pays it at every hop, so such a voice's right commands
// come closer to the filler and other grammars' phrases do not; and the weight of the rank costs against the
// frame and state costs: the training speech ranks its own labels higher than any other voice does, so its
// rank histogram overstates what a worse rank says, and a weight below 1 lets a voice unlike the training
// voices lose less for every frame whose right label comes second or third. All chosen on the recipes'
// held-out voices: the smallest R with fewer than 5% false accepts in every condition and the accuracy goals
// kept falls at R = 5. US English (the model of kSizeEnglish, am_trainer.h): 4 nats a frame, 2 nats a phone,
// rank costs weighted 0.75, K / 100 from 1.25 (R = 1) through 1.21 (R = 5) to 1.16 (R = 10). Mandarin, whose
// phrases lie closer to the filler: 8 nats a frame, none a phone, the rank costs unweighted, 1.24 (R = 1),
// 1.20 (R = 5), 1.15 (R = 10).
struct RejectionContent {
    int32_t frameCost;
    int32_t base;
    int32_t phoneExit;
    double rankWeight;
};
inline constexpr RejectionContent kRejectionEnglish{4 * kCostScale, 126, 2 * kCostScale, 0.75};
inline constexpr RejectionContent kRejectionMandarin{8 * kCostScale, 125, 0, 1.0};
inline constexpr int32_t kRejectionStep = 1;

struct LabelerStats {
    int32_t clusters = 0, members = 0, entries = 0;
    int32_t memberBudget = 0, entryBudget = 0;
    double scale = 0;  // C: level scores are C times log-likelihoods
    int64_t worstCase = 0;  // the largest prototype sum the feature range allows
};

// The labeller record (item 2) for the states of `hmm`; `low`, `high` are the feature ranges seen in
// training, which bound the 32-bit sums.
Bytes labelerRecord(const Hmm& hmm, const std::array<double, kFeatureDim>& globalVar,
                    const std::array<double, kFeatureDim>& low, const std::array<double, kFeatureDim>& high,
                    int32_t threads, LabelerStats* stats);

// Speech/silence classifier record (item 9) from classifier-stream frames of speech and of non-speech;
// `zeros`, frames of digital silence, give the silence mixture one component of their own.
Bytes classifierRecord(const std::vector<RawVector>& speech, const std::vector<RawVector>& silence,
                       const std::vector<RawVector>& zeros = {});

// Rank costs (index 1 .. L for ranks 1 .. L, 500 for a label outside the list; 501 entries, all >= 0)
// from how often the aligned label came at each rank in the real labeller's lists, times `weight`.
std::vector<int32_t> rankCosts(const std::vector<int64_t>& histogram, int64_t outside, int32_t labels,
                               double weight = 1.0);
// The histogram of the aligned label's rank over the data, labelled by the labeller of `record`.
bool rankHistogram(const Bytes& record, const std::vector<TrainingUtterance>& data, int32_t threads,
                   std::vector<int64_t>* histogram, int64_t* outside);

// Per-unit self-loop and forward costs from the self-loop probabilities of the context-independent
// model's states (one state a unit).
void stateCosts(const Hmm& units, std::vector<int32_t>* self, std::vector<int32_t>* forward);
// The same with `phoneExit` added to the forward cost of every phone's last state: the costs the recognition
// decoder's words and filler read from the model description.
void recognitionStateCosts(const Hmm& units, int32_t phoneExit, std::vector<int32_t>* self,
                           std::vector<int32_t>* forward);

// The recognition decoder's rank costs: `costs` with the frame cost `frameCost` added to every rank.
std::vector<int32_t> decoderRankCosts(const std::vector<int32_t>& costs, int32_t frameCost);
// The recognition decoder's record (item 3), with decoderRankCosts(costs, rejection.frameCost) as its
// rank-cost table and K0 = rejection.base.
Bytes recognitionDecoderRecord(int32_t labels, const std::vector<int32_t>& costs,
                               const RejectionContent& rejection = kRejectionEnglish);
// Baseform decoder (item 4): phone-to-phone transition costs from the phone bigrams of a
// context-independent alignment (labels 3 p + s).
Bytes baseformDecoderRecord(const Hmm& units, const std::vector<TrainingUtterance>& data);
// Model description (item 11): phones, names, trees, tables; `phoneExit` is added to the forward cost of
// every phone's last state. Needs at least 112 labels (the question table starts at the byte offset that
// equals the label count, the word both readers share).
Bytes modelRecord(const PhoneTrees& trees, const Hmm& units, const std::vector<int32_t>& costs, int32_t phoneExit = 0);

// Port capacities for `seconds` of speech.
Bytes audioPortRecord(double seconds);
Bytes featurePortRecord(double seconds);
Bytes labelPortRecord(double seconds);

}  // namespace amtrain
