// Tests of the English stress rules: placement from the end of a root, the default rule, listed roots, the
// stress shift before a suffix, vowel reduction, flaps inside and across words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexicon_rules.h"
#include "stress_rules.h"
#include "support/pron_fixture.h"
#include "tts/runtime/token_structure.h"

namespace pron_test {
namespace {

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::runtime;

// One letter group of a root: its letters in the word and the phones written over them, and whether a
// syllable ends after it.
struct Group {
    int letters;
    const char* phones;
    bool syllableEnd;
};

class StressRules : public PronTest {
protected:
    void SetUp() override
    {
        PronTest::SetUp();
        ASSERT_EQ(init_defaults_5(state), kRuleSuccess);
        setLanguage(true);
    }

    // A one-root word: the groups' phones over their letters, one syllable token named 0 per syllable, the
    // root morph over the word, vowel_count and morph_start/morph_end set as the syllable rules leave them.
    Span root(const char* text, const std::vector<Group>& groups)
    {
        Span w = sentence(text)[0];
        return rootOf(w, groups);
    }
    Span rootOf(Span w, const std::vector<Group>& groups)
    {
        auto letters = tokens(kInp, w.first, w.second);
        SyncMark* at = w.first;
        SyncMark* syllableStart = w.first;
        std::size_t k = 0;
        int vowels = 0;
        for (const Group& g : groups) {
            k += static_cast<std::size_t>(g.letters);
            SyncMark* to = k >= letters.size() ? w.second : pron::before(letters[k]);
            writePhones(at, to, g.phones);
            for (TokenNode* p : tokens(kPhone, at, to))
                if (stress::isVowelPhone(p)) ++vowels;
            if (g.syllableEnd) {
                putToken(kSyllable, syllableStart, to, 0);
                syllableStart = to;
            }
            at = to;
        }
        putToken(kMorph, w.first, w.second, lex::morph::root);
        shortValue(state, stress::ssv::vowel_count) = static_cast<std::int16_t>(vowels);
        pointerValue(state, stress::spv::morph_start) = w.first;
        pointerValue(state, stress::spv::morph_end) = w.second;
        pointerValue(state, stress::spv::word_start) = w.first;
        pointerValue(state, stress::spv::word_end) = w.second;
        return w;
    }

    // A root of n syllables "ba" (letters and phones b @), named 0.
    Span syllables(int n)
    {
        std::string text;
        std::vector<Group> groups;
        for (int i = 0; i < n; ++i) {
            text += "ba";
            groups.push_back({2, "b @", true});
        }
        return root(text.c_str(), groups);
    }

    std::string names(const Span& w)
    {
        std::string out;
        for (TokenNode* t : tokens(kSyllable, w.first, w.second))
            out += (out.empty() ? "" : " ") + std::to_string(pron::nameOf(kSyllable, t));
        return out;
    }
    std::string phoneStress(const Span& w)
    {
        std::string out;
        for (TokenNode* t : tokens(kPhone, w.first, w.second))
            if (stress::isVowelPhone(t))
                out += (out.empty() ? "" : " ") + std::to_string(pron::fieldOf(kPhone, t, field::phone::stress));
        return out;
    }
    // The phones of each syllable of the word, "k A l | R".
    std::string syllablePhones(const Span& w)
    {
        std::string out;
        for (TokenNode* syl : tokens(kSyllable, w.first, w.second))
            out += (out.empty() ? "" : " | ") + phones(pron::before(syl), pron::after(syl));
        return out;
    }
    // The word-class root stress over root r; the names of its syllables. (Unlike nameSyllables, this keeps
    // every pointer variable, such as the stretch's first word.)
    std::string wordClassStress(const Span& r)
    {
        TypedValue p = pron::pointerValueOf(r.first), q = pron::pointerValueOf(r.second);
        EXPECT_EQ(root_stress_wordclass(state, &p, &q), kRuleSuccess);
        return names(r);
    }
    // The syllable rules over the word (the root walk, the listed rules and the stress groups).
    void nameSyllables(const Span& w)
    {
        ASSERT_EQ(syllable_rules(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    }
    void setStress(const Span& w, const std::vector<int>& names)
    {
        auto syl = tokens(kSyllable, w.first, w.second);
        ASSERT_EQ(syl.size(), names.size());
        for (std::size_t i = 0; i < syl.size(); ++i) pron::setField(kSyllable, syl[i], field::name, names[i]);
        ASSERT_EQ(phone_stress_assign(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    }
    void fromEnd(bool alternating, std::int16_t n, std::int16_t k)
    {
        TypedValue nv = pron::shortValueOf(n), kv = pron::shortValueOf(k);
        ASSERT_EQ(alternating ? stress_from_end_alternating(state, &nv, &kv) : stress_from_end(state, &nv, &kv),
                  kRuleSuccess);
    }
};

TEST_F(StressRules, PlacementCountedFromTheLastVowelSyllable)
{
    struct Case {
        const char* name;
        int syllables;
        bool alternating;
        std::int16_t n, k;
        bool demoted;
        const char* expected;
    };
    const Case cases[] = {
        {"alternating, five syllables, two back", 5, true, 1, 2, false, "2 0 1 0 0"},
        {"alternating, seven syllables, one back", 7, true, 1, 1, false, "0 2 0 2 0 1 0"},
        {"alternating, secondary on the second syllable makes the first primary", 3, true, 2, 1, false, "1 2 0"},
        {"two syllables: the first is primary", 2, false, 1, 1, false, "1 0"},
        {"two syllables: primary even when demoted", 2, false, 1, 1, true, "1 0"},
        {"secondary on the second syllable: the first is primary", 3, false, 2, 1, false, "1 2 0"},
        {"four syllables in a four-vowel word: primary third, secondary first", 4, false, 1, 1, false, "2 0 1 0"},
        {"three syllables: primary second, nothing more", 3, false, 1, 1, false, "0 1 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Span w = syllables(c.syllables);
        shortValue(state, stress::ssv::stress_demoted) = c.demoted ? 1 : 0;
        fromEnd(c.alternating, c.n, c.k);
        EXPECT_EQ(names(w), c.expected);
    }
}

TEST_F(StressRules, DefaultStressByTheWeightOfTheSyllableBeforeTheLast)
{
    struct Case {
        const char* word;
        std::vector<Group> groups;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // Two syllables: the first, whatever its weight.
        {"rabbit", {{2, "r @", true}, {4, "b I t", true}}, "1 0"},
        {"abhor", {{2, "x b", true}, {3, "h c r", true}}, "1 0"},
        // A closed syllable before the last is heavy and takes the stress ("addendum").
        {"addendum", {{1, "x", true}, {3, "d E n", true}, {4, "d x m", true}}, "0 1 0"},
        // A light one passes it back ("talisman").
        {"talisman", {{2, "t @", true}, {2, "l X", true}, {4, "s m x n", true}}, "1 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        Span w = root(c.word, c.groups);
        nameSyllables(w);
        EXPECT_EQ(names(w), c.expected);
    }
}

TEST_F(StressRules, ListedRoots)
{
    struct Case {
        const char* word;
        int syllables;
        const char* expected;
    };
    const Case cases[] = {
        {"fourteen", 2, "1 1"},  // first two syllables primary
        {"fifteen", 2, "2 1"},
        {"sunday", 2, "1 2"},
        {"chinese", 2, "2 1"},
        {"seventeen", 3, "1 0 1"},
        // A four-syllable root of the same list keeps its four syllables, the fourth unstressed.
        {"kindergarten", 4, "1 0 1 0"},
        {"kangaroo", 3, "2 0 1"},
        {"alligator", 4, "1 0 2 0"},
        {"macaroni", 4, "2 0 1 0"},
        {"hippopotamus", 5, "2 0 1 0 0"},
        {"amphitheater", 5, "1 0 2 0 0"},  // the one twelve-letter root
        {"banana", 3, "0 1 0"},
        // In the penultimate-secondary list and in the antepenultimate list: the first wins.
        {"grandfather", 3, "1 2 0"},
        {"camera", 3, "1 0 0"},
        {"hotel", 2, "0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        // One syllable per letter group, the letters split evenly enough for the list test.
        const int letters = static_cast<int>(std::string(c.word).size());
        std::vector<Group> groups;
        for (int i = 0; i < c.syllables; ++i) {
            const int n = i + 1 < c.syllables ? letters / c.syllables : letters - (letters / c.syllables) * i;
            groups.push_back({n, "b @", true});
        }
        Span w = root(c.word, groups);
        nameSyllables(w);
        EXPECT_EQ(names(w), c.expected);
        EXPECT_EQ(tokens(kSyllable, w.first, w.second).size(), static_cast<std::size_t>(c.syllables));
    }
}

TEST_F(StressRules, EndingGroups)
{
    struct Case {
        const char* word;
        std::vector<int> letters;  // letters per syllable
        std::int16_t orthography;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"realize", {2, 2, 3}, 0, "1 0 2"},  // a final secondary, the primary two syllables before
        {"satellite", {3, 2, 4}, 0, "1 0 2"},
        {"electricity", {1, 3, 3, 2, 2}, 0, "2 0 1 0 0"},  // the primary three syllables from the end
        {"philosophy", {3, 2, 2, 3}, 0, "0 1 0 0"},
        {"dictionary", {3, 3, 3, 1}, 0, "1 0 2 0"},  // a secondary before the last syllable
        {"fantastic", {3, 3, 3}, 0, "0 1 0"},  // the syllable before the last
        {"piano", {2, 1, 2}, 0, "0 1 0"},
        {"sombrero", {3, 3, 2}, 0, "0 1 0"},
        {"argentina", {2, 3, 2, 2}, 0, "2 0 1 0"},
        // Endings that carry the stress, and French loans.
        {"mountaineer", {4, 3, 4}, 0, "2 0 1"},
        {"referee", {2, 2, 3}, 0, "2 0 1"},
        {"coffee", {3, 3}, 0, "1 0"},
        {"picturesque", {3, 3, 5}, 0, "2 0 1"},
        {"bouquet", {3, 4}, 0, "0 1"},
        // -ative: two syllables back after a cluster or in three syllables, three back after one consonant.
        {"relative", {2, 2, 4}, 0, "1 0 0"},
        {"conservative", {3, 3, 2, 4}, 0, "0 1 0 0"},
        {"decorative", {2, 2, 2, 4}, 0, "1 0 0 0"},
        {"imaginative", {1, 3, 2, 1, 4}, 0, "0 1 0 0 0"},
        // Spanish orthography: -uel after g is stressed at the end, other endings on the penultimate.
        {"miguel", {2, 4}, 2, "0 1"},
        {"toledo", {2, 2, 2}, 2, "0 1 0"},
        // The same ending without Spanish orthography goes on to the later groups and the default.
        {"miguel", {2, 4}, 0, "1 0"},
        // Long roots: -ation after -iliz- or -fic- is stressed on the syllable before the last.
        {"civilization", {2, 2, 2, 2, 4}, 0, "2 0 0 1 0"},
        {"identification", {1, 2, 2, 2, 2, 2, 4}, 0, "0 0 2 0 0 1 0"},
        // -ial and -ious after c, t, s, g, n; -ation after one closed syllable: a secondary before it.
        {"special", {3, 4}, 0, "1 0"},
        {"delicious", {2, 2, 5}, 0, "0 1 0"},
        {"dictation", {3, 2, 4}, 0, "2 1 0"},
        // -ient inside the last syllable: the syllable before it ("efficient").
        {"efficient", {2, 2, 5}, 0, "0 1 0"},
        // -escent, -endent, -endum, -uendo: the syllable before the last.
        {"adolescent", {1, 2, 3, 4}, 0, "2 0 1 0"},
        {"independent", {2, 2, 3, 4}, 0, "2 0 1 0"},
        {"referendum", {2, 2, 3, 3}, 0, "2 0 1 0"},
        {"innuendo", {2, 2, 2, 2}, 0, "2 0 1 0"},
        // -ama, not after n.
        {"alabama", {1, 2, 2, 2}, 0, "2 0 1 0"},
        {"panama", {2, 2, 2}, 0, "1 0 0"},
        // Antepenultimate endings: -nger after a, e, i; -ington; -ology, -onomist, -metry after a vowel; -icon.
        {"passenger", {3, 2, 4}, 0, "1 0 0"},
        {"kissinger", {3, 3, 3}, 0, "1 0 0"},
        {"washington", {4, 3, 3}, 0, "1 0 0"},
        {"biology", {2, 1, 2, 2}, 0, "0 1 0 0"},
        {"economist", {1, 2, 2, 4}, 0, "0 1 0 0"},
        {"geometry", {2, 1, 2, 3}, 0, "0 1 0 0"},
        {"lexicon", {3, 2, 2}, 0, "1 0 0"},
        // A secondary before -ory in long roots.
        {"observatory", {2, 3, 2, 2, 2}, 0, "0 1 0 2 0"},
        // Final stress: French and -ee endings, -ade, -ese after n, -ois, -eer, -oo after a cluster or z.
        {"cigarette", {3, 2, 4}, 0, "2 0 1"},
        {"lemonade", {2, 2, 4}, 0, "2 0 1"},
        {"persuade", {3, 5}, 0, "0 1"},
        {"japanese", {2, 2, 4}, 0, "2 0 1"},
        {"illinois", {2, 2, 4}, 0, "2 0 1"},
        {"engineer", {2, 2, 4}, 0, "2 0 1"},
        {"shampoo", {4, 3}, 0, "2 1"},
        {"kazoo", {2, 3}, 0, "0 1"},
        {"igloo", {2, 3}, 0, "1 0"},
        {"guarantee", {3, 2, 4}, 0, "2 0 1"},
        // -ign: final, and the promotion of a listed first syllable is refused ("benign").
        {"campaign", {3, 5}, 0, "2 1"},
        {"benign", {2, 4}, 0, "0 1"},
        // -ise and -ay: final in two vowels, a final secondary in longer roots; -iose two syllables back.
        {"advertise", {2, 3, 4}, 0, "1 0 2"},
        {"holiday", {2, 2, 3}, 0, "1 0 2"},
        {"grandiose", {4, 2, 3}, 0, "1 0 0"},
        // French endings stressed at the end ("adverse", "release", "belief", "cologne", "espouse"; not
        // "mischief"); in a French word of three vowels after de- and a consonant the first syllable stays
        // unstressed ("Desjardins").
        {"adverse", {2, 5}, 0, "0 1"},
        {"release", {2, 5}, 0, "0 1"},
        {"belief", {2, 4}, 0, "0 1"},
        {"mischief", {3, 5}, 0, "1 0"},
        {"cologne", {2, 5}, 0, "0 1"},
        // A vowel and two consonants opening the root ask for the promotion of its first syllable.
        {"espouse", {3, 4}, 0, "2 1"},
        {"desjardins", {3, 3, 4}, 3, "0 0 1"},
        // French orthography: -et is final.
        {"cabaret", {2, 2, 3}, 3, "2 0 1"},
        // French roots in -bre.
        {"macabre", {2, 2, 3}, 3, "0 1 0"},
        {"macabre", {2, 2, 3}, 0, "1 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        std::vector<Group> groups;
        for (int n : c.letters) groups.push_back({n, "b @", true});
        Span w = root(c.word, groups);
        shortValue(state, stress::ssv::word_orthography) = c.orthography;
        nameSyllables(w);
        EXPECT_EQ(names(w), c.expected);
    }
}

TEST_F(StressRules, FrenchEndingMakesTheWordFrench)
{
    std::vector<Group> groups = {{2, "b @", true}, {5, "b @", true}};
    Span w = root("release", groups);
    nameSyllables(w);
    EXPECT_EQ(names(w), "0 1");
    EXPECT_EQ(shortValue(state, stress::ssv::word_orthography), 3);
    TearDown();
    SetUp();
    Span v = root("mischief", {{3, "b @", true}, {5, "b @", true}});
    nameSyllables(v);
    EXPECT_EQ(shortValue(state, stress::ssv::word_orthography), 0);
}

TEST_F(StressRules, UnstressedFirstSyllablePromotedByItsLettersAndPhones)
{
    struct Case {
        const char* word;
        std::vector<Group> groups;
        std::vector<int> stress;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // A first syllable closed by ɛ and l, r, k, d, s, or by ɔ l after consonants.
        {"elmira",
         {{1, "E", false}, {1, "l", true}, {1, "m", false}, {1, "i", true}, {1, "r", false}, {1, "x", true}},
         {0, 1, 0},
         "2 1 0"},
        // "ar" closing the syllable after consonants ("harpoon"), "oc" ("October"), u before a consonant and
        // a vowel ("museum"), "trans".
        {"harpoon", {{1, "h", false}, {2, "a r", true}, {1, "p", false}, {3, "u n", true}}, {0, 1}, "2 1"},
        {"october",
         {{1, "a", false}, {1, "k", true}, {1, "t", false}, {1, "o", true}, {1, "b", false}, {2, "R", true}},
         {0, 1, 0},
         "2 1 0"},
        {"museum",
         {{1, "m", false}, {1, "y u", true}, {1, "z", false}, {1, "i", true}, {2, "x m", true}},
         {0, 1, 0},
         "2 1 0"},
        {"transition", {{4, "t r @ n", true}, {2, "z I", true}, {4, "S x n", true}}, {0, 1, 0}, "2 1 0"},
        {"mastectomy",
         {{3, "m @ s", true}, {3, "t E k", true}, {2, "t x", true}, {2, "m i", true}},
         {0, 1, 0, 0},
         "2 1 0 0"},
        // c before "on" keeps the schwa ("control"); a stressed first syllable or an unstressed second one
        // leaves the root alone.
        {"control", {{3, "k x n", true}, {4, "t r o l", true}}, {0, 1}, "0 1"},
        {"harpoon", {{1, "h", false}, {2, "a r", true}, {1, "p", false}, {3, "u n", true}}, {1, 0}, "1 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        Span w = root(c.word, c.groups);
        setStress(w, c.stress);
        shortValue(state, stress::ssv::root_syllable_count) = static_cast<std::int16_t>(c.stress.size());
        final_stress_adjust(state, pointer(50, w.first));
        EXPECT_EQ(names(w), c.expected);
    }
}

TEST_F(StressRules, EntiateKeepsAFinalSecondaryAndThePrimaryOnTheHeavySyllableBefore)
{
    Span w = root("differentiate",
                  {{3, "d I f", true}, {3, "x r", true}, {2, "E n", true}, {2, "S i", true}, {3, "e t", true}});
    nameSyllables(w);
    EXPECT_EQ(names(w), "0 0 1 0 2");
}

TEST_F(StressRules, InitialStressPatterns)
{
    struct Case {
        std::int16_t m;
        bool demoted;
        const char* expected;
    };
    const Case cases[] = {
        {1, false, "1 0 0"},
        {2, false, "0 1 0"},
        {3, false, "1 2 0"},
        {4, false, "2 1 0"},
        // Only the inserts follow stress_demoted; the value-list writes keep their names.
        {3, true, "2 2 0"},
        {4, true, "2 2 0"},
        {9, false, "0 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m);
        TearDown();
        SetUp();
        Span w = syllables(3);
        shortValue(state, stress::ssv::stress_demoted) = c.demoted ? 1 : 0;
        TypedValue p = pron::shortValueOf(0), m = pron::shortValueOf(c.m);
        ASSERT_EQ(initial_stress_pattern(state, &p, &m), kRuleSuccess);
        EXPECT_EQ(names(w), c.expected);
    }
}

TEST_F(StressRules, HeteronymRootsByWordClass)
{
    struct Case {
        const char* word;
        std::vector<Group> groups;
        const char* category;
        const char* expected;
        const char* phones;
    };
    const std::vector<Case> cases = {
        {"record", {{2, "r E", true}, {4, "k R d", true}}, "noun", "1 0", nullptr},
        {"record", {{2, "r E", true}, {4, "k R d", true}}, "verb", "0 1", nullptr},
        {"increase", {{2, "I n", true}, {6, "k r i s", true}}, "noun", "1 2", nullptr},
        {"increase", {{2, "I n", true}, {6, "k r i s", true}}, "verb", "0 1", nullptr},
        {"insult", {{2, "I n", true}, {4, "s A l t", true}}, "noun", "1 2", nullptr},
        {"insult", {{2, "I n", true}, {4, "s A l t", true}}, "verb", "2 1", nullptr},
        {"estimate", {{2, "E s", true}, {2, "t x", true}, {4, "m e t", true}}, "verb", "1 0 2", nullptr},
        {"estimate", {{2, "E s", true}, {2, "t x", true}, {4, "m e t", true}}, "noun", "1 0 0", nullptr},
        {"associate",
         {{1, "x", true}, {2, "s o", true}, {2, "S i", true}, {4, "e t", true}},
         "verb",
         "0 1 0 2",
         "x s o S i e t"},
        // The noun reduces -ate and is stressed three syllables from the end.
        {"associate",
         {{1, "x", true}, {2, "s o", true}, {2, "S i", true}, {4, "e t", true}},
         "noun",
         "0 1 0 0",
         "x s o S i x t"},
        // A verb with a full first vowel: 2 1 (list 419).
        {"upgrade", {{2, "A p", true}, {5, "g r e d", true}}, "noun", "1 2", nullptr},
        {"upgrade", {{2, "A p", true}, {5, "g r e d", true}}, "verb", "2 1", nullptr},
        // Chiefly a verb in -ate (list 422): the verb keeps -ate secondary, the noun reduces it.
        {"initiate",
         {{1, "I", true}, {2, "n I", true}, {2, "S i", true}, {3, "e t", true}},
         "verb",
         "0 1 0 2",
         "I n I S i e t"},
        {"initiate",
         {{1, "I", true}, {2, "n I", true}, {2, "S i", true}, {3, "e t", true}},
         "noun",
         "0 1 0 0",
         "I n I S i x t"},
        {"protest", {{3, "p r o", true}, {4, "t E s t", true}}, "noun", "1 2", nullptr},
        {"protest", {{3, "p r o", true}, {4, "t E s t", true}}, "verb", "2 1", nullptr},
        // The month against the adjective.
        {"august", {{1, "c", true}, {5, "g x s t", true}}, "noun", "1 0", nullptr},
        {"august", {{1, "c", true}, {5, "g x s t", true}}, "adj", "2 1", nullptr},
        {"compact", {{3, "k a m", true}, {4, "p @ k t", true}}, "noun", "1 0", nullptr},
        {"compact", {{3, "k a m", true}, {4, "p @ k t", true}}, "verb", "0 1", nullptr},
        {"combine", {{3, "k a m", true}, {4, "b Y n", true}}, "noun", "1 0", nullptr},
        {"combine", {{3, "k a m", true}, {4, "b Y n", true}}, "verb", "0 1", nullptr},
        {"rampage", {{3, "r @ m", true}, {4, "p e J", true}}, "noun", "1 2", nullptr},
        {"rampage", {{3, "r @ m", true}, {4, "p e J", true}}, "verb", "0 1", nullptr},
        {"upset", {{2, "A p", true}, {3, "s E t", true}}, "noun", "1 2", nullptr},
        {"upset", {{2, "A p", true}, {3, "s E t", true}}, "adj", "0 1", nullptr},
        {"attribute", {{1, "@", true}, {3, "t r I", true}, {5, "b y u t", true}}, "noun", "1 0 2", nullptr},
        {"attribute", {{1, "@", true}, {3, "t r I", true}, {5, "b y u t", true}}, "verb", "0 1 0", nullptr},
        {"separate", {{2, "s E", true}, {2, "p R", true}, {4, "e t", true}}, "adj", "1 0 0", "s E p R x t"},
        {"separate", {{2, "s E", true}, {2, "p R", true}, {4, "e t", true}}, "verb", "1 0 2", "s E p R e t"},
        {"graduate", {{2, "g r", false}, {2, "@ J", true}, {1, "u", true}, {3, "e t", true}}, "noun", "1 0 0", nullptr},
        {"graduate", {{2, "g r", false}, {2, "@ J", true}, {1, "u", true}, {3, "e t", true}}, "verb", "1 0 2", nullptr},
        // The noun ends in s, the verb in z.
        {"abuse", {{1, "x", true}, {4, "b y u z", true}}, "noun", "0 1", "x b y u s"},
        {"abuse", {{1, "x", true}, {4, "b y u z", true}}, "verb", "0 1", "x b y u z"},
        {"refuse", {{2, "r E", true}, {4, "f y u z", true}}, "noun", "1 2", "r E f y u s"},
        {"refuse", {{2, "r E", true}, {4, "f y u z", true}}, "verb", "0 1", "r E f y u z"},
        // The adjective ends in s, the verb in z.
        {"diffuse", {{2, "d I", true}, {5, "f y u z", true}}, "adj", "0 1", "d I f y u s"},
        {"diffuse", {{2, "d I", true}, {5, "f y u z", true}}, "verb", "0 1", "d I f y u z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.category);
        TearDown();
        SetUp();
        Span w = root(c.word, c.groups);
        setWordField(w, "category", c.category);
        nameSyllables(w);
        EXPECT_EQ(names(w), c.expected);
        if (c.phones) {
            EXPECT_EQ(phones(w.first, w.second), c.phones);
        }
    }
}

TEST_F(StressRules, UnstressedFirstSyllablePromoted)
{
    struct Case {
        const char* word;
        std::vector<int> letters;
        std::vector<int> before;
        bool onsetFlag;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"taxonomy", {3, 2, 1, 2}, {0, 1, 0, 0}, false, "2 1 0 0"},  // consonants, a vowel and x
        {"orchestral", {2, 4, 4}, {0, 1, 0}, false, "2 1 0"},  // or- closed by its r
        {"banana", {2, 2, 2}, {0, 1, 0}, false, "0 1 0"},
        {"banana", {2, 2, 2}, {0, 1, 0}, true, "2 1 0"},  // the letter rules asked for it
        {"oration", {1, 2, 4}, {0, 1, 0}, true, "0 1 0"},  // listed: stays unstressed
        {"taxonomy", {3, 2, 1, 2}, {1, 0, 0, 0}, false, "1 0 0 0"},  // the first is stressed already
        {"taxonomy", {3, 2, 1, 2}, {0, 0, 1, 0}, false, "0 0 1 0"},  // the second is unstressed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        std::vector<Group> groups;
        for (int n : c.letters) groups.push_back({n, "b @", true});
        Span w = root(c.word, groups);
        setStress(w, c.before);
        shortValue(state, stress::ssv::lts_onset_flag) = c.onsetFlag ? 1 : 0;
        final_stress_adjust(state, pointer(50, w.first));
        EXPECT_EQ(names(w), c.expected);
    }
}

TEST_F(StressRules, MorphOnsetsBeforeOse)
{
    for (const auto& [word, expected] : std::vector<std::pair<const char*, int>>{{"those", kRuleSuccess},
                                                                                 {"suppose", kRuleSuccess},
                                                                                 {"oppose", kRuleSuccess},
                                                                                 {"compose", kRuleSuccess},
                                                                                 {"dose", kRuleFailed},
                                                                                 {"sose", kRuleFailed},
                                                                                 {"morose", kRuleFailed}}) {
        SCOPED_TRACE(word);
        TearDown();
        SetUp();
        Span w = sentence(word)[0];
        pointerValue(state, stress::spv::morph_start) = w.first;
        EXPECT_EQ(morph_onset_test(state), expected);
    }
}

TEST_F(StressRules, LetterMatchedRootTakesItsSecondSyllable)
{
    Span w = syllables(3);
    shortValue(state, stress::ssv::letter_match_found) = 1;
    nameSyllables(w);
    EXPECT_EQ(names(w), "0 1 0");
}

TEST_F(StressRules, StressMovesToTheLastRootSyllableBeforeIcal)
{
    for (const char* suffix : {"ical", "ic"}) {
        SCOPED_TRACE(suffix);
        TearDown();
        SetUp();
        const std::string text = std::string("alphabet") + suffix;
        Span w = sentence(text.c_str())[0];
        auto letters = tokens(kInp, w.first, w.second);
        SyncMark* rootEnd = pron::before(letters[8]);
        Span r = rootOf({w.first, rootEnd}, {{2, "@ l", true}, {3, "f x", true}, {3, "b E t", true}});
        putToken(kMorph, rootEnd, w.second, lex::morph::suf);
        putToken(kSyllable, rootEnd, w.second, 0);
        setStress(r, {1, 0, 2});
        pointerValue(state, stress::spv::last_syllable_end) = rootEnd;
        ASSERT_EQ(stress_shift_before_suffix(state), kRuleSuccess);
        const bool shifted = std::string(suffix) == "ical";
        EXPECT_EQ(names(r), shifted ? "2 0 1" : "1 0 2");
        EXPECT_EQ(phoneStress(r), shifted ? "2 0 1" : "1 0 2");
    }
}

TEST_F(StressRules, UnstressedFullVowelsReduce)
{
    struct Case {
        const char* word;
        std::vector<Group> groups;
        std::vector<int> stress;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // -ous is read with schwa.
        {"famous", {{2, "f e", true}, {1, "m", false}, {2, "A", false}, {1, "s", true}}, {1, 0}, "f e m x s"},
        // i before a velar or an alveolar other than l is barred i.
        {"music",
         {{1, "m y", false}, {1, "u", true}, {1, "z", false}, {1, "I", false}, {1, "k", true}},
         {1, 0},
         "m y u z X k"},
        {"solid",
         {{1, "s", false}, {1, "a", true}, {1, "l", false}, {1, "I", false}, {1, "d", true}},
         {1, 0},
         "s a l X d"},
        // A final -es and -ed take barred i.
        {"wanted", {{3, "w a n", true}, {1, "t", false}, {1, "E", false}, {1, "d", true}}, {1, 0}, "w a n t X d"},
        // A morph-initial a before d is schwa.
        {"adopt", {{1, "@", true}, {1, "d", false}, {3, "a p t", true}}, {0, 1}, "x d a p t"},
        // A long vowel ending the root's open first syllable before the main stress keeps its quality.
        {"obey", {{1, "o", true}, {1, "b", false}, {2, "e", true}}, {0, 1}, "o b e"},
        // Reduced vowels and stressed vowels stay.
        {"sofa", {{1, "s", false}, {1, "o", true}, {1, "f", false}, {1, "x", true}}, {1, 0}, "s o f x"},
        // A vowel before another vowel keeps its quality (the lax i becomes tense).
        {"react", {{1, "r", false}, {1, "I", true}, {1, "@", false}, {2, "k t", true}}, {0, 1}, "r i @ k t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        Span w = root(c.word, c.groups);
        setStress(w, c.stress);
        ASSERT_EQ(root_phone_rules(state), kRuleSuccess);
        EXPECT_EQ(phones(w.first, w.second), c.expected);
    }
}

TEST_F(StressRules, NoReductionInAMonosyllableOrOutsideTheEnglishDialect)
{
    Span w = root("cat", {{3, "k @ t", true}});
    setStress(w, {0});
    ASSERT_EQ(root_phone_rules(state), kRuleSuccess);
    EXPECT_EQ(phones(w.first, w.second), "k @ t");
    TearDown();
    SetUp();
    Span v = root("famous", {{2, "f e", true}, {1, "m", false}, {2, "A", false}, {1, "s", true}});
    setStress(v, {1, 0});
    shortValue(state, stress::ssv::dialect) = 1;
    shortValue(state, stress::ssv::dialect_english) = 0;
    ASSERT_EQ(root_phone_rules(state), kRuleSuccess);
    EXPECT_EQ(phones(v.first, v.second), "f e m A s");
}

TEST_F(StressRules, StressDriverCopiesNamesAndFlapsAnUnstressedT)
{
    // "water": w c | t R, the t before the unstressed syllable is the flap ghosting t.
    Span w = root("water", {{2, "w c", true}, {1, "t", false}, {2, "R", true}});
    auto syl = tokens(kSyllable, w.first, w.second);
    pron::setField(kSyllable, syl[0], field::name, 1);
    ASSERT_EQ(stress_syllables(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(phones(w.first, w.second), "w c F R");
    EXPECT_EQ(phoneStress(w), "1 0");
    auto ph = tokens(kPhone, w.first, w.second);
    EXPECT_EQ(pron::fieldOf(kPhone, ph[2], field::phone::diaph_ghost), 1);
    // Before a stressed syllable the t stays ("attack").
    TearDown();
    SetUp();
    Span v = root("attack", {{1, "x", true}, {2, "t", false}, {3, "@ k", true}});
    syl = tokens(kSyllable, v.first, v.second);
    pron::setField(kSyllable, syl[1], field::name, 1);
    ASSERT_EQ(stress_syllables(state, pointer(50, v.first), pointer(51, v.second)), kRuleSuccess);
    EXPECT_EQ(phones(v.first, v.second), "x t @ k");
}

TEST_F(StressRules, BarredIAndRMergeIntoTheRColoredVowel)
{
    // Inside a syllable the two phones become one.
    Span w = root("cider", {{1, "s", false}, {1, "Y", true}, {1, "d", false}, {2, "X r", true}});
    auto syl = tokens(kSyllable, w.first, w.second);
    pron::setField(kSyllable, syl[0], field::name, 1);
    ASSERT_EQ(stress_syllables(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(phones(w.first, w.second), "s Y F R");
    // Across a syllable boundary the boundary moves after the r when a morph boundary lies there
    // ("vapor|ize"), and the utterance goes on; without one nothing changes.
    for (bool suffix : {true, false}) {
        SCOPED_TRACE(suffix);
        TearDown();
        SetUp();
        Span v = sentence("vaporize")[0];
        auto letters = tokens(kInp, v.first, v.second);
        SyncMark* cut = pron::before(letters[5]);
        Span r = rootOf({v.first, suffix ? cut : v.second}, {{2, "v e", true}, {2, "p X", true}, {1, "r", false}});
        writePhones(cut, v.second, "Y z");
        auto rootSyl = tokens(kSyllable, r.first, cut);
        ASSERT_EQ(rootSyl.size(), 2u);
        // The last syllable "rize" starts before the r.
        putToken(kSyllable, pron::after(rootSyl[1]), v.second, 0);
        if (suffix) putToken(kMorph, cut, v.second, lex::morph::suf);
        TypedValue p = pron::pointerValueOf(pron::before(tokens(kPhone, v.first, v.second)[3])), q = p;
        const int result = phone_pair_merge(state, &p, &q);
        EXPECT_EQ(result, suffix ? kRuleSuccess : kRuleFailed);
        EXPECT_EQ(phones(v.first, v.second), suffix ? "v e p R Y z" : "v e p X r Y z");
        EXPECT_EQ(tokens(kSyllable, v.first, v.second).size(), 3u);
    }
}

TEST_F(StressRules, WordFinalStopBeforeAVowelInitialWordIsAFlap)
{
    struct Case {
        const char* text;
        const char* first;
        const char* second;
        const char* expected;
    };
    const Case cases[] = {
        {"get it", "g E t", "I t", "g E F I t"},
        {"bad apple", "b @ d", "@ p x l", "b @ F @ p x l"},
        {"get up", "g E t", "A p", "g E F A p"},
        // Before a consonant, or at the end of the phrase, the stop stays.
        {"get back", "g E t", "b @ k", "g E t b @ k"},
        // After a consonant other than r it stays too.
        {"left it", "l E f t", "I t", "l E f t I t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        auto words = sentence(c.text);
        writePhones(words[0].first, words[0].second, c.first);
        writePhones(words[1].first, words[1].second, c.second);
        ASSERT_EQ(english_word_stress(state, pointer(96, words[0].first), pointer(97, words[1].second)), kRuleSuccess);
        EXPECT_EQ(phones(), c.expected);
    }
}

TEST_F(StressRules, WeakHWordAfterAFlapLosesItsH)
{
    auto words = sentence("get him");
    writePhones(words[0].first, words[0].second, "g E t");
    writePhones(words[1].first, words[1].second, "h I m");
    // A stressed "him" keeps its h and the t stays.
    ASSERT_EQ(english_word_stress(state, pointer(96, words[0].first), pointer(97, words[1].second)), kRuleSuccess);
    EXPECT_EQ(phones(), "g E t h I m");
    TearDown();
    SetUp();
    words = sentence("get him");
    writePhones(words[0].first, words[0].second, "g E t");
    writePhones(words[1].first, words[1].second, "h I m");
    pron::setField(kWord, tokens(kWord, words[1].first, words[1].second)[0], field::word::stress_level, -1);
    ASSERT_EQ(english_word_stress(state, pointer(96, words[0].first), pointer(97, words[1].second)), kRuleSuccess);
    EXPECT_EQ(phones(), "g E F I m");
}

TEST_F(StressRules, WeakAndLosesItsDInsideAPhraseAndGlottalOnsets)
{
    // "cats and dogs", "and" weak: its d goes; the first word of a text keeps its d.
    auto words = sentence("cats and dogs");
    writePhones(words[0].first, words[0].second, "k @ t s");
    writePhones(words[1].first, words[1].second, "x n d");
    writePhones(words[2].first, words[2].second, "d a g z");
    pron::setField(kWord, tokens(kWord, words[1].first, words[1].second)[0], field::word::stress_level, -1);
    // Each word is its own stretch, as the pronunciation phase hands them out.
    for (const Span& w : words)
        ASSERT_EQ(english_word_stress(state, pointer(96, w.first), pointer(97, w.second)), kRuleSuccess);
    EXPECT_EQ(phones(), "k @ t s x n d a g z");
    TearDown();
    SetUp();
    words = sentence("and dogs");
    writePhones(words[0].first, words[0].second, "x n d");
    writePhones(words[1].first, words[1].second, "d a g z");
    pron::setField(kWord, tokens(kWord, words[0].first, words[0].second)[0], field::word::stress_level, -1);
    for (const Span& w : words)
        ASSERT_EQ(english_word_stress(state, pointer(96, w.first), pointer(97, w.second)), kRuleSuccess);
    EXPECT_EQ(phones(), "x n d d a g z");
    // Glottal onsets: the first word of the text, and a vowel after the same vowel.
    auto first = tokens(kPhone, words[0].first, words[0].second)[0];
    EXPECT_EQ(pron::fieldOf(kPhone, first, field::phone::after), code("phone", "after", "glot"));
    TearDown();
    SetUp();
    words = sentence("see eels or owls");
    writePhones(words[0].first, words[0].second, "s i");
    writePhones(words[1].first, words[1].second, "i l z");
    writePhones(words[2].first, words[2].second, "c r");
    writePhones(words[3].first, words[3].second, "W l z");
    for (const Span& w : words)
        ASSERT_EQ(english_word_stress(state, pointer(96, w.first), pointer(97, w.second)), kRuleSuccess);
    EXPECT_EQ(pron::fieldOf(kPhone, tokens(kPhone, words[1].first, words[1].second)[0], field::phone::after),
              code("phone", "after", "glot"));
    EXPECT_EQ(pron::fieldOf(kPhone, tokens(kPhone, words[3].first, words[3].second)[0], field::phone::after), 0);
}

TEST_F(StressRules, WeakTheByTheNextWord)
{
    for (const auto& [text, second, expected] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"the apple", "@ p x l", "D i @ p x l"}, {"the cat", "k @ t", "D x k @ t"}}) {
        SCOPED_TRACE(text);
        TearDown();
        SetUp();
        auto words = sentence(text);
        writePhones(words[0].first, words[0].second, "D x");
        writePhones(words[1].first, words[1].second, second);
        pron::setField(kWord, tokens(kWord, words[0].first, words[0].second)[0], field::word::stress_level, -2);
        ASSERT_EQ(english_word_stress(state, pointer(96, words[0].first), pointer(97, words[1].second)), kRuleSuccess);
        EXPECT_EQ(phones(), expected);
    }
}

TEST_F(StressRules, UnstressedTBeforeNIsAGlottalStopAndTheNSyllabic)
{
    struct Case {
        const char* word;
        std::vector<Group> groups;
        int firstName;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // The vowel between is dropped and the n is syllabic ("button", "satin").
        {"button", {{2, "b A", true}, {2, "t", false}, {2, "x n", true}}, 1, "b A H n"},
        {"satin", {{2, "s @", true}, {1, "t", false}, {2, "X n", true}}, 1, "s @ H n"},
        // The n begins the next syllable: a syllabic n stands in the vowel's place before it ("botany").
        {"botany", {{2, "b a", true}, {2, "t x", true}, {2, "n i", true}}, 1, "b a H n n i"},
        // The r-coloured vowel keeps the stop's release: the flap ("pattern").
        {"pattern", {{2, "p @", true}, {2, "t", false}, {3, "R n", true}}, 1, "p @ F R n"},
        // After an unstressed syllable the stop stays ("satin" read without stress).
        {"satin", {{2, "s @", true}, {1, "t", false}, {2, "X n", true}}, 0, "s x t X n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.firstName));
        TearDown();
        SetUp();
        Span w = root(c.word, c.groups);
        pron::setField(kSyllable, tokens(kSyllable, w.first, w.second)[0], field::name, c.firstName);
        ASSERT_EQ(stress_syllables(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
        EXPECT_EQ(phones(w.first, w.second), c.expected);
        if (std::string(c.expected).find('H') == std::string::npos) continue;
        // The n after the glottal stop is the syllable's nucleus.
        auto ph = tokens(kPhone, w.first, w.second);
        EXPECT_TRUE(stress::isVowelPhone(ph[3]));
        EXPECT_EQ(pron::fieldOf(kPhone, ph[3], field::phone::sonority), code("phone", "sonority", "son"));
    }
}

TEST_F(StressRules, UnstressedLiquidJoinsTheStressedSyllableBeforeIt)
{
    struct Case {
        const char* word;
        std::vector<Group> groups;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"color", {{2, "k A", true}, {1, "l", false}, {2, "R", true}}, "k A l | R"},
        {"carol", {{2, "k @", true}, {1, "r", false}, {2, "x l", true}}, "k @ r | x l"},
        // An r before a tense vowel stays the onset ("very").
        {"very", {{2, "v E", true}, {1, "r", false}, {1, "i", true}}, "v E | r i"},
        // After a reduced vowel nothing moves ("coral" read with schwa first).
        {"coral", {{2, "k x", true}, {1, "r", false}, {2, "x l", true}}, "k x | r x l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        Span w = root(c.word, c.groups);
        pron::setField(kSyllable, tokens(kSyllable, w.first, w.second)[0], field::name, 1);
        ASSERT_EQ(stress_syllables(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
        EXPECT_EQ(syllablePhones(w), c.expected);
        // The moved liquid takes the stressed syllable's stress.
        auto ph = tokens(kPhone, w.first, w.second);
        const bool moved = std::string(c.expected).find(" | ") > 4;
        EXPECT_EQ(pron::fieldOf(kPhone, ph[2], field::phone::stress), moved ? 1 : 0);
    }
}

TEST_F(StressRules, RootConsonantRulesAfterStress)
{
    struct Case {
        const char* word;
        std::vector<Group> groups;
        std::vector<int> stress;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // s between voiced phones in a stressed syllable, before a voiced consonant.
        {"husband",
         {{1, "h", false}, {1, "A", false}, {1, "s", true}, {1, "b", false}, {1, "x", false}, {2, "n d", true}},
         {1, 0},
         "h A z b x n d"},
        {"wisdom",
         {{1, "w", false}, {1, "I", false}, {1, "s", true}, {1, "d", false}, {1, "x", false}, {1, "m", true}},
         {1, 0},
         "w I z d x m"},
        // ... but not before a voiceless one ("whisper") or a glide.
        {"mister",
         {{1, "m", false}, {1, "I", false}, {1, "s", true}, {1, "t", false}, {2, "R", true}},
         {1, 0},
         "m I s t R"},
        // After a stressed vowel before m, in the next syllable too.
        {"plasma", {{3, "p l @", true}, {1, "s", false}, {1, "m", false}, {1, "x", true}}, {1, 0}, "p l @ z m x"},
        // ex- before a stressed vowel: k s is g z.
        {"exist", {{1, "I", false}, {1, "k s", true}, {1, "I", false}, {2, "s t", true}}, {0, 1}, "X g z I s t"},
        // ... not before an unstressed one ("exercise" stressed on ex-).
        {"exit", {{1, "E", false}, {1, "k s", true}, {1, "I", false}, {1, "t", true}}, {1, 0}, "E k s X t"},
        // re- and tran- before the s.
        {"resist",
         {{1, "r", false}, {1, "i", true}, {1, "s", false}, {1, "I", false}, {2, "s t", true}},
         {0, 1},
         "r i z I s t"},
        {"transit", {{4, "t r @ n", true}, {1, "s", false}, {1, "I", false}, {1, "t", true}}, {1, 0}, "t r @ n z X t"},
        // No change in a monosyllable.
        {"dismal", {{3, "d I s", true}}, {1}, "d I s"},
        // s before u and -al is zh, its syllable joined to the next.
        {"visual",
         {{1, "v", false}, {1, "I", true}, {1, "s", false}, {1, "u", true}, {2, "x l", true}},
         {1, 0, 0},
         "v I | Z u x l"},
        // An h inside a syllable after a consonant is silent.
        {"khaki",
         {{1, "k", false}, {1, "h", false}, {1, "a", true}, {1, "k", false}, {1, "i", true}},
         {1, 0},
         "k a | k i"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        Span w = root(c.word, c.groups);
        setStress(w, c.stress);
        ASSERT_EQ(root_phone_rules(state), kRuleSuccess);
        const std::string got =
            std::string(c.expected).find('|') == std::string::npos ? phones(w.first, w.second) : syllablePhones(w);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(StressRules, VowelsInHiatus)
{
    struct Case {
        const char* word;
        std::vector<Group> groups;
        std::vector<int> stress;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // i before schwa and n is a glide of one syllable with them, but not after r.
        {"civilian",
         {{1, "s", false},
          {1, "X", true},
          {1, "v", false},
          {1, "I", false},
          {1, "l", true},
          {1, "i", true},
          {2, "x n", true}},
         {0, 1, 0, 0},
         "s X | v I l | y x n"},
        {"victorian",
         {{4, "v I k t", true}, {1, "c", false}, {1, "r", true}, {1, "i", true}, {2, "x n", true}},
         {0, 1, 0, 0},
         "v x k t | c r | i | x n"},
        // An unstressed o read as ɔ in hiatus is tense o.
        {"poetic",
         {{1, "p", false}, {1, "c", true}, {1, "E", false}, {1, "t", true}, {2, "I k", true}},
         {0, 1, 0},
         "p o | E t | X k"},
        // An unstressed I before the velar nasal keeps its quality.
        {"morning",
         {{1, "m", false}, {2, "a r", true}, {1, "n", false}, {1, "I", false}, {2, "G", true}},
         {1, 0},
         "m a r | n I G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        Span w = root(c.word, c.groups);
        setStress(w, c.stress);
        ASSERT_EQ(root_phone_rules(state), kRuleSuccess);
        EXPECT_EQ(syllablePhones(w), c.expected);
    }
}

TEST_F(StressRules, RootFinalReducedVowelDroppedBeforeASuffixSchwa)
{
    struct Case {
        const char* word;
        int rootLetters;
        std::vector<Group> groups;
        const char* suffix;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"cuban", 4, {{1, "k", false}, {1, "y u", true}, {1, "b", false}, {1, "@", true}}, "x n", "k y u b x n"},
        {"moldovan",
         7,
         {{3, "m o l", true}, {1, "d", false}, {1, "o", true}, {1, "v", false}, {1, "@", true}},
         "x n",
         "m x l d o v x n"},
        // After a stop and a labial, and with no suffix, the vowel stays.
        {"cuba", 4, {{1, "k", false}, {1, "y u", true}, {1, "b", false}, {1, "@", true}}, "", "k y u b x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        Span v = sentence(c.word)[0];
        auto letters = tokens(kInp, v.first, v.second);
        SyncMark* cut = c.rootLetters < static_cast<int>(letters.size())
            ? pron::before(letters[static_cast<std::size_t>(c.rootLetters)])
            : v.second;
        Span r = rootOf({v.first, cut}, c.groups);
        if (*c.suffix) {
            writePhones(cut, v.second, c.suffix);
            putToken(kSyllable, cut, v.second, 0);
            putToken(kMorph, cut, v.second, lex::morph::suf);
        }
        auto syl = tokens(kSyllable, r.first, r.second);
        for (std::size_t k = 0; k < syl.size(); ++k)
            pron::setField(kSyllable, syl[k], field::name, k + 2 == syl.size());
        ASSERT_EQ(phone_stress_assign(state, pointer(50, r.first), pointer(51, r.second)), kRuleSuccess);
        ASSERT_EQ(root_phone_rules(state), kRuleSuccess);
        EXPECT_EQ(phones(v.first, v.second), c.expected);
    }
}

TEST_F(StressRules, RootLetterRulesAfterStress)
{
    struct Case {
        const char* word;
        std::vector<Group> groups;
        std::vector<int> stress;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // A stressed i before a vowel, or opening the root before a consonant and a vowel, is aɪ.
        {"lion", {{1, "l", false}, {1, "I", true}, {1, "x", false}, {1, "n", true}}, {1, 0}, "l Y x n"},
        {"icon", {{1, "I", true}, {1, "k", false}, {1, "x", false}, {1, "n", true}}, {1, 0}, "Y k x n"},
        // ... not before t ("Italy"), nor in a root of i and one vowel letter ("via").
        {"italy",
         {{1, "I", true}, {1, "t", false}, {1, "x", false}, {1, "l", false}, {1, "i", true}},
         {1, 0},
         "I t x l i"},
        {"via", {{1, "v", false}, {1, "i", true}, {1, "x", true}}, {1, 0}, "v i x"},
        // A final y after a consonant opening a stressed last syllable is aɪ ("deny"), not when unstressed.
        {"deny", {{1, "d", false}, {1, "x", true}, {1, "n", false}, {1, "i", true}}, {0, 1}, "d x n Y"},
        {"happy",
         {{1, "h", false}, {1, "@", false}, {1, "p", true}, {1, "p", false}, {1, "i", true}},
         {1, 0},
         "h @ p p i"},
        // An unstressed u after a stressed syllable: t and d are ch and j, l and n take a glide, and before
        // -ure after one s the s is zh.
        {"statue", {{2, "s t", false}, {1, "@", true}, {1, "t", false}, {2, "u", true}}, {1, 0}, "s t @ C u"},
        {"actual",
         {{1, "@", false}, {1, "k", true}, {1, "t", false}, {1, "u", true}, {2, "x l", true}},
         {1, 0, 0},
         "@ k C u x l"},
        {"residual",
         {{1, "r", false},
          {1, "i", true},
          {1, "z", false},
          {1, "I", true},
          {1, "d", false},
          {1, "u", true},
          {2, "x l", true}},
         {0, 1, 0, 0},
         "r i z I J u x l"},
        {"manual",
         {{1, "m", false}, {1, "@", true}, {1, "n", false}, {1, "u", true}, {2, "x l", true}},
         {1, 0, 0},
         "m @ n y u x l"},
        {"value", {{1, "v", false}, {1, "@", false}, {1, "l", true}, {2, "u", true}}, {1, 0}, "v @ l y u"},
        {"measure",
         {{1, "m", false}, {2, "E", true}, {1, "s", false}, {1, "u", false}, {2, "R", true}},
         {1, 0},
         "m E Z u R"},
        // Not before one final consonant ("campus"), and not in a monosyllable.
        {"campus",
         {{1, "k", false}, {1, "@", false}, {1, "m", true}, {1, "p", false}, {1, "u", false}, {1, "s", true}},
         {1, 0},
         "k @ m p u s"},
        {"mule", {{1, "m", false}, {1, "u", false}, {2, "l", true}}, {1}, "m u l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        Span w = root(c.word, c.groups);
        setStress(w, c.stress);
        ASSERT_EQ(root_letter_rules(state), kRuleSuccess);
        EXPECT_EQ(phones(w.first, w.second), c.expected);
    }
    // The new phones keep the stress of the letter's first phone.
    TearDown();
    SetUp();
    Span w = root("lion", {{1, "l", false}, {1, "I", true}, {1, "x", false}, {1, "n", true}});
    setStress(w, {1, 0});
    ASSERT_EQ(root_letter_rules(state), kRuleSuccess);
    EXPECT_EQ(phoneStress(w), "1 0");
}

TEST_F(StressRules, HeteronymRootsByTheirNeighbors)
{
    struct Neighbor {
        int word;
        const char* field;
        const char* value;
    };
    struct Case {
        const char* text;
        int word;  // the word of the root
        std::vector<Group> groups;
        std::vector<Neighbor> fields;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // "record" before a word of list 242 is the noun even where the word class says verb.
        {"record player", 0, {{2, "r E", true}, {4, "k R d", true}}, {{0, "category", "verb"}}, "1 0"},
        {"record it", 0, {{2, "r E", true}, {4, "k R d", true}}, {{0, "category", "verb"}}, "0 1"},
        // up- and stairs after a determiner or before a noun is 1 2, a predicative adjective 0 1.
        {"the upstairs",
         1,
         {{2, "A p", true}, {6, "s t E r z", true}},
         {{0, "category", "det"}, {1, "category", "noun"}},
         "1 2"},
        {"upstairs bedroom", 0, {{2, "A p", true}, {6, "s t E r z", true}}, {{1, "category", "noun"}}, "1 2"},
        {"is upstairs",
         1,
         {{2, "A p", true}, {6, "s t E r z", true}},
         {{0, "category", "aux"}, {1, "category", "adj"}},
         "0 1"},
        // out- and law, lay or r: the noun and adjective 1 2, the verb and adverb 0 1.
        {"outlaw", 0, {{3, "W t", true}, {3, "l c", true}}, {{0, "category", "noun"}}, "1 2"},
        {"outright", 0, {{3, "W t", true}, {5, "r Y t", true}}, {{0, "category", "adv"}}, "0 1"},
        {"outrun", 0, {{3, "W t", true}, {3, "r A n", true}}, {{0, "category", "verb"}}, "0 1"},
        // "increase" after an amount is the noun, whatever the word class says.
        {"percent increase", 1, {{2, "I n", true}, {6, "k r i s", true}}, {{1, "category", "verb"}}, "1 2"},
        {"to increase", 1, {{2, "I n", true}, {6, "k r i s", true}}, {{1, "category", "verb"}}, "0 1"},
        // "insult" tagged a verb is the noun before a phrase-final "too"; "convert" before a final "is".
        {"insult too", 0, {{2, "I n", true}, {4, "s A l t", true}}, {{0, "category", "verb"}}, "1 2"},
        {"insult him", 0, {{2, "I n", true}, {4, "s A l t", true}}, {{0, "category", "verb"}}, "2 1"},
        {"convert is", 0, {{3, "k a n", true}, {4, "v R t", true}}, {{0, "category", "verb"}}, "1 2"},
        // "upright": the verb and the noun 1 0; 2 1 before a word of list 243 or ending its phrase after be.
        {"upright", 0, {{2, "A p", true}, {5, "r Y t", true}}, {{0, "category", "verb"}}, "1 0"},
        {"an upright", 1, {{2, "A p", true}, {5, "r Y t", true}}, {{1, "category", "noun"}}, "1 0"},
        {"upright and", 0, {{2, "A p", true}, {5, "r Y t", true}}, {{0, "category", "adv"}}, "2 1"},
        {"is upright",
         1,
         {{2, "A p", true}, {5, "r Y t", true}},
         {{0, "category", "aux"}, {0, "subcat", "be"}, {1, "category", "adj"}},
         "2 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        auto words = sentence(c.text);
        Span w = rootOf(words[static_cast<std::size_t>(c.word)], c.groups);
        for (const Neighbor& n : c.fields) setWordField(words[static_cast<std::size_t>(n.word)], n.field, n.value);
        nameSyllables(w);
        EXPECT_EQ(names(w), c.expected);
    }
}

TEST_F(StressRules, ContentByWordClass)
{
    // The noun 1 2, the adjective and the verb 0 1; a possessive before the whole word leaves the noun.
    struct Case {
        const char* text;
        int word;
        std::vector<std::pair<int, std::pair<const char*, const char*>>> fields;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"the content", 1, {{0, {"category", "det"}}, {1, {"category", "noun"}}}, "1 2"},
        {"her content", 1, {{0, {"category", "det"}}, {0, {"subcat", "poss"}}, {1, {"category", "noun"}}}, "1 2"},
        {"is content", 1, {{0, {"category", "aux"}}, {0, {"subcat", "be"}}, {1, {"category", "adj"}}}, "0 1"},
        {"to content", 1, {{0, {"category", "prep"}}, {1, {"category", "verb"}}}, "0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        auto words = sentence(c.text);
        for (const auto& [k, f] : c.fields) setWordField(words[static_cast<std::size_t>(k)], f.first, f.second);
        Span r = rootOf(words[static_cast<std::size_t>(c.word)], {{3, "k a n", true}, {4, "t E n t", true}});
        nameSyllables(r);
        EXPECT_EQ(names(r), c.expected);
    }
}

TEST_F(StressRules, CapitalizedRomanceInsideTheText)
{
    // Capitalised inside the stretch, the language family 1 2, whatever the word class; at the stretch's
    // first word and in small letters the word class decides: the adjective 1 2, the noun and verb 0 1.
    struct Case {
        const char* text;
        int word;
        bool capital;
        const char* category;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"the Romance languages", 1, true, "noun", "1 2"},
        {"the romance languages", 1, false, "adj", "1 2"},
        {"a romance", 1, false, "noun", "0 1"},
        {"to romance her", 1, false, "verb", "0 1"},
        {"Romance is", 0, true, "noun", "0 1"},  // the first word of the stretch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        auto words = sentence(c.text);
        Span w = words[static_cast<std::size_t>(c.word)];
        auto letters = tokens(kInp, w.first, w.second);
        pron::setField(kInp, letters[0], field::inp::letcase, code("inp", "letcase", c.capital ? "upper" : "lower"));
        for (std::size_t k = 1; k < letters.size(); ++k)
            pron::setField(kInp, letters[k], field::inp::letcase, code("inp", "letcase", "lower"));
        setWordField(w, "category", c.category);
        Span r = rootOf(w, {{2, "r o", true}, {5, "m @ n s", true}});
        pointerValue(state, pv::word_range_start) = words[0].first;
        EXPECT_EQ(wordClassStress(r), c.expected);
    }
    // A capital followed by another capital is not a name's capital.
    TearDown();
    SetUp();
    Span w = sentence("the ROMANCE")[1];
    setWordField(w, "category", "noun");
    Span r = rootOf(w, {{2, "r o", true}, {5, "m @ n s", true}});
    pointerValue(state, pv::word_range_start) = nullptr;
    EXPECT_EQ(wordClassStress(r), "0 1");
}

TEST_F(StressRules, OverallBeforeAFinalS)
{
    // The adverb and adjective 2 0 1; the garment, with its final s, 1 0 2. Another letter, or an s that
    // does not end the word, leaves the adverb's stress.
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{
             {"overall", "2 0 1"}, {"overalls", "1 0 2"}, {"overalled", "2 0 1"}, {"overallsy", "2 0 1"}}) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        Span w = sentence(c.text)[0];
        auto letters = tokens(kInp, w.first, w.second);
        SyncMark* Q = letters.size() > 7 ? pron::before(letters[7]) : w.second;
        Span r = rootOf({w.first, Q}, {{1, "o", true}, {3, "v R", true}, {3, "c l", true}});
        if (Q != w.second) {
            writePhones(Q, w.second, "z");
            putToken(kMorph, Q, w.second, lex::morph::suf);
        }
        pointerValue(state, stress::spv::word_end) = w.second;
        TypedValue p = pron::pointerValueOf(r.first), q = pron::pointerValueOf(r.second);
        ASSERT_EQ(root_stress_wordclass(state, &p, &q), kRuleSuccess);
        EXPECT_EQ(names(r), c.expected);
    }
}

}  // namespace
}  // namespace pron_test
