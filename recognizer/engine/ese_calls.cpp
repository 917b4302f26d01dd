// The flat engine calls: one-line forwards through the engine singleton's handle checks.
#include "engine/audio_port.h"
#include "engine/engine.h"
#include "engine/ese.h"
#include "engine/ese_codes.h"
#include "engine/instance.h"
#include "engine/listener_slots.h"
#include "engine/service.h"

namespace {

// Turns each flat call into a method call on the object its handle names. Most calls use one of
// the on... helpers, which have the singleton look up and check the handle; forwardTo then runs
// the lambda or returns the error code for that kind of object. Calls that need a port and a
// service, or the instance that owns an object, do part of the lookup themselves. No pointer is
// kept between calls, so a handle is checked afresh each time, and the object's own result is
// returned unchanged.
CEseEngine& engine() { return CEseEngine::Instance(); }

// Listener slots of a checked object; services have theirs from installation on.
CEseListenerSlots* slotsOf(CEseEngineObject* object) { return object->GetListenerSlots(); }

// Runs `call` on the object a handle names, or returns `notFound` when the engine has no such object.
template<class Object, class Call> int32_t forwardTo(Object* object, int32_t notFound, Call call)
{
    // The call runs before this returns, so lambdas may capture the arguments of the flat function
    // by reference.
    return object != nullptr ? call(object) : notFound;
}

template<class Call> int32_t onInstance(int32_t hInstance, Call call)
{
    // A handle that names a port or a service fails in the same way as an unknown one, with
    // kEseErrNotInstance.
    return forwardTo(engine().FindInstance(hInstance), kEseErrNotInstance, call);
}

template<class Call> int32_t onService(int32_t hService, Call call)
{
    // Accepts either kind of service, so the calls built on this work for recognition and baseform
    // alike.
    return forwardTo(engine().FindService(hService), kEseErrNotService, call);
}

template<class Call> int32_t onAudioPort(int32_t hPort, Call call)
{
    // Tests class and kind and fails with kEseErrNotAudioPort (-60), whereas calls using
    // FindPortClass test the class alone and fail with kEseErrNotPortClass (-58).
    return forwardTo(engine().FindAudioPort(hPort), kEseErrNotAudioPort, call);
}

template<class Call> int32_t onRecognition(int32_t hService, Call call)
{
    // Narrower than onService: the handle of a baseform service passes there but gives
    // kEseErrNotRecognition (-63) here.
    return forwardTo(engine().FindServiceOfKind(hService, kEseKindRecognition), kEseErrNotRecognition, call);
}

template<class Call> int32_t onBaseform(int32_t hService, Call call)
{
    return forwardTo(engine().FindServiceOfKind(hService, kEseKindBaseform), kEseErrNotBaseform, call);
}

}  // namespace

// The record is accepted but not read. The result is the positive handle of the new instance, or a
// negative code.
int32_t eseOpen(const uint8_t* /*configRecord*/) { return engine().Open(); }
int32_t eseClose(int32_t hInstance) { return engine().Close(hInstance); }

int32_t eseStart(int32_t hInstance)
{
    // Blocks for as long as the scheduler loop runs, since the instance runs it inside this call.
    // The handle is passed along because the instance hands it to the scheduler.
    return onInstance(hInstance, [&](CEseInstance* instance) { return instance->Start(hInstance); });
}

int32_t eseStop(int32_t hInstance)
{
    // Only asks the loop to end. The instance still counts as running until the eseStart call has
    // finished its loop, so an eseClose before that is refused.
    return onInstance(hInstance, [&](CEseInstance* instance) { return instance->Stop(hInstance); });
}

int32_t eseSetAttr(int32_t hInstance, int32_t code, const int32_t* value)
{
    // Codes 1 to 3 can be set; code 0, the running flag, can only be read through eseGetAttr.
    return onInstance(hInstance, [&](CEseInstance* instance) { return instance->SetAttr(code, value); });
}

int32_t eseGetAttr(int32_t hInstance, int32_t code, int32_t* value)
{
    return onInstance(hInstance, [&](CEseInstance* instance) { return instance->GetAttr(code, value); });
}

int32_t eseRegisterErrorListener(int32_t hInstance, EseErrorListener listener)
{
    // The slot takes one callback. This interface has no unregister call for instance listeners,
    // so a second registration gets kEseErrSlotTaken.
    return onInstance(hInstance, [&](CEseInstance* instance) { return slotsOf(instance)->RegisterError(listener); });
}

int32_t eseRegisterIdleListener(int32_t hInstance, EseNotifyListener listener)
{
    return onInstance(hInstance, [&](CEseInstance* instance) { return slotsOf(instance)->RegisterIdle(listener); });
}

int32_t eseRegisterStepListener(int32_t hInstance, EseNotifyListener listener)
{
    return onInstance(hInstance, [&](CEseInstance* instance) { return slotsOf(instance)->RegisterStep(listener); });
}

int32_t eseRequestInputAudio(int32_t hInstance, const uint8_t* configRecord)
{
    // The result is a port handle when positive and an engine code when negative, so callers must
    // test the sign and not compare with 0.
    return onInstance(hInstance, [&](CEseInstance* instance) { return instance->RequestInputAudio(configRecord); });
}

int32_t eseReleaseAudio(int32_t hPort)
{
    CEseAudioPort* port = engine().FindPortClass(hPort);
    if (port == nullptr) return kEseErrNotPortClass;
    // The release is carried out by the owning instance, which checks for connections first, so a
    // port without an instance cannot go further.
    if (port->GetInstance() == nullptr) return kEseErrMissing;
    return port->GetInstance()->ReleasePort(port);
}

int32_t audioInMicOn(int32_t hPort)
{
    return onAudioPort(hPort, [&](CEseAudioPort* port) { return port->MicOn(); });
}

int32_t audioInMicOff(int32_t hPort)
{
    return onAudioPort(hPort, [&](CEseAudioPort* port) { return port->MicOff(); });
}

int32_t audioInPcmPutDi(int32_t hPort, const int16_t* samples, int32_t count)
{
    return onAudioPort(hPort, [&](CEseAudioPort* port) { return port->PcmPutDi(samples, count); });
}

int32_t audioInPcmReady(int32_t hPort)
{
    return onAudioPort(hPort, [&](CEseAudioPort* port) { return port->PcmReady(); });
}

int32_t eseInstallRecognitionService(int32_t hInstance, const uint8_t* configRecord)
{
    return onInstance(hInstance,
                      [&](CEseInstance* instance) { return instance->InstallRecognitionService(configRecord); });
}

int32_t eseInstallacousticBaseformService(int32_t hInstance, const uint8_t* configRecord)
{
    return onInstance(hInstance,
                      [&](CEseInstance* instance) { return instance->InstallBaseformService(configRecord); });
}

int32_t eseUninstallService(int32_t hService)
{
    CEseService* service = engine().FindService(hService);
    if (service == nullptr) return kEseErrNotService;
    // As with ports, the owning instance does the removal; the service may still refuse, and its
    // code is then returned.
    if (service->GetInstance() == nullptr) return kEseErrMissing;
    return service->GetInstance()->UninstallService(service);
}

int32_t serviceConnectAudio(int32_t hPort, int32_t hService)
{
    CEseAudioPort* port = engine().FindPortClass(hPort);
    // The port is checked before the service: with two bad handles the caller gets
    // kEseErrNotPortClass (-58), not kEseErrNotService (-62).
    if (port == nullptr) return kEseErrNotPortClass;
    return onService(hService, [&](CEseService* service) { return service->ConnectAudio(port); });
}

int32_t serviceDisconnectAudio(int32_t hPort, int32_t hService)
{
    CEseAudioPort* port = engine().FindPortClass(hPort);
    if (port == nullptr) return kEseErrNotPortClass;
    return onService(hService, [&](CEseService* service) { return service->DisconnectAudio(port); });
}

int32_t serviceOn(int32_t hService)
{
    return onService(hService, [&](CEseService* service) { return service->On(); });
}

int32_t serviceOff(int32_t hService)
{
    return onService(hService, [&](CEseService* service) { return service->Off(); });
}

int32_t serviceCancel(int32_t hService)
{
    return onService(hService, [&](CEseService* service) { return service->Cancel(); });
}

int32_t serviceSet(int32_t hService, int32_t code, const int32_t* value)
{
    // What value points to depends on the code, so the pointer is passed on unread.
    return onService(hService, [&](CEseService* service) { return service->SetParam(code, value); });
}

int32_t serviceQuery(int32_t hService, int32_t code, int32_t* result)
{
    return onService(hService, [&](CEseService* service) { return service->QueryParam(code, result); });
}

int32_t servicePause(int32_t hService)
{
    return onService(hService, [&](CEseService* service) { return service->Pause(); });
}

int32_t serviceResume(int32_t hService)
{
    return onService(hService, [&](CEseService* service) { return service->Resume(); });
}

int32_t serviceRegisterErrorListener(int32_t hService, EseErrorListener listener)
{
    // This does not replace the instance's error listener: an error of the service is reported to
    // both.
    return onService(hService, [&](CEseService* service) { return slotsOf(service)->RegisterError(listener); });
}

int32_t serviceUnregisterErrorListener(int32_t hService, EseErrorListener listener)
{
    // Must be given the callback that was registered; another one gets kEseErrNotRegistered and
    // the slot stays as it was.
    return onService(hService, [&](CEseService* service) { return slotsOf(service)->UnregisterError(listener); });
}

int32_t serviceRegisterCompletionListener(int32_t hService, EseNotifyListener listener)
{
    return onService(hService, [&](CEseService* service) { return slotsOf(service)->RegisterCompletion(listener); });
}

int32_t serviceUnregisterCompletionListener(int32_t hService, EseNotifyListener listener)
{
    return onService(hService, [&](CEseService* service) { return slotsOf(service)->UnregisterCompletion(listener); });
}

int32_t recognitionRegisterResultListener(int32_t hService, EseResultListener listener)
{
    return onRecognition(hService, [&](CEseService* service) { return slotsOf(service)->RegisterResult(listener); });
}

int32_t recognitionUnregisterResultListener(int32_t hService, EseResultListener listener)
{
    return onRecognition(hService, [&](CEseService* service) { return slotsOf(service)->UnregisterResult(listener); });
}

int32_t baseformRegisterResultListener(int32_t hService, EseBaseformListener listener)
{
    // Baseform results have a slot and a callback type of their own, so a recognition service is
    // refused with kEseErrNotBaseform (-64).
    return onBaseform(hService,
                      [&](CEseService* service) { return slotsOf(service)->RegisterBaseformResult(listener); });
}

int32_t baseformUnregisterResultListener(int32_t hService, EseBaseformListener listener)
{
    return onBaseform(hService,
                      [&](CEseService* service) { return slotsOf(service)->UnregisterBaseformResult(listener); });
}
