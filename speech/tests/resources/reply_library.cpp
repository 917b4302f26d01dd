// The spoken-reply library of the dialog tests: exports "LoadString" as reply libraries do (length in bytes
// without the terminator, 0 for no such string; the text cut to the buffer and always terminated).
#include <cstdint>
#include <cstring>

namespace {

struct Reply {
    std::uint32_t id;
    std::uint32_t type;  // 1 UTF-16, 0 8-bit
    const char* narrow;
    const char16_t* wide;
};

// 8-bit replies serve the single-byte locales, UTF-16 ones the others.
const Reply kReplies[] = {
    {0, 0, "Sorry, say that again.", nullptr},
    {1, 0, "Please repeat.", nullptr},
    {2, 0, "I did not understand.", nullptr},
    {10, 0, "Call %1 at %2.", nullptr},
    {11, 0, "%1 and %1", nullptr},
    {12, 0, "a%0b%xc%", nullptr},
    {13, 0, "Hello.", nullptr},
    {14, 0, "Status", nullptr},
    {15, 0, "%3 then % 1.", nullptr},
    {20, 1, nullptr, u"Call %1 at %2."},
    {21, 1, nullptr, u"Hi %1"},
    {30, 0, "Alpha%Beta%", nullptr},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) std::uint32_t LoadString(std::uint32_t id, std::uint32_t* type,
                                                                           void* buffer, std::uint32_t bytes)
{
    for (const Reply& r : kReplies) {
        if (r.id != id) continue;
        if (type) *type = r.type;
        const std::size_t unit = r.type == 1 ? 2 : 1;
        std::size_t units = 0;
        if (r.type == 1) {
            while (r.wide[units]) ++units;
        } else {
            units = std::strlen(r.narrow);
        }
        if (!buffer || bytes < unit) return 0;
        const std::size_t room = bytes / unit - 1;
        if (units > room) units = room;
        std::memcpy(buffer, r.type == 1 ? static_cast<const void*>(r.wide) : r.narrow, units * unit);
        std::memset(static_cast<char*>(buffer) + units * unit, 0, unit);
        return static_cast<std::uint32_t>(units * unit);
    }
    return 0;
}
