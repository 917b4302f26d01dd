// Checked reads of model words and tables.
#include "frontend/model_data.h"

#include "ce/byte_order.h"

namespace ese {

// Decodes little-endian model words and tables into signed integers, refusing any read that would
// leave the item. Word() leaves the range check to the byte reader, while Table() proves the whole
// range first and then reads without further checks.
bool ModelData::Word(uint32_t index, int32_t* out) const
{
    uint32_t value = 0;
    if (!ce::readLe32At(data_, size_, static_cast<size_t>(index) * 4, value)) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

bool ModelData::Table(int64_t offset, int64_t count, int width, std::vector<int32_t>* out) const
{
    if (offset < 0 || count < 0 || (width != 1 && width != 2 && width != 4)) return false;
    // Dividing the remaining bytes avoids an overflowing count x width: 10 bytes left at width 4
    // admit 2 values.
    if (offset > size_ || count > (static_cast<int64_t>(size_) - offset) / width) return false;
    out->resize(static_cast<size_t>(count));
    const uint8_t* p = data_ + offset;
    for (int64_t i = 0; i < count; ++i, p += width) {
        switch (width) {
        case 1: (*out)[static_cast<size_t>(i)] = static_cast<int8_t>(p[0]); break;
        case 2: (*out)[static_cast<size_t>(i)] = static_cast<int16_t>(ce::readLe16(p)); break;
        default: (*out)[static_cast<size_t>(i)] = static_cast<int32_t>(ce::readLe32(p)); break;
        }
    }
    return true;
}

}  // namespace ese
