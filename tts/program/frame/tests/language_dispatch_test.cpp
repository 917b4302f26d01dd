// Language dispatch: which variant runs under each language, and how its result reaches the caller.
#include <gtest/gtest.h>

#include <functional>

#include "support/frame_fixture.h"
#include "support/recording_rules.h"
#include "tts/program/rule_procedures.h"

using namespace tts::program;
using namespace frametest;

namespace {

// Checks the rules that choose between a Mandarin and an English variant. The variants are
// replaced by recording doubles, whose results and actions a test sets and whose calls it reads
// back from ruleCalls. SetUp loads the program constants and defaults, english and mandarin then
// switch the language and dialect variables, and the tests compare the recorded names and the
// returned status. Doubles are reset before and after a test, since results set for one case would
// otherwise act on the next.
class LanguageDispatch : public FrameTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the two rules below work on state; the constants
        // are loaded before the defaults.
        FrameTest::SetUp();
        resetRuleDoubles();
        ASSERT_EQ(set_program_constants(state), kRuleSuccess);
        ASSERT_EQ(reset_defaults(state), kRuleSuccess);
    }
    void TearDown() override
    {
        resetRuleDoubles();
        FrameTest::TearDown();
    }
    // Language and dialect are set together because some dispatchers test both, as the formant
    // test below shows.
    void english()
    {
        shortValue(state, sv::language) = 1;
        shortValue(state, sv::dialect) = 0;
    }
    void mandarin()
    {
        shortValue(state, sv::language) = 6;
        shortValue(state, sv::dialect) = 1;
    }
    TypedValue* p(int k) { return pvar(state, k); }
};

// The lambda gives dispatchers with different parameter lists one signature: a and b are passed
// twice where more arguments are needed and ignored where fewer are.
struct Case {
    const char* name;
    std::function<int(RuleState*, TypedValue*, TypedValue*)> call;
    const char* mandarinVariant;  // "" = none
    const char* englishVariant;  // "" = none
    // True if a nonzero result of the variant makes the dispatcher fail; otherwise the dispatcher
    // succeeds whatever the variant returns.
    bool propagating;
};

const Case kCases[] = {
    {"word_lists_by_language_1",
     [](RuleState* s, TypedValue* a, TypedValue* b) { return word_lists_by_language_1(s, a, b); }, "text_table_25",
     "text_table_21", true},
    {"input_text_english_1",
     [](RuleState* s, TypedValue* a, TypedValue* b) { return input_text_english_1(s, a, b, a, b); }, "",
     "text_english_f", true},
    {"input_text_by_language_1",
     [](RuleState* s, TypedValue* a, TypedValue* b) { return input_text_by_language_1(s, a, b); }, "text_mandarin_a",
     "text_english_a", false},
    {"input_text_by_language_5",
     [](RuleState* s, TypedValue* a, TypedValue* b) { return input_text_by_language_5(s, a, b, a, b); },
     "text_mandarin_d", "text_english_d", true},
    {"input_text_english_6", [](RuleState* s, TypedValue* a, TypedValue* b) { return input_text_english_6(s, a, b); },
     "", "text_english_k", false},
    {"word_lists_english_2",
     [](RuleState* s, TypedValue* a, TypedValue* b) { return word_lists_english_2(s, a, b, a, b); }, "",
     "lexicon_table_2", true},
    {"phrase_by_language_2",
     [](RuleState* s, TypedValue* a, TypedValue* b) { return phrase_by_language_2(s, a, b, a); }, "wordctx_mandarin_b",
     "wordctx_english_b", true},
    {"phrase_mandarin", [](RuleState* s, TypedValue* a, TypedValue* b) { return phrase_mandarin(s, a, b, a); },
     "wordctx_mandarin_e", "", false},
    {"phrase_english_1", [](RuleState* s, TypedValue* a, TypedValue* b) { return phrase_english_1(s, a, b); }, "",
     "wordctx_english_e", true},
    {"foreign_word_by_language",
     [](RuleState* s, TypedValue* a, TypedValue* b) { return foreign_word_by_language(s, a, b); },
     "mandarin_foreign_stress", "english_word_stress", false},
    {"formant_targets_by_language_2",
     [](RuleState* s, TypedValue*, TypedValue*) { return formant_targets_by_language_2(s); },
     "segment_targets_mandarin", "segment_targets_english", false},
    {"timing_by_language_2", [](RuleState* s, TypedValue* a, TypedValue* b) { return timing_by_language_2(s, a, b); },
     "segment_durations_mandarin", "segment_durations_english", false},
    {"transition_rules_by_language",
     [](RuleState* s, TypedValue* a, TypedValue*) { return transition_rules_by_language(s, a); }, "transition_mandarin",
     "transition_english", false},
    {"timing_mandarin", [](RuleState* s, TypedValue*, TypedValue*) { return timing_mandarin(s); },
     "duration_mandarin_fixed", "", false},
    {"accent_values_by_language_2",
     [](RuleState* s, TypedValue*, TypedValue*) { return accent_values_by_language_2(s); }, "", "pitch_accent_h",
     false},
};

TEST_F(LanguageDispatch, VariantsAndResultsUnderBothLanguages)
{
    for (const Case& c : kCases) {
        for (bool isEnglish : {false, true}) {
            // 0 is the variant's success; 94 is a nonzero result that differs from it, to show
            // whether the dispatcher passes a failure on.
            for (int variantResult : {0, 94}) {
                SCOPED_TRACE(std::string(c.name) + (isEnglish ? " english" : " mandarin") + " variant " +
                             std::to_string(variantResult));
                // Has to come before setRuleResult, and clears the calls of the previous round so
                // that the count below starts at none.
                resetRuleDoubles();
                isEnglish ? english() : mandarin();
                const char* variant = isEnglish ? c.englishVariant : c.mandarinVariant;
                if (*variant) setRuleResult(variant, variantResult);
                const int r = c.call(state, p(27), p(28));
                if (*variant) {
                    // An ASSERT, because the next line reads the first element and would go past
                    // the end of an empty list.
                    ASSERT_EQ(ruleCalls().size(), 1u);
                    EXPECT_EQ(ruleCalls()[0], variant);
                } else {
                    EXPECT_TRUE(ruleCalls().empty());
                }
                // With 94, word_lists_by_language_1 returns kRuleFailed while
                // input_text_by_language_1 still returns kRuleSuccess. A language without a
                // variant succeeds in either case.
                const bool fails = c.propagating && *variant && variantResult != 0;
                EXPECT_EQ(r, fails ? kRuleFailed : kRuleSuccess);
            }
        }
    }
}

TEST_F(LanguageDispatch, AnotherLanguageValueRunsNothing)
{
    // 4 is neither the English 1 nor the Mandarin 6.
    shortValue(state, sv::language) = 4;
    // If the English variant ran by mistake, this dispatcher would pass the 94 on as a failure, so
    // the status would show it as well as the call list.
    setRuleResult("text_table_21", 94);
    EXPECT_EQ(word_lists_by_language_1(state, p(27), p(28)), kRuleSuccess);
    EXPECT_EQ(accent_values_by_language_11(state), kRuleSuccess);
    EXPECT_TRUE(ruleCalls().empty());
}

TEST_F(LanguageDispatch, EnglishFormantVariantsNeedTheEnglishDialect)
{
    english();
    // English language with the other dialect: both dispatchers succeed without running anything.
    // Changing just the dialect back to 0 below makes the same calls reach their variants.
    shortValue(state, sv::dialect) = 1;
    EXPECT_EQ(formant_targets_by_language_1(state), kRuleSuccess);
    EXPECT_EQ(formant_targets_by_language_3(state), kRuleSuccess);
    EXPECT_TRUE(ruleCalls().empty());
    shortValue(state, sv::dialect) = 0;
    EXPECT_EQ(formant_targets_by_language_1(state), kRuleSuccess);
    EXPECT_EQ(formant_targets_by_language_3(state), kRuleSuccess);
    // The list was not reset in between, so it also shows that the first two calls added nothing.
    EXPECT_EQ(ruleCalls(), (std::vector<std::string>{"source_shape_english", "formant_frequencies_english"}));
}

TEST_F(LanguageDispatch, AccentPreconditionsHoldUnderEitherLanguage)
{
    for (bool isEnglish : {false, true}) {
        SCOPED_TRACE(isEnglish ? "english" : "mandarin");
        isEnglish ? english() : mandarin();
        resetRuleDoubles();
        // The precondition is tested before the language is looked at: with accent_state 1 the
        // rule fails under Mandarin too, although it has no Mandarin variant to run.
        shortValue(state, sv::accent_state) = 1;
        EXPECT_EQ(accent_values_by_language_1(state), kRuleFailed);
        shortValue(state, sv::accent_state) = 0;
        EXPECT_EQ(accent_values_by_language_1(state), kRuleSuccess);
        // A tone code of 3 stops rule 8 with accent_state at 0 and also at 4; with the tone code
        // back at 0, state 4 no longer matters.
        shortValue(state, sv::accent_tone_code) = 3;
        EXPECT_EQ(accent_values_by_language_8(state), kRuleFailed);
        // Past the nucleus of a phrase with a nuclear tone the stress accent does not run either.
        shortValue(state, sv::accent_state) = 4;
        EXPECT_EQ(accent_values_by_language_8(state), kRuleFailed);
        shortValue(state, sv::accent_tone_code) = 0;
        EXPECT_EQ(accent_values_by_language_8(state), kRuleSuccess);
        shortValue(state, sv::accent_state) = 0;
        setRuleResult("pitch_accent_stress", 94);  // the variant's result is ignored
        EXPECT_EQ(accent_values_by_language_8(state), kRuleSuccess);
        // Three calls passed their preconditions, one of rule 1 and two of rule 8, and these give
        // the three names; the failed calls left no entry.
        if (isEnglish)
            EXPECT_EQ(ruleCalls(),
                      (std::vector<std::string>{"pitch_accent_entry", "pitch_accent_stress", "pitch_accent_stress"}));
        else
            EXPECT_TRUE(ruleCalls().empty());
    }
}

TEST_F(LanguageDispatch, EnglishWordContextGoesThroughTheContextVariables)
{
    english();
    SyncMark* m = pointerValue(state, pv::utterance_end);
    pointerValue(state, 27) = begin();
    pointerValue(state, 28) = m;
    shortValue(state, 300) = 3;
    // Starting values that differ from the expected ones, so a variant that never ran would be
    // noticed.
    std::int16_t seenValue = -1;
    SyncMark* seenStart = nullptr;
    // Plays the English variant: it notes what it finds in the context variables and then changes
    // two of them, as a variant that returns results would.
    setRuleAction("wordctx_english_c", [&] {
        seenValue = shortValue(state, sv::break_value);
        seenStart = pointerValue(state, pv::cur_word_start);
        shortValue(state, sv::break_value) = 2;
        pointerValue(state, pv::cur_word_end) = end();
    });
    // Arguments go in through break_value and cur_word_start, and the changed values come back:
    // variable 300 goes from 3 to 2, and pointer 28 moves from utterance_end to end().
    EXPECT_EQ(phrase_by_language_3(state, p(27), p(28), svar(state, 300)), kRuleSuccess);
    EXPECT_EQ(seenValue, 3);
    EXPECT_EQ(seenStart, begin());
    EXPECT_EQ(shortValue(state, 300), 2);
    EXPECT_EQ(pointerValue(state, 28), end());
    // The Mandarin variant is given the arguments themselves.
    mandarin();
    // Also removes the action set above, so the list that follows holds the Mandarin call alone.
    resetRuleDoubles();
    EXPECT_EQ(phrase_by_language_3(state, p(27), p(28), svar(state, 300)), kRuleSuccess);
    EXPECT_EQ(ruleCalls(), std::vector<std::string>{"wordctx_mandarin_c"});
}

}  // namespace
