// RuleState, its module blocks and the run-level operations: module set-up, run start and reset, variables, roots.
#pragma once

#include <cstdint>

#include "tts/runtime/rule_types.h"

namespace tts::runtime {
class NodeStore;
}

struct SynthOutput;  // synthesis output block (synthesis back end)
struct LogicalFileBlock;  // logical files (created with the engine files)
struct HostBlock;  // host interface block (engine component)
struct WordListDescriptor;  // keyed lookup descriptors
struct KeyedTableDescriptor;

constexpr int kMaxRoots = 999;
constexpr int kOrderMemoSize = 50;
constexpr int kValueStackSize = 5;
constexpr std::uint32_t kBacktrackStackBytes = 8192;

// Why the runtime itself aborted a rule (kept for the engine and for error reports).
enum RuntimeError : std::uint8_t {
    kRuntimeErrorNone = 0,
    kRuntimeErrorBacktrackOverflow = 1,  // a push did not fit in the backtracking stack
    kRuntimeErrorValueStack = 2,  // value stack pushed past five entries or popped when empty
};

struct StatementBlock {
    std::uint32_t extraLogicalFiles;  // logical files beyond the program's name table
};

// Control block: roots, abort state, labels, the cursor and the condition code.
// Invariant: roots[0..rootCount) lists pointer variables and, at each procedure entry, the saved root mark.
struct ControlBlock {
    std::int32_t rootCount;
    std::uintptr_t roots[kMaxRoots];
    std::int32_t rootMark;
    std::uint8_t abortFlag;
    RuleJumpBuffer* jumpBuffer;  // procedure an abort unwinds to; none outside rule procedures
    std::int32_t loopAlternative;
    std::int32_t currentLabel;
    RuleCursor cursor;
    std::uint8_t labelPending;
    std::uint8_t* currentFrame;  // current frame record on the backtracking stack
    std::int8_t conditionCode;
    std::uint8_t activeStreamCount;
    std::uint8_t markOrderFlag;
    std::uint8_t* streamFlags;  // one byte per stream; absent before run start
    std::uint8_t indexValid;
    std::int16_t lookupResult;
    std::int16_t scratchShort;
    std::int32_t scratchLong;
    std::uint8_t scratchByte;
    std::uint8_t entryRefused;  // the last rtEnterRule pushed nothing; its rtLeaveRule must restore nothing
    std::uint8_t runtimeError;  // RuntimeError of the last abort the runtime raised itself
};

// A slot of the undo-record index: the value address and size of a record and its serial number.
struct UndoSlot {
    const void* data;
    std::uint32_t size;
    std::uint64_t serial;
};
constexpr std::uint32_t kUndoSlots = 256;
// An undo record is made once among the newest this many records of the run on top of the stack.
constexpr std::uint32_t kUndoScanLimit = 32;

// Backtracking stack: one chunk filled downward; `top` is the most recent record.
struct BacktrackStack {
    std::uint8_t* chunk;
    std::uint8_t* top;
    std::uint32_t size;
    std::uint32_t freeBytes;  // top - chunk
    std::uint32_t frameRecordSize;
    // The top after the newest undo record and, while the top is there, an index of the undo records on top:
    // each has a serial number (the newest `undoSerial`, those before it one less each, none at or below
    // `undoRunBase`) and is noted in the slot its value address hashes to, where a newer record may replace
    // it. A slot that holds no record among the newest kUndoScanLimit of the run means that no record of an
    // address hashing there is among them.
    std::uint8_t* undoTop;
    std::uint64_t undoSerial;
    std::uint64_t undoRunBase;
    UndoSlot undoSlots[kUndoSlots];
};

// Memo of mark-order answers; valid only while `snapshot` equals the change counter. Entries from `filled` on
// are empty; `hint` is the entry of the last answer, asked first.
struct OrderMemo {
    std::int32_t snapshot;
    std::int32_t replace;
    std::int32_t filled;
    std::int32_t hint;
    SyncMark* first[kOrderMemoSize];
    SyncMark* second[kOrderMemoSize];
    std::int32_t result[kOrderMemoSize];
    std::int32_t uses[kOrderMemoSize];
};

// Shortcut of the order repair's search for the nearest trusted mark: every mark strictly between `to` and
// `from` in the mark order was unordered when it was noted (`to` lies before `from` in the backward entry,
// after it in the forward one; `to` none: no trusted mark lies that way). Marks only ever become unordered in
// place, so the shortcut holds until a mark is inserted into the order or `from` or `to` leaves it; both forget
// it. Empty while `from` is none.
struct OrderSkip {
    SyncMark* from;
    SyncMark* to;
};

struct ValueStackEntry {
    union {
        std::uint8_t byteValue;
        std::int16_t shortValue;
        std::int32_t longValue;
    } value;
    std::int16_t type;
};

struct ValueStack {
    ValueStackEntry entries[kValueStackSize];
    std::int8_t top;  // -1 = empty
};

// Structure block: the multi-stream structure, its store, the stacks and the order memo.
struct StructureBlock {
    SyncMark* begin;
    SyncMark* end;
    std::uint32_t nodeSize;
    tts::runtime::NodeStore* store;
    BacktrackStack stack;
    OrderMemo memo;
    OrderSkip orderSkip[2];  // [0] backward, [1] forward
    ValueStack values;
    std::uint8_t* selectedStreams;  // stream numbers ending with 255; absent before run start
    const char* undefinedName;  // shown for a value without a name
};

struct TokenVariableEntry {
    TypedValue* variable;
    std::uint32_t stream;
    std::uint32_t dataLength;
};

// The state of one rule-program instance. The program frame lays it out and may allocate it as the first part
// of a larger record holding the program's global variables (TypedValue records).
struct RuleState {
    std::uint32_t tokenVariableCount;
    std::uint32_t resetTable2Count;
    std::uint32_t resetTable16Count;
    std::uint32_t resetTable1Count;
    std::uintptr_t** resetTable1;  // value words of pointer and long variables
    TokenVariableEntry* tokenVariables;
    std::uintptr_t** resetTable2;
    std::int16_t** resetTable16;
    WordListDescriptor* wordListDescriptors;
    KeyedTableDescriptor* keyedTableDescriptors;
    const void* const* wordListData;
    TypedValue* beginVar;
    TypedValue* endVar;
    std::uint32_t pendingAlternative;
    WindowPointer left;
    WindowPointer right;
    const void* const* keyedTableData;
    StatementBlock* statement;
    ControlBlock* control;
    StructureBlock* structure;
    SynthOutput* synthOutput;
    LogicalFileBlock* logicalFiles;
    HostBlock* host;
    std::uint8_t frameRecordLength;
    std::uint8_t* streamListBase;
    std::uint8_t* streamList;
    std::uint8_t* streamMapBase;
    std::uint8_t* streamMap;
    std::uint8_t* touchedBase;
    std::uint8_t* touched;
    std::uint8_t streamCount;
    const char* const* logicalFileNames;
    std::uint8_t logicalFileNameCount;
    std::int16_t wordListCount;
    const char* programFileName;
    std::int16_t keyedTableCount;
    void* programHeader;  // header words only the program frame uses
};

// Module blocks.
int rtInitModules(RuleState* state);
void rtTermModules(RuleState* state);
void synthOutputRelease(RuleState* state);
int rtInitStructureBlock(RuleState* state);

// Run start and reset.
int rtStartRun(RuleState* state);
int rtResetRun(RuleState* state);
void rtClearProgramVariables(RuleState* state);
// Structure set-up of a run: record sizes, stack, node store, value stack, stream settings (0 on failure).
int rtInitStructure(RuleState* state);
void rtFreeStructBuffers(RuleState* state);

// References.
void rtResolveRef(RuleState* state, ValueSlot* out, TypedValue* value);
void rtReleaseRef(TypedValue* value);

// Roots and local declarations.
int rtAddRoot(RuleState* state, TypedValue* pointerVariable);
// 1 when declared, 0 when the root table is full.
int rtDeclareLocal(RuleState* state, TypedValue* variable);
int rtDeclareLocalTyped(RuleState* state, TypedValue* variable, TypedValue* source, std::int16_t type);

// Stream table queries.
std::uint32_t rtStreamCount(RuleState* state);
const char* rtStreamName(std::uint32_t stream);
std::uint32_t rtStreamIsTextStream(std::uint32_t stream);
std::uint8_t rtStreamIsTimeBase(std::uint32_t stream);
int rtFieldHasValueNames(std::uint32_t stream, std::uint32_t field);
std::int16_t rtNameFieldType(std::uint32_t stream);
const StreamRecord* rtStreamRecord(std::uint32_t stream);

// Token made from a name value: the stream's default token, the name (converted to the name type), then the
// name's row of the per-name default table.
void rtTokenFromName(std::uint32_t stream, void* tokenData, const ValueSlot* name);
// Numeric name value of a token (short or long names; false for a short -32767 or a non-numeric name).
bool rtTokenNumericValue(std::uint32_t stream, TokenNode* token, std::int32_t* value);

int rtNullHandle();
[[noreturn]] void rtExitProcess(RuleState* state, int status);
