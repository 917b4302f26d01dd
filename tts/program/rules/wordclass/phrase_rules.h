// Phrase rules: the variables and constants of phrase insertion, the break rules, break selection and the
// accent rules, the helpers they share over the word and inton_phr streams, and their procedures.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "text_rules.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_procedures.h"
#include "word_loop.h"

namespace tts::program::wordclass {

// Short variables of the phrase rules. break_pause .. phrase_count are numbers no other rule uses; pp_flag
// and break_level are the annotation rules' variables.
namespace psv {
enum : int {
    break_pause = 336,  // ms of the pause phone of the next break; pause_default after each use
    tone_code = 337,  // tone settings (1-4) for the next phrase template; 0 none
    next_tone_code = 338,  // tone code for the phrase after the one being inserted
    phrase_count = 339,  // phrases inserted since the utterance began
    pp_flag = 481,  // 0 switches the prosodic phrasing off
    break_level = 618,  // intonation break requested by an annotation
    // Constants the frame sets at program start (their values after the defaults are read).
    max_break_level = 230,  // 8
    break_min_phrase = 231,  // 2
    break_min_before = 232,  // 1
    break_min_after = 233,  // 1
    break_min_tail = 234,  // 1
    pause_long = 236,  // 750
    pause_sentence = 237,  // 500
    pause_semicolon = 238,  // 250
    pause_default = 239,  // 300
    pause_clause = 240,  // 100
    pause_level = 241,  // 100
    group_pause_duration = 242,  // 25
};
}  // namespace psv

// inton_phr token variables: the template the next insertion puts, its defaults and the comma template.
namespace ptv {
enum : int { phrase_template = 7, phrase_template_default = 8, phrase_template_comma = 9 };
}

// Pool entries of the literals the phrase rules match (one inp token each unless said).
namespace plit {
enum : int {
    anchor_literal = 453,  // the blank between words: where a break's pause phone goes
    closing_2 = 455,  // the other two marks that may stand at a break before a closing quote
    closing_3 = 456,
    closing_quote = 457,  // the quotation mark around a quoted question or exclamation
    closing_right = 458,  // the closing curly quotation mark, and its opening partner
    closing_left = 459,
    closing_dash = 460,  // a dash after a quoted sentence, before the words that go on
    wh_what_about = 461,  // a wh-question opening whose first word need not be a wh-word
    alt_or = 462,  // the conjunction of an alternative question ("or")
    break_skip = 463,  // a mark no break follows: the hyphen inside a compound
    coord_and = 469,  // the coordinators whose phrase-final use gives a strong break: "and", "or", "n" + "or"
    coord_or = 470,
    coord_n = 471,
    neg_but = 472,  // "but", before a negation or a noun phrase
    inf_before = 454,  // "s" and a blank before an infinitive "to" after a copula ("is to", "was to")
    not_only = 466,  // "only" after "not"
    prep_to = 550,  // "to"
    prep_before = 551,  // "before", before an ing-form, a subject or a clause
};
}  // namespace plit

// Value codes of the fields the phrase rules set and test, found by their value names.
std::int32_t valueCode(std::uint32_t st, std::uint32_t f, const char* name);

// The phrase template's fields.
std::int32_t templateField(RuleState* s, std::uint32_t f);
void setTemplateField(RuleState* s, std::uint32_t f, std::int32_t v);
void setTemplateValue(RuleState* s, std::uint32_t f, const char* name);
bool templateIs(RuleState* s, std::uint32_t f, const char* name);

// Word tokens: their fields by value name.
bool wordIs(TokenNode* w, std::uint32_t f, const char* name);
inline bool category(TokenNode* w, const char* name) { return wordIs(w, field::word::category, name); }
inline bool subcat(TokenNode* w, const char* name) { return wordIs(w, field::word::subcat, name); }

// The words between two positions of the word stream, in order (at most kMaxWords are kept).
constexpr int kMaxWords = 512;
struct WordRun {
    TokenNode* w[kMaxWords];
    int n = 0;
};
void wordsBetween(RuleState* s, SyncMark* a, SyncMark* b, WordRun* out);
// Every word of the run flagged foreign, and at least `least` of them: English words of romanized text, which
// reach the phrase rules with the language Mandarin.
bool allForeign(const WordRun& run, int least);
// While it lives, the language and dialect are English when the run is romanized English (every word flagged
// foreign, at least `least` of them, the language not English), so that the English phrase rules run for it;
// the destructor gives the language and dialect back, also when a rule aborts.
class EnglishForForeign {
public:
    EnglishForForeign(RuleState* s, const WordRun& run, int least = 1);
    EnglishForForeign(RuleState* s, SyncMark* a, SyncMark* b, int least = 1);
    ~EnglishForForeign();
    EnglishForForeign(const EnglishForForeign&) = delete;
    EnglishForForeign& operator=(const EnglishForForeign&) = delete;
    bool active() const { return on_; }

private:
    void enter(const WordRun& run, int least);
    RuleState* s_;
    bool on_ = false;
    std::int16_t language_ = 0, dialect_ = 0;
};
// The word after / before position m (over word marks), or none.
TokenNode* wordAfter(RuleState* s, SyncMark* m);
TokenNode* wordBefore(SyncMark* m);
// The inton_phr token of the phrase that starts at m, or none (an open phrase).
TokenNode* phraseAt(RuleState* s, SyncMark* m);
// The words of the open phrase around a word w, for predicates that never step over a phrase boundary:
// the words of the phrase and w's index among them.
struct WordContext {
    RuleState* s = nullptr;
    WordRun words;
    int i = -1;

    TokenNode* at(int k) const { return k >= 0 && k < words.n ? words.w[k] : nullptr; }
    bool cat(int k, std::initializer_list<const char*> names) const;
    bool sub(int k, std::initializer_list<const char*> names) const;
    bool is(int k, std::uint32_t f, std::initializer_list<const char*> names) const;
    // The word's syllables (word_syllable_count on it).
    int sylls(int k) const;
    // The bounds of word k.
    SyncMark* start(int k) const;
    SyncMark* end(int k) const;
};
// The context of the word after position a; false when there is none.
bool contextOf(RuleState* s, SyncMark* a, WordContext* c);

// True when the input tokens of word w are exactly pool literal k / begin with it.
bool wordTextIs(RuleState* s, TokenNode* w, int k);
bool wordBeginsWith(RuleState* s, TokenNode* w, int k);
// True when the inp token is the one-token literal k.
bool inpIsLiteral(TokenNode* t, int k);

inline bool english(RuleState* s) { return text::isEnglish(s); }
inline bool mandarin(RuleState* s) { return text::isMandarin(s); }

}  // namespace tts::program::wordclass

// ---- Phrase insertion
int phrase_insert_driver(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd);
int phrase_insert(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr pauseStart, RulePtr pauseEnd);
int phrase_pause_insert(RuleState* state, RulePtr pauseStart, RulePtr pauseEnd);
int phrase_template_reset(RuleState* state, std::int16_t code);
int phrase_tone_code_apply(RuleState* state, RulePtr phraseStart);
int break_level_apply(RuleState* state);
int wind_size_default(RuleState* state);
int pause_phone_duration(RuleState* state, RulePtr position, std::int16_t value);
int closing_context_test(RuleState* state, RulePtr position);
int phrase_insert_context(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd);

// ---- Break rules, priorities and selection
int phrase_break_mark(RuleState* state);
int phrase_break_context(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd);
int phrase_close_at(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd);
int closing_break_rule(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd);
int phrase_break_select(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd);
int phrase_break_count(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, std::int16_t highest);
int phrase_level_limits(RuleState* state, std::int16_t level, std::int16_t* before, std::int16_t* after);
int phrase_count_span(RuleState* state, SyncMark* from, SyncMark* to, std::int16_t* count);
int word_syllable_count(RuleState* state, RulePtr from, RulePtr to, RulePtr total);
int word_span_count(RuleState* state, SyncMark* from, SyncMark* to, std::int16_t* total);
int phrase_break_insert(RuleState* state, RulePtr partStart, RulePtr breakPosition);
int phrase_break_tones(RuleState* state, RulePtr partStart, RulePtr breakPosition);
int phrase_break_priority(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr highest);
int wordctx_mandarin_g(RuleState* state, std::int16_t level, std::int16_t* before, std::int16_t* after);

// ---- Accents
int accent_wordctx(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd);
int phrase_nuc_tone_rules(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr nucStart, RulePtr nucEnd);
int phrase_nuc_tone_set(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr nucStart, RulePtr nucEnd);
int phrase_accent_value_set(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr nucStart, RulePtr nucEnd);

// ---- Shared English predicates (the English word-context module builds the rest)
int wordctx_coord_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
int wordctx_mandarin_f(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd);
int phrase_type_test(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr value);
int wordctx_english_g(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd);
int wordctx_category_test(RuleState* state, RulePtr wordStart);
int name_or_np_test(RuleState* state, RulePtr wordStart, RulePtr endPosition);
