// Root phone rules after stress: n assimilated before a velar, s voiced in voiced contexts ("husband",
// "exact", "resist", "transit"), s read as zh before u and -al ("visual"), an h after a consonant of its
// syllable dropped, and the reduction of unstressed full vowels to schwa (reduced vowel A) or barred i
// (reduced vowel B), with the hiatus cases that keep a full vowel or make a glide ("civilian"), the merge
// of a reduced vowel with a following r, and the reduced vowel dropped before an unstressed r-coloured
// vowel after a labial ("every").
#include <cstring>

#include "tts/program/rule_authoring.h"
#include "stress_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::stress;
using namespace tts::runtime;

namespace tts::program::pron::stress {
std::int32_t reducedVowelA() { return phone("x"); }  // schwa
std::int32_t reducedVowelB() { return phone("X"); }  // barred i

int deleteSyllablesJoiningNext(RuleState* s, SyncMark* a, SyncMark* b)
{
    if (!a || !b) return kRuleFailed;
    TokenNode* next = nextToken(b, kSyllable);
    if (!next || boundaryAt(b, kSyllable, kWord)) {
        TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
        return delete_syllable_span(s, &x, &y);
    }
    // The next syllable is put again over a .. its end, with its name and tone.
    const std::int16_t name = static_cast<std::int16_t>(nameOf(kSyllable, next));
    const std::int16_t tone = static_cast<std::int16_t>(fieldOf(kSyllable, next, field::syllable::tone));
    SyncMark* c = after(next);
    TypedValue x = pointerValueOf(a), z = pointerValueOf(c);
    rtSetWindow(s, &x, &z);
    if (rtDeleteInWindow(s, kSyllable, 0) != kRuleSuccess) return kRuleFailed;
    return putSyllable(s, a, c, name, tone);
}
}  // namespace tts::program::pron::stress

namespace {

constexpr std::uint8_t kMorphSet[1] = {kMorph};

// Up to n letters of the root from m (forward, inside the morph), as ASCII; 0-terminated. The letters are
// read from the mark of the run at m that the letters pass (at the morph's first phone that is not m itself).
void rootLettersFrom(SyncMark* m, char* out, int n)
{
    int k = 0;
    if (SyncMark* at = m ? markAt(m, kPhone, kInp) : nullptr) {
        Walk w{at, kInp, true, kMorph, false};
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
    // 7-9: an e at the morph start, in a final -e, -es or -ed, or before t and a syllable end (a final -et
    // before a suffix and -est are schwa, as the dictionaries write them: "secrets", "marketing", "deepest").
    if (from[0] == 'e') {
        if (morphStartAtP) return B;
        if (from[1] == 0 || (std::strchr("sd", from[1]) && from[2] == 0)) return B;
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
    // An i opening the morph before n is barred i, as the dictionaries write in- ("include", "intend").
    if (morphStartAtP && from[0] == 'i' && from[1] == 'n') return B;
    // An i before an alveolar other than l is barred i, as the dictionaries write it ("coffin", "bandwidth",
    // "centrist"); before l it is schwa with the others ("pencil", "evil").
    if (from[0] == 'i' && placeIs(next, "alv") && nameOf(kPhone, next) != phone("l")) return B;
    // 13-15: before an alveolar, palatal or velar, or at a syllable end before anything but h.
    if (placeIs(next, "alv") || placeIs(next, "pal")) return A;
    if (boundaryAt(Q, kPhone, kSyllable) && !(next && nameOf(kPhone, next) == phone("h"))) return A;
    if (placeIs(next, "vel")) return A;
    // A u before a labial or at the end is schwa too ("album", "medium", "hiccup").
    if (from[0] == 'u') return A;
    // So is an a, o or e before a labial ("bottom", "blossom", "bishop", "emblem").
    if ((from[0] == 'a' || from[0] == 'o' || from[0] == 'e') && placeIs(next, "lab")) return A;
    return B;
}

int deleteSyllables(RuleState* s, SyncMark* a, SyncMark* b, bool second)
{
    if (second) return deleteSyllablesJoiningNext(s, a, b);
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    return delete_syllable_span(s, &x, &y);
}
int deletePhones(RuleState* s, SyncMark* a, SyncMark* b, bool second)
{
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    return second ? delete_phone_span_2(s, &x, &y) : delete_phone_span(s, &x, &y);
}

// The syllable mark at (or before, over the word's phones) m, or none.
SyncMark* syllableMarkAtOrBefore(SyncMark* m)
{
    for (SyncMark* x = m; x;) {
        if (SyncMark* at = markAt(x, kPhone, kSyllable)) return at;
        TokenNode* p = phoneBefore(x);
        if (!p || boundaryAt(before(p), kPhone, kWord)) return markAt(p ? before(p) : x, kPhone, kSyllable);
        x = before(p);
    }
    return nullptr;
}
// The syllable mark at (or after) m inside the word, or none.
SyncMark* syllableMarkAtOrAfter(SyncMark* m)
{
    for (SyncMark* x = m; x;) {
        if (SyncMark* at = markAt(x, kPhone, kSyllable)) return at;
        TokenNode* p = phoneAfter(x);
        if (!p) return nullptr;
        x = after(p);
    }
    return nullptr;
}

bool named(TokenNode* p, const char* name) { return p && nameOf(kPhone, p) == phone(name); }
std::int32_t stressOf(TokenNode* p) { return p ? fieldOf(kPhone, p, field::phone::stress) : -1; }

// The long vowels a vowel letter reads in an open syllable.
bool longVowel(TokenNode* v)
{
    for (const char* n : {"i", "e", "Y", "o", "u"})
        if (named(v, n)) return true;
    return false;
}

// No vowel lies between the morph's start and P.
bool firstVowelOfMorph(SyncMark* P)
{
    for (SyncMark* m = P; m && !boundaryAt(m, kPhone, kMorph);) {
        TokenNode* p = phoneBefore(m);
        if (!p) break;
        if (isVowelPhone(p)) return false;
        m = before(p);
    }
    return true;
}

// A vowel in hiatus keeps a full quality: i-like vowels become tense i, the lax u tense u, an o read as ʌ
// inside the morph or as ɔ the tense o ("poetic", "coerce"), and an i before an unstressed schwa and n after anything but r the glide y of one
// syllable with them ("civilian", "Italian"; "Victorian" keeps its i). An unstressed I before the velar
// nasal keeps its quality ("morning", "ceiling"). 0: the vowel may be reduced; 1: handled.
int unstressed_vowel_hiatus(RuleState* s, SyncMark* P, SyncMark* Q)
{
    TokenNode* v = phoneAfter(P);
    // An unstressed ɑ of a final letter a is reduced all the same ("sofa", "drama", "data").
    char letters[3];
    rootLettersFrom(P, letters, 2);
    const bool finalA = named(v, "a") && std::strcmp(letters, "a") == 0;
    if (englishDialect(s) && isTense(v) && boundaryAt(Q, kPhone, kMorph) && !finalA) return 1;
    // A long vowel that opens the morph's first syllable, open and right before the main stress, keeps its
    // quality too, as the dictionaries keep it ("evasion", "cytology", "odometer", "tsunami").
    if (englishDialect(s) && longVowel(v) && boundaryAt(Q, kPhone, kSyllable) && firstVowelOfMorph(P)) {
        TokenNode* t = phoneAfter(Q);
        while (t && !isVowelPhone(t)) t = phoneAfter(after(t));
        if (t && stressOf(t) == 1) return 1;
    }
    // The phone after Q inside the morph.
    TokenNode* next = boundaryAt(Q, kPhone, kMorph) ? nullptr : phoneAfter(Q);
    if (!isVowelPhone(next)) return named(v, "I") && named(next, "G") ? 1 : 0;
    const std::int32_t c = nameOf(kPhone, v);
    if (c == phone("I") || c == phone("e")) {
        writePhoneNames(s, P, Q, "i");
    } else if (c == phone("U")) {
        writePhoneNames(s, P, Q, "u");
    } else if ((c == phone("A") && !boundaryAt(Q, kPhone, kMorph)) || c == phone("c")) {
        writePhoneNames(s, P, Q, "o");
    } else if (c == phone("i") && !named(phoneBefore(P), "r") && named(next, "x") && stressOf(next) == 0 &&
               named(phoneAfter(after(next)), "n")) {
        writePhoneNames(s, P, Q, "y");
        if (SyncMark* sm = syllableMarkAtOrBefore(P))
            deleteSyllables(s, sm, markAt(Q, kPhone, kSyllable) ? Q : sm, true);
    }
    return 1;
}

// The reduced vowel at the end of a root dropped before a suffix's unstressed schwa, once a vowel letter of
// the morph stands before it: after a labial that no stop precedes ("Cuba" and -an: "Cuban", "Moldovan"),
// and in -erer after d. Not before a second r-coloured vowel, nor in a root ending -ary, -ury or -ure.
// True when it deleted.
bool reduced_vowel_delete(RuleState* s, SyncMark* P)
{
    TokenNode* v = phoneAfter(P);
    if (!isReducedPhone(v)) return false;
    bool vowelLetter = false;
    {
        static const std::int32_t con = valueCode("inp", "letter_type", "consonant");
        Walk w{P, kInp, false, kMorph, true};
        for (TokenNode* t = w.step(); t; t = w.step())
            if (fieldOf(kInp, t, field::inp::letter_type) != con) vowelLetter = true;
    }
    if (!vowelLetter) return false;
    SyncMark* B = after(v);
    TokenNode* r = phoneAfter(B);
    if (!named(r, "x") || stressOf(r) != 0) return false;
    SyncMark* E = after(r);
    char from[8];
    rootLettersFrom(P, from, 7);
    bool agentNoun = false;
    if (std::strcmp(from, "erer") == 0) {
        const char l = letterBefore(P);
        if (l == 'f' && letterBefore(before(prevToken(P, kInp))) == 0) return false;
        agentNoun = l == 'd';
    }
    if (!agentNoun) {
        TokenNode* lab = phoneBefore(P);
        if (!isConsonantPhone(lab) || !placeIs(lab, "lab")) return false;
        static const std::int32_t stopManner = valueCode("phone", "manner_of_artic", "stop");
        TokenNode* stop = phoneBefore(before(lab));
        if (stop && fieldOf(kPhone, stop, field::phone::manner_of_artic) == stopManner) return false;
        if (named(phoneAfter(E), "R")) return false;
        const std::size_t n = std::strlen(from);
        for (const char* tail : {"ary", "ury", "ure"})
            if (n >= 3 && std::strcmp(from + n - 3, tail) == 0) return false;
    }
    if (SyncMark* sm = syllableMarkAtOrBefore(P)) deleteSyllables(s, sm, B, false);
    deletePhones(s, P, B, false);
    return true;
}

// s voiced to z: between voiced phones in a stressed syllable, before a voiced consonant other than n and g
// ("husband", "wisdom", "Oswald"), after a stressed vowel
// before m or an inner l ("plasma", "Islam"), the x of a morph-initial ex- before a stressed vowel, h
// between them or not, with its k voiced too ("exact", "exhibit"), after a morph-initial re- before a
// stressed vowel ("resist", "resume") and after tran- before a voiced phone ("transit", "transmit").
bool voicedContext(RuleState* s, SyncMark* P, SyncMark* Q, SyncMark** end)
{
    if (getShortVar(s, ssv::vowel_count) == 1) return false;
    static const std::int32_t voiced = valueCode("phone", "voicing", "voic");
    auto isVoiced = [](TokenNode* p) { return p && fieldOf(kPhone, p, field::phone::voicing) == voiced; };
    // The neighbours inside the morph.
    TokenNode* s0 = phoneAfter(P);
    TokenNode* prev = boundaryAt(P, kPhone, kMorph) ? nullptr : phoneBefore(P);
    TokenNode* next = boundaryAt(Q, kPhone, kMorph) ? nullptr : phoneAfter(Q);
    SyncMark* morphStart = rootStart(s);
    auto rootBegins = [&](const char* text, SyncMark* at) {
        Walk w{morphStart, kInp, true, kMorph, false};
        return walkSpells(w, text) && samePoint(w.at, at, kInp);
    };
    *end = Q;
    // 1. n and g keep a voiceless s before them ("Kasner", "disgust").
    if (isVoiced(prev) && stressOf(s0) == 1 && isVoiced(next) && !isVowelPhone(next) && !named(next, "n") &&
        !named(next, "g"))
        return true;
    // 2.
    if (isVowelPhone(prev) && stressOf(prev) != 0 && next &&
        (named(next, "m") || (named(next, "l") && !boundaryAt(after(next), kPhone, kMorph))))
        return true;
    // 3. The letters e x end at Q; an h after them is passed.
    if (rootBegins("ex", Q)) {
        SyncMark* q = Q;
        Walk h{Q, kInp, true, kMorph, true};
        if (TokenNode* t = h.step(); t && inpLetter(nameOf(kInp, t)) == 'h' && !phoneAfter(Q)) q = h.at;
        if (TokenNode* t = h.step(); t && inpLetter(nameOf(kInp, t)) == 'h') q = h.at;
        TokenNode* vowel = phoneAfter(q);
        if (isVowelPhone(vowel) && stressOf(vowel) != 0) {
            if (named(prev, "k")) writePhoneNames(s, before(prev), P, "g");
            *end = q;
            return true;
        }
    }
    // 4, 5.
    TokenNode* after1 = phoneAfter(Q);
    if (rootBegins("re", P) && isVowelPhone(after1) && stressOf(after1) == 1) return true;
    if (rootBegins("tran", P) && isVoiced(after1)) return true;
    return false;
}

// s before u and -al or -ist, unstressed, is zh, and its syllable joins the next ("visual", "casual",
// "casuist").
bool unstressed_phone_rewrite(RuleState* s, SyncMark* P, SyncMark* Q)
{
    if (stressOf(phoneAfter(P)) != 0) return false;
    char from[6];
    SyncMark* q = markAt(Q, kPhone, kInp);
    Walk w{q ? q : Q, kInp, true, kMorph, true};
    int k = 0;
    for (TokenNode* t = w.step(); t && k < 5; t = w.step()) from[k++] = inpLetter(nameOf(kInp, t));
    from[k] = 0;
    if (from[0] != 'u' || (std::strncmp(from + 1, "al", 2) != 0 && std::strncmp(from + 1, "ist", 3) != 0)) return false;
    writePhoneNames(s, P, Q, "Z");
    SyncMark* a = syllableMarkAtOrBefore(P);
    TokenNode* z = phoneAfter(P);
    SyncMark* b = z ? syllableMarkAtOrAfter(after(z)) : nullptr;
    if (a && b && !samePoint(a, b, kPhone)) deleteSyllables(s, a, b, true);
    return true;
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
        // The root ends where its end's point is: a step lands on the last of a run of marks, which may lie
        // past the root's end mark (the next word's vowels were reduced: "redo the misuse").
        const MarkPoint end{s, limit, kPhone};
        while (P.value.pointer && !end.coincides(P.value.pointer)) {
            TokenNode* ph = tokenAfter(P.value.pointer, kPhone);
            if (!ph) break;
            Q.value.pointer = after(ph);
            TokenNode* next = phoneAfter(Q.value.pointer);
            SyncMark* end = Q.value.pointer;
            if (nameOf(kPhone, ph) == phone("n") && !isVowelPhone(ph) && placeIs(next, "vel") &&
                (!boundaryAt(Q.value.pointer, kPhone, kSyllable) || stressOf(phoneBefore(P.value.pointer)) > 0)) {
                // 1: n before a velar is the velar nasal ("donkey", "bingo", "fungus"); across a syllable
                // boundary after an unstressed vowel the dictionaries keep n ("conclusion", "include").
                writePhoneNames(s, P.value.pointer, Q.value.pointer, "G");
            } else if (nameOf(kPhone, ph) == phone("s") && voicedContext(s, P.value.pointer, Q.value.pointer, &end)) {
                // 2, voiced_context_phone_rule: the voiced s (and, after ex-, the letters it reads with).
                SyncMark* from = tokenAfter(P.value.pointer, kPhone) == ph ? P.value.pointer : before(ph);
                writePhoneNames(s, from, Q.value.pointer, "z");
                if (end != Q.value.pointer) {
                    TokenNode* z = tokenAfter(from, kPhone);
                    if (z) Q.value.pointer = after(z);
                }
                P.value.pointer = from;
            } else if (nameOf(kPhone, ph) == phone("s") &&
                       unstressed_phone_rewrite(s, P.value.pointer, Q.value.pointer)) {
                // 3, unstressed_phone_rewrite: zh before u and -al.
            } else if (isVowelPhone(ph) && fieldOf(kPhone, ph, field::phone::stress) == 0 && !mono) {
                // 4: unstressed_vowel_rule.
                const std::int32_t c = nameOf(kPhone, ph);
                const bool keep = isReducedPhone(ph) || c == phone("n") || (englishDialect(s) && c == phone("R"));
                if (!keep && unstressed_vowel_hiatus(s, P.value.pointer, Q.value.pointer) == 0 && englishDialect(s)) {
                    // unstressed_vowel_reduce
                    const std::int32_t v = reducedVowelFor(P.value.pointer, Q.value.pointer);
                    writePhoneNames(s, P.value.pointer, Q.value.pointer, v == reducedVowelA() ? "x" : "X");
                    TokenNode* written = tokenAfter(P.value.pointer, kPhone);
                    if (written) Q.value.pointer = after(written);
                    if (phone_pair_merge(s, &P, &Q) != kRuleSuccess && reduced_vowel_delete(s, P.value.pointer)) {
                        // The phone now at P is the next one: the walk goes on from P.
                        continue;
                    }
                }
            } else if (isConsonantPhone(phoneBefore(P.value.pointer)) &&
                       !boundaryAt(P.value.pointer, kPhone, kSyllable) && nameOf(kPhone, ph) == phone("h")) {
                // 5, phone_after_consonant_delete: an h after a consonant of its own syllable is silent
                // ("Durham" as a letter rule may write it); the walk goes on at P.
                const bool syllableAfterIt = boundaryAt(Q.value.pointer, kPhone, kSyllable);
                deletePhones(s, P.value.pointer, Q.value.pointer, !syllableAfterIt);
                continue;
            }
            // The walk goes on after the phone now at P (a write may have replaced it).
            TokenNode* now = tokenAfter(P.value.pointer, kPhone);
            if (!now) break;
            P.value.pointer = overMarks(after(now), kPhone);
        }
        return int{kRuleSuccess};
    });
}
