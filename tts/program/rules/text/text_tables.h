// Data of the text rules kept in the module's sources (written as code page 1252 text, see
// module_literals.h): the letter-case table, the consonant clusters of the spell-or-read decision and the
// contexts of the per-step language decision.
#pragma once

#include <string_view>

namespace tts::program::text {

// ---- text_letcase_rule: a capital letter and the small letter it is read as.
struct CasePair {
    char capital, small;
};
constexpr int kCasePairCount = 57;
extern const CasePair kCaseTable[kCasePairCount];

// ---- Spell or read (text_english_b, word_onset_test, word_coda_test).
// A two-letter statement decides a pair of consonants when the pair is one of `pairs` (blank-separated), or
// when its first letter is in `first` and its second in `second`; pairs in `except` it leaves undecided.
struct PairStatement {
    std::string_view pairs, first, second, except;
    bool accept;
};
constexpr int kOnsetPairStatementCount = 7, kCodaPairStatementCount = 8;
extern const PairStatement kOnsetPairStatements[kOnsetPairStatementCount];
extern const PairStatement kCodaPairStatements[kCodaPairStatementCount];
// Three-letter clusters (blank-separated), each statement accepting the triples it lists.
extern const std::string_view kOnsetTriples[2];
extern const std::string_view kCodaTriples[4];
// Longer onsets: this lead followed by one of these letters.
extern const std::string_view kLongOnsetLead, kLongOnsetLetters;
// Longer codas, in reading order: letters of a set followed by a two-letter ending, or one whole cluster.
struct CodaEnding {
    std::string_view letters, ending;
};
extern const CodaEnding kLongCodaEndings[2];
extern const std::string_view kLongCodaCluster;
// A letter pair that English words do not contain: a capital word holding it is spelled.
extern const std::string_view kSpelledPair;

// ---- The language decision (sentence_language_test): the tokens before the step position and the token
// at it that make the step English.
struct LanguageContext {
    std::string_view before;
    char at;
};
extern const LanguageContext kEnglishContext3, kEnglishContext5;

}  // namespace tts::program::text
