// Module manager: builds, shares, wires and releases the processing networks of services and
// audio-input ports, and records which services are connected to which ports.
#pragma once

#include <cstdint>

#include "engine/pair_list.h"

class CEseAudioPort;
class CEseEngineObject;
class CEseInstance;
class CEseModule;
class CEseModuleConnection;
class CEseModuleFactory;
class CEseObjectTable;
class CEsePort;
class CEseService;

// Four pair lists:
//   processing modules  (service, module of kind 1 to 4); the scheduler scans it; a module shared by two
//                       services is listed once per service
//   port modules        (service or audio-input port, port module of kind 6 to 8)
//   connections         (audio-input port, service) for every connection in force
//   networks            (instance, object) for every service and audio-input port whose network is built
// A module's reference count equals the number of networks that hold it; it is deleted at 0.
class CEseModuleManager {
public:
    static CEseModuleManager* Get();
    static CEseModuleManager* Existing();
    // Frees the lists but no module: networks are released before the last close.
    static void Destroy();

    // The process-wide maker of processing modules; null selects the standard factory.
    static void SetModuleFactory(CEseModuleFactory* factory);
    static CEseModuleFactory* GetModuleFactory();

    // Builds the network of a service (kind 3 or 9) or an audio-input port (kind 5); -78 for another kind.
    // On failure nothing built for the object remains.
    int32_t BuildNetwork(CEseEngineObject* object, const uint8_t* record, int32_t exclusive);
    // 0; for an audio-input port -1 without its port module, -80 while the port module has a reader.
    int32_t RemoveNetwork(CEseEngineObject* object);
    // The object's module of a kind: processing modules first, then port modules; null when none.
    CEseModuleConnection* FindModule(const CEseEngineObject* object, int32_t kind);
    CEseModule* FindProcessingModule(const CEseEngineObject* object, int32_t kind);
    CEsePort* FindPortModule(const CEseEngineObject* object, int32_t kind);
    // The module factory of one object: shares an equal module unless exclusive, else creates and
    // configures one. 0 with *out set, or the failure code.
    int32_t CreateModule(CEseEngineObject* object, int32_t kind, const uint8_t* record, int32_t exclusive,
                         CEseModuleConnection** out);
    int32_t Connect(CEseAudioPort* port, CEseService* service);
    void Disconnect(CEseService* service);
    int32_t CountConnections(const CEseAudioPort* port);
    // The port a service is connected to in the connection list, null when none.
    CEseAudioPort* ConnectedPort(const CEseService* service);
    int32_t ResetNetwork(CEseService* service);
    int32_t ReleaseInstance(CEseInstance* instance);
    // 1 when the object of the handle holds the module (as processing or port module), else 0.
    int32_t OwnsModule(const CEseModuleConnection* module, int32_t handle);

    CEsePairList& ProcessingModules() { return processing_; }
    CEsePairList& PortModules() { return ports_; }
    CEsePairList& Connections() { return connections_; }
    CEsePairList& Networks() { return networks_; }

private:
    CEseModuleManager() = default;
    int32_t BuildServiceNetwork(CEseService* service, const uint8_t* record, int32_t exclusive);
    int32_t BuildPortNetwork(CEseAudioPort* port, const uint8_t* record);
    int32_t NewModule(CEseEngineObject* object, int32_t kind, const uint8_t* record, const uint8_t* item, uint32_t size,
                      CEseModuleConnection** out);
    void DeleteModule(CEseModuleConnection* module);
    void ReleaseModules(CEseEngineObject* object);

    CEsePairList processing_;
    CEsePairList ports_;
    CEsePairList connections_;
    CEsePairList networks_;
};
