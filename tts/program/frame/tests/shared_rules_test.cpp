// Shared rules: digit values, spans, deletion, word annotations and pairs, word-context windows, the English
// word pass.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/frame_fixture.h"
#include "support/recording_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/rule_data.h"
#include "tts/runtime/host_block.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace frametest;

namespace {

class SharedRules : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        resetRuleDoubles();
        ASSERT_EQ(set_program_constants(state), kRuleSuccess);
        ASSERT_EQ(init_globals_1(state), kRuleSuccess);
    }
    void TearDown() override
    {
        resetRuleDoubles();
        FrameTest::TearDown();
    }
    TypedValue* p(int k, SyncMark* m) { return pointerTo(k, m); }
    TypedValue shortCell(std::int16_t v) { return TypedValue{kTypeShort, v, {}}; }
    TypedValue longCell(std::int32_t v)
    {
        TypedValue t{kTypeLong, 0, {}};
        t.value.longValue = v;
        return t;
    }
    TokenNode* wordAfter(SyncMark* m) { return tts::runtime::asToken(tts::runtime::markForward(m, kWord)); }
};

TEST_F(SharedRules, DigitValuesShortAndLong)
{
    auto m = buildText("305");
    TypedValue v = shortCell(-1);
    EXPECT_EQ(input_digits_value(state, p(60, end()), p(61, begin()), &v), kRuleSuccess);
    EXPECT_EQ(v.half, 305);
    TearDown();
    SetUp();
    m = buildText("70000");
    EXPECT_EQ(input_digits_value(state, p(60, end()), p(61, begin()), &v), kRuleSuccess);
    EXPECT_EQ(v.half, 4464);  // 16 bits wrap
    TypedValue l = longCell(0);
    EXPECT_EQ(input_digits_value_long(state, p(60, end()), p(61, begin()), &l), kRuleSuccess);
    EXPECT_EQ(l.value.longValue, 70000);
    // The digit before a position, and a position after no digit.
    TypedValue d = shortCell(-1);
    EXPECT_EQ(input_char_class(state, p(62, m[1]), &d), kRuleSuccess);
    EXPECT_EQ(d.half, 7);
    EXPECT_EQ(input_char_class(state, p(62, begin()), &d), kRuleFailed);
    EXPECT_EQ(d.half, 7);  // a failing rule changes no argument
}

TEST_F(SharedRules, LastDigitOfALong)
{
    struct Case {
        std::int32_t number, digit, rest;
    };
    for (const Case& c : {Case{1234, 4, 123}, Case{-17, -7, -1}, Case{0, 0, 0}}) {
        TypedValue n = longCell(c.number), d = longCell(99);
        EXPECT_EQ(long_value_rule(state, &n, &d), kRuleSuccess);
        EXPECT_EQ(d.value.longValue, c.digit) << c.number;
        EXPECT_EQ(n.value.longValue, c.rest) << c.number;
    }
    TypedValue in = shortCell(-12), out = shortCell(0);
    EXPECT_EQ(word_loop_shared(state, &in, &out), kRuleSuccess);
    EXPECT_EQ(out.half, 12);
}

TEST_F(SharedRules, SpanComparisonCountAndAdvance)
{
    // "abcabcd": spans [0,3) "abc" and [3,7) "abcd".
    auto m = buildText("abcabcd");
    EXPECT_EQ(input_span_loop(state, p(60, m[0]), p(61, m[3]), p(62, m[3]), p(63, m[7])), kRuleFailed);
    EXPECT_EQ(input_span_loop(state, p(60, m[0]), p(61, m[3]), p(62, m[3]), p(63, m[6])), kRuleSuccess);
    TypedValue n = shortCell(0);
    EXPECT_EQ(input_span_count(state, p(60, m[1]), p(61, m[5]), &n), kRuleSuccess);
    EXPECT_EQ(n.half, 4);
    EXPECT_EQ(input_span_count_add(state, p(60, m[0]), p(61, m[2]), &n), kRuleSuccess);
    EXPECT_EQ(n.half, 6);
    TypedValue zero = shortCell(0), two = shortCell(2);
    pointerValue(state, 61) = m[5];
    EXPECT_EQ(input_advance(state, p(60, m[0]), pvar(state, 61), &zero), kRuleSuccess);
    EXPECT_EQ(pointerValue(state, 61), m[5]);
    EXPECT_EQ(input_advance(state, p(60, m[0]), pvar(state, 61), &two), kRuleSuccess);
    EXPECT_EQ(pointerValue(state, 61), m[2]);
}

TEST_F(SharedRules, SpanCopy)
{
    auto m = buildText("abz");
    pointerValue(state, 62) = nullptr;
    EXPECT_EQ(input_span_copy(state, p(60, m[1]), p(61, m[1]), pvar(state, 62), p(63, m[2])), kRuleSuccess);
    EXPECT_EQ(pointerValue(state, 62), nullptr);  // empty span: nothing inserted
    EXPECT_EQ(dump(kInp), "| 1 | 11 | 31 |");
    EXPECT_EQ(input_span_copy(state, p(60, m[0]), p(61, m[2]), pvar(state, 62), p(63, m[2])), kRuleSuccess);
    EXPECT_EQ(dump(kInp), "| 1 | 11 | 1 | 11 | 31 |");
    EXPECT_NE(pointerValue(state, 62), nullptr);
}

TEST_F(SharedRules, DeletionJoinsTheStreamAtTheFirstPointer)
{
    auto m = buildText("abc");
    EXPECT_EQ(delete_inp_span(state, p(60, m[1]), p(61, m[2])), kRuleSuccess);
    EXPECT_EQ(dump(kInp), "| 1 | 12 |");
}

// The plain forms take the stream out of the first pointer's mark, so the token after the span begins at the
// second; the _2 forms take it out of the second pointer's mark, so that token begins at the first (a marker
// folded into the phone after it leaves that phone at the word's start mark).
TEST_F(SharedRules, DeletionFormsJoinAtTheirOwnPointer)
{
    using tts::runtime::asToken;
    using tts::runtime::markForward;
    using tts::runtime::markPasses;
    using tts::runtime::nodeIsMark;
    using tts::runtime::tokenPrevMark;
    struct Case {
        const char* name;
        int (*del)(RuleState*, RulePtr, RulePtr);
        bool joinsAtFirst;
    } const cases[] = {
        {"delete_inp_span", delete_inp_span, false},
        {"delete_inp_span_2", delete_inp_span_2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto m = buildText("abc");
        ASSERT_EQ(c.del(state, p(60, m[1]), p(61, m[2])), kRuleSuccess);
        EXPECT_EQ(dump(kInp), "| 1 | 12 |");
        SyncMark* kept = c.joinsAtFirst ? m[1] : m[2];
        ASSERT_TRUE(markPasses(kept, kInp));
        void* next = markForward(kept, kInp);
        ASSERT_TRUE(next && !nodeIsMark(next));
        EXPECT_EQ(tokenPrevMark(asToken(next)), kept);
    }
}

TEST_F(SharedRules, WordPairsAndAnnotations)
{
    auto w = build(kWord, {4, 5, 6});
    TypedValue n = shortCell(-1);
    EXPECT_EQ(word_pair_rule(state, p(60, w[0]), p(61, w[3]), &n), kRuleSuccess);
    EXPECT_EQ(n.half, 3);
    EXPECT_EQ(word_pair_rule(state, p(60, w[2]), p(61, w[1]), &n), kRuleSuccess);
    EXPECT_EQ(n.half, 0);  // the second word before the first
    // A stress level set through word_stress_value on a word without a stress annotation.
    TypedValue v = shortCell(2);
    EXPECT_EQ(word_stress_value(state, p(60, w[1]), &v), kRuleFailed);  // level 0 is not above 2
    const std::int16_t five = 5;
    std::memcpy(rtTokenData(wordAfter(w[1])) + 9, &five, 2);
    EXPECT_EQ(word_stress_value(state, p(60, w[1]), &v), kRuleSuccess);
    std::int16_t level = 0;
    std::memcpy(&level, rtTokenData(wordAfter(w[1])) + 9, 2);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(word_stress_value(state, p(60, w[1]), &v), kRuleFailed);  // not above 2 any more
    // Stress-annotated words keep their level.
    EXPECT_EQ(word_annot_test_2(state, p(60, w[0]), p(61, w[3])), kRuleSuccess);
    EXPECT_EQ(rtTokenData(wordAfter(w[1]))[13], 1);  // annot str
    TypedValue zero = shortCell(0);
    EXPECT_EQ(word_annot_test(state, p(60, w[1]), &zero), kRuleSuccess);
    std::memcpy(&level, rtTokenData(wordAfter(w[1])) + 9, 2);
    EXPECT_EQ(level, 2);
}

TEST_F(SharedRules, IntonationWindowStopsAtThePhraseStart)
{
    auto w = build(kWord, {1, 2, 3, 4});
    // The phrase starts at the second word's start.
    ASSERT_EQ(rtAddStreamsAtPointer(state, 1, &kLiteralPool[1].data[kIntonPhr], p(61, w[1])), 0);
    pointerValue(state, pv::context_word_start) = w[1];
    pointerValue(state, pv::context_word_end) = w[2];
    TypedValue three = shortCell(3);
    EXPECT_EQ(intonation_window_rule(state, &three, &three), kRuleSuccess);
    for (int k : {pv::prev_word_1_start, pv::prev_word_1_end, pv::prev_word_2_start, pv::prev_word_3_end})
        EXPECT_EQ(pointerValue(state, k), nullptr) << k;
    EXPECT_EQ(pointerValue(state, pv::next_word_1_start), w[2]);
    EXPECT_EQ(pointerValue(state, pv::next_word_1_end), w[3]);
    EXPECT_EQ(pointerValue(state, pv::next_word_2_start), w[3]);
    EXPECT_EQ(pointerValue(state, pv::next_word_2_end), end());
    EXPECT_EQ(pointerValue(state, pv::next_word_3_start), nullptr);
}

TEST_F(SharedRules, WordPassRunsEnglishRulesForForeignWordsOnly)
{
    auto w = build(kWord, {1, 2});
    pointerValue(state, pv::word_range_start) = begin();
    pointerValue(state, pv::word_range_end) = end();
    std::vector<int> languages;
    setRuleAction("lexicon_english_morphs", [&] { languages.push_back(shortValue(state, sv::language)); });
    EXPECT_EQ(word_pass(state), kRuleSuccess);
    EXPECT_TRUE(ruleCalls().empty());
    EXPECT_EQ(shortValue(state, sv::language), 6);
    rtTokenData(wordAfter(w[1]))[8] = 1;  // the second word is foreign, category undef
    setRuleResult("lexicon_table_2", kRuleFailed);
    EXPECT_EQ(word_pass(state), kRuleSuccess);
    // Then the two word-class passes: a word of stress level 0 goes to disambiguation, every word to the
    // contraction rules.
    EXPECT_EQ(ruleCalls(),
              (std::vector<std::string>{"lexicon_english_morphs", "lexicon_table_2", "wordclass_list_driver",
                                        "wordclass_disambig", "wordclass_contractions", "wordclass_disambig",
                                        "wordclass_contractions"}));
    EXPECT_EQ(shortValue(state, sv::word_class_pass), 2);
    EXPECT_EQ(languages, std::vector<int>{1});
    // An unstressed word still undecided goes to the English word rules instead.
    rtTokenData(wordAfter(w[1]))[9] = 0xff;  // stress level -1 (little-endian short)
    rtTokenData(wordAfter(w[1]))[10] = 0xff;
    ruleCalls().clear();
    EXPECT_EQ(word_pass(state), kRuleSuccess);
    EXPECT_EQ(ruleCalls(),
              (std::vector<std::string>{"lexicon_english_morphs", "lexicon_table_2", "wordclass_list_driver",
                                        "wordclass_english_driver", "wordclass_contractions",
                                        "wordclass_english_driver", "wordclass_contractions"}));
    EXPECT_EQ(shortValue(state, sv::language), 6);
    EXPECT_EQ(shortValue(state, sv::dialect), 1);
    EXPECT_EQ(shortValue(state, sv::word_pass_state), 2);
}

TEST_F(SharedRules, WordListingWritesTheWordsOfTheText)
{
    ASSERT_EQ(open_program_files(state), kRuleSuccess);
    auto m = buildText("ab c");
    ASSERT_EQ(rtAddStreamsAtPointer(state, 1, &kLiteralPool[1].data[kWord], p(60, m[2])), 0);
    ASSERT_EQ(rtAddStreamsAtPointer(state, 1, &kLiteralPool[1].data[kWord], p(60, m[3])), 0);
    std::int32_t name = 1;
    ValueSlot slot{&name, kTypeLong, 0};
    ASSERT_EQ(rtPutToken(state, kWord, begin(), m[2], &slot), 1);
    ASSERT_EQ(rtPutToken(state, kWord, m[3], end(), &slot), 1);
    pointerValue(state, pv::text_start) = begin();
    pointerValue(state, pv::word_range_start) = begin();
    pointerValue(state, pv::word_range_end) = end();
    shortValue(state, sv::word_list_mode) = 3;
    EXPECT_EQ(word_pass(state), kRuleSuccess);
    char out[256] = {};
    std::uint32_t count = 0;
    ASSERT_EQ(rtHostTakeOutput(state->host->textPair, out, sizeof out, &count), 1);
    const std::string text(out, count);
    EXPECT_NE(text.find("ab"), std::string::npos) << text;
    EXPECT_NE(text.find("c"), std::string::npos) << text;
    EXPECT_LT(text.find("ab"), text.find("c")) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "  ") << text;
}

// The inp names of a text, as dump() shows them.
std::string names(const std::string& text)
{
    std::string out = "|";
    for (unsigned char c : text) out += " " + std::to_string(kHostToInp[c]) + " |";
    return out;
}

TEST_F(SharedRules, RewritePutsTheBlankBeforeANumberUnlessASeparatorIsNextToIt)
{
    struct Case {
        const char* text;
        int at;
        const char* after;
    };
    const Case cases[] = {
        {"a1", 1, "a 1"},  // put right after the pointer
        {" 1", 1, " 1"},  // a separator before it
        {"a 1", 1, "a 1"},  // a separator after it
        {"a1", 0, "a1"},  // the pointer is the start of the pronunciation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto m = buildText(c.text);
        pointerValue(state, pv::pronunciation_start) = begin();
        EXPECT_EQ(input_rewrite(state, p(60, m[static_cast<std::size_t>(c.at)])), kRuleSuccess);
        EXPECT_EQ(dump(kInp), names(c.after));
        TearDown();
        SetUp();
    }
}

TEST_F(SharedRules, CapitalizedWordNotAtTheTextStartNorAfterAnOpeningMark)
{
    enum { kLower = 1, kUpper = 2 };
    struct Case {
        const char* text;  // the pointer stands before the character at `at`
        int at;
        int firstCase, secondCase;
        int result;
    };
    const Case cases[] = {
        {"xAb", 1, kUpper, kLower, kRuleSuccess},
        {"Ab", 0, kUpper, kLower, kRuleFailed},  // the start of the text
        {"(Ab", 1, kUpper, kLower, kRuleFailed},  // after an opening mark
        {"\x93"
         "Ab",
         1, kUpper, kLower, kRuleFailed},  // after an opening quotation mark
        {"xAB", 1, kUpper, kUpper, kRuleFailed},
        {"xab", 1, kLower, kLower, kRuleFailed},
        {"xA", 1, kUpper, kLower, kRuleFailed},  // one letter only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto m = buildText(c.text);
        const auto at = static_cast<std::size_t>(c.at);
        for (std::size_t i = at; i < at + 2 && i + 1 < m.size(); ++i)
            rtTokenData(tts::runtime::asToken(tts::runtime::markForward(m[i], kInp)))[0] =
                static_cast<std::uint8_t>(i == at ? c.firstCase : c.secondCase);
        pointerValue(state, pv::text_start) = begin();
        EXPECT_EQ(input_letter_case(state, p(60, m[at])), c.result);
        TearDown();
        SetUp();
    }
}

TEST_F(SharedRules, PronunciationLeadIsTheTwoCharactersAfterThePointer)
{
    const std::pair<const char*, int> cases[] = {
        {"`[+dian3]", kRuleSuccess}, {"`+", kRuleFailed}, {"[`", kRuleFailed}, {"`", kRuleFailed}, {"", kRuleFailed}};
    for (const auto& [text, result] : cases) {
        SCOPED_TRACE(text);
        auto m = buildText(text);
        EXPECT_EQ(input_literal_arg(state, p(60, m[0])), result);
        TearDown();
        SetUp();
    }
}

TEST_F(SharedRules, ListingShowsTheListedSignsBetweenWords)
{
    ASSERT_EQ(open_program_files(state), kRuleSuccess);
    const std::pair<const char*, const char*> cases[] = {
        {" & ", "&"},  // a listed sign
        {" - ", "-"},
        {" ; ", " "},  // punctuation inside a phrase: a blank only
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        auto m = buildText(text);
        pointerValue(state, pv::text_start) = nullptr;
        EXPECT_EQ(word_pass_chars(state, p(60, begin()), p(61, end())), kRuleSuccess);
        char out[64] = {};
        std::uint32_t count = 0;
        ASSERT_EQ(rtHostTakeOutput(state->host->textPair, out, sizeof out, &count), 1);
        EXPECT_EQ(std::string(out, count), shown);
        TearDown();
        SetUp();
        ASSERT_EQ(open_program_files(state), kRuleSuccess);
    }
}

TEST_F(SharedRules, TonePatternDigitsExchangeOneAndThree)
{
    const std::pair<const char*, const char*> cases[] = {
        {"13", "31"}, {"2123", "2321"}, {"1023", "3021"}, {"0202", "0202"}};
    for (const auto& [text, exchanged] : cases) {
        SCOPED_TRACE(text);
        buildText(text);
        EXPECT_EQ(input_letter_pair(state, p(60, begin()), p(61, end())), kRuleSuccess);
        EXPECT_EQ(dump(kInp), names(exchanged));
        TearDown();
        SetUp();
    }
    // Only the tokens between the pointers.
    auto m = buildText("1313");
    EXPECT_EQ(input_letter_pair(state, p(60, m[1]), p(61, m[3])), kRuleSuccess);
    EXPECT_EQ(dump(kInp), names("1133"));
}

// The name of a value code of a word field ("-" for a code without a name).
std::string wordValueName(std::uint32_t f, std::int32_t code)
{
    const FieldDescriptor& d = ruleStreamTable[kWord].fields[f];
    if (!d.valueNames || code < 0 || code >= d.valueCount) return "?";
    return d.valueNames[code] ? d.valueNames[code] : "-";
}

TEST_F(SharedRules, WordAnnotationTagsFillTheWordTemplate)
{
    struct Case {
        const char* text;
        const char* category;
        const char* subcat;
        const char* forgn;
        int pattern;
        int consumed;  // tokens read: the tag and its pattern digits
    };
    const Case cases[] = {
        // Word classes by the tag's first letter; tone-pattern digits with 1 and 3 exchanged.
        {"Na13.2_", "noun", "-", "~yes", 31, 4},
        {"Nh3.1_", "noun", "-", "~yes", 1, 3},
        {"Aa3.1_", "adj", "-", "~yes", 1, 3},
        {"Dd13.2_", "adv", "-", "~yes", 31, 4},
        {"Cu3.1_", "conj", "-", "~yes", 1, 3},
        {"Pu3.1_", "prep", "-", "~yes", 1, 3},
        // Pronouns: personal ones are human, demonstratives refer, interrogatives have no subcat.
        {"Rh3.1_", "pro", "human", "~yes", 1, 3},
        {"Rr3.1_", "pro", "refer", "~yes", 1, 3},
        {"Ri13.2_", "pro", "-", "~yes", 31, 4},
        {"Mm13.2_", "Num", "-", "~yes", 31, 4},
        {"Qn3.1_", "quant", "-", "~yes", 1, 3},
        {"Ou13.2_", "onoma", "-", "~yes", 31, 4},
        {"Ua3.1_", "par", "de", "~yes", 1, 3},
        {"Ub3.1_", "tense", "-", "~yes", 1, 3},
        {"Uc3.1_", "par", "dee", "~yes", 1, 3},
        {"Yi3.1_", "inj", "indep", "~yes", 1, 3},
        {"Nv13.2_", "nv", "-", "~yes", 31, 4},
        {"No13.2_", "noun", "nobjc", "~yes", 31, 4},
        {"Ao13.2_", "adj", "aobjc", "~yes", 31, 4},
        {"Io2123.4_", "phrase", "objc", "~yes", 2321, 6},
        {"Ye3.1_", "par", "-", "~yes", 1, 3},
        {"Ii2123.4_", "phrase", "-", "~yes", 2321, 6},
        // Verbs: the second letter gives the subcat.
        {"Va13.2_", "verb", "act", "~yes", 31, 4},
        {"Vl3.1_", "verb", "be", "~yes", 1, 3},
        {"Vu3.1_", "aux", "modal", "~yes", 1, 3},
        {"Vo13.2_", "verb", "vobjc", "~yes", 31, 4},
        {"Vb13.2_", "verb", "-", "~yes", 31, 4},
        // Without pattern digits: foreign words and words of no settled class.
        {"Fu.5_", "undef", "-", "yes", 0, 2},
        {"Xu.3_", "undet", "-", "~yes", 0, 2},
        // A reduplicated four-syllable form has its own pattern; other lengths keep theirs.
        {"Ia2123.4_", "phrase", "-", "~yes", 1023, 6},
        {"Ia213.3_", "phrase", "-", "~yes", 231, 5},
        // Six pattern digits and more do not fit: no pattern, but they are read.
        {"Na212123.6_", "noun", "-", "~yes", 0, 8},
        // Nothing to read.
        {".2_", "undef", "-", "~yes", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto m = buildText(c.text);
        TypedValue* q = p(61, nullptr);
        ASSERT_EQ(input_letter_classes(state, p(60, m[0]), q), kRuleSuccess);
        EXPECT_EQ(q->value.pointer, m[c.consumed]);
        TypedValue* word = tvar(state, tv::word_template);
        auto valueOf = [&](std::uint32_t f) {
            const StreamRecord& rec = ruleStreamTable[kWord];
            ValueSlot slot{rec.fieldAddress[f](rtTypedValueData(word)), rec.fields[f].type, 0};
            return rtSlotInteger(&slot);
        };
        EXPECT_EQ(wordValueName(field::word::category, valueOf(field::word::category)), c.category);
        EXPECT_EQ(wordValueName(field::word::subcat, valueOf(field::word::subcat)), c.subcat);
        EXPECT_EQ(wordValueName(field::word::forgn, valueOf(field::word::forgn)), c.forgn);
        EXPECT_EQ(valueOf(field::word::str_patten), c.pattern);
        TearDown();
        SetUp();
    }
}

TEST_F(SharedRules, SwitchAnnotationsChooseAKeptValueAndOthersAreReadAsText)
{
    struct Case {
        const char* text;
        int value;  // svar586 after the rule (-1: unchanged)
        bool readAsText;
    };
    const Case cases[] = {
        {"`s", 8, false},  {"`l", 7, false}, {"`x", -1, true},  // no switch code
        {"`s1", -1, true},  // the code does not end the annotation
        {"`ls", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto m = buildText(c.text);
        shortValue(state, 586) = -1;
        shortValue(state, 587) = 7;
        shortValue(state, 588) = 8;
        TypedValue* b = p(62, nullptr);
        ASSERT_EQ(input_letter_triple(state, p(60, m[0]), b, p(61, m.back())), kRuleSuccess);
        EXPECT_EQ(b->value.pointer, m[1]);
        EXPECT_EQ(shortValue(state, 586), c.value);
        const bool read = !ruleCalls().empty() && ruleCalls().back() == "annotation_shared_step";
        EXPECT_EQ(read, c.readAsText);
        TearDown();
        SetUp();
    }
    // No opener after a: the rule fails and leaves b.
    auto m = buildText("s");
    TypedValue* b = p(62, nullptr);
    EXPECT_EQ(input_letter_triple(state, p(60, m[0]), b, p(61, m.back())), kRuleFailed);
    EXPECT_EQ(b->value.pointer, nullptr);
}

}  // namespace
