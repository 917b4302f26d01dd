// Signs, fractions, ordinals after listed words and Mandarin dates and marks, read through the text
// analysis to the words they become.
#include <gtest/gtest.h>

#include <regex>

#include "analysis_driver.h"
#include "number_rules.h"
#include "annotations.h"
#include "support/text_fixture.h"
#include "tts/program/text/stream_dump.h"

using namespace tts::program;
using namespace tts::program::text;

namespace numbers_test {

class Readings : public texttest::TextTest {
protected:
    // The inp text after the analysis of the sentence `text` (code page 1252), in English or Mandarin.
    std::string analyze(const std::string& text, bool mandarin)
    {
        restart();
        setLanguage(mandarin);
        feed(text);
        // English text is foreign to the Mandarin default: the romanizer's word annotations say so.
        if (!mandarin) setVarField(state, tv::word_template, kWord, field::word::forgn, 1);
        EXPECT_EQ(read_input_chunk(state), kRuleSuccess);
        EXPECT_EQ(read_sentence(state), kRuleSuccess);
        EXPECT_EQ(text_analysis(state), kRuleSuccess);
        return inpText();
    }
};

// English words as the romanizer sends them: each word after its annotation, which marks it foreign to
// the Mandarin default (so the text rules read it in English).
std::string tagged(const std::string& words)
{
    std::string out = " `gFu.2_so";
    std::size_t i = 0;
    while (i < words.size()) {
        const std::size_t j = std::min(words.find(' ', i), words.size());
        const std::string w = words.substr(i, j - i);
        out += " `gFu." + std::to_string(w.size()) + "_" + w;
        i = j + 1;
    }
    return out + "^";
}

// The words of an analysed tagged text: what follows the first word's annotation ("so" and its annotation
// lead every tagged text), the other annotations taken out.
std::string untagged(const std::string& inp)
{
    const std::size_t so = inp.find("`gfu.2_so");
    const std::size_t first = inp.find("`gfu.", so == std::string::npos ? 0 : so + 1);
    if (first == std::string::npos) return inp;
    return std::regex_replace(inp.substr(first), std::regex("`gfu\\.[0-9]+_"), "");
}

struct Case {
    const char* name;
    const char* text;
    const char* expected;
};

// The inp text after the input-character driver read the number that starts `text`.
class DriverReadings : public texttest::TextTest {
protected:
    std::string read(const char* text, bool mandarin)
    {
        restart();
        setLanguage(mandarin);
        readAll(text);
        TypedValue* y = ptr(nullptr);
        EXPECT_EQ(text_char_driver(state, ptr(before(0)), y), kRuleSuccess);
        return inpText();
    }
};

TEST_F(Readings, EnglishSignsAndListedOrdinals)
{
    const Case cases[] = {
        // signs after and between numbers
        {"a percentage", "50% off", " fifty  percent off"},
        {"a range", "pages 5-10 x", "pages  five to ten ex"},
        {"a sum", "3 + 4 = 7", " three  plus   four  equals   seven"},
        {"and, at", "me & you @ home", "me  and  you  at  home"},
        {"a number sign before a digit", "#5 now", " number  five now"},
        {"degrees celsius",
         "25\xb0"
         "C now",
         " twenty five degrees celsius now"},
        {"degrees fahrenheit",
         "98\xb0"
         "F now",
         " ninety eight degrees fahrenheit now"},
        {"one degree", "1\xb0 now", " one degree now"},
        {"twenty one degrees", "21\xb0 now", " twenty one degrees now"},
        // a day after a month name is an ordinal when a listed word stands before the month
        {"on a day", "on June 3 x", "on june  third ex"},
        {"by a day of two digits", "by May 21 x", "by may  twenty first ex"},
        {"a day with its own ending", "June 22nd x", "june  twenty second ex"},
        {"no listed word before the month", "in May 21 x", "in may  twenty one ex"},
        {"an ordinal ending after a word", "the 3rd x", "the  third ex"},
        // abbreviations of table 19 that look at their neighbours
        {"street after a word", "on Main St today", "on main street today"},
        {"a unit after square", "30 square km x", " thirty square kilometers ex"},
        {"a unit without a number is spelled", "the km x", "the kay em ex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(untagged(analyze(tagged(c.text), false)), c.expected);
    }
}

// Signs whose reading depends on the numbers and words around them.
TEST_F(Readings, EnglishSignsInTheirContext)
{
    const Case cases[] = {
        // the hyphen
        {"a range of years", "in 1998-2000 x", "in  nineteen ninety eight to  two thousand ex"},
        {"a range in a sentence", "ages 3-5 x", "ages  three to  five ex"},
        {"three numbers joined are no range", "code 1-2-3 x", "code  one- two- three ex"},
        {"a minus sign before a digit", "it is -5 x", "it is  minus  five ex"},
        {"a hyphen between letters is no sign", "an e-mail x", "an email ex"},
        // the slash: per before a unit, or between words (both said by the word rules), slash elsewhere
        {"per before a unit word", "$5/day x", "$ five dollars per day ex"},
        {"a unit abbreviation after per", "60 km/h x", " sixty kilometers per hour ex"},
        {"a unit after per is singular", "$5/hr x", "$ five dollars per hour ex"},
        {"after per typed out", "3 m per s x", " three meters per second ex"},
        {"a letter alone is no unit", "plan b x", "plan bee ex"},
        // x between numbers
        {"times in a sum", "3 x 4 = 12 x", " three times  four  equals   twelve ex"},
        {"by in dimensions", "a 2 x 4 x", "a  two by  four ex"},
        {"x alone is a letter", "an x x", "an ex ex"},
        {"or between two words", "he/she x", "he or she ex"},
        {"a slash between numbers", "24/7 x", " twenty four slash  seven ex"},
        // the tilde, the colon and the number sign
        {"about before a number", "~5 x", " about  five ex"},
        {"a range with the tilde", "5~10 x", " five to ten ex"},
        {"a score", "won 3:1 x", "won  three to  one ex"},
        {"the telephone key", "press # x", "press  pound  ex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(untagged(analyze(tagged(c.text), false)), c.expected);
    }
}

TEST_F(Readings, MandarinSignsInTheirContext)
{
    const Case cases[] = {
        {"a range", "5-10 ge4 x^", "wu3 dao4 shi2 ge4 ex"},
        {"a range with the tilde", "5~10 ge4 x^", "wu3 zhi4 shi2 ge4 ex"},
        {"a negative number", "-5 ge4 x^", "fu4 wu3 ge4 ex"},
        {"a score", "3:1 x^", "san1 bi3 yi1 ex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(analyze(c.text, true), c.expected);
    }
    // "/" after a number's unit: each ("60km/h" ... mei3 h).
    EXPECT_NE(analyze("60km/h x^", true).find("gong1li3 mei3"), std::string::npos);
}

// One sign read by keyed table 20 (English) or 24 (Mandarin) under the given text mode, contexts and dialect.
class SignTable : public texttest::TextTest {
protected:
    struct Setting {
        std::int16_t textMode = 0, symbolContext = 0, charContext = 0;
        bool otherDialect = false;
    };
    struct Row {
        const char* name;
        const char* text;
        int at;  // the sign is the token after the at-th
        Setting setting;
        const char* expected;  // the inp text after the rule, or "fails"
    };
    std::string sign(const Row& r, bool mandarin)
    {
        restart();
        setLanguage(mandarin);
        readAll(r.text);
        sv(asv::text_mode) = r.setting.textMode;
        sv(dsv::symbol_context) = r.setting.symbolContext;
        sv(dsv::char_context) = r.setting.charContext;
        if (r.setting.otherDialect) sv(sv::dialect) = sv(mandarin ? sv::dialect_english : sv::dialect_mandarin);
        auto* rule = mandarin ? &text_table_24 : &text_table_20;
        const int rc = rule(state, ptr(before(r.at)), ptr(before(r.at + 1)));
        return rc == kRuleSuccess ? inpText() : "fails";
    }
};

TEST_F(SignTable, EnglishReadingsByModeContextAndDialect)
{
    const Row rows[] = {
        // the hyphen: a range, a minus sign, the dash under text mode 3, else no reading
        {"a range", "5-6 x^", 1, {.charContext = 1}, "5 to 6 x"},
        {"a minus sign before a digit", "-6 x^", 0, {.symbolContext = 6}, " minus 6 x"},
        {"the dash under text mode 3", "a-b x^", 1, {.textMode = 3}, "a dash b x"},
        {"no reading in text mode 0", "a-b x^", 1, {}, "fails"},
        // the number sign alone
        {"its name under text mode 3", "# x^", 0, {.textMode = 3}, " number sign  x"},
        {"the telephone key", "# x^", 0, {}, " pound  x"},
        {"no reading in another dialect", "# x^", 0, {.otherDialect = true}, "fails"},
        {"number before a digit", "#5 x^", 0, {}, " number 5 x"},
        // the full stop and the underscore: spelled spans and addresses, every mark under mode 3
        {"a dot in text mode 2", "a.b x^", 1, {.textMode = 2}, "a dot b x"},
        {"an underscore in text mode 2", "a_b x^", 1, {.textMode = 2}, "a underscore b x"},
        {"a dot under text mode 3", "a.b x^", 1, {.textMode = 3}, "a dot b x"},
        {"no dot in text mode 0", "a.b x^", 1, {}, "fails"},
        {"text mode 1 reads no mark", "a.b x^", 1, {.textMode = 1}, "fails"},
        // the slash: slash between numbers, no reading before a word (the word rules say "or"), slash
        // under text mode 3
        {"a slash between numbers", "2/3 x^", 1, {}, "2 slash 3 x"},
        {"before a word", "a/b x^", 1, {}, "a b x"},
        {"before a word under text mode 3", "a/b x^", 1, {.textMode = 3}, "a slash b x"},
        // the tilde: about, or a range's "to"
        {"about", "~5 x^", 0, {}, " about 5 x"},
        {"a range with the tilde", "5~6 x^", 1, {.charContext = 1}, "5 to 6 x"},
        // signs by their names under text mode 3
        {"the ampersand", "a&b x^", 1, {.textMode = 3}, "a ampersand b x"},
        {"the asterisk", "a*b x^", 1, {.textMode = 3}, "a asterisk b x"},
        {"the star otherwise", "a*b x^", 1, {}, "a star b x"},
        {"the tilde", "~5 x^", 0, {.textMode = 3}, " tilde 5 x"},
        {"a sign without a name keeps its reading", "5% x^", 1, {.textMode = 3}, "5 percent x"},
        // brackets and the bar, marks like the others
        {"a square bracket under text mode 3", "a[b x^", 1, {.textMode = 3}, "a open square bracket b x"},
        {"a closing brace under text mode 3", "a}b x^", 1, {.textMode = 3}, "a close brace b x"},
        {"the bar under text mode 3", "a|b x^", 1, {.textMode = 3}, "a vertical bar b x"},
        {"no bracket read in text mode 0", "a[b x^", 1, {}, "fails"},
        // zero: "o" in digit groups in the English dialect only
        {"zero in a telephone group", "0 x^", 0, {.symbolContext = 11}, " o x"},
        {"zero in another dialect", "0 x^", 0, {.symbolContext = 11, .otherDialect = true}, " zero x"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(sign(r, false), r.expected);
    }
}

TEST_F(SignTable, MandarinReadingsByContext)
{
    const Row rows[] = {
        // the hyphen's chain: a range, a pause in a digit string, the negative sign before a digit
        {"a range", "5-6 x^", 1, {.charContext = 1}, "5 dao4 6 x"},
        {"a digit string's pause keeps the hyphen", "5-6 x^", 1, {.charContext = 3}, "5 -6 x"},
        {"the negative sign", "-6 x^", 0, {}, "fu46 x"},
        {"no reading between letters", "a-b x^", 1, {}, "fails"},
        {"a ratio is no range without a number before", "a:6 x^", 1, {}, "fails"},
        // a single sign directly before a digit, and the same sign elsewhere
        {"the positive sign", "+6 x^", 0, {.symbolContext = 6}, "zheng46 x"},
        {"plus", "5+6 x^", 1, {}, "5 jia1 6 x"},
        {"about", "~6 x^", 0, {.symbolContext = 6}, "yue16 x"},
        {"the tilde elsewhere", "5~6 x^", 1, {}, "5 zhi4 6 x"},
        // the last of three full stops stands for a pause
        {"an ellipsis", "a... x^", 3, {}, "a.. . x"},
        {"a single full stop is no pause", "a. x^", 1, {}, "fails"},
        // brackets and the bar under text mode 3 only
        {"a square bracket under text mode 3", "a]b x^", 1, {.textMode = 3}, "a you4fang1kuo4hao4 b x"},
        {"the bar under text mode 3", "a|b x^", 1, {.textMode = 3}, "a shu4xian4 b x"},
        {"no brace read in text mode 0", "a{b x^", 1, {}, "fails"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(sign(r, true), r.expected);
    }
    // The pause phone of a digit string's hyphen and of an ellipsis.
    for (const Row& r : rows) {
        const std::string_view name = r.name;
        if (name != "an ellipsis" && name != "a digit string's pause keeps the hyphen") continue;
        SCOPED_TRACE(r.name);
        sign(r, true);
        EXPECT_NE(dumpStreams(state).find("#{duration=25}"), std::string::npos) << dumpStreams(state);
    }
}

TEST_F(SignTable, AContinuationAfterItsJoinerReadsTheJoinerInTheNumberContext)
{
    // Mandarin sets the number context for every continuation, so the joiner is a range's dao4.
    restart();
    setLanguage(true);
    readAll("-10 x^");
    ASSERT_EQ(number_continuation_rule(state, ptr(before(0)), ptr(before(3))), kRuleSuccess);
    EXPECT_EQ(inpText().find("dao4"), 1u) << inpText();
}

TEST_F(DriverReadings, EnglishFractions)
{
    const Case cases[] = {
        {"the fraction character one half", "2\xbd x^", " two and a half x"},
        {"another fraction character", "2\xbc x^", " two and  a quarter x"},
        {"one half as digits", "3 1/2 x^", " three and a/half x"},
        {"halves", "1 3/2 x^", " one and  three/halves x"},
        {"fourths take the plural", "3 3/4 x^", " three and  three/ fourths x"},
        {"one third stays singular", "2 1/3 x^", " two and  one/ third x"},
        {"tenths", "5 1/10 x^", " five and  one/ tenth x"},
        {"the zeros before the ending go", "4 1/100 x^", " four and  one/ one hundredth x"},
        {"a teen denominator keeps its plural s", "1 3/13 x^", " one and  three/ thirteenths  x"},
        {"a denominator 0 is no fraction", "7 1/0 x^", " seven 1/0 x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text, false), c.expected);
    }
}

TEST_F(DriverReadings, MandarinDatesMarksAndYears)
{
    const Case cases[] = {
        {"year, month, day", "2026/12/27 x^", "er4ling2er4liu4 nian2 shi2er4 yue4 er4shi2qi1 ri4 x"},
        {"with full stops", "2026.1.5 x^", "er4ling2er4liu4 nian2 yi1 yue4 wu3 ri4 x"},
        {"month, day, year: the year moves first", "12/27/2026 x^",
         "er4ling2er4liu4 nian2 shi2er4 yue4/ er4shi2qi1 hao4/ x"},
        {"a percentage", "50% x^", "bai3fen1zhi1wu3shi2% x"},
        {"a percentage after a separator", "50 % x^", "bai3fen1zhi1wu3shi2 % x"},
        {"degrees celsius",
         "25\xb0"
         "C x^",
         "she4shi4 er4shi2wu3\xb0 du4c x"},
        {"degrees fahrenheit",
         "77\xb0"
         "F x^",
         "hua2shi4 qi1shi2qi1\xb0 du4f x"},
        {"degrees alone", "30\xb0 x^", "san1shi2\xb0 du4 x"},
        {"a year before the year word", "1998 nian2 x^", "yi1jiu3jiu3ba1 nian2 x"},
        {"two years joined", "1998-2000 nian2 x^", "yi1jiu3jiu3ba1 dao4er4ling2ling2ling2 nian2 x"},
        {"two digits before the year word", "98 nian2 x^", "jiu3ba1 nian2 x"},
        {"but not before the decade word", "90 nian2dai4 x^", "jiu3shi2 nian2dai4 x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text, true), c.expected);
    }
}

// The x that ends these texts stands alone, so it is read by its letter name.
TEST_F(Readings, MandarinSigns)
{
    const Case cases[] = {
        {"a sum", "3 + 4 x^", "san1  jia1  si4 ex"},
        {"below zero", "-5\xb0 x^", "fu4 wu3\xb0 du4 ex"},
        {"a fraction", "1/2 x^", "er4 fen1zhi1yi1 ex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(analyze(c.text, true), c.expected);
    }
}

// Texts as the romanizer sends them: its word annotation stands between a number and the word after it.
TEST_F(Readings, WordsAfterANumberBehindTheRomanizersAnnotation)
{
    const std::regex annotation(" *`g[a-z0-9]+\\.[0-9]+_ *| +");
    auto words = [&](const std::string& inp) { return std::regex_replace(inp, annotation, " "); };
    // A clock marker is said by its letters' names, and a round hour before it gets no "o'clock".
    // (A text that opens with an annotation gets a first word before it, as tagged() gives.)
    EXPECT_EQ(words(untagged(analyze(" `gFu.2_so `gFu.2_It   `gFu.3_is   `gXu.5_9:00   `gFu.4_AM.^", false))),
              "it is nine ay em.");
    EXPECT_EQ(words(untagged(analyze(" `gFu.2_so `gFu.2_at   `gXu.4_9:30   `gFu.2_pm   `gFu.5_today^", false))),
              "at nine thirty pee em today");
    EXPECT_EQ(words(untagged(analyze(" `gFu.2_so `gFu.2_at   `gXu.1_9   `gFu.2_PM.^", false))), "at nine pee em.");
    // A two-digit year before the year word is read digit by digit; the decade word still refuses it.
    EXPECT_EQ(words(analyze(" `gXu.2_98 `gXu.1_nian2^", true)), " jiu3ba1 nian2");
    EXPECT_EQ(words(analyze(" `gXu.2_90 `gXu.1_nian2 `gXu.1_dai4^", true)), " jiu3shi2 nian2 dai4");
    // After the ordinal prefix the number counts.
    EXPECT_EQ(words(analyze(" `gXu.1_di4 `gXu.2_98 `gXu.1_jie4^", true)), " di4 jiu3shi2ba1 jie4");
    EXPECT_EQ(words(analyze(" `gXu.2_98 `gXu.1_jie4^", true)), " jiu3ba1 jie4");
    // Another class of word after the number leaves it a number.
    EXPECT_EQ(words(analyze(" `gXu.2_98 `gNa13.2_nian2ji2^", true)), " jiu3shi2ba1 nian2ji2");
}

TEST_F(Readings, MandarinDigitStringsAfterTheirWords)
{
    // After the word for telephone the number is read digit by digit, even without a leading zero.
    EXPECT_EQ(analyze("dian4hua4 5551234 x^", true), "dian4hua4 wu3wu3wu3yi1er4san1si4 ex");
    // The hyphen between its groups stands for a pause.
    EXPECT_EQ(analyze("ka3 123-456 x^", true), "ka3 yi1er4san1 -si4wu3liu4 ex");
    EXPECT_NE(dumpStreams(state).find("#{duration=25}"), std::string::npos) << dumpStreams(state);
}

TEST_F(DriverReadings, MandarinUnitsAfterANumber)
{
    const Case cases[] = {
        {"kilograms", "15kg x^", "shi2wu3 gong1jin1 x"},
        {"centimetres", "3cm x^", "san1 li2mi3 x"},
        {"kilometres per hour", "5kmh x^", "wu3 gong1li3 mei3 xiao3shi2 x"},
        {"letters that are no key are left", "5kmq x^", "wu3 kmq x"},
        {"a romanized syllable after a number is no unit", "5mi3 x^", "wu3 mi3 x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text, true), c.expected);
    }
}

TEST_F(Readings, MandarinLettersBeforeAFiveDigitNumber)
{
    // After "tel" a five-digit number is read digit by digit; a unit needs a number before it.
    restart();
    setLanguage(true);
    readAll("tel 12345 x^");
    EXPECT_EQ(text_table_23(state, ptr(before(0)), ptr(before(3))), kRuleSuccess);
    EXPECT_EQ(inpText(), "dian4hua4  yi1er4san1si4wu3 x");
    restart();
    setLanguage(true);
    readAll("kg x^");
    EXPECT_EQ(text_table_23(state, ptr(before(0)), ptr(before(2))), kRuleFailed);
    EXPECT_EQ(inpText(), "kg x");
}

TEST_F(Readings, WordsTheUserDictionaryDoesNotKnow)
{
    struct Word {
        const char* text;
        bool mandarin;
        int letters;
        int status;
        const char* expected;
    } cases[] = {
        {"fyi x^", false, 3, kRuleSuccess, "for your information x"},
        {"e.g x^", false, 3, kRuleSuccess, "for example x"},
        {"w/o x^", false, 3, kRuleSuccess, "without x"},
        {"no x^", false, 2, kRuleFailed, "no x"},
        {"email x^", true, 5, kRuleSuccess, "dian4zi3you2jian4 x"},
        {"ok x^", true, 2, kRuleSuccess, "ou1kei4 x"},
    };
    for (const Word& c : cases) {
        SCOPED_TRACE(c.text);
        restart();
        setLanguage(c.mandarin);
        readAll(c.text);
        EXPECT_EQ(word_lists_by_language_1(state, ptr(before(0)), ptr(before(c.letters))), c.status);
        EXPECT_EQ(inpText(), c.expected);
    }
}

}  // namespace numbers_test
