// Engine dictionaries: the string hash table, the three volumes, their text files, and the rule primitives
// that replace the tokens of a window by a dictionary value.
#include "tts/runtime/engine_dictionary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "tts/runtime/rule_state.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/token_text.h"
#include "tts/runtime/value_stack.h"
#include "tts/runtime/window_pointer.h"

namespace {

// Maps short texts to replacement texts in three volumes per dictionary, each backed by a chained
// hash table that is created on first need. Volumes are filled from tab-separated files or by
// single updates, and can be saved, enumerated and looked up. The tables own their malloc'ed keys
// and values once these are inserted. For a rule, the text of the current window becomes the key,
// and the value found is written back as tokens of the dictionary stream. That stream and the
// current dictionary are kept in the fields of the rule state, so both must be set before a rule
// replaces anything.
bool isPrime(std::uint32_t n)
{
    if (n < 2) return false;
    for (std::uint32_t d = 2; d <= n / d; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}

// Cuts by bytes and allocates with malloc, because the table functions release keys and values
// with free. Null means out of memory.
char* copyCut(const char* text, std::size_t max)
{
    std::size_t n = std::strlen(text);
    if (n > max) n = max;
    char* out = static_cast<char*>(std::malloc(n + 1));
    if (!out) return nullptr;
    std::memcpy(out, text, n);
    out[n] = 0;
    return out;
}

DictVolume* volumeOf(EngineDictionary* dict, std::int32_t volume)
{
    if (!dict || volume < 0 || volume > 2) return nullptr;
    return dict->volumes[volume];
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

SynthOutputRuntimeFields* fieldsOf(RuleState* state) { return rtSynthOutputFields(state); }

// Whether the one-character text c names a value of field 0 of the dictionary stream.
bool namesValue(RuleState* state, char c)
{
    SynthOutputRuntimeFields* f = fieldsOf(state);
    // Without these fields no character is accepted, so a load then skips every line.
    if (!f) return false;
    const char one[2] = {c, 0};
    const char* name = nullptr;
    ValueSlot value{};
    return rtParseFieldValue(state, f->dictionaryStream, 0, one, &name, &value) == 1;
}

// Splits one dictionary line (without its newline) into key and value; none for a line to keep, else the
// reason it is skipped.
const char* parseLine(RuleState* state, const std::string& line, std::string* key, std::string* value)
{
    // A TAB is not skipped here because it ends the key; a line that begins with one is reported
    // as having an empty key. A line of space, ab, space, TAB, TAB, x, vertical tab, y gives key
    // ab and value x y.
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]) && line[i] != '\t') ++i;
    const std::size_t tab = line.find('\t', i);
    if (tab == std::string::npos) return "no TAB between key and value";
    std::string k = line.substr(i, tab - i);
    while (!k.empty() && isBlank(k.back())) k.pop_back();
    std::size_t j = tab + 1;
    while (j < line.size() && (line[j] == '\t' || line[j] == ' ')) ++j;
    std::string v = line.substr(j);
    for (char& c : v) {
        // Each blank becomes one space, which the value check below lets through.
        if (isBlank(c)) c = ' ';
    }
    while (!v.empty() && v.back() == ' ') v.pop_back();
    if (k.empty()) return "empty key";
    if (v.empty()) return "empty value";
    for (char c : k) {
        if (!namesValue(state, c)) return "a key character that is no value of the dictionary stream";
    }
    for (char c : v) {
        // Spaces are exempt in values only; a space inside a key must itself name a value of the
        // stream.
        if (c != ' ' && !namesValue(state, c)) return "a value character that is no value of the dictionary stream";
    }
    // Cutting comes last, so a bad character beyond the limit still rejects the line.
    if (k.size() > kDictKeyMax) k.resize(kDictKeyMax);
    if (v.size() > kDictValueMax) v.resize(kDictValueMax);
    *key = std::move(k);
    *value = std::move(v);
    return nullptr;
}

bool ensureTable(DictVolume* v, std::int32_t size)
{
    // The size counts only for the first creation. Later loads into the same volume keep the
    // bucket count and just lengthen the chains.
    if (v->table) return true;
    v->table = strHashCreate(size, 0, 1);
    if (!v->table) return false;
    v->state = kVolumeTable;
    return true;
}

// Needed whenever entries may have been freed, as iterEntry points straight into the table.
void resetIterator(DictVolume* v)
{
    v->iterBucket = 0;
    v->iterEntry = nullptr;
}

// The first entry at or after bucket b.
StrHashEntry* entryFrom(const StrHashTable* t, std::uint32_t b, std::uint32_t* at)
{
    for (; b < t->bucketCount; ++b) {
        if (t->buckets[b]) {
            *at = b;
            return t->buckets[b];
        }
    }
    return nullptr;
}

}  // namespace

// With prime set, the size is raised to the next odd prime, so 256 becomes 257. A size of 0 or
// less starts from 211.
StrHashTable* strHashCreate(std::int32_t size, std::uint32_t flags, int prime)
{
    std::uint32_t n = size <= 0 ? 211u : static_cast<std::uint32_t>(size);
    if (prime) {
        if (n % 2 == 0) ++n;
        while (!isPrime(n) && n < 0x7FFFFFFCu) n += 2;
    }
    auto* t = new (std::nothrow) StrHashTable{};
    if (!t) return nullptr;
    t->buckets = static_cast<StrHashEntry**>(std::calloc(n, sizeof(StrHashEntry*)));
    if (!t->buckets) {
        delete t;
        return nullptr;
    }
    t->bucketCount = n;
    t->flags = flags;
    return t;
}

// The two flags say whether the table owns its strings; pass 0 for strings that belong to someone
// else.
void strHashFree(StrHashTable* table, int freeKeys, int freeValues)
{
    if (!table) return;
    for (std::uint32_t b = 0; b < table->bucketCount; ++b) {
        for (StrHashEntry* e = table->buckets[b]; e;) {
            // The link is saved first because the entry is gone after the delete.
            StrHashEntry* next = e->next;
            if (freeKeys) std::free(e->key);
            if (freeValues) std::free(e->value);
            delete e;
            e = next;
        }
    }
    std::free(table->buckets);
    delete table;
}

// Shifts in four bits per character and folds the top four bits back, so the hash stays below
// 2^28. The text ab gives 97 * 16 + 98 = 1650, which is bucket 108 of 257. Characters from 128 up
// count as negative, and every lookup has to go through this same function.
std::uint32_t strHashOf(const char* key)
{
    std::uint32_t h = 0;
    for (const char* p = key; *p; ++p) {
        h = h * 16u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
        const std::uint32_t g = h & 0xF0000000u;
        if (g) h = h ^ g ^ (g >> 24);
    }
    return h;
}

// Stores the pointers themselves and doesn't look for an equal key: a newer entry goes to the head
// of the chain and hides the older one. On 0 the caller still owns both strings.
int strHashInsert(StrHashTable* table, char* key, char* value)
{
    if (!table || !key) return 0;
    auto* e = new (std::nothrow) StrHashEntry{key, nullptr, value};
    if (!e) return 0;
    StrHashEntry*& head = table->buckets[strHashOf(key) % table->bucketCount];
    e->next = head;
    head = e;
    return 1;
}

// An entry stored with a null value can't be told from a missing key.
const char* strHashFind(const StrHashTable* table, const char* key)
{
    if (!table || !key) return nullptr;
    for (StrHashEntry* e = table->buckets[strHashOf(key) % table->bucketCount]; e; e = e->next) {
        if (std::strcmp(e->key, key) == 0) return e->value;
    }
    return nullptr;
}

int strHashDelete(StrHashTable* table, const char* key, int freeKey, int freeValue)
{
    if (!table || !key) return 0;
    // Walking by the address of each link lets the head and inner entries be unlinked the same
    // way. Only the first match goes, so an older entry with the same key becomes visible again.
    for (StrHashEntry** p = &table->buckets[strHashOf(key) % table->bucketCount]; *p; p = &(*p)->next) {
        StrHashEntry* e = *p;
        if (std::strcmp(e->key, key) != 0) continue;
        *p = e->next;
        if (freeKey) std::free(e->key);
        if (freeValue) std::free(e->value);
        delete e;
        return 1;
    }
    return 0;
}

EngineDictionary* dictCreate(RuleState* state)
{
    auto* d = new (std::nothrow) EngineDictionary{};
    if (!d) return nullptr;
    d->state = state;
    SynthOutputRuntimeFields* f = fieldsOf(state);
    // Remembered so that dictDelete can clear the current dictionary when it is this one.
    d->currentSlot = f ? &f->currentDictionary : nullptr;
    for (DictVolume*& v : d->volumes) {
        v = new (std::nothrow) DictVolume{};
        // The loop goes on after a failure, leaving each volume either valid or null, which is
        // what dictDelete expects.
        if (!v) d->status = kDictNoMemory;
    }
    if (d->status != 0) {
        dictDelete(d);
        return nullptr;
    }
    return d;
}

void dictDelete(EngineDictionary* dict)
{
    if (!dict) return;
    for (DictVolume* v : dict->volumes) {
        if (!v) continue;
        strHashFree(v->table, 1, 1);
        delete v;
    }
    // Another dictionary may have become current meanwhile; its pointer must stay.
    if (dict->currentSlot && *dict->currentSlot == dict) *dict->currentSlot = nullptr;
    delete dict;
}

int dictLoad(EngineDictionary* dict, std::int32_t volume, const char* fileName)
{
    return dictLoadReporting(dict, volume, fileName, nullptr, nullptr);
}

int dictLoadReporting(EngineDictionary* dict, std::int32_t volume, const char* fileName, DictLineReport report,
                      void* data)
{
    if (!dict || !fileName) return kDictBadArguments;
    if (dict->status) return dict->status;
    DictVolume* v = volumeOf(dict, volume);
    if (!v) return kDictBadArguments;
    std::FILE* f = std::fopen(fileName, "r");
    if (!f) return kDictNoFile;
    struct stat st {};
    const long size = ::fstat(fileno(f), &st) == 0 ? static_cast<long>(st.st_size) : 0;
    // An empty file, or one whose size can't be read, counts as loaded: no table is created and
    // the volume keeps its entries.
    if (size == 0) {
        std::fclose(f);
        return kDictOk;
    }
    // Read and check every line first, so that a failure loads nothing.
    std::vector<std::pair<std::string, std::string>> entries;
    std::string line;
    bool tooLong = false;
    std::uint32_t number = 1;
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c != '\n') {
            // Excess characters are dropped but still read up to the newline, so the next line
            // starts in the right place and the line numbers stay correct.
            if (line.size() < kDictLineMax) {
                line.push_back(static_cast<char>(c));
            } else {
                tooLong = true;
            }
            continue;
        }
        std::string key;
        std::string value;
        const char* why = tooLong ? "line longer than 703 characters" : parseLine(dict->state, line, &key, &value);
        if (!why) {
            entries.emplace_back(key, value);
        } else if (report) {
            report(data, number, why);
        }
        line.clear();
        tooLong = false;
        ++number;
    }
    // Entries are taken only at a newline, so an unfinished last line is reported but not loaded.
    if ((!line.empty() || tooLong) && report) report(data, number, "last line without a newline");
    std::fclose(f);
    // Assumes about 15 bytes per entry. A file of 30000 bytes asks for 2000 buckets and gets 2003,
    // the next prime; one under 15 bytes falls back to 256 and gets 257.
    const long buckets = size / 15;
    if (!ensureTable(v,
                     buckets > 0x7FFFFFF0L ? 0x7FFFFFF0 : (buckets == 0 ? 256 : static_cast<std::int32_t>(buckets)))) {
        return kDictNoMemory;
    }
    std::size_t done = 0;
    for (; done < entries.size(); ++done) {
        char* key = copyCut(entries[done].first.c_str(), kDictKeyMax);
        char* value = copyCut(entries[done].second.c_str(), kDictValueMax);
        // If one copy or the insertion fails, neither string belongs to the table, so both are
        // freed here.
        if (!key || !value || !strHashInsert(v->table, key, value)) {
            std::free(key);
            std::free(value);
            break;
        }
    }
    // Removal runs from the newest entry back. As strHashDelete takes the first match, an entry
    // with the same key from before this load survives.
    if (done < entries.size()) {
        // Out of memory: take back what this load inserted (each went to the head of its bucket).
        while (done-- > 0) strHashDelete(v->table, entries[done].first.c_str(), 1, 1);
        return kDictNoMemory;
    }
    // The name is recorded only once everything is in, and is cut to the field's size.
    std::snprintf(v->fileName, sizeof v->fileName, "%s", fileName);
    resetIterator(v);
    return kDictOk;
}

// Writes the lines in bucket order, not in the order of loading. A volume without a table produces
// an empty file.
int dictSave(EngineDictionary* dict, std::int32_t volume, const char* fileName)
{
    if (!dict || !fileName) return kDictBadArguments;
    if (dict->status) return dict->status;
    DictVolume* v = volumeOf(dict, volume);
    if (!v) return kDictBadArguments;
    std::FILE* f = std::fopen(fileName, "w");
    if (!f) return kDictNoFile;
    bool ok = true;
    if (v->table) {
        for (std::uint32_t b = 0; b < v->table->bucketCount; ++b) {
            for (StrHashEntry* e = v->table->buckets[b]; e; e = e->next) {
                if (std::fprintf(f, "%s\t%s\n", e->key, e->value ? e->value : "") < 0) ok = false;
            }
        }
    }
    // Closing flushes the buffered text, so a full disk may show up only here.
    if (std::fclose(f) != 0) ok = false;
    return ok ? kDictOk : kDictNoFile;
}

// A null value deletes the key; other values replace the old entry. The volume is marked modified
// only if something changed, so deleting an unknown key leaves its state alone.
int dictUpdate(EngineDictionary* dict, std::int32_t volume, const char* key, const char* value)
{
    if (!dict || !key) return kDictBadArguments;
    if (dict->status) return dict->status;
    DictVolume* v = volumeOf(dict, volume);
    if (!v) return kDictBadArguments;
    if (!ensureTable(v, 256)) return kDictNoMemory;
    char cut[kDictKeyMax + 1];
    // Stored keys are cut to kDictKeyMax, so the search must use the same cut to find them.
    std::snprintf(cut, sizeof cut, "%s", key);
    const bool existed = strHashDelete(v->table, cut, 1, 1) == 1;
    // The deleted entry may have been the iterator's current one. An enumeration therefore has to
    // begin again with dictFindFirst after any update.
    resetIterator(v);
    if (!value) {
        if (existed) v->state = kVolumeModified;
        return kDictOk;
    }
    char* k = copyCut(cut, kDictKeyMax);
    char* val = copyCut(value, kDictValueMax);
    if (!k || !val || !strHashInsert(v->table, k, val)) {
        std::free(k);
        std::free(val);
        return kDictNoMemory;
    }
    v->state = kVolumeModified;
    return kDictOk;
}

int dictFindFirst(EngineDictionary* dict, std::int32_t volume, const char** key, const char** value)
{
    if (!dict) return kDictBadArguments;
    if (dict->status) return dict->status;
    DictVolume* v = volumeOf(dict, volume);
    if (!v) return kDictBadArguments;
    resetIterator(v);
    if (!v->table) return kDictNoMore;
    v->iterEntry = entryFrom(v->table, 0, &v->iterBucket);
    if (!v->iterEntry) return kDictNoMore;
    // The pointers handed out belong to the table and last only until that entry is deleted.
    if (key) *key = v->iterEntry->key;
    if (value) *value = v->iterEntry->value;
    return kDictOk;
}

int dictFindNext(EngineDictionary* dict, std::int32_t volume, const char** key, const char** value)
{
    if (!dict) return kDictBadArguments;
    if (dict->status) return dict->status;
    DictVolume* v = volumeOf(dict, volume);
    if (!v) return kDictBadArguments;
    if (!v->table || !v->iterEntry) return kDictNoMore;
    // The chain is finished before the next filled bucket is sought. At the end iterEntry is null,
    // so further calls report kDictNoMore until dictFindFirst runs again.
    StrHashEntry* e = v->iterEntry->next;
    if (!e) e = entryFrom(v->table, v->iterBucket + 1, &v->iterBucket);
    v->iterEntry = e;
    if (!e) return kDictNoMore;
    if (key) *key = e->key;
    if (value) *value = e->value;
    return kDictOk;
}

// The key isn't cut here, so one longer than kDictKeyMax finds nothing. The result still belongs
// to the table.
const char* dictLookup(EngineDictionary* dict, std::int32_t volume, const char* key)
{
    if (!dict || dict->status || !key || !*key) return nullptr;
    DictVolume* v = volumeOf(dict, volume);
    return v && v->table ? strHashFind(v->table, key) : nullptr;
}

EngineDictionary* dictCurrent(RuleState* state)
{
    SynthOutputRuntimeFields* f = fieldsOf(state);
    return f ? f->currentDictionary : nullptr;
}

void dictSetCurrent(RuleState* state, EngineDictionary* dict)
{
    if (SynthOutputRuntimeFields* f = fieldsOf(state)) f->currentDictionary = dict;
}

int rtSetDictStream(RuleState* state, const char* name)
{
    SynthOutputRuntimeFields* f = fieldsOf(state);
    if (!f || !name || !*name) return kDictBadArguments;
    for (std::uint32_t s = 0; s < rtStreamCount(state); ++s) {
        if (std::strcmp(rtStreamName(s), name) != 0) continue;
        // The first stream of that name decides. If it isn't a text stream the old choice stays in
        // force.
        if (!rtStreamIsTextStream(s)) return kDictBadArguments;
        f->dictionaryStream = static_cast<std::uint8_t>(s);
        return kDictOk;
    }
    return kDictBadArguments;
}

namespace {

// Replaces the dictionary stream's tokens between the window pointers by one token per character of text.
int replaceWindow(RuleState* state, TypedValue* volumeValue, bool useLastKey)
{
    EngineDictionary* dict = dictCurrent(state);
    if (!dict) return 1;
    ValueSlot slot{};
    rtResolveRef(state, &slot, volumeValue);
    // The volume number is read before the reference is released.
    const std::int32_t volume = rtSlotInteger(&slot);
    rtReleaseRef(volumeValue);
    DictVolume* v = volumeOf(dict, volume);
    if (!v) return kDictBadArguments;
    if (!v->table) return 2;
    // The fields can't be null here, because the current dictionary was read from them.
    const std::uint32_t s = fieldsOf(state)->dictionaryStream;
    if (!rtPrepareReadWindow(state, &state->left, &state->right)) return kDictBadArguments;
    // The marks are taken only after rtPrepareReadWindow has accepted the window.
    SyncMark* a = state->left.mark;
    SyncMark* b = state->right.mark;
    char key[kDictLastKeyMax + 1];
    // Runs for the last-key form too, so a window whose text can't be read fails there as well.
    if (!rtWindowText(state, s, a, b, key, sizeof key)) return kDictBadArguments;
    const char* text = nullptr;
    if (useLastKey) {
        // The key of the volume's previous lookup goes back in, the window's own text is not kept.
        if (!v->lastKey[0]) return kDictNotFound;
        text = v->lastKey;
    } else {
        // Stored before the lookup, so even a key the volume lacks is kept for rtDictReplaceLast.
        std::snprintf(v->lastKey, sizeof v->lastKey, "%s", key);
        text = strHashFind(v->table, key);
        if (!text) return kDictNotFound;
    }
    // Check the whole value before anything is deleted.
    for (const char* p = text; *p; ++p) {
        // Values set through dictUpdate have not been through parseLine, so their characters are
        // first tested here.
        if (*p != ' ' && !namesValue(state, *p)) return kDictBadArguments;
    }
    const std::string copy = text;  // the key buffer may be the text
    if (!rtDeleteBetween(state, s, a, b)) return kDictBadArguments;
    // An empty text leaves the window without tokens on this stream. A failure here does not bring
    // the deleted tokens back.
    if (!copy.empty() && !rtWriteText(state, s, b, copy.c_str())) return kDictBadArguments;
    return kDictOk;
}

}  // namespace

int rtDictReplace(RuleState* state, TypedValue* volume) { return replaceWindow(state, volume, false); }
// Puts the key of the volume's last rtDictReplace into the window: if ab was replaced by x, a call
// on the same window writes ab again.
int rtDictReplaceLast(RuleState* state, TypedValue* volume) { return replaceWindow(state, volume, true); }
