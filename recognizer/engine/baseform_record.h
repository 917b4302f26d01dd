// Baseform records as hosts store them in their word-list files, read with every count, offset and
// terminator checked against the record's size before any phone is used.
//   0 u16 magic 0x4642 ("BF")   2 model letter (lower case)   3 form: 0 phone indexes, 1 phone text
//   4 u32 N baseforms (form 0)   8 u32 L bytes after byte 11 (the record is 12 + L bytes)
//   form 0: 12 N u32 offsets, counted from the end of that table, of 16-bit phone strings ended by 0xFFFF
//   form 1: 12 the phone text, NUL-terminated
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The interface's code for a record that is refused.
inline constexpr int32_t kEseBaseformRecordRefused = 71;

struct EseBaseformRecord {
    int32_t form = 0;
    std::vector<std::vector<int16_t>> baseforms;  // form 0: each ended by -1
    std::string text;  // form 1
};

// 0 and the record's contents, or kEseBaseformRecordRefused for a record that is too short, has another
// magic or model letter, an unknown form, no baseform, a length, offset or string outside the record, or
// a string or text without its terminator, or a phone above 0x7FFF; -10 out of memory.
int32_t eseReadBaseformRecord(const uint8_t* record, uint32_t size, char modelLetter, EseBaseformRecord* out);
