// Input the tools read: a stream read to its end under a cap counted on the bytes read (a device such as
// /dev/zero has no size to ask for), and the one UTF-8 check every tool applies to the text it is given.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace ce {

// Text the tools accept on standard input: more is refused.
inline constexpr std::size_t kMaxToolTextBytes = 1u << 20;

enum class ReadStatus { ok, tooLong, failed };

// Reads `in` to its end into `out`, never holding more than `limit` bytes: tooLong as soon as a byte past
// the limit arrives (out then holds the first `limit` bytes), failed on a read error.
ReadStatus readAtMost(std::FILE* in, std::size_t limit, std::string& out);
// The same for the file at `path`; failed also when it cannot be opened (errno tells why).
ReadStatus readFileAtMost(const std::string& path, std::size_t limit, std::string& out);

// Offset of the first byte that does not begin a well-formed UTF-8 character (a stray continuation byte, a
// cut or overlong sequence, an encoded surrogate, a value past U+10FFFF) or that is NUL; npos when the whole
// text is sound.
std::size_t firstBadTextByte(std::string_view text);

}  // namespace ce
