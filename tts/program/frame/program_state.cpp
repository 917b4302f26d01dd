// Construction and release of the rule program's state: variables and their registries, program constants,
// descriptor copies and the runtime's module blocks.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "frame_alloc.h"
#include "frame_testing.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_data.h"
#include "tts/runtime/keyed_lookup.h"
#include "tts/runtime/program_frame.h"

using namespace tts::program;

namespace {

// Builds and releases a rule program's state. ruleStateCreate allocates the state, tags its
// variables, fills the registries, constants and data arrays, and starts the runtime modules last;
// if a step after the first allocation fails, ruleStateFree unwinds whatever exists. The blocks
// allocated here go through frameAlloc and frameFree, which keep a process-wide count of live
// blocks and can simulate failure for tests. The lists and tables come from one data set, the
// program's own unless a test selects another.
std::atomic<int> gAllocCountdown{-1};
std::atomic<long> gLiveBlocks{0};
std::atomic<const RuleDataSet*> gDataSet{nullptr};

// The memory is zeroed and no constructors run. A count of 0 still yields a block, so an empty
// data set is not mistaken for a failed allocation.
template<typename T> T* allocArray(std::size_t n) { return static_cast<T*>(frameAlloc(n * sizeof(T))); }

template<typename T> void release(T*& p)
{
    // The pointer is taken by reference and cleared, so releasing the same member twice does
    // nothing the second time.
    frameFree(const_cast<void*>(static_cast<const void*>(p)));
    p = nullptr;
}

const RuleDataSet& dataSet()
{
    // Read afresh at each call, and ruleStateCreate reaches it three times; switching sets during
    // a creation would mix the counts of one set with the data of another.
    const RuleDataSet* d = gDataSet.load();
    return d ? *d : kProgramData;
}

// Registries: every variable of a kind once, in declaration order. The runtime clears pointer and long
// variables through their value words and short variables through their 16-bit halves.
bool buildRegistries(ProgramState* p)
{
    RuleProgramGlobals& g = p->globals;
    p->resetTable1 = allocArray<std::uintptr_t*>(kPointerVarCount);
    p->tokenVariables = allocArray<TokenVariableEntry>(kTokenVarCount);
    p->resetTable2 = allocArray<std::uintptr_t*>(kLongVarCount);
    p->resetTable16 = allocArray<std::int16_t*>(kShortVarCount);
    // Tables already allocated stay in the state on failure; ruleStateCreate then has
    // ruleStateFree release them.
    if (!p->resetTable1 || !p->tokenVariables || !p->resetTable2 || !p->resetTable16) return false;
    // The registries hold addresses inside the state itself, so a state must not be copied or
    // moved once they are built.
    for (int i = 0; i < kPointerVarCount; ++i) p->resetTable1[i] = &g.pointers[i].value.word;
    for (int i = 0; i < kTokenVarCount; ++i)
        p->tokenVariables[i] = {g.tokens[i].tv(), kTokenVarStream[i], kTokenLength[kTokenVarStream[i]]};
    for (int i = 0; i < kLongVarCount; ++i) p->resetTable2[i] = &g.longs[i].value.word;
    for (int i = 0; i < kShortVarCount; ++i) p->resetTable16[i] = &g.shorts[i].half;
    p->resetTable1Count = kPointerVarCount;
    p->tokenVariableCount = kTokenVarCount;
    p->resetTable2Count = kLongVarCount;
    p->resetTable16Count = kShortVarCount;
    return true;
}

void freeRegistries(RuleState* state)
{
    release(state->resetTable1);
    release(state->tokenVariables);
    release(state->resetTable2);
    release(state->resetTable16);
    state->resetTable1Count = state->tokenVariableCount = state->resetTable2Count = state->resetTable16Count = 0;
}

}  // namespace

void* tts::program::frameAlloc(std::size_t bytes)
{
    int n = gAllocCountdown.load();
    // A negative countdown means no simulated failure. Set to 2, it lets two allocations succeed
    // (2 to 1, 1 to 0), and later ones return null until it is set again, because 0 is not
    // decremented. When the exchange fails, n is reloaded and tested again, so two threads cannot
    // both take the last permitted allocation.
    while (n >= 0) {
        if (n == 0) return nullptr;
        if (gAllocCountdown.compare_exchange_weak(n, n - 1)) break;
    }
    void* p = std::calloc(1, bytes ? bytes : 1);
    if (p) ++gLiveBlocks;
    return p;
}

void tts::program::frameFree(void* block)
{
    if (!block) return;
    --gLiveBlocks;
    std::free(block);
}

void tts::program::test_controls::failFrameAllocationAfter(int count) { gAllocCountdown = count; }
long tts::program::test_controls::liveFrameBlocks() { return gLiveBlocks.load(); }
// The pointer is kept, not a copy, and states hold addresses of the set's blocks; the set must
// outlive the states made from it.
void tts::program::test_controls::useDataSet(const RuleDataSet* data) { gDataSet = data; }

// The position is the file's number: shared_rules.cpp writes to number 8, "sprout". The last entry
// is the program file name and must stay last.
const char* const tts::program::kLogicalFileNames[kLogicalFileCount + 1] = {
    "pgmin",   "pgmout", "cmdin",     "cmdout",   "prompt",   "prmout",    "wordsin",
    "cmdfile", "sprout", "consprout", "execfile", "errorout", "cht50.rvd",
};
const char* const tts::program::kProgramFileName = kLogicalFileNames[kLogicalFileCount];

int tts::program::ruleProgramConstants(RuleState* state)
{
    const RuleDataSet& data = dataSet();
    // The runtime stores the same settings again when it sets up its structure; storing them here also
    // ties the stream table into every program that makes a state.
    streamTableSettings();
    state->frameRecordLength = kFrameRecordSize;
    // The base pointer owns the block and the second one is an alias; ruleProgramConstantsFree
    // releases the base and merely clears the alias, as freeing both would free one block twice.
    state->streamListBase = state->streamList = allocArray<std::uint8_t>(kStreamCount);
    state->streamMapBase = state->streamMap = allocArray<std::uint8_t>(kStreamCount);
    state->touchedBase = state->touched = allocArray<std::uint8_t>(kStreamCount + 1);
    if (!state->streamListBase || !state->streamMapBase || !state->touchedBase) return 0;
    state->streamCount = kStreamCount;
    state->logicalFileNames = kLogicalFileNames;
    state->logicalFileNameCount = kLogicalFileCount;
    // Stored in 16 bits, so a data set must stay within 32767 lists, and likewise tables.
    state->wordListCount = static_cast<std::int16_t>(data.listCount);
    state->programFileName = kProgramFileName;
    state->keyedTableCount = static_cast<std::int16_t>(data.tableCount);
    // Private copies: the runtime links each to its list or table when it sets up its modules.
    state->wordListDescriptors = allocArray<WordListDescriptor>(data.listCount);
    if (!state->wordListDescriptors) return 0;
    for (std::uint32_t i = 0; i < data.listCount; ++i)
        state->wordListDescriptors[i] = {nullptr, kInp, data.lists[i].bytes, 0};
    state->keyedTableDescriptors = allocArray<KeyedTableDescriptor>(data.tableCount);
    if (!state->keyedTableDescriptors) return 0;
    for (std::uint32_t i = 0; i < data.tableCount; ++i)
        state->keyedTableDescriptors[i] = {nullptr, kInp, data.tables[i].entries, 0};
    return 1;
}

void tts::program::ruleProgramConstantsFree(RuleState* state)
{
    release(state->streamListBase);
    release(state->streamMapBase);
    release(state->touchedBase);
    state->streamList = state->streamMap = state->touched = nullptr;
    release(state->wordListDescriptors);
    release(state->keyedTableDescriptors);
}

int tts::program::ruleWordListsCreate(RuleState* state)
{
    const RuleDataSet& data = dataSet();
    auto** lists = allocArray<const void*>(data.listCount);
    if (!lists) return 0;
    for (std::uint32_t i = 0; i < data.listCount; ++i) lists[i] = data.lists[i].block;
    state->wordListData = lists;
    return 1;
}

int tts::program::ruleTablesCreate(RuleState* state)
{
    const RuleDataSet& data = dataSet();
    auto** tables = allocArray<const void*>(data.tableCount);
    if (!tables) return 0;
    for (std::uint32_t i = 0; i < data.tableCount; ++i) tables[i] = data.tables[i].table;
    state->keyedTableData = tables;
    return 1;
}

void tts::program::ruleWordListsFree(RuleState* state)
{
    // Frees the array of addresses; the blocks it points to belong to the data set.
    if (state) release(state->wordListData);
}

void tts::program::ruleTablesFree(RuleState* state)
{
    if (state) release(state->keyedTableData);
}

RuleState* ruleStateCreate()
{
    void* block = frameAlloc(sizeof(ProgramState));
    if (!block) return nullptr;
    auto* p = new (block) ProgramState{};
    RuleProgramGlobals& g = p->globals;
    for (TypedValue& v : g.pointers) v.type = kTypePointer;
    for (TypedValue& v : g.longs) v.type = kTypeLong;
    for (TypedValue& v : g.shorts) v.type = kTypeShort;
    // These are addresses of the variables, not of their marks, so a later change to either
    // variable is visible through them.
    p->beginVar = &g.pointers[pv::utterance_start];
    p->endVar = &g.pointers[pv::word_limit];
    if (!buildRegistries(p) || !ruleProgramConstants(p) || !ruleWordListsCreate(p) || !ruleTablesCreate(p)) {
        ruleStateFree(p);
        return nullptr;
    }
    // Success is 0 here, unlike the steps above, which return nonzero on success.
    if (rtInitModules(p) != 0) {
        ruleStateFree(p);
        return nullptr;
    }
    return p;
}

void ruleStateFree(RuleState* state)
{
    if (!state) return;
    ruleProgramConstantsFree(state);
    ruleWordListsFree(state);
    ruleTablesFree(state);
    // Runs after the descriptors and data arrays are gone but while the registries still exist. It
    // is also reached when creation stopped before rtInitModules, so it has to accept a state
    // whose modules were not set up.
    rtTermModules(state);
    freeRegistries(state);
    auto* p = programState(state);
    // The object was built by placement new in a frameAlloc block, so it is destroyed explicitly
    // and its memory returned through frameFree, not delete.
    p->~ProgramState();
    frameFree(p);
}
