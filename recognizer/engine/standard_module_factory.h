// The maker of the running system's processing modules, used whenever no other factory is installed.
#pragma once

#include "engine/module_factory.h"

// Kinds 1 (front end), 2 (speech detector) and 3 (recognition decoder); the baseform decoder (4) is not
// made yet, so a baseform service built with this factory alone is refused (-10).
CEseModuleFactory* eseStandardModuleFactory();
