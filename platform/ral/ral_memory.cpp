// Tracked memory: every block handed out by ralMemoryAllocate has a record in a process-wide list until freed.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ral/ral_memory.h"
#include "ral_guard.h"
#include "ral_trace_internal.h"

namespace ral {
namespace {

// One record per block handed out and not yet freed, in order of allocation.
struct TrackRecord {
    // The block's start address as malloc returned it; ralMemoryFree finds the record by it.
    void* address;
    std::uint32_t size;
    std::uint32_t inUse;  // 1
    TrackRecord* next;
    TrackRecord* previous;
};

// Guarded by the memory-list guard.
TrackRecord* gHead = nullptr;
// Last record, so that a new one is appended without walking the list. Head and tail are both null
// when the list is empty.
TrackRecord* gTail = nullptr;

// Largest accepted size in bytes. It also guarantees that the size fits the record's 32-bit field.
constexpr RalWord kLargestSize = 2147483647u;

// A failure writes two lines, the error line and then the ordinary exit line, each under its own
// trace level.
void traceAllocateExit(RALRC rc, void* block)
{
    auto address = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(block));
    if (rc != RALRC_SUCCESS) {
        traceLine(kLevelError, "ralMemoryAllocate() exited with error RC=%lx  slRALRC=%d\n", address,
                  static_cast<int>(rc));
    }
    traceLine(kLevelEntry, "ralMemoryAllocate() exited with RC=%lx\n", address);
}

}  // namespace
}  // namespace ral

using namespace ral;

void* ralMemoryAllocate(RalParmBlock* pb)
{
    traceLine(kLevelEntry, "ralMemoryAllocate() entered\n");
    traceLine(kLevelParms, "ralMemoryAllocate() parms:\n\n  size=%lx\n", static_cast<unsigned long>(pb->p1));
    pb->rc = RALRC_SUCCESS;
    pb->osResult = 0;
    // Size 0 is refused because malloc may answer it with null or with a unique pointer, which
    // would blur the out-of-memory test.
    if (pb->p1 == 0 || pb->p1 > kLargestSize) {
        pb->osCall = RAL_OSCALL_NONE;
        pb->rc = RALRC_INVALID_PARAMETER;
        traceAllocateExit(pb->rc, nullptr);
        return nullptr;
    }
    pb->osCall = RAL_OSCALL_MEMORY_ALLOCATE;
    void* block = std::malloc(pb->p1);
    // The record is requested only when the block was obtained, so a null record stands for either
    // failure. Freeing a null block below does nothing.
    auto* record = block ? static_cast<TrackRecord*>(std::malloc(sizeof(TrackRecord))) : nullptr;
    if (!record) {
        std::free(block);
        pb->rc = RALRC_OUT_OF_MEMORY;
        traceAllocateExit(pb->rc, nullptr);
        return nullptr;
    }
    *record = TrackRecord{block, static_cast<std::uint32_t>(pb->p1), 1, nullptr, nullptr};
    {
        // Taken only for the linking, after both allocations, and released at the end of this
        // scope before the exit is traced.
        GuardHold hold(GuardId::MemoryList);
        record->previous = gTail;
        if (gTail) {
            gTail->next = record;
        } else {
            gHead = record;
        }
        gTail = record;
    }
    // On success osResult carries the block's address, the same value as the return; on failure it
    // stays 0.
    pb->osResult = reinterpret_cast<RalWord>(block);
    traceAllocateExit(pb->rc, block);
    return block;
}

void ralMemoryFree(RalParmBlock* pb)
{
    traceLine(kLevelEntry, "ralMemoryFree() entered\n");
    traceLine(kLevelParms, "ralMemoryFree() parms:\n\n  memory address=%lx\n", static_cast<unsigned long>(pb->p1));
    pb->osResult = 0;
    pb->osCall = RAL_OSCALL_MEMORY_FREE;
    void* block = reinterpret_cast<void*>(pb->p1);
    TrackRecord* found = nullptr;
    // Null cannot be in the list, so the guard and the search are skipped and it ends as not
    // tracked.
    if (block) {
        GuardHold hold(GuardId::MemoryList);
        for (TrackRecord* r = gHead; r; r = r->next) {
            // Only the exact start address matches; a pointer into the middle of a block is not
            // found. The search is linear from the oldest record.
            if (r->address != block) continue;
            found = r;
            (r->previous ? r->previous->next : gHead) = r->next;
            (r->next ? r->next->previous : gTail) = r->previous;
            break;
        }
    }
    // The block is left alone when no record matches. This also catches a second free of an
    // address, as long as it has not been handed out again in the meantime.
    if (!found) {
        pb->rc = RALRC_MEMORY_NOT_TRACKED;
        traceLine(kLevelError, "ralMemoryFree() exited with slRALRC=%d\n", static_cast<int>(pb->rc));
        traceLine(kLevelEntry, "ralMemoryFree() exited\n");
        return;
    }
    // Done after the guard is released: once unlinked, the record can no longer be reached by
    // another thread through the list.
    std::free(found);
    std::free(block);
    pb->rc = RALRC_SUCCESS;
    traceLine(kLevelEntry, "ralMemoryFree() exited\n");
}

// Fills p3 bytes at address p1 with the low byte of p2 and returns the address. The tracking list
// is not consulted, so the caller must make sure that p3 bytes are writable there.
void* ralMemorySet(RalParmBlock* pb)
{
    traceLine(kLevelEntry, "ralMemorySet() entered\n");
    traceLine(kLevelParms, "ralMemorySet() parms:\n\n  memory address=%lx\n  fill value=%x\n  byte count=%lx\n",
              static_cast<unsigned long>(pb->p1), static_cast<unsigned>(pb->p2 & 0xFF),
              static_cast<unsigned long>(pb->p3));
    void* block = reinterpret_cast<void*>(pb->p1);
    if (!block) {
        pb->rc = RALRC_INVALID_PARAMETER;
        pb->osCall = RAL_OSCALL_NONE;
        traceLine(kLevelError, "ralMemorySet() exited with error RC=%lx  slRALRC=%d\n", 0ul, static_cast<int>(pb->rc));
        traceLine(kLevelEntry, "ralMemorySet() exited with RC=%lx\n", 0ul);
        return nullptr;
    }
    // Only the low byte counts: a p2 of 0x1FF fills with 0xFF.
    std::memset(block, static_cast<int>(pb->p2 & 0xFF), pb->p3);
    pb->rc = RALRC_SUCCESS;
    traceLine(kLevelEntry, "ralMemorySet() exited with RC=%lx\n",
              static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(block)));
    return block;
}
