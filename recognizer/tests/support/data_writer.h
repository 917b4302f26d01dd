// Test-side writers of the recogniser's data formats: data collections, resource texts with their
// headers, item blocks and configuration records. Written from the format tables, byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace reco_test {

using Bytes = std::vector<uint8_t>;

struct Block {
    uint32_t id;
    Bytes data;
};

// A collection: "ZZ", version bytes, block count, type, seven unread bytes, the size and id tables, then
// the blocks each padded to a multiple of 4 bytes.
Bytes makeCollection(const std::vector<Block>& blocks, uint8_t major = 1, uint8_t minor = 0, uint8_t type = 1);
// Writes bytes to a fresh file under the test's temporary folder and returns its path.
std::string writeTempFile(const std::string& name, const Bytes& bytes);

// An item block: id, length (12 + data), home section kind, data.
Bytes makeItem(uint32_t id, uint32_t homeKind, const Bytes& data);
// A resource: the header text, blanks up to headerLength, then the body.
Bytes makeResource(const std::string& headerText, uint32_t headerLength, const Bytes& body);

// A configuration record with items held inline (0xF0AD).
struct InlineSection {
    uint32_t kind;
    std::vector<Bytes> items;
};
Bytes makeInlineRecord(const std::vector<InlineSection>& sections, uint32_t magic = 0xF0AD);

// A configuration record with items held by reference (0xF0AE): pointer-sized words holding the addresses
// of item blocks (null for an absent item). The blocks must outlive the record.
struct ReferenceSection {
    uint32_t kind;
    std::vector<const uint8_t*> items;
};
Bytes makeReferenceRecord(const std::vector<ReferenceSection>& sections, uint32_t magic = 0xF0AE);

// A 12-byte port record: capacity in items, item type, a kept word.
Bytes portRecord(uint32_t items, uint32_t itemType);

}  // namespace reco_test
