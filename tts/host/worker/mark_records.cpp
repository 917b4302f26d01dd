// Mark records and the dispatch of a reached mark.
#include "worker/mark_records.h"

#include <cstring>

MarkRecords::MarkRecords() : pool_(sizeof(MarkPayload)) {}

RecordPool::Handle MarkRecords::take(std::uint32_t kind, std::uintptr_t value)
{
    tts::host::MutexGuard g(lock_);
    const RecordPool::Handle h = pool_.allocate();
    if (h == 0) return 0;
    const MarkPayload payload{kind, value};
    // Copied bytewise, since the pool hands out raw storage.
    std::memcpy(pool_.record(h), &payload, sizeof payload);
    return h;
}

bool MarkRecords::reached(RecordPool::Handle handle, MarkPayload* out)
{
    if (handle == 0) return false;
    tts::host::MutexGuard g(lock_);
    void* p = pool_.record(handle);
    if (!p) return false;
    MarkPayload payload{};
    // Copied out before the free, after which the slot may be taken again.
    std::memcpy(&payload, p, sizeof payload);
    const std::uint32_t before = pool_.usedCount();
    pool_.free(handle);
    // The count is what tells a live handle from a stale one: if the free did not lower it, the
    // handle was not in use and the payload read above is discarded. This holds only because one
    // lock covers the read, the free and both counts.
    if (pool_.usedCount() == before) return false;  // not in use
    if (out) *out = payload;
    return true;
}

void MarkRecords::releaseAll()
{
    tts::host::MutexGuard g(lock_);
    pool_.reset();
}

std::uint32_t MarkRecords::inUse()
{
    tts::host::MutexGuard g(lock_);
    return pool_.usedCount();
}

void dispatchMark(const MarkPayload& mark, PhonemeRegistry* registry, const LanguageRecord& language, MarkSink& sink)
{
    switch (mark.kind) {
    case kMarkIndex: sink.notify(kNotifyIndexMark, mark.value); break;
    case kMarkPhoneme:
        // The client receives the address of the record found, not a copy; the lookup uses the
        // language at arrival, not the one in force when the mark was taken.
        if (const PhonemeRecord* r = phonemeLookupWord(registry, language, static_cast<std::uint32_t>(mark.value))) {
            sink.notify(kNotifyPhonemeMark, reinterpret_cast<std::uintptr_t>(r));
        }
        break;
    case kMarkDrain: sink.drained(); break;
    case kMarkValue: sink.notify(kNotifyValueMark, mark.value); break;
    default: break;
    }
}
