// Recording double of the synthesis back end's output block: every call the runtime makes is logged.
#pragma once

#include <string>
#include <vector>

namespace testsynth {

// Calls in order, e.g. "init", "freeBuffer", "term".
std::vector<std::string>& calls();
// Result the next synthOutputInit returns (0 by default; -2 leaves the block absent).
void setInitResult(int result);

}  // namespace testsynth
