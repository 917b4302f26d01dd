// Mandarin third-tone sandhi measured in what vsxsay says: before another third tone a third tone rises
// instead of dipping, so the voiced F0 track climbs from its start without a dip to one peak for each changed
// syllable, and the last syllable falls from the last peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pitch_track.h"

namespace {

using namespace vsxsay_test;

TEST(ToneSandhi, ThirdTonesBeforeAThirdToneRiseInTheWaveform)
{
    struct Case {
        const char* text;
        std::size_t rising;  // the syllables that rise: all but the last
    } cases[] = {
        {"你好。", 1}, {"很好。", 1}, {"老虎。", 1}, {"買馬。", 1}, {"展覽館。", 2}, {"我很好。", 2}, {"我也很好。", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<double> f0 = pitchTrack(speak(c.text));
        SCOPED_TRACE("F0 " + dump(f0));
        ASSERT_GE(f0.size(), 10 * (c.rising + 1));
        const double start = mean(f0, 0, 3);
        const std::vector<std::size_t> peaks = peaksOf(f0, 0.06);
        ASSERT_EQ(peaks.size(), c.rising);
        // No dip before the first peak: the first syllable rises from its start.
        const double lowBefore = *std::min_element(f0.begin(), f0.begin() + static_cast<std::ptrdiff_t>(peaks[0]));
        EXPECT_GE(lowBefore, 0.97 * start);
        for (std::size_t p : peaks) EXPECT_GT(f0[p], 1.1 * start);
        // The last syllable falls from the last peak to the end of the utterance.
        EXPECT_LT(mean(f0, f0.size() - 3, f0.size()), 0.92 * f0[peaks.back()]);
    }
}

TEST(ToneSandhi, AThirdToneAloneKeepsItsDip)
{
    // 好。 alone: it never climbs above its start, and its lowest point lies inside the syllable.
    const std::vector<double> f0 = pitchTrack(speak("好。"));
    SCOPED_TRACE("F0 " + dump(f0));
    ASSERT_GE(f0.size(), 15u);
    const Contour c = contourOf(f0);
    EXPECT_LT(*std::max_element(f0.begin(), f0.end()), 1.05 * c.start);
    EXPECT_LT(c.low, 0.95 * c.start);
}

}  // namespace
