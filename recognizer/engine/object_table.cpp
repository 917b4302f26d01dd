// Handle table singleton and creation of the handle-reachable engine objects.
#include "engine/object_table.h"

#include <new>

#include "engine/audio_port.h"
#include "engine/ese_codes.h"
#include "engine/instance.h"
#include "engine/service.h"

namespace {
CEseObjectTable* g_table = nullptr;
}

CEseObjectTable* CEseObjectTable::Get()
{
    if (g_table == nullptr) g_table = new (std::nothrow) CEseObjectTable();
    return g_table;
}

CEseObjectTable* CEseObjectTable::Existing() { return g_table; }

void CEseObjectTable::Destroy()
{
    delete g_table;
    g_table = nullptr;
}

CEseEngineObject* CEseObjectTable::Lookup(int32_t handle) const
{
    return static_cast<CEseEngineObject*>(set_.Lookup(handle));
}

int32_t CEseObjectTable::CreateObject(int32_t kind)
{
    CEseEngineObject* object = nullptr;
    switch (kind) {
    case kEseKindInstance: {
        auto* instance = new (std::nothrow) CEseInstance();
        if (instance == nullptr) return kEseErrNoMemory;
        if (instance->Open() != kEseOk) {
            delete instance;
            return kEseErrNoMemory;
        }
        object = instance;
        break;
    }
    case kEseKindRecognition: object = new (std::nothrow) CEseRecognitionService(); break;
    case kEseKindBaseform: object = new (std::nothrow) CEseBaseformService(); break;
    case kEseKindAudioPort: object = new (std::nothrow) CEseAudioPort(kEseKindAudioPort); break;
    default: return kEseErrNoMemory;
    }
    if (object == nullptr) return kEseErrNoMemory;
    const int32_t handle = set_.Add(object);
    if (handle == 0) {
        delete object;
        return kEseErrNoMemory;
    }
    object->SetHandle(handle);
    return handle;
}

int32_t CEseObjectTable::RemoveObject(int32_t handle)
{
    CEseEngineObject* object = Lookup(handle);
    if (object == nullptr) return 1;
    set_.Remove(object);
    delete object;
    return 0;
}

bool CEseObjectTable::Forget(CEseEngineObject* object) { return set_.Remove(object) != nullptr; }
