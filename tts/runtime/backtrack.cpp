// Backtracking stack: choice points, groups, commits and labels, undo records, failure.
#include <new>

#include "runtime_internal.h"
#include "tts/runtime/backtrack.h"
#include "tts/runtime/cursor_step.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/value_stack.h"

using namespace tts::runtime;

namespace {

// Bytes of an undo record holding a value of `valueBytes`: the header, then the value padded to 8 bytes.
constexpr std::uint32_t undoRecordBytes(std::uint32_t valueBytes)
{
    return kUndoHeaderBytes + ((valueBytes + 7u) & ~7u);
}

}  // namespace

namespace tts::runtime {

std::uint32_t recordSize(const BacktrackStack& stack, const std::uint8_t* p)
{
    switch (p[0]) {
    case kRecordChoice:
    case kRecordRetryChoice: return kChoiceRecordBytes;
    case kRecordCursor: return kCursorRecordBytes;
    case kRecordUndo: return undoRecordBytes(loadAt<std::uint32_t>(p + 4));
    case kRecordFrame: return stack.frameRecordSize;
    default: return kMarkerRecordBytes;
    }
}

std::uint8_t* pushRecord(RuleState* state, std::uint32_t size, std::uint8_t tag)
{
    BacktrackStack& stack = state->structure->stack;
    if (!stack.chunk || stack.freeBytes < size) {
        rtAbortWithError(state, kRuntimeErrorBacktrackOverflow);
        return nullptr;
    }
    stack.top -= size;
    stack.freeBytes -= size;
    // Every record is at least 8 bytes; the tag's word is cleared, the rest is written by the record's maker
    // (bytes a record's layout leaves unused are never read).
    std::memset(stack.top, 0, 8);
    stack.top[0] = tag;
    return stack.top;
}

}  // namespace tts::runtime

namespace {

void popRecord(BacktrackStack& stack)
{
    std::uint32_t size = recordSize(stack, stack.top);
    stack.top += size;
    stack.freeBytes += size;
}

void cutTo(BacktrackStack& stack, std::uint8_t* record)
{
    stack.top = record;
    stack.freeBytes = static_cast<std::uint32_t>(record - stack.chunk);
}

void pushChoiceRecord(RuleState* state, std::uint8_t tag, int alternative)
{
    if (std::uint8_t* r = pushRecord(state, kChoiceRecordBytes, tag)) {
        storeAt<std::int32_t>(r + 4, static_cast<std::int16_t>(alternative));
    }
}

void pushCursorRecord(RuleState* state)
{
    if (std::uint8_t* r = pushRecord(state, kCursorRecordBytes, kRecordCursor)) {
        const RuleCursor& c = state->control->cursor;
        r[1] = c.stream;
        r[2] = c.direction;
        r[3] = c.start;
        storeAt<SyncMark*>(r + 8, c.mark);
    }
}

std::uint32_t undoSize(std::int16_t type)
{
    switch (type) {
    case kTypePointer: return sizeof(void*);
    case kTypeLong: return 4;
    case kTypeCode16:  // the value is 16 bits wide; saving more would read past a token field
    case kTypeShort: return 2;
    case kTypeCode8: return 1;
    default: return type >= 0 ? ruleStreamTable[type].tokenLength : 0;
    }
}

// Copies a saved value; the common widths as single moves.
void copyValue(void* to, const void* from, std::uint32_t size)
{
    switch (size) {
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    default: std::memcpy(to, from, size); break;
    }
}

// The index slot of a value address.
UndoSlot& slotOf(BacktrackStack& stack, const void* data)
{
    const auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
    return stack.undoSlots[(a * 0x9E3779B97F4A7C15ull) >> 56];
}
static_assert(kUndoSlots == 256, "slotOf takes the top 8 bits of the hash");

// Whether the record noted in `slot` is among the newest kUndoScanLimit of the run on top.
bool slotRecent(const BacktrackStack& stack, const UndoSlot& slot)
{
    return slot.serial > stack.undoRunBase && stack.undoSerial - slot.serial < kUndoScanLimit;
}

void noteRecord(BacktrackStack& stack, const void* data, std::uint32_t size, std::uint64_t serial)
{
    UndoSlot& slot = slotOf(stack, data);
    slot.data = data;
    slot.size = size;
    slot.serial = serial;
}

// Indexes the newest undo records of the run on top of the stack (as many as a save looks at) anew.
void indexRun(BacktrackStack& stack)
{
    const std::uint8_t* newest[kUndoScanLimit];
    std::uint32_t n = 0;
    const std::uint8_t* r = stack.top;
    const std::uint8_t* bottom = stack.chunk + stack.size;
    for (; r && r < bottom && r[0] == kRecordUndo && n < kUndoScanLimit; ++n) {
        newest[n] = r;
        r += undoRecordBytes(loadAt<std::uint32_t>(r + 4));
    }
    // The run's serials follow every one given before, so no slot of an earlier run counts.
    stack.undoRunBase = stack.undoSerial;
    for (std::uint32_t i = n; i > 0; --i) {
        const std::uint8_t* q = newest[i - 1];
        noteRecord(stack, loadAt<void*>(q + 8), loadAt<std::uint32_t>(q + 4), ++stack.undoSerial);
    }
    stack.undoTop = stack.top;
}

// Whether the run of undo records on top of the stack (nothing else pushed since) already holds one of the value
// at `data`: every backtrack that pops a later record pops that one too and restores the older value last, so a
// second record would only take space. A rule that changes a few variables over and over in one statement
// (a character loop) then needs one record per variable, not one per change. Only the newest kUndoScanLimit
// records count. The index answers at once when the address's slot holds no recent record (none of it) or a
// recent one of it (saved); when it holds another address's, the newest records are looked through.
bool alreadySaved(BacktrackStack& stack, const void* data, std::uint32_t size)
{
    if (stack.undoTop != stack.top) indexRun(stack);
    const UndoSlot& slot = slotOf(stack, data);
    if (!slotRecent(stack, slot)) return false;
    if (slot.data == data && slot.size == size) return true;
    const std::uint8_t* r = stack.top;
    const std::uint8_t* bottom = stack.chunk + stack.size;
    for (std::uint32_t i = 0; r && r < bottom && r[0] == kRecordUndo && i < kUndoScanLimit; ++i) {
        const std::uint32_t saved = loadAt<std::uint32_t>(r + 4);
        if (loadAt<void*>(r + 8) == data && saved == size) return true;
        r += undoRecordBytes(saved);
    }
    return false;
}

}  // namespace

int rtCreateStack(RuleState* state, std::uint32_t size)
{
    BacktrackStack& stack = state->structure->stack;
    rtFreeStack(state);
    stack.chunk = new (std::nothrow) std::uint8_t[size];
    if (!stack.chunk) return 0;
    stack.size = size;
    stack.top = stack.chunk + size;
    stack.freeBytes = size;
    stack.undoTop = nullptr;
    if (stack.frameRecordSize < kFrameRecordMinBytes) stack.frameRecordSize = kFrameRecordMinBytes;
    state->control->currentFrame = pushRecord(state, kMarkerRecordBytes, kRecordBottom);
    return 1;
}

void rtFreeStack(RuleState* state)
{
    BacktrackStack& stack = state->structure->stack;
    delete[] stack.chunk;
    stack.chunk = nullptr;
    stack.top = nullptr;
    stack.freeBytes = 0;
    stack.size = 0;
    if (state->control) state->control->currentFrame = nullptr;
}

std::uint8_t rtStackTopTag(RuleState* state)
{
    const BacktrackStack& stack = state->structure->stack;
    return stack.top ? stack.top[0] : static_cast<std::uint8_t>(kRecordBottom);
}

std::uint32_t rtStackDepthBytes(RuleState* state)
{
    const BacktrackStack& stack = state->structure->stack;
    return stack.size - stack.freeBytes;
}

void rtPushChoice(RuleState* state, int alternative) { pushChoiceRecord(state, kRecordChoice, alternative); }

void rtPushChoiceCursor(RuleState* state, int alternative)
{
    pushChoiceRecord(state, kRecordChoice, alternative);
    pushCursorRecord(state);
}

void rtPushRetryChoiceCursor(RuleState* state, int alternative)
{
    pushChoiceRecord(state, kRecordRetryChoice, alternative);
    pushCursorRecord(state);
}

void rtPushLevelDown(RuleState* state) { pushRecord(state, kMarkerRecordBytes, kRecordGroupStart); }

void rtPushLevelUp(RuleState* state) { pushRecord(state, kMarkerRecordBytes, kRecordGroupEnd); }

void rtPushNestChoice(RuleState* state, int alternative)
{
    rtPushLevelDown(state);
    rtPushChoice(state, alternative);
}

void rtPushNestChoiceCursor(RuleState* state, int alternative)
{
    rtPushLevelDown(state);
    rtPushChoiceCursor(state, alternative);
}

void rtCutToLabel(RuleState* state)
{
    if (state->control->currentFrame) cutTo(state->structure->stack, state->control->currentFrame);
}

void rtCommitLabel(RuleState* state, int alternative)
{
    ControlBlock* cb = state->control;
    cb->currentLabel = static_cast<std::int16_t>(alternative);
    rtCutToLabel(state);
    rtPushChoice(state, alternative);
    cb->labelPending = 1;
}

void rtCommitLabelDup1(RuleState* state, int alternative) { rtCommitLabel(state, alternative); }
void rtCommitLabelDup2(RuleState* state, int alternative) { rtCommitLabel(state, alternative); }

void rtLabel(RuleState* state, int alternative)
{
    ControlBlock* cb = state->control;
    cb->currentLabel = static_cast<std::int16_t>(alternative);
    rtCutToLabel(state);
    cb->labelPending = 0;
}

void rtPopEntry(RuleState* state)
{
    BacktrackStack& stack = state->structure->stack;
    if (!stack.top) return;
    // A frame or bottom record belongs to the frame protocol; popping it would corrupt the stack.
    if (stack.top[0] == kRecordFrame || stack.top[0] == kRecordBottom) return;
    popRecord(stack);
}

void rtSaveUndo(RuleState* state, TypedValue* value)
{
    ValueSlot slot{};
    resolveRef(state, &slot, value);
    if (!slot.data) return;
    const std::uint32_t size = undoSize(slot.type);
    if (alreadySaved(state->structure->stack, slot.data, size)) return;
    BacktrackStack& stack = state->structure->stack;
    std::uint8_t* r = pushRecord(state, undoRecordBytes(size), kRecordUndo);
    if (!r) return;
    noteRecord(stack, slot.data, size, ++stack.undoSerial);
    stack.undoTop = stack.top;
    storeAt<std::int16_t>(r + 2, slot.type);
    storeAt<std::uint32_t>(r + 4, size);
    storeAt<void*>(r + 8, slot.data);
    copyValue(r + kUndoHeaderBytes, slot.data, size);
}

void rtUndoFirst(RuleState* state, TypedValue* value)
{
    if (state->control->labelPending) rtSaveUndo(state, value);
}

int rtBacktrack(RuleState* state, int level)
{
    ControlBlock* cb = state->control;
    if (cb->abortFlag) return -1;
    if (state->pendingAlternative) {
        int alternative = static_cast<int>(state->pendingAlternative);
        state->pendingAlternative = 0;
        return alternative;
    }
    BacktrackStack& stack = state->structure->stack;
    if (!stack.top) return -1;
    int k = level;
    for (;;) {
        std::uint8_t* r = stack.top;
        switch (r[0]) {
        case kRecordChoice: {
            const int alternative = loadAt<std::int32_t>(r + 4);
            popRecord(stack);
            if (k != 0) continue;
            return alternative;
        }
        case kRecordCursor: {
            RuleCursor& c = cb->cursor;
            c.stream = r[1];
            c.direction = r[2];
            c.start = r[3];
            c.mark = loadAt<SyncMark*>(r + 8);
            popRecord(stack);
            continue;
        }
        case kRecordUndo: {
            const std::uint32_t size = loadAt<std::uint32_t>(r + 4);
            copyValue(loadAt<void*>(r + 8), r + kUndoHeaderBytes, size);
            popRecord(stack);
            continue;
        }
        case kRecordRetryChoice: {
            const int alternative = loadAt<std::int32_t>(r + 4);
            popRecord(stack);
            if (k != 0) continue;
            if (rtStep(state, 0, 1)) return alternative;
            continue;
        }
        case kRecordGroupStart:
            popRecord(stack);
            if (k > 0) --k;
            continue;
        case kRecordGroupEnd:
            popRecord(stack);
            ++k;
            continue;
        default: return -1;  // frame record, bottom record: no alternative left
        }
    }
}

int rtFail(RuleState* state, int* level)
{
    // An abort offers nothing, not even a pending alternative.
    if (state->control->abortFlag) {
        state->pendingAlternative = 0;
        return -1;
    }
    if (state->pendingAlternative) {
        int alternative = static_cast<int>(state->pendingAlternative);
        state->pendingAlternative = 0;
        return alternative;
    }
    int alternative = rtBacktrack(state, *level);
    *level = 0;
    return alternative;
}

int rtBranchOnLookup(RuleState* state)
{
    state->pendingAlternative = static_cast<std::uint32_t>(static_cast<std::uint16_t>(state->control->lookupResult));
    return kRuleContinue;
}

void rtNop(RuleState*) {}
