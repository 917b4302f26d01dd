// Engine instance: open, the scheduler loop, attributes, and creation and removal of ports and services.
#include "engine/instance.h"

#include "engine/audio_port.h"
#include "engine/listener_slots.h"
#include "engine/module_manager.h"
#include "engine/object_table.h"
#include "engine/port.h"
#include "engine/scheduler.h"
#include "engine/service.h"

// Runs the engine instance: it fetches the managers at Open, stays in the scheduler loop during
// Start, keeps three queue attributes, and creates and removes ports and services. A new port or
// service is entered in the object table first, then told its instance and initialised; if that
// fails, the entry is taken out again. Because Start returns only after the loop has ended, Stop
// has to come from within the loop or from another thread.
void CEseInstance::SetHandle(int32_t handle)
{
    CEseEngineObject::SetHandle(handle);
    if (slots_ != nullptr) slots_->SetOwner(handle);
}

int32_t CEseInstance::Open()
{
    manager_ = CEseModuleManager::Get();
    scheduler_ = CEseScheduler::Get();
    table_ = CEseObjectTable::Get();
    // The slots come last in the test, so they are created only when all three managers are there.
    if (manager_ == nullptr || scheduler_ == nullptr || table_ == nullptr || !CreateListenerSlots()) {
        DeleteListenerSlots();
        return kEseErrNoMemory;
    }
    scheduler_->SetModuleManager(manager_);
    attributes_[0] = attributes_[1] = attributes_[2] = 0;
    return kEseOk;
}

int32_t CEseInstance::Start(int32_t handle)
{
    if (running_) return kEseErrRunning;
    // Set before Run, since Stop refuses an instance that is not marked as running.
    running_ = 1;
    stopping_ = 0;
    scheduler_->Run(handle);
    // The loop has ended, or never started when the handle could not be added. Only now may the
    // instance be closed: a close between Stop and here would free the scheduler under the loop.
    running_ = 0;
    stopping_ = 0;
    return kEseOk;
}

int32_t CEseInstance::Stop(int32_t handle)
{
    if (!running_ || stopping_) return kEseErrRunning;
    // running_ stays 1 here; Start clears it after the loop has returned.
    stopping_ = 1;
    scheduler_->Stop(handle);
    return kEseOk;
}

int32_t CEseInstance::SetAttr(int32_t code, const int32_t* value)
{
    if (value == nullptr) return kEseErrNullArgument;
    static constexpr int32_t kNegative[3] = {kEseErrAttr1Negative, kEseErrAttr2Negative, kEseErrAttr3Negative};
    if (code < 1 || code > 3) return kEseErrUndefinedCode;
    // Code 2 with value -5 picks kNegative[1], kEseErrAttr2Negative (-97), and the stored value is
    // unchanged.
    if (*value < 0) return kNegative[code - 1];
    attributes_[code - 1] = *value;
    return kEseOk;
}

int32_t CEseInstance::GetAttr(int32_t code, int32_t* value) const
{
    if (value == nullptr) return kEseErrNullArgument;
    if (code == 0) {
        *value = running_;
        return kEseOk;
    }
    if (code < 1 || code > 3) return kEseErrUndefinedCode;
    *value = attributes_[code - 1];
    return kEseOk;
}

int32_t CEseInstance::RequestInputAudio(const uint8_t* record)
{
    const int32_t handle = table_->CreateObject(kEseKindAudioPort);
    if (handle <= 0) return kEseErrNoMemory;
    auto* port = static_cast<CEseAudioPort*>(table_->Lookup(handle));
    port->SetInstance(this);
    const int32_t rc = port->Initialise(record);
    if (rc != kEseOk) {
        table_->RemoveObject(handle);
        return rc;
    }
    return handle;
}

int32_t CEseInstance::InstallService(int32_t kind, const uint8_t* record)
{
    const int32_t handle = table_->CreateObject(kind);
    if (handle <= 0) return kEseErrNoMemory;
    // The cast needs no test because both callers pass a service kind.
    auto* service = static_cast<CEseService*>(table_->Lookup(handle));
    service->SetInstance(this);
    const int32_t rc = service->Initialise(record);
    if (rc != kEseOk) {
        table_->RemoveObject(handle);
        return rc;
    }
    return handle;
}

int32_t CEseInstance::InstallRecognitionService(const uint8_t* record)
{
    return InstallService(kEseKindRecognition, record);
}

int32_t CEseInstance::InstallBaseformService(const uint8_t* record) { return InstallService(kEseKindBaseform, record); }

int32_t CEseInstance::ReleasePort(CEseAudioPort* port)
{
    // Both checks come before any removal, so a refused port keeps its network and its handle.
    if (manager_->CountConnections(port) > 0) return kEseErrPortInUse;
    if (port->GetPortModule() != nullptr && port->GetPortModule()->GetSlotsInUse() > 0) return kEseErrPortInUse;
    manager_->RemoveNetwork(port);
    return table_->RemoveObject(port->GetHandle()) == 0 ? kEseOk : kEseErrMissing;
}

int32_t CEseInstance::UninstallService(CEseService* service)
{
    const int32_t rc = service->Uninitialise();
    // A refusal leaves the service in the table, so its handle stays valid and the call can be
    // repeated.
    if (rc != kEseOk) return rc;
    return table_->RemoveObject(service->GetHandle()) == 0 ? kEseOk : kEseErrMissing;
}
