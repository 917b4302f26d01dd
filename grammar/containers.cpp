// Owned texts and the name index of the grammar compiler.
#include "containers.h"

#include <cstring>

namespace grammar {

// Copies texts into owned buffers and maps names to 32-bit values. Each name in the index lives in
// a NameRecord that records_ owns, while table_ holds only a raw pointer to it, so the two are
// filled and emptied together. A lookup compares texts only where the full hashes agree.
OwnedText copyText(const char* text)
{
    if (!text) return nullptr;
    return copyText(text, std::strlen(text));
}

OwnedText copyText(const char* text, size_t n)
{
    if (!text) return nullptr;
    OwnedText copy(new char[n + 1]);
    std::memcpy(copy.get(), text, n);
    copy[n] = 0;
    return copy;
}

// h = h * 65553 + c over the bytes taken as signed values; an absent name hashes to -1.
uint32_t NameIndex::hashName(const char* name)
{
    // Keeps an absent name apart from the empty one, which hashes to 0. For "ab" the loop below
    // gives 97, then 97 * 65553 + 98 = 6358739.
    if (!name) return 0xFFFFFFFFu;
    uint32_t h = 0;
    for (const char* p = name; *p; ++p)
        h = h * 65553u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    return h;
}

static bool sameName(const char* a, const char* b)
{
    if (a == b) return true;
    if (!a || !b) return false;
    return std::strcmp(a, b) == 0;
}

int32_t NameIndex::lookupOrAdd(const char* name, int32_t value)
{
    uint32_t h = hashName(name);
    NameRecord* found =
        table_.find(name, h, [](const NameRecord* r, const char* n) { return sameName(r->name.get(), n); });
    if (found) return found->value;
    auto record = std::make_unique<NameRecord>();
    record->name = copyText(name);
    record->value = value;
    NameRecord* raw = record.get();
    // Growing records_ moves the owning pointers but not the records, so raw stays valid in the
    // table.
    records_.append(std::move(record));
    table_.findOrInsert(
        raw, h, [](const NameRecord* a, const NameRecord* b) { return sameName(a->name.get(), b->name.get()); });
    return value;
}

bool NameIndex::set(const char* name, int32_t value)
{
    NameRecord* found = table_.find(name, hashName(name),
                                    [](const NameRecord* r, const char* n) { return sameName(r->name.get(), n); });
    if (!found) return false;
    found->value = value;
    return true;
}

bool NameIndex::find(const char* name, int32_t* value)
{
    NameRecord* found = table_.find(name, hashName(name),
                                    [](const NameRecord* r, const char* n) { return sameName(r->name.get(), n); });
    if (!found) return false;
    if (value) *value = found->value;
    return true;
}

void NameIndex::clear()
{
    // The old slots point at records that the next line deletes, so the table is replaced too; it
    // restarts with 64 slots.
    table_ = GrammarHashTable<NameRecord>();
    records_.clear();
}

}  // namespace grammar
