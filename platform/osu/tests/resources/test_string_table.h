// The string table of the test resource library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace osu_test {

// One string: its id, its type (1 UTF-16, 0 8-bit text in code page 1252) and its text as stored (UTF-16
// in `wide`, 8-bit in `narrow`; the other is null).
struct TestString {
    std::uint32_t id;
    std::uint32_t type;
    const char16_t* wide;
    const char* narrow;
};

extern const TestString kTestStrings[];
extern const std::size_t kTestStringCount;

}  // namespace osu_test
