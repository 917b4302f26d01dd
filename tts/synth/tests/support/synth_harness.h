// Test harness: a synthesiser set up as the frame driver sets it, collecting every delivered block.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "klatt_synth_internal.h"

namespace tts::synth::test {

class SynthHarness {
public:
    explicit SynthHarness(int32_t rate, int32_t nfc = 5);
    ~SynthHarness();
    SynthHarness(const SynthHarness&) = delete;
    SynthHarness& operator=(const SynthHarness&) = delete;

    KlattConstParms constants() const;
    // Synthesises `frame` `count` times.
    void run(const KlattFrame& frame, int count = 1);

    KlattSynth* synth = nullptr;
    std::vector<int32_t> samples;
    std::vector<int32_t> blockSizes;
    std::vector<std::pair<std::string, std::string>> errors;

private:
    int32_t rate_;
    int32_t nfc_;
};

// A default frame with the given overrides applied.
KlattFrame frameWith(std::initializer_list<std::pair<int, int32_t>> overrides);

}  // namespace tts::synth::test
