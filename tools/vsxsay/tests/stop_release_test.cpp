// The releases of stops measured in the speech vsxsay makes: the burst of d before /ʒ/ (the release of /dʒ/) is
// palatal, its noise in the F3 region, where that of a plain d lies above 4 kHz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pitch_track.h"

namespace {

// dB of the band 4 to 5.5 kHz against 1.8 to 3.5 kHz over the first 12 ms of a release: 8 ms frames every
// 4 ms; the release starts at the frame whose energy above 1.8 kHz rose most against that of the frame 8 ms
// before, in the 200 ms from `fromMs` (a closure or the silence before it stands there).
double releaseHighOverMid(const std::string& text, int fromMs)
{
    const std::vector<double> x = vsxsay_test::speak(text);
    constexpr int kRate = 11025;
    const std::size_t n = kRate * 8 / 1000;
    const std::size_t from = static_cast<std::size_t>(kRate * fromMs / 1000);
    std::vector<double> high, mid;
    for (std::size_t start = from; start + n <= x.size() && start < from + kRate / 5; start += n / 2) {
        double h = 0, m = 0;
        const std::vector<double> bins = vsxsay_test::powerSpectrum(x, start, n);
        for (std::size_t k = 1; k < n / 2; ++k) {
            const double hz = static_cast<double>(k) * kRate / static_cast<double>(n);
            if (hz >= 4000 && hz < 5500) h += bins[k - 1];
            if (hz >= 1800 && hz < 3500) m += bins[k - 1];
        }
        high.push_back(h);
        mid.push_back(m);
    }
    if (high.size() < 6) return NAN;
    std::size_t release = 2;
    double rise = 0;
    for (std::size_t i = 2; i + 3 <= high.size(); ++i) {
        const double r = (high[i] + mid[i] + 1e-12) / (high[i - 2] + mid[i - 2] + 1e-12);
        if (r > rise) {
            rise = r;
            release = i;
        }
    }
    double h = 0, m = 0;
    for (std::size_t i = release; i < release + 3; ++i) {
        h += high[i];
        m += mid[i];
    }
    return 10 * std::log10((h + 1e-12) / (m + 1e-12));
}

// The release of /dʒ/ puts its noise below 3.5 kHz, that of d above 4 kHz: about -12 dB against +14 to +16 dB
// (with the alveolar burst before /ʒ/ too, +6 to +12 dB, "Jan" was heard as "Dan").
TEST(StopRelease, TheReleaseOfDzhIsPalatalWhereThatOfDIsAlveolar)
{
    const struct {
        const char* text;
        int fromMs;  // before the closure
        bool palatal;
    } cases[] = {
        {"Jan.", 0, true},  {"Call Jan Lee at home.", 250, true},  {"Joe.", 0, true},
        {"Dan.", 0, false}, {"Call Dan Lee at home.", 250, false}, {"Dill.", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const double db = releaseHighOverMid(c.text, c.fromMs);
        ASSERT_FALSE(std::isnan(db));
        if (c.palatal)
            EXPECT_LT(db, -3) << db << " dB";
        else
            EXPECT_GT(db, 5) << db << " dB";
    }
}

}  // namespace
