// The maker of processing modules (front end, speech detector, decoders) used by the module manager.
#pragma once

#include <cstdint>

class CEseModule;

// Makes new, unconfigured processing modules of kinds 1 to 4; the module manager configures them from
// the configuration record. Ports (kinds 6 to 8) are made by the module manager itself.
class CEseModuleFactory {
public:
    virtual ~CEseModuleFactory() = default;
    // A module of the kind owned by the instance handle; null when out of memory or when the factory makes
    // no module of that kind (the network is then not built: -10).
    virtual CEseModule* NewModule(int32_t kind, int32_t owner) = 0;
};
