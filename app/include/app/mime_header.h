// MIME header values of stored messages: the value of a named header with its continuation lines, the
// first base64 ("B") encoded word of each value decoded, handed out as UTF-16.
//
// A header is found only as a line of the header section (the text before the first empty line) that
// begins with its name and ":", the name compared without regard to case; so "Reply-To:" is not "To:" and
// a "To:" in the body is no header. A continuation line begins with a blank or a TAB. A value runs from its
// first non-blank character to the line end or an unquoted ","; a value that begins with a double quote
// keeps its quotes, and a "," between them does not end it. Each value is examined in at most 1024 bytes;
// the collected value (each value followed by the separator) is at most 2048 bytes, further continuation
// lines are left out.
//
// Result codes as in app/mime_body.h: 0, -1 missing argument, -2 not base64 or not decodable, -4 not found
// or malformed, -10 out of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kMimeValueLimit = 1024;
inline constexpr std::size_t kMimeCollectedLimit = 2048;

// "To", "Cc" and "Bcc" through GetMimeHeaderW. Each size is in bytes (in: the buffer's capacity, out: the
// bytes needed, 0 when the header is missing); a buffer may be null to measure only. Clears the first
// character of each buffer given. -1 when the text or a size is missing, otherwise the three results
// combined by bitwise or.
int GetMimeRecipients(const char* mime, std::uint32_t* toSize, char16_t* to, std::uint32_t* ccSize, char16_t* cc,
                      std::uint32_t* bccSize, char16_t* bcc);

// The collected value of header `name` in UTF-16, separated by "; ". `*size` in: the buffer's capacity in
// bytes (the text is cut to fit, always terminated); out: twice the value's length plus 2, or 0 when the
// header was not found. Returns the result of CollectMimeHeader.
int GetMimeHeaderW(const char* mime, std::uint32_t* size, char16_t* buffer, const char16_t* name);

// The values of the header whose line begins with `key` (the name and ":") and of its continuation lines,
// each with its first encoded word decoded and followed by `separator`. An empty first value gives an empty
// collection. With an output, copies at most `*size` bytes (terminated); `*size` out is the collected length
// plus 1. Returns 0, or the result of the failing search (and the collection is empty).
int CollectMimeHeader(const char* mime, const char* key, const char* separator, char* output, std::uint32_t* size);

// The value of the header whose line begins with `key` (at most `size` bytes are examined) into `output`;
// `*position` (may be null) is the character right after the key. -1 without text or key; -4 when no header
// line begins with the key; -10 out of memory.
int MimeHeaderValue(const char* text, const char** position, const char* key, std::string* output, std::size_t size);

// The value with its first encoded word ("=?" to the next "?=") decoded and put in its place into `output`
// (at most `size` bytes, terminated). 0 when a word was decoded; otherwise -1 (no value or size 0), -4 (empty
// value or no word) or the word decoder's result, and the output is not to be used.
int DecodeFirstEncodedWord(const char* value, char* output, std::size_t size);

// An encoded word "=?charset?B?data?=": the data decoded with Base64Decode, the charset not used. Copies
// the decoded text (up to its first zero byte) into `output`, at most `*size` bytes, terminated; `*size` out
// is its length plus 1. -1 missing argument; -2 not "B" or not decodable; -4 malformed; -10 out of memory.
int DecodeEncodedWordB(const char* word, char* output, std::uint32_t* size);
