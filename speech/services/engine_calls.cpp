// The table of engine calls as the tree binds it today.
#include "services/engine_calls.h"

namespace speech {

EngineCalls defaultEngineCalls()
{
    EngineCalls calls{};
    calls.create = esrCreate;
    calls.destroy = esrDestroy;
    calls.startEngineTask = esrStartEngineTask;
    calls.stopEngineTask = esrStopEngineTask;
    calls.enqueuePCM = esrEnqueuePCM;
    calls.registerErrorCB = esrRegisterErrorCB;
    calls.unregisterErrorCB = esrUnregisterErrorCB;
    calls.registerAudioCB = esrRegisterAudioCB;
    calls.unregisterAudioCB = esrUnregisterAudioCB;
    calls.setAttrs = esrSetAttrs;
    calls.loadCollection = eduLoadCollection;
    calls.getBlockByID = eduGetBlockByID;
    return calls;
}

EngineCalls& engineCalls()
{
    static EngineCalls calls = defaultEngineCalls();
    return calls;
}

}  // namespace speech
