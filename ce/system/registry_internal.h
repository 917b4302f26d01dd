// Internals of the registry stand-in that its tests observe.
#pragma once

#include <cstdint>

namespace ce::sys {

// How many times the registry file has been parsed in this process.
std::uint64_t registryParseCount();

}  // namespace ce::sys
