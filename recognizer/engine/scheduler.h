// Cooperative scheduler: runs one processing step at a time on the engine task, and the idle and step
// listeners of the started instances in between.
#pragma once

#include <cstdint>
#include <memory>

class CEseModule;
class CEseModuleManager;
class CEseObjectTable;

// Stopped (stop flag 1, no started handle) or running (inside Run, at least one started handle).
// Stop is called only while the loop is inside a listener; the loop sees the flag when it returns.
class CEseScheduler {
public:
    static CEseScheduler* Get();
    static CEseScheduler* Existing();
    static void Destroy();

    void SetModuleManager(CEseModuleManager* manager) { manager_ = manager; }
    void SetObjectTable(CEseObjectTable* table) { table_ = table; }

    // Starts the handle; the first started handle runs the loop until every handle is stopped.
    int32_t Run(int32_t handle);
    int32_t Stop(int32_t handle);
    void RunNext();
    // The runnable module of a started instance with the highest priority, then the fullest input;
    // the earlier one in the module list on a tie. Null when none.
    CEseModule* PickNext();

    int32_t StartedCount() const { return count_; }
    int32_t IsStopped() const { return stop_; }

private:
    CEseScheduler() = default;
    ~CEseScheduler();
    bool IsStarted(int32_t handle) const;
    bool Resize(int32_t count, int32_t removeAt, int32_t append);

    CEseModuleManager* manager_ = nullptr;
    std::unique_ptr<int32_t[]> handles_;  // count_ entries
    int32_t count_ = 0;
    int32_t stop_ = 1;
    CEseObjectTable* table_ = nullptr;
};
