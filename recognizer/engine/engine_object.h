// Engine object bases: the reference-counted object and the object that callers reach by handle.
#pragma once

#include <cstdint>

class CEseInstance;
class CEseListenerSlots;

// Reference-counted base of the engine object and of the processing modules. Release never deletes:
// the holder that sees the count reach 0 deletes the object or tears it down.
class CEseObject {
public:
    virtual ~CEseObject() = default;
    int32_t AddRef() { return ++refCount_; }
    int32_t Release() { return --refCount_; }
    int32_t GetRefCount() const { return refCount_; }

private:
    int32_t refCount_ = 0;
};

// Base of the instance, the services and the audio-input ports. The handle is 0 until the object is
// entered into the object table; the listener slots are owned and exist from initialisation on (ports
// never have any); the instance is null for the instance itself.
class CEseEngineObject {
public:
    virtual ~CEseEngineObject();
    virtual int32_t GetObjectClass() const = 0;  // 0 instance, 2 service, 4 audio-input port
    virtual void SetHandle(int32_t handle) { handle_ = handle; }
    virtual int32_t GetKind() const = 0;  // 1 instance, 3 / 9 services, 5 audio-input port

    int32_t GetHandle() const { return handle_; }
    CEseInstance* GetInstance() const { return instance_; }
    void SetInstance(CEseInstance* instance) { instance_ = instance; }
    CEseListenerSlots* GetListenerSlots() const { return slots_; }

protected:
    // Creates the listener slots owned by this object (owner handle = this object's handle); false when
    // out of memory. Deletes any slots the object had.
    bool CreateListenerSlots();
    void DeleteListenerSlots();

    CEseListenerSlots* slots_ = nullptr;
    int32_t handle_ = 0;
    CEseInstance* instance_ = nullptr;
};
