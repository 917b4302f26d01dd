// Writing recogniser model data: records of 32-bit header words followed by tables, item blocks, text
// headers of init-data resources and images, data collections and port records. All numbers little-endian.
//
// Item block:          OFFSET SIZE MEANING
//                      0      4    item id
//                      4      4    length, the 12 header bytes included
//                      8      4    home section kind
//                      12     n    the record
// Resource:            ASCII header padded with blanks to its declared length (32 here), e.g.
//                      "32 RESDSP tone01 1.4 x S" + 8 blanks, then the item block.
// Data collection:     "ZZ", version 1 0, block count (u32), type (u8), 7 zero bytes, the block sizes, the
//                      block ids, then the blocks, each padded to a multiple of 4 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace modelwriter {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& out, int64_t v);  // the low 32 bits
void put16(Bytes& out, int32_t v);  // the low 16 bits

// A record of `words` 32-bit header words followed by tables; a table's offset (returned by the Table
// calls) is its byte distance from the record start. 16- and 8-bit tables are padded to 4 bytes.
class Record {
public:
    explicit Record(int32_t words) : words_(static_cast<size_t>(words), 0) {}
    void Set(int32_t word, int64_t value) { words_[static_cast<size_t>(word)] = static_cast<int32_t>(value); }
    int32_t Table32(const std::vector<int32_t>& values);
    int32_t Table16(const std::vector<int32_t>& values);
    int32_t Table8(const std::vector<int32_t>& values);
    // Unpadded bytes (a table of bytes that must start at an exact offset).
    int32_t Raw(const Bytes& bytes);
    // The offset the next table will get.
    int32_t Here() const { return static_cast<int32_t>(words_.size() * 4 + tail_.size()); }
    void Pad();
    Bytes Data() const;

private:
    std::vector<int32_t> words_;
    Bytes tail_;
};

Bytes item(uint32_t id, uint32_t home, const Bytes& data);
// "32 TAG NAME 1.4 REST", blank-padded to 32 bytes, then the body.
Bytes withHeader(const std::string& tag, const std::string& modelName, const std::string& rest, const Bytes& body);
Bytes collection(const std::vector<std::pair<uint32_t, Bytes>>& blocks, uint8_t type);
// Port record: capacity in items, item type (2: 2-byte items, 4: 4-byte items), a kept word.
Bytes portRecord(int32_t items, int32_t type);
// Values in Q15, rounded and clamped to +-32767.
std::vector<int32_t> q15(const std::vector<double>& values);

// The front end's Hamming window of `length` samples, scaled by `scale` (headroom in the spectrum).
std::vector<double> hammingWindow(int32_t length, double scale);
// The cepstral transform: DCT-II rows 1 .. `cepstra` over `channels` log channels (orthonormal scale), row by row.
std::vector<double> cepstralTransform(int32_t cepstra, int32_t channels);
// The front end's channel layout, triangles between neighbouring centres (fractional bins, rising): bin k of
// binStart .. binEnd - 1 gives weight[k] / 1024 of its magnitude to channel binChannel[k] and the rest to the
// next one; below the first centre only the rising part counts. Both tables have binEnd items.
void triangularChannels(const std::vector<double>& centers, int32_t binStart, int32_t binEnd,
                        std::vector<int32_t>* binChannel, std::vector<int32_t>* weight);
// The value of a compression table (threshold, value pairs) for v, as the recogniser's table lookup gives it.
int32_t compress(const std::vector<int32_t>& pairs, int64_t v);

// The eleven init-data resources "RESDSP" .. "RESPCH" (item ids 1, 9, 2, 3, 4, 10, 6, 7, 8, 11, 13) from
// their records; an empty record gives an empty resource (the pitch block of a model without pitch).
inline constexpr int32_t kResources = 11;
std::vector<Bytes> initDataResources(const std::string& modelName, const Bytes (&records)[kResources]);
// The engine collection: resource i is block base + i; empty resources are left out.
Bytes engineCollection(const std::vector<Bytes>& resources, uint32_t base);

// Writes each file whole into the folder; false with a message on the first failure.
bool writeFiles(const std::string& folder, const std::vector<std::pair<std::string, Bytes>>& files, std::string* error);

}  // namespace modelwriter
