// Configuration items and records for engine tests: a port section, a recognition section and a
// baseform section whose shared items are the same blocks, as the interface layer builds them.
#pragma once

#include <cstdint>

#include "support/data_writer.h"

namespace reco_test {

struct EngineItems {
    EngineItems(uint32_t pcmItems = 400, uint32_t featureItems = 13 * 20, uint32_t rankItems = 4 * 20);

    Bytes pcmPort;  // item 6 of section 5: 2-byte samples
    Bytes frontEnd;  // item 1
    Bytes detector;  // item 2
    Bytes recoDecoder;  // item 3
    Bytes acbfDecoder;  // item 4
    Bytes featurePort;  // item 7: 4-byte items
    Bytes rankPort;  // item 8: 2-byte items
    Bytes classifier;  // item 9
    Bytes adjustment;  // item 10
    Bytes recoModel;  // item 11 of section 3
    Bytes acbfModel;  // item 11 of section 9
    Bytes pitch;  // item 13

    // The record by reference: section 5, section 3, section 9.
    Bytes Record() const;
    // The same, without one item id in sections 3 and 9.
    Bytes RecordWithout(uint32_t itemId) const;
};

}  // namespace reco_test
