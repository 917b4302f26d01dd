// The lexicon rules on real words: the two passes through the lookup chain to phones and stress patterns,
// the one-shot lookup permit, the one-syllable root test, clitics and contractions, the user dictionary's
// morph path, heteronyms and weak forms in context, and the naming of monosyllables.
#include <algorithm>
#include <cctype>
#include <sstream>
#include <gtest/gtest.h>

#include "lexicon_fixture.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::runtime;

namespace lexicon_test {
namespace {

// Real words through both passes: the word-class pass records the hit without phones, the pronunciation pass
// writes the table's phones and stress pattern.
TEST_F(Lexicon, RealWordsGetTheirTablePhonesAndStressPatterns)
{
    struct Case {
        const char* word;
        const char* afterFirstPass;
        const char* phones;
        std::int32_t pattern;
    };
    const Case cases[] = {
        // whole-word table 22
        {"busy", "root:worddict", "b I z i", 10},
        {"colonel", "root:worddict", "k R n x l", 10},
        {"said", "root:worddict", "s E d", 0},
        // root tables
        {"water", "root:rootdict", "w c F R", 10},  // the flap between a stressed and an unstressed vowel
        {"head", "root:rootdict", "h E d", 0},
        {"comfortable", "root:rootdict", "k A m f R F x b x l", 1000},
        {"chaos", "root:rootdict", "k e a s", 10},
        {"psychology", "root:rootdict", "s Y k a l x J i", 100},
        // dialect table 27 (General American)
        {"schedule", "root:rootdict", "s k E J U l", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        auto w = sentence(c.word)[0];
        wordClassPass(w);
        EXPECT_EQ(morphs(w), c.afterFirstPass);
        EXPECT_EQ(phones(), "");
        EXPECT_EQ(longValue(state, kStressPattern), 0);
        pronunciationPass(w);
        EXPECT_EQ(morphs(w), "root:dict");
        EXPECT_EQ(phones(), c.phones);
        EXPECT_EQ(longValue(state, kStressPattern), c.pattern);
    }
}

TEST_F(Lexicon, WordsInNoTableAreLeftToLetterToSound)
{
    auto w = sentence("blick")[0];  // one syllable by its letters
    wordClassPass(w);
    EXPECT_EQ(morphs(w), "root:undef");
    pronunciationPass(w);
    EXPECT_EQ(morphs(w), "root:no");
    EXPECT_EQ(phones(), "");
    // A longer unknown word: decomposition finds nothing and leaves one root for the letter rules.
    TearDown();
    SetUp();
    auto v = sentence("florbinate")[0];
    wordClassPass(v);
    pronunciationPass(v);
    EXPECT_EQ(morphs(v), "root:no");
}

TEST_F(Lexicon, LookupOnlyReportsAHitAndWritesNothing)
{
    auto w = sentence("water")[0];
    shortValue(state, lsv::lookup_only) = 1;
    longValue(state, kStressPattern) = 7;
    EXPECT_EQ(lexicon_table_14(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(phones(), "");
    EXPECT_EQ(longValue(state, kStressPattern), 7);
    // A prefix or an extension of a key is not an entry.
    auto v = sentence("waters")[0];
    EXPECT_NE(lexicon_table_14(state, pointer(50, v.first), pointer(51, v.second)), kRuleSuccess);
}

TEST_F(Lexicon, ASecondLookupOfTheSameSpanDoesNotSearchAgain)
{
    auto w = sentence("head")[0];
    shortValue(state, lsv::lexicon_pass) = 2;
    shortValue(state, lsv::lookup_only) = 0;
    ASSERT_EQ(pronounce_prelude_step(state), kRuleSuccess);
    TypedValue* a = pointer(50, w.first);
    TypedValue* b = pointer(51, w.second);
    EXPECT_EQ(lexicon_dict_lookup(state, a, b), kRuleSuccess);
    EXPECT_EQ(shortValue(state, lsv::dict_lookup_armed), 0);
    writePhones(w.first, w.second, "p");
    EXPECT_NE(lexicon_dict_lookup(state, a, b), kRuleSuccess);
    EXPECT_EQ(phones(), "p");  // no table was consulted
    shortValue(state, lsv::dict_lookup_armed) = 1;
    EXPECT_EQ(lexicon_dict_lookup(state, a, b), kRuleSuccess);
    EXPECT_EQ(phones(), "h E d");
}

TEST_F(Lexicon, DialectTableOnlyForTheEnglishDialect)
{
    auto w = sentence("either")[0];
    shortValue(state, lsv::lookup_only) = 0;
    shortValue(state, lsv::dict_lookup_armed) = 1;
    shortValue(state, sv::dialect) = 1;
    EXPECT_NE(lexicon_table_runner(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    shortValue(state, sv::dialect) = shortValue(state, sv::dialect_english);
    EXPECT_EQ(lexicon_table_runner(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(phones(), "i D R");
}

TEST_F(Lexicon, PronunciationPassKeepsFinishedWordsAndTrailingSuffixes)
{
    // A word the word-class pass finished is left alone.
    auto w = sentence("head")[0];
    putToken(kMorph, w.first, w.second, morph::root);
    setAssigned(w.first, w.second, morph::pa::dict);
    pronunciationPass(w);
    EXPECT_EQ(phones(), "");
    EXPECT_EQ(shortValue(state, lsv::suffix_count), 0);
    // A worddict word whose whole-word lookup fails: the morphs before the suffix become no, the suffix keeps
    // its value.
    TearDown();
    SetUp();
    auto v = sentence("blickness")[0];
    auto marks = buildText("");
    (void)marks;
    SyncMark* cut = tokens(kInp, v.first, v.second)[5] ? pron::before(tokens(kInp, v.first, v.second)[5]) : nullptr;
    ASSERT_NE(cut, nullptr);
    putToken(kMorph, v.first, cut, morph::root);
    putToken(kMorph, cut, v.second, morph::suf);
    setAssigned(v.first, cut, morph::pa::worddict);
    setAssigned(cut, v.second, morph::pa::rootdict);
    pronunciationPass(v);
    EXPECT_EQ(morphs(v), "root:no suffix:rootdict");
}

// A word the word-class pass left without morphs (a number read as words) is decomposed in the pronunciation
// pass whatever its neighbours hold: the finished word, the suffix before it and the prefix after it are not
// taken for its own morphs.
TEST_F(Lexicon, WordWithoutMorphsBetweenFinishedAndAffixedWordsIsStillDecomposed)
{
    auto words = sentence("cats blick on unhappy");
    // The analysis links every word mark into the morph stream.
    for (const Span& w : words)
        for (SyncMark* m : {w.first, w.second})
            if (!markPasses(m, kMorph)) {
                ASSERT_EQ(rtLinkMarkIntoStream(state, m, kMorph), 1);
            }
    SyncMark* catsS = pron::before(tokens(kInp, words[0].first, words[0].second)[3]);
    putToken(kMorph, words[0].first, catsS, morph::root);
    putToken(kMorph, catsS, words[0].second, morph::suf);
    putToken(kMorph, words[2].first, words[2].second, morph::root);
    setAssigned(words[2].first, words[2].second, morph::pa::dict);
    SyncMark* un = pron::before(tokens(kInp, words[3].first, words[3].second)[2]);
    putToken(kMorph, words[3].first, un, morph::pre);
    putToken(kMorph, un, words[3].second, morph::root);
    ASSERT_EQ(morphs(words[1]), "");
    pronunciationPass(words[1]);
    EXPECT_EQ(morphs(words[1]), "root:no");
    EXPECT_EQ(shortValue(state, lsv::prefix_count), 0);
    EXPECT_EQ(morphs(words[0]), "root:undef suffix:undef");
    EXPECT_EQ(morphs(words[2]), "root:dict");
}

TEST_F(Lexicon, OneSyllableLetterTest)
{
    struct Case {
        const char* letters;
        bool oneSyllable;
    };
    const Case cases[] = {
        {"a", true},      {"cat", true},    {"make", true},   {"street", true}, {"boot", true},  {"out", true},
        {"my", true},     {"day", true},    {"new", true},    {"beach", true},  {"", false},     {"tied", false},
        {"dance", false}, {"mcbee", false}, {"water", false}, {"tower", false}, {"purse", true}, {"strengths", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        TearDown();
        SetUp();
        auto marks = buildText(c.letters);
        SyncMark* e = std::string(c.letters).empty() ? begin() : end();
        EXPECT_EQ(lexicon_letter_test(state, pointer(50, begin()), pointer(51, e)) == kRuleSuccess, c.oneSyllable);
    }
}

TEST_F(Lexicon, MorphTestFindsWhereTheSuffixesBegin)
{
    auto w = sentence("runner'll've")[0];
    auto inp = tokens(kInp, w.first, w.second);
    SyncMark* m3 = pron::before(inp[3]);  // run|ner
    SyncMark* m6 = pron::before(inp[6]);  // ner|'ll
    SyncMark* m9 = pron::before(inp[9]);  // 'll|'ve
    putToken(kMorph, w.first, m3, morph::root);
    putToken(kMorph, m3, m6, morph::suf);
    putToken(kMorph, m6, m9, morph::suf);
    putToken(kMorph, m9, w.second, morph::suf);
    for (TokenNode* t : tokens(kMorph, m6, w.second)) pron::setField(kMorph, t, morph::field::type, morph::clitic);
    TypedValue* p = pointer(50, w.first);
    ASSERT_EQ(lexicon_morph_test(state, p, pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(p->value.pointer, m3);
    // Without any suffix the position is kept.
    TearDown();
    SetUp();
    auto v = sentence("run")[0];
    putToken(kMorph, v.first, v.second, morph::root);
    TypedValue* q = pointer(50, v.first);
    ASSERT_EQ(lexicon_morph_test(state, q, pointer(51, v.second)), kRuleSuccess);
    EXPECT_EQ(q->value.pointer, v.first);
}

TEST_F(Lexicon, CliticsAndContractions)
{
    struct Case {
        const char* word;
        const char* host;  // the letters left before the moved end
        const char* phones;  // of the split endings
        const char* contrac;
        const char* subcat;
    };
    const Case cases[] = {
        {"john's", "john", "s", "-", "-"},  // written s; the voicing after n makes it z
        {"dogs'", "dogs", "", "-", "-"},  // the plural's s says it: the apostrophe is silent
        {"we'll", "we", "l", "auxil", "modal"},  // a host of the list: the short form
        {"dog'll", "dog", "x l", "auxil", "modal"},  // any other host: with a schwa
        {"you're", "you", "R", "auxil", "be"},
        {"they're", "they", "r", "auxil", "be"},
        {"she'd", "she", "d", "auxil", "hav_modal"},
        {"i've", "i", "v", "auxil", "hav"},
        {"who'd", "who", "d", "auxil", "hav_modal"},
        // Two contractions: the outer one's host is "i'd", not a host of the list; the inner one, handled in
        // the second round, sets no word fields.
        {"i'd've", "i", "d x v", "auxil", "hav"},
        // A third is left in the host part.
        {"it'll'd've", "it'll", "x d x v", "auxil", "hav"},
        {"dog", "dog", "", "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        auto w = sentence(c.word)[0];
        TypedValue* a = pointer(50, w.first);
        TypedValue* q = pointer(51, w.second);
        TypedValue* z = pointer(52, w.second);
        ASSERT_EQ(lexicon_english_morphs(state, a, q, a, z), kRuleSuccess);
        EXPECT_EQ(letters(w.first, q->value.pointer), c.host);
        EXPECT_EQ(phones(), c.phones);
        TokenNode* word = tokens(kWord, w.first, w.second)[0];
        auto codeOf = [](const char* f, const char* v) { return *v == '-' ? 0 : pron_test::code("word", f, v); };
        EXPECT_EQ(pron::fieldOf(kWord, word, field::word::contrac), codeOf("contrac", c.contrac));
        EXPECT_EQ(pron::fieldOf(kWord, word, field::word::subcat), codeOf("subcat", c.subcat));
        for (TokenNode* t : tokens(kMorph, q->value.pointer, w.second)) {
            EXPECT_EQ(morphField(t, morph::field::name), morph::suf);
            EXPECT_EQ(morphField(t, morph::field::type), morph::clitic);
        }
    }
}

TEST_F(Lexicon, UserDictionaryMorphValues)
{
    // A letter value: the word-class pass puts a root marked userdict, the pronunciation pass looks the new
    // letters up.
    useDictionary(1, "wimmin", "women");
    auto w = sentence("wimmin")[0];
    wordClassPass(w);
    EXPECT_EQ(letters(w.first, w.second), "women");
    EXPECT_EQ(morphs(w), "root:userdict");
    pronunciationPass(w);
    EXPECT_EQ(morphs(w), "root:dict");
    EXPECT_EQ(phones(), "w I m x n");
}

TEST_F(Lexicon, UserDictionaryPhoneticValueBecomesPhones)
{
    useDictionary(1, "kat", "`[kat]");
    auto w = sentence("kat")[0];
    shortValue(state, lsv::lexicon_pass) = 2;
    ASSERT_EQ(pronounce_prelude_step(state), kRuleSuccess);
    EXPECT_EQ(userdict_morph_lookup(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(phones(), "k a t");
    EXPECT_EQ(shortValue(state, lsv::userdict_done), 1);
    EXPECT_EQ(shortValue(state, lsv::lexicon_hit), 1);
}

TEST_F(Lexicon, UserDictionaryValuesThatAreNotAcceptedArePutBack)
{
    struct Case {
        const char* key;
        const char* value;
        int volume;
    };
    const Case cases[] = {
        {"brr", "grr", 1},  // only consonants
        {"yw", "wy", 1},  // only y and w
        {"abc", "a1c", 2},  // a digit in a text value
        {"abc", "", 2},  // an empty text value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " -> " + c.value);
        TearDown();
        SetUp();
        useDictionary(c.volume, c.key, c.value);
        auto w = sentence(c.key)[0];
        ASSERT_EQ(pronounce_prelude_step(state), kRuleSuccess);
        if (c.volume == 1)
            EXPECT_NE(userdict_morph_lookup(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
        else
            EXPECT_NE(userdict_text_lookup(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
        EXPECT_EQ(letters(begin(), end()), c.key);
        EXPECT_EQ(shortValue(state, lsv::userdict_undone), c.volume == 2 ? 1 : 0);
    }
    // Two accepted letter runs joined by a dot are accepted piece by piece.
    TearDown();
    SetUp();
    useDictionary(2, "stl", "saint.louis");
    auto w = sentence("stl")[0];
    EXPECT_EQ(userdict_text_lookup(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(letters(begin(), end()), "saint.louis");
    EXPECT_EQ(shortValue(state, lsv::userdict_undone), 0);
}

TEST_F(Lexicon, HeteronymsByTheirUse)
{
    // record gives the stress rules no pattern (they stress it by the class it gets); present stores the verb's.
    struct Case {
        const char* text;  // the last word is looked up
        const char* before;  // the category of the word before it, or ""
        const char* category;  // the category the word classes gave the word itself, or ""
        std::int16_t variant;  // pron_variant as the word-class condition leaves it
        const char* phones;
        std::int32_t pattern;
    };
    const Case cases[] = {
        {"the record", "det", "", 0, "r E k R d", 0},
        {"they record", "pro", "", 0, "r x k c r d", 0},  // after a pronoun: the verb
        {"to record", "", "", 0, "r x k c r d", 0},
        {"record", "", "verb", 0, "r x k c r d", 0},
        {"record", "", "noun", 0, "r E k R d", 0},
        {"a lead", "det", "", 0, "l E d", 0},
        {"we lead", "pro", "", 0, "l i d", 0},
        {"the present", "det", "noun", 1, "p r E z x n t", 0},
        {"we present", "pro", "", 0, "p r i z E n t", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        auto words = sentence(c.text);
        const Span& w = words.back();
        if (*c.before) setWordField(words[0], "category", c.before);
        if (*c.category) setWordField(w, "category", c.category);
        shortValue(state, lsv::pron_variant) = c.variant;
        shortValue(state, lsv::lookup_only) = 0;
        longValue(state, kStressPattern) = 0;
        ASSERT_EQ(lexicon_table_4(state, pointer(50, w.first), pointer(51, w.second), pointer(52, w.first),
                                  pointer(53, w.second)),
                  kRuleSuccess);
        EXPECT_EQ(phones(w.first, w.second), c.phones);
        EXPECT_EQ(longValue(state, kStressPattern), c.pattern);
    }
    // In the word-class pass the table only reports the hit.
    TearDown();
    SetUp();
    auto w = sentence("record")[0];
    shortValue(state, lsv::lookup_only) = 1;
    EXPECT_EQ(lexicon_table_4(state, pointer(50, w.first), pointer(51, w.second), pointer(52, w.first),
                              pointer(53, w.second)),
              kRuleSuccess);
    EXPECT_EQ(phones(), "");
}

TEST_F(Lexicon, HeteronymStatementsByLetterCaseNeighborsAndWhatFollows)
{
    struct Case {
        const char* text;  // the last word is looked up
        int to;  // the span's letters (0: the whole word)
        bool capital;  // the word's first letter is upper-case
        const char* category;  // the word's category, or ""
        bool ingSuffix;  // a suffix morph of type ing follows the span
        const char* phones;
    };
    const Case cases[] = {
        {"polish", 0, true, "", false, "p o l I S"},
        {"polish", 0, false, "", false, "p a l I S"},
        {"reading", 0, true, "", false, "r E d I G"},
        {"reading", 0, false, "", false, "r i d I G"},
        {"they had wound", 0, false, "", false, "w W n d"},  // the word before decides
        {"a wound", 0, false, "", false, "w u n d"},
        {"invalid", 0, false, "adj", false, "I n v @ l x d"},
        {"invalid", 0, false, "noun", false, "I n v x l x d"},
        {"winding", 4, false, "", true, "w Y n d"},  // a suffix morph after the span
        {"leader", 4, false, "", false, "l i d"},  // the letters after the span
        {"closely", 5, false, "", false, "k l o s"},
        {"tearful", 4, false, "", false, "t i r"},
        // No statement holds: the word's use decides, as for the dictionary's pairs.
        {"we close", 0, false, "", false, "k l o z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        auto words = sentence(c.text);
        const Span& w = words.back();
        auto letters = tokens(kInp, w.first, w.second);
        SyncMark* b = c.to ? pron::after(letters[static_cast<std::size_t>(c.to - 1)]) : w.second;
        if (c.capital)
            pron::setField(kInp, letters[0], field::inp::letcase, pron_test::code("inp", "letcase", "upper"));
        if (words.size() > 1) setWordField(words[words.size() - 2], "category", "pro");
        if (*c.category) setWordField(w, "category", c.category);
        if (c.ingSuffix) {
            ASSERT_EQ(putMorph(state, b, w.second, morph::suf, morph::pa::undef), kRuleSuccess);
            pron::setField(kMorph, morphAfter(b), morph::field::type, morph::ing);
        }
        shortValue(state, lsv::lookup_only) = 0;
        ASSERT_EQ(
            lexicon_table_4(state, pointer(50, w.first), pointer(51, b), pointer(52, w.first), pointer(53, w.second)),
            kRuleSuccess);
        EXPECT_EQ(phones(w.first, b), c.phones);
    }
}

// The reading chosen by the word's use gives the word its number: a final s after the span makes a plural noun
// or a singular verb; a verb without it is ambiguous, unless "to" comes before it.
TEST_F(Lexicon, HeteronymReadingGivesTheWordItsNumber)
{
    struct Case {
        const char* text;  // the last word is looked up
        int to;  // the span's letters (0: the whole word)
        const char* before;  // category and subcat of the word before, or ""
        const char* category;
        const char* number;
    };
    const Case cases[] = {
        {"the records", 6, "det", "noun", "pl"},
        {"the record", 0, "det", "noun", "sg"},
        {"he records", 6, "pro", "verb", "sg"},
        {"we record", 0, "pro", "verb", "ambig"},
        {"to record", 0, "inf", "verb", "-"},
        {"a perfect", 0, "adj", "adj", "-"},  // an adjective keeps its category and gets no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        auto words = sentence(c.text);
        const Span& w = words.back();
        auto letters = tokens(kInp, w.first, w.second);
        SyncMark* b = c.to ? pron::after(letters[static_cast<std::size_t>(c.to - 1)]) : w.second;
        if (std::string(c.before) == "inf") {
            setWordField(words[0], "category", "prep");
            setWordField(words[0], "subcat", "inf");
        } else {
            setWordField(words[0], "category", c.before);
        }
        if (std::string(c.category) == "adj") setWordField(w, "category", "adj");
        shortValue(state, lsv::lookup_only) = 0;
        ASSERT_EQ(
            lexicon_table_4(state, pointer(50, w.first), pointer(51, b), pointer(52, w.first), pointer(53, w.second)),
            kRuleSuccess);
        TokenNode* word = tokens(kWord, w.first, w.second)[0];
        EXPECT_EQ(pron::fieldOf(kWord, word, field::word::category), pron_test::code("word", "category", c.category));
        EXPECT_EQ(pron::fieldOf(kWord, word, field::word::number),
                  *c.number == '-' ? 0 : pron_test::code("word", "number", c.number));
    }
}

TEST_F(Lexicon, ContextWordsByDialectStressLevelAndNeighbors)
{
    constexpr std::int16_t kNoLevel = 99;
    struct Case {
        const char* text;
        int word;  // the word looked up
        int from, to;  // its letters looked up (to 0: up to the word's end)
        bool english;
        std::int16_t level;  // the word's stress level, or kNoLevel to leave it
        const char* category;  // the word's category, or ""
        int result;
        const char* phones;
        std::int32_t pattern;
    };
    const Case cases[] = {
        // Dialect-bound writes: nothing in another dialect, a pattern kept in any dialect or only when written.
        {"duke", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "d u k", 0},
        {"duke", 0, 0, 0, false, kNoLevel, "", kRuleSuccess, "", 0},
        {"secretary", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "s E k r x t E r i", 1020},
        {"secretary", 0, 0, 0, false, kNoLevel, "", kRuleSuccess, "", 1020},
        {"necessary", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "n E s x s E r i", 1020},
        {"necessary", 0, 0, 0, false, kNoLevel, "", kRuleSuccess, "", 0},
        // Always written; the pattern for the English dialect only.
        {"donate", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "d o n e t", 10},
        {"donate", 0, 0, 0, false, kNoLevel, "", kRuleSuccess, "d o n e t", 0},
        // The word's stress level: below 0 is weak, 0 is not.
        {"just", 0, 0, 0, true, -1, "", kRuleSuccess, "J x s t", 0},
        {"just", 0, 0, 0, true, 0, "", kRuleSuccess, "J A s t", 0},
        {"until", 0, 0, 0, true, -2, "", kRuleSuccess, "x n t I l", 1},
        {"until", 0, 0, 0, true, 0, "", kRuleSuccess, "x n t I l", 21},
        {"amongst", 0, 0, 0, false, -1, "", kRuleSuccess, "", 1},
        // A window that starts inside the word cannot read the word's level: the strong form.
        {"unjust", 0, 2, 0, true, -1, "", kRuleSuccess, "J A s t", 0},
        {"justly", 0, 0, 4, true, -1, "", kRuleSuccess, "J x s t", 0},
        // The word's category.
        {"inland", 0, 0, 0, true, kNoLevel, "adj", kRuleSuccess, "I n l @ n d", 12},
        {"inland", 0, 0, 0, true, kNoLevel, "adv", kRuleSuccess, "I n l @ n d", 21},
        // The words around it.
        {"in new orleans", 2, 0, 0, true, kNoLevel, "", kRuleSuccess, "c r l x n z", 10},
        {"orleans", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "c r l i x n z", 210},
        {"unto us", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "A n t u", 0},
        {"unto them", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "A n t x", 0},
        {"unto", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "A n t x", 0},
        // The letters around the window.
        {"bathe", 0, 0, 4, true, kNoLevel, "", kRuleSuccess, "b e D", 0},
        {"bath", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "b @ T", 0},
        {"clothes", 0, 0, 5, true, kNoLevel, "", kRuleSuccess, "k l o D", 0},
        {"worcester", 0, 0, 5, true, kNoLevel, "", kRuleSuccess, "w U s", 0},
        {"worce", 0, 0, 0, true, kNoLevel, "", kRuleFailed, "", 0},
        {"norwich", 0, 3, 0, true, kNoLevel, "", kRuleSuccess, "I C", 0},
        {"sandwich", 0, 4, 0, true, kNoLevel, "", kRuleSuccess, "w I C", 0},
        {"tel aviv", 1, 0, 0, true, kNoLevel, "", kRuleSuccess, "x v i v", 21},
        {"aviv", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "@ v I v", 0},
        {"ye olde inn", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "D i", 0},
        {"ye towne", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "D i", 0},
        {"ye shall", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "y i", 0},
        {"ye old", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "y i", 0},  // no e after the literal
        {"unto united", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "A n t x", 0},
        // Built readings: a fixed start, an inserted phone, the rest.
        {"excellent", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "E k s x l x n t", 100},
        {"interview", 0, 0, 0, true, kNoLevel, "", kRuleSuccess, "I n F R v y u", 0},
        {"interview", 0, 0, 0, false, kNoLevel, "", kRuleSuccess, "", 0},
        // Not a key.
        {"table", 0, 0, 0, true, kNoLevel, "", kRuleFailed, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.english ? " (English)" : " (other dialect)"));
        TearDown();
        SetUp();
        auto words = sentence(c.text);
        const Span& w = words[static_cast<std::size_t>(c.word)];
        auto letters = tokens(kInp, w.first, w.second);
        SyncMark* a = c.from ? pron::before(letters[static_cast<std::size_t>(c.from)]) : w.first;
        SyncMark* b = c.to ? pron::after(letters[static_cast<std::size_t>(c.to - 1)]) : w.second;
        if (c.level != kNoLevel)
            pron::setField(kWord, tokens(kWord, w.first, w.second)[0], field::word::stress_level, c.level);
        if (*c.category) setWordField(w, "category", c.category);
        shortValue(state, sv::dialect) = c.english ? shortValue(state, sv::dialect_english) : 1;
        shortValue(state, lsv::lookup_only) = 0;
        longValue(state, kStressPattern) = 0;
        ASSERT_EQ(lexicon_table_5(state, pointer(50, a), pointer(51, b)), c.result);
        EXPECT_EQ(phones(a, b), c.phones);
        EXPECT_EQ(longValue(state, kStressPattern), c.pattern);
    }
    // The flap of the built reading keeps the t it stands for.
    auto w = sentence("interview")[0];
    shortValue(state, sv::dialect) = shortValue(state, sv::dialect_english);
    ASSERT_EQ(lexicon_table_5(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    auto written = tokens(kPhone, w.first, w.second);
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(pron::fieldOf(kPhone, written[2], field::phone::diaph_ghost), 1);
    EXPECT_EQ(pron::fieldOf(kPhone, written[1], field::phone::diaph_ghost), 0);
    // In the word-class pass the table only reports the hit.
    TearDown();
    SetUp();
    auto v = sentence("duke")[0];
    shortValue(state, lsv::lookup_only) = 1;
    EXPECT_EQ(lexicon_table_5(state, pointer(50, v.first), pointer(51, v.second)), kRuleSuccess);
    EXPECT_EQ(phones(), "");
}

TEST_F(Lexicon, MonosyllablesWithNegativeStressInsideAPhraseAndAtItsEnd)
{
    auto words = sentence("go to it");
    for (const Span& w : words) {
        pron::setField(kWord, tokens(kWord, w.first, w.second)[0], field::word::stress_level, -1);
        putToken(kSyllable, w.first, w.second, 1);
    }
    shortValue(state, lsv::vowel_count) = 1;
    for (const Span& w : words) syllable_rules(state, pointer(50, w.first), pointer(51, w.second));
    // Inside the phrase the syllables become 0; the last word, at the phrase's end, keeps 1.
    EXPECT_EQ(syllables(words[0].first, words[0].second), "0/0/0");
    EXPECT_EQ(syllables(words[1].first, words[1].second), "0/0/0");
    EXPECT_EQ(syllables(words[2].first, words[2].second), "0/1/0");
}

TEST_F(Lexicon, StressPatternsAreSpelledOutOverTheRootsSyllables)
{
    struct Case {
        const char* word;
        const char* phones;
        std::int32_t pattern;
        const char* names;
    };
    const Case cases[] = {
        {"water", "w c F R", 10, "1 0"},
        {"ballet", "b @ l e", 1, "0 1"},  // leading unstressed syllables keep their name
        {"psychology", "s Y k a l x J i", 100, "0 1 0 0"},
        {"potato", "p x t e t o", 12, "0 1 2"},  // a secondary stress on the last syllable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        auto w = sentence(c.word)[0];
        wordClassPass(w);
        pronunciationPass(w);
        ASSERT_EQ(phones(), c.phones);
        ASSERT_EQ(longValue(state, kStressPattern), c.pattern);
        // One syllable per vowel phone, named 0, as the morphophonemic rules leave a word of several vowels.
        morphophonemic_boundary(state, pointer(50, w.first), pointer(51, w.second));
        ASSERT_EQ(syllable_rules(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
        std::string names;
        for (TokenNode* t : tokens(kSyllable, w.first, w.second))
            names += (names.empty() ? "" : " ") + std::to_string(pron::nameOf(kSyllable, t));
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(longValue(state, kStressPattern), 0);
    }
}

}  // namespace
namespace lexicon_test {
namespace {

TEST_F(Lexicon, FunctionWordsGetTheirWordFieldsPhonesAndStress)
{
    struct Case {
        const char* word;
        const char* category;
        const char* subcat;
        const char* contrac;
        const char* number;
        std::int16_t level;
        const char* phones;
        const char* morphs;
    };
    const Case cases[] = {
        {"the", "det", "def", "-", "-", -2, "D x", "root:dict"},
        {"a", "det", "indef", "-", "sg", -2, "x", "root:dict"},
        {"her", "pro", "obj_poss", "-", "sg", -1, "h R", "root:dict"},
        {"could", "aux", "modal", "-", "-", -1, "k U d", "root:dict"},
        // A negative contraction: the host's root, then the "n't" as a clitic suffix with its own phones.
        {"don't", "aux", "does", "negat", "pl", -1, "d o n t", "root:dict suffix/clitic:dict"},
        {"isn't", "aux", "be", "negat", "sg", -1, "I z x n t", "root:dict suffix/clitic:dict"},
        {"can't", "aux", "modal", "negat", "-", -1, "k @ n t", "root:dict suffix/clitic:dict"},
        {"of", "prep", "of", "-", "-", -2, "x v", "root:dict"},
    };
    auto codeOf = [](const char* f, const char* v) { return *v == '-' ? 0 : pron_test::code("word", f, v); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        auto w = sentence(c.word)[0];
        ASSERT_EQ(table2Word(w), kRuleSuccess);
        TokenNode* word = tokens(kWord, w.first, w.second)[0];
        EXPECT_EQ(pron::fieldOf(kWord, word, field::word::category), codeOf("category", c.category));
        EXPECT_EQ(pron::fieldOf(kWord, word, field::word::subcat), codeOf("subcat", c.subcat));
        EXPECT_EQ(pron::fieldOf(kWord, word, field::word::contrac), codeOf("contrac", c.contrac));
        EXPECT_EQ(pron::fieldOf(kWord, word, field::word::number), codeOf("number", c.number));
        EXPECT_EQ(pron::fieldOf(kWord, word, field::word::stress_level), c.level);
        EXPECT_EQ(phones(), c.phones);
        EXPECT_EQ(morphs(w), c.morphs);
        // The pronunciation pass leaves a finished word alone, but for a weak form read alone (see below).
        pronunciationPass(w);
        const std::string spelled = c.word;
        EXPECT_EQ(phones(), spelled == "a" ? "e" : spelled == "of" ? "A v" : c.phones);
    }
}

// The weak forms of function words are kept where the word stays weak inside its phrase ("at home"); read
// alone, last in the phrase ("who is it for") or stressed by the phrase rules, the word takes its strong form.
// A word without a weak form ("the" is kept weak, "her" has none) is left as the table gives it.
TEST_F(Lexicon, FunctionWordsTakeTheirStrongFormWhenStressedOrLast)
{
    struct Case {
        const char* text;
        int stressed;  // a word the phrase rules stressed (stress level 1), or -1
        const char* phones;  // after the pronunciation phase, "|" between the words
    };
    // The cross-word rules act here as well: weak words lose an h onset, a t between vowels is a flap, the d
    // of "and" drops before a consonant. A word read alone gets a stress level of 0 or more from the phrase
    // rules; "for" keeps its table level -1 and takes the strong form as the phrase's last word.
    const Case cases[] = {
        {"a", 0, "e"},
        {"an", 0, "@ n"},
        {"and", 0, "@ n d"},
        {"as", 0, "@ z"},
        {"at", 0, "@ t"},
        {"for", -1, "f a r"},
        {"from", 0, "f r A m"},
        {"of", 0, "A v"},
        {"to", 0, "t u"},
        {"at home", -1, "x t|o m"},
        {"go to bed", -1, "g o|F x|b E d"},
        {"salt and water", -1, "s a l t|x n|w a F R"},
        {"a lot of time", -1, "x|l a F|x v|t Y y m"},
        {"who is it for", -1, "u|I z|I t|f a r"},
        {"go to bed", 1, "g o|t u|b E d"},
        {"from here", 0, "f r A m|i r"},
        {"the", -1, "D x"},
        {"her", -1, "R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        auto words = sentence(c.text);
        for (const Span& w : words) {
            if (table2Word(w) == kRuleSuccess) continue;
            wordClassPass(w);
            // A content word, stressed as the phrase rules leave it.
            pron::setField(kWord, tokens(kWord, w.first, w.second)[0], field::word::stress_level, 1);
        }
        if (c.stressed >= 0)
            pron::setField(kWord,
                           tokens(kWord, words[static_cast<std::size_t>(c.stressed)].first,
                                  words[static_cast<std::size_t>(c.stressed)].second)[0],
                           field::word::stress_level, 1);
        shortValue(state, lsv::lexicon_pass) = 2;
        shortValue(state, lsv::lookup_only) = 0;
        pronounceAll();
        std::string got;
        for (const Span& w : words) got += (got.empty() ? "" : "|") + phones(w.first, w.second);
        EXPECT_EQ(got, c.phones);
    }
}

TEST_F(Lexicon, FunctionWordMarkedForStressKeepsItsLevel)
{
    auto words = sentence("her table");
    const Span& w = words[0];
    setWordField(w, "annot", "str");
    pron::setField(kWord, tokens(kWord, w.first, w.second)[0], field::word::stress_level, 1);
    ASSERT_EQ(table2Word(w), kRuleSuccess);
    EXPECT_EQ(pron::fieldOf(kWord, tokens(kWord, w.first, w.second)[0], field::word::stress_level), 1);
    // A word that is no function word is not touched.
    const Span& v = words[1];
    EXPECT_NE(table2Word(v), kRuleSuccess);
    EXPECT_EQ(phones(v.first, v.second), "");
}

}  // namespace
}  // namespace lexicon_test

namespace lexicon_test {
namespace {

// The word-class pass and the pronunciation phase over a short English sentence: function words from table 2,
// a root from a root table, the letter-to-sound words left with no phones.
TEST_F(Lexicon, SentenceThroughTheWordClassPassAndThePronunciationPhase)
{
    auto words = sentence("the water");
    for (const Span& w : words) {
        if (table2Word(w) == kRuleSuccess) continue;
        wordClassPass(w);
    }
    shortValue(state, lsv::lexicon_pass) = 2;
    shortValue(state, lsv::lookup_only) = 0;
    pronounceAll();
    // The table's c of "water" leaves the phone fixes as a in the English dialect.
    EXPECT_EQ(phones(), "D x w a F R");
    EXPECT_EQ(morphs(words[1]), "root:dict");
    // "the", an unstressed monosyllable inside the phrase, is named 0; the stress pattern 10 of "water" names
    // its two syllables.
    EXPECT_EQ(syllables(), "0/0/0 0/1/0 0/0/0");
}

// Contracted words through the word loop's two lexicon steps (the clitic and contraction endings split off,
// then table 2 over what is left) and the pronunciation phase: the phones, the morphs and one syllable each
// ("doesn't" two), whether the short form was split off the host or the negation is part of the entry.
TEST_F(Lexicon, ContractionsThroughTheWordPassAndThePronunciationPhase)
{
    struct Case {
        const char* word;
        const char* wordPass;  // the phones after the word pass
        const char* phones;  // after the pronunciation phase
        const char* morphs;
        std::size_t syllables;
        const char* contrac;
    };
    // The phone fixes write the diphthong of "I" as its vowel and a glide; the weak "he" loses its h (the
    // cross-word rules' weak onsets).
    const Case cases[] = {
        {"we'll", "w i l", "w i l", "root:dict suffix/clitic:undef", 1, "auxil"},
        {"he's", "h i s", "i z", "root:dict suffix/clitic:undef", 1, "-"},
        {"it's", "I t s", "I t s", "root:dict suffix/clitic:undef", 1, "-"},
        {"i'd", "Y d", "Y y d", "root:dict suffix/clitic:undef", 1, "auxil"},
        {"don't", "d o n t", "d o n t", "root:dict suffix/clitic:dict", 1, "negat"},
        {"can't", "k @ n t", "k @ n t", "root:dict suffix/clitic:dict", 1, "negat"},
        {"won't", "w o n t", "w o n t", "root:dict suffix/clitic:dict", 1, "negat"},
        {"doesn't", "d A z x n t", "d A z x n t", "root:dict suffix/clitic:dict", 2, "negat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        const Span w = sentence(c.word)[0];
        TypedValue* a = pointer(50, w.first);
        TypedValue* q = pointer(51, w.second);
        TypedValue* b = pointer(52, w.second);
        shortValue(state, lsv::lexicon_pass) = 1;
        shortValue(state, lsv::lookup_only) = 1;
        ASSERT_EQ(lexicon_english_morphs(state, a, q, a, b), kRuleSuccess);
        ASSERT_EQ(lexicon_table_2(state, a, q, b, b), kRuleSuccess);
        EXPECT_EQ(phones(), c.wordPass);
        shortValue(state, lsv::lexicon_pass) = 2;
        shortValue(state, lsv::lookup_only) = 0;
        pronounceAll();
        EXPECT_EQ(phones(), c.phones);
        EXPECT_EQ(morphs(w), c.morphs);
        const std::string syl = syllables();
        EXPECT_EQ(static_cast<std::size_t>(std::count(syl.begin(), syl.end(), ' ') + (syl.empty() ? 0 : 1)),
                  c.syllables)
            << syl;
        TokenNode* word = tokens(kWord, w.first, w.second)[0];
        EXPECT_EQ(pron::fieldOf(kWord, word, field::word::contrac),
                  *c.contrac == '-' ? 0 : pron_test::code("word", "contrac", c.contrac));
        EXPECT_EQ(pron::fieldOf(kWord, word, field::word::category),
                  pron_test::code("word", "category", c.contrac[0] == 'n' ? "aux" : "pro"));
    }
}

// Table-2 actions that look at the letters of the word and of its neighbours before they write.
TEST_F(Lexicon, FunctionWordsTestTheirNeighborsLettersFirst)
{
    struct Case {
        const char* text;
        int word;  // the word looked up
        const char* capitals;  // per word: 'C' capitalised, 'A' all capitals, '-' lower case
        int result;
        const char* phones;
    };
    const Case cases[] = {
        {"vincent van gogh", 1, "C-C", kRuleSuccess, "v @ n"},  // a name particle before a name
        {"a van", 1, "--", kRuleFailed, ""},  // the vehicle: left to the other rules
        {"charles de gaulle", 1, "C-C", kRuleSuccess, "d x"},
        {"von braun", 0, "-C", kRuleSuccess, "v a n"},
        {"the us army", 1, "-A-", kRuleFailed, ""},  // capitals among lower-case words: an abbreviation
        {"tell us", 1, "--", kRuleSuccess, "A s"},
        {"TELL US", 1, "AA", kRuleSuccess, "A s"},  // text all in capitals
        {"king henry i", 2, "CC-", kRuleFailed, ""},  // after a name: a numeral
        {"henry and i", 2, "C--", kRuleSuccess, "Y"},
        {"then i", 1, "C-", kRuleSuccess, "Y"},  // the capitalised word begins the phrase
    };
    const std::int32_t upper = pron_test::code("inp", "letcase", "upper");
    const std::int32_t lower = pron_test::code("inp", "letcase", "lower");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        std::string text = c.text;
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        auto words = sentence(text);
        for (std::size_t i = 0; i < words.size(); ++i) {
            auto letters = tokens(kInp, words[i].first, words[i].second);
            for (std::size_t j = 0; j < letters.size(); ++j) {
                const bool up = c.capitals[i] == 'A' || (c.capitals[i] == 'C' && j == 0);
                pron::setField(kInp, letters[j], field::inp::letcase, up ? upper : lower);
            }
        }
        const Span& w = words[static_cast<std::size_t>(c.word)];
        EXPECT_EQ(table2Word(w), c.result);
        EXPECT_EQ(phones(w.first, w.second), c.phones);
    }
}

// Actions that test what follows the span or write the word they read: "here" and "now" only before the
// apostrophe of a contraction, the poetic "o'er", "ne'er" and "e'er" written out as the words they shorten.
TEST_F(Lexicon, FunctionWordsReadTheCharacterAfterAndWriteTheirWord)
{
    struct Case {
        const char* text;
        std::size_t spanLetters;  // the letters looked up, from the word's start
        int result;
        const char* phones;
        const char* category;
        const char* letters;  // the word's letters afterwards
    };
    const Case cases[] = {
        {"here's", 4, kRuleSuccess, "h I r", "adv", "here's"},
        {"now's", 3, kRuleSuccess, "n W", "adv", "now's"},
        {"here", 4, kRuleFailed, "", "-", "here"},  // alone: left to the word-class lists
        {"o'er", 4, kRuleSuccess, "o r", "prep", "over"},
        {"ne'er", 5, kRuleSuccess, "n E r", "adv", "never"},
        {"e'er", 4, kRuleSuccess, "E r", "adv", "ever"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        const Span w = sentence(c.text)[0];
        auto inp = tokens(kInp, w.first, w.second);
        SyncMark* end = pron::after(inp[c.spanLetters - 1]);
        EXPECT_EQ(lexicon_table_2(state, pointer(50, w.first), pointer(51, end), pointer(52, w.second),
                                  pointer(53, w.second)),
                  c.result);
        EXPECT_EQ(phones(w.first, w.second), c.phones);
        const std::int32_t category = pron::fieldOf(kWord, tokens(kWord, w.first, w.second)[0], field::word::category);
        EXPECT_EQ(category, std::string(c.category) == "-" ? 0 : pron_test::code("word", "category", c.category));
        EXPECT_EQ(letters(w.first, w.second), c.letters);
    }
}

// Classes found from the word before: "there" after a particle, a preposition or a verb of moving or staying
// is the adverb of place, stressed as every word starts, elsewhere the unstressed "there" of "there is"; "but"
// after all or nothing is the preposition "except", elsewhere the conjunction; "as" opening its phrase is a
// conjunction, elsewhere the comparing adverb.
TEST_F(Lexicon, ThereOfPlaceAndButOfExceptAreFoundFromTheWordBefore)
{
    struct Case {
        const char* text;
        std::size_t word;
        const char* category;
        std::int16_t stress;
        const char* phones;
    };
    const Case cases[] = {
        {"over there", 1, "adv", 1, "D E r"},
        {"go there", 1, "adv", 1, "D E r"},
        {"from there on", 1, "adv", 1, "D E r"},
        {"there is time", 0, "there", -1, "D E r"},
        {"is there time", 1, "there", -1, "D E r"},
        {"all but one", 1, "prep", -1, "b A t"},
        {"nothing but trouble", 1, "prep", -1, "b A t"},
        {"small but strong", 1, "conj", -1, "b A t"},
        {"as we left", 0, "conj", -1, "x z"},
        {"as big as", 2, "adv", -1, "x z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        TypedValue* defaults = tvar(state, 12);
        defaults->half = static_cast<std::int16_t>(field::word::stress_level);
        rtStoreConst(state, defaults, 1);
        defaults->half = -1;
        const Span w = sentence(c.text)[c.word];
        ASSERT_EQ(table2Word(w), kRuleSuccess);
        TokenNode* t = tokens(kWord, w.first, w.second)[0];
        EXPECT_EQ(pron::fieldOf(kWord, t, field::word::category), pron_test::code("word", "category", c.category));
        EXPECT_EQ(pron::fieldOf(kWord, t, field::word::stress_level), c.stress);
        EXPECT_EQ(phones(w.first, w.second), c.phones);
        const std::string text = c.text;
        const char* subcat = text == "small but strong" ? "coord"
            : text == "as we left"                      ? "subord"
            : text.compare(0, 3, "as ") == 0            ? "as"
                                                        : nullptr;
        EXPECT_EQ(pron::fieldOf(kWord, t, field::word::subcat), subcat ? pron_test::code("word", "subcat", subcat) : 0);
    }
}

// The rarer negative contractions: the host's phones and root, the negation's phones in a clitic suffix.
TEST_F(Lexicon, NegativeContractionsOfShallNeedAndBe)
{
    struct Case {
        const char* word;
        const char* phones;
        const char* morphs;
    };
    const Case cases[] = {
        {"shan't", "S @ n t", "root:dict suffix/clitic:dict"},
        {"needn't", "n i d x n t", "root:dict suffix/clitic:dict"},
        {"ain't", "e n t", "root:dict suffix/clitic:dict"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        const Span w = sentence(c.word)[0];
        ASSERT_EQ(table2Word(w), kRuleSuccess);
        EXPECT_EQ(phones(w.first, w.second), c.phones);
        EXPECT_EQ(morphs(w), c.morphs);
        TokenNode* t = tokens(kWord, w.first, w.second)[0];
        EXPECT_EQ(pron::fieldOf(kWord, t, field::word::contrac), pron_test::code("word", "contrac", "negat"));
    }
}

// "the" and "to" before a vowel sound: the next word's first sound, not only its first letter, decides.
TEST_F(Lexicon, TheAndToBeforeAVowelSound)
{
    struct Case {
        const char* text;
        const char* phones;
    };
    const Case cases[] = {
        {"the apple", "D i"},      {"the hour", "D i"}, {"the honest man", "D i"},
        {"the university", "D x"}, {"the one", "D x"},  {"the euro", "D x"},
        {"the tree", "D x"},       {"to eat", "t u"},   {"to use", "t x"},
        {"to go", "t x"},          {"the", "D x"},  // nothing after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        const Span w = sentence(c.text)[0];
        ASSERT_EQ(table2Word(w), kRuleSuccess);
        EXPECT_EQ(phones(w.first, w.second), c.phones);
    }
}

// A function word in quotes is a word spoken of: it keeps the stress level every word starts with, where the
// same word unquoted takes the table's weak level.
TEST_F(Lexicon, QuotedFunctionWordKeepsTheDefaultStress)
{
    for (const bool quoted : {true, false}) {
        SCOPED_TRACE(quoted ? "quoted" : "plain");
        TearDown();
        SetUp();
        // Every new word starts at level 1, as reset_defaults leaves the word defaults.
        TypedValue* defaults = tvar(state, 12);
        defaults->half = static_cast<std::int16_t>(field::word::stress_level);
        rtStoreConst(state, defaults, 1);
        defaults->half = -1;
        // The quotes stand outside the word, as the text rules leave them.
        const std::vector<SyncMark*> m = buildText(quoted ? "'the'" : " the ");
        SyncMark* a = m[1];
        SyncMark* b = m[4];
        putToken(kWord, a, b, 1);
        putToken(kIntonPhr, begin(), end(), 1);
        ASSERT_EQ(lexicon_table_2(state, pointer(50, a), pointer(51, b), pointer(52, b), pointer(53, b)), kRuleSuccess);
        EXPECT_EQ(pron::fieldOf(kWord, tokens(kWord, a, b)[0], field::word::stress_level), quoted ? 1 : -2);
        EXPECT_EQ(phones(a, b), "D x");
    }
}

TEST_F(Lexicon, CompoundRootsAndStressedSuffixesDemoteLaterRoots)
{
    // Two one-syllable roots: the first gets the primary name, the second the secondary.
    auto w = sentence("bluebird")[0];
    auto inp = tokens(kInp, w.first, w.second);
    SyncMark* cut = pron::before(inp[4]);
    putToken(kMorph, w.first, cut, morph::root);
    putToken(kMorph, cut, w.second, morph::root);
    writePhones(w.first, cut, "b l u");
    writePhones(cut, w.second, "b R d");
    putToken(kSyllable, w.first, cut, 0);
    putToken(kSyllable, cut, w.second, 0);
    shortValue(state, lsv::vowel_count) = 2;
    ASSERT_EQ(syllable_rules(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(syllables(w.first, w.second), "0/1/0 0/2/0");
    // With a stressed suffix (suffix_stress 1) every root syllable is secondary.
    TearDown();
    SetUp();
    auto v = sentence("bluebird")[0];
    inp = tokens(kInp, v.first, v.second);
    cut = pron::before(inp[4]);
    putToken(kMorph, v.first, cut, morph::root);
    putToken(kMorph, cut, v.second, morph::root);
    writePhones(v.first, cut, "b l u");
    writePhones(cut, v.second, "b R d");
    putToken(kSyllable, v.first, cut, 0);
    putToken(kSyllable, cut, v.second, 0);
    shortValue(state, lsv::vowel_count) = 2;
    shortValue(state, lsv::suffix_stress) = 1;
    ASSERT_EQ(syllable_rules(state, pointer(50, v.first), pointer(51, v.second)), kRuleSuccess);
    EXPECT_EQ(syllables(v.first, v.second), "0/2/0 0/2/0");
}

}  // namespace
}  // namespace lexicon_test

namespace lexicon_test {
namespace {

TEST_F(Lexicon, RootReadBySuffixThatFollows)
{
    struct Case {
        const char* word;  // "hous" and the rest as one suffix morph, or no morph after it
        bool suffix;
        const char* phones;
    };
    const Case cases[] = {
        {"houses", true, "h W z"},  {"housed", true, "h W z"},
        {"housing", true, "h W z"}, {"hously", true, "h W s"},  // a suffix that calls for nothing
        {"hously", false, "h W s"},  // no suffix morph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        auto w = sentence(c.word)[0];
        SyncMark* cut = pron::before(tokens(kInp, w.first, w.second)[4]);
        putToken(kMorph, w.first, cut, morph::root);
        if (c.suffix) putToken(kMorph, cut, w.second, morph::suf);
        shortValue(state, lsv::lookup_only) = 0;
        ASSERT_EQ(lexicon_table_15(state, pointer(50, w.first), pointer(51, cut)), kRuleSuccess);
        EXPECT_EQ(phones(w.first, cut), c.phones);
    }
}

}  // namespace
}  // namespace lexicon_test

namespace lexicon_test {
namespace {

TEST_F(Lexicon, LookupChainRecordsItsHitsInTheMorphs)
{
    // A whole-word hit in the word-class pass over a span of several morphs leaves one root marked worddict.
    auto w = sentence("colonel")[0];
    SyncMark* cut = pron::before(tokens(kInp, w.first, w.second)[5]);
    putToken(kMorph, w.first, cut, morph::root);
    putToken(kMorph, cut, w.second, morph::suf);
    shortValue(state, lsv::lexicon_pass) = 1;
    shortValue(state, lsv::lookup_only) = 1;
    ASSERT_EQ(lexicon_morph_insert(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(morphs(w), "root:worddict");
    EXPECT_EQ(phones(), "");
    EXPECT_EQ(shortValue(state, lsv::lexicon_hit), 1);
    // Outside English the user-dictionary lookup path fails without touching the span.
    setLanguage(false);
    EXPECT_NE(morph_lexicon_lookup(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(morphs(w), "root:worddict");
    // A part of a split word: in the word-class pass a plain root; in the pronunciation pass it is looked up
    // in the root tables, and a root marked no when none has it (the whole-word table is not consulted).
    setLanguage(true);
    shortValue(state, lsv::lexicon_hit) = 0;
    ASSERT_EQ(lexicon_root_lookup(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(morphs(w), "root:undef");
    shortValue(state, lsv::lexicon_pass) = 2;
    shortValue(state, lsv::lookup_only) = 0;
    shortValue(state, lsv::dict_lookup_armed) = 1;
    ASSERT_EQ(lexicon_root_lookup(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(morphs(w), "root:no");
    EXPECT_EQ(phones(), "");
}

}  // namespace
}  // namespace lexicon_test

namespace lexicon_test {
namespace {

// The word pass of foreign words inside Mandarin text: each word's clitic endings are split off and its host
// part looked up in table 2, and the walk goes on with the next word.
TEST_F(Lexicon, WordPassSplitsEachForeignWordsEndings)
{
    auto words = sentence("we'll he'd");
    for (const Span& w : words) setWordField(w, "forgn", "yes");
    pointerValue(state, pv::word_range_start) = begin();
    pointerValue(state, pv::word_range_end) = end();
    ASSERT_EQ(word_pass(state), kRuleSuccess);
    EXPECT_EQ(phones(), "w i l h i d");
    for (const Span& w : words) {
        TokenNode* word = tokens(kWord, w.first, w.second)[0];
        EXPECT_EQ(pron::fieldOf(kWord, word, field::word::category), pron_test::code("word", "category", "pro"));
        EXPECT_EQ(pron::fieldOf(kWord, word, field::word::contrac), pron_test::code("word", "contrac", "auxil"));
    }
    EXPECT_EQ(morphs(words[0]), "root:dict suffix/clitic:undef");
    EXPECT_EQ(morphs(words[1]), "root:dict suffix/clitic:undef");
}

}  // namespace
}  // namespace lexicon_test

// Each entry of table 4 by the kind of test that decides it: the word's class and the pronunciation condition's
// variant, the words around it and the word lists, letter case, dialect, the phrase type, the first word of the
// stretch, the morphs after the span and the phones written.
TEST_F(Lexicon, HeteronymEntriesByWhatDecidesThem)
{
    constexpr int kFailed = kRuleFailed;
    struct Case {
        const char* text;
        int word;  // the word looked up
        int from, to;  // the span's letters (to 0: up to the word's end)
        const char* fields;  // "i.field=value ..." set on word i; "i.upper" capitalises word i, "i.upperN" its letter N
        std::int16_t variant;  // pron_variant as the word-class condition leaves it
        const char* setup;  // "other" dialect, "alt" dialect, "stretch" (the word starts the stretch), "roots2",
            // "?" or "wh?" phrase, "suf=ed" (a suffix morph of type ed after the span)
        int result;
        const char* phones;
        std::int32_t pattern;
        const char* category;  // the word's category afterwards, "" unchecked
        const char* number;  // its number afterwards, "" unchecked
    };
    const Case cases[] = {
        // The pronunciation condition's variant; left at 0, the second branch.
        {"rebel", 0, 0, 0, "", 1, "", 0, "r E b x l", 0, "noun", ""},
        {"rebel", 0, 0, 0, "", 0, "", 0, "r x b E l", 0, "verb", ""},
        {"articulate", 0, 0, 0, "", 3, "", 0, "a r t I k y x l x t", 2100, "", ""},
        {"articulate", 0, 0, 0, "", 0, "", 0, "a r t I k y x l e t", 2102, "", ""},
        {"separate", 0, 0, 0, "", 2, "", 0, "s E p R e t", 0, "", ""},
        {"separate", 0, 0, 0, "", 0, "", 0, "s E p r x t", 0, "", ""},
        {"contract", 0, 0, 0, "", 2, "", 0, "k x n t r @ k t", 1, "", ""},
        {"subcontract", 0, 3, 0, "", 2, "", 0, "k a n t r @ k t", 12, "", ""},
        {"contractor", 0, 0, 8, "", 0, "", 0, "k a n t r @ k t", 12, "", ""},
        // A word the word classes made a verb takes the verb reading whatever its neighbours.
        {"the desert", 1, 0, 0, "1.category=verb", 0, "", 0, "d I z R t", 0, "", ""},
        {"the desert", 1, 0, 0, "", 0, "", 0, "d E z R t", 0, "", ""},
        {"the refuse", 1, 0, 0, "1.category=verb", 0, "", 0, "r I f y u z", 0, "", ""},
        {"the conduct", 1, 0, 0, "1.category=verb", 0, "", 0, "k x n d A k t", 0, "", ""},
        {"a bow", 1, 0, 0, "1.category=verb", 0, "", 0, "b W", 0, "verb", ""},
        {"a bow", 1, 0, 0, "", 0, "", 0, "b o", 0, "", ""},
        {"abuse", 0, 0, 0, "0.category=verb", 0, "", 0, "x b y u z", 0, "", ""},
        // The words around it, and the word lists.
        {"live music", 0, 0, 0, "", 0, "", 0, "l Y v", 0, "adj", ""},
        {"they are live", 2, 0, 0, "", 0, "", 0, "l Y v", 0, "adj", ""},
        {"we live here", 1, 0, 0, "", 0, "", 0, "l I v", 0, "verb", ""},
        {"bow down", 0, 0, 0, "", 0, "", 0, "b W", 0, "verb", ""},
        {"we sat aboard at the bow", 5, 0, 0, "", 0, "", 0, "b W", 0, "noun", ""},
        {"a row with him", 1, 0, 0, "", 0, "", 0, "r W", 0, "", ""},
        {"an angry public row", 3, 0, 0, "", 0, "", 0, "r W", 0, "", ""},
        {"the front row", 2, 0, 0, "", 0, "", 0, "r o", 0, "", ""},
        {"record player", 0, 0, 0, "", 0, "", 0, "r E k R d", 0, "noun", "sg"},
        {"record players", 0, 0, 0, "", 0, "", 0, "r E k R d", 0, "noun", "sg"},  // the next word trimmed of its s
        {"a perfect career", 1, 0, 0, "", 0, "", 0, "p R f x k t", 0, "adj", "-"},  // list 51
        {"record the call", 0, 0, 0, "", 0, "", 0, "r x k c r d", 0, "verb", "ambig"},
        {"he wound up", 1, 0, 0, "0.subcat=subj", 0, "", 0, "w W n d", 0, "verb", ""},
        {"a gunshot wound", 2, 0, 0, "", 0, "", 0, "w u n d", 0, "", ""},
        {"to wound", 1, 0, 0, "0.subcat=inf", 0, "", 0, "w u n d", 0, "verb", ""},
        {"tear up", 0, 0, 0, "", 0, "", 0, "t E r", 0, "", ""},
        {"wear and tear", 2, 0, 0, "", 0, "", 0, "t E r", 0, "", ""},
        {"a tear", 1, 0, 0, "", 0, "", 0, "t i r", 0, "", ""},
        {"he read it", 1, 0, 0, "0.subcat=subj", 0, "", 0, "r E d", 0, "", ""},
        {"i read it", 1, 0, 0, "0.subcat=subj", 0, "", 0, "r i d", 0, "", ""},
        {"already read", 1, 0, 0, "", 0, "", 0, "r E d", 0, "", ""},
        {"has read", 1, 0, 0, "0.subcat=hav", 0, "", 0, "r E d", 0, "", ""},
        {"lead pipe", 0, 0, 0, "", 0, "", 0, "l E d", 0, "", ""},
        {"lead the way", 0, 0, 0, "1.subcat=def", 0, "", 0, "l i d", 0, "", ""},  // past "the" to the word led
        {"the object", 1, 0, 0, "", 0, "", 0, "a b J E k t", 0, "", ""},
        {"the object of it", 1, 0, 0, "1.category=noun 2.category=prep", 0, "", 0, "a b J E k t", 0, "", ""},
        {"the big students object", 3, 0, 0, "2.category=noun", 0, "", 0, "x b J E k t", 0, "", ""},
        {"people in class object", 3, 0, 0, "1.category=prep 2.category=noun", 0, "", 0, "x b J E k t", 0, "", ""},
        {"i use it", 1, 0, 0, "0.subcat=subj", 0, "", 0, "y u z", 0, "verb", ""},
        {"this use", 1, 0, 0, "0.category=dem", 0, "", 0, "y u s", 0, "noun", ""},
        {"in use", 1, 0, 0, "0.category=prep", 0, "", 0, "y u s", 0, "noun", ""},
        {"use the car", 0, 0, 0, "1.category=det 1.subcat=def", 0, "", 0, "y u z", 0, "verb", ""},
        {"useful", 0, 0, 3, "", 0, "", 0, "y u s", 0, "undef", ""},  // the class only for the whole word
        {"sea bass", 1, 0, 0, "", 0, "", 0, "b @ s", 0, "", ""},
        {"bass", 0, 0, 0, "", 0, "", 0, "b e s", 0, "", ""},
        {"sow the seeds", 0, 0, 0, "", 0, "", 0, "s o", 0, "", ""},
        // A predicate after be, a verb by its class and object, a noun after a determiner or an adjective, a
        // verb after a subject pronoun, an adjective by its place.
        {"the show is live", 3, 0, 0, "2.subcat=be", 0, "", 0, "l Y v", 0, "adj", ""},
        {"they live", 1, 0, 0, "0.subcat=subj", 0, "", 0, "l I v", 0, "verb", ""},
        {"they played live", 2, 0, 0, "2.category=adv", 0, "", 0, "l Y v", 0, "adv", ""},
        {"wind the clock", 0, 0, 0, "0.category=noun_verb 1.category=det", 0, "", 0, "w Y n d", 0, "", ""},
        {"they wind it", 1, 0, 0, "1.category=verb", 0, "", 0, "w Y n d", 0, "", ""},
        {"the wind", 1, 0, 0, "1.category=noun", 0, "", 0, "w I n d", 0, "", ""},
        {"he winds it", 1, 0, 4, "1.category=verb", 0, "", 0, "w Y n d", 0, "", ""},
        {"the winds", 1, 0, 4, "1.category=noun", 0, "", 0, "w I n d", 0, "", ""},
        {"wind blew", 0, 0, 0, "0.category=noun_verb 1.category=verb", 0, "", 0, "w I n d", 0, "", ""},
        {"the produce", 1, 0, 0, "0.category=det", 0, "", 0, "p r o d u s", 0, "", ""},
        {"fresh produce", 1, 0, 0, "0.category=adj", 0, "", 0, "p r o d u s", 0, "", ""},
        {"they produce", 1, 0, 0, "0.category=pro", 0, "", 0, "p r x d u s", 0, "", ""},
        {"we object", 1, 0, 0, "0.subcat=subj", 0, "", 0, "x b J E k t", 0, "", ""},
        {"they are minute", 2, 0, 0, "1.subcat=be", 0, "", 0, "m Y n u t", 0, "", ""},
        {"minute details", 0, 0, 0, "", 0, "", 0, "m Y n u t", 0, "", ""},
        {"a minute", 1, 0, 0, "", 0, "", 0, "m I n x t", 0, "", ""},
        {"conduct the band", 0, 0, 0, "0.category=noun_verb 1.category=det", 0, "", 0, "k x n d A k t", 0, "", ""},
        {"close to home", 0, 0, 0, "", 0, "", 0, "k l o s", 0, "", ""},
        {"close doors", 0, 0, 0, "", 0, "", 0, "k l o z", 0, "", ""},
        {"to a close", 2, 0, 0, "1.subcat=indef", 0, "", 0, "k l o z", 0, "", ""},
        {"expert advice", 0, 0, 0, "", 0, "", 0, "E k s p R t", 21, "", ""},
        {"an expert", 1, 0, 0, "", 0, "", 0, "E k s p R t", 10, "", ""},
        {"mobile phone", 0, 0, 0, "", 0, "", 0, "m o b x l", 10, "", ""},
        {"a mobile", 1, 0, 0, "1.category=noun", 0, "", 0, "m o b i l", 12, "", ""},
        // Letters around the window and inside the word.
        {"immobile", 0, 2, 0, "", 0, "", 0, "m o b x l", 10, "", ""},
        {"snowmobile", 0, 4, 0, "", 0, "roots2", 0, "m o b i l", 0, "", ""},
        {"business", 0, 0, 3, "", 0, "", 0, "b I z", 0, "", ""},
        {"greenwich", 0, 5, 0, "", 0, "", 0, "I C", 0, "", ""},
        {"sandwich", 0, 4, 0, "", 0, "", 0, "w I C", 0, "", ""},
        {"malignant", 0, 0, 6, "", 0, "", 0, "m x l I g n", 0, "", ""},
        {"minutely", 0, 0, 6, "", 0, "", 0, "m Y n u t", 0, "", ""},
        {"minutes", 0, 0, 6, "", 0, "", 0, "m I n x t", 0, "", ""},
        {"mouthful", 0, 0, 5, "", 0, "", 0, "m W T", 0, "", ""},
        {"mouthing", 0, 0, 5, "", 0, "", 0, "m W D", 0, "", ""},
        {"baton-rouge", 0, 0, 5, "0.upper6", 0, "", 0, "b @ t x n", 0, "", ""},
        {"baton", 0, 0, 0, "", 0, "", 0, "b x t a n", 1, "", ""},
        {"hotels", 0, 0, 5, "", 0, "", 0, "h o t E l", 21, "", ""},
        {"hotel", 0, 0, 0, "", 0, "", kFailed, "", 0, "", ""},  // entry 19 has no default
        {"executive", 0, 0, 4, "", 0, "", 0, "I g z E k", 0, "", ""},
        {"employees", 0, 0, 8, "", 0, "", 0, "E m p l O i", 102, "", ""},
        {"employee", 0, 0, 0, "", 0, "", 0, "E m p l O i", 101, "", ""},
        // The window is only the beginning of the word (the word-context call): the first branch.
        {"lived", 0, 0, 4, "", 0, "", 0, "l I v", 1, "", ""},
        {"rowing", 0, 0, 3, "", 0, "", 0, "r o", 0, "", ""},
        {"invalidate", 0, 0, 7, "", 0, "", 0, "I n v x l x d", 12, "", ""},
        {"reader", 0, 0, 4, "", 0, "", 0, "r i d", 0, "", ""},
        // Letter case.
        {"Concord", 0, 0, 0, "0.upper", 0, "", 0, "k a n k c r d", 12, "", ""},
        {"concord", 0, 0, 0, "", 0, "", 0, "k a G k R d", 0, "", ""},
        {"Nice", 0, 0, 0, "0.upper", 0, "", 0, "n i s", 0, "", ""},
        // A capital that only begins the phrase: polish the verb before its object, Polish otherwise; reading
        // the common word before more words.
        {"Polish the shoes", 0, 0, 0, "0.upper 0.category=noun_verb 1.category=det", 0, "", 0, "p a l I S", 0, "", ""},
        {"Polish food", 0, 0, 0, "0.upper 0.category=adj", 0, "", 0, "p o l I S", 0, "", ""},
        {"to polish it", 1, 0, 0, "1.category=verb", 0, "", 0, "p a l I S", 0, "", ""},
        {"Reading is fun", 0, 0, 0, "0.upper", 0, "", 0, "r i d I G", 0, "", ""},
        {"to Reading", 1, 0, 0, "1.upper", 0, "", 0, "r E d I G", 0, "", ""},
        {"nice", 0, 0, 0, "", 0, "", 0, "n Y s", 0, "", ""},
        {"the book of Job", 3, 0, 0, "3.upper", 1, "", 0, "J o b", 0, "noun", ""},
        {"odd-Job", 0, 4, 0, "0.upper", 1, "", 0, "J a b", 0, "noun", ""},
        {"job", 0, 0, 0, "", 0, "", 0, "J a b", 0, "verb", ""},
        {"Rainier", 0, 0, 0, "0.upper", 0, "", 0, "r x n I r", 21, "", ""},
        {"rainier", 0, 0, 0, "", 0, "", kFailed, "", 0, "", ""},
        // The first word of the stretch.
        {"to Lima", 1, 0, 0, "1.upper", 0, "", 0, "l i m x", 0, "", ""},
        {"Lima", 0, 0, 0, "0.upper", 0, "stretch", kFailed, "", 0, "", ""},
        // Dialect: the dialect-bound entries write nothing and succeed in another dialect.
        {"research", 0, 0, 0, "", 0, "", 0, "r i s R C", 10, "", ""},
        {"research", 0, 0, 0, "", 0, "other", 0, "", 0, "", ""},
        {"produce", 0, 0, 0, "", 1, "", 0, "p r o d u s", 0, "", ""},
        {"produce", 0, 0, 0, "", 0, "", 0, "p r x d u s", 0, "", ""},
        {"produce", 0, 0, 0, "", 1, "other", 0, "", 0, "", ""},
        {"figure", 0, 0, 0, "", 0, "other", 0, "", 0, "", ""},
        {"strawberry", 0, 0, 0, "", 0, "other", 0, "", 0, "", ""},
        {"abuse", 0, 0, 0, "", 0, "other", 0, "", 0, "", ""},
        {"abuse", 0, 0, 0, "", 0, "", 0, "x b y u s", 1, "", ""},
        {"newspaper", 0, 0, 4, "", 0, "", 0, "n u s", 0, "", ""},
        {"newspaper", 0, 0, 4, "", 0, "other", 0, "", 0, "", ""},
        {"processes", 0, 0, 8, "", 0, "", 0, "p r a s E s i", 100, "", ""},
        {"processes", 0, 0, 8, "", 0, "other", 0, "p r a s E s I", 0, "", ""},
        {"expert", 0, 0, 0, "", 3, "alt", 0, "E k s p x t", 21, "", ""},
        // The phrase.
        {"he wound", 1, 0, 0, "0.subcat=subj", 0, "?", 0, "w u n d", 0, "", ""},
        {"thanks", 0, 0, 5, "", 0, "", 0, "T @ G k", 0, "inj", "-"},
        // The morphs after the span.
        {"longer", 0, 0, 4, "", 0, "suf=-", 0, "l c G g", 0, "", ""},
        {"longest", 0, 0, 4, "", 0, "suf=-", 0, "l c G g", 0, "", ""},
        {"longing", 0, 0, 4, "", 0, "suf=ing", 0, "l c G", 0, "", ""},
        {"longer", 0, 0, 4, "", 0, "", 0, "l c G", 0, "", ""},  // the letters alone are no suffix
        {"recorded", 0, 0, 6, "", 0, "suf=ed", 0, "r x k c r d", 0, "verb", ""},
        // The phones written give the class and number.
        {"a perfect", 1, 0, 0, "1.category=adj", 0, "", 0, "p R f x k t", 0, "adj", "-"},
        {"to perfect", 1, 0, 0, "0.subcat=inf", 0, "", 0, "p R f E k t", 0, "", "-"},
        {"he perfects", 1, 0, 7, "", 0, "", 0, "p R f E k t", 0, "verb", "sg"},
        {"we perfect", 1, 0, 0, "", 0, "", 0, "p R f E k t", 0, "verb", "ambig"},
        // Built readings.
        {"instinct", 0, 0, 0, "", 0, "", 0, "I n s t I G k t", 12, "", ""},
        {"instrument", 0, 0, 0, "", 0, "", 0, "I n s t r x m x n t", 100, "", ""},
        {"gauge", 0, 0, 0, "", 0, "", 0, "g e J", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " [" + c.setup + "]");
        TearDown();
        SetUp();
        const std::string setup = c.setup;
        auto words = sentence(c.text, setup == "?" || setup == "wh?" ? c.setup : ".");
        const Span& w = words[static_cast<std::size_t>(c.word)];
        auto letters = tokens(kInp, w.first, w.second);
        SyncMark* a = c.from ? pron::after(letters[static_cast<std::size_t>(c.from - 1)]) : w.first;
        SyncMark* b = c.to ? pron::after(letters[static_cast<std::size_t>(c.to - 1)]) : w.second;
        std::istringstream fields(c.fields);
        for (std::string f; fields >> f;) {
            const Span& target = words[static_cast<std::size_t>(f[0] - '0')];
            if (f.substr(2, 5) == "upper") {  // "upper" the first letter, "upperN" letter N
                const std::size_t n = f.size() > 7 ? static_cast<std::size_t>(std::stoi(f.substr(7))) : 0;
                pron::setField(kInp, tokens(kInp, target.first, target.second)[n], field::inp::letcase,
                               pron_test::code("inp", "letcase", "upper"));
                continue;
            }
            const std::size_t eq = f.find('=');
            setWordField(target, f.substr(2, eq - 2).c_str(), f.substr(eq + 1).c_str());
        }
        shortValue(state, sv::dialect) = setup == "other" ? 2
            : setup == "alt"                              ? 1
                                                          : shortValue(state, sv::dialect_english);
        shortValue(state, lsv::pron_variant) = c.variant;
        shortValue(state, lsv::root_count) = setup == "roots2" ? 2 : 1;
        pointerValue(state, pv::word_range_start) = setup == "stretch" ? w.first : nullptr;
        if (setup.rfind("suf=", 0) == 0) {
            ASSERT_EQ(putMorph(state, b, w.second, morph::suf, morph::pa::undef), kRuleSuccess);
            if (setup == "suf=ed") pron::setField(kMorph, morphAfter(b), morph::field::type, morph::ed);
            if (setup == "suf=ing") pron::setField(kMorph, morphAfter(b), morph::field::type, morph::ing);
        }
        // The arguments are passed in pointers no rule reads (51 and 52 are the stretch marks).
        shortValue(state, lsv::lookup_only) = 0;
        longValue(state, kStressPattern) = 0;
        ASSERT_EQ(lexicon_table_4(state, pointer(62, a), pointer(63, b), pointer(64, w.first), pointer(84, w.second)),
                  c.result);
        EXPECT_EQ(phones(a, b), c.phones);
        EXPECT_EQ(longValue(state, kStressPattern), c.pattern);
        TokenNode* word = tokens(kWord, w.first, w.second)[0];
        if (*c.category) {
            EXPECT_EQ(pron::fieldOf(kWord, word, field::word::category),
                      pron_test::code("word", "category", c.category));
        }
        if (*c.number) {
            EXPECT_EQ(pron::fieldOf(kWord, word, field::word::number),
                      *c.number == '-' ? 0 : pron_test::code("word", "number", c.number));
        }
    }
}

// The pronunciation pass over one word looks up that word's roots only: the roots of the next words wait for
// their own pass, where their neighbours are read as theirs ("live" after "record" is read with music after it).
TEST_F(Lexicon, PronunciationPassLooksUpOnlyTheWordsOwnRoots)
{
    auto words = sentence("record the live music");
    for (const Span& w : words) {
        putToken(kMorph, w.first, w.second, morph::root);
        setAssigned(w.first, w.second, morph::pa::rootdict);
    }
    setWordField(words[1], "category", "det");
    setWordField(words[1], "subcat", "def");
    pronunciationPass(words[0]);
    EXPECT_EQ(phones(words[0].first, words[0].second), "r x k c r d");
    EXPECT_EQ(phones(words[2].first, words[3].second), "");
    EXPECT_EQ(morphs(words[2]), "root:rootdict");
    pronunciationPass(words[2]);
    EXPECT_EQ(phones(words[2].first, words[2].second), "l Y v");
}

// An inflected word whose stem is a key of table 4 keeps the stem whole in the word-class pass (no re- or
// de- prefix is stripped from it), and the pronunciation pass reads the stem from table 4 with its ending after
// it; a word whose stem is no key still loses its prefix.
TEST_F(Lexicon, InflectedHeteronymKeepsItsStemForTable4)
{
    struct Case {
        const char* word;
        const char* category;
        const char* morphs;
        const char* phones;
    };
    const Case cases[] = {
        // -s: the stem before the s suffix, looked up again in the pronunciation pass.
        {"records", "noun", "root:dict suffix/s:undef", "r E k R d z"},
        {"records", "verb", "root:dict suffix/s:undef", "r x k a r d z"},
        {"rebels", "verb", "root:dict suffix/s:undef", "r x b E l z"},
        {"refuses", "verb", "root:dict suffix/s:undef", "r I f y u z x z"},
        // -ed, -ing: a doubled consonant, an e that takes -d alone, the plain ending.
        {"rebelled", "verb", "root:dict suffix/ed:undef", "r x b E l d"},
        {"rebelling", "verb", "root:dict suffix/ing:undef", "r x b E l I G"},
        {"refused", "verb", "root:dict suffix/ed:undef", "r I f y u z d"},
        {"refusing", "verb", "root:dict suffix/ing:undef", "r I f y u z I G"},
        {"producing", "verb", "root:dict suffix/ing:undef", "p r x F u s I G"},
        // The nouns refuse and produce have no plural: their inflected forms are the verb whatever the class.
        {"refuses", "noun", "root:dict suffix/s:undef", "r I f y u z x z"},
        {"produces", "noun", "root:dict suffix/s:undef", "p r x F u s x z"},
        {"deserted", "verb", "root:dict suffix/ed:undef", "d I z R F x d"},
        {"resigned", "verb", "root:dict suffix/ed:undef", "r I z Y y n d"},
        // The noun object has no -ing form.
        {"objecting", "noun", "root:dict suffix/ing:undef", "x b d Z E k t I G"},
        {"recorded", "verb", "root:dict", "r x k a r F x d"},
        {"recording", "noun", "root:dict", "r x k a r F I G"},
        // A stem that is no key of table 4 still loses its prefix.
        {"rewrites", "verb", "prefix:undef root:dict suffix/s:undef", "r i r Y y t s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.category);
        TearDown();
        SetUp();
        auto words = sentence(c.word);
        setWordField(words[0], "category", c.category);
        wordClassPass(words[0]);
        shortValue(state, lsv::lexicon_pass) = 2;
        shortValue(state, lsv::lookup_only) = 0;
        pronounceAll();
        EXPECT_EQ(morphs(words[0]), c.morphs);
        EXPECT_EQ(phones(), c.phones);
    }
}

// supposed: its readings by the words around it.
TEST_F(Lexicon, ContextWordSupposedByItsNeighbors)
{
    struct Case {
        const char* text;
        int word;
        int from;  // the window starts after this many letters
        const char* fields;  // "i.field=value ..."
        const char* phraseType;
        const char* phones;
    };
    const Case cases[] = {
        {"i supposed so", 1, 0, "", ".", "s x p o z d"},
        {"presupposed", 0, 3, "", ".", "s x p o z d"},  // the letters before it
        {"what am i supposed to do", 3, 0, "4.subcat=inf", "wh?", "s x p o s t"},
        {"he is not supposed to go", 3, 0, "1.subcat=be 2.category=not 4.subcat=inf", ".", "s x p o s t"},
        {"he is supposed to go", 2, 0, "1.subcat=be 3.subcat=inf", ".", "s x p o s t"},
        {"they supposed to go", 1, 0, "2.subcat=inf", ".", "s x p o z d"},  // neither a question nor after be
        {"the supposed thief", 1, 0, "1.category=adj 2.category=noun", ".", "s x p o z I d"},
        {"the supposed", 1, 0, "1.category=adj", ".", "s x p o z d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        auto words = sentence(c.text, c.phraseType);
        const Span& w = words[static_cast<std::size_t>(c.word)];
        SyncMark* a =
            c.from ? pron::after(tokens(kInp, w.first, w.second)[static_cast<std::size_t>(c.from - 1)]) : w.first;
        std::istringstream fields(c.fields);
        for (std::string f; fields >> f;) {
            const std::size_t eq = f.find('=');
            setWordField(words[static_cast<std::size_t>(f[0] - '0')], f.substr(2, eq - 2).c_str(),
                         f.substr(eq + 1).c_str());
        }
        shortValue(state, sv::dialect) = shortValue(state, sv::dialect_english);
        shortValue(state, lsv::lookup_only) = 0;
        ASSERT_EQ(lexicon_table_5(state, pointer(50, a), pointer(51, w.second)), kRuleSuccess);
        EXPECT_EQ(phones(a, w.second), c.phones);
    }
}

}  // namespace lexicon_test
