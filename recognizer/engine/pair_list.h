// Growable array of (first, second) pointer pairs with iteration over all pairs, or those of one value.
#pragma once

#include <cstdint>
#include <memory>

// A free pair has first == null. Adding fills the first free pair, growing by 50 pairs when none is free;
// a failed growth adds nothing. Iteration returns pairs in array order; each of the three iterations
// has its own cursor, so they may be nested.
class CEsePairList {
public:
    CEsePairList() = default;
    ~CEsePairList();
    CEsePairList(const CEsePairList&) = delete;
    CEsePairList& operator=(const CEsePairList&) = delete;

    // 0, or -10 when the array cannot grow.
    int32_t Add(void* first, void* second);
    void RemoveByFirst(const void* first);
    void RemoveBySecond(const void* second);
    void RemovePair(const void* first, const void* second);
    bool Contains(const void* first, const void* second) const;

    void ResetAll() { cursorAll_ = -1; }
    bool NextPair(void** first, void** second);
    // Iterates the pairs whose first is `first` and returns their seconds.
    void ResetByFirst(const void* first);
    void* NextByFirst();
    // Iterates the pairs whose second is `second` and returns their firsts.
    void ResetBySecond(const void* second);
    void* NextBySecond();

    int32_t Capacity() const { return capacity_; }
    // Direct access in array order (free pairs have first == null).
    void* FirstAt(int32_t i) const { return pairs_[i].first; }
    void* SecondAt(int32_t i) const { return pairs_[i].second; }

private:
    struct Pair {
        void* first;
        void* second;
    };
    int32_t cursorAll_ = -1;
    int32_t cursorSecond_ = -1;
    int32_t capacity_ = 0;
    int32_t cursorFirst_ = -1;
    const void* filterFirst_ = nullptr;
    const void* filterSecond_ = nullptr;
    std::unique_ptr<Pair[]> pairs_;  // capacity_ entries, first null where free
};
