// Phoneme tables read from the configuration text, their lookup, and the process-wide phoneme registry.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "tts/host/dialect_table.h"

namespace {

// Builds phoneme tables from the configuration text and finds records in them by a name of up to
// four bytes. The name is packed into one integer, and sorting and searching both compare that
// integer as signed, so the two must keep using nameKey(). PhonemeRegistry creates one
// PhonemeTable per numbered section and hands it to its dialect table; the lookup functions at the
// end pick the table by language record and then search it.
std::int32_t nameKey(const std::uint8_t name[4])
{
    const std::uint32_t w =
        name[0] | (std::uint32_t{name[1]} << 8) | (std::uint32_t{name[2]} << 16) | (std::uint32_t{name[3]} << 24);
    return static_cast<std::int32_t>(w);
}

}  // namespace

// Shorter names are padded with zero bytes, longer ones are cut after four, and null gives 0. The
// first character is the lowest byte: "ab" becomes 0x6261.
std::uint32_t packPhonemeName(const char* name)
{
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && name && name[i]; ++i) bytes[i] = static_cast<std::uint8_t>(name[i]);
    return static_cast<std::uint32_t>(nameKey(bytes));
}

PhonemeTable::PhonemeTable(const ConfigReader& reader, const LanguageRecord& record)
{
    for (int k = 0;; ++k) {
        std::string value;
        // Keys run Phoneme0, Phoneme1 and so on; the first missing number ends the list, so
        // records after a gap are not read.
        if (!reader.valueText(record.text, ("Phoneme" + std::to_string(k)).c_str(), &value)) break;
        int n[4] = {0, 0, 0, 0};
        short s[3] = {0, 0, 0};
        long v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        // The first four numbers are the name's bytes in decimal, so "97 0 0 0" is the name "a".
        // Numbers missing at the end of the line stay 0.
        std::sscanf(value.c_str(), "%d %d %d %d %hd %hd %hd %ld %ld %ld %ld %ld %ld %ld %ld", &n[0], &n[1], &n[2],
                    &n[3], &s[0], &s[1], &s[2], &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
        PhonemeRecord r{};
        for (int i = 0; i < 4; ++i) r.name[i] = static_cast<std::uint8_t>(n[i]);
        for (int i = 0; i < 3; ++i) r.shorts[i] = s[i];
        r.code = record.code;
        for (int i = 0; i < 8; ++i) r.values[i] = static_cast<std::int32_t>(v[i]);
        records_.push_back(r);
    }
    // A stable sort keeps records of equal name in key order, and the binary search returns the
    // first of them, so the lowest PhonemeN wins.
    std::stable_sort(records_.begin(), records_.end(),
                     [](const PhonemeRecord& a, const PhonemeRecord& b) { return nameKey(a.name) < nameKey(b.name); });
}

const PhonemeRecord* PhonemeTable::lookupWord(std::uint32_t packedName) const
{
    const auto key = static_cast<std::int32_t>(packedName);
    auto it = std::lower_bound(records_.begin(), records_.end(), key,
                               [](const PhonemeRecord& r, std::int32_t k) { return nameKey(r.name) < k; });
    return it != records_.end() && nameKey(it->name) == key ? &*it : nullptr;
}

const PhonemeRecord* PhonemeTable::lookup(const char* name) const { return lookupWord(packPhonemeName(name)); }

PhonemeRegistry::PhonemeRegistry()
{
    // A copy, so this walk moves its own cursor and not the one of the table's reader.
    ConfigReader reader = table_.reader();
    for (const char* line = reader.firstSection(); line; line = reader.nextSection()) {
        const std::string name = ConfigReader::sectionName(line);
        unsigned n = 0;
        unsigned m = 0;
        if (std::sscanf(name.c_str(), "%u.%u", &n, &m) != 2) continue;
        // Reduced modulo 256 as in DialectTable::scan(), so that both arrive at the same slot.
        const LanguageRecord record = makeLanguageRecord(((n % 256) << 16) | (m % 256));
        auto* t = new (std::nothrow) PhonemeTable(table_.reader(), record);
        if (t && !table_.put(record, t)) delete t;  // a section with no place in the table
    }
}

const PhonemeRecord* phonemeLookup(PhonemeRegistry* registry, const LanguageRecord& record, const char* name)
{
    if (!registry) return nullptr;
    // An empty slot gives null, which the cast passes on, so an unknown language ends as a null
    // result.
    auto* t = dynamic_cast<PhonemeTable*>(registry->table().get(record));
    return t ? t->lookup(name) : nullptr;
}

const PhonemeRecord* phonemeLookupWord(PhonemeRegistry* registry, const LanguageRecord& record,
                                       std::uint32_t packedName)
{
    if (!registry) return nullptr;
    auto* t = dynamic_cast<PhonemeTable*>(registry->table().get(record));
    return t ? t->lookupWord(packedName) : nullptr;
}
