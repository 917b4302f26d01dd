// Test bench that synthesises one steady syllable "d V" (the vowel 300 ms) and a pause through the target
// rules to samples, F0 120 Hz throughout, and measures the vowel's formants on the waveform.
#pragma once

#include <vector>

#include "support/phone_bench.h"

namespace targetstest {

class SyllableSynthesis : public TargetBench {
protected:
    void SetUp() override;
    // Lays the syllable out with the closure phone `stop` before the vowel and synthesises it to its end;
    // `english` makes it a stressed syllable of an English word.
    void speak(const char* stop, const char* vowel, bool english);
    // The first formant peaks of 80 ms from the vowel's middle (pre-emphasised, Hamming-windowed).
    std::vector<double> measuredFormants();

    std::vector<double> samples;
};

}  // namespace targetstest
