// ORVQueue: push with geometric growth, pop, front and clear.
#include "tts/host/orv_queue.h"

#include "tts/base/host_alloc.h"

using tts::host::hostNewArray;

// Keeps entries in a ring: readIndex_ is the front entry, writeIndex_ the slot after the newest.
// Equal indexes mean empty, so push doubles the storage as soon as an entry takes the last slot.
// If the constructor gets no storage, capacity_ is 0 and push, front and pop return 0. Nothing
// here locks.
ORVQueue::ORVQueue(std::uint32_t capacity)
{
    storage_.reset(hostNewArray<Entry>(capacity));
    capacity_ = storage_ ? capacity : 0;
}

ORVQueue::~ORVQueue()
{
    clear();
    releaseStorage();
}

void ORVQueue::releaseStorage()
{
    storage_.reset();
    capacity_ = 0;
    readIndex_ = 0;
    writeIndex_ = 0;
}

bool ORVQueue::isEmpty() const { return storage_ == nullptr || readIndex_ == writeIndex_; }

int ORVQueue::push(Entry entry)
{
    if (storage_ == nullptr) return 0;
    storage_[writeIndex_] = entry;
    writeIndex_ = (writeIndex_ + 1 == capacity_) ? 0 : writeIndex_ + 1;
    if (writeIndex_ != readIndex_) return 1;

    // Full: unroll the ring into storage of twice the size, front entry first.
    Entry* grown = nullptr;
    // The bound keeps the doubled capacity within 32 bits.
    if (capacity_ <= UINT32_MAX / 2) grown = hostNewArray<Entry>(std::size_t(capacity_) * 2);
    if (grown == nullptr) {
        // Takes the new entry back out; left equal, the indexes would make the full ring look
        // empty.
        writeIndex_ = (writeIndex_ == 0) ? capacity_ - 1 : writeIndex_ - 1;
        return 0;
    }
    // With capacity 4 and readIndex_ 2, slots 2, 3, 0, 1 move to 0 to 3, and the next push writes
    // slot 4 of 8.
    std::uint32_t n = 0;
    for (std::uint32_t i = readIndex_; i < capacity_; ++i) grown[n++] = storage_[i];
    for (std::uint32_t i = 0; i < readIndex_; ++i) grown[n++] = storage_[i];
    storage_.reset(grown);
    readIndex_ = 0;
    writeIndex_ = capacity_;
    capacity_ *= 2;
    return 1;
}

int ORVQueue::front(Entry* out)
{
    if (isEmpty()) {
        if (out) *out = 0;
        return 0;
    }
    if (out) *out = storage_[readIndex_];
    return 1;
}

int ORVQueue::pop(Entry* out)
{
    int got = front(out);
    if (got) readIndex_ = (readIndex_ + 1 == capacity_) ? 0 : readIndex_ + 1;
    return got;
}

int ORVQueue::unpush()
{
    if (isEmpty()) return 0;
    writeIndex_ = (writeIndex_ == 0) ? capacity_ - 1 : writeIndex_ - 1;
    storage_[writeIndex_] = 0;
    return 1;
}

// Searches from the newest entry back to the front, so among equal entries the one pushed last
// goes; the others keep their order.
int ORVQueue::removeNewest(Entry entry)
{
    if (isEmpty()) return 0;
    for (std::uint32_t i = writeIndex_; i != readIndex_;) {
        i = (i == 0) ? capacity_ - 1 : i - 1;
        if (storage_[i] != entry) continue;
        // The entries behind it move up one place.
        std::uint32_t j = i;
        for (std::uint32_t next = (j + 1 == capacity_) ? 0 : j + 1; next != writeIndex_;
             next = (j + 1 == capacity_) ? 0 : j + 1) {
            storage_[j] = storage_[next];
            j = next;
        }
        storage_[j] = 0;
        writeIndex_ = j;
        return 1;
    }
    return 0;
}

void ORVQueue::clear()
{
    Entry discard;
    while (!isEmpty() && pop(&discard)) {}
}
