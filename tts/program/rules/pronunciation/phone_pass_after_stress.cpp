// The phone pass over an English word once its stress is known: the vowels of weakest words, the merge of
// barred i and r into the r-coloured vowel, and t and d read as a flap before an unstressed vowel.
#include "rule_authoring.h"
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

// The word's letters (word_start .. word_end) spell exactly `text`.
bool wordSpells(SyncMark* w, SyncMark* e, const char* text)
{
    Walk walk{w, kInp, true, kWord, true};
    return walkSpells(walk, text) && samePoint(walk.at, e, kInp);
}

// Vowels of the words of stress level -2: ʌ is schwa ("but", "us"), "are" is the r-coloured vowel, a word
// before a foreign word gets barred i. "to", "into", "onto" and "you" keep their vowels.
void weakWordVowel(RuleState* s, SyncMark* P, SyncMark* Q)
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

// t or d after a vowel or r, before an unstressed syllable (or a root boundary inside a compound stressed
// 1-2) and a vowel: the flap, ghosted t or d.
int stopPhoneRule(RuleState* s, SyncMark* P, SyncMark* Q)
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
    TokenNode* next = phoneAfter(Q);
    if (!isVowelPhone(next) || nameOf(kPhone, next) == phone("n")) return kRuleSuccess;
    // Before schwa and n ("patent") t is ghosted as d.
    TokenNode* n2 = phoneAfter(after(next));
    const bool beforeSchwaN = nameOf(kPhone, next) == phone("x") && n2 && nameOf(kPhone, n2) == phone("n");
    putFlap(s, P, Q, t && !beforeSchwaN ? 1 : 2);
    return kRuleSuccess;
}

}  // namespace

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
            weakWordVowel(s, P.value.pointer, Q.value.pointer);
            if (englishDialect(s)) {
                TypedValue q2 = Q;
                if (phone_pair_merge(s, &P, &q2) != kRuleSuccess) stopPhoneRule(s, P.value.pointer, Q.value.pointer);
            }
            TokenNode* now = tokenAfter(P.value.pointer, kPhone);
            if (!now) break;
            P.value.pointer = overMarks(after(now), kPhone);
        }
        return int{kRuleSuccess};
    });
}
