// Transition slots: the transition mark of a phone and the slot after it by the English and Mandarin rules,
// and the slots the transition phase makes.
#include <gtest/gtest.h>

#include <functional>

#include "prosody_rules.h"
#include "support/phone_bench.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/structure_edit.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace targetstest;

namespace prosody_test {

class Transitions : public TargetBench {
protected:
    // Phone k of the last lay() is the current phone; its slot follows it (piece k + 1, empty).
    int slotAfter(int k, bool english)
    {
        setPointer(tpv::phone_start, marks[k]);
        setPointer(tpv::phone_end, marks[k + 1]);
        setPointer(tpv::transition_end, nextMarkInCluster(marks[k + 1], kPhone));
        TypedValue x{kTypeShort, 0, {}};
        EXPECT_EQ(english ? transition_english(state, &x) : transition_mandarin(state, &x), kRuleSuccess);
        return x.half;
    }
    int transitionOf(int k) { return phoneField(tokenAfter(marks[k], kPhone), field::phone::transition); }
    // The syllable stream through the marks at the given indexes instead.
    void relinkSyllables(const std::vector<int>& indexes)
    {
        rtDeleteRange(state, kSyllable, begin(), end());
        linkStream(kSyllable, indexes);
    }
};

struct SlotCase {
    const char* name;
    std::vector<Piece> pieces;  // the current phone is the one before the first empty piece
    int expected;
    std::function<void()> setup = {};
};

class SlotTable : public Transitions {
protected:
    void run(const std::vector<SlotCase>& cases, bool english)
    {
        for (const SlotCase& c : cases) {
            SCOPED_TRACE(c.name);
            lay(c.pieces);
            linkStream(kSyllable, {});
            int k = 0;
            while (k + 1 < static_cast<int>(c.pieces.size()) && !c.pieces[k + 1].phone.empty()) ++k;
            sv(tsv::language) = english ? sv(tsv::language_english) : sv(tsv::language_mandarin);
            sv(tsv::single_syllable_phrase) = 0;
            if (c.setup) c.setup();
            EXPECT_EQ(slotAfter(k, english), c.expected);
        }
    }
};

TEST_F(SlotTable, EnglishSlots)
{
    const auto boundaryAfter = [this](int k) { return [this, k] { relinkSyllables({k}); }; };
    run(
        {
            {"nasal before a stop", {{"n", 50}, {"", 0}, {"t", 50}}, 4},
            {"nasal before a nasal", {{"n", 50}, {"", 0}, {"m", 50}}, 1},
            {"labial nasal before an alveolar fricative", {{"m", 50}, {"", 0}, {"s", 50}}, 30},
            {"aspirated k before a pause", {{"k", 50}, {"", 0}, {"#", 50}}, 80},
            {"aspirated t before a pause", {{"t", 50}, {"", 0}, {"#", 50}}, 80},
            {"aspirated p before a pause", {{"p", 50}, {"", 0}, {"#", 50}}, 40},
            {"d before a pause", {{"d", 50}, {"", 0}, {"#", 50}}, 130},
            {"d after l before a pause", {{"l", 50}, {"d", 50}, {"", 0}, {"#", 50}}, 40},
            {"g before a pause", {{"g", 50}, {"", 0}, {"#", 50}}, 130},
            {"stop before a stop", {{"p", 50}, {"", 0}, {"t", 50}}, 1},
            {"k before a nasal", {{"k", 50}, {"", 0}, {"n", 50}}, 10},
            {"lax front vowel before w", {{"I", 50}, {"", 0}, {"w", 50}}, 85},
            {"tense front vowel before w", {{"i", 50}, {"", 0}, {"w", 50}}, 30},
            {"vowel of no backness",
             {{"a", 50}, {"", 0}, {"t", 50}},
             30,
             [this] { setPhoneField(0, field::phone::backness, 0); }},
            {"back vowel before a velar", {{"a", 50}, {"", 0}, {"k", 50}}, 40},
            {"central vowel x before a stop at a syllable end", {{"x", 50}, {"", 0}, {"t", 50}}, 15, boundaryAfter(1)},
            {"the pause's own slot", {{"#", 50}, {"", 0}, {"a", 50}}, 1},
            {"before a phone marked after = h",
             {{"a", 50}, {"", 0}, {"p", 50}},
             75,
             [this] { setPhoneField(2, field::phone::after, pc::after_h); }},
        },
        true);
}

TEST_F(SlotTable, MandarinSlots)
{
    run(
        {
            {"vowel before a halving literal", {{"_e", 50}, {"", 0}, {"_l", 50}}, 12},
            {"aspirated stop before a vowel", {{"_p", 50}, {"", 0}, {"_a", 50}}, 40},
            {"f before u", {{"_f", 50}, {"", 0}, {"_u", 50}}, 17},
            {"n before f", {{"_n", 50}, {"", 0}, {"_f", 50}}, 40},
            {"n before f in a one-syllable phrase",
             {{"_n", 50}, {"", 0}, {"_f", 50}},
             44,
             [this] { sv(tsv::single_syllable_phrase) = 1; }},
            {"erhua r after a vowel at a syllable end",
             {{"_a", 50}, {"", 0}, {"_r", 50}},
             25,
             [this] { relinkSyllables({1}); }},
            {"one-syllable phrase scales 30 to 33",
             {{"_a", 50}, {"", 0}, {"_q", 50}},
             55,
             [this] { sv(tsv::single_syllable_phrase) = 1; }},
            {"closure of an affricate: a stop", {{"_q", 50}, {"", 0}, {"_a", 50}}, 29},
            {"closure of zh before its release", {{"_Z", 50}, {"", 0}, {"_Zs", 50}}, 2},
            {"closure of ch before its aspirated release", {{"_C", 50}, {"", 0}, {"_S", 50}}, 2},
            {"closure of c before its release", {{"_t", 50}, {"", 0}, {"_cs", 50}}, 2},
            {"diphthong ai before a plain stop that ends a syllable: 10, halved",
             {{"_ai", 50}, {"", 0}, {"_d", 50}},
             5},
            {"diphthong ei before l: halved", {{"_ei", 50}, {"", 0}, {"_l", 50}}, 12},
        },
        false);
}

TEST_F(Transitions, TransitionMarks)
{
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        bool english;
        int expected;  // the transition field of the first phone afterwards
    };
    const Case cases[] = {
        {"English voiceless stop before a pause", {{"t", 50}, {"", 0}, {"#", 50}}, true, pc::asp},
        {"English voiced stop before a pause keeps", {{"d", 50}, {"", 0}, {"#", 50}}, true, 0},
        {"English vowel before a consonant", {{"a", 50}, {"", 0}, {"m", 50}}, true, pc::tvoic},
        {"English two voiceless phones keep", {{"s", 50}, {"", 0}, {"t", 50}}, true, 0},
        {"Mandarin vowel", {{"_a", 50}, {"", 0}, {"_n", 50}}, false, pc::tvoic},
        {"Mandarin aspirated stop keeps", {{"_p", 50}, {"", 0}, {"_a", 50}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay(c.pieces);
        linkStream(kSyllable, {});
        setPhoneField(0, field::phone::transition, 0);
        slotAfter(0, c.english);
        EXPECT_EQ(transitionOf(0), c.expected);
    }
}

TEST_F(Transitions, StressLevelsOfTheSlotBeforeAnAspiratedOnset)
{
    const std::pair<int, int> cases[] = {{1, 80}, {-1, 50}, {0, 75}};
    for (const auto& [level, expected] : cases) {
        SCOPED_TRACE(level);
        lay({{"a", 50}, {"", 0}, {"p", 50}});
        linkStream(kSyllable, {});
        linkStream(kWord, {});
        setTokenField(kWord, tokenAfter(begin(), kWord), field::word::stress_level, level);
        setPhoneField(2, field::phone::after, pc::after_h);
        setPhoneField(2, field::phone::stress, 1);
        EXPECT_EQ(slotAfter(0, true), expected);
        // In Mandarin text the same values, and Mandarin again afterwards.
        sv(tsv::language) = sv(tsv::language_mandarin);
        EXPECT_EQ(slotAfter(0, false), expected);
        EXPECT_EQ(sv(tsv::language), sv(tsv::language_mandarin));
    }
}

TEST_F(Transitions, PhaseMakesTheEmptyPositionAfterTheLastPhone)
{
    // A Mandarin syllable "ma" with no slots yet; the syllable ends after "a" (another syllable follows).
    // The phones have no Ms tokens yet: the slots are made before the segment durations.
    lay({{"_m", -1}, {"_a", -1}, {"_n", -1}});
    linkStream(kSyllable, {2});
    setPointer(tpv::syllable_start, begin());
    setPointer(tpv::syllable_end, marks[2]);
    transition_phase(state);
    // A slot after each phone of the syllable, each with its Ms token; the one at the syllable's end is
    // passed by the syllable stream at both ends.
    SyncMark* slot1 = nextMarkInCluster(marks[1], kPhone);
    SyncMark* slot2 = nextMarkInCluster(marks[2], kPhone);
    ASSERT_NE(slot1, nullptr);
    ASSERT_NE(slot2, nullptr);
    EXPECT_EQ(nextMarkInCluster(slot2, kPhone), nullptr);
    EXPECT_TRUE(markPasses(slot2, kSyllable));
    EXPECT_EQ(msSum(state, marks[1], slot1), 28);  // m before a: 25 × 23/20
    EXPECT_EQ(msSum(state, marks[2], slot2), 25);  // a before n: 50, halved before the nasal
    EXPECT_EQ(transitionOf(0), pc::tvoic);
    // The phone after the syllable got no slot.
    EXPECT_EQ(nextMarkInCluster(tokenNextMark(tokenAfter(slot2, kPhone)), kPhone), nullptr);
}

TEST_F(Transitions, PhaseStopsAtTheSyllableEndWhenNoSyllableFollows)
{
    // The word's last syllable "ma", and the phone of a later word whose syllables are not made yet: the
    // syllable stream runs on from the syllable's end to the text's end through no token.
    lay({{"_m", -1}, {"_a", -1}, {"_n", -1}, {"_a", -1}});
    linkStream(kSyllable, {2});
    ASSERT_EQ(rtDeleteRange(state, kSyllable, marks[2], end()), 1);
    setPointer(tpv::syllable_start, begin());
    setPointer(tpv::syllable_end, marks[2]);
    transition_phase(state);
    SyncMark* slot2 = nextMarkInCluster(marks[2], kPhone);
    ASSERT_NE(slot2, nullptr);
    EXPECT_EQ(msSum(state, marks[2], slot2), 25);
    // The later word's phones are left to their own syllables: no slot after them.
    EXPECT_EQ(nextMarkInCluster(marks[3], kPhone), nullptr);
}

}  // namespace prosody_test
