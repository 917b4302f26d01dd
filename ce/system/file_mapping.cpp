// File mapping of the stand-in: mapping objects over open files and views mapped with mmap.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <unordered_map>

#include "ce/files.h"
#include "files_internal.h"
#include "text_utf.h"

namespace ce::sys {

namespace {

// A mapping object. `fd` is its own duplicate of the file's descriptor, so the mapping outlives the file
// handle; `size` is the mapping's size in bytes (never beyond the file's size).
struct MappingObject : ce::kernel::Object {
    MappingObject() : Object(kMappingKind) {}
    ~MappingObject() override
    {
        // The descriptor is still -1 when duplicating it failed. Views already mapped stay valid
        // after the close, as mmap does not need the descriptor any more.
        if (fd >= 0) ::close(fd);
    }
    int fd = -1;
    // Fixed at creation from the page protection; MapViewOfFile refuses write access without it.
    bool writable = false;
    std::uint64_t size = 0;
    std::u16string mappingName;
};

// A mapped view: its length and the mapping it keeps alive. Keyed by the view's base address.
struct View {
    // In bytes as requested, not rounded up to whole pages.
    std::size_t length;
    // While a view holds this reference, the mapping's name can still be found by
    // CreateFileMappingW.
    std::shared_ptr<MappingObject> mapping;
};

// The lock guards both tables. Creating, mapping, unmapping and flushing share this one state.
struct MappingState {
    std::mutex lock;
    // Ordered by address, which viewAt relies on.
    std::map<std::uintptr_t, View> views;
    // Weak, so a name alone keeps no mapping alive. An expired entry is ignored and gets replaced
    // when the name is used again.
    std::unordered_map<std::u16string, std::weak_ptr<MappingObject>> names;
};

MappingState& state()
{
    static MappingState* s = new MappingState;  // never destroyed: views may be unmapped during exit
    return *s;
}

std::size_t pageSize()
{
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// The view that holds `address`, with the state lock held; views.end() when none.
std::map<std::uintptr_t, View>::iterator viewAt(MappingState& s, std::uintptr_t address)
{
    // Finds the first view that starts after the address, so the one before it is the only
    // candidate. With a view at 0x10000 of length 100, 0x10063 is inside and 0x10064 is not.
    auto it = s.views.upper_bound(address);
    if (it == s.views.begin()) return s.views.end();
    --it;
    if (address >= it->first + it->second.length) return s.views.end();
    return it;
}

}  // namespace

}  // namespace ce::sys

using ce::sys::MappingObject;

// A name that is still in use returns a handle to the existing mapping, before the file,
// protection and size arguments are looked at. Otherwise a new mapping is built over the file.
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name)
{
    auto& s = ce::sys::state();
    std::u16string mappingName(ce::sys::view16(name));
    if (!mappingName.empty()) {
        std::lock_guard<std::mutex> lk(s.lock);
        auto it = s.names.find(mappingName);
        if (it != s.names.end()) {
            if (auto existing = it->second.lock()) {
                HANDLE h = ce::sys::addObject(existing);
                // The call has succeeded here; this code is how a caller tells an opened mapping
                // from a new one.
                SetLastError(ERROR_ALREADY_EXISTS);
                return h;
            }
        }
    }
    auto f = ce::sys::lookupObject<ce::sys::FileObject>(file, ce::sys::kFileKind);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    bool writable = protect == PAGE_READWRITE;
    if (protect != PAGE_READONLY && protect != PAGE_READWRITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Read access is needed for writable mappings too, since their views are mapped for reading
    // and writing.
    if (!f->readable || (writable && !f->writable)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    struct stat st;
    if (::fstat(f->fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t size = (static_cast<std::uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    // Size 0 means the whole file. An empty file leaves it at 0 and is refused, as there is
    // nothing to map.
    if (size == 0) size = fileSize;
    if (size == 0) {
        SetLastError(ERROR_FILE_INVALID);
        return nullptr;
    }
    // A writable mapping grows the file to the requested size, because touching mapped pages
    // beyond the end of a file raises SIGBUS. A read-only one cannot grow it and fails.
    if (size > fileSize) {
        if (!writable) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (::ftruncate(f->fd, static_cast<off_t>(size)) != 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    auto mapping = std::make_shared<MappingObject>();
    // The duplicate is closed on exec, so a program started later does not inherit it.
    mapping->fd = ::fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
    if (mapping->fd < 0) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return nullptr;
    }
    mapping->writable = writable;
    mapping->size = size;
    mapping->mappingName = mappingName;
    if (!mappingName.empty()) {
        std::lock_guard<std::mutex> lk(s.lock);
        s.names[mappingName] = mapping;
    }
    HANDLE h = ce::sys::addObject(mapping);
    // Clears any earlier ERROR_ALREADY_EXISTS, so the caller sees this mapping as new.
    SetLastError(ERROR_SUCCESS);
    return h;
}

void* MapViewOfFile(HANDLE mappingHandle, DWORD access, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes)
{
    auto mapping = ce::sys::lookupObject<MappingObject>(mappingHandle, ce::sys::kMappingKind);
    if (!mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    bool write = (access & FILE_MAP_WRITE) != 0;
    if (write && !mapping->writable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
    // mmap takes only page-aligned offsets: with 4096-byte pages, 4096 passes and 5000 fails. The
    // offset being below the size also keeps the subtractions below from wrapping.
    if (offset % ce::sys::pageSize() != 0 || offset >= mapping->size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::uint64_t length = bytes == 0 ? mapping->size - offset : bytes;
    // Compares with the remaining size instead of adding offset and length, which could overflow.
    if (length > mapping->size - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Shared mapping makes writes reach the file and other views of it.
    void* view = ::mmap(nullptr, static_cast<std::size_t>(length), write ? PROT_READ | PROT_WRITE : PROT_READ,
                        MAP_SHARED, mapping->fd, static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto& s = ce::sys::state();
    std::lock_guard<std::mutex> lk(s.lock);
    s.views[reinterpret_cast<std::uintptr_t>(view)] = ce::sys::View{static_cast<std::size_t>(length), mapping};
    return view;
}

BOOL UnmapViewOfFile(const void* view)
{
    auto& s = ce::sys::state();
    std::shared_ptr<MappingObject> mapping;  // released after the lock
    std::lock_guard<std::mutex> lk(s.lock);
    // Only the exact base address is accepted, unlike FlushViewOfFile, which takes an address
    // inside a view.
    auto it = s.views.find(reinterpret_cast<std::uintptr_t>(view));
    if (it == s.views.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ::munmap(const_cast<void*>(view), it->second.length);
    // Moved out so that erasing the entry cannot destroy the mapping, and close its descriptor,
    // under the lock.
    mapping = std::move(it->second.mapping);
    s.views.erase(it);
    return TRUE;
}

BOOL FlushViewOfFile(const void* address, std::size_t bytes)
{
    auto& s = ce::sys::state();
    // Held through msync, so UnmapViewOfFile cannot remove the view meanwhile.
    std::lock_guard<std::mutex> lk(s.lock);
    auto a = reinterpret_cast<std::uintptr_t>(address);
    auto it = ce::sys::viewAt(s, a);
    if (it == s.views.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::uintptr_t end = it->first + it->second.length;
    // Zero or too many bytes means up to the view's end; comparing with end - a avoids overflow.
    std::uintptr_t stop = (bytes == 0 || bytes > end - a) ? end : a + bytes;
    // msync needs a page-aligned start. With 4096-byte pages, 100 bytes at base + 5000 sync from
    // base + 4096 to base + 5100.
    std::uintptr_t start = a - (a - it->first) % ce::sys::pageSize();
    if (::msync(reinterpret_cast<void*>(start), stop - start, MS_SYNC) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}
