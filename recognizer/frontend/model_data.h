// Reading model data out of configuration items: 32-bit words by index and tables at byte offsets,
// each checked against the item's size before anything is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ese {

// A view of one item's data. Offsets and counts come from the data itself, so every access is checked;
// a failed check means the model is refused.
class ModelData {
public:
    ModelData(const uint8_t* data, uint32_t size) : data_(data), size_(data != nullptr ? size : 0) {}

    uint32_t Size() const { return size_; }
    // Word `index` (signed 32-bit, little-endian at byte 4 x index); false when it lies outside.
    bool Word(uint32_t index, int32_t* out) const;
    // Copies `count` signed values of `width` bytes (1, 2 or 4) from byte `offset`; false when the count is
    // negative or the table does not lie wholly inside the data.
    bool Table(int64_t offset, int64_t count, int width, std::vector<int32_t>* out) const;

private:
    const uint8_t* data_;
    uint32_t size_;
};

}  // namespace ese
