// The lexicon's letter literals, as inp name codes (a 1, e 2, i 3, o 4, u 5, b 11 .. z 31, "'" 73, "-" 63,
// "." 65, blank 72). Chosen from English spelling: the one-syllable shapes of roots (silent final e, vowel digraphs,
// y as a vowel), the inflection endings split off before a lookup, and the clitic and contraction forms with
// the pronoun hosts that take their short forms. A literal matched backward is stored nearest letter first.
#include "lexicon_rules.h"

namespace tts::program::lex::letters {
namespace {
constexpr std::uint8_t kE[] = {2}, kD[] = {13}, kIe[] = {3, 2}, kR[] = {24}, kSt[] = {25, 26}, kMc[] = {20, 12},
                       kC[] = {12}, kY[] = {30}, kEa[] = {2, 1}, kO[] = {4}, kW[] = {28}, kEr[] = {2, 24},
                       kOo[] = {4, 4}, kOu[] = {4, 5}, kI[] = {3}, kV[] = {27};
// Endings matched backward from the end of a word: "ing", "st" after e, "in" before an apostrophe.
constexpr std::uint8_t kGni[] = {15, 21, 3}, kTs[] = {26, 25}, kNi[] = {21, 3}, kApos[] = {73};
constexpr std::uint8_t kSApos[] = {25, 73}, kS[] = {25}, kLl[] = {19, 19};
constexpr std::uint8_t kYou[] = {30, 4, 5}, kHe[] = {16, 2}, kWe[] = {28, 2}, kThey[] = {26, 16, 2, 30},
                       kHow[] = {16, 4, 28}, kWh[] = {28, 16}, kDot[] = {65}, kBlank[] = {72};
constexpr Letters L(const std::uint8_t* c, std::uint8_t n) { return Letters{c, n}; }
}  // namespace

// 1 e, 2 d, 3 ie, 4 r, 5 st, 6 mc, 7 c, 8 y, 9 ea, 10 o, 11 w, 12 er, 13 oo, 14 ou, 15 i. Literal 4 is also
// the r of "'re" and literal 1 its e; literal 15 is the host "I".
const Letters lit[16] = {{},       L(kE, 1),  L(kD, 1), L(kIe, 2), L(kR, 1),  L(kSt, 2), L(kMc, 2), L(kC, 1),
                         L(kY, 1), L(kEa, 2), L(kO, 1), L(kW, 1),  L(kEr, 2), L(kOo, 2), L(kOu, 2), L(kI, 1)};
const Letters ending_ing = L(kGni, 3), ending_est_tail = L(kTs, 2), ending_in = L(kNi, 2),
              next_word_apostrophe = L(kApos, 1);
// The clitic ending: "'s" after a letter (A), or "'" after s (B after D: "dogs'").
const Letters clitic_s = L(kSApos, 2), apostrophe = L(kApos, 1), plural_s = L(kS, 1);
// The contractions: "'ll" (E, backward), "'ve" through G; hosts you (H), he (J), she (D J), we (N), they (K),
// how (M), who and why (T with literal 10 or 8).
const Letters contraction_ll = L(kLl, 2), host_you = L(kYou, 3), host_he = L(kHe, 2), host_we = L(kWe, 2),
              host_they = L(kThey, 4), host_how = L(kHow, 3), host_wh = L(kWh, 2);
const Letters contraction_v = L(kV, 1);
const Letters userdict_join = L(kDot, 1), userdict_blank = L(kBlank, 1);

}  // namespace tts::program::lex::letters
