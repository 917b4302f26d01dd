// Word classes and groups, tone patterns, name lists, the symbol table, the Zhuyin table and pinyin words.
#include "tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "code_set.h"
#include "zhuyin.h"

namespace tts::romanizer {
namespace {

// A class is a character code that need not be printable: 12 has the tag Rz, and group 9 gives
// class 22. A class without a tag yields an empty string, not null.
TEST(ClassTables, TagsAndGroups)
{
    EXPECT_STREQ(classTag('V'), "Na");
    EXPECT_STREQ(classTag(12), "Rz");
    EXPECT_STREQ(classTag('!'), "");
    EXPECT_EQ(classOfGroup(22), '7');
    EXPECT_EQ(classOfGroup(29), '6');
    EXPECT_EQ(classOfGroup(4), 'S');
    EXPECT_EQ(classOfGroup(9), 22);
    EXPECT_EQ(isInClassGroup(20, 'L'), 1);
    EXPECT_EQ(isInClassGroup(2, 'E'), 1);
    EXPECT_EQ(isInClassGroup(4, 'A'), 0);
}

// The second argument is the number of tones wanted, and one index can serve several lengths. The
// corners are pinned too: a length of 0 gives "3", a length of 9 gives an empty string, and index
// 300 at length 1 still gives "3".
TEST(ClassTables, TonePatterns)
{
    struct Case {
        int index, k;
        const char* expected;
    } cases[] = {
        {131, 2, "13"},      {51, 2, "13"}, {92, 4, "2123"}, {0, 3, "213"}, {0, 8, ""},
        {88, 8, "21212123"}, {131, 0, "3"}, {204, 3, "333"}, {131, 9, ""},  {300, 1, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.k));
        EXPECT_EQ(tonePattern(c.index, c.k), c.expected);
    }
    // With a null or empty pattern the length alone picks the index. At length 2 that is 51, which
    // the table above turns into "13"; at length 4 it is 92, which gives "2123".
    EXPECT_EQ(tonePatternIndex(nullptr, 1), 131);
    EXPECT_EQ(tonePatternIndex(nullptr, 2), 51);
    EXPECT_EQ(tonePatternIndex("", 3), 93);
    EXPECT_EQ(tonePatternIndex(nullptr, 4), 92);
    // A pattern that is not found gives kTonePatternCount, so a caller has to compare against that
    // and not against a negative value.
    EXPECT_EQ(tonePatternIndex("9", 1), kTonePatternCount);
}

// Lengths are in bytes, two for each character. The whole string has to match: 東方 scores 1 while 東
// alone scores 0, and 陳陳 scores 0 although 陳 scores 3.
TEST(NameLists, SurnameAndGivenNameScores)
{
    struct Case {
        const char* utf8;
        int surname;
    } cases[] = {
        {"陳", 3}, {"單", 2}, {"敖", 1}, {"歐陽", 3}, {"東方", 1}, {"淳于", 2}, {"天", 0}, {"東", 0}, {"陳陳", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string s = toBig5(c.utf8);
        EXPECT_EQ(surnameScore(s.c_str(), static_cast<int>(s.size())), c.surname);
    }
    std::string ai = toBig5("愛"), bao = toBig5("保"), bai = toBig5("白");
    EXPECT_EQ(givenNameScoreA(ai.c_str(), 2), 3);
    // The two given-name lists are independent, so the same character may score differently: 保
    // gets 2 from A and 3 from B.
    EXPECT_EQ(givenNameScoreA(bao.c_str(), 2), 2);
    EXPECT_EQ(givenNameScoreB(bao.c_str(), 2), 3);
    EXPECT_EQ(givenNameScoreB(bai.c_str(), 2), 1);
    EXPECT_EQ(givenNameScoreA("?", 1), 0);
}

// The reading comes back with a capital initial. It is normally the one passed in, but a surname
// with a reading of its own replaces it, as chou2 becomes Qiu2 for 仇.
TEST(NameLists, SurnameReadings)
{
    std::string out;
    std::string qiu = toBig5("仇"), chen = toBig5("陳"), tian = toBig5("天"), ding = toBig5("丁");
    ASSERT_TRUE(surnameReading(qiu.c_str(), 2, "chou2", &out));
    EXPECT_EQ(out, "Qiu2");
    ASSERT_TRUE(surnameReading(chen.c_str(), 2, "chen2", &out));
    EXPECT_EQ(out, "Chen2");
    EXPECT_FALSE(surnameReading(ding.c_str(), 2, nullptr, &out));  // no reading in the index
    // 天 has a surnameScore of 0 and is accepted here all the same, so the score does not predict
    // whether a surname reading exists.
    EXPECT_TRUE(surnameReading(tian.c_str(), 2, "tian1", &out));
    EXPECT_FALSE(surnameReading(toBig5("的").c_str(), 2, "de0", &out));  // not a surname
}

// Looks a code up as a two-byte string, lead byte first. A missing record becomes "(none)", since
// a std::string cannot be built from a null pointer.
std::string sym(std::uint16_t code)
{
    char t[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
    const SymbolRecord* r = symbolLookup(t);
    return r ? r->text : "(none)";
}

TEST(SymbolTable, CategoriesAndReadings)
{
    EXPECT_EQ(symbolCount(), 419);
    // Strictly ascending codes also rule out duplicates.
    for (int i = 1; i < symbolCount(); ++i) ASSERT_LT(symbolAt(i - 1)->code, symbolAt(i)->code);
    EXPECT_EQ(sym(0xA140), "S");
    EXPECT_EQ(sym(0xA143), "E.");
    EXPECT_EQ(sym(0xA141), "U,");
    // The first letter of a text is its category and the rest its value. The ten codes from 0xA2B9
    // to 0xA2C2 run from P1 to P10, and those from 0xA2AF to 0xA2B8 from D0 to D9.
    EXPECT_EQ(sym(0xA2B9), "P1");
    EXPECT_EQ(sym(0xA2C2), "P10");
    EXPECT_EQ(sym(0xA2AF), "D0");
    EXPECT_EQ(sym(0xA2B8), "D9");
    EXPECT_EQ(sym(0xA2E8), "CZ");
    // Big5 trail bytes end at 0xFE and start again at 0x40, so the letters run on from 0xA2FE to
    // 0xA340.
    EXPECT_EQ(sym(0xA2FE), "Cv");
    EXPECT_EQ(sym(0xA340), "Cw");
    EXPECT_EQ(sym(0xA343), "Cz");
    EXPECT_EQ(sym(0xA374), "IBo1");
    EXPECT_EQ(sym(0xA3BA), "IYu1");
    EXPECT_EQ(sym(0xA3BC), "(none)");
    EXPECT_EQ(sym(0xA1F0), "Inuu3sheng1");  // female sign
    EXPECT_EQ(sym(0xA1F1), "Inan2sheng1");  // male sign
    EXPECT_EQ(sym(0xA252), "Igong1li3");
    EXPECT_EQ(sym(0xA253), "Igong1li3");
    EXPECT_EQ(sym(0xA4A4), "(none)");
    // The converter's codes of signs the code page lacks.
    EXPECT_EQ(sym(0xA3C0), "Ier4fen1zhi1yi1");  // one half
    EXPECT_EQ(sym(0xA3C3), "Iping2fang1");  // squared
    EXPECT_EQ(sym(0xA3CA), "Ijie2");  // section
    EXPECT_EQ(sym(0xA3CB), "(none)");
    EXPECT_EQ(symbolLookup("a"), nullptr);
}

// Selects code set 950 before each conversion, so that a test does not depend on what ran earlier.
// The count handed back is of input bytes consumed, not of output written: three symbols giving
// "Ba2 " report 6.
std::string zhuyin(const std::string& in, int capacity = 200, int* used = nullptr)
{
    selectCodeSet(950);
    char out[256];
    int n = zhuyinToPinyin(in.c_str(), static_cast<int>(in.size()), capacity, out);
    if (used) *used = n;
    return out;
}

TEST(Zhuyin, TableAndConversion)
{
    EXPECT_EQ(zhuyinTableSize(), 2091);
    // Keys are compared over ten bytes, and each must be strictly greater than the one before.
    for (int i = 1; i < zhuyinTableSize(); ++i) {
        ASSERT_LT(std::memcmp(zhuyinTable()[i - 1].key, zhuyinTable()[i].key, 10), 0) << zhuyinTable()[i].value;
    }
    int used = 0;
    EXPECT_EQ(zhuyin("\xA3\x74\xA3\xAB\xA3\xBD", 200, &used), "Ba2 ");
    EXPECT_EQ(used, 6);
    // Without a tone mark the syllable gets tone 1.
    EXPECT_EQ(zhuyin("\xA3\x74\xA3\xAB", 200, &used), "Ba1 ");
    EXPECT_EQ(used, 4);
    EXPECT_EQ(zhuyin("\xA3\x74\xA3\xAB\xA3\xBB"), "Ba0 ");
    // An unconverted x is copied with a blank after it, while blanks between syllables collapse to
    // one and leading blanks vanish.
    EXPECT_EQ(zhuyin("\xA3\x74\xA3\xAB"
                     "x\xA3\x74\xA3\xAB"),
              "Ba1 x Ba1 ");
    EXPECT_EQ(zhuyin("\xA3\x74\xA3\xAB  \xA3\x74\xA3\xAB"), "Ba1 Ba1 ");
    EXPECT_EQ(zhuyin(" \xA3\x74\xA3\xAB"), "Ba1 ");
    EXPECT_EQ(zhuyin("\xA3\x74q"), "\xA3\x74q");
    EXPECT_EQ(zhuyin("\xA3\x74\xA3\xAB\xA3\xBC"), "Ba1 \xA3\xBC");  // first-tone mark belongs to no key
    // "Ba1 " needs four characters and a terminator, so a capacity of 4 is too small. Nothing is
    // converted and no input is consumed.
    EXPECT_EQ(zhuyin("\xA3\x74\xA3\xAB", 4, &used), "");
    EXPECT_EQ(used, 0);
    // ㄓㄨㄤˋ, ㄌㄩㄝˋ, ㄐㄩㄥ
    EXPECT_EQ(zhuyin("\xA3\xA4\xA3\xB9\xA3\xB5\xA3\xBF"), "Zhuang4 ");
    EXPECT_EQ(zhuyin("\xA3\x7B\xA3\xBA\xA3\xAE\xA3\xBF"), "Luue4 ");
    EXPECT_EQ(zhuyin("\xA3\xA1\xA3\xBA\xA3\xB6"), "Jiong1 ");
}

// The check stops at the first blank after a word, so "ni3 rest" passes, but an empty text or a
// leading blank fails. Syllables are joined by underscores and one bad syllable refuses the word.
// Zhuyin is accepted as well, provided nothing else follows it.
TEST(Zhuyin, PinyinWords)
{
    // The literal with the trailing a is split in two because a hex escape would otherwise take
    // the a as another digit.
    struct Case {
        const char* text;
        int valid;
    } cases[] = {
        {"ni3_hao3", 1},
        {"Ni3", 1},
        {"zhuang4", 1},
        {"lu:3", 1},
        {"_", 1},
        {"ni3 rest", 1},
        {"ni5", 0},
        {"zhuangg1", 0},
        {"", 0},
        {" ni3", 0},
        {"ni3_xq", 0},
        {"\xA3\x74\xA3\xAB"
         "a",
         0},
        {"\xA3\x74\xA3\xAB", 1},
    };
    selectCodeSet(950);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(validatePinyin(c.text), c.valid);
    }
}

}  // namespace
}  // namespace tts::romanizer
