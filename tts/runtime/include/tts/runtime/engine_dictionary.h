// Engine dictionaries: three volumes of key -> value texts over a string hash table, their text files, and the
// rule primitives that replace a window's tokens by a dictionary value.
//
// Dictionary file: one entry per line, each line ending with a newline (a last line without one is not read):
//   [blanks] key TAB [TABs and blanks] value
// Trailing white space of key and value is dropped; white space inside the value becomes blanks. Every key
// character, and every value character other than white space, must name a value of field 0 of the dictionary
// stream; lines that break this, lines without key or value and lines longer than 703 characters are skipped.
#pragma once

#include <cstdint>

#include "tts/runtime/rule_types.h"

struct StrHashEntry {
    char* key;
    StrHashEntry* next;
    char* value;
};

// Every entry is in bucket hash(key) % bucketCount, newest first.
struct StrHashTable {
    std::uint32_t bucketCount;
    std::uint32_t flags;
    StrHashEntry** buckets;
};

// size <= 0 gives 211 buckets; with `prime` an even size is made odd and raised by 2 until prime. None when
// memory runs out.
StrHashTable* strHashCreate(std::int32_t size, std::uint32_t flags, int prime);
// Frees the table; keys and values too when asked.
void strHashFree(StrHashTable* table, int freeKeys, int freeValues);
std::uint32_t strHashOf(const char* key);
// Inserts at the head of the key's bucket (no duplicate check); takes ownership of key and value. 1, or 0.
int strHashInsert(StrHashTable* table, char* key, char* value);
const char* strHashFind(const StrHashTable* table, const char* key);
// Removes the first entry with that key: 1 removed, 0 none.
int strHashDelete(StrHashTable* table, const char* key, int freeKey, int freeValue);

constexpr std::uint32_t kDictKeyMax = 128;
constexpr std::uint32_t kDictValueMax = 512;
constexpr std::uint32_t kDictLastKeyMax = 80;
constexpr std::uint32_t kDictLineMax = 703;

enum DictResult : int {
    kDictOk = 0,
    kDictNoFile = 1,
    kDictNoMemory = 2,
    kDictBadArguments = 3,
    kDictNoMore = 4,
    kDictNotFound = 5,
};

enum : std::uint8_t { kVolumeEmpty = 0, kVolumeTable = 1, kVolumeModified = 2 };

struct DictVolume {
    char fileName[264];
    StrHashTable* table;
    std::uint8_t state;
    std::uint32_t iterBucket;  // iterator: bucket and entry of the last entry handed out
    StrHashEntry* iterEntry;
    char lastKey[kDictLastKeyMax + 1];
};

// status 0 usable; 2 when a volume could not be allocated (every operation then returns the status).
struct EngineDictionary {
    DictVolume* volumes[3];
    EngineDictionary** currentSlot;  // the engine's current-dictionary slot
    RuleState* state;
    std::int32_t status;
};

// A dictionary of the engine (three empty volumes), or none when memory runs out.
EngineDictionary* dictCreate(RuleState* state);
// Frees it; when it is the engine's current dictionary, the engine has none afterwards.
void dictDelete(EngineDictionary* dict);
int dictLoad(EngineDictionary* dict, std::int32_t volume, const char* fileName);
// dictLoad that tells `report` about every line it skips (line number from 1 and the reason).
using DictLineReport = void (*)(void* data, std::uint32_t line, const char* reason);
int dictLoadReporting(EngineDictionary* dict, std::int32_t volume, const char* fileName, DictLineReport report,
                      void* data);
int dictSave(EngineDictionary* dict, std::int32_t volume, const char* fileName);
// A null value deletes the key.
int dictUpdate(EngineDictionary* dict, std::int32_t volume, const char* key, const char* value);
int dictFindFirst(EngineDictionary* dict, std::int32_t volume, const char** key, const char** value);
int dictFindNext(EngineDictionary* dict, std::int32_t volume, const char** key, const char** value);
// The value, or none for an empty key, a volume without table or a missing key.
const char* dictLookup(EngineDictionary* dict, std::int32_t volume, const char* key);

// The engine's current dictionary (none when the engine has no output block).
EngineDictionary* dictCurrent(RuleState* state);
void dictSetCurrent(RuleState* state, EngineDictionary* dict);

// Makes the named text stream the dictionary stream: 0, or 3.
int rtSetDictStream(RuleState* state, const char* name);
// Rule primitives over the current dictionary (volume as a typed value): 0 replaced; 1 no current dictionary;
// 2 no table; 3 bad range, volume or value; 5 key not found.
int rtDictReplace(RuleState* state, TypedValue* volume);
int rtDictReplaceLast(RuleState* state, TypedValue* volume);
