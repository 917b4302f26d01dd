// Tables of the code pages of the stand-in.
#pragma once

namespace ce::sys {

// UTF-16 of the bytes 0x80..0x9F in code page 1252.
extern const char16_t kCp1252High[32];

}  // namespace ce::sys
