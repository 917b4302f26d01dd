// Process-wide interface state, engine lookup, the engine lock with its hand-off, and waking the task.
#include <thread>

#include "api/esr_engine.h"
#include "api/esr_sem.h"

EsrInterfaceState& esrState()
{
    static EsrInterfaceState state;
    return state;
}

_ESREngine* esrEngineFromHandle(uint32_t hEngine)
{
    if (hEngine >= kEsrMaxEngines) return nullptr;
    return esrState().engines[hEngine];
}

_ESREngine* esrEngineFromInstance(int32_t hInstance)
{
    // The engine core holds one instance, so every handle it reports (the instance's, or a service's
    // forwarded to the instance's error listener) belongs to the one engine.
    _ESREngine* engine = esrState().engines[0];
    return engine != nullptr && engine->hInstance != 0 && hInstance > 0 ? engine : nullptr;
}

uint32_t esrLockEngine(_ESREngine* engine)
{
    engine->lockWaiters.fetch_add(1);
    const uint32_t rc = SemTest(engine->lock, kEsrWaitForever);
    engine->lockWaiters.fetch_sub(1);
    engine->lockGrants.fetch_add(1);
    return rc;
}

uint32_t esrUnlockEngine(_ESREngine* engine) { return SemSig(engine->lock); }

void esrRetakeEngineLock(_ESREngine* engine)
{
    // A binary semaphore has no queue: the task, taking it straight back, could starve a host thread that
    // waits for it. So while someone waits, the task lets one of them in first.
    const uint32_t grants = engine->lockGrants.load();
    while (engine->lockWaiters.load() > 0 && engine->lockGrants.load() == grants) std::this_thread::yield();
    SemTest(engine->lock, kEsrWaitForever);
}

void esrWakeEngine(_ESREngine* engine) { SemSig(engine->wakeSem); }
