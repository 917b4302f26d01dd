// Numbers read into words: real English and Mandarin numbers through the input-character driver to the
// text they become, the digit counter's groups, and the endings and decimal parts after a number.
#include <gtest/gtest.h>

#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "number_rules.h"
#include "support/text_fixture.h"
#include "tts/program/text/stream_dump.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace numbers_test {

class Numbers : public texttest::TextTest {
protected:
    // Runs the driver on the number that starts `text` and returns the whole inp text after it.
    std::string read(const char* text, bool mandarin, int* status = nullptr, int ty = 1)
    {
        restart();
        setLanguage(mandarin);
        sv(asv::ty_flag) = static_cast<std::int16_t>(ty);
        readAll(text);
        TypedValue* y = ptr(nullptr);
        const int rc = text_char_driver(state, ptr(before(0)), y);
        if (status) *status = rc;
        end = y->value.pointer;
        return inpText();
    }
    std::string streamLine(const char* name)
    {
        const std::string dump = dumpStreams(state);
        const std::size_t at = dump.find(std::string("\n") + name + ":");
        if (at == std::string::npos) return "";
        return dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
    }
    SyncMark* end = nullptr;
};

struct Case {
    const char* name;
    const char* text;
    const char* expected;
};

TEST_F(Numbers, EnglishNumbersBecomeWords)
{
    const Case cases[] = {
        // one to three digits
        {"one digit", "7 x^", " seven x"},
        {"tens and a unit", "21 x^", "twenty one x"},
        {"round tens", "40 x^", "forty x"},
        {"ten", "10 x^", "ten x"},
        {"twelve", "12 x^", "twelve x"},
        {"a teen", "13 x^", "thirteen x"},
        {"three digits", "999 x^", " nine hundred ninety nine x"},
        // groups with scale words; the zeros and separators no reading names are taken out
        {"a zero inside three digits", "305 x^", " three hundred five x"},
        {"round hundreds", "300 x^", " three hundred x"},
        {"four digits with zeros on both sides of the middle", "2005 x^", " two thousand five x"},
        {"a round thousand", "1000 x^", " one thousand x"},
        {"groups separated by commas", "1,234,567 x^",
         " one million two hundred thirty four thousand five hundred sixty seven x"},
        {"a comma before two digits ends the number", "12,34 x^", "twelve,34 x"},
        // ordinals
        {"first", "1st x^", "first x"},
        {"second", "2nd x^", "second x"},
        {"third", "3rd x^", "third x"},
        {"fourth keeps its ending", "4th x^", " fourth x"},
        {"fifth", "5th x^", "fifth x"},
        {"ninth", "9th x^", "ninth x"},
        {"eleventh", "11th x^", "eleventh x"},
        {"twelfth", "12th x^", "twelfth x"},
        {"twentieth", "20th x^", "twentieth x"},
        {"twenty-first", "21st x^", "twenty first x"},
        {"the zeros before an ending go", "100th x^", " one hundredth x"},
        {"an ordinal after a thousand", "1001st x^", " one thousand and  first x"},
        {"an ordinal after a million", "2000003rd x^", " two million and  third x"},
        // decimals and digit strings
        {"a decimal part", "3.14 x^", " three point one four x"},
        {"zero point five", "0.5 x^", " zero point five x"},
        {"a leading zero reads digit by digit", "007 x^", " zero zero seven x"},
        // letters after a number
        {"a unit after a number", "15kg x^", "fifteen kilograms x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        EXPECT_EQ(read(c.text, false, &status), c.expected);
        EXPECT_EQ(status, kRuleSuccess);
    }
}

TEST_F(Numbers, MandarinNumbersBecomeSyllables)
{
    const Case cases[] = {
        {"one digit", "7 x^", "qi1 x"},
        {"ten", "10 x^", "shi2 x"},
        {"ten and a unit", "12 x^", "shi2er4 x"},
        {"round tens", "20 x^", "er4shi2 x"},
        {"tens and a unit", "25 x^", "er4shi2wu3 x"},
        {"a zero inside three digits", "105 x^", "yi1 bai3ling2wu3 x"},
        {"one hundred and ten", "110 x^", "yi1 bai3 yi1shi2 x"},
        {"a round thousand", "1000 x^", "yi1 qian1 x"},
        {"a zero before the tens", "2026 x^", "liang3 qian1ling2 er4shi2liu4 x"},
        {"two zeros inside four digits", "1005 x^", "yi1 qian1ling2 wu3 x"},
        {"ten thousand", "10000 x^", "yi1 wan4 x"},
        {"five digits", "12345 x^", "yi1 wan4liang3 qian1san1 bai3 si4shi2wu3 x"},
        {"a hundred thousand", "100000 x^", "shi2 wan4 x"},
        {"nine digits", "123456789 x^",
         "yi1 yi4 liang3 qian1san1 bai3 si4shi2wu3 wan4liu4 qian1qi1 bai3 ba1shi2jiu3 x"},
        {"a two before a place word is liang3", "200 x^", "liang3 bai3 x"},
        {"and before ten thousand", "20000 x^", "liang3 wan4 x"},
        {"but not in the tens and units", "22 x^", "er4shi2er4 x"},
        {"a decimal part", "3.14 x^", "san1dian3yi1si4 x"},
        {"a leading zero reads digit by digit", "0123 x^", "ling2yi1er4san1 x"},
        {"groups separated by commas", "1,234,567 x^", "yi1 bai3 er4shi2san1 wan4si4 qian1wu3 bai3 liu4shi2qi1 x"},
    };
    // Under "ty0" four digits are a number; by default they are a year, read digit by digit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text, true, nullptr, 0), c.expected);
    }
    EXPECT_EQ(read("2026 x^", true), "er4ling2er4liu4 x");
    EXPECT_EQ(read("12345 x^", true), "yi1 wan4liang3 qian1san1 bai3 si4shi2wu3 x");
}

TEST_F(Numbers, TheDriverTakesOnlyADigitWithTextAfterIt)
{
    int status = -1;
    EXPECT_EQ(read("ab x^", false, &status), "ab x");
    EXPECT_EQ(status, kRuleFailed);
    // A number read sets the segment kind of numbers and returns its end.
    EXPECT_EQ(read("42 x^", false, &status), "forty two x");
    EXPECT_EQ(status, kRuleSuccess);
    EXPECT_EQ(sv(dsv::segment_kind), 3);
    EXPECT_TRUE(coincide(state, end, before(9), kInp));
}

TEST_F(Numbers, DigitCountAndTheGroupSeparator)
{
    struct Count {
        const char* text;
        int digits;
        int endsAt;  // tokens from the start to the end of the number
    } cases[] = {
        {"1,234 x^", 4, 5},  // a comma before exactly three digits is stepped over
        {"1,23 x^", 1, 1},  // before two digits it ends the number
        {"1,2345 x^", 1, 1},  // and before four
        {"12345678 x^", 8, 8},
    };
    for (const Count& c : cases) {
        SCOPED_TRACE(c.text);
        restart();
        setLanguage(false);
        readAll(c.text);
        TypedValue* y = ptr(nullptr);
        ASSERT_EQ(text_char_pair_test(state, ptr(before(0)), y), kRuleSuccess);
        EXPECT_EQ(sv(dsv::digit_count), c.digits);
        EXPECT_EQ(sv(nsv::digit_count_copy), c.digits);
        EXPECT_TRUE(coincide(state, y->value.pointer, before(c.endsAt), kInp));
    }
}

TEST_F(Numbers, ScaleWordsByTheDigitsLeft)
{
    const Case cases[] = {
        {"seven digits: million after the first group, thousand after the second", "1234567 x^",
         " one million two hundred thirty four thousand five hundred sixty seven x"},
        {"an empty group gets no scale word", "1000001 x^", " one million one x"},
        {"ten digits", "1000000000 x^", " one billion x"},
        {"thirteen digits", "2000000000000 x^", " two trillion x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text, false), c.expected);
    }
}

TEST_F(Numbers, KeyedDigitTables)
{
    // Table 20 reads a digit; a letter is no key of it and nothing changes.
    restart();
    setLanguage(false);
    readAll("8q x^");
    EXPECT_EQ(text_table_20(state, ptr(before(0)), ptr(before(1))), kRuleSuccess);
    EXPECT_EQ(inpText(), " eightq x");
    restart();
    setLanguage(false);
    readAll("q8 x^");
    EXPECT_EQ(text_table_20(state, ptr(before(0)), ptr(before(1))), kRuleFailed);
    EXPECT_EQ(inpText(), "q8 x");
    // Table 24 refuses a span while the word template is of another class than numerals and undetermined.
    restart();
    setLanguage(true);
    readAll("8 x^");
    EXPECT_EQ(text_table_24(state, ptr(before(0)), ptr(before(1))), kRuleSuccess);
    EXPECT_EQ(inpText(), "ba1 x");
}

TEST_F(Numbers, EnglishNumericForms)
{
    const Case cases[] = {
        // clock times: a blank takes the place of the colon, which would otherwise end a phrase or glue
        // the hour to the next word
        {"hours and minutes", "12:30 x^", "twelve thirty x"},
        {"a one-digit hour", "9:30 x^", " nine thirty x"},
        {"minutes with a leading zero", "9:05 x^", " nine  o five x"},
        {"a round hour", "3:00 x^", " three o'clock x"},
        {"a round hour at the end of a sentence", "9:00.^", " nine o'clock."},
        {"a round late hour", "15:00 x^", "fifteen hundred hours x"},
        // seconds after the minutes, said after them; none when they are zero
        {"seconds", "14:45:30 x^", "fourteen forty five and thirty seconds x"},
        {"seconds with a leading zero", "9:05:07 x^", " nine  o five and  seven seconds x"},
        {"zero seconds", "9:30:00 x^", " nine thirty x"},
        {"sixty is no seconds", "9:30:60 x^", " nine thirty:60 x"},
        // the marker is said by its letters' names
        {"a round hour before a marker gets no minutes", "3:00 am x^", " three  ay em x"},
        {"a marker in capitals", "9:00 AM.^", " nine  ay em."},
        {"a marker after minutes", "9:30 pm x^", " nine thirty pee em x"},
        {"a marker with full stops, the sentence going on", "9:30 p.m. today^", " nine thirty pee em today"},
        {"a marker's full stop that ends the sentence stays", "9:30 a.m.^", " nine thirty ay em."},
        {"a marker written close", "9:30am x^", " nine thirty ay em x"},
        {"an hour alone before its marker", "9 am x^", " nine ay em x"},
        {"an hour of two digits", "11 P.M. today^", "eleven pee em today"},
        {"no hour past twelve", "13 pm x^", "thirteen pm x"},
        {"a word that only starts like a marker", "9 amps x^", " nine amps x"},
        // four digits as two pairs (years)
        {"a year", "2026 x^", "twenty twenty six x"},
        {"a year with a zero after the century", "1905 x^", "nineteen o five x"},
        {"a round century", "1900 x^", "nineteen hundred x"},
        {"zeros on both sides of the middle: a plain number", "2000 x^", " two thousand x"},
        {"a decade takes the plural of its tens", "1990s x^", "nineteen nineties x"},
        {"four digits before a decimal part are no pairs", "2026.5 x^", " two thousand twenty six point five x"},
        // three fields joined by the same separator twice
        {"a date", "12/27/2026 x^", "twelve/ twenty seven/ twenty twenty six x"},
        {"a short date", "1/2/03 x^", " one/ two/ zero three x"},
        // telephone numbers: digit by digit, the separators kept
        {"a local number", "555-1234 x^", " five five five- one two three four x"},
        {"an area group of a digit and two zeros", "800-555-1234 x^",
         " eight hundred- five five five- one two three four x"},
        {"the long-distance prefix", "1-800-555-1234 x^", "one eight hundred- five five five- one two three four x"},
        {"groups of 3-2-4", "123-45-6789 x^", " one two three- four five- six seven eight nine x"},
        {"a zero in a telephone number is oh", "555-1034 x^", " five five five- one o three four x"},
        {"and in a decimal part", "3.05 x^", " three point o five x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text, false), c.expected);
    }
}

TEST_F(Numbers, TelephoneGroupsArePausedAndNeedTheEnglishDialect)
{
    EXPECT_EQ(read("555-1234 x^", false), " five five five- one two three four x");
    // One pause phone of 25 before the last group.
    EXPECT_NE(streamLine("phone").find("#{duration=25}"), std::string::npos) << streamLine("phone");
    // Another dialect reads the first group as a number, and the hyphen as a range's.
    restart();
    setLanguage(false);
    sv(sv::dialect) = sv(sv::dialect_mandarin);
    readAll("555-1234 x^");
    TypedValue* y = ptr(nullptr);
    ASSERT_EQ(text_char_driver(state, ptr(before(0)), y), kRuleSuccess);
    EXPECT_EQ(inpText(), " five hundred fifty five to 1234 x");
}

TEST_F(Numbers, CurrencyAmountsAfterTheSymbol)
{
    const Case cases[] = {
        {"dollars and cents", "$3.50 x^", "$ three dollars and  fifty cents x"},
        {"one dollar takes no plural", "$1 x^", "$one dollar x"},
        {"one cent takes no plural", "$1.01 x^", "$one dollar and one cent x"},
        {"a zero integer part is not spoken", "$0.50 x^", "$ fifty cents x"},
        {"nothing but zeros", "$0.00 x^", "$zero dollars x"},
        {"zero cents after dollars are not spoken", "$5.00 x^", "$ five dollars x"},
        {"digit groups", "$1,250 x^", "$ one thousand, two hundred fifty dollars x"},
        {"a scale word", "$3 million x^", "$ three million dollars x"},
        {"a decimal amount with a scale abbreviation", "$1.5bn x^", "$ one point five  billion dollars x"},
        {"the abbreviation m", "$2m x^", "$ two million dollars x"},
        {"a sign", "$-5 x^", "$ minus five dollars x"},
        {"a joined letter keeps the unit singular", "$5-a x^", "$ five dollar-a x"},
        {"pounds and pence: pence never take the plural s",
         "\xA3"
         "2.50 x^",
         "\xA3 two pounds and  fifty pence x"},
        {"euros and cents",
         "\x80"
         "1.20 x^",
         "\x80one euro and  twenty cents x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setLanguage(false);
        readAll(c.text);
        TypedValue* y = ptr(nullptr);
        ASSERT_EQ(text_symbols_dispatch(state, ptr(before(0)), y), kRuleSuccess);
        EXPECT_EQ(inpText(), c.expected);
        EXPECT_EQ(sv(dsv::segment_kind), 3);
    }
    // In Mandarin the amount is not read by these rules.
    restart();
    setLanguage(true);
    readAll("$3 x^");
    TypedValue* y = ptr(nullptr);
    TypedValue code{kTypeShort, 1, {}}, other{kTypeShort, 0, {}};
    EXPECT_EQ(input_text_by_language_5(state, ptr(before(1)), y, &code, &other), kRuleFailed);
}

TEST_F(Numbers, AmountsWithTheirSignAfterThem)
{
    // The romanizer passes "$12.50" on as "12.50$": English reads it as the amount after the sign would be.
    const Case cases[] = {
        {"dollars and cents", "12.50$ x^", "twelve dollars and  fifty cents x"},
        {"whole dollars", "5$ x^", " five dollars x"},
        {"one dollar", "1$ x^", "one dollar x"},
        // The group separator is taken out with the unread places, as in a number without its sign.
        {"digit groups", "1,250$ x^", " one thousand two hundred fifty dollars x"},
        {"euros",
         "3\x80"
         " x^",
         " three euros x"},
        {"a sign that runs into a word is no amount's", "5$a x^", " five $a x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text, false), c.expected);
    }
    // Mandarin says the unit after the number, as it is written: the number alone is read here.
    EXPECT_EQ(read("12$ x^", true), "shi2er4 $ x");
}

TEST_F(Numbers, MandarinClockTimesAndRatios)
{
    const Case cases[] = {
        {"hours and minutes", "12:30 x^", "shi2er4 dian3: san1shi2 fen1 x"},
        {"a one-digit hour", "9:05 x^", "jiu3 dian3: wu3 fen1 x"},
        {"seconds", "8:15:20 x^", "ba1 dian3: shi2wu3 fen1: er4shi2 miao3 x"},
        {"two o'clock is liang3", "2:30 x^", "liang3 dian3: san1shi2 fen1 x"},
        {"twelve o'clock keeps er4", "12:30 x^", "shi2er4 dian3: san1shi2 fen1 x"},
        {"round minutes get no reading", "3:00 x^", "san1 dian3: x"},
        {"am puts the morning before the time", "9:30 am x^", "shang4wu3 jiu3 dian3: san1shi2 fen1 am x"},
        {"pm up to six is the afternoon", "3:30 pm x^", "xia4wu3 san1 dian3: san1shi2 fen1 pm x"},
        {"pm after six is the evening", "8:30 pm x^", "wan3shang4 ba1 dian3: san1shi2 fen1 pm x"},
        {"an hour past 24 is no time", "25:00 x^", "er4shi2wu3:00 x"},
        {"minutes from 60 are no time: the hour is read as a number", "12:60 x^", "shi2er4:60 x"},
        {"a fraction", "1/2 x^", "er4 fen1zhi1yi1 x"},
        {"a fraction of larger numbers", "3/10 x^", " shi2 fen1zhi1san1 x"},
        {"a zero denominator is no fraction", "1/0 x^", "yi1/0 x"},
        // digit strings
        // (the hyphen of a digit string stays, with a pause before it: the blank shows the pause's marks)
        {"a telephone number with an area code is read digit by digit", "010-12345678 x^",
         "ling2yi1ling2 -yi1er4san1si4wu3liu4qi1ba1 x"},
        {"three groups are always a digit string", "1-2-3 x^", "yi1 -er4 -san1 x"},
        {"two groups without a leading zero are a range of numbers", "12-34 x^", "shi2er4 dao4 34 x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text, true), c.expected);
    }
}

TEST_F(Numbers, UnitsAfterANumberAgreeWithIt)
{
    const Case cases[] = {
        {"a plural unit", "15kg x^", "fifteen kilograms x"},
        {"one takes the singular", "1kg x^", " one kilogram x"},
        {"feet", "3ft x^", " three feet x"},
        {"one foot", "1ft x^", " one foot x"},
        {"a unit without plural", "60mph x^", "sixty miles per hour x"},
        {"an abbreviation with its own plural s", "5lbs x^", " five pounds x"},
        {"letters that are no unit stay", "5xq x^", " five xq x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text, false), c.expected);
    }
}

TEST_F(Numbers, LetterRunTable)
{
    struct Run {
        const char* name;
        const char* text;
        int letters;
        int status;
        const char* expected;
    } cases[] = {
        {"a title", "Dr x^", 2, kRuleSuccess, "doctor x"},
        {"a title before its full stop", "Mrs. x^", 3, kRuleSuccess, "missus. x"},
        {"an abbreviation", "etc x^", 3, kRuleSuccess, "et cetera x"},
        {"a month before a full stop", "Jan. x^", 3, kRuleSuccess, "january. x"},
        {"a day before a full stop", "Wed. x^", 3, kRuleSuccess, "wednesday. x"},
        {"a day name needs its capital", "sat. x^", 3, kRuleFailed, "sat. x"},
        {"a day name needs the full stop", "Sun x^", 3, kRuleFailed, "sun x"},
        {"a unit needs a number before it", "kg x^", 2, kRuleFailed, "kg x"},
        {"a word that is no key", "cat x^", 3, kRuleFailed, "cat x"},
        // capitals before a joined digit are a code, not a word
        {"a code of capitals", "DR-5 x^", 2, kRuleFailed, "dr-5 x"},
        {"the same letters before a joined digit in lower case", "Dr-5 x^", 2, kRuleSuccess, "doctor-5 x"},
        // "No" before a number, and "St" before a capitalised name
        {"number before a number", "No. 5 x^", 2, kRuleSuccess, "number. 5 x"},
        {"a five-digit number after it is read digit by digit", "No. 12345 x^", 2, kRuleSuccess,
         "number.  one two three four five x"},
        {"number before a roman numeral", "No ix x^", 2, kRuleSuccess, "number ix x"},
        {"no before a word stays", "No one x^", 2, kRuleFailed, "no one x"},
        {"no ending a sentence stays", "no.^", 2, kRuleFailed, "no."},
        {"saint before a capitalised name", "St. John x^", 2, kRuleSuccess, "saint. john x"},
    };
    for (const Run& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setLanguage(false);
        readAll(c.text);
        EXPECT_EQ(text_table_19(state, ptr(before(0)), ptr(before(c.letters))), c.status);
        EXPECT_EQ(inpText(), c.expected);
    }
}

TEST_F(Numbers, MarksAreReadOnlyUnderTextMode3)
{
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        restart();
        setLanguage(false);
        readAll("; x^");
        sv(asv::text_mode) = static_cast<std::int16_t>(mode);
        EXPECT_EQ(text_table_20(state, ptr(before(0)), ptr(before(1))), mode == 3 ? kRuleSuccess : kRuleFailed);
        EXPECT_EQ(inpText(), mode == 3 ? " semicolon  x" : "; x");
    }
}

TEST_F(Numbers, ListedContextsOfTable19)
{
    // A full stop and a blank before a letter, or a page abbreviation before the span.
    restart();
    setLanguage(false);
    readAll("ab. C x^");
    EXPECT_EQ(table19_cond_b(state, ptr(before(0)), ptr(before(2))), kRuleSuccess);
    EXPECT_EQ(sv(dsv::table19_state), 2);
    restart();
    setLanguage(false);
    readAll("ab x^");
    EXPECT_EQ(table19_cond_b(state, ptr(before(0)), ptr(before(2))), kRuleFailed);
    EXPECT_EQ(sv(dsv::table19_state), 0);
}

TEST_F(Numbers, SingularContextsOfTable19)
{
    restart();
    setLanguage(false);
    readAll("a x^");
    sv(dsv::segment_kind) = 3;
    sv(dsv::symbol_state) = 0;
    EXPECT_EQ(table19_cond_f(state, ptr(before(1))), kRuleFailed);  // after a number other than one
    sv(dsv::symbol_state) = 1;
    EXPECT_EQ(table19_cond_f(state, ptr(before(1))), kRuleSuccess);  // after one
    sv(dsv::segment_kind) = 0;
    sv(dsv::previous_segment_kind) = 4;
    EXPECT_EQ(table19_cond_f(state, ptr(before(1))), kRuleSuccess);  // after a symbol
    // An upper-case letter, after a full stop and blanks, sets the table's state.
    restart();
    readAll(". X^");
    EXPECT_EQ(table19_cond_c(state, ptr(before(0))), kRuleSuccess);
    EXPECT_EQ(sv(dsv::table19_state), 1);
    restart();
    readAll(". x^");
    EXPECT_EQ(table19_cond_c(state, ptr(before(0))), kRuleFailed);
}

}  // namespace numbers_test
