// Init-data checks and construction of the configuration record.
#include "api/init_data.h"

#include <cstdlib>
#include <cstring>

#include "ce/byte_order.h"
#include "api/resource_header.h"

namespace {

// Checks init-data resources and enters the addresses of their bodies into a flat record of three
// sections, with the slots taken from kEsrInitResourceTable. Both functions walk the mask bits
// alike and treat a set bit with a null pointer as absent. The record refers to the bodies without
// copying them, so the resources must outlive it.
constexpr uint32_t kRc10 = 10;
constexpr uint32_t kRc60 = 60;
constexpr uint32_t kRc79 = 79;
constexpr uint32_t kPortOffset = 8;
constexpr uint32_t kPointer = sizeof(void*);
constexpr uint32_t kRecoOffset = kPortOffset + 8 + kPointer;
// With 8-byte pointers the sections start at 8, 24 and 104, and the last one ends at 104 + 8 + 72
// = 184, the record's size.
constexpr uint32_t kAcbfOffset = kRecoOffset + 8 + 9 * kPointer;

void writeSection(uint8_t* record, uint32_t offset, uint32_t kind, uint32_t items)
{
    ce::writeLe32(record + offset, kind);
    ce::writeLe32(record + offset + 4, 8 + items * kPointer);
}

void writePointer(uint8_t* record, uint32_t sectionOffset, int32_t slot, const void* body)
{
    const auto address = reinterpret_cast<uintptr_t>(body);
    // The address is stored in host byte order, unlike the little-endian section words.
    std::memcpy(record + sectionOffset + 8 + static_cast<uint32_t>(slot) * kPointer, &address, sizeof address);
}

}  // namespace

uint32_t esrCheckInitData(const _ESRInitializationData* initData)
{
    if (initData == nullptr) return kRc10;
    for (int32_t bit = 0; bit < kEsrInitResources; ++bit) {
        const void* resource = initData->pResource[bit];
        if ((initData->ulMask & (1u << bit)) == 0 || resource == nullptr) continue;
        char tokens[3][kImpHeaderLimit + 1];
        const int32_t found = impHeaderTokens(resource, tokens, 3);
        // A bad header length is reported first; after that a missing model name counts as a wrong
        // letter.
        if (found < 1 || impHeaderLength(tokens[0]) < 0) return kRc10;
        if (found < 3 || (tokens[2][0] != 't' && tokens[2][0] != 'T')) return kRc79;
    }
    return 0;
}

uint32_t esrBuildConfigRecord(const _ESRInitializationData* initData, uint8_t* record, char** modelName)
{
    if (initData == nullptr) return kRc10;
    if (initData->ulMask > kEsrInitMaskAll) return kRc60;
    std::memset(record, 0, kEsrConfigRecordBytes);
    ce::writeLe32(record, 0xF0AE);
    ce::writeLe32(record + 4, kEsrConfigRecordBytes);
    writeSection(record, kPortOffset, 5, 1);
    writeSection(record, kRecoOffset, 3, 9);
    writeSection(record, kAcbfOffset, 9, 9);
    for (int32_t bit = 0; bit < kEsrInitResources; ++bit) {
        const void* resource = initData->pResource[bit];
        if ((initData->ulMask & (1u << bit)) == 0 || resource == nullptr) continue;
        const EsrInitResource& place = kEsrInitResourceTable[bit];
        // Freed before the check, so a failing resource cannot leave an earlier one's name behind.
        // On entry *modelName must be null or a malloc block.
        std::free(*modelName);
        *modelName = nullptr;
        const uint8_t* body = nullptr;
        if (imp_check_image_header(resource, place.tag, modelName, &body) != 0) return kRc10;
        // One body can be entered in two sections: RESDSP goes to slot 0 of both services.
        if (place.portSlot >= 0) writePointer(record, kPortOffset, place.portSlot, body);
        if (place.recoSlot >= 0) writePointer(record, kRecoOffset, place.recoSlot, body);
        if (place.acbfSlot >= 0) writePointer(record, kAcbfOffset, place.acbfSlot, body);
    }
    return 0;
}
