// The rule of g: hard g by default, soft dʒ before e, i and y and in -gion, -gious, -geon, silent in gn
// and gh (sign, night), ŋ-free gn- (gnome), gm (phlegm), gu before a vowel (guard, language, vague,
// arguing), and the French -gne and Spanish -guez spellings that set the word orthography.
#include "letter_rules.h"

using namespace tts::program;
using namespace tts::program::pron;

namespace {

constexpr int kListHardG = 450;  // get, give, girl: hard g the context would soften
constexpr int kListSoftG = 451;  // margarine, gaol: soft g the context would not choose
constexpr int kListGuHard = 452;  // guard, guest: gu read g before any vowel

bool gStatements(LetterView& v)
{
    const int i = v.i();
    const auto write = [&](int to, const char* phones) {
        const int was = v.e();
        v.extendTo(to);
        if (v.write(phones)) return true;
        v.extendTo(was);
        return false;
    };
    // 1-2. The word lists.
    if (v.inList(kListHardG)) return false;
    if (v.inList(kListSoftG) && v.write("J")) return true;
    // 3. -gel: dʒ after d, l, n, r (angel, cudgel), g otherwise (bagel); -ggel is hard.
    if (!v.firstOfMorph()) {
        if (v.spells(i + 1, "el") && v.endsAt(i + 3)) {
            if (v.oneOf(i - 1, "dlnr") && v.write("J")) return true;
            return false;
        }
        if (v.at(i + 1) == 'g' && v.spells(i + 2, "el") && v.endsAt(i + 4)) return false;
    }
    // 4. A morph beginning gi.
    if (v.firstOfMorph() && v.at(i + 1) == 'i') {
        const int k = i + 2;
        if (v.vowel(k)) {
            if (v.at(k) == 'e') return write(k + 1, "g i");
            if (v.oneOf(k, "aou") && !v.endsAt(k + 1)) return write(k, "J Y");  // giant
            if (v.write("J")) return true;
        } else {
            // gin, ginn-, giraffe: dʒ; give, gift, girl: the default
            if ((v.at(k) == 'n' && !v.consonant(k + 1)) || (v.spells(k, "nn") && !v.consonant(k + 2)) ||
                (v.at(k) == 'r' && v.vowel(k + 1))) {
                if (v.write("J")) return true;
            } else {
                return false;
            }
        }
    }
    // 5. -geon: dʒ ə (pigeon, surgeon), not in -geous or before a final consonant-vowel.
    if (!v.firstOfMorph() && v.spells(i + 1, "eo") && !v.spells(i + 3, "us") &&
        !(v.consonant(i + 3) && v.vowel(i + 4) && v.endsAt(i + 5)) && write(i + 3, "J x"))
        return true;
    // 6. -gious, -gion, -geous: dʒ ə over g and the vowels.
    if (v.vowelBefore()) {
        if (v.oneOf(i + 1, "ei") && v.spells(i + 2, "ou") && v.at(i + 4) == 's' && write(i + 4, "J x")) return true;
        if (v.oneOf(i + 1, "ei") && v.at(i + 2) == 'o' && v.at(i + 3) == 'n' && write(i + 3, "J x")) return true;
        if (v.spells(i + 1, "eo") && v.at(i + 3) == 'n' && !v.vowel(i + 4) && write(i + 3, "J x")) return true;
    }
    // 7. -ngle after any vowel but e: the hard g alone (angle, jungle).
    if (v.spells(i + 1, "le") && v.endsAt(i + 3) && v.at(i - 1) == 'n' && v.at(i - 2) != 'e') return false;
    // 8. r g i at the end of the morph (across): dʒ.
    if (v.at(i - 1) == 'r' && v.across(i + 1) == 'i' && (i + 2 == v.morphEnd() || i + 1 == v.morphEnd()) &&
        v.write("J"))
        return true;
    // 9. gg: one g (egg, bigger), dʒ in -ggie (veggie).
    if (v.at(i + 1) == 'g') {
        v.extendTo(i + 2);
        if (v.spells(i + 2, "ie") && v.endsAt(i + 4) && v.write("J")) return true;
        return false;
    }
    // 10-11. be-g (begin, beget) and -eagez: hard.
    if (v.spellsBefore(i, "be")) return false;
    if (v.spellsBefore(i, "ri") && v.spells(i + 1, "ez")) return false;
    // 12. Soft g: before i not followed by f, g, h, v or the end (magic, engine); before e not followed by p
    // (gem, page); before y (gym); -lgia (neuralgia).
    if (!v.firstOfMorph() && v.at(i + 1) == 'i' && !v.oneOf(i + 2, "fghv") && !v.endsAt(i + 2) && v.write("J"))
        return true;
    if (v.at(i + 1) == 'e' && v.at(i + 2) != 'p' && v.write("J")) return true;
    if (v.at(i + 1) == 'y' && v.write("J")) return true;
    if (v.at(i - 1) == 'l' && v.spells(i + 1, "ia") && v.endsAt(i + 3) && v.write("J")) return true;
    // 13. gu before a vowel: u goes with the g.
    if (v.at(i + 1) == 'u' && v.vowel(i + 2)) {
        v.extendTo(i + 2);
        const int k = i + 2;
        if (v.inList(kListGuHard)) return false;
        if (v.spells(k, "ing") && write(k, "g y u")) return true;  // arguing
        if (v.at(i - 1) == 'n' && v.at(k) == 'i' && v.oneOf(k + 1, "nsd") && write(k, "g w")) return true;  // penguin
        if (v.vowelBefore() && v.at(k) == 'e' && v.endsAt(k + 1)) {  // vague, league
            v.extendTo(k + 1);
            return false;
        }
        if ((v.oneOf(k, "ao") || v.spells(k, "elp")) && write(k, "g w")) return true;  // language, guano, Guelph
        if (v.spells(k, "ez") && v.endsAt(k + 2)) setShortVar(v.state(), ltss::word_orthography, 2);  // Rodriguez
        return false;
    }
    // 14. gn- at the start of a morph: n (gnome).
    if (v.firstOfMorph() && v.at(i + 1) == 'n' && write(i + 2, "n")) return true;
    // 15. Silent before a final n, ne, nes, neur (sign, champagne, seigneur); French with the e.
    if (v.vowelBefore() && v.at(i + 1) == 'n') {
        const int k = i + 2;
        const bool e = v.at(k) == 'e';
        if (v.endsAt(k) ||
            (e &&
             (v.endsAt(k + 1) || (v.at(k + 1) == 's' && v.endsAt(k + 2)) ||
              (v.spells(k + 1, "ur") && v.endsAt(k + 3))))) {
            v.extendTo(i + 1);
            if (e) setShortVar(v.state(), ltss::word_orthography, 3);
            return true;
        }
    }
    // 16. A final gm: m (phlegm, paradigm).
    if (v.at(i + 1) == 'm' && v.endsAt(i + 2) && write(i + 2, "m")) return true;
    // 17. gh before t or at the end: silent (night, though), but after l, r, m, n the default.
    if (v.at(i + 1) == 'h' && (v.at(i + 2) == 't' || v.endsAt(i + 2)) && !v.oneOf(i - 1, "lrmn")) {
        v.extendTo(i + 2);
        return true;
    }
    return false;
}

}  // namespace

int lts_consonant_05(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        if (gStatements(v)) return true;
        // 19. The default g, unless a phone was written.
        if (letterPhoneFollows(v.state())) return true;
        return v.write("g");
    });
}
