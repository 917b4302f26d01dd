// Checks shared by the eal functions that take a device index.
#pragma once

#include <cstdint>

#include "eal/eal.h"

namespace eal {

// 2012 when the layer is not open, 2004 for a bad type, 2002 for an index not below the type's device count.
EALRC checkIndex(std::uint32_t index, std::uint32_t type);

}  // namespace eal
