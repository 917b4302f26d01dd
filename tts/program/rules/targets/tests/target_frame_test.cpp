// The acoustic target frame and the acoustic step: phones laid out as the duration rules leave them run
// through acoustic_targets and targets_write, with the language rules replaced by small doubles that set
// vowel and consonant targets; the finished phones reach the synthesis back end and yield samples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/phone_bench.h"
#include "targets_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/host_block.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/track_set.h"
#include "tts/synth/synth_output.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace targetstest;

namespace {}  // namespace

namespace targets_test {

struct Output {
    std::uint64_t samples = 0;
    std::vector<std::uint32_t> lengths;
};

int onSamples(void* data, const std::int16_t*, std::uint32_t count)
{
    static_cast<Output*>(data)->samples += count;
    return 0;
}

int onLength(void* data, std::uint32_t samples, std::uint32_t)
{
    static_cast<Output*>(data)->lengths.push_back(samples);
    return 0;
}

class TargetFrame : public TargetBench {
protected:
    void SetUp() override
    {
        TargetBench::SetUp();
        synthOutputSetSampleCallback(state, onSamples, &out);
        synthOutputSetLengthCallback(state, onLength, &out);
        lv(tlv::step_length_hint) = 10000;
    }
    // One syllable "m a" of a word, with its transition slots, then a pause to the end of the text. The word
    // ends at marks[4]; marks[5] is the mark after it in its cluster, where the word's pauses begin.
    void layWord(int vowelMs = 150, std::vector<int> words = {4})
    {
        lay({{"_m", 60}, {"", 20}, {"_a", vowelMs}, {"", 30}, {"", -1}, {"#", 100}, {"", 1}});
        linkStream(kSyllable, {4});
        linkStream(kWord, words);
        setPointer(tpv::syllable_start, begin());
        setPointer(tpv::syllable_end, marks[4]);
        setPointer(tpv::word_start, begin());
        setPointer(tpv::word_end, marks[4]);
        setPointer(tpv::nucleus_start, marks[2]);
        setPointer(tpv::nucleus_end, marks[3]);
        setPointer(tpv::vowel_span_start, marks[1]);
        setPointer(tpv::vowel_span_end, marks[4]);
        setPointer(tpv::time_origin, begin());
        setPointer(tpv::text_words_start, marks[5]);  // not this syllable: no lead flush
        setPointer(tpv::text_end, end());
        sv(tsv::syllable_number) = 1;
        lv(tlv::syllable_start_time) = 0;
        lv(tlv::syllable_end_time) = 260;
    }
    Output out;
};

TEST_F(TargetFrame, PhonesOfASyllableGetTheirRulesAndReachTheSynthesizer)
{
    layWord();
    // The pitch rules' points: the back end synthesises only as far as every track reaches.
    track_append(state, ch_f0, 1200, 0, 400);
    ASSERT_EQ(acoustic_targets(state), kRuleSuccess);
    // The onset gets the Mandarin segment rules (m: F1 300), the phone at nucleus_start the vowel rules (a:
    // F1 800); the slot after the nucleus belongs to the coda part, which holds no phone here.
    EXPECT_EQ(sv(562), 800);  // last_f1_target: the vowel's
    EXPECT_EQ(sv(tsv::syllable_part), part_coda);
    EXPECT_EQ(at(state, tpv::time_origin), marks[3]);
    EXPECT_EQ(lv(tlv::time_origin_ms), 230);
    EXPECT_EQ(trackSetLastTime(state, ch_f1), 230u);
    // Samples up to the vowel's end, one length announcement per step.
    EXPECT_EQ(out.samples, std::uint64_t(synthOutputSamplesAt(230, 5, 11025)));
    EXPECT_EQ(out.lengths.size(), 2u);
    EXPECT_EQ(sv(tsv::language), sv(tsv::language_mandarin));
    // The step's constants reached the back end.
    SynthOutput* block = synthOutputBlock(state);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->last->constants.sampleRate, 11025);
    EXPECT_EQ(block->last->constants.nfc, sv(tsv::voice_class));
    // The level offsets go to the constant words 11, 9, 10 and 8 in that order.
    EXPECT_EQ(block->last->constants.G0, sv(tsv::level_offset_1 + 3));
    EXPECT_EQ(block->last->constants.GH, sv(tsv::level_offset_1 + 1));
    EXPECT_EQ(block->last->constants.GF, sv(tsv::level_offset_1 + 2));
    EXPECT_EQ(block->last->constants.GV, sv(tsv::level_offset_1));
    EXPECT_EQ(block->last->defaults[KlattParam::df1], sv(tsv::df1_value));
    EXPECT_EQ(block->last->defaults[KlattParam::btz], sv(tsv::btz_value));
    EXPECT_EQ(block->last->defaults[KlattParam::b4f], sv(tsv::b4f_value));
    EXPECT_EQ(block->last->defaults[KlattParam::b3f], sv(tsv::b3f_value));
    EXPECT_EQ(block->last->defaults[KlattParam::b5f], sv(tsv::b5f_value));
    EXPECT_EQ(block->settings->synthesizing, 1);

    // The pause run after the word, the last piece of the utterance: the silent frame with the hint 0,
    // and the synthesiser closed.
    sv(tsv::final_pass) = 1;
    setPointer(tpv::phone_ms_start, marks[5]);
    ASSERT_EQ(targets_write(state, pvar(state, tpv::phone_ms_start)), kRuleSuccess);
    for (int channel = 0; channel < channel_count; ++channel) {
        if (channel == ch_f0) continue;
        EXPECT_EQ(trackSetLastTime(state, channel), 360u) << channel;
    }
    EXPECT_EQ(block->settings->synthesizing, 0);
    EXPECT_EQ(out.lengths.size(), 2u);  // no length announced for the last piece
    EXPECT_EQ(out.samples, std::uint64_t(synthOutputSamplesAt(360, 5, 11025)));
}

TEST_F(TargetFrame, TrackEventsOfASyllable)
{
    // Without pitch points the back end holds everything back, and the events stay on the tracks to be seen.
    layWord();
    acoustic_targets(state);
    EXPECT_EQ(out.samples, 0u);
    EXPECT_EQ(track(ch_f1), "300@0 300@60 800@80 800@230");
    EXPECT_EQ(track(ch_b1), "120@0 120@60 120@80 120@230");
    EXPECT_EQ(track(ch_fl), "0@0 0@260");
    // The nasal zero of the phrase-internal nasal (300 above its pole): one point in its middle.
    EXPECT_EQ(track(ch_fnz), "500@30 200@80 200@230");
    // Onset AV 49 over the nasal before a low vowel; the nucleus AV steps from the span's start (1 ms after
    // it) to its end: 50 after a voiced onset, 2 lower at the end, lowered 3 for the unstressed word and
    // raised 2 for the neutral tone (no syllable is held: tone 0).
    EXPECT_EQ(track(ch_av), "49@0 49@60 49@61 47@260");
    EXPECT_EQ(sv(tsv::dropped_track_events), 0);
}

TEST_F(TargetFrame, PhoneLinkIsTheNextMarkOfTheCluster)
{
    lay({{"#", 100}, {"", 1}, {"#", 50}});
    setPointer(tpv::text_end, end());
    EXPECT_EQ(targets_phone_link(state, marks[1], nullptr), marks[2]);
    EXPECT_EQ(targets_phone_link(state, end(), nullptr), end());
    // No mark after it in its cluster: the position itself, not a value left from an earlier phone.
    EXPECT_EQ(targets_phone_link(state, marks[2], marks[1]), marks[2]);
}

TEST_F(TargetFrame, SilentFinalFrame)
{
    setVoice(0, 50, 100, 0, 8000);
    tvar(state, ttv::voice_long_setting)->type = kKlatt;
    ab_track_targets(state, 100, 180);
    std::string all;
    for (int channel = 0; channel < channel_count; ++channel) {
        const std::string events = track(channel);
        all += events.substr(0, events.find('@')) + " ";
    }
    // TL carries the 8000 Hz voice's narrowband tilt (12), which without voicing shapes nothing.
    EXPECT_EQ(all, "1000 500 1000 1500 4000 4500 100 100 100 100 100 270 270 500 500 12 50 0 0 0 0 0 0 0 0 0 0 0 ");
    EXPECT_EQ(track(ch_oq), "50@100 50@180");
}

TEST_F(TargetFrame, ForeignSyllableRunsEnglishAndEndsMandarin)
{
    layWord();
    sv(tsv::foreign_word) = 1;
    acoustic_targets(state);
    // The English rules run; the Mandarin phones match none of their literals, so no formant target is
    // written, and the language is Mandarin again.
    EXPECT_EQ(track(ch_f1), "");
    EXPECT_EQ(sv(tsv::language), sv(tsv::language_mandarin));
    EXPECT_EQ(sv(tsv::dialect), sv(tsv::dialect_mandarin));
}

TEST_F(TargetFrame, SyllableWithoutPhonesRunsNoStep)
{
    layWord();
    setPointer(tpv::syllable_end, begin());
    ASSERT_EQ(acoustic_targets(state), kRuleSuccess);
    EXPECT_EQ(track(ch_f1), "");
    EXPECT_EQ(out.samples, 0u);
    EXPECT_EQ(track(ch_ftp), "250@0 250@260");
}

TEST_F(TargetFrame, TargetsWriteNeedsAPause)
{
    layWord();
    EXPECT_EQ(targets_write(state, pvar(state, tpv::syllable_start)), kRuleFailed);
    EXPECT_EQ(out.samples, 0u);
    EXPECT_EQ(track(ch_f1), "");
}

TEST_F(TargetFrame, PauseBetweenWordsPassesTheHint)
{
    layWord(150, {4, 6});
    acoustic_targets(state);
    resetTracks();
    out.lengths.clear();
    // Another word follows the pause: the step is not the last and passes 10000.
    setPointer(tpv::text_end, nullptr);
    setPointer(tpv::phone_ms_start, marks[5]);
    ASSERT_EQ(targets_write(state, pvar(state, tpv::phone_ms_start)), kRuleSuccess);
    ASSERT_EQ(out.lengths.size(), 1u);
    EXPECT_EQ(out.lengths[0], std::uint32_t{10000} * 11025 / 1000);
    EXPECT_EQ(synthOutputBlock(state)->settings->synthesizing, 1);
}

TEST_F(TargetFrame, ZeroLengthLastStepStillClosesTheSynthesizer)
{
    // The vowel ends off the 5 ms frame grid, so the back end holds its last 2 ms back.
    layWord(152);
    acoustic_targets(state);
    ASSERT_EQ(synthOutputBlock(state)->settings->synthesizing, 1);
    const std::uint64_t before = out.samples;
    TypedValue p{kTypePointer, 0, {}};
    TypedValue t{kTypeLong, 0, {}};
    TypedValue zero{kTypeLong, 0, {}};
    t.value.longValue = 232;
    // A zero-length piece with a hint: nothing at all.
    TypedValue hint{kTypeLong, 0, {}};
    hint.value.longValue = 10000;
    EXPECT_EQ(acoustic_step_rule(state, svar(state, tsv::step_counter), &p, &p, &t, &t, &hint), kRuleSuccess);
    EXPECT_EQ(out.samples, before);
    EXPECT_EQ(synthOutputBlock(state)->settings->synthesizing, 1);
    // The last piece of zero length: the held tail is synthesised and the synthesiser closed.
    EXPECT_EQ(acoustic_step_rule(state, svar(state, tsv::step_counter), &p, &p, &t, &t, &zero), kRuleSuccess);
    EXPECT_GT(out.samples, before);
    EXPECT_EQ(synthOutputBlock(state)->settings->synthesizing, 0);
}

TEST_F(TargetFrame, UtteranceEndingWithoutAPauseIsClosed)
{
    lay({{"_m", 60}, {"", 20}, {"_a", 150}, {"", 30}});
    layWord();
    lay({{"_m", 60}, {"", 20}, {"_a", 150}, {"", 30}});
    setPointer(tpv::syllable_start, begin());
    setPointer(tpv::syllable_end, end());
    setPointer(tpv::nucleus_start, marks[2]);
    setPointer(tpv::nucleus_end, marks[3]);
    setPointer(tpv::vowel_span_start, marks[1]);
    setPointer(tpv::vowel_span_end, end());
    setPointer(tpv::time_origin, begin());
    acoustic_targets(state);
    ASSERT_EQ(synthOutputBlock(state)->settings->synthesizing, 1);
    sv(tsv::final_pass) = 1;
    EXPECT_EQ(targets_write(state, pvar(state, tpv::nucleus_end)), kRuleFailed);
    EXPECT_EQ(synthOutputBlock(state)->settings->synthesizing, 0);
}

TEST_F(TargetFrame, FailingBackEndDoesNotStopTheSyllable)
{
    // A span that ends before it starts is refused by the back end: the step fails.
    TypedValue p{kTypePointer, 0, {}};
    TypedValue t1{kTypeLong, 0, {}};
    TypedValue t2{kTypeLong, 0, {}};
    TypedValue t3{kTypeLong, 0, {}};
    t1.value.longValue = 100;
    t2.value.longValue = 50;
    t3.value.longValue = 10000;
    EXPECT_EQ(acoustic_step_rule(state, svar(state, tsv::step_counter), &p, &p, &t1, &t2, &t3), kRuleFailed);
    // In a syllable whose first phone has such a span, the next phone is still written and stepped.
    layWord();
    setTokenField(kMs, tokenAfter(begin(), kMs), field::name, -20);
    track_append(state, ch_f0, 1200, 0, 400);
    acoustic_targets(state);
    EXPECT_EQ(sv(562), 800);  // last_f1_target: the vowel was reached
}

int onPhoneme(void* data, std::uint32_t name, std::uint32_t time)
{
    static_cast<std::vector<std::pair<std::uint32_t, std::uint32_t>>*>(data)->push_back({name, time});
    return 0;
}

TEST_F(TargetFrame, ZeroDurationPhoneReportsItsMarkButSynthesizesNothing)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> marks;
    synthOutputSetPhonemeCallback(state, onPhoneme, &marks);
    state->host->phonemeMarkSwitch = 1;
    lay({{"_m", 0}, {"", 0}, {"_a", 150}, {"", 30}, {"", -1}, {"#", 100}, {"", 1}});
    linkStream(kSyllable, {4});
    setPointer(tpv::syllable_start, begin());
    setPointer(tpv::syllable_end, this->marks[4]);
    setPointer(tpv::nucleus_start, this->marks[2]);
    setPointer(tpv::nucleus_end, this->marks[3]);
    setPointer(tpv::vowel_span_start, this->marks[2]);
    setPointer(tpv::vowel_span_end, this->marks[4]);
    setPointer(tpv::time_origin, begin());
    setPointer(tpv::text_end, end());
    sv(tsv::syllable_number) = 1;
    lv(tlv::syllable_end_time) = 180;
    track_append(state, ch_f0, 1200, 0, 400);
    acoustic_targets(state);
    ASSERT_GE(marks.size(), 2u);
    EXPECT_EQ(marks[0].second, 0u);
    // Only the vowel's piece was synthesised, with one length announcement.
    EXPECT_EQ(out.lengths.size(), 1u);
    EXPECT_EQ(out.samples, std::uint64_t(synthOutputSamplesAt(150, 5, 11025)));
}

TEST_F(TargetFrame, AspirationBeforeAWordInitialPhone)
{
    lay({{"#", 40}, {"", 10}, {"_p", 60}, {"", 20}, {"_a", 150}});
    setPhoneField(2, field::phone::after, pc::after_h);
    setPointer(tpv::phone_start, marks[2]);
    setPointer(tpv::word_start, marks[2]);
    lv(tlv::previous_end_ms) = 40;
    lv(tlv::phone_start_ms) = 50;
    sv(tsv::aspiration_ah) = 45;
    source_targets(state);
    EXPECT_EQ(track(ch_av), "0@40 0@50");
    EXPECT_EQ(track(ch_af), "0@40 0@50");
    EXPECT_EQ(track(ch_ah), "45@40 45@50");
}

}  // namespace targets_test
