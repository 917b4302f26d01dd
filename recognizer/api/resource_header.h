// The ASCII text header at the start of every init-data resource and vocabulary-set image.
#pragma once

#include <cstdint>

// Tokens separated by blanks or tabs, within the first 100 characters:
//   1 header length in bytes, 0 to 100 (the body starts this many bytes after the header's first byte)
//   2 tag ("RESDSP" .. "RESPCH" for init data, "FSG" for images); must begin with the expected tag
//   3 model name (case-insensitive; init data: first letter t or T)
//   4 version, exactly "1.4"
//   5 not interpreted
//   6 character set: 'M' multibyte (2), 'U' UTF-16 (1), anything else single-byte (0)
// Example: "22 RESDSP tn01 1.4 x S" followed by the body at offset 22.
inline constexpr int32_t kImpHeaderLimit = 100;

enum : int32_t {
    kImpMalformed = -116,
    kImpNoMemory = -117,
    kImpNameDiffers = -121,
    kImpBadVersion = -122,
};

// Checks a header against the expected tag. A tag token that is "DATA" or begins with "RES" sets the
// model name (*modelName, heap copy owned by the holder, replaced); any other must carry the held name.
// On success *body points header-length bytes after the header's start.
int32_t imp_check_image_header(const void* image, const char* expectedTag, char** modelName, const uint8_t** body);
// The string type given by the sixth token.
int32_t imp_get_image_charset(const void* image, const char* expectedTag, int32_t* stringType);

// A heap copy of the text (release with std::free); null when out of memory.
char* imp_strdup(const char* text);
// Compares ignoring ASCII letter case: negative, 0 or positive.
int imp_stricmp(const char* left, const char* right);

// Parsing helpers shared with the init-data check: the first `count` tokens of the header (at most 6),
// each copied into its own 101-byte slot; returns the number found.
int32_t impHeaderTokens(const void* image, char tokens[][kImpHeaderLimit + 1], int32_t count);
// The header length of the first token, -1 when it is not a number from 0 to 100.
int32_t impHeaderLength(const char* token);
