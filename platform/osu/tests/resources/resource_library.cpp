// A resource library for the tests: exports "LoadString" over the test string table, as the system's
// resource libraries do (length in bytes without the terminator, 0 for no such string; the text is cut to
// the buffer and always terminated inside it).
#include <cstdint>
#include <cstring>

#include "test_string_table.h"

extern "C" __attribute__((visibility("default"))) std::uint32_t LoadString(std::uint32_t id, std::uint32_t* type,
                                                                           void* buffer, std::uint32_t bytes)
{
    for (std::size_t i = 0; i < osu_test::kTestStringCount; ++i) {
        const osu_test::TestString& s = osu_test::kTestStrings[i];
        if (s.id != id) continue;
        if (type) *type = s.type;
        std::size_t unit = s.type == 1 ? 2 : 1;
        std::size_t units = 0;
        if (s.type == 1) {
            while (s.wide[units]) ++units;
        } else {
            units = std::strlen(s.narrow);
        }
        if (!buffer || bytes < unit) return 0;
        std::size_t room = bytes / unit - 1;
        if (units > room) units = room;
        std::memcpy(buffer, s.type == 1 ? static_cast<const void*>(s.wide) : s.narrow, units * unit);
        std::memset(static_cast<char*>(buffer) + units * unit, 0, unit);
        return static_cast<std::uint32_t>(units * unit);
    }
    return 0;
}
