// Listener slots of a service or of the instance: one callback per engine event kind, and their dispatch.
#pragma once

#include <cstdint>

// Callback forms. Every callback gets the handle of the object that owns the slots first.
using EseResultListener = void (*)(int32_t owner, int32_t kind, int32_t setHandle, int32_t vocabId,
                                   const uint32_t* words, int32_t wordCount);
using EseErrorListener = int32_t (*)(int32_t owner, int32_t code);
using EseNotifyListener = void (*)(int32_t owner);  // completion, step, idle
using EseBaseformListener = void (*)(int32_t owner, const void* result);
using EseSpeechListener = void (*)(int32_t owner, int32_t event);

// All slots start empty; an empty slot is skipped silently by its dispatch. Registration fills an empty
// slot (-71 null callback, -69 slot taken); unregistration needs the registered callback (-70).
class CEseListenerSlots {
public:
    void SetOwner(int32_t owner) { owner_ = owner; }
    int32_t GetOwner() const { return owner_; }

    int32_t RegisterResult(EseResultListener cb);
    int32_t UnregisterResult(EseResultListener cb);
    int32_t RegisterError(EseErrorListener cb);
    int32_t UnregisterError(EseErrorListener cb);
    int32_t RegisterCompletion(EseNotifyListener cb);
    int32_t UnregisterCompletion(EseNotifyListener cb);
    int32_t RegisterBaseformResult(EseBaseformListener cb);
    int32_t UnregisterBaseformResult(EseBaseformListener cb);
    int32_t RegisterStep(EseNotifyListener cb);
    int32_t RegisterIdle(EseNotifyListener cb);

    void DispatchResult(int32_t kind, int32_t setHandle, int32_t vocabId, const uint32_t* words,
                        int32_t wordCount) const;
    void DispatchBaseformResult(const void* result) const;
    void DispatchCompletion() const;
    // The owner's error callback; when the owner is a service, then also the error callback of its
    // instance with the service's handle. Returns the code.
    int32_t DispatchError(int32_t code) const;
    void DispatchStep() const;
    void DispatchIdle() const;
    // Speech events reach a member only while its owner is a service that is on or stopping; no call
    // registers a speech listener, so the slot stays empty.
    void DispatchSpeechEvent(int32_t event) const;

private:
    EseResultListener result_ = nullptr;
    EseErrorListener error_ = nullptr;
    EseNotifyListener completion_ = nullptr;
    int32_t owner_ = 0;
    EseBaseformListener baseform_ = nullptr;
    EseNotifyListener step_ = nullptr;
    EseNotifyListener idle_ = nullptr;
    EseSpeechListener speech_ = nullptr;
};
