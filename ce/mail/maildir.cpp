// Maildir folders of the mail stores: listing, finding, writing through tmp/, flags in file names.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "ce/data_folder.h"
#include "ce/registry.h"
#include "mail_internal.h"

namespace ce::mail {

namespace {

bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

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

std::string sortedFlags(std::string flags)
{
    std::sort(flags.begin(), flags.end());
    flags.erase(std::unique(flags.begin(), flags.end()), flags.end());
    return flags;
}

}  // namespace

std::string mailRoot() { return ceDataFolder() + "/Mail"; }

std::string folderPath(const std::string& store, const std::string& folder)
{
    return mailRoot() + "/" + store + "/" + folder;
}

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

std::string currentService()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Inbox\\Settings", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";
    char16_t buffer[128] = {};
    DWORD size = sizeof buffer - sizeof(char16_t);
    DWORD type = 0;
    std::string name;
    if (RegQueryValueExW(key, u"CurSvc", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
        name = utf8(buffer);
    RegCloseKey(key);
    return validStoreName(name) ? name : "";
}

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
    if (dot == std::string::npos || dot == 0 || dot > 12) return fileTime;
    long long seconds = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (unique[i] < '0' || unique[i] > '9') return fileTime;
        seconds = seconds * 10 + (unique[i] - '0');
    }
    if (seconds < 631152000LL || seconds > fileTime + 86400) return fileTime;
    return seconds;
}

}  // namespace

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
            if (stat(f.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            f.mtime = static_cast<long long>(st.st_mtime);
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

std::optional<MessageFile> findMessage(const MessageRef& ref)
{
    for (auto& f : listFolder(ref.store, ref.folder)) {
        if (f.unique == ref.unique) return f;
    }
    return std::nullopt;
}

std::string newUnique()
{
    static std::atomic<unsigned> counter{0};
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string h;
    for (char* p = host; *p; ++p) {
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

bool readFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

bool writeMessage(const std::string& store, const std::string& folder, const std::string& unique,
                  const std::string& bytes, const std::string& flags, bool intoNew)
{
    std::string base = folderPath(store, folder);
    for (const char* sub : {"/tmp", "/new", "/cur"}) {
        if (!makeDirectories(base + sub)) return false;
    }
    auto old = findMessage({store, folder, unique});
    std::string tmp = base + "/tmp/" + unique;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::string target = intoNew ? base + "/new/" + unique : base + "/cur/" + unique + ":2," + sortedFlags(flags);
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    if (old && old->path != target) std::remove(old->path.c_str());
    return true;
}

bool setFlags(const MessageFile& file, const std::string& store, const std::string& folder, const std::string& flags)
{
    std::string base = folderPath(store, folder);
    if (!makeDirectories(base + "/cur")) return false;
    std::string target = base + "/cur/" + file.unique + ":2," + sortedFlags(flags);
    if (target == file.path) return true;
    return std::rename(file.path.c_str(), target.c_str()) == 0;
}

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
    if (parts.size() != want || !validStoreName(parts[0])) return false;
    ref = MessageRef{parts[0], "", ""};
    if (want >= 2) {
        if (!validFolder(parts[1])) return false;
        ref.folder = parts[1];
    }
    if (want == 3) {
        const std::string& u = parts[2];
        if (u.empty() || u[0] == '.' || u.find('/') != std::string::npos || u.find(':') != std::string::npos)
            return false;
        ref.unique = u;
    }
    return true;
}

}  // namespace ce::mail
