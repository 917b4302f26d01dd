// Init-data resources for interface tests: the eleven resources with text headers and item bodies, and
// the _ESRInitializationData that points at them.
#pragma once

#include <array>
#include <string>

#include "recognizer/esr.h"
#include "support/data_writer.h"

namespace reco_test {

struct InitDataSet {
    // `model` is the name token of every resource; `pcmItems` sizes the PCM queue of the port section.
    explicit InitDataSet(const std::string& model = "tmodel", uint32_t pcmItems = 400);

    // Replaces one resource (by its bit index 0 to 10) with a resource of the given header text.
    void SetHeader(int index, const std::string& headerText);

    std::array<Bytes, 11> resources;
    _ESRInitializationData data{};
    static constexpr uint32_t kHeaderLength = 40;
};

// The PCM format the recogniser accepts.
inline _ESRPCMAttrs standardPcm() { return _ESRPCMAttrs{11025, 16, 1}; }

}  // namespace reco_test
