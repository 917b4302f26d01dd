// The duration frame and the time-base procedures, the vowel span and the pause rules, on phones laid out
// as the earlier rules leave them.
#include <gtest/gtest.h>

#include <algorithm>

#include "prosody_rules.h"
#include "support/phone_bench.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/native_functions.h"
#include "tts/runtime/structure_edit.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace targetstest;

namespace prosody_test {

class DurationFrame : public TargetBench {
protected:
    void SetUp() override
    {
        TargetBench::SetUp();
        sv(tsv::stretch_factor) = 100;
        sv(tsv::next_stretch_factor) = 100;
    }
};

TEST_F(DurationFrame, MinimumsOfSlotsAndSegments)
{
    struct Case {
        int d, kind, expected;
    };
    const Case cases[] = {
        {0, ms_kind_transition, 1},  {1, ms_kind_transition, 1}, {2, ms_kind_transition, 2},
        {-5, ms_kind_transition, 1}, {0, ms_kind_segment, 3},    {1, ms_kind_segment, 3},
        {2, ms_kind_phone, 3},       {-5, ms_kind_segment, 3},   {40, ms_kind_segment, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d * 10 + c.kind);
        lay({{"_a", 100}});
        ASSERT_TRUE(duration_ms_insert(state, c.d, begin(), end(), c.kind));
        EXPECT_EQ(msSum(state, begin(), end()), c.expected);
        if (c.kind == ms_kind_phone) {
            EXPECT_EQ(sv(tsv::phone_duration), c.expected);
        }
    }
}

TEST_F(DurationFrame, PercentScalingWithItsLimits)
{
    const int cases[][4] = {{100, 80, 60, 80}, {70, 80, 60, 60}, {100, 130, 120, 120}, {80, 130, 120, 104}};
    for (const auto& c : cases) {
        lv(tlv::nucleus_duration) = c[0];
        duration_scale_percent(state, c[1], c[2]);
        EXPECT_EQ(lv(tlv::nucleus_duration), c[3]) << c[0] << " " << c[1];
    }
}

TEST_F(DurationFrame, StretchLengtheningAndThePauseExemption)
{
    lay({{"_a", 100}, {"", 10}, {"#", 50}});
    // 150 percent, truncating.
    sv(tsv::stretch_factor) = 150;
    sv(tsv::next_stretch_factor) = 150;
    ASSERT_TRUE(duration_ms_insert(state, 41, begin(), marks[1], ms_kind_segment));
    EXPECT_EQ(msSum(state, begin(), marks[1]), 61);
    // A token in front of a pause phone of the VC kind keeps its time.
    ASSERT_TRUE(duration_ms_insert(state, 50, marks[2], end(), ms_kind_segment));
    EXPECT_EQ(msSum(state, marks[2], end()), 50);
    // English stress lengthening: word stress above 2 in the stressed part, before the stretch.
    sv(tsv::language) = sv(tsv::language_english);
    sv(tsv::word_stress_level) = 3;
    sv(tsv::stress_position_state) = 2;
    ASSERT_TRUE(duration_ms_insert(state, 40, begin(), marks[1], ms_kind_segment));
    EXPECT_EQ(msSum(state, begin(), marks[1]), 72);  // 40 × 12/10 = 48, × 150/100
    sv(tsv::word_stress_level) = 2;
    ASSERT_TRUE(duration_ms_insert(state, 40, begin(), marks[1], ms_kind_segment));
    EXPECT_EQ(msSum(state, begin(), marks[1]), 60);
}

TEST_F(DurationFrame, NativeStretchIsUnchangedAtTheMiddleRate)
{
    // The "vs" annotation's value 50 reads the stretch table at 50 + (50 - 50) / 2: 100 percent; slower
    // settings stretch, faster ones shorten.
    const auto stretchOf = [](int vs) {
        TypedValue in{kTypeShort, static_cast<std::int16_t>(50 + (vs - 50) / 2), {}};
        TypedValue out{kTypeLong, 0, {}};
        rtNatTable151(nullptr, &in, &out);
        return out.value.longValue;
    };
    EXPECT_EQ(stretchOf(50), 100);
    EXPECT_GT(stretchOf(0), 100);
    EXPECT_LT(stretchOf(100), 100);
}

TEST_F(DurationFrame, WordFinalSlotBeforeAVowelDefersItsStretch)
{
    lay({{"_a", 100}, {"", 20}, {"_a", 100}});
    setPointer(tpv::word_syllables_end, marks[1]);
    sv(tsv::stretch_factor) = 150;
    sv(tsv::next_stretch_factor) = 200;
    sv(tsv::deferred_stretch) = 0;
    ASSERT_TRUE(duration_ms_insert(state, 20, marks[1], marks[2], ms_kind_transition));
    EXPECT_EQ(msSum(state, marks[1], marks[2]), 20);
    EXPECT_EQ(sv(tsv::deferred_stretch), 1);
    // Before a phone marked after = h the next voice's stretch applies.
    setPhoneField(2, field::phone::after, pc::after_h);
    ASSERT_TRUE(duration_ms_insert(state, 20, marks[1], marks[2], ms_kind_transition));
    EXPECT_EQ(msSum(state, marks[1], marks[2]), 40);
}

TEST_F(DurationFrame, SecondTokenOfAPhone)
{
    lay({{"_t", 80}, {"", 10}});
    setPointer(tpv::phone_start, begin());
    setPointer(tpv::phone_end, marks[1]);
    sv(tsv::phone_duration) = 20;
    ASSERT_TRUE(duration_set_phone(state));
    EXPECT_EQ(dump(kMs), "| 80 | 20 | 10 |");
    EXPECT_EQ(phoneField(tokenAfter(begin(), kPhone), field::phone::duration), 20);
    EXPECT_EQ(msSum(state, at(state, tpv::phone_ms_start), marks[1]), 20);
}

// The vowel span [slot before the nucleus, slot after it] filled up to nucleus_duration.
class VowelFill : public DurationFrame {
protected:
    void layFill(int onset, int before, int after)
    {
        lay({{"_m", onset}, {"", before}, {"_a", -1}, {"", after}, {"_n", 50}});
        setPointer(tpv::vowel_span_start, marks[1]);
        setPointer(tpv::nucleus_start, marks[2]);
        setPointer(tpv::nucleus_end, marks[3]);
        setPointer(tpv::vowel_span_end, marks[4]);
    }
};

TEST_F(VowelFill, VowelTakesWhatTheSpanLeaves)
{
    layFill(60, 20, 30);
    lv(tlv::nucleus_duration) = 200;
    ASSERT_TRUE(duration_scale_finish(state));
    EXPECT_EQ(dump(kMs), "| 60 | 20 | 150 | 30 | 50 |");
    EXPECT_EQ(lv(tlv::nucleus_duration), 200);
}

TEST_F(VowelFill, SpanTooLongIsShrunkAndTheVowelKeepsTheMinimum)
{
    layFill(60, 40, 60);
    lv(tlv::nucleus_duration) = 50;
    ASSERT_TRUE(duration_scale_finish(state));
    EXPECT_EQ(msSum(state, marks[2], marks[3]), 3);
    const int span = msSum(state, marks[1], marks[4]);
    EXPECT_GE(span, 48);
    EXPECT_LE(span, 52);
}

TEST_F(VowelFill, EmptyNucleusWritesNoVowel)
{
    // A syllabic nasal: the nucleus is empty at the syllable's end, and the next phone keeps its time.
    lay({{"_m", 80}, {"", 20}, {"_a", 120}});
    setPointer(tpv::vowel_span_start, marks[1]);
    setPointer(tpv::nucleus_start, marks[1]);
    setPointer(tpv::nucleus_end, marks[1]);
    setPointer(tpv::vowel_span_end, marks[1]);
    lv(tlv::nucleus_duration) = 200;
    ASSERT_TRUE(duration_scale_finish(state));
    EXPECT_EQ(dump(kMs), "| 80 | 20 | 120 |");
}

TEST_F(DurationFrame, SyllabicNasalIsItsOwnNucleusAndStaysInItsSyllable)
{
    // "m" of a Mandarin syllable without a vowel, then the next syllable's vowel: the nasal is the nucleus.
    lay({{"_m", 80}, {"_a", 120}});
    linkStream(kSyllable, {1});
    setPointer(tpv::syllable_start, begin());
    setPointer(tpv::syllable_end, marks[1]);
    setPointer(tpv::nucleus_start, nullptr);
    setPointer(tpv::nucleus_end, nullptr);
    ASSERT_EQ(duration_phase(state), kRuleSuccess);
    EXPECT_EQ(at(state, tpv::nucleus_start), begin());
    EXPECT_EQ(at(state, tpv::nucleus_end), marks[1]);
    // The slot after the nasal is made and timed; the next syllable's vowel is untouched.
    EXPECT_EQ(dump(kPhone), "| " + std::to_string(phoneCode("_m")) + " | | " + std::to_string(phoneCode("_a")) + " |");
    EXPECT_EQ(msSum(state, marks[1], end()), 120 + msSum(state, marks[1], nextMarkInCluster(marks[1], kPhone)));
    EXPECT_EQ(sv(tsv::language), sv(tsv::language_mandarin));
    // The syllable ends where the nasal's time (as the Mandarin duration rules set it) ends.
    EXPECT_GT(msSum(state, begin(), marks[1]), 0);
    EXPECT_EQ(lv(tlv::syllable_end_time), lv(tlv::syllable_start_time) + msSum(state, begin(), marks[1]));
}

TEST_F(DurationFrame, NucleusFallbackPrefersTheVowelThenEmpty)
{
    // "ma": the vowel, not the nasal before it.
    lay({{"_m", -1}, {"_a", -1}, {"", -1}, {"_t", -1}});
    linkStream(kSyllable, {3});
    setPointer(tpv::syllable_start, begin());
    setPointer(tpv::syllable_end, marks[3]);
    setPointer(tpv::nucleus_start, nullptr);
    setPointer(tpv::nucleus_end, nullptr);
    duration_phase(state);
    // The position right before the vowel: after the slot the transition phase made behind the nasal.
    EXPECT_EQ(at(state, tpv::nucleus_start), overMarks(state, marks[1], kPhone));
    EXPECT_EQ(phoneName(tokenAfter(at(state, tpv::nucleus_start), kPhone)), phoneCode("_a"));
    EXPECT_EQ(at(state, tpv::nucleus_end), marks[2]);
    // Obstruents only: an empty nucleus at the syllable's end.
    lay({{"_s", -1}, {"_t", -1}, {"_a", -1}});
    linkStream(kSyllable, {2});
    setPointer(tpv::syllable_start, begin());
    setPointer(tpv::syllable_end, marks[2]);
    setPointer(tpv::nucleus_start, nullptr);
    setPointer(tpv::nucleus_end, nullptr);
    duration_phase(state);
    EXPECT_EQ(at(state, tpv::nucleus_start), marks[2]);
    EXPECT_EQ(at(state, tpv::nucleus_end), marks[2]);
}

TEST_F(DurationFrame, ForeignSyllableIsTimedInEnglishAndMandarinAfter)
{
    lay({{"_m", 80}, {"_a", 120}});
    linkStream(kSyllable, {});
    setPointer(tpv::syllable_start, begin());
    setPointer(tpv::syllable_end, end());
    sv(tsv::foreign_word) = 1;
    ASSERT_EQ(duration_phase(state), kRuleSuccess);
    EXPECT_EQ(sv(tsv::language), sv(tsv::language_mandarin));
    EXPECT_EQ(sv(tsv::dialect), sv(tsv::dialect_mandarin));
}

// Vowel spans: the voiced slots next to the nucleus, and hiatus.
TEST_F(DurationFrame, VowelSpanOverVoicedSlots)
{
    lay({{"_m", 60}, {"", 20}, {"_a", 150}, {"", 30}, {"_n", 50}});
    setPhoneField(0, field::phone::transition, pc::tvoic);
    setPhoneField(2, field::phone::transition, pc::tvoic);
    setPointer(tpv::nucleus_start, marks[2]);
    setPointer(tpv::nucleus_end, marks[3]);
    sv(tsv::hiatus_split) = 0;
    duration_stress_rules(state);
    EXPECT_EQ(at(state, tpv::vowel_span_start), marks[1]);
    EXPECT_EQ(at(state, tpv::vowel_span_end), marks[4]);
    EXPECT_EQ(sv(tsv::hiatus_split), 0);
    // Without tvoic the span is the nucleus.
    setPhoneField(0, field::phone::transition, 0);
    setPhoneField(2, field::phone::transition, 0);
    duration_stress_rules(state);
    EXPECT_EQ(at(state, tpv::vowel_span_start), marks[2]);
    EXPECT_EQ(at(state, tpv::vowel_span_end), marks[3]);
}

TEST_F(DurationFrame, HiatusWithEqualAndUnequalStress)
{
    struct Case {
        int stressA, stressB, slot;
        int splitAt;  // ms after the nucleus end; -1: no split (the span ends at the nucleus)
    };
    const Case cases[] = {{1, 1, 40, 20}, {0, 0, 41, 20}, {1, 0, 40, -1}, {1, 1, 1, -1}, {1, 1, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stressA * 100 + c.stressB * 10 + c.slot);
        lay({{"_a", 100}, {"", c.slot}, {"_i", 100}});
        setPhoneField(0, field::phone::transition, pc::tvoic);
        setPhoneField(0, field::phone::stress, c.stressA);
        setPhoneField(2, field::phone::stress, c.stressB);
        setPointer(tpv::nucleus_start, begin());
        setPointer(tpv::nucleus_end, marks[1]);
        sv(tsv::hiatus_split) = 0;
        duration_stress_rules(state);
        EXPECT_EQ(sv(tsv::hiatus_split), 1);
        if (c.splitAt < 0) {
            EXPECT_EQ(at(state, tpv::vowel_span_end), marks[1]);
        } else {
            EXPECT_EQ(msSum(state, marks[1], at(state, tpv::vowel_span_end)), c.splitAt);
            EXPECT_EQ(msSum(state, marks[1], marks[2]), c.slot);
        }
        // The next syllable starts its span where this one's ended.
        setPointer(tpv::prev_vowel_span_end, at(state, tpv::vowel_span_end));
        setPointer(tpv::nucleus_start, marks[2]);
        setPointer(tpv::nucleus_end, end());
        duration_stress_rules(state);
        EXPECT_EQ(at(state, tpv::vowel_span_start), at(state, tpv::prev_vowel_span_end));
        EXPECT_EQ(sv(tsv::hiatus_split), 0);
    }
}

// Pauses after a word.
class Pauses : public DurationFrame {
protected:
    // A word's last phone, its slot, the pause phones and the next word.
    void layPauses(const std::vector<Piece>& pauses)
    {
        std::vector<Piece> pieces{{"_a", 100}, {"", 10}};
        pieces.insert(pieces.end(), pauses.begin(), pauses.end());
        pieces.push_back({"_m", 60});
        lay(pieces);
        const int next = static_cast<int>(pieces.size()) - 1;
        // The words end and start around the pauses, with no word token between them.
        linkStream(kWord, {1, next});
        rtDeleteRange(state, kWord, marks[1], marks[next]);
        setPointer(tpv::word_syllables_end, marks[1]);
        sv(tsv::pause_follows_word) = 1;
        sv(tsv::input_ended) = 0;
    }
    int pauseMs(SyncMark* from) { return msSum(state, from, tokenNextMark(tokenAfter(from, kPhone))); }
};

TEST_F(Pauses, SinglePauseGetsTheDefault)
{
    layPauses({{"#", -1}, {"", 1}});
    ASSERT_TRUE(duration_phone_adjust(state));
    EXPECT_EQ(pauseMs(marks[2]), 50);
    // At the end of the input the pause scale applies (tenths).
    layPauses({{"#", -1}, {"", 1}});
    sv(tsv::input_ended) = 1;
    lv(tlv::pause_scale) = 15;
    ASSERT_TRUE(duration_phone_adjust(state));
    EXPECT_EQ(pauseMs(marks[2]), 75);
    // A pause already timed is left alone.
    ASSERT_TRUE(duration_phone_adjust(state));
    EXPECT_EQ(pauseMs(marks[2]), 75);
}

TEST_F(Pauses, DoubledPauseKeepsTheSecondWithAtLeastTheMinimum)
{
    for (const auto& [stored, expected] : {std::pair{10, 25}, std::pair{60, 60}}) {
        SCOPED_TRACE(stored);
        layPauses({{"#", -1}, {"#", -1}, {"", 1}});
        setPhoneField(3, field::phone::manner_of_artic, pc::VC);
        setPhoneField(3, field::phone::duration, stored);
        ASSERT_TRUE(duration_phone_adjust(state));
        // One pause phone is left, with the second's duration field raised to the minimum.
        std::string phones = dump(kPhone);
        EXPECT_EQ(std::count(phones.begin(), phones.end(), '9'), 1) << phones;  // "96"
        TokenNode* pause = nullptr;
        for (TokenNode* t = tokenAfter(begin(), kPhone); t; t = phoneNext(state, t))
            if (isPause(t)) pause = t;
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(phoneField(pause, field::phone::duration), expected);
    }
}

TEST_F(Pauses, OtherPauseKindsAndNoPause)
{
    // A pause that is neither VC nor AP takes its stored duration; AP is never scaled.
    layPauses({{"#", -1}, {"", 1}});
    setPhoneField(2, field::phone::manner_of_artic, pc::AP);
    setPhoneField(2, field::phone::duration, 120);
    sv(tsv::input_ended) = 1;
    lv(tlv::pause_scale) = 20;
    ASSERT_TRUE(duration_phone_adjust(state));
    EXPECT_EQ(pauseMs(marks[2]), 120);
    sv(tsv::pause_follows_word) = 0;
    EXPECT_FALSE(duration_phone_adjust(state));
}

}  // namespace prosody_test
