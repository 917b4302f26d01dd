// Held-out figures: utterances labelled by the recogniser's own labeller, scored with the model's rank
// costs and state costs by a Viterbi search over a closed set of transcripts, and against a free phone
// loop (the decoder's filler) for the rejection ratio.
#pragma once

#include <string>
#include <vector>

#include "am_hmm.h"
#include "model_writer.h"

namespace amtrain {

struct EvalResult {
    int32_t utterances = 0, correct = 0;
    std::vector<double> ratios;  // best transcript score / phone-loop score, per utterance
    std::vector<std::string> errors;  // "reference => chosen"
};

// `texts[i]` is the text of `data[i]` (whose graph labels are set); the closed set is the distinct texts.
// `unitOf` maps labels to units, `self` and `forward` are per unit. False when the labeller record cannot
// be configured.
bool evaluate(const modelwriter::Bytes& labeler, const std::vector<int32_t>& rankCosts,
              const std::vector<int32_t>& unitOf, const std::vector<int32_t>& self, const std::vector<int32_t>& forward,
              const std::vector<TrainingUtterance>& data, const std::vector<std::string>& texts, int32_t threads,
              EvalResult* out);

}  // namespace amtrain
