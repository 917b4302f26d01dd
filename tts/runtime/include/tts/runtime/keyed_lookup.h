// Keyed lookup and word lists: the window key and the searches over the program's constant tables.
//
// Word list data: keys (value codes ending with a zero byte) stored one after the other in ascending unsigned
// byte order; its length counts bytes.
// Keyed table data: `entries` signed 16-bit little-endian offsets in ascending key order, then the string
// area; each offset (from the start of the string area) names a key ending with a zero byte, followed by a
// 4-byte payload: [0] tokens from the window's start to place pointer 1 (255 = leave it), [1] the same for
// pointer 2, [2..3] the entry's result (signed 16-bit little-endian).
//   e.g. entries 1: 00 00 | 'a' 'b' 00 | FF 02 05 00  -> key "ab", pointer 1 left, pointer 2 after 2 tokens,
//   result 5.
#pragma once

#include <cstdint>

#include "tts/runtime/rule_types.h"

struct WordListDescriptor {
    const std::uint8_t* data;
    std::uint8_t stream;  // stream whose names the list holds
    std::uint32_t length;  // in bytes
    std::uint8_t width;  // name element width: 1 byte codes, 2 short and 16-bit names, 4 long names
};

struct KeyedTableDescriptor {
    const std::uint8_t* data;
    std::uint8_t stream;
    std::uint32_t entries;
    std::uint8_t width;
};

// Prepares every descriptor: data address from the program's tables by number, width from the stream's name
// type. 1.
int rtPrepareLookupTables(RuleState* state);

// 0 when the window's key is in word list `list`, 1 when it is not or a window pointer has no mark. A window
// that cannot be prepared for reading aborts the rule. `s` is the stream the rule reads (the list's own).
int rtWindowInWordList(RuleState* state, std::uint32_t s, std::uint32_t list);
// 0 when the window's key is in keyed table `table` (the result is kept and the pointer variables placed), 1
// when not. A window that cannot be prepared for reading aborts the rule.
int rtLookupWindow(RuleState* state, std::uint32_t table, TypedValue* pointer1, TypedValue* pointer2);

// Searches, exposed for the program's table checks: key is a zero-ended string of value codes.
bool rtWordListContains(const std::uint8_t* data, std::uint32_t length, const std::uint8_t* key);
// The payload of the entry with that key, none when absent.
const std::uint8_t* rtKeyedTableFind(const std::uint8_t* data, std::uint32_t entries, const std::uint8_t* key);
