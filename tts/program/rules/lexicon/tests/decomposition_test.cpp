// Morph decomposition on real words: stems repaired after -ing, -ed and -es, plurals and their origins,
// prefixes of the affix tables, compound splits, the stem and onset tests, and a long word of repeated
// endings that the nesting bound keeps finite.
#include <gtest/gtest.h>

#include "affix_rules.h"
#include "lexicon_fixture.h"

namespace lexicon_test {
namespace {

class Decomposition : public Lexicon {
protected:
    // "hope|ing": the letters of each morph of the word, after the word-class pass and (when asked) the
    // pronunciation pass; letters outside every morph are shown in brackets.
    std::string split(const char* word, bool bothPasses = true)
    {
        auto w = sentence(word)[0];
        wordClassPass(w);
        if (bothPasses) pronunciationPass(w);
        return morphLetters(w);
    }
    std::string morphLetters(const Span& w)
    {
        std::string out;
        SyncMark* at = w.first;
        for (TokenNode* t : tokens(kMorph, w.first, w.second)) {
            const std::string gap = letters(at, pron::before(t));
            if (!gap.empty()) out += "[" + gap + "]";
            if (!out.empty() && out.back() != ']') out += '|';
            out += letters(pron::before(t), pron::after(t));
            at = pron::after(t);
        }
        const std::string rest = letters(at, w.second);
        return rest.empty() ? out : out + "[" + rest + "]";
    }
    // The span [morph_start, morph_end] over the word, as the decomposition rules see it after the driver's
    // reset.
    Span span(const char* word, int pass = 2)
    {
        Span w = sentence(word)[0];
        shortValue(state, lsv::lexicon_pass) = static_cast<std::int16_t>(pass);
        shortValue(state, lsv::lookup_only) = pass == 1 ? 1 : 0;
        EXPECT_EQ(pronounce_prelude_step(state), kRuleSuccess);
        pointerValue(state, lpv::word_start) = w.first;
        pointerValue(state, lpv::morph_start) = w.first;
        pointerValue(state, lpv::word_end) = w.second;
        pointerValue(state, lpv::morph_end) = w.second;
        return w;
    }
    SyncMark* markAfterLetters(const Span& w, std::size_t n)
    {
        auto t = tokens(kInp, w.first, w.second);
        return n == 0 ? w.first : pron::after(t[n - 1]);
    }
    // Marks the letters at the given places upper case (the fixture's letters are lower case).
    void setUpper(const Span& w, std::initializer_list<std::size_t> places)
    {
        auto t = tokens(kInp, w.first, w.second);
        for (std::size_t k : places)
            pron::setField(kInp, t[k], field::inp::letcase, pron_test::code("inp", "letcase", "upper"));
    }
    std::int32_t wordField(const Span& w, std::uint32_t f)
    {
        return pron::fieldOf(kWord, tokens(kWord, w.first, w.second)[0], f);
    }
};

// Stems after -ing and -ed: a final e put back, a doubled consonant undone, i turned back into y; each
// stripped ending gets its morph type.
TEST_F(Decomposition, StemsAreRepairedAfterInflections)
{
    struct Case {
        const char* word;
        const char* morphs;
        const char* types;
    };
    const Case cases[] = {
        {"hoping", "hope|ing", "root:no suffix/ing:undef"},  // a closed syllable takes its e back
        {"hopping", "hop|ing", "root:no suffix/ing:undef"},  // a doubled consonant is undone
        {"carried", "carry|ed", "root:dict suffix/ed:undef"},  // i becomes y, and the table knows "carry"
        {"dancing", "dance|ing", "root:no suffix/ing:undef"},  // e back after c
        {"amused", "amuse|d", "root:no suffix/ed:undef"},  // e back after vowel and s (word list), from the -ed
        {"walked", "walk|ed", "root:dict suffix/ed:undef"},  // nothing to repair; walk is a dictionary root
        {"stuffed", "stuff|ed", "root:no suffix/ed:undef"},  // ff stays
        {"travelled", "travel|ed", "root:no suffix/ed:undef"},  // ll undone for a listed stem
        {"happiness", "happy|ness", "root:dict suffix:undef"},  // -ness, y back
        {"organisation", "organ|ize|ation", "root:no suffix:undef suffix:undef"},  // -ise spelled -ize
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        auto w = sentence(c.word)[0];
        wordClassPass(w);
        pronunciationPass(w);
        EXPECT_EQ(morphLetters(w), c.morphs);
        EXPECT_EQ(morphs(w), c.types);
    }
}

// Plurals: the suffix morph of type s, -es after a sibilant, y back from -ies, e kept where the stem has it.
TEST_F(Decomposition, PluralEndings)
{
    struct Case {
        const char* word;
        const char* afterWordClassPass;
        const char* morphs;
    };
    const Case cases[] = {
        {"boxes", "[box]es", "box|es"},
        {"churches", "[church]es", "church|es"},
        {"buses", "[bus]es", "bus|es"},
        {"sizes", "[size]s", "size|s"},  // a sibilant stem spelled with e (word list)
        {"babies", "[baby]s", "baby|s"},
        {"potatoes", "[potato]es", "potato|es"},
        {"shoes", "[shoe]s", "shoe|s"},
        // The word-class pass leaves the root before the plural s, so the word classes see the stem.
        {"brings", "bring|s", "bring|s"},
        {"stress", "stress", "stress"},  // a doubled s is no plural
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        auto w = sentence(c.word)[0];
        wordClassPass(w);
        EXPECT_EQ(morphLetters(w), c.afterWordClassPass);
        pronunciationPass(w);
        EXPECT_EQ(morphLetters(w), c.morphs);
        auto t = tokens(kMorph, w.first, w.second);
        if (std::string(c.word) != "stress") {
            EXPECT_EQ(morphField(t.back(), morph::field::type), morph::s);
        }
    }
    // The suffix morph carries its phone, s, which the morphophonemic rules voice where they must; the stem's
    // phones come from the letter rules.
    TearDown();
    SetUp();
    auto w = sentence("boxes")[0];
    wordClassPass(w);
    EXPECT_EQ(phones(), "s");
}

// Origins and plural forms: Spanish and Latin words found by the plural rule, French words by their opening;
// a word with an origin is never given back a final e.
TEST_F(Decomposition, OriginsAndPluralFields)
{
    auto check = [&](const char* word, const char* origin, const char* plural) {
        SCOPED_TRACE(word);
        TearDown();
        SetUp();
        auto w = sentence(word)[0];
        wordClassPass(w);
        auto code = [](const char* f, const char* v) {
            return std::string(v) == "-" ? 0 : pron_test::code("word", f, v);
        };
        EXPECT_EQ(wordField(w, field::word::origin), code("origin", origin));
        EXPECT_EQ(wordField(w, field::word::plural), code("plural", plural));
    };
    check("tacos", "spnsh", "-");  // a listed Spanish word is no English plural
    check("indices", "latin", "-");  // a Latin -ices plural
    check("debut", "frnch", "sing");
    check("debuts", "frnch", "s");
    check("decores", "frnch", "es");  // -es right after the listed word
    check("delta", "-", "-");  // not a listed French word: nothing set
    // With an origin set, the restore rule refuses.
    TearDown();
    SetUp();
    auto w = span("hop");
    setWordField(w, "origin", "frnch");
    shortValue(state, asv::restore_final_letter) = 1;
    EXPECT_NE(stem_final_letter_restore(state), kRuleSuccess);
    EXPECT_EQ(letters(w.first, w.second), "hop");
}

TEST_F(Decomposition, FinalLetterRestoredBeforeListTests)
{
    // At 2 the e comes back at once, even for a stem of the list that keeps its letters.
    auto w = span("happen");
    shortValue(state, asv::restore_final_letter) = 2;
    EXPECT_EQ(stem_final_letter_restore(state), kRuleSuccess);
    EXPECT_EQ(letters(w.first, pointerValue(state, lpv::morph_end)), "happene");
    EXPECT_EQ(shortValue(state, lsv::dict_lookup_armed), 1);
    // At 1 the list decides.
    TearDown();
    SetUp();
    w = span("happen");
    shortValue(state, asv::restore_final_letter) = 1;
    EXPECT_NE(stem_final_letter_restore(state), kRuleSuccess);
    EXPECT_EQ(letters(w.first, w.second), "happen");
    // A stem that undoubles only when no e comes back: "hopp" takes none, and the group undoes the pair.
    TearDown();
    SetUp();
    w = span("hopp");
    shortValue(state, asv::restore_final_letter) = 1;
    shortValue(state, asv::undouble_candidate) = 1;
    shortValue(state, lsv::dict_lookup_armed) = 0;
    EXPECT_EQ(stem_repair_group(state), kRuleSuccess);
    EXPECT_EQ(letters(w.first, w.second), "hop");
    // Two equal vowels are no doubled consonant.
    TearDown();
    SetUp();
    span("agree");
    EXPECT_NE(stem_undouble_consonant(state), kRuleSuccess);
}

// The stem check: two letters and a vowel before the split; a refusal clears the repair flags.
TEST_F(Decomposition, StemCheckRefusesShortAndVowellessStems)
{
    struct Case {
        const char* word;
        std::size_t splitAfter;
        bool accepted;
    };
    const Case cases[] = {
        {"bing", 1, false},  // one letter before the split
        {"string", 3, false},  // no vowel in "str"
        {"rusting", 4, true},
        {"bring", 2, false},  // a listed word is never split
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        auto w = span(c.word);
        shortValue(state, asv::restore_final_letter) = 1;
        shortValue(state, asv::undouble_candidate) = 1;
        shortValue(state, asv::suffix_stress_hint) = 1;
        EXPECT_EQ(morph_stem_check(state, pointer(50, markAfterLetters(w, c.splitAfter))) == kRuleSuccess, c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(shortValue(state, asv::restore_final_letter), 0);
            EXPECT_EQ(shortValue(state, asv::undouble_candidate), 0);
            EXPECT_EQ(shortValue(state, asv::suffix_stress_hint), 0);
        }
    }
    // The skip flag accepts without looking, and the split clears it.
    TearDown();
    SetUp();
    auto w = span("bing");
    shortValue(state, lsv::skip_stem_check) = 1;
    EXPECT_EQ(morph_split(state, pointer(50, markAfterLetters(w, 1))), kRuleSuccess);
    EXPECT_EQ(shortValue(state, lsv::skip_stem_check), 0);
    // The ending split of the pronunciation pass does nothing in the word-class pass.
    TearDown();
    SetUp();
    span("fireman", 1);
    EXPECT_NE(lexicon_ending_split(state), kRuleSuccess);
}

TEST_F(Decomposition, CompoundSplits)
{
    // A four-letter morph is never a candidate; nor is a one-syllable morph; a longer one is.
    for (const char* word : {"cows", "stamp"}) {
        TearDown();
        SetUp();
        span(word);
        EXPECT_NE(compound_candidate_test(state), kRuleSuccess) << word;
    }
    TearDown();
    SetUp();
    span("cowboy");
    EXPECT_EQ(compound_candidate_test(state), kRuleSuccess);
    // The longest ending of word list 357 wins ("woman" before "man").
    TearDown();
    SetUp();
    auto w = span("policewoman", 1);
    EXPECT_EQ(compound_split_tail(state), kRuleSuccess);
    EXPECT_EQ(morphLetters(w), "police|woman");
    EXPECT_EQ(shortValue(state, lsv::root_count), 2);
    // A compound of table 6 splits at its first part's length; a result-5 entry stays whole, one root.
    TearDown();
    SetUp();
    w = span("sunshine", 1);
    EXPECT_EQ(compound_split_tail(state), kRuleSuccess);
    EXPECT_EQ(morphLetters(w), "sun|shine");
    TearDown();
    SetUp();
    w = span("sandwich", 1);
    EXPECT_EQ(compound_split_tail(state), kRuleSuccess);
    EXPECT_EQ(morphLetters(w), "sandwich");
    // An inner capital splits when no list does.
    TearDown();
    SetUp();
    w = span("McDonald", 1);
    setUpper(w, {0, 2});
    EXPECT_EQ(compound_split_head(state), kRuleSuccess);
    EXPECT_EQ(morphLetters(w), "mc|donald");
}

TEST_F(Decomposition, PrefixTables)
{
    // Table 7 with the final flag marks the prefix final, except for result 28 ("pan").
    auto check = [&](const char* word, std::size_t prefix, bool finalExpected, const char* phonesExpected) {
        SCOPED_TRACE(word);
        TearDown();
        SetUp();
        auto w = span(word);
        TypedValue* p = pointer(50, w.first);
        TypedValue one = pron::shortValueOf(1);
        ASSERT_EQ(lexicon_table_7(state, p, pointer(51, markAfterLetters(w, prefix)), &one), kRuleSuccess);
        EXPECT_EQ(p->value.pointer, markAfterLetters(w, prefix));  // the position lies after the prefix
        auto t = tokens(kMorph, w.first, w.second);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(morphField(t[0], morph::field::name), morph::pre);
        EXPECT_EQ(morphField(t[0], morph::field::type) == morph::final, finalExpected);
        EXPECT_EQ(shortValue(state, lsv::prefix_count), 1);
        EXPECT_EQ(phones(), phonesExpected);
    };
    check("superman", 5, true, "s u p R");
    check("pantheist", 3, false, "p @ n");
    check("exact", 2, true, "I g z");  // two phone segments
    check("anticlimax", 4, true, "@ n t i");
    // The English-dialect entries put the prefix without phones in another dialect.
    shortValue(state, sv::dialect) = 1;
    TearDown();
    SetUp();
    shortValue(state, sv::dialect) = 1;
    auto w = span("vicechair");
    TypedValue one = pron::shortValueOf(1);
    ASSERT_EQ(lexicon_table_7(state, pointer(50, w.first), pointer(51, markAfterLetters(w, 4)), &one), kRuleSuccess);
    EXPECT_EQ(phones(), "");
    EXPECT_EQ(morphs(w), "prefix/final:undef");
    // Not an entry: nothing changes.
    TearDown();
    SetUp();
    w = span("bravo");
    EXPECT_NE(lexicon_table_7(state, pointer(50, w.first), pointer(51, markAfterLetters(w, 3)), &one), kRuleSuccess);
    EXPECT_EQ(morphs(w), "");
    // Table 8 through the prefix split: "circum" before a stem.
    TearDown();
    SetUp();
    w = span("circumnavigate");
    EXPECT_EQ(lexicon_prefix_split(state), kRuleSuccess);
    EXPECT_EQ(pointerValue(state, lpv::morph_start), markAfterLetters(w, 6));
    EXPECT_EQ(phones(), "s R k x m");
    // A prefix morph marked final stops the split of the morph after it.
    TearDown();
    SetUp();
    w = span("anticircumvent");
    ASSERT_EQ(lexicon_table_7(state, pointer(50, w.first), pointer(51, markAfterLetters(w, 4)), &one), kRuleSuccess);
    pointerValue(state, lpv::morph_start) = markAfterLetters(w, 4);
    EXPECT_NE(lexicon_prefix_split(state), kRuleSuccess);
}

TEST_F(Decomposition, OriginRulesStripPrefixes)
{
    struct Case {
        const char* word;
        const char* morphs;
    };
    const Case cases[] = {
        {"nonstop", "non|stop"},  // a word of list 337 after non-
        {"nonsense", "nonsense"},  // non- kept
        {"ecommerce", "e|commerce"}, {"supertransport", "super|trans|port"},  // two stacked prefixes of the loop
        {"unhappy", "un|happy"},     {"uncle", "uncle"},  // one syllable: no prefix
        {"disagree", "dis|agree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        EXPECT_EQ(split(c.word), c.morphs);
    }
}

// The first family of origin_rule_d: pre, pro, mis, de and ex before a stem, the same prefixes and co-, self-,
// post- written with a hyphen inside the word, whose hyphen leaves the input before the prefix is stripped.
TEST_F(Decomposition, LearnedPrefixesOfTheLastOriginRule)
{
    struct Case {
        const char* word;
        const char* morphs;  // after origin_rule_d, the span's letters by morph
    };
    const Case cases[] = {
        {"prewar", "pre[war]"},      {"pre-war", "pre[war]"},
        {"co-author", "co[author]"}, {"self-control", "self[control]"},
        {"ex-wife", "ex[wife]"},     {"post-war", "post[war]"},
        {"deity", "[deity]"},  // M1: de before a vowel stays
        {"deplane", "de[plane]"},    {"misfire", "mis[fire]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        auto w = span(c.word, 1);
        origin_rule_d(state);
        EXPECT_EQ(morphLetters(w), c.morphs);
    }
}

TEST_F(Decomposition, CapitalAfterNonIsStripped)
{
    auto w = sentence("nonLondon")[0];
    setUpper(w, {3});
    wordClassPass(w);
    pronunciationPass(w);
    EXPECT_EQ(morphLetters(w), "non|london");
    // A vowel after non- keeps the word whole ("nonagon").
    TearDown();
    SetUp();
    w = sentence("nonagon")[0];
    wordClassPass(w);
    pronunciationPass(w);
    EXPECT_EQ(morphLetters(w), "nonagon");
}

TEST_F(Decomposition, OnsetClusters)
{
    struct Case {
        const char* letters;  // the stem after a prefix "re"
        bool onset;
    };
    const Case cases[] = {
        {"apply", true},  // a vowel: empty cluster
        {"make", true},  // one consonant
        {"string", true},  // s, t, r
        {"spray", true},  {"thread", true},  {"squash", true},
        {"psalm", true},  {"stlong", false},  // a known cluster followed by another consonant
        {"mpack", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        TearDown();
        SetUp();
        auto w = span((std::string("re") + c.letters).c_str());
        EXPECT_EQ(onset_cluster_test(state, pointer(50, markAfterLetters(w, 2))) == kRuleSuccess, c.onset);
    }
    // A stem needs two letters after the position.
    TearDown();
    SetUp();
    auto w = span("rex");
    EXPECT_NE(stem_start_test(state, pointer(50, markAfterLetters(w, 2))), kRuleSuccess);
    // The letter match sets its mark once and then holds for the word.
    TearDown();
    SetUp();
    w = span("zzz");
    shortValue(state, lsv::letter_match_found) = 1;
    EXPECT_EQ(lexicon_letter_match(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
}

// Lists 355 and 356 hold the roots stressed on their second syllable; a span beginning "qu" is looked for in
// 356 only. A match marks the word, keeps a listed root from losing an a- prefix, and puts back the e of a
// listed -use verb.
TEST_F(Decomposition, LetterMatchMarksSecondSyllableStressRoots)
{
    struct Case {
        const char* word;
        bool match;
    };
    const Case cases[] = {
        {"cigar", true},   {"japan", true},   {"canoe", true},  {"amuse", true},
        {"quartet", true}, {"quebec", true},  {"quota", false},  // a "qu" span is looked for in list 356 only
        {"cigars", false},  // the whole span must be the root
        {"hotel", false},  {"carpet", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        auto w = span(c.word);
        EXPECT_EQ(lexicon_letter_match(state, pointer(50, w.first), pointer(51, w.second)) == kRuleSuccess, c.match);
        EXPECT_EQ(shortValue(state, lsv::letter_match_found), c.match ? 1 : 0);
    }
    // A listed root keeps its a-; an unlisted one of the same shape is split.
    TearDown();
    SetUp();
    auto w = span("amuse");
    EXPECT_NE(lexicon_prefix_split(state), kRuleSuccess);
    EXPECT_EQ(morphLetters(w), "[amuse]");
    TearDown();
    SetUp();
    w = span("amend");
    EXPECT_EQ(lexicon_prefix_split(state), kRuleSuccess);
    EXPECT_EQ(morphLetters(w), "a[mend]");
    struct Whole {
        const char* word;
        const char* morphs;
    };
    const Whole whole[] = {
        {"abused", "abuse|d"},
        {"confused", "confuse|d"},
        {"diffuses", "diffuse|s"},
    };
    for (const Whole& c : whole) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        EXPECT_EQ(split(c.word), c.morphs);
    }
}

TEST_F(Decomposition, SuffixTable)
{
    // -ation gives its phones and a stress class, and counts the suffix.
    auto w = span("nation");
    EXPECT_EQ(lexicon_table_10(state, pointer(50, markAfterLetters(w, 1)), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(phones(), "e S x n");
    EXPECT_EQ(shortValue(state, lsv::suffix_stress), 1);
    EXPECT_EQ(shortValue(state, lsv::suffix_count), 1);
    EXPECT_EQ(morphLetters(w), "[n]ation");
    // "-al" between "ic" and "ly" moves the morph boundary to its start and writes nothing.
    TearDown();
    SetUp();
    w = span("magically");
    SyncMark* ic = markAfterLetters(w, 5);
    SyncMark* al = markAfterLetters(w, 7);
    putToken(kMorph, al, w.second, morph::suf);
    EXPECT_EQ(lexicon_table_10(state, pointer(50, ic), pointer(51, al)), kRuleSuccess);
    EXPECT_EQ(phones(), "");
    EXPECT_EQ(shortValue(state, lsv::suffix_count), 0);
    EXPECT_TRUE(markPasses(ic, kMorph));
    EXPECT_EQ(morphLetters(w), "[magic]ally");
    // Not an entry: nothing changes.
    TearDown();
    SetUp();
    w = span("blorp");
    EXPECT_NE(lexicon_table_10(state, pointer(50, markAfterLetters(w, 2)), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(morphLetters(w), "[blorp]");
}

// The suffixes whose reading depends on their neighbours: -edly and -edness without their own syllable after
// an i, -ent with its full vowel before a secondary-stressed suffix, -ize reduced before -ation and with the
// primary stress before -ment.
TEST_F(Decomposition, SuffixTableReadsTheLettersAndStressAround)
{
    struct Case {
        const char* word;
        std::size_t from, to;  // the suffix's letters
        std::int16_t stressBefore;  // the class the outer suffixes left
        const char* phones;
        std::int16_t stressAfter;
    };
    const Case cases[] = {
        {"hurriedly", 5, 9, 0, "d l i", 0},
        {"worriedly", 5, 9, 0, "d l i", 0},
        {"repeatedly", 6, 10, 0, "x d l i", 0},
        {"supposedly", 6, 10, 0, "x d l i", 0},
        {"hurriedness", 5, 11, 0, "d n x s", 0},
        {"preparedness", 6, 12, 0, "x d n x s", 0},
        {"rudimentary", 5, 8, 2, "E n t", 2},  // "-ary" left class 2
        {"identify", 2, 5, 2, "E n t", 2},
        {"different", 6, 9, 0, "x n t", 0},
        {"presentation", 4, 7, 1, "x n t", 1},  // "-ation" left class 1
        // -ize as the stem repair leaves it, its e put back before the outer suffix.
        {"organizeation", 5, 8, 1, "x z", 1},
        {"civilizeations", 5, 8, 1, "x z", 1},
        {"organize", 5, 8, 0, "Y z", 2},
        {"organizeing", 5, 8, 0, "Y z", 2},
        {"advertizement", 6, 9, 0, "Y z", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        auto w = span(c.word);
        shortValue(state, lsv::suffix_stress) = c.stressBefore;
        if (c.stressBefore != 0) shortValue(state, lsv::suffix_count) = 1;  // the outer suffix that left it
        ASSERT_EQ(
            lexicon_table_10(state, pointer(50, markAfterLetters(w, c.from)), pointer(51, markAfterLetters(w, c.to))),
            kRuleSuccess);
        EXPECT_EQ(phones(), c.phones);
        EXPECT_EQ(shortValue(state, lsv::suffix_stress), c.stressAfter);
        EXPECT_EQ(shortValue(state, lsv::suffix_count), c.stressBefore != 0 ? 2 : 1);
        const std::string all = c.word;
        std::string expected = "[" + all.substr(0, c.from) + "]" + all.substr(c.from, c.to - c.from);
        if (c.to < all.size()) expected += "[" + all.substr(c.to) + "]";
        EXPECT_EQ(morphLetters(w), expected);
    }
    // A class 2 that an earlier word left, with no suffix of this word stripped yet, is not this word's.
    TearDown();
    SetUp();
    auto w = span("present");
    shortValue(state, lsv::suffix_stress) = 2;
    ASSERT_EQ(lexicon_table_10(state, pointer(50, markAfterLetters(w, 4)), pointer(51, w.second)), kRuleSuccess);
    EXPECT_EQ(phones(), "x n t");
}

// The same suffixes as the decomposition reaches them: the stem repaired, the suffixes stripped outside in.
TEST_F(Decomposition, SuffixesReadByTheirNeighborsInWholeWords)
{
    struct Case {
        const char* word;
        const char* morphs;
        const char* lastPhones;
    };
    const Case cases[] = {
        {"organization", "organ|ize|ation", "x z e S x n"},
        {"hurriedly", "hurry|edly", "d l i"},
        {"wickedness", "wick|edness", "x d n x s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        EXPECT_EQ(split(c.word), c.morphs);
        const std::string all = phones();
        const std::string tail = c.lastPhones;
        EXPECT_EQ(all.substr(all.size() >= tail.size() ? all.size() - tail.size() : 0), tail) << all;
    }
}

// -ing, -ed and -d bring their own phones; the morphophonemic rules then voice -ed after the stem: t after a
// voiceless sound, x d after t or d, d otherwise.
TEST_F(Decomposition, InflectionsGetTheirPhonesThroughThePronunciationPhase)
{
    struct Case {
        const char* word;
        const char* lastPhones;
    };
    const Case cases[] = {
        {"walking", "k I G"}, {"hoping", "p I G"}, {"walked", "k t"},  {"hoped", "p t"},
        {"wanted", "t x d"},  {"played", "e d"},   {"carried", "i d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        auto w = sentence(c.word)[0];
        wordClassPass(w);
        shortValue(state, lsv::lexicon_pass) = 2;
        shortValue(state, lsv::lookup_only) = 0;
        pronounceAll();
        const std::string all = phones();
        const std::string tail = c.lastPhones;
        EXPECT_EQ(all.substr(all.size() >= tail.size() ? all.size() - tail.size() : 0), tail) << all;
    }
}

// A 250-letter word of repeated endings: the suffix rules nest no deeper than their bound, the word ends up
// covered by morphs, and no letter is lost.
TEST_F(Decomposition, LongWordOfRepeatedSuffixes)
{
    std::string word = "care";
    while (word.size() < 244) word += "lessness";
    word += "nesses";
    ASSERT_EQ(word.size(), 250u);
    auto w = sentence(word)[0];
    wordClassPass(w);
    pronunciationPass(w);
    EXPECT_EQ(shortValue(state, asv::suffix_nesting), 0);
    std::string all;
    for (TokenNode* t : tokens(kMorph, w.first, w.second)) all += letters(pron::before(t), pron::after(t));
    EXPECT_EQ(all.size(), letters(w.first, w.second).size());
    EXPECT_GE(letters(w.first, w.second).size(), 250u);
    EXPECT_GT(tokens(kMorph, w.first, w.second).size(), 2u);
}

// At the nesting bound a suffix rule refuses at once and leaves the span as it was.
TEST_F(Decomposition, SuffixRulesStopAtTheNestingBound)
{
    auto w = span("hoping");
    shortValue(state, asv::suffix_nesting) = kMaxSuffixNesting;
    EXPECT_NE(morph_type_ing(state), kRuleSuccess);
    EXPECT_EQ(shortValue(state, asv::suffix_nesting), kMaxSuffixNesting);
    EXPECT_EQ(morphLetters(w), "[hoping]");
    shortValue(state, asv::suffix_nesting) = kMaxSuffixNesting - 1;
    EXPECT_EQ(morph_type_ing(state), kRuleSuccess);
    EXPECT_EQ(morphLetters(w), "[hope]ing");
}

}  // namespace
}  // namespace lexicon_test
