// Stress placement of English roots: counting syllables back from the root's last-vowel syllable (plain and
// alternating), the heavy-syllable test, the penultimate and default placements, the test for a secondary
// stress on the root's last syllable, syllable_unstress and the morph onset test; and the syllable helpers
// that the other stress sources share.
#include <cstring>

#include "tts/program/rule_authoring.h"
#include "stress_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::stress;
using namespace tts::runtime;

namespace tts::program::pron::stress {

std::int32_t phone(const char* name)
{
    const std::int32_t c = phoneCode(name);
    return c < 0 ? 0 : c;
}

bool isVowelPhone(TokenNode* p)
{
    static const std::int32_t vow = valueCode("phone", "class", "vow");
    return p && fieldOf(kPhone, p, field::phone::class_) == vow;
}
bool isConsonantPhone(TokenNode* p)
{
    static const std::int32_t con = valueCode("phone", "class", "con");
    return p && fieldOf(kPhone, p, field::phone::class_) == con;
}
bool isGlidePhone(TokenNode* p)
{
    static const std::int32_t glide = valueCode("phone", "class", "glide");
    return p && fieldOf(kPhone, p, field::phone::class_) == glide;
}
bool isReducedPhone(TokenNode* p)
{
    static const std::int32_t red = valueCode("phone", "manner_of_artic", "red");
    return p && fieldOf(kPhone, p, field::phone::manner_of_artic) == red;
}

bool sameSyllablePoint(SyncMark* a, SyncMark* b) { return a && b && samePoint(a, b, kSyllable); }

Syl lastVowelSyllable(RuleState* s, SyncMark* limit)
{
    Syl out;
    TypedValue lim = pointerValueOf(limit), a = pointerValueOf(nullptr), b = pointerValueOf(nullptr);
    if (!limit || phone_class_span(s, &lim, &a, &b) != kRuleSuccess) return out;
    out.start = a.value.pointer;
    out.end = b.value.pointer;
    out.token = nextToken(out.start, kSyllable);
    if (!out.start || !out.end) out.token = nullptr;
    return out;
}

Syl syllableBefore(SyncMark* m, bool inMorph)
{
    Syl out;
    if (!m || boundaryAt(backOverMarks(m, kSyllable), kSyllable, kWord)) return out;
    if (inMorph && boundaryAt(backOverMarks(m, kSyllable), kSyllable, kMorph)) return out;
    TokenNode* t = prevToken(m, kSyllable);
    if (!t) return out;
    out.token = t;
    out.start = before(t);
    out.end = after(t);
    return out;
}

Syl syllableAfter(SyncMark* m, bool inMorph)
{
    Syl out;
    if (!m) return out;
    SyncMark* at = overMarks(m, kSyllable);
    TokenNode* t = tokenAfter(at, kSyllable);
    if (!t) return out;
    (void)inMorph;
    out.token = t;
    out.start = before(t);
    out.end = after(t);
    return out;
}

std::int32_t nameAfter(SyncMark* m)
{
    TokenNode* t = m ? nextToken(m, kSyllable) : nullptr;
    return t ? nameOf(kSyllable, t) : -1;
}
std::int32_t nameBefore(SyncMark* m)
{
    TokenNode* t = m ? prevToken(m, kSyllable) : nullptr;
    return t ? nameOf(kSyllable, t) : -1;
}

bool atOrAfter(SyncMark* m, SyncMark* from)
{
    for (SyncMark* x = m; x;) {
        if (sameSyllablePoint(x, from)) return true;
        Syl b = syllableBefore(x);
        if (!b) return false;
        x = b.start;
    }
    return false;
}

int insertSyllable(RuleState* s, SyncMark* a, SyncMark* b, std::int16_t n)
{
    if (!a || !b) return kRuleFailed;
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b), v = shortValueOf(n);
    return syllable_insert(s, &x, &y, &v);
}

int writeName(RuleState* s, SyncMark* a, SyncMark* b, std::int16_t n)
{
    if (!a || !b) return kRuleFailed;
    const std::uint8_t list[2] = {static_cast<std::uint8_t>((n >> 8) & 0xFF), static_cast<std::uint8_t>(n & 0xFF)};
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    return rtWriteValueListInWindow(s, kSyllable, 2, list, 0) == 0 ? kRuleSuccess : kRuleFailed;
}

void fromEnd(RuleState* s, std::int16_t n, std::int16_t k)
{
    TypedValue nv = shortValueOf(n), kv = shortValueOf(k);
    stress_from_end(s, &nv, &kv);
}
void fromEndAlternating(RuleState* s, std::int16_t n, std::int16_t k)
{
    TypedValue nv = shortValueOf(n), kv = shortValueOf(k);
    stress_from_end_alternating(s, &nv, &kv);
}

LetterView rootView(RuleState* s)
{
    pointerValue(s, spv::letter_start) = rootStart(s);
    pointerValue(s, spv::letter_end) = rootStart(s);
    return LetterView(s);
}

}  // namespace tts::program::pron::stress

namespace {

constexpr std::uint8_t kWordSet[1] = {kWord};
constexpr std::uint8_t kWordMorphSet[2] = {kWord, kMorph};

std::int16_t opposite(std::int16_t n) { return n == 1 ? std::int16_t{2} : std::int16_t{1}; }

// The end of the root's first syllable (from morph_start forward over one syllable token), or none.
SyncMark* firstSyllableEnd(RuleState* s)
{
    Syl f = syllableAfter(rootStart(s));
    return f ? f.end : nullptr;
}

// Word lists of the final-syllable test: roots whose last syllable never takes the secondary name, and roots
// whose last syllable always does.
constexpr int kNoFinalSecondaryList = 441;
constexpr int kFinalSecondaryList = 440;

// Phones of the heavy-syllable test and of the final-syllable test, by inventory name.
//   rhotic vowel pair of statement 1 ("er" closing a syllable before a consonant and "-ia"/"-io");
//   (a): the r that a vowel is read through; the lax vowels that leave an open syllable light.
struct HeavyPhones {
    std::int32_t pairFirst, pairSecond, r, lax1, lax2, lax3;
    std::int32_t light[7];
    std::int32_t hiatusFirst;
};
const HeavyPhones& heavyPhones()
{
    static const HeavyPhones h{phone("E"),
                               phone("r"),
                               phone("r"),
                               phone("I"),
                               phone("E"),
                               phone("U"),
                               {phone("@"), phone("A"), phone("I"), phone("E"), phone("U"), phone("x"), phone("X")},
                               phone("i")};
    return h;
}

bool isOneOf(std::int32_t code, const std::int32_t* set, int n)
{
    for (int i = 0; i < n; ++i)
        if (set[i] == code) return true;
    return false;
}

// The inp letters after m (forward over letter marks), as ASCII, up to n of them.
int lettersFrom(SyncMark* m, char* out, int n)
{
    int k = 0;
    Walk w{m, kInp, true, kWord};
    while (k < n) {
        TokenNode* t = w.step();
        if (!t) break;
        const char c = inpLetter(nameOf(kInp, t));
        out[k++] = c ? c : '?';
    }
    return k;
}

bool consonantLetter(char c) { return c >= 'a' && c <= 'z' && !std::strchr("aeiou", c); }

}  // namespace

int stress_from_end(RuleState* state, RulePtr nArg, RulePtr kArg)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        std::int16_t n = nArg->half;
        const std::int16_t k = kArg->half;
        Syl named = lastVowelSyllable(s, rootEnd(s));
        if (!named) return int{kRuleSuccess};
        for (int i = 0; i < k; ++i) {
            Syl b = syllableBefore(named.start);
            if (!b) break;
            named = b;
        }
        insertSyllable(s, named.start, named.end, n);
        if (sameSyllablePoint(named.start, firstSyllableEnd(s))) {
            if (n == 2) writeName(s, rootStart(s), named.start, 1);
            return int{kRuleSuccess};
        }
        if (sameSyllablePoint(named.start, rootStart(s))) {
            if (n == 1) writeName(s, named.start, named.end, 1);
            return int{kRuleSuccess};
        }
        n = opposite(n);
        if (getShortVar(s, ssv::vowel_count) - k <= 2) return int{kRuleSuccess};
        Syl s1 = syllableBefore(named.start);
        Syl s2 = s1 ? syllableBefore(s1.start) : Syl{};
        if (!s2) return int{kRuleSuccess};
        TypedValue between = pointerValueOf(s2.end);
        if (heavy_syllable_test(s, &between) == kRuleSuccess) {
            insertSyllable(s, s2.start, s2.end, n);
            return int{kRuleSuccess};
        }
        Syl s3 = syllableBefore(s2.start);
        if (s3 && atOrAfter(s3.start, rootStart(s)))
            insertSyllable(s, s3.start, s3.end, n);
        else
            insertSyllable(s, s2.start, s2.end, n);
        return int{kRuleSuccess};
    });
}

int stress_from_end_alternating(RuleState* state, RulePtr nArg, RulePtr kArg)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 2, kWordMorphSet);
        std::int16_t n = nArg->half;
        const std::int16_t k = kArg->half;
        Syl named = lastVowelSyllable(s, rootEnd(s));
        if (!named) return int{kRuleSuccess};
        for (int i = 0; i < k; ++i) {
            if (sameSyllablePoint(named.start, rootStart(s))) break;
            Syl b = syllableBefore(named.start, true);
            if (!b) break;
            named = b;
        }
        insertSyllable(s, named.start, named.end, n);
        if (sameSyllablePoint(named.start, firstSyllableEnd(s))) {
            if (n == 2) writeName(s, rootStart(s), named.start, 1);
            return int{kRuleSuccess};
        }
        n = opposite(n);
        SyncMark* l = named.start;
        while (l && !sameSyllablePoint(l, rootStart(s))) {
            Syl one = syllableBefore(l, true);
            if (!one || sameSyllablePoint(one.start, rootStart(s))) break;  // one syllable left before l
            Syl two = syllableBefore(one.start, true);
            if (!two) break;
            insertSyllable(s, two.start, two.end, n);
            n = 2;
            if (sameSyllablePoint(two.start, rootStart(s))) break;
            l = two.start;
        }
        return int{kRuleSuccess};
    });
}

int heavy_syllable_test(RuleState* state, RulePtr p)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* P = markOf(p);
        if (!P) return int{kRuleFailed};
        const HeavyPhones& h = heavyPhones();
        TokenNode* before1 = phoneBefore(P);
        TokenNode* before2 = before1 ? phoneBefore(before(before1)) : nullptr;
        TokenNode* after1 = phoneAfter(P);
        // 1: "er" closing the syllable before a consonant and the letters "io" or "ia" (the stressed
        // syllable of "-erior", "-eria").
        if (before1 && before2 && nameOf(kPhone, before2) == h.pairFirst && nameOf(kPhone, before1) == h.pairSecond &&
            isConsonantPhone(after1)) {
            char l[2];
            if (lettersFrom(after(after1), l, 2) == 2 && l[0] == 'i' && (l[1] == 'o' || l[1] == 'a'))
                return int{kRuleSuccess};
        }
        // 2: a doubled consonant letter after P closes the syllable, unless it is "ss" or the pair is read
        // with a following e as one sound ("-lle").
        {
            char l[3];
            const int got = lettersFrom(P, l, 3);
            if (got >= 2 && !(l[0] == 's' && l[1] == 's') && consonantLetter(l[0]) && l[0] == l[1] &&
                !(got == 3 && l[2] == 'e'))
                return int{kRuleSuccess};
        }
        // 3: an open syllable with a lax or reduced vowel is light.
        TokenNode* v = before1;
        if (v && nameOf(kPhone, v) == h.r) v = phoneBefore(before(v));
        if (v) {
            const std::int32_t c = nameOf(kPhone, v);
            if (c == h.lax1 || c == h.lax2 || c == h.lax3 || isReducedPhone(v)) return int{kRuleFailed};
        }
        if (before1 && isOneOf(nameOf(kPhone, before1), h.light, 7)) return int{kRuleFailed};
        // 4, 5: a vowel meeting a vowel (hiatus) is no closed syllable.
        if (isVowelPhone(before1) && isVowelPhone(after1)) return int{kRuleFailed};
        if (isVowelPhone(before1) && isVowelPhone(before2)) return int{kRuleFailed};
        // 6: no phone before P; an i before "r" and a vowel is read open.
        if (!before1) return int{kRuleSuccess};
        if (nameOf(kPhone, before1) == h.hiatusFirst && after1 && nameOf(kPhone, after1) == h.r &&
            isVowelPhone(phoneAfter(after(after1))))
            return int{kRuleFailed};
        return int{kRuleSuccess};
    });
}

int penultimate_stress(RuleState* state)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        fromEnd(s, 1, 1);
        Syl last = lastVowelSyllable(s, rootEnd(s));
        if (last && final_secondary_test(s) == kRuleSuccess) writeName(s, last.start, last.end, 2);
        return int{kRuleSuccess};
    });
}

int default_stress(RuleState* state)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        Syl last = lastVowelSyllable(s, rootEnd(s));
        if (!last) return int{kRuleSuccess};
        if (getShortVar(s, ssv::root_syllable_count) == 2) {
            insertSyllable(s, rootStart(s), firstSyllableEnd(s), 1);
        } else {
            TypedValue y = pointerValueOf(last.start);
            if (heavy_syllable_test(s, &y) == kRuleSuccess)
                fromEndAlternating(s, 1, 1);
            else
                fromEndAlternating(s, 1, 2);
        }
        last = lastVowelSyllable(s, rootEnd(s));
        if (last && final_secondary_test(s) == kRuleSuccess) writeName(s, last.start, last.end, 2);
        return int{kRuleSuccess};
    });
}

namespace {

// Final-syllable endings that keep a secondary stress (read from the pronouncing dictionary's marks: the
// last syllable of "celebrate", "realize", "satellite", "telephone", "anecdote", "attitude" ... carries 2).
// `before`: 'v' a vowel letter before the ending, 'c' a consonant letter, 0 anything; `unless`: an ending
// that, standing before, excludes the match.
struct FinalEnding {
    const char* letters;
    char before;
    const char* unless;
};
constexpr FinalEnding kFinalEndings[] = {
    {"ite", 'c', nullptr},
    {"ide", 0, nullptr},
    {"ude", 0, nullptr},
    {"ute", 'c', nullptr},
    {"one", 'c', "ph"},
    {"ote", 0, nullptr},
    {"ode", 0, nullptr},
    {"ope", 0, nullptr},
    {"ane", 'c', nullptr},
    {"ade", 'c', nullptr},
    {"ize", 0, nullptr},
    {"yze", 0, nullptr},
    {"yte", 0, nullptr},
    {"ene", 'c', nullptr},
    {"phone", 0, nullptr},
    {"scope", 0, nullptr},
    {"cule", 0, nullptr},
    {"oid", 0, nullptr},
    {"ism", 0, nullptr},
    {"ise", 'c', "w"},
    {"ect", 0, nullptr},
    {"ict", 0, nullptr},
    {"ain", 'c', nullptr},
    {"oon", 0, nullptr},
    {"eer", 0, nullptr},
    {"graph", 0, nullptr},
    {"gram", 0, nullptr},
    {"ware", 0, nullptr},
    // A last syllable with a long vowel or a diphthong closed by its consonants, as the second part of a
    // compound the lexicon did not split ("childhood", "midnight", "downtown", "forehead", "farmhouse",
    // "dislike", "notebook", "layout", "bedroom", "mistake", "background", "stampede", "embank",
    // "armchair", "pastime", "keyboard", "landmark", "proceed", "plateau", "canteen", "Rockwell",
    // "flashback", "Glendale", "township"). Each ending was kept where the pronouncing dictionary marks the
    // last syllable stressed in four words of five or more.
    {"ood", 0, nullptr},
    {"ight", 0, nullptr},
    {"own", 'c', nullptr},
    {"ead", 'c', nullptr},
    {"ouse", 0, nullptr},
    {"ike", 0, nullptr},
    {"ook", 0, nullptr},
    {"out", 'c', nullptr},
    {"oom", 0, nullptr},
    {"ake", 'c', nullptr},
    {"ound", 0, nullptr},
    {"eed", 0, nullptr},
    {"ank", 'c', nullptr},
    {"air", 'c', nullptr},
    {"ime", 'c', nullptr},
    {"oard", 0, nullptr},
    {"ark", 'c', nullptr},
    {"eau", 0, nullptr},
    {"een", 'c', nullptr},
    {"well", 0, nullptr},
    {"back", 0, nullptr},
    {"dale", 0, nullptr},
    {"ship", 0, nullptr},
};

bool endingMatches(const LetterView& v, const FinalEnding& e)
{
    const int end = v.morphEnd();
    if (!v.spellsBefore(end, e.letters)) return false;
    const int at = end - static_cast<int>(std::strlen(e.letters));
    if (e.before == 'v' && !v.vowel(at - 1)) return false;
    if (e.before == 'c' && !v.consonant(at - 1)) return false;
    if (e.unless && v.spellsBefore(at, e.unless)) return false;
    return true;
}

// The decision of final_secondary_test over the root's letters and phones; -1 undecided by the letters.
bool finalSecondary(RuleState* s)
{
    if (getShortVar(s, ssv::classical_origin) == 1) return true;
    LetterView v = rootView(s);
    if (!v.valid()) return false;
    const int end = v.morphEnd();
    if (getShortVar(s, ssv::word_orthography) == 2 && v.spellsBefore(end, "dor")) return true;
    if (v.inList(kNoFinalSecondaryList)) return false;
    // 4: the root's last vowel is reduced.
    Walk back{rootEnd(s), kPhone, false, kMorph, true};
    for (TokenNode* p = back.step(); p; p = back.step()) {
        if (!isVowelPhone(p)) continue;
        if (isReducedPhone(p)) return false;
        break;
    }
    if (v.inList(kFinalSecondaryList)) return true;
    const std::int16_t count = getShortVar(s, ssv::root_syllable_count);
    // 6: "-ate" after an unstressed syllable ("celebrate", "dedicate").
    if (v.spellsBefore(end, "ate") && count >= 3) {
        SyncMark* last = pointerValue(s, spv::last_syllable_end);
        Syl lastSyl = syllableBefore(last);
        Syl before = lastSyl ? syllableBefore(lastSyl.start) : Syl{};
        if (before && nameOf(kSyllable, before.token) == 0) return true;
    }
    // 7: "-ify" ("classify"; "edify" after a vowel or l is left to the patterns).
    if (v.spellsBefore(end, "ify") && (count >= 3 || (!v.vowel(end - 4) && v.at(end - 4) != 'l'))) return true;
    // 8: a final diphthong aɪ, or aɪ and one consonant other than the coronals t, d, s, z, n.
    TokenNode* lastPhone = prevToken(rootEnd(s), kPhone);
    const std::int32_t ai = phone("Y");
    if (lastPhone && nameOf(kPhone, lastPhone) == ai) return true;
    if (lastPhone && isConsonantPhone(lastPhone)) {
        const std::int32_t c = nameOf(kPhone, lastPhone);
        const bool coronal =
            c == phone("t") || c == phone("d") || c == phone("s") || c == phone("z") || c == phone("n");
        TokenNode* pb = phoneBefore(before(lastPhone));
        if (!coronal && pb && nameOf(kPhone, pb) == ai) return true;
    }
    // 9: "-ine" before a suffix other than -s, -ly, -ess and -ed ("feminine" + "ity").
    if (v.spellsBefore(end, "ine") && v.across(end) != 0 && !v.spells(end, "s", true) && !v.spells(end, "ly", true) &&
        !v.spells(end, "ess", true) && !v.spells(end, "ed", true))
        return false;
    // 10: "-on" after r, l, or d after a vowel ("baron", "melon", "radon") stays unstressed.
    if (v.spellsBefore(end, "on")) {
        const char c = v.at(end - 3);
        if (c == 'r' || c == 'l' || (c == 'd' && v.vowel(end - 4))) return false;
    }
    for (const FinalEnding& e : kFinalEndings)
        if (endingMatches(v, e)) return true;
    return false;
}

}  // namespace

int final_secondary_test(RuleState* state)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 2, kWordMorphSet);
        return finalSecondary(s) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

int syllable_unstress(RuleState* state, RulePtr p)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        Syl syl = syllableAfter(markOf(p));
        if (!syl || nameOf(kSyllable, syl.token) == 1) return int{kRuleFailed};
        TypedValue a = pointerValueOf(syl.start), b = pointerValueOf(syl.end);
        rtSetWindow(s, &a, &b);
        rtSetShortFieldInWindow(s, kSyllable, field::name, 0, 0);
        return int{kRuleSuccess};
    });
}

namespace {

// Morph beginnings before which a final "-ose" is read with z ("chose", "those", "suppose", "oppose"); '+' is
// a doubled consonant letter ("appose", "oppose", "suppose").
constexpr const char* kOnsets[] = {"ch", "th",  "wh", "ho", "no",  "ro", "lo", "po",  "pro",   "aro",   "ex",   "com",
                                   "im", "dis", "de", "re", "jux", "a+", "o+", "su+", "inter", "trans", "unpo", "fro"};

bool onsetMatches(const char* letters, const char* onset)
{
    int i = 0;
    for (const char* c = onset; *c; ++c, ++i) {
        if (*c == '+') {
            if (!consonantLetter(letters[i]) || letters[i + 1] != letters[i]) return false;
            continue;
        }
        if (letters[i] != *c) return false;
    }
    return true;
}

}  // namespace

int morph_onset_test(RuleState* state)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        char letters[8] = {};
        lettersFrom(rootStart(s), letters, 7);
        for (const char* onset : kOnsets)
            if (onsetMatches(letters, onset)) return int{kRuleSuccess};
        return int{kRuleFailed};
    });
}
