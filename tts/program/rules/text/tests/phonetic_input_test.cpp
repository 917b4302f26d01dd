// Phonetic input and phoneme output: English symbol groups with their stress digits, accepted or rejected
// whole; Mandarin groups cleaned up for the Mandarin rules; the openers read as text; and the pronunciation
// written to "sprout" with its stress annotations and Mandarin spellings.
#include <gtest/gtest.h>

#include "tts/program/word_loop_roles.h"
#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "support/text_fixture.h"
#include "tts/program/text/analysis_steps.h"
#include "tts/program/text/stream_dump.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

class PhoneticInput : public texttest::TextTest {
protected:
    // Runs phonetic_input_phones on the group at the text's start; the result, with E in `end`.
    int phones(const char* text, int mode = 0)
    {
        restart();
        readAll(text);
        TypedValue m{kTypeShort, static_cast<std::int16_t>(mode), {}};
        TypedValue* e = ptr(nullptr);
        const int result = phonetic_input_phones(state, ptr(before(0)), e, &m);
        end = e->value.pointer;
        return result;
    }
    std::string line(const char* stream)
    {
        const std::string dump = dumpStreams(state);
        const std::size_t at = dump.find(std::string("\n") + stream + ":");
        return at == std::string::npos ? "" : dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
    }
    SyncMark* end = nullptr;
};

TEST_F(PhoneticInput, EnglishGroupsGiveOnePhoneEachWithStress)
{
    struct Case {
        const char* name;
        const char* text;
        const char* phoneLine;  // "" when the group is rejected and leaves no phones
    } cases[] = {
        {"one vowel without a digit gets the primary stress", "`[kat] x^", "phone: k | a{stress=1} | t"},
        {"the digit 1 before one of two vowels", "`[h1\xE8lo] x^", "phone: h | E{stress=1} | l | o{stress=-1}"},
        {"the digits 0 and 2",
         "`[2\xE8"
         "0lo1] x^",
         ""},
        {"0 and 1 accepted",
         "`[0\xE8"
         "l1o] x^",
         "phone: E | l | o{stress=1}"},
        {"two vowels with only the digit 2", "`[h2\xE8lo] x^", ""},
        {"the digit 3", "`[h3\xE8lo] x^", ""},
        {"no vowel", "`[kt] x^", ""},
        {"an unknown symbol", "`[k@t] x^", ""},
        {"no closing bracket", "`[kat x^", ""},
        {"a syllabic n", "`[k1at\xF1] x^", "phone: k | a{stress=1} | t | n{class=vow,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool accepted = c.phoneLine[0] != 0;
        const std::string before = std::string(c.text);
        EXPECT_EQ(phones(c.text) == kRuleSuccess, accepted);
        if (accepted) {
            EXPECT_EQ(line("phone").substr(0, std::string(c.phoneLine).size()), c.phoneLine);
            EXPECT_EQ(sv(tsv::language), sv(sv::language_english));
            EXPECT_EQ(sv(sv::words_pronounced), 1);
        } else {
            EXPECT_EQ(line("phone"), "phone: -");  // nothing half-written
            EXPECT_EQ(sv(tsv::language), sv(tsv::language_mandarin));
            EXPECT_EQ(inpText(), before.substr(0, before.size() - 1));  // the text as it was
        }
    }
}

TEST_F(PhoneticInput, ThePhonesSpanTheWholeGroupAndMakeOneWord)
{
    // Digits and delimiters between the symbols leave no empty stretch in the phone stream: the phones run
    // from the opener to the end of the group without a gap, so the segment rule puts one word over them.
    for (const char* text : {"`[h1\xE8lo] x^", "x `[k'a't] x^"}) {
        SCOPED_TRACE(text);
        const bool later = text[0] == 'x';
        restart();
        readAll(text);
        SyncMark* a = before(later ? 2 : 0);
        TypedValue m{kTypeShort, 0, {}};
        TypedValue* e = ptr(nullptr);
        ASSERT_EQ(phonetic_input_phones(state, ptr(a), e, &m), kRuleSuccess);
        SyncMark* p = a;
        ASSERT_TRUE(markPasses(p, kPhone));
        int phones = 0;
        while (TokenNode* t = tokenAfter(overMarks(state, p, kPhone), kPhone)) {
            // Each phone begins where the last one ended: no two phone marks in a row.
            EXPECT_TRUE(phones == 0 || !nodeIsMark(markForward(p, kPhone)));
            p = tokenNextMark(t);
            ++phones;
        }
        EXPECT_EQ(phones, later ? 3 : 4);
        EXPECT_TRUE(coincide(state, p, e->value.pointer, kPhone));
        ASSERT_EQ(input_klatt_segment(state, ptr(a), e), kRuleSuccess);
        EXPECT_EQ(wordNames(), "1");
    }
}

TEST_F(PhoneticInput, AGroupInMandarinTextIsOneForeignWord)
{
    // The analysis of a text: the group's phones make one word of their own, marked foreign, before the
    // romanized word after it.
    feed("`[h1\xE8lo] hao3.^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    ASSERT_EQ(read_sentence(state), kRuleSuccess);
    ASSERT_EQ(text_analysis(state), kRuleSuccess);
    EXPECT_EQ(wordNames(), "1 2");
    const std::string dump = dumpStreams(state);
    EXPECT_NE(dump.find("word: 1{forgn=yes"), std::string::npos) << dump;
    EXPECT_NE(dump.find("morph: root{phonesAssigned=spr}"), std::string::npos) << dump;
}

TEST_F(PhoneticInput, ACleanedUpMandarinGroupIsReadAsOneSyllable)
{
    // The romanizer's dot word between two English words: the cleaned-up syllable is read whole from the
    // group's start (its first letter used to be taken as a step of its own, a word "d" before "ian3").
    feed(" `gFu.2_ab `[+dian3] cd.^");
    std::string steps;
    setTextStepObserver(
        [](void* log, RuleState* s, SyncMark* x, SyncMark* y) {
            *static_cast<std::string*>(log) += "[" + tts::program::text::inpText(s, x, y) + "]";
        },
        &steps);
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    ASSERT_EQ(read_sentence(state), kRuleSuccess);
    EXPECT_EQ(text_analysis(state), kRuleSuccess);
    setTextStepObserver(nullptr, nullptr);
    EXPECT_NE(steps.find("[dian3]"), std::string::npos) << steps;
    EXPECT_EQ(steps.find("[d]"), std::string::npos) << steps;
}

TEST_F(PhoneticInput, ARejectedGroupLeavesNoPhoneMarks)
{
    restart();
    readAll("x `[h2\xE8lo] x^");
    auto phoneMarks = [this] {
        int marks = 0;
        for (SyncMark* p = state->structure->begin; p && markPasses(p, kPhone) && marks < 100;) {
            void* node = markForward(p, kPhone);
            if (!node || !nodeIsMark(node)) break;
            p = asMark(node);
            ++marks;
        }
        return marks;
    };
    const int marksBefore = phoneMarks();
    SyncMark* a = before(2);
    TypedValue m{kTypeShort, 0, {}};
    EXPECT_EQ(phonetic_input_phones(state, ptr(a), ptr(nullptr), &m), kRuleFailed);
    EXPECT_EQ(phoneMarks(), marksBefore);  // the phone stream passes the marks it passed before
    EXPECT_EQ(line("phone"), "phone: -");
}

TEST_F(PhoneticInput, AfterTheGroupABoundaryIsNeededUnlessForTheDictionary)
{
    EXPECT_EQ(phones("`[kat]x^", 0), kRuleFailed);
    EXPECT_EQ(phones("`[kat]x^", 1), kRuleSuccess);
}

TEST_F(PhoneticInput, MandarinGroupsAreCleanedUpForTheMandarinRules)
{
    struct Case {
        const char* text;
        const char* cleaned;
    } cases[] = {
        {"`[+dian3] x^", "dian3  x"},
        {"`[+ma.ma] x^", "ma0ma0  x"},
        {"`[+lu:4] x^", "luu4  x"},
        {"`[+lve:4] x^", "lvue4  x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setLanguage(true);
        ASSERT_EQ(phones(c.text), kRuleSuccess);
        EXPECT_EQ(inpText(), c.cleaned);
        EXPECT_TRUE(coincide(state, end, before(0), kInp));  // read again from A
        EXPECT_EQ(line("phone"), "phone: -");
    }
}

TEST_F(PhoneticInput, AMandarinGroupWithoutItsClosingBracketIsLeftAsItWas)
{
    setLanguage(true);
    EXPECT_EQ(phones("`[+dian3 x^"), kRuleFailed);
    EXPECT_EQ(inpText(), "`[+dian3 x");
}

TEST_F(PhoneticInput, OpenersReadAsText)
{
    struct Case {
        const char* name;
        const char* text;
        int endsAt;
        int segmentKind;
    } cases[] = {
        {"doubled opener", "``[kat] x^", 2, 0},
        {"opener without the marker", "`kat x^", 4, 2},
        {"escaped opener", "\\`[kat] x^", 6, 2},
        {"phonetic input", "`[kat] x^", 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        readAll(c.text);
        sv(dsv::segment_kind) = 0;
        TypedValue* y = ptr(nullptr);
        ASSERT_EQ(text_phonetic_input(state, ptr(before(0)), y), kRuleSuccess);
        EXPECT_TRUE(coincide(state, y->value.pointer, before(c.endsAt), kInp));
        EXPECT_EQ(sv(dsv::segment_kind), c.segmentKind);
    }
}

class PhonemeOutput : public texttest::TextTest {
protected:
    // Words over "ab cd", one phone per letter (named by `phonesOf`), a syllable over each word.
    void build(const char* text, const char* phoneNames, bool foreign, const std::vector<int>& wordEnds)
    {
        open_program_files(state);  // "sprout" to the host's output (it may be open already)
        setLanguage(!foreign);
        readAll(text);
        // English words are foreign to the Mandarin program, as the language decision marks them.
        const std::uint8_t forgn = foreign ? 1 : 0;
        int start = 0;
        for (int endAt : wordEnds) {
            ruleStreamTable[kWord].fieldCopy[field::word::forgn](rtTypedValueData(tvar(state, tv::word_template)),
                                                                 &forgn);
            ASSERT_EQ(input_klatt_segment(state, ptr(before(start)), ptr(before(endAt))), kRuleSuccess);
            start = endAt + 1;
        }
        for (int k = 0; phoneNames[k]; ++k) {
            if (phoneNames[k] == ' ') continue;
            TokenVariable<kMaxTokenLength> phone{};
            phone.head.type = kPhone;
            int code = 0;
            for (int c = 0; c < 256; ++c)
                if (kPhoneValueNames[c] && kPhoneValueNames[c][0] == phoneNames[k] && !kPhoneValueNames[c][1]) code = c;
            rtMakeToken(state, phone.tv(), code);
            rtSetWindow(state, ptr(before(k)), ptr(before(k + 1)));
            ASSERT_EQ(rtPutTokenInWindow(state, kPhone, phone.tv(), 0), kRuleSuccess);
        }
        pointerValue(state, wordclass::wpv::closed_words_end) = pointerValue(state, tpv::input_end);
        pointerValue(state, wordclass::wpv::span_start) = pointerValue(state, tpv::input_begin);
    }
    void setStress(int word, int stress)
    {
        SyncMark* m = pointerValue(state, tpv::input_begin);
        for (int i = 0;; ++i) {
            TokenNode* t = tokenAfter(overMarks(state, m, kWord), kWord);
            ASSERT_NE(t, nullptr);
            if (i == word) {
                setTokenField(kWord, t, field::word::stress_level, stress);
                return;
            }
            m = tokenNextMark(t);
        }
    }
    std::string output()
    {
        char out[512] = {};
        std::uint32_t count = 0;
        EXPECT_EQ(rtHostTakeOutput(state->host->textPair, out, sizeof out, &count), 1);
        return std::string(out, count);
    }
};

TEST_F(PhonemeOutput, EnglishWordsWithTheirStressAnnotations)
{
    build("ab cd^", "ab cd", true, {2, 5});
    setStress(0, -1);
    setStress(1, 2);
    ASSERT_EQ(phoneme_output_pass(state), kRuleSuccess);
    const std::string text = output();
    EXPECT_NE(text.find("`00 `[ab]"), std::string::npos) << text;
    EXPECT_NE(text.find("`2 `[cd]"), std::string::npos) << text;
    EXPECT_LT(text.find("`[ab]"), text.find("`[cd]")) << text;
}

TEST_F(PhonemeOutput, AWordWithStressOneOrAloneInItsPhraseHasNoAnnotation)
{
    build("ab^", "ab", true, {2});
    setStress(0, 3);
    // The only word between two phrase boundaries.
    rtSetWindow(state, ptr(before(2)), ptr(before(2)));
    rtSetLeftPointer(state, ptr(before(2)));
    rtAddStreamAtLeft(state, kIntonPhr);
    ASSERT_EQ(phoneme_output_pass(state), kRuleSuccess);
    const std::string text = output();
    EXPECT_EQ(text.find('`' + std::string("3")), std::string::npos) << text;
    EXPECT_NE(text.find("`[ab]"), std::string::npos) << text;
}

TEST_F(PhonemeOutput, MandarinWordsWriteTheirRomanizedText)
{
    build("luue4^", "luuue", false, {5});
    ASSERT_EQ(phoneme_output_pass(state), kRuleSuccess);
    const std::string text = output();
    EXPECT_NE(text.find("`[+"), std::string::npos) << text;
    EXPECT_NE(text.find("lue:4"), std::string::npos) << text;
}

TEST_F(PhonemeOutput, AnErhuaSyllableAfterAToneDigitGetsItsSyllableMark)
{
    // "zhe4er0" (這兒): the erhua "er0" has no syllable of its own, so its mark is written after the digit.
    build("zhe4er0^", "ZSeeXrrr", false, {7});
    ASSERT_EQ(phoneme_output_pass(state), kRuleSuccess);
    const std::string text = output();
    EXPECT_NE(text.find("zhe4.er]"), std::string::npos) << text;
}

TEST_F(PhonemeOutput, TheEngineCodeSwitchesItOff)
{
    // "`espr0" clears the switch that the frame's phoneme output phase tests.
    readAll("`espr0 ab^");
    TypedValue* e = ptr(nullptr);
    ASSERT_EQ(text_annotations(state, ptr(before(0)), e), kRuleSuccess);
    EXPECT_EQ(sv(sv::phoneme_output_on), 0);
    restart();
    readAll("`espr1 ab^");
    ASSERT_EQ(text_annotations(state, ptr(before(0)), ptr(nullptr)), kRuleSuccess);
    EXPECT_EQ(sv(sv::phoneme_output_on), 1);
}

}  // namespace
