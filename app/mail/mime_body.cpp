// MIME body scanner: plain text of single-part and one-level multipart messages, quoted-printable and
// base64 decoding.
#include "app/mime_body.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "ce/codepage.h"

namespace {

constexpr std::size_t kTokenWindow = 64;
constexpr std::size_t kMultipartWindow = 63;
constexpr std::size_t kMaxDelimiter = 66;
constexpr char kContentType[] = "Content-Type:";
constexpr char kTransferEncoding[] = "Content-Transfer-Encoding:";
constexpr char kDisposition[] = "Content-Disposition:";
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotInAlphabet = 254;
constexpr std::uint8_t kFill = 255;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The first occurrence of `key` in [from, end), or null.
const char* findIn(const char* from, const char* end, std::string_view key)
{
    if (key.empty() || from >= end || static_cast<std::size_t>(end - from) < key.size()) return nullptr;
    std::string_view hay(from, static_cast<std::size_t>(end - from));
    const std::size_t at = hay.find(key);
    return at == std::string_view::npos ? nullptr : from + at;
}

const char* textEnd(const char* text) { return text + std::strlen(text); }

// The token after `key` within [text, end): as MimeToken, but bounded by `end` as well.
int tokenIn(const char* text, const char* end, const char** position, const char* key, std::string* output,
            std::size_t limit)
{
    const char* at = findIn(text, end, key);
    if (!at || static_cast<std::size_t>(at - text) > limit) return kMimeKeyMissing;
    const char* p = at + std::strlen(key);
    const char* windowEnd = p + std::min<std::size_t>(kTokenWindow, static_cast<std::size_t>(end - p));
    while (p < windowEnd && isBlank(*p)) ++p;
    const char* tokenEnd = p;
    if (p < windowEnd && *p == '"') {
        ++p;
        tokenEnd = p;
        while (tokenEnd < windowEnd && *tokenEnd != '"') ++tokenEnd;
    } else {
        while (tokenEnd < windowEnd && *tokenEnd != ' ' && *tokenEnd != '\t' && *tokenEnd != '\r' &&
               *tokenEnd != '\n' && *tokenEnd != ',' && *tokenEnd != ';')
            ++tokenEnd;
    }
    if (output) {
        try {
            output->assign(p, static_cast<std::size_t>(tokenEnd - p));
        } catch (const std::bad_alloc&) {
            return kMimeNoMemory;
        }
    }
    if (position) *position = at + std::strlen(key);
    return kMimeOk;
}

std::string tokenOrEmpty(const char* from, const char* end, const char* key)
{
    std::string token;
    if (tokenIn(from, end, nullptr, key, &token, static_cast<std::size_t>(end - from)) != kMimeOk) token.clear();
    return token;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

void buildBase64Table(std::uint8_t table[256])
{
    std::memset(table, kNotInAlphabet, 256);
    for (std::uint8_t i = 0; i < 64; ++i) {
        const auto c = static_cast<std::uint8_t>(kBase64Alphabet[i]);
        table[c] = i;
        table[c | 0x80] = i;
    }
    table[static_cast<std::uint8_t>('=')] = kFill;
    table[static_cast<std::uint8_t>('=') | 0x80] = kFill;
}

// The code page for a part's "charset=" value (looked for in its header lines [from, end)). Mail names its
// charset; an unnamed or unknown one is read in the system's code page.
UINT codePageOf(const char* from, const char* end)
{
    std::string name = tokenOrEmpty(from, end, "charset=");
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "utf-8" || name == "utf8") return CP_UTF8;
    if (name == "us-ascii" || name == "iso-8859-1" || name == "iso-8859-15" || name == "latin1" ||
        name == "windows-1252" || name == "cp1252")
        return 1252;
    if (name == "big5" || name == "big5-hkscs" || name == "cp950") return 950;
    if (name == "shift_jis" || name == "shift-jis" || name == "sjis" || name == "windows-31j" || name == "cp932")
        return 932;
    return CP_ACP;
}

// One decoded plain-text piece and the code page its bytes are in.
struct PlainPiece {
    std::string text;
    UINT codePage = CP_ACP;
};

// Hex digit value of the decoder: digits from '0', anything else from 'A' - 10.
int qpDigit(char c) { return static_cast<unsigned char>(c) < 58 ? c - 48 : c - 55; }

}  // namespace

int MimeToken(const char* text, const char** position, const char* key, std::string* output, std::size_t limit)
{
    if (!text || !key) return kMimeMissingArgument;
    return tokenIn(text, textEnd(text), position, key, output, limit);
}

bool MimeFindMultipart(const char* text, const char** position)
{
    if (!text) return false;
    const char* end = textEnd(text);
    const std::size_t keyLength = std::strlen(kContentType);
    for (const char* at = findIn(text, end, kContentType); at; at = findIn(at + keyLength, end, kContentType)) {
        const char* after = at + keyLength;
        const char* windowEnd = after + std::min<std::size_t>(kMultipartWindow, static_cast<std::size_t>(end - after));
        if (findIn(after, windowEnd, "multipart")) {
            if (position) *position = after;
            return true;
        }
    }
    return false;
}

bool MimeIsTextPlain(const char* text)
{
    if (!text) return false;
    std::string token;
    if (MimeToken(text, nullptr, kContentType, &token, std::strlen(text)) != kMimeOk) return false;
    return contains(token, "text/plain");
}

bool QuotedPrintableDecode(const char* text, char* output, std::uint32_t* size)
{
    if (!text || !size) return false;
    // One walk serves both the size query and the decoding, so the two can never disagree.
    std::uint32_t written = 0;
    const std::uint32_t capacity = output ? *size : 0;
    auto put = [&](char c) {
        if (output) {
            if (written + 1 >= capacity) return false;  // keep room for the terminator
            output[written] = c;
        }
        ++written;
        return true;
    };
    const char* p = text;
    while (*p) {
        if (*p != '=') {
            if (!put(*p == '\r' || *p == '\n' ? ' ' : *p)) return false;
            ++p;
            continue;
        }
        if (!p[1] || !p[2]) break;  // an "=" without its two characters ends the text
        const auto c1 = static_cast<unsigned char>(p[1]);
        if (c1 >= 48 && c1 <= 70) {
            if (!put(static_cast<char>((qpDigit(p[1]) * 16 + qpDigit(p[2])) & 0xFF))) return false;
        } else if (p[1] == '\r' && p[2] == '\n') {
            // soft line break
        } else if (!put(' ')) {
            return false;
        }
        p += 3;
    }
    if (!output) {
        *size = written + 1;
        return true;
    }
    if (written >= capacity) return false;
    output[written] = '\0';
    return true;
}

bool Base64Decode(const char* text, char* output, std::uint32_t* size)
{
    if (!text || !size) return false;
    std::uint8_t table[256];
    buildBase64Table(table);
    std::vector<std::uint8_t> clean;
    try {
        clean.reserve(std::strlen(text));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (const char* p = text; *p; ++p)
        if (table[static_cast<std::uint8_t>(*p)] != kNotInAlphabet)
            clean.push_back(table[static_cast<std::uint8_t>(*p)]);
    const std::size_t groups = clean.size() / 4;
    if (!output) {
        *size = static_cast<std::uint32_t>(groups * 3);
        return true;
    }
    std::uint32_t written = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        if (*size < written + 3) return false;
        std::uint32_t v[4];
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t t = clean[g * 4 + i];
            v[i] = t == kFill ? 0 : t;  // fill counts as 0 wherever it stands
        }
        output[written++] = static_cast<char>(((v[0] << 2) | ((v[1] >> 4) & 3)) & 0xFF);
        output[written++] = static_cast<char>(((v[1] << 4) | ((v[2] >> 2) & 15)) & 0xFF);
        output[written++] = static_cast<char>(((v[2] << 6) | (v[3] & 63)) & 0xFF);
    }
    return true;
}

int MimeDecodeBody(std::string* text, const std::string& encoding)
{
    if (!text) return kMimeMissingArgument;
    if (encoding.empty() || contains(encoding, "7bit") || contains(encoding, "8bit")) return kMimeOk;
    bool (*decode)(const char*, char*, std::uint32_t*) = nullptr;
    if (contains(encoding, "quoted-printable"))
        decode = QuotedPrintableDecode;
    else if (contains(encoding, "base64"))
        decode = Base64Decode;
    else
        return kMimeNotPlain;
    std::uint32_t size = 0;
    if (!decode(text->c_str(), nullptr, &size)) return kMimeOk;
    try {
        std::vector<char> decoded(static_cast<std::size_t>(size) + 1, '\0');
        if (!decode(text->c_str(), decoded.data(), &size)) return kMimeOk;
        // The decoding is a C text: base64 fill bytes end it.
        text->assign(decoded.data());
    } catch (const std::bad_alloc&) {
        return kMimeNoMemory;
    }
    return kMimeOk;
}

namespace {

// The decoded "text/plain" parts of a one-level multipart message that are not attachments, each with the
// code page its charset names.
int multipartPieces(const char* mime, std::vector<PlainPiece>* pieces)
{
    const char* end = textEnd(mime);
    const char* start = nullptr;
    if (!MimeFindMultipart(mime, &start)) return kMimeKeyMissing;
    if (MimeFindMultipart(start, nullptr)) return kMimeNotPlain;
    try {
        std::string boundary;
        const int rc = tokenIn(start, end, nullptr, "boundary=", &boundary, static_cast<std::size_t>(end - start));
        if (rc != kMimeOk) return rc;
        std::string delimiter = "--" + boundary;
        if (delimiter.size() > kMaxDelimiter) delimiter.resize(kMaxDelimiter);
        const char* position = start;
        for (;;) {
            const char* delim = findIn(position, end, delimiter);
            if (!delim) break;
            const char* partStart = delim + delimiter.size();
            if (end - partStart >= 2 && partStart[0] == '-' && partStart[1] == '-') break;  // closing delimiter
            const char* next = findIn(partStart, end, delimiter);
            const char* partEnd = next ? next + delimiter.size() : end;
            const char* bodyEnd = next ? next : end;
            const char* blank = findIn(partStart, partEnd, "\r\n\r\n");
            const char* bodyStart = blank ? blank + 4 : bodyEnd;
            if (bodyStart > bodyEnd) bodyStart = bodyEnd;
            const std::string type = tokenOrEmpty(partStart, partEnd, kContentType);
            const std::string encoding = tokenOrEmpty(partStart, partEnd, kTransferEncoding);
            const std::string disposition = tokenOrEmpty(partStart, partEnd, kDisposition);
            if (contains(type, "text/plain") && !contains(disposition, "attachment")) {
                PlainPiece piece;
                piece.text.assign(bodyStart, bodyEnd);
                piece.codePage = codePageOf(partStart, bodyStart);
                const int decoded = MimeDecodeBody(&piece.text, encoding);
                if (decoded == kMimeNoMemory) return decoded;
                if (decoded == kMimeOk) {
                    piece.text += "  ";
                    pieces->push_back(std::move(piece));
                }
            }
            // The next search starts in this part's body and so finds the delimiter that ends it.
            position = bodyStart;
        }
    } catch (const std::bad_alloc&) {
        return kMimeNoMemory;
    }
    return kMimeOk;
}

}  // namespace

int MimeMultipartText(const char* mime, std::string* out)
{
    if (!mime || !out) return kMimeMissingArgument;
    std::vector<PlainPiece> pieces;
    const int rc = multipartPieces(mime, &pieces);
    if (rc != kMimeOk) return rc;
    try {
        std::string result;
        for (const PlainPiece& piece : pieces) result += piece.text;
        *out = std::move(result);
    } catch (const std::bad_alloc&) {
        return kMimeNoMemory;
    }
    return kMimeOk;
}

int MimeToText(const char* mime, char16_t* output, std::uint32_t* size)
{
    if (!mime || !size) return kMimeMissingArgument;
    std::vector<PlainPiece> pieces;
    try {
        if (!MimeFindMultipart(mime, nullptr)) {
            if (!MimeIsTextPlain(mime)) return kMimeNotPlain;
            const char* end = textEnd(mime);
            const std::string encoding = tokenOrEmpty(mime, end, kTransferEncoding);
            // A text without an empty line has no body: its plain text is empty.
            const char* blank = findIn(mime, end, "\r\n\r\n");
            PlainPiece piece;
            if (blank) piece.text.assign(blank + 4, end);
            piece.codePage = codePageOf(mime, blank ? blank : end);
            const int rc = MimeDecodeBody(&piece.text, encoding);
            if (rc != kMimeOk) return rc;
            pieces.push_back(std::move(piece));
        } else {
            const int rc = multipartPieces(mime, &pieces);
            if (rc != kMimeOk) return rc;
        }
    } catch (const std::bad_alloc&) {
        return kMimeNoMemory;
    }
    if (!output) return kMimeMissingArgument;
    // Each piece is converted from its own charset; the decoded text is never longer in UTF-16 units than
    // in bytes, so the caller's buffer of twice the MIME text holds it.
    std::size_t bytes = 0;
    std::size_t units = 0;
    for (const PlainPiece& piece : pieces) {
        bytes += piece.text.size();
        if (piece.text.empty()) continue;
        const int n =
            MultiByteToWideChar(piece.codePage, 0, piece.text.data(), static_cast<int>(piece.text.size()), nullptr, 0);
        if (n <= 0) return kMimeMissingArgument;
        units += static_cast<std::size_t>(n);
    }
    if (static_cast<std::uint64_t>(units + 1) * 2 > *size) return kMimeMissingArgument;
    std::size_t at = 0;
    for (const PlainPiece& piece : pieces) {
        if (piece.text.empty()) continue;
        const int room = static_cast<int>(units - at);
        const int n = MultiByteToWideChar(piece.codePage, 0, piece.text.data(), static_cast<int>(piece.text.size()),
                                          output + at, room);
        if (n <= 0) return kMimeMissingArgument;
        at += static_cast<std::size_t>(n);
    }
    output[at] = u'\0';
    *size = static_cast<std::uint32_t>(bytes * 2 + 1);
    return kMimeOk;
}
