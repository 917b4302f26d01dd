// MIME bodies of stored messages: the plain text of a single-part or one-level multipart message, and the
// quoted-printable and base64 decoders (base64 also serves the encoded words of header values).
//
// The scanner works on an 8-bit, NUL-terminated text with CR LF line ends. Keys are found by plain
// substring search and compared case-sensitively; a token is the text after a key, at most 64 bytes.
//
// Result codes: 0 success; -1 missing argument (or an output too small); -2 not plain text, nested
// multipart or another transfer encoding; -4 a key that is needed is missing; -10 out of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kMimeOk = 0;
inline constexpr int kMimeMissingArgument = -1;
inline constexpr int kMimeNotPlain = -2;
inline constexpr int kMimeKeyMissing = -4;
inline constexpr int kMimeNoMemory = -10;

// The plain text of a MIME message in UTF-16 into `output`. `*size` is in: the output's capacity in bytes,
// out (on 0): twice the text length plus 1. The output must hold the text and its terminator, or -1.
// Any result other than 0 leaves the output untouched.
int MimeToText(const char* mime, char16_t* output, std::uint32_t* size);

// The "text/plain" parts of a multipart message that are not attachments, decoded, each followed by two
// blanks, into `out` (empty when there are none).
int MimeMultipartText(const char* mime, std::string* out);

// Replaces `text` by its decoding under the transfer-encoding value: empty, "7bit" and "8bit" keep it,
// "quoted-printable" and "base64" decode it; anything else gives -2. A decoder that fails leaves the text.
int MimeDecodeBody(std::string* text, const std::string& encoding);

// Quoted-printable: with no output sets `*size` to the bytes the decoding needs (its terminator included)
// and returns true; with an output of at least that size decodes into it and terminates it; false when the
// output is smaller. Every write is checked against `*size`.
bool QuotedPrintableDecode(const char* text, char* output, std::uint32_t* size);

// Base64: white space and characters outside the alphabet are ignored; complete groups of four yield three
// bytes each ("=" fill counts as 0 and so yields zero bytes); a trailing part group is ignored. With no
// output sets `*size` to 3 bytes per group and returns true; with an output fails (false) when `*size` is
// smaller than the bytes to write. Nothing is terminated beyond what the groups yield.
bool Base64Decode(const char* text, char* output, std::uint32_t* size);

// The token after the first occurrence of `key`: blanks skipped, a double-quoted token without its quotes,
// otherwise up to the first blank, CR, LF, "," or ";"; at most 64 bytes. `*position` (may be null) is the
// character right after the key. -1 without text or key; -4 when the key is missing or starts more than
// `limit` characters after the text start; -10 out of memory.
int MimeToken(const char* text, const char** position, const char* key, std::string* output, std::size_t limit);

// True when a "Content-Type:" whose next 63 characters hold "multipart" is found; `*position` (may be null)
// is then right after that "Content-Type:".
bool MimeFindMultipart(const char* text, const char** position);

// True when the token after the first "Content-Type:" contains "text/plain".
bool MimeIsTextPlain(const char* text);
