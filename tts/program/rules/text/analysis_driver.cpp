// The text analysis driver: walks the inp stream from analysis_start to sentence_end in steps, tries the
// ordered alternatives at each step, moves analysis_start on, and decides when the word loop runs.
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

thread_local TextStepObserver stepObserver = nullptr;
thread_local void* stepObserverData = nullptr;

// More steps than any sentence can need: the loop stops there should bad data keep a step from advancing.
constexpr int kStepBudget = 4096;
// Times the input at one position may be rewritten before the rewriting alternatives are passed over.
constexpr int kRestartsAtOnePosition = 4;

bool wordTokenBefore(SyncMark* y) { return tokenBefore(y, kWord) != nullptr; }

// The position after the token at x (over sync marks), or none at the end of the stream.
SyncMark* afterToken(RuleState* s, SyncMark* x)
{
    TokenNode* t = tokenAfter(overMarks(s, x, kInp), kInp);
    return t ? tokenNextMark(t) : nullptr;
}

// What the step's alternatives did: nothing took the input, one took X..Y, or one rewrote the input at X so
// that the step starts again there.
enum class StepOutcome { none, taken, again };

// One step's alternatives, in order. `rewrites` is false once the input at X was rewritten a few times, so
// that the rewriting alternatives cannot keep the step at X for ever.
StepOutcome stepAlternatives(RuleState* s, TypedValue* x, TypedValue* y, bool rewrites)
{
    using Alternative = int (*)(RuleState*, RulePtr, RulePtr);
    static constexpr Alternative kBefore[] = {separator_step, text_annotations, text_char_rules_c};
    static constexpr Alternative kAfter[] = {
        text_char_rules_a, text_char_rules_b,    text_set_char_type,     text_letters_driver, text_char_driver,
        text_char_rules_d, text_word_annot_rule, text_phone_insert_rule, text_literal_step,   text_span_replace_rule,
    };
    if (rewrites && joinedSentenceStop(s, x)) return StepOutcome::again;
    for (Alternative alt : kBefore)
        if (alt(s, x, y) == kRuleSuccess) return StepOutcome::taken;
    if (rewrites && text_name_type_test(s, x) == kRuleSuccess) return StepOutcome::again;
    if (rewrites && currencyBeforeAnAmount(s, x)) return StepOutcome::again;
    if (rewrites && numberEndingAcrossJoin(s, x)) return StepOutcome::again;
    if (rewrites && microSignAcrossJoin(s, x)) return StepOutcome::again;
    if (rewrites && schemeSeparator(s, x)) return StepOutcome::again;
    if (rewrites && loneDigitFraction(s, x)) return StepOutcome::again;
    if (text_type_rule(s, x, y) == kRuleSuccess) return StepOutcome::taken;
    if (text_phonetic_input(s, x, y) == kRuleSuccess) {
        // A group of romanized syllables is cleaned up in place and left to be read from X again ("`[+dian3]"
        // becomes "dian3"); taking one token of it would split the syllable.
        const bool reread = y->value.pointer && coincide(s, y->value.pointer, x->value.pointer, kInp);
        return reread && rewrites ? StepOutcome::again : StepOutcome::taken;
    }
    if (rewrites && text_userdict_words(s, x) == kRuleSuccess) return StepOutcome::again;
    for (Alternative alt : kAfter)
        if (alt(s, x, y) == kRuleSuccess) return StepOutcome::taken;
    text_symbols_dispatch(s, x, y);
    return StepOutcome::taken;
}

}  // namespace

void tts::program::text::setTextStepObserver(TextStepObserver observer, void* data)
{
    stepObserver = observer;
    stepObserverData = data;
}

int link_mark_all_streams(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* m = a ? a->value.pointer : nullptr;
        SyncMark* k = b ? b->value.pointer : nullptr;
        if (!m || !k) return int{kRuleSuccess};
        for (std::uint32_t st : {kPhone, kMorph, kWord, kKlatt, kSyllable, kF0, kMs}) {
            if (markPasses(m, st) || !markPasses(k, st)) continue;
            if (void* before = markBackward(k, st)) rtLinkMarkBetween(s, m, before, k, st);
        }
        return int{kRuleSuccess};
    });
}

int text_sentence_setup(RuleState* state, RulePtr x)
{
    return runRule(state, [x](RuleState* s) {
        setShort(s, dsv::symbol_state, 0);
        setShort(s, dsv::single_digit_mark, 0);
        if (getShort(s, dsv::segment_kind) != 0) copyShort(s, dsv::previous_segment_kind, dsv::segment_kind);
        for (int k :
             {int{dsv::segment_kind}, int{dsv::table19_state}, int{dsv::digit_count}, int{dsv::symbol_context},
              int{dsv::word_pass_state}, int{dsv::char_context}, int{dsv::letters_state}, int{dsv::letters_count}})
            setShort(s, k, 0);
        rtCommitLabel(s, 1);
        sentence_language_test(s, x);
        if (getShort(s, tsv::language) == getShort(s, sv::language_english)) {
            setShort(s, dsv::english_first_sentence, 0);
            if (getShort(s, dsv::english_defaults_pending) == 1) {
                setShort(s, dsv::english_first_sentence, 1);
                setShort(s, dsv::english_defaults_pending, 0);
            }
        }
        return int{kRuleSuccess};
    });
}

int separator_merge(RuleState* state, RulePtr x)
{
    return runRule(state, [x](RuleState* s) {
        SyncMark* m = x ? x->value.pointer : nullptr;
        TokenNode* second = tokenBeforeOverMarks(m, kInp);
        if (!second || !matchesLiteral(kInp, second, lit::separator_literal)) return int{kRuleSuccess};
        TokenNode* first = tokenBeforeOverMarks(tokenPrevMark(second), kInp);
        if (!first || !matchesLiteral(kInp, first, lit::separator_literal)) return int{kRuleSuccess};
        // The marks between the two: none may be a char_count boundary.
        for (SyncMark* k = backOverMarks(tokenPrevMark(second), kInp);; k = asMark(markForward(k, kInp))) {
            if (markPasses(k, kCharCount)) return int{kRuleSuccess};
            if (k == tokenPrevMark(second)) break;
        }
        TypedValue from{kTypePointer, 0, {}}, to{kTypePointer, 0, {}};
        rtDeclareLocal(s, &from);
        rtDeclareLocal(s, &to);
        from.value.pointer = tokenPrevMark(first);
        to.value.pointer = tokenNextMark(second);
        const LiteralEntry& e = kLiteralPool[lit::separator_literal];
        rtSetWindow(s, &from, &to);
        rtWriteInWindow(s, kInp, e.length, e.data, 0);
        return int{kRuleSuccess};
    });
}

int separator_step(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        TokenNode* t = tokenAfter(overMarks(s, x ? x->value.pointer : nullptr, kInp), kInp);
        if (!t || !y || !matchesLiteral(kInp, t, lit::separator_literal)) return int{kRuleFailed};
        y->value.pointer = tokenNextMark(t);
        return int{kRuleSuccess};
    });
}

int held_position_release(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        SyncMark* held = at(s, dpv::held_position);
        if (held == at(s, tpv::null_position)) return int{kRuleFailed};
        // Released once the step's end lies at or after it: the backward scan from Y to X meets it.
        SyncMark* from = x ? x->value.pointer : nullptr;
        for (SyncMark* m = y ? y->value.pointer : nullptr; m;) {
            if (coincide(s, m, held, kInp)) {
                place(s, dpv::held_position, at(s, tpv::null_position));
                break;
            }
            if (coincide(s, m, from, kInp)) break;
            TokenNode* t = tokenBeforeOverMarks(m, kInp);
            if (!t) break;
            m = tokenPrevMark(t);
        }
        return int{kRuleSuccess};
    });
}

int word_segment_pass(RuleState* state, RulePtr y)
{
    return runRule(state, [y](RuleState* s) {
        TypedValue q{kTypePointer, 0, {}};
        rtDeclareLocal(s, &q);
        SyncMark* ym = y ? y->value.pointer : nullptr;
        if (!ym) return int{kRuleSuccess};
        if (!markPasses(ym, kWord) || !wordTokenBefore(ym)) {
            SyncMark* w = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, ym, kWord));
            q.value.pointer = backOverMarks(w, kWord);
        } else {
            newMarkBefore(s, y, &q);
            link_mark_all_streams(s, &q, y);
        }
        setShort(s, dsv::word_pass_state, 13);
        rtSetWindow(s, &q, y);
        if (word_loop(s) != kRuleSuccess) word_loop_start(s, &q, y);
        return int{kRuleSuccess};
    });
}

int text_word_pass(RuleState* state, RulePtr y)
{
    return runRule(state, [y](RuleState* s) {
        if (getShort(s, dsv::word_pass_now) == 1) {
            word_segment_pass(s, y);
            return int{kRuleSuccess};
        }
        if (getShort(s, dsv::word_pass_state) >= kWordClassLimit) return int{kRuleFailed};
        if (getShort(s, dsv::analysis_reached_end) == 1 && getShort(s, tsv::end_of_input) == 1) return int{kRuleFailed};
        if (!y || !y->value.pointer || !markPasses(y->value.pointer, kCharCount)) return int{kRuleFailed};
        TypedValue pending{kTypeShort, 0, {}};  // a short: no root of the frame (roots are positions)
        sentence_pending_count(s, &pending);
        if (pending.half < getShort(s, tsv::word_pass_threshold)) return int{kRuleFailed};
        word_segment_pass(s, y);
        return int{kRuleSuccess};
    });
}

int text_word_pass_final(RuleState* state, RulePtr y)
{
    return runRule(state, [y](RuleState* s) {
        SyncMark* ym = y ? y->value.pointer : nullptr;
        if (ym && markPasses(ym, kWord) && tokenBeforeOverMarks(ym, kWord))
            word_segment_pass(s, y);
        else
            setShort(s, dsv::no_word_tokens, 1);
        return int{kRuleSuccess};
    });
}

int analysis_close_segment(RuleState* state, RulePtr v, RulePtr y)
{
    return runRule(state, [v, y](RuleState* s) {
        TypedValue m{kTypePointer, 0, {}};
        rtDeclareLocal(s, &m);
        newMarkBefore(s, y, &m);
        SyncMark* ym = y->value.pointer;
        auto tokenOrNothingBefore = [ym](std::uint32_t st) {
            if (!markPasses(ym, st)) return false;
            void* node = markBackward(ym, st);
            return !node || !nodeIsMark(node);
        };
        if (tokenOrNothingBefore(kWord)) {
            link_mark_all_streams(s, &m, y);
        } else if (tokenOrNothingBefore(kPhone)) {
            if (void* before = markBackward(ym, kPhone)) rtLinkMarkBetween(s, m.value.pointer, before, ym, kPhone);
        }
        if (v) {
            rtUndoFirst(s, v);
            v->value.pointer = m.value.pointer;
        }
        return int{kRuleSuccess};
    });
}

// text_analysis works on the window the frame gives it: analysis_start to sentence_end.
namespace {

int analyzeSentence(RuleState* s);

}  // namespace

int text_analysis(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        const int rc = analyzeSentence(s);
        // Last statement: when no text of the utterance follows the analysed part and this round found no
        // words to pronounce, the utterance procedure flushes what earlier rounds pronounced (and trims a
        // command's text). Words found now are pronounced first; the round after them finds nothing. Text
        // the host added that is not read yet (no end of input so far) follows too: the procedure reads on.
        SyncMark* const analyzed = at(s, tpv::analysis_start);
        if (rc == kRuleSuccess && getShort(s, sv::words_found) == 0 && getShort(s, tsv::end_of_input) == 1 &&
            (coincide(s, analyzed, at(s, tpv::input_end), kInp) || !tokenAfter(overMarks(s, analyzed, kInp), kInp)))
            setShort(s, sv::no_text_left, 1);
        return rc;
    });
}

namespace {

// The step loop of text_analysis over the sentence, inside its rule frame.
int analyzeSentence(RuleState* s)
{
    {
        TypedValue x{kTypePointer, 0, {}}, y{kTypePointer, 0, {}}, z{kTypePointer, 0, {}};
        rtDeclareLocal(s, &x);
        rtDeclareLocal(s, &y);
        rtDeclareLocal(s, &z);
        SyncMark* a = at(s, tpv::analysis_start);
        SyncMark* b = at(s, tpv::sentence_end);
        if (getShort(s, tsv::end_of_input) == 1 && coincide(s, a, b, kInp)) {
            text_word_pass_final(s, pvar(s, tpv::sentence_end));
            return int{kRuleSuccess};
        }
        setShort(s, dsv::analysis_reached_end, 0);
        x.value.pointer = overMarks(s, a, kInp);
        z.value.pointer = overMarks(s, b, kInp);
        int restartsHere = 0;
        for (int steps = 0; steps < kStepBudget; ++steps) {
            if (x.value.pointer == z.value.pointer) return int{kRuleSuccess};
            if (!tokenAfter(x.value.pointer, kInp)) {
                SyncMark* next = afterToken(s, x.value.pointer);
                if (!next) return int{kRuleSuccess};
                x.value.pointer = overMarks(s, next, kInp);
                continue;
            }
            rtCommitLabel(s, 6);
            text_sentence_setup(s, &x);
            rtCommitLabel(s, 7);
            separator_merge(s, &x);
            rtCommitLabel(s, 8);
            y.value.pointer = nullptr;
            const StepOutcome outcome = stepAlternatives(s, &x, &y, restartsHere < kRestartsAtOnePosition);
            if (outcome == StepOutcome::again) {
                // A rewrite may leave marks of the tokens it deleted at X: the step starts after them.
                x.value.pointer = overMarks(s, x.value.pointer, kInp);
                ++restartsHere;
                continue;
            }
            restartsHere = 0;
            if (!y.value.pointer || coincide(s, y.value.pointer, x.value.pointer, kInp)) {
                // An alternative that consumed nothing: the step takes the one token at X, so that the
                // analysis always moves on.
                y.value.pointer = afterToken(s, x.value.pointer);
                if (!y.value.pointer) return int{kRuleSuccess};
            }
            if (stepObserver) stepObserver(stepObserverData, s, x.value.pointer, y.value.pointer);
            rtCommitLabel(s, 27);
            held_position_release(s, &x, &y);
            rtCommitLabel(s, 28);
            const std::int16_t kind = getShort(s, dsv::segment_kind);
            if (kind >= 1 && kind <= 9) input_klatt_segment(s, &x, &y);
            pointerValue(s, tpv::analysis_start) = y.value.pointer;
            rtCommitLabel(s, 29);
            if (coincide(s, y.value.pointer, at(s, tpv::input_end), kInp)) setShort(s, dsv::analysis_reached_end, 1);
            rtCommitLabel(s, 30);
            if (text_word_pass(s, &y) == kRuleSuccess) return int{kRuleSuccess};
            rtCommitLabel(s, 31);
            if (getShort(s, dsv::word_pass_state) != 0) {
                rtSetWindow(s, &x, &y);
                word_loop(s);
            }
            rtCommitLabel(s, 32);
            if (getShort(s, dsv::analysis_reached_end) == 1) {
                if (getShort(s, tsv::end_of_input) == 0) {
                    analysis_close_segment(s, pvar(s, tpv::analysis_start), &y);
                } else if (getShort(s, dsv::utterance_ready) == 0) {
                    text_word_pass_final(s, &y);
                }
                return int{kRuleSuccess};
            }
            rtCommitLabel(s, 37);
            if (getShort(s, dsv::utterance_ready) == 1) return int{kRuleSuccess};
            x.value.pointer = overMarks(s, y.value.pointer, kInp);
        }
        return int{kRuleSuccess};
    }
}

}  // namespace
