// The voice at 8000 Hz measured in the speech vsxsay makes: without the band above 4 kHz its voicing is
// tilted more steeply and voiced more softly than at 11025 Hz, so that the top of the band belongs to the
// fricatives and bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pitch_track.h"

namespace {

// Energy of the samples between lo and hi Hz: a Hann-windowed DFT of each 32 ms frame, every 16 ms, summed
// over the bins of the band, over the frames whose level is within 10 dB of the loudest (the vowel).
double bandEnergy(const std::vector<double>& x, int rate, double lo, double hi)
{
    const std::size_t n = static_cast<std::size_t>(rate * 0.032);
    std::vector<double> level, band;
    for (std::size_t start = 0; start + n <= x.size(); start += n / 2) {
        double total = 0, inBand = 0;
        const std::vector<double> bins = vsxsay_test::powerSpectrum(x, start, n);
        for (std::size_t k = 1; k < n / 2; ++k) {
            const double e = bins[k - 1];
            const double hz = static_cast<double>(k) * rate / static_cast<double>(n);
            total += e;
            if (hz >= lo && hz < hi) inBand += e;
        }
        level.push_back(total);
        band.push_back(inBand);
    }
    double loudest = 0;
    for (double l : level) loudest = std::max(loudest, l);
    double sum = 0;
    for (std::size_t i = 0; i < level.size(); ++i)
        if (level[i] >= loudest / 10) sum += band[i];
    return sum;
}

// dB of the top of the 8000 Hz band (2.5 to 3.8 kHz) against the first formant's region (200 to 1000 Hz).
double topOverLow(int rate, const std::string& text)
{
    const std::vector<double> x = vsxsay_test::speak(text, rate);
    if (x.empty()) return NAN;
    return 10 * std::log10(bandEnergy(x, rate, 2500, 3800) / bandEnergy(x, rate, 200, 1000));
}

TEST(Narrowband, VoicingIsTiltedMoreSteeplyAt8000Hz)
{
    for (const char* text : {"Ah.", "Mary.", "No."}) {
        SCOPED_TRACE(text);
        const double wide = topOverLow(11025, text);
        const double narrow = topOverLow(8000, text);
        ASSERT_FALSE(std::isnan(wide));
        ASSERT_FALSE(std::isnan(narrow));
        EXPECT_LT(narrow, wide - 6) << "11025 Hz " << wide << " dB, 8000 Hz " << narrow << " dB";
    }
}

// Front vowels are tilted less at 8000 Hz than the other voicing: their F2 and F3, in the top half of the
// narrow band, are what tells them from the back vowels. Against 11025 Hz the top of the band falls by about
// 6 dB in "Eve.", "Ten." and "Evening.", by 9 to 11 dB in "No." and "Ah." (about 9.5 dB in the front vowels
// too when every sound was tilted alike).
TEST(Narrowband, FrontVowelsKeepMoreOfTheTopOfTheBand)
{
    auto fall = [](const char* text) { return topOverLow(11025, text) - topOverLow(8000, text); };
    const double back = std::max(fall("Ah."), fall("No."));
    ASSERT_FALSE(std::isnan(back));
    for (const char* text : {"Eve.", "Ten.", "Evening."}) {
        SCOPED_TRACE(text);
        const double front = fall(text);
        ASSERT_FALSE(std::isnan(front));
        EXPECT_LT(front, back - 2) << "front vowel " << front << " dB, back vowels up to " << back << " dB";
    }
}

// The mean power per sample between 200 and 1000 Hz of the loudest 32 ms frame there (every 16 ms): the
// band sum of a frame's bins grows with the square of its length, which this divides out, so the figures of
// the two rates compare.
double loudestFirstFormantPower(int rate, const std::string& text)
{
    const std::vector<double> x = vsxsay_test::speak(text, rate);
    const std::size_t n = static_cast<std::size_t>(rate * 0.032);
    double loudest = 0;
    for (std::size_t start = 0; start + n <= x.size(); start += n / 2) {
        const std::vector<double> bins = vsxsay_test::powerSpectrum(x, start, n);
        double band = 0;
        for (std::size_t k = 1; k < n / 2; ++k) {
            const double hz = static_cast<double>(k) * rate / static_cast<double>(n);
            if (hz >= 200 && hz < 1000) band += bins[k - 1];
        }
        loudest = std::max(loudest, band / (static_cast<double>(n) * static_cast<double>(n)));
    }
    return x.empty() ? NAN : loudest;
}

// At 8000 Hz the voiced sonorants are voiced more softly, so that they do not stand higher above the
// fricatives and bursts than in the wide band: the first formant of a vowel is no louder than at 11025 Hz
// (it was 1.7 to 2.4 dB louder in these words when every rate had the same voicing; now -0.4 to 0.3).
TEST(Narrowband, VowelsAreNoLouderThanInTheWideBand)
{
    for (const char* text : {"Ah.", "No.", "Ma.", "Law."}) {
        SCOPED_TRACE(text);
        const double wide = loudestFirstFormantPower(11025, text);
        const double narrow = loudestFirstFormantPower(8000, text);
        ASSERT_FALSE(std::isnan(wide));
        ASSERT_FALSE(std::isnan(narrow));
        EXPECT_LT(10 * std::log10(narrow / wide), 1.0) << "8000 Hz over 11025 Hz";
    }
}

}  // namespace
