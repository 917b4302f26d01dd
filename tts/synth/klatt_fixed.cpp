// Fixed-point kernels shared by the filters and the voicing source.
#include "klatt_fixed.h"

#include "klatt_tables.h"

using namespace tts::synth;

int16_t KlattRatioQ15(int32_t num, int32_t den)
{
    int64_t n = num;
    int64_t d = den;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const bool negative = n < 0;
    const int64_t mag = negative ? -n : n;
    int64_t q;
    if (d == 0 || mag >= d) {
        q = 32767;
    } else if (mag == 0) {
        q = 0;
    } else {
        // Round half up of mag * 32768 / d. The normalise-and-divide form of this ratio gives the same value for
        // magnitudes below 65536 but loses the high bits of larger ones (and never ends for multiples of 65536),
        // so the exact quotient is taken for every magnitude.
        q = (mag * 65536 + d) / (2 * d);
        if (q > 32767) q = 32767;
    }
    return static_cast<int16_t>(negative ? -q : q);
}

int32_t KlattLevelToAmp(int32_t level)
{
    if (level <= 0) return 0;
    int64_t n = static_cast<int64_t>(level) * 299 / 90;
    if (n > 400) n = 400;
    const int q = static_cast<int>(n / 20);
    const int r = static_cast<int>(n % 20);
    return KlattScaledMul(kKlattLevelMantissa[r], 2 << q);
}
