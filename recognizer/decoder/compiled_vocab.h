// A compiled vocabulary as the recognition decoder searches it: nodes of states joined by arcs, with
// node 0 the start and node 1 the final node.
#pragma once

#include <cstdint>
#include <vector>

// Node {first state, tail start S, end state (exclusive), arc range}. A node whose first state equals its
// end is a null node: it has no states and owns the one score slot numbered by its first field. States
// 0 .. states - 1 are score slots 0 .. states - 1; null nodes own the slots after them. The search tells
// emitting from null nodes by their fields, so the two kinds may come in any order.
// The copy compiled for an external list numbers its nodes: 0 and 1 sentinels, then its words, its exit
// slots and its entry slots. The sentinels stand for the start and end of the list: they have no arc range,
// no arc leads to them and the search of a copy starts at node 2, so they are never entered.
struct EseVocabNode {
    int32_t first;
    int32_t tail;
    int32_t end;
    int32_t range;
};
struct EseVocabState {
    int32_t label;
    int32_t selfCost;
    int32_t forwardCost;
};
struct EseArcRange {
    int32_t count;
    int32_t first;
};
// A target below -1 names slot (-2 - target) of the external-list descriptor: the path goes on at that
// slot's entry node in the partner vocabulary.
struct EseVocabArc {
    int16_t target;
    int16_t offset;
    int32_t cost;
};
struct EseExternalDescriptor {
    int32_t listId = -1;
    std::vector<int32_t> entryNodes;  // per slot: the entry node in the partner vocabulary
};

inline constexpr uint8_t kEseNodeByteWordEnd = 4;  // per-node byte of a base vocabulary: a word ends here

struct EseCompiledVocab {
    std::vector<EseVocabNode> nodes;
    std::vector<EseVocabState> states;
    std::vector<EseArcRange> ranges;
    std::vector<EseVocabArc> arcs;
    std::vector<uint8_t> nodeBytes;  // base vocabularies: kEseNodeByteWordEnd marks a word end
    std::vector<int32_t> annotations;  // copies: an annotation (>= 0) marks a word end
    int32_t base = 1;  // 1 base vocabulary, 0 the copy compiled for its external list
    int32_t setHandle = 0;
    int32_t vocabId = 0;
    int32_t partner = -1;  // index of the copy of a base (and of the base of a copy)
    int32_t next = -1;  // next member of the processing chain (base, then its copies)
    const EseExternalDescriptor* external = nullptr;
};
