// Growable array of pointers addressed by 1-based handles; a freed slot is reused by the next addition.
#pragma once

#include <cstdint>
#include <memory>

// Slots hold a pointer or null (empty). Growth happens only when no slot is empty, by 5 slots at a time,
// so a live entry never moves and its handle (slot index + 1) stays valid until it is removed.
class CEsePointerSet {
public:
    CEsePointerSet() = default;
    ~CEsePointerSet();
    CEsePointerSet(const CEsePointerSet&) = delete;
    CEsePointerSet& operator=(const CEsePointerSet&) = delete;

    // Stores the pointer in the first empty slot, growing when none is; returns its handle, 0 when the
    // array cannot grow (the set is then unchanged).
    int32_t Add(void* pointer);
    // Empties the first slot holding the pointer and returns it; null when no slot holds it.
    void* Remove(void* pointer);
    // The pointer of a handle; null for handles below 1, above the capacity, or naming an empty slot.
    void* Lookup(int32_t handle) const;
    bool Contains(const void* pointer) const;

    void ResetCursor() { cursor_ = -1; }
    // Advances to the next non-empty slot and returns its pointer; null (cursor left at the end) when none.
    void* Next();

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }

private:
    int32_t count_ = 0;
    int32_t cursor_ = -1;
    int32_t capacity_ = 0;
    std::unique_ptr<void*[]> slots_;  // capacity_ entries, null where free
};
