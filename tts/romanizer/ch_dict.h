// CHDict: the romanizer's built-in dictionaries (character index, Lexicon, pinyin word tables, symbol
// table), shared by every Romanizer; each Romanizer owns one small CHDict that counts the users.
#pragma once

#include <cstdint>
#include <string>

#include "tables.h"

struct RomanizerParams;

namespace tts::romanizer {

// One character of the character index (12 bytes as stored).
//   0-1 character, 2 NUL, 3-4 pinyinCode, 5 word class (0 none), 6 tone-pattern code, 7 0,
//   8-11 signed little-endian offset of its Lexicon record (-1 none)
struct IndexEntry {
    unsigned char bytes[12];
};

// Where the built-in data lives. Counts of 0 make every lookup miss.
struct CHDictData {
    const IndexEntry* index;
    std::uint32_t indexCount;
    const unsigned char* lexicon;
    std::uint32_t lexiconSize;
    // Pinyin word tables for word lengths 2 to 8 (slot 0 is length 2).
    const unsigned char* wordTables[7];
    std::uint32_t wordCounts[7];
    std::uint32_t wordRecordLengths[7];
};

const CHDictData& chDictData();

// A read-only view of one small table: records sorted by their key bytes; when the record length is the
// key length + 2, the last two bytes are a little-endian offset of the record's value text in the pool.
struct DictTable {
    std::string recordBytes;
    std::string poolBytes;
    std::uint16_t count = 0;
    std::uint8_t keyLength = 0;
    std::uint8_t recordLength = 0;
    const char* getValue(const unsigned char* record) const;
};

// Hand-authored contents of the views: 3, the ABAC pairs; 4, the words before which numbers are read digit
// by digit (with the conditions of two-digit numbers); 5, binding strengths; 6 and 7, the one- and
// two-character words a pause follows; 8-10, polyphone readings by context; 11-13, binding and class by
// context; 14, whole readings of segments. Views 0-2 are absent (no records).
DictTable makeView(int number);
constexpr int kViewCount = 15;

// The data the lookups read: the built-in data, or the data a test put in its place (null restores it).
const CHDictData& activeDictData();
void setDictDataForTesting(const CHDictData* data);

class CHDict {
public:
    CHDict(RomanizerParams* params, int loadFlag);
    ~CHDict();
    CHDict(const CHDict&) = delete;
    CHDict& operator=(const CHDict&) = delete;

    // The index entry of the character at `text`, or null (ASCII and four-byte characters included).
    const IndexEntry* getIndexEntryFromKey(const char* text) const;
    // Type 1 length 1: the index entry; type 1 length 2-8: the word's stored characters in the Lexicon
    // record; type 2: the pinyin word-table record; type 3: the symbol record (as SymbolRecord); else null.
    const void* wordLookup(int type, const char* text, std::uint32_t length) const;
    // The reading of the first character as text (at most 7 characters); `out` untouched when it has none.
    void getPinyinFromKey(const char* text, char* out) const;
    // The word class of the `length`-character word at `text` and its tone pattern; 0 when not found.
    int getWordGcat(const char* text, int length, int* pattern) const;

    // Users of the shared data, and how many times the views were made (for tests).
    static int users();
    static int viewsMade();
    // View n (0-14) of the shared data; null when it could not be made. Valid while a CHDict lives.
    static const DictTable* view(int n);

private:
    RomanizerParams* params_;
    bool joined_ = false;  // counted among the users of the shared views
};

// Text of a list of two-byte pinyin codes (ended by a 0 first byte, or `count` codes when nonzero).
void pinyinCodesToText(const unsigned char* codes, std::string& out, int count);

}  // namespace tts::romanizer
