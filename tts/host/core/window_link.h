// The notification port's use of the platform's window messages and timers.
#pragma once

#include <cstdint>

namespace tts::host {

// Posts `message` (wParam, lParam 0) to the window; false when it could not be posted.
bool windowPost(void* window, std::uint32_t message, std::uintptr_t wParam);
// Removes one waiting `message` of the window from the calling thread's queue, or every one of them.
void windowRemove(void* window, std::uint32_t message, bool all);
// Starts (or restarts) the window's timer `id` with `periodMs`; stops it.
void windowSetTimer(void* window, std::uintptr_t id, std::uint32_t periodMs);
void windowKillTimer(void* window, std::uintptr_t id);

}  // namespace tts::host
