// The phone pass over an English word once its stress is known: the vowels of weakest words, an unstressed
// liquid moved into the stressed syllable before it, the merge of barred i and r into the r-coloured vowel,
// and t and d before an unstressed syllable: a glottal stop before a syllabic n ("button"), else a flap.
#include "tts/program/rule_authoring.h"
#include "stress_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::stress;
using namespace tts::runtime;

namespace tts::program::pron::stress {

int putFlap(RuleState* s, SyncMark* a, SyncMark* b, std::int32_t ghost)
{
    static constexpr std::int32_t kFlap = 5;
    TypedValue* token = tvar(s, 21);  // the program's phone token variable
    token->type = kPhone;
    rtMakeToken(s, token, kFlap);
    const std::uint8_t g = static_cast<std::uint8_t>(ghost);
    ruleStreamTable[kPhone].fieldCopy[field::phone::diaph_ghost](rtTypedValueData(token), &g);
    TypedValue left = pointerValueOf(a), right = pointerValueOf(b);
    rtSetWindow(s, &left, &right);
    return rtPutTokenInWindow(s, kPhone, token, 0) == 0 ? kRuleSuccess : kRuleFailed;
}

}  // namespace tts::program::pron::stress

namespace {

constexpr std::uint8_t kWordSet[1] = {kWord};
constexpr std::uint8_t kMorphSet[1] = {kMorph};

// The word's letters (word_start .. word_end) spell exactly `text`.
bool wordSpells(SyncMark* w, SyncMark* e, const char* text)
{
    Walk walk{w, kInp, true, kWord, true};
    return walkSpells(walk, text) && samePoint(walk.at, e, kInp);
}

// Vowels of the words of stress level -2: ʌ is schwa ("but", "us"), "are" is the r-coloured vowel, a word
// before a foreign word gets barred i. "to", "into", "onto" and "you" keep their vowels.
void weak_word_vowel(RuleState* s, SyncMark* P, SyncMark* Q)
{
    SyncMark* w = pointerValue(s, spv::word_start);
    SyncMark* e = pointerValue(s, spv::word_end);
    TokenNode* word = w ? nextToken(w, kWord) : nullptr;
    if (!word || fieldOf(kWord, word, field::word::stress_level) != -2) return;
    if (wordSpells(w, e, "to") || wordSpells(w, e, "into") || wordSpells(w, e, "onto") || wordSpells(w, e, "you"))
        return;
    TokenNode* v = phoneAfter(P);
    if (!isVowelPhone(v)) return;
    if (nameOf(kPhone, v) == phone("A")) {
        writePhoneNames(s, P, Q, "x");
        return;
    }
    if (wordSpells(w, e, "are")) {
        writePhoneNames(s, P, Q, "R");
        return;
    }
    TokenNode* nextWord = e ? nextToken(e, kWord) : nullptr;
    if (nextWord && fieldOf(kWord, nextWord, field::word::forgn) == 1) writePhoneNames(s, P, Q, "X");
}

// A new phone named `name` over a..b; a syllabic one takes the vowel class and is sonorant.
int putPhone(RuleState* s, SyncMark* a, SyncMark* b, const char* name, bool syllabic)
{
    TypedValue* token = tvar(s, 21);  // the program's phone token variable
    token->type = kPhone;
    rtMakeToken(s, token, static_cast<std::uint32_t>(phone(name)));
    if (syllabic) {
        static const std::uint8_t vow = static_cast<std::uint8_t>(valueCode("phone", "class", "vow"));
        static const std::uint8_t son = static_cast<std::uint8_t>(valueCode("phone", "sonority", "son"));
        ruleStreamTable[kPhone].fieldCopy[field::phone::class_](rtTypedValueData(token), &vow);
        ruleStreamTable[kPhone].fieldCopy[field::phone::sonority](rtTypedValueData(token), &son);
    }
    TypedValue left = pointerValueOf(a), right = pointerValueOf(b);
    rtSetWindow(s, &left, &right);
    return rtPutTokenInWindow(s, kPhone, token, 0) == 0 ? kRuleSuccess : kRuleFailed;
}

// The phones a stop is not read as a glottal stop across before n: the r-coloured vowel and the liquids
// colour the release ("pattern", "Saturn").
bool keepsTheRelease(TokenNode* p)
{
    const std::int32_t c = nameOf(kPhone, p);
    return c == phone("R") || c == phone("r") || c == phone("l");
}

enum class Glottal { none, done, refused };

// An unstressed t before an optional phone and an n of its own morph, after a stressed phone ("button",
// "Latin", "certain"): the t is a glottal stop and the n syllabic. After an unstressed phone the pattern
// refuses the stop rule altogether.
Glottal glottalBeforeSyllabicN(RuleState* s, SyncMark* P, SyncMark* Q)
{
    TokenNode* stop = phoneAfter(P);
    if (!stop || nameOf(kPhone, stop) != phone("t") || fieldOf(kPhone, stop, field::phone::stress) != 0)
        return Glottal::none;
    // The optional phone is tried first, then the sonorant at Q itself.
    TokenNode* sonorant = nullptr;
    TokenNode* first = phoneAfter(Q);
    if (first && !keepsTheRelease(first) && !boundaryAt(after(first), kPhone, kMorph)) {
        TokenNode* n = phoneAfter(after(first));
        if (n && nameOf(kPhone, n) == phone("n") && !isVowelPhone(n)) sonorant = n;
    }
    if (!sonorant && first && nameOf(kPhone, first) == phone("n") && !isVowelPhone(first) &&
        !boundaryAt(Q, kPhone, kMorph))
        sonorant = first;
    if (!sonorant) return Glottal::none;
    SyncMark* B = before(sonorant);
    TokenNode* lead = phoneBefore(P);
    if (!lead || fieldOf(kPhone, lead, field::phone::stress) == 0) return Glottal::refused;
    const std::int16_t stress = static_cast<std::int16_t>(fieldOf(kPhone, stop, field::phone::stress));
    putPhone(s, P, Q, "H", false);
    setShortField(s, kPhone, field::phone::stress, P, Q, stress);
    if (boundaryAt(B, kPhone, kSyllable)) {
        // The n begins the next syllable ("botany"): a syllabic n of its own stands before it.
        putPhone(s, Q, B, "n", true);
        return Glottal::done;
    }
    if (!samePoint(Q, B, kPhone)) {
        TypedValue x = pointerValueOf(Q), y = pointerValueOf(B);
        delete_phone_span_2(s, &x, &y);
    }
    static const std::uint32_t vow = static_cast<std::uint32_t>(valueCode("phone", "class", "vow"));
    static const std::uint32_t son = static_cast<std::uint32_t>(valueCode("phone", "sonority", "son"));
    SyncMark* n0 = before(sonorant);
    SyncMark* n1 = after(sonorant);
    setEnumField(s, kPhone, field::phone::sonority, n0, n1, son);
    setEnumField(s, kPhone, field::phone::class_, n0, n1, vow);
    return Glottal::done;
}

// t or d after a vowel or r, before an unstressed syllable (or a root boundary inside a compound stressed
// 1-2): a glottal stop before a syllabic n, else before a vowel the flap, ghosted t or d.
int stop_phone_rule(RuleState* s, SyncMark* P, SyncMark* Q)
{
    TokenNode* stop = phoneAfter(P);
    const std::int32_t c = stop ? nameOf(kPhone, stop) : -1;
    const bool t = c == phone("t");
    if (!t && c != phone("d")) return kRuleFailed;
    TokenNode* before1 = phoneBefore(P);
    if (!before1 || (isConsonantPhone(before1) && nameOf(kPhone, before1) != phone("r"))) return kRuleFailed;
    const bool unstressedNext = boundaryAt(P, kPhone, kSyllable) && nameAfter(P) == 0;
    bool compound = false;
    if (!unstressedNext && boundaryAt(Q, kPhone, kMorph)) {
        TokenNode* m1 = prevToken(Q, kMorph);
        TokenNode* m2 = nextToken(Q, kMorph);
        compound = m1 && m2 && fieldOf(kMorph, m1, 0) == 1 && fieldOf(kMorph, m2, 0) == 1 && nameBefore(Q) == 1 &&
            nameAfter(Q) == 2;
    }
    if (!unstressedNext && !compound) return kRuleFailed;
    if (t && markPasses(Q, kPhone)) {
        const Glottal g = glottalBeforeSyllabicN(s, P, Q);
        if (g == Glottal::done) return kRuleSuccess;
        if (g == Glottal::refused) return kRuleFailed;
    }
    TokenNode* next = phoneAfter(Q);
    if (!isVowelPhone(next) || nameOf(kPhone, next) == phone("n")) return kRuleSuccess;
    // Before schwa and n ("patent") t is ghosted as d.
    TokenNode* n2 = phoneAfter(after(next));
    const bool beforeSchwaN = nameOf(kPhone, next) == phone("x") && n2 && nameOf(kPhone, n2) == phone("n");
    putFlap(s, P, Q, t && !beforeSchwaN ? 1 : 2);
    return kRuleSuccess;
}

}  // namespace

// An unstressed liquid after a stressed full vowel of the same word closes the stressed syllable ("color",
// "carol", "Sally"); an r before a tense vowel stays the next syllable's onset ("Mary", "very").
int liquid_resyllabify(RuleState* state, RulePtr p, RulePtr q)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SyncMark* P = markOf(p);
        SyncMark* Q = markOf(q);
        if (!P || !Q || boundaryAt(P, kPhone, kWord)) return int{kRuleFailed};
        static const std::int32_t liq = valueCode("phone", "manner_of_artic", "liq");
        TokenNode* l = phoneAfter(P);
        TokenNode* v = phoneBefore(P);
        if (!l || fieldOf(kPhone, l, field::phone::manner_of_artic) != liq ||
            fieldOf(kPhone, l, field::phone::stress) != 0)
            return int{kRuleFailed};
        if (!isVowelPhone(v) || fieldOf(kPhone, v, field::phone::stress) == 0 || isReducedPhone(v))
            return int{kRuleFailed};
        SyncMark* at = markAt(P, kPhone, kSyllable);
        if (!at) return int{kRuleFailed};
        Syl t = syllableBefore(at);
        Syl next = syllableAfter(at);
        if (!t || !next) return int{kRuleFailed};
        static const std::int32_t tense = valueCode("phone", "manner_of_artic", "tense");
        TokenNode* following = phoneAfter(Q);
        if (nameOf(kPhone, l) == phone("r") && following &&
            fieldOf(kPhone, following, field::phone::manner_of_artic) == tense)
            return int{kRuleFailed};
        const std::int16_t name = static_cast<std::int16_t>(nameOf(kSyllable, t.token));
        const std::int16_t tone = static_cast<std::int16_t>(fieldOf(kSyllable, t.token, field::syllable::tone));
        SyncMark* A = t.start;
        SyncMark* B = next.end;
        // The two syllables' tokens go; the marks at A and B stay for the new ones.
        TypedValue a = pointerValueOf(A), b = pointerValueOf(B);
        rtSetWindow(s, &a, &b);
        if (rtDeleteInWindow(s, kSyllable, 0) != kRuleSuccess) return int{kRuleFailed};
        putSyllable(s, A, Q, name, tone);
        putSyllable(s, Q, B, 0, 0);
        setShortField(s, kPhone, field::phone::stress, P, Q, name);
        return int{kRuleSuccess};
    });
}

int phone_pair_merge(RuleState* state, RulePtr p, RulePtr q)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* P = markOf(p);
        TokenNode* v = P ? phoneAfter(P) : nullptr;
        if (!v || nameOf(kPhone, v) != reducedVowelB()) return int{kRuleFailed};
        SyncMark* M = after(v);
        TokenNode* r = phoneAfter(M);
        if (!r || nameOf(kPhone, r) != phone("r")) return int{kRuleFailed};
        SyncMark* Q = after(r);
        if (SyncMark* sm = markAt(M, kPhone, kSyllable)) {
            // The syllable boundary moves after the r, onto the morph boundary there ("vapor|ize"); a morph
            // mark that is a syllable mark already cannot take it.
            SyncMark* qm = markAt(Q, kPhone, kMorph);
            if (!qm || markPasses(qm, kSyllable)) return int{kRuleFailed};
            TypedValue l = pointerValueOf(sm), r = pointerValueOf(qm);
            rtSetWindow(s, &l, &r);
            rtLinkRightAfterLeft(s, kSyllable);
            removeStream(s, kSyllable, sm);
        }
        writePhoneNames(s, P, Q, "R");
        q->value.pointer = Q;
        return int{kRuleSuccess};
    });
}

int syllable_stress_insert(RuleState* state)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 0, nullptr);
        SyncMark* w = pointerValue(s, spv::word_start);
        SyncMark* e = pointerValue(s, spv::word_end);
        if (!w || !e) return int{kRuleSuccess};
        SyncMark* limit = overMarks(e, kPhone);
        TypedValue P = pointerValueOf(overMarks(w, kPhone)), Q = pointerValueOf(nullptr);
        declareLocal(s, &P);
        declareLocal(s, &Q);
        while (P.value.pointer && !samePoint(P.value.pointer, limit, kPhone)) {
            TokenNode* ph = tokenAfter(P.value.pointer, kPhone);
            if (!ph) break;
            Q.value.pointer = after(ph);
            weak_word_vowel(s, P.value.pointer, Q.value.pointer);
            if (englishDialect(s)) {
                TypedValue q2 = Q;
                if (liquid_resyllabify(s, &P, &Q) != kRuleSuccess && phone_pair_merge(s, &P, &q2) != kRuleSuccess)
                    stop_phone_rule(s, P.value.pointer, Q.value.pointer);
            }
            TokenNode* now = tokenAfter(P.value.pointer, kPhone);
            if (!now) break;
            P.value.pointer = overMarks(after(now), kPhone);
        }
        return int{kRuleSuccess};
    });
}
