// MIME header values: header lines found by name at line starts, continuation lines, the first encoded
// word of each value, UTF-16 output.
#include "app/mime_header.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "app/mime_body.h"
#include "ce/codepage.h"

namespace {

constexpr char kSeparator[] = "; ";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The lines of the header section: the text before the first empty line (all of it when there is none).
class HeaderLines {
public:
    explicit HeaderLines(const char* text) : m_text(text)
    {
        const char* blank = std::strstr(text, "\r\n\r\n");
        m_end = blank ? blank + 2 : text + std::strlen(text);
    }

    // The line that starts at `start` (which must lie in the section), without its line end.
    std::string_view lineAt(const char* start) const
    {
        const char* p = start;
        while (p < m_end && !(p[0] == '\r' && p + 1 < m_end && p[1] == '\n')) ++p;
        return {start, static_cast<std::size_t>(p - start)};
    }

    // The start of the line after `line`, or null at the end of the section.
    const char* next(std::string_view line) const
    {
        const char* after = line.data() + line.size() + 2;
        return after < m_end ? after : nullptr;
    }

    const char* first() const { return m_text < m_end ? m_text : nullptr; }

private:
    const char* m_text;
    const char* m_end;
};

// The value that starts at `p` within `line`, examined in at most `limit` bytes.
std::string valueIn(std::string_view line, std::size_t from, std::size_t limit)
{
    const std::size_t end = std::min(line.size(), from + limit);
    std::size_t start = from;
    while (start < end && isBlank(line[start])) ++start;
    std::size_t p = start;
    if (p < end && line[p] == '"') {
        ++p;
        while (p < end && line[p] != '"') ++p;
        if (p < end) ++p;
    }
    while (p < end && line[p] != '\r' && line[p] != '\n' && line[p] != ',') ++p;
    return std::string(line.substr(start, p - start));
}

// The value with its first encoded word decoded, or the value as it is.
std::string decodedValue(const std::string& value)
{
    std::vector<char> decoded(value.size() + 1);
    if (DecodeFirstEncodedWord(value.c_str(), decoded.data(), decoded.size()) == kMimeOk) return decoded.data();
    return value;
}

void copyOut(const std::string& text, char* output, std::uint32_t capacity)
{
    if (!output || capacity == 0) return;
    const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
    std::memcpy(output, text.data(), n);
    output[n] = '\0';
}

}  // namespace

int MimeHeaderValue(const char* text, const char** position, const char* key, std::string* output, std::size_t size)
{
    if (!text || !key) return kMimeMissingArgument;
    const std::size_t keyLength = std::strlen(key);
    if (keyLength == 0) return kMimeMissingArgument;
    HeaderLines lines(text);
    for (const char* start = lines.first(); start;) {
        const std::string_view line = lines.lineAt(start);
        if (line.size() >= keyLength && ::strncasecmp(line.data(), key, keyLength) == 0) {
            try {
                if (output) *output = valueIn(line, keyLength, size);
            } catch (const std::bad_alloc&) {
                return kMimeNoMemory;
            }
            if (position) *position = start + keyLength;
            return kMimeOk;
        }
        start = lines.next(line);
    }
    return kMimeKeyMissing;
}

int CollectMimeHeader(const char* mime, const char* key, const char* separator, char* output, std::uint32_t* size)
{
    if (!mime || !key || !separator || !size) return kMimeMissingArgument;
    copyOut(std::string(), output, *size);
    const char* position = nullptr;
    std::string collected;
    try {
        std::string value;
        const int rc = MimeHeaderValue(mime, &position, key, &value, kMimeValueLimit);
        if (rc != kMimeOk) return rc;
        collected = decodedValue(value);
        if (!collected.empty()) {
            collected += separator;
            HeaderLines lines(mime);
            const char* lineStart = position - std::strlen(key);
            for (const char* start = lines.next(lines.lineAt(lineStart)); start;) {
                const std::string_view line = lines.lineAt(start);
                if (line.empty() || !isBlank(line[0])) break;
                value = valueIn(line, 0, kMimeValueLimit);
                if (collected.size() + value.size() + std::strlen(separator) > kMimeCollectedLimit) break;
                if (!value.empty()) {
                    collected += decodedValue(value);
                    collected += separator;
                }
                start = lines.next(line);
            }
        }
    } catch (const std::bad_alloc&) {
        return kMimeNoMemory;
    }
    copyOut(collected, output, *size);
    *size = static_cast<std::uint32_t>(collected.size() + 1);
    return kMimeOk;
}

int GetMimeHeaderW(const char* mime, std::uint32_t* size, char16_t* buffer, const char16_t* name)
{
    if (!mime || !size || !name) return kMimeMissingArgument;
    const int nameBytes = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (nameBytes <= 1) {
        *size = 0;
        return kMimeMissingArgument;
    }
    int rc = kMimeOk;
    std::string collected;
    try {
        std::string key(static_cast<std::size_t>(nameBytes), '\0');
        WideCharToMultiByte(CP_ACP, 0, name, -1, key.data(), nameBytes, nullptr, nullptr);
        key.resize(static_cast<std::size_t>(nameBytes - 1));
        key += ':';
        std::vector<char> work(kMimeCollectedLimit + 1);
        std::uint32_t workSize = static_cast<std::uint32_t>(work.size());
        rc = CollectMimeHeader(mime, key.c_str(), kSeparator, work.data(), &workSize);
        if (rc == kMimeOk) collected = work.data();
    } catch (const std::bad_alloc&) {
        rc = kMimeNoMemory;
    }
    if (rc != kMimeOk) {
        *size = 0;
        return rc;
    }
    const int units = collected.empty()
        ? 0
        : MultiByteToWideChar(CP_ACP, 0, collected.data(), static_cast<int>(collected.size()), nullptr, 0);
    if (buffer && *size >= 2) {
        std::memset(buffer, 0, *size & ~1u);
        const std::size_t capacity = *size / 2 - 1;
        // The 8-bit code page has one UTF-16 unit per byte, so cutting the bytes cuts the units alike.
        const std::size_t n = std::min<std::size_t>(collected.size(), capacity);
        if (n > 0) MultiByteToWideChar(CP_ACP, 0, collected.data(), static_cast<int>(n), buffer, static_cast<int>(n));
        buffer[n] = u'\0';
    }
    *size = static_cast<std::uint32_t>(units + 1) * 2;
    return kMimeOk;
}

int GetMimeRecipients(const char* mime, std::uint32_t* toSize, char16_t* to, std::uint32_t* ccSize, char16_t* cc,
                      std::uint32_t* bccSize, char16_t* bcc)
{
    if (!mime || !toSize || !ccSize || !bccSize) return kMimeMissingArgument;
    if (to && *toSize >= 2) to[0] = u'\0';
    if (cc && *ccSize >= 2) cc[0] = u'\0';
    if (bcc && *bccSize >= 2) bcc[0] = u'\0';
    return GetMimeHeaderW(mime, toSize, to, u"To") | GetMimeHeaderW(mime, ccSize, cc, u"Cc") |
        GetMimeHeaderW(mime, bccSize, bcc, u"Bcc");
}

int DecodeFirstEncodedWord(const char* value, char* output, std::size_t size)
{
    if (!value || size == 0 || !output) return kMimeMissingArgument;
    if (!*value) return kMimeKeyMissing;
    const std::string_view text(value);
    const std::size_t start = text.find("=?");
    if (start == std::string_view::npos) return kMimeKeyMissing;
    const std::size_t end = text.find("?=", start + 2);
    if (end == std::string_view::npos) return kMimeKeyMissing;
    try {
        const std::string word(text.substr(start, end + 2 - start));
        std::vector<char> decoded(word.size() + 1);
        std::uint32_t decodedSize = static_cast<std::uint32_t>(decoded.size());
        const int rc = DecodeEncodedWordB(word.c_str(), decoded.data(), &decodedSize);
        if (rc != kMimeOk) return rc;
        std::string result(text.substr(0, start));
        result += decoded.data();
        result += text.substr(end + 2);
        const std::size_t n = std::min(result.size(), size - 1);
        std::memcpy(output, result.data(), n);
        output[n] = '\0';
    } catch (const std::bad_alloc&) {
        return kMimeNoMemory;
    }
    return kMimeOk;
}

int DecodeEncodedWordB(const char* word, char* output, std::uint32_t* size)
{
    if (!word || !size || !output) return kMimeMissingArgument;
    const std::string_view text(word);
    if (text.size() < 7 || text.substr(0, 2) != "=?") return kMimeKeyMissing;
    const std::size_t charsetEnd = text.find('?', 2);
    if (charsetEnd == std::string_view::npos) return kMimeKeyMissing;
    const std::size_t encodingEnd = text.find('?', charsetEnd + 1);
    if (encodingEnd == std::string_view::npos) return kMimeKeyMissing;
    const std::size_t dataEnd = text.find('?', encodingEnd + 1);
    if (dataEnd == std::string_view::npos) return kMimeKeyMissing;
    const std::string_view encoding = text.substr(charsetEnd + 1, encodingEnd - charsetEnd - 1);
    if (encoding != "B" && encoding != "b") return kMimeNotPlain;
    try {
        const std::string data(text.substr(encodingEnd + 1, dataEnd - encodingEnd - 1));
        std::uint32_t needed = 0;
        if (!Base64Decode(data.c_str(), nullptr, &needed)) return kMimeNotPlain;
        std::vector<char> decoded(static_cast<std::size_t>(needed) + 1, '\0');
        if (!Base64Decode(data.c_str(), decoded.data(), &needed)) return kMimeNotPlain;
        const std::string result(decoded.data());
        copyOut(result, output, *size);
        *size = static_cast<std::uint32_t>(result.size() + 1);
    } catch (const std::bad_alloc&) {
        return kMimeNoMemory;
    }
    return kMimeOk;
}
