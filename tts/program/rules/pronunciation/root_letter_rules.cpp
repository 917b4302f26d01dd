// Letter rules of a root once its stress is known: a stressed i before a vowel or opening a root is the
// diphthong aɪ ("lion", "icon"), a root-final y after a consonant in a stressed last syllable is aɪ ("deny"),
// and an unstressed u after a stressed syllable palatalises the consonant before it or takes a glide
// ("statue", "procedure", "value", "manual", "argue", "measure").
//
// Each rule works on one letter, X and Y the marks before and after it; the letter's phones lie between
// them. A rule that rewrites the phones succeeds; the driver then gives the new phones the stress the
// letter's first phone had.
#include "tts/program/rule_authoring.h"
#include "stress_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::stress;
using namespace tts::runtime;

namespace {

constexpr std::uint8_t kWordSet[1] = {kWord};
constexpr std::uint8_t kMorphSet[1] = {kMorph};

// The letters the driver dispatches on: the weak-syllable u, the stressed i, the final y.
constexpr char kWeakLetter = 'u';
constexpr char kStressedLetter = 'i';
constexpr char kFinalLetter = 'y';

char letterOf(TokenNode* t) { return t ? inpLetter(nameOf(kInp, t)) : 0; }
bool isVowelLetter(TokenNode* t)
{
    static const std::int32_t vow = valueCode("inp", "letter_type", "vowel");
    return t && fieldOf(kInp, t, field::inp::letter_type) == vow;
}
bool isConsonantLetter(TokenNode* t)
{
    static const std::int32_t con = valueCode("inp", "letter_type", "consonant");
    return t && fieldOf(kInp, t, field::inp::letter_type) == con;
}

// The letter marks of m's cluster: the inp mark there, or m.
SyncMark* letterMark(SyncMark* m)
{
    SyncMark* x = m ? markAt(m, kPhone, kInp) : nullptr;
    return x ? x : m;
}

// The letters of the morph after (before) m, nearest first, up to n of them.
int lettersAfter(SyncMark* m, TokenNode** out, int n)
{
    Walk w{letterMark(m), kInp, true, kMorph, true};
    int k = 0;
    for (TokenNode* t = w.step(); t && k < n; t = w.step()) out[k++] = t;
    return k;
}
int lettersBefore(SyncMark* m, TokenNode** out, int n)
{
    Walk w{letterMark(m), kInp, false, kMorph, true};
    int k = 0;
    for (TokenNode* t = w.step(); t && k < n; t = w.step()) out[k++] = t;
    return k;
}
bool spellsAfter(SyncMark* m, const char* text)
{
    TokenNode* l[8];
    const int n = static_cast<int>(std::char_traits<char>::length(text));
    if (lettersAfter(m, l, n) != n) return false;
    for (int i = 0; i < n; ++i)
        if (letterOf(l[i]) != text[i]) return false;
    return true;
}
// The letters before m spell `text` in reading order.
bool spellsBefore(SyncMark* m, const char* text)
{
    TokenNode* l[8];
    const int n = static_cast<int>(std::char_traits<char>::length(text));
    if (lettersBefore(m, l, n) != n) return false;
    for (int i = 0; i < n; ++i)
        if (letterOf(l[i]) != text[n - 1 - i]) return false;
    return true;
}
// No letter of the morph lies before m.
bool morphFirst(SyncMark* m)
{
    TokenNode* l[1];
    return lettersBefore(m, l, 1) == 0;
}
// Only consonant letters lie between the morph start and m.
bool onlyConsonantsBefore(SyncMark* m)
{
    Walk w{letterMark(m), kInp, false, kMorph, true};
    for (TokenNode* t = w.step(); t; t = w.step())
        if (!isConsonantLetter(t)) return false;
    return true;
}

// The phones between x and y (x and y on the phone stream).
int phonesBetween(SyncMark* x, SyncMark* y, TokenNode** out, int n)
{
    int k = 0;
    SyncMark* m = x;
    while (k < n && m && !samePoint(m, y, kPhone)) {
        TokenNode* p = tokenAfter(overMarks(m, kPhone), kPhone);
        if (!p) break;
        out[k++] = p;
        m = after(p);
    }
    return k;
}

bool named(TokenNode* p, const char* name) { return p && nameOf(kPhone, p) == phone(name); }

// The syllable mark at or before m inside the word.
SyncMark* syllableMarkAtOrBefore(SyncMark* m)
{
    for (SyncMark* x = m; x;) {
        if (SyncMark* at = markAt(x, kPhone, kSyllable)) return at;
        if (SyncMark* at = markAt(x, kInp, kSyllable)) return at;
        TokenNode* p = tokenBefore(backOverMarks(x, kPhone), kPhone);
        if (!p || boundaryAt(before(p), kPhone, kWord)) return markAt(p ? before(p) : x, kPhone, kSyllable);
        x = before(p);
    }
    return nullptr;
}

}  // namespace

// A stressed i, the only phone of its letter and in a word of more than one vowel, is the diphthong aɪ:
// before a vowel other than the full ɑ of -ia words ("lion", "diet", "trial", "giant"; not "Maria",
// "Armenia"), not between n and a ("Lithuanian", "Pennsylvanian"), not in "Fiat", not in a root of i and one vowel letter
// ("via"), nor before eu or au ("lieu"); or opening a root before a consonant and a vowel ("icon", "ivy",
// "idol"; not before m, t, di-/de- and o, or sab: "image", "Italy", "idiot", "Isabel").
int stressed_vowel_letter_rule(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SyncMark* X = markOf(x);
        SyncMark* Y = markOf(y);
        if (getShortVar(s, ssv::vowel_count) == 1) return int{kRuleFailed};
        TokenNode* ph[3];
        if (phonesBetween(X, Y, ph, 3) != 1) return int{kRuleFailed};
        if (!isVowelPhone(ph[0]) || fieldOf(kPhone, ph[0], field::phone::stress) == 0) return int{kRuleFailed};
        TokenNode* before1[1];
        TokenNode* after3[3];
        const bool hasBefore = lettersBefore(X, before1, 1) == 1;
        const int afterCount = lettersAfter(Y, after3, 3);
        const char prev = hasBefore ? letterOf(before1[0]) : 0;
        const bool prevFirst = hasBefore && morphFirst(before(before1[0]));
        // 3. A consonant opening the morph before the letter and "at" after it ("Fiat").
        if (hasBefore && isConsonantLetter(before1[0]) && prevFirst && spellsAfter(Y, "at")) return int{kRuleFailed};
        const std::int16_t orthography = getShortVar(s, ssv::word_orthography);
        if (orthography != 0 && orthography != 1) return int{kRuleFailed};
        TokenNode* next = boundaryAt(Y, kPhone, kMorph) ? nullptr : tokenAfter(overMarks(Y, kPhone), kPhone);
        const char a1 = afterCount > 0 ? letterOf(after3[0]) : 0;
        const char a2 = afterCount > 1 ? letterOf(after3[1]) : 0;
        bool a = isVowelPhone(next) && !named(next, "a");
        a = a && !(prev == 'n' && a1 == 'a');
        a = a && !(prev == 'f' && prevFirst && spellsAfter(Y, "at"));
        a = a && !(onlyConsonantsBefore(X) && afterCount == 1 && isVowelLetter(after3[0]));
        a = a && !((a1 == 'e' || a1 == 'a') && a2 == 'u');
        bool b = false;
        if (!a && morphFirst(X) && afterCount >= 2 && isConsonantLetter(after3[0]) && isVowelLetter(after3[1])) {
            const char a3 = afterCount > 2 ? letterOf(after3[2]) : 0;
            b = a1 != 'm' && a1 != 't' && !(a1 == 'd' && (a2 == 'i' || a2 == 'e') && a3 == 'o') &&
                !spellsAfter(Y, "sab");
        }
        if (!a && !b) return int{kRuleFailed};
        return writePhoneNames(s, X, Y, "Y") ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

// A root-final y after a consonant, opening a stressed syllable after an unstressed one, is aɪ ("deny",
// "apply", "July").
int final_letter_rule(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* X = markOf(x);
        SyncMark* Y = markOf(y);
        if (getShortVar(s, ssv::vowel_count) == 1) return int{kRuleFailed};
        TokenNode* after1[1];
        TokenNode* before1[1];
        if (lettersAfter(Y, after1, 1) != 0) return int{kRuleFailed};
        if (lettersBefore(X, before1, 1) != 1 || !isConsonantLetter(before1[0])) return int{kRuleFailed};
        SyncMark* B = syllableMarkAtOrBefore(X);
        if (!B || nameBefore(B) != 0) return int{kRuleFailed};
        const std::int32_t here = nameAfter(B);
        if (here <= 0) return int{kRuleFailed};
        return writePhoneNames(s, X, Y, "Y") ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

// An unstressed u written as tense u, in a syllable after a stressed one and not opening the root:
// after t or d the consonant and the vowel's onset are ch or j ("statue", "virtue", "procedure"); after l or
// n a glide joins them ("value", "manual", "strenuous"); after another stop or after m, f, v the glide
// stands before the vowel ("argue", "formula"); and, when the letters decide instead, s before -ure is zh
// ("measure", "closure") and t before u and a vowel is ch ("actual", "mutual"). Not before one final
// consonant ("campus"), nor between a consonant and two consonants ("August"), nor after "ang"
// ("language"). Y is moved to the end of what the rule rewrote.
int weak_syllable_letter_rule(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SyncMark* X = markOf(x);
        SyncMark* Y = markOf(y);
        if (getShortVar(s, ssv::vowel_count) == 1) return int{kRuleFailed};
        SyncMark* Xp = markAt(X, kInp, kPhone) ? markAt(X, kInp, kPhone) : X;
        TokenNode* weak = tokenAfter(overMarks(Xp, kPhone), kPhone);
        if (!named(weak, "u") || fieldOf(kPhone, weak, field::phone::stress) != 0) return int{kRuleFailed};
        if (englishDialect(s) && onlyConsonantsBefore(X)) return int{kRuleFailed};
        TokenNode* l[3];
        const int n = lettersAfter(Y, l, 3);
        if (n == 1 && isConsonantLetter(l[0])) return int{kRuleFailed};
        TokenNode* prevPhone = phoneBefore(before(weak));
        TokenNode* n1 = phoneAfter(after(weak));
        TokenNode* n2 = n1 ? phoneAfter(after(n1)) : nullptr;
        if (isConsonantPhone(prevPhone) && !named(prevPhone, "n") && isConsonantPhone(n1) && isConsonantPhone(n2))
            return int{kRuleFailed};
        if (spellsBefore(X, "ang")) return int{kRuleFailed};
        // 6. The syllable of the u is unstressed after a stressed one (or secondary after a primary).
        SyncMark* B = syllableMarkAtOrBefore(X);
        if (!B) return int{kRuleFailed};
        const std::int32_t here = nameAfter(B), back = nameBefore(B);
        if (!((here == 0 && back > 0) || (here == 2 && back == 1))) return int{kRuleFailed};
        y->value.pointer = Y = after(weak);
        TokenNode* lb[1];
        const char prevLetter = lettersBefore(X, lb, 1) == 1 ? letterOf(lb[0]) : 0;
        const bool lastLetter = n == 0;
        const bool finalE = n == 1 && letterOf(l[0]) == 'e';
        // 7. At a phone mark: a stop, m, f or v before the u, or a vowel and l or n.
        static const std::int32_t stop = valueCode("phone", "manner_of_artic", "stop");
        SyncMark* M = nullptr;
        if (prevPhone && fieldOf(kPhone, prevPhone, field::phone::manner_of_artic) == stop &&
            isConsonantPhone(prevPhone))
            M = before(prevPhone);
        else if (named(prevPhone, "m") || named(prevPhone, "f") || named(prevPhone, "v"))
            M = before(prevPhone);
        else if ((named(prevPhone, "l") || named(prevPhone, "n")) && !isConsonantPhone(phoneBefore(before(prevPhone))))
            M = before(before(prevPhone) ? phoneBefore(before(prevPhone)) : prevPhone);
        SyncMark* W = before(weak);
        if (M && markPasses(Xp, kPhone) && (finalE || !lastLetter)) {
            if (prevLetter == 't' && !named(prevPhone, "l") && !named(prevPhone, "n")) {
                writePhoneNames(s, before(prevPhone), W, "C");
                return int{kRuleSuccess};
            }
            if (prevLetter == 'd' && !named(prevPhone, "l") && !named(prevPhone, "n")) {
                writePhoneNames(s, before(prevPhone), W, "J");
                return int{kRuleSuccess};
            }
            if ((englishDialect(s) && named(prevPhone, "l")) || named(prevPhone, "n")) {
                // The consonant stays; the glide follows it.
                const char* t = named(prevPhone, "l") ? "l y" : "n y";
                if (B && samePoint(B, W, kPhone)) {
                    // The consonant closes the syllable before: the glide alone opens this one.
                    writePhoneNames(s, W, Y, "y u");
                } else {
                    writePhoneNames(s, before(prevPhone), W, t);
                }
                return int{kRuleSuccess};
            }
            // The glide before the vowel (the window over the vowel takes both).
            writePhoneNames(s, W, Y, "y u");
            return int{kRuleSuccess};
        }
        // 8. From the letters.
        if (prevLetter == 's' && !spellsBefore(X, "ss") && spellsAfter(X, "ure") && n == 2) {
            TokenNode* sp = prevPhone;
            if (sp) writePhoneNames(s, before(sp), after(sp), "Z");
            return int{kRuleSuccess};
        }
        if (prevLetter == 't' && n >= 1 &&
            (letterOf(l[0]) == 'a' || letterOf(l[0]) == 'o' || letterOf(l[0]) == 'e' || letterOf(l[0]) == 'i') &&
            here == 0 && prevPhone) {
            writePhoneNames(s, before(prevPhone), after(prevPhone), "C");
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}

int root_letter_rules(RuleState* state)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 0, nullptr);
        SyncMark* start = rootStart(s);
        SyncMark* end = rootEnd(s);
        if (!start || !end) return int{kRuleSuccess};
        TypedValue X = pointerValueOf(overMarks(letterMark(start), kInp)), Yv = pointerValueOf(nullptr);
        declareLocal(s, &X);
        declareLocal(s, &Yv);
        SyncMark* limit = overMarks(letterMark(end), kInp);
        while (X.value.pointer && !samePoint(X.value.pointer, limit, kInp)) {
            TokenNode* letter = tokenAfter(overMarks(X.value.pointer, kInp), kInp);
            if (!letter) break;
            Yv.value.pointer = after(letter);
            SyncMark* Xp = markAt(X.value.pointer, kInp, kPhone);
            TokenNode* first = Xp ? tokenAfter(overMarks(Xp, kPhone), kPhone) : nullptr;
            const std::int16_t stress =
                first ? static_cast<std::int16_t>(fieldOf(kPhone, first, field::phone::stress)) : std::int16_t{0};
            const char c = letterOf(letter);
            bool done = false;
            TypedValue y = Yv;
            if (c == kWeakLetter)
                done = weak_syllable_letter_rule(s, &X, &y) == kRuleSuccess;
            else if (c == kStressedLetter)
                done = stressed_vowel_letter_rule(s, &X, &y) == kRuleSuccess;
            else if (c == kFinalLetter)
                done = final_letter_rule(s, &X, &y) == kRuleSuccess;
            if (done && first) setShortField(s, kPhone, field::phone::stress, X.value.pointer, y.value.pointer, stress);
            // The walk goes on after the letter.
            TokenNode* now = tokenAfter(overMarks(X.value.pointer, kInp), kInp);
            if (!now) break;
            X.value.pointer = after(now);
        }
        return int{kRuleSuccess};
    });
}
