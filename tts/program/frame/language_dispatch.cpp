// The language_dispatch procedures: each runs the English or the Mandarin variant of a rule module as the
// `language` variable says. A propagating dispatcher fails exactly when its variant fails; a plain one
// ignores the variant's result. With a language value that is neither, every dispatcher succeeds without
// effect.
#include "tts/program/rule_authoring.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_procedures.h"

using namespace tts::program;

namespace {

// kPropagating hands the variant's result on to the caller. kPlain discards it, so a caller of a
// plain dispatcher cannot learn from the return value that the variant failed.
enum Form { kPropagating, kPlain };

// Both sides are read from the rule state: `constant` is the index of the variable holding a
// language's code, not the code itself. The codes must therefore be set in the state before a
// dispatcher can choose a variant.
bool isLanguage(RuleState* s, int constant) { return getShort(s, sv::language) == getShort(s, constant); }
bool isEnglish(RuleState* s) { return isLanguage(s, sv::language_english); }
bool isMandarin(RuleState* s) { return isLanguage(s, sv::language_mandarin); }
// Looks at the dialect only, not at the language. Its callers use it inside their English branch,
// where the language has already matched.
bool englishDialect(RuleState* s) { return getShort(s, sv::dialect) == getShort(s, sv::dialect_english); }

// The variant has already run when this is called, as its result is the argument. The form changes
// only what is reported, never whether the variant's effects happen.
int finish(Form form, int variantResult) { return form == kPropagating ? propagate(variantResult) : int{kRuleSuccess}; }

// Common path of the two-language and one-language dispatchers. The variants come as callables so
// that only the chosen one runs, and each must return an int rule result.
template<typename Mandarin, typename English>
int dispatch(RuleState* state, Form form, Mandarin mandarin, English english)
{
    return runRule(state, [&](RuleState* s) {
        // Stands before the language test, so it is done on every path, even when no variant is
        // called.
        rtSetStreamSet(s, 0, nullptr);
        // Mandarin is tested first, so it would win if both language codes held the same value.
        if (isMandarin(s)) return finish(form, mandarin(s));
        if (isEnglish(s)) return finish(form, english(s));
        // Written as int{...} because all returns of a lambda without a stated return type must
        // deduce the same type, and finish returns int.
        return int{kRuleSuccess};
    });
}

template<typename English> int englishOnly(RuleState* state, Form form, English english)
{
    // The Mandarin slot gets a stub that succeeds, so a propagating English-only rule can fail
    // under English but succeeds without effect under Mandarin.
    return dispatch(
        state, form, [](RuleState*) { return int{kRuleSuccess}; }, english);
}

template<typename Mandarin> int mandarinOnly(RuleState* state, Form form, Mandarin mandarin)
{
    // The mirror case: the stub fills the English slot, which dispatch takes last.
    return dispatch(state, form, mandarin, [](RuleState*) { return int{kRuleSuccess}; });
}

}  // namespace

// clang-format off
#define BOTH(name, form, mandarin, english, params, args) \
    int name params { return dispatch(state, form, [&](RuleState*) { return mandarin args; }, \
                                      [&](RuleState*) { return english args; }); }
// `params` and `args` are parenthesised lists, so their commas do not split the macro arguments.
// The first parameter has to be called `state`, because the macro body uses that name. The lambda
// ignores its own argument and passes the wrapper's parameters, captured by reference.
#define ENGLISH(name, form, english, params, args) \
    int name params { return englishOnly(state, form, [&](RuleState*) { return english args; }); }
#define MANDARIN(name, form, mandarin, params, args) \
    int name params { return mandarinOnly(state, form, [&](RuleState*) { return mandarin args; }); }
// P2 and A2, like P4 and A4, are used as pairs: the call list refers to the parameter names of the
// declaration list, so renaming one means renaming the other.
#define P2 (RuleState* state, RulePtr a, RulePtr b)
#define A2 (state, a, b)
#define P4 (RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d)
#define A4 (state, a, b, c, d)
// clang-format on

BOTH(word_lists_by_language_1, kPropagating, text_table_25, text_table_21, P2, A2)
ENGLISH(input_text_english_1, kPropagating, text_english_f, P4, A4)
ENGLISH(input_text_english_2, kPropagating, text_english_g, P2, A2)
BOTH(word_lists_by_language_2, kPropagating, text_table_24, text_table_20, P2, A2)
BOTH(word_lists_by_language_3, kPropagating, text_table_23, text_table_19, P2, A2)
BOTH(input_text_by_language_1, kPlain, text_mandarin_a, text_english_a, P2, A2)
BOTH(input_text_by_language_2, kPropagating, text_mandarin_b, text_english_b, P2, A2)
BOTH(input_text_by_language_3, kPlain, text_mandarin_driver, text_english_driver, P2, A2)
ENGLISH(input_text_english_3, kPlain, text_english_h, P2, A2)
ENGLISH(input_text_english_4, kPlain, text_english_i, P2, A2)
BOTH(input_text_by_language_4, kPlain, text_mandarin_e, text_english_e, P2, A2)
ENGLISH(input_text_english_5, kPlain, text_english_j, P2, A2)
BOTH(input_text_by_language_5, kPropagating, text_mandarin_d, text_english_d,
     (RuleState * state, RulePtr a, RulePtr b, RulePtr x, RulePtr y), (state, a, b, x, y))
ENGLISH(input_text_english_6, kPlain, text_english_k, P2, A2)
BOTH(input_text_by_language_6, kPlain, text_mandarin_c, text_english_c, P4, A4)
BOTH(phonetic_input_by_language, kPropagating, phonetic_symbols_mandarin, phonetic_symbols_english, P2, A2)
BOTH(phoneme_output_by_language_2, kPropagating, phoneme_output_mandarin, phoneme_output_english, P2, A2)

ENGLISH(word_lists_english_1, kPlain, lexicon_english_morphs, P4, A4)
ENGLISH(word_lists_english_2, kPropagating, lexicon_table_2, P4, A4)
ENGLISH(word_lists_english_3, kPropagating, wordclass_list_driver, P4, A4)
ENGLISH(word_lists_english_4, kPlain, wordclass_morph_driver, P4, A4)
ENGLISH(word_class_english_3, kPlain, wordclass_contractions, (RuleState * state, RulePtr a, RulePtr b, RulePtr),
        (state, a, b))
BOTH(phrase_by_language_1, kPlain, wordctx_mandarin_a, wordctx_english_a, (RuleState * state, RulePtr a), (state, a))
BOTH(phrase_by_language_2, kPropagating, wordctx_mandarin_b, wordctx_english_b,
     (RuleState * state, RulePtr a, RulePtr b, RulePtr x), (state, a, b, x))

// The English variant works on the word-context pointers and the break value: the arguments go in there and
// come back out afterwards.
int phrase_by_language_3(RuleState* state, RulePtr a, RulePtr b, RulePtr x)
{
    return dispatch(
        state, kPlain, [&](RuleState* s) { return wordctx_mandarin_c(s, a, b, x); },
        [&](RuleState* s) {
            // wordctx_english_c is given only the state, so the three arguments have to be in
            // these variables before the call.
            rtAssignValue(s, pvar(s, pv::cur_word_start), a);
            rtAssignValue(s, pvar(s, pv::cur_word_end), b);
            rtAssignValue(s, svar(s, sv::break_value), x);
            const int r = wordctx_english_c(s);
            // The copy back is made whatever r is, so the caller's arguments change even when the
            // variant reports failure. The three variables are not restored to their earlier
            // contents and keep what the variant left.
            rtAssignValue(s, a, pvar(s, pv::cur_word_start));
            rtAssignValue(s, b, pvar(s, pv::cur_word_end));
            rtAssignValue(s, x, svar(s, sv::break_value));
            // Returned for dispatch's sake only: the form is kPlain, so finish turns it into
            // success.
            return r;
        });
}

BOTH(phrase_by_language_4, kPropagating, wordctx_mandarin_d, wordctx_english_d, P2, A2)
MANDARIN(phrase_mandarin, kPlain, wordctx_mandarin_e, (RuleState * state, RulePtr a, RulePtr b, RulePtr c),
         (state, a, b, c))
int phrase_english_1(RuleState* state, RulePtr a, RulePtr)
{
    // The second argument is accepted but not forwarded. A failure of wordctx_english_e reaches
    // the caller.
    return englishOnly(state, kPropagating, [&](RuleState* s) { return wordctx_english_e(s, a); });
}
ENGLISH(phrase_english_2, kPropagating, wordctx_english_f, P2, A2)
ENGLISH(letter_rules_english, kPlain, english_letter_patterns, (RuleState * state, RulePtr x, RulePtr a, RulePtr b),
        (state, x, a, b))
BOTH(foreign_word_by_language, kPlain, mandarin_foreign_stress, english_word_stress, P2, A2)

// Two formant dispatchers run their English variant only under the English dialect.
int formant_targets_by_language_1(RuleState* state)
{
    // With English selected but another dialect set, the result is success and nothing is computed
    // here. The Mandarin variant runs without any dialect test.
    return dispatch(
        state, kPlain, [](RuleState* s) { return source_shape_mandarin(s); },
        [](RuleState* s) { return englishDialect(s) ? source_shape_english(s) : int{kRuleSuccess}; });
}
// Unlike its two neighbours this one has no dialect test, so segment_targets_english runs for
// every dialect of English.
BOTH(formant_targets_by_language_2, kPlain, segment_targets_mandarin, segment_targets_english, (RuleState * state),
     (state))
int formant_targets_by_language_3(RuleState* state)
{
    // Same dialect condition as for source_shape_english, so the two English variants are run or
    // skipped together as long as the dialect stays the same.
    return dispatch(
        state, kPlain, [](RuleState* s) { return formant_frequencies_mandarin(s); },
        [](RuleState* s) { return englishDialect(s) ? formant_frequencies_english(s) : int{kRuleSuccess}; });
}
ENGLISH(formant_targets_english, kPlain, source_rule_english, (RuleState * state, RulePtr a), (state, a))
BOTH(timing_by_language_1, kPlain, duration_class_mandarin, duration_class_english, (RuleState * state), (state))
BOTH(timing_by_language_2, kPlain, segment_durations_mandarin, segment_durations_english, P2, A2)
BOTH(timing_by_language_3, kPlain, duration_scaling_mandarin, duration_scaling_english, (RuleState * state), (state))
BOTH(transition_rules_by_language, kPlain, transition_mandarin, transition_english, (RuleState * state, RulePtr x),
     (state, x))
MANDARIN(timing_mandarin, kPlain, duration_mandarin_fixed, (RuleState * state), (state))

// Accent dispatchers: the variant runs under English only and its result is ignored; the first and the
// eighth test the pitch-accent state first, under either language.
namespace {

// `precondition` may be null, meaning that the accent has no condition. `variant` is called with
// the state alone.
template<typename Variant> int accent(RuleState* state, bool (*precondition)(RuleState*), Variant variant)
{
    return runRule(state, [&](RuleState* s) {
        rtSetStreamSet(s, 0, nullptr);
        // Comes before the language test, so a failed condition makes the rule fail under Mandarin
        // too. The pointer is tested first because sixteen of the eighteen accents pass nullptr.
        if (precondition && !precondition(s)) return int{kRuleFailed};
        // The variant's result is dropped; past the precondition the dispatcher reports success,
        // whether or not the variant ran.
        if (isEnglish(s)) variant(s);
        return int{kRuleSuccess};
    });
}

// Any nonzero state, negative ones included, makes the first accent dispatcher fail.
bool accentStateClear(RuleState* s) { return getShort(s, sv::accent_state) == 0; }
// The stress accent belongs to phrases without a nuclear tone.
bool stressAccentAllowed(RuleState* s) { return getShort(s, sv::accent_tone_code) == 0; }

}  // namespace

// The number is pasted onto the name: ACCENT(3, pitch_accent_l, nullptr) defines
// accent_values_by_language_3. Renumbering an entry therefore renames the function its callers
// use.
#define ACCENT(n, variant, precondition)                                                                               \
    int accent_values_by_language_##n(RuleState* state) { return accent(state, precondition, variant); }
// Entries 1 and 8 test different variables. With accent_state 1 and accent_tone_code 0, entry 1
// fails without calling its variant, while entry 8 succeeds and under English runs
// pitch_accent_stress.
ACCENT(1, pitch_accent_entry, accentStateClear)
ACCENT(2, pitch_accent_h, nullptr)
ACCENT(3, pitch_accent_l, nullptr)
ACCENT(4, pitch_accent_lhs, nullptr)
ACCENT(5, pitch_accent_lsh, nullptr)
ACCENT(6, pitch_accent_hls, nullptr)
ACCENT(7, pitch_accent_hsl, nullptr)
ACCENT(8, pitch_accent_stress, stressAccentAllowed)
ACCENT(9, accent_syllable_pair, nullptr)
ACCENT(10, accent_syllable_locate, nullptr)
ACCENT(11, nuclear_tone_h, nullptr)
ACCENT(12, nuclear_tone_l, nullptr)
ACCENT(13, nuclear_tone_lhs, nullptr)
ACCENT(14, nuclear_tone_hls, nullptr)
ACCENT(15, nuclear_tone_hsl, nullptr)
ACCENT(16, nuclear_tone_lsh, nullptr)
ACCENT(17, closing_target_a, nullptr)
ACCENT(18, closing_target_b, nullptr)
