// PropertyRecord and PropertyList: the analysed sentence as records between reading and writing; character
// classes and text tests of code page 950 text.
#pragma once

#include <cstdint>

namespace tts::romanizer {

// Record types.
enum : std::int32_t {
    kPropAnnotation = 1,
    kPropBlank = 2,
    kPropLetters = 3,
    kPropDigits = 4,
    kPropPunct = 5,
    kPropChiSymbol = 61,
    kPropChiWord = 62,
};

struct PropertyRecord {
    std::uint8_t charCount;  // Chinese characters of a word (1 for a record begun by a multibyte char)
    std::uint8_t classCode;  // word class, or the category letter of a symbol
    std::uint8_t patternCode;  // tone-pattern index of a word
    std::uint16_t byteLength;  // source bytes covered
    std::uint16_t unitCount;  // units counted in its annotation
    std::uint16_t wordBytes;  // byte length of a word's characters as segmented
    std::int32_t type;
    std::int32_t specialForm;  // 0 none, 1 bracket, 2 joined to the group before, 4/5 joined, 6, 7 digits, 8
    const char* text;  // first byte in the input
    const char* pinyin;  // text in the pinyin pool, or null
    const std::uint8_t* charLengths;
    const char* chars;
};

// 128 slots, of which 127 are usable: the last stays zero and ends every walk. The pinyin pool holds
// NUL-terminated texts; its first byte stays NUL. A text that would not fit the pool is cut at a character
// boundary and `poolFull` is set.
struct PropertyList {
    static constexpr int kSlots = 128;
    static constexpr int kPoolSize = 1280;
    PropertyRecord records[kSlots];
    PropertyRecord* last;
    std::uint8_t previousGroupClass;
    std::int32_t currentIndex;  // -1 when empty
    std::int32_t endIndex;  // index of the last record once writing has begun, 0 before
    char pool[kPoolSize];
    std::int16_t poolLength;  // index of the NUL ending the latest text
    bool poolFull;
};

// Character classes.
int charClass(const char* text);
bool isMultibyteLead(const char* text);
int countChiChars(const char* text);
bool isChiSymbol(const char* text);
bool isFullWidthDigit(const char* text);
bool isSpaceChar(const char* text);
int lineBreakLength(const char* text);
// Steps over ASCII white space and ideographic spaces within `limit` bytes; *count gets the characters.
int spanSpaces(const char* text, int* count, int limit);
int sentenceEndLength(const char* text);
// Bisection over `count` sorted records of `recordSize` bytes by their first `keyLength` bytes.
const void* searchTable(const char* text, const void* records, int keyLength, int count, int recordSize);
int toneDigitPosition(const char* syllable);

}  // namespace tts::romanizer
