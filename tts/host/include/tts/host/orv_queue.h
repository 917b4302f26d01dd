// ORVQueue: ring queue of pointer-sized entries whose capacity doubles when it fills.
#pragma once

#include <cstdint>
#include <memory>

// A first-in first-out ring of entries (pointers or plain values). Not locked: the owner guards it.
//
// Invariant between calls: readIndex == writeIndex exactly when the queue is empty; the ring never rests
// full, since a push that fills it grows it at once. Without storage (a failed or zero-sized allocation)
// the queue is unusable: pushes fail and it always reads as empty.
class ORVQueue {
public:
    using Entry = std::uintptr_t;

    explicit ORVQueue(std::uint32_t capacity);
    virtual ~ORVQueue();

    ORVQueue(const ORVQueue&) = delete;
    ORVQueue& operator=(const ORVQueue&) = delete;

    // 1 stored; 0 without storage, or when the queue was full and could not grow (the entry is dropped and
    // the queue is as before).
    virtual int push(Entry entry);
    // 1 and the front entry, removed; 0 and a zero entry when empty or without storage.
    virtual int pop(Entry* out);
    // 1 and the front entry, kept; 0 and a zero entry when empty or without storage.
    virtual int front(Entry* out);

    bool isEmpty() const;
    // Pops until empty or a pop fails.
    void clear();

    std::uint32_t capacity() const { return capacity_; }

    // Takes back the entry pushed last (the queue is then as before that push); 0 when empty.
    int unpush();
    // Takes out the newest occurrence of the entry, the others keeping their order; 0 when it is not queued.
    int removeNewest(Entry entry);

    // Convenience for queues of pointers.
    int pushPointer(void* p) { return push(reinterpret_cast<Entry>(p)); }

protected:
    // Frees the storage and zeroes every field; used by the destructors.
    void releaseStorage();

private:
    std::unique_ptr<Entry[]> storage_;
    std::uint32_t capacity_ = 0;
    std::uint32_t readIndex_ = 0;
    std::uint32_t writeIndex_ = 0;
};
