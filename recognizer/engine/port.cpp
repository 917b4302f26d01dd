// Ring ports with several independent readers, in-stream control events and frames.
#include "engine/port.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/ese_codes.h"

namespace {

constexpr int32_t kSlotGrowth = 4;
constexpr uint32_t kMaxCapacity = 0x7FFFFF00u;  // fills are signed 32-bit byte counts

uint32_t readLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void writeLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

enum EventField { kArgument = 0, kCode = 1, kReaders = 2, kNext = 3 };

}  // namespace

CEsePort::~CEsePort() {
  ReleaseResources();
}

int32_t CEsePort::ReleaseResources() {
  delete[] ring_;
  ring_ = nullptr;
  delete[] readPos_;
  delete[] fill_;
  delete[] readers_;
  delete[] pending_;
  readPos_ = nullptr;
  fill_ = nullptr;
  readers_ = nullptr;
  pending_ = nullptr;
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

int32_t CEsePort::Configure(const uint8_t* record, uint32_t size) {
  if (record == nullptr || size < 12) return kEseErrNoConfigItem;
  CEseModuleConnection::Configure(record, size);
  const uint32_t items = readLe32(record);
  const uint32_t type = readLe32(record + 4);
  const uint8_t shift = (type == 2 || type == 3) ? 1 : (type == 4 ? 2 : 0);
  if (items > (kMaxCapacity >> shift)) return kEseErrNoMemory;
  const uint32_t capacity = items << shift;
  ReleaseResources();
  const size_t allocation = (static_cast<size_t>(capacity) + 19) & ~static_cast<size_t>(3);
  ring_ = new (std::nothrow) uint8_t[allocation]();
  if (ring_ == nullptr) return kEseErrNoMemory;
  capacity_ = capacity;
  shift_ = shift;
  itemType_ = type;
  return kEseOk;
}

int32_t CEsePort::LargestFill() const {
  int32_t largest = 0;
  for (int32_t i = 0; i < slotsInUse_; ++i) largest = std::max(largest, fill_[i]);
  return largest;
}

void CEsePort::AddToFills(int32_t bytes) {
  for (int32_t i = 0; i < slotsInUse_; ++i) {
    if (fill_[i] >= 0) fill_[i] += bytes;
  }
}

void CEsePort::PutBytes(const uint8_t* bytes, uint32_t n) {
  if (capacity_ == 0 || n == 0) return;
  const uint32_t first = std::min(n, capacity_ - write_);
  std::memcpy(ring_ + write_, bytes, first);
  if (n > first) std::memcpy(ring_, bytes + first, n - first);
  write_ = static_cast<uint32_t>((static_cast<uint64_t>(write_) + n) % capacity_);
}

void CEsePort::PeekBytes(uint32_t position, uint8_t* out, uint32_t n) const {
  if (capacity_ == 0 || n == 0) return;
  const uint32_t first = std::min(n, capacity_ - position);
  std::memcpy(out, ring_ + position, first);
  if (n > first) std::memcpy(out + first, ring_, n - first);
}

uint32_t CEsePort::Distance(uint32_t from, uint32_t to) const {
  return to >= from ? to - from : capacity_ - from + to;
}

uint32_t CEsePort::EventField(uint32_t event, int which) const { return readLe32(ring_ + event + 4 * which); }

void CEsePort::SetEventField(uint32_t event, int which, uint32_t value) {
  writeLe32(ring_ + event + 4 * which, value);
}

int32_t CEsePort::Write(const void* items, int32_t count) {
  if (count < 1 || items == nullptr) return -1;
  const uint64_t bytes = static_cast<uint64_t>(count) << shift_;
  const int64_t free = static_cast<int64_t>(capacity_) - LargestFill();
  if (free < static_cast<int64_t>(bytes)) return -1;
  AddToFills(static_cast<int32_t>(bytes));
  PutBytes(static_cast<const uint8_t*>(items), static_cast<uint32_t>(bytes));
  return count;
}

int32_t CEsePort::WriteReserving(const void* items, int32_t count) {
  if (count < 1 || items == nullptr) return -1;
  const uint64_t bytes = static_cast<uint64_t>(count) << shift_;
  const int64_t free = static_cast<int64_t>(capacity_) - LargestFill();
  const int64_t needed = static_cast<int64_t>(slotsInUse_ + 1) * kEventBytes + static_cast<int64_t>(bytes);
  if (free < needed) return -1;
  AddToFills(static_cast<int32_t>(bytes));
  PutBytes(static_cast<const uint8_t*>(items), static_cast<uint32_t>(bytes));
  return count;
}

int32_t CEsePort::WriteEvent(int32_t code, int32_t argument) {
  if (ring_ == nullptr) return -1;
  if ((write_ & 3u) != 0) {
    // One zero item of padding, never a frame: a frame port's reader skips it on its way to the event.
    const uint8_t zero[4] = {0, 0, 0, 0};
    CEsePort::Write(zero, 1);
  }
  if (static_cast<int64_t>(capacity_) - LargestFill() < kEventBytes) return -1;
  const uint32_t event = write_;
  SetEventField(event, kArgument, static_cast<uint32_t>(argument));
  SetEventField(event, kCode, static_cast<uint32_t>(code));
  SetEventField(event, kReaders, static_cast<uint32_t>(readerCount_));
  SetEventField(event, kNext, kNoEvent);
  if (events_ == kNoEvent) {
    events_ = event;
  } else {
    SetEventField(lastEvent_, kNext, event);
  }
  lastEvent_ = event;
  for (int32_t i = 0; i < slotsInUse_; ++i) {
    if (fill_[i] < 0) continue;
    if (pending_[i] == kNoEvent) pending_[i] = event;
    fill_[i] += kEventBytes;
  }
  write_ = write_ + kEventBytes >= capacity_ ? 0 : write_ + kEventBytes;
  PopConsumedEvents();
  return kEseOk;
}

void CEsePort::PopConsumedEvents() {
  while (events_ != kNoEvent && static_cast<int32_t>(EventField(events_, kReaders)) <= 0) {
    events_ = EventField(events_, kNext);
  }
  if (events_ == kNoEvent) lastEvent_ = kNoEvent;
}

int32_t CEsePort::FreeItems() const {
  const int64_t free = static_cast<int64_t>(capacity_) - LargestFill();
  return free > 0 ? static_cast<int32_t>(free >> shift_) : 0;
}

int32_t CEsePort::AvailableItems(int32_t slot) const {
  if (slot < 0 || slot >= slotsInUse_ || fill_[slot] < 0) return 0;
  return fill_[slot] >> shift_;
}

int32_t CEseFramePort::FreeItems() const {
  const int64_t free = static_cast<int64_t>(capacity_) - 20 - LargestFill();
  return free > 0 ? static_cast<int32_t>(free >> shift_) : 0;
}

int32_t CEseFramePort::AvailableItems(int32_t slot) const {
  if (slot < 0 || slot >= slotsInUse_ || fill_[slot] < 0) return 0;
  const int32_t bytes = fill_[slot] - 4;
  return bytes > 0 ? bytes >> shift_ : 0;
}

int32_t CEsePort::ConsumeEvent(int32_t slot, uint32_t distance, int32_t* argument) {
  const uint32_t event = pending_[slot];
  if (argument != nullptr) *argument = static_cast<int32_t>(EventField(event, kArgument));
  const int32_t code = static_cast<int32_t>(EventField(event, kCode));
  fill_[slot] -= static_cast<int32_t>(distance) + kEventBytes;
  const uint32_t behind = event + kEventBytes;
  readPos_[slot] = behind >= capacity_ ? 0 : behind;
  SetEventField(event, kReaders, EventField(event, kReaders) - 1);
  pending_[slot] = EventField(event, kNext);
  PopConsumedEvents();
  return code;
}

int32_t CEsePort::ReadBytes(int32_t slot, uint32_t bytes, uint8_t* out, int32_t* argument) {
  if (pending_[slot] != kNoEvent) {
    const uint32_t distance = Distance(readPos_[slot], pending_[slot]);
    if (distance < bytes) return ConsumeEvent(slot, distance, argument);
  } else if (fill_[slot] < static_cast<int64_t>(bytes)) {
    return kEseNoData;
  }
  PeekBytes(readPos_[slot], out, bytes);
  readPos_[slot] = static_cast<uint32_t>((static_cast<uint64_t>(readPos_[slot]) + bytes) % capacity_);
  fill_[slot] -= static_cast<int32_t>(bytes);
  return 0;
}

int32_t CEsePort::Read(int32_t slot, void* buffer, int32_t count, int32_t* argument) {
  if (slot < 0 || slot >= slotsInUse_ || fill_[slot] < 0 || count < 1 || buffer == nullptr) return kEseNoData;
  // More than the capacity can never be read as data; only an event can answer such a read.
  const uint64_t bytes = std::min<uint64_t>(static_cast<uint64_t>(count) << shift_, uint64_t{capacity_} + 1);
  const int32_t result = ReadBytes(slot, static_cast<uint32_t>(bytes), static_cast<uint8_t*>(buffer), argument);
  return result == 0 ? count : result;
}

int32_t CEsePort::ReadFrame(int32_t slot, void* buffer, int32_t count, int32_t* flag, int32_t* argument) {
  if (slot < 0 || slot >= slotsInUse_ || fill_[slot] < 0 || count < 0) return kEseNoData;
  if (count > 0 && buffer == nullptr) return kEseNoData;
  const uint64_t itemBytes = static_cast<uint64_t>(count) << shift_;
  const uint64_t total = itemBytes + 4;
  if (pending_[slot] != kNoEvent) {
    const uint32_t distance = Distance(readPos_[slot], pending_[slot]);
    if (distance < total) return ConsumeEvent(slot, distance, argument);
  } else if (fill_[slot] < static_cast<int64_t>(total)) {
    return kEseNoData;
  }
  if (total > capacity_) return kEseNoData;
  uint8_t header[4];
  PeekBytes(readPos_[slot], header, 4);
  PeekBytes(static_cast<uint32_t>((static_cast<uint64_t>(readPos_[slot]) + 4) % capacity_),
            static_cast<uint8_t*>(buffer), static_cast<uint32_t>(itemBytes));
  readPos_[slot] = static_cast<uint32_t>((static_cast<uint64_t>(readPos_[slot]) + total) % capacity_);
  fill_[slot] -= static_cast<int32_t>(total);
  if (flag != nullptr) *flag = header[0] == 1 ? 1 : 0;
  return count;
}

int32_t CEsePort::WriteFrame(const void* items, int32_t count, int32_t flag) {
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

int32_t CEsePort::AddReader(CEseModule* module) {
  int32_t slot = -1;
  for (int32_t i = 0; i < slotsAllocated_; ++i) {
    if (readers_[i] == nullptr) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    const int32_t grown = slotsAllocated_ + kSlotGrowth;
    auto* readPos = new (std::nothrow) uint32_t[static_cast<size_t>(grown)];
    auto* fill = new (std::nothrow) int32_t[static_cast<size_t>(grown)];
    auto* readers = new (std::nothrow) CEseModule*[static_cast<size_t>(grown)];
    auto* pending = new (std::nothrow) uint32_t[static_cast<size_t>(grown)];
    if (readPos == nullptr || fill == nullptr || readers == nullptr || pending == nullptr) {
      delete[] readPos;
      delete[] fill;
      delete[] readers;
      delete[] pending;
      return -1;
    }
    for (int32_t i = 0; i < grown; ++i) {
      const bool old = i < slotsAllocated_;
      readPos[i] = old ? readPos_[i] : 0;
      fill[i] = old ? fill_[i] : -1;
      readers[i] = old ? readers_[i] : nullptr;
      pending[i] = old ? pending_[i] : kNoEvent;
    }
    delete[] readPos_;
    delete[] fill_;
    delete[] readers_;
    delete[] pending_;
    readPos_ = readPos;
    fill_ = fill;
    readers_ = readers;
    pending_ = pending;
    slot = slotsAllocated_;
    slotsAllocated_ = grown;
  }
  readers_[slot] = module;
  fill_[slot] = 0;
  readPos_[slot] = write_;
  pending_[slot] = kNoEvent;
  ++readerCount_;
  RecomputeSlotsInUse();
  return slot;
}

void CEsePort::RemoveReader(CEseModule* module) {
  int32_t slot = -1;
  for (int32_t i = 0; i < slotsAllocated_; ++i) {
    if (readers_[i] == module && module != nullptr) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return;
  if (fill_[slot] >= 0) {
    for (uint32_t e = pending_[slot]; e != kNoEvent; e = EventField(e, kNext)) {
      SetEventField(e, kReaders, EventField(e, kReaders) - 1);
    }
    PopConsumedEvents();
  }
  --readerCount_;
  readers_[slot] = nullptr;
  // A free slot takes no data, so it never holds the writer back.
  fill_[slot] = -1;
  pending_[slot] = kNoEvent;
  RecomputeSlotsInUse();
}

void CEsePort::RecomputeSlotsInUse() {
  slotsInUse_ = 0;
  for (int32_t i = slotsAllocated_ - 1; i >= 0; --i) {
    if (readers_[i] != nullptr) {
      slotsInUse_ = i + 1;
      break;
    }
  }
}

void CEsePort::Reset() {
  write_ = 0;
  for (int32_t i = 0; i < slotsAllocated_; ++i) {
    readPos_[i] = 0;
    if (fill_[i] > 0) fill_[i] = 0;
    pending_[i] = kNoEvent;
  }
  events_ = kNoEvent;
  lastEvent_ = kNoEvent;
}

void CEsePort::WakeReaders() {
  for (int32_t i = 0; i < slotsInUse_; ++i) {
    CEseModule* reader = readers_[i];
    if (reader != nullptr && !reader->IsSuspended() && fill_[i] >= 0) reader->SetRunnable(1);
  }
}

bool CEsePort::HasPendingInput(int32_t slot) const {
  if (slot < 0 || slot >= slotsInUse_ || fill_[slot] < 0) return false;
  return pending_[slot] != kNoEvent || fill_[slot] > 0;
}

int32_t CEsePort::GetFill(int32_t slot) const {
  return slot >= 0 && slot < slotsAllocated_ ? fill_[slot] : -1;
}

void CEsePort::SetFill(int32_t slot, int32_t fill) {
  if (slot >= 0 && slot < slotsAllocated_ && readers_[slot] != nullptr) fill_[slot] = fill;
}

uint32_t CEsePort::GetReadPosition(int32_t slot) const {
  return slot >= 0 && slot < slotsAllocated_ ? readPos_[slot] : 0;
}

void CEsePort::SetReadPosition(int32_t slot, uint32_t position) {
  if (slot >= 0 && slot < slotsAllocated_ && capacity_ > 0) readPos_[slot] = position % capacity_;
}

uint32_t CEsePort::GetPendingEvent(int32_t slot) const {
  return slot >= 0 && slot < slotsAllocated_ ? pending_[slot] : kNoEvent;
}

void CEsePort::SetPendingEvent(int32_t slot, uint32_t event) {
  if (slot >= 0 && slot < slotsAllocated_) pending_[slot] = event;
}

CEseModule* CEsePort::GetReader(int32_t slot) const {
  return slot >= 0 && slot < slotsAllocated_ ? readers_[slot] : nullptr;
}
