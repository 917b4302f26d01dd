// English intonation measured in the speech vsxsay makes: the pitch tracker of the tone tests follows F0 over
// the voiced part of statements and yes/no questions. A statement rises to its nuclear accent, the highest
// point of the phrase, late in the sentence, and falls from it to its end; a yes/no question rises at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pitch_track.h"

namespace {

using namespace vsxsay_test;

// F0 of the voiced frames with single-frame tracking errors (an octave jump at a voicing edge) smoothed away:
// the median of each frame and its two neighbours on either side.
std::vector<double> smoothedPitch(const std::string& text)
{
    const std::vector<double> raw = pitchTrack(speak(text));
    std::vector<double> out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::size_t from = i < 2 ? 0 : i - 2;
        const std::size_t to = std::min(raw.size(), i + 3);
        std::vector<double> w(raw.begin() + static_cast<std::ptrdiff_t>(from),
                              raw.begin() + static_cast<std::ptrdiff_t>(to));
        std::nth_element(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(w.size() / 2), w.end());
        out.push_back(w[w.size() / 2]);
    }
    return out;
}

TEST(EnglishIntonation, StatementPeaksAtItsNucleusAndFallsToItsEnd)
{
    for (const char* text : {"You have three new messages.", "Call Ann Lee at home.", "It is raining."}) {
        SCOPED_TRACE(text);
        const std::vector<double> f0 = smoothedPitch(text);
        SCOPED_TRACE("F0 " + dump(f0));
        ASSERT_GE(f0.size(), 40u);  // at least 400 ms of voicing
        const Contour c = contourOf(f0);
        const auto peak = std::max_element(f0.begin(), f0.end());
        const double peakAt = static_cast<double>(peak - f0.begin()) / static_cast<double>(f0.size() - 1);
        // The nuclear accent on the last stressed word is the highest point, clearly above the phrase's start.
        EXPECT_GT(peakAt, 0.3);
        EXPECT_GT(*peak, 1.1 * c.start);
        // After it the pitch falls to the end, below where the sentence began.
        EXPECT_LT(c.end, 0.8 * *peak);
        EXPECT_LT(c.end, 0.9 * c.start);
    }
}

// A wh-question of romanized English is typed as one and falls at its end as a statement does.
TEST(EnglishIntonation, WhQuestionFallsAtItsEnd)
{
    for (const char* text : {"What time is it?", "Where is the meeting?"}) {
        SCOPED_TRACE(text);
        const std::vector<double> f0 = smoothedPitch(text);
        SCOPED_TRACE("F0 " + dump(f0));
        ASSERT_GE(f0.size(), 30u);
        const Contour c = contourOf(f0);
        const double peak = *std::max_element(f0.begin(), f0.end());
        EXPECT_LT(c.end, 0.8 * peak);
        EXPECT_LT(c.end, c.start);
    }
}

TEST(EnglishIntonation, YesNoQuestionRisesAtItsEnd)
{
    for (const char* text : {"Do you have any new messages?", "Is it raining?"}) {
        SCOPED_TRACE(text);
        const std::vector<double> f0 = smoothedPitch(text);
        SCOPED_TRACE("F0 " + dump(f0));
        ASSERT_GE(f0.size(), 30u);
        const Contour c = contourOf(f0);
        const std::size_t half = f0.size() / 2;
        const double lowOfSecondHalf = *std::min_element(f0.begin() + static_cast<std::ptrdiff_t>(half), f0.end());
        EXPECT_GT(c.end, 1.15 * lowOfSecondHalf);
        EXPECT_GT(c.end, c.start);
        EXPECT_GT(f0.back(), c.middle);
    }
}

}  // namespace
