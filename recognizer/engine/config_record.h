// Configuration records: sections per object kind, each holding item blocks; lookup of an item by id.
#pragma once

#include <cstdint>

// Record layout (32-bit little-endian header words):
//   offset  size  field
//   0       4     magic: 0xF0AE (items held by reference) or 0xF0AD (items held inline)
//   4       4     total length in bytes, header included
//   8       ...   sections, one after another
// Section: u32 section kind (the object kind it configures: 5 audio-input port, 3 recognition service,
// 9 baseform service), u32 section length in bytes including these 8 bytes, then its items. The next
// section starts (length + 1) / 4 words after the section's start.
//   0xF0AE: each item is a pointer-sized word holding the address of an item block, 0 for an absent item.
//   0xF0AD: the item blocks themselves, one after another (the next starts item-length bytes on).
// Item block: u32 item id, u32 item length in bytes (12-byte header included), u32 home section kind,
// then the item's data. An item whose home names another section stands for the item of the same id
// there.
//
// Example (inline form, one section holding one 16-byte item with id 6):
//   AD F0 00 00  20 00 00 00  05 00 00 00  18 00 00 00  06 00 00 00  10 00 00 00  05 00 00 00  <4 data bytes>
inline constexpr uint32_t kEseConfigMagicByReference = 0xF0AE;
inline constexpr uint32_t kEseConfigMagicInline = 0xF0AD;
inline constexpr uint32_t kEseItemHeaderBytes = 12;

// An item found in a record: its data (the address 12 bytes after the block's start, which identifies
// the item for sharing) and the number of data bytes its header gives.
struct EseConfigItem {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

// Finds item `itemId` in the section of kind `sectionKind`. Sections and inline items are visited only
// while they lie wholly inside the enclosing length; empty item slots are skipped; a record with another
// magic holds no items. Returns false when the item is missing.
bool eseFindConfigItem(const uint8_t* record, int32_t sectionKind, uint32_t itemId, EseConfigItem* out);
