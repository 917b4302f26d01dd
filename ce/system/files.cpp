// Files of the stand-in: device paths under CE_ROOT, file handles, file search.
#include "ce/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "files_internal.h"
#include "settings.h"
#include "system_objects.h"
#include "text_utf.h"

namespace ce::sys {

namespace {

// Carries out Win32-style file calls with POSIX ones. A device path first goes through hostPath,
// which resolves it component by component under the root folder. openFile and FindFirstFileW then
// wrap what they opened or collected in a FileObject or FindObject and register it with addObject;
// later calls get the object back from its handle with lookupObject and the expected kind.
// Failures leave a code in SetLastError, and for a failed open or unlink errnoToError derives it
// from errno.
bool hostExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` without regard to case (the first in name order).
bool findNoCase(const std::string& folder, const std::string& name, std::string& found)
{
    // An empty folder stands for the host's root, because hostPath builds its paths as a prefix
    // plus "/" and a name.
    DIR* d = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (!d) return false;
    bool any = false;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        // readdir promises no order, so the smallest name by bytes wins: with "README" and
        // "Readme" present, "readme" finds "README".
        if (equalNoCaseUtf8(n, name) && (!any || n < found)) {
            found.swap(n);
            any = true;
        }
    }
    ::closedir(d);
    return any;
}

// A search in progress: `entries` is the snapshot taken by FindFirstFileW, and `next` is the index
// FindNextFileW hands out next, at most entries.size().
struct FindObject : ce::kernel::Object {
    FindObject() : Object(kFindKind) {}
    std::vector<WIN32_FIND_DATAW> entries;
    std::size_t next = 0;
};

// Matches greedily with one point of return: a '*' first stands for nothing, and each later
// mismatch makes the latest '*' take one more unit and tries again from there. With "*.txt" and
// "a.b.txt" the first '.' fits but 't' fails on 'b', so the '*' grows until it covers "a.b" and
// the rest fits. An empty pattern matches no name.
bool matchPattern(std::u16string_view pattern, std::u16string_view name)
{
    // "*.*" means everything, even a name without a dot, which the loop below would refuse.
    if (pattern == u"*.*" || pattern == u"*") return true;
    std::size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || foldCase(pattern[p]) == foldCase(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

FILETIME fileTime(const struct timespec& ts)
{
    // 100 ns units since January 1, 1601.
    constexpr std::uint64_t kEpochDelta = 116444736000000000ull;
    // A time of 1 s and 550 ns adds 10000000 + 5 ticks; the remainder below 100 ns is dropped.
    std::uint64_t t = kEpochDelta + static_cast<std::uint64_t>(ts.tv_sec) * 10000000ull +
        static_cast<std::uint64_t>(ts.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

HANDLE openFile(LPCWSTR path, DWORD access, DWORD creation)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    bool read = (access & GENERIC_READ) != 0, write = (access & GENERIC_WRITE) != 0;
    flags |= write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (creation) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    // POSIX leaves O_TRUNC without write access undefined, so the request is refused before the
    // host file is touched.
    if ((flags & O_TRUNC) && !write) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    std::string host = ce::hostPath(view16(path));
    struct stat st;
    // This has to be asked before the open, which may itself create the file; the answer chooses
    // the last error set at the end.
    bool existed = ::stat(host.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int fd = ::open(host.c_str(), flags, 0666);
    if (fd < 0) {
        SetLastError(errnoToError(errno, host));
        return INVALID_HANDLE_VALUE;
    }
    // From here the object owns the descriptor, and its destructor closes it.
    auto file = std::make_shared<FileObject>();
    file->fd = fd;
    file->readable = read;
    file->writable = write;
    HANDLE h = addObject(file);
    // The last error is set on success too: CREATE_ALWAYS or OPEN_ALWAYS on an existing file
    // returns a valid handle together with ERROR_ALREADY_EXISTS.
    SetLastError(existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                   : ERROR_SUCCESS);
    return h;
}

}  // namespace

FileObject::~FileObject()
{
    if (fd >= 0) ::close(fd);
}

DWORD errnoToError(int err, const std::string& hostPathName)
{
    switch (err) {
    case ENOENT: {
        // ENOENT does not tell which part of the path is missing, so the parent is probed: for
        // "/r/a/b.txt" a missing "/r/a" gives ERROR_PATH_NOT_FOUND, an existing one
        // ERROR_FILE_NOT_FOUND. An empty parent is the host's root and needs no probe.
        std::size_t slash = hostPathName.rfind('/');
        std::string parent = slash == std::string::npos ? std::string(".") : hostPathName.substr(0, slash);
        struct stat st;
        if (!parent.empty() && (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return ERROR_PATH_NOT_FOUND;
        return ERROR_FILE_NOT_FOUND;
    }
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_PARAMETER;
    }
}

}  // namespace ce::sys

using ce::sys::FileObject;
using ce::sys::FindObject;
using ce::sys::kFileKind;
using ce::sys::kFindKind;
using ce::sys::lookupObject;

// Splits at either separator and resolves each component against the ones already settled, so the
// folders before it have their host spelling when it is looked up. With root "/r" holding
// "Windows", "\windows\new.txt" becomes "/r/Windows/new.txt". Empty and "." components vanish, so
// an empty path gives the root itself.
std::string ce::hostPath(std::u16string_view devicePath)
{
    std::string root = ce::sys::rootFolder();
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= devicePath.size()) {
        std::size_t j = i;
        while (j < devicePath.size() && devicePath[j] != u'\\' && devicePath[j] != u'/') ++j;
        std::u16string_view comp = devicePath.substr(i, j - i);
        i = j + 1;
        if (comp.empty() || comp == u".") continue;
        if (comp == u"..") {
            // ".." works on the text alone and stops at the root: "\..\..\a" resolves like "\a".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        std::string folder = root;
        for (const std::string& p : parts) folder += "/" + p;
        std::string name = ce::sys::toUtf8(comp);
        std::string found;
        // An exact match wins over one that differs in case. A name found neither way stays as
        // given, so a file about to be created gets the caller's spelling.
        if (!ce::sys::hostExists(folder + "/" + name) && ce::sys::findNoCase(folder, name, found)) name = found;
        parts.push_back(name);
    }
    std::string out = root;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? std::string("/") : out;
}

// Only path, access and creation count; the share mode, security attributes, flags and template
// handle are ignored.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD, HANDLE)
{
    return ce::sys::openFile(path, access, creation);
}

HANDLE CreateFileForMappingW(LPCWSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD, HANDLE)
{
    return ce::sys::openFile(path, access, creation);
}

// Reads until the buffer is full or the file ends, since one host read may return less than asked.
// Reaching the end is success with a smaller count, 0 if nothing was left; on failure the count
// stays 0.
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytes, DWORD* bytesRead, void*)
{
    if (bytesRead) *bytesRead = 0;
    auto f = lookupObject<FileObject>(file, kFileKind);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!f->readable || (!buffer && bytes)) {
        SetLastError(f->readable ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    while (done < bytes) {
        ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (bytesRead) *bytesRead = done;
    return TRUE;
}

// Repeats the host write until all bytes are taken. Unlike ReadFile it reports the bytes done so
// far when it fails midway.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytes, DWORD* bytesWritten, void*)
{
    if (bytesWritten) *bytesWritten = 0;
    auto f = lookupObject<FileObject>(file, kFileKind);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!f->writable || (!buffer && bytes)) {
        SetLastError(f->writable ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    while (done < bytes) {
        ssize_t n = ::write(f->fd, static_cast<const char*>(buffer) + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            SetLastError(errno == ENOSPC ? ERROR_NOT_ENOUGH_MEMORY : ERROR_ACCESS_DENIED);
            if (bytesWritten) *bytesWritten = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten) *bytesWritten = done;
    return TRUE;
}

// Splits the size in two halves: 4294967301 bytes give a high half of 1 and return 5.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh)
{
    auto f = lookupObject<FileObject>(file, kFileKind);
    struct stat st;
    if (!f || ::fstat(f->fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<std::uint64_t>(st.st_size);
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE, so the cleared last error is what tells
    // such a size from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL DeleteFileW(LPCWSTR path)
{
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string host = ce::hostPath(ce::sys::view16(path));
    struct stat st;
    // lstat does not follow links, so a link to a folder passes this check and unlink removes the
    // link, not its target.
    if (::lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(host.c_str()) != 0) {
        SetLastError(ce::sys::errnoToError(errno, host));
        return FALSE;
    }
    return TRUE;
}

// Collects all matches at once, so later changes to the folder do not disturb the search.
// Wildcards work in the last component only: "\Windows\*.dll" looks for "*.dll" in "\Windows", and
// a pattern without a separator searches the root.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string_view full = ce::sys::view16(pattern);
    std::size_t sep = full.find_last_of(u"\\/");
    std::u16string_view folder = sep == std::u16string_view::npos ? std::u16string_view() : full.substr(0, sep);
    std::u16string_view last = sep == std::u16string_view::npos ? full : full.substr(sep + 1);
    std::string host = ce::hostPath(folder);
    DIR* d = ::opendir(host.c_str());
    if (!d) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    std::vector<std::pair<std::u16string, WIN32_FIND_DATAW>> found;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::u16string name = ce::sys::toUtf16(n);
        // The length is counted in UTF-16 units and must leave room for the terminator in
        // cFileName.
        if (name.size() >= static_cast<std::size_t>(MAX_PATH) || !ce::sys::matchPattern(last, name)) continue;
        struct stat st;
        if (::stat((host + "/" + n).c_str(), &st) != 0) continue;  // a dangling link is no entry
        WIN32_FIND_DATAW fd{};
        fd.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        if (::access((host + "/" + n).c_str(), W_OK) != 0) fd.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
        fd.ftCreationTime = ce::sys::fileTime(st.st_ctim);
        fd.ftLastAccessTime = ce::sys::fileTime(st.st_atim);
        fd.ftLastWriteTime = ce::sys::fileTime(st.st_mtim);
        // Both arms convert to 64 bits, which the shift by 32 needs.
        auto size = S_ISDIR(st.st_mode) ? 0u : static_cast<std::uint64_t>(st.st_size);
        fd.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        fd.nFileSizeLow = static_cast<DWORD>(size);
        std::copy(name.begin(), name.end(), fd.cFileName);
        fd.cFileName[name.size()] = 0;
        found.emplace_back(std::move(name), fd);
    }
    ::closedir(d);
    if (found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Gives a repeatable order by UTF-16 unit, in which "B" comes before "a".
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& f : found) find->entries.push_back(f.second);
    *data = find->entries[0];
    // Entry 0 has already gone to the caller.
    find->next = 1;
    return ce::sys::addObject(find);
}

// Hands out the snapshot one entry at a time. With three matches, two calls succeed after
// FindFirstFileW; the third and later ones fail with ERROR_NO_MORE_FILES and leave `data`
// untouched.
BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data)
{
    auto find = lookupObject<FindObject>(handle, kFindKind);
    if (!find || !data) {
        SetLastError(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A search belongs to one caller at a time, as on the device.
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = find->entries[find->next++];
    return TRUE;
}

// Looks the handle up as a search first, so that CloseHandle is reached only for a kFindKind
// object.
BOOL FindClose(HANDLE handle)
{
    if (!lookupObject<FindObject>(handle, kFindKind)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(handle);
}
