// Signs, slashes and dots of real text as the romanizer passes them to the text rules: each in the language of
// the words around it.
#include <gtest/gtest.h>

#include <regex>
#include <span>
#include <string>

#include "test_support/tool_run.h"

namespace rulecheck_test {

// The words of the first utterance after the analysis of `text`: the phrases line without the word
// annotations, phrase marks and repeated blanks.
std::string analyzedWords(const std::string& text)
{
    const tooltest::Result r =
        tooltest::runCommand(std::string(RULECHECK_BIN) + " --phase analysis '" + text + "' 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::size_t at = r.out.find("\nphrases:");
    if (at == std::string::npos) return r.out;
    std::string phrases = r.out.substr(at + 10, r.out.find('\n', at + 1) - at - 10);
    phrases = std::regex_replace(phrases, std::regex("`g[a-z0-9]+\\.[0-9]+_|\\|"), " ");
    phrases = std::regex_replace(phrases, std::regex(" +"), " ");
    return std::regex_replace(phrases, std::regex("^ | $"), "");
}

struct Case {
    const char* name;
    const char* text;
    const char* expected;
};

void expectReadings(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(analyzedWords(c->text), c->expected);
    }
}

TEST(RomanizedSigns, SignGroupsAmongEnglishWordsAreReadInEnglish)
{
    const Case cases[] = {
        {"the telephone key alone", "press # now", "press pound now"},
        {"a sum: each sign and number after the one before", "3 + 4 = 7 ok", "three plus four equals seven okay"},
        {"a unit per a unit in its own group", "go 60 km/h now", "go sixty kilometers per hour now"},
        {"a minus sign before a number's group", "it is -5 degrees", "it is minus five degrees"},
        {"a slash between two words", "he/she", "he or she"},
        {"a slash before the or itself", "yes and/or no", "yes and or no"},
    };
    expectReadings(std::begin(cases), std::end(cases));
}

TEST(RomanizedSigns, SignGroupsAmongMandarinWordsStayMandarin)
{
    const Case cases[] = {
        {"the number sign", "按#號", "an4 jing3hao4 hao4"},
        {"a sum", "3+4=7", "san1 jia1 si4 deng3yu2 qi1"},
        {"a minus sign before a temperature", "氣溫-5度", "qi4 wen1 fu4 wu3 du4"},
        {"a slash between two words", "他/她", "ta1 xie2gang4 ta1"},
        // No English "or" after the slash in Mandarin text.
        {"a slash before a letter", "時速60公里/h", "shi2 su4 liu4shi2 gong1 li3 xie2gang4 aych"},
        // A hyphen between two letter words still makes the word English.
        {"a hyphen between letter words", "寄e-mail給我", "ji4 e - mail gei3 wo3"},
    };
    expectReadings(std::begin(cases), std::end(cases));
}

TEST(RomanizedSigns, TheDotOfADottedNameIsReadInTheLanguageOfItsText)
{
    const Case cases[] = {
        {"a domain in English", "go to example.com now", "go to example dot com now"},
        {"a file name in English", "open file.pdf now", "open file dot pee dee ef now"},
        {"every dot of an address", "see www.example.co.uk now",
         "see double you double you double you dot example dot co dot uk now"},
        {"a dotted name opening English text", "example.com is up", "example dot com is up"},
        {"an e-mail address", "mail abcd@xyz.com now", "mail a bee see dee at xyz dot com now"},
        {"a domain in Mandarin", "網址是example.com", "wang3 zhi3 shi4 example dian3 com"},
        {"a dotted name opening Mandarin text", "example.com是網址", "example dian3 com shi4 wang3 zhi3"},
    };
    expectReadings(std::begin(cases), std::end(cases));
}

// The pound and cent signs (which the romanizer writes as their Mandarin readings after the amount) are
// "pound(s)" and "cent(s)" in English text and ying1bang4 and fen1 in Mandarin text.
TEST(RomanizedSigns, PoundAndCentSignsInTheLanguageOfTheirText)
{
    const Case cases[] = {
        {"an amount in English", "it costs £5.", "it costs five pounds ."},
        {"one pound", "pay £1 now", "pay one pound now"},
        {"pounds and pence", "it costs £12.50 now", "it costs twelve pounds and fifty pence now"},
        {"an amount in Mandarin", "價格£5", "jia4 ge2 wu3 ying1bang4"},
        {"cents", "it costs 50¢.", "it costs fifty cents ."},
        {"one cent", "it costs 1¢ now", "it costs one cent now"},
        {"cents in Mandarin", "價格5¢", "jia4 ge2 wu3 fen1"},
        // First in the text, the word after the amount decides.
        {"an amount opening English text", "£5 please", "five pounds please"},
        {"an amount opening Mandarin text", "5£好", "wu3 ying1bang4 hao3"},
    };
    expectReadings(std::begin(cases), std::end(cases));
}

// The euro and yen signs, which the romanizer writes as their Mandarin readings in a group before the
// amount, are read after the amount in English text, and stay Mandarin in Mandarin text.
TEST(RomanizedSigns, EuroAndYenSignsBeforeAnAmountInTheLanguageOfTheirText)
{
    const Case cases[] = {
        {"euros", "it costs €5 now", "it costs five euros now"},
        {"euros and cents", "it costs €12.50 now", "it costs twelve euros and fifty cents now"},
        {"yen", "it costs ¥500.", "it costs five hundred yen ."},
        {"euros in Mandarin", "價格€5", "jia4 ge2 ou1yuan2 wu3"},
        {"yen in Mandarin", "價格¥500", "jia4 ge2 ri4bi4 wu3 bai3"},
    };
    expectReadings(std::begin(cases), std::end(cases));
}

// Signs that are Chinese symbols to the romanizer, or that the code page lacks, are read by the English sign
// table in English text (none lost, none read in Mandarin) and by their Mandarin readings in Mandarin text.
TEST(RomanizedSigns, SignsOfEnglishTextReachTheEnglishSignTable)
{
    const Case cases[] = {
        {"a half", "Add \u00bd cup now", "add a half cup now"},
        {"a quarter", "Add \u00bc cup now", "add a quarter cup now"},
        {"three quarters", "Use \u00be cup now", "use three quarters cup now"},
        {"times", "It is 5 \u00d7 4 now", "it is five times four now"},
        {"times opening the text", "5 \u00d7 4 is twenty", "five times four is twenty"},
        {"plus or minus", "It is 5 \u00b1 2 now", "it is five plus or minus two now"},
        {"degrees celsius", "It is 20 \u2103 today", "it is twenty degrees celsius today"},
        {"degrees fahrenheit", "It is 70 \u2109 today", "it is seventy degrees fahrenheit today"},
        {"copyright", "Acme \u00a9 is here", "acme copyright is here"},
        {"registered", "Acme\u00ae is here", "acme registered is here"},
        {"trademark", "Acme\u2122 is here", "acme trademark is here"},
        {"per mille", "It is 5 \u2030 now", "it is five per mille now"},
        {"section", "See \u00a7 5 now", "see section five now"},
        {"a sign alone before English words", "\u00bd cup", "a half cup"},
    };
    expectReadings(std::begin(cases), std::end(cases));
}

// The micro sign reaches English text as a letter in a group of its own, apart from its unit letters: it is
// read with them as the unit after a number, with the plural s unless one.
TEST(RomanizedSigns, TheMicroSignIsReadWithItsUnit)
{
    const Case cases[] = {
        {"micrometers", "It is 5 \u00b5m wide", "it is five micrometers wide"},
        {"written on the number", "It is 5\u00b5m wide", "it is five micrometers wide"},
        {"one microsecond", "It took 1 \u00b5s", "it took one microsecond"},
        {"micrograms", "Take 50 \u00b5g daily", "take fifty micrograms daily"},
        {"microliters in small letters", "Add 10 \u00b5l now", "add ten microliters now"},
        {"microliters with a capital", "Add 10 \u00b5L now", "add ten microliters now"},
        {"microamps", "It draws 2 \u00b5A now", "it draws two microamps now"},
        {"microvolts", "It reads 3 \u00b5V now", "it reads three microvolts now"},
        {"microfarads", "Use 100 \u00b5F here", "use one hundred microfarads here"},
        {"microwatts", "It uses 40 \u00b5W now", "it uses forty microwatts now"},
        {"the sign alone", "The \u00b5 sign", "the micro sign"},
        // Without a number the sign and its unit letter are read as a unit's letters alone are ("km" kay em).
        {"micrometers without a number", "Use \u00b5m here", "use micro em here"},
        {"microfarads without a number", "The \u00b5F value", "the micro ef value"},
        {"kilometers without a number", "Use km here", "use kay em here"},
    };
    expectReadings(std::begin(cases), std::end(cases));
}

TEST(RomanizedSigns, SignsOfMandarinTextAreReadInMandarin)
{
    const Case cases[] = {
        {"a half", "\u52a0\u00bd\u676f", "jia1 er4fen1zhi1yi1 bei1"},
        {"times", "5\u00d74\u7b49\u65bc20", "wu3 cheng2 si4 deng3 yu2 er4shi2"},
        {"degrees celsius", "\u6c23\u6eab20\u2103", "qi4 wen1 er4shi2 she4shi4du4"},
        {"section", "\u898b\u00a75", "jian4 jie2 wu3"},
        {"squared", "3\u00b2\u7c73", "san1 ping2fang1 mi3"},
        {"trademark", "\u5546\u6a19\u2122", "shang1 biao1 shang1biao1"},
    };
    expectReadings(std::begin(cases), std::end(cases));
}

// The powers are spoken in English text: "squared" and "cubed" after the number.
TEST(RomanizedSigns, PowersAreSpokenInEnglishText)
{
    const Case cases[] = {
        {"squared", "It is 3\u00b2 now", "s k w e r d"},
        {"cubed", "It is 3\u00b3 now", "k y u b d"},
    };
    for (const Case& c : std::span(cases)) {
        SCOPED_TRACE(c.name);
        const tooltest::Result r =
            tooltest::runCommand(std::string(RULECHECK_BIN) + " --phase pronunciation '" + c.text + "' 2>&1");
        ASSERT_EQ(r.status, 0) << r.out;
        const std::size_t at = r.out.find("phone: ");
        ASSERT_NE(at, std::string::npos) << r.out;
        std::string phones = r.out.substr(at + 7, r.out.find('\n', at) - at - 7);
        phones = std::regex_replace(phones, std::regex("\\{[^}]*\\}| \\| "), " ");
        phones = std::regex_replace(phones, std::regex(" +"), " ");
        EXPECT_NE((" " + phones + " ").find(std::string(" ") + c.expected + " "), std::string::npos) << phones;
    }
}

// Two English sentences joined without a blank are taken by the romanizer for a dotted name: the first
// still ends at its full stop, and the second is read after it, as when a blank follows the stop.
TEST(RomanizedSigns, TwoEnglishSentencesJoinedWithoutABlankEndAtTheStop)
{
    auto run = [](const std::string& phase, const std::string& text) {
        const tooltest::Result r =
            tooltest::runCommand(std::string(RULECHECK_BIN) + " --phase " + phase + " '" + text + "' 2>&1");
        EXPECT_EQ(r.status, 0) << r.out;
        return r.out;
    };
    const std::string joined = "On Monday you have the following appointments.Number 1.";
    const std::string analysis = run("analysis", joined);
    EXPECT_NE(analysis.find("step: \"appointments\" segment 1 break 0\nstep: \".\" segment 10 break 13\n"),
              std::string::npos)
        << analysis;
    EXPECT_EQ(analysis.find("step: \"dian3\""), std::string::npos) << analysis;
    // The whole text is spoken: the same samples as with a blank after the stop.
    auto samples = [](const std::string& out) {
        const std::size_t at = out.find("\nsamples: ");
        return at == std::string::npos ? std::string() : out.substr(at + 10, out.find(',', at) - at - 10);
    };
    const std::string both = samples(run("targets", joined));
    EXPECT_NE(both, "0");
    EXPECT_EQ(both, samples(run("targets", "On Monday you have the following appointments. Number 1.")));
    // A dotted name in small letters keeps its dot word; in Mandarin text, and at the start of a text with no
    // English word after it, the dot of a capitalized name stays dian3.
    EXPECT_EQ(analyzedWords("see example.com now"), "see example dot com now");
    EXPECT_EQ(analyzedWords("他說hello.World"), "ta1 shuo1 hello dian3 world");
    EXPECT_EQ(analyzedWords("Hello.World"), "hello dian3 world");
}

}  // namespace rulecheck_test
