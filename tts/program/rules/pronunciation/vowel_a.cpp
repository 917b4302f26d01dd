// The vowel rule for a (lts_vowel_1): short a as in cat by default; long a before a silent e (cake) and in
// the other long contexts; ɑ in father, car, spa, calm and after w or qu (want, quality); ɔ in all, talk,
// salt, law and cause; the digraphs ai, ay, au, aw, ae, aa; a Spanish or French ending sets the word's
// orthography. With no statement matching, the short a is written in the English dialect only.
#include "tts/program/rule_authoring.h"
#include "vowel_rules.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::vowels;

namespace {

constexpr int kListBroadA = 467;  // father, spa, drama: ɑ
constexpr int kListLongA = 468;  // ancient, angel, danger: eɪ
constexpr int kListShortA = 469;  // have, plaid: æ
constexpr int kListOpenA = 470;  // water, walk, also: ɔ
constexpr int kListAeLong = 471;  // Gael, maelstrom: ae read eɪ
constexpr int kListBroadAfterW = 472;  // want, wash, swamp: ɑ
constexpr int kListAuOpen = 473;  // laud, fraud, because: au read ɔ
constexpr int kListAuDiphthong = 474;  // frau, kraut, sauerkraut: au read aʊ

// Input literals, in reading order after the vowel; those before it nearest letter first.
constexpr const char* t1 = "do";  // desperado: Spanish
constexpr const char* t2 = "nce";  // dance, chance
constexpr const char* t3 = "hs";  // s-h before the vowel: shad, shadow
constexpr const char* t4 = "sta";  // pasta
constexpr const char* t5 = "tion";  // nation, relation, education
constexpr const char* t6 = "ste";  // pastry
constexpr const char* t7 = "ry";  // pastry
constexpr const char* t8 = "er";  // taller
constexpr const char* t9 = "uq";  // q-u before the vowel: quality, squad
constexpr const char* t10 = "rdo";  // Leonardo, Eduardo
constexpr const char* t11 = "cho";  // macho, nacho
constexpr const char* t12 = "nza";  // bonanza
constexpr const char* t13 = "rdi";  // Giordano-like endings
constexpr const char* t14 = "lm";  // calm, palm, balm
constexpr const char* t15 = "ye";  // aye
constexpr const char* t16 = "nge";  // change, range, strange
constexpr const char* t17 = "mber";  // chamber
constexpr const char* t18 = "ed";  // chambered
constexpr const char* t19 = "ve";  // wave: no ɑ after w
constexpr const char* t20 = "ne";  // wane
constexpr const char* t21 = "er";  // sauer, bauer
constexpr const char* t22 = "ch";  // Bauch
constexpr const char* t23 = "sen";  // Strausen-like endings
constexpr const char* t24 = "th";  // aether
constexpr const char* t25 = "zi";  // Nazi, Ghazi
constexpr const char* t26 = "na";  // Tijuana, marijuana
constexpr const char* t27 = "nti";  // chianti
constexpr const char* t28 = "rre";  // bizarre
constexpr const char* t29 = "ntre";  // entrée-like endings
constexpr const char* t30 = "st";  // t-s before the vowel: tsar
constexpr const char* t31 = "hl";  // Dahl
constexpr const char* t32 = "hh";  // a silent doubled h
constexpr const char* t33 = "nte";  // andante
constexpr const char* t34 = "gne";  // champagne

// Phone literals.
constexpr const char* p1 = "a";  // ɑ
constexpr const char* p2 = "e";  // eɪ
constexpr const char* p3 = "@";  // æ, the default
constexpr const char* p4 = "c";  // ɔ
constexpr const char* p5 = "a";  // ɑ after w and qu
constexpr const char* p6 = "w";  // the phone before: want
constexpr const char* p7 = "a";  // ɑ: quality
constexpr const char* p8 = "Y";  // aɪ: Thai, bonsai
constexpr const char* p9 = "W";  // aʊ: frau, ciao
constexpr const char* p10 = "o";  // oʊ: faux, Renaud
constexpr const char* p11 = "E";  // ɛ: aesthetic
constexpr const char* p12 = "i";  // i: Caesar, algae
constexpr const char* p13 = "a n y x";  // a Spanish -aña
constexpr const char* p14 = "e n";  // champagne

// The phone before the vowel is `p` and every phone before that one in the morph is a consonant.
bool phoneBeforeAfterConsonants(const LetterView& v, const char* p)
{
    const std::vector<TokenNode*> ph = v.phonesBefore();
    if (ph.empty() || !phoneIs(ph.front(), p)) return false;
    for (std::size_t k = 1; k < ph.size(); ++k)
        if (!phoneIsConsonant(ph[k])) return false;
    return true;
}

// The statements; the final step follows whatever they do.
void statements(LetterView& v)
{
    RuleState* s = v.state();
    const int i = v.i(), e = v.e();
    auto at = [&](int k) { return v.at(k); };
    auto ends = [&](int k) { return v.endsAt(k); };
    auto setOrth = [&](int o) { setShortVar(s, ltss::word_orthography, static_cast<std::int16_t>(o)); };

    // 1-5. The word lists.
    if (v.inList(kListBroadA) && put(v, p1)) return;
    if (v.inList(kListLongA) && put(v, p2)) return;
    if (v.inList(kListShortA) && put(v, p3)) return;
    if (v.inList(kListOpenA) && put(v, p4)) return;
    if (v.inList(kListBroadAfterW) && put(v, p5)) return;
    // 6. A word of another orthography: ɑ before a consonant, unless a final e follows it.
    const int orth = getShortVar(s, ltss::word_orthography);
    if ((orth == 2 || orth == 3 || orth == 5) && v.consonant(e) && !v.oneOf(e, "wy") &&
        !(at(e + 1) == 'e' && ends(e + 2)) && put(v, p1))
        return;
    // 7. desperado
    if (v.spells(e, t1) && ends(e + 2) && put(v, p1)) {
        setOrth(2);
        return;
    }
    // 8. dance
    if (v.spells(e, t2) && ends(e + 3) && put(v, p3)) return;
    // 9. shadow
    if (behind(v, i, t3) && i - 2 == v.morphBegin() && at(e) == 'd' && at(e + 1) != 'e' && put(v, p3)) return;
    // 10. pasta
    if (v.spells(e, t4) && (ends(e + 3) || (at(e + 3) == 'n' && ends(e + 4))) && put(v, p1)) return;
    // 11. The long contexts.
    if (letterContext(v) && put(v, p2)) return;
    // 12. nation, pastry
    if (((v.spells(e, t5) && ends(e + 4)) ||
         (v.spells(e, t6) && ((at(e + 3) == 't' && ends(e + 4)) || (v.spells(e + 3, t7) && ends(e + 5))))) &&
        put(v, p2))
        return;
    // 13. A final a after a consonant: spa, ma.
    if (i > v.morphBegin() && !v.vowel(i - 1) && ends(e) && put(v, p1)) return;
    // 14. all, ball, talk, bald, salt, false
    if (at(e) == 'l') {
        const int k = e + 1;
        const bool m = (at(k) == 'l' && (ends(k + 1) || (v.spells(k + 1, t8) && ends(k + 3)))) ||
            (v.oneOf(k, "kd") && ends(k + 1)) || (at(k) == 't' && at(k + 1) != 'h') || (at(k) == 's' && !ends(k + 1));
        if (m && put(v, p4)) return;
    }
    // 15. walrus, walk
    if (at(i - 1) == 'w' && i - 1 == v.morphBegin() && at(e) == 'l' && put(v, p4)) return;
    // 16. far-, bar-: ɔ after an all-consonant w before r (warm)
    if (at(e) == 'r' && phoneBeforeAfterConsonants(v, p6) && put(v, p4)) return;
    // 17, 18. quality; quad, quaff
    if (behind(v, i, t9, true) && at(e) == 'l' && put(v, p7)) return;
    if (behind(v, i, t9, true) && v.oneOf(e, "df") && put(v, p5)) return;
    // 19. Leonardo
    if (v.vowel(i - 1) && v.spells(e, t10) && ends(e + 3) && put(v, p1)) return;
    // 20. ɑ before a final a, before r and a consonant, and in a few endings.
    {
        bool m = false;
        if (at(e) == 'a' && ends(e + 1)) {
            if (put(v, e + 1, p1)) return;
        }
        if (!v.vowel(e) && at(e) && at(e + 1) == 'a' && ends(e + 2)) m = true;
        if ((at(e) == 'd' && at(e + 1) == 'o' && ends(e + 2)) || (v.oneOf(e, "tv") && at(e + 1) == 'o' && ends(e + 2)))
            m = true;
        for (const char* t : {t11, t12, t13})
            if (v.spells(e, t) && ends(e + 3)) m = true;
        if (at(e) == 'h' && !v.vowel(e + 1)) m = true;
        if (at(e) == 'r' &&
            (ends(e + 1) || (at(e + 1) == 'r' && ends(e + 2)) || (v.consonant(e + 1) && !v.oneOf(e + 1, "ry"))))
            m = true;
        if (v.spells(e, t14) && ends(e + 2)) m = true;
        if (m && put(v, p1)) return;
    }
    // 21. aye
    if (v.spells(e, t15) && ends(e + 2) && put(v, e + 2, p2)) return;
    // 22. ai: rain; Thai; Cairo
    if (at(e) == 'i') {
        const int k = e + 1;
        if (ends(k)) {
            if (put(v, k, p8)) return;
        } else {
            const int m1 = v.morphEnd();
            const bool vowelEnd = v.vowel(m1 - 1) && at(m1 - 1) != 'e' && m1 - 1 > e;
            if (consonantsOnlyBefore(v, i) && vowelEnd && put(v, k, p8)) return;
            if (put(v, k, p2)) return;
        }
    }
    // 23. ay; aer; change; chamber
    if (at(e) == 'y' && put(v, e + 1, p2)) return;
    if (at(e) == 'e' && at(e + 1) == 'r' && put(v, e + 1, p2)) return;
    if (v.spells(e, t16) && (ends(e + 3) || (at(e + 3) == 'l' && ends(e + 4))) && put(v, p2)) return;
    if (v.spells(e, t17) && (at(e + 4) == 't' || v.spells(e + 4, t18)) && put(v, p2)) return;
    // 24. want, swan, watch: ɑ after w (or the ɑ of a word-initial consonant cluster) unless the letters after
    // make it long or short.
    if ((phoneBeforeAfterConsonants(v, p6) || phoneBeforeAfterConsonants(v, p1)) &&
        !(v.spells(e, t19) || v.spells(e, t20) || v.oneOf(e, "gkmx") || v.spells(e, t2)) && put(v, p5))
        return;
    // 25. A consonant and a final i: chili-like; khaki
    if (v.consonant(e) && at(e) != 'x' && at(e + 1) == 'i' && ends(e + 2)) {
        const bool allCons = v.consonant(i - 1) && consonantsOnlyBefore(v, i);
        if (allCons && at(e) == 'c' && put(v, p2)) return;
        if (put(v, p1)) return;
    }
    // 26. au
    if (at(e) == 'u') {
        const int p = e + 1;
        if (v.inList(kListAuDiphthong) && put(v, p, p9)) return;
        if (v.inList(kListAuOpen) && put(v, p, p4)) return;
        if (v.firstOfMorph() && at(p) == 's' && put(v, p, p7)) return;
        if (v.across(p) == 'x' && ends(p + 1) && put(v, p + 1, p10)) {
            setOrth(3);
            return;
        }
        if (vowelPastConsonants(v, i) && v.across(p) == 'd' && ends(p + 1) && put(v, p + 1, p10)) {
            setOrth(3);
            return;
        }
        if (at(i - 1) != 's' && (v.spells(p, t21) || ends(p)) && put(v, p, p9)) return;
        const bool diphthong = v.spells(p, t22) || (v.spells(p, t23) && ends(p + 3));
        if (put(v, p, diphthong ? p9 : p4)) return;
    }
    // 27. aw: law, saw; a before a w that begins a syllable (away).
    if (at(e) == 'w') {
        if (at(e + 1) == 'a' && put(v, p1)) return;
        if (put(v, e + 1, p4)) return;
    }
    // 28. Rwanda, Uganda: ɑ before -nda after w, h, l or u; Natasha
    {
        int q = -1;
        bool m = false;
        const int k = e;
        if (at(k) == 's' && v.oneOf(k + 1, "hs")) m = true;
        if (at(k) == 'n' && at(k + 1) == 'd') {
            q = k + 2;
            m = true;
        }
        if (at(k) == 'n' && v.oneOf(k + 1, "csyj")) m = true;
        if (at(k) == 'l' && v.oneOf(k + 1, "bd")) m = true;
        if (m && at(k + 2) == 'a' && ends(k + 3)) {
            if (q >= 0) {
                if (v.oneOf(i - 1, "whlu") && put(v, p5)) return;
                return;  // the final step writes the short a
            }
            if (put(v, p5)) return;
        }
    }
    // 29. ao: ciao, cacao
    if (at(e) == 'o' && ends(e + 1) && put(v, e + 1, p9)) return;
    if (at(i - 1) == 'i' && at(e) == 'o' && !ends(e + 1) && !(at(e + 1) == 'w' && ends(e + 2)) && put(v, e + 1, p9))
        return;
    // 30. ae
    if (at(e) == 'e') {
        const int k = e + 1;
        if (v.inList(kListAeLong) && put(v, k, p2)) return;
        if (!vowelSomewhereBefore(v, i) && ends(k) && put(v, k, p2)) return;
        if (!v.firstOfMorph() && at(k) == 'l' && put(v, k, p2)) return;
        const bool twoCons = v.consonant(k) && v.consonant(k + 1) && !v.spells(k, t24);
        if (put(v, k, twoCons ? p11 : p12)) return;
    }
    // 31. aa: bazaar
    if (at(e) == 'a' && put(v, e + 1, p1)) return;
    // 32. Nazi
    if ((v.consonant(i - 1) || at(i - 1) == 'i') && v.spells(e, t25) && ends(e + 2) && put(v, p1)) return;
    // 33. Tijuana; chianti
    if (((at(i - 1) == 'i' && v.spells(e, t26) && ends(e + 2)) ||
         (!v.firstOfMorph() && !(i - 1 == v.morphBegin() && v.consonant(i - 1)) && v.spells(e, t27) && ends(e + 3))) &&
        put(v, p1))
        return;
    // 34. bizarre
    if (!v.firstOfMorph() && ((v.spells(e, t28) && ends(e + 3)) || (v.spells(e, t29) && ends(e + 4))) && put(v, p1))
        return;
    // 35. tsar
    if (behind(v, i, t30) && i - 2 == v.morphBegin() && put(v, p1)) {
        setOrth(5);
        return;
    }
    // 36. A final a; Dahl
    if (ends(e) && put(v, p1)) return;
    if (((at(e) == 'z' || v.spells(e, t31)) && ends(e + (at(e) == 'z' ? 1 : 2))) && put(v, p1)) return;
    if (v.spells(e, t32) && ends(e + 2) && put(v, e + 2, p1)) return;
    // 37. andante
    if (v.spells(e, t33) && ends(e + 3) && put(v, p1)) {
        setOrth(3);
        return;
    }
    // 38. champagne
    if (v.spells(e, t34) && ends(e + 3)) {
        if (consonantsOnlyBefore(v, i)) {
            if (put(v, e + 3, p13)) return;
        } else if (put(v, e + 3, p14)) {
            setOrth(3);
            return;
        }
    }
}

}  // namespace

int lts_vowel_1(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        statements(v);
        // Final step: the short a, when nothing was written, in the English dialect only.
        RuleState* s = v.state();
        if (!letterPhoneFollows(s) && getShortVar(s, psv::dialect) == getShortVar(s, psv::dialect_english)) v.write(p3);
        return true;
    });
}
