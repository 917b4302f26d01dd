// 1252-to-850 byte map of stored grammar words, as defined by the compiled grammar file format; its inverse is
// built from it.
#include "code_page.h"

#include <array>

namespace grammar {

namespace {
constexpr std::array<unsigned char, 128> kHigh1252To850 = {
    0xBA, 0xCD, 0xC9, 0x9F, 0xC8, 0xBC, 0xCC, 0xB9, 0xCB, 0xCA, 0xCE, 0xDF, 0xDC, 0xDB, 0xFE, 0xF2,  // 8x
    0xB3, 0xC4, 0xDA, 0xBF, 0xC0, 0xD9, 0xC3, 0xB4, 0xC2, 0xC1, 0xC5, 0xB0, 0xB1, 0xB2, 0xD5, 0xBB,  // 9x
    0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0xF0, 0xA9, 0xD1,  // Ax
    0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA, 0xF7, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8,  // Bx
    0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,  // Cx
    0xEE, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8, 0xE1,  // Dx
    0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,  // Ex
    0xD0, 0xA4, 0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98,  // Fx
};

constexpr std::array<unsigned char, 256> makeForward()
{
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 128; ++i) t[i] = static_cast<unsigned char>(i);
    t[0x1A] = 0x7F;
    t[0x1C] = 0x1A;
    t[0x7F] = 0x1C;
    for (int i = 0; i < 128; ++i) t[128 + i] = kHigh1252To850[i];
    return t;
}

constexpr std::array<unsigned char, 256> kForward = makeForward();

constexpr std::array<unsigned char, 256> makeInverse()
{
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i) t[kForward[i]] = static_cast<unsigned char>(i);
    return t;
}

constexpr std::array<unsigned char, 256> kInverse = makeInverse();

constexpr bool isPermutation()
{
    std::array<int, 256> seen{};
    for (int i = 0; i < 256; ++i) ++seen[kForward[i]];
    for (int i = 0; i < 256; ++i)
        if (seen[i] != 1) return false;
    return true;
}
static_assert(isPermutation(), "the 1252-to-850 map must be a permutation");
}  // namespace

const unsigned char kMap1252To850[256] = {
#define R(i) kForward[i], kForward[i + 1], kForward[i + 2], kForward[i + 3]
#define R16(i) R(i), R(i + 4), R(i + 8), R(i + 12)
    R16(0),   R16(16),  R16(32),  R16(48),  R16(64),  R16(80),  R16(96),  R16(112),
    R16(128), R16(144), R16(160), R16(176), R16(192), R16(208), R16(224), R16(240),
#undef R
#undef R16
};

const unsigned char kMap850To1252[256] = {
#define R(i) kInverse[i], kInverse[i + 1], kInverse[i + 2], kInverse[i + 3]
#define R16(i) R(i), R(i + 4), R(i + 8), R(i + 12)
    R16(0),   R16(16),  R16(32),  R16(48),  R16(64),  R16(80),  R16(96),  R16(112),
    R16(128), R16(144), R16(160), R16(176), R16(192), R16(208), R16(224), R16(240),
#undef R
#undef R16
};

}  // namespace grammar
