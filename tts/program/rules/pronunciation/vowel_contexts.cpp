// The vowel letter rules' shared parts: the letter tests their statements use, letter_context_rules (the
// spellings in which every vowel letter is read long: the silent final e of cake, bite, hope, cute; a single
// consonant before i plus a vowel, le, ture; -ght; a word-initial stem before -rant, -us, -ent, -tion) and
// lts_vowel_5_context (the phones after which a u keeps its yod: cute, music, few, human, pure, abuse).
#include "vowel_rules.h"

#include <cstring>

#include "tts/program/rule_authoring.h"

using namespace tts::program;
using namespace tts::program::pron;

namespace tts::program::pron::vowels {

bool put(LetterView& v, int to, const char* phones)
{
    const int e = v.e();
    if (to > e) v.extendTo(to);
    if (v.write(phones)) return true;
    if (v.e() != e) v.extendTo(e);
    return false;
}

bool behind(const LetterView& v, int k, const char* nearestFirst, bool crossing)
{
    for (int j = 0; nearestFirst[j]; ++j) {
        const char c = crossing ? v.across(k - 1 - j) : v.at(k - 1 - j);
        if (!c || c != nearestFirst[j]) return false;
    }
    return true;
}

bool consonantsOnlyBefore(const LetterView& v, int k)
{
    for (int j = v.morphBegin(); j < k; ++j)
        if (!v.consonant(j)) return false;
    return true;
}

bool vowelSomewhereBefore(const LetterView& v, int k)
{
    for (int j = v.morphBegin(); j < k; ++j)
        if (v.vowel(j)) return true;
    return false;
}

int pastConsonantsBack(const LetterView& v, int k)
{
    int j = k - 1;
    while (j >= v.morphBegin() && v.consonant(j)) --j;
    return j;
}

bool vowelPastConsonants(const LetterView& v, int k) { return v.vowel(pastConsonantsBack(v, k)); }

int consonantRun(const LetterView& v, int k)
{
    int n = 0;
    while (v.consonant(k + n)) ++n;
    return n;
}

bool phoneIs(TokenNode* t, const char* name) { return t && nameOf(kPhone, t) == phoneCode(name); }

bool phoneIsConsonant(TokenNode* t)
{
    static const std::int32_t con = valueCode("phone", "class", "con");
    return t && fieldOf(kPhone, t, field::phone::class_) == con;
}

namespace {

// The literals of letter_context_rules, in reading order after the vowel.
namespace ctx {
constexpr const char* t1 = "gh";  // high, sigh
constexpr const char* t2 = "er";  // higher
constexpr const char* t3 = "ght";  // night, light
constexpr const char* t4 = "ghty";  // mighty
constexpr const char* t5 = "ste";  // paste, taste, waste
constexpr const char* t6 = "ye";  // -rye-like endings after a consonant other than t
constexpr const char* t7 = "ngel";  // angel
constexpr const char* t8 = "le";  // table, noble, bugle
constexpr const char* t9 = "ient";  // -ient after a consonant
constexpr const char* t10 = "th";  // bathe, lithe, clothe
constexpr const char* t11 = "ful";  // graceful
constexpr const char* t12 = "st";  // paste (the e after it)
constexpr const char* t13 = "ch";  // ache
constexpr const char* t14 = "ign";  // ... sign-like endings after the vowel are read long
constexpr const char* t15 = "ngel";  // angel after a consonant-only start
constexpr const char* t16 = "us";  // bonus, focus, minus, virus
constexpr const char* t17 = "cy";  // decency, agency
constexpr const char* t18 = "ium";  // stadium, medium, sodium
constexpr const char* t19 = "ia";  // Asia, media, mania
constexpr const char* t20 = "io";  // radio, patio, ratio
constexpr const char* t21 = "um";  // datum
constexpr const char* t22 = "ous";  // famous
constexpr const char* t23 = "ant";  // vacant
constexpr const char* t24 = "tion";  // vocation, location
constexpr const char* t25 = "sion";  // erosion
}  // namespace ctx

bool ends(const LetterView& v, int k) { return v.endsAt(k); }
// The end of the morph reached by a pattern read across: the morph's own end or the word's.
bool endsAcross(const LetterView& v, int k) { return k == v.morphEnd() || k == v.size(); }

// Statement 1: the spellings read across into the next morph.
bool contextEnding(const LetterView& v)
{
    using namespace ctx;
    const int e = v.e();
    auto ends = [&](int k) { return endsAcross(v, k); };
    if (v.spells(e, t1, true)) {
        const int k = e + len(t1);
        if (v.spells(k, t2, true) && ends(k + len(t2))) return true;
        if (ends(k)) return true;
    }
    for (const char* t : {t3, t4, t5})
        if (v.spells(e, t, true) && ends(e + len(t))) return true;
    if (v.consonant(e, true) && v.across(e) != 't' && v.spells(e + 1, t6, true) && ends(e + 1 + len(t6))) return true;
    return v.spells(e, t7, true) && ends(e + len(t7));
}

}  // namespace

bool letterContext(const LetterView& v)
{
    using namespace ctx;
    const int i = v.i(), e = v.e();
    if (contextEnding(v)) return true;
    // 2. A single consonant, then i and a vowel, le, or ture at the end.
    if (v.at(i) != 'i' && v.consonant(e) && v.at(e) != 'x') {
        const int k = e + 1;
        if (v.at(k) == 'i' && v.oneOf(k + 1, "eaou")) return true;
        if (v.spells(k, t8) && ends(v, k + len(t8))) return true;
        if (v.spells(k, t9) && ends(v, k + len(t9))) return true;
    }
    // 3. The silent final e after one consonant or a digraph (read across: the e may begin the next morph).
    {
        int k = -1;
        if (v.spells(e, t10, true))
            k = e + 2;
        else if (v.spells(e, t12, true))
            k = e + 2;
        else if (v.spells(e, t13, true))
            k = e + 2;
        else if (v.consonant(e, true) && !v.oneOf(e, "wx", true))
            k = e + 1;
        if (k >= 0 && v.across(k) == 'e') {
            const int after = k + 1;
            if (endsAcross(v, after) || (v.spells(after, t11, true) && endsAcross(v, after + len(t11)))) return true;
        }
    }
    // 4. Only consonants before the vowel in the morph; then the first of 5 to 9 that matches.
    if (!consonantsOnlyBefore(v, i)) return false;
    // 5. fragrance, vagrant
    if (v.consonant(e) && !v.oneOf(e, "rw") && v.at(e + 1) == 'r' && v.oneOf(e + 2, "ea") && v.at(e + 3) == 'n' &&
        (v.at(e + 4) == 't' || (v.at(e + 4) == 'c' && v.oneOf(e + 5, "ey"))))
        return true;
    // 6. baby, paper, bonus, patent, decency
    if (v.consonant(e)) {
        if ((v.spells(e + 1, t2) && ends(v, e + 3)) || (v.at(e + 1) == 'y' && ends(v, e + 2))) return true;
        if (v.at(e) != 'l' && v.spells(e + 1, t16) && ends(v, e + 3)) return true;
        if (v.oneOf(e + 1, "ea") && v.at(e + 2) == 'n' &&
            ((v.at(e + 3) == 't' && ends(v, e + 4)) || (v.spells(e + 3, t17) && ends(v, e + 5))))
            return true;
    }
    if ((v.spells(e, t14) && ends(v, e + 3)) || (v.spells(e, t15) && ends(v, e + 4))) return true;
    // 7. radio, media, stadium: not after a-i or a-consonant-i at the end (safari, Bali).
    {
        for (int skip = 1; skip >= 0; --skip) {
            const int k = e + skip;
            if (skip && !(v.consonant(e) && v.at(e) != 'x')) continue;
            int end = -1;
            if (v.spells(k, t18))
                end = k + 3;
            else if (v.at(k) == 'i')
                end = k + 1;
            else if (v.spells(k, t19) || v.spells(k, t20))
                end = k + 2;
            if (end >= 0 && ends(v, end)) {
                const int m1 = v.morphEnd();
                const bool ai =
                    v.at(m1 - 1) == 'i' && (v.at(m1 - 2) == 'a' || (v.consonant(m1 - 2) && v.at(m1 - 3) == 'a'));
                if (!ai) return true;
            }
        }
    }
    // 8. major, haven, pagan, halo, famous, vacant
    {
        int k = -1;
        if (v.spells(e, "th") || v.spells(e, "ph"))
            k = e + 2;
        else if (v.consonant(e) && !v.oneOf(e, "xw"))
            k = e + 1;
        if (k >= 0) {
            const char* const two[] = {"ax", "ex", t21, "en", "an", "on", "or"};
            for (const char* t : two)
                if (v.spells(k, t) && ends(v, k + 2)) return true;
            if ((v.spells(k, t22) || v.spells(k, t23)) && ends(v, k + 3)) return true;
            if (v.at(k) == 'o' && ends(v, k + 1)) return true;
        }
    }
    // 9. vocation, location
    if (v.consonant(e) && v.at(e) != 'x') {
        int k = -1;
        if (v.at(e + 1) == 'a')
            k = e + 2;
        else if (v.at(e + 1) == 'r' && v.at(e + 2) == 'a')
            k = e + 3;
        if (k >= 0 && (v.spells(k, t24) || v.spells(k, t25))) return true;
    }
    return false;
}

namespace {

// The literals of lts_vowel_5_context.
namespace yod {
constexpr const char* t1 = "sh";  // mush, push: no yod
constexpr const char* t2 = "sh";  // cushion
constexpr const char* t3 = "ll";  // bullion
constexpr const char* t4 = "dd";  // Buddhist
constexpr const char* t5 = "hcs";  // s-c-h before the u (Schubert), nearest first
// The phones after which the u is read with a yod.
constexpr const char* const kYodPhones[6] = {"p", "b", "f", "m", "k", "h"};  // p1 .. p6
}  // namespace yod

}  // namespace

bool yodContext(const LetterView& v)
{
    using namespace yod;
    const int i = v.i(), e = v.e();
    if (v.across(i - 1) == 'k') return false;  // 1. kudos
    // 2. A j, the end of the morph, or a few endings after the u.
    if (v.across(e) == 'j' || v.endsAt(e)) return false;
    if ((v.spells(e, t1, true) && v.endsAt(e + 2)) || (v.across(e) == 'i' && v.endsAt(e + 1))) return false;
    for (const char* t : {t2, t3, t4})
        if (v.spells(e, t, true) && v.across(e + 2) == 'i') return false;
    // 3. fuk-, Schu-
    if ((v.at(i - 1) == 'f' && v.across(e) == 'k') || behind(v, i, t5)) return false;
    // 4. Only in the English dialect.
    RuleState* s = v.state();
    if (getShortVar(s, psv::dialect) != getShortVar(s, psv::dialect_english)) return false;
    // 5. The phone before the u inside the morph.
    const std::vector<TokenNode*> before = v.phonesBefore();
    if (before.empty()) return false;
    for (const char* p : kYodPhones)
        if (phoneIs(before.front(), p)) return true;
    return false;
}

}  // namespace tts::program::pron::vowels

using namespace tts::program::pron::vowels;

int letter_context_rules(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) { return letterContext(v); });
}

int lts_vowel_5_context(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) { return yodContext(v); });
}
