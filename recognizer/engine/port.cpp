// Ring ports with several independent readers, in-stream control events and frames.
#include "engine/port.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ce/byte_order.h"
#include "engine/ese_codes.h"

namespace {

constexpr int32_t kSlotGrowth = 4;
constexpr uint32_t kMaxCapacity = 0x7FFFFF00u;  // fills are signed 32-bit byte counts

enum EventField { kArgument = 0, kCode = 1, kReaders = 2, kNext = 3 };

}  // namespace

CEsePort::~CEsePort() { ReleaseResources(); }

// Drops the ring and every reader slot at once, without telling the modules. Slot numbers they
// still hold then fall outside slotsInUse_, so later reads through them answer kEseNoData. shift_
// and itemType_ keep their values.
int32_t CEsePort::ReleaseResources()
{
    ring_.reset();
    slots_.reset();
    capacity_ = 0;
    write_ = 0;
    slotsAllocated_ = 0;
    slotsInUse_ = 0;
    readerCount_ = 0;
    events_ = kNoEvent;
    lastEvent_ = kNoEvent;
    bookmark_ = Bookmark{};
    return kEseOk;
}

int32_t CEsePort::Configure(const uint8_t* record, uint32_t size)
{
    if (record == nullptr || size < 12) return kEseErrNoConfigItem;
    CEseModuleConnection::Configure(record, size);
    const uint32_t items = ce::readLe32(record);
    const uint32_t type = ce::readLe32(record + 4);
    const uint8_t shift = (type == 2 || type == 3) ? 1 : (type == 4 ? 2 : 0);
    if (items > (kMaxCapacity >> shift)) return kEseErrNoMemory;
    const uint32_t capacity = items << shift;
    // From here the old ring is gone, so a failed allocation leaves a port of capacity 0, on which
    // writes return -1.
    ReleaseResources();
    // The rounding goes down but still leaves at least 16 bytes behind the capacity: capacity 100
    // gives 116, capacity 10 gives 28. An event that starts on the last ring byte therefore still
    // fits.
    const size_t allocation = (static_cast<size_t>(capacity) + 19) & ~static_cast<size_t>(3);
    ring_.reset(new (std::nothrow) uint8_t[allocation]());
    if (!ring_) return kEseErrNoMemory;
    capacity_ = capacity;
    shift_ = shift;
    itemType_ = type;
    return kEseOk;
}

// Starting from 0 lets free slots, whose fill is -1, drop out. With no reader the result is 0, so
// the whole capacity counts as free and old bytes are overwritten.
int32_t CEsePort::LargestFill() const
{
    int32_t largest = 0;
    for (int32_t i = 0; i < slotsInUse_; ++i) largest = std::max(largest, slots_[i].fill);
    return largest;
}

void CEsePort::AddToFills(int32_t bytes)
{
    for (int32_t i = 0; i < slotsInUse_; ++i) {
        // Adding to a free slot's -1 would make it look like a reader that never reads, and its
        // growing fill would block the writer.
        if (slots_[i].fill >= 0) slots_[i].fill += bytes;
    }
}

// Copies in at most two pieces and checks no room, so callers must have compared n with the free
// space first. With capacity 100 and write_ 90, 20 bytes go to 90..99 and 0..9, and write_ becomes
// 10.
void CEsePort::PutBytes(const uint8_t* bytes, uint32_t n)
{
    if (capacity_ == 0 || n == 0) return;
    const uint32_t first = std::min(n, capacity_ - write_);
    std::memcpy(ring_.get() + write_, bytes, first);
    if (n > first) std::memcpy(ring_.get(), bytes + first, n - first);
    write_ = static_cast<uint32_t>((static_cast<uint64_t>(write_) + n) % capacity_);
}

void CEsePort::PeekBytes(uint32_t position, uint8_t* out, uint32_t n) const
{
    if (capacity_ == 0 || n == 0) return;
    const uint32_t first = std::min(n, capacity_ - position);
    std::memcpy(out, ring_.get() + position, first);
    if (n > first) std::memcpy(out + first, ring_.get(), n - first);
}

// With capacity 100, from 90 to 10 is 10 + 10 = 20. Equal offsets give 0, which is right for an
// event lying directly at the read position.
uint32_t CEsePort::Distance(uint32_t from, uint32_t to) const { return to >= from ? to - from : capacity_ - from + to; }

uint32_t CEsePort::EventField(uint32_t event, int which) const { return ce::readLe32(ring_.get() + event + 4 * which); }

void CEsePort::SetEventField(uint32_t event, int which, uint32_t value)
{
    ce::writeLe32(ring_.get() + event + 4 * which, value);
}

int32_t CEsePort::Write(const void* items, int32_t count)
{
    if (count < 1 || items == nullptr) return -1;
    const uint64_t bytes = static_cast<uint64_t>(count) << shift_;
    const int64_t free = static_cast<int64_t>(capacity_) - LargestFill();
    if (free < static_cast<int64_t>(bytes)) return -1;
    AddToFills(static_cast<int32_t>(bytes));
    PutBytes(static_cast<const uint8_t*>(items), static_cast<uint32_t>(bytes));
    return count;
}

int32_t CEsePort::WriteReserving(const void* items, int32_t count)
{
    if (count < 1 || items == nullptr) return -1;
    const uint64_t bytes = static_cast<uint64_t>(count) << shift_;
    const int64_t free = static_cast<int64_t>(capacity_) - LargestFill();
    const int64_t needed = static_cast<int64_t>(slotsInUse_ + 1) * kEventBytes + static_cast<int64_t>(bytes);
    if (free < needed) return -1;
    AddToFills(static_cast<int32_t>(bytes));
    PutBytes(static_cast<const uint8_t*>(items), static_cast<uint32_t>(bytes));
    return count;
}

int32_t CEsePort::WriteEvent(int32_t code, int32_t argument)
{
    if (ring_ == nullptr) return -1;
    if ((write_ & 3u) != 0) {
        // One zero item of padding, never a frame: a frame port's reader skips it on its way to the event.
        const uint8_t zero[4] = {0, 0, 0, 0};
        // If even this item does not fit, the room test below fails as well, so its result can be
        // ignored. With 2-byte items it moves write_ from 6 to 8.
        CEsePort::Write(zero, 1);
    }
    if (static_cast<int64_t>(capacity_) - LargestFill() < kEventBytes) return -1;
    const uint32_t event = write_;
    SetEventField(event, kArgument, static_cast<uint32_t>(argument));
    SetEventField(event, kCode, static_cast<uint32_t>(code));
    // With no readers the count is 0, and PopConsumedEvents at the end takes the event off the
    // list again.
    SetEventField(event, kReaders, static_cast<uint32_t>(readerCount_));
    SetEventField(event, kNext, kNoEvent);
    if (events_ == kNoEvent) {
        events_ = event;
    } else {
        SetEventField(lastEvent_, kNext, event);
    }
    lastEvent_ = event;
    for (int32_t i = 0; i < slotsInUse_; ++i) {
        if (slots_[i].fill < 0) continue;
        if (slots_[i].pendingEvent == kNoEvent) slots_[i].pendingEvent = event;
        slots_[i].fill += kEventBytes;
    }
    // With capacity 100, an event at 92 covers 92..107, the last 8 bytes in the slack, and write_
    // goes to 0. Fills still grow by the full 16, and ConsumeEvent takes off the same 16.
    write_ = write_ + kEventBytes >= capacity_ ? 0 : write_ + kEventBytes;
    PopConsumedEvents();
    return kEseOk;
}

// Stops at the first event with readers left, even if later ones are done. The links stay
// readable, since the reader that still needs the head event has a fill covering everything behind
// it, which keeps the writer out.
void CEsePort::PopConsumedEvents()
{
    while (events_ != kNoEvent && static_cast<int32_t>(EventField(events_, kReaders)) <= 0) {
        events_ = EventField(events_, kNext);
    }
    if (events_ == kNoEvent) lastEvent_ = kNoEvent;
}

int32_t CEsePort::FreeItems() const
{
    const int64_t free = static_cast<int64_t>(capacity_) - LargestFill();
    return free > 0 ? static_cast<int32_t>(free >> shift_) : 0;
}

int32_t CEsePort::AvailableItems(int32_t slot) const
{
    if (slot < 0 || slot >= slotsInUse_ || slots_[slot].fill < 0) return 0;
    return slots_[slot].fill >> shift_;
}

int32_t CEseFramePort::FreeItems() const
{
    // WriteFrame needs only 4 bytes besides the items, so a positive count returned here is one it
    // accepts. With capacity 100, largest fill 40 and 2-byte items this gives 20 where the base
    // gives 30.
    const int64_t free = static_cast<int64_t>(capacity_) - 20 - LargestFill();
    return free > 0 ? static_cast<int32_t>(free >> shift_) : 0;
}

int32_t CEseFramePort::AvailableItems(int32_t slot) const
{
    if (slot < 0 || slot >= slotsInUse_ || slots_[slot].fill < 0) return 0;
    const int32_t bytes = slots_[slot].fill - 4;
    return bytes > 0 ? bytes >> shift_ : 0;
}

// Needs a pending event, and distance must be that from the read position to it. Data in between
// is skipped: with read position 90, the event at 92 and capacity 100, the fill drops by 2 + 16
// and reading goes on at 0.
int32_t CEsePort::ConsumeEvent(int32_t slot, uint32_t distance, int32_t* argument)
{
    const uint32_t event = slots_[slot].pendingEvent;
    if (argument != nullptr) *argument = static_cast<int32_t>(EventField(event, kArgument));
    const int32_t code = static_cast<int32_t>(EventField(event, kCode));
    slots_[slot].fill -= static_cast<int32_t>(distance) + kEventBytes;
    const uint32_t behind = event + kEventBytes;
    // Must match the wrap at the end of WriteEvent, or this reader would lose step with the
    // writer.
    slots_[slot].readPosition = behind >= capacity_ ? 0 : behind;
    SetEventField(event, kReaders, EventField(event, kReaders) - 1);
    slots_[slot].pendingEvent = EventField(event, kNext);
    PopConsumedEvents();
    return code;
}

int32_t CEsePort::ReadBytes(int32_t slot, uint32_t bytes, uint8_t* out, int32_t* argument)
{
    if (slots_[slot].pendingEvent != kNoEvent) {
        const uint32_t distance = Distance(slots_[slot].readPosition, slots_[slot].pendingEvent);
        // If 6 bytes lie before the event, a read of 6 returns data and the next read gets the
        // event, while a read of 8 gets the event at once and skips the 6 bytes.
        if (distance < bytes) return ConsumeEvent(slot, distance, argument);
    } else if (slots_[slot].fill < static_cast<int64_t>(bytes)) {
        return kEseNoData;
    }
    PeekBytes(slots_[slot].readPosition, out, bytes);
    slots_[slot].readPosition =
        static_cast<uint32_t>((static_cast<uint64_t>(slots_[slot].readPosition) + bytes) % capacity_);
    slots_[slot].fill -= static_cast<int32_t>(bytes);
    return 0;
}

int32_t CEsePort::Read(int32_t slot, void* buffer, int32_t count, int32_t* argument)
{
    if (slot < 0 || slot >= slotsInUse_ || slots_[slot].fill < 0 || count < 1 || buffer == nullptr) return kEseNoData;
    // More than the capacity can never be read as data; only an event can answer such a read.
    const uint64_t bytes = std::min<uint64_t>(static_cast<uint64_t>(count) << shift_, uint64_t{capacity_} + 1);
    // The cap also keeps this cast exact: 0x40000000 items of 4 bytes are 2^32 bytes, which would
    // otherwise become 0.
    const int32_t result = ReadBytes(slot, static_cast<uint32_t>(bytes), static_cast<uint8_t*>(buffer), argument);
    return result == 0 ? count : result;
}

// The header stores no length, so count must equal the count the frame was written with; otherwise
// the read position lands inside a frame and the next flag comes from item bytes. An event nearer
// than header plus items is consumed instead, as in ReadBytes.
int32_t CEsePort::ReadFrame(int32_t slot, void* buffer, int32_t count, int32_t* flag, int32_t* argument)
{
    if (slot < 0 || slot >= slotsInUse_ || slots_[slot].fill < 0 || count < 0) return kEseNoData;
    if (count > 0 && buffer == nullptr) return kEseNoData;
    const uint64_t itemBytes = static_cast<uint64_t>(count) << shift_;
    const uint64_t total = itemBytes + 4;
    if (slots_[slot].pendingEvent != kNoEvent) {
        const uint32_t distance = Distance(slots_[slot].readPosition, slots_[slot].pendingEvent);
        if (distance < total) return ConsumeEvent(slot, distance, argument);
    } else if (slots_[slot].fill < static_cast<int64_t>(total)) {
        return kEseNoData;
    }
    if (total > capacity_) return kEseNoData;
    uint8_t header[4];
    PeekBytes(slots_[slot].readPosition, header, 4);
    PeekBytes(static_cast<uint32_t>((static_cast<uint64_t>(slots_[slot].readPosition) + 4) % capacity_),
              static_cast<uint8_t*>(buffer), static_cast<uint32_t>(itemBytes));
    slots_[slot].readPosition =
        static_cast<uint32_t>((static_cast<uint64_t>(slots_[slot].readPosition) + total) % capacity_);
    slots_[slot].fill -= static_cast<int32_t>(total);
    if (flag != nullptr) *flag = header[0] == 1 ? 1 : 0;
    return count;
}

int32_t CEsePort::WriteFrame(const void* items, int32_t count, int32_t flag)
{
    if (count < 1 || items == nullptr) return -1;
    const uint64_t itemBytes = static_cast<uint64_t>(count) << shift_;
    // The header is written too, so it must fit besides the items.
    const int64_t free = static_cast<int64_t>(capacity_) - LargestFill();
    if (free < static_cast<int64_t>(itemBytes) + 4) return -1;
    AddToFills(static_cast<int32_t>(itemBytes) + 4);
    const uint8_t header[4] = {static_cast<uint8_t>(flag == 1 ? 1 : 0), 0, 0, 0};
    PutBytes(header, 4);
    PutBytes(static_cast<const uint8_t*>(items), static_cast<uint32_t>(itemBytes));
    return count;
}

// Takes the lowest free slot, so numbers are reused. Growing copies entries to the same indexes,
// so numbers already handed out stay valid. module must not be null, because a null reader marks a
// slot as free.
int32_t CEsePort::AddReader(CEseModule* module)
{
    int32_t slot = -1;
    for (int32_t i = 0; i < slotsAllocated_; ++i) {
        if (slots_[i].reader == nullptr) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        const int32_t grown = slotsAllocated_ + kSlotGrowth;
        std::unique_ptr<ReaderSlot[]> slots(new (std::nothrow) ReaderSlot[static_cast<size_t>(grown)]);
        if (!slots) return -1;
        std::copy(slots_.get(), slots_.get() + slotsAllocated_, slots.get());
        slots_ = std::move(slots);
        slot = slotsAllocated_;
        slotsAllocated_ = grown;
    }
    // Fill 0 at write_ means the reader sees nothing written earlier, and the first later event
    // becomes its pending one.
    slots_[slot] = ReaderSlot{write_, 0, module, kNoEvent};
    ++readerCount_;
    RecomputeSlotsInUse();
    return slot;
}

void CEsePort::RemoveReader(CEseModule* module)
{
    int32_t slot = -1;
    for (int32_t i = 0; i < slotsAllocated_; ++i) {
        if (slots_[i].reader == module && module != nullptr) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return;
    if (slots_[slot].fill >= 0) {
        // The leaving reader was counted in the events from its pending one on. Without these
        // decrements their counts would not reach 0 and the list could not shrink past them.
        for (uint32_t e = slots_[slot].pendingEvent; e != kNoEvent; e = EventField(e, kNext)) {
            SetEventField(e, kReaders, EventField(e, kReaders) - 1);
        }
        PopConsumedEvents();
    }
    --readerCount_;
    // A free slot takes no data, so it never holds the writer back.
    slots_[slot].reader = nullptr;
    slots_[slot].fill = -1;
    slots_[slot].pendingEvent = kNoEvent;
    RecomputeSlotsInUse();
}

// The result is the highest occupied slot plus one, not the number of readers: readers in slots 0
// and 2 give 3, and loops over the fills skip hole 1 by its -1.
void CEsePort::RecomputeSlotsInUse()
{
    slotsInUse_ = 0;
    for (int32_t i = slotsAllocated_ - 1; i >= 0; --i) {
        if (slots_[i].reader != nullptr) {
            slotsInUse_ = i + 1;
            break;
        }
    }
}

// Empties the stream but keeps the readers and their slot numbers. Event offsets must go too,
// since new data will overwrite the places they point at.
void CEsePort::Reset()
{
    write_ = 0;
    for (int32_t i = 0; i < slotsAllocated_; ++i) {
        slots_[i].readPosition = 0;
        if (slots_[i].fill > 0) slots_[i].fill = 0;
        slots_[i].pendingEvent = kNoEvent;
    }
    events_ = kNoEvent;
    lastEvent_ = kNoEvent;
}

void CEsePort::WakeReaders()
{
    for (int32_t i = 0; i < slotsInUse_; ++i) {
        CEseModule* reader = slots_[i].reader;
        if (reader != nullptr && !reader->IsSuspended() && slots_[i].fill >= 0) reader->SetRunnable(1);
    }
}

bool CEsePort::HasPendingInput(int32_t slot) const
{
    if (slot < 0 || slot >= slotsInUse_ || slots_[slot].fill < 0) return false;
    return slots_[slot].pendingEvent != kNoEvent || slots_[slot].fill > 0;
}

int32_t CEsePort::GetFill(int32_t slot) const { return slot >= 0 && slot < slotsAllocated_ ? slots_[slot].fill : -1; }

void CEsePort::SetFill(int32_t slot, int32_t fill)
{
    if (slot >= 0 && slot < slotsAllocated_ && slots_[slot].reader != nullptr) slots_[slot].fill = fill;
}

uint32_t CEsePort::GetReadPosition(int32_t slot) const
{
    return slot >= 0 && slot < slotsAllocated_ ? slots_[slot].readPosition : 0;
}

void CEsePort::SetReadPosition(int32_t slot, uint32_t position)
{
    if (slot >= 0 && slot < slotsAllocated_ && capacity_ > 0) slots_[slot].readPosition = position % capacity_;
}

uint32_t CEsePort::GetPendingEvent(int32_t slot) const
{
    return slot >= 0 && slot < slotsAllocated_ ? slots_[slot].pendingEvent : kNoEvent;
}

void CEsePort::SetPendingEvent(int32_t slot, uint32_t event)
{
    // Stored unchecked and without changing any reader count, though ConsumeEvent later reads the
    // event's fields and lowers its count. The offset must therefore be kNoEvent or that of an
    // event stored in the ring.
    if (slot >= 0 && slot < slotsAllocated_) slots_[slot].pendingEvent = event;
}

CEseModule* CEsePort::GetReader(int32_t slot) const
{
    return slot >= 0 && slot < slotsAllocated_ ? slots_[slot].reader : nullptr;
}
