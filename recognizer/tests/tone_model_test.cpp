// The front end, the speech detector and the frame labeller on the tone model's audio: each tone is gated
// as speech and labelled with its own label; silence never is.
#include <gtest/gtest.h>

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
