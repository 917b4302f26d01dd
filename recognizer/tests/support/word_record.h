// A record of 32-bit words built by hand for the tests of the decoder and the front end's models.
#pragma once

#include <cstdint>
#include <vector>

namespace reco_test {

// Words, then the tables appended after them; a table's offset is its byte position. Bytes() writes every
// word little-endian.
struct Words {
    explicit Words(int n) : w(static_cast<size_t>(n), 0) {}
    int32_t Append(const std::vector<int32_t>& t)
    {
        const auto at = static_cast<int32_t>(4 * (w.size() + tail.size()));
        tail.insert(tail.end(), t.begin(), t.end());
        return at;
    }
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        for (const auto* part : {&w, &tail}) {
            for (int32_t v : *part) {
                for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> s));
            }
        }
        return out;
    }
    std::vector<int32_t> w, tail;
};

}  // namespace reco_test
