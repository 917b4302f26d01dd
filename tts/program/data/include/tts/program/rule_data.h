// The rule program's constant data: inp value names, the phone inventory, the value names of the other
// enumerated fields, the literal pool, the word lists and the keyed tables. The definitions are generated
// at build time by tts/program/data/build_rule_data.py from the sources beside it; nothing here is edited by
// hand.
#pragma once

#include <cstdint>

namespace tts::program {

constexpr int kLiteralPoolSize = 552;
constexpr int kWordListCount = 515;
constexpr int kKeyedTableCount = 28;

// Kinds of pool entries.
enum LiteralKind : std::uint8_t {
    kLiteralCodes = 0,  // one byte per value code of the stream's name field
    kLiteralValues = 1,  // signed 16-bit values, sign and 15-bit magnitude, high byte first
    kLiteralCoded = 2,  // coded value list: item type byte (199..202), then the items
    kLiteralStreams = 3,  // stream numbers, one byte each
};

// One entry of the literal pool. `filled` is false for an entry that a rule names but whose content a later
// rule module supplies; such an entry has no data and `length` values are still declared.
struct LiteralEntry {
    const std::uint8_t* data;  // none when absent or not filled
    std::uint16_t bytes;  // size of data
    std::uint16_t length;  // number of values (the <len> of the stub names)
    std::uint8_t stream;  // 255 for a stream list
    std::uint8_t kind;  // LiteralKind
    std::uint8_t declared;
    std::uint8_t filled;
    const char* label;  // the label the rules use, or ""
};

struct WordListData {
    const std::uint8_t* block;  // zero-ended words in ascending unsigned byte order; never none
    std::uint32_t words;
    std::uint32_t bytes;  // terminators included
};

struct KeyedTableData {
    const std::uint8_t* table;  // index of `entries` 16-bit offsets, then the entries; never none
    std::uint32_t entries;
    std::uint32_t keyBytes;  // key bytes, terminators included
};

// The word lists and keyed tables a state is built from (the program's own, or a test's fixture set).
struct RuleDataSet {
    const WordListData* lists;
    std::uint32_t listCount;
    const KeyedTableData* tables;
    std::uint32_t tableCount;
};

// The program's data set (515 lists, 28 tables).
extern const RuleDataSet kProgramData;

extern const LiteralEntry kLiteralPool[kLiteralPoolSize];

// inp: value names by code (none for a code without a name), and the per-name default rows (letcase,
// character_type, letter_type), three bytes per code for all 256 codes.
extern const char* const kInpValueNames[256];
extern const std::uint16_t kInpValueCount;
extern const std::uint8_t kInpDefaultRows[256 * 3];
// Host text (code page 1252 byte) to inp: the name code (0 when the byte has no name) and the letcase
// code (0 for a byte that is not a letter).
extern const std::uint8_t kHostToInp[256];
extern const std::uint8_t kHostLetcase[256];

// phone: value names by code and the per-name default rows, 14 bytes per code for all 256 codes: the
// class to transition fields as laid out in the phone record (12 bytes), the name, then 0.
extern const char* const kPhoneValueNames[256];
extern const std::uint16_t kPhoneValueCount;
extern const std::uint8_t kPhoneDefaultRows[256 * 14];

// Value names of one enumerated field other than the inp and phone names.
struct FieldValueNames {
    const char* stream;
    const char* field;
    const char* const* names;
    std::uint16_t count;
};
extern const FieldValueNames kFieldValueNames[];
extern const std::uint32_t kFieldValueNameCount;

}  // namespace tts::program
