// Engine singleton: open and close with the creation and destruction of the managers, handle checks.
#include "engine/engine.h"

#include "engine/audio_port.h"
#include "engine/ese_codes.h"
#include "engine/instance.h"
#include "engine/module_manager.h"
#include "engine/object_table.h"
#include "engine/scheduler.h"
#include "engine/service.h"
#include "engine/vocab_manager.h"

// Holds the single engine object and moves it between closed and open. Open obtains the four
// managers, gives the scheduler the object table, creates the instance object and raises the
// reference count, which doubles as the open flag; Close undoes this once the instance has stopped
// running. The Find methods all go through Lookup and then test the object's class or kind, so a
// caller gets either a pointer of the right type or null.
CEseEngine& CEseEngine::Instance()
{
    static CEseEngine engine;
    return engine;
}

void eseEngineStaticInit() { CEseEngine::Instance(); }

namespace {
// The engine singleton exists before main and lives until exit.
[[maybe_unused]] const bool g_engineConstructed = (eseEngineStaticInit(), true);
}  // namespace

void CEseEngine::DestroyManagers()
{
    CEseObjectTable::Destroy();
    CEseModuleManager::Destroy();
    CEseVocabManager::Destroy();
    CEseScheduler::Destroy();
    // The cached pointers are cleared along with the managers, so the accessors give null until
    // the next Open.
    table_ = nullptr;
    manager_ = nullptr;
    vocab_ = nullptr;
    scheduler_ = nullptr;
}

int32_t CEseEngine::Open()
{
    if (GetRefCount() >= 1) return kEseErrAlreadyOpen;
    table_ = CEseObjectTable::Get();
    manager_ = CEseModuleManager::Get();
    vocab_ = CEseVocabManager::Get();
    scheduler_ = CEseScheduler::Get();
    if (table_ == nullptr || manager_ == nullptr || vocab_ == nullptr || scheduler_ == nullptr) {
        // Some of the four may have been obtained; dropping them all leaves a failed open in the
        // closed state.
        DestroyManagers();
        return kEseErrNoMemory;
    }
    scheduler_->SetObjectTable(table_);
    const int32_t handle = table_->CreateObject(kEseKindInstance);
    if (handle <= 0) {
        DestroyManagers();
        return kEseErrNoMemory;
    }
    // Counted only once the instance exists. Each failure above leaves the count at 0, so Open can
    // be tried again.
    AddRef();
    return handle;
}

int32_t CEseEngine::Close(int32_t hInstance)
{
    CEseInstance* instance = FindInstance(hInstance);
    if (instance == nullptr) return kEseErrNotInstance;
    if (instance->IsRunning()) return kEseErrRunning;
    // Everything of the instance goes before the instance itself, so that nothing refers to it any more.
    manager_->ReleaseInstance(instance);
    table_->RemoveObject(hInstance);
    if (Release() <= 0) DestroyManagers();
    return kEseOk;
}

CEseEngineObject* CEseEngine::Lookup(int32_t handle) const
{
    CEseObjectTable* table = CEseObjectTable::Existing();
    return table != nullptr ? table->Lookup(handle) : nullptr;
}

CEseInstance* CEseEngine::FindInstance(int32_t handle) const
{
    CEseEngineObject* object = Lookup(handle);
    return object != nullptr && object->GetKind() == kEseKindInstance ? static_cast<CEseInstance*>(object) : nullptr;
}

CEseService* CEseEngine::FindService(int32_t handle) const
{
    CEseEngineObject* object = Lookup(handle);
    // Tests the class, not the kind: recognition (3) and baseform (9) services share class 2, so
    // both pass.
    return object != nullptr && object->GetObjectClass() == kEseClassService ? static_cast<CEseService*>(object)
                                                                             : nullptr;
}

CEseService* CEseEngine::FindServiceOfKind(int32_t handle, int32_t kind) const
{
    CEseService* service = FindService(handle);
    return service != nullptr && service->GetKind() == kind ? service : nullptr;
}

CEseAudioPort* CEseEngine::FindPortClass(int32_t handle) const
{
    CEseEngineObject* object = Lookup(handle);
    return object != nullptr && object->GetObjectClass() == kEseClassPort ? static_cast<CEseAudioPort*>(object)
                                                                          : nullptr;
}

CEseAudioPort* CEseEngine::FindAudioPort(int32_t handle) const
{
    // The class test comes first because it is what makes the cast to a port valid.
    CEseAudioPort* port = FindPortClass(handle);
    return port != nullptr && port->GetKind() == kEseKindAudioPort ? port : nullptr;
}
