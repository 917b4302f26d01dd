// English phone rules across the words of a stretch, inside one intonation phrase: weak words shortened or
// reduced, a word-final t or d read as a flap before a vowel-initial word (an h-initial weak word losing its
// h), and the glottal onset of vowel-initial words.
#include "tts/program/rule_authoring.h"
#include "stress_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::stress;
using namespace tts::runtime;

namespace {

constexpr std::uint8_t kPhraseSet[1] = {kIntonPhr};
constexpr int kWeakOnsetList = 446;  // weak words whose h may drop ("him", "her", "his" ...)

bool phraseBoundaryAt(SyncMark* m)
{
    return m && (markPasses(m, kIntonPhr) || boundaryAt(m, kWord, kIntonPhr) || boundaryAt(m, kPhone, kIntonPhr));
}

TokenNode* wordAt(SyncMark* m) { return m ? nextToken(m, kWord) : nullptr; }

// The word at w opens the text stretch: no word of the utterance comes before it. (The pronunciation phase
// hands this rule stretches of one word, so the stretch's own start would make every word the first.)
bool stretchFirst(SyncMark* w) { return w && !prevToken(w, kWord); }
std::int32_t stressLevel(SyncMark* w)
{
    TokenNode* t = wordAt(w);
    return t ? fieldOf(kWord, t, field::word::stress_level) : 0;
}

bool wordInList(RuleState* s, SyncMark* a, SyncMark* b, int list)
{
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    return rtWindowInWordList(s, kInp, static_cast<std::uint32_t>(list)) == 0;
}

// The word's phones W..E, up to n of them; the count, or n + 1 when there are more.
int wordPhones(SyncMark* W, SyncMark* E, TokenNode** out, int n)
{
    int k = 0;
    SyncMark* limit = overMarks(E, kPhone);
    for (SyncMark* m = overMarks(W, kPhone); m && m != limit && !samePoint(m, limit, kPhone);) {
        TokenNode* p = tokenAfter(m, kPhone);
        if (!p) break;
        if (k == n) return n + 1;
        out[k++] = p;
        m = overMarks(after(p), kPhone);
    }
    return k;
}

// The word's letters spell exactly `text` (a..b).
bool spells(SyncMark* a, SyncMark* b, const char* text)
{
    Walk w{a, kInp, true, kWord, true};
    return walkSpells(w, text) && samePoint(w.at, b, kInp);
}

int weak_word_onset_delete(RuleState* s, SyncMark* NS, SyncMark* A, SyncMark* NE)
{
    if (stressLevel(NS) >= 0) return kRuleFailed;
    TokenNode* w = wordAt(NS);
    static const std::int32_t hav = valueCode("word", "subcat", "hav");
    const bool hav2 = w && fieldOf(kWord, w, field::word::subcat) == hav && stressLevel(NS) == -2;
    if (!wordInList(s, NS, NE, kWeakOnsetList) && !hav2) return kRuleFailed;
    TypedValue a = pointerValueOf(overMarks(NS, kPhone)), b = pointerValueOf(A);
    delete_phone_span_2(s, &a, &b);
    return kRuleSuccess;
}

int word_final_stop_flap(RuleState* s, SyncMark* E, SyncMark* NS, SyncMark* NE)
{
    TokenNode* first = phoneAfter(E);
    SyncMark* A = nullptr;
    if (first && nameOf(kPhone, first) == phone("h")) {
        A = after(first);
        first = phoneAfter(A);
    }
    if (!isVowelPhone(first)) return kRuleFailed;
    TokenNode* last = phoneBefore(E);
    const std::int32_t c = last ? nameOf(kPhone, last) : -1;
    if (c != phone("t") && c != phone("d")) return kRuleFailed;
    TokenNode* before1 = phoneBefore(before(last));
    if (!(isVowelPhone(before1) || isGlidePhone(before1) || (before1 && nameOf(kPhone, before1) == phone("r"))))
        return kRuleFailed;
    SyncMark* ls = before(last);
    pointerValue(s, spv::letter_start) = ls;
    if (A && weak_word_onset_delete(s, NS, A, NE) != kRuleSuccess) return kRuleSuccess;
    putFlap(s, ls, after(last), c == phone("t") ? 1 : 2);
    return kRuleSuccess;
}

int weak_word_reduction(RuleState* s, SyncMark* W, SyncMark* E)
{
    if (stressLevel(W) >= 0) return kRuleFailed;
    TokenNode* p[4];
    const int n = wordPhones(W, E, p, 3);
    // 1: the weak "and" (schwa n d) loses its d inside a phrase.
    if (!stretchFirst(W) && n == 3 && nameOf(kPhone, p[0]) == phone("x") && nameOf(kPhone, p[1]) == phone("n") &&
        nameOf(kPhone, p[2]) == phone("d") && !phraseBoundaryAt(E)) {
        TypedValue a = pointerValueOf(before(p[2])), b = pointerValueOf(after(p[2]));
        delete_phone_span(s, &a, &b);
        return kRuleSuccess;
    }
    // 2: "the": ði before a vowel, ðə before a consonant.
    if (n == 2 && nameOf(kPhone, p[0]) == phone("D") && (nameOf(kPhone, p[1]) == phone("i") || isReducedPhone(p[1]))) {
        if (phraseBoundaryAt(E)) return kRuleFailed;
        if (isVowelPhone(phoneAfter(E)))
            writePhoneNames(s, before(p[1]), after(p[1]), "i");
        else if (englishDialect(s))
            writePhoneNames(s, before(p[1]), after(p[1]), "x");
        return kRuleSuccess;
    }
    // 3: "to", "into", "onto": a reduced last vowel, and the t of "to" a flap after a stressed vowel.
    SyncMark* wordStart = overMarks(W, kInp);
    const bool to = spells(wordStart, E, "to") || spells(wordStart, E, "into") || spells(wordStart, E, "onto");
    if (!to || n < 2 || n > 3 || !englishDialect(s)) return kRuleFailed;
    if (phraseBoundaryAt(E)) return kRuleSuccess;
    TokenNode* lastPhone = p[n - 1];
    if (isVowelPhone(phoneAfter(E))) {
        static const std::int32_t indef = valueCode("word", "subcat", "indef");
        TokenNode* next = wordAt(E);
        if (next && fieldOf(kWord, next, field::word::subcat) == indef) return kRuleSuccess;
        if (nameAfter(overMarks(E, kSyllable)) == 0) return kRuleSuccess;
    }
    SyncMark* S = before(lastPhone);
    writePhoneNames(s, S, after(lastPhone), "x");
    TokenNode* prev = phoneBefore(W);
    if (n == 2 && nameOf(kPhone, p[0]) == phone("t") && prev && (isVowelPhone(prev) || isGlidePhone(prev)) &&
        fieldOf(kPhone, prev, field::phone::stress) == 1)
        putFlap(s, overMarks(W, kPhone), S, 1);
    return kRuleSuccess;
}

int glottal_onset_rule(SyncMark* W)
{
    TokenNode* first = phoneAfter(W);
    if (!isVowelPhone(first)) return kRuleFailed;
    TokenNode* prev = phoneBefore(W);
    bool mark = false;
    if (prev && isVowelPhone(prev) && nameOf(kPhone, prev) != phone("n") &&
        nameOf(kPhone, prev) == nameOf(kPhone, first))
        mark = true;
    else if ((prev && nameOf(kPhone, prev) == phone("#")) || stretchFirst(W))
        mark = true;
    else if (boundaryAt(W, kPhone, kSyllable) && prev &&
             (nameOf(kPhone, prev) == reducedVowelA() || nameOf(kPhone, prev) == reducedVowelB()) &&
             fieldOf(kPhone, first, field::phone::stress) == 1 && stressLevel(W) >= 0)
        mark = true;
    if (!mark) return kRuleFailed;
    static const std::int32_t glot = valueCode("phone", "after", "glot");
    setField(kPhone, first, field::phone::after, glot);
    return kRuleSuccess;
}

}  // namespace

int english_word_stress(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kPhraseSet);
        SyncMark* first = markOf(start) ? overMarks(markOf(start), kWord) : nullptr;
        SyncMark* limit = markOf(end) ? overMarks(markOf(end), kWord) : nullptr;
        if (!first || !limit || first == limit) return int{kRuleSuccess};
        TypedValue W = pointerValueOf(first), E = pointerValueOf(nullptr);
        declareLocal(s, &W);
        declareLocal(s, &E);
        while (W.value.pointer && !samePoint(W.value.pointer, limit, kWord)) {
            TokenNode* word = tokenAfter(W.value.pointer, kWord);
            if (!word) break;
            E.value.pointer = after(word);
            pointerValue(s, spv::word_start) = W.value.pointer;
            pointerValue(s, spv::word_end) = E.value.pointer;
            SyncMark* nextStart = overMarks(E.value.pointer, kWord);
            TokenNode* next = phraseBoundaryAt(E.value.pointer) ? nullptr : tokenAfter(nextStart, kWord);
            if (next) {
                pointerValue(s, spv::next_word_start) = nextStart;
                pointerValue(s, spv::next_word_end) = after(next);
                if (englishDialect(s)) word_final_stop_flap(s, E.value.pointer, nextStart, after(next));
            }
            weak_word_reduction(s, W.value.pointer, E.value.pointer);
            glottal_onset_rule(W.value.pointer);
            W.value.pointer = overMarks(E.value.pointer, kWord);
        }
        return int{kRuleSuccess};
    });
}
