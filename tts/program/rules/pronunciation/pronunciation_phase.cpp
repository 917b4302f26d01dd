// The pronunciation phase's rules: the words of a stretch handed to the pronunciation procedure of the
// current language, the stress pass one word behind it (foreign-word stress, the folding of the marker phone
// into the vowel after it, stress copied into phones), and the syllable counter of a stretch of words.
#include "pronunciation_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::runtime;

namespace {

constexpr std::int32_t kClassVowel = 1;  // phone.class vow
constexpr std::int32_t kMannerGlide = 6;  // phone.manner_of_artic glid
constexpr std::uint32_t kAfterH = 1;  // phone.after h

// The caller's in-out start variable := end (a plain store of the position).
void advance(RulePtr start, RulePtr end)
{
    if (start && end) start->value.pointer = end->value.pointer;
}

}  // namespace

int pronounce_words(RuleState* state, RulePtr start, RulePtr end)
{
    const int r = runRule(state, [=](RuleState* s) {
        SyncMark* limit = overMarks(markOf(end), kWord);
        SyncMark* w = overMarks(markOf(start), kWord);
        if (!w || !limit) return int{kRuleFailed};
        while (w != limit) {
            TokenNode* word = tokenAfter(w, kWord);
            if (!word) break;
            SyncMark* wordEnd = after(word);
            pointerValue(s, ppv::word_start) = w;
            pointerValue(s, ppv::word_end) = wordEnd;
            if (input_literal_arg(s, pvar(s, ppv::word_start)) == kRuleSuccess) setShortVar(s, psv::phonetic_word, 1);
            if (inLanguage(s, psv::language_mandarin))
                mandarin_pronounce(s, pvar(s, ppv::word_start), pvar(s, ppv::word_end));
            else if (inLanguage(s, psv::language_english))
                pronounce(s, pvar(s, ppv::word_start), pvar(s, ppv::word_end));
            setShortVar(s, psv::phonetic_word, 0);
            // The word rules may have put marks after the word; go on from its end mark.
            SyncMark* next = pointerValue(s, ppv::word_end);
            w = overMarks(next ? next : wordEnd, kWord);
        }
        return int{kRuleSuccess};
    });
    if (r == kRuleSuccess) advance(start, end);
    return r;
}

int pronounce_stress(RuleState* state, RulePtr start, RulePtr end)
{
    const int r = runRule(state, [=](RuleState* s) {
        TypedValue a = pointerValueOf(markOf(start)), b = pointerValueOf(markOf(end));
        declareLocal(s, &a);
        declareLocal(s, &b);
        foreign_word_by_language(s, &a, &b);
        phone_after_fold(s, &a, &b);
        phone_stress_assign(s, &a, &b);
        return int{kRuleSuccess};
    });
    if (r == kRuleSuccess) advance(start, end);
    return r;
}

int phone_stress_assign(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* limit = overMarks(markOf(end), kSyllable);
        SyncMark* m = overMarks(markOf(start), kSyllable);
        while (m && m != limit) {
            TokenNode* syl = tokenAfter(m, kSyllable);
            if (!syl) break;
            SyncMark* next = after(syl);
            setShortField(s, kPhone, field::phone::stress, m, next, static_cast<std::int16_t>(nameOf(kSyllable, syl)));
            m = overMarks(next, kSyllable);
        }
        return int{kRuleSuccess};
    });
}

// The marker phone is folded into the phone after it when a vowel follows in its syllable: a morph boundary
// after the marker moves before it, a vowel or glide right after it gets after h, and the marker goes.
// Without a vowel in the syllable the marker is only deleted.
int phone_after_fold(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* r = overMarks(markOf(end), kPhone);
        SyncMark* p = overMarks(markOf(start), kPhone);
        while (p && p != r) {
            TokenNode* phone = tokenAfter(p, kPhone);
            if (!phone) break;
            SyncMark* q = after(phone);
            if (!isLiteral(phone, kPhone, lit::marker_phone)) {
                p = overMarks(q, kPhone);
                continue;
            }
            // A vowel before the next syllable boundary (the first step from q may not cross one either).
            bool vowelFollows = false;
            Walk walk{q, kPhone, true, kSyllable, true};
            for (TokenNode* t = walk.step(); t; t = walk.step())
                if (fieldOf(kPhone, t, field::phone::class_) == kClassVowel) {
                    vowelFollows = true;
                    break;
                }
            TypedValue pv = pointerValueOf(p), qv = pointerValueOf(q);
            declareLocal(s, &pv);
            declareLocal(s, &qv);
            if (vowelFollows) {
                if (boundaryAt(q, kPhone, kMorph) && markPasses(q, kMorph)) {
                    rtSetWindow(s, &qv, &pv);  // left q, right p: p's mark linked before q's in the morph stream
                    rtLinkRightBeforeLeft(s, kMorph);
                    removeStream(s, kMorph, q);
                }
                TokenNode* nextPhone = tokenAfter(overMarks(q, kPhone), kPhone);
                if (nextPhone &&
                    (fieldOf(kPhone, nextPhone, field::phone::class_) == kClassVowel ||
                     fieldOf(kPhone, nextPhone, field::phone::manner_of_artic) == kMannerGlide))
                    setEnumField(s, kPhone, field::phone::after, before(nextPhone), after(nextPhone), kAfterH);
                // p now holds the phone that followed the marker (past it when the marker stayed).
                p = delete_phone_span_2(s, &pv, &qv) == kRuleSuccess ? overMarks(p, kPhone) : overMarks(q, kPhone);
            } else {
                delete_phone_span(s, &pv, &qv);
                p = overMarks(q, kPhone);
            }
        }
        return int{kRuleSuccess};
    });
}

int letter_pattern_check(RuleState* state, RulePtr start, RulePtr end, RulePtr count)
{
    TypedValue n = shortValueOf(0);
    const int r = runRule(state, [=, &n](RuleState* s) {
        if (inLanguage(s, psv::language_mandarin)) {
            n.half = count ? count->half : 0;
            return int{kRuleSuccess};
        }
        SyncMark* w3 = overMarks(markOf(end), kWord);
        SyncMark* w1 = overMarks(markOf(start), kWord);
        while (w1 && w1 != w3) {
            TokenNode* word = tokenAfter(w1, kWord);
            if (!word) break;
            SyncMark* w2 = after(word);
            if (nextToken(w1, kSyllable) && boundaryAt(w1, kWord, kSyllable)) {
                // The word has its syllables: count them.
                SyncMark* s2 = overMarks(w2, kSyllable);
                for (SyncMark* m = overMarks(w1, kSyllable); m && m != s2;) {
                    TokenNode* syl = tokenAfter(m, kSyllable);
                    if (!syl) break;
                    ++n.half;
                    m = overMarks(after(syl), kSyllable);
                }
            } else {
                // Vowel phones where the word has phones, vowel groups of the letters where it has none.
                SyncMark *first = nullptr, *last = nullptr;
                for (SyncMark* m = w1; m;) {
                    if (markPasses(m, kPhone)) {
                        if (!first && tokenAfter(m, kPhone)) first = m;
                        if (first && tokenBefore(m, kPhone)) last = m;  // the end of a phone
                    }
                    if (m == w2) break;
                    TokenNode* letter = nextToken(m, kInp);
                    if (!letter) break;
                    m = after(letter);
                    if (samePoint(m, w2, kInp)) m = w2;
                }
                TypedValue a = pointerValueOf(w1), b = pointerValueOf(w2);
                declareLocal(s, &a);
                declareLocal(s, &b);
                if (first && !last) last = w2;
                if (!first) {
                    letter_rules_english(s, &n, &a, &b);
                } else {
                    if (first != w1) {
                        b.value.pointer = first;
                        letter_rules_english(s, &n, &a, &b);
                    }
                    for (SyncMark* m = first; m && !samePoint(m, last, kPhone);) {
                        TokenNode* t = tokenAfter(overMarks(m, kPhone), kPhone);
                        if (!t) break;
                        if (fieldOf(kPhone, t, field::phone::class_) == kClassVowel) ++n.half;
                        m = after(t);
                    }
                    if (last != w2) {
                        a.value.pointer = last;
                        b.value.pointer = w2;
                        letter_rules_english(s, &n, &a, &b);
                    }
                }
            }
            w1 = overMarks(w2, kWord);
        }
        return int{kRuleSuccess};
    });
    if (r == kRuleSuccess && count) count->half = n.half;
    return r;
}
