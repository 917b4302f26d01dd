// ORVThread: task start, the four-semaphore exit handshake, and threadSleep.
#include "tts/host/orv_thread.h"

#include <cstring>

#include "ral/ral_sync.h"
#include "ral/ral_task.h"
#include "core/host_trace.h"

using tts::host::hostTrace;

namespace {

// The synthesis worker runs the rule program on this stack: the lexicon's suffix rules nest up to their
// bound (kMaxSuffixNesting levels, a few kilobytes each, several times that under the sanitizers) inside the
// engine's own calls, so the stack asked for is well above that depth.
constexpr RalWord kStackBytes = RalWord{1} << 20;
constexpr char kTaskName[] = "VSXThrd";

RalWord createBinary(RalWord initial)
{
    RalParmBlock pb;
    pb.p1 = initial;
    if (ralBinarySemaphoreCreate(&pb) != RALRC_SUCCESS) return 0;
    return pb.p2;
}

RALRC signalBinary(RalWord id)
{
    RalParmBlock pb;
    pb.p1 = id;
    return ralBinarySemaphoreSignal(&pb);
}

RALRC testBinary(RalWord id, RalWord waitMs)
{
    RalParmBlock pb;
    pb.p1 = id;
    pb.p2 = waitMs;
    return ralBinarySemaphoreTest(&pb);
}

}  // namespace

ORVThread::ORVThread()
    : finished_(createBinary(0)), acknowledged_(createBinary(0)), startGate_(createBinary(1)), exited_(createBinary(0))
{}

void ORVThread::destroySemaphore(RalWord& id)
{
    if (id == 0) return;
    signalBinary(id);
    RALRC rc = testBinary(id, 0);
    if (rc == RALRC_OBTAINED) {
        RalParmBlock pb;
        pb.p1 = id;
        RALRC drc = ralBinarySemaphoreDelete(&pb);
        if (drc != RALRC_SUCCESS)
            hostTrace("ERROR-Internal Error: ~ORVThread: ralBinarySemaphoreDelete failure irc = %d.\n", int(drc));
        id = 0;
        return;
    }
    hostTrace("ERROR-Internal Error: ~ORVThread: ralBinarySemaphoreTest failure return code = %d\n", int(rc));
    hostTrace("ERROR-Internal Error: ~ORVThread: The semaphore semId = %lx was not deleted.\n",
              static_cast<unsigned long>(id));
}

ORVThread::~ORVThread()
{
    destroySemaphore(finished_);
    destroySemaphore(acknowledged_);
    destroySemaphore(startGate_);
    destroySemaphore(exited_);
}

bool ORVThread::start(int priority)
{
    if (testBinary(startGate_, RAL_WAIT_FOREVER) != RALRC_OBTAINED)
        hostTrace("ERROR-Internal Error: ORVThread::Start() ralBinarySemaphoreTest of semId3=%d failed\n",
                  int(startGate_));
    stopFlag_.store(0, std::memory_order_release);
    taskId_.store(-1, std::memory_order_release);

    RalParmBlock pb;
    pb.p2 = reinterpret_cast<RalWord>(&ORVThread::execute);
    pb.p3 = reinterpret_cast<RalWord>(this);
    pb.p4 = RalWord(priority);
    pb.p5 = kStackBytes;
    static_assert(sizeof kTaskName <= 2 * sizeof(RalWord));
    std::memcpy(&pb.p6, kTaskName, sizeof kTaskName);
    // The state is kStarted before the task can run its body, so a task that ends quickly still finds the state
    // that its waiter expects.
    state_.store(kStarted, std::memory_order_release);
    RALRC rc = ralTaskCreate(&pb);
    if (rc == RALRC_SUCCESS) {
        taskId_.store(std::intptr_t(pb.p1), std::memory_order_release);
        return true;
    }
    state_.store(kStartFailed, std::memory_order_release);
    taskId_.store(0, std::memory_order_release);
    signalBinary(startGate_);  // no task will give the gate back
    hostTrace("ERROR-Internal Error: ORVThread::start(): Task Spawn Failed \n");
    return false;
}

void ORVThread::execute(void* self)
{
    auto* t = static_cast<ORVThread*>(self);
    t->run();
    RALRC rc = signalBinary(t->finished_);
    if (rc != RALRC_SUCCESS)
        hostTrace("ERROR-Internal Error: ORVThread::execute: ralBinarySemaphoreSignal failure semId=%d  irc = %d.\n",
                  int(t->finished_), int(rc));
    rc = testBinary(t->acknowledged_, RAL_WAIT_FOREVER);
    if (rc != RALRC_OBTAINED)
        hostTrace("ERROR-Internal Error: ORVThread::execute() ralBinarySemaphoreTest failure semId2 =%d irc = %d.\n",
                  int(t->acknowledged_), int(rc));
    t->state_.store(kEnded, std::memory_order_release);
    // Read the ids before the last signal: the waiter may destroy the object as soon as it is given.
    RalWord gate = t->startGate_, exited = t->exited_;
    rc = signalBinary(gate);
    if (rc != RALRC_SUCCESS)
        hostTrace("ERROR-Internal Error: ORVThread::execute: ralBinarySemaphoreSignal failure semId3=%d  irc = %d.\n",
                  int(gate), int(rc));
    rc = signalBinary(exited);
    if (rc != RALRC_SUCCESS)
        hostTrace("ERROR-Internal Error: ORVThread::execute: ralBinarySemaphoreSignal failure semId3=%d  irc = %d.\n",
                  int(exited), int(rc));
}

int ORVThread::run() { return 0; }

void ORVThread::requestStop() { stopFlag_.store(1, std::memory_order_release); }

int ORVThread::waitForExit()
{
    if (state() != kStarted) return 1;
    RALRC first = testBinary(finished_, RAL_WAIT_FOREVER);
    if (first != RALRC_OBTAINED)
        hostTrace("ERROR-Internal Error: ORVThread::waitForExit: ralBinarySemaphoreTest failure semId %d. irc = %d.\n",
                  int(finished_), int(first));
    RALRC ack = signalBinary(acknowledged_);
    if (ack != RALRC_SUCCESS)
        hostTrace("ERROR-Internal Error: ORVThread::waitForExit: ralBinarySemaphoreTest failure semId2 %d. irc = %d.\n",
                  int(acknowledged_), int(ack));
    if (first != RALRC_OBTAINED) {
        hostTrace("ERROR-Internal Error: ORVThread::waitForExit: ralBinarySemaphoreTest failure semId %d. irc = %d.\n",
                  int(finished_), int(first));
        return 0;
    }
    if (testBinary(exited_, RAL_WAIT_FOREVER) != RALRC_OBTAINED)
        hostTrace("ERROR-Internal Error: ORVThread::Start() ralBinarySemaphoreTest of semId3=%d failed\n",
                  int(exited_));
    return 1;
}

void ORVThread::stopAndWait()
{
    requestStop();
    waitForExit();
}

int threadSleep(std::uint32_t milliseconds)
{
    RalParmBlock pb;
    pb.p1 = milliseconds;
    return ralTaskDelay(&pb) == RALRC_SUCCESS ? 0 : 1;
}
