// The image table: the directory of each registered vocabulary-set image (vocabulary ids, names, word
// texts and homonym groups), for turning recognised words back into text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Directory (at the byte offset in word 0 of the image body; little-endian 32-bit words):
//   V, then V vocabulary ids
//   W (0 or V), then W name offsets, then when W > 0 the name text's length T and T bytes (padded to 4)
//   G word tables, one per vocabulary in directory order, each:
//     H homonym groups, each a count n and n word indexes
//     M words, then M text offsets (-1 or below: the word has no text)
//     L, then the word text: L bytes of NUL-terminated strings in the image's string type (padded to 4)
// Every count, offset and text is checked against the body's size at registration: a text must end
// inside its block.
struct ImpEntry {
    int32_t setHandle;
    int32_t vocabId;
    const uint8_t* name;  // null when the image has no names
    int32_t stringType;  // 0 single-byte, 1 UTF-16, 2 multibyte
    int32_t words;  // M
    std::vector<int32_t> offsets;
    const uint8_t* text;  // the word text block
    uint32_t textBytes;  // L
    std::vector<std::vector<int32_t>> groups;
};

// 0; -112 the set is registered already or the image is inconsistent; -117 no memory.
int32_t imp_register_set(const uint8_t* body, uint32_t size, int32_t setHandle, int32_t stringType);
// The size of a body whose end is not known: the larger of the end of its vocabulary records and the end
// of its directory, reading nothing beyond `limit` bytes. 0; -112 when the layout leaves the limit; -117.
int32_t imp_image_extent(const uint8_t* body, uint32_t limit, uint32_t* extent);
// 0; -113 no entry of the set.
int32_t imp_unregister_set(int32_t setHandle);
int32_t imp_charset(int32_t setHandle, int32_t* stringType);
int32_t imp_get_voc_word_count(int32_t setHandle, int32_t vocabId, int32_t* count);
// The text of recognised word elements (low 16 bits the word index, high 16 bits the vocabulary or list
// id), joined by blanks, in the set's string type; words of external lists (20000 and up) as "\A" and
// their integer annotation. Null buffer: *length receives the bytes needed (terminator included); a
// smaller *length gets the needed one written back and -115.
int32_t imp_get_phrase(int32_t setHandle, int32_t vocabId, const uint32_t* elements, int32_t count, void* buffer,
                       uint32_t* length);
// The texts of the words sharing the pronunciation of one recognised word element: an array of pointers
// (pointer-sized) to the texts, then the texts, each starting at a multiple of 4 bytes. Null buffer: *size
// receives the bytes needed; with a buffer *size must be exactly that (-126). -127 fewer than two
// homonyms, -128 homonyms not tracked, -125 inconsistent answers of the vocabulary manager.
int32_t imp_get_homonym_words(int32_t setHandle, int32_t vocabId, uint32_t element, void* buffer, uint32_t* size);
// Decimal digits of a value: 1 for 0.
int32_t imp_digit_count(int32_t value);

// The entries of the table (tests and the interface's queries).
const std::vector<ImpEntry>& impTable();
int32_t esrImageFindVocab(int32_t setHandle, int32_t vocabId);
