// Root phone rules after stress: n assimilated before a velar, and the reduction of unstressed full vowels
// to schwa (reduced vowel A) or barred i (reduced vowel B), with the hiatus cases that keep a full vowel and
// the merge of a reduced vowel with a following r.
#include <cstring>

#include "rule_authoring.h"
#include "stress_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::stress;
using namespace tts::runtime;

namespace tts::program::pron::stress {
std::int32_t reducedVowelA() { return phone("x"); }  // schwa
std::int32_t reducedVowelB() { return phone("X"); }  // barred i
}  // namespace tts::program::pron::stress

namespace {

constexpr std::uint8_t kMorphSet[1] = {kMorph};

// Up to n letters of the root from m (forward, inside the morph), as ASCII; 0-terminated.
void rootLettersFrom(SyncMark* m, char* out, int n)
{
    int k = 0;
    if (m && markPasses(m, kInp)) {
        Walk w{m, kInp, true, kMorph, true};
        for (TokenNode* t = w.step(); t && k < n; t = w.step()) out[k++] = inpLetter(nameOf(kInp, t));
    }
    out[k] = 0;
}

bool placeIs(TokenNode* p, const char* name)
{
    return p && fieldOf(kPhone, p, field::phone::place_of_artic) == valueCode("phone", "place_of_artic", name);
}
bool isTense(TokenNode* p)
{
    static const std::int32_t tense = valueCode("phone", "manner_of_artic", "tense");
    return p && fieldOf(kPhone, p, field::phone::manner_of_artic) == tense;
}

bool endsWith(const char* text, const char* tail)
{
    const std::size_t n = std::strlen(text), t = std::strlen(tail);
    return n == t && std::strcmp(text, tail) == 0;
}

// The letter just before m inside the morph, or 0.
char letterBefore(SyncMark* m)
{
    if (!m || !markPasses(m, kInp) || boundaryAt(backOverMarks(m, kInp), kInp, kMorph)) return 0;
    TokenNode* t = prevToken(m, kInp);
    return t ? inpLetter(nameOf(kInp, t)) : 0;
}

// Which reduced vowel an unstressed full vowel at P..Q becomes.
std::int32_t reducedVowelFor(SyncMark* P, SyncMark* Q)
{
    const std::int32_t A = reducedVowelA(), B = reducedVowelB();
    char from[8];
    rootLettersFrom(P, from, 7);
    const bool morphStartAtP = boundaryAt(P, kPhone, kMorph) || boundaryAt(P, kInp, kMorph);
    TokenNode* next = phoneAfter(Q);
    const bool syllableAfterLetter = from[0] && boundaryAt(Q, kPhone, kSyllable);
    // 1-3: the endings -ous, -ture and -ant are read with schwa.
    if (endsWith(from, "ous")) return A;
    if (letterBefore(P) == 't' && std::strncmp(from, "ure", 3) == 0) return A;
    if (endsWith(from, "ant")) return A;
    // 4: i before a labial or velar, or ending its syllable, is barred i ("music", "possible").
    if (from[0] == 'i' && ((next && !placeIs(next, "alv") && !placeIs(next, "pal")) || syllableAfterLetter)) return B;
    // 5, 6: a morph-initial a or o before b, d, l or n is schwa ("obey", "adopt", "alone", "another").
    if (morphStartAtP && (from[0] == 'a' || from[0] == 'o') && (from[1] == 'b' || from[1] == 'd')) return A;
    if (morphStartAtP && from[0] == 'a' && (from[1] == 'l' || from[1] == 'n')) return A;
    // 7-9: an e at the morph start, in a final -e, -es, -ed, -et or -est, or before t and a syllable end.
    if (from[0] == 'e') {
        if (morphStartAtP) return B;
        if (from[1] == 0 || (std::strchr("sdt", from[1]) && from[2] == 0) || std::strcmp(from + 1, "st") == 0) return B;
        if (from[1] == 't' && next && boundaryAt(after(next), kPhone, kSyllable)) return B;
    }
    // 10: before sh or j and the syllable end ("English", "village").
    if (next && (nameOf(kPhone, next) == phone("S") || nameOf(kPhone, next) == phone("J"))) {
        TokenNode* t = next;
        while (t && isConsonantPhone(t) && !boundaryAt(after(t), kPhone, kSyllable)) t = phoneAfter(after(t));
        if (t && isConsonantPhone(t)) return B;
    }
    // 11: -ic and -it at the morph end.
    if (from[0] == 'i' && (from[1] == 'c' || from[1] == 't') && from[2] == 0) return B;
    // 12: before an r that ends the morph (merged into the r-coloured vowel afterwards).
    if (next && nameOf(kPhone, next) == phone("r") && boundaryAt(after(next), kPhone, kMorph)) return B;
    // 13-15: before an alveolar, palatal or velar, or at a syllable end before anything but h.
    if (placeIs(next, "alv") || placeIs(next, "pal")) return A;
    if (boundaryAt(Q, kPhone, kSyllable) && !(next && nameOf(kPhone, next) == phone("h"))) return A;
    if (placeIs(next, "vel")) return A;
    return B;
}

// A vowel in hiatus keeps its quality; i-like vowels become tense i, the lax u tense u.
// 0: not in hiatus (the vowel may be reduced), 1: handled.
int hiatus(RuleState* s, SyncMark* P, SyncMark* Q)
{
    TokenNode* v = phoneAfter(P);
    if (englishDialect(s) && isTense(v) && boundaryAt(Q, kPhone, kMorph)) return 1;
    if (!isVowelPhone(phoneAfter(Q))) return 0;
    const std::int32_t c = nameOf(kPhone, v);
    if (c == phone("I") || c == phone("e"))
        writePhoneNames(s, P, Q, "i");
    else if (c == phone("U"))
        writePhoneNames(s, P, Q, "u");
    return 1;
}

}  // namespace

int phone_pair_merge(RuleState* state, RulePtr p, RulePtr q);

int root_phone_rules(RuleState* state)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SyncMark* limit = rootEnd(s);
        SyncMark* m = rootStart(s);
        if (!m || !limit) return int{kRuleSuccess};
        m = overMarks(m, kPhone);
        TypedValue P = pointerValueOf(m), Q = pointerValueOf(nullptr);
        declareLocal(s, &P);
        declareLocal(s, &Q);
        const bool mono = getShortVar(s, ssv::vowel_count) == 1;
        while (P.value.pointer && !samePoint(P.value.pointer, limit, kPhone)) {
            TokenNode* ph = tokenAfter(P.value.pointer, kPhone);
            if (!ph) break;
            Q.value.pointer = after(ph);
            TokenNode* next = phoneAfter(Q.value.pointer);
            if (nameOf(kPhone, ph) == phone("n") && !isVowelPhone(ph) && placeIs(next, "vel") &&
                !boundaryAt(Q.value.pointer, kPhone, kSyllable)) {
                // 1: n before a velar of its syllable is the velar nasal; across a syllable boundary the
                // dictionary keeps n ("include", "income").
                writePhoneNames(s, P.value.pointer, Q.value.pointer, "G");
            } else if (isVowelPhone(ph) && fieldOf(kPhone, ph, field::phone::stress) == 0 && !mono) {
                // 4: the unstressed vowel rule.
                const std::int32_t c = nameOf(kPhone, ph);
                const bool keep = isReducedPhone(ph) || c == phone("n") || (englishDialect(s) && c == phone("R"));
                if (!keep && hiatus(s, P.value.pointer, Q.value.pointer) == 0 && englishDialect(s)) {
                    const std::int32_t v = reducedVowelFor(P.value.pointer, Q.value.pointer);
                    writePhoneNames(s, P.value.pointer, Q.value.pointer, v == reducedVowelA() ? "x" : "X");
                    TokenNode* written = tokenAfter(P.value.pointer, kPhone);
                    if (written) Q.value.pointer = after(written);
                    phone_pair_merge(s, &P, &Q);
                }
            }
            // The walk goes on after the phone now at P (a write may have replaced it).
            TokenNode* now = tokenAfter(P.value.pointer, kPhone);
            if (!now) break;
            P.value.pointer = overMarks(after(now), kPhone);
        }
        return int{kRuleSuccess};
    });
}
