// IndexMarkQueue: pending index marks as (index value, remaining count) pairs with a running total.
#pragma once

#include <cstdint>

#include "tts/base/linked_list.h"

// The unit of the counts is the owner's (characters in the synthesis worker, samples in the synthesiser).
// Invariant: total() equals the sum of the remaining counts of all pairs, whichever operation removes them
// (pop, removeHead, LinkedList::clear). Not locked.
class IndexMarkQueue : public LinkedList {
public:
    IndexMarkQueue() = default;
    ~IndexMarkQueue() override;

    // Appends the pair and adds count to the total; 1, or 0 without memory (the total is then unchanged).
    int add(std::uint32_t value, std::uint32_t count);
    // Takes min(n, head count) from the head pair and from the total; returns the amount taken (0 when empty).
    std::uint32_t consume(std::uint32_t n);
    // The head pair's value, removed (its remaining count leaves the total); 0 when empty.
    std::uint32_t pop();
    // True when the queue is not empty and the head pair's count is 0.
    bool headDue() const;

    std::uint32_t total() const { return total_; }

    // Removing the head pair also removes its count from the total, so LinkedList::clear leaves 0.
    void removeHead() override;

private:
    // The invariant above (checked after every change in builds that check invariants).
    bool totalHolds() const;

    std::uint32_t total_ = 0;
};
