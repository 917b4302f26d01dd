// Lexicon rules: the program variables they name, the value codes of the morph fields, the letter literals
// of the decomposition, clitic and syllable tests, and the helpers the module's sources share (letter
// literals matched next to a mark, morph tokens put over a span, keyed-table lookups, phone writes).
//
// The rules walk the multi-stream structure through the pronunciation module's structure helpers; "the span
// [a, b]" is everything between two sync marks.
#pragma once

#include <cstdint>

#include "pronunciation_rules.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/runtime.h"

namespace tts::program::lex {

using pron::markOf;
using pron::pointerValueOf;

// Pointer variables.
namespace lpv {
enum : int {
    word_start = pv::cur_word_start,
    word_end = pv::cur_word_end,
    morph_start = 7,  // shared with the pronunciation rules' root walk
    morph_end = 98,
    lookup_start = 99,
    lookup_end = 102,
    lookup_word_start = 103,
    lookup_word_end = 104,
    vowel_start = 105,
    vowel_end = 106,
    last_syllable_end = 113,
    null_pointer = pv::null_pointer,
    prev_word_start = pv::prev_word_1_start,
    prev_word_end = pv::prev_word_1_end,
    next_word_start = pv::next_word_1_start,
    next_word_end = pv::next_word_1_end,
};
}  // namespace lpv

// Short variables. The per-word lexicon state is the set pronounce_prelude_step resets, in its order.
namespace lsv {
enum : int {
    prefix_count = 310,
    suffix_count = 319,
    userdict_done = 567,
    lexicon_hit = 568,
    letter_match_found = 574,
    skip_stem_check = 579,
    root_count = 311,
    dict_lookup_armed = 566,
    compound_allowed = 569,
    lexicon_pass = sv::word_pass_state,  // 1 during the English word-class pass, 2 after it
    lookup_only = sv::table_loop_stop,  // 1 during the English word-class pass
    lookup_root = 580,
    lookup_word = 581,
    userdict_volume_morph = sv::dict_volume_b,
    userdict_volume_text = sv::dict_volume_c,
    userdict_undone = 572,
    suffix_stress = 315,
    prefix_stressed = 575,
    stress_demoted = 577,
    root_syllable_count = 573,
    pron_variant = 578,
    word_orthography = sv::origin_language,
    vowel_count = pron::psv::vowel_count,
    language = sv::language,
    language_english = sv::language_english,
    dialect = sv::dialect,
    dialect_english = sv::dialect_english,
};
}  // namespace lsv

constexpr int kStressPattern = lv::stress_pattern;  // long variable

// Value codes of the morph fields (value_names.txt).
namespace morph {
enum : std::uint8_t { root = 1, pre = 2, suf = 3 };
enum : std::uint8_t { undef = 0, clitic = 1, ed = 2, ing = 3, s = 4, final = 5 };  // type
namespace pa {
enum : std::uint8_t { undef = 0, spr = 1, no = 2, dict = 3, worddict = 4, rootdict = 5, userdict = 6 };
}
namespace field {
enum : std::uint32_t { name = 0, type = 1, phonesAssigned = 2 };
}
}  // namespace morph

// A letter literal: inp name codes, nearest first in the direction it is matched.
struct Letters {
    const std::uint8_t* codes;
    std::uint8_t length;
};

// The lexicon's letter literals (lexicon_literals_table.cpp).
namespace letters {
extern const Letters lit[16];  // literals 1 to 15 of the drivers (lit[0] unused)
extern const Letters ending_ing, ending_est_tail, ending_in, next_word_apostrophe;
extern const Letters clitic_s, apostrophe, plural_s;  // literals A, B and D of the clitic ending
extern const Letters contraction_ll, host_you, host_he, host_we, host_they, host_how, host_wh;
extern const Letters contraction_v;
extern const Letters userdict_join, userdict_blank;  // literals 3 and 4 of the text-level path
}  // namespace letters

// ---- Helpers (lexicon_support.cpp)

// True when the next inp letters from m (forward, or backward when `backward`) are the literal; `end`
// receives the mark after the last one matched.
bool lettersAt(SyncMark* m, const Letters& l, bool backward, SyncMark** end = nullptr);
// The morph token directly after the run of morph marks at m, or none.
TokenNode* morphAfter(SyncMark* m);
TokenNode* morphBefore(SyncMark* m);
std::int32_t morphField(TokenNode* t, std::uint32_t f);
// Puts one morph token named `name` over [a, b] (replacing the morph tokens there), with phonesAssigned
// `assigned`: 0, or 94 when the window cannot be prepared.
int putMorph(RuleState* s, SyncMark* a, SyncMark* b, std::uint8_t name, std::uint8_t assigned);
// phonesAssigned := v on every morph token of [a, b].
void setAssigned(SyncMark* a, SyncMark* b, std::uint8_t v);
// The word token before (after) word token w within its intonation phrase, or none.
TokenNode* wordBeforeInPhrase(TokenNode* w);
TokenNode* wordAfterInPhrase(TokenNode* w);
// The word token whose letters begin at m (m must be a word boundary), or none.
TokenNode* wordStartingAt(SyncMark* m);
// The inp letters from m spell `text` forward, or (backward) end at m; `end` receives the far mark.
bool spellsAfter(SyncMark* m, const char* text, SyncMark** end = nullptr);
bool spellsBefore(SyncMark* m, const char* text, SyncMark** end = nullptr);
// The letters of word token w are exactly `text`.
bool spelled(TokenNode* w, const char* text);
// Word token w lies in an intonation phrase of the given type.
bool phraseType(TokenNode* w, const char* type);
// The letters of word token w are exactly the literal.
bool wordSpells(TokenNode* w, const Letters& l);
// Replaces the phones of [a, b] by the phone codes given: 0, or 94 when the window cannot be prepared.
int writePhones(RuleState* s, SyncMark* a, SyncMark* b, const std::uint8_t* codes, std::uint32_t n);
// Looks the letters of [a, b] up in keyed table n: the entry's result, or -1 when absent.
int lookupTable(RuleState* s, int table, SyncMark* a, SyncMark* b);
inline std::int16_t shortVar(RuleState* s, int k) { return shortValue(s, k); }
inline void setVar(RuleState* s, int k, std::int16_t v) { shortValue(s, k) = v; }
inline bool englishDialect(RuleState* s) { return shortVar(s, lsv::dialect) == shortVar(s, lsv::dialect_english); }

// The write alternatives of a plain keyed table: phones and stress pattern per alternative.
struct TableAlternative {
    const std::uint8_t* phones;
    std::uint8_t length;
    std::int32_t stressPattern;  // 0 for none
    bool frenchOrthography;  // the alternative also sets word_orthography to 3
};
struct PlainTable {
    int number;
    const TableAlternative* alternatives;  // alternative k at index k - 1
    int count;
};
// The generated alternatives of tables 11-18, 22 and 27 (lexicon_tables_table.cpp); none for another table.
const PlainTable* plainTable(int number);
// A phone reading of a keyed-table alternative.
struct Reading {
    const std::uint8_t* phones;
    std::uint8_t length;
    std::int32_t stressPattern;
};
// An entry of table 5: how it chooses (ContextKind), when it stores its pattern (PatternWhen), readings A and
// B, the fixed start of a built reading and its inserted phone, and the letter literal (or word) it tests.
enum class ContextKind : std::uint8_t {
    dialect = 1,  // the English dialect: A; else nothing
    always,  // A in any dialect
    weak_choice,  // stress level below 0: B; else A
    weak_pattern,  // A; pattern B when the stress level is below 0, else pattern A
    adj_pattern,  // A; pattern B for an adjective, else pattern A
    after,  // the letters after the window: A; else B, or failure without B
    before,  // the letters just before the window: A; else B
    prev_word,  // a preceding word of the phrase: A; else B
    next_vowel,  // the next word begins with a vowel letter: A; else B
    built,  // fixed start, inserted phone, then A
    ghost,  // the English dialect: fixed start, a flap for t, inserted phone, then A
    coded,  // statements and readings of their own (keyed_tables.cpp)
};
enum class PatternWhen : std::uint8_t { kind = 0, any = 1, english = 2, written = 3 };
struct ContextEntry {
    ContextKind kind;
    PatternWhen when;
    Reading a, b, fixed;
    std::uint8_t inserted;
    const std::uint8_t* letters;
    std::uint8_t letterCount;
};
const ContextEntry* contextEntries(int* count);
// The actions of table 2: the word class a function word gives its word ("-" for no value), the stress level
// it starts with (-1 or -2), its phones (a negative contraction's "n't" included) and the test it makes first.
// Action k at index k - 1.
// An action may test the word's letters or its neighbours first: a failing test fails the action.
enum class FunctionWordTest : std::uint8_t {
    none,
    name_particle,  // lower-case, and the next word begins with an upper-case letter
    not_capitals,  // not all capitals among words that are not
    not_after_name,  // not right after a capitalised word that does not begin the phrase
    apostrophe_letter,  // an apostrophe follows the span, and a letter follows it ("here's")
};
struct FunctionWord {
    const char* category;
    const char* subcat;
    const char* contrac;
    const char* number;
    std::int16_t stressLevel;
    Reading reading;
    FunctionWordTest test;
    Reading strong;  // the stressed form when the reading is the weak one; length 0 otherwise
    const char* letters;  // the letters written over the span for the later rules ("o'er" as "over"), or null
};
const FunctionWord* functionWords(int* count);
// Rewrites a finished table-2 word [S, E] with its strong reading when it is stressed or ends its phrase.
void strongFunctionWord(RuleState* s, SyncMark* S, SyncMark* E);
// Alternative 82 of table 15: reading A, or B before a suffix of the letters that call for it.
void suffixContextReadings(Reading* a, Reading* b);
constexpr int kSuffixContextAlternative = 82;

}  // namespace tts::program::lex

// ---- Procedures of the lexicon that no frame phase runs directly.
int lexicon_morph_driver(RuleState* state);
int lexicon_morph_rules(RuleState* state);
int lexicon_letter_test(RuleState* state, RulePtr start, RulePtr end);
int lexicon_letter_root(RuleState* state);
int lexicon_morph_test(RuleState* state, RulePtr position, RulePtr end);
int lexicon_dict_lookup(RuleState* state, RulePtr start, RulePtr end);
int lexicon_morph_insert(RuleState* state, RulePtr start, RulePtr end);
int lexicon_table_runner(RuleState* state, RulePtr start, RulePtr end);
int lexicon_morph_result(RuleState* state, RulePtr start, RulePtr end, RulePtr kind);
int morph_lexicon_lookup(RuleState* state, RulePtr start, RulePtr end);
int lexicon_root_lookup(RuleState* state, RulePtr start, RulePtr end);
int userdict_morph_lookup(RuleState* state, RulePtr start, RulePtr end);
int userdict_morph_result(RuleState* state, RulePtr start, RulePtr end);
int userdict_restore(RuleState* state, RulePtr start, RulePtr end, RulePtr volume);
int userdict_spelling_test(RuleState* state, RulePtr start, RulePtr end);
int userdict_text_lookup(RuleState* state, RulePtr start, RulePtr end);
// Rules of the text analysis (built with the text rules).
int text_letcase_rule(RuleState* state, RulePtr start, RulePtr end);
int text_literal_pair(RuleState* state, RulePtr start, RulePtr end);
int text_literal_choice(RuleState* state, RulePtr start, RulePtr end);
int english_clitic_ending(RuleState* state, RulePtr word, RulePtr end, RulePtr wordEnd);
int english_contractions(RuleState* state, RulePtr word, RulePtr end, RulePtr wordEnd);
int lexicon_table_9(RuleState* state, RulePtr start, RulePtr end, RulePtr word, RulePtr wordEnd);
int lexicon_table_4(RuleState* state, RulePtr start, RulePtr end, RulePtr word, RulePtr wordEnd);
int lexicon_table_5(RuleState* state, RulePtr start, RulePtr end);
int lexicon_table_11(RuleState* state, RulePtr start, RulePtr end);
int lexicon_table_12(RuleState* state, RulePtr start, RulePtr end);
int lexicon_table_13(RuleState* state, RulePtr start, RulePtr end);
int lexicon_table_14(RuleState* state, RulePtr start, RulePtr end);
int lexicon_table_15(RuleState* state, RulePtr start, RulePtr end);
int lexicon_table_16(RuleState* state, RulePtr start, RulePtr end);
int lexicon_table_17(RuleState* state, RulePtr start, RulePtr end);
int lexicon_table_18(RuleState* state, RulePtr start, RulePtr end);
int lexicon_table_22(RuleState* state, RulePtr start, RulePtr end);
int lexicon_table_27(RuleState* state, RulePtr start, RulePtr end);
// Syllable naming.
int syllable_insert(RuleState* state, RulePtr p, RulePtr q, RulePtr n);
int syllable_name_rule(RuleState* state, RulePtr start, RulePtr end);
int prefix_syllables(RuleState* state, RulePtr word, RulePtr morphStart);
int suffix_syllable(RuleState* state, RulePtr wordEnd);
int syllable_end_adjust(RuleState* state, RulePtr end);
int root_stress_groups(RuleState* state, RulePtr start, RulePtr end);
