// The flat call interface of the engine core. Each function forwards to the engine singleton, which looks
// the handle up, checks the object's kind and calls the object. Results are 0 or negative engine codes
// (engine/ese_codes.h); eseOpen, eseRequestInputAudio and the two install calls return a positive handle.
// Nothing here locks: callers serialise every call (the interface layer's engine lock).
#pragma once

#include <cstdint>

#include "engine/listener_slots.h"

int32_t eseOpen(const uint8_t* configRecord);
int32_t eseClose(int32_t hInstance);
int32_t eseStart(int32_t hInstance);
int32_t eseStop(int32_t hInstance);
int32_t eseSetAttr(int32_t hInstance, int32_t code, const int32_t* value);
int32_t eseGetAttr(int32_t hInstance, int32_t code, int32_t* value);
int32_t eseRegisterErrorListener(int32_t hInstance, EseErrorListener listener);
int32_t eseRegisterIdleListener(int32_t hInstance, EseNotifyListener listener);
int32_t eseRegisterStepListener(int32_t hInstance, EseNotifyListener listener);
int32_t eseRequestInputAudio(int32_t hInstance, const uint8_t* configRecord);
int32_t eseReleaseAudio(int32_t hPort);

int32_t audioInMicOn(int32_t hPort);
int32_t audioInMicOff(int32_t hPort);
int32_t audioInPcmPutDi(int32_t hPort, const int16_t* samples, int32_t count);
int32_t audioInPcmReady(int32_t hPort);

int32_t eseInstallRecognitionService(int32_t hInstance, const uint8_t* configRecord);
int32_t eseInstallacousticBaseformService(int32_t hInstance, const uint8_t* configRecord);
int32_t eseUninstallService(int32_t hService);

int32_t serviceConnectAudio(int32_t hPort, int32_t hService);
int32_t serviceDisconnectAudio(int32_t hPort, int32_t hService);
int32_t serviceOn(int32_t hService);
int32_t serviceOff(int32_t hService);
int32_t serviceCancel(int32_t hService);
int32_t servicePause(int32_t hService);
int32_t serviceResume(int32_t hService);
// Service parameters by code (value: a 32-bit word, or the adjustment data block for code 8).
int32_t serviceSet(int32_t hService, int32_t code, const int32_t* value);
int32_t serviceQuery(int32_t hService, int32_t code, int32_t* result);
int32_t serviceRegisterErrorListener(int32_t hService, EseErrorListener listener);
int32_t serviceUnregisterErrorListener(int32_t hService, EseErrorListener listener);
int32_t serviceRegisterCompletionListener(int32_t hService, EseNotifyListener listener);
int32_t serviceUnregisterCompletionListener(int32_t hService, EseNotifyListener listener);

int32_t recognitionRegisterResultListener(int32_t hService, EseResultListener listener);
int32_t recognitionUnregisterResultListener(int32_t hService, EseResultListener listener);
int32_t baseformRegisterResultListener(int32_t hService, EseBaseformListener listener);
int32_t baseformUnregisterResultListener(int32_t hService, EseBaseformListener listener);
