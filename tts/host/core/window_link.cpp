// The notification port's window messages and retry timer over the platform's window stand-in.
#include "core/window_link.h"

#include "ce/window.h"

namespace tts::host {

namespace {
HWND asWindow(void* window) { return static_cast<HWND>(window); }
}  // namespace

bool windowPost(void* window, std::uint32_t message, std::uintptr_t wParam)
{
    return PostMessageW(asWindow(window), message, wParam, 0) != FALSE;
}

void windowRemove(void* window, std::uint32_t message, bool all)
{
    MSG m;
    // A message number of 0 would widen the filter to every message; the port never announces with 0.
    if (message == 0) return;
    do {
        if (!PeekMessageW(&m, asWindow(window), message, message, PM_REMOVE)) return;
    } while (all);
}

void windowSetTimer(void* window, std::uintptr_t id, std::uint32_t periodMs)
{
    SetTimer(asWindow(window), id, periodMs, nullptr);
}

void windowKillTimer(void* window, std::uintptr_t id) { KillTimer(asWindow(window), id); }

}  // namespace tts::host
