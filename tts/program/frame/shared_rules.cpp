// Rules many modules share: digit-string values, span copy, count and comparison on the input stream, the
// deletion family, word annotations and word pairs, word-context windows, the per-word pronunciation set-up
// and the English word pass.
#include <cstring>
#include <utility>

#include "tts/program/rule_authoring.h"
#include "stub_support.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_data.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/stream_walk.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::runtime;

namespace {

// Codes of the word stream's enumerated fields the shared rules test.
enum : std::int32_t {
    kAnnotStr = 1,
    kAnnotAcc = 2,
    kAnnotStrAcc = 3,
    kOriginGreek = 1,
    kOriginLatin = 2,
    kOriginSpanish = 3,
    kOriginFrench = 4,
    kForeignYes = 1,
    kCategoryUndef = 0,
};

void setField(RuleState* s, std::uint32_t st, TokenNode* t, std::uint32_t f, std::int32_t v)
{
    (void)s;
    setFieldOf(st, t, f, v);
}

void storeShort(RuleState* s, RulePtr v, std::int32_t value) { rtStoreConst(s, v, static_cast<std::int16_t>(value)); }

void storeLong(RuleState* s, RulePtr v, std::int32_t value)
{
    rtUndoFirst(s, v);
    v->value.longValue = value;
}

void storePointer(RuleState* s, RulePtr v, SyncMark* m)
{
    rtUndoFirst(s, v);
    v->value.pointer = m;
}

// The digit (0..9) a token of inp stands for, or -1.
// The digit literals D0 .. D9 of the pool: the characters input_char_class weighs as the digits 0 .. 9.
constexpr int kDigitLiteral0 = 47;

int digitOf(TokenNode* t)
{
    if (!t) return -1;
    const std::int32_t name = fieldOf(kInp, t, field::name);
    for (int d = 0; d <= 9; ++d) {
        const LiteralEntry& e = kLiteralPool[kDigitLiteral0 + d];
        if (e.filled && e.length == 1 && name == e.data[0]) return d;
    }
    return -1;
}

// Value of the digits from start to end, walked backward from end; a token that is no digit keeps the digit
// of the step before for its place.
std::int64_t digitsValue(SyncMark* end, SyncMark* start)
{
    std::int64_t value = 0, place = 1;
    int digit = 0;
    for (SyncMark* m = end; m && m != start && markPasses(m, kInp);) {
        void* node = markBackward(m, kInp);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        TokenNode* t = asToken(node);
        const int d = digitOf(t);
        if (d >= 0) digit = d;
        value += digit * place;
        place = place * 10 % 10000000000LL;
        m = tokenPrevMark(t);
    }
    return value;
}

int countTokens(RuleState* s, SyncMark* a, SyncMark* b, std::uint32_t st)
{
    a = overMarks(s, a, st);
    b = overMarks(s, b, st);
    int n = 0;
    for (SyncMark* m = a; m && m != b;) {
        TokenNode* t = tokenAfter(m, st);
        if (!t) break;
        ++n;
        m = overMarks(s, tokenNextMark(t), st);
    }
    return n;
}

// Deletes the tokens of st between a and b and takes st out of a's mark, or out of b's when atEnd is set
// (the `_2` forms), so that the tokens after b then begin at a.
int deleteSpan(RuleState* state, RulePtr a, RulePtr b, std::uint32_t st, bool atEnd = false)
{
    return runRule(state, [=](RuleState* s) {
        rtSetWindow(s, a, b);
        if (rtDeleteInWindow(s, st, 0) != kRuleSuccess) return int{kRuleFailed};
        rtSetLeftPointer(s, atEnd ? b : a);
        rtRemoveStreamAtLeft(s, st);
        return int{kRuleSuccess};
    });
}

}  // namespace

int input_shared_1(RuleState* state, RulePtr token, RulePtr digit)
{
    return runRule(state, [=](RuleState* s) {
        if (token && token->type == kInp) {
            const std::uint8_t name = rtTypedValueData(token)[3];
            for (int d = 0; d <= 9; ++d)
                if (name == kHostToInp['0' + d]) storeShort(s, digit, d);
        }
        return int{kRuleSuccess};
    });
}

int input_char_class(RuleState* state, RulePtr p, RulePtr digit)
{
    return runRule(state, [=](RuleState* s) {
        const int d = digitOf(tokenBefore(markOf(p), kInp));
        if (d < 0) return int{kRuleFailed};
        storeShort(s, digit, d);
        return int{kRuleSuccess};
    });
}

// Held in 16 bits, as the rules use it: a longer digit string wraps (callers of five digits and more use
// input_digits_value_long). The text rules know the two as input_span_test and input_span_test_long.
int input_digits_value(RuleState* state, RulePtr end, RulePtr start, RulePtr value)
{
    return runRule(state, [=](RuleState* s) {
        storeShort(s, value,
                   static_cast<std::int16_t>(static_cast<std::uint16_t>(digitsValue(markOf(end), markOf(start)))));
        return int{kRuleSuccess};
    });
}

int input_digits_value_long(RuleState* state, RulePtr end, RulePtr start, RulePtr value)
{
    return runRule(state, [=](RuleState* s) {
        storeLong(s, value,
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(digitsValue(markOf(end), markOf(start)))));
        return int{kRuleSuccess};
    });
}

int word_loop_shared(RuleState* state, RulePtr in, RulePtr out)
{
    return runRule(state, [=](RuleState* s) {
        const std::int32_t v = in->half;
        storeShort(s, out, v < 0 ? -v : v);
        return int{kRuleSuccess};
    });
}

int remainder_value(RuleState* state, RulePtr a, RulePtr b, RulePtr result)
{
    return runRule(state, [=](RuleState* s) {
        rtNatRemainder(s, a, b, result);
        return int{kRuleSuccess};
    });
}

int long_value_rule(RuleState* state, RulePtr number, RulePtr digit)
{
    return runRule(state, [=](RuleState* s) {
        TypedValue ten{kTypeLong, 0, {}};
        ten.value.longValue = 10;
        remainder_value(s, number, &ten, digit);
        storeLong(s, number, number->value.longValue / 10);
        return int{kRuleSuccess};
    });
}

// The span's tokens are taken first, so that a fourth pointer inside or at the end of the span copies the
// span as it was. At most kMaxCopy tokens are copied (a longer span aborts the rule). The text rules know it
// as input_span_skip.
int input_span_copy(RuleState* state, RulePtr a, RulePtr b, RulePtr first, RulePtr before)
{
    return runRule(state, [=](RuleState* s) {
        constexpr int kMaxCopy = 254;
        SyncMark* from = overMarks(s, markOf(a), kInp);
        SyncMark* to = overMarks(s, markOf(b), kInp);
        if (from == to) return int{kRuleSuccess};
        std::uint8_t records[kMaxCopy][kTokenLength[kInp]];
        int count = 0;
        for (SyncMark* m = from; m && m != to;) {
            TokenNode* t = tokenAfter(m, kInp);
            if (!t) break;
            if (count == kMaxCopy) {
                rtAbort(s);
                return int{kRuleFailed};
            }
            std::memcpy(records[count++], rtTokenData(t), kTokenLength[kInp]);
            m = overMarks(s, tokenNextMark(t), kInp);
        }
        SyncMark* at = markOf(before);
        if (!at || !markPasses(at, kInp)) {
            rtAbort(s);
            return int{kRuleFailed};
        }
        for (int i = 0; i < count; ++i) {
            // A new mark just before the fourth pointer, and the copy between it and that position.
            SyncMark* mark = rtNewMarkBetween(s, kInp, markBackward(at, kInp), at);
            std::uint8_t name = records[i][3];
            ValueSlot slot{&name, kTypeCode8, 1};
            if (!mark || !rtPutToken(s, kInp, mark, at, &slot)) {
                rtAbort(s);
                return int{kRuleFailed};
            }
            std::memcpy(rtTokenData(asToken(markForward(mark, kInp))), records[i], kTokenLength[kInp]);
            if (i == 0) storePointer(s, first, mark);
        }
        return int{kRuleSuccess};
    });
}

// The text rules know it as input_span_skip_2.
int input_span_count_add(RuleState* state, RulePtr a, RulePtr b, RulePtr count)
{
    return runRule(state, [=](RuleState* s) {
        storeShort(s, count, count->half + countTokens(s, markOf(a), markOf(b), kInp));
        return int{kRuleSuccess};
    });
}

// The text rules know it as input_span_rule.
int input_span_count(RuleState* state, RulePtr a, RulePtr b, RulePtr count)
{
    return runRule(state, [=](RuleState* s) {
        storeShort(s, count, countTokens(s, markOf(a), markOf(b), kInp));
        return int{kRuleSuccess};
    });
}

// The pronunciation rules know it as syllable_span_skip.
int syllable_span_count(RuleState* state, RulePtr a, RulePtr b, RulePtr count)
{
    return runRule(state, [=](RuleState* s) {
        storeShort(s, count, countTokens(s, markOf(a), markOf(b), kSyllable));
        return int{kRuleSuccess};
    });
}

// The text rules know it as input_span_back.
int input_advance(RuleState* state, RulePtr from, RulePtr to, RulePtr n)
{
    return runRule(state, [=](RuleState* s) {
        std::int32_t left = n->half;
        if (left <= 0) return int{kRuleSuccess};
        SyncMark* m = overMarks(s, markOf(from), kInp);
        SyncMark* reached = nullptr;
        while (left > 0) {
            TokenNode* t = tokenAfter(m, kInp);
            if (!t) break;
            reached = tokenNextMark(t);
            m = overMarks(s, reached, kInp);
            --left;
        }
        if (reached) storePointer(s, to, reached);
        return int{kRuleSuccess};
    });
}

int input_span_loop(RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* m1 = overMarks(s, markOf(a), kInp);
        SyncMark* end1 = overMarks(s, markOf(b), kInp);
        SyncMark* m2 = overMarks(s, markOf(c), kInp);
        SyncMark* end2 = overMarks(s, markOf(d), kInp);
        while (m1 != end1) {
            TokenNode* t1 = tokenAfter(m1, kInp);
            if (!t1) break;
            if (m2 == end2) return int{kRuleFailed};
            TokenNode* t2 = tokenAfter(m2, kInp);
            if (!t2 || fieldOf(kInp, t1, field::name) != fieldOf(kInp, t2, field::name)) return int{kRuleFailed};
            m1 = overMarks(s, tokenNextMark(t1), kInp);
            m2 = overMarks(s, tokenNextMark(t2), kInp);
        }
        return m2 == end2 ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

namespace {

// Pool entries the input tests compare with.
constexpr int kSeparatorLiteral = 3;  // a blank
constexpr int kRewriteList = 5;  // J3: the blank put before a number that is read on its own
constexpr int kPhoneticLead = 58;  // "`[": the start of a pronunciation given in the text
constexpr int kCaseOpener1 = 59;  // opening marks after which a capital begins a quotation,
constexpr int kCaseOpener2 = 60;  // not a name
constexpr int kCaseOpener3 = 61;

bool isLiteral(TokenNode* t, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    return t && e.filled && e.length == 1 && fieldOf(kInp, t, field::name) == e.data[0];
}

// Whether the walk backward over consecutive inp sync marks from m reaches the mark `target`.
bool reachesBackward(SyncMark* m, SyncMark* target)
{
    while (m) {
        if (m == target) return true;
        if (!markPasses(m, kInp)) return false;
        void* node = markBackward(m, kInp);
        if (!node || !nodeIsMark(node)) return false;
        m = asMark(node);
    }
    return false;
}

}  // namespace

// Puts J3 right after the pointer, unless a separator stands on either side of it or it is the start of the
// pronunciation.
int input_rewrite(RuleState* state, RulePtr p)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* m = markOf(p);
        if (isLiteral(tokenBefore(m, kInp), kSeparatorLiteral)) return int{kRuleSuccess};
        if (reachesBackward(m, pointerValue(s, pv::pronunciation_start))) return int{kRuleSuccess};
        if (isLiteral(tokenAfter(overMarks(s, m, kInp), kInp), kSeparatorLiteral)) return int{kRuleSuccess};
        const LiteralEntry& list = kLiteralPool[kRewriteList];
        rtSetLeftPointer(s, p);
        rtPutListAtLeft(s, kInp, rsCodedListBytes(list.data, list.length), list.data, 0);
        return int{kRuleSuccess};
    });
}

// A capitalised word (an upper-case letter, then a lower-case one) that neither begins the text nor follows
// an opening mark.
int input_letter_case(RuleState* state, RulePtr p)
{
    return runRule(state, [=](RuleState* s) {
        enum : std::int32_t { kLower = 1, kUpper = 2 };
        SyncMark* m = markOf(p);
        TokenNode* first = tokenAfter(overMarks(s, m, kInp), kInp);
        TokenNode* second = first ? tokenAfter(overMarks(s, tokenNextMark(first), kInp), kInp) : nullptr;
        if (!first || !second || fieldOf(kInp, first, field::inp::letcase) != kUpper ||
            fieldOf(kInp, second, field::inp::letcase) != kLower)
            return int{kRuleFailed};
        if (m && markPasses(m, kInp)) {
            if (reachesBackward(m, pointerValue(s, pv::text_start))) return int{kRuleFailed};
            TokenNode* before = tokenBefore(m, kInp);
            if (isLiteral(before, kCaseOpener1) || isLiteral(before, kCaseOpener2)) return int{kRuleFailed};
        } else {
            // The pointer's mark carries no inp: the character before it is the one before the nearest inp
            // mark at or before it.
            void* near = m ? rtNearestMarkOfStream(s, 1, 1, m, kInp) : nullptr;
            TokenNode* before = near ? tokenBefore(static_cast<SyncMark*>(near), kInp) : nullptr;
            if (isLiteral(before, kCaseOpener3)) return int{kRuleFailed};
        }
        return int{kRuleSuccess};
    });
}

// The two inp tokens after the pointer are the two-character start of a pronunciation given in the text.
int input_literal_arg(RuleState* state, RulePtr p)
{
    return runRule(state, [=](RuleState* s) {
        const LiteralEntry& e = kLiteralPool[kPhoneticLead];
        if (!e.filled || e.length != 2) return int{kRuleFailed};
        SyncMark* m = overMarks(s, markOf(p), kInp);
        for (int i = 0; i < 2; ++i) {
            TokenNode* t = tokenAfter(m, kInp);
            if (!t || fieldOf(kInp, t, field::name) != e.data[i]) return int{kRuleFailed};
            m = overMarks(s, tokenNextMark(t), kInp);
        }
        return int{kRuleSuccess};
    });
}

// Exchanges the digits 1 and 3 in the tone-pattern digits of an annotation: the annotation writes a word's
// strongest syllable as 3 and its weakest as 1 ("13", "213"), where the pitch rules give a syllable 1 as
// the strongest ("31", "231").
int input_letter_pair(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [=](RuleState* s) {
        constexpr int kSwapFirst = 74, kSwapSecond = 75;
        const LiteralEntry& x = kLiteralPool[kSwapFirst];
        const LiteralEntry& y = kLiteralPool[kSwapSecond];
        if (!x.filled || !y.filled || x.length != 1 || y.length != 1) return int{kRuleFailed};
        TypedValue left{kTypePointer, 0, {}}, right{kTypePointer, 0, {}};
        rtDeclareLocal(s, &left);
        rtDeclareLocal(s, &right);
        SyncMark* end = overMarks(s, markOf(b), kInp);
        for (SyncMark* m = overMarks(s, markOf(a), kInp); m && m != end;) {
            TokenNode* t = tokenAfter(m, kInp);
            if (!t) break;
            SyncMark* next = tokenNextMark(t);
            const std::int32_t name = fieldOf(kInp, t, field::name);
            if (name == x.data[0] || name == y.data[0]) {
                left.value.pointer = m;
                right.value.pointer = next;
                rtSetWindow(s, &left, &right);
                rtSetEnumFieldInWindow(s, kInp, field::name, name == x.data[0] ? y.data[0] : x.data[0], 0);
            }
            m = overMarks(s, next, kInp);
        }
        return int{kRuleSuccess};
    });
}

int pointer_order_test(RuleState* state, RulePtr a, RulePtr b, RulePtr c)
{
    return runRule(state, [=](RuleState* s) {
        if (markOf(a) == markOf(b)) return int{kRuleSuccess};
        void* near = rtNearestMarkOfStream(s, 1, 1, markOf(a), kSyllable);
        return near && near == markOf(c) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

int delete_inp_span(RuleState* state, RulePtr a, RulePtr b) { return deleteSpan(state, a, b, kInp); }
int delete_inp_span_2(RuleState* state, RulePtr a, RulePtr b) { return deleteSpan(state, a, b, kInp, true); }
int delete_phone_span(RuleState* state, RulePtr a, RulePtr b) { return deleteSpan(state, a, b, kPhone); }
int delete_phone_span_2(RuleState* state, RulePtr a, RulePtr b) { return deleteSpan(state, a, b, kPhone, true); }
int delete_morph_span(RuleState* state, RulePtr a, RulePtr b) { return deleteSpan(state, a, b, kMorph); }
int delete_syllable_span(RuleState* state, RulePtr a, RulePtr b) { return deleteSpan(state, a, b, kSyllable); }
int delete_syllable_span_2(RuleState* state, RulePtr a, RulePtr b) { return deleteSpan(state, a, b, kSyllable, true); }

int word_annot_test(RuleState* state, RulePtr p, RulePtr v)
{
    return runRule(state, [=](RuleState* s) {
        TokenNode* w = tokenAfter(overMarks(s, markOf(p), kWord), kWord);
        if (w) {
            const std::int32_t annot = fieldOf(kWord, w, field::word::annot);
            // A stress annotation fixes the word's level: the rules leave it alone.
            if (annot != kAnnotStr && annot != kAnnotStrAcc) setField(s, kWord, w, field::word::stress_level, v->half);
        }
        return int{kRuleSuccess};
    });
}

int word_stress_value(RuleState* state, RulePtr p, RulePtr v)
{
    return runRule(state, [=](RuleState* s) {
        TokenNode* w = tokenAfter(overMarks(s, markOf(p), kWord), kWord);
        if (w && fieldOf(kWord, w, field::word::stress_level) <= v->half) return int{kRuleFailed};
        word_annot_test(s, p, v);
        return int{kRuleSuccess};
    });
}

int word_annot_test_2(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [=](RuleState* s) {
        TokenNode* first = tokenAfter(overMarks(s, markOf(a), kWord), kWord);
        const std::int32_t mark =
            first && fieldOf(kWord, first, field::word::annot) == kAnnotAcc ? kAnnotStrAcc : kAnnotStr;
        rtSetWindow(s, a, b);
        rtSetEnumFieldInWindow(s, kWord, field::word::annot, static_cast<std::uint32_t>(mark), 0);
        return int{kRuleSuccess};
    });
}

int word_pair_rule(RuleState* state, RulePtr a, RulePtr b, RulePtr n)
{
    return runRule(state, [=](RuleState* s) {
        // The word before b over the marks between (the separator's empty span when b starts a word).
        SyncMark* bm = markOf(b);
        if (SyncMark* back = bm && markPasses(bm, kWord) ? rtLastMarkBackward(bm, kWord) : nullptr) bm = back;
        TokenNode* last = tokenBefore(bm, kWord);
        TokenNode* first = tokenAfter(overMarks(s, markOf(a), kWord), kWord);
        std::int32_t count = 0;
        if (last && first) count = fieldOf(kWord, last, field::name) - fieldOf(kWord, first, field::name) + 1;
        storeShort(s, n, count < 0 ? 0 : count);
        return int{kRuleSuccess};
    });
}

int word_context_shared_a(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        for (int k : {int{pv::context_word_start}, int{pv::context_word_end}, int{pv::context_aux_start},
                      int{pv::context_aux_end}})
            copyPointer(s, k, pv::no_position);
        return int{kRuleSuccess};
    });
}

int word_context_shared_b(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        for (int k = pv::prev_word_1_start; k <= pv::next_word_3_end; ++k) copyPointer(s, k, pv::no_position);
        return int{kRuleSuccess};
    });
}

int word_context_shared(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        word_context_shared_a(s);
        word_context_shared_b(s);
        return int{kRuleSuccess};
    });
}

// Neighbour words within the intonation phrase: a step that would cross an intonation-phrase mark stops.
int intonation_window_rule(RuleState* state, RulePtr back, RulePtr forward)
{
    return runRule(state, [=](RuleState* s) {
        static const std::uint8_t kPhraseStream[1] = {kIntonPhr};
        rtSetStreamSet(s, 1, kPhraseStream);
        word_context_shared_b(s);
        static const int kPrev[3][2] = {{pv::prev_word_1_end, pv::prev_word_1_start},
                                        {pv::prev_word_2_end, pv::prev_word_2_start},
                                        {pv::prev_word_3_end, pv::prev_word_3_start}};
        static const int kNext[3][2] = {{pv::next_word_1_start, pv::next_word_1_end},
                                        {pv::next_word_2_start, pv::next_word_2_end},
                                        {pv::next_word_3_start, pv::next_word_3_end}};
        SyncMark* m = pointerValue(s, pv::context_word_start);
        for (int k = 1; k <= 3 && k <= back->half && m; ++k) {
            if (markPasses(m, kIntonPhr)) break;  // a phrase boundary
            TokenNode* w = tokenBefore(m, kWord);
            if (!w) break;
            rtUndoFirst(s, pvar(s, kPrev[k - 1][0]));
            pointerValue(s, kPrev[k - 1][0]) = m;
            m = tokenPrevMark(w);
            rtUndoFirst(s, pvar(s, kPrev[k - 1][1]));
            pointerValue(s, kPrev[k - 1][1]) = m;
        }
        m = pointerValue(s, pv::context_word_end);
        for (int k = 1; k <= 3 && k <= forward->half && m; ++k) {
            if (markPasses(m, kIntonPhr)) break;
            TokenNode* w = tokenAfter(m, kWord);
            if (!w) break;
            rtUndoFirst(s, pvar(s, kNext[k - 1][0]));
            pointerValue(s, kNext[k - 1][0]) = m;
            m = tokenNextMark(w);
            rtUndoFirst(s, pvar(s, kNext[k - 1][1]));
            pointerValue(s, kNext[k - 1][1]) = m;
        }
        return int{kRuleSuccess};
    });
}

int pronounce_prelude_step(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        for (int k : {310, 319, 567, 568, 574, 579}) setShort(s, k, 0);
        for (int k : {311, 566, 569}) setShort(s, k, 1);
        return int{kRuleSuccess};
    });
}

int pronounce_prelude(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        pronounce_prelude_step(s);
        TokenNode* w = tokenAfter(overMarks(s, pointerValue(s, pv::context_word_start), kWord), kWord);
        const std::int32_t origin = w ? fieldOf(kWord, w, field::word::origin) : 0;
        setShort(s, sv::classical_origin, origin == kOriginGreek || origin == kOriginLatin ? 1 : 0);
        setShort(s, sv::stress_pattern_done, 0);
        rtStoreConst(s, lvar(s, lv::stress_pattern), 0);
        for (int k : {315, 575, 576, 584}) setShort(s, k, 0);
        if (origin == kOriginSpanish)
            copyShort(s, sv::origin_language, sv::language_english + 1);
        else if (origin == kOriginFrench)
            copyShort(s, sv::origin_language, sv::language_english + 2);
        else
            setShort(s, sv::origin_language, 0);
        return int{kRuleSuccess};
    });
}

namespace {

enum : std::int32_t { kCharAlpha = 1, kCharDigit = 2, kCharPunct = 3 };
constexpr int kSprout = 8;

void printSpan(RuleState* s, SyncMark* a, SyncMark* b)
{
    TypedValue x{kTypePointer, 0, {}}, y{kTypePointer, 0, {}};
    x.value.pointer = a;
    y.value.pointer = b;
    rtSetWindow(s, &x, &y);
    rtPrintWindow(s, kInp, kSprout, 0);
}

// The twelve characters the listing shows wherever they stand (L62 .. L73 of the pool): the signs that
// read as words or join them.
constexpr int kListedChar1 = 62;
bool isListedChar(TokenNode* t)
{
    for (int k = kListedChar1; k < kListedChar1 + 12; ++k)
        if (isLiteral(t, k)) return true;
    return false;
}

}  // namespace

// The characters between two words, as the listing shows them: runs of letters, runs of digits,
// punctuation at an intonation-phrase boundary and the twelve listed signs; a blank when nothing of them is
// there.
int word_pass_chars(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [=](RuleState* s) {
        bool printed = false;
        SyncMark* end = overMarks(s, markOf(b), kInp);
        SyncMark* m = overMarks(s, markOf(a), kInp);
        while (m && m != end) {
            TokenNode* t = tokenAfter(m, kInp);
            if (!t) break;
            const std::int32_t type = fieldOf(kInp, t, field::inp::character_type);
            SyncMark* runEnd = tokenNextMark(t);
            const bool phraseBoundary = markPasses(m, kIntonPhr) || markPasses(runEnd, kIntonPhr);
            if (type == kCharAlpha || type == kCharDigit) {
                // The run of tokens of the same type.
                for (TokenNode* u = tokenAfter(overMarks(s, runEnd, kInp), kInp);
                     u && runEnd != end && fieldOf(kInp, u, field::inp::character_type) == type;
                     u = tokenAfter(overMarks(s, runEnd, kInp), kInp))
                    runEnd = tokenNextMark(u);
                printSpan(s, m, runEnd);
                printed = true;
            } else if ((type == kCharPunct && phraseBoundary) || isListedChar(t)) {
                printSpan(s, m, runEnd);
                printed = true;
            }
            m = overMarks(s, runEnd, kInp);
        }
        if (!printed && markOf(b) != pointerValue(s, pv::text_start)) rtWriteLfile(s, kSprout, " ");
        return int{kRuleSuccess};
    });
}

// Writes the text as the rules have divided it into words to "sprout".
int word_pass_scan(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [=](RuleState* s) {
        TypedValue previous{kTypePointer, 0, {}}, start{kTypePointer, 0, {}}, after{kTypePointer, 0, {}};
        rtDeclareLocal(s, &previous);
        rtDeclareLocal(s, &start);
        rtDeclareLocal(s, &after);
        previous.value.pointer = pointerValue(s, pv::text_start);
        SyncMark* end = overMarks(s, markOf(b), kWord);
        for (SyncMark* m = overMarks(s, markOf(a), kWord); m && m != end;) {
            TokenNode* w = tokenAfter(m, kWord);
            if (!w) break;
            start.value.pointer = m;
            after.value.pointer = tokenNextMark(w);
            word_pass_chars(s, &previous, &start);
            printSpan(s, m, after.value.pointer);
            previous.value.pointer = after.value.pointer;
            m = overMarks(s, after.value.pointer, kWord);
        }
        if (markOf(b) == pointerValue(s, pv::text_end))
            word_pass_chars(s, pvar(s, pv::text_end), pvar(s, pv::input_cut));
        rtWriteLfile(s, kSprout, "  ");
        return int{kRuleSuccess};
    });
}

// The English word pass over the words from word_range_start to word_range_end: the English word rules
// for each foreign word, the language English while they run and Mandarin again after.
int word_pass(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtCommitLabel(s, 1);
        if (getShort(s, sv::word_list_mode) == 3)
            word_pass_scan(s, pvar(s, pv::word_range_start), pvar(s, pv::word_range_end));
        rtCommitLabel(s, 2);
        copyShort(s, sv::language, sv::language_english);
        copyShort(s, sv::dialect, sv::dialect_english);
        setShort(s, 219, 0);
        setShort(s, sv::word_pass_state, 1);
        setShort(s, sv::table_loop_stop, 1);
        setShort(s, sv::word_class_pass, 0);
        SyncMark* m = overMarks(s, pointerValue(s, pv::word_range_start), kWord);
        SyncMark* end = overMarks(s, pointerValue(s, pv::word_range_end), kWord);
        while (m && m != end) {
            TokenNode* w = tokenAfter(m, kWord);
            if (!w) break;
            SyncMark* after = tokenNextMark(w);
            if (fieldOf(kWord, w, field::word::forgn) == kForeignYes) {
                // q: the end of the word without the clitic and contraction endings that the English
                // variant of the first dispatcher splits off; the word's own end b stays where it is.
                TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}}, q{kTypePointer, 0, {}};
                rtDeclareLocal(s, &a);
                rtDeclareLocal(s, &b);
                rtDeclareLocal(s, &q);
                a.value.pointer = m;
                b.value.pointer = after;
                q.value.pointer = after;
                word_lists_english_1(s, &a, &q, &a, &b);
                if (fieldOf(kWord, w, field::word::category) == kCategoryUndef) {
                    if (word_lists_english_2(s, &a, &q, &b, &b) != kRuleSuccess &&
                        word_lists_english_3(s, &a, &a, &q, &b) != kRuleSuccess)
                        word_lists_english_4(s, &a, &a, &q, &b);
                }
                setShort(s, sv::words_pronounced, 0);
                after = b.value.pointer ? b.value.pointer : after;
            }
            m = overMarks(s, after, kWord);
        }
        // The two word-class passes: undecided unstressed words to the English word rules, the others to
        // disambiguation, then the contracted and ambiguous forms; the second pass sees the first's classes.
        for (std::int16_t pass = 1; pass <= 2; ++pass) {
            setShort(s, sv::word_class_pass, pass);
            for (m = overMarks(s, pointerValue(s, pv::word_range_start), kWord); m && m != end;) {
                TokenNode* w = tokenAfter(m, kWord);
                if (!w) break;
                SyncMark* after = tokenNextMark(w);
                if (fieldOf(kWord, w, field::word::forgn) == kForeignYes) {
                    TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
                    rtDeclareLocal(s, &a);
                    rtDeclareLocal(s, &b);
                    a.value.pointer = m;
                    b.value.pointer = after;
                    const auto stress = static_cast<std::int16_t>(fieldOf(kWord, w, field::word::stress_level));
                    if (stress < 0 && fieldOf(kWord, w, field::word::category) == kCategoryUndef)
                        wordclass_english_driver(s, &a, &b);
                    else if (stress >= 0)
                        wordclass_disambig(s, &a, &b);
                    word_class_english_3(s, &a, &b, &b);
                    word_context_shared(s);
                }
                m = overMarks(s, after, kWord);
            }
        }
        word_context_shared(s);
        setShort(s, sv::word_pass_state, 2);
        setShort(s, sv::table_loop_stop, 0);
        copyShort(s, sv::language, sv::language_mandarin);
        copyShort(s, sv::dialect, sv::dialect_mandarin);
        return int{kRuleSuccess};
    });
}

namespace {

// The letters of the romanizer's word-class tags ("Na", "Va", "Fu" ...; the first letter is the class
// family, the second its kind) and what each family gives the next word's template.
constexpr int kTagAdj = 76, kTagConj = 77, kTagAdv = 78, kTagForeign = 79, kTagPhrase = 80, kTagNumeral = 81,
              kTagNoun = 82, kTagOnoma = 83, kTagPrep = 84, kTagMeasure = 85, kTagPro = 86, kTagParticle = 87,
              kTagVerb = 88, kTagUndet = 89, kTagFinal = 90;
constexpr int kTagSubAct = 91, kTagSubBe = 92, kTagSubModal = 93, kTagSubVobjc = 94;
constexpr int kTagRepeatForm = 97;  // "Ia": the class the romanizer gives its reduplicated forms
constexpr std::int32_t kInpLetterH = 16, kInpLetterR = 24;  // inp codes of the letters h and r

struct TagFamily {
    int literal;
    const char* category;  // null: the category is left as it is
};
const TagFamily kTagFamilies[] = {
    {kTagAdj, "adj"},       {kTagConj, "conj"},    {kTagAdv, "adv"},     {kTagForeign, nullptr}, {kTagPhrase, "phrase"},
    {kTagNumeral, "quant"}, {kTagNoun, "noun"},    {kTagOnoma, "onoma"}, {kTagPrep, "prep"},     {kTagMeasure, "quant"},
    {kTagPro, "pro"},       {kTagParticle, "par"}, {kTagVerb, "verb"},   {kTagUndet, "undet"},   {kTagFinal, "par"},
};
// Second letters of verb tags: action verbs, the copula, modal verbs, verb-object compounds.
const std::pair<int, const char*> kVerbKinds[] = {
    {kTagSubAct, "act"}, {kTagSubBe, "be"}, {kTagSubModal, "modal"}, {kTagSubVobjc, "vobjc"}};

// Whole tags whose kind letter refines the family's category or gives a subcat the phrase rules test:
// numerals, nominalised verbs, object compounds of adjectives, nouns and idioms, the structural, aspect and
// complement particles, modal auxiliaries, and interjections, which stand as independent words.
constexpr int kTagKindB = 464, kTagKindC = 465, kTagKindI = 467, kTagKindV = 468;
struct TagKind {
    int family;
    int kind;  // -1: any kind of the family
    const char* category;  // null: as the family gives it
    const char* subcat;  // null: none set here
};
const TagKind kTagKinds[] = {
    {kTagNumeral, -1, "Num", nullptr},           {kTagNoun, kTagKindV, "nv", nullptr},
    {kTagAdj, kTagSubVobjc, nullptr, "aobjc"},   {kTagNoun, kTagSubVobjc, nullptr, "nobjc"},
    {kTagPhrase, kTagSubVobjc, nullptr, "objc"}, {kTagParticle, kTagSubAct, nullptr, "de"},
    {kTagParticle, kTagKindB, "tense", nullptr}, {kTagParticle, kTagKindC, nullptr, "dee"},
    {kTagVerb, kTagSubModal, "aux", nullptr},    {kTagFinal, kTagKindI, "inj", "indep"},
};

// The stress pattern of a reduplicated four-syllable form (AABB): the first syllable strongest, the second
// light, the last two weaker (digits given from the last syllable backward, 1 the strongest).
constexpr std::int16_t kRepeatFormPattern = 1023;

// The code of a value name of a word field (by the stream table's names), or -1.
std::int32_t wordValueCode(std::uint32_t f, const char* name)
{
    const FieldDescriptor& d = ruleStreamTable[kWord].fields[f];
    for (std::uint16_t k = 0; d.valueNames && k < d.valueCount; ++k)
        if (d.valueNames[k] && std::strcmp(d.valueNames[k], name) == 0) return k;
    return -1;
}

void setTemplateField(RuleState* s, std::uint32_t f, std::int32_t v)
{
    TypedValue* word = tvar(s, tv::word_template);
    const StreamRecord& rec = ruleStreamTable[kWord];
    if (rec.fields[f].type == kTypeCode8) {
        const auto c = static_cast<std::uint8_t>(v);
        rec.fieldCopy[f](rtTypedValueData(word), &c);
    } else {
        const auto h = static_cast<std::int16_t>(v);
        rec.fieldCopy[f](rtTypedValueData(word), &h);
    }
}

void setTemplateValue(RuleState* s, std::uint32_t f, const char* name)
{
    const std::int32_t code = wordValueCode(f, name);
    if (code >= 0) setTemplateField(s, f, code);
}

bool isCharType(TokenNode* t, std::int32_t type) { return t && fieldOf(kInp, t, field::inp::character_type) == type; }

// One-letter switch annotations and the variables they choose between.
constexpr int kSwitchCode1 = 95, kSwitchCode2 = 96;
constexpr int kSwitchValue = 586, kSwitchChoice2 = 587, kSwitchChoice1 = 588;
constexpr int kPhoneticOpener = 17;

}  // namespace

// Reads a word annotation's class tag and tone-pattern digits after p into the word template (category,
// subcat or forgn from the tag's letters; str_patten from digits, 1 and 3 exchanged, when there are fewer
// than six) and leaves q after what it read. Always succeeds; with no letter after p, q is p.
int input_letter_classes(RuleState* state, RulePtr p, RulePtr q)
{
    return runRule(state, [=](RuleState* s) {
        enum : std::int32_t { kAlpha = 1, kDigit = 2 };
        SyncMark* m = overMarks(s, markOf(p), kInp);
        TokenNode* letters[2] = {nullptr, nullptr};
        int count = 0;
        for (TokenNode* t = tokenAfter(m, kInp); isCharType(t, kAlpha); t = tokenAfter(m, kInp)) {
            if (count < 2) letters[count] = t;
            ++count;
            m = overMarks(s, tokenNextMark(t), kInp);
        }
        if (letters[0]) {
            for (const TagFamily& f : kTagFamilies) {
                if (!isLiteral(letters[0], f.literal)) continue;
                if (f.literal == kTagForeign) setTemplateValue(s, field::word::forgn, "yes");
                if (f.category) setTemplateValue(s, field::word::category, f.category);
                break;
            }
            if (isLiteral(letters[0], kTagVerb)) {
                for (const auto& [literal, subcat] : kVerbKinds)
                    if (isLiteral(letters[1], literal)) setTemplateValue(s, field::word::subcat, subcat);
            }
            // Pronoun kinds, by their letter: "Rh" personal pronouns (human), "Rr" demonstratives (refer).
            if (isLiteral(letters[0], kTagPro) && letters[1]) {
                const std::int32_t kind = fieldOf(kInp, letters[1], field::name);
                if (kind == kInpLetterH) setTemplateValue(s, field::word::subcat, "human");
                if (kind == kInpLetterR) setTemplateValue(s, field::word::subcat, "refer");
            }
            for (const TagKind& k : kTagKinds) {
                if (!isLiteral(letters[0], k.family) || (k.kind >= 0 && !isLiteral(letters[1], k.kind))) continue;
                if (k.category) setTemplateValue(s, field::word::category, k.category);
                if (k.subcat) setTemplateValue(s, field::word::subcat, k.subcat);
            }
        }
        // The tone-pattern digits.
        TypedValue start{kTypePointer, 0, {}}, end{kTypePointer, 0, {}}, digits{kTypeShort, 0, {}};
        rtDeclareLocal(s, &start);
        rtDeclareLocal(s, &end);
        start.value.pointer = m;
        for (TokenNode* t = tokenAfter(m, kInp); isCharType(t, kDigit); t = tokenAfter(m, kInp))
            m = overMarks(s, tokenNextMark(t), kInp);
        end.value.pointer = m;
        input_span_count(s, &start, &end, &digits);
        if (digits.half > 0 && digits.half < 6) {
            if (digits.half == 4 && isLiteral(letters[0], kTagPhrase) && isLiteral(letters[1], kTagRepeatForm)) {
                setTemplateField(s, field::word::str_patten, kRepeatFormPattern);
            } else {
                input_letter_pair(s, &start, &end);
                input_digits_value(s, &end, &start, svar(s, sv::parsed_number));
                setTemplateField(s, field::word::str_patten, getShort(s, sv::parsed_number));
            }
        }
        storePointer(s, q, m);
        return int{kRuleSuccess};
    });
}

// A one-letter switch annotation after the opener at a ("`s", "`l") that ends at c sets svar586 to one of
// two kept values; any other annotation that opens at a is read as text. Fails unless the opener follows a;
// b is left after the opener.
int input_letter_triple(RuleState* state, RulePtr a, RulePtr b, RulePtr c)
{
    return runRule(state, [=](RuleState* s) {
        TokenNode* opener = tokenAfter(overMarks(s, markOf(a), kInp), kInp);
        if (!isLiteral(opener, kPhoneticOpener)) return int{kRuleFailed};
        SyncMark* after = tokenNextMark(opener);
        storePointer(s, b, after);
        SyncMark* end = overMarks(s, markOf(c), kInp);
        TokenNode* code = tokenAfter(overMarks(s, after, kInp), kInp);
        const bool endsAtC = code && overMarks(s, tokenNextMark(code), kInp) == end;
        if (endsAtC && isLiteral(code, kSwitchCode1)) {
            copyShort(s, kSwitchValue, kSwitchChoice1);
        } else if (endsAtC && isLiteral(code, kSwitchCode2)) {
            copyShort(s, kSwitchValue, kSwitchChoice2);
        } else {
            annotation_shared_step(s, a, c);
        }
        return int{kRuleSuccess};
    });
}
