// Checked reading of baseform records.
#include "engine/baseform_record.h"

#include <cctype>
#include <new>

#include "ce/byte_order.h"
#include "engine/ese_codes.h"

// Validates the 12-byte header, then decodes either one text or a table of phone strings into a
// local result. The caller's record is replaced only on success, so a refusal or a failed
// allocation leaves it as it was.
int32_t eseReadBaseformRecord(const uint8_t* record, uint32_t size, char modelLetter, EseBaseformRecord* out)
{
    constexpr int32_t kRefused = kEseBaseformRecordRefused;
    if (record == nullptr || out == nullptr || size < 12) return kRefused;
    const auto letter = static_cast<char>(std::tolower(static_cast<unsigned char>(modelLetter)));
    if (ce::readLe16(record) != 0x4642 || static_cast<char>(record[2]) != letter) return kRefused;
    const uint32_t n = ce::readLe32(record + 4), length = ce::readLe32(record + 8);
    // The size check above keeps this subtraction from wrapping; bytes beyond the stated length
    // are tolerated.
    if (length > size - 12) return kRefused;
    const uint8_t* data = record + 12;
    EseBaseformRecord result;
    try {
        result.form = record[3];
        if (result.form == 1) {
            uint32_t end = 0;
            while (end < length && data[end] != 0) ++end;
            if (end == length || end == 0) return kRefused;
            result.text.assign(reinterpret_cast<const char*>(data), end);
        } else if (result.form == 0) {
            // Dividing keeps 4 * n from overflowing: n = 0x40000001 would wrap to 4 and pass a
            // multiplied test.
            if (n == 0 || n > length / 4) return kRefused;
            const uint8_t* strings = data + 4 * n;
            const uint32_t bytes = length - 4 * n;
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t at = ce::readLe32(data + 4 * i);
                if (at % 2 != 0 || at >= bytes) return kRefused;
                std::vector<int16_t> phones;
                uint32_t p = at;
                for (; p + 2 <= bytes; p += 2) {
                    const uint16_t phone = ce::readLe16(strings + p);
                    if (phone == 0xFFFF) break;
                    if (phone > 0x7FFF) return kRefused;  // would read as an early end
                    phones.push_back(static_cast<int16_t>(phone));
                }
                // With 6 string bytes and the terminator at 4, p stops at 4 and passes; without
                // one p reaches 6, and 8 > 6 refuses the record.
                if (p + 2 > bytes) return kRefused;  // no terminator inside the record
                // The 0xFFFF was not copied, so the end mark is added here; an empty string
                // becomes a lone -1.
                phones.push_back(-1);
                result.baseforms.push_back(std::move(phones));
            }
        } else {
            return kRefused;
        }
    } catch (const std::bad_alloc&) {
        return kEseErrNoMemory;
    }
    *out = std::move(result);
    return kEseOk;
}
