// Tables by language and dialect, language records and callback flags.
#include "tts/host/dialect_table.h"

#include <cstdio>
#include <string>

// Keeps one entry per language and dialect in a flat array whose size comes from the numbered
// sections of the configuration. scan() runs in both constructors and must come before any other
// use, because index() checks records against the bounds it sets. get(), put() and remove() all go
// through index(). The table owns its entries and deletes them when they are replaced, removed or
// left at destruction.
LanguageRecord makeLanguageRecord(LanguageDialectCode code)
{
    LanguageRecord r{};
    r.code = code;
    std::snprintf(r.text, sizeof r.text, "%u.%u", codeLanguage(code), codeDialect(code));
    return r;
}

// The value is read as hexadecimal, at most ten characters with any "0x" prefix included. A
// missing section, key or readable number gives 0x3f.
std::uint32_t readCallbackFlag(const ConfigReader& reader, LanguageDialectCode code)
{
    const LanguageRecord r = makeLanguageRecord(code);
    std::string value;
    unsigned flag = 0;
    if (!reader.valueText(r.text, "CallbackFlag", &value) || std::sscanf(value.c_str(), "%10x", &flag) != 1) {
        return 0x3f;
    }
    return flag;
}

DialectTable::DialectTable() { scan(); }

DialectTable::DialectTable(const ConfigReader& reader) : reader_(reader) { scan(); }

DialectTable::~DialectTable()
{
    for (DialectEntry* e : entries_) delete e;
}

void DialectTable::scan()
{
    int highest = 0;
    int highestDialect = -1;
    bool started = false;
    for (const char* line = reader_.firstSection(); line; line = reader_.nextSection()) {
        const std::string name = ConfigReader::sectionName(line);
        // Leading sections whose names do not start with a digit are passed over until the first
        // numbered one, which also becomes first_.
        if (!started && (name.empty() || name[0] < '0' || name[0] > '9')) continue;
        unsigned n = 0;
        unsigned m = 0;
        if (std::sscanf(name.c_str(), "%u.%u", &n, &m) != 2) continue;
        n %= 256;
        m %= 256;
        if (!started) first_ = makeLanguageRecord((n << 16) | m);
        started = true;
        if (static_cast<int>(n) > highest) highest = static_cast<int>(n);
        if (static_cast<int>(m) > highestDialect) highestDialect = static_cast<int>(m);
    }
    highestLanguage_ = static_cast<std::uint8_t>(highest);
    // Dialects count from 0, hence the + 1. Sections 1.0, 1.1 and 3.0 give 3 languages by 2
    // dialects, 6 slots, with empty ones for language 2. With no numbered section both bounds are
    // 0 and the table has no slots.
    dialects_ = static_cast<std::uint8_t>(highestDialect + 1);
    entries_.assign(static_cast<std::size_t>(highestLanguage_) * dialects_, nullptr);
}

int DialectTable::index(const LanguageRecord& record) const
{
    const int l = static_cast<int>(codeLanguage(record.code));
    const int d = static_cast<int>(codeDialect(record.code));
    if (l < 1 || l > highestLanguage_ || d > dialects_ - 1) return -1;
    // Languages count from 1 and dialects from 0: with 2 dialects, language 3 dialect 1 is slot (3
    // - 1) * 2 + 1 = 5.
    return (l - 1) * dialects_ + d;
}

DialectEntry* DialectTable::get(const LanguageRecord& record) const
{
    const int i = index(record);
    return i < 0 ? nullptr : entries_[static_cast<std::size_t>(i)];
}

// Takes ownership only when it returns 1; on 0 the entry still belongs to the caller.
int DialectTable::put(const LanguageRecord& record, DialectEntry* entry)
{
    const int i = index(record);
    if (i < 0 || !entry) return 0;
    entry->callbackFlag = readCallbackFlag(reader_, record.code);
    DialectEntry*& slot = entries_[static_cast<std::size_t>(i)];
    // Storing the entry a slot already holds must not delete it.
    if (slot != entry) delete slot;
    slot = entry;
    return 1;
}

void DialectTable::remove(const LanguageRecord& record)
{
    const int i = index(record);
    if (i < 0) return;
    delete entries_[static_cast<std::size_t>(i)];
    entries_[static_cast<std::size_t>(i)] = nullptr;
}
