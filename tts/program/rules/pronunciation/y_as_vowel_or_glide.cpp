// The rule of y: the glide j before a vowel at the start of a morph and after vowels (yes, beyond), aɪ in
// one-syllable and open syllables (my, type, cycle, hydrant, analyze), i at the end after a consonant
// (happy), ɪ before consonant clusters (gym, system, analysis) and ɝ before r (myrtle). After a morph-
// initial h or th it sets lts_onset_flag for the syllable rules.
#include "letter_rules.h"

using namespace tts::program;
using namespace tts::program::pron;

namespace {

constexpr int kListLongI = 505;  // nylon, python: y read aɪ
constexpr int kListFinalI = 506;  // y read i
constexpr int kListShortI = 507;  // lyric, pyramid: y read ɪ

bool writeOver(LetterView& v, int to, const char* phones)
{
    const int was = v.e();
    v.extendTo(to);
    if (v.write(phones)) return true;
    v.extendTo(was);
    return false;
}

bool noVowelBefore(LetterView& v)
{
    const int i = v.i();
    // 6.1 hy-, thy- at the start of the morph: aɪ, and the onset flag, unless s, po, mn or pocr follow.
    if ((v.spellsBefore(i, "h") && i - 1 == v.morphBegin()) || (v.spellsBefore(i, "th") && i - 2 == v.morphBegin())) {
        if (!(v.at(i + 1) == 's' || v.spells(i + 1, "po") || v.spells(i + 1, "mn") || v.spells(i + 1, "pocr"))) {
            if (v.write("Y")) {
                setShortVar(v.state(), ltss::lts_onset_flag, 1);
                return true;
            }
        } else if (v.write("I")) {
            return true;
        }
    }
    // 6.2 sy- before l, m, n, st, r: ɪ (syllable, symbol, synonym, system, syrup).
    if (v.spellsBefore(i, "s") && i - 1 == v.morphBegin() && (v.oneOf(i + 1, "lmnr") || v.spells(i + 1, "st")) &&
        v.write("I"))
        return true;
    // 6.3 At the end, before cl and a vowel, or before one consonant (l or r optional) and a vowel: aɪ.
    if (v.endsAt(i + 1) || (v.spells(i + 1, "cl") && v.vowel(i + 3) && v.at(i + 3) != 'i')) {
        if (v.write("Y")) return true;
    }
    if (v.consonant(i + 1) && v.at(i + 1) != 'z') {
        int k = i + 2;
        if (v.oneOf(k, "lr")) ++k;
        if (v.vowel(k) && v.at(k) != 'i' && v.write("Y")) return true;
    }
    // 6.4 ye: aɪ over both (dye); before another vowel but i: aɪ (cyan).
    if (v.at(i + 1) == 'e' && writeOver(v, i + 2, "Y")) return true;
    if (v.vowel(i + 1) && v.at(i + 1) != 'i' && v.write("Y")) return true;
    // 6.5 Before a consonant: ɪ (gym, myth); otherwise silent.
    for (int k = i + 1; k < v.morphEnd(); ++k)
        if (!v.vowel(k)) return v.write("I");
    return true;
}

}  // namespace

int lts_consonant_20(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        // 1-3. The word lists.
        if (v.inList(kListLongI) && v.write("Y")) return true;
        if (v.inList(kListFinalI) && v.write("i")) return true;
        if (v.inList(kListShortI) && v.write("I")) return true;
        // 4. At the start of the morph: j before a vowel (yes), i before a consonant and a vowel, ɪ otherwise.
        if (pointerValue(v.state(), ltsv::letter_start) == pointerValue(v.state(), ltsv::morph_start)) {
            if (v.vowel(i + 1)) return v.write("y");
            if (v.vowel(i + 2)) return v.write("i");
            return v.write("I");
        }
        // 5. Consonant, y, r with no vowel after: ɝ over both (myrtle).
        if (v.consonant(i - 1) && v.at(i + 1) == 'r' && !v.vowel(i + 2) && writeOver(v, i + 2, "R")) return true;
        // 6. No vowel before the y in the morph.
        if (!v.vowelBefore()) return noVowelBefore(v);
        // 7. -yze, -yse, -yte, -yle after a vowel of the morph: aɪ (analyze, byte).
        if (v.oneOf(i + 1, "zstl") && v.at(i + 2) == 'e' && v.endsAt(i + 3) && v.write("Y")) return true;
        // 8. At the end after a consonant: i (happy, city).
        if (v.endsAt(i + 1) && v.consonant(i - 1) && v.write("i")) return true;
        // 9. -yte after a consonant: aɪ (acolyte).
        if (v.consonant(i - 1) && v.spells(i + 1, "te") && v.endsAt(i + 3) && v.write("Y")) return true;
        // 10. Between letters that are not vowels: ɪ (analysis, oxygen).
        if (i > v.morphBegin() && !v.vowel(i - 1) && v.at(i + 1) && !v.vowel(i + 1) && v.write("I")) return true;
        // 11. A final -ye after a consonant: aɪ after db (goodbye), i otherwise.
        if (v.consonant(i - 1) && i - 1 > v.morphBegin() && v.at(i + 1) == 'e' && v.endsAt(i + 2)) {
            v.extendTo(i + 2);
            if (v.spellsBefore(i, "db") ? v.write("Y") : v.write("i")) return true;
            v.extendTo(i + 1);
        }
        // 12. The glide.
        return v.write("y");
    });
}
