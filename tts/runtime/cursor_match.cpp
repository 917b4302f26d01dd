// Cursor placement, stream sets, fence flags, retry choice points, literal and value-list matching, and token
// and counting loops.
#include "tts/runtime/cursor_match.h"

#include "tts/runtime/backtrack.h"
#include "tts/runtime/cursor_step.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/value_stack.h"
#include "tts/runtime/window_pointer.h"

using namespace tts::runtime;

namespace {

// Places the rule cursor on a sync mark and moves, matches and loops from there. The cursor lives
// in the control block as mark, stream, direction and start flag, and nearly every routine here
// reads or moves that one copy. A placement from the left window pointer has to come before
// matching or choosing, while the token loops place the cursor themselves from a pointer variable.
// Single moves go through rtStep or the two skipping routines, which also reset the touched flags
// used by the confinement check. Outcomes are rule codes, and a failed match leaves the cursor
// where it stopped.
RuleCursor& cursor(RuleState* state) { return state->control->cursor; }

// The touched flags are indexed by position in streamList, not by stream number. They and start
// hold for one mark only, so each move has to clear them.
void clearStepFlags(RuleState* state)
{
    cursor(state).start = 0;
    for (std::uint8_t i = 0; i < state->control->activeStreamCount; ++i) state->touched[i] = 0;
}

void markTouched(RuleState* state, std::uint32_t s)
{
    // A stream outside the active set maps to streamCount, so its flag lands in a slot that
    // rtConfinementAllows does not read, its loop ending at activeStreamCount.
    if (s < state->streamCount) state->touched[state->streamMap[s]] = 1;
}

// The link leads either to another mark or to a token, so callers ask nodeIsMark before casting.
// Null means that the cursor has no mark or that the stream ends here.
void* nodeAhead(RuleState* state)
{
    const RuleCursor& c = cursor(state);
    return c.mark ? markLink(c.mark, c.stream, c.direction) : nullptr;
}

// The cursor is written only after the pointer is resolved and its mark passes stream s, so a
// failed placement leaves the old cursor whole. A start of 1 frees the first step from the
// confinement check; the step itself clears it.
int placeCursor(RuleState* state, std::uint32_t s, std::uint8_t forward, std::uint8_t start)
{
    WindowPointer* p = &state->left;
    if (!p->mark || rtResolvePointer(state, p, kResolveForCursor) != 0) return kRuleTestFailed;
    if (!markPasses(p->mark, s)) return kRuleTestFailed;
    RuleCursor& c = cursor(state);
    c.mark = p->mark;
    c.stream = static_cast<std::uint8_t>(s);
    c.direction = forward;
    c.start = start;
    return kRuleSuccess;
}

// An empty list counts as passed, so rtChoiceOverStreams with a count of 0 takes no step.
bool allPass(const SyncMark* m, std::uint32_t count, const std::uint8_t* streams)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!markPasses(m, streams[i])) return false;
    }
    return true;
}

// Steps over sync marks only (with the check) until every listed stream passes the cursor's mark.
bool stepUntilPassed(RuleState* state, std::uint32_t count, const std::uint8_t* streams)
{
    // The test comes before the step, so a mark that already passes costs no move. With allowToken
    // 0 a token ahead on the cursor's stream ends the search in failure, and the cursor stays at
    // the last mark reached.
    while (!allPass(cursor(state).mark, count, streams)) {
        if (!rtStep(state, 0, 1)) return false;
    }
    return true;
}

// Shared matching loop: `matches` says whether the token agrees with element i.
template<typename Matches> int matchTokens(RuleState* state, std::uint32_t count, Matches matches)
{
    std::uint32_t i = 0;
    // A count of 0 succeeds without looking ahead, even when the cursor has no mark.
    while (i < count) {
        void* node = nodeAhead(state);
        if (!node) return kRuleTestFailed;
        // Marks between tokens use up no element: for two elements, token, mark, mark, token still
        // matches. The cursor ends on the mark just behind the last matched token, and marks
        // beyond it are not skipped.
        if (!nodeIsMark(node)) {
            if (!matches(asToken(node), i)) return kRuleTestFailed;
            ++i;
            if (!rtStep(state, 1, 1)) return kRuleTestFailed;
        } else if (!rtStep(state, 0, 1)) {
            return kRuleTestFailed;
        }
    }
    return kRuleSuccess;
}

// Reads field 0 by its declared type, where nameFirstByte takes the first byte in memory whatever
// the type.
std::int32_t nameValue(std::uint32_t s, TokenNode* t)
{
    const StreamRecord& rec = ruleStreamTable[s];
    ValueSlot slot{rec.fieldAddress[0](rtTokenData(t)), rec.fields[0].type, 1};
    return rtSlotInteger(&slot);
}

std::uint8_t nameFirstByte(std::uint32_t s, TokenNode* t)
{
    return *static_cast<const std::uint8_t*>(ruleStreamTable[s].fieldAddress[0](rtTokenData(t)));
}

// Token loops: setup, then one move of the given kind, then success.
enum class LoopMove { Step, StepTo, Token, TokenChecked, TokenTo };

// Marks are compared by identity. A null limit never equals a placed cursor, so a loop without q
// runs until the stream gives out.
bool atLimit(RuleState* state, SyncMark* limit) { return cursor(state).mark == limit; }

// False both at a mark and at the end of the stream. The TokenTo move relies on this, as it
// ignores what rtSkipMarksTo returns.
bool tokenAhead(RuleState* state)
{
    void* node = nodeAhead(state);
    return node && !nodeIsMark(node);
}

// Makes one pass of a loop: the cursor goes to the mark held in p, makes its move, and the mark
// reached is stored back in p for the next pass. kRuleContinue asks for another round,
// kRuleSuccess says the loop is exhausted, and kRuleTestFailed means p gave no usable start. In
// the last two cases p keeps its old mark.
int loop(RuleState* state, int label, int loopNumber, int alternative, std::uint32_t s, TypedValue* p, TypedValue* q,
         std::uint8_t forward, LoopMove move)
{
    ControlBlock* cb = state->control;
    cb->currentLabel = label;
    cb->loopAlternative = loopNumber;
    // Cleared before anything can return, so the flag is set only on the path that continues.
    cb->labelPending = 0;
    SyncMark* start = p ? p->value.pointer : nullptr;
    if (!start) return kRuleTestFailed;
    // The left window pointer is overwritten on every pass; rules can't keep a value in it across
    // a loop step.
    state->left.mark = start;
    state->left.stream = s;
    state->left.offset = 0;
    state->left.flags = kPointerResolved;
    if (rtResolvePointer(state, &state->left, kResolveForCursor) != 0) return kRuleTestFailed;
    if (!markPasses(state->left.mark, s)) return kRuleTestFailed;
    RuleCursor& c = cursor(state);
    // The mark is taken from the pointer after resolving, not from p.
    c.mark = state->left.mark;
    c.stream = static_cast<std::uint8_t>(s);
    c.direction = forward;
    c.start = 1;
    // The moves below pass check 0, so confinement doesn't hold them back. The first successful
    // step clears this flag and start again.
    markTouched(state, s);

    SyncMark* limit = q ? q->value.pointer : nullptr;
    switch (move) {
    case LoopMove::Step:
        if (!rtStep(state, 1, 0)) return kRuleSuccess;
        break;
    case LoopMove::StepTo:
        // The limit is tested after the step, so the body doesn't run at the limit itself, and a
        // loop that starts on it steps off first.
        if (!rtStep(state, 1, 0) || atLimit(state, limit)) return kRuleSuccess;
        break;
    case LoopMove::Token:
    case LoopMove::TokenChecked:
        // Brings the cursor directly before a token; the next step crosses it.
        if (!rtSkipMarks(state, 0)) return kRuleSuccess;
        if (!rtStep(state, 1, 0)) return kRuleSuccess;
        // The checked form also moves up to the next token and ends the loop when there is none,
        // so the body always has a token ahead.
        if (move == LoopMove::TokenChecked && !rtSkipMarks(state, 0)) return kRuleSuccess;
        break;
    case LoopMove::TokenTo:
        // The result is ignored because 1 stands for both a token ahead and the limit; the next
        // line tells them apart.
        rtSkipMarksTo(state, limit, 0);
        if (atLimit(state, limit) || !tokenAhead(state)) return kRuleSuccess;
        rtStep(state, 1, 0);
        if (atLimit(state, limit)) return kRuleSuccess;
        // Moves on to the mark directly before the next token. With m1, token A, m2, m3, token B,
        // a pass from m1 crosses A to m2 and skips to m3, which p then holds. If m3 is the limit,
        // the loop ends instead.
        rtSkipMarksTo(state, limit, 0);
        if (atLimit(state, limit) || !tokenAhead(state)) return kRuleSuccess;
        break;
    }
    // rtCutToLabel receives only the state, so the label must be in the control block before this
    // call.
    rtCutToLabel(state);
    cb->labelPending = 1;
    state->pendingAlternative = static_cast<std::uint32_t>(alternative);
    p->value.pointer = c.mark;
    return kRuleContinue;
}

std::int32_t numberOf(RuleState* state, TypedValue* v)
{
    ValueSlot slot{};
    rtResolveRef(state, &slot, v);
    // The integer is taken while the reference is still held; only then is it released.
    const std::int32_t n = rtSlotInteger(&slot);
    rtReleaseRef(v);
    return n;
}

void recordLoop(RuleState* state, int label, int loopNumber)
{
    state->control->currentLabel = label;
    state->control->loopAlternative = loopNumber;
}

}  // namespace

int rtSkipMarks(RuleState* state, int check) { return rtSkipMarksTo(state, nullptr, check); }

// Returns 1 with a token directly ahead or when the limit is reached, and 0 when the stream ends
// or confinement refuses. The cursor stays on the last mark reached in either case.
int rtSkipMarksTo(RuleState* state, SyncMark* limit, int check)
{
    for (;;) {
        if (check && !rtConfinementAllows(state)) return 0;
        void* node = nodeAhead(state);
        if (!node) return 0;
        if (!nodeIsMark(node)) return 1;
        cursor(state).mark = asMark(node);
        clearStepFlags(state);
        // Compared only after a move, so a cursor that starts on the limit is not stopped by it.
        if (limit && cursor(state).mark == limit) return 1;
    }
}

// Crosses any marks and then exactly one token, checking confinement before each move. A 0 may
// come after some marks were already crossed.
int rtStepToken(RuleState* state, int check)
{
    RuleCursor& c = cursor(state);
    for (;;) {
        if (check && !rtConfinementAllows(state)) return 0;
        void* node = nodeAhead(state);
        if (!node) return 0;
        clearStepFlags(state);
        if (!nodeIsMark(node)) {
            // Lands on the mark at the token's far side as seen in the cursor's direction.
            c.mark = c.direction ? tokenNextMark(asToken(node)) : tokenPrevMark(asToken(node));
            return 1;
        }
        c.mark = asMark(node);
    }
}

int rtStepCursor(RuleState* state) { return rtStep(state, 0, 1) ? kRuleSuccess : kRuleTestFailed; }

int rtNextToken(RuleState* state) { return rtStepToken(state, 1) ? kRuleSuccess : kRuleTestFailed; }

// Start is 1 here and in the forward twin, so the first step may leave the mark even where
// confinement would refuse.
int rtCursorToPointer(RuleState* state, std::uint32_t s) { return placeCursor(state, s, 0, 1); }
int rtCursorToPointerForward(RuleState* state, std::uint32_t s) { return placeCursor(state, s, 1, 1); }
// Start 0 puts the very first step under the confinement check as well.
int rtCursorToPointerChecked(RuleState* state, std::uint32_t s) { return placeCursor(state, s, 0, 0); }
int rtCursorToPointerForwardChecked(RuleState* state, std::uint32_t s) { return placeCursor(state, s, 1, 0); }

// Keeps streamList and streamMap as inverses of each other. With 4 streams and the list {2, 0},
// streamMap becomes {1, 4, 0, 4}, where 4 means not in the set. A count above streamCount is cut,
// and for a repeated stream the last position wins.
int rtSetStreamSet(RuleState* state, std::uint32_t count, const std::uint8_t* streams)
{
    const std::uint8_t n = state->streamCount;
    if (count > n) count = n;
    for (std::uint8_t t = 0; t < n; ++t) state->streamMap[t] = n;
    for (std::uint32_t i = 0; i < count; ++i) {
        state->streamList[i] = streams[i];
        if (streams[i] < n) state->streamMap[streams[i]] = static_cast<std::uint8_t>(i);
    }
    state->control->activeStreamCount = static_cast<std::uint8_t>(count);
    return kRuleSuccess;
}

// Works on the left pointer's mark as it stands, without resolving it; with no mark it does
// nothing and still succeeds.
int rtSetMarkFlag(RuleState* state, std::uint32_t s)
{
    if (state->left.mark) rtSetFence(state->left.mark, s);
    return kRuleSuccess;
}

int rtClearMarkFlag(RuleState* state, std::uint32_t s)
{
    if (state->left.mark) rtClearFence(state->left.mark, s);
    return kRuleSuccess;
}

int rtChoiceOnStream(RuleState* state, int alternative, std::uint32_t s)
{
    const std::uint8_t one = static_cast<std::uint8_t>(s);
    if (!cursor(state).mark || !stepUntilPassed(state, 1, &one)) return kRuleTestFailed;
    // Pushed only after the stepping has succeeded, so a failure adds no choice point. The touched
    // flag and the cursor's stream change after the push.
    rtPushRetryChoiceCursor(state, alternative);
    markTouched(state, s);
    cursor(state).stream = one;
    return kRuleSuccess;
}

// Unlike rtChoiceOnStream this keeps the cursor's own stream and only marks the listed ones as
// touched.
int rtChoiceOverStreams(RuleState* state, int alternative, std::uint32_t count, const std::uint8_t* streams)
{
    if (!cursor(state).mark || !stepUntilPassed(state, count, streams)) return kRuleTestFailed;
    rtPushRetryChoiceCursor(state, alternative);
    for (std::uint32_t i = 0; i < count; ++i) markTouched(state, streams[i]);
    return kRuleSuccess;
}

int rtPushChoicePointer(RuleState* state, int alternative, TypedValue* pointer)
{
    // Has to run before the assignment, while the variable still holds its old value.
    rtUndoFirst(state, pointer);
    pointer->value.pointer = cursor(state).mark;
    rtPushRetryChoiceCursor(state, alternative);
    return kRuleSuccess;
}

// The tokens walked are those of the cursor's stream, but they are read with the layout of s, so
// both must be the same stream. The same holds for rtMatchValueList.
int rtMatchLiteral(RuleState* state, std::uint32_t s, std::uint32_t n, const std::uint8_t* literal)
{
    // A byte name equals the code; a wider name is compared by its first byte, as a byte value code.
    return matchTokens(state, n, [&](TokenNode* t, std::uint32_t i) { return nameFirstByte(s, t) == literal[i]; });
}

int rtMatchValueList(RuleState* state, std::uint32_t s, std::uint32_t n, const std::uint8_t* list)
{
    // Each element takes two bytes, so n is a byte count and an odd last byte is ignored.
    return matchTokens(state, n / 2, [&](TokenNode* t, std::uint32_t i) {
        const std::uint8_t* e = list + 2 * i;
        // The top bit of the first byte is the sign, the other 15 bits the magnitude, high byte
        // first. Bytes 0x81 0x02 give 258 and then -258.
        const std::int32_t magnitude = ((e[0] & 0x7F) << 8) | e[1];
        const std::int32_t value = e[0] & 0x80 ? -magnitude : magnitude;
        // The token's value is cut to 16 signed bits first, so 65535 compares as -1.
        return static_cast<std::int16_t>(nameValue(s, t)) == value;
    });
}

// Looks ahead with a local mark, so the cursor doesn't move and confinement isn't consulted. The
// first token found decides.
int rtTestFieldValue(RuleState* state, std::uint32_t s, std::uint32_t field, std::uint32_t code)
{
    const RuleCursor& c = cursor(state);
    SyncMark* m = c.mark;
    const StreamRecord& rec = ruleStreamTable[s];
    if (!m || field >= rec.fieldCount) return kRuleTestFailed;
    for (;;) {
        void* node = markLink(m, c.stream, c.direction);
        if (!node) return kRuleTestFailed;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        const auto* f = static_cast<const std::uint8_t*>(rec.fieldAddress[field](rtTokenData(asToken(node))));
        // Only the field's first byte and the low 8 bits of code are compared.
        return *f == static_cast<std::uint8_t>(code) ? kRuleSuccess : kRuleTestFailed;
    }
}

int rtLoopBackward(RuleState* state, int label, int loopNumber, int alternative, std::uint32_t s, TypedValue* p)
{
    return loop(state, label, loopNumber, alternative, s, p, nullptr, 0, LoopMove::Step);
}
int rtLoopForward(RuleState* state, int label, int loopNumber, int alternative, std::uint32_t s, TypedValue* p)
{
    return loop(state, label, loopNumber, alternative, s, p, nullptr, 1, LoopMove::Step);
}
int rtLoopForwardToken(RuleState* state, int label, int loopNumber, int alternative, std::uint32_t s, TypedValue* p)
{
    return loop(state, label, loopNumber, alternative, s, p, nullptr, 1, LoopMove::Token);
}
int rtLoopForwardTokenChecked(RuleState* state, int label, int loopNumber, int alternative, std::uint32_t s,
                              TypedValue* p)
{
    return loop(state, label, loopNumber, alternative, s, p, nullptr, 1, LoopMove::TokenChecked);
}
int rtLoopBackwardTo(RuleState* state, int label, int loopNumber, int alternative, std::uint32_t s, TypedValue* p,
                     TypedValue* q)
{
    return loop(state, label, loopNumber, alternative, s, p, q, 0, LoopMove::StepTo);
}
int rtLoopForwardTo(RuleState* state, int label, int loopNumber, int alternative, std::uint32_t s, TypedValue* p,
                    TypedValue* q)
{
    return loop(state, label, loopNumber, alternative, s, p, q, 1, LoopMove::StepTo);
}
int rtLoopBackTokenTo(RuleState* state, int label, int loopNumber, int alternative, std::uint32_t s, TypedValue* p,
                      TypedValue* q)
{
    return loop(state, label, loopNumber, alternative, s, p, q, 0, LoopMove::TokenTo);
}
int rtLoopForwardTokenTo(RuleState* state, int label, int loopNumber, int alternative, std::uint32_t s, TypedValue* p,
                         TypedValue* q)
{
    return loop(state, label, loopNumber, alternative, s, p, q, 1, LoopMove::TokenTo);
}

// Sets the variable and records the label without looking at the limit; rtCountLoopTest does that.
int rtCountLoopInit(RuleState* state, int label, int loopNumber, std::uint8_t, TypedValue* variable, TypedValue* start)
{
    rtUndoFirst(state, variable);
    ValueSlot destination{};
    ValueSlot source{};
    rtResolveRef(state, &destination, variable);
    rtResolveRef(state, &source, start);
    rtAssign(state, &destination, &source);
    rtReleaseRef(variable);
    rtReleaseRef(start);
    recordLoop(state, label, loopNumber);
    rtCutToLabel(state);
    return kRuleContinue;
}

// Adds the step, then tells whether another pass is due. From 1 with step 2 and limit 4, the
// variable becomes 3 and the loop continues, then 5 and it ends with kRuleSuccess.
int rtCountLoopStep(RuleState* state, int label, int loopNumber, TypedValue* variable, TypedValue* limit,
                    TypedValue* step)
{
    recordLoop(state, label, loopNumber);
    state->control->labelPending = 0;
    ValueSlot destination{};
    ValueSlot amount{};
    rtResolveRef(state, &destination, variable);
    rtResolveRef(state, &amount, step);
    rtAddValue(state, &destination, &amount);
    const std::int32_t by = rtSlotInteger(&amount);
    const std::int32_t now = rtSlotInteger(&destination);
    rtReleaseRef(variable);
    rtReleaseRef(step);
    const std::int32_t bound = numberOf(state, limit);
    // The sign of the step picks the comparison. A step of 0 counts as upward, so it doesn't end a
    // loop whose value is within the limit.
    const bool within = by >= 0 ? now <= bound : now >= bound;
    return within ? kRuleContinue : kRuleSuccess;
}

// The codes have the opposite sense to rtCountLoopStep: kRuleSuccess lets the body run and
// kRuleContinue leaves it. Start 5 with limit 3 and step 1 leaves before the first pass.
int rtCountLoopTest(RuleState* state, TypedValue* variable, TypedValue* limit, TypedValue* step)
{
    state->control->labelPending = 0;
    const std::int32_t now = numberOf(state, variable);
    const std::int32_t bound = numberOf(state, limit);
    const std::int32_t by = numberOf(state, step);
    const bool passed = by >= 0 ? now > bound : now < bound;
    if (!passed) return kRuleSuccess;
    // Relies on currentLabel having been recorded beforehand, as rtCountLoopInit and
    // rtSetLoopLabel do.
    state->pendingAlternative = static_cast<std::uint32_t>(state->control->currentLabel);
    return kRuleContinue;
}

int rtSetLoopLabel(RuleState* state, int label, int loopNumber)
{
    recordLoop(state, label, loopNumber);
    rtCutToLabel(state);
    return kRuleContinue;
}
