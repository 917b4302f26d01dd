// Module base: life cycle, stream counting, runnable flag, input and output ports, broadcasts.
#include "engine/module.h"

#include "engine/ese_codes.h"
#include "engine/listener_slots.h"
#include "engine/module_manager.h"
#include "engine/object_table.h"
#include "engine/port.h"
#include "engine/service.h"

// Keeps the bookkeeping that the processing modules share: which port they read and write, how
// many services wait or stream through them, and whether the scheduler may run them. AttachInput
// takes a reader slot on the input port, StreamStarted turns a waiting attachment into an active
// stream, and StreamEnded gives the slot back once no stream or attachment is left. The suspended
// flag overrides this by keeping the runnable flag down. Results and errors go out through the
// Broadcast methods to the listener slots of the served services.
CEseModuleConnection::CEseModuleConnection(int32_t owner, int32_t kind) : owner_(owner), kind_(kind)
{
    // Modules look objects and networks up through these singletons.
    CEseModuleManager::Get();
    CEseObjectTable::Get();
}

// Only the address is stored, not the bytes, so the item must stay in place while the address is
// in use.
int32_t CEseModuleConnection::Configure(const uint8_t* item, uint32_t /*size*/)
{
    config_ = item;
    return kEseOk;
}

// Uses Existing() rather than Get(), so asking does not create a manager; without one the answer
// is false.
bool CEseModuleConnection::Serves(int32_t serviceHandle) const
{
    CEseModuleManager* manager = CEseModuleManager::Existing();
    return manager != nullptr && manager->OwnsModule(this, serviceHandle) == 1;
}

int32_t CEseModuleConnection::GetObjectKind(int32_t handle)
{
    CEseObjectTable* table = CEseObjectTable::Existing();
    CEseEngineObject* object = table != nullptr ? table->Lookup(handle) : nullptr;
    return object != nullptr ? object->GetKind() : -1;
}

CEseModuleConnection* CEseModuleConnection::FindModuleOf(int32_t handle, int32_t kind)
{
    CEseObjectTable* table = CEseObjectTable::Existing();
    CEseModuleManager* manager = CEseModuleManager::Existing();
    if (table == nullptr || manager == nullptr) return nullptr;
    CEseEngineObject* object = table->Lookup(handle);
    return object != nullptr ? manager->FindModule(object, kind) : nullptr;
}

// Multiplies in 64 bits before dividing and rounds down: 150 items against a capacity of 400 give
// 37. A missing port or a capacity of 0 counts as empty, which also avoids dividing by zero.
int32_t CEseModule::InputLoad()
{
    if (input_ == nullptr || input_->GetCapacity() == 0) return 0;
    const int64_t items = input_->AvailableItems(readerSlot_);
    return static_cast<int32_t>(items * 100 / static_cast<int64_t>(input_->GetCapacity()));
}

int32_t CEseModule::ConfigurePart(int32_t /*itemId*/, const uint8_t* /*item*/, uint32_t /*size*/) { return kEseOk; }

bool CEseModule::WantsPart(int32_t /*itemId*/) const { return false; }

int32_t CEseModule::AttachInput()
{
    // The count can be 0 while the slot is still held, because StreamStarted lowers the count
    // during an active stream. The slot test keeps a second reader from being added then.
    if (attachCount_ == 0 && readerSlot_ < 0) {
        if (input_ == nullptr) return kEseErrMissing;
        const int32_t slot = input_->AddReader(this);
        if (slot < 0) return kEseErrNoMemory;
        readerSlot_ = slot;
    }
    ++attachCount_;
    if (!suspended_) runnable_ = 1;
    return kEseOk;
}

void CEseModule::DetachInput()
{
    --attachCount_;
    if (attachCount_ == 0) {
        if (input_ != nullptr && readerSlot_ >= 0) input_->RemoveReader(this);
        readerSlot_ = -1;
        if (!suspended_) runnable_ = 0;
    }
}

// The attachment becomes a started stream. The reader slot stays, even when the count drops to 0,
// since the stream still reads through it.
void CEseModule::StreamStarted()
{
    ++started_;
    --attachCount_;
}

void CEseModule::StreamEnded()
{
    ++ended_;
    // The counts are compared, not matched to services: with 2 started and 1 ended nothing is
    // released. When they meet they restart from 0, and a service still attached keeps the reader
    // slot and the runnable flag.
    if (ended_ == started_) {
        started_ = 0;
        ended_ = 0;
        if (attachCount_ == 0) {
            ReleaseInput();
            if (!suspended_) runnable_ = 0;
        }
    }
}

// Returns -1 without an input port, otherwise the number of readers left on it. The port is reset
// only after the last reader has gone, as others may still have data to read there.
int32_t CEseModule::ReleaseInput()
{
    if (input_ == nullptr) {
        readerSlot_ = -1;
        return -1;
    }
    int32_t result = 0;
    if (readerSlot_ >= 0) input_->RemoveReader(this);
    readerSlot_ = -1;
    if (input_->GetSlotsInUse() > 0) {
        result = input_->GetSlotsInUse();
    } else {
        input_->Reset();
    }
    return result;
}

void CEseModule::ResetModule()
{
    Reset();
    attachCount_ = 0;
    started_ = 0;
    ended_ = 0;
    ReleaseInput();
    // A cancelled service may have been paused: its next stream must not start suspended.
    suspended_ = 0;
    runnable_ = 0;
}

int32_t CEseModule::Suspend()
{
    suspended_ = 1;
    runnable_ = 0;
    return kEseOk;
}

int32_t CEseModule::Resume()
{
    suspended_ = 0;
    runnable_ = 1;
    return kEseOk;
}

bool CEseModule::HasPendingInput(int32_t /*serviceHandle*/) const
{
    if (input_ == nullptr) return false;
    return input_->HasPendingInput(readerSlot_);
}

int32_t CEseModule::AddService(CEseListenerSlots* slots) { return served_.Add(slots) == 0 ? kEseErrNoMemory : kEseOk; }

void CEseModule::RemoveService(CEseListenerSlots* slots) { served_.Remove(slots); }

// A module with two or more references already writes to a port that others read, so it keeps its
// output. CreateModule has counted the new user by the time this is called.
void CEseModule::SetOutputPort(CEsePort* port)
{
    if (GetRefCount() < 2) output_ = port;
}

// Moves a service from stopping to idle. In other states it changes nothing and still returns 0.
int32_t CEseModule::ReleaseService(int32_t serviceHandle)
{
    CEseObjectTable* table = CEseObjectTable::Existing();
    CEseEngineObject* object = table != nullptr ? table->Lookup(serviceHandle) : nullptr;
    if (object == nullptr || object->GetObjectClass() != kEseClassService) return kEseErrMissing;
    auto* service = static_cast<CEseService*>(object);
    if (service->GetState() == kEseServiceStopping) service->SetState(kEseServiceIdle);
    return kEseOk;
}

void CEseModule::BroadcastCompletion()
{
    // The cursor is part of the set and keeps its place between calls, so a broadcast rewinds it
    // before walking the services.
    served_.ResetCursor();
    while (auto* slots = static_cast<CEseListenerSlots*>(served_.Next())) slots->DispatchCompletion();
}

void CEseModule::BroadcastError(int32_t code)
{
    served_.ResetCursor();
    while (auto* slots = static_cast<CEseListenerSlots*>(served_.Next())) slots->DispatchError(code);
}

void CEseModule::BroadcastResult(int32_t kind, int32_t setHandle, int32_t vocabId, const uint32_t* words,
                                 int32_t wordCount)
{
    served_.ResetCursor();
    while (auto* slots = static_cast<CEseListenerSlots*>(served_.Next())) {
        slots->DispatchResult(kind, setHandle, vocabId, words, wordCount);
    }
}

void CEseModule::BroadcastBaseformResult(const void* result)
{
    served_.ResetCursor();
    while (auto* slots = static_cast<CEseListenerSlots*>(served_.Next())) slots->DispatchBaseformResult(result);
}

void CEseModule::BroadcastSpeechEvent(int32_t event)
{
    served_.ResetCursor();
    while (auto* slots = static_cast<CEseListenerSlots*>(served_.Next())) slots->DispatchSpeechEvent(event);
}
