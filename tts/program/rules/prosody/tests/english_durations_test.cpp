// English durations: syllables laid out as the pronunciation rules leave them, their nucleus found, its base
// duration and ratios applied rule by rule, the onset and coda phones timed by their segment rules, and a
// whole word timed by the duration frame.
#include <gtest/gtest.h>

#include "english_duration_context.h"
#include "support/phone_bench.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace tts::program::timing::endur;
using namespace targetstest;

namespace prosody_test {

// Fixture for the nucleus and whole-word tests, and base of the segment tests. A test lays phones,
// points the rule variables at them, sets the flags it needs, calls one rule and reads the result
// from a variable or from the ms tokens between marks. Flags have to be set after layWord, which
// puts its own defaults back.
class EnDuration : public TargetBench {
protected:
    void SetUp() override
    {
        // The base bench has to be set up first, because english() then reads and writes variables
        // of the state it prepares.
        TargetBench::SetUp();
        english();
    }
    void english()
    {
        // The language and dialect codes are themselves read from variables of the state, so the
        // assignment copies one variable into another instead of using a constant.
        sv(tsv::language) = sv(tsv::language_english);
        sv(tsv::dialect) = sv(tsv::dialect_english);
    }
    // Lays the pieces as one word (word boundaries only at the ends unless given), with syllable boundaries
    // at the given marks, and points the syllable and word variables at the whole.
    void layWord(const std::vector<Piece>& pieces, const std::vector<int>& syllables = {},
                 const std::vector<int>& words = {})
    {
        // Lays the phone stream and renews the marks that the tests index. Mark i stands before
        // piece i, so phone i runs from marks[i] to marks[i + 1]. The other streams are linked
        // over the same marks and therefore come afterwards.
        lay(pieces);
        linkStream(kSyllable, syllables);
        linkStream(kWord, words);
        linkStream(kIntonPhr, {});
        // Syllable and word both span the whole lay, even when inner boundaries were linked. A
        // test whose syllable ends earlier has to move syllable_end itself, as the nucleus test
        // and the whole-word test do.
        setPointer(tpv::syllable_start, begin());
        setPointer(tpv::syllable_end, end());
        setPointer(tpv::word_start, begin());
        setPointer(tpv::word_end, end());
        // No phrase lead by default. Tests of rules that look at it set the mark again after
        // laying.
        setPointer(tpv::phrase_lead_mark, nullptr);
        // Defaults describe a stressed word whose single syllable is named 1, is not weak, is the
        // last one and is not lengthened. Cases that expect another branch override just the
        // values they need. The dialect is not among these defaults and carries over from one lay
        // to the next.
        sv(tsv::word_stress_level) = 1;
        sv(esv::syllable_name) = 1;
        sv(esv::weak_syllable) = 0;
        sv(esv::last_syllable) = 1;
        sv(esv::lengthened_word) = 0;
    }
    // Sets the nucleus by mark indices, so that the base, scaling and adjustment rules can be
    // tested without running duration_class_english first. Call it after layWord, since the
    // indices refer to the marks of the current lay.
    void nucleus(int start, int end)
    {
        setPointer(tpv::nucleus_start, marks[start]);
        setPointer(tpv::nucleus_end, marks[end]);
    }
    // Sums the ms tokens between two marks. A phone with two tokens therefore counts both, and a
    // piece laid with -1 adds nothing because it has no ms token.
    int ms(int from, int to) { return msSum(state, marks[from], marks[to]); }
    // The running nucleus duration that the base rule sets and the scaling and adjustment rules
    // multiply. It is separate from the ms tokens, so a test may check both.
    int nucleusMs() { return lv(tlv::nucleus_duration); }
};

// ---- The nucleus

TEST_F(EnDuration, NucleusIsTheVowelWidenedOverAGlideOrLiquid)
{
    struct Case {
        const char* name;
        std::vector<Piece> phones;
        std::vector<int> syllables;
        bool englishDialect;
        // Expected nucleus as mark indices, end exclusive: in t a y t the vowel and glide are
        // pieces 1 and 2, which gives 1 to 3.
        int start, end;
    };
    // After the vowel a glide or a liquid is taken in, and then one more liquid. A glide in that
    // last place is left out: t E l w ends at 3, while t E r l ends at 4.
    const Case cases[] = {
        {"vowel alone", {{"t", -1}, {"I", -1}, {"t", -1}}, {}, true, 1, 2},
        {"vowel + glide", {{"t", -1}, {"a", -1}, {"y", -1}, {"t", -1}}, {}, true, 1, 3},
        {"vowel + liquid", {{"t", -1}, {"E", -1}, {"l", -1}, {"t", -1}}, {}, true, 1, 3},
        {"vowel + glide + liquid", {{"t", -1}, {"a", -1}, {"y", -1}, {"r", -1}}, {}, true, 1, 4},
        {"vowel + liquid + liquid", {{"t", -1}, {"E", -1}, {"r", -1}, {"l", -1}}, {}, true, 1, 4},
        {"vowel + liquid + glide", {{"t", -1}, {"E", -1}, {"l", -1}, {"w", -1}}, {}, true, 1, 3},
        {"second liquid beyond a syllable position", {{"t", -1}, {"E", -1}, {"r", -1}, {"l", -1}}, {3}, true, 1, 3},
        {"other dialect: the vowel alone", {{"t", -1}, {"a", -1}, {"y", -1}, {"r", -1}}, {}, false, 1, 2},
        {"after a transition slot: the second position", {{"t", -1}, {"", -1}, {"a", -1}}, {}, true, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layWord(c.phones, c.syllables);
        // Set on every pass because layWord leaves the dialect alone. The last case is English
        // again, so the check after the loop also runs in English.
        sv(tsv::dialect) = c.englishDialect ? sv(tsv::dialect_english) : sv(tsv::dialect_mandarin);
        // Pulls the syllable end in to the linked boundary. With boundary 3 in t E r l, the l is
        // piece 3 and lies outside the syllable, so the nucleus stops at 3 instead of 4.
        if (!c.syllables.empty()) setPointer(tpv::syllable_end, marks[c.syllables.back()]);
        ASSERT_EQ(duration_class_english(state), kRuleSuccess);
        EXPECT_EQ(at(state, tpv::nucleus_start), marks[c.start]);
        EXPECT_EQ(at(state, tpv::nucleus_end), marks[c.end]);
    }
    // Without a vowel both pointers keep the previous syllable's values.
    layWord({{"s", -1}, {"t", -1}});
    // Gives the pointers known values before the call. The rule still returns success when it
    // finds no vowel, so success alone does not prove that the nucleus was updated.
    nucleus(1, 2);
    ASSERT_EQ(duration_class_english(state), kRuleSuccess);
    EXPECT_EQ(at(state, tpv::nucleus_start), marks[1]);
    EXPECT_EQ(at(state, tpv::nucleus_end), marks[2]);
}

TEST_F(EnDuration, NucleusBaseByVowelAndShape)
{
    struct Case {
        const char* name;
        std::vector<Piece> phones;
        int start, end;  // the nucleus
        int base;
        int tailFrom, tailMs;  // the last phone's own token (tailFrom -1: none written)
    };
    // Pieces with an empty name are transition slots and take up a mark of their own. In t, slot,
    // a, slot, w the nucleus is 2 to 5 and the w is piece 4, so its token is read between marks 4
    // and 5.
    const Case cases[] = {
        {"lax high", {{"t", 30}, {"I", 50}}, 1, 2, 75, -1, 0},
        {"lax mid", {{"t", 30}, {"E", 50}}, 1, 2, 85, -1, 0},
        {"reduced", {{"t", 30}, {"x", 50}}, 1, 2, 70, -1, 0},
        {"tense high", {{"t", 30}, {"i", 50}}, 1, 2, 100, -1, 0},
        {"tense mid", {{"t", 30}, {"e", 50}}, 1, 2, 120, -1, 0},
        {"unstressed r-coloured vowel", {{"t", 30}, {"R", 50}}, 1, 2, 100, -1, 0},
        {"low", {{"t", 30}, {"@", 50}}, 1, 2, 130, -1, 0},
        {"vowel + w", {{"t", 30}, {"", 5}, {"a", 50}, {"", 5}, {"w", 50}}, 2, 5, 140, 4, 20},
        {"vowel + y", {{"t", 30}, {"", 5}, {"a", 50}, {"", 5}, {"y", 50}}, 2, 5, 130, 4, 10},
        {"æ + l", {{"t", 30}, {"", 5}, {"@", 50}, {"", 5}, {"l", 50}}, 2, 5, 165, 4, 40},
        {"ɪ + l", {{"t", 30}, {"I", 50}, {"l", 50}}, 1, 3, 125, 2, 40},
        {"eɪ + l", {{"t", 30}, {"e", 50}, {"l", 50}}, 1, 3, 160, 2, 40},
        {"oʊ + l", {{"t", 30}, {"o", 50}, {"l", 50}}, 1, 3, 150, 2, 40},
        {"ɛ + r", {{"t", 30}, {"E", 50}, {"r", 50}}, 1, 3, 160, 2, 30},
        {"u + r", {{"t", 30}, {"u", 50}, {"r", 50}}, 1, 3, 130, 2, 30},
        {"ɑ + r", {{"t", 30}, {"a", 50}, {"r", 50}}, 1, 3, 140, 2, 30},
        {"three phones", {{"t", 30}, {"", 5}, {"a", 50}, {"", 5}, {"y", 50}, {"", 5}, {"r", 50}}, 2, 7, 180, 6, 40},
        // The last two phones with a single position between: timed by the last phone alone.
        {"three phones, one position",
         {{"t", 30}, {"", 5}, {"a", 50}, {"", 5}, {"y", 50}, {"r", 50}},
         2,
         6,
         140,
         5,
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layWord(c.phones);
        nucleus(c.start, c.end);
        // A starting value that no row expects, so a case passes only if the rule really assigns
        // the base.
        lv(tlv::nucleus_duration) = 1;
        nucleus_base_english(state);
        EXPECT_EQ(nucleusMs(), c.base);
        if (c.tailFrom >= 0) {
            // The last phone was laid with 50 ms, so a tail of 20 or 40 shows that its token was
            // rewritten and not added to.
            EXPECT_EQ(ms(c.tailFrom, c.end), c.tailMs);
        } else {
            // For a single vowel the base goes into the variable alone; the vowel's laid token of
            // 50 ms must stay as it was.
            EXPECT_EQ(ms(c.start, c.end), 50);
        }
    }
    // The middle phone of three gets its 10 ms token.
    layWord({{"t", 30}, {"", 5}, {"a", 50}, {"", 5}, {"y", 50}, {"", 5}, {"r", 50}});
    // The y is piece 4 and was laid with 50 ms. Reading 10 there shows that a three-phone nucleus
    // with slots between its phones rewrites the middle token as well as the last.
    nucleus(2, 7);
    nucleus_base_english(state);
    EXPECT_EQ(ms(4, 5), 10);
    // A nasal as the whole nucleus is not a vowel: no row applies and the value stays.
    layWord({{"t", 30}, {"n", 50}, {"n", 50}});
    nucleus(1, 2);
    // An arbitrary value that has to survive the call. A caller therefore has to reckon with the
    // duration of an earlier nucleus remaining when no row matches.
    lv(tlv::nucleus_duration) = 77;
    nucleus_base_english(state);
    EXPECT_EQ(nucleusMs(), 77);
}

// ---- Ratio chains

TEST_F(EnDuration, PlainScalingRatios)
{
    struct Case {
        const char* name;
        std::vector<Piece> phones;
        std::vector<int> syllables;
        int start, end;
        int wordStress, syllableName, lastSyllable;
        // Duration before and after the rule. Most cases start from 100, so the result reads as a
        // percentage.
        int before;
        // The rule's return value is checked apart from the duration, because failure does not
        // mean unchanged: the unnamed syllable before a voiced consonant goes from 100 to 120 and
        // the rule still returns false.
        bool succeeds;
        int after;
    };
    const Case cases[] = {
        {"word-final tense vowel, weak word: ×12/10 ×75/100",
         {{"t", -1}, {"i", -1}},
         {},
         1,
         2,
         -1,
         1,
         1,
         100,
         true,
         90},
        {"truncation at each step", {{"t", -1}, {"i", -1}}, {}, 1, 2, -1, 1, 1, 85, true, 76},
        {"unnamed syllable of a weak word before a voiced consonant",
         {{"t", -1}, {"x", -1}, {"d", -1}},
         {},
         1,
         2,
         -1,
         0,
         1,
         100,
         false,
         120},
        {"unnamed syllable of a weak word before a voiceless one",
         {{"t", -1}, {"x", -1}, {"t", -1}},
         {},
         1,
         2,
         -1,
         0,
         1,
         100,
         false,
         100},
        {"voiced coda, syllable not named 1, not last",
         {{"t", -1}, {"I", -1}, {"d", -1}, {"a", -1}},
         {3},
         1,
         2,
         1,
         2,
         0,
         100,
         true,
         130},
        {"voiced coda of a stressed syllable", {{"t", -1}, {"I", -1}, {"d", -1}}, {}, 1, 2, 1, 1, 1, 100, true, 150},
        {"æ before a nasal and a voiced consonant",
         {{"t", -1}, {"@", -1}, {"n", -1}, {"d", -1}},
         {},
         1,
         2,
         1,
         1,
         1,
         100,
         true,
         140},
        {"nasal + voiceless consonant after a lax vowel",
         {{"t", -1}, {"I", -1}, {"n", -1}, {"t", -1}},
         {},
         1,
         2,
         1,
         1,
         1,
         100,
         true,
         120},
        {"en_pair_01 nucleus in a weak word",
         {{"D", -1}, {"E", -1}, {"r", -1}, {"z", -1}},
         {},
         1,
         3,
         0,
         1,
         1,
         100,
         true,
         120},
        {"the same in a stressed word",
         {{"D", -1}, {"E", -1}, {"r", -1}, {"z", -1}},
         {},
         1,
         3,
         1,
         1,
         1,
         100,
         true,
         150},
        {"voiced consonant across a syllable boundary",
         {{"t", -1}, {"I", -1}, {"d", -1}, {"a", -1}},
         {2},
         1,
         2,
         1,
         1,
         0,
         100,
         true,
         110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layWord(c.phones, c.syllables);
        nucleus(c.start, c.end);
        // The rule variables hold 16-bit values while the table uses int, so the narrowing is
        // written out.
        sv(tsv::word_stress_level) = static_cast<std::int16_t>(c.wordStress);
        sv(esv::syllable_name) = static_cast<std::int16_t>(c.syllableName);
        sv(esv::last_syllable) = static_cast<std::int16_t>(c.lastSyllable);
        lv(tlv::nucleus_duration) = c.before;
        EXPECT_EQ(nucleus_scaling_plain_english(state), c.succeeds);
        EXPECT_EQ(nucleusMs(), c.after);
    }
    // A lengthened word is not scaled here.
    layWord({{"t", -1}, {"i", -1}});
    nucleus(1, 2);
    // The two scaling rules divide the work by this flag: set, the plain rule declines and leaves
    // the duration alone; clear, the lengthening rule does the same. A nucleus is thus not scaled
    // by both.
    sv(esv::lengthened_word) = 1;
    lv(tlv::nucleus_duration) = 100;
    EXPECT_FALSE(nucleus_scaling_plain_english(state));
    EXPECT_EQ(nucleusMs(), 100);
}

TEST_F(EnDuration, LengthenedWordRatios)
{
    struct Case {
        const char* name;
        std::vector<Piece> phones;
        int start, end;
        int syllableName, lastSyllable;
        int after;
    };
    // Every row starts from 100, so the result is the percentage. Before a voiceless stop a lax
    // vowel gets 180 against 250 before d; the same vowel in a syllable named 2 gets 220, and a
    // tense vowel there 190. When the syllable is not the last, the ratios fall to 140 and 110.
    const Case cases[] = {
        {"last syllable, lax vowel before a voiceless stop", {{"b", 50}, {"I", 50}, {"t", 50}}, 1, 2, 1, 1, 180},
        {"last syllable, lax vowel named 1", {{"b", 50}, {"I", 50}, {"d", 50}}, 1, 2, 1, 1, 250},
        {"last syllable, lax vowel named 2", {{"b", 50}, {"I", 50}, {"d", 50}}, 1, 2, 2, 1, 220},
        {"last syllable, tense vowel named 2", {{"b", 50}, {"i", 50}, {"d", 50}}, 1, 2, 2, 1, 190},
        {"vowel + l at a word end", {{"b", 50}, {"I", 50}, {"l", 50}}, 1, 3, 1, 1, 190},
        {"low back vowel + l at a word end", {{"b", 50}, {"a", 50}, {"l", 50}}, 1, 3, 1, 1, 200},
        {"stressed, not last: lax front vowel", {{"b", 50}, {"I", 50}, {"d", 50}}, 1, 2, 1, 0, 140},
        {"neither last nor named 1", {{"b", 50}, {"I", 50}, {"d", 50}}, 1, 2, 2, 0, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layWord(c.phones);
        nucleus(c.start, c.end);
        // layWord has just cleared this flag, and without it the rule would return false and leave
        // 100.
        sv(esv::lengthened_word) = 1;
        sv(esv::syllable_name) = static_cast<std::int16_t>(c.syllableName);
        sv(esv::last_syllable) = static_cast<std::int16_t>(c.lastSyllable);
        lv(tlv::nucleus_duration) = 100;
        EXPECT_TRUE(nucleus_scaling_lengthened_english(state));
        EXPECT_EQ(nucleusMs(), c.after);
    }
    // The unnamed last syllable with a two-phone nucleus ending in l: ×12/10 and the l held to 50 ms.
    layWord({{"b", 50}, {"x", 70}, {"l", 40}});
    // The nucleus covers x and l, so two results are checked: the duration variable, 100 × 12 / 10
    // = 120, and the l's own token, which was laid with 40 ms and must come out as 50.
    nucleus(1, 3);
    sv(esv::lengthened_word) = 1;
    sv(esv::syllable_name) = 0;
    lv(tlv::nucleus_duration) = 100;
    EXPECT_TRUE(nucleus_scaling_lengthened_english(state));
    EXPECT_EQ(nucleusMs(), 120);
    EXPECT_EQ(ms(2, 3), 50);
    // An ordinary word is not lengthened.
    sv(esv::lengthened_word) = 0;
    // The 120 left by the previous call serves as the starting value here and has to stay
    // untouched.
    EXPECT_FALSE(nucleus_scaling_lengthened_english(state));
    EXPECT_EQ(nucleusMs(), 120);
}

TEST_F(EnDuration, FinalAdjustment)
{
    struct Case {
        const char* name;
        std::vector<Piece> phones;
        int start, end;
        int wordStress;
        int after;
    };
    // The reductions multiply: an aspirated onset gives 100 × 9 / 10 = 90, and a word of level 0
    // takes that to 90 × 9 / 10 = 81. The z row goes the other way and lengthens the vowel to 110.
    const Case cases[] = {
        {"stressed word, plain onset", {{"b", -1}, {"I", -1}, {"d", -1}}, 1, 2, 1, 100},
        {"aspirated onset", {{"t", -1}, {"I", -1}, {"d", -1}}, 1, 2, 1, 90},
        {"word of stress level 0", {{"b", -1}, {"I", -1}, {"d", -1}}, 1, 2, 0, 90},
        {"aspirated onset in a word of level 0: both", {{"t", -1}, {"I", -1}, {"d", -1}}, 1, 2, 0, 81},
        {"weak word ending in æ", {{"b", -1}, {"@", -1}, {"d", -1}}, 1, 2, -1, 80},
        {"stressed vowel before a voiced fricative", {{"b", -1}, {"I", -1}, {"z", -1}}, 1, 2, 1, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layWord(c.phones);
        nucleus(c.start, c.end);
        sv(tsv::word_stress_level) = static_cast<std::int16_t>(c.wordStress);
        lv(tlv::nucleus_duration) = 100;
        nucleus_adjust_english(state);
        EXPECT_EQ(nucleusMs(), c.after);
    }
    // "that" with its reduced vowel: exactly 85, whatever the ratios before.
    layWord({{"D", -1}, {"x", -1}, {"t", -1}});
    buildText("that");
    nucleus(1, 2);
    sv(tsv::word_stress_level) = -1;
    // The odd starting value shows that 85 is assigned outright and does not come from scaling.
    lv(tlv::nucleus_duration) = 31;
    nucleus_adjust_english(state);
    EXPECT_EQ(nucleusMs(), 85);
}

// ---- Segment durations

struct SegmentCase {
    const char* name;
    std::vector<Piece> phones;
    int phone;  // index of the phone timed
    // Linked as syllable boundaries as well, so a word boundary in a row is also a syllable
    // boundary.
    std::vector<int> words;  // word boundaries (marks)
    int wordStress, syllableName, weak;
    bool phraseInitial;
    int stress;  // the phone's stress field
    // The two outputs of a segment rule. ms is the main duration and phoneDuration the additional
    // token, as in the whole-word test, where b has 90 and 5 and so lasts 95 ms.
    int ms, phoneDuration;
};

// Calls the segment rule of one phone directly, without the pass that walks over an onset or coda.
// The values in the tables are therefore those of the rule itself, before the pass raises them to
// its minimum.
class EnSegment : public EnDuration {
protected:
    void run(const SegmentCase& c)
    {
        layWord(c.phones, c.words, c.words);
        sv(tsv::word_stress_level) = static_cast<std::int16_t>(c.wordStress);
        sv(esv::syllable_name) = static_cast<std::int16_t>(c.syllableName);
        sv(esv::weak_syllable) = static_cast<std::int16_t>(c.weak);
        // The stress field belongs to the phone token, which exists only once the phones are laid.
        setPhoneField(c.phone, field::phone::stress, c.stress);
        // For a phrase-initial case the lead mark is put directly before the phone under test;
        // otherwise it stays at the beginning of the lay.
        setPointer(tpv::phrase_lead_mark, c.phraseInitial ? marks[c.phone] : begin());
        setPointer(tpv::phone_start, marks[c.phone]);
        setPointer(tpv::phone_end, marks[c.phone + 1]);
        // Start values that tell a result from a leftover: no row expects -1, so the rule has to
        // assign the segment duration. An expected phone duration of 0 means that there is no
        // additional time.
        sv(tsv::segment_duration) = -1;
        sv(tsv::phone_duration) = 0;
        const int rule = segmentRuleOfEnglish(tokenAfter(marks[c.phone], kPhone));
        // Zero means that no segment rule belongs to the phone. A failed assertion leaves run()
        // only, so the loop in the calling test goes on with its next row.
        ASSERT_NE(rule, 0);
        segmentRuleEnglish(state, rule);
        EXPECT_EQ(sv(tsv::segment_duration), c.ms);
        EXPECT_EQ(sv(tsv::phone_duration), c.phoneDuration);
    }
};

TEST_F(EnSegment, StopsAndTheFlap)
{
    // After the phones come the index, word boundaries, word stress, syllable name, weak flag,
    // phrase-initial flag, phone stress and the two results. So "p before the pause" times piece 1
    // in a word of stress level 1 and expects 115 with 5 more. Several rows differ in context
    // alone: p gets 90 before s and a vowel but 120 before s and t, and t before another t has no
    // additional time.
    const SegmentCase cases[] = {
        {"p first after the phrase lead", {{"p", -1}, {"a", -1}}, 0, {}, 0, 1, 0, true, 0, 5, 5},
        {"p in a weak word", {{"a", -1}, {"p", -1}, {"a", -1}}, 1, {}, -1, 1, 0, false, 0, 50, 0},
        {"p before the pause", {{"a", -1}, {"p", -1}, {"#", -1}}, 1, {}, 1, 1, 0, false, 0, 115, 5},
        {"p before /st/", {{"a", -1}, {"p", -1}, {"s", -1}, {"t", -1}}, 1, {}, 1, 1, 0, false, 0, 120, 5},
        {"p before s", {{"a", -1}, {"p", -1}, {"s", -1}, {"a", -1}}, 1, {}, 1, 1, 0, false, 0, 90, 5},
        {"t after s before a voiceless stop", {{"s", -1}, {"t", -1}, {"p", -1}}, 1, {}, 1, 1, 0, false, 0, 30, 5},
        {"t before t", {{"a", -1}, {"t", -1}, {"t", -1}, {"a", -1}}, 1, {}, 1, 1, 0, false, 0, 30, 0},
        {"t word-final in a weak syllable", {{"a", -1}, {"t", -1}, {"a", -1}}, 1, {2}, 1, 0, 1, false, 0, 70, 10},
        {"k before a word-final fricative", {{"a", -1}, {"k", -1}, {"s", -1}}, 1, {2}, 1, 1, 0, false, 0, 100, 10},
        {"k before /st/ inside the word",
         {{"a", -1}, {"k", -1}, {"s", -1}, {"t", -1}, {"a", -1}},
         1,
         {},
         1,
         1,
         0,
         false,
         0,
         75,
         10},
        {"b in a syllable named 2", {{"a", -1}, {"b", -1}, {"a", -1}}, 1, {}, 1, 2, 0, false, 0, 65, 5},
        {"b after a nasal", {{"m", -1}, {"b", -1}, {"a", -1}}, 1, {}, 1, 1, 0, false, 0, 45, 5},
        {"d before a voiceless stop", {{"a", -1}, {"d", -1}, {"k", -1}}, 1, {}, 1, 1, 0, false, 0, 45, 10},
        {"d before a vowel of its syllable", {{"d", -1}, {"a", -1}}, 0, {}, 1, 1, 0, false, 0, 70, 10},
        {"d of reduced \"and\"", {{"x", -1}, {"n", -1}, {"d", -1}}, 2, {}, -1, 1, 0, false, 0, 15, 10},
        {"g after a nasal", {{"G", -1}, {"g", -1}, {"a", -1}}, 1, {}, 1, 1, 0, false, 0, 25, 15},
        {"the flap", {{"a", -1}, {"F", -1}, {"a", -1}}, 1, {}, 1, 1, 0, false, 0, 20, 5},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}

TEST_F(EnSegment, Fricatives)
{
    // Neighbouring rows isolate one condition. The weak flag takes v before a pause from 150 to
    // 100, a voiceless stop in front takes s before a pause from 180 to 140, and a word stress of
    // -1 takes sh after a fricative from 99 to 52.
    const SegmentCase cases[] = {
        {"f before the pause", {{"a", -1}, {"f", -1}, {"#", -1}}, 1, {}, 1, 1, 0, false, 0, 150, 0},
        {"v weak before the pause", {{"a", -1}, {"v", -1}, {"#", -1}}, 1, {}, 1, 1, 1, false, 0, 100, 0},
        {"v before the pause", {{"a", -1}, {"v", -1}, {"#", -1}}, 1, {}, 1, 1, 0, false, 0, 150, 0},
        {"s before the pause after a voiceless stop",
         {{"a", -1}, {"t", -1}, {"s", -1}, {"#", -1}},
         2,
         {},
         1,
         1,
         0,
         false,
         0,
         140,
         0},
        {"s before the pause after a vowel", {{"a", -1}, {"s", -1}, {"#", -1}}, 1, {}, 1, 1, 0, false, 0, 180, 0},
        {"stressed s before a fricative", {{"a", -1}, {"s", -1}, {"f", -1}}, 1, {}, 1, 1, 0, false, 0, 90, 0},
        {"unstressed s after a vowel", {{"a", -1}, {"s", -1}, {"a", -1}}, 1, {}, 1, 0, 0, false, 0, 100, 0},
        {"z at a word start", {{"a", -1}, {"z", -1}, {"a", -1}}, 1, {1}, 0, 1, 0, false, 0, 130, 0},
        {"sh after a fricative", {{"s", -1}, {"S", -1}, {"a", -1}}, 1, {}, 1, 1, 0, false, 0, 99, 0},
        {"sh after a fricative in a weak word", {{"s", -1}, {"S", -1}, {"a", -1}}, 1, {}, -1, 1, 0, false, 0, 52, 0},
        {"zh after d", {{"d", -1}, {"Z", -1}, {"a", -1}}, 1, {}, 1, 1, 0, false, 0, 50, 0},
        {"th in a weak word", {{"a", -1}, {"T", -1}, {"a", -1}}, 1, {}, -1, 1, 0, false, 0, 70, 10},
        {"th before s", {{"n", -1}, {"T", -1}, {"s", -1}}, 1, {}, 1, 1, 0, false, 0, 35, 20},
        {"dh first after the phrase lead", {{"D", -1}, {"a", -1}}, 0, {}, 1, 1, 0, true, 0, 15, 0},
        {"dh before the pause", {{"a", -1}, {"D", -1}, {"#", -1}}, 1, {}, 1, 1, 0, false, 0, 120, 0},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}

TEST_F(EnSegment, NasalsAffricatesGlidesAndLiquids)
{
    // The boundary column decides several rows: a 1 makes the phone begin a new word, as for l
    // with 80 ms, and a 2 makes it end one. The glottal stop ending a weak word gets 1 ms here
    // because the rule is called directly; the minimum is applied later, by the pass over the
    // range.
    const SegmentCase cases[] = {
        {"n before n", {{"a", -1}, {"n", -1}, {"n", -1}}, 1, {}, -1, 1, 0, false, 0, 40, 0},
        {"n between unstressed vowels of a weak word",
         {{"a", -1}, {"n", -1}, {"a", -1}},
         1,
         {},
         -1,
         1,
         0,
         false,
         0,
         45,
         0},
        {"stressed n before the pause", {{"a", -1}, {"n", -1}, {"#", -1}}, 1, {}, 1, 1, 0, false, 1, 100, 0},
        {"m before the pause", {{"a", -1}, {"m", -1}, {"#", -1}}, 1, {}, 1, 1, 0, false, 0, 100, 0},
        {"stressed m at a word start after a vowel",
         {{"a", -1}, {"m", -1}, {"a", -1}},
         1,
         {1},
         1,
         1,
         0,
         false,
         1,
         80,
         0},
        {"ng before a velar stop", {{"a", -1}, {"G", -1}, {"k", -1}, {"a", -1}}, 1, {}, 1, 1, 0, false, 0, 50, 0},
        {"glottal stop in a stressed word", {{"a", -1}, {"H", -1}, {"a", -1}}, 1, {}, 0, 1, 0, false, 0, 90, 0},
        {"glottal stop ending a weak word before a glide",
         {{"a", -1}, {"H", -1}, {"w", -1}, {"a", -1}},
         1,
         {2},
         -1,
         1,
         0,
         false,
         0,
         1,
         0},
        {"w after a voiceless stop", {{"t", -1}, {"w", -1}, {"a", -1}}, 1, {}, 1, 1, 0, false, 0, 20, 0},
        {"y before i", {{"a", -1}, {"y", -1}, {"i", -1}}, 1, {}, 1, 1, 0, false, 0, 20, 0},
        {"l at the phrase start", {{"l", -1}, {"a", -1}}, 0, {}, 1, 1, 0, true, 0, 50, 0},
        {"l starting a later word after a vowel", {{"a", -1}, {"l", -1}, {"a", -1}}, 1, {1}, 1, 1, 0, false, 0, 80, 0},
        {"l after n", {{"n", -1}, {"l", -1}, {"a", -1}}, 1, {}, 1, 1, 0, false, 0, 20, 0},
        {"r after m", {{"m", -1}, {"r", -1}, {"a", -1}}, 1, {}, 1, 1, 0, false, 0, 30, 0},
        {"r after a stop", {{"t", -1}, {"r", -1}, {"a", -1}}, 1, {}, 1, 1, 0, false, 0, 10, 0},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}

TEST_F(EnDuration, OnsetAndCodaPassesAppendTheirTokens)
{
    // s at the word start, then a phone no literal names (it keeps the s's value), then the vowel, then an
    // empty coda.
    layWord({{"s", -1}, {"C", -1}, {"a", -1}});
    // layWord cleared the phrase lead, so it is set again before the pass reads it.
    setPointer(tpv::phrase_lead_mark, begin());
    nucleus(2, 3);
    // The onset runs from the syllable start to the nucleus start, here s and C. The duration
    // variable is carried from phone to phone within the pass, which is why C repeats the 110 of
    // s.
    segment_durations_english(state, pvar(state, tpv::syllable_start), pvar(state, tpv::nucleus_start));
    EXPECT_EQ(ms(0, 1), 110);
    EXPECT_EQ(ms(1, 2), 110);
    // The vowel is the last piece, so nucleus end and syllable end are the same mark and the range
    // is empty. The pass must add nothing, and the vowel's own slot stays empty too, since these
    // passes time only the range they are given.
    segment_durations_english(state, pvar(state, tpv::nucleus_end), pvar(state, tpv::syllable_end));
    EXPECT_EQ(dump(kMs), "| 110 | 110 | |");
    // 1 ms of the glottal stop is raised to the 3 ms minimum.
    layWord({{"a", -1}, {"H", -1}, {"w", -1}, {"a", -1}}, {2}, {2});
    sv(tsv::word_stress_level) = -1;
    nucleus(0, 1);
    // The range has to stop after the glottal stop, but syllable_end points at the end of the
    // whole lay, so the end argument is built by hand as a pointer value for mark 2.
    TypedValue to{kTypePointer, 0, {}};
    to.value.pointer = marks[2];
    segment_durations_english(state, pvar(state, tpv::nucleus_end), &to);
    EXPECT_EQ(ms(1, 2), 3);
}

// ---- A whole word through the duration frame

TEST_F(EnDuration, BitBeforeAPauseFillsItsVowelSpan)
{
    // The boundary at 3 separates the word from the pause, which brings its own 500 ms.
    layWord({{"b", -1}, {"I", -1}, {"t", -1}, {"#", 500}}, {3}, {3});
    // layWord set these ends to the end of the lay, pause included. They are moved to mark 3 so
    // that t closes the coda and the pause counts as the following context.
    setPointer(tpv::syllable_end, marks[3]);
    setPointer(tpv::word_end, marks[3]);
    setPointer(tpv::word_syllables_end, marks[3]);
    setPointer(tpv::time_origin, begin());
    setPointer(tpv::text_end, end());
    // Cleared so that the nucleus and vowel span checked below must come from this run. The braces
    // turn the enumerators into int, giving the list a single element type.
    for (int k : {int{tpv::nucleus_start}, int{tpv::nucleus_end}, int{tpv::vowel_span_start}, int{tpv::vowel_span_end}})
        setPointer(k, nullptr);
    // A foreign word met while the language is Mandarin: the frame has to time it by the English
    // rules and restore the language afterwards, which the last expectation checks.
    sv(tsv::foreign_word) = 1;
    sv(tsv::language) = sv(tsv::language_mandarin);
    sv(esv::lengthened_word) = 1;
    ASSERT_EQ(duration_phase(state), kRuleSuccess);
    // 75 for the lax high vowel, ×18/10 in the last syllable of a lengthened word before a voiceless stop.
    EXPECT_EQ(nucleusMs(), 135);
    // The duration must also arrive in the ms stream: the tokens over the vowel span have to add
    // up to the nucleus duration.
    EXPECT_EQ(msSum(state, at(state, tpv::vowel_span_start), at(state, tpv::vowel_span_end)), 135);
    // The outer phones are found through the streams and the syllable end instead of by mark
    // index, so the check does not depend on how the frame divided the time inside them.
    TokenNode* b = tokenAfter(begin(), kPhone);
    TokenNode* t = phoneBefore(at(state, tpv::syllable_end));
    // b: 90 and its second token of 5; t: 60 and 10.
    EXPECT_EQ(msSum(state, begin(), tts::runtime::tokenNextMark(b)), 95);
    // Summing from the mark before t to the mark after it takes in both of its tokens, 60 + 10 =
    // 70, and leaves the 500 ms of the pause out.
    EXPECT_EQ(msSum(state, tts::runtime::tokenPrevMark(t), tts::runtime::tokenNextMark(t)), 70);
    // The frame is back in Mandarin.
    EXPECT_EQ(sv(tsv::language), sv(tsv::language_mandarin));
}

}  // namespace prosody_test
