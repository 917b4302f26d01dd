// Code-set list, multibyte character lengths and searches, and the UTF-16 / code page 950 converter.
#include "code_set.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "simplified_table.h"

namespace tts::romanizer {

extern const std::uint32_t kCp950Data[];
extern const std::uint16_t kCp950UnicodePages[];
extern const std::uint16_t kCp950DoubleBytePages[];
extern const std::uint32_t kCp950DataWords;

namespace {

const std::uint32_t kRanges18030[] = {0x81, 0xFE, 0, 0, 0x30, 0x39, 0, 0};
const std::uint32_t kRanges950[] = {0x81, 0xFE, 0, 0};

// Written only with the 950 entry, possibly by several threads constructing romanizers at once.
std::atomic<const CodeSetInfo*> gActive{nullptr};

bool inRanges(const std::uint32_t* r, unsigned byte)
{
    for (; r[0] != 0; r += 2) {
        if (byte >= r[0] && byte <= r[1]) return true;
    }
    return false;
}

const std::uint32_t* afterRanges(const std::uint32_t* r)
{
    while (r[0] != 0) r += 2;
    return r + 2;
}

std::uint32_t cell16(const std::uint32_t* data, std::uint32_t page, std::uint32_t cell)
{
    return (data[page + cell / 2] >> (16 * (cell & 1))) & 0xFFFF;
}

// Packed GB18030 four-byte code of a linear index.
std::uint32_t fourByteCode(std::uint32_t l)
{
    std::uint32_t b4 = 0x30 + l % 10, b3 = 0x81 + (l / 10) % 126, b2 = 0x30 + (l / 1260) % 10, b1 = 0x81 + l / 12600;
    return b1 << 24 | b2 << 16 | b3 << 8 | b4;
}

// A double-byte-style page: header 0 none, up to 0xFFFF a run, else 16-bit cells.
std::uint32_t readCodePage(const std::uint32_t* data, std::uint32_t page, std::uint32_t cell)
{
    std::uint32_t header = data[page];
    if (header == 0) return 0x3F;
    if (header <= 0xFFFF) return (header & 0xFFFF) + cell;
    return cell16(data, page, cell);
}

// Signs of Western text that code page 950 lacks, written as their full-width forms, which it has and the
// symbol table reads (cent fen1, pound ying1bang4, yen ri4bi4), instead of the "?" of an unmapped character.
// The fractions, powers, marks, per mille and micro signs have no form there: they take the codes 0xA3C0 to
// 0xA3CA, which the code page leaves unassigned, and the symbol table reads them as signs. So does the
// section sign, whose own code the symbol table reads as nothing.
struct BestFit {
    char16_t unicode;
    std::uint16_t code;
};
constexpr BestFit kBestFit950[] = {
    {0x00A2, 0xA246}, {0x00A3, 0xA247}, {0x00A5, 0xA244}, {0x00BD, 0xA3C0}, {0x00BC, 0xA3C1},
    {0x00BE, 0xA3C2}, {0x00B2, 0xA3C3}, {0x00B3, 0xA3C4}, {0x00A9, 0xA3C5}, {0x00AE, 0xA3C6},
    {0x2122, 0xA3C7}, {0x2030, 0xA3C8}, {0x00B5, 0xA3C9}, {0x00A7, 0xA3CA},
};
constexpr std::uint16_t kFirstSignCode = 0xA3C0, kLastSignCode = 0xA3CA;

std::uint32_t bestFit950(char16_t c)
{
    for (const BestFit& f : kBestFit950)
        if (f.unicode == c) return f.code;
    return 0x3F;
}

// The sign an unassigned code of the table above stands for; 0x3F for any other code.
std::uint32_t signOfCode(std::uint32_t code)
{
    if (code < kFirstSignCode || code > kLastSignCode) return 0x3F;
    for (const BestFit& f : kBestFit950)
        if (f.code == code) return f.unicode;
    return 0x3F;
}

// The base letter of a Latin letter with a diacritic (U+00C0 to U+017F; a blank where the code is no
// letter): the code page lacks most of them, and a name such as "José" or "Renée" lost the letter.
constexpr char kLatinBase[] = "AAAAAAACEEEEIIIIDNOOOOO OUUUUYTsaaaaaaaceeeeiiiidnooooo ouuuuyty"
                              "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
                              "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(sizeof kLatinBase == 0x180 - 0xC0 + 1);

std::uint32_t latinBaseLetter(char16_t c)
{
    if (c < 0xC0 || c >= 0x180 || kLatinBase[c - 0xC0] == ' ') return 0x3F;
    return static_cast<unsigned char>(kLatinBase[c - 0xC0]);
}

}  // namespace

char16_t traditionalForm(char16_t simplified)
{
    const SimplifiedPair* end = kSimplifiedPairs + kSimplifiedPairCount;
    const SimplifiedPair* p = std::lower_bound(kSimplifiedPairs, end, simplified,
                                               [](const SimplifiedPair& e, char16_t c) { return e.simplified < c; });
    return p != end && p->simplified == simplified ? p->traditional : 0;
}

extern const CodeSetInfo codeSetList[] = {
    {1252, 1, nullptr},
    {18030, 4, kRanges18030},
    {950, 2, kRanges950},
    {0, 0, nullptr},
};

int selectCodeSet(std::int32_t id)
{
    for (const CodeSetInfo* c = codeSetList; c->id != 0; ++c) {
        if (c->id == id) {
            gActive.store(c, std::memory_order_relaxed);
            return 0;
        }
    }
    return -1;
}

const CodeSetInfo* activeCodeSet() { return gActive.load(std::memory_order_relaxed); }

int mbCharLength(const char* text)
{
    const CodeSetInfo* cs = activeCodeSet();
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    if (cs == nullptr || cs->kind == 1) return 1;
    if (!inRanges(cs->ranges, t[0])) return 1;
    if (cs->kind == 2) return t[1] != 0 ? 2 : 1;
    if (inRanges(afterRanges(cs->ranges), t[1])) {
        if (t[2] == 0) return 2;
        return t[3] != 0 ? 4 : 2;
    }
    return t[1] != 0 ? 2 : 1;
}

const char* mbStrChr(const char* text, std::uint32_t code)
{
    int want = code < 0x100 ? 1 : code < 0x1000000 ? 2 : 4;
    for (const char* p = text; *p != 0;) {
        int n = mbCharLength(p);
        if (n == want) {
            std::uint32_t c = 0;
            for (int i = 0; i < n; ++i) c = c << 8 | static_cast<unsigned char>(p[i]);
            if (c == code) return p;
        }
        p += n;
    }
    return nullptr;
}

const char* mbStrStr(const char* text, const char* part)
{
    if (*part == 0) return text;
    size_t n = std::strlen(part);
    for (const char* p = text; *p != 0; p += mbCharLength(p)) {
        if (std::strncmp(p, part, n) == 0) return p;
    }
    return nullptr;
}

const CodeSetTable& cp950Table()
{
    static const CodeSetTable table{950,    2, kCp950Data, kCp950DataWords, kCp950UnicodePages, kCp950DoubleBytePages,
                                    nullptr};
    return table;
}

std::uint32_t unicodeCharToMultibyte(std::uint32_t v, const CodeSetTable& t)
{
    if (v <= 0x80) return v;
    if (v > 0xFFFF) return 0x3F;
    std::uint32_t page = t.unicodePages[v >> 5], cell = v & 31;
    std::uint32_t header = t.data[page];
    if (header == 0xFFFFFFFFu) return 0x3F;
    if ((header >> 16) == 0xFFFF) return (header & 0xFFFF) + cell;
    if ((header >> 24) == 0xFF) return fourByteCode((header & 0xFFFFFF) + cell);
    if (header >= 0x10000 && header <= 0xFFFFFF) return cell16(t.data, page, cell);
    if (((header >> 16) & 0xFF) <= 0x3F) return t.data[page + cell];
    return cell16(t.data, page, cell);
}

std::uint32_t multibyteCharToUnicode(std::uint32_t code, const CodeSetTable& t)
{
    if (code <= 0x80) return code;
    if (code >= 0x8140 && code <= 0xFEFF && (code & 0xFF) >= 0x40) {
        std::uint32_t i = ((code >> 8) - 0x81) * 192 + ((code & 0xFF) - 0x40);
        return readCodePage(t.data, t.doubleBytePages[i >> 5], i & 31);
    }
    bool fourByte = code >= 0x81308130u && code <= 0x8439FE39u && (code & 0xFFFFFF) >= 0x308130 &&
        (code & 0xFFFFFF) <= 0x39FE39 && (code & 0xFFFF) >= 0x8130 && (code & 0xFFFF) <= 0xFE39 &&
        (code & 0xFF) >= 0x30 && (code & 0xFF) <= 0x39;
    if (!fourByte || t.kind != 4 || t.fourBytePages == nullptr) return 0x3F;
    std::uint32_t b1 = code >> 24, b2 = (code >> 16) & 0xFF, b3 = (code >> 8) & 0xFF, b4 = code & 0xFF;
    std::uint32_t l = (((b1 - 0x81) * 10 + (b2 - 0x30)) * 126 + (b3 - 0x81)) * 10 + (b4 - 0x30);
    return readCodePage(t.data, t.fourBytePages[l / 72], l % 72);
}

int convCharLength(const char* text)
{
    auto b = static_cast<unsigned char>(text[0]);
    return b >= 0x81 && b <= 0xFE && text[1] != 0 ? 2 : 1;
}

int CodeSetConverter::unicodeToMultibyte(const char16_t* text, char** result)
{
    if (text == nullptr) {
        *result = nullptr;
        return 0;
    }
    std::uint32_t n = 0;
    while (text[n] != 0) ++n;
    std::uint32_t need = 2 * n + 1;
    if (!mb_ || mbCapacity_ < need) {
        mb_.reset();
        std::uint32_t cap = (need + 255) / 256 * 256;
        mb_.reset(new (std::nothrow) char[cap]);
        if (!mb_) {
            mbCapacity_ = 0;
            return 32;
        }
        mbCapacity_ = cap;
    }
    char* out = mb_.get();
    const CodeSetTable& t = cp950Table();
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t code = bestFit950(text[i]);
        if (code == 0x3F) code = unicodeCharToMultibyte(text[i], t);
        // A simplified character is read as its traditional form.
        if (code == 0x3F && text[i] != u'?') {
            if (const char16_t traditional = traditionalForm(text[i])) code = unicodeCharToMultibyte(traditional, t);
        }
        // A Latin letter with a diacritic is read as its base letter.
        if (code == 0x3F && text[i] != u'?') code = latinBaseLetter(text[i]);
        // Any other character the code page lacks (an emoji's two halves, guillemets) is skipped as a blank:
        // written as "?", it ended a sentence as a question.
        if (code == 0x3F && text[i] != u'?') code = 0x20;
        if ((code >> 8) & 0xFF) *out++ = static_cast<char>((code >> 8) & 0xFF);
        *out++ = static_cast<char>(code & 0xFF);
    }
    *out = 0;
    *result = mb_.get();
    return 0;
}

int CodeSetConverter::multibyteToUnicode(const char* text, char16_t** result)
{
    if (text == nullptr) {
        *result = nullptr;
        return 0;
    }
    std::uint32_t need = static_cast<std::uint32_t>(std::strlen(text)) + 1;
    if (!u_ || uCapacity_ < need) {
        u_.reset();
        std::uint32_t cap = (need + 255) / 256 * 256;
        u_.reset(new (std::nothrow) char16_t[cap]);
        if (!u_) {
            uCapacity_ = 0;
            return 32;
        }
        uCapacity_ = cap;
    }
    char16_t* out = u_.get();
    const CodeSetTable& t = cp950Table();
    for (const char* p = text; *p != 0;) {
        int len = convCharLength(p);
        std::uint32_t code = static_cast<unsigned char>(p[0]);
        if (len == 2) code = code << 8 | static_cast<unsigned char>(p[1]);
        std::uint32_t u = multibyteCharToUnicode(code, t);
        if (u == 0x3F && len == 2) u = signOfCode(code);
        *out++ = static_cast<char16_t>(u);
        p += len;
    }
    *out = 0;
    *result = u_.get();
    return 0;
}

}  // namespace tts::romanizer
