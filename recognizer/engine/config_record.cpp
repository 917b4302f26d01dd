// Item lookup in configuration records, reading every word byte by byte and within the given lengths.
#include "engine/config_record.h"

#include <cstring>

#include "ce/byte_order.h"

namespace {

// One item block; false when its header is not a plausible block.
bool readItem(const uint8_t* block, uint32_t limit, uint32_t* id, uint32_t* length, uint32_t* home)
{
    if (limit < kEseItemHeaderBytes) return false;
    *id = ce::readLe32(block);
    *length = ce::readLe32(block + 4);
    *home = ce::readLe32(block + 8);
    // The length counts the header too, so a block that passes moves the walk forward and leaves a
    // payload size that cannot go below zero.
    return *length >= kEseItemHeaderBytes && *length <= limit;
}

// Finds the item in one section without following home references.
bool findInSection(const uint8_t* record, uint32_t total, bool byReference, int32_t sectionKind, uint32_t itemId,
                   const uint8_t** blockOut, uint32_t* lengthOut, uint32_t* homeOut)
{
    // Sections start behind the magic and the total length.
    uint32_t offset = 8;
    while (offset + 8 <= total) {
        const uint32_t kind = ce::readLe32(record + offset);
        const uint32_t length = ce::readLe32(record + offset + 4);
        // A bad section length ends the whole search, since the next section could not be located;
        // the loop condition keeps total - offset from wrapping.
        if (length < 8 || length > total - offset) return false;
        if (kind == static_cast<uint32_t>(sectionKind)) {
            const uint8_t* section = record + offset;
            uint32_t at = 8;
            while (at < length) {
                // By reference, a section holds native pointers instead of the blocks themselves.
                if (byReference) {
                    if (length - at < sizeof(uintptr_t)) break;
                    uintptr_t address = 0;
                    // Copied bytewise because the entry need not be aligned for a pointer.
                    std::memcpy(&address, section + at, sizeof address);
                    at += sizeof(uintptr_t);
                    // Entries have a fixed width, so a null or implausible one is skipped and the
                    // walk goes on.
                    if (address == 0) continue;
                    const auto* block = reinterpret_cast<const uint8_t*>(address);
                    uint32_t id, itemLength, home;
                    // A referenced block lies outside the record; its own length bounds it.
                    if (!readItem(block, UINT32_MAX, &id, &itemLength, &home)) continue;
                    if (id == itemId) {
                        *blockOut = block;
                        *lengthOut = itemLength;
                        *homeOut = home;
                        return true;
                    }
                } else {
                    uint32_t id, itemLength, home;
                    // Inline, the next block is found through this one's length, so an implausible
                    // header ends this section; later sections of the same kind are still
                    // searched.
                    if (!readItem(section + at, length - at, &id, &itemLength, &home)) break;
                    if (id == itemId) {
                        *blockOut = section + at;
                        *lengthOut = itemLength;
                        *homeOut = home;
                        return true;
                    }
                    // An item of 20 bytes at 8 puts the next one at 28.
                    at += itemLength;
                }
            }
        }
        offset += ((length + 1) / 4) * 4;
    }
    return false;
}

}  // namespace

bool eseFindConfigItem(const uint8_t* record, int32_t sectionKind, uint32_t itemId, EseConfigItem* out)
{
    if (record == nullptr || out == nullptr) return false;
    const uint32_t magic = ce::readLe32(record);
    if (magic != kEseConfigMagicByReference && magic != kEseConfigMagicInline) return false;
    // The record's own length word bounds the section walk, so it must match the memory behind the
    // pointer.
    const uint32_t total = ce::readLe32(record + 4);
    const bool byReference = magic == kEseConfigMagicByReference;
    const uint8_t* block = nullptr;
    uint32_t length = 0, home = 0;
    if (!findInSection(record, total, byReference, sectionKind, itemId, &block, &length, &home)) return false;
    // An item naming another section as its home is taken from there. Only one step is followed:
    // the home block's own reference is ignored, and when the home lacks the item, the block found
    // first stands.
    if (home != 0 && home != static_cast<uint32_t>(sectionKind)) {
        const uint8_t* homeBlock = nullptr;
        uint32_t homeLength = 0, homeHome = 0;
        if (findInSection(record, total, byReference, static_cast<int32_t>(home), itemId, &homeBlock, &homeLength,
                          &homeHome)) {
            block = homeBlock;
            length = homeLength;
        }
    }
    // The result points into the record or the referenced block without copying, so that memory
    // must outlive its use.
    out->data = block + kEseItemHeaderBytes;
    out->size = length - kEseItemHeaderBytes;
    return true;
}
