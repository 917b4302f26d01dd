// The maker of the running system's processing modules, used whenever no other factory is installed.
#pragma once

#include "engine/module_factory.h"

// Kinds 1 (front end), 2 (speech detector), 3 (recognition decoder) and 4 (baseform decoder).
CEseModuleFactory* eseStandardModuleFactory();
