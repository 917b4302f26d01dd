// Source and amplitude tracks of a phone and the shared target arithmetic, on phones laid out as the
// duration rules leave them.
#include <gtest/gtest.h>

#include "support/phone_bench.h"
#include "targets_rules.h"
#include "tts/program/phone_context.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace targetstest;

namespace targets_test {

class SourceTracks : public TargetBench {
protected:
    void SetUp() override
    {
        TargetBench::SetUp();
        acoustic_value_setup(state);
        voice_source_defaults(state);
    }
    // English of another dialect, for which the source-shape dispatch runs no rule: the frame's writing
    // with the steps a test sets.
    void englishWithoutShapeRule()
    {
        sv(tsv::language) = sv(tsv::language_english);
        sv(tsv::dialect) = sv(tsv::dialect_mandarin);
    }
    // The phone of piece k is the current phone; times from the Ms stream; the target variables reset.
    void current(int k)
    {
        setPointer(tpv::phone_start, marks[k]);
        setPointer(tpv::phone_end, marks[k + 1]);
        // Time is counted up to the end of the phone before (the first mark of the cluster).
        SyncMark* origin = backOverMarks(marks[k], kPhone);
        setPointer(tpv::time_origin, origin);
        lv(tlv::time_origin_ms) = msSum(state, begin(), origin);
        targets_time_window(state);
        targets_reset(state);
        resetTracks();
    }
};

TEST_F(SourceTracks, ObstruentFricationAndBurstSplit)
{
    // A stop of 100 ms whose last 20 ms are its burst part.
    lay({{"a", 50}, {"", 10}, {"t", 100}, {"", 30}, {"a", 80}});
    setPhoneField(2, field::phone::duration, 20);
    current(2);
    EXPECT_EQ(lv(tlv::phone_start_ms), 60);
    EXPECT_EQ(lv(tlv::time_origin_ms), 160);
    sv(tsv::af_target) = 50;
    sv(tsv::a1f_target + 2) = 40;
    sv(tsv::av_target) = 0;
    sv(tsv::ah_target) = 30;
    sv(tsv::burst_af) = 60;
    sv(tsv::burst_a1f + 4) = 55;
    source_amplitude_targets(state);
    EXPECT_EQ(track(ch_af), "50@60 50@140 60@140 60@160");
    EXPECT_EQ(track(ch_a3f), "40@60 40@140 0@140 0@160");
    EXPECT_EQ(track(ch_a5f), "0@60 0@140 55@140 55@160");
    EXPECT_EQ(track(ch_av), "0@60 0@140 0@140 0@160");
    EXPECT_EQ(track(ch_ah), "30@60 30@140 0@140 0@160");
    EXPECT_EQ(track(ch_oq), "56@60 56@140");
    // Without a last part the burst is dropped and the frication set covers the phone.
    setPhoneField(2, field::phone::duration, 0);
    current(2);
    sv(tsv::af_target) = 50;
    sv(tsv::burst_af) = 60;
    source_amplitude_targets(state);
    EXPECT_EQ(sv(tsv::burst_af), 0);
    EXPECT_EQ(track(ch_af), "50@60 50@160");
}

TEST_F(SourceTracks, AvAtTargetTimeWithDevoicing)
{
    lay({{"s", 60}, {"", 5}});
    current(0);
    sv(tsv::av_target) = 45;
    lv(tlv::target_time) = 20;
    sv(tsv::devoice_after_target) = 1;
    av_target_at_time(state);
    EXPECT_EQ(track(ch_av), "45@20 0@20 0@60");
    EXPECT_EQ(lv(tlv::target_time), 0);
}

TEST_F(SourceTracks, ParallelAmplitudesAndShortAvPoint)
{
    lay({{"s", 41}, {"", 5}});
    current(0);
    sv(tsv::af_target) = 60;
    sv(tsv::ab_target) = 10;
    parallel_amplitude_targets(state);
    EXPECT_EQ(track(ch_af), "55@0 65@20 55@41");
    EXPECT_EQ(track(ch_ab), "10@0 10@41");
    EXPECT_EQ(sv(tsv::frication_written), 1);
    sv(tsv::av_target) = 30;
    amplitude_target_short(state);
    amplitude_target_short(state);
    EXPECT_EQ(track(ch_av), "30@32");
}

TEST_F(SourceTracks, ReleaseTimes)
{
    const std::pair<int, int> gaps[] = {{80, 30}, {25, 12}, {0, 0}};
    for (const auto& [gap, after] : gaps) {
        SCOPED_TRACE(gap);
        lay({{"t", 50}, {"", gap}, {"a", 60}});
        current(0);
        release_time_set(state, 40, 55);
        EXPECT_EQ(lv(tlv::release_time), 50 + after);
        EXPECT_EQ(sv(tsv::release_av), 40);
        EXPECT_EQ(sv(tsv::aspiration_ah), 55);
    }
}

TEST_F(SourceTracks, ReleaseInTheGapAddsAnMsMarkAndKeepsTheSums)
{
    lay({{"t", 50}, {"", 80}, {"a", 60}});
    current(0);
    release_time_set(state, 40, 0);
    sv(tsv::aspiration_ah) = 0;
    release_targets(state);
    EXPECT_EQ(track(ch_av), "40@50 40@80 0@80 0@130");
    EXPECT_EQ(track(ch_tl),
              std::to_string(sv(tsv::tl_base)) + "@50 " + std::to_string(sv(tsv::tl_base)) + "@80 0@80 0@130");
    // The gap's token is split at the release; no sum changes.
    EXPECT_EQ(dump(kMs).substr(0, 14), "| 50 | 30 | 50");
    EXPECT_EQ(msSum(state, marks[1], marks[2]), 80);
    EXPECT_EQ(msSum(state, begin(), end()), 190);
}

TEST_F(SourceTracks, PhraseFinalAspirationBeforeAPause)
{
    lay({{"a", 100}, {"", 40}, {"#", 50}});
    linkStream(kIntonPhr, {1});
    setPointer(tpv::nucleus_end, marks[1]);
    setPointer(tpv::text_words_end, marks[1]);
    current(0);
    release_targets(state);
    EXPECT_EQ(track(ch_ah), "35@100 35@140");
    EXPECT_EQ(at(state, tpv::transition_end), marks[2]);
}

TEST_F(SourceTracks, NasalZeroInsideAndAtTheStartOfAPhrase)
{
    lay({{"a", 50}, {"", 10}, {"n", 60}, {"", 10}, {"a", 80}});
    setPointer(tpv::phrase_begin, begin());
    current(2);
    sv(tsv::fnz_target) = 320;
    nasal_targets(state);
    EXPECT_EQ(track(ch_fnz), "320@90");
    EXPECT_EQ(track(ch_fnp), "200@60 200@120");
    setPointer(tpv::phrase_begin, marks[2]);
    current(2);
    sv(tsv::fnz_target) = 320;
    nasal_targets(state);
    EXPECT_EQ(track(ch_fnz), "320@60 320@120");
    current(0);  // a vowel
    nasal_targets(state);
    EXPECT_EQ(track(ch_fnz), "200@0 200@50");
}

TEST_F(SourceTracks, GlottalOnsetAtAPhraseStartAndInsideAPhrase)
{
    sv(tsv::language) = sv(tsv::language_english);
    setVoice(0, 50, 100, 0, 11025, 10);
    voice_source_defaults(state);
    const int oq = sv(tsv::oq_base);
    const std::string third = std::to_string(oq / 3);
    const std::string full = std::to_string(oq);
    // After a pause, 80 ms long: full diplophonia at the start, the voice's own from start + 21.
    lay({{"#", 50}, {"", 10}, {"a", 80}, {"", 10}});
    setPhoneField(2, field::phone::after, pc::after_glot);
    sv(tsv::syllable_part) = part_onset;
    current(2);
    diplophonia_targets(state);
    EXPECT_EQ(track(ch_di), "100@60 10@81 10@140");
    EXPECT_EQ(track(ch_oq), third + "@60 " + full + "@81 " + full + "@140");
    // Inside a phrase with a 12 ms slot before it: in the middle third of the slot.
    lay({{"t", 50}, {"", 12}, {"a", 80}, {"", 10}});
    setPhoneField(2, field::phone::after, pc::after_glot);
    current(2);
    diplophonia_targets(state);
    EXPECT_EQ(track(ch_di), "100@55 100@59 10@62 10@142");
    EXPECT_EQ(track(ch_oq), third + "@55 " + third + "@59 " + full + "@62 " + full + "@142");
    // A 3 ms slot: nothing at all.
    lay({{"t", 50}, {"", 3}, {"a", 80}, {"", 10}});
    setPhoneField(2, field::phone::after, pc::after_glot);
    current(2);
    diplophonia_targets(state);
    EXPECT_EQ(track(ch_di), "");
    // The same phone in a Mandarin stretch: the voice's own levels over the phone.
    sv(tsv::language) = sv(tsv::language_mandarin);
    lay({{"t", 50}, {"", 12}, {"a", 80}, {"", 10}});
    setPhoneField(2, field::phone::after, pc::after_glot);
    current(2);
    source_shape_targets(state);
    EXPECT_EQ(track(ch_di), "10@62 10@142");
}

TEST_F(SourceTracks, VoicingLevelsByManner)
{
    struct Case {
        const char* name;
        const char* prev;
        int klass;
        int tl, av;
    };
    const Case cases[] = {
        {"after a voiced stop", "d", 4, 35, 20},
        {"after a voiced stop, three-formant voice", "d", 3, 35, 35},
        {"after a nasal", "m", 4, 35, 35},
        {"after a voiceless stop: nothing", "t", 4, 0, 0},
        {"after a fricative: nothing", "z", 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay({{c.prev, 50}, {"", 10}, {"r", 40}, {"", 10}, {"a", 80}});
        current(2);
        sv(tsv::voice_class) = static_cast<std::int16_t>(c.klass);
        manner_amplitude_set(state);
        EXPECT_EQ(sv(tsv::tl_target), c.tl);
        EXPECT_EQ(sv(tsv::av_target), c.av);
    }
}

TEST_F(SourceTracks, AspirationAndTiltCorrection)
{
    // tl_base 0 changes nothing but sets the tilt to 0 when both frication and voicing are on.
    lay({{"p", 50}, {"", 30}, {"a", 80}});
    current(0);
    sv(tsv::tl_base) = 0;
    sv(tsv::aspiration_ah) = 50;
    sv(tsv::af_target) = 60;
    sv(tsv::av_target) = 20;
    sv(tsv::tl_target) = 9;
    formant_context_scale(state);
    EXPECT_EQ(sv(tsv::aspiration_ah), 50);
    EXPECT_EQ(sv(tsv::tl_target), 0);
    // A Mandarin voice with tl_base 20 before a back vowel (not high): row f does not hold, row g: 3/10.
    sv(tsv::tl_base) = 20;
    sv(tsv::aspiration_ah) = 50;
    sv(tsv::av_target) = 0;
    sv(tsv::af_target) = 72;
    formant_context_scale(state);
    EXPECT_EQ(sv(tsv::aspiration_ah), 44);
    EXPECT_EQ(sv(tsv::af_target), 66);
}

TEST_F(SourceTracks, VowelBandwidthsBeforeANasalOfTheSameWordOnly)
{
    lay({{"i", 100}, {"", 10}, {"n", 60}});
    linkStream(kWord, {});
    setPointer(tpv::nucleus_end, marks[1]);
    current(0);
    formant_frequency_context(state);
    EXPECT_EQ(sv(tsv::b1_target), sv(tsv::b1_default) + 150);
    EXPECT_EQ(sv(tsv::b1_target + 2), sv(tsv::b1_default + 2) + 150);  // en_phone_01
    // A word boundary after the nucleus: nothing changes.
    lay({{"i", 100}, {"", 10}, {"n", 60}});
    linkStream(kWord, {1});
    setPointer(tpv::nucleus_end, marks[1]);
    current(0);
    formant_frequency_context(state);
    EXPECT_EQ(sv(tsv::b1_target), sv(tsv::b1_default));
}

TEST_F(SourceTracks, NucleusAvContour)
{
    // A vowel span that starts 30 ms before the nucleus (the voiced slot of the onset) and ends 120 ms
    // after its start.
    lay({{"m", 50}, {"", 30}, {"a", 100}, {"", 20}, {"t", 50}});
    setPointer(tpv::vowel_span_start, marks[1]);
    setPointer(tpv::nucleus_start, marks[2]);
    setPointer(tpv::nucleus_end, marks[3]);
    setPointer(tpv::vowel_span_end, marks[4]);
    setPointer(tpv::prev_vowel_span_end, nullptr);
    current(2);
    sv(tsv::syllable_part) = part_nucleus;
    sv(tsv::av_step_a) = 0;  // no source-shape rule
    sv(tsv::av_step_b) = 0;
    englishWithoutShapeRule();
    resetTracks();
    sv(tsv::av_step_a) = 48;
    sv(tsv::av_step_b) = 40;
    // av_step_a is not 0, but no source-shape rule runs for the dialect; the values stand.
    source_shape_targets(state);
    EXPECT_EQ(track(ch_av), "48@51 40@200");
    EXPECT_EQ(track(ch_tl), std::to_string(sv(tsv::tl_base)) + "@51 " + std::to_string(sv(tsv::tl_base)) + "@200");
    // With breathiness 100 no AV at all, the other tracks still.
    setVoice(0, 50, 100, 100);
    current(2);
    sv(tsv::syllable_part) = part_nucleus;
    sv(tsv::av_step_a) = 48;
    source_shape_targets(state);
    EXPECT_EQ(track(ch_av), "");
    EXPECT_NE(track(ch_oq), "");
}

TEST_F(SourceTracks, ThirdAvPointAfterAnUnaspiratedStopKeepsTimeOrder)
{
    lay({{"b", 50}, {"", 30}, {"a", 100}, {"", 20}, {"m", 50}});
    setPhoneField(0, field::phone::transition, pc::tvoic);
    setPointer(tpv::vowel_span_start, marks[1]);
    setPointer(tpv::nucleus_start, marks[2]);
    setPointer(tpv::nucleus_end, marks[3]);
    setPointer(tpv::vowel_span_end, marks[4]);
    current(2);
    sv(tsv::syllable_part) = part_nucleus;
    sv(tsv::av_step_a) = 48;
    sv(tsv::av_step_b) = 40;
    sv(tsv::av_step_c) = 0;
    sv(tsv::dropped_track_events) = 0;
    englishWithoutShapeRule();
    source_shape_targets(state);
    EXPECT_EQ(track(ch_av), "48@51 40@80 40@200");
    EXPECT_EQ(sv(tsv::dropped_track_events), 0);
}

TEST_F(SourceTracks, OnsetAfterAVoicedTransitionCoversTheSlot)
{
    lay({{"m", 50}, {"", 30}, {"l", 60}, {"", 10}, {"a", 80}});
    setPhoneField(0, field::phone::transition, pc::tvoic);
    current(2);
    sv(tsv::syllable_part) = part_onset;
    sv(tsv::av_target) = 44;
    source_shape_targets(state);
    EXPECT_EQ(track(ch_av), "44@50 44@140");
    // Unless the previous phone ended the previous nucleus.
    current(2);
    setPointer(tpv::prev_nucleus_end, marks[1]);
    setPointer(tpv::time_origin, marks[1]);
    sv(tsv::av_target) = 44;
    source_shape_targets(state);
    EXPECT_EQ(track(ch_av), "44@80 44@140");
}

}  // namespace targets_test
