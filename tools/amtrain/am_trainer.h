// The training run: corpus manifests in, the model's engine collection out, with held-out figures.
//
// Manifest: one utterance a line, "AUDIO<TAB>TEXT"; AUDIO is raw 16-bit mono PCM at 11025 Hz (any name
// but .wav) or a WAV file of that format, relative to the manifest's folder unless absolute; TEXT is the
// words spoken (dictionary words; "<noise>" for a stretch of noise). Lines starting with "#" are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "am_eval.h"
#include "am_phones.h"

namespace amtrain {

// How large a language's model grows by default: the most labels (tree leaves) and Gaussian entries per
// label. US English: fewer labels than the labeller allows, each trained on more frames and with more
// entries, rank the right label higher for voices unlike the training voices (chosen, with the rejection
// content of am_model.h, on the recipe's held-out voices). Mandarin: 500 labels of 8 entries.
struct ModelSize {
    int32_t labels;
    int32_t mixtures;
};
inline constexpr ModelSize kSizeEnglish{250, 16};
inline constexpr ModelSize kSizeMandarin{500, 8};

struct TrainOptions {
    Language language = Language::English;  // Mandarin: pinyin dictionary, tonal finals and the pitch term
    std::string dictionary;
    std::string trainManifest;
    std::vector<std::string> testManifests;  // held-out sets, each scored over its own closed set
    std::string outFolder;
    std::string modelName = "tenus1";  // must begin with "t"
    int32_t threads = 8;
    int32_t mixtures = 0;  // most Gaussian entries per label; 0: the language's (ModelSize)
    int32_t labels = 0;  // most labels (tree leaves), below 555 (the labeller's no-label id); 0: the language's
    int32_t minLeafFrames = 100;  // fewest training frames of a tree leaf
    bool quiet = false;
};

struct ManifestLine {
    std::string audio;
    std::string text;
};

// False with a message when the manifest cannot be read; lines without a tab are an error too.
bool readManifest(const std::string& path, std::vector<ManifestLine>* out, std::string* error);
// 16-bit mono samples at 11025 Hz from raw PCM or a WAV file; false with a message otherwise.
bool readAudio(const std::string& path, std::vector<int16_t>* out, std::string* error);

// Trains and writes OUT/engdata.bin. Returns 0; 1 when an input cannot be read or the output written;
// 3 when training finds too little usable data. Messages and figures go to the strings; the result of
// the first held-out set also goes to *heldOut when given.
int32_t train(const TrainOptions& options, std::string* log, std::string* error, EvalResult* heldOut = nullptr);

}  // namespace amtrain
