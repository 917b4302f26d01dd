// Processing modules: the connection base shared with ports, and the module base with its life cycle,
// stream counting, runnable flag and input/output ports.
#pragma once

#include <cstdint>

#include "engine/engine_object.h"
#include "engine/pointer_set.h"

class CEseListenerSlots;
class CEseModule;
class CEsePort;

// What modules and ports share: the owning instance's handle, the module kind (1 front end,
// 2 speech detector, 3 recognition decoder, 4 baseform decoder, 5 to 8 ports) and the configuration item
// they were configured with (the item's data address; it identifies the item for sharing).
class CEseModuleConnection : public CEseObject {
public:
    CEseModuleConnection(int32_t owner, int32_t kind);

    // Configures from an item's data of `size` bytes; the base stores the item and returns 0.
    virtual int32_t Configure(const uint8_t* item, uint32_t size);
    // Frees everything Configure allocated; the base has nothing to free.
    virtual int32_t ReleaseResources() { return 0; }

    int32_t GetKind() const { return kind_; }
    int32_t GetOwner() const { return owner_; }
    const uint8_t* GetConfig() const { return config_; }
    void SetConfig(const uint8_t* item) { config_ = item; }

    // Whether this object belongs to the network of the service of a handle.
    bool Serves(int32_t serviceHandle) const;
    // The kind of the engine object of a handle, -1 when none.
    static int32_t GetObjectKind(int32_t handle);
    // The module of that kind in the network of the object of a handle, null when none.
    static CEseModuleConnection* FindModuleOf(int32_t handle, int32_t kind);

private:
    int32_t owner_;
    int32_t kind_;
    const uint8_t* config_ = nullptr;
};

// Base of the front end, the speech detector and the decoders. The scheduler picks only runnable
// modules; a suspended module never becomes runnable until it is resumed.
//   attach count: services that are on but whose stream has not started yet
//   started / ended: stream start and end events seen since the last reset; a stream is active while
//                    started > ended
//   reader slot: this module's reader index on its input port, -1 while not attached
class CEseModule : public CEseModuleConnection {
public:
    CEseModule(int32_t owner, int32_t kind) : CEseModuleConnection(owner, kind) {}

    // Returns the module to its state after configuration.
    virtual void Reset() {}
    // Fill level of the input port in percent of its capacity in bytes.
    virtual int32_t InputLoad();
    // One step of work: read from the input port, write to the output port.
    virtual int32_t Process() = 0;

    // Further configuration items of the module's kind, handed over by the module manager in this order:
    // front end 1 (its value-compression table, taken from its own item), 9, 10, then Configure, then 13
    // when WantsPart(13) says so; speech detector 10 then Configure; decoders 11 then Configure.
    // The base takes nothing and returns 0.
    virtual int32_t ConfigurePart(int32_t itemId, const uint8_t* item, uint32_t size);
    // Whether the configuration asked for an optional item (the front end's pitch tracker, 13).
    virtual bool WantsPart(int32_t itemId) const;
    // Items per frame the module writes to its output port (front end, speech detector); 0 when it writes
    // no frames. Sizes the frame ports from the queue-size attributes.
    virtual int32_t GetFrameDimension() const { return 0; }

    int32_t AttachInput();
    void DetachInput();
    void StreamStarted();
    void StreamEnded();
    bool IsStreamActive() const { return started_ > ended_; }
    int32_t ReleaseInput();
    void ResetModule();
    int32_t Suspend();
    int32_t Resume();
    bool HasPendingInput(int32_t serviceHandle) const;
    int32_t AddService(CEseListenerSlots* slots);
    void RemoveService(CEseListenerSlots* slots);
    bool ServesSlots(const CEseListenerSlots* slots) const { return served_.Contains(slots); }
    void SetInputPort(CEsePort* port) { input_ = port; }
    // Drops every reference to a port that is about to be deleted.
    void ForgetPort(const CEsePort* port)
    {
        if (input_ == port) {
            input_ = nullptr;
            readerSlot_ = -1;
        }
        if (output_ == port) output_ = nullptr;
    }
    void SetOutputPort(CEsePort* port);
    // After a decoder delivered a result: a service of the handle in state 3 goes back to 1; -1 when the
    // handle names no service.
    static int32_t ReleaseService(int32_t serviceHandle);

    // Broadcasts to the listener slots of every served service, in slot order.
    void BroadcastCompletion();
    void BroadcastError(int32_t code);
    void BroadcastResult(int32_t kind, int32_t setHandle, int32_t vocabId, const uint32_t* words, int32_t wordCount);
    void BroadcastBaseformResult(const void* result);
    void BroadcastSpeechEvent(int32_t event);

    int32_t IsRunnable() const { return runnable_; }
    void SetRunnable(int32_t runnable) { runnable_ = runnable; }
    int32_t IsSuspended() const { return suspended_; }
    int32_t GetPriority() const { return priority_; }
    void SetPriority(int32_t priority) { priority_ = priority; }
    CEsePort* GetInputPort() const { return input_; }
    CEsePort* GetOutputPort() const { return output_; }
    int32_t GetReaderSlot() const { return readerSlot_; }
    int32_t GetAttachCount() const { return attachCount_; }
    int32_t GetStartedStreams() const { return started_; }
    int32_t GetEndedStreams() const { return ended_; }
    // The served listener slots, for modules that walk them themselves.
    CEsePointerSet& ServedServices() { return served_; }

protected:
    // Clears the runnable flag unless the module is suspended (no data: a later write wakes it).
    void Sleep()
    {
        if (!suspended_) runnable_ = 0;
    }

private:
    int32_t attachCount_ = 0;
    int32_t started_ = 0;
    int32_t ended_ = 0;
    CEsePointerSet served_;
    int32_t runnable_ = 0;
    CEsePort* output_ = nullptr;
    CEsePort* input_ = nullptr;
    int32_t readerSlot_ = -1;
    int32_t suspended_ = 0;
    int32_t priority_ = 0;
};
