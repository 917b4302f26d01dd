// End of the vocabulary functions' process-wide state.
#include "api/esr_vmgr_state.h"

#include "api/esr_sem.h"
#include "recognizer/esr.h"

// Holds the one state object, built on the first call, and resets it unless sets are still
// registered.
EsrVmgrState& esrVmgrState()
{
    static EsrVmgrState state;
    return state;
}

uint32_t esrVmgrTerm()
{
    EsrVmgrState& state = esrVmgrState();
    if (state.registeredSets > 0) return ESR_RC_SETS_REGISTERED;
    state.baseformsPrepared = 0;
    if (state.semaphore != 0) {
        SemDelete(state.semaphore);
        // Zero marks the semaphore as not created.
        state.semaphore = 0;
    }
    return ESR_RC_OK;
}
