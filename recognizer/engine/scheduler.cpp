// Scheduler loop, module choice and listener calls.
#include "engine/scheduler.h"

#include <cstddef>
#include <new>
#include <utility>

#include "engine/engine_object.h"
#include "engine/listener_slots.h"
#include "engine/module.h"
#include "engine/module_manager.h"
#include "engine/object_table.h"

namespace {
CEseScheduler* g_scheduler = nullptr;
}

CEseScheduler* CEseScheduler::Get()
{
    // Created on first use and null when memory runs out, so callers must test the result.
    // Existing never creates one.
    if (g_scheduler == nullptr) g_scheduler = new (std::nothrow) CEseScheduler();
    return g_scheduler;
}

CEseScheduler* CEseScheduler::Existing() { return g_scheduler; }

void CEseScheduler::Destroy()
{
    delete g_scheduler;
    g_scheduler = nullptr;
}

CEseScheduler::~CEseScheduler() = default;

bool CEseScheduler::IsStarted(int32_t handle) const
{
    for (int32_t i = 0; i < count_; ++i) {
        if (handles_[i] == handle) return true;
    }
    return false;
}

// Reallocates the handle array to `count` entries, copying the remaining handles in order, leaving out
// index removeAt (-1: none) and appending `append` when count grows. False (array unchanged) when out
// of memory.
bool CEseScheduler::Resize(int32_t count, int32_t removeAt, int32_t append)
{
    std::unique_ptr<int32_t[]> array;
    if (count > 0) {
        array.reset(new (std::nothrow) int32_t[static_cast<size_t>(count)]);
        if (!array) return false;
        int32_t at = 0;
        for (int32_t i = 0; i < count_ && at < count; ++i) {
            if (i != removeAt) array[at++] = handles_[i];
        }
        // There is room left here only when growing: [5, 7] to 3 entries with append 9 gives [5,
        // 7, 9], while removing index 1 of [5, 7, 9] has already filled both places.
        if (at < count) array[at] = append;
    }
    handles_ = std::move(array);
    count_ = count;
    return true;
}

int32_t CEseScheduler::Run(int32_t handle)
{
    if (!Resize(count_ + 1, -1, handle)) return 0;
    // Only a call that brings the count to 1 enters the loop, and it returns once everything is
    // stopped. A Run made from a listener meanwhile just adds its handle, which the loop already
    // running serves from then on.
    if (count_ != 1) return 0;
    stop_ = 0;
    while (!stop_) RunNext();
    return 0;
}

// Removes one entry, the first match, so a handle run twice needs two stops. Taking out the last
// entry allocates nothing and so cannot fail, which lets the stop flag be set.
int32_t CEseScheduler::Stop(int32_t handle)
{
    for (int32_t i = 0; i < count_; ++i) {
        if (handles_[i] == handle) {
            Resize(count_ - 1, i, 0);
            break;
        }
    }
    if (count_ == 0) stop_ = 1;
    return 0;
}

// A lower priority gets a turn only when no runnable module of a started instance has a higher
// one; load decides between equals. Priorities 5, 5, 6 with loads 10, 30, 0 pick the third;
// without it, the second wins.
CEseModule* CEseScheduler::PickNext()
{
    if (manager_ == nullptr) return nullptr;
    CEsePairList& list = manager_->ProcessingModules();
    CEseModule* best = nullptr;
    int32_t bestLoad = 0;
    for (int32_t i = 0; i < list.Capacity(); ++i) {
        if (list.FirstAt(i) == nullptr) continue;
        auto* module = static_cast<CEseModule*>(static_cast<CEseModuleConnection*>(list.SecondAt(i)));
        if (module->IsRunnable() != 1 || !IsStarted(module->GetOwner())) continue;
        if (best == nullptr) {
            best = module;
            bestLoad = module->InputLoad();
            continue;
        }
        if (module->GetPriority() > best->GetPriority()) {
            best = module;
            bestLoad = module->InputLoad();
        } else if (module->GetPriority() == best->GetPriority()) {
            const int32_t load = module->InputLoad();
            if (load > bestLoad) {
                best = module;
                bestLoad = load;
            }
        }
    }
    return best;
}

// Runs at most one module step and then calls the listeners of started handles, so long work in
// Process or in a listener delays everything else.
void CEseScheduler::RunNext()
{
    CEseModule* module = PickNext();
    if (module != nullptr) module->Process();
    // Handles may be stopped inside a listener: re-read the array on every turn.
    for (int32_t i = 0; i < count_; ++i) {
        const int32_t handle = handles_[i];
        CEseObjectTable* table = table_ != nullptr ? table_ : CEseObjectTable::Existing();
        CEseEngineObject* object = table != nullptr ? table->Lookup(handle) : nullptr;
        if (object == nullptr || object->GetListenerSlots() == nullptr) continue;
        if (module != nullptr) {
            object->GetListenerSlots()->DispatchStep();
        } else {
            object->GetListenerSlots()->DispatchIdle();
        }
    }
}
