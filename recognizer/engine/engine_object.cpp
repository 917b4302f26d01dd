// Engine object base: ownership of the listener slots.
#include "engine/engine_object.h"

#include <new>

#include "engine/listener_slots.h"

// Creates the listener slots an engine object owns and frees them with it.
CEseEngineObject::~CEseEngineObject() { DeleteListenerSlots(); }

bool CEseEngineObject::CreateListenerSlots()
{
    DeleteListenerSlots();
    slots_ = new (std::nothrow) CEseListenerSlots();
    if (slots_ == nullptr) return false;
    // Copies the handle as it is now; the base SetHandle does not update it later.
    slots_->SetOwner(handle_);
    return true;
}

void CEseEngineObject::DeleteListenerSlots()
{
    delete slots_;
    slots_ = nullptr;
}
