// The maker of the running system's processing modules, used whenever no other factory is installed.
#pragma once

#include "engine/module_factory.h"

// Kinds 1 (front end) and 2 (speech detector); the decoders (3, 4) are not made yet, so a service network
// built with this factory alone is refused (-10).
CEseModuleFactory* eseStandardModuleFactory();
