// The vowel rule for u (lts_vowel_5): ʌ in a closed syllable (cut, must); u in an open one, before a
// silent e (rude, cute) and at the end; with a yod in front of it after the phones that keep one in
// American English (cute, music, human, pure, abuse, few) and at the start of a word (unit, use); ʊ in
// bull, pull, full; ɝ in turn, fur; su and s-u read ʃu and ʒu (sensual, usual); uy read aɪ (buy, guy).
#include "tts/program/rule_authoring.h"
#include "tts/runtime/window_edit.h"
#include "tts/runtime/window_pointer.h"
#include "vowel_rules.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::vowels;

namespace {

constexpr int kListLongU = 502;  // truth, fluid: u
constexpr int kListFootU = 503;  // put, push, bush, sugar: ʊ
constexpr int kListStrutU = 504;  // much, such, study: ʌ

// Input literals, in reading order after the vowel; those before it nearest letter first.
constexpr const char* t1 = "tion";  // solution
constexpr const char* t2 = "ne";  // tune, dune, June
constexpr const char* t3 = "ral";  // plural, rural, mural
constexpr const char* t4 = "gh";  // Hugh
constexpr const char* t5 = "lar";  // popular, regular
constexpr const char* t6 = "ty";  // unity, community (after i)
constexpr const char* t7 = "ify";  // purify
constexpr const char* t8 = "ous";
constexpr const char* t9 = "ck";  // a run beginning ck, sh or tch keeps the u short
constexpr const char* t10 = "sh";
constexpr const char* t11 = "tc";
constexpr const char* t12 = "ual";  // usual, casual, visual, sensual
constexpr const char* t13 = "su";  // sensual
constexpr const char* t14 = "ue";  // continue, venue, avenue
constexpr const char* t15 = "ge";  // huge
constexpr const char* t16 = "zh";
constexpr const char* t17 = "rin";
constexpr const char* t18 = "ri";  // curious, furious
constexpr const char* t19 = "lia";  // Julia
constexpr const char* t20 = "ll";  // bull, full; dull, hull
constexpr const char* t21 = "lu";  // Zulu
constexpr const char* t22 = "ni";
constexpr const char* t23 = "ru";  // guru
constexpr const char* t24 = "ts";
constexpr const char* t25 = "ee";
constexpr const char* t26 = "eh";
constexpr const char* t27 = "tr";  // nutrition
constexpr const char* t28 = "oed";
constexpr const char* t29 = "do";  // duende-like

// Phone literals.
constexpr const char* p1 = "u";  // u
constexpr const char* p2 = "U";  // ʊ: bull, pull
constexpr const char* p3 = "A";  // ʌ: cut, dull
constexpr const char* p4 = "S u";  // sensual
constexpr const char* p5 = "Z u";  // usual, casual, visual
constexpr const char* p6 = "R";  // ɝ: turn, fur
constexpr const char* p7 = "w I";  // Quynh-like
constexpr const char* p8 = "w i E";
constexpr const char* p9 = "Y";  // aɪ: buy, guy
constexpr const char* p10 = "w e";
constexpr const char* p11 = "y u";
constexpr const char* p12 = "w";  // suave, persuade
constexpr const char* p13 = "w E";  // Manuel, Consuelo
constexpr const char* p14 = "w e";
// The yod put in front of u.
constexpr const char* vl1 = "y";

// The run of consonants after the u may not begin with these.
bool runBlocked(const LetterView& v, int e, int q)
{
    auto within = [&](int end) { return end <= q; };
    if (v.oneOf(e, "mn") && v.oneOf(e + 1, "bcdgptk") && within(e + 2)) return true;
    if (v.spells(e, t9) && within(e + 2)) return true;
    if (v.consonant(e) && v.consonant(e + 1) && v.consonant(e + 2) && within(e + 3)) return true;
    if (v.oneOf(e, "lr") && v.consonant(e + 1) && within(e + 2)) return true;
    if (v.spells(e, t10) && within(e + 2)) return true;
    return v.spells(e, t11) && within(e + 2);
}

bool statements(LetterView& v, int& flag)
{
    RuleState* s = v.state();
    const int i = v.i(), e = v.e();
    auto at = [&](int k) { return v.at(k); };
    auto ends = [&](int k) { return v.endsAt(k); };
    const int b = v.morphBegin();

    // 1-3. The word lists: no yod.
    if (v.inList(kListLongU) && put(v, p1)) return false;
    if (v.inList(kListFootU) && put(v, p2)) return false;
    if (v.inList(kListStrutU) && put(v, p3)) return false;
    // 4. Whether a yod may come before the u.
    if (yodContext(v)) flag = 1;
    // 5. blue, true, tune, plural, solution
    if (v.across(i - 1) != 'g') {
        if (at(e) == 'e' && ends(e + 1) && put(v, e + 1, p1)) return true;
        bool m =
            (v.spells(e, t1) && ends(e + 4)) || (v.spells(e, t2) && ends(e + 2)) || (v.spells(e, t3) && ends(e + 3));
        if (v.oneOf(e, "ea") && at(e + 1) == 'n' && (at(e + 2) == 't' || (at(e + 2) == 'c' && v.oneOf(e + 3, "ey"))) &&
            ends(e + (at(e + 2) == 't' ? 3 : 4)))
            m = true;
        if (m && put(v, p1)) return true;
    }
    // 6. Hugh
    if (at(i - 1) == 'h' && !(at(i - 2) == 's' && i - 2 == b) && v.spells(e, t4) && put(v, e + 2, p1)) return true;
    // 7. With a yod possible: cute, music, unity, popular
    if (flag == 1) {
        const int q = e + consonantRun(v, e);
        bool m = false;
        if (at(q) == 'i' && at(q + 1) == 'e' && ends(q + 2)) m = true;
        if (at(q) == 'e' && ends(q + 1)) m = true;
        if (v.spells(q, t5) && ends(q + 3)) m = true;
        if (at(q) == 'i' && v.spells(q + 1, t6) && ends(q + 3)) m = true;
        if (v.spells(q, t6) && ends(q + 2)) m = true;
        if (v.spells(q, t7) && ends(q + 3)) m = true;
        if (v.spells(q, t8) && ends(q + 3)) m = true;
        if (v.spells(q, "ic") && ends(q + 2)) m = true;
        if (m && !runBlocked(v, e, q) && put(v, p1)) return true;
    }
    // 8. sensual, usual
    if (at(i - 1) == 's' && v.spells(e, t12)) {
        const int u = i - 1;
        v.startAt(u);
        if (v.across(u - 1) == 'n' && v.spells(u, t13) && put(v, e + 1, p4)) return true;
        if (put(v, p5)) return true;
    }
    // 9. annual, manual, continue
    if (v.across(i - 1) == 'n' && (at(e) == 'a' || (v.spells(e, t14) && ends(e + 2) && put(v, e + 2, p1)) || false)) {
        if (v.e() > e || put(v, p1)) {
            flag = 1;
            return true;
        }
    }
    // 10. huge
    if (flag == 1 && i - b == 1 && v.spells(e, t15) && put(v, p1)) return true;
    // 11. unit, use, union
    if (v.firstOfMorph() && v.consonant(e) && v.vowel(e + 1)) {
        flag = 1;
        if (put(v, p1)) return true;
    }
    // 12. The long contexts.
    if (letterContext(v) && put(v, p1)) return true;
    // 13. A few endings read ʊ.
    if (at(i - 1) != 't' && v.spells(e, t16) && ends(e + 2) && put(v, p2)) return true;
    // 14. ɯ-like spellings read u
    {
        bool m = false;
        if ((v.firstOfMorph() || v.oneOf(i - 1, "gkfs")) && v.spells(e, t17) &&
            (ends(e + 3) || (at(e + 3) && v.vowel(e + 4))))
            m = true;
        if (at(e) == 'c' && v.oneOf(e + 1, "ch") && at(e + 2) == 'i') m = true;
        if (at(i - 1) == 'k' && v.vowel(i - 2)) {
            for (int k = e; k < v.morphEnd() && !m; ++k)
                if (v.vowel(k)) m = true;
        }
        if ((v.spells(e, t18) && v.vowel(e + 2) &&
             ((v.vowel(e + 3) && at(e + 3) != 'e') || (at(e + 3) == 'e' && !ends(e + 4)))) ||
            (v.spells(e, t19) && ends(e + 3)))
            m = true;
        if (m && put(v, p1)) return true;
    }
    // 15. turn, fur, purr
    {
        int k = -1;
        if (at(e) == 'r')
            k = e + 1;
        else if (at(e) == 'h' && at(e + 1) == 'r')
            k = e + 2;
        if (k >= 0) {
            if (!ends(k) && at(k) == 'r') ++k;
            if ((v.consonant(k) || ends(k)) && put(v, k, p6)) return true;
        }
    }
    // 16, 17. bull, pull, full; dull, hull
    if (v.oneOf(i - 1, "bpf") && v.spells(e, t20) && put(v, p2)) return true;
    if (((v.spells(e, t20) && ends(e + 2)) || (at(e) == 'h' && ends(e + 1))) && put(v, p3)) return true;
    // 18. uy: buy, guy
    if (at(e) == 'y') {
        const int k = e + 1;
        if (at(k) == 'n' && v.oneOf(k + 1, "hs") && ends(k + 2) && put(v, k + 2, p7)) return true;
        if (at(k) == 'e' && ends(k + 1)) {
            if (put(v, k + 1, p8)) return true;
        } else if (put(v, k, p9)) {
            return true;
        }
    }
    // 19. Zulu, guru
    if ((v.spells(e, t21) ||
         (v.spells(e, t22) && !(at(e + 2) == 'e' && ends(e + 3)) && !(v.spells(e + 2, "et") && ends(e + 4))) ||
         v.spells(e, t23)) &&
        put(v, p1))
        return true;
    // 20. nutrient, lucrative
    if (v.oneOf(e, "gbptc") && at(e + 1) == 'r' && put(v, p1)) return true;
    // 21, 22.
    if (behind(v, i, t24) && i - 2 == b && v.spells(e, t25) && put(v, e + 2, p10)) return true;
    if (at(i - 1) == 'f' && i - 1 == b && v.spells(e, t26) && v.consonant(e + 2) && put(v, e + 2, p11)) return true;
    // 23. nutrition
    if (at(i - 1) == 'n' && v.spells(e, t27) && put(v, p1)) return true;
    // 24. A closed syllable: cut, must
    if (v.consonant(e) && (ends(e + 1) || (!v.vowel(e + 1) && at(e + 1) != 'y')) && !v.vowel(i - 1) && put(v, p3))
        return true;
    // 25. suave, persuade
    if (v.across(i - 1) == 's' && at(e) == 'a' && v.consonant(e + 1) && at(e + 1) != 'l' && put(v, p12)) return true;
    // 26.
    if ((behind(v, i, t28) || at(i - 1) == 'm') && at(e) == 'e' && v.spells(e + 1, t20) && put(v, e + 1, p1))
        return true;
    // 27. Manuel, Consuelo: Spanish ue
    if (v.oneOf(i - 1, "bcdfhnpsyz") && at(e) == 'e') {
        const int k = e + 1;
        int q = -1;
        bool m = false;
        if (v.oneOf(k, "nr") && v.spells(k + 1, t29)) {
            int r = k + 3;
            if (v.oneOf(r, "sz")) ++r;
            m = ends(r);
        }
        if (!m && v.consonant(k)) {
            q = k + 1;
            for (int r = q; r < v.morphEnd() && !m; ++r) {
                if (v.vowel(r) && at(r) != 'e') {
                    const int z = v.oneOf(r + 1, "sz") ? r + 2 : r + 1;
                    m = ends(z) || ends(r + 1);
                }
            }
        }
        if (m) {
            setShortVar(s, ltss::word_orthography, 2);
            if (put(v, k, q >= 0 && v.vowel(q, true) ? p13 : p14)) return true;
        }
    }
    // 28. fugue
    if (at(e) == 'e' && at(e + 1) == 'g' && put(v, e + 1, p1)) return true;
    // 29. ui: bruise, cruise, juice
    if (at(e) == 'i' && at(e + 1) && !v.vowel(e + 1) && !v.oneOf(e + 1, "ndtz") && put(v, e + 1, p1)) return true;
    // 30. Otherwise u (ʌ before x).
    if (!v.firstOfMorph() && at(e) == 'x' && (put(v, p3) || put(v, p1))) return true;
    put(v, p1);
    return true;
}

}  // namespace

int lts_vowel_5(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        int flag = 0;
        if (!statements(v, flag)) return true;
        // Final step: the yod in front of u where the context allows it.
        TokenNode* first = v.phoneAfterStart();
        if (flag == 1 && first && phoneIs(first, p1)) {
            // The list goes in directly after the mark letter_start, in front of the u.
            TypedValue a = pointerValueOf(pointerValue(v.state(), ltsv::letter_start));
            rtSetLeftPointer(v.state(), &a);
            const std::uint8_t list[2] = {199, static_cast<std::uint8_t>(phoneCode(vl1))};
            rtPutListAtLeft(v.state(), kPhone, sizeof list, list, 0);
        }
        return true;
    });
}
