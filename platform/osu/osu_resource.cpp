// String resources through a resource library's "LoadString" export, and library loading.
#include "osu/osu_resource.h"

#include <cstring>
#include <mutex>
#include <string>

#include "ce/codepage.h"

namespace {

// The module last used and its export. Guarded by `lock`: strings are loaded from several threads.
struct ExportCache {
    std::mutex lock;
    HMODULE module = nullptr;
    OsuLoadStringExport loadString = nullptr;
};

ExportCache& cache()
{
    static ExportCache c;
    return c;
}

bool isUtf16(std::uint32_t type) { return type == kOsuStringUtf16; }
std::uint32_t terminatorBytes(std::uint32_t type) { return isUtf16(type) ? 2 : 1; }
std::uint64_t result(std::uint32_t type, std::uint32_t length)
{
    return (static_cast<std::uint64_t>(type) << 32) | length;
}

// Converts `bytes` bytes of text of type `from` into the buffer in the other type, bounded by the buffer and
// terminated inside it. Returns the converted length in bytes without the terminator.
std::uint32_t convertInto(const std::string& text, std::uint32_t from, void* buffer, std::uint32_t bufferBytes)
{
    std::memset(buffer, 0, bufferBytes);
    if (isUtf16(from)) {
        int units = static_cast<int>(text.size() / 2);
        std::u16string wide(static_cast<std::size_t>(units), u'\0');
        std::memcpy(wide.data(), text.data(), static_cast<std::size_t>(units) * 2);
        if (units == 0) return 0;
        int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
        std::string narrow(static_cast<std::size_t>(needed), '\0');
        WideCharToMultiByte(CP_ACP, 0, wide.data(), units, narrow.data(), needed, nullptr, nullptr);
        std::size_t n = narrow.size() < bufferBytes - 1 ? narrow.size() : bufferBytes - 1;
        std::memcpy(buffer, narrow.data(), n);
        return static_cast<std::uint32_t>(n);
    }
    if (text.empty() || bufferBytes < 2) return 0;
    int needed = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string wide(static_cast<std::size_t>(needed), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), needed);
    std::size_t room = bufferBytes / 2 - 1;
    std::size_t n = wide.size() < room ? wide.size() : room;
    if (n > 0 && n < wide.size() && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF) --n;  // keep pairs whole
    std::memcpy(buffer, wide.data(), n * 2);
    return static_cast<std::uint32_t>(n * 2);
}

}  // namespace

std::uint64_t OsuLoadString(HMODULE module, std::uint32_t stringId, std::uint32_t* type, void* buffer,
                            std::uint32_t bufferBytes)
{
    std::uint32_t requested = (!type || *type == kOsuStringDefault) ? kOsuStringUtf16 : *type;
    if (buffer) std::memset(buffer, 0, bufferBytes);
    OsuLoadStringExport loadString;
    {
        ExportCache& c = cache();
        std::lock_guard<std::mutex> lk(c.lock);
        if (module != c.module || !c.loadString) {
            c.module = module;
            c.loadString = reinterpret_cast<OsuLoadStringExport>(GetProcAddress(module, "LoadString"));
        }
        loadString = c.loadString;
    }
    if (!loadString || !buffer || bufferBytes < 2) {
        if (type) *type = kOsuStringUtf16;
        return result(kOsuStringUtf16, 0);
    }
    std::uint32_t stored = requested;
    std::uint32_t length = loadString(stringId, &stored, buffer, bufferBytes);
    if (length == 0) {
        if (type) *type = stored;
        return result(stored, 0);
    }
    // The text and its terminator must lie inside the buffer, whatever the library answered.
    std::uint32_t room = bufferBytes - terminatorBytes(stored);
    if (length > room) length = room;
    if (isUtf16(stored)) length &= ~1u;
    std::uint32_t delivered = stored;
    if (requested != kOsuStringAsStored && isUtf16(requested) != isUtf16(stored)) {
        std::string text(static_cast<const char*>(buffer), length);
        length = convertInto(text, stored, buffer, bufferBytes);
        delivered = requested;
    } else {
        std::memset(static_cast<char*>(buffer) + length, 0, bufferBytes - length);
    }
    if (length > 0) length += terminatorBytes(delivered);
    if (type) *type = delivered;
    return result(delivered, length);
}

std::uint64_t OsuGetTtsString(HMODULE module, std::uint32_t stringId, std::uint32_t* type, void* buffer,
                              std::uint32_t bufferBytes)
{
    std::uint32_t asStored = kOsuStringAsStored;
    std::uint64_t r = OsuLoadString(module, stringId, &asStored, buffer, bufferBytes);
    if (type) *type = asStored;
    return r;
}

HMODULE OsuLoadLibrary(const char16_t* fileName) { return LoadLibraryW(fileName); }

BOOL OsuFreeLibrary(HMODULE module)
{
    {
        // A freed library may be unloaded and its handle given to another: forget its export.
        ExportCache& c = cache();
        std::lock_guard<std::mutex> lk(c.lock);
        if (c.module == module) {
            c.module = nullptr;
            c.loadString = nullptr;
        }
    }
    return FreeLibrary(module);
}

FARPROC OsuGetProcAddress(HMODULE module, const char16_t* functionName)
{
    if (!functionName) return GetProcAddress(module, nullptr);
    std::string name;
    for (const char16_t* p = functionName; *p; ++p) {
        if (*p > 0x7F) {
            SetLastError(ERROR_PROC_NOT_FOUND);  // export names are ASCII
            return nullptr;
        }
        name.push_back(static_cast<char>(*p));
    }
    return GetProcAddress(module, name.c_str());
}
