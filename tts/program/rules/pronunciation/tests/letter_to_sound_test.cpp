// The letter-to-sound driver and the consonant rules: real English words' consonant spellings to phones
// (silent letters, digraphs, soft and hard c and g, doubled consonants within and across morphs), the
// British endings rewritten before conversion, the word orthography a foreign spelling sets, and the phone
// marks the cleanup leaves. The vowel letters go through their own rules.
#include <gtest/gtest.h>

#include "letter_rules.h"
#include "support/pron_fixture.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::runtime;

namespace pron_test {
namespace {

class LetterToSound : public PronTest {
protected:
    // One English word whose morphs are split at the '|' of `spelling`; every morph a root left without
    // phones unless `assigned` names another phonesAssigned value for it.
    Span word(const std::string& spelling, std::vector<std::string> assigned = {}, std::vector<std::string> names = {})
    {
        TearDown();
        SetUp();
        setLanguage(true);
        std::string letters;
        std::vector<std::size_t> cuts{0};
        for (char c : spelling) {
            if (c == '|') {
                cuts.push_back(letters.size());
            } else {
                letters += c;
            }
        }
        cuts.push_back(letters.size());
        auto words = sentence(letters);
        Span w = words[0];
        auto inp = tokens(kInp, w.first, w.second);
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            SyncMark* a = cuts[k] == 0 ? w.first : pron::after(inp[cuts[k] - 1]);
            SyncMark* b = cuts[k + 1] == letters.size() ? w.second : pron::after(inp[cuts[k + 1] - 1]);
            const std::string name = k < names.size() ? names[k] : "root";
            putToken(kMorph, a, b, code("morph", "name", name.c_str()));
            TokenNode* m = pron::tokenAfter(pron::overMarks(a, kMorph), kMorph);
            const std::string pa = k < assigned.size() ? assigned[k] : "no";
            pron::setField(kMorph, m, 2, code("morph", "phonesAssigned", pa.c_str()));
        }
        shortValue(state, pron::ltss::word_orthography) = 0;
        shortValue(state, pron::ltss::root_count) = static_cast<std::int16_t>(cuts.size() - 1);
        return w;
    }

    std::string convert(const std::string& spelling)
    {
        Span w = word(spelling);
        run(w);
        return phones(w.first, w.second);
    }

    void run(const Span& w)
    {
        pointerValue(state, pv::cur_word_start) = w.first;
        pointerValue(state, pv::cur_word_end) = w.second;
        TypedValue a = pron::pointerValueOf(w.first), b = pron::pointerValueOf(w.second);
        EXPECT_EQ(letter_to_sound(state, &a, &b), kRuleSuccess);
    }

    // The phone stream from a to b has no two adjacent marks except where the morph stream passes the
    // second (a morph boundary).
    int emptyGaps(SyncMark* a, SyncMark* b)
    {
        int gaps = 0;
        for (SyncMark* m = a; m && m != b && markPasses(m, kPhone);) {
            void* node = markForward(m, kPhone);
            if (!node) break;
            if (nodeIsMark(node)) {
                if (!markPasses(asMark(node), kMorph)) ++gaps;
                m = asMark(node);
            } else {
                m = pron::after(asToken(node));
            }
        }
        return gaps;
    }
};

TEST_F(LetterToSound, ConsonantSpellingsOfEnglishWords)
{
    struct Case {
        const char* spelling;
        const char* phones;
    } const cases[] = {
        // silent letters
        {"knit", "n I t"},  // kn-
        {"calm", "k a m"},  // -lm after a
        {"half", "h @ f"},  // -lf
        {"walk", "w c k"},  // -lk
        {"folk", "f o k"},  // -olk
        {"lamb", "l @ m"},  // -mb
        {"hymn", "h I m"},  // -mn
        {"mnemonic", "n E m a n I k"},  // mn-
        {"psalm", "s a m"},  // ps-
        {"write", "r Y t"},  // wr-
        {"debt", "d E t"},  // -bt
        {"night", "n Y t"},  // gh before t
        {"sign", "s Y n"},  // -gn
        {"castle", "k @ s x l"},  // -stle: silent t, syllabic l
        {"listen", "l I s E n"},  // -sten
        // digraphs
        {"phone", "f o n"},
        {"think", "T I n k"},
        {"other", "A D R"},
        {"ship", "S I p"},
        {"church", "C R C"},
        {"chorus", "k o r A s"},  // listed: k
        {"machine", "m @ S i n"},  // listed: ʃ
        {"what", "w a t"},  // wh
        {"khaki", "k a k i"},  // kh
        {"ghost", "g o s t"},  // gh-
        {"edge", "E J"},  // dg
        {"adjust", "@ J A s t"},  // dj
        {"sing", "s I G"},  // ng
        {"school", "s k u l"},  // sch
        {"zhivago", "Z I v @ g o"},  // zh
        // qu and x
        {"queen", "k w i n"},
        {"box", "b a k s"},
        {"anxious", "@ n k S x s"},
        // soft and hard c and g
        {"cat", "k @ t"},
        {"city", "s I t i"},
        {"cycle", "s Y k x l"},
        {"special", "s p E S x l"},
        {"gem", "J E m"},
        {"go", "g o"},
        {"giant", "J Y @ n t"},
        {"magic", "m @ J I k"},
        {"get", "g E t"},  // listed: hard before e
        {"vague", "v @ g"},
        {"religious", "r E l I J x s"},
        // t and s in palatal endings
        {"nation", "n e S a n"},
        {"question", "k w E s C a n"},
        {"nature", "n e C u r"},
        {"match", "m @ C"},  // tch: one tʃ, no t of its own
        {"witch", "w I C"},
        {"vision", "v I Z x n"},
        {"mission", "m I S x n"},
        {"measure", "m E Z u r"},
        {"music", "m y u z I k"},  // listed: z
        {"reason", "r i z a n"},
        // doubled consonants inside a morph: one phone
        {"letter", "l E t R"},
        {"happy", "h @ p i"},
        {"back", "b @ k"},
        {"egg", "E g"},
        {"buzz", "b A z"},
        {"possess", "p a z E s"},
        // further spellings of single rules
        {"psych", "s Y k"},  // morph-initial psych
        {"alf", "@ l f"},  // listed: the l is sounded
        {"padre", "p @ d r i"},  // listed final re
        {"zucchini", "z A k i n i"},  // cch
        {"cappuccino", "k @ p y u C i n o"},  // cc before i
        {"vaccine", "v @ k s i n"},  // listed: k s
        {"prism", "p r I z x m"},  // -sm, its m merged
        {"matthew", "m @ T y u"},  // tth after a
        {"thomas", "t o m @ s"},  // listed: t, silent h
        {"blitz", "b l I t s"},
        {"nietzsche", "n i C"},
        {"my", "m Y"},
        {"gym", "J I m"},
        {"yes", "y E s"},
        {"type", "t Y p"},
        {"myrtle", "m R t x l"},
        {"goodbye", "g u d b Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling);
        EXPECT_EQ(convert(c.spelling), c.phones);
    }
}

TEST_F(LetterToSound, DoubledConsonantAcrossMorphsKeepsBoth)
{
    EXPECT_EQ(convert("hat|trick"), "h @ t t r I k");
    EXPECT_EQ(convert("book|keeper"), "b U k k i p R");
    EXPECT_EQ(convert("bookkeeper"), "b U k i p R");
    // A doubled consonant at the start of a morph: one phone, and the boundary mark stays in the phone stream.
    Span w = word("hat|llama");
    SyncMark* boundary = pron::after(tokens(kInp, w.first, w.second)[2]);
    run(w);
    EXPECT_EQ(phones(w.first, w.second), "h @ t l a m a");
    EXPECT_TRUE(markPasses(boundary, kPhone));
    EXPECT_EQ(phones(w.first, boundary), "h @ t");
    // A soft c before the e of the next morph.
    EXPECT_EQ(convert("fac|et"), "f @ s E t");
}

TEST_F(LetterToSound, SilentLettersLeaveNoEmptyPhoneGap)
{
    for (const char* spelling : {"knight", "what", "psalm", "castle", "lamb", "sign", "hat|trick", "walk|way"}) {
        SCOPED_TRACE(spelling);
        Span w = word(spelling);
        run(w);
        EXPECT_EQ(emptyGaps(w.first, w.second), 0);
    }
}

TEST_F(LetterToSound, SuffixWithoutPhonesBeforeTheLastMorphKeepsItsMarks)
{
    // walk (converted) | e (a suffix without phones) | d (the lexicon's phone): the suffix's empty stretch
    // stays, so the root's closing phone mark is kept.
    Span w = word("walk|e|d", {"no", "dict", "dict"}, {"root", "suffix", "root"});
    auto inp = tokens(kInp, w.first, w.second);
    SyncMark* rootEnd = pron::after(inp[3]);
    SyncMark* suffixEnd = pron::after(inp[4]);
    writePhones(suffixEnd, w.second, "d");
    run(w);
    EXPECT_EQ(phones(w.first, w.second), "w c k d");
    EXPECT_TRUE(markPasses(rootEnd, kPhone));
    EXPECT_TRUE(markPasses(suffixEnd, kPhone));
    // With a second morph after the suffix the empty stretch is merged into the boundary mark.
    w = word("walk|e|d|s", {"no", "dict", "dict", "dict"}, {"root", "suffix", "root", "suffix"});
    inp = tokens(kInp, w.first, w.second);
    rootEnd = pron::after(inp[3]);
    suffixEnd = pron::after(inp[4]);
    writePhones(suffixEnd, pron::after(inp[5]), "d");
    run(w);
    EXPECT_EQ(phones(w.first, w.second), "w c k d");
    EXPECT_FALSE(markPasses(rootEnd, kPhone) && markPasses(suffixEnd, kPhone));
}

TEST_F(LetterToSound, BritishEndingsAreRewrittenBeforeConversion)
{
    struct Case {
        const char* spelling;
        const char* letters;
        const char* phones;
    } const cases[] = {
        {"colour", "color", "k A l A r"},  // -our loses its u
        {"favourite", "favorite", "f @ v a r Y t"},
        {"centre", "center", "s E n t R"},  // -re becomes -er
        {"fibre", "fiber", "f Y b R"},  // -bre only for listed words
        {"analyse", "analyze", "@ n @ l Y z"},  // -yse becomes -yze
        {"contour", "contour", "k a n t u r"},  // listed: kept
        {"acre", "acre", "@ k x r"},  // listed: kept, syllabic r
        {"hour", "hour", "h W r"},  // no consonant and vowel before: kept
        {"timbre", "timbre", "t I m b R"},  // -bre not listed: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling);
        Span w = word(c.spelling);
        run(w);
        std::string letters;
        for (TokenNode* t : tokens(kInp, w.first, w.second)) {
            const int k = frametest::tokenName(kInp, t);
            letters += k >= 1 && k <= 5 ? "aeiou"[k - 1] : k >= 11 && k <= 31 ? "bcdfghjklmnpqrstvwxyz"[k - 11] : '?';
        }
        EXPECT_EQ(letters, c.letters);
        EXPECT_EQ(phones(w.first, w.second), c.phones);
    }
}

TEST_F(LetterToSound, ForeignSpellingsSetTheWordOrthography)
{
    struct Case {
        const char* spelling;
        const char* phones;
        int orthography;
    } const cases[] = {
        {"xiang", "S y @ G", 6},  // pinyin x
        {"hsu", "S u", 6},  // Wade-Giles hs
        {"perez", "p E r E z", 2},  // Spanish -ez
        {"jose", "h o s e", 2},  // listed Spanish j
        {"unique", "y u n i k", 3},  // French -que
        {"champagne", "S @ m p e n", 3},  // listed ch, French -gne
        {"organiz|ation", "c r g @ n I z e S a n", 0},  // -iz- before -ation: English
        {"box", "b a k s", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling);
        EXPECT_EQ(convert(c.spelling), c.phones);
        EXPECT_EQ(shortValue(state, pron::ltss::word_orthography), c.orthography);
    }
}

TEST_F(LetterToSound, OnlyRootsWithoutPhonesAreConverted)
{
    // A root the lexicon pronounced and a suffix morph are left alone; the other root is converted.
    Span w = word("cat|dog|s", {"dict", "no", "no"}, {"root", "root", "suffix"});
    run(w);
    EXPECT_EQ(phones(w.first, w.second), "d c g");
    // Several roots: the orthography starts again at 0 for each.
    w = word("xu|cat");
    run(w);
    EXPECT_EQ(phones(w.first, w.second), "S u k @ t");
    EXPECT_EQ(shortValue(state, pron::ltss::word_orthography), 0);
    // With one root the orthography set before the driver carries on.
    w = word("cat");
    shortValue(state, pron::ltss::word_orthography) = 3;
    run(w);
    EXPECT_EQ(shortValue(state, pron::ltss::word_orthography), 3);
    EXPECT_EQ(pointerValue(state, pron::ltsv::letter_start), pointerValue(state, pv::null_pointer));
}

TEST_F(LetterToSound, LettersWithoutRulesGetNoPhones)
{
    EXPECT_EQ(convert("c4t"), "k t");
    EXPECT_EQ(convert("f"), "f");
    EXPECT_EQ(convert("v"), "v");
}

}  // namespace
}  // namespace pron_test

namespace pron_test {
namespace {

TEST_F(LetterToSound, VowelLettersToPhones)
{
    struct Case {
        const char* spelling;
        const char* phones;
    } const cases[] = {
        // a silent final e makes the vowel before it long; without it the vowel is short
        {"cake", "k e k"},
        {"cat", "k @ t"},
        {"bite", "b Y t"},
        {"bit", "b I t"},
        {"hope", "h o p"},
        {"hop", "h a p"},
        {"cute", "k y u t"},  // the yod after k
        {"cut", "k A t"},
        // digraphs
        {"meet", "m i t"},
        {"boat", "b o t"},
        {"rain", "r e n"},
        {"book", "b U k"},
        {"boy", "b O"},
        {"out", "W t"},
        // no yod after r; one at the start of a morph
        {"rude", "r u d"},
        {"unit", "y u n I t"},
        // r-colouring and listed words
        {"her", "h R"},
        {"car", "k a r"},
        {"father", "f a D R"},  // word list: ɑ
        {"oh", "o"},  // word list: oʊ before a silent final h
        // a single consonant and le make the vowel before them long only where le ends the morph
        {"table", "t e b x l"},
        {"noble", "n o b x l"},
        {"valley", "v @ l i"},
        {"medley", "m E d l i"},
        {"motley", "m a t l i"},
        // listed words the contexts would read otherwise (the unstressed vowels are reduced after stress)
        {"rifle", "r Y f x l"},
        {"liar", "l Y a r"},
        {"lemon", "l E m a n"},
        {"meant", "m E n t"},
        {"polar", "p o l a r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling);
        EXPECT_EQ(convert(c.spelling), c.phones);
    }
}

TEST_F(LetterToSound, VowelsOutsideTheEnglishDialect)
{
    // With the dialect not English the a that no statement matches stays silent, and u loses its yod.
    auto inDialect = [&](const char* spelling, std::int16_t dialect) {
        Span w = word(spelling);
        shortValue(state, pron::psv::dialect) = dialect;
        run(w);
        return phones(w.first, w.second);
    };
    const std::int16_t english = shortValue(state, pron::psv::dialect_english);
    const auto other = static_cast<std::int16_t>(english + 1);
    EXPECT_EQ(inDialect("cat", english), "k @ t");
    EXPECT_EQ(inDialect("cat", other), "k t");
    EXPECT_EQ(inDialect("cake", other), "k e k");  // a statement wrote the vowel
    EXPECT_EQ(inDialect("cute", other), "k u t");
}

}  // namespace
}  // namespace pron_test

namespace pron_test {
namespace {

TEST_F(LetterToSound, PhonesOfTheNextWordDoNotCountAsWritten)
{
    // The next word already has its phones: the vowel and the word-initial consonant of this word still get
    // theirs (a phone after letter_start is looked for inside the morph only).
    TearDown();
    SetUp();
    setLanguage(true);
    auto words = sentence("sit cat");
    Span w = words[0];
    putToken(kMorph, w.first, w.second, code("morph", "name", "root"));
    pron::setField(kMorph, pron::tokenAfter(pron::overMarks(w.first, kMorph), kMorph), 2,
                   code("morph", "phonesAssigned", "no"));
    putToken(kPhone, words[1].first, words[1].second, code("phone", "name", "k"));
    shortValue(state, pron::ltss::word_orthography) = 0;
    shortValue(state, pron::ltss::root_count) = 1;
    run(w);
    EXPECT_EQ(phones(w.first, w.second), "s I t");
}

}  // namespace
}  // namespace pron_test
