// The vowel rule for e (lts_vowel_2): short e as in bed by default; silent at the end of a morph after a
// consonant (the magic e of cake, bite, hope, cute) and in a French -es; long e in he, me, the digraphs ee,
// ea (and ea read ɛ, eɪ, ɝ or ɑ by word list), ie-like endings and the long contexts; ei, ey, eu, ew (with
// its yod after a labial or k), eau, er before a consonant; French and Spanish endings set the word's
// orthography.
#include "tts/program/rule_authoring.h"
#include "vowel_rules.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::vowels;

namespace {

constexpr int kListEyWord = 475;  // café, cliché: eɪ
constexpr int kListShortE = 476;  // there, where, very: ɛ
constexpr int kListLongAfterFD = 477;  // female, fever, decent: i after a word-initial f or d
constexpr int kListLongE = 478;  // key, these, scene: i
constexpr int kListEaShort = 479;  // head, bread, bear: ea read ɛ
constexpr int kListEaEy = 480;  // great, break, steak: ea read eɪ
constexpr int kListEaLong = 481;  // ea read i where the rules would not
constexpr int kListEaBroad = 482;  // heart, hearth: ea read ɑ
constexpr int kListEeFrench = 483;  // entrée, soirée, purée: ee read eɪ
constexpr int kListEiEy = 484;  // vein, eight, weigh: ei read eɪ
constexpr int kListEiDiphthong = 485;  // height, heist, Einstein: ei read aɪ
constexpr int kListFrenchEt = 486;  // chalet, valet, filet: -et read eɪ

// Input literals, in reading order after the vowel; those before it nearest letter first.
constexpr const char* t1 = "an";  // plebeian
constexpr const char* t2 = "sis";  // thesis
constexpr const char* t3 = "go";  // ego
constexpr const char* t4 = "ro";  // hero, zero
constexpr const char* t5 = "pr";  // the word's first two letters (read from its start): press, pretty
constexpr const char* t6 = "tal";  // before a final -te: latte (t-a-l, nearest first)
constexpr const char* t7 = "soj";  // before a final e: José
constexpr const char* t8 = "um";  // museum, linoleum
constexpr const char* t9 = "umm";  // (a doubled form of the same ending)
constexpr const char* t10 = "hp";  // before a final e: catastrophe, apostrophe
constexpr const char* t11 = "pic";  // before a final e: recipe
constexpr const char* t12 = "qu";  // equal
constexpr const char* t13 = "it";  // equity: short
constexpr const char* t14 = "us";  // Perseus
constexpr const char* t15 = "ll";  // yellow, belly
constexpr const char* t16 = "el";  // level
constexpr const char* t17 = "her";  // ea then -ther
constexpr const char* t19 = "su";  // leisure
constexpr const char* t20 = "wz";  // z-w before the vowel: Zweig
constexpr const char* t21 = "lle";  // Marseille
constexpr const char* t22 = "ed";  // honeyed
constexpr const char* t23 = "ta";  // before the vowel: amateur
constexpr const char* t24 = "rior";  // superior, interior
constexpr const char* t25 = "roe";  // heroes
constexpr const char* t26 = "tte";  // cassette, roulette

// Phone literals.
constexpr const char* p1 = "i z";  // Hermes, Socrates
constexpr const char* p2 = "i";  // i
constexpr const char* p3 = "E";  // ɛ, the default
constexpr const char* p4 = "e";  // eɪ
constexpr const char* p5 = "i x m";  // museum
constexpr const char* p6 = "c";  // ɔ: George
constexpr const char* p7 = "R";  // ɝ: her, term, earth
constexpr const char* p8 = "a";  // ɑ: heart
constexpr const char* p9 = "o";  // oʊ: beau, plateau
constexpr const char* p10 = "Y";  // aɪ: height
constexpr const char* p11 = "Y k";  // Zweig
constexpr const char* p12 = "Y g";  // -eig
constexpr const char* p13 = "u";  // u: adieu, new
constexpr const char* p14 = "y u";  // ju: few, feud, Europe
constexpr const char* p15 = "U r";  // amateur
constexpr const char* p16 = "E t";  // cassette

enum class Next { Final, Silent };

Next statements(LetterView& v)
{
    RuleState* s = v.state();
    const int i = v.i(), e = v.e();
    auto at = [&](int k) { return v.at(k); };
    auto ends = [&](int k) { return v.endsAt(k); };
    auto setOrth = [&](int o) { setShortVar(s, ltss::word_orthography, static_cast<std::int16_t>(o)); };
    const int orth = getShortVar(s, ltss::word_orthography);
    const Next fin = Next::Final;

    // 1. Hermes: a classical -es.
    if (at(e) == 's' && ends(e + 1) && getShortVar(s, ltss::classical_origin) == 1 && put(v, e + 1, p1)) return fin;
    // 2-5. The word lists.
    if (v.oneOf(i - 1, "fd") && i - 1 == v.morphBegin() && v.inList(kListLongAfterFD) && put(v, p2)) return fin;
    if (v.inList(kListLongE) && put(v, p2)) return fin;
    if (v.inList(kListShortE) && put(v, p3)) return fin;
    if (v.inList(kListEyWord) && put(v, p4)) return fin;
    // 6. Spanish: ɛ before a consonant.
    if (orth == 2 && v.consonant(e) && at(e) != 'w' && put(v, p3)) return fin;
    // 7. French: eɪ before a final r or z-like letter; a final -es silent.
    if (orth == 3 && v.consonant(e) && !v.oneOf(e, "wy")) {
        if (((at(e) == 'r' && (ends(e + 1) || (at(e + 1) == 's' && ends(e + 2)))) ||
             (consonantsOnlyBefore(v, i) && at(e) == 's' && ends(e + 1))) &&
            put(v, p4))
            return fin;
        if (at(e) == 's' && ends(e + 1)) return Next::Silent;
        if (put(v, p3)) return fin;
    }
    // 8. bodega
    if (v.oneOf(e, "gj") && v.oneOf(e + 1, "ao") && ends(e + 2) && put(v, p4)) {
        setOrth(2);
        return fin;
    }
    // 9. ee
    if (at(e) == 'e') {
        if (ends(e + 1) && v.inList(kListEeFrench)) {
            if (put(v, e + 1, p4)) {
                setOrth(3);
                return fin;
            }
        } else if (put(v, e + 1, p2)) {
            return fin;
        }
    }
    // 10. Long e before a final consonant and a, and a few endings.
    {
        bool m = false;
        if (v.consonant(e) && !v.oneOf(e, "lrt") && at(e + 1) == 'a' && ends(e + 2)) m = true;
        if (at(e) == 'i' &&
            ((at(e + 1) == 't' && v.oneOf(e + 2, "ye") && ends(e + 3)) || (v.spells(e + 1, t1) && ends(e + 3)) ||
             (v.oneOf(e + 1, "sz") && at(e + 2) == 'e' && ends(e + 3))))
            m = true;
        if (v.spells(e, t2) && ends(e + 3)) m = true;
        if ((at(e) == 'b' && at(e + 1) == 'o' && ends(e + 2)) || (v.oneOf(e, "dgm") && at(e + 1) == 'o' && ends(e + 2)))
            m = true;
        if ((v.spells(e, t3) || v.spells(e, t4)) && ends(e + 2)) m = true;
        if (m && put(v, p2)) return fin;
    }
    // 11. press: the default short e after the word's first two letters.
    if (i == 2 && v.spells(0, t5, true) && at(e) && !v.vowel(e) && !v.oneOf(e, "mvy")) return fin;
    // 12. he, me, the
    if (ends(e)) {
        bool onlyCons = true;
        for (int k = v.morphBegin(); k < i; ++k)
            if (!v.consonant(k) && at(k) != '?') onlyCons = false;
        if (onlyCons && put(v, p2)) return fin;
    }
    // 13. A final e after t read eɪ: andante, latte.
    if (ends(e) && at(i - 1) == 't') {
        const bool m = (at(i - 2) == 'n' && v.oneOf(i - 3, "ae") && i - 3 > v.morphBegin()) ||
            (behind(v, i - 1, t6) && i - 4 >= v.morphBegin());
        if (m && put(v, p4)) return fin;
    }
    // 14. José
    if (behind(v, i, t7) && ends(e) && put(v, p4)) {
        setOrth(2);
        return fin;
    }
    // 15. museum
    if (((!v.firstOfMorph() && v.spells(e, t8) && ends(e + 2)) || (v.spells(e, t9) && ends(e + 3))) &&
        put(v, v.spells(e, t9) ? e + 3 : e + 2, p5))
        return fin;
    // 16. catastrophe, recipe
    if ((behind(v, i, t10) || behind(v, i, t11)) && ends(e) && put(v, p2)) return fin;
    // 17. The silent final e after a consonant.
    if (v.consonant(i - 1) && ends(e)) return Next::Silent;
    // 18. even, evil, equal, ecology
    if (v.firstOfMorph()) {
        const bool m = (at(e) == 'c' && at(e + 1) && at(e + 1) != 'u' && !v.consonant(e + 1)) ||
            ((at(e) == 'g' || at(e) == 'j' || (at(e) == 'v' && !(at(e + 1) == 'e' && v.oneOf(e + 2, "lr")))) &&
             at(e + 1) && !v.consonant(e + 1)) ||
            (v.spells(e, t12) && !v.spells(e + 2, t13));
        if (m && put(v, p2)) return fin;
    }
    // 19. eo: George; people-like eo
    if (at(e) == 'o') {
        const int p = e + 1;
        if (at(i - 1) == 'g' && at(p) == 'r' && put(v, p, p6)) return fin;
        if (v.oneOf(i - 1, "st") && ends(p)) {
            if (put(v, p4)) {
                setOrth(2);
                return fin;
            }
        } else if (put(v, p2)) {
            return fin;
        }
    }
    // 20. A final -ele or -eque: the default.
    if ((at(e) == 'l' || v.spells(e, t12)) && at(e + (at(e) == 'l' ? 1 : 2)) == 'e' && ends(e + (at(e) == 'l' ? 2 : 3)))
        return fin;
    // 21. idea, area
    if ((v.spells(e, t14, true) || v.across(e) == 'a') && ends(e + (v.across(e) == 'a' ? 1 : 2)) &&
        vowelPastConsonants(v, i) && put(v, p2))
        return fin;
    // 22. her, term, fern: ɝ
    if ((v.consonant(i - 1, true) || v.firstOfMorph()) && at(e) == 'r') {
        const int k = e + 1;
        if (((v.consonant(k) && at(k) != 'r') || ends(k)) && put(v, k, p7)) return fin;
    }
    // 23. yellow, belly
    if (consonantsOnlyBefore(v, i) && v.spells(e, t15) && v.vowel(e + 2) && !(at(e + 3) == 'n' && ends(e + 4)) &&
        put(v, p3))
        return fin;
    // 24. level
    if (at(i - 1) == 'l' && consonantsOnlyBefore(v, i - 1) && v.consonant(e) && v.spells(e + 1, t16) && put(v, p3))
        return fin;
    // 25. ea
    if (at(e) == 'a') {
        const int p = e + 1;
        if (v.inList(kListEaShort)) {
            v.extendTo(p);
            return fin;
        }
        if (v.inList(kListEaEy) && put(v, p, p4)) return fin;
        if (v.inList(kListEaLong) && put(v, p, p2)) return fin;
        if (v.inList(kListEaBroad) && put(v, p, p8)) return fin;
        if (at(p) == 'u' && (at(p + 1) == 'x' ? put(v, p + 2, p9) : put(v, p + 1, p9))) return fin;
        const bool hiatus = getShortVar(s, ltss::letter_match_found) == 0 && v.consonant(i - 1) &&
            vowelPastConsonants(v, i) &&
            ((at(p) == 't' && (at(p + 1) == 'e' || v.spells(p + 1, t17)) && ends(p + 1 + (at(p + 1) == 'e' ? 1 : 3))) ||
             (v.consonant(p) && ends(p + 1)));
        if (hiatus && put(v, p2)) return fin;
        v.extendTo(p);
        {
            int k = p, n = 0;
            while (v.consonant(k) && at(k) != 'r') {
                ++k;
                ++n;
            }
            if (n > 0 && (ends(k) || (at(k) == 'e' && ends(k + 1))) && put(v, p2)) return fin;
        }
        if (vowelPastConsonants(v, i) && put(v, p2)) return fin;
        if (at(p) == 'r' && (v.oneOf(p + 1, "ln") || ((at(p + 1) == 't' || at(p + 1) == 'c') && at(p + 2) == 'h'))) {
            if (put(v, p + 1, p7)) return fin;
        }
        if (put(v, p2)) return fin;
    }
    // 26. ei
    if (at(e) == 'i') {
        const int p = e + 1;
        if (v.inList(kListEiDiphthong) && put(v, p, p10)) return fin;
        if (v.inList(kListEiEy) && put(v, p, p4)) return fin;
        if (ends(p) && put(v, p, p4)) return fin;
        if (at(i - 1) == 'h' && i - 1 == v.morphBegin() && v.across(p) != 'r' && put(v, p, p10)) return fin;
        if (at(i - 1) == 'l' && at(i - 2) != 'g' && v.spells(p, t19) && put(v, p + 2, p2)) return fin;
        if (at(p) == 'g' && v.consonant(p + 1, true) && put(v, p, p4)) return fin;
        if (at(p) == 'g') {
            const int r = p + 1;
            if (ends(r)) {
                if (put(v, r, behind(v, i, t20) ? p11 : p12)) return fin;
            } else if (put(v, p, p10)) {
                return fin;
            }
        }
        if (consonantsOnlyBefore(v, i) && at(p) == 'n') {
            const bool ey = v.oneOf(i - 1, "cj") && i - 1 == v.morphBegin();
            if (put(v, p, ey ? p4 : p10)) return fin;
        }
        if ((v.firstOfMorph() || (v.oneOf(i - 1, "rd") && i - 1 == v.morphBegin())) && put(v, p, p10)) return fin;
        if (v.spells(p, t21) && put(v, p + 3, p4)) {
            setOrth(3);
            return fin;
        }
        if (v.oneOf(p, "nmlr", true) && put(v, p, p4)) return fin;
        if (put(v, p, v.across(p) == 's' ? p10 : p2)) return fin;
    }
    // 27. The long contexts.
    if (letterContext(v) && put(v, p2)) return fin;
    // 28. ey: monkey, honey; they, obey
    if (at(e) == 'y') {
        const int k = e + 1;
        const int j = pastConsonantsBack(v, i);
        if (j >= v.morphBegin() && !v.consonant(j) && (ends(k) || (v.spells(k, t22) && ends(k + 2))) && put(v, k, p2))
            return fin;
        if (at(k) == 'e' && ends(k + 1)) {
            if (put(v, k + 1, p4)) return fin;
        } else if (put(v, k, p4)) {
            return fin;
        }
    }
    // 29. eu, ew
    if (at(e) == 'u' || at(e) == 'w') {
        const int q = e;
        const int k = e + 1;
        if (at(e) == 'u' && (ends(k) || (at(k) == 'x' && ends(k + 1))) && put(v, ends(k) ? k : k + 1, p13)) {
            setOrth(3);
            return fin;
        }
        if (!v.firstOfMorph() && at(e) == 'u' && at(k) == 's' && ends(k + 1)) {
            const bool single = v.consonant(i - 1, true) && at(i - 1) != 'd' && i - 1 == v.morphBegin();
            if (single) {
                if (put(v, k, p13)) return fin;
            } else if (put(v, q, p2)) {
                return fin;
            }
        }
        const char b = v.across(i - 1);
        const bool yod = v.firstOfMorph() || b == 'f' || b == 'k' || b == 'm' || b == 'p' || b == 'b' ||
            (b == 'h' && !v.oneOf(i - 2, "rcs", true));
        if (yod && put(v, k, p14)) return fin;
        if (at(e) == 'u' && at(k) == 'r' && ends(k + 1)) {
            if (put(v, k + 1, behind(v, i, t23) ? p15 : p7)) return fin;
        } else if (put(v, k, p13)) {
            return fin;
        }
    }
    // 30. superior
    if (v.spells(e, t24) && put(v, p2)) return fin;
    // 31. heroes
    if (at(i - 1) == 'h' && v.spells(e, t25, true) && put(v, p2)) return fin;
    // 32. cassette
    if (v.spells(e, t26) && ends(e + 3) && put(v, e + 3, p16)) {
        setOrth(3);
        return fin;
    }
    // 33. chalet, valet
    if (v.oneOf(i - 1, "ln") && v.vowel(i - 2) && at(e) == 't' && ends(e + 1) && v.inList(kListFrenchEt) &&
        put(v, e + 1, p4)) {
        setOrth(3);
        return fin;
    }
    return fin;
}

}  // namespace

int lts_vowel_2(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        if (statements(v) == Next::Silent) return true;
        // Final step: the short e when nothing was written.
        if (!letterPhoneFollows(v.state())) v.write(p3);
        return true;
    });
}
