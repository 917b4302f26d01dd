// Capped stream reading and the UTF-8 check of tool input.
#include "ce/text_input.h"

#include <cstdint>

#include "ce/utf.h"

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
        const Utf8Char c = decodeUtf8(text, i);
        if (!c.valid || c.cp == 0) return i;
        i += c.length;
    }
    return std::string_view::npos;
}

}  // namespace ce
