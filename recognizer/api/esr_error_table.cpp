// Map from negative engine codes to the public codes of the interface, as the engine interface defines it.
#include "api/esr_engine.h"

namespace {

struct CodePair {
    int32_t engine;
    uint32_t publicCode;
};

constexpr CodePair kEngineCodes[] = {
    {-105, 106}, {-94, 109}, {-51, 109}, {-31, 107}, {-20, 18}, {-18, 105},
    {-17, 104},  {-10, 1},   {-9, 103},  {-5, 102},  {-4, 100}, {-3, 101},
};

}  // namespace

uint32_t esrMapEngineError(int32_t engineCode)
{
    for (const CodePair& pair : kEngineCodes) {
        if (pair.engine == engineCode) return pair.publicCode;
    }
    return ESR_RC_INTERNAL;
}
