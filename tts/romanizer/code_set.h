// Code sets of the romanizer's multibyte text: character lengths, multibyte searches, and the converter
// between UTF-16 and code page 950.
#pragma once

#include <cstdint>
#include <memory>

namespace tts::romanizer {

// One known code set. `ranges` lists inclusive byte ranges ended by a pair with low 0; for kind 4 the
// second-byte ranges of four-byte sequences follow directly. Null for kind 1.
struct CodeSetInfo {
    std::int32_t id;
    std::int32_t kind;  // 1 single-byte, 2 double-byte, 4 double-byte with four-byte sequences
    const std::uint32_t* ranges;
};

// The list, ended by an entry with id 0: 1252, 18030, 950.
extern const CodeSetInfo codeSetList[];

// Makes the entry with `id` the active code set: 0, or -1 (active set unchanged) for an unknown id.
int selectCodeSet(std::int32_t id);
const CodeSetInfo* activeCodeSet();

// Length in bytes (1, 2 or 4) of the character at `text` by the active code set. Never reads past a NUL.
int mbCharLength(const char* text);
// First character of the NUL-terminated `text` equal to `code` (bytes packed first-byte-highest), or null.
const char* mbStrChr(const char* text, std::uint32_t code);
// First character position of `text` at which `part` follows; `text` for an empty part; null when none.
const char* mbStrStr(const char* text, const char* part);

// Built-in conversion pages of one double-byte code set. A page header is its first two 16-bit cells
// read as one little-endian 32-bit word (cell 0 low). Cells 2j and 2j+1 share data word j, 2j low.
//
// UTF-16 direction (page = v >> 5, cell = v & 31):
//   0xFFFFFFFF        no character of the page has a code
//   0xFFFFxxxx        run: code = xxxx + cell
//   0xFFxxxxxx        run of four-byte codes from linear index xxxxxx
//   0x10000-0xFFFFFF  32 16-bit cells
//   other             bits 16-23 <= 0x3F: 32 32-bit cells; else 32 16-bit cells
// Double-byte direction (cell index i = (b1 - 0x81) * 192 + (b2 - 0x40), page = i >> 5):
//   0                 no character;  <= 0xFFFF  run: char = header + (i & 31);  else 32 16-bit cells
// Cells without a mapping hold 0x003F.
struct CodeSetTable {
    std::int32_t id;
    std::int32_t kind;
    const std::uint32_t* data;
    std::uint32_t dataWords;
    const std::uint16_t* unicodePages;  // 2048 entries
    const std::uint16_t* doubleBytePages;  // 756 entries
    const std::uint16_t* fourBytePages;  // one per 72 four-byte codes; null for kind 2
};

const CodeSetTable& cp950Table();

// One character through a table; 0x3F when there is no mapping.
std::uint32_t unicodeCharToMultibyte(std::uint32_t value, const CodeSetTable& table);
std::uint32_t multibyteCharToUnicode(std::uint32_t code, const CodeSetTable& table);

// The converter's own character length: 2 when the first byte is 0x81-0xFE and the next is not NUL.
int convCharLength(const char* text);

// Converts NUL-terminated texts between UTF-16 and code page 950 in buffers it owns; a result stays
// valid until the next conversion in the same direction or the converter's destruction.
class CodeSetConverter {
public:
    CodeSetConverter() = default;
    CodeSetConverter(const CodeSetConverter&) = delete;
    CodeSetConverter& operator=(const CodeSetConverter&) = delete;

    // 0, or 32 when the buffer cannot be allocated (capacity 0, result unchanged). A null source gives a
    // null result and 0.
    int unicodeToMultibyte(const char16_t* text, char** result);
    int multibyteToUnicode(const char* text, char16_t** result);

    std::uint32_t multibyteCapacity() const { return mbCapacity_; }
    std::uint32_t unicodeCapacity() const { return uCapacity_; }

private:
    std::unique_ptr<char[]> mb_;
    std::uint32_t mbCapacity_ = 0;
    std::unique_ptr<char16_t[]> u_;
    std::uint32_t uCapacity_ = 0;
};

}  // namespace tts::romanizer
