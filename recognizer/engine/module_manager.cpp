// Module manager: network construction and sharing, connections, resets and teardown.
#include "engine/module_manager.h"

#include <cstring>
#include <new>

#include "ce/byte_order.h"
#include "engine/audio_port.h"
#include "engine/config_record.h"
#include "engine/ese_codes.h"
#include "engine/instance.h"
#include "engine/module.h"
#include "engine/module_factory.h"
#include "engine/object_table.h"
#include "engine/port.h"
#include "engine/service.h"
#include "engine/standard_module_factory.h"

namespace {

// Builds the chains of modules behind services and audio ports, shares modules between objects of
// one instance and takes them down again. BuildNetwork chooses a builder by object kind; the
// builders go through CreateModule, which reuses a fitting module or has NewModule make and
// configure one. Pair lists hold the state: object with processing module, object with port,
// instance with object, and audio port with connected service. A module's reference count rises
// with each pair CreateModule records and falls in ReleaseModules, which deletes the module at
// zero. Connect needs a built network, since it looks up the receiving module in these lists.
CEseModuleManager* g_manager = nullptr;
CEseModuleFactory* g_factory = nullptr;

constexpr int32_t kPriorityFirst = 999;
constexpr int32_t kPrioritySecond = 998;

bool isProcessingKind(int32_t kind) { return kind >= kEseModFrontEnd && kind <= kEseModBaseformDecoder; }
bool isPortKind(int32_t kind) { return kind >= kEseModPcmPort && kind <= kEseModRankPort; }

// The pair lists hold untyped pointers, so an object or module must go in and be compared as its
// base class pointer. Code that reads an entry casts to that same base first and then to the
// derived class.
void* key(const CEseEngineObject* object) { return const_cast<CEseEngineObject*>(object); }
void* key(const CEseModuleConnection* module) { return const_cast<CEseModuleConnection*>(module); }

int32_t ownerOf(const CEseEngineObject* object)
{
    const CEseInstance* instance = object->GetInstance();
    return instance != nullptr ? instance->GetHandle() : 0;
}

// Limits a 64-bit product to what the port's 32-bit size word can hold: -5 becomes 0, and
// 5000000000 becomes 4294967295.
uint32_t clampToWord(int64_t value)
{
    if (value < 0) return 0;
    return value > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

}  // namespace

// Creates the manager on first use and the object table with it. Returns null when out of memory;
// a later call then tries again.
CEseModuleManager* CEseModuleManager::Get()
{
    if (g_manager == nullptr) {
        g_manager = new (std::nothrow) CEseModuleManager();
        if (g_manager != nullptr) CEseObjectTable::Get();
    }
    return g_manager;
}

CEseModuleManager* CEseModuleManager::Existing() { return g_manager; }

void CEseModuleManager::Destroy()
{
    delete g_manager;
    g_manager = nullptr;
}

// The factory is not owned: it is not deleted here and must outlive its use. Setting null brings
// back the standard factory.
void CEseModuleManager::SetModuleFactory(CEseModuleFactory* factory) { g_factory = factory; }
CEseModuleFactory* CEseModuleManager::GetModuleFactory() { return g_factory; }

// A free list entry has a null first pointer and so matches no object; the second pointer is read
// only after the first has matched.
CEseModule* CEseModuleManager::FindProcessingModule(const CEseEngineObject* object, int32_t kind)
{
    for (int32_t i = 0; i < processing_.Capacity(); ++i) {
        if (processing_.FirstAt(i) != key(object)) continue;
        auto* module = static_cast<CEseModuleConnection*>(processing_.SecondAt(i));
        if (module->GetKind() == kind) return static_cast<CEseModule*>(module);
    }
    return nullptr;
}

CEsePort* CEseModuleManager::FindPortModule(const CEseEngineObject* object, int32_t kind)
{
    for (int32_t i = 0; i < ports_.Capacity(); ++i) {
        if (ports_.FirstAt(i) != key(object)) continue;
        auto* module = static_cast<CEseModuleConnection*>(ports_.SecondAt(i));
        if (module->GetKind() == kind) return static_cast<CEsePort*>(module);
    }
    return nullptr;
}

CEseModuleConnection* CEseModuleManager::FindModule(const CEseEngineObject* object, int32_t kind)
{
    if (CEseModule* module = FindProcessingModule(object, kind)) return module;
    return FindPortModule(object, kind);
}

// Makes and configures one module without recording it: no list entry and no reference is added,
// that is CreateModule's part. On failure the half-configured module is released and deleted, and
// *out is left alone.
int32_t CEseModuleManager::NewModule(CEseEngineObject* object, int32_t kind, const uint8_t* record, const uint8_t* item,
                                     uint32_t size, CEseModuleConnection** out)
{
    const int32_t owner = ownerOf(object);
    const int32_t section = object->GetKind();

    if (isPortKind(kind)) {
        if (size < 12) return kEseErrNoConfigItem;
        CEsePort* port = kind == kEseModPcmPort ? new (std::nothrow) CEsePort(owner, kind)
                                                : new (std::nothrow) CEseFramePort(owner, kind);
        if (port == nullptr) return kEseErrNoMemory;
        // The size word is changed in a copy, so the configuration record, which other objects
        // read too, stays as it is.
        uint8_t copy[12];
        std::memcpy(copy, item, sizeof copy);
        const CEseInstance* instance = object->GetInstance();
        if (instance != nullptr) {
            if (kind == kEseModPcmPort && instance->Attribute(1) != 0) {
                ce::writeLe32(copy, static_cast<uint32_t>(instance->Attribute(1)));
            } else if (kind == kEseModFeaturePort && instance->Attribute(2) != 0) {
                // The attribute counts frames, the port wants items: a frame dimension of 20 and
                // an attribute of 50 give 1000. This needs the object's front end to exist
                // already. An audio port owns no processing module, so a port made for it keeps
                // the size from the item.
                if (CEseModule* frontEnd = FindProcessingModule(object, kEseModFrontEnd)) {
                    ce::writeLe32(copy, clampToWord(int64_t{frontEnd->GetFrameDimension()} * instance->Attribute(2)));
                }
            } else if (kind == kEseModRankPort && instance->Attribute(3) != 0) {
                if (CEseModule* detector = FindProcessingModule(object, kEseModSpeechDetector)) {
                    ce::writeLe32(copy, clampToWord(int64_t{detector->GetFrameDimension()} * instance->Attribute(3)));
                }
            }
        }
        const int32_t rc = port->Configure(copy, sizeof copy);
        if (rc != kEseOk) {
            port->ReleaseResources();
            delete port;
            return rc;
        }
        // Configure was given the local copy, whose address ends with this call. The item's own
        // address is stored instead, because CreateModule compares it to find a port to share.
        port->SetConfig(item);
        *out = port;
        return kEseOk;
    }

    if (!isProcessingKind(kind)) return kEseErrNoMemory;
    CEseModuleFactory* factory = g_factory != nullptr ? g_factory : eseStandardModuleFactory();
    CEseModule* module = factory->NewModule(kind, owner);
    if (module == nullptr) return kEseErrNoMemory;

    // Finds a further item in the same record and hands it to the module. An item that is not
    // there fails the whole build.
    auto part = [&](uint32_t id, int32_t inSection) -> int32_t {
        EseConfigItem found;
        if (!eseFindConfigItem(record, inSection, id, &found)) return kEseErrNoConfigItem;
        return module->ConfigurePart(static_cast<int32_t>(id), found.data, found.size);
    };
    int32_t rc = kEseOk;
    switch (kind) {
    case kEseModFrontEnd:
        rc = module->ConfigurePart(kEseModFrontEnd, item, size);
        if (rc == kEseOk) rc = part(9, section);
        if (rc == kEseOk) rc = part(10, section);
        if (rc == kEseOk) rc = module->Configure(item, size);
        if (rc == kEseOk && module->WantsPart(13)) rc = part(13, section);
        break;
    case kEseModSpeechDetector:
        rc = part(10, section);
        if (rc == kEseOk) rc = module->Configure(item, size);
        break;
    case kEseModRecoDecoder:
        // The decoder items come from a fixed section for the decoder's kind, whereas the front
        // end and detector take theirs from the section of the object's kind.
        rc = part(11, kEseKindRecognition);
        if (rc == kEseOk) rc = module->Configure(item, size);
        break;
    default:
        rc = part(11, kEseKindBaseform);
        if (rc == kEseOk) rc = module->Configure(item, size);
        break;
    }
    if (rc != kEseOk) {
        module->ReleaseResources();
        delete module;
        return rc;
    }
    module->SetConfig(item);
    *out = module;
    return kEseOk;
}

// Gives the object a module of the kind, shared or new, and records the pair with one reference.
// *out is null unless the result is 0.
int32_t CEseModuleManager::CreateModule(CEseEngineObject* object, int32_t kind, const uint8_t* record,
                                        int32_t exclusive, CEseModuleConnection** out)
{
    *out = nullptr;
    EseConfigItem item;
    if (!eseFindConfigItem(record, object->GetKind(), static_cast<uint32_t>(kind), &item)) {
        return kEseErrNoConfigItem;
    }
    const bool processing = isProcessingKind(kind);
    if (!processing && !isPortKind(kind)) return kEseErrNoMemory;
    CEsePairList& list = processing ? processing_ : ports_;

    CEseModuleConnection* module = nullptr;
    // Sharing needs the same kind, the same owner and the same item address; equal bytes at
    // another address do not count. An exclusive request skips the search, but its module is
    // listed like others and can be found by a later shared request.
    if (!exclusive) {
        const int32_t owner = ownerOf(object);
        for (int32_t i = 0; i < list.Capacity() && module == nullptr; ++i) {
            if (list.FirstAt(i) == nullptr) continue;
            auto* candidate = static_cast<CEseModuleConnection*>(list.SecondAt(i));
            if (candidate->GetKind() == kind && candidate->GetConfig() == item.data && candidate->GetOwner() == owner) {
                module = candidate;
            }
        }
    }
    const bool created = module == nullptr;
    if (created) {
        const int32_t rc = NewModule(object, kind, record, item.data, item.size, &module);
        if (rc != kEseOk) return rc;
    }

    bool recorded = false;
    bool servesAdded = false;
    // A processing module must know the service's listener slots, or its broadcasts would not
    // reach the service. Both this entry and the pair must succeed, and servesAdded remembers
    // which one has to be undone.
    if (processing) {
        CEseListenerSlots* slots = object->GetListenerSlots();
        auto* processingModule = static_cast<CEseModule*>(module);
        servesAdded = slots != nullptr && processingModule->AddService(slots) == kEseOk;
        recorded = servesAdded && processing_.Add(key(object), key(module)) == kEseOk;
    } else {
        recorded = ports_.Add(key(object), key(module)) == kEseOk;
    }
    module->AddRef();
    // Undoes just this call's share: a module found by the search stays with its other users, and
    // only one made here is deleted.
    if (!recorded) {
        module->Release();
        if (servesAdded) static_cast<CEseModule*>(module)->RemoveService(object->GetListenerSlots());
        if (created) DeleteModule(module);
        return kEseErrNoMemory;
    }
    *out = module;
    return kEseOk;
}

void CEseModuleManager::DeleteModule(CEseModuleConnection* module)
{
    if (isProcessingKind(module->GetKind())) {
        auto* processingModule = static_cast<CEseModule*>(module);
        // Gives up the reader slot while the port still exists; otherwise the port would keep
        // counting a reader that is gone.
        if (processingModule->GetReaderSlot() >= 0) processingModule->ReleaseInput();
    } else {
        // No module may keep pointing at a port that goes away.
        auto* port = static_cast<CEsePort*>(module);
        for (int32_t i = 0; i < processing_.Capacity(); ++i) {
            if (processing_.FirstAt(i) == nullptr) continue;
            static_cast<CEseModule*>(static_cast<CEseModuleConnection*>(processing_.SecondAt(i)))->ForgetPort(port);
        }
    }
    module->ReleaseResources();
    delete module;
}

// Processing modules go before ports, because deleting a module may still call its input port to
// leave it. The module pointer is read before its pair is removed, as the list entry no longer
// gives it afterwards.
void CEseModuleManager::ReleaseModules(CEseEngineObject* object)
{
    for (int32_t i = 0; i < processing_.Capacity(); ++i) {
        if (processing_.FirstAt(i) != key(object)) continue;
        auto* module = static_cast<CEseModule*>(static_cast<CEseModuleConnection*>(processing_.SecondAt(i)));
        processing_.RemovePair(key(object), key(module));
        module->Release();
        if (object->GetListenerSlots() != nullptr) module->RemoveService(object->GetListenerSlots());
        if (module->GetRefCount() <= 0) DeleteModule(module);
    }
    for (int32_t i = 0; i < ports_.Capacity(); ++i) {
        if (ports_.FirstAt(i) != key(object)) continue;
        auto* module = static_cast<CEseModuleConnection*>(ports_.SecondAt(i));
        ports_.RemovePair(key(object), key(module));
        if (module->Release() <= 0) DeleteModule(module);
    }
}

int32_t CEseModuleManager::BuildServiceNetwork(CEseService* service, const uint8_t* record, int32_t exclusive)
{
    // The order matters: NewModule sizes the feature port from the front end and the rank port
    // from the detector, so both modules must be made and listed before their ports.
    const int32_t kinds[5] = {kEseModFrontEnd, kEseModSpeechDetector, service->DecoderKind(), kEseModFeaturePort,
                              kEseModRankPort};
    CEseModuleConnection* made[5] = {};
    for (int32_t i = 0; i < 5; ++i) {
        // Entry 2 is the decoder. It is requested as exclusive, so this service does not take over
        // a decoder already in use.
        const int32_t isExclusive = i == 2 ? 1 : exclusive;
        const int32_t rc = CreateModule(service, kinds[i], record, isExclusive, &made[i]);
        if (rc != kEseOk) {
            RemoveNetwork(service);
            return rc;
        }
    }
    auto* frontEnd = static_cast<CEseModule*>(made[0]);
    auto* detector = static_cast<CEseModule*>(made[1]);
    auto* decoder = static_cast<CEseModule*>(made[2]);
    auto* features = static_cast<CEsePort*>(made[3]);
    auto* ranks = static_cast<CEsePort*>(made[4]);
    frontEnd->SetOutputPort(features);
    detector->SetInputPort(features);
    detector->SetOutputPort(ranks);
    decoder->SetInputPort(ranks);
    // A count of 1 means this service is the module's sole user. An unshared front end gets 999
    // and its detector and decoder 998; behind a shared front end they get 999 themselves. Shared
    // modules keep the priority they have.
    const bool frontEndHere = frontEnd->GetRefCount() == 1;
    if (frontEndHere) frontEnd->SetPriority(kPriorityFirst);
    const int32_t second = frontEndHere ? kPrioritySecond : kPriorityFirst;
    if (detector->GetRefCount() == 1) detector->SetPriority(second);
    if (decoder->GetRefCount() == 1) decoder->SetPriority(second);
    return kEseOk;
}

int32_t CEseModuleManager::BuildPortNetwork(CEseAudioPort* port, const uint8_t* record)
{
    struct Choice {
        int32_t kind;
        int32_t exclusive;
        int32_t stage;
    };
    // Tried in order until one can be made. The third number names the module kind that will read
    // the port: 1 the front end, 2 the detector, and 0 the connecting service's own decoder, as
    // Connect resolves it. If none works, the error of the last try is returned.
    static constexpr Choice kChoices[3] = {{kEseModPcmPort, 1, 1}, {kEseModFeaturePort, 0, 2}, {kEseModRankPort, 0, 0}};
    int32_t rc = kEseErrNoConfigItem;
    for (const Choice& choice : kChoices) {
        CEseModuleConnection* module = nullptr;
        rc = CreateModule(port, choice.kind, record, choice.exclusive, &module);
        if (rc == kEseOk) {
            port->SetFeed(choice.kind, choice.stage);
            return kEseOk;
        }
    }
    RemoveNetwork(port);
    return rc;
}

int32_t CEseModuleManager::BuildNetwork(CEseEngineObject* object, const uint8_t* record, int32_t exclusive)
{
    int32_t rc;
    switch (object->GetKind()) {
    case kEseKindRecognition:
    case kEseKindBaseform: rc = BuildServiceNetwork(static_cast<CEseService*>(object), record, exclusive); break;
    case kEseKindAudioPort: rc = BuildPortNetwork(static_cast<CEseAudioPort*>(object), record); break;
    default: RemoveNetwork(object); return kEseErrNoConfigItem;
    }
    if (rc != kEseOk) return rc;
    // The builders clean up after their own failures; here the network is complete, so a failed
    // entry has to take it down again.
    if (networks_.Add(object->GetInstance(), key(object)) != kEseOk) {
        RemoveNetwork(object);
        return kEseErrNoMemory;
    }
    return kEseOk;
}

int32_t CEseModuleManager::RemoveNetwork(CEseEngineObject* object)
{
    if (object->GetObjectClass() == kEseClassService) {
        auto* service = static_cast<CEseService*>(object);
        if (service->GetConnectedPort() != nullptr) {
            // When the regular disconnect fails, the pair and the service's port pointer are
            // cleared directly, so that no connection outlives the network.
            if (service->DisconnectAudio(service->GetConnectedPort()) != kEseOk) {
                Disconnect(service);
                service->SetConnectedPort(nullptr);
            }
        }
    } else if (object->GetObjectClass() == kEseClassPort) {
        auto* port = static_cast<CEseAudioPort*>(object);
        CEsePort* module = port->GetPortModule();
        if (module == nullptr) return kEseErrMissing;
        // A port with readers is refused before anything changes, so the caller can detach the
        // readers and try again.
        if (module->GetSlotsInUse() > 0) return kEseErrPortInUse;
        port->SetPortModule(nullptr);
    }
    ReleaseModules(object);
    networks_.RemoveBySecond(key(object));
    return kEseOk;
}

int32_t CEseModuleManager::Connect(CEseAudioPort* port, CEseService* service)
{
    const int32_t kind = service->GetKind();
    if (kind == kEseKindRecognition || kind == kEseKindBaseform) {
        const int32_t stage = port->GetFeedStage();
        const int32_t moduleKind = stage == 0 ? service->DecoderKind() : stage;
        CEseModule* module = FindProcessingModule(service, moduleKind);
        if (module == nullptr) return kEseErrMissing;
        // A shared module reads from one input port, so it cannot take audio from two sources. If
        // another service using it is connected to a different audio port, this service gets its
        // own modules; if that service is unconnected or on the same port, sharing goes on.
        if (module->GetRefCount() >= 2) {
            CEseAudioPort* otherPort = nullptr;
            for (int32_t i = 0; i < processing_.Capacity() && otherPort == nullptr; ++i) {
                if (processing_.FirstAt(i) == nullptr || processing_.SecondAt(i) != key(module)) continue;
                auto* other = static_cast<CEseEngineObject*>(processing_.FirstAt(i));
                if (other == service) continue;
                // The cast relies on processing modules being recorded for services alone, as
                // BuildServiceNetwork is what creates them; audio ports get port modules.
                otherPort = ConnectedPort(static_cast<CEseService*>(other));
            }
            if (otherPort != nullptr && otherPort != port) {
                RemoveNetwork(service);
                const int32_t rc = BuildNetwork(service, service->GetConfigRecord(), 1);
                if (rc != kEseOk) {
                    // Put the shared network back so that the service stays usable.
                    BuildNetwork(service, service->GetConfigRecord(), 0);
                    return rc;
                }
            }
        }
    }
    return connections_.Add(key(port), key(service));
}

void CEseModuleManager::Disconnect(CEseService* service) { connections_.RemoveBySecond(key(service)); }

int32_t CEseModuleManager::CountConnections(const CEseAudioPort* port)
{
    int32_t count = 0;
    for (int32_t i = 0; i < connections_.Capacity(); ++i) {
        if (connections_.FirstAt(i) != nullptr && connections_.FirstAt(i) == key(port)) ++count;
    }
    return count;
}

CEseAudioPort* CEseModuleManager::ConnectedPort(const CEseService* service)
{
    for (int32_t i = 0; i < connections_.Capacity(); ++i) {
        if (connections_.FirstAt(i) != nullptr && connections_.SecondAt(i) == key(service)) {
            return static_cast<CEseAudioPort*>(static_cast<CEseEngineObject*>(connections_.FirstAt(i)));
        }
    }
    return nullptr;
}

// Works backwards from the decoder. Resetting a module takes it off its input port, and if that
// port still has readers, another chain depends on the modules before it, so the reset stops there
// with 0. With two decoders on one rank port, only this service's decoder is reset.
int32_t CEseModuleManager::ResetNetwork(CEseService* service)
{
    CEseModule* decoder = FindProcessingModule(service, service->DecoderKind());
    if (decoder == nullptr) return kEseErrMissing;
    decoder->ResetModule();
    CEsePort* ranks = FindPortModule(service, kEseModRankPort);
    if (ranks == nullptr) return kEseErrMissing;
    if (ranks->GetSlotsInUse() > 0) return kEseOk;
    CEseModule* detector = FindProcessingModule(service, kEseModSpeechDetector);
    if (detector == nullptr) return kEseErrMissing;
    detector->ResetModule();
    CEsePort* features = FindPortModule(service, kEseModFeaturePort);
    if (features == nullptr) return kEseErrMissing;
    if (features->GetSlotsInUse() > 0) return kEseOk;
    CEseModule* frontEnd = FindProcessingModule(service, kEseModFrontEnd);
    if (frontEnd == nullptr) return kEseErrMissing;
    frontEnd->ResetModule();
    return kEseOk;
}

int32_t CEseModuleManager::ReleaseInstance(CEseInstance* instance)
{
    CEseObjectTable* table = CEseObjectTable::Existing();
    if (table == nullptr) return kEseOk;
    // Services go first: while they read from a port module, RemoveNetwork refuses to take that
    // port's network down. Handles count from 1, so the loop includes the capacity itself.
    for (int32_t handle = 1; handle <= table->Capacity(); ++handle) {
        CEseEngineObject* object = table->Lookup(handle);
        if (object == nullptr || object->GetInstance() != instance || object->GetObjectClass() != kEseClassService) {
            continue;
        }
        auto* service = static_cast<CEseService*>(object);
        service->Cancel();
        service->Uninitialise();
        table->RemoveObject(handle);
    }
    for (int32_t handle = 1; handle <= table->Capacity(); ++handle) {
        CEseEngineObject* object = table->Lookup(handle);
        if (object == nullptr || object->GetInstance() != instance || object->GetObjectClass() != kEseClassPort) {
            continue;
        }
        instance->ReleasePort(static_cast<CEseAudioPort*>(object));
        table->RemoveObject(handle);
    }
    return kEseOk;
}

// Accepts the handle of a service or an audio port, as both lists are searched. An unknown handle
// gives 0, the same as a module that is not the object's.
int32_t CEseModuleManager::OwnsModule(const CEseModuleConnection* module, int32_t handle)
{
    CEseObjectTable* table = CEseObjectTable::Existing();
    CEseEngineObject* object = table != nullptr ? table->Lookup(handle) : nullptr;
    if (object == nullptr) return 0;
    return processing_.Contains(key(object), key(module)) || ports_.Contains(key(object), key(module)) ? 1 : 0;
}
