// The vowel rule for i (lts_vowel_3): short i as in bit by default; long i before a silent e (bite) and in
// find, child, sign, high, hi; i as in ski, police, machine and before another vowel; ie (pie, field, diet,
// fiesta), ieu and iew (view); the glide y in onion, million, familiar; ir before a consonant read ɝ; the
// word's Chinese, French or Spanish orthography decides first.
#include "tts/program/rule_authoring.h"
#include "vowel_rules.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::vowels;

namespace {

constexpr int kListLongI = 487;  // pint, climb, island, item: aɪ
constexpr int kListIyI = 488;  // ski, taxi, pizza, elite: i
constexpr int kListShortI = 489;  // give, live, since, hinge, engine: ɪ
constexpr int kListIeIy = 490;  // ie read i where the rules would not
constexpr int kListIeTwoVowels = 491;  // science, client, diet, quiet: aɪ ə
constexpr int kListIeSpanish = 492;  // fiesta, sierra, Vienna: i ɛ

// Input literals, in reading order after the vowel; those before it nearest letter first.
constexpr const char* t1 = "ne";  // machine, routine
constexpr const char* t2 = "ing";  // a next morph that keeps ie long
constexpr const char* t3 = "st";  // -best-like next morphs
constexpr const char* t4 = "gh";  // -iegh
constexpr const char* t5 = "nt";  // client (listed)
constexpr const char* t6 = "bn";  // Ibn
constexpr const char* t7 = "or";  // senior, junior
constexpr const char* t8 = "rp";  // p-r before the vowel: prior
constexpr const char* t9 = "oo";
constexpr const char* t10 = "aa";
constexpr const char* t11 = "us";  // harmonious
constexpr const char* t12 = "ue";  // fatigue, unique
constexpr const char* t13 = "lo";  // o-l before the vowel: police
constexpr const char* t14 = "ce";  // police
constexpr const char* t15 = "va";  // diva
constexpr const char* t16 = "nd";  // find, kind, mind
constexpr const char* t17 = "ld";  // wild, child, mild
constexpr const char* t18 = "ll";  // million, billion
constexpr const char* t19 = "ni";  // Spaniard-like
constexpr const char* t20 = "on";  // million
constexpr const char* t21 = "an";  // civilian
constexpr const char* t22 = "gn";  // sign, align
constexpr const char* t23 = "ght";  // night, light
constexpr const char* t24 = "ao";  // ciao
constexpr const char* t25 = "quez";
constexpr const char* t26 = "ous";  // various, serious
constexpr const char* t27 = "gi";  // i-g before the vowel: religious
constexpr const char* t28 = "sta";  // barista
constexpr const char* t29 = "sa";  // visa, Lisa
constexpr const char* t30 = "ris";  // iris
constexpr const char* t31 = "con";  // icon
constexpr const char* t32 = "ji";  // Fiji
constexpr const char* t33 = "chi";  // litchi

// Phone literals.
constexpr const char* p1 = "Y";  // aɪ
constexpr const char* p2 = "i";  // i
constexpr const char* p3 = "I";  // ɪ, the default
constexpr const char* p4 = "y";  // the glide: onion, million
constexpr const char* p5 = "@";  // a French in
constexpr const char* p6 = "Y x";  // science, diet
constexpr const char* p7 = "i E";  // fiesta
constexpr const char* p8 = "i E";  // premiere
constexpr const char* p9 = "y u";  // view, lieu
constexpr const char* p10 = "i x s";  // various
constexpr const char* p11 = "R";  // ɝ: bird, first

void statements(LetterView& v)
{
    RuleState* s = v.state();
    const int i = v.i(), e = v.e();
    auto at = [&](int k) { return v.at(k); };
    auto ends = [&](int k) { return v.endsAt(k); };
    const int orth = getShortVar(s, ltss::word_orthography);

    // 1-3. The word lists.
    if (v.inList(kListLongI) && put(v, p1)) return;
    if (v.inList(kListIyI) && put(v, p2)) return;
    if (v.inList(kListShortI) && put(v, p3)) return;
    // 4. machine
    if (v.spells(e, t1) && ends(e + 2) && v.consonant(i - 1)) {
        const int j = pastConsonantsBack(v, i);
        if (j >= v.morphBegin() && put(v, p2)) return;
    }
    // 5-7. A word of another orthography.
    if (orth == 6) {
        put(v, (v.consonant(e) || at(e) == 'y' || ends(e)) ? p2 : p4);
        return;
    }
    if (orth == 3) {
        put(v, (v.consonant(i - 1) && v.across(e) == 'n') ? p5 : p2);
        return;
    }
    if (orth == 2) {
        if (v.consonant(e) || at(e) == 'o' || ends(e)) put(v, p2);
        return;
    }
    // 8. ie
    if (at(e) == 'e') {
        const int p = e + 1;
        if (v.inList(kListIeIy) && put(v, p, p2)) return;
        if (v.inList(kListIeTwoVowels) && put(v, p, p6)) return;
        if (v.inList(kListIeSpanish) && put(v, p, p7)) return;
        if (ends(p)) {
            const int m = v.morphEnd();
            const bool suffixKeeps = v.spells(m, t2, true) ||
                (v.across(m) == 'b' && v.oneOf(m + 1, "eu", true) && v.spells(m + 2, t3, true));
            put(v, p, consonantsOnlyBefore(v, i) && !suffixKeeps ? p1 : p2);
            return;
        }
        if (at(i - 1) == 'w' && i - 1 == v.morphBegin() && put(v, p, p2)) return;
        if (at(p) == 'n') {
            const int q = p + 1;
            const int start = pastConsonantsBack(v, i);
            const int cons = i - 1 - start;
            if (cons >= 1 && cons <= 2 && start < v.morphBegin() && ends(q)) {
                const std::int32_t type = v.nextMorphType();
                static const std::int32_t clitic = valueCode("morph", "type", "clitic");
                static const std::int32_t plural = valueCode("morph", "type", "s");
                if (type >= 0 && type != clitic && type != plural) {
                    if (put(v, p, p2)) return;
                } else if (put(v, p4)) {
                    return;
                }
            }
            if ((v.consonant(i - 1) && v.across(q) == 'g') || (at(i - 1) == 'n' && v.vowel(i - 2))) {
                if (put(v, p4)) return;
            } else {
                const bool both = v.across(q) == 'e' && v.oneOf(q + 1, "rl", true);
                if (put(v, both ? p : e, p2)) return;
            }
        }
        if (at(i - 1) == 'n' && v.vowel(i - 2) && at(p) == 'l') {
            int k = p + 1;
            if (at(k) == 'e' || at(k) == 'l') ++k;
            if (at(k) == 'e') ++k;
            if (ends(k) && put(v, p4)) return;
        }
        {
            const int k = p;
            const bool m = ((v.spells(k, "rre") || v.spells(k, "re") || v.spells(k, "me"))) &&
                (ends(k + (v.spells(k, "rre") ? 3 : 2)) ||
                 (v.oneOf(k + (v.spells(k, "rre") ? 3 : 2), "sz") && ends(k + (v.spells(k, "rre") ? 4 : 3))));
            if (m && put(v, p, p8)) return;
        }
        if (at(p) == 'u') {
            const int k = at(p + 1) == 'x' ? p + 2 : p + 1;
            if (put(v, k, p9)) {
                setShortVar(s, ltss::word_orthography, 3);
                return;
            }
        }
        if (at(p) == 'w' && put(v, p + 1, p9)) return;
        if (v.oneOf(p, "fv") && put(v, p, p2)) return;
        if (!vowelSomewhereBefore(v, i)) {
            const int k = p;
            bool m = false;
            if (v.consonant(k) && v.consonant(k + 1) && !v.spells(k, t5) && !v.spells(k, t6)) m = true;
            if (v.spells(k, t4)) m = true;
            if (v.consonant(k) && at(k + 1) == 'e' && v.oneOf(k + 2, "rl")) m = true;
            if (at(k) == 'g' && !(v.oneOf(k + 1, "ao") && ends(k + 2))) m = true;
            if (v.oneOf(k, "bmk")) m = true;
            if (v.oneOf(k, "fsdlrn") && ends(k + 1)) m = true;
            if (m && put(v, p, p2)) return;
        }
        if (v.consonant(p) && v.vowel(p + 1) && v.consonant(p + 2) && ends(p + 3) && put(v, p, p2)) return;
        if (at(p) == 'a' && (v.consonant(p + 1) || ends(p + 1))) {
            if (put(v, p, p2)) return;
        }
        if (put(v, p2)) return;
    }
    // 9. senior, junior
    {
        const int b = v.morphBegin();
        bool m = false;
        if (v.consonant(b) && at(b) != 'd' && (i == b + 1 || (i == b + 2 && v.consonant(b + 1))) && v.vowel(e) &&
            at(e) != 'i' && at(e + 1) == 'n' && ends(e + 2))
            m = true;
        if (!behind(v, i, t8) && v.vowel(e) && at(e) != 'i' && v.spells(e + 1, t7)) m = true;
        if (m && put(v, p4)) return;
    }
    // 10. Virginia, California
    if (at(e) == 'a' && ends(e + 1) && at(i - 1) == 'n' && !behind(v, i - 1, t9) && at(i - 2) != 'u' &&
        !behind(v, i - 1, t10) && put(v, p2))
        return;
    // 11. onion, opinion
    if (at(i - 1) == 'n' && v.vowel(i - 2) &&
        ((at(e) == 'o' && !v.spells(e + 1, t11)) || (at(e) == 'a' && !v.oneOf(e + 1, "lnc"))) && put(v, p4))
        return;
    // 12. fatigue, unique
    if (v.oneOf(e, "gq") && v.spells(e + 1, t12) && ends(e + 3) && put(v, p2)) return;
    // 13. After a longer stem: i.
    {
        const bool shortStart = v.firstOfMorph() || (consonantsOnlyBefore(v, i) && i - v.morphBegin() <= 2);
        if (!shortStart && v.spells(e, t4) && ends(e + 2) && put(v, p2)) return;
    }
    // 14. police
    if (behind(v, i, t13) && v.spells(e, t14) && ends(e + 2) && put(v, p2)) return;
    // 15. Filipino, diva
    if (((v.oneOf(e, "tdnrl") && v.oneOf(e + 1, "ao") && ends(e + 2)) || (v.spells(e, t15) && ends(e + 2))) &&
        put(v, p2))
        return;
    // 16. A word-initial consonant, then i, a consonant and i: bikini
    if (v.consonant(i - 1) && i - 1 == v.morphBegin() && v.consonant(e) && at(e + 1) == 'i') {
        const int r = e + 2;
        if (!(v.spells(r, t7) && ends(r + 2))) {
            const bool iy = ends(r) && v.oneOf(e, "bdmgnls");
            if (put(v, iy ? p2 : p3)) return;
        }
    }
    // 17. The long contexts.
    if (letterContext(v) && put(v, p1)) return;
    // 18. hi, pi
    if (ends(e) && consonantsOnlyBefore(v, i) && put(v, p1)) return;
    // 19. taxi, ski
    if (ends(e) && !v.firstOfMorph() && put(v, p2)) return;
    // 20. find, child
    if (v.consonant(i - 1) && consonantsOnlyBefore(v, i) &&
        ((v.spells(e, t16) && ends(e + 2)) || (v.spells(e, t17) && ends(e + 2))) && put(v, p1))
        return;
    // 21. familiar, William
    if (at(i - 1) == 'l' && (v.vowel(i - 2) || (at(i - 2) == 'l' && v.vowel(i - 3))) && at(e) == 'a' &&
        ((at(e + 1) == 'r' && (ends(e + 2) || (at(e + 2) == 'd' && ends(e + 3)))) ||
         (at(e + 1) == 'm' && ends(e + 2))) &&
        put(v, p4))
        return;
    // 22. million, civilian
    if ((behind(v, i, t18) || behind(v, i, t19)) && (v.spells(e, t20) || v.spells(e, t21)) && put(v, p4)) return;
    // 23. sign, night
    if (v.consonant(i - 1) && ((v.spells(e, t22) && ends(e + 2)) || (v.spells(e, t23) && ends(e + 3))) && put(v, p1))
        return;
    // 24. high; -ign
    if (at(e) == 'g') {
        if (at(e + 1) == 'h' && put(v, e + 2, p1)) return;
        if (at(e + 1) == 'n' && ends(e + 2) && put(v, p1)) return;
    }
    // 25. Biology-like: bi before o
    if (at(i - 1) == 'b' && i - 1 == v.morphBegin() && at(e) == 'o' && put(v, p1)) return;
    // 26. iu, ciao
    if (((at(e) == 'u' && ends(e + 1)) || v.spells(e, t24)) && put(v, p4)) return;
    // 27. i before a vowel: radio, piano
    if (((v.spells(e, t25) && ends(e + 4)) || v.vowel(e)) && put(v, p2)) return;
    // 28. various, serious
    if (!behind(v, i, t27) && at(i - 1) != 'w' && v.spells(e, t26) && ends(e + 3) && put(v, e + 3, p10)) return;
    // 29. Ibn
    if (v.firstOfMorph() && v.spells(e, t6) && put(v, p2)) return;
    // 30. barista
    if (v.spells(e, t28) && (ends(e + 3) || (at(e + 3) == 'o' && ends(e + 4))) && put(v, p2)) return;
    // 31. ir before a consonant or at the end: bird, sir
    {
        int n = 0;
        while (at(e + n) == 'r') ++n;
        for (int k = n; k >= 1; --k)
            if ((v.consonant(e + k) || ends(e + k)) && put(v, e + k, p11)) return;
    }
    // 32. casino, visa
    if (((at(e) == 'n' && v.oneOf(e + 1, "oia") && ends(e + 2)) || (v.spells(e, t29) && ends(e + 2))) && put(v, p2))
        return;
    // 33. A word-initial i before a consonant and a vowel: image, italic (the default short i).
    if (v.firstOfMorph() && v.consonant(e) && v.vowel(e + 1) && !v.oneOf(e, "mn") && !v.spells(e, t30) &&
        !v.spells(e, t31))
        return;
    // 34. Fiji
    if (((v.spells(e, t32) && ends(e + 2)) || (v.spells(e, t33) && ends(e + 3))) && put(v, p2)) return;
    // 35. iy
    if (at(e) == 'y' && put(v, p2)) return;
}

}  // namespace

int lts_vowel_3(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        statements(v);
        // Final step: the short i when nothing was written.
        if (!letterPhoneFollows(v.state())) v.write(p3);
        return true;
    });
}
