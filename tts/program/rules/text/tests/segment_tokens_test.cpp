// Segment tokens: word and klatt tokens over Mandarin syllable runs and English letter runs, the word
// template numbering the words.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis_driver.h"
#include "support/text_fixture.h"
#include "tts/program/text/stream_dump.h"

using namespace tts::program;
using namespace tts::program::text;

namespace {

// Runs the segmenting rule over a fed text and compares the word and klatt lines of the stream
// dump, and the number left in the word template; a second fixture checks when a year's words lose
// their stress. The helper feeds the text and reads every chunk before it calls the rule on the
// span from input_begin to input_end. Table cases each start from a fresh state, because the
// streams and the template's numbering live in it.
class SegmentTokens : public texttest::TextTest {
protected:
    // Reads the whole text and segments it from input_begin to input_end; the word stream's line.
    std::string segment(const std::string& text, bool mandarin)
    {
        sv(tsv::language) = mandarin ? sv(tsv::language_mandarin) : sv(sv::language_english);
        feed(text);
        while (read_input_chunk(state) == kRuleSuccess) {}
        TypedValue x{kTypePointer, 0, {}}, y{kTypePointer, 0, {}};
        x.value.pointer = pointerValue(state, tpv::input_begin);
        y.value.pointer = pointerValue(state, tpv::input_end);
        EXPECT_EQ(input_klatt_segment(state, &x, &y), kRuleSuccess);
        const std::string dump = dumpStreams(state);
        // The newline in the search ties the label to a line start; at + 1 then skips it, so the
        // result keeps the label "word:".
        const std::size_t at = dump.find("\nword:");
        // The names of the word tokens, their fields left out.
        std::string words;
        bool inFields = false;
        for (char ch : dump.substr(at + 1, dump.find('\n', at + 1) - at - 1)) {
            // The opening brace sets the flag before the append and the closing one clears it
            // after, so both go with what they enclose: "1{a=b} | 2" becomes "1 | 2".
            if (ch == '{') inFields = true;
            if (!inFields) words += ch;
            if (ch == '}') inFields = false;
        }
        return words;
    }
    int templateName()
    {
        TypedValue* w = tvar(state, tv::word_template);
        ValueSlot slot{ruleStreamTable[kWord].fieldAddress[0](rtTypedValueData(w)), kTypeShort, 0};
        return rtSlotInteger(&slot);
    }
};

TEST_F(SegmentTokens, SegmentsByLanguage)
{
    struct Case {
        const char* name;
        const char* text;
        bool mandarin;
        const char* words;
    } cases[] = {
        {"two syllables, one word", "ni3hao3^", true, "word: 1"},
        {"a separator between syllables", "ni3 hao3^", true, "word: 1 | 2"},
        {"letters without a tone digit", "ab^", true, "word: -"},
        {"English letters around digits", "abc123def^", false, "word: 1 | 2"},
        {"digits alone", "123^", false, "word: -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        EXPECT_EQ(segment(c.text, c.mandarin), c.words);
    }
}

TEST_F(SegmentTokens, EachWordHasItsKlattTokenAndTheTemplateCounts)
{
    segment("one two three^", false);
    // feed numbers the template 1; the three words take 1, 2 and 3, which leaves 4 for the next
    // word.
    EXPECT_EQ(templateName(), 4);
    const std::string dump = dumpStreams(state);
    const std::size_t at = dump.find("\nklatt:");
    const std::string klatt = dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
    // Bars stand between tokens, so two bars mean three klatt tokens, one for each word.
    EXPECT_EQ(std::count(klatt.begin(), klatt.end(), '|'), 2) << klatt;
}

}  // namespace

namespace {

class YearStress : public texttest::TextTest {};

TEST_F(YearStress, TheWordsOfAYearReadInPairsAreUnstressedButForHundred)
{
    // After a year read as two pairs of digits (symbol context 8), a word's stress is cleared unless the word
    // begins with "hund" or an annotation gave the stress.
    struct Case {
        const char* name;
        const char* text;
        int end;
        std::int16_t context;
        int annot;
        int stress;
    } cases[] = {
        {"a number word of the pair reading", "nineteen^", 8, 8, 0, 0},
        {"hundred keeps its stress", "hundred^", 7, 8, 0, 2},
        {"another symbol context", "nineteen^", 8, 3, 0, 2},
        {"an annotated stress stays", "nineteen^", 8, 8, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setLanguage(false);
        readAll(c.text);
        sv(dsv::symbol_context) = c.context;
        TypedValue* w = tvar(state, tv::word_template);
        // Stress is preset to 2 so that a 0 read back shows the rule cleared it.
        setFieldAt(kWord, rtTypedValueData(w), field::word::stress_level, 2);
        setFieldAt(kWord, rtTypedValueData(w), field::word::annot, c.annot);
        const int result = stress_annotation_check(state, ptr(before(0)), ptr(before(0)), ptr(before(c.end)));
        // Only the annotated case fails the rule. "hundred" and context 3 keep their stress yet
        // return success, so the result alone does not tell whether stress was cleared.
        EXPECT_EQ(result, c.annot == 1 ? kRuleFailed : kRuleSuccess);
        // The name is qualified because the fixture's own two-argument fieldAt would hide this
        // function inside a test body.
        EXPECT_EQ(tts::program::fieldAt(kWord, rtTypedValueData(w), field::word::stress_level), c.stress);
    }
}

}  // namespace
