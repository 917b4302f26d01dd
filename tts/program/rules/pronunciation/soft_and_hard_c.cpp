// The rule of c: k by default, s before e, i and y, ʃ in -cial, -cian, -cious, -cean and -cient, cc as
// tʃ (cappuccino) or k s (vaccine), ch as tʃ, as k (chorus, chlorine, technical) or, in French spellings,
// as ʃ (chef, machine, sachet), and the longer spellings choir, const- and Polish cz.
#include "letter_rules.h"

using namespace tts::program;
using namespace tts::program::pron;

namespace {

constexpr int kListCcKs = 447;  // vaccine: cc before i read k s
constexpr int kListChK = 448;  // chorus, school: ch read k (also the s rule's sch)
constexpr int kListChSh = 449;  // chef, machine: ch read ʃ

// Statements 1 to 9. Returns true when the rule is done: a write was made, or the letter stays silent
// (statement 9). False leaves the letters up to letter_end to the final statement.
bool cStatements(LetterView& v)
{
    const int i = v.i();
    // 1. After a vowel of the morph: -cious, -cian, -cia, -cean, -cial, -cient share ʃ ə.
    if (v.vowelBefore()) {
        int to = -1;
        if (v.oneOf(i + 1, "ei") && v.spells(i + 2, "ou") && v.at(i + 4) == 's')
            to = i + 4;
        else if (v.spells(i + 1, "ia") && (v.endsAt(i + 3) || (v.at(i + 3) == 'n' && v.endsAt(i + 4))))
            to = i + 3;
        else if (v.spells(i + 1, "ea") && v.at(i + 3) == 'n')
            to = i + 3;
        else if (v.spells(i + 1, "ia") && v.at(i + 3) == 'l')
            to = i + 3;
        else if (v.spells(i + 1, "ie") && v.at(i + 3) == 'n' && v.oneOf(i + 4, "tc"))
            to = i + 3;
        if (to > 0) {
            v.extendTo(to);
            if (v.write("S x")) return true;
            v.extendTo(i + 1);
        }
    }
    // 2. -cia after a vowel: ʃ ə before -ble and -bili (sociable), otherwise ʃ for the c alone (associate).
    if (v.oneOf(i - 1, "eoiu") && v.spells(i + 1, "ia")) {
        if (v.spells(i + 3, "ble", true) || v.spells(i + 3, "bili", true)) {
            v.extendTo(i + 3);
            if (v.write("S x")) return true;
            v.extendTo(i + 1);
        } else if (v.write("S")) {
            return true;
        }
    }
    // 3. Soft c before e, i, y, also when the next morph begins with one; and in c-aes (Caesar-like).
    if ((v.oneOf(i + 1, "eiy", true) || (!v.firstOfMorph() && v.spells(i + 1, "aes", true))) && v.write("s"))
        return true;
    // 4. cch: the three letters take the default k (Bacchus, zucchini).
    if (v.spells(i + 1, "ch")) {
        v.extendTo(i + 3);
        return false;
    }
    // 5. cc before i: tʃ (cappuccino, Gucci), k s for the listed words (vaccine).
    if (v.vowel(i - 1, true) && v.at(i + 1) == 'c' && v.at(i + 2) == 'i') {
        const int k = i + 3;
        const bool tail = v.endsAt(k) || v.vowel(k) ||
            (v.oneOf(k, "rlnt") && (v.vowel(k + 1) || (v.at(k + 1) == 'n' && v.vowel(k + 2))));
        if (tail) {
            v.extendTo(i + 2);
            if (v.inList(kListCcKs) && v.write("k s")) return true;
            if (v.write("C")) return true;
            v.extendTo(i + 1);
        }
    }
    // 6. A morph beginning choi: k w aɪ (choir).
    if (v.firstOfMorph() && v.spells(i + 1, "hoi")) {
        v.extendTo(i + 4);
        if (v.write("k w Y")) return true;
        v.extendTo(i + 1);
    }
    // 7. ch: the two letters share what is written.
    if (v.at(i + 1) == 'h') {
        v.extendTo(i + 2);
        const int h = i + 2;  // the letter after the h
        if (v.inList(kListChSh) && v.write("S")) return true;
        if (v.inList(kListChK)) return false;
        if (getShortVar(v.state(), ltss::word_orthography) == 3 && v.write("S")) return true;
        if (v.oneOf(h, "lr") || (v.at(h) == 't' && v.endsAt(h + 1))) return false;  // chlorine, chrome, yacht
        // chemist, chemical: k unless the word ends after chem or chemise follows
        if (v.spells(h, "em") && v.across(h + 2) && !v.spells(h + 2, "ise")) return false;
        if (v.spellsBefore(i, "te", true) || v.spellsBefore(i, "sy", true)) return false;  // technical, psych
        // German -ich, -eich, -rich: k (Reich, Dietrich, Heinrich)
        if (v.endsAt(h) && ((v.at(i - 1) == 'i' && v.oneOf(i - 2, "ael")) || (v.spellsBefore(i, "ri") && [&] {
                                int k = i - 3;
                                if (!v.consonant(k)) return false;
                                while (v.consonant(k)) --k;
                                return v.vowel(k);
                            }())))
            return false;
        if (v.at(i - 1) == 'a' && v.spells(h, "en") && v.endsAt(h + 2)) return false;  // Aachen
        if (v.vowel(i - 1) && v.spells(h, "et") && v.endsAt(h + 2)) {  // sachet, ricochet: French -chet
            v.extendTo(h + 2);
            if (v.write("S e")) {
                setShortVar(v.state(), ltss::word_orthography, 3);
                return true;
            }
            v.extendTo(h);
        }
        if (v.spellsBefore(i, "mi") && v.at(h) == 'e' && (v.oneOf(h + 1, "ltr") || v.endsAt(h + 1)) &&
            v.write("S")) {  // Michel, Michelle
            setShortVar(v.state(), ltss::word_orthography, 3);
            return true;
        }
        if (v.write("C")) return true;  // church, teacher
        return false;
    }
    // 8. const- before t not followed by u: k ɑ n s (constant, constitution).
    if (v.spells(i + 1, "ons") && v.at(i + 4) == 't' && v.at(i + 5) != 'u') {
        v.extendTo(i + 4);
        if (v.write("k a n s")) return true;
        v.extendTo(i + 1);
    }
    // 9. cz: tʃ (Czech); silent after a morph-initial sz (Polish szcz).
    if (v.at(i + 1) == 'z') {
        v.extendTo(i + 2);
        if (v.spellsBefore(i, "sz") && i - 2 == v.morphBegin()) return true;
        if (v.write("C")) return true;
    }
    return false;
}

}  // namespace

int lts_consonant_02(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        if (cStatements(v)) return true;
        // 10. The default k over the letter and whatever letter_end covers, unless a phone was written.
        if (letterPhoneFollows(v.state())) return true;
        return v.write("k");
    });
}
