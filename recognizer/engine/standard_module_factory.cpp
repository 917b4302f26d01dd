// The standard module factory: each configuration item id of a processing module names its class.
#include "engine/standard_module_factory.h"

#include <new>

#include "decoder/baseform_decoder.h"
#include "decoder/decoder.h"
#include "engine/ese_codes.h"
#include "frontend/front_end.h"
#include "frontend/speech_detector.h"

namespace {

// Turns a module kind into a newly allocated module built for the given owner. The factory keeps
// no pointer to what it makes. An unknown kind and a failed allocation both give nullptr, so a
// caller cannot tell them apart.
class CEseStandardModuleFactory : public CEseModuleFactory {
public:
    CEseModule* NewModule(int32_t kind, int32_t owner) override
    {
        switch (kind) {
        case kEseModFrontEnd: return new (std::nothrow) CEseFrontEnd(owner);
        case kEseModSpeechDetector: return new (std::nothrow) CEseSpeechDetector(owner);
        case kEseModRecoDecoder: return new (std::nothrow) CEseDecoder(owner);
        case kEseModBaseformDecoder: return new (std::nothrow) CEseBaseformDecoder(owner);
        default: return nullptr;
        }
    }
};

}  // namespace

CEseModuleFactory* eseStandardModuleFactory()
{
    // Built on the first call and shared by all callers, who must not delete it.
    static CEseStandardModuleFactory factory;
    return &factory;
}
