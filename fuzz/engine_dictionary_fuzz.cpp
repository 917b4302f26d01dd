// Fuzz target: engine dictionary files through the loader of the linked rule program's engine, then every
// entry walked, looked up, saved and loaded again.
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "tts/runtime/engine_dictionary.h"
#include "tts/runtime/runtime.h"
#include "tts/runtime/synth_output_services.h"

namespace {

// One started engine state for the whole run: loading needs its dictionary stream, not a fresh state.
RuleState* engineState()
{
    static RuleState* state = [] {
        RuleState* s = ruleStateCreate();
        if (!s || rtStartRun(s) != 1 || program_init(s) != kRuleSuccess) std::abort();
        return s;
    }();
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536) return 0;
    const std::string file = qxfuzz::writeScratch("dict.txt", data, size);
    const std::string saved = qxfuzz::scratchDir() + "/saved.txt";
    EngineDictionary* dict = dictCreate(engineState());
    if (!dict) return 0;
    const std::int32_t volume = size ? data[0] % 3 : 0;
    if (dictLoad(dict, volume, file.c_str()) == kDictOk) {
        const char* key = nullptr;
        const char* value = nullptr;
        for (int rc = dictFindFirst(dict, volume, &key, &value); rc == kDictOk;
             rc = dictFindNext(dict, volume, &key, &value)) {
            if (!dictLookup(dict, volume, key)) std::abort();  // every entry walked is found again
        }
        if (dictSave(dict, volume, saved.c_str()) == kDictOk) dictLoad(dict, (volume + 1) % 3, saved.c_str());
    }
    dictDelete(dict);
    return 0;
}
