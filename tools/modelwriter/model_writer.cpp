// Writing recogniser model data: records, items, headers and collections.
#include "model_writer.h"

#include <numbers>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ce/byte_order.h"

namespace modelwriter {

// Builds model data in memory as little-endian bytes and writes it to files. A Record gathers
// words and a tail of tables, item puts an id and length before such data, withHeader adds a line
// of text, and collection packs blocks behind a directory of their sizes and ids.
// initDataResources and engineCollection chain these steps, linked by the position of each
// resource. The numeric helpers compute values for tables, such as windows, transforms and channel
// weights.
void put32(Bytes& out, int64_t v) { ce::appendLe32(out, static_cast<uint32_t>(static_cast<int32_t>(v))); }

// Only the low 16 bits are kept, without clamping: 40000 is stored as the bytes 40 9C. Callers
// must bring values into range first, as q15 does.
void put16(Bytes& out, int32_t v) { ce::appendLe16(out, static_cast<uint16_t>(static_cast<int16_t>(v))); }

int32_t Record::Table32(const std::vector<int32_t>& values)
{
    const int32_t at = Here();
    for (int32_t v : values) put32(tail_, v);
    return at;
}

int32_t Record::Table16(const std::vector<int32_t>& values)
{
    // The position is taken before anything is appended, so it names the table's first value.
    // Three values take 6 bytes, and Pad brings the tail to a multiple of 4.
    const int32_t at = Here();
    for (int32_t v : values) put16(tail_, v);
    Pad();
    return at;
}

int32_t Record::Table8(const std::vector<int32_t>& values)
{
    const int32_t at = Here();
    for (int32_t v : values) tail_.push_back(static_cast<uint8_t>(static_cast<int8_t>(v)));
    Pad();
    return at;
}

// Raw adds no padding, so after 5 bytes the next table would start off a multiple of 4.
int32_t Record::Raw(const Bytes& bytes)
{
    const int32_t at = Here();
    tail_.insert(tail_.end(), bytes.begin(), bytes.end());
    return at;
}

void Record::Pad()
{
    while (tail_.size() % 4 != 0) tail_.push_back(0);
}

Bytes Record::Data() const
{
    // The words come first, so the tail starts at four times their number, and one more word moves
    // every table by 4 bytes.
    Bytes out;
    for (int32_t w : words_) put32(out, w);
    out.insert(out.end(), tail_.begin(), tail_.end());
    return out;
}

Bytes item(uint32_t id, uint32_t home, const Bytes& data)
{
    Bytes out;
    put32(out, id);
    // The length includes the three leading fields: 100 bytes of data are recorded as 112.
    put32(out, 12 + static_cast<int64_t>(data.size()));
    put32(out, home);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes withHeader(const std::string& tag, const std::string& modelName, const std::string& rest, const Bytes& body)
{
    constexpr int32_t kHeaderLength = 32;
    std::string text = std::to_string(kHeaderLength) + " " + tag + " " + modelName + " 1.4 " + rest;
    // The line is filled with spaces or cut to exactly 32 characters. With a six-letter tag and
    // the rest "x S", a model name of up to 14 characters fits whole.
    text.resize(kHeaderLength, ' ');
    Bytes out(text.begin(), text.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes collection(const std::vector<std::pair<uint32_t, Bytes>>& blocks, uint8_t type)
{
    Bytes out = {'Z', 'Z', 1, 0};
    put32(out, static_cast<int64_t>(blocks.size()));
    out.push_back(type);
    out.insert(out.end(), 7, 0);
    // The recorded size leaves out the padding: a block of 5 bytes is listed as 5 but takes up 8,
    // so a reader has to round up to find the next one.
    for (const auto& b : blocks) put32(out, static_cast<int64_t>(b.second.size()));
    for (const auto& b : blocks) put32(out, b.first);
    for (const auto& b : blocks) {
        out.insert(out.end(), b.second.begin(), b.second.end());
        while (out.size() % 4 != 0) out.push_back(0);
    }
    return out;
}

Bytes portRecord(int32_t items, int32_t type)
{
    Bytes out;
    put32(out, items);
    put32(out, type);
    put32(out, 0);
    return out;
}

std::vector<int32_t> q15(const std::vector<double>& values)
{
    std::vector<int32_t> out;
    // 0.5 becomes 16384, while 1.0 would be 32768 and is held at 32767. The lower limit is -32767,
    // which keeps the range symmetric.
    for (double v : values) out.push_back(static_cast<int32_t>(std::clamp(std::lround(v * 32768.0), -32767L, 32767L)));
    return out;
}

std::vector<double> hammingWindow(int32_t length, double scale)
{
    // The divisor below is length - 1, so length must be at least 2. Both ends of the window come
    // to 0.08 times scale.
    std::vector<double> w(static_cast<size_t>(length));
    for (int32_t k = 0; k < length; ++k)
        w[static_cast<size_t>(k)] = scale * (0.54 - 0.46 * std::cos(2 * std::numbers::pi * k / (length - 1)));
    return w;
}

std::vector<double> cepstralTransform(int32_t cepstra, int32_t channels)
{
    std::vector<double> m;
    // Rows start at 1, so the constant row 0 is left out. Row i begins at index (i - 1) *
    // channels.
    for (int32_t i = 1; i <= cepstra; ++i)
        for (int32_t j = 0; j < channels; ++j)
            m.push_back(std::sqrt(2.0 / channels) * std::cos(std::numbers::pi * i * (j + 0.5) / channels));
    return m;
}

void triangularChannels(const std::vector<double>& centers, int32_t binStart, int32_t binEnd,
                        std::vector<int32_t>* binChannel, std::vector<int32_t>* weight)
{
    const auto channels = static_cast<int32_t>(centers.size());
    // Bins below binStart keep these values: channel -1 and full weight.
    binChannel->assign(static_cast<size_t>(binEnd), -1);
    weight->assign(static_cast<size_t>(binEnd), 1024);
    for (int32_t k = binStart; k < binEnd; ++k) {
        int32_t c = -1;
        while (c + 1 < channels && k >= centers[static_cast<size_t>(c + 1)]) ++c;
        // Centers must ascend. Each bin lies at or after left and before right, so the divisor
        // stays above zero. Between centers 4 and 8 the weight falls from 1024 at bin 4 to 512 at
        // bin 6 and 256 at bin 7.
        const double left = c < 0 ? binStart : centers[static_cast<size_t>(c)];
        const double right = c + 1 < channels ? centers[static_cast<size_t>(c + 1)] : binEnd;
        (*binChannel)[static_cast<size_t>(k)] = c;
        (*weight)[static_cast<size_t>(k)] = static_cast<int32_t>(std::lround(1024.0 * (right - k) / (right - left)));
    }
}

int32_t compress(const std::vector<int32_t>& pairs, int64_t v)
{
    // pairs alternates threshold and value, with thresholds ascending, and needs at least one
    // pair. For 0,1,10,2,100,3 an input of 50 gives 2, and -5 lies below every threshold and gives
    // the first value, 1.
    int32_t value = pairs[1];
    for (size_t i = 0; i < pairs.size(); i += 2) {
        if (v >= pairs[i]) value = pairs[i + 1];
    }
    return value;
}

std::vector<Bytes> initDataResources(const std::string& modelName, const Bytes (&records)[kResources])
{
    struct Resource {
        const char* tag;
        uint32_t id;
        uint32_t home;
    };
    // Rows are matched to records by index, so their order is part of the contract with the
    // caller.
    static constexpr Resource kTable[kResources] = {
        {"RESDSP", 1, 3}, {"RESSD_", 9, 3}, {"RESLBL", 2, 3}, {"RESDCD", 3, 3},  {"RESABS", 4, 9},  {"RESMN_", 10, 3},
        {"RESPQ_", 6, 5}, {"RESCQ_", 7, 3}, {"RESRQ_", 8, 3}, {"RESTR_", 11, 3}, {"RESPCH", 13, 3},
    };
    std::vector<Bytes> out;
    for (int32_t i = 0; i < kResources; ++i) {
        const Resource& r = kTable[i];
        if (records[i].empty()) {
            // The empty entry holds the place of a missing resource, because engineCollection
            // derives ids from positions: with base 100 and entry 1 empty, the ids run 100, 102.
            out.emplace_back();
            continue;
        }
        out.push_back(withHeader(r.tag, modelName, "x S", item(r.id, r.home, records[i])));
    }
    return out;
}

Bytes engineCollection(const std::vector<Bytes>& resources, uint32_t base)
{
    std::vector<std::pair<uint32_t, Bytes>> blocks;
    for (size_t i = 0; i < resources.size(); ++i) {
        if (!resources[i].empty()) blocks.emplace_back(base + static_cast<uint32_t>(i), resources[i]);
    }
    return collection(blocks, 1);
}

bool writeFiles(const std::string& folder, const std::vector<std::pair<std::string, Bytes>>& files, std::string* error)
{
    // The first failure ends the loop, and files written before it remain in the folder.
    for (const auto& file : files) {
        const std::string path = folder + "/" + file.first;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) {
            *error = "cannot create " + path;
            return false;
        }
        const bool written = std::fwrite(file.second.data(), 1, file.second.size(), out) == file.second.size();
        // fclose comes first in the condition so that the file is closed even after a short write;
        // it can also report buffered data that failed to reach the disk.
        if (std::fclose(out) != 0 || !written) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace modelwriter
