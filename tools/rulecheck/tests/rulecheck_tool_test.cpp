// The rulecheck tool run as a program: streams after each phase for English and Mandarin text, usage errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "rulecheck_run.h"
#include "test_support/bad_text.h"
#include "test_support/tool_run.h"

namespace {

using rulecheck_test::line;
using rulecheck_test::run;
using tooltest::Result;

// The phone names of a dump's phone line, without their fields: "I | t | I | z".
std::string phoneNames(const std::string& phoneLine)
{
    std::string out;
    int depth = 0;
    for (char c : phoneLine.substr(phoneLine.find(':') + 2)) {
        if (c == '{') ++depth;
        if (depth == 0) out += c;
        if (c == '}') --depth;
    }
    return out;
}

TEST(RulecheckTool, EnglishSentenceIsReadIntoInpWithCharacterCounts)
{
    const Result r = run("--phase analysis 'Hi there. Next one.'");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string inp = line(r.out, "inp:");
    // Upper case is the letcase field; the sentence read ahead stops after the chunk that follows "there.".
    EXPECT_NE(inp.find("h{letcase=upper} | i"), std::string::npos) << inp;
    EXPECT_NE(inp.find("t | h | e | r | e | ."), std::string::npos) << inp;
    EXPECT_NE(inp.find("n{letcase=upper} | e | x | t"), std::string::npos) << inp;
    EXPECT_EQ(inp.find("o | n | e"), std::string::npos) << inp;  // "one." is not read yet
    EXPECT_NE(line(r.out, "char_count:"), "char_count: -");
    // Reading alone puts no phone; the analysis's word loop puts the pause of the sentence's phrase.
    const Result reading = run("--phase reading 'Hi there. Next one.'");
    EXPECT_EQ(line(reading.out, "phone:"), "phone: -");
}

TEST(RulecheckTool, MandarinSentenceIsReadAsPinyin)
{
    const Result r = run("'你好。'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("wordsin: "), std::string::npos);
    const std::string inp = line(r.out, "inp:");
    // The tone digits of the romanized syllables are inp tokens.
    EXPECT_NE(inp.find("n | i | 3"), std::string::npos) << inp;
    EXPECT_NE(inp.find("h | a | o | 3 | ."), std::string::npos) << inp;
}

TEST(RulecheckTool, AnalysisTakesTheWordAnnotationsUnitCounts)
{
    const Result reading = run("--phase reading '你好。'");
    ASSERT_EQ(reading.status, 0) << reading.out;
    EXPECT_EQ(line(reading.out, "char_count:").find("orig="), std::string::npos);
    // Each word annotation's unit count reaches the char_count token of its chunk.
    const Result r = run("'你好。'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(line(r.out, "char_count:").find("{orig=1}"), std::string::npos) << r.out;
    EXPECT_NE(line(r.out, "char_count:").find("{orig=3}"), std::string::npos) << r.out;
}

TEST(RulecheckTool, AnalysisShowsWordsBreakCodesAndPhraseBoundaries)
{
    const Result r = run("'Hello, world; how are you?'");
    ASSERT_EQ(r.status, 0) << r.out;
    // Each letter word is a segment of kind 1 and gets its word token; the comma inside the sentence makes a
    // phrase boundary and leaves no break code; the semicolon ends the utterance with code 12.
    EXPECT_NE(r.out.find("step: \"hello\" segment 1 break 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("step: \",\" segment 10 break 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("step: \";\" segment 10 break 12"), std::string::npos) << r.out;
    EXPECT_NE(line(r.out, "word:").find("forgn=yes"), std::string::npos) << r.out;  // English words
    EXPECT_NE(line(r.out, "phrases:").find("hello |,"), std::string::npos) << r.out;
    // Mandarin: every romanized syllable run is a word, the full stop a sentence end (code 13).
    const Result m = run("'你好，世界。'");
    ASSERT_EQ(m.status, 0) << m.out;
    EXPECT_NE(m.out.find("step: \"ni3\" segment 1 break 0"), std::string::npos) << m.out;
    EXPECT_NE(m.out.find("step: \".\" segment 10 break 13"), std::string::npos) << m.out;
    EXPECT_EQ(line(m.out, "word:").find("forgn=yes"), std::string::npos) << m.out;
}

// The word-class passes decide a word of two readings from its neighbours: after "The" a noun, after "they"
// a verb.
TEST(RulecheckTool, EnglishWordClassesOfOneWordInTwoReadings)
{
    const Result r = run("'The record shows that they record their songs at home.'");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string words = line(r.out, "word:");
    EXPECT_NE(words.find("| 2{category=noun,number=sg,"), std::string::npos) << words;
    EXPECT_NE(words.find("| 6{category=verb,number=ambig,"), std::string::npos) << words;
}

// The later phases run the program's own utterance procedure over the whole text. The word class phase
// shows the analysed utterance with its word classes; the others print the first utterance's streams
// after its word loop, and the targets phase also the samples made for the whole text.
TEST(RulecheckTool, LaterPhasesRunTheUtteranceProcedureOnMandarinText)
{
    for (const char* phase : {"wordclass", "pronunciation", "timing", "targets"}) {
        SCOPED_TRACE(phase);
        const Result r = run(std::string("--phase ") + phase + " '你好。'");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("step: \"ni3\" segment 1 break 0"), std::string::npos) << r.out;
        EXPECT_NE(line(r.out, "word:").find("category=pro"), std::string::npos) << r.out;
        EXPECT_NE(line(r.out, "word:").find("category=adj"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("phrases:") != std::string::npos, std::string(phase) == "wordclass") << r.out;
        EXPECT_EQ(r.out.find("\nsamples: ") != std::string::npos, std::string(phase) == "targets") << r.out;
    }
}

// Mandarin through the whole chain: phones, tone-3 syllables, F0 points and about 0.45 s of non-zero samples.
TEST(RulecheckTool, MandarinWordsArePronouncedTimedAndSynthesized)
{
    const Result p = run("--phase pronunciation '你好。'");
    EXPECT_NE(line(p.out, "phone:").find("_n"), std::string::npos) << p.out;
    EXPECT_NE(line(p.out, "syllable:").find("tone=3"), std::string::npos) << p.out;
    const Result t = run("--phase timing '你好。'");
    EXPECT_NE(line(t.out, "F0:"), "F0: -") << t.out;
    const Result s = run("--phase targets '你好。'");
    EXPECT_EQ(line(s.out, "samples:").find("samples: 0,"), std::string::npos) << s.out;
}

// Each sentence of a text is its own utterance and is spoken whole: the samples of a text of sentences are
// the sum of the sentences' samples, and every sentence's first word is analysed.
TEST(RulecheckTool, EverySentenceOfATextIsSpoken)
{
    auto samples = [](const std::string& text) {
        const Result r = run("--phase targets '" + text + "'");
        EXPECT_EQ(r.status, 0) << r.out;
        return std::stoul(line(r.out, "samples:").substr(std::string("samples: ").size()));
    };
    const unsigned long first = samples("好。"), second = samples("你好。"), third = samples("謝謝。");
    EXPECT_EQ(samples("好。你好。"), first + second);
    EXPECT_EQ(samples("你好。好。謝謝。"), second + first + third);
    const Result r = run("--phase targets '好。你好。'");
    EXPECT_NE(r.out.find("step: \"ni3\""), std::string::npos) << r.out;
}

// A word left without phones before later words are pronounced does not stop the timing: the phones of the
// words after it are timed and spoken.
TEST(RulecheckTool, WordsAfterAWordWithoutPhonesAreTimed)
{
    const Result t = run("--phase timing 'There is no appointment number 3 on messages.'");
    ASSERT_EQ(t.status, 0) << t.out;
    EXPECT_EQ(t.out.find("failed"), std::string::npos) << t.out;
    // The stop of "messages" has its duration; the pass that gives it one used to abort.
    EXPECT_NE(line(t.out, "phone:").find("d{duration=10} | Z"), std::string::npos) << t.out;
    const Result s = run("--phase targets 'There is no appointment number 3 on messages.'");
    ASSERT_EQ(s.status, 0) << s.out;
    EXPECT_EQ(line(s.out, "samples:").find("samples: 0,"), std::string::npos) << s.out;
    // A phrase's pause after such a word is timed and the utterance keeps its final pause (the pause pass ran
    // on to the utterance's end and deleted it, and the utterance was read again).
    const Result p = run("--phase timing 'Message 3, received messages. 2'");
    ASSERT_EQ(p.status, 0) << p.out;
    EXPECT_EQ(p.out.find("failed"), std::string::npos) << p.out;
    const std::string phones = line(p.out, "phone:");
    // "three" has its phones, and the phrase's pause comes after them.
    EXPECT_NE(phoneNames(phones).find("Z | T | r | i | # | r"), std::string::npos) << phones;
    EXPECT_NE(phones.find("#{duration=300} | r"), std::string::npos) << phones;
    const std::string last = "| z | #{duration=500}";
    ASSERT_GT(phones.size(), last.size());
    EXPECT_EQ(phones.substr(phones.size() - last.size()), last) << phones;
}

// A word without morphs of its own (a number read as words) gets its phones beside any neighbour: a word the
// word-class pass finished ("on"), a suffix before it or a prefix after it.
TEST(RulecheckTool, ADigitBeforeAFinishedWordIsPronounced)
{
    struct Case {
        const char* text;
        const char* phones;
    };
    const Case cases[] = {
        {"'It is 3 on.'", "I | z | T | r | i | a | n"},
        {"'number 3, on.'", "n | A | m | b | R | T | r | i | #"},
        {"'There is no appointment number 3 on messages.'", "n | t | n | A | m | b | R | T | r | i"},
        {"'It is three on.'", "I | z | T | r | i | a | n"},
        {"'I have 3 cats.'", "v | T | r | i | k"},
        // After a word ending in a suffix, and before a word beginning with a prefix.
        {"'The cats 3 now.'", "s | T | r | i | n | Y | w"},
        {"'It is 3 unhappy.'", "z | T | r | i | A | n"},
        // An English phrase: the word-context rules test the number word's stem, which it has without morphs.
        {"'The cats 3 on.'", "s | T | r | i"},
    };
    for (const Case& c : cases) {
        const Result r = run(std::string("--phase pronunciation ") + c.text);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string phones = phoneNames(line(r.out, "phone:"));
        EXPECT_NE(phones.find(c.phones), std::string::npos) << c.text << ": " << phones;
    }
}

// An abbreviation's full stop before a name ends no sentence, also behind the romanizer's word annotation:
// the name and the words after it are pronounced in the same utterance (the rest of the text was lost).
TEST(RulecheckTool, AnAbbreviationBeforeANameKeepsItsSentence)
{
    struct Case {
        const char* text;
        const char* phones;
    };
    const Case cases[] = {
        {"'Mr. Smith came.'", "m | I | s | t | R | s | m | I | T | k | e | m | #"},
        {"'I met Dr. Smith today.'", "d | a | k | t | R | s | m | I | T | t | x | d | e | #"},
        {"'我見了Mr. Smith。'", "_l | _e | m | I | s | t | R | s | m | I | T | #"},
    };
    for (const Case& c : cases) {
        const Result r = run(std::string("--phase pronunciation ") + c.text);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string phones = phoneNames(line(r.out, "phone:"));
        EXPECT_NE(phones.find(c.phones), std::string::npos) << c.text << ": " << phones;
    }
}

// The romanizer writes the stop of a name in Mandarin text ("打開.pdf檔", "*.*") as a group of its own: it is
// read as the dot of the name (dian3), and the name and the words after it stay in the sentence.
TEST(RulecheckTool, AStopBeforeANameInMandarinTextIsItsDot)
{
    struct Case {
        const char* text;
        const char* phones;
    };
    const Case cases[] = {
        {"'打開.pdf檔'", "_k | _ai | _d | _y | _an | _n | p | i | d | i | E | f | _d | _a | _G | #"},
        {"'刪除*.*檔案'", "_h | _au | _d | _y | _an | _n | _x | _in | _G | _h | _au | _d | _a | _G | _an | _n | #"},
    };
    for (const Case& c : cases) {
        const Result r = run(std::string("--phase pronunciation ") + c.text);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string phones = phoneNames(line(r.out, "phone:"));
        EXPECT_NE(phones.find(c.phones), std::string::npos) << c.text << ": " << phones;
    }
}

TEST(RulecheckTool, UsageErrors)
{
    struct Case {
        const char* args;
        int status;
        const char* message;
    } cases[] = {
        {"--help", 0, "usage: rulecheck"},
        {"", 2, "no text given"},
        {"--phase", 2, "--phase needs"},
        {"--phase speaking x", 2, "unknown phase speaking"},
        {"--bogus x", 2, "unknown option '--bogus'"},
        {"a b", 2, "more than one text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

// The stress levels of the words of the word: line, in order (a level left out of the dump is 0).
std::string stressLevels(const std::string& words)
{
    std::string out;
    for (std::size_t at = words.find('{'); at != std::string::npos; at = words.find('{', at + 1)) {
        const std::size_t close = words.find('}', at);
        const std::string fields = words.substr(at, close - at);
        const std::size_t level = fields.find("stress_level=");
        std::string value = "0";
        if (level != std::string::npos) {
            const std::size_t from = level + std::string("stress_level=").size();
            value = fields.substr(from, fields.find(',', from) - from);
        }
        out += (out.empty() ? "" : " ") + value;
    }
    return out;
}

// English phrases of romanized text (all words flagged foreign, the language Mandarin after the word pass)
// get the English word-context stress; the nucleus rules then raise the nucleus to 2. Mandarin phrases and
// a phrase mixing Mandarin and English words keep the stress the Mandarin rules give.
TEST(RulecheckTool, EnglishPhrasesOfRomanizedTextGetWordContextStress)
{
    struct Case {
        const char* text;
        const char* levels;
        const char* fields;  // a word's fields the word context gives, or ""
    };
    const Case cases[] = {
        // The demonstrative takes the stress from the kind word and the thing (1 0 -2 0 before the nucleus).
        {"'that sort of thing'", "2 0 -2 0", "4{category=noun,number=sg,forgn=yes,annot=str"},
        // A street name: the street loses its stress to the name (1 0).
        {"'Main Street'", "2 0", ""},
        // The listed name pair stresses its first word; the walk goes on before it, so the colour word is
        // not read again and keeps its two readings.
        {"'the White House'", "-2 2 0", "2{category=noun_adj,subcat=proper,"},
        // Fixed and listed name pairs read across the romanizer's word annotation in the gap between words.
        {"'We went to Key West.'", "-1 1 -2 2 0", ""},
        {"'New York City'", "0 0 2", ""},
        {"'New York City Hall'", "1 0 0 2", ""},
        {"'Labor Day'", "2 0", ""},
        {"'你好，世界。'", "1 2 1 2", ""},
        {"'我去 Main Street 了。'", "1 1 1 1 2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result r = run(std::string("--phase wordclass ") + c.text);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string words = line(r.out, "word:");
        EXPECT_EQ(stressLevels(words), c.levels) << words;
        EXPECT_NE(words.find(c.fields), std::string::npos) << words;
    }
}

// The word-context rules decide readings the pronunciation keeps: wound before the particle on is the past of
// wind, and to before a final pronoun after forward keeps its full vowel.
TEST(RulecheckTool, WordContextReadingsArePronounced)
{
    struct Case {
        const char* text;
        const char* phones;
    };
    const Case cases[] = {
        {"'The string was wound on.'", "w | a | z | w | Y | w | n | d | a | n"},
        {"'I am looking forward to it.'", "w | R | d | t | u | I | t"},
    };
    for (const Case& c : cases) {
        const Result r = run(std::string("--phase pronunciation ") + c.text);
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string phones = phoneNames(line(r.out, "phone:"));
        EXPECT_NE(phones.find(c.phones), std::string::npos) << c.text << ": " << phones;
    }
}

TEST(RulecheckTool, TextThatIsNotUtf8OrTooLongIsRefused)
{
    tooltest::expectBadTextRefused(std::string(RULECHECK_BIN) + " -", "rulecheck");
}

}  // namespace
