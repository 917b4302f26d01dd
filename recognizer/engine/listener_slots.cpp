// Listener slot registration and dispatch of engine events.
#include "engine/listener_slots.h"

#include "engine/ese_codes.h"
#include "engine/instance.h"
#include "engine/object_table.h"
#include "engine/service.h"

namespace {

// Keeps at most one callback per event kind for one owner object and calls it when the engine
// reports that event. Registration goes through two shared templates, and the Dispatch methods
// pass the owner's handle first and skip an empty slot. Errors and speech events also look the
// owner up in the object table: an error to reach the instance's listener too, a speech event to
// check the service's state.
template<class F> int32_t registerSlot(F& slot, F cb)
{
    if (cb == nullptr) return kEseErrNullArgument;
    // Registering the same callback twice is refused as well; a filled slot is never overwritten.
    if (slot != nullptr) return kEseErrSlotTaken;
    slot = cb;
    return kEseOk;
}

template<class F> int32_t unregisterSlot(F& slot, F cb)
{
    // Without the null test, a null callback would match an empty slot and report success.
    if (cb == nullptr || slot != cb) return kEseErrNotRegistered;
    slot = nullptr;
    return kEseOk;
}

}  // namespace

int32_t CEseListenerSlots::RegisterResult(EseResultListener cb) { return registerSlot(result_, cb); }
int32_t CEseListenerSlots::UnregisterResult(EseResultListener cb) { return unregisterSlot(result_, cb); }
int32_t CEseListenerSlots::RegisterError(EseErrorListener cb) { return registerSlot(error_, cb); }
int32_t CEseListenerSlots::UnregisterError(EseErrorListener cb) { return unregisterSlot(error_, cb); }
int32_t CEseListenerSlots::RegisterCompletion(EseNotifyListener cb) { return registerSlot(completion_, cb); }
int32_t CEseListenerSlots::UnregisterCompletion(EseNotifyListener cb) { return unregisterSlot(completion_, cb); }
int32_t CEseListenerSlots::RegisterBaseformResult(EseBaseformListener cb) { return registerSlot(baseform_, cb); }
int32_t CEseListenerSlots::UnregisterBaseformResult(EseBaseformListener cb) { return unregisterSlot(baseform_, cb); }
int32_t CEseListenerSlots::RegisterStep(EseNotifyListener cb) { return registerSlot(step_, cb); }
int32_t CEseListenerSlots::RegisterIdle(EseNotifyListener cb) { return registerSlot(idle_, cb); }

void CEseListenerSlots::DispatchResult(int32_t kind, int32_t setHandle, int32_t vocabId, const uint32_t* words,
                                       int32_t wordCount) const
{
    // The words pointer is handed on directly, without a copy being made here.
    if (result_ != nullptr) result_(owner_, kind, setHandle, vocabId, words, wordCount);
}

void CEseListenerSlots::DispatchBaseformResult(const void* result) const
{
    if (baseform_ != nullptr) baseform_(owner_, result);
}

void CEseListenerSlots::DispatchCompletion() const
{
    if (completion_ != nullptr) completion_(owner_);
}

int32_t CEseListenerSlots::DispatchError(int32_t code) const
{
    // Everything is read before the first call: a callback may let other threads remove the owner.
    const int32_t owner = owner_;
    const EseErrorListener ownError = error_;
    EseErrorListener instanceError = nullptr;
    CEseObjectTable* table = CEseObjectTable::Existing();
    CEseEngineObject* object = table != nullptr ? table->Lookup(owner) : nullptr;
    // Only a service also reports to its instance. For the instance's own slots instanceError
    // stays null, so its listener is called once and not twice.
    if (object != nullptr && object->GetObjectClass() == kEseClassService) {
        CEseInstance* instance = object->GetInstance();
        if (instance != nullptr && instance->GetListenerSlots() != nullptr) {
            instanceError = instance->GetListenerSlots()->error_;
        }
    }
    if (ownError != nullptr) ownError(owner, code);
    // Gets the service's handle, not the instance's, so one listener can tell which service
    // failed.
    if (instanceError != nullptr) instanceError(owner, code);
    // The code comes back unchanged, so a caller can report an error and return it in one
    // statement.
    return code;
}

void CEseListenerSlots::DispatchStep() const
{
    if (step_ != nullptr) step_(owner_);
}

void CEseListenerSlots::DispatchIdle() const
{
    if (idle_ != nullptr) idle_(owner_);
}

void CEseListenerSlots::DispatchSpeechEvent(int32_t event) const
{
    if (speech_ == nullptr) return;
    CEseObjectTable* table = CEseObjectTable::Existing();
    if (table == nullptr) return;
    CEseEngineObject* owner = table->Lookup(owner_);
    // The class test must precede the cast, as GetState belongs to services.
    if (owner == nullptr || owner->GetObjectClass() != kEseClassService) return;
    const int32_t state = static_cast<CEseService*>(owner)->GetState();
    // Speech events are passed on only while the service is on or stopping; in other states they
    // are dropped.
    if (state == kEseServiceOn || state == kEseServiceStopping) speech_(owner_, event);
}
