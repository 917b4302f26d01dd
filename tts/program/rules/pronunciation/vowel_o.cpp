// The vowel rule for o (lts_vowel_4): ɑ in a closed syllable (hot, stop); long o before a silent e (hope),
// at the end (go) and in the long contexts; ɔ in long, boss, dog, soft and before r and a consonant (north);
// the digraphs oa, oe, oi, oy, oo (book with ʊ), ou (out, soup, though, bought, cough, famous, journey) and ow
// (down, show); wor read ɝ; a French oi or ois read wɑ; ʌ for listed words (come, touch). Every write ends
// the rule; ɑ is the last resort.
#include "tts/program/rule_authoring.h"
#include "vowel_rules.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::vowels;

namespace {

constexpr int kListLongO = 493;  // old, cold, both, most, only: oʊ
constexpr int kListStrutO = 494;  // come, some, love, money: ʌ
constexpr int kListOpenO = 495;  // dog, off, cost, cloth, gone: ɔ
constexpr int kListUO = 496;  // do, to, who, move, lose: u
constexpr int kListBroadO = 497;  // body, copy, model, problem: ɑ
constexpr int kListOuU = 499;  // you, soup, group, through: ou read u
constexpr int kListOuStrut = 500;  // touch, young, country: ou read ʌ
constexpr int kListOwDiphthong = 501;  // how, now, cow, allow: ow read aʊ

// Input literals, in reading order after the vowel; those before it nearest letter first.
constexpr const char* t1 = "rt";  // sort, fort, port
constexpr const char* t2 = "is";  // bourgeois
constexpr const char* t3 = "hc";  // h-c before the vowel: chose
constexpr const char* t4 = "se";  // chose
constexpr const char* t5 = "ost";  // most, post, host
constexpr const char* t6 = "lts";  // bolts
constexpr const char* t7 = "ntes";
constexpr const char* t8 = "lks";  // folks
constexpr const char* t9 = "hc";  // before r: chrome-like starts
constexpr const char* t10 = "rt";  // r-t before the vowel: control, patrol
constexpr const char* t11 = "cs";
constexpr const char* t12 = "lt";  // bolt, colt, jolt
constexpr const char* t13 = "lder";  // holder, folder
constexpr const char* t14 = "ri";  // glorious, memorial
constexpr const char* t15 = "ng";  // long, song, strong
constexpr const char* t16 = "ss";  // boss, cross, loss
constexpr const char* t17 = "rf";  // r-f before the vowel: frog
constexpr const char* t18 = "gle";  // boggle
constexpr const char* t19 = "gy";  // foggy
constexpr const char* t20 = "ldie";  // oldie
constexpr const char* t21 = "rb";
constexpr const char* t22 = "tic";  // poetic
constexpr const char* t23 = "ng";  // going, doing: no oi
constexpr const char* t24 = "ses";
constexpr const char* t25 = "tr";  // r-t before the vowel: tortoise
constexpr const char* t26 = "gh";  // though, bought, cough
constexpr const char* t27 = "ht";  // h-t before the vowel: though
constexpr const char* t28 = "le";  // boule
constexpr const char* t29 = "ine";  // routine
constexpr const char* t30 = "ette";  // silhouette, roulette
constexpr const char* t31 = "ille";  // bouillon-like
constexpr const char* t32 = "ique";  // boutique
constexpr const char* t33 = "gi";  // bougie
constexpr const char* t34 = "der";  // powder, chowder
constexpr const char* t35 = "se";  // browse, drowse
constexpr const char* t36 = "hw";  // h-w before the vowel
constexpr const char* t37 = "hcr";  // r-h-c before the vowel: chrome
constexpr const char* t38 = "mb";  // comb
constexpr const char* t39 = "yk";  // y-k before the vowel: Kyoto
constexpr const char* t40 = "sse";  // crosse
constexpr const char* t41 = "que";  // baroque
constexpr const char* t42 = "rde";  // horde
constexpr const char* t43 = "ue";  // vogue, rogue

// Phone literals.
constexpr const char* p1 = "u";  // u: do, soup, food
constexpr const char* p2 = "o";  // oʊ: go, hope, boat
constexpr const char* p3 = "A";  // ʌ: come, touch (listed)
constexpr const char* p4 = "c";  // ɔ: long, dog, soft
constexpr const char* p5 = "a";  // ɑ: hot, stop, the last resort
constexpr const char* p6 = "c";  // ɔ before r and a consonant: north
constexpr const char* p7 = "w a";  // bourgeois
constexpr const char* p8 = "O";  // ɔɪ: boy, coin
constexpr const char* p9 = "R";  // ɝ: word, journey
constexpr const char* p10 = "U";  // ʊ: book, wolf
constexpr const char* p11 = "E";  // Oedipus
constexpr const char* p12 = "o";  // poem, poetic
constexpr const char* p13 = "w a r";  // memoir, reservoir
constexpr const char* p14 = "O z";  // -loise
constexpr const char* p15 = "O z";  // noise, poise, turquoise
constexpr const char* p16 = "c f";  // cough
constexpr const char* p17 = "x";  // famous
constexpr const char* p18 = "u i";  // Louie
constexpr const char* p19 = "W";  // aʊ: out, down
constexpr const char* p20 = "o m";  // comb

bool statements(LetterView& v)
{
    RuleState* s = v.state();
    const int i = v.i(), e = v.e();
    auto at = [&](int k) { return v.at(k); };
    auto ends = [&](int k) { return v.endsAt(k); };
    auto setOrth = [&](int o) { setShortVar(s, ltss::word_orthography, static_cast<std::int16_t>(o)); };
    const int b = v.morphBegin();
    auto beginsAt = [&](int k) { return k == b; };

    // 1-5. The word lists.
    if (v.inList(kListUO) && put(v, p1)) return true;
    if (v.inList(kListLongO) && put(v, p2)) return true;
    if (v.inList(kListStrutO) && put(v, p3)) return true;
    if (v.inList(kListOpenO) && put(v, p4)) return true;
    if (v.inList(kListBroadO) && put(v, p5)) return true;
    // 6. A word of another orthography.
    const int orth = getShortVar(s, ltss::word_orthography);
    if ((orth == 3 || orth == 2 || orth == 5) && v.consonant(e) && !v.oneOf(e, "wy")) {
        if (v.spells(e, t1) && (put(v, p6) || put(v, p2))) return true;
        if (put(v, p2)) return true;
    }
    // 7. bourgeois
    if (v.spells(e, t2) && ends(e + 2) && put(v, e + 2, p7)) {
        setOrth(3);
        return true;
    }
    // 8. A final oi, oy: boy
    if (v.oneOf(e, "iy") && ends(e + 1) && put(v, e + 1, p8)) return true;
    // 9. The long contexts.
    if (letterContext(v) && put(v, p2)) return true;
    // 10. go, toe
    if (ends(e) && put(v, p2)) return true;
    if (at(e) == 'e' && ends(e + 1) && put(v, e + 1, p2)) return true;
    // 11. chose
    if ((behind(v, i, t3) || at(i - 1) == 'm') && v.spells(e, t4) && put(v, p2)) return true;
    // 12. most, solo, bolts
    {
        bool m = false;
        if (v.spells(e, t5) && ends(e + 3)) m = true;
        if (v.consonant(e) && (v.oneOf(e + 1, "oi") && ends(e + 2))) m = true;
        if (v.consonant(e) && at(e + 1) == 'a' && (ends(e + 2) || (at(e + 2) == 's' && ends(e + 3)))) m = true;
        for (const char* t : {t6, t7, t8})
            if (v.spells(e, t) && ends(e + len(t))) m = true;
        if (m && put(v, p2)) return true;
    }
    // 13. Joni-like: a word-initial b, d, f, v or j, one consonant, then i
    if (v.oneOf(i - 1, "bdfvj") && beginsAt(i - 1) && v.consonant(e) && !v.oneOf(e, "cxmw") && at(e + 1) == 'i' &&
        !(at(e + 2) == 'c' && ends(e + 3)) && put(v, p2))
        return true;
    // 14. Roman
    if (at(i - 1) == 'r' && (beginsAt(i - 1) || at(i - 2) == 'b' || (behind(v, i - 1, t9) && beginsAt(i - 3))) &&
        v.oneOf(e, "mj") && at(e + 1) && !v.consonant(e + 1) && put(v, p2))
        return true;
    // 15. rosy-like: a word-initial r, then s and a vowel
    if (at(i - 1) == 'r' && beginsAt(i - 1) && at(e) == 's' && v.vowel(e + 1) && put(v, p2)) return true;
    // 16. oral
    if (v.firstOfMorph() && at(e) == 'r' && at(e + 1) && !v.consonant(e + 1) && put(v, p2)) return true;
    // 17. control, patrol
    {
        const bool before = v.oneOf(i - 1, "gnsch") || behind(v, i, t10);
        const int first = behind(v, i, t10) ? i - 2 : i - 1;
        const bool notStart = first > b && !(first - 1 == b && v.consonant(b));
        if (before && !behind(v, i - 1, t11) && notStart && at(e) == 'l' && ends(e + 1) && put(v, p6)) return true;
    }
    // 18. roll, bolt, holder
    if (v.consonant(i - 1) &&
        ((at(e) == 'l' && (ends(e + 1) || (at(e + 1) == 'l' && ends(e + 2)))) || (v.spells(e, t12) && ends(e + 2)) ||
         (v.spells(e, t13) && ends(e + 4))) &&
        put(v, p2))
        return true;
    // 19. word, work, world
    if (at(i - 1) == 'w' && at(e) == 'r') {
        const int k = at(e + 1) == 'r' ? e + 2 : e + 1;
        if (at(k) != 'z' && put(v, k, p9)) return true;
    }
    // 20. wolf
    if (at(i - 1) == 'w' && at(e) == 'l' && put(v, p10)) return true;
    // 21. glorious
    if (v.spells(e, t14, true) && v.vowel(e + 2, true) && put(v, p4)) return true;
    // 22. north, form
    if (at(e) == 'r' && v.consonant(e + 1) && put(v, p6)) return true;
    // 23. After n
    if (at(i - 1) == 'n' && v.spells(e, t27) && put(v, p1)) return true;
    // 24. long, boss, dog
    {
        bool m = (v.spells(e, t15, true) && ends(e + 2)) || (v.spells(e, t16, true) && ends(e + 2)) ||
            (v.spells(e, t1, true) && ends(e + 2));
        if (!m &&
            (v.across(i - 1) == 'd' || behind(v, i, t17, true) ||
             (v.across(i - 1) == 'l' && !v.oneOf(i - 2, "cs", true)) || v.across(i - 1) == 'h') &&
            at(e) == 'g') {
            int k = e + 1;
            if (v.spells(k, t18))
                k += 3;
            else if (v.spells(k, t19))
                k += 2;
            m = ends(k);
        }
        if (m && put(v, p4)) return true;
    }
    // 25. soft, off
    if (at(e) == 'f' && v.oneOf(e + 1, "tf") && put(v, p4)) return true;
    // 26. oa: boat, road
    if (at(e) == 'a') {
        if (ends(e + 1)) {
            if (put(v, p2)) return true;
        } else if (put(v, e + 1, p2)) {
            return true;
        }
    }
    // 27. oldie
    if (v.spells(e, t20) && put(v, p2)) return true;
    // 28. oe
    if (at(e) == 'e') {
        const int k = e + 1;
        if (v.firstOfMorph() && put(v, k, p11)) return true;
        const bool m = (at(i - 1) == 'p' && v.oneOf(k, "in")) || (at(i - 1) == 'f' && at(k) == 't') ||
            ((behind(v, i, t3) || behind(v, i, t21)) && beginsAt(i - 2)) ||
            ((at(k) == 'a' || v.spells(k, t22)) && ends(k + (at(k) == 'a' ? 1 : 3))) || at(k) == 'o';
        if (m && put(v, k, p12)) return true;
        if (at(k) == 'u') {
            if (put(v, k + 1, p10)) {
                if (v.oneOf(k + 1, "frv")) setOrth(3);
                return true;
            }
        } else if (put(v, k, p2)) {
            return true;
        }
    }
    // 29. oy: boy, loyal
    if (at(e) == 'y' && put(v, e + 1, p8)) return true;
    // 30. oi: coin, point; memoir; bourgeois
    if (at(e) == 'i' && !v.spells(e + 1, t23)) {
        const int k = e + 1;
        if (orth == 3 && put(v, k, p7)) return true;
        if (at(k) == 'r' && put(v, k + 1, p13)) return true;
        if (vowelPastConsonants(v, i) && v.consonant(i - 1) && at(k) == 's' && ends(k + 1) && put(v, k + 1, p7)) {
            setOrth(3);
            return true;
        }
        if (!v.oneOf(i - 1, "pt") && !behind(v, i, t25) && at(k) == 's' && at(k + 1) == 'e') {
            int r = k + 2;
            if (v.spells(r, t24)) r += 3;
            if (ends(r)) {
                if (v.across(i - 1) == 'l' && put(v, k + 1, p14)) return true;
                if (put(v, k + 1, p15)) {
                    setOrth(3);
                    return true;
                }
            }
        }
        if (put(v, k, p8)) return true;
    }
    // 31. oo: food; book
    if (at(e) == 'o') {
        if (at(e + 1) == 'k' && (put(v, e + 1, p10) || put(v, e + 1, p1))) return true;
        if (put(v, e + 1, p1)) return true;
    }
    // 32. ou
    if (at(e) == 'u') {
        const int k = e + 1;
        if (v.inList(kListOuU) && put(v, k, p1)) return true;
        if (v.inList(kListOuStrut) && put(v, k, p3)) return true;
        if (v.spells(k, t26)) {
            const int g = k + 2;
            v.extendTo(g);
            if ((behind(v, i, t27) || v.oneOf(i - 1, "dl")) && at(g) != 't' && put(v, p2)) return true;
            if (at(i - 1) == 'c' && put(v, p16)) return true;
            if (ends(g) && (put(v, p2) || put(v, p6))) return true;
            if (put(v, p6)) return true;
            v.extendTo(e);
        }
        if (at(k) == 'l' && v.oneOf(k + 1, "dts") && put(v, k, p2)) return true;
        if (at(k) == 'r' && v.consonant(k + 1)) {
            const int q = k + 2;
            const bool plain = ends(q) || (at(q) == 'e' && ends(q + 1));
            if (plain ? put(v, k, p2) : put(v, k + 1, p9)) return true;
        }
        if (v.across(i - 1) == 't' && at(k) == 'r' && put(v, k, p1)) return true;
        if (pastConsonantsBack(v, i) >= b && at(k) == 'r' && ends(k + 1) && put(v, k, p1)) return true;
        if (pastConsonantsBack(v, i) >= b && v.across(k) == 's' && ends(k + 1) && put(v, k, p17)) return true;
        if ((at(k) == 'f' || (at(k) == 'p' && (ends(k + 1) || (at(k + 1) == 'e' && ends(k + 2)))) ||
             (v.spells(k, t28) && ends(k + 2))) &&
            put(v, k, p1))
            return true;
        if (ends(k) && put(v, k, p1)) return true;
        for (int skip = 0; skip <= 1; ++skip) {
            const int r = k + skip;
            if (skip && !v.consonant(k)) continue;
            bool m = false;
            if (v.spells(r, t29) && (ends(r + 3) || (at(r + 3) == 'x' && ends(r + 4)))) m = true;
            for (const char* t : {t30, t31, t32})
                if (v.spells(r, t) && ends(r + 4)) m = true;
            if (m && put(v, k, p1)) return true;
        }
        if (at(k) == 'x' && put(v, k + 1, p1)) {
            setOrth(3);
            return true;
        }
        if (v.spells(k, t1) && put(v, k, p1)) return true;
        if (at(k) == 'e' && at(k + 1) == 'f' && put(v, k + 1, p3)) return true;
        if ((v.firstOfMorph() || (at(i - 1) == 'b' && beginsAt(i - 1))) &&
            (v.oneOf(k, "bdlvz") || (v.spells(k, t33) && !ends(k + 2)) || !v.consonant(k)) && put(v, k, p1))
            return true;
        if (v.consonant(i - 1) && v.oneOf(k, "iy")) {
            const int r = at(k + 1) == 'e' ? k + 2 : k + 1;
            if (put(v, r, p18)) return true;
        }
        if (put(v, k, p19)) return true;
    }
    // 33. ow
    if (at(e) == 'w') {
        const int k = e + 1;
        v.extendTo(k);
        if (v.inList(kListOwDiphthong) && put(v, p19)) return true;
        const bool diphthong =
            v.oneOf(k, "dnl") || (at(k) == 'e' && v.oneOf(k + 1, "rl")) || v.spells(k, t34) || v.spells(k, t35);
        if (put(v, diphthong ? p19 : p2)) return true;
        v.extendTo(e);
    }
    // 34. soda, cola
    if (i > b && !v.vowel(i - 1) && v.consonant(e) && at(e + 1) == 'a' && ends(e + 2) && put(v, p2)) return true;
    // 35. photo, logo
    if ((v.firstOfMorph() || (!behind(v, i, t36) && !vowelSomewhereBefore(v, i))) && v.consonant(e) &&
        !v.oneOf(e, "lnrmx") && at(e + 1) == 'o' && put(v, p2))
        return true;
    // 36. chrome
    if (behind(v, i, t37, true) && at(e) == 'm' && put(v, p2)) return true;
    // 37. comb
    if (at(i - 1) == 'c' && v.spells(e, t38)) {
        const int k = at(e + 2) == 'e' ? e + 3 : e + 2;
        if (ends(k) && put(v, k, p20)) return true;
    }
    // 38. Jose
    if (at(i - 1) == 'j' && beginsAt(i - 1) && at(e) == 's' && v.vowel(e + 1) && put(v, p2)) return true;
    // 39. Kyoto
    if (behind(v, i, t39) && beginsAt(i - 2) && put(v, p2)) {
        setOrth(5);
        return true;
    }
    // 40. Pierrot-like: a French -ot after r
    if (at(i - 1) == 'r' && at(e) == 't' && ends(e + 1)) {
        const int j = i - 2;
        const bool m = (v.vowel(j) && v.vowel(j - 1)) || at(j) == 'e' ||
            (v.oneOf(j, "tbr") && ((v.vowel(j - 1) && v.vowel(j - 2)) || at(j - 1) == 'e'));
        if (m && put(v, e + 1, p2)) {
            setOrth(3);
            return true;
        }
    }
    // 41. tofu
    if (v.consonant(e) && at(e + 1) == 'u' && ends(e + 2) && put(v, p2)) return true;
    // 42. baroque
    if (((v.spells(e, t40) && ends(e + 3)) ||
         (v.spells(e, t41) && (ends(e + 3) || (at(e + 3) == 's' && ends(e + 4))))) &&
        put(v, p2)) {
        setOrth(3);
        return true;
    }
    // 43. horde
    if (v.spells(e, t42) && ends(e + 3) && put(v, p6)) {
        setOrth(3);
        return true;
    }
    // 44. vogue
    if (at(e) == 'g' && (at(e + 1) == 'h' || v.spells(e + 1, t43)) && ends(e + (at(e + 1) == 'h' ? 2 : 3)) &&
        put(v, p2))
        return true;
    // 45. A consonant, a vowel and a final z; otherwise ɑ
    if (v.consonant(e) && v.oneOf(e + 1, "aei") && at(e + 2) == 'z' && ends(e + 3) && put(v, p2)) return true;
    return put(v, p5);
}

}  // namespace

int lts_vowel_4(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) { return statements(v); });
}
