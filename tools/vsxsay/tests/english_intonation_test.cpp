// English intonation measured in the speech vsxsay makes: the pitch tracker of the tone tests follows F0 over
// the voiced part of statements and yes/no questions. A statement accents its stressed words, the first of
// them highest, rises once more to its nuclear accent late in the sentence and falls from it to its end; a
// yes/no question rises at its end.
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
        const std::vector<std::size_t> peaks = peaksOf(f0, 0.05);
        ASSERT_FALSE(peaks.empty());
        // The nuclear accent on the last stressed word is the last peak, late in the sentence; no point of the
        // sentence after it is higher.
        const double nucleus = f0[peaks.back()];
        const double nucleusAt = static_cast<double>(peaks.back()) / static_cast<double>(f0.size() - 1);
        EXPECT_GT(nucleusAt, 0.3);
        EXPECT_EQ(*std::max_element(f0.begin() + static_cast<std::ptrdiff_t>(peaks.back()), f0.end()), nucleus);
        // After it the pitch falls to the end, below where the sentence began.
        EXPECT_LT(c.end, 0.8 * nucleus);
        EXPECT_LT(c.end, 0.9 * c.start);
    }
}

// A long statement accents its stressed words before the nucleus: F0 rises to a peak on several of them, the
// first early in the sentence, instead of droning until the last word.
TEST(EnglishIntonation, LongStatementAccentsItsContentWords)
{
    struct Case {
        const char* text;
        std::size_t accents;  // at least this many peaks
    } cases[] = {
        {"You have three new messages from Ann Lee and her manager at the office.", 4},
        {"Your meeting with the sales team starts at nine tomorrow morning.", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<double> f0 = smoothedPitch(c.text);
        SCOPED_TRACE("F0 " + dump(f0));
        ASSERT_GE(f0.size(), 100u);
        // A peak is a rise of at least a tenth over the low before it that falls back by as much.
        const std::vector<std::size_t> peaks = peaksOf(f0, 0.1);
        EXPECT_GE(peaks.size(), c.accents);
        ASSERT_FALSE(peaks.empty());
        EXPECT_LT(static_cast<double>(peaks[0]) / static_cast<double>(f0.size()), 0.35);
        // Every third of the sentence before its last tenth holds a peak.
        for (int third = 0; third < 3; ++third) {
            const double from = 0.9 * third / 3, to = 0.9 * (third + 1) / 3;
            const bool found = std::any_of(peaks.begin(), peaks.end(), [&](std::size_t p) {
                const double at = static_cast<double>(p) / static_cast<double>(f0.size());
                return at >= from && at < to;
            });
            EXPECT_TRUE(found) << "third " << third;
        }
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
