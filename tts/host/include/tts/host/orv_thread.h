// ORVThread: thread base class over the run-time layer's tasks, with its start and exit handshake; threadSleep.
#pragma once

#include <atomic>
#include <cstdint>

#include "ral/ral_parm.h"

// Start and exit handshake (four binary semaphores):
//   start()       takes the start gate, creates the task ("VSXThrd", 20000-byte stack)
//   task          run(); signals finished; waits for acknowledged; state 2; gives back the start gate;
//                 signals exited
//   waitForExit() (state 1 only) waits for finished, signals acknowledged, waits for exited
// So a thread object is started again only after its previous task ended, and only one waiter completes
// the handshake. The destructor does not stop the task: every derived class stops and joins it first
// (stopAndWait).
class ORVThread {
public:
    // The values `state()` reports.
    enum State : int { kNeverStarted = 0, kStarted = 1, kEnded = 2, kStartFailed = 3 };

    ORVThread();
    virtual ~ORVThread();

    ORVThread(const ORVThread&) = delete;
    ORVThread& operator=(const ORVThread&) = delete;

    // Sets the stop flag; derived threads add a wake-up.
    virtual void requestStop();
    // 1 when the task has ended or was never running; 0 when the handshake failed. One caller per run.
    virtual int waitForExit();
    // The thread body; the base version returns 0 at once.
    virtual int run();

    // Creates the task at run-time priority `priority` (1 to 5); true when it was created.
    bool start(int priority);
    bool stopRequested() const { return stopFlag_.load(std::memory_order_acquire) != 0; }
    int state() const { return state_.load(std::memory_order_acquire); }
    std::intptr_t taskId() const { return taskId_.load(std::memory_order_acquire); }
    // requestStop, then waitForExit (both virtual).
    void stopAndWait();

private:
    // The task entry.
    static void execute(void* self);
    // Signals, tests (time-out 0) and deletes one handshake semaphore in the destructor.
    static void destroySemaphore(RalWord& id);

    RalWord finished_ = 0;  // binary, 0: signalled by the task when run() returned
    RalWord acknowledged_ = 0;  // binary, 0: signalled by the waiter
    RalWord startGate_ = 0;  // binary, 1: held from start() until the task's last steps
    RalWord exited_ = 0;  // binary, 0: signalled by the task as its very last step
    std::atomic<std::intptr_t> taskId_{0};
    std::atomic<int> state_{kNeverStarted};
    std::atomic<int> stopFlag_{0};
};

// Suspends the calling thread for `milliseconds`; returns 0 (nonzero when the delay failed).
int threadSleep(std::uint32_t milliseconds);
