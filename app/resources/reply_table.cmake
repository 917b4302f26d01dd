# Writes the C++ string table of one spoken-reply source: cmake -DSOURCE=... -DOUTPUT=... -P reply_table.cmake
file(STRINGS ${SOURCE} lines ENCODING UTF-8)
set(rows "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([0-9]+)[ \t]+(.*)$")
    message(FATAL_ERROR "${SOURCE}: not a reply line: ${line}")
  endif()
  set(id ${CMAKE_MATCH_1})
  set(text "${CMAKE_MATCH_2}")
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(APPEND rows "    {${id}u, u\"${text}\"},\n")
endforeach()
file(WRITE ${OUTPUT} "// Generated from ${SOURCE}.
#include <cstdint>
#include <cstring>

namespace {
struct Reply {
    std::uint32_t id;
    const char16_t* text;
};
const Reply kReplies[] = {
${rows}};
}  // namespace

// The text of the reply id as UTF-16, cut to the buffer and terminated; its length in bytes without the
// terminator, 0 when there is no such reply.
extern \"C\" __attribute__((visibility(\"default\"))) std::uint32_t LoadString(std::uint32_t id, std::uint32_t* type,
                                                                           void* buffer, std::uint32_t bytes)
{
    for (const Reply& r : kReplies) {
        if (r.id != id) continue;
        if (type) *type = 1;
        std::size_t units = 0;
        while (r.text[units]) ++units;
        if (!buffer || bytes < 2) return 0;
        std::size_t room = bytes / 2 - 1;
        if (units > room) units = room;
        std::memcpy(buffer, r.text, units * 2);
        std::memset(static_cast<char*>(buffer) + units * 2, 0, 2);
        return static_cast<std::uint32_t>(units * 2);
    }
    return 0;
}
")
