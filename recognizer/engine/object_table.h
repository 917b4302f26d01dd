// The process-wide handle table of the engine objects (instance, services, audio-input ports).
#pragma once

#include <cstdint>

#include "engine/pointer_set.h"

class CEseEngineObject;

// Handles are the 1-based slot numbers of one pointer set. A handle stays valid until its object is
// removed; the freed slot goes to the next object created. The table is a singleton: every component
// that asks for it gets the same one.
class CEseObjectTable {
public:
    // Get or create; null when the table cannot be allocated.
    static CEseObjectTable* Get();
    // The table if it exists; never creates it.
    static CEseObjectTable* Existing();
    // Deletes the table (not the objects: they are removed before the last close) and clears the singleton.
    static void Destroy();

    CEseEngineObject* Lookup(int32_t handle) const;
    // Creates an object of kind 1 (instance, opened at once), 3, 9 or 5, enters it and tells it its handle.
    // Returns the handle, or -10 for another kind, a failed allocation, open or entry.
    int32_t CreateObject(int32_t kind);
    // Removes the object from the table and deletes it; 1 when the handle names no object.
    int32_t RemoveObject(int32_t handle);
    // Removes the object from the table without deleting it; false when it was not entered.
    bool Forget(CEseEngineObject* object);

    void ResetCursor() { set_.ResetCursor(); }
    CEseEngineObject* Next() { return static_cast<CEseEngineObject*>(set_.Next()); }
    int32_t Capacity() const { return set_.Capacity(); }

private:
    CEseObjectTable() = default;
    CEsePointerSet set_;
};
