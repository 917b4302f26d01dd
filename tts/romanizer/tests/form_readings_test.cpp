// The table-driven word forms: readings written group by group, the neutral tone before a question
// mark, and, with the real dictionaries, polyphones, binding and the ABAC form in real text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "params.h"
#include "romanizer.h"
#include "tables.h"
#include "tts/romanizer/romanizer_component.h"

namespace {

using tts::romanizer::PropertyRecord;
using tts::romanizer::toBig5;

// A sentence of words over the given text, one record per word of `chars` characters.
class Words {
public:
    Words(const char* utf8, std::initializer_list<int> chars) : r(&params)
    {
        text = toBig5(utf8);
        r.setSentenceTextForTesting(text.c_str(), static_cast<int>(text.size()));
        r.setNewList();
        int at = 0;
        for (int n : chars) {
            r.getNewProp(r.sentenceText() + at);
            PropertyRecord* rec = r.current();
            rec->type = tts::romanizer::kPropChiWord;
            rec->classCode = 'V';
            rec->charCount = static_cast<std::uint8_t>(n);
            rec->wordBytes = static_cast<std::uint16_t>(2 * n);
            rec->byteLength = rec->wordBytes;
            rec->unitCount = static_cast<std::uint16_t>(n);
            rec->charLengths = lengths;
            at += 2 * n;
        }
    }
    PropertyRecord* word(int i) { return &r.propertyList().records[i]; }

    std::uint8_t lengths[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    std::string text;
    RomanizerParams params;
    Romanizer r;
};

TEST(SpecialForms, ReadingsAreWrittenGroupByGroup)
{
    struct Case {
        const char* name;
        const char* result;
        int chars;
        const char* expected;  // the output after the word's annotation " `gV\x33.2_"
        std::uint8_t wordClass;
        int code;
    } cases[] = {
        {"one group replaces the annotation's class", "zhang3da4y", 2, " `gy\x33.2_zhang3da4", 'y', 0},
        {"a later group gets an annotation of its own, counting no units", "zhang3y da4A", 2,
         " `gy\x33.2_zhang3 `gA\x83.0_da4", 'A', 0},
        {"groups in parentheses", "(zhang3y)(da4A)", 2, " `gy\x33.2_zhang3 `gA\x83.0_da4", 'A', 0},
        {"an annotation between groups", "zhang3y `p40 da4A", 2, " `gy\x33.2_zhang3 `p40  `gA\x83.0_da4", 'A', 0},
        {"the reading ends at a colon", "zhang3da4y:xx", 2, " `gy\x33.2_zhang3da4", 'y', 0},
        {"a digit as class code", "dei34", 1, " `g4\x33.2_dei3", '4', 0},
        {"nothing to write", "", 2, " `gV\x33.2_", 'V', 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Words s("長大", {c.chars});
        std::string& out = const_cast<std::string&>(s.r.output());
        out = " `gV\x33.2_";
        EXPECT_EQ(s.r.applyReading(s.word(0), c.result, c.chars), c.code);
        EXPECT_EQ(s.r.output(), c.expected);
        EXPECT_EQ(s.word(0)->classCode, c.wordClass);
    }
    // A word bound to the one before it touches no annotation.
    Words s("長大", {2});
    s.word(0)->specialForm = 2;
    std::string& out = const_cast<std::string&>(s.r.output());
    out = " `gV\x33.2_";
    EXPECT_EQ(s.r.applyReading(s.word(0), "zhang3y da4A", 2), 0);
    EXPECT_EQ(s.r.output(), " `gV\x33.2_zhang3da4");
    // 兒 read "er0" joins the syllable before it.
    Words e("兒", {1});
    std::string& eo = const_cast<std::string&>(e.r.output());
    eo = "hua1  ";
    EXPECT_EQ(e.r.applyReading(e.word(0), "er0u", 1), 0);
    EXPECT_EQ(e.r.output(), "hua1er0");
}

TEST(SpecialForms, NeutralToneBeforeAQuestionMark)
{
    Words s("嗎", {1});
    s.r.getNewProp("?");
    PropertyRecord* mark = s.r.current();
    mark->type = tts::romanizer::kPropPunct;
    mark->unitCount = 1;
    mark->byteLength = 1;
    PropertyRecord* w = s.word(0);
    s.r.appendPinyin(w, "ma3");
    EXPECT_EQ(s.r.markQuestionTone(w), 0);  // not marked for it
    w->specialForm = 8;
    EXPECT_EQ(s.r.markQuestionTone(w), 1);
    EXPECT_STREQ(w->pinyin, "ma0");
    mark->text = ".";
    EXPECT_EQ(s.r.markQuestionTone(w), 0);  // no question mark after it
}

#ifdef QX_ROMANIZER_DICTIONARIES

// The whole output of a text, annotations included.
std::string romanize(const char* utf8)
{
    RomanizerComponent* raw = new RomanizerComponent("");
    RomanizerComponent* c = nullptr;
    raw->queryInterface(1, &c);
    std::string text = toBig5(utf8);
    c->addText(text.data(), static_cast<std::int32_t>(text.size()), 0);
    std::string all;
    for (;;) {
        char* out = nullptr;
        if (c->processSentence(&out, 0) != kRomText || *out == 0) break;
        all += out;
    }
    c->release();
    return all;
}

// The readings only.
std::string readingOf(const char* utf8)
{
    std::string s = romanize(utf8), out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '`') {
            std::size_t u = s.find_first_of("_ ", i);
            i = u == std::string::npos ? s.size() : u;
        } else if (s[i] != ' ') {
            out += s[i];
        }
    }
    return out;
}

TEST(SpecialFormsReadings, PolyphonesByContext)
{
    struct Case {
        const char* text;
        const char* reading;
    } cases[] = {
        {"他睡著了", "ta1shui4zhao2le0"},
        {"我得走了", "wo3dei3zou3le0"},
        {"長了三公分", "zhang3le0san1gong1fen1"},
        {"這種花", "zhe4zhong3hua1"},
        {"他很地道", "ta1hen3di4dao0"},
        {"這個地道", "zhe4ge0di4dao4"},
        {"太大意了", "tai4da4yi0le0"},
        {"打中了", "da3zhong4le0"},
        {"有空嗎", "you3kong4ma0"},
        {"花兒", "hua1er0"},
        {"這兒", "zhe4er0"},
        {"五呎", "wu3ying1chi3"},
        {"三吋", "san1ying1cun4"},
        {"做生意", "zuo4sheng1yi0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readingOf(c.text), c.reading);
    }
}

TEST(SpecialFormsReadings, BindingAndAbacForms)
{
    struct Case {
        const char* text;
        const char* part;  // found in the output
    } cases[] = {
        {"一心一意", " `gIa2123.4_yi4xin1yi2yi4"},  // ABAC: one word, 一 changed by the tone after it
        {"不知不覺", " `gIa2123.4_bu4zhi1bu4jue2"},
        {"我在家裡", " `gPu3.1_zai4 `gNa13.2_jia1li3"},  // 在 binds more weakly than 裡: 在 家裡
        {"朋友們", "peng2you0men0"},  // 們 joins the word before it
        {"你好嗎", "hao3ma0"},  // a final particle closes the word before it
        {"我的書", " `gRh13.2_wo3de0"},  // 的 joins a pronoun, which keeps its class
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NE(romanize(c.text).find(c.part), std::string::npos) << romanize(c.text);
    }
}

#endif

}  // namespace
