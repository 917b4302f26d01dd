// The English word-context driver: each phrase's words from the last to the first, the two rules every word
// gets, and the stressed and unstressed decision chains.
#include "word_context.h"

#include "tts/program/rule_authoring.h"
#include "input_rules.h"
#include "word_context_late.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

namespace tts::program::wordclass {

bool WordCtx::annotIs(int k, std::initializer_list<const char*> v) const
{
    if (!has(k)) return false;
    for (const char* name : v)
        if (wordIs(n.w(k), field::word::annot, name)) return true;
    return false;
}

std::string WordCtx::span(int a, int b) const
{
    if (!has(a) || !has(b) || a > b) return std::string();
    return joinedWords(s, n.run, a, b + 1);
}

std::string WordCtx::gap(SyncMark* a, SyncMark* b) const
{
    const std::string raw = lettersBetween(s, a, b).text;
    std::string out;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        if (raw[k] != '`') {
            out.push_back(raw[k] >= 'A' && raw[k] <= 'Z' ? static_cast<char>(raw[k] - 'A' + 'a') : raw[k]);
            continue;
        }
        const std::size_t blank = raw.find(' ', k), close = raw.find('_', k);
        if (close != std::string::npos && (blank == std::string::npos || close < blank))
            k = close;
        else if (blank != std::string::npos)
            k = blank - 1;
        else
            break;
    }
    return out;
}

bool WordCtx::capitalized(int k) const
{
    if (!has(k)) return false;
    const Letters l = lettersBetween(s, start(k), end(k));
    const std::int32_t upper = valueCode(kInp, field::inp::letcase, "upper");
    return l.tokens.size() >= 2 && text::tokenField(kInp, l.tokens[0], field::inp::letcase) == upper &&
        text::tokenField(kInp, l.tokens[1], field::inp::letcase) != upper;
}

bool WordCtx::phraseType(std::initializer_list<const char*> v) const
{
    TokenNode* t = phraseAt(s, phraseStart);
    if (!t) return false;
    const std::int32_t code = text::tokenField(kIntonPhr, t, field::inton_phr::type);
    for (const char* name : v)
        if (code == valueCode(kIntonPhr, field::inton_phr::type, name)) return true;
    return false;
}

WordCtx wordCtxAt(RuleState* s, SyncMark* m, SyncMark* phraseStart, SyncMark* phraseEnd)
{
    WordCtx c;
    c.s = s;
    c.n = neighborsAt(s, m);
    c.i = c.n.i;
    c.resume = c.i;
    c.phraseStart = phraseStart;
    c.phraseEnd = phraseEnd;
    c.first = c.n.indexAt(phraseStart);
    TokenNode* lastWord = wordBefore(phraseEnd);
    for (int k = c.n.run.n - 1; lastWord && k >= 0; --k)
        if (c.n.run.w[k] == lastWord) {
            c.last = k;
            break;
        }
    if (c.first < 0 || c.last < c.first) c.first = c.last = -1;
    return c;
}

}  // namespace tts::program::wordclass

namespace {

// Literals of the every-word rules (lower-case letters).
constexpr const char* kOpeningStressed[] = {"maybe", "yes"};  // stressed as a phrase's first word
constexpr const char* kBeforeNounPhrase = "all";  // stressed before adjectives and a noun ("all good men")
constexpr const char* kOpeningConnector = "as";  // unstressed at a phrase's start ("as I said")
constexpr const char* kFinalThen = "then";  // stressed at a phrase's end ("and then", "since then")
constexpr const char* kTheStart = "th";  // "them and us": a listed pronoun before a conjunction keeps its level

// Word lists of the every-word rules.
namespace wl {
enum : int { final_stressed = 291, final_unstressed = 292, final_weak = 293 };
}

}  // namespace

namespace tts::program::wordclass {

bool wordctx_pronoun_case(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    if (c.sub(w, {"subj_obj"})) {
        SyncMark* span = pointerValue(c.s, xpv::span_start);
        if (c.sub(p1, {"be"}) || (span && c.n.indexAt(span) == w) ||
            ((c.sub(p1, {"than", "as", "does"}) || c.cat(p1, {"verb"})) && c.cat(n1, {"verb"})) ||
            (c.cat(p1, {"aux"}) && !c.contr(p1, {"auxil"}) && (c.initial(p1) || c.cat(p2, {"conj"})) &&
             c.phraseType({"?", "??"}))) {
            c.setField(w, field::word::subcat, "subj");
            return true;
        }
        if (c.final(w) && !c.phraseType({"?", "??"})) {
            c.setField(w, field::word::subcat, "obj");
            return true;
        }
        return false;
    }
    if (c.cat(w, {"noun_adj"})) c.setField(w, field::word::category, "adj");
    return true;
}

bool wordctx_function_stress(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1);
    if (c.stressAbove(w, 0)) return false;
    const bool opening = c.initial(w) || (c.initial(p1) && (c.cat(p1, {"conj"}) || c.sub(p1, {"so"})));
    if (opening && c.spelled(w, {kOpeningStressed[0], kOpeningStressed[1]})) {
        c.set(w, 1);
        return true;
    }
    if (c.spelled(w, {kBeforeNounPhrase})) {
        int k = c.after(w);
        while (k >= 0) {
            if (c.cat(k, {"adv"}) && c.cat(c.after(k), {"adj", "other"})) k = c.after(k);
            if (!c.cat(k, {"adj", "other"})) break;
            k = c.after(k);
        }
        if (c.cat(k, {"noun"})) {
            c.set(w, 1);
            return true;
        }
    }
    if (c.initial(w) && c.spelled(w, {kOpeningConnector})) {
        c.set(w, -1);
        return true;
    }
    if (c.final(w) || c.cat(n1, {"conj"})) {
        if (c.spelled(w, {kFinalThen}) && !c.sub(p1, {"be", "hav"}))
            c.set(w, 1);
        else if (c.inList(w, wl::final_stressed))
            c.set(w, 1);
        else if (c.inList(w, wl::final_unstressed) && !c.cat(w, {"noun"}))
            c.set(w, 0);
        else if (c.inList(w, wl::final_weak) && !(c.begins(w, kTheStart) && c.cat(n1, {"conj"})))
            c.set(w, -1);
        return true;
    }
    return false;
}

}  // namespace tts::program::wordclass

namespace {

// The stressed chain in its running order.
const WordCtxRule kStressedChain[] = {
    wordctx_stressed_head,      wordctx_refl_stress, wordctx_only_num, wordctx_english_group_b, wordctx_english_group_c,
    wordctx_later_word_pair,  // wordctx_english_letters_a
    wordctx_before_capital,  // wordctx_english_capital_def
    wordctx_after_so,  // wordctx_english_so_phrase
    wordctx_of_phrase,  // wordctx_english_of_dem
    wordctx_of_possessive,  // wordctx_english_of_pronoun
    wordctx_name_pair,  // wordctx_english_capitals
    wordctx_after_determiner,  // wordctx_english_def_be
    wordctx_after_indefinite,  // wordctx_english_indef
    wordctx_after_negation,  // wordctx_english_adv_negat
    wordctx_phrase_end_pair,  // wordctx_english_aux_neg
    wordctx_phrase_end_literal,  // wordctx_english_obj_prep
};
// Run when every rule of the stressed chain failed; its result is ignored.
const WordCtxRule kStressedLast = wordctx_other_after_literal;  // wordctx_english_other

// The unstressed chain in its running order, with each rule's place in the full chain (the places not
// listed are rules not in this module yet; they count as failed).
const WordCtxRule kUnstressedChain[] = {
    wordctx_parallel_pair,  // 1
    wordctx_prep_stress,  // 2
    wordctx_phrase_opening,  // 3, wordctx_english_phrase_words
    wordctx_one_pronoun,  // 4, wordctx_english_one_that
    wordctx_determiner_stress,  // 5, wordctx_english_dem_stress
    wordctx_wh_question,  // 6, wordctx_english_prep_wh
    wordctx_negative_auxiliary,  // 7, wordctx_english_subj_modal
    wordctx_auxiliary_pair,  // 8, wordctx_english_modal_aux
    wordctx_object_context,  // 9, wordctx_english_pronoun_letters
    wordctx_quantifier_context,  // 10, wordctx_english_quant_some
    wordctx_english_group_d,  // 11
    wordctx_pronoun_context,  // 12, wordctx_english_noun_adj_letters
    wordctx_there_context,  // 13, wordctx_english_there
    wordctx_coordination_context,  // 14, wordctx_english_subj_coord
    wordctx_pro2_context,  // 15, wordctx_english_pro2
    wordctx_so_too_context,  // 16, wordctx_english_so_too
    wordctx_have_context,  // 17, wordctx_english_hav_negat
    wordctx_demonstrative_context,  // 18, wordctx_english_dem_aux
    wordctx_modal_before_prep,  // 19, wordctx_english_modal_prep
    wordctx_final_auxiliary,  // 20, wordctx_english_be_hav
    wordctx_subject_auxiliary,  // 21, wordctx_english_than_as
    wordctx_after_like,  // 22, wordctx_english_lik_pro
    wordctx_final_after_literal,  // 23, wordctx_english_so_dem
    wordctx_comma_phrase_auxiliary,  // 24, wordctx_english_aux_comma
    wordctx_auxiliary_context,  // 25, wordctx_english_modal_chain
    wordctx_final_have,  // 26, wordctx_english_hav_aux
    wordctx_be_have_stress,  // 27, wordctx_english_subj_aux
    wordctx_initial_auxiliary,  // 28, wordctx_english_aux_subj
    wordctx_phrase_final_be,  // 29, wordctx_english_subj_be
    wordctx_wh_auxiliary,  // 30, wordctx_english_adv_modal
    wordctx_final_be_checks,  // 31, wordctx_english_be_phrase
    wordctx_pronoun_after_not,  // 32, wordctx_english_not_pro
    wordctx_final_object,  // 33, wordctx_english_obj_subj_letters
};
// Run when every rule of the unstressed chain failed; its result is ignored.
const WordCtxRule kUnstressedLast = wordctx_final_literal_pair;  // wordctx_english_last

// Runs a chain's rules until one succeeds. A failed rule's move of the resume point is undone; its stress
// and field writes stay.
template<std::size_t N> bool runChain(WordCtx& c, const WordCtxRule (&chain)[N])
{
    for (WordCtxRule rule : chain) {
        const int resume = c.resume;
        if (rule(c)) return true;
        c.resume = resume;
    }
    return false;
}

void decideWord(WordCtx& c)
{
    wordctx_pronoun_case(c);
    wordctx_function_stress(c);
    if (c.annotIs(c.i, {"str", "str_acc"})) return;
    {
        const int resume = c.resume;
        int count = 0;
        if (wordctx_letter_class(c, &count) && count > 0) return;
        c.resume = resume;
    }
    if (c.cat(c.i, {"prep"}) && !c.sub(c.i, {"inf"})) {
        const int resume = c.resume;
        if (!wordctx_english_group_a(c)) c.resume = resume;
        return;
    }
    if (c.stressAbove(c.i, 0) || c.sub(c.i, {"num"})) {
        if (!runChain(c, kStressedChain)) {
            const int resume = c.resume;
            if (!kStressedLast(c)) c.resume = resume;
        }
    } else if (!runChain(c, kUnstressedChain)) {
        const int resume = c.resume;
        if (!kUnstressedLast(c)) c.resume = resume;
    }
}

}  // namespace

int wordctx_english(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* start = text::markOf(phraseStart);
        SyncMark* end = text::markOf(phraseEnd);
        WordCtx phrase = wordCtxAt(s, start, start, end);
        wordctx_have_auxiliary_pass(phrase);  // wordctx_english_start
        int k = phrase.last;
        while (k >= 0 && k >= phrase.first) {
            pointerValue(s, xpv::cur_word_start) = phrase.n.start(k);
            pointerValue(s, xpv::cur_word_end) = phrase.n.end(k);
            TypedValue three{kTypeShort, 3, {}};
            intonation_window_rule(s, &three, &three);
            pointerValue(s, xpv::saved_word_start) = phrase.n.start(k);
            WordCtx c = wordCtxAt(s, phrase.n.start(k), start, end);
            if (c.i != k) break;  // the structure changed under the walk
            decideWord(c);
            // The walk goes on before the resume point, and never at or after the word just decided, so a
            // rule's data cannot make it endless.
            const int next = (c.resume >= phrase.first && c.resume < k ? c.resume : k) - 1;
            pointerValue(s, xpv::saved_word_start) = phrase.n.start(next + 1);
            k = next;
        }
        wordctx_final_preposition(phrase);  // wordctx_english_after_loop
        wordctx_unstressed_runs(phrase);  // wordctx_english_forward_step
        word_context_shared(s);
        return int{kRuleSuccess};
    });
}
