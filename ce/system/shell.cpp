// Shell and process services of the stand-in: special folders, "open" through the shell, processes.
#include "ce/shell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "ce/files.h"
#include "ce/system_test.h"
#include "system_objects.h"
#include "text_utf.h"

extern char** environ;

namespace ce::sys {

namespace {

// The state of a process known to the shell. `ended` is set once a started program has been reaped (its
// id may then belong to another process, so it is never signalled again).
struct ProcessState {
    pid_t pid = 0;
    bool self = false;
    bool ended = false;
};

struct ProcessObject : ce::kernel::Object {
    ProcessObject() : Object(kProcessKind) {}
    std::shared_ptr<ProcessState> state;
};

struct ShellState {
    std::mutex lock;
    std::unordered_map<pid_t, std::shared_ptr<ProcessState>> started;
    std::deque<CeTestLaunch> launches;
};

constexpr std::size_t kMaxLaunches = 1000;

ShellState& shell()
{
    static ShellState* s = new ShellState;  // never destroyed: reapers may finish during process exit
    return *s;
}

bool isHostExecutable(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool endsWithNoCase(std::u16string_view s, std::u16string_view tail)
{
    return s.size() >= tail.size() && equalNoCase(s.substr(s.size() - tail.size()), tail);
}

// Splits a shortcut's text into its target and arguments. False when it is no shortcut text.
bool readShortcut(const std::string& hostFile, std::u16string& target, std::vector<std::string>& args)
{
    std::ifstream in(hostFile, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t hash = text.find('#');
    if (hash == std::string::npos || hash == 0) return false;
    for (std::size_t i = 0; i < hash; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    std::string rest = text.substr(hash + 1);
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
    std::string path, tail;
    if (!rest.empty() && rest[0] == '"') {
        std::size_t close = rest.find('"', 1);
        if (close == std::string::npos) return false;
        path = rest.substr(1, close - 1);
        tail = rest.substr(close + 1);
    } else {
        std::size_t blank = rest.find(' ');
        path = rest.substr(0, blank);
        tail = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
    }
    if (path.empty()) return false;
    target = toUtf16(path);
    std::istringstream words(tail);
    for (std::string w; words >> w;) args.push_back(w);
    return true;
}

void recordLaunch(CeTestLaunch launch)
{
    ShellState& s = shell();
    std::lock_guard<std::mutex> lk(s.lock);
    s.launches.push_back(std::move(launch));
    if (s.launches.size() > kMaxLaunches) s.launches.pop_front();
}

}  // namespace

}  // namespace ce::sys

using ce::sys::ProcessObject;
using ce::sys::ProcessState;

BOOL SHGetSpecialFolderPath(HWND, LPWSTR path, int folder, BOOL create)
{
    if (!path || folder != CSIDL_PROGRAMS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    static constexpr char16_t kPrograms[] = u"\\Windows\\Start Menu\\Programs";
    std::copy(std::begin(kPrograms), std::end(kPrograms), path);
    if (create) {
        std::error_code ec;
        std::filesystem::create_directories(ce::hostPath(kPrograms), ec);
        if (ec) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info)
{
    if (!info || !info->lpFile || !*info->lpFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string_view verb = ce::sys::view16(info->lpVerb);
    if (!verb.empty() && !ce::sys::equalNoCase(verb, u"open")) {
        SetLastError(ERROR_NO_ASSOCIATION);
        return FALSE;
    }
    std::u16string file(ce::sys::view16(info->lpFile));
    std::string host = ce::hostPath(file);
    struct stat st;
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::vector<std::string> args;
    if (ce::sys::endsWithNoCase(file, u".lnk")) {
        std::u16string target;
        if (!ce::sys::readShortcut(host, target, args)) {
            SetLastError(ERROR_NO_ASSOCIATION);
            return FALSE;
        }
        host = ce::hostPath(target);
        if (::stat(host.c_str(), &st) != 0) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
    }
    if (!ce::sys::isHostExecutable(host)) {
        SetLastError(ERROR_NO_ASSOCIATION);
        return FALSE;
    }
    std::istringstream words(ce::sys::toUtf8(ce::sys::view16(info->lpParameters)));
    for (std::string w; words >> w;) args.push_back(w);
    std::vector<char*> argv;
    argv.push_back(host.data());
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, host.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto state = std::make_shared<ProcessState>();
    state->pid = pid;
    {
        auto& s = ce::sys::shell();
        std::lock_guard<std::mutex> lk(s.lock);
        s.started[pid] = state;
    }
    std::thread([state] {
        int status = 0;
        while (::waitpid(state->pid, &status, 0) < 0 && errno == EINTR) {}
        auto& s = ce::sys::shell();
        std::lock_guard<std::mutex> lk(s.lock);
        state->ended = true;
        s.started.erase(state->pid);
    }).detach();
    ce::sys::recordLaunch(
        CeTestLaunch{file, std::u16string(verb), std::u16string(ce::sys::view16(info->lpParameters)), host});
    info->hProcess = nullptr;
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS) {
        auto object = std::make_shared<ProcessObject>();
        object->state = state;
        info->hProcess = ce::sys::addObject(object);
    }
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(33));  // > 32: success
    return TRUE;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

HANDLE OpenProcess(DWORD, BOOL, DWORD processId)
{
    std::shared_ptr<ProcessState> state;
    if (processId == GetCurrentProcessId()) {
        state = std::make_shared<ProcessState>();
        state->pid = ::getpid();
        state->self = true;
    } else {
        auto& s = ce::sys::shell();
        std::lock_guard<std::mutex> lk(s.lock);
        auto it = s.started.find(static_cast<pid_t>(processId));
        if (it != s.started.end()) state = it->second;
    }
    if (!state) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ProcessObject>();
    object->state = state;
    return ce::sys::addObject(object);
}

BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
    auto object = ce::sys::lookupObject<ProcessObject>(process, ce::sys::kProcessKind);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (object->state->self) ::_exit(static_cast<int>(exitCode));
    auto& s = ce::sys::shell();
    std::lock_guard<std::mutex> lk(s.lock);
    if (!object->state->ended) ::kill(object->state->pid, SIGKILL);
    return TRUE;
}

std::vector<CeTestLaunch> ceTestLaunches()
{
    auto& s = ce::sys::shell();
    std::lock_guard<std::mutex> lk(s.lock);
    return {s.launches.begin(), s.launches.end()};
}

void ceTestClearLaunches()
{
    auto& s = ce::sys::shell();
    std::lock_guard<std::mutex> lk(s.lock);
    s.launches.clear();
}
