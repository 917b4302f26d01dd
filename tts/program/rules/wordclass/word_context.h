// The English word-context module: the view of one phrase's words the driver and its rules share, the
// module's variables, and the rules of its two chains.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "word_class_passes.h"

namespace tts::program::wordclass {

// Pointer variables of the word-context module. The window names of both rule groups map onto the frame's
// numbered variables: `word_start`/`word_end` of the later rules are `cur_word_start`/`cur_word_end`;
// `wordctx_resume` and `saved_word_start` are one role (where the backward walk goes on).
namespace xpv {
enum : int {
    cur_word_start = pv::cur_word_start,  // pvar45
    cur_word_end = pv::cur_word_end,  // pvar46
    saved_word_start = 61,
    wordctx_resume = saved_word_start,
    span_start = pv::text_start,  // pvar39; the later rules call it text_start
    // The end of the chunk of words whose phrases the word loop inserts (the word loop's stretch end).
    phrase_chunk_end = pv::word_range_end,  // pvar52
    null_position = pv::null_position,
};
}  // namespace xpv

// One word being decided: the words of the structure, the current word's index and the phrase's first and
// last word. Neighbours are taken inside the phrase only: p(k) and nx(k) are -1 at its edges, and every test
// on -1 fails. `resume` is the index the walk goes on before (the current word unless a rule moved it back);
// the driver keeps the value a successful rule leaves and undoes the moves of a failed one.
struct WordCtx {
    RuleState* s = nullptr;
    Neighbors n;
    int i = -1;
    int first = -1;
    int last = -1;
    int resume = -1;
    // A word that ends the range a rule was given in place of the phrase's end (-1: the phrase's last word).
    int rangeLast = -1;
    SyncMark* phraseStart = nullptr;
    SyncMark* phraseEnd = nullptr;

    bool has(int k) const { return k >= first && k <= last && k >= 0; }
    int p(int back) const { return has(i - back) ? i - back : -1; }
    int nx(int ahead) const { return has(i + ahead) ? i + ahead : -1; }
    int before(int k) const { return has(k) && has(k - 1) ? k - 1 : -1; }
    int after(int k) const { return has(k) && has(k + 1) ? k + 1 : -1; }
    bool initial(int k) const { return has(k) && k == first; }
    bool final(int k) const { return has(k) && k == last; }

    bool cat(int k, std::initializer_list<const char*> v) const { return has(k) && n.cat(k, v); }
    bool sub(int k, std::initializer_list<const char*> v) const { return has(k) && n.sub(k, v); }
    bool num(int k, std::initializer_list<const char*> v) const { return has(k) && n.num(k, v); }
    bool contr(int k, std::initializer_list<const char*> v) const { return has(k) && n.contr(k, v); }
    bool annotIs(int k, std::initializer_list<const char*> v) const;
    std::int16_t stress(int k) const { return has(k) ? n.stress(k) : std::int16_t{0}; }
    bool stressAbove(int k, int v) const { return has(k) && n.stress(k) > v; }
    bool stressBelow(int k, int v) const { return has(k) && n.stress(k) < v; }

    // Letters, lower case; the words from a to b joined by single blanks.
    std::string text(int k) const { return has(k) ? n.text(k) : std::string(); }
    std::string span(int a, int b) const;
    // The input characters from mark a to mark b, lower case, without the romanizer's word annotations
    // (a backquote up to its closing underscore, or up to the next blank): on romanized text the gap between
    // two words then reads as the blank it stands for.
    std::string gap(SyncMark* a, SyncMark* b) const;
    bool spelled(int k, std::initializer_list<const char*> forms) const { return has(k) && n.textIs(k, forms); }
    bool begins(int k, const char* head) const { return has(k) && n.beginsWith(k, head); }
    bool ends(int k, const char* tail) const { return has(k) && n.endsWith(k, tail); }
    bool inList(int k, int list) const { return has(k) && n.inList(k, list); }
    bool stemInList(int k, int list) const { return has(k) && n.stemInList(k, list); }
    // First letter upper case and second lower case.
    bool capitalized(int k) const;

    // word_annot_test on word k with value v (leaves an annotated word alone).
    void set(int k, std::int16_t v) const
    {
        if (has(k)) n.annotStress(k, v);
    }
    void setField(int k, std::uint32_t f, const char* name) const
    {
        if (has(k)) n.set(k, f, name);
    }
    // The walk goes on before word k.
    void resumeAt(int k)
    {
        if (has(k) && k < resume) resume = k;
    }
    SyncMark* start(int k) const { return has(k) ? n.start(k) : nullptr; }
    SyncMark* end(int k) const { return has(k) ? n.end(k) : nullptr; }
    // The phrase's inton_phr type.
    bool phraseType(std::initializer_list<const char*> v) const;
};

// The view of the word after mark m inside the phrase phraseStart .. phraseEnd.
WordCtx wordCtxAt(RuleState* s, SyncMark* m, SyncMark* phraseStart, SyncMark* phraseEnd);

// A rule of a chain: true when it has dealt with the word.
using WordCtxRule = bool (*)(WordCtx& c);

// The chains' rules go by two sets of names; they correspond in running order. Stressed chain:
// letters_a = later_word_pair, capital_def = before_capital, so_phrase = after_so, of_dem = of_phrase,
// of_pronoun = of_possessive, capitals = name_pair, def_be = after_determiner, indef = after_indefinite,
// adv_negat = after_negation, aux_neg = phrase_end_pair, obj_prep = phrase_end_literal,
// other = other_after_literal. Unstressed chain: phrase_words = phrase_opening, one_that = one_pronoun,
// dem_stress = determiner_stress, prep_wh = wh_question, subj_modal = negative_auxiliary,
// modal_aux = auxiliary_pair, pronoun_letters = object_context, quant_some = quantifier_context,
// noun_adj_letters = pronoun_context, there = there_context, subj_coord = coordination_context,
// than_as = subject_auxiliary, modal_chain = auxiliary_context (each wordctx_english_<first> is
// wordctx_<second>; group_d runs the last two under either name). The names used here are the second.

// Every-word rules.
bool wordctx_pronoun_case(WordCtx& c);
bool wordctx_function_stress(WordCtx& c);

// The preposition group and the rules it shares with the unstressed chain.
bool wordctx_english_group_a(WordCtx& c);
bool wordctx_parallel_pair(WordCtx& c);
bool wordctx_prep_stress(WordCtx& c);

// The verb reading of the current word from the words before it, and the agreement of two words in number
// or form; the preposition rules that decide by the verb before them.
bool wordctx_verb_context(WordCtx& c);
bool wordctx_agreement_test(const WordCtx& c, int a, int b);
bool wordctx_lik_rules(WordCtx& c);
bool wordctx_english_group_c(WordCtx& c);
bool wordctx_prep_pair(WordCtx& c);
bool wordctx_prep_word_a(WordCtx& c);
bool wordctx_prep_word_b(WordCtx& c);
bool wordctx_prep_word_c(WordCtx& c);
bool wordctx_prep_word_d(WordCtx& c);
bool wordctx_prep_word_e(WordCtx& c);
bool wordctx_prep_word_f(WordCtx& c);
bool wordctx_prep_word_g(WordCtx& c);

// The stressed chain.
bool wordctx_stressed_head(WordCtx& c);
bool wordctx_refl_stress(WordCtx& c);
bool wordctx_only_num(WordCtx& c);
bool wordctx_english_group_b(WordCtx& c);
// Word k becomes an adjective with stress 0 when its subcat is one (false otherwise).
bool wordctx_one_adj_at(WordCtx& c, int k);
// Stress 0 on the current word and stress 1 on the auxiliary at or before word x (a does-form, or a be-form
// after a wh word or a subject); the index of the auxiliary.
int wordctx_aux_stress(WordCtx& c, int x);
bool wordctx_later_word_pair(WordCtx& c);
bool wordctx_before_capital(WordCtx& c);
bool wordctx_after_so(WordCtx& c);
bool wordctx_of_phrase(WordCtx& c);
bool wordctx_of_possessive(WordCtx& c);
bool wordctx_name_pair(WordCtx& c);
bool wordctx_after_determiner(WordCtx& c);
bool wordctx_after_indefinite(WordCtx& c);
bool wordctx_after_negation(WordCtx& c);
bool wordctx_phrase_end_pair(WordCtx& c);
bool wordctx_phrase_end_literal(WordCtx& c);
bool wordctx_other_after_literal(WordCtx& c);

// The unstressed chain.
bool wordctx_phrase_opening(WordCtx& c);
// True when a phrase before the one starting at `start` (back to the text's start) opens with if.
bool wordctx_earlier_phrase_scan(RuleState* s, SyncMark* start);
bool wordctx_determiner_stress(WordCtx& c);
bool wordctx_one_pronoun(WordCtx& c);
bool wordctx_there_context(WordCtx& c);
bool wordctx_coordination_context(WordCtx& c);
bool wordctx_wh_question(WordCtx& c);
bool wordctx_negative_auxiliary(WordCtx& c);
bool wordctx_auxiliary_pair(WordCtx& c);
bool wordctx_object_context(WordCtx& c);
bool wordctx_quantifier_context(WordCtx& c);
bool wordctx_pronoun_context(WordCtx& c);
bool wordctx_english_group_d(WordCtx& c);
bool wordctx_subject_auxiliary(WordCtx& c);
bool wordctx_auxiliary_context(WordCtx& c);

}  // namespace tts::program::wordclass
