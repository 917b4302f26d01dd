// Input segment tokens: the first word and klatt tokens, one pair over each letter run (English) or run of
// romanized syllables with their tone digits (Mandarin), aligned by marks all downstream streams pass.
#include <cstring>

#include "tts/program/rule_authoring.h"
#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "text_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

constexpr int kWordDefaults = 12;  // tvar12, the default word the template restarts from
constexpr int kCharTypeAlpha = kCharLetter;
constexpr int kCharTypeDigit = kCharDigit;
// The symbol_context value of a number read as digits, and the codes of the word's annotation kinds.
constexpr std::int16_t kSymbolContextDigits = 8;
constexpr std::int32_t kAnnotStr = 1, kAnnotStrAcc = 3;
// word.category codes: "undef", and "undet", the romanizer's class of a run it cannot class.
constexpr std::int32_t kCategoryUndef = 0, kCategoryUndet = 11;
constexpr std::uint32_t kDownstream[] = {kPhone, kMorph, kWord, kKlatt, kSyllable, kF0, kMs};

// The end of the longest run of "letters, then one digit", repeated, from m; none when there is none.
SyncMark* syllableRun(RuleState* s, SyncMark* m, SyncMark* limit)
{
    SyncMark* end = nullptr;
    for (;;) {
        SyncMark* x = m;
        int letters = 0;
        for (TokenNode* t = inpAfter(s, x); charType(t) == kCharTypeAlpha && !coincide(s, x, limit, kInp);
             t = inpAfter(s, x)) {
            ++letters;
            x = tokenNextMark(t);
        }
        TokenNode* digit = inpAfter(s, x);
        if (letters == 0 || coincide(s, x, limit, kInp) || charType(digit) != kCharTypeDigit) return end;
        m = end = tokenNextMark(digit);
    }
}

SyncMark* letterRun(RuleState* s, SyncMark* m, SyncMark* limit)
{
    SyncMark* end = nullptr;
    for (TokenNode* t = inpAfter(s, m); charType(t) == kCharTypeAlpha && !coincide(s, m, limit, kInp);
         t = inpAfter(s, m))
        m = end = tokenNextMark(t);
    return end;
}

void copyTokenVar(RuleState* s, int to, int from, std::uint32_t st)
{
    rtUndoFirst(s, tvar(s, to));
    std::memcpy(rtTypedValueData(tvar(s, to)), rtTypedValueData(tvar(s, from)), kTokenLength[st]);
}

bool english(RuleState* s) { return isEnglish(s); }

}  // namespace

int word_template_advance(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        const std::int32_t name = varField(s, tv::word_template, kWord, field::name);
        const std::int32_t subcat = varField(s, tv::word_template, kWord, field::word::subcat);
        const std::int32_t forgn = varField(s, tv::word_template, kWord, field::word::forgn);
        copyTokenVar(s, tv::word_template, kWordDefaults, kWord);
        setVarField(s, tv::word_template, kWord, field::name, name + 1);
        if (english(s)) setVarField(s, tv::word_template, kWord, field::word::subcat, subcat);
        setVarField(s, tv::word_template, kWord, field::word::forgn, forgn);
        return int{kRuleSuccess};
    });
}

int segment_tokens_insert(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        // The romanizer tags a run it cannot class (digits, a lone letter) as undetermined. An English word
        // made from it is classed and looked up by the English word pass, which passes over a word whose
        // category is already set: "one" of 1 was left to the letter rules (o n).
        if (english(s) && varField(s, tv::word_template, kWord, field::word::category) == kCategoryUndet)
            setVarField(s, tv::word_template, kWord, field::word::category, kCategoryUndef);
        rtSetWindow(s, a, b);
        if (rtPutTokenInWindow(s, kWord, tvar(s, tv::word_template), 0) != kRuleSuccess) rtAbort(s);
        rtSetWindow(s, a, b);
        if (rtPutTokenInWindow(s, kKlatt, tvar(s, tv::voice_token), 0) != kRuleSuccess) rtAbort(s);
        SyncMark* am = a->value.pointer;
        if (!markPasses(am, kCharCount)) {
            if (auto* before = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, am, kCharCount)))
                rtLinkMarkAfterMark(s, am, before, kCharCount);
        }
        for (SyncMark* m : {am, b->value.pointer})
            for (std::uint32_t st : kDownstream)
                if (!markPasses(m, st)) rtLinkMarkIntoStream(s, m, st);
        word_template_advance(s);
        return int{kRuleSuccess};
    });
}

int text_pointer_order_test(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        SyncMark* held = at(s, dpv::held_position);
        SyncMark* m = p ? p->value.pointer : nullptr;
        if (held != at(s, tpv::null_position) && held != m) return int{kRuleFailed};
        Locals<1> l(s);
        l[0]->value.pointer = m;
        closing_marks_skip(s, l[0]);
        SyncMark* reached = l[0]->value.pointer;
        // A char_count boundary at the position reached, whichever of its coincident marks carries it.
        for (SyncMark* k = backOverMarks(reached, kInp); k; k = asMark(markForward(k, kInp))) {
            if (markPasses(k, kCharCount)) return int{kRuleSuccess};
            void* next = markForward(k, kInp);
            if (!next || !nodeIsMark(next)) break;
        }
        return int{kRuleFailed};
    });
}

int word_template_reset(RuleState* state, RulePtr y)
{
    return runRule(state, [y](RuleState* s) {
        if (!english(s)) return int{kRuleSuccess};
        setVarField(s, tv::word_template, kWord, field::word::category,
                    varField(s, kWordDefaults, kWord, field::word::category));
        setVarField(s, tv::word_template, kWord, field::word::subcat,
                    varField(s, kWordDefaults, kWord, field::word::subcat));
        if (text_pointer_order_test(s, y) == kRuleSuccess)
            setVarField(s, tv::word_template, kWord, field::word::forgn,
                        varField(s, kWordDefaults, kWord, field::word::forgn));
        return int{kRuleSuccess};
    });
}

int stress_annotation_check(RuleState* state, RulePtr, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        const std::int32_t annot = varField(s, tv::word_template, kWord, field::word::annot);
        if (annot == kAnnotStr || annot == kAnnotStrAcc) return int{kRuleFailed};
        SyncMark* am = a->value.pointer;
        if (getShort(s, dsv::symbol_context) == kSymbolContextDigits && !coincide(s, am, b->value.pointer, kInp) &&
            !matchLit(s, am, lit::M14))
            setVarField(s, tv::word_template, kWord, field::word::stress_level, 0);
        return int{kRuleSuccess};
    });
}

int input_klatt_segment(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        TypedValue l1{kTypePointer, 0, {}}, l2{kTypePointer, 0, {}};
        rtDeclareLocal(s, &l1);
        rtDeclareLocal(s, &l2);
        if (getShort(s, sv::words_pronounced) == 1) {
            // The segment is the run of phone tokens from X.
            SyncMark* m = x->value.pointer;
            bool any = false;
            while (TokenNode* t = tokenAfter(overMarks(s, m, kPhone), kPhone)) {
                m = tokenNextMark(t);
                any = true;
            }
            if (any) {
                l2.value.pointer = m;
                segment_tokens_insert(s, x, &l2);
            }
            setShort(s, sv::words_pronounced, 0);
        } else {
            SyncMark* limit = overMarks(s, y->value.pointer, kInp);
            l1.value.pointer = overMarks(s, x->value.pointer, kInp);
            const bool mandarin = isMandarin(s);
            while (l1.value.pointer && !coincide(s, l1.value.pointer, limit, kInp)) {
                // A word annotation that a rule's span took between its words is no word of its own.
                if (SyncMark* annotated = takeWordAnnotation(s, l1.value.pointer)) {
                    l1.value.pointer = overMarks(s, annotated, kInp);
                    continue;
                }
                SyncMark* end =
                    mandarin ? syllableRun(s, l1.value.pointer, limit) : letterRun(s, l1.value.pointer, limit);
                if (end) {
                    l2.value.pointer = end;
                    if (!mandarin) stress_annotation_check(s, x, &l1, &l2);
                    segment_tokens_insert(s, &l1, &l2);
                    l1.value.pointer = overMarks(s, end, kInp);
                    continue;
                }
                TokenNode* t = inpAfter(s, l1.value.pointer);
                if (!t) break;
                l1.value.pointer = overMarks(s, tokenNextMark(t), kInp);
            }
        }
        word_template_reset(s, y);
        return int{kRuleSuccess};
    });
}
