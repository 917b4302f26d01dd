// Test-side writers of collections, resources, item blocks and configuration records.
#include "support/data_writer.h"

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "ce/byte_order.h"

namespace reco_test {

Bytes makeCollection(const std::vector<Block>& blocks, uint8_t major, uint8_t minor, uint8_t type)
{
    Bytes out = {'Z', 'Z', major, minor};
    ce::appendLe32(out, static_cast<uint32_t>(blocks.size()));
    out.push_back(type);
    for (int i = 0; i < 7; ++i) out.push_back(0xEE);
    for (const Block& b : blocks) ce::appendLe32(out, static_cast<uint32_t>(b.data.size()));
    for (const Block& b : blocks) ce::appendLe32(out, b.id);
    for (const Block& b : blocks) {
        out.insert(out.end(), b.data.begin(), b.data.end());
        while ((out.size() - (16 + 8 * blocks.size())) % 4 != 0) out.push_back(0);
    }
    return out;
}

namespace {

// A folder of this test process's own, removed when the process ends: the same test may run in several
// builds at once, and a shared folder would let one process overwrite another's file between its write
// and its read.
struct ProcessFolder {
    std::filesystem::path path;
    ProcessFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "reco_tests_XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ProcessFolder()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& processFolder()
{
    static const ProcessFolder folder;
    return folder.path;
}

}  // namespace

std::string writeTempFile(const std::string& name, const Bytes& bytes)
{
    const std::string path = (processFolder() / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

Bytes makeItem(uint32_t id, uint32_t homeKind, const Bytes& data)
{
    Bytes out;
    ce::appendLe32(out, id);
    ce::appendLe32(out, static_cast<uint32_t>(12 + data.size()));
    ce::appendLe32(out, homeKind);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes makeResource(const std::string& headerText, uint32_t headerLength, const Bytes& body)
{
    // The header text ends with a terminator inside the header, so its tokens never run into the body.
    if (headerLength < headerText.size() + 1) throw std::logic_error("header text longer than the header");
    Bytes out(headerText.begin(), headerText.end());
    out.resize(headerLength, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes makeInlineRecord(const std::vector<InlineSection>& sections, uint32_t magic)
{
    Bytes out;
    ce::appendLe32(out, magic);
    ce::appendLe32(out, 0);
    for (const InlineSection& s : sections) {
        // A section's length is a whole number of words: the next one starts (length + 1) / 4 words on.
        size_t length = 8;
        for (const Bytes& item : s.items) length += item.size();
        const size_t padded = (length + 3) & ~size_t{3};
        ce::appendLe32(out, s.kind);
        ce::appendLe32(out, static_cast<uint32_t>(padded));
        for (const Bytes& item : s.items) out.insert(out.end(), item.begin(), item.end());
        out.resize(out.size() + (padded - length), 0);
    }
    const auto total = static_cast<uint32_t>(out.size());
    out[4] = static_cast<uint8_t>(total);
    out[5] = static_cast<uint8_t>(total >> 8);
    out[6] = static_cast<uint8_t>(total >> 16);
    out[7] = static_cast<uint8_t>(total >> 24);
    return out;
}

Bytes makeReferenceRecord(const std::vector<ReferenceSection>& sections, uint32_t magic)
{
    Bytes out;
    ce::appendLe32(out, magic);
    ce::appendLe32(out, 0);
    for (const ReferenceSection& s : sections) {
        ce::appendLe32(out, s.kind);
        ce::appendLe32(out, static_cast<uint32_t>(8 + s.items.size() * sizeof(void*)));
        for (const uint8_t* item : s.items) {
            const auto address = reinterpret_cast<uintptr_t>(item);
            const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
            out.insert(out.end(), bytes, bytes + sizeof address);
        }
    }
    const auto total = static_cast<uint32_t>(out.size());
    out[4] = static_cast<uint8_t>(total);
    out[5] = static_cast<uint8_t>(total >> 8);
    out[6] = static_cast<uint8_t>(total >> 16);
    out[7] = static_cast<uint8_t>(total >> 24);
    return out;
}

Bytes portRecord(uint32_t items, uint32_t itemType)
{
    Bytes out;
    ce::appendLe32(out, items);
    ce::appendLe32(out, itemType);
    ce::appendLe32(out, 0);
    return out;
}

}  // namespace reco_test
