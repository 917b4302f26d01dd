// Postfix numbers of date-expression fields.
#include "osu_date_number.h"

#include <limits>

namespace osu {

namespace {

bool fits(std::int64_t v)
{
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

bool dateFieldNumber(std::u16string_view field, std::int32_t& value)
{
    if (field.empty()) return false;
    // Entries are 64-bit but each is kept within 32 bits, so no single operation on two of them
    // can overflow.
    std::int64_t stack[kDateStackDepth];
    int n = 0;
    std::size_t i = 0;
    while (i < field.size()) {
        char16_t c = field[i];
        if (c >= u'0' && c <= u'9') {
            std::int64_t v = 0;
            while (i < field.size() && field[i] >= u'0' && field[i] <= u'9') {
                v = v * 10 + (field[i] - u'0');
                // Checked at each digit, so a long run of digits stops before v itself can
                // overflow.
                if (!fits(v)) return false;
                ++i;
            }
            if (n == kDateStackDepth) return false;  // the stack holds no more values
            stack[n++] = v;
            continue;
        }
        ++i;
        switch (c) {
        // Splits digit runs: "7:1-" is 7 - 1 = 6, while "71-" is -71. It must skip the check after
        // the switch, since the stack may still be empty.
        case u':': continue;
        case u'+':
            if (n == 0) return false;
            if (n >= 2) {
                stack[n - 2] += stack[n - 1];
                --n;
            }
            break;
        case u'-':
            if (n == 0) return false;
            if (n == 1) {
                stack[0] = -stack[0];
            } else {
                stack[n - 2] -= stack[n - 1];
                --n;
            }
            break;
        case u'*':
            if (n < 2) return false;
            stack[n - 2] *= stack[n - 1];
            --n;
            break;
        case u'/':
            if (n < 2 || stack[n - 1] == 0) return false;
            stack[n - 2] /= stack[n - 1];
            --n;
            break;
        default: return false;
        }
        // Every operator that gets here leaves at least one value, so n - 1 is a valid index.
        if (!fits(stack[n - 1])) return false;
    }
    if (n == 0) return false;
    // Leftover values are no error: "7:1" succeeds with 0.
    value = n == 1 ? static_cast<std::int32_t>(stack[0]) : 0;
    return true;
}

}  // namespace osu
