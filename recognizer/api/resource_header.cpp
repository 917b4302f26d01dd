// Text header checks of init-data resources and vocabulary-set images.
#include "api/resource_header.h"

#include <cstdlib>
#include <cstring>

namespace {

// Splits the text header of a resource or image into tokens and checks them by position.
// impHeaderTokens works on a bounded copy, and the two check functions take length, tag, name,
// version and character set from its slots. The model name links the calls: a DATA or RES tag
// stores it, another tag must match the stored one, so a resource has to be checked before an
// image that depends on it.
bool isSeparator(char c) { return c == ' ' || c == '\t'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

int32_t impHeaderTokens(const void* image, char tokens[][kImpHeaderLimit + 1], int32_t count)
{
    // Only the first 100 characters are looked at; a terminator ends the header text early.
    char copy[kImpHeaderLimit + 1];
    const auto* bytes = static_cast<const char*>(image);
    int32_t length = 0;
    // The binary body can follow without a terminator, so the limit is what ends the copy then.
    while (length < kImpHeaderLimit && bytes[length] != '\0') {
        copy[length] = bytes[length];
        ++length;
    }
    copy[length] = '\0';
    int32_t found = 0;
    int32_t at = 0;
    while (found < count) {
        while (at < length && isSeparator(copy[at])) ++at;
        if (at >= length) break;
        int32_t n = 0;
        while (at < length && !isSeparator(copy[at])) tokens[found][n++] = copy[at++];
        tokens[found][n] = '\0';
        ++found;
    }
    return found;
}

int32_t impHeaderLength(const char* token)
{
    if (token[0] == '\0') return -1;
    int32_t value = 0;
    for (const char* p = token; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return -1;
        value = value * 10 + (*p - '0');
        // Tested after each digit, so the value cannot overflow however long the token is: 100
        // passes, 101 does not.
        if (value > kImpHeaderLimit) return -1;
    }
    return value;
}

char* imp_strdup(const char* text)
{
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(n));
    if (copy != nullptr) std::memcpy(copy, text, n);
    return copy;
}

int imp_stricmp(const char* left, const char* right)
{
    for (;; ++left, ++right) {
        const int a = static_cast<unsigned char>(lower(*left));
        const int b = static_cast<unsigned char>(lower(*right));
        // Equal characters that are both zero end the loop with 0; a shorter text compares as
        // smaller.
        if (a != b || a == 0) return a - b;
    }
}

int32_t imp_check_image_header(const void* image, const char* expectedTag, char** modelName, const uint8_t** body)
{
    if (image == nullptr) return kImpMalformed;
    char tokens[4][kImpHeaderLimit + 1];
    const int32_t found = impHeaderTokens(image, tokens, 4);
    const int32_t headerLength = found >= 1 ? impHeaderLength(tokens[0]) : -1;
    if (headerLength < 0) return kImpMalformed;
    if (found < 2 || !startsWith(tokens[1], expectedTag)) return kImpMalformed;
    if (std::strcmp(tokens[1], "DATA") == 0 || startsWith(tokens[1], "RES")) {
        if (found < 3) return kImpMalformed;
        // Copied before the old name is freed, so running out of memory leaves the held name as it
        // was.
        char* copy = imp_strdup(tokens[2]);
        if (copy == nullptr) return kImpNoMemory;
        std::free(*modelName);
        *modelName = copy;
    } else {
        if (*modelName == nullptr) return kImpMalformed;
        if (found < 3 || imp_stricmp(tokens[2], *modelName) != 0) return kImpNameDiffers;
    }
    // Comes after the name step, so a bad version can be returned with *modelName already
    // replaced.
    if (found < 4 || std::strcmp(tokens[3], "1.4") != 0) return kImpBadVersion;
    if (body != nullptr) *body = static_cast<const uint8_t*>(image) + headerLength;
    return 0;
}

int32_t imp_get_image_charset(const void* image, const char* expectedTag, int32_t* stringType)
{
    if (image == nullptr) return kImpMalformed;
    char tokens[6][kImpHeaderLimit + 1];
    const int32_t found = impHeaderTokens(image, tokens, 6);
    const int32_t headerLength = found >= 1 ? impHeaderLength(tokens[0]) : -1;
    if (headerLength < 0) return kImpMalformed;
    if (found < 2 || !startsWith(tokens[1], expectedTag)) return kImpMalformed;
    if (found < 4 || std::strcmp(tokens[3], "1.4") != 0) return kImpBadVersion;
    if (found < 6) return kImpMalformed;
    // Only the first letter is read, since without a separator or terminator the token runs on
    // into the body.
    const char first = tokens[5][0];
    *stringType = first == 'M' ? 2 : (first == 'U' ? 1 : 0);
    return 0;
}
