// Walking the tokens of one stream between two marks.
#pragma once

#include <cstdint>

#include "tts/runtime/token_structure.h"

namespace tts::runtime {

// Calls visit(token) for each token of stream s after mark a up to mark b (or the stream's end when b is not
// reached); marks on the way are passed over.
template<typename Visit> void forEachTokenBetween(SyncMark* a, SyncMark* b, std::uint32_t s, Visit visit)
{
    SyncMark* m = a;
    while (m && m != b) {
        void* node = markForward(m, s);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        visit(asToken(node));
        m = tokenNextMark(asToken(node));
    }
}

}  // namespace tts::runtime
