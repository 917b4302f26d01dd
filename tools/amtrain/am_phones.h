// The phone inventory of the US English model and word pronunciations from a CMU-style dictionary.
//
// Phone indexes: 0 SIL (silence: the boundary phone and the word-boundary phone), 1 .. 39 the dictionary's
// phones in alphabetical order (AA AE AH AO AW AY B CH D DH EH ER EY F G HH IH IY JH K L M N NG OW OY P R
// S SH T TH UH UW V W Y Z ZH), 40 NOISE. Each phone has three states; state s of phone p is unit 3 p + s.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace amtrain {

inline constexpr int32_t kStates = 3;
inline constexpr int32_t kSilence = 0;

const std::vector<std::string>& phoneNames();
int32_t phoneCount();
// The index of a phone name (stress digits dropped, any case); -1 when unknown.
int32_t phoneIndex(const std::string& name);
inline int32_t noisePhone() { return phoneCount() - 1; }

// Word -> phones (the first pronunciation of each word; alternatives "word(2)" are skipped), words
// folded to lower case.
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
