// The tone model: a small self-made model in the recogniser's own data formats, and the test audio that
// goes with it. It is a fixture for driving the recogniser end to end, not a speech model.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tonemodel {

using Bytes = std::vector<uint8_t>;

// One steady tone of the model: its label text and id, its frequency and whether a word is made of it.
struct Tone {
    const char* label;
    int32_t labelId;
    double frequency;
    bool isWord;
};
// The tones a, b, c (words) and d (no word); the label "sil" (id 0) is silence.
const std::vector<Tone>& tones();
inline constexpr int32_t kSilenceLabel = 0;
inline constexpr uint32_t kSampleRate = 11025;
inline constexpr uint32_t kEngineBaseId = 1000;  // the eleven init-data blocks are 1000 to 1010
inline constexpr uint32_t kVocabularySetId = 1000;
inline constexpr uint32_t kExternalListSetId = 1001;  // the variant with an external-list section
inline constexpr uint32_t kBeepId = 1000;
inline constexpr const char* kModelName = "tone01";

// The eleven init-data resources, each a text header followed by its item block, in the order
// "RESDSP" .. "RESPCH"; the last (pitch) is empty: the model has no pitch term.
std::vector<Bytes> initDataResources();
// The vocabulary-set image's body: vocabulary 1 "tones" (alpha, beta, gamma of tones a, b, c, in any
// order, annotations 1, 2, 3) and vocabulary 2 "pairs" (the phrase "alpha beta", annotations 10, 20).
Bytes vocabularySetBody();
// The variant: vocabulary 3 "names" whose one path runs through external list 7 (empty until the host adds
// and commits baseforms); the set tracks homonyms.
Bytes externalListSetBody();
// The three data collections the application loads.
Bytes engineCollection();
Bytes vocabularyCollection();
Bytes promptCollection();

// Test audio, 16-bit mono at 11025 Hz with leading and trailing low-level noise.
std::vector<int16_t> tonePcm(const Tone& tone);
std::vector<int16_t> sequencePcm(const Tone& first, const Tone& second);
std::vector<int16_t> silencePcm();
Bytes pcmBytes(const std::vector<int16_t>& samples);

// Writes engdata.bin, vocabs.bin, audprmts.bin, tone-<label>.pcm, other-<label>.pcm, sequence.pcm and
// silence.pcm into the folder (which must exist). False with a message on the first failure.
bool writeModel(const std::string& folder, std::string* error);

// ---- the application's recogniser data ----------------------------------------------------------------

// The words of a grammar source: every word of every rule, first occurrence first, without comments, rule
// names, annotations (after "->" up to the next "|", ")" or rule end), operators ("?" "*" "+" brackets), EXTERN and INCLUDE lines.
std::vector<std::string> grammarWords(const std::string& source);

// One vocabulary of the application's set: id, name and words, or (list > 0) the external list that its
// one path runs through.
struct AppVocabulary {
    int32_t id;
    std::string name;
    std::vector<std::string> words;
    int32_t list;
};
// The application's set body: every word of a word vocabulary alone leads from start to end, made of one
// word label (a, b, c in turn; annotation = word number from 1); homonyms are tracked for the lists.
Bytes appVocabularySetBody(const std::vector<AppVocabulary>& vocabs);
// A baseform record (form 0, model letter 't', one baseform) of a name: one tone phone (a, b, c) per byte.
Bytes baseformRecord(const std::string& name);
// An external-list file: the item count, then per name its UTF-16 bytes (terminator included) and its
// baseform record. Names are UTF-8.
Bytes listFile(const std::vector<std::string>& names);
// The same with each name's pronunciation record given.
Bytes listFile(const std::vector<std::pair<std::string, Bytes>>& items);

// The formatted names of the cards in <source>/samples/assistant/Contacts/*.vcf, in file-name order, and the
// program names of the entry-command replies 7 to 10 of <source>/app/resources/pimtts_<locale>.txt. False
// with a message when a file cannot be read or no name is found.
bool appContactNames(const std::string& source, std::vector<std::string>* out, std::string* error);
bool appProgramNames(const std::string& source, const std::string& locale, std::vector<std::string>* out,
                     std::string* error);

inline constexpr int32_t kContactNameList = 1000;
inline constexpr int32_t kProgramNameList = 1001;

// Writes the application's recogniser data for a locale into `folder` (which must exist): engdata.bin,
// vocabs.bin (block 1000: the dialog's vocabularies 1 to 12 from <source>/app/grammars/<locale>/*.bnf and
// the list vocabularies 1000 and 1001), audprmts.bin, qzel1000.dat (the names of
// <source>/samples/assistant/Contacts/*.vcf) and qzel1001.dat (the program names of the entry-command replies
// 7 to 10 of <source>/app/resources/pimtts_<locale>.txt). zh_tw words are written in Big5, as its grammars
// are compiled. False with a message on the first failure.
bool writeAppData(const std::string& source, const std::string& locale, const std::string& folder, std::string* error);

}  // namespace tonemodel
