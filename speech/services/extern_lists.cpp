// External word lists: the lists in memory, their files in the data folder, and the purge of words nobody
// looked up.
//
// List file "qzel<id>.usr" (read and written) or "qzel<id>.dat" (read only), all numbers 32-bit little-endian:
//
//   OFFSET  SIZE  MEANING
//   0       4     item count N
//   4       ...   N items, each:
//   +0      4     name size L in bytes (UTF-16, terminator included)
//   +4      4     data size D in bytes
//   +8      L     the name
//   +8+L    D     the pronunciation data (recogniser baseform bytes)
//
// Example: one item "Al" with 4 data bytes: 01000000 06000000 04000000 4100 6c00 0000 aabbccdd.
// The files are outside input: every size is checked against the bytes left in the file and against the
// limits below; the first bad item ends the read and the items before it are kept.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "services/engine_calls.h"
#include "services/services_internal.h"
#include "speech/app_speech_services.h"
#include "ce/byte_order.h"

namespace {

constexpr std::uint32_t kMaxNameBytes = 520;
// One baseform of at most 500 phone indexes with its record header and terminator.
constexpr std::uint32_t kMaxDataBytes = (500 + 8) * 2;
constexpr char16_t kDummy[] = u"dummy";

bool sameName(const char16_t* a, const char16_t* b)
{
    if (!a || !b) return a == b;
    return std::u16string_view(a) == std::u16string_view(b);
}

bool readWord(std::FILE* file, std::uint32_t* value)
{
    unsigned char b[4];
    if (std::fread(b, 1, 4, file) != 4) return false;
    *value = ce::readLe32(b);
    return true;
}

bool writeWord(std::FILE* file, std::uint32_t value)
{
    unsigned char b[4];
    ce::writeLe32(b, value);
    return std::fwrite(b, 1, 4, file) == 4;
}

void freeItem(_ExtListItem* item)
{
    std::free(item->name);
    std::free(item->data);
    std::free(item);
}

}  // namespace

CExtListInfo* CAppSpeechServices::GetExtListFromID(std::uint32_t listId) const
{
    for (std::uint32_t i = 0; m_lists && i < m_listCount; ++i) {
        if (m_lists[i].listId == listId) return &m_lists[i];
    }
    return nullptr;
}

namespace {

std::u16string listPath(const char16_t* folder, std::uint32_t listId, const char* extension)
{
    std::u16string path = folder;
    path += u"\\qzel";
    for (char c : std::to_string(listId) + extension) path += static_cast<char16_t>(c);
    return path;
}

}  // namespace

std::int32_t CAppSpeechServices::LoadExternList(std::uint32_t listId)
{
    CExtListInfo* list = GetExtListFromID(listId);
    if (!list) return kAssNoList;
    if (list->first) return kAssListHasItems;
    std::FILE* file = std::fopen(speech::hostPath(listPath(m_dataPath, listId, ".usr").c_str()).c_str(), "rb");
    if (!file) file = std::fopen(speech::hostPath(listPath(m_dataPath, listId, ".dat").c_str()).c_str(), "rb");
    if (!file) return kAssNoListFile;
    ReadExtList(file, list);
    std::fclose(file);
    return 0;
}

std::int32_t CAppSpeechServices::ReadExtList(std::FILE* file, CExtListInfo* list)
{
    if (!file || !list) return 0;
    long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(file);
    if (end < start || std::fseek(file, start, SEEK_SET) != 0) return 0;
    std::uint64_t left = static_cast<std::uint64_t>(end - start);

    std::uint32_t count = 0;
    if (left < 4 || !readWord(file, &count)) return 0;
    left -= 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t nameSize = 0;
        std::uint32_t dataSize = 0;
        if (left < 8 || !readWord(file, &nameSize) || !readWord(file, &dataSize)) break;
        left -= 8;
        if (nameSize < 2 || nameSize > kMaxNameBytes || nameSize % 2 != 0) break;
        if (dataSize == 0 || dataSize > kMaxDataBytes) break;
        if (static_cast<std::uint64_t>(nameSize) + dataSize > left) break;
        auto* name = static_cast<char16_t*>(std::calloc(nameSize / 2, sizeof(char16_t)));
        void* data = std::malloc(dataSize);
        bool good = name && data && std::fread(name, 1, nameSize, file) == nameSize &&
            std::fread(data, 1, dataSize, file) == dataSize && name[nameSize / 2 - 1] == 0;
        if (good) {
            left -= static_cast<std::uint64_t>(nameSize) + dataSize;
            AddExternListItem(list->listId, name, nameSize, data, dataSize, i + 1 == count ? 1 : 0, 0, nullptr);
        }
        std::free(name);
        std::free(data);
        if (!good) break;
    }
    return 0;
}

std::int32_t CAppSpeechServices::WriteExtList(CExtListInfo* list)
{
    if (!list) return 0;
    // Written whole under a temporary name, then renamed over the old file, so a failed write loses nothing.
    const std::string path = speech::hostPath(listPath(m_dataPath, list->listId, ".usr").c_str());
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return 0;
    bool good = writeWord(file, list->count);
    for (const _ExtListItem* item = list->first; good && item; item = item->next) {
        good = writeWord(file, item->nameSize) && writeWord(file, item->dataSize) &&
            std::fwrite(item->name, 1, item->nameSize, file) == item->nameSize &&
            std::fwrite(item->data, 1, item->dataSize, file) == item->dataSize;
    }
    good = std::fclose(file) == 0 && good;
    if (!good || std::rename(temporary.c_str(), path.c_str()) != 0) std::remove(temporary.c_str());
    return 0;
}

std::int32_t CAppSpeechServices::QueryExternListItem(CExtListInfo* list, const char16_t* name, _ExtListItem** item)
{
    _ExtListItem* last = nullptr;
    for (_ExtListItem* it = list ? list->first : nullptr; it; it = it->next) {
        if (sameName(it->name, name)) {
            it->mark = 1;
            if (item) *item = it;
            return 1;
        }
        last = it;
    }
    if (item) *item = last;
    return 0;
}

std::int32_t CAppSpeechServices::GetExternListItem(CExtListInfo* list, const char16_t* name, _ExtListItem** item)
{
    _ExtListItem* last = nullptr;
    for (_ExtListItem* it = list ? list->first : nullptr; it; it = it->next) {
        if (sameName(it->name, name)) {
            if (item) *item = it;
            return 1;
        }
        last = it;
    }
    if (item) *item = last;
    return 0;
}

std::int32_t CAppSpeechServices::QueryExternListItem(std::uint32_t listId, const char16_t* name, _ExtListItem* copy)
{
    std::int32_t rc = LoadExternList(listId);
    if (rc != 0 && rc != kAssListHasItems) return rc;
    _ExtListItem* found = nullptr;
    const bool present = QueryExternListItem(GetExtListFromID(listId), name, &found) == 1;
    if (copy) {
        std::memset(copy, 0, sizeof *copy);
        if (present) {
            *copy = *found;
            copy->prev = nullptr;
            copy->next = nullptr;
        }
    }
    return present ? 0 : kAssWordNotInList;
}

std::int32_t CAppSpeechServices::AddItemToList(_ExtListItem* item, const char16_t* name, std::uint32_t nameSize,
                                               const void* data, std::uint32_t dataSize, _ExtListItem* prev,
                                               _ExtListItem* next)
{
    if (!item) return kAssNoMemory;
    item->name = static_cast<char16_t*>(std::calloc(nameSize / 2 + 1, sizeof(char16_t)));
    item->data = std::malloc(dataSize ? dataSize : 1);
    if (!item->name || !item->data) {
        std::free(item->name);
        std::free(item->data);
        item->name = nullptr;
        item->data = nullptr;
        return kAssNoMemory;
    }
    if (name) std::memcpy(item->name, name, nameSize);
    if (data && dataSize) std::memcpy(item->data, data, dataSize);
    item->nameSize = nameSize;
    item->dataSize = dataSize;
    item->prev = prev;
    item->next = next;
    if (prev) prev->next = item;
    if (next) next->prev = item;
    item->mark = sameName(item->name, kDummy) ? 1 : 0;
    return 0;
}

std::int32_t CAppSpeechServices::AddExternListItem(std::uint32_t listId, const char16_t* name, std::uint32_t nameSize,
                                                   const void* data, std::uint32_t dataSize, std::int32_t commit,
                                                   std::int32_t save, const char16_t*)
{
    CExtListInfo* list = GetExtListFromID(listId);
    if (!list) return kAssNoList;
    void* engineName = nullptr;
    std::int32_t type = 0;
    if (GetEString(name, &engineName, &type) != 0) return kAssNoMemory;
    auto release = [&] {
        if (engineName != name) FreeMemory(engineName);
    };
    if (!data || dataSize == 0) {
        release();
        return kAssNoData;
    }
    const _ESRWordDesc word{engineName, type, listId};
    if (SPEECH_ESR(vmgrAddBaseformToList, m_vocabSet, listId, &word, data, dataSize) != 0) {
        release();
        return kAssWordRefused;
    }
    // The recogniser holds the word now. A commit refused while it is not idle leaves the change pending
    // there, so the word stays in this copy too and the commit is tried again at the next vocabulary change;
    // any other refusal takes the word out of the recogniser's list again.
    if (commit) {
        const std::uint32_t esr = CommitListChanges(1);
        if (esr != 0 && esr != ESR_RC_SERVICE_STATE) {
            SPEECH_ESR(vmgrRemoveBaseformFromList, m_vocabSet, listId, data, dataSize);
            release();
            return kAssWordRefused;
        }
    }
    _ExtListItem* found = nullptr;
    const bool reuse = list->first && QueryExternListItem(list, name, &found) == 1;
    std::int32_t rc;
    if (reuse) {
        std::free(found->name);
        std::free(found->data);
        rc = AddItemToList(found, name, nameSize, data, dataSize, found->prev, found->next);
    } else {
        auto* item = static_cast<_ExtListItem*>(std::calloc(1, sizeof(_ExtListItem)));
        rc = item ? AddItemToList(item, name, nameSize, data, dataSize, found, nullptr) : kAssNoMemory;
        if (rc == 0) {
            if (!list->first) list->first = item;
            ++list->count;
        } else {
            std::free(item);
        }
    }
    if (rc == 0 && save) WriteExtList(list);
    release();
    return rc;
}

std::int32_t CAppSpeechServices::RemExternListItem(std::uint32_t listId, const char16_t* name, std::int32_t save,
                                                   std::int32_t commit)
{
    CExtListInfo* list = GetExtListFromID(listId);
    if (!list) return kAssNoList;
    if (save && sameName(name, kDummy)) return 0;
    _ExtListItem* item = nullptr;
    if (GetExternListItem(list, name, &item) != 1) return 0;
    if (item->prev) {
        item->prev->next = item->next;
    } else {
        list->first = item->next;
    }
    if (item->next) item->next->prev = item->prev;
    std::int32_t rc = 0;
    if (SPEECH_ESR(vmgrRemoveBaseformFromList, m_vocabSet, listId, item->data, item->dataSize) != 0 ||
        (commit && SPEECH_ESR0(vmgrCommitBaseformChanges) != 0)) {
        rc = kAssWordRemove;
    }
    freeItem(item);
    --list->count;
    if (save) WriteExtList(list);
    return rc;
}

std::int32_t CAppSpeechServices::DelExternList(std::uint32_t listId)
{
    CExtListInfo* list = GetExtListFromID(listId);
    if (!list) return kAssNoList;
    for (_ExtListItem* item = list->first; item;) {
        _ExtListItem* next = item->next;
        RemExternListItem(listId, item->name, 0, next ? 0 : 1);
        item = next;
    }
    return 0;
}

std::int32_t CAppSpeechServices::PurgeExternList(std::uint32_t listId)
{
    CExtListInfo* list = GetExtListFromID(listId);
    bool removed = false;
    for (_ExtListItem* item = list ? list->first : nullptr; item;) {
        if (item->mark != 0) {
            item = item->next;
            continue;
        }
        _ExtListItem* next = item->next;
        RemExternListItem(listId, item->name, 1, 0);
        removed = true;
        item = next;
    }
    if (removed && SPEECH_ESR0(vmgrCommitBaseformChanges) != 0) return kAssWordRemove;
    return 0;
}

std::int32_t CAppSpeechServices::QueryExternListCount(std::uint32_t listId, std::uint32_t* count)
{
    if (count) {
        CExtListInfo* list = GetExtListFromID(listId);
        *count = list ? list->count : 0;
    }
    return 0;
}
