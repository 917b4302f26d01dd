// RomTextQueue: pending text and the index marks and text pieces queued at offsets of the conversion.
#pragma once

#include <cstdint>
#include <string>

#include "tts/host/orv_queue.h"

struct RomanizerParams;

namespace tts::romanizer {

// A queued item: position is the remaining byte count when it was queued.
class RomQueueItem {
public:
    RomQueueItem(std::int32_t position, int kind) : position(position), kind(kind) {}
    virtual ~RomQueueItem() = default;
    virtual const char* text(std::int32_t* length) const = 0;

    std::int32_t position;
    int kind;  // 0 index mark, 1 text piece
};

class RomIndexItem final : public RomQueueItem {
public:
    explicit RomIndexItem(std::int32_t position) : RomQueueItem(position, 0) {}
    const char* text(std::int32_t* length) const override
    {
        *length = 3;
        return "`ui";
    }
};

class RomTextItem final : public RomQueueItem {
public:
    RomTextItem(std::int32_t position, std::string piece) : RomQueueItem(position, 1), piece_(std::move(piece)) {}
    const char* text(std::int32_t* length) const override
    {
        *length = static_cast<std::int32_t>(piece_.size());
        return piece_.c_str();
    }

private:
    std::string piece_;
};

// The pending text is a copy of the caller's bytes with a NUL after them, so that it need not outlive the
// call that recorded it and every reader finds a terminator after the recorded length.
class RomTextQueue {
public:
    explicit RomTextQueue(RomanizerParams* params);
    ~RomTextQueue();
    RomTextQueue(const RomTextQueue&) = delete;
    RomTextQueue& operator=(const RomTextQueue&) = delete;

    bool usable() const { return items_.capacity() != 0; }
    // false when the copy cannot be made.
    bool setPending(const char* text, std::int32_t length, std::int32_t codeSet);
    bool hasPending() const { return pendingLength_ > 0; }
    // Moves the pending text out (the slot is cleared).
    std::string takePending(std::int32_t* codeSet);

    // false when the item cannot be made or queued.
    bool insertIndex(std::int32_t position);
    bool insertText(std::int32_t position, const char* text, std::int32_t length);
    bool empty() const { return items_.isEmpty(); }
    // The front item, or null.
    RomQueueItem* front();
    void popFront();
    void clear();

private:
    ORVQueue items_;
    [[maybe_unused]] RomanizerParams* params_;  // the owning component's parameters, kept with the queue
    RomQueueItem* current_ = nullptr;
    std::int32_t pendingCodeSet_ = 0;
    std::string pending_;
    std::int32_t pendingLength_ = 0;
};

}  // namespace tts::romanizer
