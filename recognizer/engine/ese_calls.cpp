// The flat engine calls: one-line forwards through the engine singleton's handle checks.
#include "engine/audio_port.h"
#include "engine/engine.h"
#include "engine/ese.h"
#include "engine/ese_codes.h"
#include "engine/instance.h"
#include "engine/listener_slots.h"
#include "engine/service.h"

namespace {

CEseEngine& engine() { return CEseEngine::Instance(); }

// Listener slots of a checked object; services have theirs from installation on.
CEseListenerSlots* slotsOf(CEseEngineObject* object) { return object->GetListenerSlots(); }

}  // namespace

int32_t eseOpen(const uint8_t* /*configRecord*/) { return engine().Open(); }
int32_t eseClose(int32_t hInstance) { return engine().Close(hInstance); }

int32_t eseStart(int32_t hInstance) {
  CEseInstance* instance = engine().FindInstance(hInstance);
  return instance != nullptr ? instance->Start(hInstance) : kEseErrNotInstance;
}

int32_t eseStop(int32_t hInstance) {
  CEseInstance* instance = engine().FindInstance(hInstance);
  return instance != nullptr ? instance->Stop(hInstance) : kEseErrNotInstance;
}

int32_t eseSetAttr(int32_t hInstance, int32_t code, const int32_t* value) {
  CEseInstance* instance = engine().FindInstance(hInstance);
  return instance != nullptr ? instance->SetAttr(code, value) : kEseErrNotInstance;
}

int32_t eseGetAttr(int32_t hInstance, int32_t code, int32_t* value) {
  CEseInstance* instance = engine().FindInstance(hInstance);
  return instance != nullptr ? instance->GetAttr(code, value) : kEseErrNotInstance;
}

int32_t eseRegisterErrorListener(int32_t hInstance, EseErrorListener listener) {
  CEseInstance* instance = engine().FindInstance(hInstance);
  return instance != nullptr ? slotsOf(instance)->RegisterError(listener) : kEseErrNotInstance;
}

int32_t eseRegisterIdleListener(int32_t hInstance, EseNotifyListener listener) {
  CEseInstance* instance = engine().FindInstance(hInstance);
  return instance != nullptr ? slotsOf(instance)->RegisterIdle(listener) : kEseErrNotInstance;
}

int32_t eseRegisterStepListener(int32_t hInstance, EseNotifyListener listener) {
  CEseInstance* instance = engine().FindInstance(hInstance);
  return instance != nullptr ? slotsOf(instance)->RegisterStep(listener) : kEseErrNotInstance;
}

int32_t eseRequestInputAudio(int32_t hInstance, const uint8_t* configRecord) {
  CEseInstance* instance = engine().FindInstance(hInstance);
  return instance != nullptr ? instance->RequestInputAudio(configRecord) : kEseErrNotInstance;
}

int32_t eseReleaseAudio(int32_t hPort) {
  CEseAudioPort* port = engine().FindPortClass(hPort);
  if (port == nullptr) return kEseErrNotPortClass;
  if (port->GetInstance() == nullptr) return kEseErrMissing;
  return port->GetInstance()->ReleasePort(port);
}

int32_t audioInMicOn(int32_t hPort) {
  CEseAudioPort* port = engine().FindAudioPort(hPort);
  return port != nullptr ? port->MicOn() : kEseErrNotAudioPort;
}

int32_t audioInMicOff(int32_t hPort) {
  CEseAudioPort* port = engine().FindAudioPort(hPort);
  return port != nullptr ? port->MicOff() : kEseErrNotAudioPort;
}

int32_t audioInPcmPutDi(int32_t hPort, const int16_t* samples, int32_t count) {
  CEseAudioPort* port = engine().FindAudioPort(hPort);
  return port != nullptr ? port->PcmPutDi(samples, count) : kEseErrNotAudioPort;
}

int32_t audioInPcmReady(int32_t hPort) {
  CEseAudioPort* port = engine().FindAudioPort(hPort);
  return port != nullptr ? port->PcmReady() : kEseErrNotAudioPort;
}

int32_t eseInstallRecognitionService(int32_t hInstance, const uint8_t* configRecord) {
  CEseInstance* instance = engine().FindInstance(hInstance);
  return instance != nullptr ? instance->InstallRecognitionService(configRecord) : kEseErrNotInstance;
}

int32_t eseInstallacousticBaseformService(int32_t hInstance, const uint8_t* configRecord) {
  CEseInstance* instance = engine().FindInstance(hInstance);
  return instance != nullptr ? instance->InstallBaseformService(configRecord) : kEseErrNotInstance;
}

int32_t eseUninstallService(int32_t hService) {
  CEseService* service = engine().FindService(hService);
  if (service == nullptr) return kEseErrNotService;
  if (service->GetInstance() == nullptr) return kEseErrMissing;
  return service->GetInstance()->UninstallService(service);
}

int32_t serviceConnectAudio(int32_t hPort, int32_t hService) {
  CEseAudioPort* port = engine().FindPortClass(hPort);
  if (port == nullptr) return kEseErrNotPortClass;
  CEseService* service = engine().FindService(hService);
  return service != nullptr ? service->ConnectAudio(port) : kEseErrNotService;
}

int32_t serviceDisconnectAudio(int32_t hPort, int32_t hService) {
  CEseAudioPort* port = engine().FindPortClass(hPort);
  if (port == nullptr) return kEseErrNotPortClass;
  CEseService* service = engine().FindService(hService);
  return service != nullptr ? service->DisconnectAudio(port) : kEseErrNotService;
}

int32_t serviceOn(int32_t hService) {
  CEseService* service = engine().FindService(hService);
  return service != nullptr ? service->On() : kEseErrNotService;
}

int32_t serviceOff(int32_t hService) {
  CEseService* service = engine().FindService(hService);
  return service != nullptr ? service->Off() : kEseErrNotService;
}

int32_t serviceCancel(int32_t hService) {
  CEseService* service = engine().FindService(hService);
  return service != nullptr ? service->Cancel() : kEseErrNotService;
}

int32_t servicePause(int32_t hService) {
  CEseService* service = engine().FindService(hService);
  return service != nullptr ? service->Pause() : kEseErrNotService;
}

int32_t serviceResume(int32_t hService) {
  CEseService* service = engine().FindService(hService);
  return service != nullptr ? service->Resume() : kEseErrNotService;
}

int32_t serviceRegisterErrorListener(int32_t hService, EseErrorListener listener) {
  CEseService* service = engine().FindService(hService);
  return service != nullptr ? slotsOf(service)->RegisterError(listener) : kEseErrNotService;
}

int32_t serviceUnregisterErrorListener(int32_t hService, EseErrorListener listener) {
  CEseService* service = engine().FindService(hService);
  return service != nullptr ? slotsOf(service)->UnregisterError(listener) : kEseErrNotService;
}

int32_t serviceRegisterCompletionListener(int32_t hService, EseNotifyListener listener) {
  CEseService* service = engine().FindService(hService);
  return service != nullptr ? slotsOf(service)->RegisterCompletion(listener) : kEseErrNotService;
}

int32_t serviceUnregisterCompletionListener(int32_t hService, EseNotifyListener listener) {
  CEseService* service = engine().FindService(hService);
  return service != nullptr ? slotsOf(service)->UnregisterCompletion(listener) : kEseErrNotService;
}

int32_t recognitionRegisterResultListener(int32_t hService, EseResultListener listener) {
  CEseService* service = engine().FindServiceOfKind(hService, kEseKindRecognition);
  return service != nullptr ? slotsOf(service)->RegisterResult(listener) : kEseErrNotRecognition;
}

int32_t recognitionUnregisterResultListener(int32_t hService, EseResultListener listener) {
  CEseService* service = engine().FindServiceOfKind(hService, kEseKindRecognition);
  return service != nullptr ? slotsOf(service)->UnregisterResult(listener) : kEseErrNotRecognition;
}

int32_t baseformRegisterResultListener(int32_t hService, EseBaseformListener listener) {
  CEseService* service = engine().FindServiceOfKind(hService, kEseKindBaseform);
  return service != nullptr ? slotsOf(service)->RegisterBaseformResult(listener) : kEseErrNotBaseform;
}

int32_t baseformUnregisterResultListener(int32_t hService, EseBaseformListener listener) {
  CEseService* service = engine().FindServiceOfKind(hService, kEseKindBaseform);
  return service != nullptr ? slotsOf(service)->UnregisterBaseformResult(listener) : kEseErrNotBaseform;
}
