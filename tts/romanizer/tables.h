// Read-only tables of the romanizer: word classes and groups, tone patterns, name lists, the symbol
// table, the Zhuyin table, the pinyin syllable list, pinyin code texts and digit readings.
#pragma once

#include <cstdint>
#include <string>

namespace tts::romanizer {

// The two-letter tag of a word class code, or "" when it has none.
const char* classTag(std::uint8_t code);
// 1 when (group, code) is in the word-class group table.
int isInClassGroup(int group, std::uint8_t code);
// The first code of the group in table order; 22 when the group has no pair.
std::uint8_t classOfGroup(int group);
inline std::uint8_t classOfGroup20() { return classOfGroup(20); }

constexpr int kTonePatternCount = 208;
// The pattern of table entry `index` for k syllables (or the default for k); "" for k outside 0-8.
std::string tonePattern(int index, int k);
// Index of the first entry equal to `text` (or the default for k when null or empty); 208 when none.
int tonePatternIndex(const char* text, int k);
const char* defaultTonePattern(int k);

// Name lists: texts are code page 950; n is the byte length of the key.
int surnameScore(const char* text, int n);
int givenNameScoreA(const char* text, int n);
int givenNameScoreB(const char* text, int n);
// The surname reading with a capital first letter ("Qiu2"); false when the character has none. `indexReading`
// is the character's own reading in the character index (may be null or empty).
bool surnameReading(const char* text, int n, const char* indexReading, std::string* out);

// Symbol table: the category letter and reading of a code page 950 symbol, "C" + text form as stored.
struct SymbolRecord {
    std::uint16_t code;
    const char* text;  // category letter then the reading
};
const SymbolRecord* symbolLookup(const char* text);
int symbolCount();
const SymbolRecord* symbolAt(int i);

// Zhuyin table entries (2091, sorted by key): 10 key bytes (NUL padded), 10 value bytes.
struct ZhuyinEntry {
    char key[10];
    char value[10];
};
const ZhuyinEntry* zhuyinTable();
int zhuyinTableSize();

// " a ai an ... zuo " with a blank before and after every syllable.
const char* pinyinSyllableList();

// Pinyin code texts: initials 0-23, finals 0-35.
const char* pinyinInitial(int index);
const char* pinyinFinal(int index);
// "ling2", "yi1", ... for '0'..'9'.
const char* digitReading(char digit);

// Code page 950 form of a UTF-8 text of the tables (characters without a code become '?').
std::string toBig5(const char* utf8);

}  // namespace tts::romanizer

namespace tts::romanizer {
// The Zhuyin table's syllables in table order, as pinyin with a capital first letter, blank-separated.
const char* zhuyinSyllables();
}  // namespace tts::romanizer
