// The English pronunciation benchmark: a pronouncing dictionary in the plain CMU format read and mapped onto
// the phone inventory, the rule program's pronunciation of each word, and the figures that compare them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace g2pbench {

// The stress of a dictionary vowel written without a stress digit, and of a vowel a dictionary marks only as
// stressed (primary or secondary).
constexpr int kStressUnmarked = -2;
constexpr int kStressAny = 3;

// One phone of a pronunciation: an inventory name ("@", "k", "R") and, for a vowel, its stress (0
// unstressed, 1 primary, 2 secondary, kStressUnmarked; -1 for a consonant).
struct Phone {
    std::string name;
    int stress = -1;
};
using Pronunciation = std::vector<Phone>;

// A dictionary word with every pronunciation the dictionary gives it, in the order given.
struct Entry {
    std::string word;  // lower case
    std::vector<Pronunciation> variants;
};

// Reads a dictionary line "WORD  PH1 PH2 ..." (a variant marked "WORD(2)"; stress digits on vowels, or none
// when the dictionary marks no stress; a "#" comment after the phones is ignored). Returns false, with `error` set, for a line that is not an entry or
// holds a phone the mapping does not know; a blank line or a ";;;" comment gives false with `error` empty.
bool parseLine(const std::string& line, std::string* word, Pronunciation* phones, std::string* error);

// Maps one dictionary phone (with its stress digit) onto the inventory: AA a, AE @, AH1/AH2 A, AH0 x, AO c,
// AW W, AY Y, EH E, ER R, EY e, IH I, IY i, OW o, OY O, UH U, UW u and the consonants by their sound. False
// for an unknown phone.
bool mapPhone(const std::string& cmu, Phone* out);

// Reads an entry of a lexicon in the syllabified form ("word" pos (((ph ph) stress) ((ph) stress) ...)),
// lower-case phones, ax the reduced vowel, each syllable marked 0 or 1: a stressed syllable's vowel gets
// kStressAny. Returns as parseLine does.
bool parseLexiconEntry(const std::string& line, std::string* word, Pronunciation* phones, std::string* error);

// Reads the whole dictionary from a stream of lines (CMU lines, or entries of the syllabified form) into
// entries, words in the order first met (variants
// joined to their word). Words with letters other than a-z and the apostrophe are skipped. `bad` counts
// lines that could not be read.
std::vector<Entry> readDictionary(std::istream& in, std::size_t* bad);

// The words of the application's reply texts (one reply a line: an id, blanks, the text, %1 .. %6 inserts,
// "%" between names) and grammars (BNF rules; words outside <rule names>, {inserts} and after "->").
std::vector<std::string> replyWords(const std::string& text);
std::vector<std::string> grammarWords(const std::string& text);

// The number of edits (insert, delete, replace a phone) that turn the rules' phones into the dictionary's; a
// dictionary AH without a stress mark matches both A and x, an unstressed IH the rules' barred i X, a t or d
// their flap F.
std::size_t editDistance(const Pronunciation& a, const Pronunciation& b);

// Adds to the entry of an application word the reading the application uses it in where the dictionary
// lacks it ("read" in the present tense, "re" of a reply's subject); other entries are left as they are.
void addApplicationSenses(Entry* e);

// The figures over a set of words; a vowel before r is compared without the i/I, e/E and u/U contrasts
// (here and hear, care, cure).
struct Figures {
    std::size_t words = 0;
    std::size_t wordsRight = 0;  // phones equal to one of the dictionary's variants
    std::size_t phones = 0;  // phones of the nearest variants
    std::size_t phoneErrors = 0;  // edits to the nearest variants
    std::size_t stressWords = 0;  // words whose vowels line up with the nearest variant's (stress marked)
    std::size_t stressRight = 0;  // of those, every vowel with the variant's stress
    void add(const Entry& e, const Pronunciation& got);
    double wordAccuracy() const { return words ? 100.0 * wordsRight / words : 0; }
    double phoneErrorRate() const { return phones ? 100.0 * phoneErrors / phones : 0; }
    double stressAccuracy() const { return stressWords ? 100.0 * stressRight / stressWords : 0; }
};

// Runs words through the rule program's English rules (the lexicon and letter-to-sound, the pronunciation
// phase only; no speech is made). One program state serves every word.
class Pronouncer {
public:
    Pronouncer();
    ~Pronouncer();
    Pronouncer(const Pronouncer&) = delete;
    Pronouncer& operator=(const Pronouncer&) = delete;
    bool ready() const;
    // The phones of the word (pauses left out) and whether a lexicon table held one of its morphs. False when
    // the program failed on it (the phones then are what it left).
    bool pronounce(const std::string& word, Pronunciation* phones, bool* fromLexicon);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace g2pbench
