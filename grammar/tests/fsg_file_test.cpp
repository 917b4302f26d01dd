// Compiled grammar files: byte-exact fixtures, code-page mapping, limits and the checks of the reader.
#include <gtest/gtest.h>

#include <cmath>

#include "code_page.h"
#include "fsg_file.h"
#include "grammar/kx.h"
#include "support/test_files.h"

using namespace grammar;
using namespace grammar_test;

namespace {

// Checks compiled grammar files in both directions against bytes assembled by hand. The helpers
// build a file from its parts: a 64-byte header, four bytes of flags, the grammar sections, the
// extern names, the words and a private block holding the annotation texts. The fixtures made this
// way serve as expected compiler output, as input for the reader and the translator, and as the
// base that the corruption tests damage. Lengths and offsets are written out as literals, so a
// change to the layout has to be carried through the header arguments, the fixtures and the patch
// offsets together.
std::string header(unsigned lEngine, unsigned lPrivate, unsigned lInterns, unsigned nInterns, unsigned lExterns,
                   unsigned nExterns, unsigned lWords, unsigned nWords)
{
    return le32(lEngine) + le32(lPrivate) + "SACQOR01" + le32(64) + le32(6) + le32(4) + le32(1) + le32(lInterns) +
        le32(nInterns) + le32(lExterns) + le32(nExterns) + le32(lWords) + le32(nWords) + le32(0) + le32(0);
}

// An arc takes eight bytes, four 16-bit fields. The mask keeps the low half of a negative log
// probability, so -77 is stored as 0xFFB3.
std::string arc(unsigned word, unsigned next, int logProb, unsigned annotation)
{
    return le16(word) + le16(next) + le16(static_cast<unsigned>(logProb) & 0xFFFF) + le16(annotation);
}

// The fixed part is 24 bytes, an 8-byte tag and four numbers, so the block's length in the file
// header is 24 plus the area. The area's size sits at offset 12, where a corruption test
// overwrites it.
std::string privateData(const std::string& area)
{
    return std::string("02 GB   ") + le32(24) + le32(static_cast<unsigned>(area.size())) + le32(0) + le32(0) + area;
}

// "<<a>> = hello ." : one state, one arc ending the grammar, no annotations.
std::string helloFixture()
{
    // A section holds the number of states including the end state, the first-arc index of each,
    // the number of arcs and the arcs, then the number of annotations and their offsets into the
    // private area. That is 16 + 8 + 8 = 32 bytes. The engine length 106 is 64 + 4 + 32 + 6 for
    // the word.
    std::string section = le32(2) + le32(0) + le32(1) + le32(1) + arc(1, 1, 0, 0) + le32(1) + le32(0);
    return header(106, 25, 32, 1, 0, 0, 6, 1) + le32(0x410) + section + std::string("hello\0", 6) +
        privateData(std::string("\0", 1));
}

// "EXTERN <who>. <<a>> = call:c <who> ." : a word with an annotation, then an extern ending the grammar.
std::string externFixture()
{
    // Extern ids count down from 65535, so <who> is 0xFFFF. Its name is stored without the
    // brackets, and the reader puts them back. Annotation 0 is the empty text at offset 0;
    // annotation 1 starts at offset 1 and is stored as "&c." for the text "c".
    std::string section = le32(3) + le32(0) + le32(1) + le32(2) + le32(2) + arc(1, 1, 0, 1) + arc(0xFFFF, 2, 0, 0) +
        le32(2) + le32(0) + le32(1);
    return header(125, 29, 48, 1, 4, 1, 5, 1) + le32(0x410) + section + std::string("who\0", 4) +
        std::string("call\0", 5) + privateData(std::string("\0&c.\0", 5));
}

// "EXTERN <n>. <<a>> = go <b> -> to:$1 | call <n> . <b> = up ." in translation mode: the main grammar with two
// alternatives (0.5 each), a kept sub-grammar (id 65535), an extern after it (id 65534) and four annotations.
std::string subGrammarFixture()
{
    // Words are numbered in sorted order (call 1, go 2, up 3), so the "call" arc comes first
    // although "go" leads in the source. State 0 owns arcs 0 and 1, and states 1 and 2 own one
    // each. The offsets 1, 10, 19 and 26 are the starts of the four texts in the area below.
    std::string main = le32(4) + le32(0) + le32(2) + le32(3) + le32(4) + le32(4) + arc(1, 2, -77, 3) +
        arc(2, 1, -77, 0) + arc(0xFFFF, 3, 0, 1) + arc(0xFFFE, 3, 0, 2) + le32(5) + le32(0) + le32(1) + le32(10) +
        le32(19) + le32(26);
    // The sub-grammar has no annotation table of its own (the final 0); its arc uses id 4, "up",
    // from the main grammar's table.
    std::string sub = le32(2) + le32(0) + le32(1) + le32(1) + arc(3, 1, 0, 4) + le32(0);
    std::string area("\0&to:{1}.\0&{1} {}.\0&call.\0&up.\0", 31);
    return header(189, 55, 108, 2, 2, 1, 11, 3) + le32(0x410) + main + sub + std::string("n\0", 2) +
        std::string("call\0go\0up\0", 11) + privateData(area);
}

class FsgFileTest : public ::testing::Test {
protected:
    void SetUp() override { SelectCodePage(1252); }
    std::string compileSource(const std::string& source, std::vector<std::pair<std::string, std::string>> extra = {})
    {
        writeFile(dir.file("g.bnf"), source);
        extra.push_back({"bnfFile", dir.file("g.bnf")});
        extra.push_back({"fsgFile", dir.file("g.out")});
        if (compile(extra) != 0) return "ERROR: " + message();
        return readFile(dir.file("g.out"));
    }
    TempDir dir;
};

TEST_F(FsgFileTest, OneArcGrammarMatchesHandWrittenBytes)
{
    EXPECT_EQ(compileSource("<<a>> = hello ."), helloFixture());
}

TEST_F(FsgFileTest, ExternAndAnnotationMatchHandWrittenBytes)
{
    EXPECT_EQ(compileSource("EXTERN <who>. <<a>> = call:c <who> ."), externFixture());
}

TEST_F(FsgFileTest, SubGrammarAndExternMatchHandWrittenBytes)
{
    EXPECT_EQ(compileSource("EXTERN <n>. <<a>> = go <b> -> to:$1 | call <n> . <b> = up .", {{"trMode", "1"}}),
              subGrammarFixture());
    writeFile(dir.file("s.fst"), subGrammarFixture());
    // "go" yields nothing by itself; the sub-grammar's "up" fills {1} in "to:{1}".
    EXPECT_EQ(translate(dir.file("s.fst"), {"go", "up"}), "to:up");
    std::vector<std::string> lists = {"cmd", "n"};
    // "smith" is not a word of the grammar. It matches the extern <n> through the list name "n" at
    // the same position, and "{1} {}" joins the earlier "call" with the matched word.
    EXPECT_EQ(translate(dir.file("s.fst"), {"call", "smith"}, &lists), "call smith");
    KxCleanStatic();
}

TEST_F(FsgFileTest, SymbolLimitsAreCheckedBeforeTheFileIsOpened)
{
    struct Case {
        int words, externs, annotations;
        const char* expected;
    };
    // Counts with word 0 and annotation 0 included.
    const Case cases[] = {
        {65530, 0, 1, ""},
        {65531, 0, 1, "more than 64K words and externs"},
        {65529, 2, 1, "more than 64K words and externs"},
        {1, 0, 65530, ""},
        {1, 0, 65531, "more than 64K annotations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words << " " << c.externs << " " << c.annotations);
        Fsg g("limits", 0);
        for (int i = 1; i < c.words; ++i) g.words.add(("w" + std::to_string(i)).c_str());
        for (int i = 0; i < c.externs; ++i) g.externs.add(("<e" + std::to_string(i) + ">").c_str());
        for (int i = 1; i < c.annotations; ++i) g.annotations.add(("a" + std::to_string(i)).c_str());
        g.normalized = 1;
        std::string path = dir.file("limits.fsg");
        EXPECT_EQ(trapped([&] { WriteFsgFile(&g, path.c_str()); }), c.expected);
        EXPECT_EQ(fileExists(path), *c.expected == 0);
        // The file of an accepted case must go before the next round, or a refused case would find
        // it and seem to have written one.
        std::remove(path.c_str());
    }
}

TEST_F(FsgFileTest, FixturesLoadBackWithTheirSymbols)
{
    writeFile(dir.file("e.fsg"), externFixture());
    Fsg g("e", 0);
    ASSERT_EQ(trapped([&] { ReadFsgFile(&g, dir.file("e.fsg").c_str(), 0); }), "");
    EXPECT_EQ(g.fsgFlags, 0x410u);
    // The file counts three states, but the end state isn't loaded as one: an arc into it gets a
    // null next.
    ASSERT_EQ(g.stateCount(), 2);
    ASSERT_EQ(g.externs.count(), 1);
    EXPECT_STREQ(g.externs.at(0)->str(), "<who>");
    EXPECT_EQ(g.externs.at(0)->id, 65535);
    EXPECT_STREQ(g.words.at(1)->str(), "call");
    EXPECT_STREQ(g.annotations.at(1)->str(), "c");
    const FsgArc* first = g.states[0]->arcs[0].get();
    EXPECT_EQ(first->word, g.words.at(1));
    EXPECT_EQ(first->next, g.states[1].get());
    EXPECT_EQ(first->annotation, g.annotations.at(1));
    const FsgArc* second = g.states[1]->arcs[0].get();
    EXPECT_EQ(second->word, g.externs.at(0));
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(g.normalized, 1);
}

TEST_F(FsgFileTest, LogProbabilitiesAreTruncatedAndClamped)
{
    float scale = defaultLogScale();
    EXPECT_FLOAT_EQ(scale, 111.17939f);
    EXPECT_EQ(LogProbFromProb(1.0f, scale), 0);
    // ln(0.5) * 111.179 is about -77.06, and truncation toward zero gives -77 where rounding down
    // would give -78.
    EXPECT_EQ(LogProbFromProb(0.5f, scale), -77);
    EXPECT_EQ(LogProbFromProb(0.1f, scale), -256);
    // Below the 16-bit range the value is clamped instead of wrapping to a positive number.
    EXPECT_EQ(LogProbFromProb(1e-300, scale), -32768);
    EXPECT_EQ(LogProbFromProb(0.0, scale), -32768);
    EXPECT_NEAR(ProbFromLogProb(-77, scale), 0.5, 0.002);
}

TEST_F(FsgFileTest, Code1252WordsAreStoredThrough850)
{
    EXPECT_EQ(kMap1252To850[0xE9], 0x82);
    EXPECT_EQ(kMap850To1252[0x82], 0xE9);
    EXPECT_EQ(kMap1252To850[0x1A], 0x7F);
    EXPECT_EQ(kMap1252To850[0x1C], 0x1A);
    EXPECT_EQ(kMap1252To850[0x7F], 0x1C);
    EXPECT_EQ(kMap1252To850['a'], 'a');
    // The round trip over all 256 bytes proves that the map is one-to-one, so no two characters
    // merge when a file is written and read back.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(kMap850To1252[kMap1252To850[i]], i);

    std::string bytes = compileSource("<<a>> = caf\xE9 .");
    EXPECT_NE(bytes.find(std::string("caf\x82\0", 5)), std::string::npos);
    EXPECT_EQ(bytes.find("caf\xE9"), std::string::npos);
    Fsg g("g", 0);
    ASSERT_EQ(trapped([&] { ReadFsgFile(&g, dir.file("g.out").c_str(), 0); }), "");
    EXPECT_STREQ(g.words.at(1)->str(), "caf\xE9");
}

TEST_F(FsgFileTest, StateLimitIsCheckedBeforeTheFileIsOpened)
{
    for (int states : {65530, 65531}) {
        SCOPED_TRACE(states);
        std::string source = "<<a>> =";
        for (int i = 0; i < states; ++i) source += " a";
        source += " .";
        std::string out = compileSource(source);
        if (states == 65530) {
            EXPECT_FALSE(out.starts_with("ERROR:")) << out.substr(0, 80);
            EXPECT_TRUE(fileExists(dir.file("g.out")));
            // With n = 65530 arcs the section holds n + 1 first-arc indices, n arcs of eight bytes
            // and four more numbers: 12n + 20 bytes. The word "a" adds 2 and the private block 25.
            EXPECT_EQ(out.size(), 64u + 4 + (4 * 65530 + 16 + 8 * 65530 + 4) + 2 + 25);
        } else {
            EXPECT_EQ(out, "ERROR: more than 64K states");
            EXPECT_FALSE(fileExists(dir.file("g.out")));
        }
        std::remove(dir.file("g.out").c_str());
    }
}

TEST_F(FsgFileTest, ReaderRefusesAWrongVersion)
{
    std::string bytes = helloFixture();
    // Byte 15 is the last digit of "SACQOR01", which starts at offset 8.
    bytes[15] = '2';
    writeFile(dir.file("v.fsg"), bytes);
    Fsg g("v", 0);
    EXPECT_EQ(trapped([&] { ReadFsgFile(&g, dir.file("v.fsg").c_str(), 0); }),
              dir.file("v.fsg") + " does not appear to be a valid .fsg file");
}

TEST_F(FsgFileTest, ReaderReportsAMissingFile)
{
    Fsg g("m", 0);
    EXPECT_EQ(trapped([&] { ReadFsgFile(&g, dir.file("missing.fsg").c_str(), 0); }),
              "can't open '" + dir.file("missing.fsg") + "' (No such file or directory)");
}

// Every prefix of a valid file is refused with a message; none is read past its end.
TEST_F(FsgFileTest, EveryTruncationIsRefused)
{
    std::string bytes = externFixture();
    for (size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        writeFile(dir.file("t.fsg"), bytes.substr(0, n));
        Fsg g("t", 0);
        EXPECT_NE(trapped([&] { ReadFsgFile(&g, dir.file("t.fsg").c_str(), 0); }), "");
    }
}

TEST_F(FsgFileTest, CorruptCountsAndIndexesAreRefused)
{
    struct Case {
        const char* name;
        size_t offset;
        std::string bytes;
        const char* expected;
    };
    // Offsets into externFixture: the section starts at 68, its arcs at 88.
    const Case cases[] = {
        {"next state beyond the end state", 88 + 2, le16(7), "damaged (next state out of range)"},
        {"annotation id beyond the table", 88 + 6, le16(2), "damaged (annotation id out of range)"},
        {"word id in no range", 88, le16(100), "bad WordId 100"},
        {"first-arc indices out of order", 72, le32(2), "damaged (first-arc index out of order)"},
        {"huge state count", 68, le32(0xFFFFFFFF), "damaged (too many states)"},
        {"arc count past the section", 84, le32(1000), "damaged"},
        {"sections longer than the file", 32, le32(100000), "damaged (grammar sections)"},
        {"word count disagrees with the texts", 52, le32(2), "damaged"},
        {"extern count disagrees with the texts", 44, le32(2), "damaged (extern names)"},
        {"annotation area longer than the file", 125 + 12, le32(5000), "damaged (annotation area)"},
        {"zero probability", 88 + 4, le16(0x8000), "arc 0 has zero probability"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = externFixture();
        // The patch replaces as many bytes as it brings, so the file keeps its size and only the
        // chosen field is wrong. For example, 2 at offset 72 makes the first-arc indices 2, 1, 2,
        // and 0x8000 is the -32768 that LogProbFromProb gives for zero.
        bytes.replace(c.offset, c.bytes.size(), c.bytes);
        writeFile(dir.file("c.fsg"), bytes);
        Fsg g("c", 0);
        std::string m = trapped([&] { ReadFsgFile(&g, dir.file("c.fsg").c_str(), 0); });
        EXPECT_NE(m.find(c.expected), std::string::npos) << m;
    }
}

TEST_F(FsgFileTest, FailedWriteLeavesNoFile)
{
    Fsg g("w", 1);
    g.addArc(g.start(), nullptr, g.wordSymbol("x"), nullptr, 1.0f, 0);
    std::string path = dir.file("no/such/dir/w.fsg");
    EXPECT_NE(trapped([&] { WriteFsgFile(&g, path.c_str()); }).find("can't open"), std::string::npos);
    EXPECT_FALSE(fileExists(path));
}

}  // namespace
