// The one- and two-phone literals of the timing and target rules: which phone of the inventory each names.
#pragma once

#include <cstdint>

namespace tts::program::timing {

// Phone names of literals 1..N (index 0 unused); "" for a literal that names no phone of the inventory.
struct PhoneLiteralSet {
    const char* const* names;
    int count;
};

extern const PhoneLiteralSet kEnPhoneLiterals;  // en_phone_01 .. en_phone_40
extern const PhoneLiteralSet kZhPhoneLiterals;  // zh_phone_01 .. zh_phone_44

// The phone code of literal n of the set, 0 when it names none (or n is out of range).
std::uint8_t literalPhoneCode(const PhoneLiteralSet& set, int n);
// The two phone codes of zh_pair_n, in the order its rules compare them; false when it names no phones.
bool literalPairCodes(int n, std::uint8_t* first, std::uint8_t* second);
// The three phone codes of zh_triple_n, in the order its rules compare them; false when it names no phones.
bool literalTripleCodes(int n, std::uint8_t codes[3]);
// The two phone codes of en_pair_n, in the order its rules compare them; false when it names no phones.
bool literalEnPairCodes(int n, std::uint8_t* first, std::uint8_t* second);

}  // namespace tts::program::timing
