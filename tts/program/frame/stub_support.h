// Helpers of the generated call stubs.
//
// Names of primitives differ between the frame's stub table and the runtime: the stub table's
// rtPutListAfterLeft is the runtime's rtPutListAtRight (a new mark just before the right pointer becomes the
// left pointer), and rtPutListBeforeRight is rtPutListAtLeft (the mirror). The runtime's list primitives take
// the byte count of the list, where the stub names give the number of values.
#pragma once

#include <cstdint>

#include "tts/runtime/runtime.h"

// A stub over a pool literal that its rule module has not filled yet: the test fails.
inline int rsPendingLiteral(RuleState*) { return kRuleTestFailed; }
// A put-list stub over an unfilled literal cannot put anything: the rule is aborted, as for a failed put.
inline void rsPendingList(RuleState* state) { rtAbort(state); }

// Bytes of a coded value list of n items: the item-type byte, then n items of the width it names.
inline std::uint32_t rsCodedListBytes(const std::uint8_t* list, std::uint32_t n)
{
    if (!list) return 0;
    std::uint32_t width = 1;
    switch (list[0]) {
    case 200:
    case 202: width = 2; break;
    case 201: width = 4; break;
    default: break;
    }
    return 1 + n * width;
}
