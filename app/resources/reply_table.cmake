# Writes the C++ string table of one string source: cmake -DSOURCE=... -DOUTPUT=... [-DNARROW=1] -P reply_table.cmake
# With NARROW the strings are stored as 8-bit text (type 0) and must be ASCII; otherwise as UTF-16 (type 1).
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
  if(NARROW)
    string(REGEX REPLACE "[ -~\t]" "" wide "${text}")
    if(NOT wide STREQUAL "")
      message(FATAL_ERROR "${SOURCE}: an 8-bit library holds ASCII text only: ${line}")
    endif()
    string(APPEND rows "    {${id}u, \"${text}\"},\n")
  else()
    string(APPEND rows "    {${id}u, u\"${text}\"},\n")
  endif()
endforeach()
if(NARROW)
  set(unit "char")
  set(type 0)
else()
  set(unit "char16_t")
  set(type 1)
endif()
file(WRITE ${OUTPUT} "// Generated from ${SOURCE}.
#include <cstdint>
#include <cstring>

namespace {
struct Reply {
    std::uint32_t id;
    const ${unit}* text;
};
const Reply kReplies[] = {
${rows}};
}  // namespace

// The text of the reply id as stored, cut to the buffer and terminated; its length in bytes without the
// terminator, 0 when there is no such reply.
extern \"C\" __attribute__((visibility(\"default\"))) std::uint32_t LoadString(std::uint32_t id, std::uint32_t* type,
                                                                           void* buffer, std::uint32_t bytes)
{
    for (const Reply& r : kReplies) {
        if (r.id != id) continue;
        if (type) *type = ${type};
        std::size_t units = 0;
        while (r.text[units]) ++units;
        const std::size_t size = sizeof(${unit});
        if (!buffer || bytes < size) return 0;
        std::size_t room = bytes / size - 1;
        if (units > room) units = room;
        std::memcpy(buffer, r.text, units * size);
        std::memset(static_cast<char*>(buffer) + units * size, 0, size);
        return static_cast<std::uint32_t>(units * size);
    }
    return 0;
}
")
