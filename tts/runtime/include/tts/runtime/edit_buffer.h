// EditBuffer: a growable NUL-terminated character buffer with a cursor.
#pragma once

#include <cstdint>

// Invariant: text[length] == 0; length < capacity; capacity is a multiple of 16; 0 <= position <= length.
struct EditBuffer {
    char* text;
    std::uint32_t capacity;
    std::uint32_t length;
    std::uint32_t position;
};

// Initial capacity 0 means 15; the capacity is rounded up to a multiple of 16 of capacity + 1. None when
// memory runs out.
EditBuffer* editBufferCreate(std::uint32_t capacity);
void editBufferFree(EditBuffer* buffer);
void editBufferClear(EditBuffer* buffer);
// Insert (insert != 0) or overwrite at the cursor, which moves past the text; overwriting beyond the end
// extends the text. 1, or 0 when memory runs out (the buffer unchanged).
int editBufferPutChar(EditBuffer* buffer, char c, int insert);
int editBufferPutString(EditBuffer* buffer, const char* text, int insert);
// Deletes n characters at the cursor (to the end when n reaches it).
void editBufferDelete(EditBuffer* buffer, std::uint32_t n);
// Moves the cursor by a signed amount, clamped to 0..length.
void editBufferMove(EditBuffer* buffer, std::int32_t by);
// Sets the cursor (negative: the end), clamped to the length.
void editBufferSetPosition(EditBuffer* buffer, std::int32_t position);
int editBufferAtEnd(const EditBuffer* buffer);
// Character at an index as an unsigned value; 0 outside the text.
int editBufferCharAt(const EditBuffer* buffer, std::int32_t index);
// Character at the cursor (advancing it when asked); -1 at the end.
int editBufferGetChar(EditBuffer* buffer, int advance);
// Copies at most n characters from an index into out (which holds n + 1), NUL-terminated; the count copied.
std::uint32_t editBufferCopyOut(const EditBuffer* buffer, std::uint32_t from, std::uint32_t n, char* out);
// Sets the length (new characters are blanks), growing the capacity in steps of 16; 1 or 0.
int editBufferSetLength(EditBuffer* buffer, std::uint32_t length);
