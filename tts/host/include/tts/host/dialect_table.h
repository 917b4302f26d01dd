// Tables keyed by language and dialect (DialectTable) over the configuration's language sections, their
// entries (DialectEntry), and the phoneme tables and the process-wide phoneme registry built from the text.
#pragma once

#include <cstdint>
#include <vector>

#include "tts/host/config_reader.h"

// Bits 16-23 language, 8-15 text form, 0-7 dialect.
using LanguageDialectCode = std::uint32_t;

inline std::uint32_t codeLanguage(LanguageDialectCode c) { return (c >> 16) & 0xFF; }
inline std::uint32_t codeTextForm(LanguageDialectCode c) { return (c >> 8) & 0xFF; }
inline std::uint32_t codeDialect(LanguageDialectCode c) { return c & 0xFF; }

// A code and its section name "N.M" (language and dialect).
struct LanguageRecord {
    LanguageDialectCode code;
    char text[13];
};
LanguageRecord makeLanguageRecord(LanguageDialectCode code);

// The CallbackFlag of the code's section ("%x"); 0x3f when the key is missing.
std::uint32_t readCallbackFlag(const ConfigReader& reader, LanguageDialectCode code);

class DialectEntry {
public:
    virtual ~DialectEntry() = default;
    std::uint32_t callbackFlag = 0;
};

// Entry of (language L, dialect D) at (L - 1) x dialects + D; valid for 1 <= L <= highest language and
// D < dialects. The table owns its entries.
class DialectTable {
public:
    // Scans the language sections of the reader's text (the built-in one by default).
    DialectTable();
    explicit DialectTable(const ConfigReader& reader);
    ~DialectTable();
    DialectTable(const DialectTable&) = delete;
    DialectTable& operator=(const DialectTable&) = delete;

    DialectEntry* get(const LanguageRecord& record) const;
    // Stores the entry (replacing and deleting one already there) after reading its CallbackFlag: 1, or 0 for a
    // code with no place (the entry is not taken).
    int put(const LanguageRecord& record, DialectEntry* entry);
    void remove(const LanguageRecord& record);

    int highestLanguage() const { return highestLanguage_; }
    int dialects() const { return dialects_; }
    std::size_t size() const { return entries_.size(); }
    const ConfigReader& reader() const { return reader_; }
    // The first language section's record (code 0 when there is none).
    const LanguageRecord& firstRecord() const { return first_; }

private:
    int index(const LanguageRecord& record) const;
    void scan();

    std::vector<DialectEntry*> entries_;
    std::uint8_t highestLanguage_ = 0;
    std::uint8_t dialects_ = 0;
    ConfigReader reader_;
    LanguageRecord first_{};
};

// 48 bytes in the original layout: name, three 16-bit values, the section's code, eight 32-bit values.
struct PhonemeRecord {
    std::uint8_t name[4];
    std::int16_t shorts[3];
    LanguageDialectCode code;
    std::int32_t values[8];
};

// The phoneme lines "Phoneme0", "Phoneme1", ... of one section, sorted by their name read as a signed 32-bit
// little-endian number.
class PhonemeTable : public DialectEntry {
public:
    PhonemeTable(const ConfigReader& reader, const LanguageRecord& record);
    // The record whose four name bytes, as one word, equal those of `name` (padded with NUL); none when absent.
    const PhonemeRecord* lookup(const char* name) const;
    const PhonemeRecord* lookupWord(std::uint32_t packedName) const;
    std::size_t count() const { return records_.size(); }

private:
    std::vector<PhonemeRecord> records_;
};

// One PhonemeTable per language section of the built-in text.
class PhonemeRegistry {
public:
    PhonemeRegistry();
    DialectTable& table() { return table_; }

private:
    DialectTable table_;
};

// The record of the name in the record's language; none without a table or a match.
const PhonemeRecord* phonemeLookup(PhonemeRegistry* registry, const LanguageRecord& record, const char* name);
// The same by the name packed into a 32-bit word (as the engine reports phoneme marks).
const PhonemeRecord* phonemeLookupWord(PhonemeRegistry* registry, const LanguageRecord& record,
                                       std::uint32_t packedName);
// Names packed into a 32-bit word (first character in the low byte).
std::uint32_t packPhonemeName(const char* name);
