// Resonator coefficient tables, built once from their formulas: pole radius round(32768 * exp(-pi * B / rate))
// for B = 10..4000 Hz and cosine round(32768 * cos(2 * pi * F / rate)) for F = 10..5000 Hz, at 8000 and
// 11025 Hz; at 8000 Hz the entries of 3992 and 4008 Hz hold -32768.
#include <cmath>
#include <numbers>

#include "klatt_tables.h"

using namespace tts::synth;

namespace {

struct RateTables {
    int16_t bw[kKlattBwEntries];
    int16_t freq[kKlattFreqEntries];
};

RateTables buildTables(int32_t rate)
{
    RateTables t{};
    const double pi = std::numbers::pi;
    for (int i = 0; i < kKlattBwEntries; ++i) {
        const double v = 32768.0 * std::exp(-pi * (i + kKlattMinHz) / rate);
        t.bw[i] = static_cast<int16_t>(std::lround(v));
    }
    for (int i = 0; i < kKlattFreqEntries; ++i) {
        const double v = 32768.0 * std::cos(2.0 * pi * (i + kKlattMinHz) / rate);
        // cos reaches -1 only at half the rate; +1 is never reached in the table's range.
        long r = std::lround(v);
        if (r < -32768) r = -32768;
        t.freq[i] = static_cast<int16_t>(r);
    }
    if (rate == 8000) {
        t.freq[3992 - kKlattMinHz] = -32768;
        t.freq[4008 - kKlattMinHz] = -32768;
    }
    return t;
}

}  // namespace

KlattCoefTables KlattCoefTablesFor(int32_t rate)
{
    if (rate == 8000) {
        static const RateTables t8000 = buildTables(8000);
        return {t8000.bw, t8000.freq};
    }
    if (rate == 11025) {
        static const RateTables t11025 = buildTables(11025);
        return {t11025.bw, t11025.freq};
    }
    return {nullptr, nullptr};
}
