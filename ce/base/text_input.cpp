// Capped stream reading and the UTF-8 check of tool input.
#include "ce/text_input.h"

#include <cstdint>

namespace ce {

ReadStatus readAtMost(std::FILE* in, std::size_t limit, std::string& out)
{
    out.clear();
    char chunk[65536];
    for (;;) {
        const std::size_t room = limit - out.size();
        // One byte more than the room left tells a text of exactly `limit` bytes from a longer one.
        const std::size_t want = room < sizeof chunk ? room + 1 : sizeof chunk;
        const std::size_t n = std::fread(chunk, 1, want, in);
        if (n > room) {
            out.append(chunk, room);
            return ReadStatus::tooLong;
        }
        out.append(chunk, n);
        if (n < want) return std::ferror(in) ? ReadStatus::failed : ReadStatus::ok;
    }
}

ReadStatus readFileAtMost(const std::string& path, std::size_t limit, std::string& out)
{
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return ReadStatus::failed;
    const ReadStatus status = readAtMost(f, limit, out);
    std::fclose(f);
    return status;
}

std::size_t firstBadTextByte(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::uint32_t v = 0;
        int extra = 0;
        if (b == 0) return i;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b < 0xE0) {
            v = b & 0x1Fu, extra = 1;
        } else if (b >= 0xE0 && b < 0xF0) {
            v = b & 0x0Fu, extra = 2;
        } else if (b >= 0xF0 && b < 0xF5) {
            v = b & 0x07u, extra = 3;
        } else {
            return i;
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return i;
            v = v << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        }
        if ((extra == 2 && (v < 0x800 || (v >= 0xD800 && v < 0xE000))) || (extra == 3 && (v < 0x10000 || v > 0x10FFFF)))
            return i;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return std::string_view::npos;
}

}  // namespace ce
