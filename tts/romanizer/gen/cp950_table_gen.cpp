// Writes the built-in code page 950 conversion tables as C++ source, from the C library's own CP950
// converter (iconv). Run at build time: cp950_table_gen OUTPUT.cpp
//
// Double-byte direction: every code with lead byte 0x81-0xFE and trail byte 0x40-0xFF (192 cells per
// lead byte) is converted on its own; a code that yields exactly one UTF-16 value maps to it.
// UTF-16 direction: the inverse of that mapping. Where several codes give one character the lowest code
// wins, except U+5341 and U+5345, which take their hanzi codes 0xA451 and 0xA4CA so that text keeps them.
//
// Both directions are paged by 32 values; a page is a header-only word (no character, or a run of
// consecutive codes) or 16 words of 16-bit cells. See code_set_table.h for how the pages are read.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kLeads = 0xFE - 0x81 + 1;
constexpr int kCells = kLeads * 192;
constexpr std::uint16_t kNone = 0x003F;

// The UTF-16 value of one double-byte code, or 0 when the converter refuses it or gives more than one.
std::uint32_t convertCode(iconv_t cd, unsigned b1, unsigned b2)
{
    char in[2] = {static_cast<char>(b1), static_cast<char>(b2)};
    unsigned char out[16];
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return 0;
    if (sizeof out - ol != 2) return 0;
    return static_cast<std::uint32_t>(out[0]) | static_cast<std::uint32_t>(out[1]) << 8;
}

struct Pages {
    std::vector<std::uint32_t>& data;
    std::map<std::vector<std::uint32_t>, std::uint16_t> shared;

    // Appends a page (or reuses an identical one) and returns its word offset.
    std::uint16_t add(const std::vector<std::uint32_t>& words)
    {
        auto it = shared.find(words);
        if (it != shared.end()) return it->second;
        std::uint16_t at = static_cast<std::uint16_t>(data.size());
        data.insert(data.end(), words.begin(), words.end());
        shared.emplace(words, at);
        return at;
    }
};

std::vector<std::uint32_t> cellPage(const std::uint16_t* cells)
{
    std::vector<std::uint32_t> w(16);
    for (int j = 0; j < 16; ++j) w[j] = cells[2 * j] | static_cast<std::uint32_t>(cells[2 * j + 1]) << 16;
    return w;
}

void writeArray(std::FILE* f, const char* type, const char* name, const std::vector<std::uint32_t>& v, size_t perLine)
{
    std::fprintf(f, "extern const %s %s[%zu] = {\n", type, name, v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        std::fprintf(f, "%s0x%X,%s", i % perLine ? " " : "  ", v[i], (i % perLine == perLine - 1) ? "\n" : "");
    }
    std::fprintf(f, "\n};\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp950_table_gen OUTPUT.cpp\n");
        return 2;
    }
    iconv_t cd = iconv_open("UTF-16LE", "CP950");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "cp950_table_gen: the C library has no CP950 converter\n");
        return 1;
    }
    std::vector<std::uint16_t> toUnicode(kCells, 0);
    std::vector<std::uint16_t> toCode(65536, 0);
    for (int i = 0; i < kCells; ++i) {
        unsigned b1 = 0x81 + i / 192, b2 = 0x40 + i % 192;
        std::uint32_t u = convertCode(cd, b1, b2);
        if (u == 0 || u <= 0x80) continue;
        toUnicode[i] = static_cast<std::uint16_t>(u);
        if (toCode[u] == 0) toCode[u] = static_cast<std::uint16_t>(b1 << 8 | b2);
    }
    iconv_close(cd);
    toCode[0x5341] = 0xA451;
    toCode[0x5345] = 0xA4CA;

    std::vector<std::uint32_t> data;
    Pages pages{data, {}};
    std::vector<std::uint32_t> unicodeIndex(2048), doubleByteIndex(kCells / 32);
    for (int p = 0; p < 2048; ++p) {
        std::uint16_t cells[32];
        bool any = false, run = true;
        for (int c = 0; c < 32; ++c) {
            int v = p * 32 + c;
            cells[c] = toCode[v] ? toCode[v] : kNone;
            any = any || toCode[v] != 0;
            run = run && toCode[v] != 0 && toCode[v] == toCode[p * 32] + c;
        }
        if (!any) {
            unicodeIndex[p] = pages.add({0xFFFFFFFFu});
        } else if (run && (toCode[p * 32] & 0xFF) + 31 <= 0xFF) {
            unicodeIndex[p] = pages.add({0xFFFF0000u | toCode[p * 32]});
        } else {
            unicodeIndex[p] = pages.add(cellPage(cells));
        }
    }
    for (int p = 0; p < kCells / 32; ++p) {
        std::uint16_t cells[32];
        bool any = false, run = true;
        for (int c = 0; c < 32; ++c) {
            std::uint16_t u = toUnicode[p * 32 + c];
            cells[c] = u ? u : kNone;
            any = any || u != 0;
            run = run && u != 0 && u == toUnicode[p * 32] + c;
        }
        if (!any) {
            doubleByteIndex[p] = pages.add({0});
        } else if (run) {
            doubleByteIndex[p] = pages.add({toUnicode[p * 32]});
        } else {
            doubleByteIndex[p] = pages.add(cellPage(cells));
        }
    }
    if (data.size() > 0xFFFF) {
        std::fprintf(stderr, "cp950_table_gen: page offsets do not fit in 16 bits\n");
        return 1;
    }
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f,
                 "// Code page 950 conversion pages, generated by cp950_table_gen from the C library's CP950\n"
                 "// converter at build time. Do not edit.\n#include <cstdint>\n\n"
                 "namespace tts::romanizer {\n\n");
    writeArray(f, "std::uint32_t", "kCp950Data", data, 8);
    writeArray(f, "std::uint16_t", "kCp950UnicodePages", unicodeIndex, 12);
    writeArray(f, "std::uint16_t", "kCp950DoubleBytePages", doubleByteIndex, 12);
    std::fprintf(f, "extern const std::uint32_t kCp950DataWords = %zu;\n\n}  // namespace tts::romanizer\n",
                 data.size());
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
