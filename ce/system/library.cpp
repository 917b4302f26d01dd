// Library loading of the stand-in over the host's dynamic loader.
#include "ce/library.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "ce/files.h"
#include "text_utf.h"

namespace {

// Loads not yet freed, per loader handle (the loader hands out one handle per library).
struct Loaded {
    std::mutex lock;
    // An entry exists only while its count is above zero; FreeLibrary and GetProcAddress take a
    // missing entry as an invalid handle.
    std::unordered_map<void*, unsigned> counts;
};

Loaded& loaded()
{
    // Never deleted, so the table can still be used while static objects are destroyed at exit.
    static Loaded* l = new Loaded;
    return *l;
}

std::string programFolder()
{
    char buf[4096];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool isFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR fileName)
{
    std::u16string_view name = ce::sys::view16(fileName);
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string path;
    if (name.find_first_of(u"\\/") != std::u16string_view::npos) {
        path = ce::hostPath(name);
    } else {
        // The program's folder (a build), the installed tree's library folder beside it, then \Windows.
        const std::string folder = programFolder(), file = ce::sys::toUtf8(name);
        path.clear();
        if (!folder.empty()) {
            // The first candidate that is a regular file wins.
            for (const std::string& candidate : {folder + "/" + file, folder + "/../lib/quintara/" + file})
                if (path.empty() && isFile(candidate)) path = candidate;
        }
        if (path.empty()) path = ce::hostPath(u"\\Windows\\" + std::u16string(name));
    }
    if (!isFile(path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // RTLD_NOW makes unresolved symbols fail here, not at a later call; RTLD_LOCAL keeps the
    // library's symbols from resolving those of libraries loaded later.
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    auto& l = loaded();
    std::lock_guard<std::mutex> lk(l.lock);
    // Loading the same library twice gives the same handle with a count of 2, so it takes two
    // FreeLibrary calls to drop the entry.
    ++l.counts[h];
    return static_cast<HMODULE>(h);
}

BOOL FreeLibrary(HMODULE module)
{
    auto& l = loaded();
    std::lock_guard<std::mutex> lk(l.lock);
    auto it = l.counts.find(module);
    if (it == l.counts.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Each counted load is paired with one dlclose. Erasing at zero makes a further FreeLibrary
    // fail without passing a stale handle to the loader.
    if (--it->second == 0) l.counts.erase(it);
    ::dlclose(module);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, const char* procName)
{
    {
        // The lock covers the table lookup only.
        auto& l = loaded();
        std::lock_guard<std::mutex> lk(l.lock);
        if (!l.counts.count(module)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    if (!procName) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* p = ::dlsym(module, procName);
    // A symbol whose address is null is also reported as not found.
    if (!p) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(p);
}
