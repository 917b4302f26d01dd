// Morph decomposition rules of the lexicon (compounds, word origins, prefix and suffix tables, prefix stems,
// morph types, stem repair, multi-ending and plural suffixes): the program variables they add, the view of
// the current span's letters their patterns read, and the procedures they run one another by.
//
// A pattern reads the letters of [morph_start, morph_end] as a string; "the morph ends in X" is a test on
// the string's end, and a position is a letter index (0 the span's start, size() its end) that mark() turns
// back into the sync mark between two letters. A view is a snapshot: a rule that inserts, deletes or
// replaces letters, or moves morph_end, takes a new view before it reads again.
#pragma once

#include <string>
#include <vector>

#include "lexicon_rules.h"

namespace tts::program::lex {

// Short variables of the suffix rules and their stem repair.
namespace asv {
enum : int {
    restore_final_letter = 320,  // 0 none, 1 let the restore rule decide, 2 restore at once
    undouble_candidate = 321,
    replace_final_candidate = 322,
    suffix_stress_hint = 323,  // read by the stress rules
    // How many stem splits are running inside one another for the current word; a split beyond
    // kMaxSuffixNesting is refused, so a long word of repeated endings cannot nest the rules without end.
    suffix_nesting = 324,
};
}  // namespace asv
constexpr int kMaxSuffixNesting = 32;

// The letters of a span with what lies around it in the word, as ASCII ('\'' for the apostrophe, '-' for
// the hyphen, '?' for anything else; upper-case letters read as lower case, upper() tells their case).
class SpanView {
public:
    SpanView(RuleState* s, SyncMark* a, SyncMark* b);
    explicit SpanView(RuleState* s);  // [morph_start, morph_end]
    bool valid() const { return ok_; }
    int size() const { return n_; }
    const std::string& text() const { return span_; }
    // Letter k of the span (0 outside it); after(j): the j-th letter after the span's end inside the word
    // (0 the first); the five following letters as one string.
    char at(int k) const { return k >= 0 && k < n_ ? span_[static_cast<std::size_t>(k)] : 0; }
    char after(int j) const { return j >= 0 && j < static_cast<int>(tail_.size()) ? tail_[std::size_t(j)] : 0; }
    bool tailBegins(const char* text) const
    {
        return tail_.compare(0, std::char_traits<char>::length(text), text) == 0;
    }
    bool vow(int k) const { return type(k) == 1; }
    bool con(int k) const { return type(k) == 2; }
    bool glide(int k) const { return type(k) == 3; }
    bool upper(int k) const;
    bool lower(int k) const;
    // The letters just before position p spell `t` (in reading order) inside the span.
    bool before(int p, const char* t) const;
    // The letters from position p spell `t`.
    bool from(int p, const char* t) const;
    bool endsWith(const char* t) const { return before(n_, t); }
    bool beginsWith(const char* t) const { return from(0, t); }
    // Some letter in [from, to) is a vowel (or y when `orY`).
    bool vowelIn(int from, int to, bool orY = false) const;
    bool allConsonantsOr(int from, int to, char other) const;
    // The sync mark at position p (0 .. size()); the span's own marks at its ends.
    SyncMark* mark(int p) const;
    // Whether the letters of [p, q) spell a word of word list n.
    bool inList(int n, int p, int q) const;
    bool wholeInList(int n) const { return inList(n, 0, n_); }

private:
    int type(int k) const { return k >= 0 && k < n_ ? types_[static_cast<std::size_t>(k)] : 0; }

    RuleState* s_;
    SyncMark* a_;
    SyncMark* b_;
    bool ok_ = false;
    int n_ = 0;
    std::string span_, tail_;
    std::vector<int> types_, cases_;
    std::vector<TokenNode*> tokens_;
};

// The letters of [a, b] spell a word of word list n.
bool marksInList(RuleState* s, int n, SyncMark* a, SyncMark* b);
// Replaces the inp letters of [a, b] by the ASCII letters given (lower case; "" deletes them): 0, or 94.
int writeLetters(RuleState* s, SyncMark* a, SyncMark* b, const char* text);
// Inserts the letters directly before b (after the node before it): 0, or 94.
int insertLettersBefore(RuleState* s, SyncMark* b, const char* text);
// word.<field> := the named value on the word tokens of [word_start, word_end].
void setWordValue(RuleState* s, std::uint32_t field, const char* name);
std::int32_t wordValue(RuleState* s, std::uint32_t field);
std::int32_t wordCode(const char* field, const char* name);
// Writes the phone names (blank separated) over [a, b]: 0, or 94.
int writePhoneText(RuleState* s, SyncMark* a, SyncMark* b, const char* phones);
inline void bump(RuleState* s, int k, int by = 1) { setVar(s, k, static_cast<std::int16_t>(shortVar(s, k) + by)); }

// The letter literals the suffix, stem-repair and plural rules share, in reading order: a1 to a27 one
// letter, b1 to b42 two, c1 to c5 three. Chosen from English spelling: the inflection and derivation endings
// (ing, ed, ly, ess, al ...), the letters a dropped final e leaves behind (c, g, v, u after a consonant, the
// consonant of a closed syllable), the sibilants that take -es (ch, sh, ss, x, z, zz), and i for y.
namespace lt {
constexpr const char *a1 = "a", *a2 = "b", *a3 = "c", *a4 = "d", *a5 = "f", *a6 = "g", *a7 = "h", *a8 = "x", *a9 = "k",
                     *a10 = "l", *a11 = "e", *a12 = "m", *a13 = "n", *a14 = "p", *a15 = "q", *a16 = "r", *a17 = "s",
                     *a18 = "t", *a19 = "v", *a20 = "w", *a21 = "z", *a22 = "i", *a23 = "y", *a24 = "z", *a25 = "o",
                     *a26 = "u", *a27 = "\'", *b1 = "al", *b2 = "ne", *b3 = "al", *b4 = "ed", *b5 = "ng", *b6 = "ti",
                     *b7 = "dg", *b8 = "er", *b9 = "at", *b10 = "ed", *b11 = "ro", *b12 = "ch", *b13 = "en",
                     *b14 = "ue", *b15 = "oo", *b16 = "ow", *b17 = "ia", *b18 = "ct", *b19 = "in", *b20 = "ll",
                     *b21 = "al", *b22 = "nn", *b23 = "qu", *b24 = "ee", *b25 = "ic", *b26 = "ch", *b27 = "ss",
                     *b28 = "rr", *b29 = "us", *b30 = "bb", *b31 = "ur", *b32 = "it", *b33 = "on", *b34 = "ta",
                     *b35 = "ly", *b36 = "ee", *b37 = "zz", *b38 = "er", *b39 = "pr", *b40 = "ll", *b41 = "ss",
                     *b42 = "ph", *c1 = "ist", *c2 = "ess", *c3 = "tur", *c4 = "ing", *c5 = "ian";
}  // namespace lt

// Counts one level of the mutually recursive suffix rules for as long as the rule runs; ok() is false beyond
// the bound, and the rule then fails at once.
class NestGuard {
public:
    explicit NestGuard(RuleState* s) : s_(s) { bump(s_, asv::suffix_nesting); }
    ~NestGuard() { bump(s_, asv::suffix_nesting, -1); }
    NestGuard(const NestGuard&) = delete;
    NestGuard& operator=(const NestGuard&) = delete;
    bool ok() const { return shortVar(s_, asv::suffix_nesting) <= kMaxSuffixNesting; }

private:
    RuleState* s_;
};

// Runs morph_split at the mark; true when the stem before it was split off.
bool splitAt(RuleState* s, SyncMark* m);
// The index of a mark in the view (a mark of the same point counts), or -1.
int indexOf(const SpanView& v, SyncMark* m);

// The phone text of each result of the affix tables (affix_tables_table.cpp): the result's own literal, or
// null for a result that writes nothing. Results that choose between two literals have both (`other`).
struct AffixResult {
    int result;
    const char* phones;
    const char* other;  // the second literal of a result that chooses, or null
};
const AffixResult* affixResult(int table, int result);

}  // namespace tts::program::lex

// ---- Procedures of the decomposition that cross files of the module.
int lexicon_table_6(RuleState* state, RulePtr start, RulePtr end);
int lexicon_morph_step(RuleState* state, RulePtr position);
int compound_candidate_test(RuleState* state);
int compound_case_split(RuleState* state, RulePtr position);
int origin_rule_a(RuleState* state);
int origin_rule_b(RuleState* state);
int origin_rule_c(RuleState* state);
int origin_rule_d(RuleState* state);
int origin_prefix_loop(RuleState* state);
int lexicon_table_7(RuleState* state, RulePtr position, RulePtr end, RulePtr final);
int lexicon_table_8(RuleState* state, RulePtr position, RulePtr end);
int prefix_morph_insert(RuleState* state, RulePtr position, RulePtr end, RulePtr final);
int lexicon_table_10(RuleState* state, RulePtr start, RulePtr end);
int stem_start_test(RuleState* state, RulePtr position);
int onset_cluster_test(RuleState* state, RulePtr position);
int morph_split(RuleState* state, RulePtr position);
int morph_stem_check(RuleState* state, RulePtr position);
int morph_type_ing(RuleState* state);
int morph_type_ed(RuleState* state);
int morph_suffix_continue(RuleState* state);
int morph_suffix_rule_1(RuleState* state);
int morph_suffix_rule_2(RuleState* state);
int morph_suffix_rule_3(RuleState* state);
int morph_suffix_rule_4(RuleState* state);
int morph_suffix_rule_5(RuleState* state);
int morph_suffix_rule_6(RuleState* state);
int morph_suffix_rule_7(RuleState* state);
int morph_suffix_rule_8(RuleState* state);
int morph_suffix_rule_9(RuleState* state);
int morph_suffix_rule_10(RuleState* state);
int morph_suffix_rule_11(RuleState* state);
int morph_ending_letter_swap(RuleState* state, RulePtr p, RulePtr q);
int morph_split_apply(RuleState* state, RulePtr position);
int stem_repair_group(RuleState* state);
int stem_final_letter_restore(RuleState* state);
int stem_undouble_consonant(RuleState* state);
int stem_final_letter_replace(RuleState* state);
int origin_spanish_test(RuleState* state, RulePtr s, RulePtr p, RulePtr q, RulePtr t, RulePtr u, RulePtr v);
int origin_spanish_list(RuleState* state, RulePtr s, RulePtr p, RulePtr q);
int origin_classical_test(RuleState* state, RulePtr s, RulePtr p, RulePtr q, RulePtr r);
int stem_restore_check(RuleState* state, RulePtr s, RulePtr p, RulePtr q, RulePtr r);
