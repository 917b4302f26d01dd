// Process start for the help viewer: logged, and "peghelp.exe" opens its page with the host viewer that
// CE_HELP_VIEWER names.
#include <spawn.h>

#include <cstdlib>

#include "ce/files.h"
#include "ce/utf.h"
#include "gui_state.h"

extern char** environ;

using namespace ce::gui;

BOOL CreateProcessW(LPCWSTR application, LPCWSTR commandLine, void*, void*, BOOL, DWORD, void*, LPCWSTR, void*,
                    PROCESS_INFORMATION* information)
{
    if (!application || !*application) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string app(application), line(commandLine ? commandLine : u"");
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        gs().processes.push_back(CeGuiProcess{app, line});
        if (gs().processes.size() > 1000) gs().processes.erase(gs().processes.begin());
    }
    if (information) *information = PROCESS_INFORMATION{};
    std::u16string lower;
    for (char16_t c : app) lower += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    if (lower != u"peghelp.exe" && lower != u"\\windows\\peghelp.exe") {
        SetLastError(2);
        return FALSE;
    }
    const char* viewer = std::getenv("CE_HELP_VIEWER");
    if (!viewer || !*viewer) return TRUE;
    // The command line is the help file's device path, its anchor appended: the viewer gets a file URL.
    std::size_t hash = line.find(u'#');
    std::u16string page = line.substr(0, hash);
    if (page.find(u'\\') == std::u16string::npos) page = u"\\Windows\\" + page;  // a bare name is in \Windows
    std::string url = "file://" + ce::hostPath(page);
    if (hash != std::u16string::npos) url += ce::utf16ToUtf8(line.substr(hash));
    char* argv[] = {const_cast<char*>(viewer), url.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, viewer, nullptr, nullptr, argv, environ) != 0) {
        SetLastError(2);
        return FALSE;
    }
    if (information) information->dwProcessId = static_cast<DWORD>(pid);
    return TRUE;
}

std::vector<CeGuiProcess> ceGuiProcesses()
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    return gs().processes;
}
