// Parsing of tags in annotation texts.
#include "tags.h"

#include "code_page.h"

namespace grammar {

namespace {
// Scans annotation text for numbered tags one character at a time, with a failed parse leaving the
// position for the caller to advance. Clamping after every digit keeps the next step at 10000009
// or less, well inside int32_t.
constexpr int32_t kTagNumberLimit = 1000000;  // larger numbers saturate (no stack is that deep)
}

bool isSegmentSeparator(const char* p)
{
    return static_cast<unsigned char>(*p) == kSegmentSeparator && !IsLeadByte(kSegmentSeparator);
}

bool ParseTag(const char*& position, int32_t& number)
{
    const char* p = position;
    if (*p != '{' || p[1] == 0 || p[1] == '}') return false;
    ++p;
    int32_t k = 0;
    while (*p != '}') {
        if (*p == 0 || isSegmentSeparator(p)) return false;
        if (*p >= '0' && *p <= '9') {
            k = k * 10 + (*p - '0');
            if (k > kTagNumberLimit) k = kTagNumberLimit;
        }
        // Steps over whole characters, so a trail byte equal to "}" does not end the tag. "{1a2}"
        // gives 12.
        p = NextChar(p);
    }
    position = p + 1;
    number = k;
    return true;
}

int32_t MaxTagNumber(const char* text, bool acrossSegments)
{
    int32_t best = 0;
    const char* p = text;
    while (*p && (acrossSegments || !isSegmentSeparator(p))) {
        int32_t k = 0;
        if (ParseTag(p, k)) {
            if (k > best) best = k;
        } else {
            // ParseTag did not move p, so without this step the loop would not end.
            p = NextChar(p);
        }
    }
    return best;
}

}  // namespace grammar
