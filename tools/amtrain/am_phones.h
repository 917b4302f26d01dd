// The phone inventories of the models and word pronunciations from a dictionary.
//
// US English: 0 SIL (silence: the boundary phone and the word-boundary phone), 1 .. 39 the CMU phones in
// alphabetical order (AA AE AH AO AW AY B CH D DH EH ER EY F G HH IH IY JH K L M N NG OW OY P R S SH T TH
// UH UW V W Y Z ZH), 40 NOISE.
// Mandarin: the initials and tonal finals of pinyin_phones.h, SIL first and NOISE last. Each phone has three
// states; state s of phone p is unit 3 p + s.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pinyin_phones.h"

namespace amtrain {

inline constexpr int32_t kStates = 3;
inline constexpr int32_t kSilence = 0;

enum class Language { English, Mandarin };

// Chooses the inventory that phoneNames(), phoneClasses() and the dictionary use. Process-wide: set it
// before training, not while another thread reads the inventory.
void selectLanguage(Language language);
Language selectedLanguage();

const std::vector<std::string>& phoneNames();
// The Mandarin initials and the finals without their tones, in inventory order.
using pinyinphones::mandarinFinals;
using pinyinphones::mandarinInitials;
int32_t phoneCount();
// The index of a phone name (any case; English stress digits dropped); -1 when unknown.
int32_t phoneIndex(const std::string& name);
inline int32_t noisePhone() { return phoneCount() - 1; }
// Phones that share their state trees (the trees may ask about the phone itself): every English phone
// has its own; the tones of a Mandarin final share one group, so that a tone seen rarely falls back on
// its final's other tones unless the data split it off.
int32_t treeGroup(int32_t phone);
int32_t treeGroupCount();

// The initial and tonal final of a pinyin syllable as Mandarin phone indexes (pinyin_phones.h).
using pinyinphones::pinyinPhones;

// Word -> phones (the first pronunciation of each word; alternatives "word(2)" are skipped), words
// folded to lower case. English lines are "WORD PHONE..." (CMU format); Mandarin lines are "WORD
// SYLLABLE..." with pinyin syllables and tone digits ("電話 dian4 hua4").
class Dictionary {
public:
    // False with a message when the file cannot be read or holds no entry.
    bool Load(const std::string& path, std::string* error);
    // The phones of a word, empty when the word is unknown or a phone is not in the inventory.
    std::vector<int32_t> Phones(const std::string& word) const;
    size_t Size() const { return words_.size(); }

private:
    std::map<std::string, std::vector<int32_t>> words_;
};

// A phone sequence to align: each phone with a flag saying it may be skipped.
struct Transcript {
    std::vector<int32_t> phones;
    std::vector<uint8_t> optional;
};

// The transcript of a text: silence, the words' phones with optional silence between words, silence;
// the word "<noise>" is the noise phone. False (and the unknown word) when a word is not in the
// dictionary.
bool transcribe(const Dictionary& dict, const std::string& text, Transcript* out, std::string* unknown);

}  // namespace amtrain
