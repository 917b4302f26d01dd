// The pronunciation phase's word procedures: a foreign word inside Mandarin text pronounced in English and
// the language after it, the phrase's syllable count around it, the foreign word read as Mandarin, the
// folding of the marker phone, and the syllable counter of a stretch of words.
#include <gtest/gtest.h>

#include "pronunciation_rules.h"
#include "support/module_doubles.h"
#include "support/pron_fixture.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::runtime;

namespace pron_test {
namespace {

class WordProcedures : public PronTest {
protected:
    std::int16_t phraseSyllables() { return pron::fieldOf(kIntonPhr, pron::tokenAfter(begin(), kIntonPhr), 7); }
    void syllabify(SyncMark* from, SyncMark* to)
    {
        pointerValue(state, pv::word_end) = from;
        pointerValue(state, pv::pron_window_end) = to;
        ASSERT_EQ(mandarin_syllables(state), kRuleSuccess);
    }
    // An English word as the lexicon would leave it: a root morph over its letters and its phones.
    void englishWord(const Span& w, const char* phones)
    {
        setWordField(w, "forgn", "yes");
        putToken(kMorph, w.first, w.second, code("morph", "name", "root"));
        writePhones(w.first, w.second, phones);
    }
};

TEST_F(WordProcedures, ForeignWordIsPronouncedInEnglishAndTheLanguageSwitchesBack)
{
    auto words = sentence("ni3 bus hao3");
    englishWord(words[1], "b A s");
    // Two stretches: the phrase's count must survive the English rules run between them.
    pointerValue(state, pv::mandarin_window_start) = begin();
    syllabify(begin(), words[1].second);
    ASSERT_EQ(
        pronounce_words(state, pointer(pv::pron_window_start, begin()), pointer(pv::pron_window_end, words[1].second)),
        kRuleSuccess);
    EXPECT_EQ(language(), 6);
    EXPECT_EQ(pointerValue(state, pv::pron_window_start), words[1].second);
    // The English syllable: one vowel, stress 1, and so tone 1 for the Mandarin prosody.
    EXPECT_EQ(syllables(words[1].first, words[1].second), "1/1/0");
    EXPECT_EQ(phones(words[1].first, words[1].second), "b A s");
    syllabify(words[1].second, end());
    EXPECT_EQ(phraseSyllables(), 3);
    pronounce_words(state, pointer(pv::pron_window_start, words[1].second), pointer(95, end()));
    ASSERT_EQ(pronounce_stress(state, pointer(pv::stress_window_start, begin()), pointer(97, end())), kRuleSuccess);
    EXPECT_EQ(language(), 6);
    EXPECT_EQ(shortValue(state, sv::dialect), shortValue(state, sv::dialect_mandarin));
    for (TokenNode* p : tokens(kPhone, words[1].first, words[1].second))
        EXPECT_EQ(pron::fieldOf(kPhone, p, field::phone::stress), 1);
    EXPECT_EQ(syllables(), "3/1/312 1/1/0 3/1/321");
}

TEST_F(WordProcedures, ForeignWordWithoutPhonesIsCountedByItsLetters)
{
    auto words = sentence("hao3 table");
    setWordField(words[1], "forgn", "yes");
    pronounceAll();
    EXPECT_EQ(phraseSyllables(), 3);  // hao, ta, ble
    EXPECT_EQ(syllables(words[1].first, words[1].second), "");  // no Mandarin syllables for it
    EXPECT_EQ(language(), 6);
}

TEST_F(WordProcedures, TableWordIsReadAsMandarin)
{
    auto words = sentence("internet");
    setWordField(words[0], "forgn", "yes");
    pronounceAll();
    EXPECT_EQ(pron::fieldOf(kWord, tokens(kWord, begin(), end())[0], field::word::forgn), 0);
    EXPECT_EQ(phones(), "_y _in _n _t _e _w _a _G");
    EXPECT_EQ(syllables(), "1/2/55 4/3/50 3/1/321");
}

TEST_F(WordProcedures, MarkerPhoneFoldsIntoTheVowelAfterIt)
{
    setLanguage(true);
    struct Case {
        const char* name;
        const char* phones;
        std::vector<int> syllableEnds;  // phone counts of the syllables
        const char* after;  // phones left, with "+h" on those that got after h
    } const cases[] = {
        {"before a vowel", "h E l o", {2, 2}, "E+h l o"},
        {"ends its syllable", "x h l o", {2, 2}, "x l o"},
        {"consonant between", "h l E", {3}, "l E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        setLanguage(true);
        auto words = sentence("abcd");
        writePhones(words[0].first, words[0].second, c.phones);
        auto ps = tokens(kPhone, begin(), end());
        SyncMark* a = begin();
        std::size_t k = 0;
        for (int n : c.syllableEnds) {
            k += static_cast<std::size_t>(n);
            SyncMark* b = k < ps.size() ? pron::before(ps[k]) : end();
            putToken(kSyllable, a, b, 0);
            a = b;
        }
        ASSERT_EQ(pronounce_stress(state, pointer(96, begin()), pointer(97, end())), kRuleSuccess);
        std::string out;
        for (TokenNode* p : tokens(kPhone, begin(), end())) {
            if (!out.empty()) out += ' ';
            out += kPhoneValueNames[pron::nameOf(kPhone, p)];
            if (pron::fieldOf(kPhone, p, field::phone::after) == 1) out += "+h";
        }
        EXPECT_EQ(out, c.after);
    }
}

// The folded phone begins at the word's own start mark, where the word, morph and syllable boundaries are:
// the marker's end mark leaves the phone stream, not the word's start (the timing rules link their time-base
// tokens at that mark, and a word whose phones began past it lost its timing).
TEST_F(WordProcedures, FoldedPhoneBeginsAtTheWordStart)
{
    setLanguage(true);
    struct Case {
        const char* name;
        const char* phones;  // the second word's; its first syllable holds three phones
        const char* first;  // the phone that begins the word after the fold
    } const cases[] = {
        {"vowel after the marker", "h I s t", "I"},
        {"glide after the marker", "h w E l", "w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        setLanguage(true);
        auto words = sentence("ab cd");
        writePhones(words[0].first, words[0].second, "k a");
        writePhones(words[1].first, words[1].second, c.phones);
        putToken(kSyllable, words[0].first, words[0].second, 0);
        auto ps = tokens(kPhone, words[1].first, end());
        ASSERT_GE(ps.size(), 4u);
        putToken(kSyllable, words[1].first, pron::before(ps[3]), 1);
        putToken(kSyllable, pron::before(ps[3]), end(), 0);
        ASSERT_EQ(pronounce_stress(state, pointer(96, begin()), pointer(97, end())), kRuleSuccess);
        SyncMark* start = words[1].first;
        ASSERT_TRUE(markPasses(start, kPhone));
        TokenNode* phone = pron::tokenAfter(start, kPhone);
        ASSERT_NE(phone, nullptr);
        EXPECT_STREQ(kPhoneValueNames[pron::nameOf(kPhone, phone)], c.first);
        EXPECT_EQ(pron::fieldOf(kPhone, phone, field::phone::after), 1);
        EXPECT_EQ(pron::before(phone), start);
    }
}

TEST_F(WordProcedures, SyllableCounterOfAStretch)
{
    struct Case {
        const char* text;
        int count;
    } const cases[] = {
        {"table", 2},  {"cake", 1},   {"buses", 2}, {"boxes", 1},
        {"wanted", 2}, {"played", 1}, {"idea", 2},  {"the cat sat", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        sentence(c.text);
        TypedValue n = pron::shortValueOf(7);
        setLanguage(false);
        ASSERT_EQ(letter_pattern_check(state, pointer(3, begin()), pointer(4, end()), &n), kRuleSuccess);
        EXPECT_EQ(n.half, 7);  // untouched under Mandarin
        setLanguage(true);
        ASSERT_EQ(letter_pattern_check(state, pointer(3, begin()), pointer(4, end()), &n), kRuleSuccess);
        EXPECT_EQ(n.half, c.count);
    }
}

TEST_F(WordProcedures, StretchBoundsAndPhoneticWords)
{
    auto words = sentence("`[ab ba1 `[cd");
    // An empty stretch pronounces nothing and still moves the start to its end.
    TypedValue* from = pointer(pv::pron_window_start, words[1].first);
    ASSERT_EQ(pronounce_words(state, from, pointer(pv::pron_window_end, words[1].first)), kRuleSuccess);
    EXPECT_EQ(phones(), "");
    // Words given in phonetic symbols keep their phones (none here); the word between them gets its own.
    pointerValue(state, pv::mandarin_window_start) = begin();
    syllabify(begin(), end());
    ASSERT_EQ(pronounce_words(state, pointer(pv::pron_window_start, begin()), pointer(pv::pron_window_end, end())),
              kRuleSuccess);
    EXPECT_EQ(phones(), "_b _a");
    EXPECT_EQ(shortValue(state, pron::psv::phonetic_word), 0);
    // Under neither language no word procedure runs.
    TearDown();
    SetUp();
    sentence("ba1");
    shortValue(state, sv::language) = 3;
    shortValue(state, pron::psv::phonetic_word) = 1;
    pronounce_words(state, pointer(pv::pron_window_start, begin()), pointer(pv::pron_window_end, end()));
    EXPECT_EQ(phones(), "");
    EXPECT_EQ(shortValue(state, pron::psv::phonetic_word), 0);
}

TEST_F(WordProcedures, ForeignWordNeverGoesThroughPinyin)
{
    auto words = sentence("ba1");
    setWordField(words[0], "forgn", "yes");
    pronounceAll();
    EXPECT_EQ(phones(), "");  // the English modules that would give it phones are not built
    EXPECT_EQ(language(), 6);
}

TEST_F(WordProcedures, EnglishWordRunsItsModulesInOrderAndStressesInEnglish)
{
    resetModuleDoubles();
    auto words = sentence("ni3 bus");
    setWordField(words[1], "forgn", "yes");
    putToken(kMorph, words[1].first, words[1].second, code("morph", "name", "root"));
    // The lexicon gives the word its phones (the root is left with phonesAssigned undef, so the letter-to-sound
    // driver passes it by); the later modules run although it fails.
    setModuleAction("lexicon_pronounce", [&](SyncMark* a, SyncMark* b) { writePhones(a, b, "b A s"); });
    pronounceAll();
    std::vector<std::string> names;
    for (const ModuleCall& c : moduleCalls()) {
        names.push_back(c.name);
        EXPECT_EQ(c.language, 1) << c.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"lexicon_pronounce", "syllable_rules"}));
    EXPECT_EQ(phones(words[1].first, words[1].second), "b A s");
    EXPECT_EQ(syllables(words[1].first, words[1].second), "1/1/0");  // cut by the morphophonemic rules
    EXPECT_EQ(language(), 6);
    resetModuleDoubles();
}

TEST_F(WordProcedures, SyllableCounterMixesPhonesAndLetters)
{
    setLanguage(true);
    auto words = sentence("table");
    auto letters = tokens(kInp, words[0].first, words[0].second);
    // Phones for "ta" only: one vowel phone, then the letters "ble" count one more.
    writePhones(words[0].first, pron::after(letters[1]), "t e");
    TypedValue n = pron::shortValueOf(0);
    ASSERT_EQ(letter_pattern_check(state, pointer(3, begin()), pointer(4, end()), &n), kRuleSuccess);
    EXPECT_EQ(n.half, 2);
    // With its syllables the word is counted by them.
    putToken(kSyllable, words[0].first, words[0].second, 1);
    n.half = 0;
    letter_pattern_check(state, pointer(3, begin()), pointer(4, end()), &n);
    EXPECT_EQ(n.half, 1);
}

}  // namespace
}  // namespace pron_test

namespace pron_test {
namespace {

// The last phone fixes of an English word: split diphthongs and affricates, vowels before r.
TEST_F(WordProcedures, PhoneFixesSplitDiphthongsAndAdjustVowelsBeforeR)
{
    struct Case {
        const char* name;
        const char* text;  // one or two words; the fixes run over the first
        const char* phones;  // of the first word; "|" cuts it into two morphs at the letter after "|"
        bool english;
        const char* expected;  // the first word's phones, "+g" after a phone of class glide
    };
    const Case cases[] = {
        {"oi: the back vowel and the front glide", "boy", "b O", true, "b a y+g"},
        {"ow: the low central vowel and the back glide", "out", "W t", true, "Y w+g t"},
        {"ai: the low central vowel and the front glide", "bite", "b Y t", true, "b Y y+g t"},
        {"or of more", "more", "m c r", true, "m a r"},
        {"or of four, o", "four", "f o r", true, "f a r"},
        {"ar of car", "car", "k a r", true, "k Y r"},
        {"ir of near", "near", "n I r", true, "n i r"},
        {"r itself is never replaced", "red", "r E d", true, "r E d"},
        {"o ending its word stays before the next word's r", "go red", "g o", true, "g o"},
        {"a ending its morph stays before r", "spar", "s p a|r", true, "s p a r"},
        {"a diphthong splits in any dialect", "boy", "b O", false, "b a y+g"},
        {"ch: a closure and its release", "church", "C R C", true, "t S R t S"},
        {"the low back vowels merge", "call", "k c l", true, "k a l"},
        {"the low back vowels stay apart in another dialect", "call", "k c l", false, "k c l"},
        {"j: a closure and its release, in any dialect", "edge", "E J", false, "E d Z"},
        {"vowels before r change in the English dialect only", "more", "m c r", false, "m c r"},
        // Mandarin vowels in an English word (phonetic input, a user-dictionary value) take the nearest
        // English vowel, in the English dialect only.
        {"Mandarin a becomes the English low central vowel", "ma", "m _a", true, "m Y"},
        {"the a of Mandarin an too", "man", "m _an", true, "m Y"},
        {"Mandarin o becomes English o", "bo", "b _o", true, "b o"},
        {"Mandarin schwa becomes English schwa", "de", "d _@", true, "d x"},
        {"Mandarin a stays in another dialect", "ma", "m _a", false, "m _a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto words = sentence(c.text);
        const Span w = words[0];
        std::string phones = c.phones;
        const std::size_t bar = phones.find('|');
        if (bar == std::string::npos) {
            putToken(kMorph, w.first, w.second, code("morph", "name", "root"));
            writePhones(w.first, w.second, phones);
        } else {
            auto letters = tokens(kInp, w.first, w.second);
            SyncMark* cut = pron::before(letters[letters.size() - 1]);
            putToken(kMorph, w.first, cut, code("morph", "name", "root"));
            putToken(kMorph, cut, w.second, code("morph", "name", "suf"));
            writePhones(w.first, cut, phones.substr(0, bar));
            writePhones(cut, w.second, phones.substr(bar + 1));
        }
        if (words.size() > 1) writePhones(words[1].first, words[1].second, "r E d");
        setLanguage(c.english);
        ASSERT_EQ(pronounce_phone_fixes(state, pointer(96, w.first), pointer(97, w.second)), kRuleSuccess);
        std::string out;
        for (TokenNode* p : tokens(kPhone, w.first, w.second)) {
            if (!out.empty()) out += ' ';
            out += kPhoneValueNames[pron::nameOf(kPhone, p)];
            if (pron::fieldOf(kPhone, p, field::phone::class_) == code("phone", "class", "glide")) out += "+g";
        }
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace
}  // namespace pron_test
