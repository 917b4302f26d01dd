// The romanizer's component factory (the twin of ruleEngineFactory) and the text component the host's
// language managers drive over it.
#pragma once

#include <cstdint>

#include "tts/host/language_manager.h"

// Operations 1 and 2 (while the module allows creation): a new RomanizerComponent named by `folder`, queried
// with the operation as its id; out receives it (one reference) or none (the object is then deleted).
// Operation 3: the factory's module object. 1 when out received an object.
int romanizerFactory(int operation, void** out, std::uintptr_t reserved, const char* folder);

// The language managers' factory over romanizerFactory: the component wrapped as a LanguageComponent.
int romanizerLanguageFactory(int operation, LanguageComponent** out, std::uintptr_t reserved, const char* folder);

// Makes the language managers use the romanizer (setLanguageComponentFactory).
void installRomanizerComponents();
