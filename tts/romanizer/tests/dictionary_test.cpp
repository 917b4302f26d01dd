// The built-in dictionaries: lookups, shared use, and readings of real text (polyphones, tone changes,
// particles, names).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ch_dict.h"
#include "code_set.h"
#include "romanizer.h"
#include "tables.h"
#include "tts/romanizer/romanizer_component.h"

namespace {

using tts::romanizer::CHDict;
using tts::romanizer::toBig5;

// Covers the misses: no failed lookup here raises an error, so callers have to test for a null
// pointer, a zero class or an untouched buffer.
TEST(CHDict, LookupsOutsideTheTables)
{
    RomanizerParams params;
    tts::romanizer::selectCodeSet(950);
    CHDict dict(&params, 1);
    EXPECT_EQ(dict.getIndexEntryFromKey("a"), nullptr);
    std::string yi = toBig5("一");
    // The first argument picks the table and the third is a length in characters, as the hits in
    // IndexAndWords show (1 for 行, 2 for 銀行). These three calls break one thing each: a length of
    // 9, a length of 0, and table number 7.
    EXPECT_EQ(dict.wordLookup(2, yi.c_str(), 9), nullptr);
    EXPECT_EQ(dict.wordLookup(1, yi.c_str(), 0), nullptr);
    EXPECT_EQ(dict.wordLookup(7, yi.c_str(), 1), nullptr);
    EXPECT_NE(dict.wordLookup(3, "\xA1\x43", 1), nullptr);  // symbol table
    // The buffer starts with a known word because a miss must write nothing, not even a
    // terminator. Callers therefore have to initialise it themselves, as IndexAndWords does with
    // {0}.
    char out[8] = "keep";
    dict.getPinyinFromKey("a", out);
    EXPECT_STREQ(out, "keep");
    // The pattern pointer may be null when only the class is wanted.
    EXPECT_EQ(dict.getWordGcat("a", 1, nullptr), 0);
}

TEST(CHDict, SharedDataCountsItsUsers)
{
    // Counts are compared with the value found at the start, so a dictionary still alive elsewhere
    // in the process does not upset the test. From 0 the count goes to 2, then 1 when b leaves the
    // inner scope, then back to 0.
    int before = CHDict::users();
    {
        RomanizerParams p1, p2;
        CHDict a(&p1, 1);
        {
            CHDict b(&p2, 1);
            EXPECT_EQ(CHDict::users(), before + 2);
        }
        EXPECT_EQ(CHDict::users(), before + 1);
    }
    EXPECT_EQ(CHDict::users(), before);
}

TEST(CHDict, ViewsMadeOnceAndFreedWithTheLastUser)
{
    // This test needs a true zero, unlike the one above: with a user left over from an earlier
    // test the views would already exist, view(4) would not be null and nothing new would be made.
    ASSERT_EQ(CHDict::users(), 0);
    EXPECT_EQ(CHDict::view(4), nullptr);
    // A running total that does not drop when views are freed, so only its growth is checked.
    int made = CHDict::viewsMade();
    {
        RomanizerParams p1, p2;
        // Held by pointer so that a, the one whose construction made the views, can be destroyed
        // while b still uses them.
        auto a = std::make_unique<CHDict>(&p1, 1);
        auto b = std::make_unique<CHDict>(&p2, 1);
        EXPECT_EQ(CHDict::viewsMade(), made + 1);
        ASSERT_NE(CHDict::view(4), nullptr);
        EXPECT_EQ(CHDict::view(4)->count, 3);
        EXPECT_EQ(CHDict::view(7)->count, 23);
        EXPECT_EQ(CHDict::view(14)->count, 8);
        EXPECT_EQ(CHDict::view(14)->keyLength, 13);
        // A table that is absent still has a view, with a count of 0. A null view means that no
        // dictionary is alive.
        EXPECT_EQ(CHDict::view(2)->count, 0);  // absent
        a.reset();
        EXPECT_NE(CHDict::view(4), nullptr);
    }
    EXPECT_EQ(CHDict::view(4), nullptr);
    RomanizerParams p3;
    // The views went with b, so this user has them built a second time. A pointer obtained from
    // view() must not be kept beyond the last user.
    CHDict c(&p3, 1);
    EXPECT_EQ(CHDict::viewsMade(), made + 2);
}

#ifdef QX_ROMANIZER_DICTIONARIES

TEST(CHDict, IndexAndWords)
{
    RomanizerParams params;
    tts::romanizer::selectCodeSet(950);
    CHDict dict(&params, 1);
    EXPECT_EQ(tts::romanizer::chDictData().indexCount, 13060u);
    char out[8] = {0};
    std::string hang = toBig5("行");
    dict.getPinyinFromKey(hang.c_str(), out);
    EXPECT_STREQ(out, "xing2");
    EXPECT_NE(dict.wordLookup(1, hang.c_str(), 1), nullptr);
    int pattern = 0;
    // The class is the return value and the pattern comes back through the pointer, so both are
    // checked after each call.
    EXPECT_EQ(dict.getWordGcat(hang.c_str(), 1, &pattern), '7');  // no class of its own
    EXPECT_EQ(pattern, 131);
    std::string yinhang = toBig5("銀行");
    EXPECT_EQ(dict.getWordGcat(yinhang.c_str(), 2, &pattern), 'V');
    EXPECT_EQ(pattern, 51);
    EXPECT_NE(dict.wordLookup(2, yinhang.c_str(), 2), nullptr);
    // Every code page 950 hanzi has a reading: in the index, or (units of measurement read with two
    // syllables) in the segment view.
    const tts::romanizer::CHDictData& d = tts::romanizer::chDictData();
    const tts::romanizer::DictTable* segments = CHDict::view(14);
    ASSERT_NE(segments, nullptr);
    for (std::uint32_t i = 0; i < d.indexCount; ++i) {
        const unsigned char* e = d.index[i].bytes;
        // The key fills the full 13 bytes that view 14 uses: the two bytes of the character, then
        // eleven zeros from the initialiser.
        char key[13] = {static_cast<char>(e[0]), static_cast<char>(e[1])};
        const bool segment = tts::romanizer::searchTable(key, segments->recordBytes.data(), 13, segments->count,
                                                         segments->recordLength) != nullptr;
        ASSERT_TRUE(e[3] != 0 || e[5] != 0 || segment) << std::hex << (e[0] << 8 | e[1]);
        if (i > 0) {
            // Strictly less, so the index is sorted and has no duplicate. std::string compares its
            // characters as unsigned, which keeps lead bytes above 0x7F in byte order even where
            // char is signed.
            ASSERT_LT(std::string(reinterpret_cast<const char*>(d.index[i - 1].bytes), 2),
                      std::string(reinterpret_cast<const char*>(e), 2));
        }
    }
}

// The readings only: annotations and blanks dropped.
std::string read(const std::string& utf8)
{
    // The object is used through the pointer that queryInterface hands back, and one release() on
    // that pointer ends its life; raw is never deleted directly.
    RomanizerComponent* raw = new RomanizerComponent("");
    RomanizerComponent* c = nullptr;
    raw->queryInterface(1, &c);
    std::string text = toBig5(utf8.c_str());
    c->addText(text.data(), static_cast<std::int32_t>(text.size()), 0);
    std::string all;
    for (;;) {
        char* out = nullptr;
        // The return code is tested first, so out is read only after a call that reported text. An
        // empty text also ends the loop.
        if (c->processSentence(&out, 0) != kRomText || *out == 0) break;
        std::string s = out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // An annotation runs from the backquote to the first '_' or blank. In " `gNb3.1_ben3"
            // i lands on '_' and the loop's ++i moves on to "ben3"; " `p40 " ends at its blank.
            // With neither found, i becomes the size and the loop ends.
            if (s[i] == '`') {
                std::size_t u = s.find_first_of("_ ", i);
                i = u == std::string::npos ? s.size() : u;
            } else if (s[i] != ' ') {
                all += s[i];
            }
        }
    }
    c->release();
    return all;
}

// 一 and 不 take tone 4 before tones 1 to 3 and tone 2 before tone 4: 一天 gives yi4tian1, 一樣 gives
// yi2yang4. In numbers and ordinals 一 keeps yi1, even before a fourth tone, as in 一號. 啊 changes
// with the sound before it: wa0 after hao3, na0 after ren2, ya0 after duo1.
TEST(Readings, PolyphonesToneChangesAndParticles)
{
    struct Case {
        const char* text;
        const char* reading;
    } cases[] = {
        {"銀行", "yin2hang2"}, {"行人", "xing2ren2"}, {"長大", "zhang3da4"},         {"長城", "chang2cheng2"},
        {"好了", "hao3le0"},   {"了解", "liao3jie3"}, {"重要", "zhong4yao4"},        {"重複", "chong2fu4"},
        {"覺得", "jue2de0"},   {"一天", "yi4tian1"},  {"一年", "yi4nian2"},          {"一起", "yi4qi3"},
        {"一樣", "yi2yang4"},  {"不吃", "bu4chi1"},   {"不來", "bu4lai2"},           {"不好", "bu4hao3"},
        {"不對", "bu2dui4"},   {"一號", "yi1hao4"},   {"二十一個", "er4shi2yi1ge4"}, {"第一", "di4yi1"},
        {"桌子", "zhuo1zi0"},  {"好啊", "hao3wa0"},   {"人啊", "ren2na0"},           {"多啊", "duo1ya0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read(c.text), c.reading);
    }
}

// 747 and 737 after 波音 are spelled digit by digit, while 380 after the same word stays as figures.
// In 想一想 the 一 follows the tone rule, giving yi4 before xiang3.
TEST(Readings, ReduplicationAndBrandWords)
{
    struct Case {
        const char* text;
        const char* reading;
    } cases[] = {
        {"是不是", "shi4bu2shi4"},          {"想一想", "xiang3yi4xiang3"},    {"來了來", "lai2le0lai2"},
        {"高高興興", "gao1gao1xing4xing4"}, {"波音747", "bo1yin1qi1si4qi1"},  {"波音737", "bo1yin1qi1san1qi1"},
        {"波音380", "bo1yin1380"},          {"視窗98", "shi4chuang1jiu3ba1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read(c.text), c.reading);
    }
}

// Whether figures are spelled out depends on the number and the word after it. 1999年 is read digit
// by digit, but 98年 and 3500年 keep their figures. Before 路, 15 becomes shi2wu3, while 25 becomes
// er4wu3 without shi2.
TEST(Readings, NumbersBeforeNumberWords)
{
    EXPECT_EQ(read("1999年"), "yi1jiu3jiu3jiu3nian2");
    EXPECT_EQ(read("98年"), "98nian2");
    EXPECT_EQ(read("15路"), "shi2wu3lu4");
    EXPECT_EQ(read("10路"), "shi2lu4");
    EXPECT_EQ(read("25路"), "er4wu3lu4");
    EXPECT_EQ(read("3500年"), "3500nian2");
}

TEST(Readings, PausesAndClassesByContext)
{
    // The annotated output: a pause after 但是 before more words, none at the end or before 的.
    auto annotated = [](const char* utf8) {
        RomanizerComponent* raw = new RomanizerComponent("");
        RomanizerComponent* c = nullptr;
        raw->queryInterface(1, &c);
        std::string t = toBig5(utf8);
        c->addText(t.data(), static_cast<std::int32_t>(t.size()), 0);
        char* out = nullptr;
        // The text is copied into s before the release, so the result does not depend on the
        // component. Only one call is made, which means each sample must be a single sentence.
        std::string s = c->processSentence(&out, 0) == kRomText ? out : "";
        c->release();
        return s;
    };
    EXPECT_NE(annotated("但是太遠").find("dan4shi0 `p40 "), std::string::npos);
    EXPECT_EQ(annotated("太遠但是").find("`p40"), std::string::npos);
    EXPECT_EQ(annotated("但是的").find("`p40"), std::string::npos);
    // A measure word without a numeral before it is classed as a noun; after one it joins the numeral.
    EXPECT_NE(annotated("本人").find("`gNb3.1_ben3"), std::string::npos);
    // One annotation covers both syllables here, and the figure after its point is the number of
    // characters covered: 2 for 三本, against 1 for 本 alone above.
    EXPECT_NE(annotated("三本").find("`gMm13.2_san1ben3"), std::string::npos);
}

// The surname is marked by a capital letter, and 仇 takes its surname reading Qiu2.
TEST(Readings, PersonNames)
{
    EXPECT_EQ(read("王先生"), "Wang2xian1sheng0");
    EXPECT_EQ(read("陳小明"), "Chen2xiao3ming2");
    EXPECT_EQ(read("仇先生"), "Qiu2xian1sheng0");
}

TEST(Readings, EveryHanziOfAParagraphIsRead)
{
    const char* paragraph = "今天早上我跟朋友去公園散步，天氣很好。我們在湖邊看到很多人在運動，有的跑步，有的打太極拳。"
                            "中午我們去附近的餐廳吃飯，點了牛肉麵和幾個小菜。下午我回家整理房間，晚上打電話給媽媽。";
    std::string r = read(paragraph);
    int syllables = 0;
    // Each syllable ends in one tone digit from 0 to 4, so counting these digits counts syllables.
    // The paragraph must stay free of Arabic figures, which would be counted too.
    for (char ch : r) syllables += ch >= '0' && ch <= '4';
    std::string big5 = toBig5(paragraph);
    int hanzi = 0;
    // Stepping by whole characters keeps a trail byte from being taken for the start of a
    // character. Only class 62 is counted, which leaves out the full-width punctuation.
    for (std::size_t i = 0; i + 1 < big5.size(); i += tts::romanizer::mbCharLength(big5.c_str() + i)) {
        hanzi += tts::romanizer::charClass(big5.c_str() + i) == 62;
    }
    EXPECT_EQ(syllables, hanzi) << r;
}

#endif

}  // namespace
