// Ports: multi-reader ring buffers that carry data items and, in the same stream, control events;
// frame ports carry frames of items, each behind a 4-byte header.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/module.h"

// Ring layout. Positions are byte offsets from the buffer start, kept in [0, capacity). Every reader has
// its own read position, fill (bytes written and not yet read by it; -1 marks a free slot, which takes
// no data) and next pending event. The writer may not overwrite what the slowest reader has not read:
// free space is the capacity minus the largest fill.
//
// An event occupies exactly 16 bytes of ring space at the write position and is stored in place:
//   offset  size  field
//   0       4     argument
//   4       4     code (signed)
//   8       4     readers still to consume it
//   12      4     ring offset of the next event, 0xFFFFFFFF at the end of the list
// An event is never split at the wrap: the allocation is (capacity + 19) & ~3 bytes, so an event that
// starts within 16 bytes of the end lies whole in the slack; the write position then moves to the end
// (that is, back to 0). The event list runs from the oldest event some reader has still to consume.
//
// Frame header (frame ports): byte 0 the frame flag (1 or 0), bytes 1 to 3 zero; a frame costs its item
// bytes + 4 and both header and items may straddle the wrap.
class CEsePort : public CEseModuleConnection {
public:
    static constexpr uint32_t kNoEvent = 0xFFFFFFFFu;
    static constexpr int32_t kEventBytes = 16;

    // Rewind bookmark used by the speech detector in baseform mode; all 0 after configuration.
    struct Bookmark {
        uint32_t readPosition;
        uint32_t pendingEvent;
        int32_t valid;
        int32_t rewindRequested;
        int32_t fill;
    };

    CEsePort(int32_t owner, int32_t kind) : CEseModuleConnection(owner, kind) {}
    ~CEsePort() override;
    CEsePort(const CEsePort&) = delete;
    CEsePort& operator=(const CEsePort&) = delete;

    // Port record, 12 bytes little-endian: capacity in items, item type (2 or 3: 2-byte items, 4: 4-byte
    // items, other: 1-byte items), a kept word. -10 when the record is short or the ring cannot be allocated.
    int32_t Configure(const uint8_t* record, uint32_t size) override;
    int32_t ReleaseResources() override;

    // All or nothing: -1 when count < 1 or the items do not fit, else count.
    virtual int32_t Write(const void* items, int32_t count);
    // Appends an event for every current reader; -1 without 16 bytes of free space, else 0.
    virtual int32_t WriteEvent(int32_t code, int32_t argument);
    virtual int32_t FreeItems() const;
    virtual int32_t AvailableItems(int32_t slot) const;
    // Reads count items, or consumes the reader's next event when fewer bytes lie before it (its code is
    // the result, its argument goes to *argument). -10000 when too little data is there (or slot < 0).
    virtual int32_t Read(int32_t slot, void* buffer, int32_t count, int32_t* argument);

    // Write, demanding room for one more event per reader plus one besides the items.
    int32_t WriteReserving(const void* items, int32_t count);
    int32_t ReadFrame(int32_t slot, void* buffer, int32_t count, int32_t* flag, int32_t* argument);
    int32_t WriteFrame(const void* items, int32_t count, int32_t flag);

    // Adds a reader at the current write position; returns its slot, -1 when the slot arrays cannot grow.
    int32_t AddReader(CEseModule* module);
    void RemoveReader(CEseModule* module);
    void Reset();
    void WakeReaders();
    bool HasPendingInput(int32_t slot) const;
    int32_t GetSlotsInUse() const { return slotsInUse_; }
    int32_t GetReaderCount() const { return readerCount_; }

    uint32_t GetCapacity() const { return capacity_; }
    int32_t GetItemShift() const { return shift_; }
    int32_t GetItemSize() const { return 1 << shift_; }
    uint32_t GetItemType() const { return itemType_; }
    uint32_t GetWritePosition() const { return write_; }
    int32_t GetFill(int32_t slot) const;
    void SetFill(int32_t slot, int32_t fill);
    uint32_t GetReadPosition(int32_t slot) const;
    void SetReadPosition(int32_t slot, uint32_t position);
    uint32_t GetPendingEvent(int32_t slot) const;
    void SetPendingEvent(int32_t slot, uint32_t event);
    CEseModule* GetReader(int32_t slot) const;
    uint32_t GetEventList() const { return events_; }
    Bookmark& GetBookmark() { return bookmark_; }

protected:
    // Largest fill among the slots in use (free slots excluded).
    int32_t LargestFill() const;
    // Copies bytes into the ring at the write position, wrapping, and advances it.
    void PutBytes(const uint8_t* bytes, uint32_t n);
    // Copies n bytes from the reader's read position, wrapping; does not move anything.
    void PeekBytes(uint32_t position, uint8_t* out, uint32_t n) const;
    void AddToFills(int32_t bytes);
    // Consumes the reader's pending event; returns its code.
    int32_t ConsumeEvent(int32_t slot, uint32_t distance, int32_t* argument);
    // Distance in bytes from a read position to a ring offset, across the wrap.
    uint32_t Distance(uint32_t from, uint32_t to) const;
    int32_t ReadBytes(int32_t slot, uint32_t bytes, uint8_t* out, int32_t* argument);

    uint32_t EventField(uint32_t event, int which) const;
    void SetEventField(uint32_t event, int which, uint32_t value);
    void PopConsumedEvents();
    void RecomputeSlotsInUse();

    // One reader's place in the ring. A free slot has no reader, fill -1 and no pending event.
    struct ReaderSlot {
        uint32_t readPosition = 0;
        int32_t fill = -1;
        CEseModule* reader = nullptr;
        uint32_t pendingEvent = kNoEvent;
    };

    std::unique_ptr<uint8_t[]> ring_;  // the allocation: capacity + slack
    uint32_t capacity_ = 0;  // bytes
    uint32_t write_ = 0;
    uint8_t shift_ = 0;
    uint32_t itemType_ = 0;
    int32_t slotsAllocated_ = 0;
    int32_t slotsInUse_ = 0;
    int32_t readerCount_ = 0;
    std::unique_ptr<ReaderSlot[]> slots_;  // slotsAllocated_ entries
    uint32_t events_ = kNoEvent;  // oldest event still to be consumed
    uint32_t lastEvent_ = kNoEvent;  // newest event of the list
    Bookmark bookmark_{};
};

// Frame port (kinds 7 and 8): Write writes one frame with flag 1, free and available counts allow for
// the frame header, and plain Read is refused (-1): frames are read with ReadFrame.
class CEseFramePort : public CEsePort {
public:
    CEseFramePort(int32_t owner, int32_t kind) : CEsePort(owner, kind) {}
    int32_t Write(const void* items, int32_t count) override { return WriteFrame(items, count, 1); }
    int32_t FreeItems() const override;
    int32_t AvailableItems(int32_t slot) const override;
    int32_t Read(int32_t, void*, int32_t, int32_t*) override { return -1; }
};
