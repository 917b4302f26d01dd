// Pronunciations of words as CMU phone names without stress: from a pronouncing dictionary in the CMU
// format, read at run time, and for the words it lacks from the rule program's English letter-to-sound
// rules, their phones mapped onto CMU phones. In Mandarin, pronunciations are the Mandarin model's phones
// (initials and tonal finals, pinyin_phones.h): Chinese words from the romanizer's pinyin, Latin words
// (names, spelled letters) from their English phones.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "connected_speech.h"

class RomanizerComponent;

namespace g2pbench {
class Pronouncer;
}

namespace vocabbuild {

// The CMU phone of a phone of the rules' inventory ("@" AE, "x" AH, "X" IH, the flap "F" T); false for a
// phone that has none.
bool lexiconCmuPhone(const std::string& inventory, std::string* cmu);

// The Mandarin phones a reader of Mandarin gives an English pronunciation: each vowel a final of tone 1
// with the consonant before it as its initial, a glide (W, Y) or a nasal after the vowel (N, NG) joined to
// the final, and every other consonant with the vowel Mandarin puts after it ("S" S II, "B" B U, "D" D E,
// a final "L" ER). Empty for no phones.
Phones mandarinFromEnglish(const Phones& english);

class Lexicon {
public:
    Lexicon();
    ~Lexicon();
    Lexicon(const Lexicon&) = delete;
    Lexicon& operator=(const Lexicon&) = delete;

    // Dictionaries are read up to this size (the English one holds 3 MiB).
    static constexpr std::size_t kMaxDictionaryBytes = std::size_t(64) << 20;
    // Pronunciations a word gets in a vocabulary.
    static constexpr std::size_t kMaxPronunciations = 3;

    // Reads a dictionary ("WORD  PH1 PH2 ...", variants as "WORD(2)", stress digits kept for the
    // connected-speech variants and dropped from the pronunciations given out). Lines that are not entries
    // are skipped. False with a message when the file cannot be read, is larger than
    // kMaxDictionaryBytes or holds no entry.
    bool loadDictionary(const std::string& path, std::string* error);
    // Adds a pronunciation (after those already known for the word; stress digits as in a dictionary).
    void add(const std::string& word, const Phones& phones);
    // Whether words the dictionary lacks go to the letter-to-sound rules (on by default).
    void setUseRules(bool on) { useRules_ = on; }
    // Whether English words also get their connected-speech variants (connected_speech.h) after the
    // dictionary's, up to kMaxPronunciations in all (on by default). The vowels' stress comes from the
    // dictionary's digits, else from the letter-to-sound rules' reading when it has as many vowels.
    void setConnectedSpeech(bool on) { connectedSpeech_ = on; }
    // Pronounces in the Mandarin model's phones: a word with bytes of Chinese text (code page 950, as the
    // zh_tw grammars are compiled) by the romanizer's pinyin, any other word by its English phones through
    // mandarinFromEnglish().
    void setMandarin(bool on) { mandarin_ = on; }

    // The pronunciations of one word (letter case ignored): the dictionary's variants in its order, else
    // the rules' one reading, then (English) the connected-speech variants. Empty when neither gives one.
    // `fromRules` tells which.
    std::vector<Phones> pronounce(const std::string& word, bool* fromRules);
    // A phrase of words (a contact's name): the first pronunciation of each word, joined. Empty when a word
    // has none; `missing` then names it.
    Phones pronouncePhrase(const std::string& phrase, std::string* missing);

    static const char* defaultDictionary();  // the Debian pocketsphinx-en-us dictionary

private:
    // The dictionary's or the rules' pronunciations with stress digits where known.
    std::vector<Phones> pronounceEnglish(const std::string& word, bool* fromRules);
    // The rules' reading of a word with the stress digits of its vowels (empty when they give none).
    const Phones& ruleReading(const std::string& key);
    // Stress digits on a dictionary pronunciation that has none, from the rules' reading of the word.
    Phones withStress(const std::string& key, const Phones& phones);
    // The romanizer's reading of a Chinese word as Mandarin phones; empty when a syllable is not pinyin.
    Phones romanized(const std::string& word);

    std::map<std::string, std::vector<Phones>> entries_;
    std::map<std::string, Phones> ruled_;  // the rules' readings already made, with stress digits
    std::unique_ptr<g2pbench::Pronouncer> rules_;
    bool useRules_ = true;
    bool connectedSpeech_ = true;
    bool mandarin_ = false;
    std::map<std::string, Phones> readings_;  // the romanizer's readings already made
    RomanizerComponent* romanizer_ = nullptr;
};

}  // namespace vocabbuild
