// The four Mandarin tones of "ma" spoken by vsxsay, each as a sentence of its own, and "ma" in the neutral tone
// after a first-tone "ma": a pitch tracker (autocorrelation of the low-passed waveform) measures F0 every 10 ms
// of the voiced part, and the contours have the shapes the tone rules write: tone 1 level and high, tone 2
// rising, tone 3 low with its dip, tone 4 falling, the neutral tone falling below the first tone's level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pitch_track.h"

namespace {

using namespace vsxsay_test;

TEST(MandarinTones, FourTonesOfMaHaveTheirContours)
{
    // 媽 ma1, 麻 ma2, 馬 ma3, 罵 ma4, each a sentence of its own.
    const char* const texts[] = {"\xE5\xAA\xBD\xE3\x80\x82", "\xE9\xBA\xBB\xE3\x80\x82", "\xE9\xA6\xAC\xE3\x80\x82",
                                 "\xE7\xBD\xB5\xE3\x80\x82"};
    Contour tone[4];
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("tone " + std::to_string(k + 1));
        const std::vector<double> f0 = pitchTrack(speak(texts[k]));
        SCOPED_TRACE("F0 " + dump(f0));
        ASSERT_GE(f0.size(), 15u);  // at least 150 ms of voicing
        tone[k] = contourOf(f0);
    }
    const Contour& t1 = tone[0];
    const Contour& t2 = tone[1];
    const Contour& t3 = tone[2];
    const Contour& t4 = tone[3];
    // Tone 1: level (within 5% of its mean throughout its fifths) and the highest of the four.
    EXPECT_NEAR(t1.start, t1.level, 0.05 * t1.level);
    EXPECT_NEAR(t1.end, t1.level, 0.05 * t1.level);
    for (const Contour* other : {&t2, &t3, &t4}) EXPECT_GE(t1.level, other->level);
    // Tone 2: rising from a mid start by more than a tenth, ending highest.
    EXPECT_GT(t2.end, 1.1 * t2.start);
    EXPECT_GT(t2.middle, t2.start);
    EXPECT_LT(t2.start, t1.level);
    // Tone 3: the lowest, dipping: the lowest point inside the syllable, below its start, and rising after it.
    for (const Contour* other : {&t1, &t2, &t4}) EXPECT_LT(t3.level, other->level);
    EXPECT_GT(t3.lowAt, 0.2);
    EXPECT_LT(t3.lowAt, 0.9);
    EXPECT_LT(t3.low, 0.95 * t3.start);
    EXPECT_GT(t3.end, 1.02 * t3.low);
    // Tone 4: falling from high by more than a fifth.
    EXPECT_LT(t4.end, 0.8 * t4.start);
    EXPECT_NEAR(t4.start, t1.level, 0.1 * t1.level);
}

TEST(MandarinTones, NeutralToneAfterTheFirstFalls)
{
    // 媽媽 ma1 ma0: the first syllable level, the second falling below that level.
    const std::vector<double> f0 = pitchTrack(speak("\xE5\xAA\xBD\xE5\xAA\xBD\xE3\x80\x82"));
    SCOPED_TRACE("F0 " + dump(f0));
    ASSERT_GE(f0.size(), 30u);
    const std::size_t half = f0.size() / 2;
    const Contour first = contourOf(std::vector<double>(f0.begin(), f0.begin() + static_cast<std::ptrdiff_t>(half)));
    const Contour second = contourOf(std::vector<double>(f0.begin() + static_cast<std::ptrdiff_t>(half), f0.end()));
    EXPECT_NEAR(first.start, first.middle, 0.05 * first.middle);
    EXPECT_LT(second.end, 0.92 * first.level);
    EXPECT_LT(second.end, 0.9 * second.start);
}

// A syllable of five phones (chun: closure, release, u, the schwa, n) once overflowed the backtrack stack in
// the acoustic targets, and the rest of the sentence was never synthesised.
TEST(MandarinTones, FivePhoneSyllableKeepsTheRestOfTheSentence)
{
    // 春天來了。 chun1 tian1 lai2 le0.
    const std::vector<double> f0 = pitchTrack(speak("\xE6\x98\xA5\xE5\xA4\xA9\xE4\xBE\x86\xE4\xBA\x86\xE3\x80\x82"));
    EXPECT_GE(f0.size(), 50u) << dump(f0);  // at least half a second of voicing over the four syllables
}

}  // namespace
