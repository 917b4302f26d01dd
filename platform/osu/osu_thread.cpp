// Osu threads, events and named semaphores over the ral layer and the kernel's named mutexes.
#include "osu/osu_thread.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "ce/kernel.h"
#include "ral/ral_task.h"

namespace {

// ral task priority of each level, from level -2 to level 2.
constexpr RalWord kLevelPriority[] = {RAL_PRIORITY_LOWEST, RAL_PRIORITY_BELOW_NORMAL, RAL_PRIORITY_NORMAL,
                                      RAL_PRIORITY_ABOVE_NORMAL, RAL_PRIORITY_HIGHEST};
constexpr std::int32_t kLowestLevel = -2;
constexpr std::int32_t kHighestLevel = 2;
static_assert(std::size(kLevelPriority) == kHighestLevel - kLowestLevel + 1);

OSURC eventCall(RALRC (*call)(RalParmBlock*), OsuEvent event)
{
    RalParmBlock pb{};
    pb.p1 = reinterpret_cast<RalWord>(event);
    return static_cast<OSURC>(call(&pb));
}

}  // namespace

OSURC OsuThreadCreate(OsuThreadFunction function, void* argument, std::int32_t level, std::uint32_t stackSize,
                      DWORD* threadId)
{
    std::int32_t clamped = std::clamp(level, kLowestLevel, kHighestLevel);
    RalParmBlock pb{};
    pb.p2 = reinterpret_cast<RalWord>(function);
    pb.p3 = reinterpret_cast<RalWord>(argument);
    pb.p4 = kLevelPriority[clamped - kLowestLevel];
    pb.p5 = stackSize;
    RALRC rc = ralTaskCreate(&pb);
    if (threadId) *threadId = static_cast<DWORD>(pb.p1);
    return static_cast<OSURC>(rc);
}

OSURC OsuThreadExit(std::uint32_t exitCode)
{
    RalParmBlock pb{};
    pb.p1 = exitCode;
    ralTaskExit(&pb);
    return OSU_SUCCESS;
}

DWORD OsuThreadGetID()
{
    RalParmBlock pb{};
    ralTaskGetID(&pb);
    return static_cast<DWORD>(pb.p1);
}

OSURC OsuThreadTerminate(DWORD threadId)
{
    RalParmBlock pb{};
    pb.p1 = threadId;
    return static_cast<OSURC>(ralTaskTerminate(&pb));
}

OSURC OsuSleep(std::uint32_t milliseconds)
{
    RalParmBlock pb{};
    pb.p1 = milliseconds;
    ralTaskDelay(&pb);
    return OSU_SUCCESS;
}

OSURC OsuEventOpen(OsuEvent* event)
{
    if (!event) return OSU_BAD_ARGUMENT;
    *event = nullptr;
    auto* record = new (std::nothrow) RalEventRecord{};
    if (!record) return static_cast<OSURC>(RALRC_OUT_OF_MEMORY);
    RalParmBlock pb{};
    pb.p1 = 0;
    pb.p2 = reinterpret_cast<RalWord>(record);
    RALRC rc = ralEventCreate(&pb);
    if (rc != RALRC_SUCCESS) {
        delete record;
        return static_cast<OSURC>(rc);
    }
    *event = record;
    return OSU_SUCCESS;
}

OSURC OsuEventClose(OsuEvent event)
{
    if (!event) return OSU_SUCCESS;
    OSURC rc = eventCall(ralEventDelete, event);
    delete event;
    return rc;
}

OSURC OsuEventPost(OsuEvent event) { return eventCall(ralEventSignal, event); }

OSURC OsuEventClear(OsuEvent event) { return eventCall(ralEventUnSignal, event); }

OSURC OsuEventWait(OsuEvent event, std::uint32_t milliseconds)
{
    RalParmBlock pb{};
    pb.p1 = reinterpret_cast<RalWord>(event);
    pb.p3 = milliseconds;
    RALRC rc = ralEventWait(&pb);
    eventCall(ralEventUnSignal, event);  // whatever the outcome: the next wait needs a fresh post
    if (rc == RALRC_SUCCESS) return OSU_SUCCESS;
    if (rc == RALRC_EVENT_TIMEOUT) return OSU_TIMEOUT;
    return static_cast<OSURC>(rc);
}

OSURC OsuSemOpen(const char16_t* name, std::int32_t type, HANDLE* handle)
{
    if (!handle) return OSU_BAD_ARGUMENT;
    *handle = nullptr;
    if (type != OSU_SEM_MUTEX) return OSU_BAD_ARGUMENT;
    HANDLE h = CreateMutex(nullptr, FALSE, name);
    if (!h) return static_cast<OSURC>(GetLastError());
    *handle = h;
    return OSU_SUCCESS;
}

OSURC OsuSemRequest(HANDLE handle, std::uint32_t milliseconds)
{
    DWORD result = WaitForSingleObject(handle, milliseconds);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) return OSU_SUCCESS;
    if (result == WAIT_TIMEOUT) return static_cast<OSURC>(WAIT_TIMEOUT);
    return static_cast<OSURC>(WAIT_FAILED);
}

OSURC OsuSemRelease(HANDLE handle) { return ReleaseMutex(handle) ? OSU_SUCCESS : static_cast<OSURC>(GetLastError()); }

OSURC OsuSemClose(HANDLE handle) { return CloseHandle(handle) ? OSU_SUCCESS : static_cast<OSURC>(GetLastError()); }

OSURC OsuSemObtain(const char16_t* name, std::int32_t type, std::uint32_t milliseconds, HANDLE* handle)
{
    OSURC rc = OsuSemOpen(name, type, handle);
    if (rc != OSU_SUCCESS) return rc;
    return OsuSemRequest(*handle, milliseconds);
}

OSURC OsuSemRelinquish(HANDLE handle)
{
    OSURC rc = OsuSemRelease(handle);
    if (rc != OSU_SUCCESS) return rc;
    return OsuSemClose(handle);
}
