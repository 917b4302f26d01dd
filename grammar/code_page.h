// The compiler's current code page: lead bytes of double-byte texts, character walking and no-case comparison.
#pragma once

#include <cstdint>
#include <string>

namespace grammar {

// Chooses the code page (0: keep a chosen one); returns 1 single-byte or 2 double-byte.
int SelectCodePage(int requested);
// The current code page, chosen first when still 0.
int CurrentCodePage();
// Sets the code page from a locale name of the locale table (case ignored); NULL or unknown changes nothing.
void SetCodePageFromLocale(const char* locale);
bool isSingleByteCodePage();

bool IsLeadByte(unsigned char byte);
// Next character position: two bytes on at a lead byte (never past the terminator), else one.
const char* NextChar(const char* position);
// Character value: the byte, or lead byte * 256 + following byte.
uint32_t CharAt(const char* position);
void AppendChar(std::string& buffer, uint32_t value);
// Last occurrence of the single-byte character c, or nullptr.
const char* LastIndexOf(const char* text, unsigned char c);
int CompareWordsNoCase(const char* a, const char* b);

// Byte maps between code pages 1252 and 850 (permutations of the 256 byte values).
extern const unsigned char kMap1252To850[256];
extern const unsigned char kMap850To1252[256];
void MapStringBytes(char* text, const unsigned char* table);

}  // namespace grammar
