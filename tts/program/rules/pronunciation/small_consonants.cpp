// The short consonant rules of the letter-to-sound dispatch: b, d, h, k, l, m, n, p, r and w, with their
// silent spellings (debt, knee, calf, folk, lamb, hymn, psalm, wrist) and digraphs (dg, ph, ng, kn, wr).
#include "letter_rules.h"
#include "tts/program/rule_authoring.h"

using namespace tts::program;
using namespace tts::program::pron;

namespace {

constexpr int kListPronouncedL = 455;  // "alf", "valve": an l the a-l-f/k/v/m spelling keeps
constexpr int kListSyllabicRe = 459;  // "ochre", "acre": a final re read as one syllabic r
constexpr int kListFinalRi = 460;  // "padre", "cadre": a final re read as "ri"

bool extendWrite(LetterView& v, int to, const char* phones)
{
    v.extendTo(to);
    return v.write(phones);
}

}  // namespace

int lts_consonant_01(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        // debt, doubt
        if (v.spells(i, "bt") && v.endsAt(i + 2) && extendWrite(v, i + 2, "t")) return true;
        return v.write("b");
    });
}

int lts_consonant_03(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        if (v.oneOf(i + 1, "gj") && extendWrite(v, i + 2, "J")) return true;  // edge, adjust
        if (v.at(i + 1) == 't' && v.endsAt(i + 2) && extendWrite(v, i + 2, "t")) return true;
        return v.write("d");
    });
}

int lts_consonant_06(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        if (v.consonant(i - 1)) {
            if (v.oneOf(i - 1, "xkwg")) return true;  // exhaust, khaki, what, ghost
            if (v.consonant(i - 2) || i - 1 == v.morphBegin()) return true;  // rhyme
            if (v.endsAt(i + 1) || (v.spells(i + 1, "am") && v.endsAt(i + 3))) return true;  // Durham
            return v.write("h");
        }
        if (v.endsAt(i + 1)) return true;  // oh, ah
        // A Chinese romanisation: hs reads as the palatal fricative (Hsu, Hsinchu).
        if (v.firstOfMorph() && v.at(i + 1) == 's' && extendWrite(v, i + 2, "S")) {
            setShortVar(v.state(), ltss::word_orthography, 6);
            return true;
        }
        return v.write("h");
    });
}

int lts_consonant_08(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        if (v.firstOfMorph() && v.at(i + 1) == 'n' && extendWrite(v, i + 2, "n")) return true;  // knee
        // A final e after a consonant and k is sounded (Rilke, Funke).
        if (v.consonant(i - 1) && !v.oneOf(i - 1, "rscw") && v.at(i + 1) == 'e' && v.endsAt(i + 2) &&
            extendWrite(v, i + 2, "k x"))
            return true;
        return v.write("k");
    });
}

int lts_consonant_09(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        // calf, walk, halve, calm: silent unless listed
        if (v.at(i - 1) == 'a' && v.oneOf(i + 1, "fkvm") &&
            (v.endsAt(i + 2) || (v.at(i + 2) == 'e' && v.endsAt(i + 3))) && !v.inList(kListPronouncedL))
            return true;
        if (v.at(i - 1) == 'o' && v.at(i + 1) == 'k' && v.endsAt(i + 2)) return true;  // folk, yolk
        // brilliant, brilliance: l, the glide and the reduced syllable
        if (v.vowel(i - 1, true)) {
            int k = v.spells(i + 1, "ian") ? i + 1 : v.spells(i + 1, "lian") ? i + 2 : -1;
            if (k > 0 && v.oneOf(k + 3, "tc") && extendWrite(v, k + 3, "l y x n")) return true;
        }
        if (v.at(i - 1) == 'n' && v.at(i + 1) == 'e' && v.endsAt(i + 2) && extendWrite(v, i + 2, "x l")) return true;
        if (finalLetterContext(v)) {  // table, little
            if (v.write("x l")) return true;
            return v.write("l");
        }
        return v.write("l");
    });
}

int lts_consonant_10(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        if (v.firstOfMorph() && v.at(i + 1) == 'n' && extendWrite(v, i + 2, "n")) return true;  // mnemonic
        if (v.oneOf(i + 1, "nb") && v.endsAt(i + 2) && extendWrite(v, i + 2, "m")) return true;  // hymn, lamb
        if (v.spells(i, "mbre") && extendWrite(v, i + 4, "m b R")) return true;  // timbre
        return v.write("m");
    });
}

int lts_consonant_11(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        if (v.at(i + 1) == 'g') {
            const int g = i + 2;
            const bool velar = v.endsAt(g) || (v.at(g) == 'h' && v.endsAt(g + 2) && v.at(g + 1)) ||
                (v.at(g) == 'n' && v.endsAt(g + 1)) || (v.spells(g, "ings") && v.endsAt(g + 4)) ||
                (v.spells(g, "ing") && v.endsAt(g + 3));
            // sing, singing: the velar nasal takes the g with it
            if (velar && extendWrite(v, g, "G")) return true;
        }
        return v.write("n");
    });
}

int lts_consonant_12(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        if (v.at(i + 1) == 'h' && extendWrite(v, i + 2, "f")) return true;  // phone
        if (v.i() == v.morphBegin() &&
            pointerValue(v.state(), ltsv::letter_start) == pointerValue(v.state(), ltsv::morph_start)) {
            if (v.spells(i + 1, "sych") && extendWrite(v, i + 5, "s Y k")) {  // psyche, psychology
                setShort(v.state(), ltss::lts_onset_flag, 1);
                return true;
            }
            if (v.at(i + 1) == 's' && extendWrite(v, i + 2, "s")) return true;  // psalm
            if (v.at(i + 1) == 'n' && extendWrite(v, i + 2, "n")) return true;  // pneumonia
            if (v.at(i + 1) == 'f' && extendWrite(v, i + 2, "f")) return true;  // pfennig
            return v.write("p");
        }
        return v.write("p");
    });
}

int lts_consonant_14(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        if (v.at(i + 1) == 'e' && v.endsAt(i + 2)) {
            if (v.inList(kListSyllabicRe) && extendWrite(v, v.morphEnd(), "x r")) return true;
            if (v.inList(kListFinalRi) && extendWrite(v, v.morphEnd(), "r i")) return true;
            if (finalLetterContext(v)) {  // acre, timbre, centre
                if (v.write("x r")) return true;
                return v.write("r");
            }
            return v.write("r");
        }
        return v.write("r");
    });
}

int lts_consonant_18(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        if (v.firstOfMorph() && v.at(i + 1) == 'r' && extendWrite(v, i + 2, "r")) return true;  // write
        return v.write("w");
    });
}
