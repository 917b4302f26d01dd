// The Mandarin phone inventory and pinyin syllables as its phones.
//
// Inventory: 0 SIL, 1 .. 21 the initials (B P M F D T N L G K H J Q X ZH CH SH R Z C S), then the 38 finals
// each with tones 1 to 5 (5 the neutral tone), final-major: A1 .. A5, O1 .. O5, ..., then NOISE (212).
// Finals: A O E AI EI AO OU AN EN ANG ENG ONG ER, I IA IE IAO IOU IAN IN IANG ING IONG, U UA UO UAI UEI
// UAN UEN UANG UENG, V VE VAN VN (the u-umlaut finals), II (the apical i after z c s) and III (after zh
// ch sh r).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pinyinphones {

// The initials and the finals without their tones, in inventory order.
const std::vector<std::string>& mandarinInitials();
const std::vector<std::string>& mandarinFinals();
// Every phone name of the inventory, by index.
const std::vector<std::string>& mandarinPhoneNames();

// The initial and tonal final of a pinyin syllable with its tone digit ("zhong1", "lv4", "luu3", "yuan2"; no
// digit is the neutral tone), as inventory indexes: one phone for a syllable without an initial. Empty when
// the syllable is not standard pinyin.
std::vector<int32_t> pinyinPhones(const std::string& syllable);

}  // namespace pinyinphones
