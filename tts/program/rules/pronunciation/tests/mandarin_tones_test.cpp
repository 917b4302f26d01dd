// Mandarin tone rules: word stress patterns, contours with tone sandhi, the listed contour pairs, and the
// split of a contour into its levels.
#include <gtest/gtest.h>

#include "pronunciation_rules.h"
#include "support/pron_fixture.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::runtime;

namespace pron_test {
namespace {

class MandarinTones : public PronTest {
protected:
    // The syllables (tone/name/f0level) of the text after the pronunciation phase.
    std::string run(const char* text, const char* phraseType = ".")
    {
        TearDown();
        SetUp();
        sentence(text, phraseType);
        pronounceAll();
        return syllables();
    }
};

TEST_F(MandarinTones, ContoursBySandhi)
{
    struct Case {
        const char* name;
        const char* text;
        const char* phrase;
        const char* syllables;
    } const cases[] = {
        // tone 3 + tone 3: the first rises, the last falls at a statement's end and rises in a question
        {"3+3 statement", "ni3hao3", ".", "3/3/24 3/1/321"},
        {"3+3 question", "ni3hao3", "?", "3/3/24 3/1/324"},
        {"3 alone", "hao3", "?", "3/1/312"},
        {"3 3 3 in one word", "zhan3lan3guan3", ".", "3/2/35 3/3/35 3/1/321"},
        {"3 before another word's 3", "hen3 hao3", ".", "3/1/312 3/1/321"},
        // tone 4 + 4: the first falls to 1, the second to 0
        {"4+4", "zai4jian4", ".", "4/3/51 4/1/50"},
        {"4 4 4", "xia4 zuo4 ye4", ".", "4/1/51 4/1/51 4/1/50"},
        // tone 2 + 2: the second starts higher
        {"2+2", "ren2min2", ".", "2/3/14 2/1/24"},
        {"2 before 2 across words", "lai2 wan2", ".", "2/1/14 2/1/14"},
        {"1+1", "xi1gua1", ".", "1/3/55 1/1/55"},
        {"1 after 4 at a word start", "qu4 shang1", ".", "4/1/50 1/1/44"},
        // neutral tones after each tone
        {"1+0", "ma1ma0", ".", "1/1/55 0/0/53"},
        {"2+0", "yi2zi0", ".", "2/1/14 0/0/31"},
        {"3+0", "nai3nai0", ".", "3/1/312 0/0/31"},
        {"3+0+0", "nai3nai0men0", ".", "3/1/312 0/0/32 0/0/21"},
        {"4+0", "ba4ba0", ".", "4/1/50 0/0/30"},
        // the listed words: a rising first syllable and a low second
        {"list 514", "xiao3jie0", ".", "3/1/113 0/0/21"},
        {"not listed", "jie3jie0", ".", "3/1/312 0/0/31"},
        // the question particles at a question's end
        {"ma in a question", "hao3ma0", "?", "3/1/312 0/0/1"},
        {"ma in a statement", "hao3ma0", ".", "3/1/312 0/0/31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.text, c.phrase), c.syllables);
    }
}

TEST_F(MandarinTones, DefaultStressPatternsBySyllableCount)
{
    struct Case {
        const char* text;
        const char* subcat;  // none, or an object-compound subcat
        const char* names;
    } const cases[] = {
        {"hao3", nullptr, "1"},
        {"ni3hao3", nullptr, "3 1"},
        {"zhong1guo2ren2", nullptr, "2 3 1"},
        {"zhong1hua2min2guo2", nullptr, "2 3 2 1"},
        {"chi1fan4", "vobjc", "1 0"},
        {"shuo1hua4", "objc", "1 0"},
        {"kan4dian4ying3", "objc", "1 2 0"},
        {"xie3xin4", "vobjc", "1 0"},
        {"ma1ma0", nullptr, "1 0"},  // a final neutral tone keeps the syllabification's names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        auto words = sentence(c.text);
        if (c.subcat) setWordField(words[0], "subcat", c.subcat);
        pronounceAll();
        std::string names;
        for (TokenNode* t : tokens(kSyllable, words[0].first, words[0].second))
            names += (names.empty() ? "" : " ") + std::to_string(pron::nameOf(kSyllable, t));
        EXPECT_EQ(names, c.names);
        // The phones carry their syllable's name.
        for (TokenNode* syl : tokens(kSyllable, words[0].first, words[0].second))
            for (TokenNode* p : tokens(kPhone, pron::before(syl), pron::after(syl)))
                EXPECT_EQ(pron::fieldOf(kPhone, p, field::phone::stress), pron::nameOf(kSyllable, syl));
    }
}

TEST_F(MandarinTones, WordStressLevels)
{
    auto words = sentence("wo3 shi4 lao3shi1 de0");
    setWordField(words[0], "category", "pro");
    setWordField(words[1], "subcat", "be");
    setWordField(words[2], "category", "noun");
    setWordField(words[3], "category", "par");
    setWordField(words[3], "subcat", "de");
    pronounceAll();
    std::vector<int> levels;
    for (TokenNode* w : tokens(kWord, begin(), end())) levels.push_back(pron::fieldOf(kWord, w, 8));
    // The pronoun opens the phrase (unchanged, 0); be inside the phrase 1; the noun after be 3; the particle 0.
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 3, 0}));
}

TEST_F(MandarinTones, NumbersSplitIntoTheirLevels)
{
    struct Case {
        std::int16_t n;
        std::int16_t first, middle, last;
    } const cases[] = {{321, 3, 2, 1}, {214, 2, 1, 4}, {35, 3, 9, 5}, {21, 2, 9, 1}, {7, 0, 9, 7}, {-4, 0, 9, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        TypedValue n = pron::shortValueOf(c.n), a = pron::shortValueOf(-1), b = pron::shortValueOf(9),
                   d = pron::shortValueOf(-1);
        ASSERT_EQ(number_split_digits(state, &n, &a, &b, &d), kRuleSuccess);
        EXPECT_EQ(a.half, c.first);
        EXPECT_EQ(b.half, c.middle);
        EXPECT_EQ(d.half, c.last);
    }
}

TEST_F(MandarinTones, NeutralToneAfterASyllableWithoutContourStillGetsOne)
{
    // An English word's stressed syllable: tone 1 and no contour.
    auto words = sentence("xx le0");
    putToken(kSyllable, words[0].first, words[0].second, 1);
    pron::setField(kSyllable, tokens(kSyllable, words[0].first, words[0].second)[0], field::syllable::tone, 1);
    pointerValue(state, pv::word_end) = words[0].second;
    pointerValue(state, pv::pron_window_end) = end();
    pointerValue(state, pv::mandarin_window_start) = words[1].first;
    mandarin_syllables(state);
    TypedValue a = pron::pointerValueOf(words[1].first), b = pron::pointerValueOf(words[1].second);
    ASSERT_EQ(mandarin_tone_rules(state, &a, &b), kRuleSuccess);
    EXPECT_EQ(syllables(words[1].first, words[1].second), "0/0/53");
}

TEST_F(MandarinTones, RewrittenNumberAndListedWordOfCategoryNum)
{
    for (int rewritten : {0, 1}) {
        SCOPED_TRACE(rewritten);
        TearDown();
        SetUp();
        auto words = sentence("san1shi2 xiao3jie0");
        setWordField(words[1], "category", "Num");
        shortValue(state, pron::psv::mandarin_rewrite_seen) = static_cast<std::int16_t>(rewritten);
        pronounceAll();
        // The syllable that ends a rewritten number's text loses its stress; a Num word keeps the tone
        // rules' contours instead of the listed pair.
        EXPECT_EQ(syllables(words[0].first, words[0].second), rewritten ? "1/3/55 2/0/14" : "1/3/55 2/1/14");
        EXPECT_EQ(syllables(words[1].first, words[1].second), "3/1/312 0/0/31");
    }
}

TEST_F(MandarinTones, SyllableBeforeTheListedFollowingWord)
{
    auto words = sentence("dang1 shi2hou4");
    pronounceAll();
    EXPECT_EQ(syllables(words[0].first, words[0].second), "1/3/55");
    TearDown();
    SetUp();
    words = sentence("dang1 ren2");
    pronounceAll();
    EXPECT_EQ(syllables(words[0].first, words[0].second), "1/1/55");
}

}  // namespace
}  // namespace pron_test
