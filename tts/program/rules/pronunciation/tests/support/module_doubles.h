// Recording doubles of the English modules that later rule modules build (lexicon, letter-to-sound,
// syllable naming): each records its call and the language it ran under, runs the test's action
// when one is set, and fails as the pending module does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tts/runtime/rule_types.h"

namespace pron_test {

struct ModuleCall {
    std::string name;
    int language;
};

std::vector<ModuleCall>& moduleCalls();
// The action runs with the module's start and end marks.
void setModuleAction(const std::string& name, std::function<void(SyncMark*, SyncMark*)> action);
void resetModuleDoubles();

}  // namespace pron_test
