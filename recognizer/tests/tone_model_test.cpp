// The front end, the speech detector and the frame labeller on the tone model's audio: each tone is gated
// as speech and labelled with its own label; silence never is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ese.h"
#include "engine/ese_codes.h"
#include "support/tone_session.h"
#include "tone_model.h"

using namespace reco_test;

TEST_F(ToneSession, EachToneIsSpeechLabelledWithItsOwnLabel)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    for (const tonemodel::Tone& tone : tonemodel::tones()) {
        SCOPED_TRACE(tone.label);
        Decoder().frames.clear();
        ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::tonePcm(tone)));
        const int32_t speech = SpeechFrames();
        const int32_t own = SpeechFramesLabelled(tone.labelId);
        EXPECT_GT(speech, 30);
        EXPECT_GT(own * 10, speech * 6) << own << " of " << speech;
    }
}

TEST_F(ToneSession, SilenceIsNeverSpeech)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::silencePcm()));
    ASSERT_NO_FATAL_FAILURE(StopAudio());
    EXPECT_GT(Decoder().frames.size(), 100u);
    EXPECT_EQ(SpeechFrames(), 0);
}

namespace {

const tonemodel::Tone& tone(const char* label)
{
    for (const tonemodel::Tone& t : tonemodel::tones()) {
        if (std::string(t.label) == label) return t;
    }
    return tonemodel::tones()[0];
}

bool has(const std::vector<int32_t>& codes, int32_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::vector<int16_t> noise(size_t samples)
{
    const std::vector<int16_t> quiet = tonemodel::silencePcm();
    return std::vector<int16_t>(quiet.begin(), quiet.begin() + static_cast<std::ptrdiff_t>(samples));
}

}  // namespace

TEST_F(ToneSession, BurstShorterThanTheDelayLineLeavesAsNonSpeech)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    // 60 ms of tone b in the middle of noise: shorter than the delay line, it never latches.
    const std::vector<int16_t> full = tonemodel::tonePcm(tone("b"));
    std::vector<int16_t> burst = noise(5000);
    const size_t from = static_cast<size_t>(0.35 * 11025);
    burst.insert(burst.end(), full.begin() + static_cast<std::ptrdiff_t>(from),
                 full.begin() + static_cast<std::ptrdiff_t>(from + 660));
    const std::vector<int16_t> tail = noise(9000);
    burst.insert(burst.end(), tail.begin(), tail.end());
    ASSERT_NO_FATAL_FAILURE(Feed(burst));
    ASSERT_NO_FATAL_FAILURE(StopAudio());
    EXPECT_EQ(SpeechFrames(), 0);
    // Every analysed frame still reaches the decoder once, in order.
    EXPECT_GT(Decoder().frames.size(), 120u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ToneSession, SpeechFromTheFirstFrameIsReportedAfterItsStart)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    const std::vector<int16_t> full = tonemodel::tonePcm(tone("c"));
    const std::vector<int16_t> immediate(full.begin() + static_cast<std::ptrdiff_t>(0.3 * 11025), full.end());
    ASSERT_NO_FATAL_FAILURE(Feed(immediate));
    EXPECT_TRUE(has(errors, -116));
    EXPECT_GT(SpeechFramesLabelled(tone("c").labelId), 30);
}

TEST_F(ToneSession, AudioStoppedDuringSpeechIsReported)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    const std::vector<int16_t> full = tonemodel::tonePcm(tone("a"));
    ASSERT_NO_FATAL_FAILURE(
        Feed(std::vector<int16_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(0.65 * 11025))));
    EXPECT_GT(SpeechFrames(), 0);
    ASSERT_NO_FATAL_FAILURE(StopAudio());
    EXPECT_TRUE(has(errors, -117));
    EXPECT_EQ(Decoder().events.back(), kEseAudioStop);
}

TEST_F(ToneSession, SequenceGivesTheFirstToneThenTheSecond)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::sequencePcm(tone("a"), tone("b"))));
    ASSERT_NO_FATAL_FAILURE(StopAudio());
    size_t lastA = 0, firstB = SIZE_MAX, a = 0, b = 0;
    const std::vector<LabelFrame>& frames = Decoder().frames;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].flag != 1) continue;
        if (frames[i].ids[0] == tone("a").labelId) {
            lastA = i;
            ++a;
        }
        if (frames[i].ids[0] == tone("b").labelId) {
            firstB = std::min(firstB, i);
            ++b;
        }
    }
    EXPECT_GT(a, 25u);
    EXPECT_GT(b, 25u);
    EXPECT_LT(lastA, firstB + 3);
}

TEST_F(ToneSession, BaseformModeLabelsOnlyAfterTheAudioEnds)
{
    ASSERT_NO_FATAL_FAILURE(Listen(true));
    ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::tonePcm(tone("b"))));
    EXPECT_EQ(SpeechFrames(), 0);
    ASSERT_NO_FATAL_FAILURE(StopAudio());
    // The second pass labels the utterance from its bookmark, normalised with its own means.
    EXPECT_GT(SpeechFramesLabelled(tone("b").labelId), 30);
    EXPECT_GT(SpeechFramesLabelled(tone("b").labelId) * 10, SpeechFrames() * 6);
}
