// RecordPool: growth, allocation, release and reset of handle-addressed records.
#include "core/record_pool.h"

#include <algorithm>
#include <cstring>

#include "tts/base/host_alloc.h"

using tts::host::hostNewArray;

namespace {
// Hands out fixed-size records from one block, record h starting at byte (h - 1) * stride_. The
// lists link records by handle, not by address, so they survive the move to a larger block.
// allocate takes the free head, growing the block when the free list is empty, and makes it the
// used head; free does the reverse. grow and reset both build the free list through chainFree.
constexpr std::uint32_t kHeaderSize = 12;
constexpr std::uint32_t kFirstGrowthBytes = 1024;
}  // namespace

RecordPool::RecordPool(std::uint32_t payloadSize) : stride_(payloadSize + kHeaderSize) {}

RecordPool::~RecordPool() { clear(); }

// Returns a copy, so a change counts only after setHeader. memcpy is needed because a payload size
// that is not a multiple of 4 leaves later headers unaligned.
RecordPool::Header RecordPool::header(Handle h) const
{
    Header hdr;
    std::memcpy(&hdr, storage_.get() + std::size_t(h - 1) * stride_, sizeof hdr);
    return hdr;
}

void RecordPool::setHeader(Handle h, const Header& hdr)
{
    std::memcpy(storage_.get() + std::size_t(h - 1) * stride_, &hdr, sizeof hdr);
}

void RecordPool::chainFree(Handle first, Handle last)
{
    for (Handle h = first; h <= last; ++h) setHeader(h, Header{h - 1, h == last ? 0 : h + 1, 0});
    // The first new record follows the old free tail, or starts the list.
    Header head = header(first);
    head.previous = freeTail_;
    setHeader(first, head);
    if (freeTail_ != 0) {
        Header tail = header(freeTail_);
        tail.next = first;
        setHeader(freeTail_, tail);
    }
    if (freeHead_ == 0) freeHead_ = first;
    freeTail_ = last;
    freeCount_ += last - first + 1;
}

// With a 20-byte payload the stride is 32, so the first growth gives 1024 / 32 = 32 records and
// the next 64. On failure the old block and its lists are untouched.
bool RecordPool::grow()
{
    std::uint64_t wanted = std::max<std::uint64_t>(kFirstGrowthBytes / stride_, std::uint64_t(capacity_) * 2);
    if (wanted == 0) wanted = 1;  // a record larger than the first growth still gets one slot
    // The 64-bit product cannot wrap here, and the block stays below 2 GiB.
    if (wanted * stride_ > 0x7FFFFFFFu || wanted > 0xFFFFFFFFu) return false;
    auto* grown = hostNewArray<unsigned char>(std::size_t(wanted) * stride_);
    if (grown == nullptr) return false;
    // Handles stay valid across the copy, but payload addresses obtained earlier from record() do
    // not.
    if (storage_ != nullptr) std::memcpy(grown, storage_.get(), std::size_t(capacity_) * stride_);
    storage_.reset(grown);
    Handle first = capacity_ + 1;
    capacity_ = std::uint32_t(wanted);
    chainFree(first, capacity_);
    return true;
}

RecordPool::Handle RecordPool::allocate()
{
    if (freeCount_ == 0 && !grow()) return 0;
    Handle h = freeHead_;
    Header hdr = header(h);
    freeHead_ = hdr.next;
    if (freeHead_ != 0) {
        Header next = header(freeHead_);
        next.previous = 0;
        setHeader(freeHead_, next);
    } else {
        freeTail_ = 0;
    }
    --freeCount_;

    setHeader(h, Header{0, usedHead_, 1});
    if (usedHead_ != 0) {
        Header old = header(usedHead_);
        old.previous = h;
        setHeader(usedHead_, old);
    } else {
        usedTail_ = h;
    }
    usedHead_ = h;
    ++usedCount_;
    return h;
}

void RecordPool::free(Handle h)
{
    if (h == 0 || h > capacity_) return;
    Header hdr = header(h);
    // Makes a second free of the same handle harmless to the lists while the record is still free.
    if (!hdr.inUse) return;

    if (hdr.previous != 0) {
        Header prev = header(hdr.previous);
        prev.next = hdr.next;
        setHeader(hdr.previous, prev);
    } else {
        usedHead_ = hdr.next;
    }
    if (hdr.next != 0) {
        Header next = header(hdr.next);
        next.previous = hdr.previous;
        setHeader(hdr.next, next);
    } else {
        usedTail_ = hdr.previous;
    }
    --usedCount_;

    // Wipes the header too, so the neighbours had to be relinked from the copy in hdr first.
    std::memset(storage_.get() + std::size_t(h - 1) * stride_, 0, stride_);
    setHeader(h, Header{0, freeHead_, 0});
    if (freeHead_ != 0) {
        Header old = header(freeHead_);
        old.previous = h;
        setHeader(freeHead_, old);
    } else {
        freeTail_ = h;
    }
    // The record freed last is the next one allocate returns.
    freeHead_ = h;
    ++freeCount_;
}

// Does not check the in-use flag, so a free record's payload address is returned too.
void* RecordPool::record(Handle h)
{
    if (h == 0 || h > capacity_) return nullptr;
    return storage_.get() + std::size_t(h - 1) * stride_ + kHeaderSize;
}

void RecordPool::reset()
{
    if (storage_ == nullptr) return;
    std::memset(storage_.get(), 0, std::size_t(capacity_) * stride_);
    // The lists must be empty before chainFree, which appends behind freeTail_ and adds to
    // freeCount_. Afterwards allocate hands out 1, 2, 3 and so on again.
    freeHead_ = freeTail_ = 0;
    freeCount_ = 0;
    usedHead_ = usedTail_ = 0;
    usedCount_ = 0;
    chainFree(1, capacity_);
}

// With capacity_ at 0 the pool can be used again: the next allocate starts with a first growth.
void RecordPool::clear()
{
    storage_.reset();
    capacity_ = 0;
    freeHead_ = freeTail_ = 0;
    freeCount_ = 0;
    usedHead_ = usedTail_ = 0;
    usedCount_ = 0;
}
