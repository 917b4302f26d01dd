// Maildir folders of the mail stores: listing, finding, writing through tmp/, flags in file names.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "ce/data_folder.h"
#include "ce/registry.h"
#include "mail_internal.h"

namespace ce::mail {

namespace {

// Keeps each message as one file in the new/ or cur/ directory of a store's folder, with its flags
// in the file name. Readers scan both directories and pick a message by the part of its name
// before the flags, since that part stays the same when flags change. Writers reach the
// directories through descriptors, fill a file in tmp/ and rename it into place, while a flag
// change is a rename alone. Entry ids carry the store, folder and message names as bytes, and
// parsing checks those names before they can become paths. There is no locking here beyond two
// atomic counters.
bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes every prefix of the path in turn: "/a/b" gives "/a", then "/a/b". The search starts one
// past the last slash, so a leading slash yields no empty part. EEXIST counts as success because
// the upper levels normally exist already.
bool makeDirectories(const std::string& path)
{
    std::size_t at = 0;
    while (true) {
        at = path.find('/', at + 1);
        std::string part = path.substr(0, at);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) return true;
    }
}

// Puts flags in the ASCII order Maildir asks for and drops repeats, so "SDS" becomes "DS". Equal
// sets of flags therefore always give equal file names, which setFlags and writeMessage rely on
// when they compare names.
std::string sortedFlags(std::string flags)
{
    std::sort(flags.begin(), flags.end());
    flags.erase(std::unique(flags.begin(), flags.end()), flags.end());
    return flags;
}

}  // namespace

std::string mailRoot() { return ceDataFolder() + "/Mail"; }

// Joins the names unchecked, so they must have passed validStoreName and validFolder before.
std::string folderPath(const std::string& store, const std::string& folder)
{
    return mailRoot() + "/" + store + "/" + folder;
}

// A store name must be a single path component. NUL is refused as well because it separates the
// parts of an entry id.
bool validStoreName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool validFolder(std::string_view name)
{
    for (const char* f : kFolders) {
        if (name == f) return true;
    }
    return false;
}

// Returns "" when the value is absent, is not REG_SZ or is no valid store name, so a caller may
// use any other result as a directory name.
std::string currentService()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Inbox\\Settings", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";
    char16_t buffer[128] = {};
    // Offers 254 of the 256 bytes, so the last unit stays zero and the text has an end even if the
    // stored value has none.
    DWORD size = sizeof buffer - sizeof(char16_t);
    DWORD type = 0;
    std::string name;
    if (RegQueryValueExW(key, u"CurSvc", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
        name = utf8(buffer);
    RegCloseKey(key);
    return validStoreName(name) ? name : "";
}

// Joins the directories found with the current service, which is listed even before it has a
// directory. The result is in byte order and holds no name twice.
std::vector<std::string> storeNames()
{
    std::vector<std::string> names;
    if (DIR* d = opendir(mailRoot().c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n[0] != '.' && validStoreName(n) && isDirectory(mailRoot() + "/" + n)) names.push_back(n);
        }
        closedir(d);
    }
    std::string current = currentService();
    if (!current.empty() && std::find(names.begin(), names.end(), current) == names.end()) names.push_back(current);
    std::sort(names.begin(), names.end());
    return names;
}

// The current service wins; otherwise the first store in byte order is taken, or "" when there is
// none.
std::string defaultStore()
{
    std::string current = currentService();
    if (!current.empty()) return current;
    auto names = storeNames();
    return names.empty() ? "" : names.front();
}

namespace {

// The delivery time a Maildir name starts with: its digits before the first '.', when they are a time from
// 1990 on and no later than a day past `fileTime`; otherwise `fileTime`.
long long deliveryTime(const std::string& unique, long long fileTime)
{
    const std::size_t dot = unique.find('.');
    // At most 12 digits are accepted, which keeps the sum below far from overflow.
    if (dot == std::string::npos || dot == 0 || dot > 12) return fileTime;
    long long seconds = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (unique[i] < '0' || unique[i] > '9') return fileTime;
        seconds = seconds * 10 + (unique[i] - '0');
    }
    // For "1700000000.M5P7Q1.host" the sum is 1700000000, and it is used when the file time is
    // 1699913600 or later, that is, no more than 86400 seconds behind it.
    if (seconds < 631152000LL || seconds > fileTime + 86400) return fileTime;
    return seconds;
}

}  // namespace

// A directory that cannot be opened counts as empty, so a folder not yet made gives an empty list
// rather than an error. The result is ordered by unique name as text, not by date.
std::vector<MessageFile> listFolder(const std::string& store, const std::string& folder)
{
    std::vector<MessageFile> files;
    for (const char* sub : {"cur", "new"}) {
        std::string dir = folderPath(store, folder) + "/" + sub;
        DIR* d = opendir(dir.c_str());
        if (!d) continue;
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.empty() || n[0] == '.') continue;
            MessageFile f;
            f.path = dir + "/" + n;
            struct stat st;
            // A file that another program renames between readdir and stat drops out here, as do
            // subdirectories.
            if (stat(f.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            f.mtime = static_cast<long long>(st.st_mtime);
            // "abc:2,SF" gives the unique name "abc" and the flags "FS". "abc:1,x" also gives
            // "abc" but no flags, and a name without a colon is taken whole.
            std::size_t info = n.find(":2,");
            f.unique = n.substr(0, info == std::string::npos ? n.find(':') : info);
            if (info != std::string::npos) f.flags = sortedFlags(n.substr(info + 3));
            // A trashed message is deleted as far as the folder's readers go; its file stays for an undo.
            if (f.flags.find('T') != std::string::npos) continue;
            f.inNew = std::string(sub) == "new";
            f.delivered = deliveryTime(f.unique, f.mtime);
            files.push_back(std::move(f));
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end(),
              [](const MessageFile& a, const MessageFile& b) { return a.unique < b.unique; });
    return files;
}

// Lists the whole folder at each call, because the file's full name changes with its flags. A path
// kept from an earlier call can be stale after setFlags. Trashed messages are not found.
std::optional<MessageFile> findMessage(const MessageRef& ref)
{
    for (auto& f : listFolder(ref.store, ref.folder)) {
        if (f.unique == ref.unique) return f;
    }
    return std::nullopt;
}

// Builds time, microseconds, process id, counter and host into one name. The counter keeps two
// names apart when one process asks twice in the same microsecond.
std::string newUnique()
{
    static std::atomic<unsigned> counter{0};
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string h;
    for (char* p = host; *p; ++p) {
        // A slash would split the path, a colon would start the flags and a dot separates the
        // fields, so "my.host" becomes "my_host".
        if (*p == '/' || *p == ':' || *p == '.') {
            h += '_';
        } else {
            h += *p;
        }
    }
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    char name[400];
    std::snprintf(name, sizeof name, "%lld.M%ldP%dQ%u.%s", static_cast<long long>(ts.tv_sec), ts.tv_nsec / 1000,
                  static_cast<int>(getpid()), ++counter, h.empty() ? "localhost" : h.c_str());
    return name;
}

namespace {

// Grows with what readMessageFile reads into its result and is never reset; readFile does not add
// to it.
std::atomic<std::uint64_t> g_messageBytesRead{0};

// The folder `sub` of a store's folder, as a descriptor, reached from the data folder one component at a time
// without following a symbolic link (a link in Mail/, the store, the folder or `sub` is refused with ELOOP or
// ENOTDIR): what is written stays inside the data folder. Made (mode 0700) when missing and `create`. -1 on
// failure with errno set.
int openMailDirectory(const std::string& store, const std::string& folder, const char* sub, bool create)
{
    int fd = open(ceDataFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Only the data folder itself is made by path; the levels below it are made relative to an
    // open descriptor.
    if (fd < 0 && create && errno == ENOENT && makeDirectories(ceDataFolder()))
        fd = open(ceDataFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const std::string& part : {std::string("Mail"), store, folder, std::string(sub)}) {
        if (fd < 0) return -1;
        int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // EEXIST means another process made the directory after the first openat, so opening it
        // again is right.
        if (next < 0 && errno == ENOENT && create && (mkdirat(fd, part.c_str(), 0700) == 0 || errno == EEXIST))
            next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // close may change errno, which callers and the next turn's ENOENT test need from openat.
        const int saved = errno;
        close(fd);
        errno = saved;
        fd = next;
    }
    return fd;
}

// The file name after the last '/'.
std::string baseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// write may take fewer bytes than asked, so it goes on from where it stopped. A result of zero
// counts as failure, which keeps the loop from running forever.
bool writeAll(int fd, const std::string& bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::uint64_t messageBytesRead() { return g_messageBytesRead; }

bool readFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

// A result of part means that the cap was reached and more bytes follow. With headerOnly, a header
// whose end was found counts as whole although a body may follow.
MessageRead readMessageFile(const std::string& path, bool headerOnly, std::string& bytes, std::size_t limit)
{
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return MessageRead::failed;
    const std::size_t cap = headerOnly ? kMaxHeaderBytes : limit;
    MessageRead result = MessageRead::whole;
    char piece[65536];
    for (;;) {
        // A file of exactly cap bytes is whole: the probe reads nothing. One byte more makes it
        // part.
        if (bytes.size() >= cap) {
            // Read to the cap: whether anything follows decides between whole and part.
            char probe;
            ssize_t n;
            do n = read(fd, &probe, 1);
            while (n < 0 && errno == EINTR);
            if (n < 0) result = MessageRead::failed;
            if (n > 0) result = MessageRead::part;
            break;
        }
        const std::size_t want = std::min(sizeof piece, cap - bytes.size());
        const ssize_t n = read(fd, piece, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = MessageRead::failed;
            break;
        }
        if (n == 0) break;
        g_messageBytesRead += static_cast<std::uint64_t>(n);
        const std::size_t before = bytes.size();
        bytes.append(piece, static_cast<std::size_t>(n));
        if (headerOnly) {
            // The header ends at the first empty line (LF LF or LF CR LF); a body is not needed.
            const std::size_t from = before < 2 ? 0 : before - 2;
            // The longest end mark has three bytes, and two of them may have come with the piece
            // before, so the search backs up by two.
            std::size_t end = bytes.find("\n\n", from);
            const std::size_t crlf = bytes.find("\n\r\n", from);
            // In "A: b\r\n\r\nBody" the mark is found at 5, end becomes 6, and the resize to 8
            // keeps the empty line but not the body.
            if (crlf != std::string::npos && (end == std::string::npos || crlf < end)) end = crlf + 1;
            if (end != std::string::npos) {
                bytes.resize(end + 2);
                break;
            }
        }
    }
    close(fd);
    if (result == MessageRead::failed) bytes.clear();
    return result;
}

// Replaces the message of the same unique name, if the folder has one. With intoNew the flags are
// ignored, since names in new/ carry none.
bool writeMessage(const std::string& store, const std::string& folder, const std::string& unique,
                  const std::string& bytes, const std::string& flags, bool intoNew)
{
    // Each save writes a file of its own in tmp/ (created exclusively, private to the user, as mail programs
    // keep mail), makes it durable, and only then renames it into place; the folder is made durable after.
    const int tmpDir = openMailDirectory(store, folder, "tmp", true);
    // Each directory is opened only if the one before succeeded, so a valid curDir means that all
    // three are open.
    const int newDir = tmpDir < 0 ? -1 : openMailDirectory(store, folder, "new", true);
    const int curDir = newDir < 0 ? -1 : openMailDirectory(store, folder, "cur", true);
    bool ok = curDir >= 0;
    // Looked up before the rename, because afterwards two files could bear the same unique name.
    const auto old = ok ? findMessage({store, folder, unique}) : std::nullopt;
    const std::string tmpName = newUnique();
    if (ok) {
        const int fd = openat(tmpDir, tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        ok = fd >= 0;
        if (ok) {
            ok = writeAll(fd, bytes) && fsync(fd) == 0;
            // The file is closed whatever happened before, and a write error reported only by
            // close still fails the save.
            ok = close(fd) == 0 && ok;
            if (!ok) unlinkat(tmpDir, tmpName.c_str(), 0);
        }
    }
    const int targetDir = intoNew ? newDir : curDir;
    const std::string targetName = intoNew ? unique : unique + ":2," + sortedFlags(flags);
    if (ok && renameat(tmpDir, tmpName.c_str(), targetDir, targetName.c_str()) != 0) {
        unlinkat(tmpDir, tmpName.c_str(), 0);
        ok = false;
    }
    if (ok) ok = fsync(targetDir) == 0;
    // The old file goes last, so an interruption leaves two copies rather than none. If it had the
    // target name, the rename has already replaced it, and unlinking would delete the new message:
    // "u:2,D" saved again as "u:2,D" must stay, while "u:2,D" saved as "u:2,DS" leaves an old name
    // to remove.
    if (ok && old && !(old->inNew == intoNew && baseName(old->path) == targetName)) {
        unlinkat(old->inNew ? newDir : curDir, baseName(old->path).c_str(), 0);
        fsync(old->inNew ? newDir : curDir);
    }
    for (int fd : {tmpDir, newDir, curDir})
        if (fd >= 0) close(fd);
    return ok;
}

// The flags given replace the whole set, so pass those to be kept too. The caller's MessageFile
// still holds the old path afterwards and must be looked up again.
bool setFlags(const MessageFile& file, const std::string& store, const std::string& folder, const std::string& flags)
{
    const int fromDir = openMailDirectory(store, folder, file.inNew ? "new" : "cur", false);
    const int curDir = fromDir < 0 ? -1 : openMailDirectory(store, folder, "cur", true);
    const std::string from = baseName(file.path);
    const std::string target = file.unique + ":2," + sortedFlags(flags);
    bool ok = curDir >= 0;
    // A message in new/ is moved even without flags, from "u" to "u:2,". One already in cur/ under
    // the target name needs nothing.
    if (ok && !(target == from && !file.inNew))
        ok = renameat(fromDir, from.c_str(), curDir, target.c_str()) == 0 && fsync(curDir) == 0;
    for (int fd : {fromDir, curDir})
        if (fd >= 0) close(fd);
    return ok;
}

// The layout is "QXM1", one byte for the kind, then the names with a NUL between them. The folder
// "Inbox" of the store "home" takes 5 + 4 + 1 + 5 = 15 bytes.
std::string makeEntryId(EntryKind kind, const MessageRef& ref)
{
    std::string id = "QXM1";
    id += static_cast<char>(kind);
    id += ref.store;
    if (kind != EntryKind::Store) {
        id += '\0';
        id += ref.folder;
    }
    if (kind == EntryKind::Message) {
        id += '\0';
        id += ref.unique;
    }
    return id;
}

// The results count only when it returns true, since kind and ref may be partly filled before a
// later check fails.
bool parseEntryId(const BYTE* bytes, ULONG size, EntryKind& kind, MessageRef& ref)
{
    if (!bytes || size < 6 || size > 4096) return false;
    std::string_view id(reinterpret_cast<const char*>(bytes), size);
    if (id.substr(0, 4) != "QXM1") return false;
    char k = id[4];
    if (k != 'S' && k != 'F' && k != 'M') return false;
    kind = static_cast<EntryKind>(k);
    std::vector<std::string> parts(1);
    for (char c : id.substr(5)) {
        if (c == '\0') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    std::size_t want = kind == EntryKind::Store ? 1 : (kind == EntryKind::Folder ? 2 : 3);
    // The number of parts must match the kind exactly, so a folder id with a trailing NUL splits
    // into three parts and is refused.
    if (parts.size() != want || !validStoreName(parts[0])) return false;
    ref = MessageRef{parts[0], "", ""};
    if (want >= 2) {
        if (!validFolder(parts[1])) return false;
        ref.folder = parts[1];
    }
    if (want == 3) {
        const std::string& u = parts[2];
        // This part becomes a file name: a leading dot would hide it from listFolder, and a colon
        // would be read as the start of the flags.
        if (u.empty() || u[0] == '.' || u.find('/') != std::string::npos || u.find(':') != std::string::npos)
            return false;
        ref.unique = u;
    }
    return true;
}

}  // namespace ce::mail
