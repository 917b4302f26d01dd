// The sentence pipeline through the component: queued items, the three code-set modes, "~" words, ASCII
// and Chinese runs, numbers, names and symbols, and long texts that do not fit one call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables.h"
#include "tts/romanizer/romanizer_component.h"

namespace {

using tts::romanizer::toBig5;

// Holds one component for the length of a test and releases it at the end, also when an ASSERT
// leaves the test early. Use k-> for the component's own calls and k.run or k.one to queue a text
// and collect its output.
struct Component {
    RomanizerComponent* c = nullptr;
    Component()
    {
        RomanizerComponent* raw = new RomanizerComponent("");
        raw->queryInterface(1, &c);
    }
    ~Component() { c->release(); }
    RomanizerComponent* operator->() { return c; }

    // Every output of processSentence(0) until it stops returning text, then of processSentence(1).
    std::vector<std::string> run(const std::string& text, int mode = 0)
    {
        // An empty text is not queued, so run("") only drains what is already pending.
        if (!text.empty()) c->addText(text.data(), static_cast<std::int32_t>(text.size()), mode);
        std::vector<std::string> out;
        for (int remaining = 0; remaining <= 1; ++remaining) {
            // The cap makes a component that keeps returning text without advancing fail the
            // comparison instead of hanging the test run.
            for (int guard = 0; guard < 1000; ++guard) {
                char* o = nullptr;
                int rc = c->processSentence(&o, remaining);
                if (rc != kRomText || o == nullptr || *o == 0) break;
                out.emplace_back(o);
            }
        }
        return out;
    }
    std::string one(const std::string& text, int mode = 0)
    {
        std::vector<std::string> v = run(text, mode);
        std::string all;
        // Each output is closed with '|', so the expected strings also fix where one call ends and
        // the next begins: "A|B|" is two calls.
        for (const std::string& s : v) all += s + "|";
        return all;
    }
};

TEST(Pipeline, NothingPendingAndMarksOnly)
{
    Component k;
    char* out = nullptr;
    EXPECT_EQ(k->processSentence(&out, 0), kRomNothing);
    // An index mark counts as pending work of its own: with no text queued it still comes out as "
    // `ui".
    EXPECT_EQ(k->insertIndex(0), 1);
    ASSERT_EQ(k->processSentence(&out, 0), kRomText);
    EXPECT_STREQ(out, " `ui");
    EXPECT_EQ(k->processSentence(&out, 1), kRomNothing);
    EXPECT_EQ(k->insertText("`v3", 3), 1);
    ASSERT_EQ(k->processSentence(&out, 0), kRomText);
    EXPECT_STREQ(out, " `v3");
}

TEST(Pipeline, ZhuyinMode)
{
    Component k;
    k->setOption(2, kRomCodeSetZhuyin);
    // Two Zhuyin letters and a tone mark make one syllable, here with tone 2. Without a mark the
    // syllable gets tone 1, as in the next check.
    EXPECT_EQ(k.one("\xA3\x74\xA3\xAB\xA3\xBD"), " Ba2 |");
    // The literal is split around "a" because a hex escape takes in every hex digit that follows:
    // "\xABa" would be read as one escape.
    EXPECT_EQ(k.one("\xA3\x74\xA3\xAB"
                    "a"
                    "\xA3\x74\xA3\xAB"),
              " Ba1 a Ba1 |");
    // The first-tone mark matches no syllable and passes as it stands.
    EXPECT_EQ(k.one("\xA3\x74\xA3\xAB\xA3\xBC"), " Ba1 \xA3\xBC|");
    // Bytes the table does not know are still consumed one by one; a lone '|' is escaped.
    EXPECT_EQ(k.one("x|"), " x \\||");
}

TEST(Pipeline, PassThroughEscapesAndSplitsLongText)
{
    Component k;
    k->setOption(2, kRomCodeSetPass);
    // Read without the C++ escaping, the expected text has one backslash before '|' and two before
    // '^' and before each backquote. The last '|' is the one added by one().
    EXPECT_EQ(k.one("a|b^c\\`d`e`gX"), " a \\|b \\\\^c \\\\\\\\  \\\\ \\\\`d \\\\`e \\\\`gX|");
    std::vector<std::string> parts = k.run(std::string(3000, 'z'));
    ASSERT_EQ(parts.size(), 3u);
    // The 1 is the blank that opens each output. The parts carry 1279, 1279 and 442 bytes of the
    // text, together 3000, so nothing is lost at the cuts.
    EXPECT_EQ(parts[0].size(), 1u + 1279);
    EXPECT_EQ(parts[1].size(), 1u + 1279);
    EXPECT_EQ(parts[2].size(), 1u + 442);
    // A double-byte character at the cut is not split.
    std::string text(1278, 'z');
    // The two-byte character takes bytes 1279 and 1280, across the limit of 1279. The first part
    // therefore stops at 1278 and the character moves whole into the second.
    text += "\xA4\x40"
            "q";
    parts = k.run(text);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], " " + std::string(1278, 'z'));
    EXPECT_EQ(parts[1], " \xA4\x40q");
}

TEST(Pipeline, HostAnnotationsPassWhenTheTextCarriesThem)
{
    Component k;
    k->setOption(2, kRomCodeSetPass);
    EXPECT_EQ(k.one("`v2 x", 1), " `v2 x|");
    // The third argument of addText decides: with 0 the same bytes are ordinary text and the
    // backquote comes out escaped.
    EXPECT_EQ(k.one("`v2 x", 0), "  \\\\`v2 x|");
}

// A bracketed annotation reaches the text rules whole, blanks included: it used to be cut at its first blank,
// and the syllables after it were read as English words and numbers. Without its "]" on the same line, or
// behind an escaping backslash, it is an ordinary annotation token ending at white space.
TEST(Pipeline, BracketedAnnotationStaysWhole)
{
    struct Row {
        const char* name;
        const char* text;
        int mode;
        const char* expected;
    };
    // The figure in the annotation counts the bytes of the source: "`[+ma1 ma2 ma3 ma4]" is 19
    // long, and the backslashes added in mode 0 are not counted. When the token is cut at its
    // first blank, the rest is read as separate words and numbers.
    const Row rows[] = {
        {"blanks inside", "`[+ma1 ma2 ma3 ma4]", 0, " `gXu.19_ \\\\`[+ma1 ma2 ma3 ma4]|"},
        {"host annotations on", "`[+ma1 ma2]", 1, " `gXu.11_`[+ma1 ma2]|"},
        {"text after it", "`[+ni3 hao3] world", 0, "  \\\\`[+ni3 hao3]   `gFu.18_world|"},
        {"no blanks", "`[+ma1ma2]", 0, " `gXu.10_ \\\\`[+ma1ma2]|"},
        {"no closing bracket", "`[+ma1 ma2", 0, "  \\\\`[+ma1   `gFu.9_ma `gXu.1_2|"},
        {"closing bracket on the next line", "`[+ma1\nma2]", 0, "  \\\\`[+ma1   `gFu.9_ma `gXu.1_2 `gXu.1_]|"},
        {"escaped opener", "\\`[+ma1 ma2]", 0, "  \\\\\\\\  \\\\ \\\\`[+ma1   `gFu.10_ma `gXu.1_2 `gXu.1_]|"},
        {"other annotations end at a blank", "`v2 x", 1, " `v2   `gXu.5_x|"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Component k;
        EXPECT_EQ(k.one(r.text, r.mode), r.expected);
    }
}

TEST(Pipeline, TildePinyinWords)
{
    Component k;
    std::vector<std::string> v = k.run("xyz abc~ni3_hao3 def");
    // The text before the pinyin word comes out as an output of its own. "abc" is replaced by the
    // pinyin after the "~", with '_' turned into '.'. With nothing in front, as in the second run,
    // there is just one output.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0], " `gFu.3_xyz");
    EXPECT_EQ(v[1], " `[+ni3.hao3]    `gFu.4_def");
    v = k.run("abc~ni3_hao3 def");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0], " `[+ni3.hao3]    `gFu.4_def");
    // Not pinyin words: the "~" stays in the text as punctuation.
    EXPECT_EQ(k.one("ab~ni5"), " `gFu.2_ab `gXu.1_~ `gFu.2_ni `gXu.1_5|");
    // Here a blank parts the "~" from the word before it; in the check above the tone digit is 5.
    EXPECT_EQ(k.one("x ~ni3"), " `gFu.1_x   `gXu.2_~ `gFu.2_ni `gXu.1_3|");
}

TEST(Pipeline, OneSentencePerCall)
{
    Component k;
    std::vector<std::string> v = k.run("Good morning. See you!");
    ASSERT_EQ(v.size(), 2u);
    // The 10 for "morning." takes in the blank on each side: 1 + 7 letters + 1 point + 1. That is
    // why "See" starts the next sentence with a plain 3.
    EXPECT_EQ(v[0], " `gFu.4_Good   `gFu.10_morning.");
    EXPECT_EQ(v[1], " `gFu.3_See   `gFu.5_you!");
}

TEST(Pipeline, CodeSetRecordedWithTheText)
{
    Component k;
    k->setOption(2, kRomCodeSetPass);
    k->addText("a|", 2, 0);
    // Changing the option now must not touch text already queued: "a|" is still handled in pass
    // mode. Processing it then puts the text's own mode back into the option, which the last check
    // relies on.
    k->setOption(2, kRomCodeSetDefault);
    char* out = nullptr;
    ASSERT_EQ(k->processSentence(&out, 0), kRomText);
    EXPECT_STREQ(out, " a \\|");
    EXPECT_EQ(k->getOption(2), kRomCodeSetPass);
}

TEST(Pipeline, PendingTextIsCopied)
{
    Component k;
    char text[] = "hello";
    k->addText(text, 5, 0);
    // The caller may reuse or free its buffer as soon as addText returns.
    text[0] = 'j';
    char* out = nullptr;
    ASSERT_EQ(k->processSentence(&out, 0), kRomText);
    EXPECT_STREQ(out, " `gFu.5_hello");
}

TEST(Pipeline, StopAndReset)
{
    Component k;
    k->addText("hello", 5, 0);
    k->stop();
    char* out = nullptr;
    EXPECT_EQ(k->processSentence(&out, 0), kRomStopped);
    // reset() clears the stop flag and also drops the pending "hello", so the next call finds
    // nothing. The component can then be used again.
    k->reset();
    EXPECT_EQ(k->processSentence(&out, 0), kRomNothing);
    EXPECT_EQ(k.one("ok"), " `gFu.2_ok|");
}

struct Case {
    const char* name;
    // A std::string because some samples are built from toBig5 results and need an owner.
    std::string text;
    const char* expected;
};

TEST(Analysis, AsciiWordsNumbersAndNames)
{
    // The figure is the length of the source, not of what is written: "12x3" counts 4 although it
    // is spelled with "cheng2", and the e-mail address counts 12. A currency sign is moved behind
    // its amount, so "$5" gives "5$".
    const Case cases[] = {
        {"word", "hello", " `gFu.5_hello|"},
        {"short capitals read as a symbol", "TV", " `gXu.2_TV|"},
        {"a single letter", "a", " `gXu.1_a|"},
        {"two lower-case letters stay a word", "ok", " `gFu.2_ok|"},
        {"multiplication", "12x3", " `gXu.4_12 cheng2 3|"},
        {"trailing sign left to punctuation", "5+", " `gXu.1_5 `gXu.1_+|"},
        {"decimal", "3.14", " `gXu.4_3.14|"},
        {"e-mail", "abcd@xyz.com", " `gFu.12_a b c d  at xyz `[+dian3] com |"},
        {"dotted name", "Hello.World", " `gFu.11_Hello `[+dian3] World |"},
        {"digit groups as a name", "1.2.3.4", " `gXu.7_ 1 `[+dian3]  2 `[+dian3]  3 `[+dian3]  4 |"},
        {"a dotted name before the @ is read by its words", "ab.cd@ef.gh",
         " `gFu.11_ab `[+dian3] cd at ef `[+dian3] gh |"},
        {"digits in a dotted name before the @", "j.x9@a.b", " `gFu.8_j `[+dian3] x 9 at a `[+dian3] b |"},
        {"an underscore and a hyphen before the @", "a_b-c@d.e", " `gFu.9_a underscore b dash c at d `[+dian3] e |"},
        {"two dots in a row before the @ are no name", "a..b@c.d", " `gFu.3_a.. `gFu.5_b  at c `[+dian3] d |"},
        {"currency before the amount", "$5", " `gXu.2_5$|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Component k;
        EXPECT_EQ(k.one(c.text), c.expected);
    }
}

TEST(Analysis, ChineseSymbolsAndFullWidthDigits)
{
    // Hanzi without a reading still count: in a build without dictionaries "你好ok" gives 4, two
    // hanzi and two letters. The comma between digits leaves an empty symbol followed by a pause.
    const Case cases[] = {
        {"full-width digits", toBig5("１２３"), " `gXu.3_123|"},
        {"enumeration comma between digits", "2" + toBig5("、") + "3", " `gXu.1_2 `gXu.1_ `p40  `gXu.1_3|"},
        {"degree sign", toBig5("°"), " `gXu.1_du4|"},
        {"short full-width capitals", toBig5("ＡＢ"), " `gXu.2_AB|"},
        {"ideographic full stop ends the sentence with its closing mark", toBig5("。」") + "x", " `gXu.2_ | `gXu.1_x|"},
#ifndef QX_ROMANIZER_DICTIONARIES
        {"hanzi get no reading without the dictionaries", toBig5("你好") + "ok", "   `gFu.4_ok|"},
#else
        {"hanzi with their classes", toBig5("你好") + "ok", " `gRh3.1_ni3 `gAa3.1_hao3 `gFu.2_ok|"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Component k;
        EXPECT_EQ(k.one(c.text), c.expected);
    }
}

TEST(Analysis, BlankLineEndsTheSentence)
{
    Component k;
    std::vector<std::string> v = k.run("one\n\ntwo");
    ASSERT_EQ(v.size(), 2u);
    // The 5 is three letters and two line breaks, and the blank line itself leaves the mark `##.
    // behind the word.
    EXPECT_EQ(v[0], " `gFu.5_one `##.");
    EXPECT_EQ(v[1], " `gFu.3_two");
}

// Words of a long sentence come out over several calls, none lost or doubled.
TEST(Analysis, LongTextIsCarriedToTheNextCall)
{
    Component k;
    std::string text, expected;
    for (int i = 0; i < 300; ++i) {
        // The middle letter runs through the alphabet, so a lost, doubled or swapped word shows in
        // the comparison. The words contain neither '`' nor '_', which the stripping below depends
        // on.
        std::string w = "w" + std::string(1, static_cast<char>('a' + i % 26)) + "x";
        text += w + " ";
        expected += w;
    }
    std::string got;
    for (const std::string& part : k.run(text)) {
        for (std::size_t i = 0; i < part.size();) {
            if (part[i] == '`') {
                // This relies on every annotation in the output being closed by '_', as word
                // annotations are; a pause such as `p40 has none.
                i = part.find('_', i) + 1;
            } else {
                if (part[i] != ' ') got += part[i];
                ++i;
            }
        }
    }
    EXPECT_EQ(got, expected);
}

TEST(Analysis, LongDigitStringStaysWhole)
{
    Component k;
    std::string digits;
    for (int i = 0; i < 400; ++i) digits += static_cast<char>('0' + i % 10);
    std::string got;
    for (const std::string& part : k.run(digits)) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (part[i] == '`') {
                // The annotation has to be skipped because its own length figure would otherwise
                // be taken for digits of the text.
                i = part.find('_', i);
            } else if (part[i] != ' ') {
                got += part[i];
            }
        }
    }
    EXPECT_EQ(got, digits);
}

TEST(Analysis, EmbeddedNulDoesNotEndTheText)
{
    Component k;
    // The explicit length 5 is needed, since building the string from the literal alone would stop
    // at the NUL. The NUL acts like a blank between words and is counted with the second one,
    // hence 3 for "cd".
    EXPECT_EQ(k.one(std::string("ab\0cd", 5)), " `gFu.2_ab   `gFu.3_cd|");
}

}  // namespace
