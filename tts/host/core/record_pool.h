// RecordPool: fixed-size records addressed by handles 1, 2, 3, ... (0 means none).
#pragma once

#include <cstdint>
#include <memory>

// Each record is a header of three 32-bit words {previous handle, next handle, in-use flag} followed by the
// payload; free and used records form two doubly linked lists through the headers. The storage grows
// geometrically (first to at least 1024 bytes' worth of records) and never shrinks. Not locked.
//
// The payload follows a 12-byte header, so it is aligned to 4 bytes only: pointer-sized payload fields are
// read and written with memcpy.
class RecordPool {
public:
    using Handle = std::uint32_t;

    explicit RecordPool(std::uint32_t payloadSize);
    ~RecordPool();

    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    // A free record, marked in use and put at the front of the used list; 0 when none can be had.
    Handle allocate();
    // Returns an in-use record to the front of the free list, zeroing it. Handles that are not in use are
    // ignored.
    void free(Handle handle);
    // Address of the record's payload; null for 0 or a handle beyond the capacity.
    void* record(Handle handle);
    // Every record free again (zeroed); the capacity is kept.
    void reset();
    // Frees the storage and zeroes all counts.
    void clear();

    std::uint32_t stride() const { return stride_; }
    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t freeCount() const { return freeCount_; }
    std::uint32_t usedCount() const { return usedCount_; }
    Handle freeHead() const { return freeHead_; }
    Handle usedHead() const { return usedHead_; }

private:
    struct Header {
        std::uint32_t previous;
        std::uint32_t next;
        std::uint32_t inUse;
    };

    Header header(Handle h) const;
    void setHeader(Handle h, const Header& hdr);
    bool grow();
    // Chains records first..last into the free list behind its tail.
    void chainFree(Handle first, Handle last);

    std::uint32_t stride_;
    std::unique_ptr<unsigned char[]> storage_;
    std::uint32_t capacity_ = 0;
    Handle freeHead_ = 0, freeTail_ = 0;
    std::uint32_t freeCount_ = 0;
    Handle usedHead_ = 0, usedTail_ = 0;
    std::uint32_t usedCount_ = 0;
};
