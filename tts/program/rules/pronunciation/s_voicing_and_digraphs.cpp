// The rule of s: s by default; z between vowels in the listed words and in the spellings that voice it
// (resist, design, present, those, reason, cause, noise, clumsy, Islam, possess), ʒ in -sure, -sual,
// -sion after a vowel, ʃ in sh, -ssion, -ssure, -ssue and -nsion, s k in sch, z ə m in -sm, a silent t
// in -stle and -sten, and the silent final s of a French spelling.
#include <string>

#include "letter_rules.h"

using namespace tts::program;
using namespace tts::program::pron;

namespace {

constexpr int kListChK = 448;  // school, scheme: sch read s k
constexpr int kListSilentT = 461;  // castle, whistle: the t of -stle is silent
constexpr int kListVoicedS = 462;  // easy, music, reason: s read z between vowels and sonorants
constexpr int kListPlainS = 463;  // basis, crisis: s stays s where a later statement would voice it

bool writeOver(LetterView& v, int to, const char* phones)
{
    const int was = v.e();
    v.extendTo(to);
    if (v.write(phones)) return true;
    v.extendTo(was);
    return false;
}

// A letter that lets s be voiced beside it: no consonant, or l, m, n, r, w.
bool sonorantSide(const LetterView& v, int k)
{
    if (!v.at(k)) return false;
    return !v.consonant(k) || v.oneOf(k, "lmnrw");
}

// The phone before letter_start is a voiced consonant, and the letter before that phone is no consonant.
bool afterVoicedConsonant(RuleState* s, const LetterView& v)
{
    static const std::int32_t con = valueCode("phone", "class", "con");
    static const std::int32_t voic = valueCode("phone", "voicing", "voic");
    TokenNode* prev = tokenBefore(pointerValue(s, ltsv::letter_start), kPhone);
    if (!prev || fieldOf(kPhone, prev, field::phone::class_) != con ||
        fieldOf(kPhone, prev, field::phone::voicing) != voic)
        return false;
    // The phone was written for the letter before (a single consonant letter).
    return !v.consonant(v.i() - 2);
}

bool sStatements(LetterView& v, bool& silent)
{
    const int i = v.i();
    RuleState* s = v.state();
    // 1. A final -sm: z ə m (prism, sarcasm); the m is written again by its own rule and merged.
    if (v.at(i + 1) == 'm' && v.endsAt(i + 2) && v.write("z x m")) return true;
    // 2. sch: s k at the start of school, scholar and the listed words, ʃ otherwise (schnapps, Fischer).
    if (v.spells(i + 1, "ch")) {
        v.extendTo(i + 3);
        if (v.firstOfMorph() &&
            ((!v.consonant(i + 3) && v.inList(kListChK)) || v.spells(i + 3, "oo") || v.spells(i + 3, "ol"))) {
            if (v.write("s k")) return true;
        }
        if (v.write("S")) return true;
    }
    // 3. sh: ʃ.
    if (v.at(i + 1) == 'h' && writeOver(v, i + 2, "S")) return true;
    // 4-5. A morph-initial s (not before z) and the listed words: s.
    if (v.firstOfMorph() && v.at(i + 1) != 'z') return false;
    if (v.inList(kListPlainS)) return false;
    // 6. re-, de-, di-, pre- at the start of the morph before a vowel: z (resist, design, disease, present).
    if (v.vowel(i + 1)) {
        for (const char* prefix : {"re", "de", "di", "pre"}) {
            const int n = static_cast<int>(std::char_traits<char>::length(prefix));
            if (i - n == v.morphBegin() && v.spellsBefore(i, prefix)) {
                if (v.write("z")) return true;
                break;
            }
        }
    }
    // 7. Listed words with sonorants or vowels on both sides: z.
    if (i > v.morphBegin() && sonorantSide(v, i - 1) && sonorantSide(v, i + 1) && v.inList(kListVoicedS) &&
        v.write("z"))
        return true;
    // 8. -sure not after s: ʒ (measure, pleasure).
    if (!v.firstOfMorph() && v.at(i - 1) != 's' && v.spells(i + 1, "ure") && v.endsAt(i + 4) && v.write("Z"))
        return true;
    // 9. -sual: ʃ u after n (sensual), ʒ u otherwise (usual, visual).
    if (v.at(i + 1) == 'u' && v.spells(i + 2, "al")) {
        if (v.at(i - 1) == 'n' && writeOver(v, i + 2, "S u")) return true;
        if (writeOver(v, i + 2, "Z u")) return true;
    }
    // 10. -sci- plus vowels after a vowel (or a vowel and n): ʃ ə (conscious, luscious), ʃ ə for sci
    // before -ence (conscience).
    if ((v.vowel(i - 1) || (v.at(i - 1) == 'n' && v.vowel(i - 2))) && v.spells(i + 1, "ci") && v.vowel(i + 3)) {
        const int k = i + 3;
        const int n = v.vowel(k + 1) ? 2 : 1;
        if (!v.endsAt(k + n)) {
            pointerValue(s, ltsv::vowel_start) = v.markAt(k);  // read by the syllable rules
            if (v.spells(k, "ence")) {
                if (writeOver(v, k, "S x")) return true;
            } else if (writeOver(v, k + n, "S x")) {
                return true;
            }
        }
    }
    // 11. -sion, -sian, -ssion after a vowel of the morph.
    if (v.vowelBefore()) {
        int k = i + 1;
        const bool doubled = v.at(k) == 's';
        if (doubled) ++k;
        if (v.at(k) == 'i' && v.oneOf(k + 1, "oa")) {
            const int end = k + 2;
            const bool tail = v.oneOf(end, "nl") || v.endsAt(end);
            const int after = v.oneOf(end, "nl") ? end + 1 : end;
            const bool excluded =
                (v.at(after) == 'o' && v.endsAt(after + 1)) || (v.spells(after, "es") && v.endsAt(after + 2));
            if (tail && !excluded) {
                if (v.at(k + 1) == 'o' && v.endsAt(k + 2)) {  // Ambrosio: s i o, a Spanish spelling
                    if (writeOver(v, k + 2, "s i o")) {
                        setShortVar(s, ltss::word_orthography, 2);
                        return true;
                    }
                } else if (doubled || v.oneOf(i - 1, "nl", true) || v.at(end) == 'l') {
                    if (writeOver(v, k + 2, "S x")) return true;  // mission, tension, controversial
                } else if (writeOver(v, k + 2, "Z x")) {
                    return true;  // vision, Asian
                }
            }
        }
    }
    // 12. ss: one s; ʃ in -ssure and -ssue (pressure, issue), z in possess.
    if (v.at(i + 1) == 's') {
        v.extendTo(i + 2);
        const int k = i + 2;
        const bool palatal =
            v.at(k) == 'u' && ((v.spells(k + 1, "re") && v.endsAt(k + 3)) || (v.at(k + 1) == 'e' && v.endsAt(k + 2)));
        if (palatal && v.write("S")) return true;
        if (!palatal && v.at(i - 1) == 'o' && v.spells(k, "ess") && v.write("z")) return true;
        return false;
    }
    // 13-15. caused, cheese, rose-, hose-: z.
    if (v.spellsBefore(i, "au") && v.spells(i + 1, "ed") && v.write("z")) return true;
    if (v.spellsBefore(i, "hee") && v.write("z")) return true;
    if (v.spellsBefore(i, "ro") && i - 2 == v.morphBegin() && !v.consonant(i + 1) && v.write("z")) return true;
    // 16. -ose, -oser, -osit, -osition after a permitted onset: z (nose, those, deposit, position).
    if (v.at(i - 1) == 'o' &&
        ((v.at(i + 1) == 'e' && v.endsAt(i + 2)) || (v.spells(i + 1, "it") && v.endsAt(i + 3)) ||
         (v.spells(i + 1, "ition") && v.endsAt(i + 6))) &&
        morph_onset_test(s) == kRuleSuccess && v.write("z"))
        return true;
    // 17. One consonant, a vowel other than a (or ea), s and o: z (bosom, reason, season).
    if (v.at(i + 1) == 'o') {
        int k = -1;
        if (v.vowel(i - 1) && v.at(i - 1) != 'a')
            k = i - 2;
        else if (v.spellsBefore(i, "ea"))
            k = i - 3;
        if (k >= 0 && k == v.morphBegin() && v.at(k) && !v.vowel(k) && v.write("z")) return true;
    }
    // 18. A final -se after au, ai, oa, oi, ee, eeo, e or i after a consonant: z (cause, raise, noise, these,
    // wise).
    if (v.at(i + 1) == 'e' && v.endsAt(i + 2)) {
        for (const char* vowels : {"au", "ai", "oa", "oi", "ee", "oee", "e", "i"}) {
            const int n = static_cast<int>(std::char_traits<char>::length(vowels));
            if (v.spellsBefore(i, vowels, true) && v.across(i - n - 1) && !v.vowel(i - n - 1, true)) {
                if (v.write("z")) return true;
                break;
            }
        }
    }
    // 19. -stle after a vowel: the listed words leave the t silent (castle, whistle).
    if (!v.endsAt(i + 1) && v.vowel(i - 1) && v.at(i + 1) == 't' && v.spells(i + 2, "le") && v.endsAt(i + 4)) {
        if (v.inList(kListSilentT)) v.extendTo(i + 2);
        return false;
    }
    // 20. -sten, -scen: s over both letters (listen, fasten).
    if (v.oneOf(i + 1, "tc") && v.spells(i + 2, "en") && v.endsAt(i + 4)) {
        v.extendTo(i + 2);
        return false;
    }
    // 21. A final -sy after a voiced consonant: z (clumsy, whimsy).
    if (afterVoicedConsonant(s, v) && v.at(i + 1) == 'y' && v.endsAt(i + 2) && v.write("z")) return true;
    // 22. s l vowel m: z (Islam).
    if (i > v.morphBegin() && !v.consonant(i - 1) && v.at(i + 1) == 'l' && v.vowel(i + 2) && v.at(i + 3) == 'm' &&
        v.write("z"))
        return true;
    // 23. sz: s; a final szcz leaves both silent.
    if (v.at(i + 1) == 'z') {
        v.extendTo(i + 2);
        if (v.spells(i + 2, "cz") && v.endsAt(i + 4)) {
            silent = true;
            return true;
        }
        return false;
    }
    // 24. A final s of a French spelling is silent.
    if (getShortVar(s, ltss::word_orthography) == 3 && v.e() == v.morphEnd()) {
        silent = true;
        return true;
    }
    return false;
}

}  // namespace

int lts_consonant_15(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        bool silent = false;
        if (sStatements(v, silent)) return true;
        // 25. The default s, unless a phone was written.
        if (letterPhoneFollows(v.state())) return true;
        return v.write("s");
    });
}
