// Program control of the Osu utilities: finding a program in a folder tree, starting it through the shell,
// closing a program by its window title.
#include <string>
#include <string_view>

#include "ce/case_fold.h"
#include "ce/files.h"
#include "ce/shell.h"
#include "osu/osu_codes.h"
#include "osu/osu_gui.h"

namespace {

constexpr std::size_t kMaxPath = 260;
constexpr int kMaxEntries = 4096;

using ce::equalNoCase;

std::u16string_view view(const char16_t* s) { return s ? std::u16string_view(s) : std::u16string_view(); }

// One search of a folder tree. `budget` counts the entries still to be looked at.
struct ProgramSearch {
    std::u16string_view program;
    int budget = kMaxEntries;

    // The full path of the program below `folder`, or empty.
    std::u16string find(const std::u16string& folder)
    {
        std::u16string pattern = folder + u"\\*.*";
        if (pattern.size() >= kMaxPath) return {};
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(pattern.c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) return {};
        std::u16string found;
        do {
            if (--budget < 0) break;
            std::u16string_view name = view(data.cFileName);
            if (name.empty() || name == u"." || name == u"..") continue;
            std::u16string path = folder + u"\\" + std::u16string(name);
            if (path.size() >= kMaxPath) continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                found = find(path);
                continue;
            }
            std::u16string_view stem = name;
            if (name.size() >= 4 &&
                (equalNoCase(name.substr(name.size() - 4), u".lnk") ||
                 equalNoCase(name.substr(name.size() - 4), u".exe")))
                stem = name.substr(0, name.size() - 4);
            if (stem == program) found = path;
        } while (found.empty() && FindNextFileW(h, &data));
        FindClose(h);
        return found;
    }
};

struct CloseRequest {
    std::u16string_view title;
};

BOOL closeMatchingWindow(HWND window, LPARAM lParam)
{
    auto* request = reinterpret_cast<CloseRequest*>(lParam);
    char16_t title[kMaxPath];
    int n = GetWindowTextW(window, title, static_cast<int>(kMaxPath));
    if (n <= 0 || !equalNoCase(std::u16string_view(title, static_cast<std::size_t>(n)), request->title)) return TRUE;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId);
    if (!process) return FALSE;
    PostMessageW(window, WM_CLOSE, 0, 0);
    Sleep(1000);
    if (IsWindow(window)) {
        PostMessageW(window, WM_QUIT, 0, 0);
        Sleep(1000);
        if (IsWindow(window)) TerminateProcess(process, 0);
    }
    CloseHandle(process);
    return FALSE;  // only the first matching window is handled
}

}  // namespace

std::int32_t OsuGuiGetProgramExecutable(const char16_t* folder, const char16_t* program, std::uint32_t capacity,
                                        char16_t* result)
{
    if (!folder || !program || !result || capacity == 0) return OSU_BAD_ARGUMENT;
    result[0] = 0;
    ProgramSearch search{view(program)};
    std::u16string found = search.find(std::u16string(view(folder)));
    if (found.empty()) return OSU_NOT_FOUND;
    std::size_t n = found.size() < capacity - 1 ? found.size() : capacity - 1;
    found.copy(result, n);
    result[n] = 0;
    return OSU_SUCCESS;
}

std::int32_t OsuGuiShowApplication(const char16_t* program)
{
    char16_t folder[kMaxPath + 4];
    if (!SHGetSpecialFolderPath(nullptr, folder, CSIDL_PROGRAMS, FALSE)) return OSU_ERROR_GENERAL;
    std::u16string startMenu = std::u16string(view(folder)) + u"\\..";
    char16_t path[kMaxPath];
    std::int32_t rc = OsuGuiGetProgramExecutable(startMenu.c_str(), program, kMaxPath, path);
    if (rc != OSU_SUCCESS) return rc;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = u"open";
    info.lpFile = path;
    return ShellExecuteExW(&info) ? OSU_SUCCESS : OSU_ERROR_GENERAL;
}

std::int32_t OsuGuiCloseApplication(const char16_t* title)
{
    CloseRequest request{view(title)};
    return EnumWindows(closeMatchingWindow, reinterpret_cast<LPARAM>(&request)) ? OSU_SUCCESS : OSU_ERROR_GENERAL;
}
