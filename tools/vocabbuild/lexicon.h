// Pronunciations of words as CMU phone names without stress: from a pronouncing dictionary in the CMU
// format, read at run time, and for the words it lacks from the rule program's English letter-to-sound
// rules, their phones mapped onto CMU phones.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace g2pbench {
class Pronouncer;
}

namespace vocabbuild {

using Phones = std::vector<std::string>;  // CMU phone names without stress digits: "HH", "AH", "L", "OW"

// The CMU phone of a phone of the rules' inventory ("@" AE, "x" AH, "X" IH, the flap "F" T); false for a
// phone that has none.
bool lexiconCmuPhone(const std::string& inventory, std::string* cmu);

class Lexicon {
public:
    Lexicon();
    ~Lexicon();
    Lexicon(const Lexicon&) = delete;
    Lexicon& operator=(const Lexicon&) = delete;

    // Dictionaries are read up to this size (the English one holds 3 MiB).
    static constexpr std::size_t kMaxDictionaryBytes = std::size_t(64) << 20;

    // Reads a dictionary ("WORD  PH1 PH2 ...", variants as "WORD(2)", stress digits dropped). Lines that
    // are not entries are skipped. False with a message when the file cannot be read, is larger than
    // kMaxDictionaryBytes or holds no entry.
    bool loadDictionary(const std::string& path, std::string* error);
    // Adds a pronunciation (after those already known for the word).
    void add(const std::string& word, const Phones& phones);
    // Whether words the dictionary lacks go to the letter-to-sound rules (on by default).
    void setUseRules(bool on) { useRules_ = on; }

    // The pronunciations of one word (letter case ignored): the dictionary's variants in its order, else
    // the rules' one reading. Empty when neither gives one. `fromRules` tells which.
    std::vector<Phones> pronounce(const std::string& word, bool* fromRules);
    // A phrase of words (a contact's name): the first pronunciation of each word, joined. Empty when a word
    // has none; `missing` then names it.
    Phones pronouncePhrase(const std::string& phrase, std::string* missing);

    static const char* defaultDictionary();  // the Debian pocketsphinx-en-us dictionary

private:
    std::map<std::string, std::vector<Phones>> entries_;
    std::map<std::string, Phones> ruled_;  // the rules' readings already made
    std::unique_ptr<g2pbench::Pronouncer> rules_;
    bool useRules_ = true;
};

}  // namespace vocabbuild
