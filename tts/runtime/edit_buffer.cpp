// EditBuffer operations: growth in steps of 16 bytes, insertion and overwriting at the cursor, deletion.
#include "tts/runtime/edit_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ce/invariant.h"

namespace {

// Keeps an editable line of text in one heap block, with a cursor that insertion, overwriting and
// deletion work from. Changes that lengthen the text first go through reserve, which may move the
// block, so pointers into the text don't outlive them. Length excludes the closing NUL and
// capacity includes it. A failed growth returns 0 and leaves text and cursor unchanged.
std::uint32_t roundedCapacity(std::uint32_t need) { return (need + 15u) & ~15u; }

// The buffer's invariant (edit_buffer.h), checked after every change where invariants are checked.
[[maybe_unused]] bool holds(const EditBuffer* b)
{
    return b->length < b->capacity && b->capacity % 16 == 0 && b->position <= b->length && b->text[b->length] == 0;
}

constexpr const char* kInvariant = "an edit buffer's text ends at its length, within its capacity, the cursor in it";

// Makes room for `length` characters and the NUL.
bool reserve(EditBuffer* b, std::uint32_t length)
{
    // Strictly less, because the NUL needs a byte too: length 16 in a 16-byte block grows it to
    // 32.
    if (length < b->capacity) return true;
    // Keeps length + 1 and the rounding up to 16 far from 32-bit overflow.
    if (length >= 0x7FFFFFF0u) return false;
    const std::uint32_t capacity = roundedCapacity(length + 1);
    // The result is held apart, since a failed realloc leaves the old block valid and still owned
    // by b.
    char* text = static_cast<char*>(std::realloc(b->text, capacity));
    if (!text) return false;
    b->text = text;
    b->capacity = capacity;
    return true;
}

}  // namespace

EditBuffer* editBufferCreate(std::uint32_t capacity)
{
    // 15 characters and the NUL fill the smallest block of 16 bytes.
    if (capacity == 0) capacity = 15;
    if (capacity >= 0x7FFFFFF0u) return nullptr;
    auto* b = new (std::nothrow) EditBuffer{};
    if (!b) return nullptr;
    b->capacity = roundedCapacity(capacity + 1);
    b->text = static_cast<char*>(std::calloc(b->capacity, 1));
    if (!b->text) {
        delete b;
        return nullptr;
    }
    QX_INVARIANT(holds(b), kInvariant);
    return b;
}

void editBufferFree(EditBuffer* b)
{
    if (!b) return;
    std::free(b->text);
    delete b;
}

void editBufferClear(EditBuffer* b)
{
    b->length = 0;
    b->position = 0;
    b->text[0] = 0;
    QX_INVARIANT(holds(b), kInvariant);
}

int editBufferPutChar(EditBuffer* b, char c, int insert)
{
    const char text[2] = {c, 0};
    // A NUL would end the text early, so it is dropped and reported as done.
    if (c == 0) return 1;
    return editBufferPutString(b, text, insert);
}

// The text must not lie inside b, as reserve may move the block and memcpy needs separate areas.
int editBufferPutString(EditBuffer* b, const char* text, int insert)
{
    const std::uint32_t n = static_cast<std::uint32_t>(std::strlen(text));
    if (n == 0) return 1;
    // Overwriting lengthens the text only past its end: length 5, cursor 3 and 4 characters give
    // 7, while 1 character leaves 5.
    const std::uint32_t newLength = insert ? b->length + n : std::max(b->length, b->position + n);
    if (newLength < b->length || !reserve(b, newLength)) return 0;
    if (insert) std::memmove(b->text + b->position + n, b->text + b->position, b->length - b->position);
    std::memcpy(b->text + b->position, text, n);
    b->length = newLength;
    b->position += n;
    b->text[b->length] = 0;
    QX_INVARIANT(holds(b), kInvariant);
    return 1;
}

void editBufferDelete(EditBuffer* b, std::uint32_t n)
{
    const std::uint32_t rest = b->length - b->position;
    // Comparing with the rest, rather than adding n to the cursor, can't overflow.
    if (n >= rest) {
        b->length = b->position;
    } else {
        std::memmove(b->text + b->position, b->text + b->position + n, rest - n);
        b->length -= n;
    }
    b->text[b->length] = 0;
    QX_INVARIANT(holds(b), kInvariant);
}

void editBufferMove(EditBuffer* b, std::int32_t by)
{
    // Computed in 64 bits so that a move before the start turns negative and is clamped to 0.
    const std::int64_t p = std::clamp<std::int64_t>(std::int64_t{b->position} + by, 0, b->length);
    b->position = static_cast<std::uint32_t>(p);
}

void editBufferSetPosition(EditBuffer* b, std::int32_t position)
{
    // A negative position means the end of the text.
    b->position = position < 0 ? b->length : std::min<std::uint32_t>(static_cast<std::uint32_t>(position), b->length);
}

int editBufferAtEnd(const EditBuffer* b) { return b->position >= b->length ? 1 : 0; }

int editBufferCharAt(const EditBuffer* b, std::int32_t index)
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= b->length) return 0;
    return static_cast<unsigned char>(b->text[index]);
}

int editBufferGetChar(EditBuffer* b, int advance)
{
    if (b->position >= b->length) return -1;
    // Going through unsigned char keeps bytes from 128 up apart from the -1 for the end.
    const int c = static_cast<unsigned char>(b->text[b->position]);
    if (advance) ++b->position;
    return c;
}

// The output needs room for n + 1 bytes, as a NUL is written even when nothing is copied.
std::uint32_t editBufferCopyOut(const EditBuffer* b, std::uint32_t from, std::uint32_t n, char* out)
{
    std::uint32_t count = 0;
    if (from < b->length) count = std::min(n, b->length - from);
    if (count) std::memcpy(out, b->text + from, count);
    out[count] = 0;
    return count;
}

int editBufferSetLength(EditBuffer* b, std::uint32_t length)
{
    if (!reserve(b, length)) return 0;
    // New room is filled with spaces, so no NUL falls inside the text.
    if (length > b->length) std::memset(b->text + b->length, ' ', length - b->length);
    b->length = length;
    b->text[length] = 0;
    b->position = std::min(b->position, length);
    QX_INVARIANT(holds(b), kInvariant);
    return 1;
}
