// RomTextQueue: the pending text copy and the queued index marks and text pieces.
#include "text_queue.h"

#include <new>

#include "params.h"

namespace tts::romanizer {

RomTextQueue::RomTextQueue(RomanizerParams* params) : items_(128), params_(params) {}

// The queue stores bare pointers, so the items must be deleted here.
RomTextQueue::~RomTextQueue() { clear(); }

bool RomTextQueue::setPending(const char* text, std::int32_t length, std::int32_t codeSet)
{
    try {
        pending_.assign(text, static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        // A failed copy also discards the text recorded before it, so hasPending is then false.
        pending_.clear();
        pendingLength_ = 0;
        return false;
    }
    pendingLength_ = length;
    pendingCodeSet_ = codeSet;
    return true;
}

std::string RomTextQueue::takePending(std::int32_t* codeSet)
{
    *codeSet = pendingCodeSet_;
    pendingLength_ = 0;
    std::string out;
    // Swapping hands the buffer over without copying and leaves the slot empty.
    out.swap(pending_);
    return out;
}

bool RomTextQueue::insertIndex(std::int32_t position)
{
    auto* item = new (std::nothrow) RomIndexItem(position);
    if (item == nullptr) return false;
    // The queue owns the item only once the push has succeeded; until then it must be deleted
    // here.
    if (!items_.pushPointer(item)) {
        delete item;
        return false;
    }
    return true;
}

bool RomTextQueue::insertText(std::int32_t position, const char* text, std::int32_t length)
{
    RomTextItem* item = nullptr;
    // Covers both the copy of the piece and the item itself, as either can run out of memory.
    try {
        item = new RomTextItem(position, std::string(text, static_cast<std::size_t>(length)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!items_.pushPointer(item)) {
        delete item;
        return false;
    }
    return true;
}

// The returned item still belongs to the queue and is valid until popFront or clear.
RomQueueItem* RomTextQueue::front()
{
    ORVQueue::Entry e = 0;
    current_ = items_.front(&e) ? reinterpret_cast<RomQueueItem*>(e) : nullptr;
    return current_;
}

void RomTextQueue::popFront()
{
    ORVQueue::Entry e = 0;
    if (items_.pop(&e)) delete reinterpret_cast<RomQueueItem*>(e);
    // Keeps current_ from pointing at the deleted item.
    current_ = nullptr;
}

void RomTextQueue::clear()
{
    while (!items_.isEmpty()) popFront();
    pending_.clear();
    pendingLength_ = 0;
    current_ = nullptr;
}

}  // namespace tts::romanizer
