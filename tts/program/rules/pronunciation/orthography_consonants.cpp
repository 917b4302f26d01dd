// The rules of j, q, x and z, whose spellings also tell a word of another orthography: word_orthography 2
// for Spanish spellings (José, Perez, Quito), 3 for French ones (unique), 6 for a Chinese romanisation
// (Xiang, Xu). Later syllable and stress rules read it.
#include "letter_rules.h"

using namespace tts::program;
using namespace tts::program::pron;

namespace {

constexpr int kListJ = 453;  // mojo, dojo: j read dʒ whatever the spelling suggests
constexpr int kListSpanishJ = 454;  // jose, juan, navajo: j read h
constexpr int kListQuKw = 456;  // banquet, sequel: qu read k w
constexpr int kListQuK = 457;  // liquor, mosquito: qu read k

constexpr std::int16_t kSpanish = 2, kFrench = 3, kChinese = 6;

void orthography(LetterView& v, std::int16_t value) { setShortVar(v.state(), ltss::word_orthography, value); }

bool writeOver(LetterView& v, int to, const char* phones)
{
    const int was = v.e();
    v.extendTo(to);
    if (v.write(phones)) return true;
    v.extendTo(was);
    return false;
}

// The morph ends at k, or an s at k ends it.
bool endsOrS(const LetterView& v, int k) { return v.endsAt(k) || (v.at(k) == 's' && v.endsAt(k + 1)); }

bool spanishJ(LetterView& v)
{
    const int i = v.i();
    if (v.inList(kListSpanishJ)) return true;
    // -jon, -joles after a vowel (cajon, frijoles)
    if (v.vowel(i - 1, true) &&
        ((v.spells(i + 1, "on") && endsOrS(v, i + 3)) || (v.spells(i + 1, "ole") && endsOrS(v, i + 4))))
        return true;
    // e j a ... a/o at the end
    if (v.across(i - 1) == 'e' && v.at(i + 1) == 'a')
        for (int k = i + 2; k < v.morphEnd(); ++k)
            if (v.oneOf(k, "ao") && endsOrS(v, k + 1)) return true;
    // -jo after e, i, o (rojo, ojo)
    if (v.oneOf(i - 1, "eio", true) && v.at(i + 1) == 'o' && endsOrS(v, i + 2)) return true;
    // o j a, not after ch, and not before n, c, k, y (Mojave)
    if (!v.endsAt(i + 1) && v.at(i - 1) == 'o' && !v.spellsBefore(i - 1, "ch")) {
        const int k = v.at(i + 1) == 'a' ? i + 2 : (v.at(i + 1) == 's' && v.at(i + 2) == 'a') ? i + 3 : -1;
        if (k > 0 && !v.oneOf(k, "ncky")) return true;
    }
    // -jose and -jos...a (Josefina)
    if (v.spells(i + 1, "ose")) {
        const int k = i + 4;
        if (v.endsAt(k)) return true;
        for (int j = k; j + 2 <= v.morphEnd(); ++j)
            if (v.consonant(j) && v.vowel(j + 1) && v.endsAt(j + 2)) return true;
    }
    // a j a ... (Tajada), but not a final -ja
    if (v.at(i - 1) == 'a' && !(v.at(i + 1) == 'a' && v.endsAt(i + 2))) {
        const int k = v.at(i + 1) == 'a' ? i + 2 : (v.spells(i + 1, "la") ? i + 3 : -1);
        if (k > 0) {
            if (endsOrS(v, k)) return true;
            for (int j = k; j < v.morphEnd(); ++j)
                if (v.oneOf(j, "aeo") && endsOrS(v, j + 1)) return true;
        }
    }
    return false;
}

}  // namespace

int lts_consonant_07_context(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        if (!spanishJ(v)) return false;
        orthography(v, kSpanish);
        return true;
    });
}

int lts_consonant_07(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        if (v.inList(kListJ) && v.write("J")) return true;
        if (lts_consonant_07_context(v.state()) == kRuleSuccess && v.write("h")) return true;
        if (getShortVar(v.state(), ltss::word_orthography) == kFrench && v.write("Z")) return true;  // bonjour
        if (!v.endsAt(i + 1) && v.at(i - 1) == 'a' && v.at(i + 1) == 'e' && endsOrS(v, i + 2)) {  // garaje
            orthography(v, kSpanish);
            if (writeOver(v, i + 2, "h e")) return true;
        }
        if (v.at(i + 1) == 'u' && v.at(i + 2) == 'a' && (v.vowel(i + 3) || v.endsAt(i + 3))) {
            orthography(v, kSpanish);
            if (writeOver(v, i + 2, "w")) return true;
        }
        if (v.at(i - 1) == 'b' && i - 1 == v.morphBegin() && v.write("y")) return true;  // Bjorn
        return v.write("J");
    });
}

int lts_consonant_13(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        if (v.at(i + 1) == 'u' && (v.vowel(i + 2) || v.at(i + 2) == 'y')) {
            v.extendTo(i + 2);
            const int k = i + 2;  // the letter after the u
            if (v.inList(kListQuKw) && v.write("k w")) return true;
            if (v.inList(kListQuK) && v.write("k")) return true;
            if (v.at(k) == 'e' && v.endsAt(k + 1) && v.vowelBefore()) {  // unique, antique
                v.extendTo(k + 1);
                if (v.write("k")) {
                    orthography(v, kFrench);
                    return true;
                }
                v.extendTo(k);
            }
            if (((v.spells(k, "et") || v.spells(k, "ay")) && v.endsAt(k + 2)) && v.write("k")) return true;  // bouquet
            const bool spanish = (v.at(k) == 'e' && v.oneOf(k + 1, "szl") && v.endsAt(k + 2)) ||
                (v.spells(k, "it") && (v.oneOf(k + 2, "ao") && v.endsAt(k + 3))) ||
                (v.spells(k, "it") && v.at(k + 2) == 'o' && v.at(k + 3) == 's' && v.endsAt(k + 4)) ||
                (v.spells(k, "ila") && v.endsAt(k + 3)) || v.spells(k, "in");
            if (spanish) {  // Marquez, Quito, Joaquin
                orthography(v, kSpanish);
                if (v.write("k")) return true;
            }
            if (v.write("k w")) return true;  // queen, quick
        }
        return v.write("k");
    });
}

int lts_consonant_19(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        if (v.firstOfMorph()) {
            // Pinyin xia, xie, xii, xion, xiu, xin, xu: the palatal fricative
            const bool pinyin =
                (v.at(i + 1) == 'i' && (v.oneOf(i + 2, "aeiu") || v.spells(i + 2, "on") || v.at(i + 2) == 'n')) ||
                (v.at(i + 1) == 'u' && v.at(i + 2) != 'x');
            if (pinyin && v.write("S")) {
                orthography(v, kChinese);
                return true;
            }
            return v.write("z");  // xylophone
        }
        if (v.vowelBefore()) {  // anxious, complexion, luxury
            if (v.spells(i + 1, "iou") && v.at(i + 4) == 's' && writeOver(v, i + 4, "k S x")) return true;
            if (v.spells(i + 1, "io") && v.at(i + 3) == 'n' && writeOver(v, i + 3, "k S x")) return true;
            if (v.spells(i + 1, "ur") && writeOver(v, i + 2, "k S x")) return true;
        }
        if (v.at(i + 1) == 'x') v.extendTo(i + 2);
        return v.write("k s");
    });
}

int lts_consonant_21(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        if (v.at(i + 1) == 'h' && (v.firstOfMorph() || v.consonant(i + 2, true)) && writeOver(v, i + 2, "Z"))
            return true;  // Zhou, Brezhnev
        if (v.oneOf(i - 1, "aei") && v.endsAt(i + 1)) {
            TypedValue a = pointerValueOf(pointerValue(v.state(), ltsv::morph_start));
            TypedValue b = pointerValueOf(pointerValue(v.state(), ltsv::morph_end));
            // One syllable (quiz, fez) or -iz- before -ation: an English word; Perez, Diaz: Spanish.
            if (lexicon_letter_test(v.state(), &a, &b) == kRuleSuccess ||
                (v.at(i - 1) == 'i' && v.spells(i + 1, "ation", true))) {
                if (v.write("z")) return true;
            } else if (v.write("z")) {
                orthography(v, kSpanish);
                return true;
            }
        }
        if (v.at(i - 1) == 'r' && v.consonant(i - 2)) return true;
        if (v.at(i - 1) == 'l' && v.endsAt(i + 1) && v.write("t s")) return true;  // waltz
        return v.write("z");
    });
}
