// The murmurs of m and n measured in the speech vsxsay makes: the nasal zero takes the region about 600 Hz out
// of the murmur, so that an m after a dark l does not sound like a second l ("call Mary" against "call
// Larry"), and leaves the murmur the upper band that a voiced stop's closure lacks ("Ben Ray" against "Ben
// Gray"). The vowel /oʊ/ before a nasal keeps its glide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pitch_track.h"

namespace {

// The deepest trough of the band lo..hi Hz in the speech: over 16 ms frames (every 8 ms) within 30 dB of the
// loudest, the lowest dB of the band's energy against that between 150 and 450 Hz. Vowels and liquids keep a
// formant in the F2 region; only a murmur whose zero lies in the band goes far down.
double deepestTrough(const std::string& text, double lo, double hi)
{
    const std::vector<double> x = vsxsay_test::speak(text);
    constexpr int kRate = 11025;
    const std::size_t n = kRate * 16 / 1000;
    std::vector<double> level, ratio;
    for (std::size_t start = 0; start + n <= x.size(); start += n / 2) {
        double total = 0, mid = 0, low = 0;
        const std::vector<double> bins = vsxsay_test::powerSpectrum(x, start, n);
        for (std::size_t k = 1; k < n / 2; ++k) {
            const double e = bins[k - 1];
            const double hz = static_cast<double>(k) * kRate / static_cast<double>(n);
            total += e;
            if (hz >= lo && hz < hi) mid += e;
            if (hz >= 150 && hz < 450) low += e;
        }
        level.push_back(total);
        ratio.push_back(low > 0 ? 10 * std::log10((mid + 1e-9) / low) : 0);
    }
    if (level.empty()) return NAN;
    const double loudest = *std::max_element(level.begin(), level.end());
    double deepest = 0;
    for (std::size_t i = 0; i < level.size(); ++i)
        if (level[i] >= loudest / 1000) deepest = std::min(deepest, ratio[i]);
    return deepest;
}

// Each nasal's murmur has its zero 400 Hz above its pole, where a liquid has its first formant: in the band
// 450-800 Hz the murmur goes deeper than anything in "Call Larry." (13 to 20 dB for m, 24 to 27 dB for n; with
// the zeros just above the poles, as once, about 1 dB for m).
TEST(NasalMurmur, EachNasalHasItsTroughWhereALiquidHasNone)
{
    const struct {
        const char* nasal;
        double low, high, margin;
        const char* texts[3];  // after a vowel or the dark l, at an utterance's start, inside a word
    } cases[] = {
        {"m", 450, 800, 10, {"Call Mary.", "Call me.", "Mary."}},
        {"n", 450, 800, 20, {"Call Ann.", "No.", "Evening."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nasal);
        const double liquid = deepestTrough("Call Larry.", c.low, c.high);
        ASSERT_FALSE(std::isnan(liquid));
        for (const char* text : c.texts) {
            SCOPED_TRACE(text);
            const double murmur = deepestTrough(text, c.low, c.high);
            ASSERT_FALSE(std::isnan(murmur));
            EXPECT_LT(murmur, liquid - c.margin) << c.nasal << " " << murmur << " dB, Larry " << liquid << " dB";
        }
    }
}

// The murmur keeps an upper band, 1 to 3 kHz, about 50 dB below its first formant's region (at its deepest 48
// to 52 dB), as a voiced stop's closure, a voice bar, does not. With the zeros at 0.9 and 1.4 kHz the two low
// poles took it 59 to 68 dB down, and a voiced stop was heard after every nasal ("call Ben Ray" as "call Ben
// Gray", "call Ann Lee" as "call Ann G Lee" where the grammar let a stop in).
TEST(NasalMurmur, TheMurmurKeepsTheUpperBandAVoiceBarLacks)
{
    for (const char* text : {"Call Ann.", "No.", "Evening.", "Call me.", "Call Mary."}) {
        SCOPED_TRACE(text);
        const double deepest = deepestTrough(text, 1000, 3000);
        ASSERT_FALSE(std::isnan(deepest));
        EXPECT_GT(deepest, -55) << deepest << " dB";
    }
}

// The last 48 ms of the vowel before a nasal: of each 16 ms frame (every 8 ms) the share of the power between
// 150 and 450 Hz, averaged; the vowel ends where the band 150-1500 Hz centres below 250 Hz (the murmur) after
// it has centred highest. NAN when no such vowel is found.
double vowelEndLowShare(const std::string& text)
{
    const std::vector<double> x = vsxsay_test::speak(text);
    constexpr int kRate = 11025;
    const std::size_t n = kRate * 16 / 1000;
    std::vector<double> centre, share;
    for (std::size_t start = 0; start + n <= x.size(); start += n / 2) {
        double total = 0, band = 0, moment = 0, low = 0;
        const std::vector<double> bins = vsxsay_test::powerSpectrum(x, start, n);
        for (std::size_t k = 1; k < n / 2; ++k) {
            const double e = bins[k - 1];
            const double hz = static_cast<double>(k) * kRate / static_cast<double>(n);
            total += e;
            if (hz >= 150 && hz < 1500) {
                band += e;
                moment += e * hz;
            }
            if (hz >= 150 && hz < 450) low += e;
        }
        centre.push_back(band > 0 ? moment / band : 0);
        share.push_back(total > 0 ? low / total : 0);
    }
    if (centre.empty()) return NAN;
    const std::size_t peak = static_cast<std::size_t>(std::max_element(centre.begin(), centre.end()) - centre.begin());
    std::size_t end = peak;
    while (end < centre.size() && centre[end] >= 250) ++end;
    if (end == centre.size() || end < peak + 6) return NAN;
    double sum = 0;
    for (std::size_t i = end - 6; i < end; ++i) sum += share[i];
    return sum / 6;
}

// /oʊ/ glides down to a low, narrow F1 before its nasal, where /ɑ/ keeps its F1 near 700 Hz: at the end of the
// vowel of "Joan" most of the power lies below 450 Hz (about 0.7 of it; 0.55 when the vowel's bandwidths were
// widened before the nasal and "Joan" was heard as "John"), at the end of that of "John" a quarter.
TEST(NasalMurmur, OhGlidesToALowFirstFormantBeforeItsNasal)
{
    const struct {
        const char* text;
        double least, most;
    } cases[] = {
        {"Joan.", 0.63, 1.0},
        {"Call Joan Lee at home.", 0.63, 1.0},
        {"Phone.", 0.63, 1.0},
        {"John.", 0.0, 0.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const double share = vowelEndLowShare(c.text);
        ASSERT_FALSE(std::isnan(share));
        EXPECT_GE(share, c.least);
        EXPECT_LE(share, c.most);
    }
}

}  // namespace
