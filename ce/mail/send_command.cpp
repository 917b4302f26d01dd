// The store's registry settings and the command a submitted message is handed to.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "ce/registry.h"
#include "mail_internal.h"
#include "ce/utf.h"

// Reads a store's settings from the registry and feeds a message to a configured command through a
// pipe. storeSetting returns a text value, and runCommand splits a command line into arguments,
// starts the program without a shell, writes the input and waits for the exit status. The order of
// closing, signal masking and waiting in runCommand matters, since a wrong order can hang or end
// the process.
extern char** environ;

namespace ce::mail {

namespace {

std::vector<std::string> splitCommand(const std::string& command)
{
    std::vector<std::string> args;
    std::string current;
    // inWord is separate from current being empty so that "" yields an empty argument. Quotes are
    // dropped and backslashes stay: cp "a b" gives cp and a b.
    bool inWord = false, quoted = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) args.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord) args.push_back(current);
    return args;
}

}  // namespace

// A missing key, a missing value and a value that is not REG_SZ all give an empty string.
std::u16string storeSetting(const std::string& store, const char16_t* name)
{
    std::u16string path = u"Software\\Microsoft\\Inbox\\Settings\\" + utf16(store);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD size = 0, type = 0;
    std::u16string value;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size >= 2) {
        std::u16string buffer(size / 2, u'\0');
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
            ERROR_SUCCESS) {
            // Taking the text up to the first NUL drops the stored terminator, which size counts.
            value = buffer.c_str();
        }
    }
    RegCloseKey(key);
    return value;
}

// Returns -1 with error set if the command could not start or did not exit normally, otherwise an
// exit status. A nonzero status alone leaves error untouched.
int runCommand(const std::string& command, const std::string& input, std::string& error)
{
    std::vector<std::string> args = splitCommand(command);
    if (args.empty()) {
        error = "empty command";
        return -1;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    // Close-on-exec keeps the write end out of the child, which would otherwise never see the end
    // of its input.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the read end still open here, a write after the child has gone would block on a full
    // pipe instead of failing.
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        error = "cannot start " + args[0] + ": " + std::strerror(rc);
        return -1;
    }
    // A command that stops reading must not end this process: SIGPIPE is held back for this thread while
    // writing, and one raised by the writes is taken off again.
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // Done after the spawn, so the child does not inherit the blocked signal.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    std::size_t done = 0;
    while (done < input.size()) {
        ssize_t n = write(fds[1], input.data() + done, input.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // The child sees the end of input only now; waiting before this could last forever.
    close(fds[1]);
    struct timespec zero = {0, 0};
    // Must come before the old mask returns, or the pending signal would be delivered then.
    while (sigtimedwait(&pipeSignal, nullptr, &zero) > 0) {}
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status)) {
        error = args[0] + " ended by a signal";
        return -1;
    }
    if (done < input.size()) error = args[0] + " did not read the whole message";
    // Exit status 0 after only part of the input was taken counts as failure 1; a status of 3
    // stays 3.
    return done < input.size() && WEXITSTATUS(status) == 0 ? 1 : WEXITSTATUS(status);
}

void mailLog(const std::string& line) { std::fprintf(stderr, "mail: %s\n", line.c_str()); }

std::u16string utf16(std::string_view s) { return ce::utf8ToUtf16(s); }

std::string utf8(std::u16string_view s) { return ce::utf16ToUtf8(s); }

}  // namespace ce::mail
