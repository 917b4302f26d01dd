// The "EsrEng" engine task: start and stop handshakes, the task procedure and the engine listeners.
#include <atomic>
#include <cstring>

#include "api/esr_engine.h"
#include "api/esr_services.h"
#include "api/esr_sem.h"
#include "api/esr_trace.h"
#include "engine/ese.h"
#include "ral/ral_task.h"

namespace {

constexpr uint32_t kExtraStack = 15360;
std::atomic<int32_t> g_taskWait{10000};

// The first listener call while the task is starting tells esrStartEngineTask that the loop runs.
bool esrStartHandshake(_ESREngine* engine)
{
    int32_t expected = kEsrStartWaiting;
    if (!engine->startPhase.compare_exchange_strong(expected, kEsrStartHandshook)) return false;
    engine->state.store(ESR_ENGINE_TASK_RUNNING);
    SemSig(engine->startSem.load());
    return true;
}

// A task whose start was given up ends its loop at its first listener call (the engine lock is held).
bool esrTaskAbandoned(_ESREngine* engine)
{
    if (engine->startPhase.load() != kEsrStartAbandoned) return false;
    eseStop(engine->hInstance);
    return true;
}

// Waits, bounded, until the task has made its last access to the record.
bool waitForTaskEnd(_ESREngine* engine, int32_t milliseconds)
{
    for (int32_t waited = 0; engine->taskAlive.load() != 0; ++waited) {
        if (waited >= milliseconds) return false;
        RalParmBlock delay;
        delay.p1 = 1;
        ralTaskDelay(&delay);
    }
    return true;
}

uint32_t startTask(uint32_t hEngine, OSTaskInfo* info, uint32_t stackSize)
{
    _ESREngine* engine = esrEngineFromHandle(hEngine);
    if (engine == nullptr) return ESR_RC_BAD_HANDLE;
    if (info == nullptr) return ESR_RC_BAD_ARGUMENT;
    if (engine->state.load() != ESR_ENGINE_CREATED || engine->taskAlive.load() != 0) return ESR_RC_ENGINE_STATE;
    info->ulStarted = 0;
    info->ulTaskId = 0;
    // Left behind by a stop that timed out; that task has ended.
    if (engine->taskEndSem != 0) SemDelete(engine->taskEndSem);
    engine->taskEndSem = 0;

    RalWord startSem = 0;
    if (SemCreate(&startSem, 0) != 0) return ESR_RC_TASK_NOT_STARTED;
    engine->startSem.store(startSem);
    engine->startPhase.store(kEsrStartWaiting);
    engine->state.store(ESR_ENGINE_TASK_STARTING);
    engine->taskAlive.store(1);

    RalParmBlock pb;
    pb.p2 = reinterpret_cast<RalWord>(&esrEngineTaskProc);
    pb.p3 = reinterpret_cast<RalWord>(engine);
    pb.p4 = RAL_PRIORITY_NORMAL;
    pb.p5 = static_cast<RalWord>(stackSize) + kExtraStack;
    std::memcpy(&pb.p6, "EsrEng", 7);
    const RALRC created = ralTaskCreate(&pb);
    if (created != RALRC_SUCCESS) {
        ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error-TaskCreate() Func=%d Err=%d\n", kEsrError,
                  static_cast<int>(pb.osCall), static_cast<int>(pb.osResult));
        engine->taskAlive.store(0);
        engine->startPhase.store(kEsrStartIdle);
        engine->state.store(ESR_ENGINE_CREATED);
        engine->startSem.store(0);
        SemDelete(startSem);
        return ESR_RC_TASK_NOT_STARTED;
    }
    const auto taskId = static_cast<uint32_t>(pb.p1);
    if (SemTest(startSem, g_taskWait.load()) != 0) {
        int32_t expected = kEsrStartWaiting;
        if (engine->startPhase.compare_exchange_strong(expected, kEsrStartAbandoned)) {
            // The task has not reached its loop: it never touches the start semaphore now, and ends its loop
            // (and itself) at its first listener call. Until then the record is kept (taskAlive).
            engine->state.store(ESR_ENGINE_CREATED);
            engine->startSem.store(0);
            SemDelete(startSem);
            return ESR_RC_TASK_NOT_STARTED;
        }
        // The handshake won the race: its signal is on the way.
        SemTest(startSem, kEsrWaitForever);
    }
    engine->startPhase.store(kEsrStartIdle);
    RalParmBlock delay;
    delay.p1 = 0;
    ralTaskDelay(&delay);
    info->ulStarted = 1;
    info->ulTaskId = taskId;
    engine->ulTaskId = taskId;
    engine->startSem.store(0);
    SemDelete(startSem);
    ESR_TRACE(RAL_TRACE_ESR, 5, "%sOutput: OSTaskInfo->ulTaskId=0x%X\n", kEsrIndent, info->ulTaskId);
    return ESR_RC_OK;
}

uint32_t stopTask(uint32_t hEngine)
{
    _ESREngine* engine = esrEngineFromHandle(hEngine);
    if (engine == nullptr) return ESR_RC_BAD_HANDLE;
    if (engine->state.load() != ESR_ENGINE_TASK_RUNNING) return ESR_RC_TASK_NOT_RUNNING;
    if (SemCreate(&engine->taskEndSem, 0) != 0) return ESR_RC_INTERNAL;
    engine->state.store(ESR_ENGINE_TASK_STOPPING);
    esrLockEngine(engine);
    const int32_t stopped = eseStop(engine->hInstance);
    if (stopped != 0) {
        ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error-eseStop Err=%d\n", kEsrError, static_cast<int>(stopped));
        esrUnlockEngine(engine);
        // The loop goes on: the engine stays usable as a running engine.
        SemDelete(engine->taskEndSem);
        engine->taskEndSem = 0;
        engine->state.store(ESR_ENGINE_TASK_RUNNING);
        return ESR_RC_INTERNAL;
    }
    esrUnlockEngine(engine);
    esrWakeEngine(engine);
    // On a time-out the state stays "stopping" and the semaphore stays for the task to signal; esrDestroy
    // refuses until the task has ended.
    if (SemTest(engine->taskEndSem, g_taskWait.load()) != 0) return ESR_RC_INTERNAL;
    if (!waitForTaskEnd(engine, g_taskWait.load())) return ESR_RC_INTERNAL;
    const uint32_t deleted = SemDelete(engine->taskEndSem);
    engine->taskEndSem = 0;
    if (deleted != 0) return ESR_RC_INTERNAL;
    engine->state.store(ESR_ENGINE_CREATED);
    return ESR_RC_OK;
}

}  // namespace

void esrEngineTaskProc(void* argument)
{
    auto* engine = static_cast<_ESREngine*>(argument);
    SemTest(engine->lock, kEsrWaitForever);
    const int32_t rc = eseStart(engine->hInstance);
    if (rc != 0) ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error-eseStart Err=%d\n", kEsrError, static_cast<int>(rc));
    // Read under the lock: esrStopEngineTask created it before it took the lock to stop the loop.
    const RalWord taskEnd = engine->taskEndSem;
    // A task that ends after its stop timed out leaves the engine created again, so that it can be
    // destroyed or restarted.
    if (engine->state.load() == ESR_ENGINE_TASK_STOPPING && taskEnd != 0) engine->state.store(ESR_ENGINE_CREATED);
    esrUnlockEngine(engine);
    if (taskEnd != 0) SemSig(taskEnd);
    // The last access: the record may be freed as soon as this is seen.
    engine->taskAlive.store(0);
}

int32_t esrSetTaskWait(int32_t milliseconds) { return g_taskWait.exchange(milliseconds); }

void ESEIdleListener(int32_t hInstance)
{
    _ESREngine* engine = esrEngineFromInstance(hInstance);
    if (engine == nullptr) return;
    if (esrTaskAbandoned(engine)) return;
    esrUnlockEngine(engine);
    esrRecoOnIdle(engine);
    esrAcbfOnIdle(engine);
    if (!esrStartHandshake(engine)) SemTest(engine->wakeSem, kEsrWaitForever);
    esrRetakeEngineLock(engine);
}

void ESEStepListener(int32_t hInstance)
{
    _ESREngine* engine = esrEngineFromInstance(hInstance);
    if (engine == nullptr) return;
    if (esrTaskAbandoned(engine)) return;
    esrStartHandshake(engine);
    esrUnlockEngine(engine);
    esrRecoOnStep(engine);
    esrAcbfOnStep(engine);
    esrRetakeEngineLock(engine);
}

int32_t ESEErrorListener(int32_t hInstance, int32_t engineCode)
{
    const uint32_t code = esrMapEngineError(engineCode);
    if (code == ESR_RC_INTERNAL) {
        ESR_TRACE(RAL_TRACE_ESR, 2, "%s ESEErrorListener Called hEngine=%d Err=%d, IntErr=%d\n", kEsrError, 0,
                  static_cast<int>(code), static_cast<int>(engineCode));
    } else {
        ESR_TRACE(RAL_TRACE_ESR, 2, "%s ESEErrorListener Called hEngine=%d Err=%d\n", kEsrError, 0,
                  static_cast<int>(code));
    }
    if (engineCode == -116 || engineCode == -117) return 0;
    if (esrEngineFromInstance(hInstance) != nullptr) esrDispatchError(0, code);
    return 0;
}

uint32_t esrStartEngineTask(uint32_t hEngine, OSTaskInfo* pTaskInfo, uint32_t stackSize)
{
    return esrTraced("esrStartEngineTask", [&] {
        ESR_TRACE(RAL_TRACE_ESR, 5, "%sInput: hEngine=%d pTaskInfo=(%p) StackSize=%d\n", kEsrIndent,
                  static_cast<int>(hEngine), static_cast<void*>(pTaskInfo), static_cast<int>(stackSize));
        const uint32_t rc = startTask(hEngine, pTaskInfo, stackSize);
        return rc;
    });
}

uint32_t esrStopEngineTask(uint32_t hEngine)
{
    return esrTraced("esrStopEngineTask", [&] {
        ESR_TRACE(RAL_TRACE_ESR, 5, "%sInput: hEngine=%d\n", kEsrIndent, static_cast<int>(hEngine));
        const uint32_t rc = stopTask(hEngine);
        return rc;
    });
}
