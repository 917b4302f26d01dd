// The test rule program: stream table, state construction and a few rule procedures.
#include "test_program.h"

#include <array>
#include <cstring>
#include <new>

namespace {

using namespace testprog;

// Supplies what the runtime needs from a rule program: the stream table, a state wired to its own
// arrays, and procedures that run through rtRunRule. Token fields are found by byte offset, so a
// stream's descriptors, address functions and copy functions are parallel arrays that must list
// the fields in the same order. ruleStateCreate fills the tables before it starts the modules, and
// ruleStateFree stops the modules before it releases the memory. A procedure keeps its frame and
// stream arrays on the C++ stack for the length of the call and hands its body a context pointer.
template<std::size_t Off> void* fieldAt(void* data) { return static_cast<std::uint8_t*>(data) + Off; }

// Copying bytes avoids any alignment demand: char_count keeps a four-byte value at offset 2.
template<std::size_t Off, std::size_t Size> void fieldCopy(void* data, const void* value)
{
    std::memcpy(static_cast<std::uint8_t*>(data) + Off, value, Size);
}

// Value names.
const ValueNameTable kPhoneNames[] = {"_", "a", "i", "u", "p", "t", "k", "s"};
const ValueNameTable kYesNo[] = {"no", "yes"};
const ValueNameTable kInpKinds[] = {"letter", "digit", "space", "punct"};
const ValueNameTable kMorphNames[] = {"root", "prefix", "suffix"};
const ValueNameTable kCategories[] = {"noun", "verb", "adj"};
const ValueNameTable kTones[] = {"none", "high", "rising", "low", "falling"};

// The names refer to the text array of the same object, so this must stay a single object that is
// not copied.
struct InpNames {
    std::array<char[2], 128> text{};
    std::array<ValueNameTable, 128> names{};
    std::array<std::uint8_t, 128 * 3> rows{};
    InpNames()
    {
        for (int c = 0; c < 128; ++c) {
            // Codes outside 32 to 126 show as '?'. The second character stays zero from
            // initialization and ends the string.
            text[c][0] = static_cast<char>(c >= 32 && c < 127 ? c : '?');
            names[c] = text[c];
            rows[c * 3] = static_cast<std::uint8_t>(c);
            // The numbers index kInpKinds: '5' gives 1, a space 2, 'a' 0, and anything else, 'A'
            // included, 3.
            rows[c * 3 + 1] = c >= '0' && c <= '9' ? 1 : (c == ' ' ? 2 : (c >= 'a' && c <= 'z' ? 0 : 3));
            rows[c * 3 + 2] = 0;
        }
    }
};
const InpNames kInpTable;

struct PhoneRows {
    std::array<std::uint8_t, kPhoneCount * kPhoneRowStride> rows{};
    PhoneRows()
    {
        for (std::uint8_t c = 0; c < kPhoneCount; ++c) {
            std::uint8_t* r = &rows[c * kPhoneRowStride];
            r[0] = c;
            r[1] = c >= kPhoneA && c <= kPhoneU ? 1 : 0;  // voiced
            // Each code gets its own duration: code 1 gives 60, code 2 gives 70. It is stored at
            // byte 2, where the dur field reads it.
            const std::int16_t dur = static_cast<std::int16_t>(50 + 10 * c);
            std::memcpy(r + 2, &dur, 2);
            for (int i = 4; i < 13; ++i) r[i] = static_cast<std::uint8_t>(0x40 + c);
            // The phone stream copies 13 bytes per name, bytes 0 to 12, so this value appears in a
            // token only if a copy runs too far.
            r[13] = 0xEE;  // beyond the copy length
        }
    }
};
const PhoneRows kPhoneRows;

// The fill bytes differ from those in the phone rows, so a test can tell which bytes of a token
// came from the default and which from a row. The length matches the 18-byte phone token.
std::uint8_t kPhoneDefault[18] = {0,    0,    0,    0,    0x11, 0x11, 0x11, 0x11, 0x11,
                                  0x11, 0x11, 0x11, 0x11, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A};
const std::int16_t kNoValue = -32767;
std::uint8_t kShortNameDefault[32] = {};
std::uint8_t kZeroDefault[32] = {};

struct DefaultsInit {
    // The value is stored in the machine's byte order, as the short name field at offset 0 will
    // read it. The rest of the default stays zero.
    DefaultsInit() { std::memcpy(kShortNameDefault, &kNoValue, 2); }
};
const DefaultsInit kDefaultsInit;

// Field tables.
const FieldDescriptor kCharCountFields[] = {{"name", "%d", nullptr, 0, kTypeShort, 1},
                                            {"orig", "%ld", nullptr, 0, kTypeLong, 0}};
const FieldAddressFn kCharCountAt[] = {fieldAt<0>, fieldAt<2>};
const FieldCopyFn kCharCountCopy[] = {fieldCopy<0, 2>, fieldCopy<2, 4>};

const FieldDescriptor kInpFields[] = {{"name", "%d", kInpTable.names.data(), 128, kTypeCode8, 1},
                                      {"kind", "%d", kInpKinds, 4, kTypeCode8, 0}};
const FieldAddressFn kInpAt[] = {fieldAt<0>, fieldAt<1>};
const FieldCopyFn kInpCopy[] = {fieldCopy<0, 1>, fieldCopy<1, 1>};

const FieldDescriptor kPhoneFields[] = {{"name", "%d", kPhoneNames, kPhoneCount, kTypeCode8, 1},
                                        {"voiced", "%d", kYesNo, 2, kTypeCode8, 0},
                                        {"dur", "%d", nullptr, 0, kTypeShort, 0}};
const FieldAddressFn kPhoneAt[] = {fieldAt<0>, fieldAt<1>, fieldAt<2>};
const FieldCopyFn kPhoneCopy[] = {fieldCopy<0, 1>, fieldCopy<1, 1>, fieldCopy<2, 2>};

const FieldDescriptor kMorphFields[] = {{"name", "%d", kMorphNames, 3, kTypeCode8, 1},
                                        {"type", "%d", kMorphNames, 3, kTypeCode8, 0}};
const FieldAddressFn kMorphAt[] = {fieldAt<0>, fieldAt<1>};
const FieldCopyFn kMorphCopy[] = {fieldCopy<0, 1>, fieldCopy<1, 1>};

const FieldDescriptor kWordFields[] = {{"name", "%d", nullptr, 0, kTypeShort, 1},
                                       {"category", "%d", kCategories, 3, kTypeCode8, 0},
                                       {"stress", "%d", nullptr, 0, kTypeShort, 0}};
// The category takes one byte at offset 2 and stress starts at 4, so byte 3 belongs to no field.
const FieldAddressFn kWordAt[] = {fieldAt<0>, fieldAt<2>, fieldAt<4>};
const FieldCopyFn kWordCopy[] = {fieldCopy<0, 2>, fieldCopy<2, 1>, fieldCopy<4, 2>};

const FieldDescriptor kToneFields[] = {{"name", "%d", nullptr, 0, kTypeShort, 1},
                                       {"tone", "%d", kTones, 5, kTypeCode8, 0}};
const FieldAddressFn kToneAt[] = {fieldAt<0>, fieldAt<2>};
const FieldCopyFn kToneCopy[] = {fieldCopy<0, 2>, fieldCopy<2, 1>};

const FieldDescriptor kKlattFields[] = {{"name", "%d", nullptr, 0, kTypeShort, 1},
                                        {"av", "%d", nullptr, 0, kTypeShort, 0}};
const FieldAddressFn kKlattAt[] = {fieldAt<0>, fieldAt<2>};
const FieldCopyFn kKlattCopy[] = {fieldCopy<0, 2>, fieldCopy<2, 2>};

const FieldDescriptor kValueFields[] = {{"name", "%d", nullptr, 0, kTypeShort, 1}};
const FieldAddressFn kValueAt[] = {fieldAt<0>};
const FieldCopyFn kValueCopy[] = {fieldCopy<0, 2>};

}  // namespace

// Rows are indexed by the stream constants, so their order must match kInp, kPhone and the others.
// The eighth and ninth values are the field count and the token size in bytes; the sizes of phone,
// Ms, inp and word are repeated in ruleStateCreate and must change together with these.
StreamRecord ruleStreamTable[] = {
    {"char_count", kCharCountFields, kCharCountAt, kCharCountCopy, nullptr, kShortNameDefault, 0, 2, 6, 0, 0, 0, '\'',
     '\'', 0},
    {"inp", kInpFields, kInpAt, kInpCopy, kInpTable.rows.data(), kZeroDefault, 0, 2, 5, 0, 0, 1, '|', '|', 0},
    {"phone", kPhoneFields, kPhoneAt, kPhoneCopy, kPhoneRows.rows.data(), kPhoneDefault, 0, 3, 18, 0, 0, 1, '\'', '\'',
     0},
    {"morph", kMorphFields, kMorphAt, kMorphCopy, nullptr, kZeroDefault, 0, 2, 3, 0, 0, 0, '\'', '\'', 0},
    {"word", kWordFields, kWordAt, kWordCopy, nullptr, kShortNameDefault, 0, 3, 22, 0, 0, 0, '\'', '\'', 0},
    {"inton_phr", kToneFields, kToneAt, kToneCopy, nullptr, kShortNameDefault, 0, 2, 12, 0, 0, 0, '\'', '\'', 0},
    {"klatt", kKlattFields, kKlattAt, kKlattCopy, nullptr, kShortNameDefault, 0, 2, 32, 0, 0, 0, '\'', '\'', 0},
    {"syllable", kToneFields, kToneAt, kToneCopy, nullptr, kShortNameDefault, 0, 2, 6, 0, 0, 0, '\'', '\'', 0},
    {"F0", kValueFields, kValueAt, kValueCopy, nullptr, kShortNameDefault, 0, 1, 2, 0, 0, 0, '\'', '\'', 0},
    {"Ms", kValueFields, kValueAt, kValueCopy, nullptr, kShortNameDefault, 0, 1, 2, 0, 0, 0, '\'', '\'', 1},
};
// The count comes from the constant and not from the array, so adding a row means changing
// kStreamCount too.
const std::uint32_t ruleStreamTableCount = kStreamCount;

// The stride is the distance between two names' rows and the copy is how many bytes of a row
// count. For inp both are 3; for phone the copy stops at 13, short of the row's end.
void streamTableSettings()
{
    ruleStreamTable[kInp].perNameStride = 3;
    ruleStreamTable[kInp].perNameCopy = 3;
    ruleStreamTable[kPhone].perNameStride = kPhoneRowStride;
    ruleStreamTable[kPhone].perNameCopy = 13;
}

namespace {
// The number of names is written out again as logicalFileNameCount in ruleStateCreate, and the
// procedures below look files up by these strings.
const char* const kLogicalFileNames[] = {"pgmin",   "pgmout",  "cmdin",  "cmdout",    "prompt",   "prmout",
                                         "wordsin", "cmdfile", "sprout", "consprout", "execfile", "errorout"};
}

// Returns null when memory runs out or the modules do not start. Otherwise the caller owns the
// state and releases it with ruleStateFree.
RuleState* ruleStateCreate()
{
    auto* p = new (std::nothrow) TestProgramState{};
    if (!p) return nullptr;
    p->beginMark.type = p->endMark.type = kTypePointer;
    for (TypedValue& v : p->pointers) v.type = kTypePointer;
    for (TypedValue& v : p->shorts) v.type = kTypeShort;
    for (TypedValue& v : p->longs) v.type = kTypeLong;
    p->phoneToken.head.type = kPhone;
    p->msToken.head.type = kMs;
    p->inpToken.head.type = kInp;
    p->wordToken.head.type = kWord;
    for (TokenVariableEntry* e = p->tokens; e != p->tokens + 4; ++e) e->variable = nullptr;
    // Each entry ties a token variable to its stream and its size in bytes, which must equal the
    // size in that stream's table row.
    p->tokens[0] = {p->phoneToken.tv(), kPhone, 18};
    p->tokens[1] = {p->msToken.tv(), kMs, 2};
    p->tokens[2] = {p->inpToken.tv(), kInp, 5};
    p->tokens[3] = {p->wordToken.tv(), kWord, 22};
    // The index runs on through both loops, pointers first and longs after them, so
    // resetTable1Count below must equal their total of 7.
    int r = 0;
    for (TypedValue& v : p->pointers) p->reset1[r++] = &v.value.word;
    for (TypedValue& v : p->longs) p->reset1[r++] = &v.value.word;
    p->reset2[0] = &p->beginMark.value.word;
    // Shorts are reset through their 16-bit half, so they have a table of their own.
    for (int i = 0; i < 3; ++i) p->reset16[i] = &p->shorts[i].half;
    p->tokenVariableCount = 4;
    p->resetTable1Count = 7;
    p->resetTable2Count = 1;
    p->resetTable16Count = 3;
    // These tables point into the state itself, so a state must not be copied or moved after this.
    p->resetTable1 = p->reset1;
    p->tokenVariables = p->tokens;
    p->resetTable2 = p->reset2;
    p->resetTable16 = p->reset16;
    p->beginVar = &p->beginMark;
    p->endVar = &p->endMark;
    p->frameRecordLength = 25;
    p->streamListBase = p->streamList = p->listArray;
    p->streamMapBase = p->streamMap = p->mapArray;
    p->touchedBase = p->touched = p->touchedArray;
    p->streamCount = kStreamCount;
    p->logicalFileNames = kLogicalFileNames;
    p->logicalFileNameCount = 12;
    p->programFileName = "test program";
    // Comes last because the modules receive the state with its tables in place. A failed start is
    // still terminated before the memory goes, since some modules may already be running.
    if (rtInitModules(p) != 0) {
        rtTermModules(p);
        delete p;
        return nullptr;
    }
    return p;
}

void ruleStateFree(RuleState* state)
{
    if (!state) return;
    rtTermModules(state);
    // The cast back to the full program type makes the delete match the new in ruleStateCreate.
    delete program(state);
}

namespace testprog {

// The code is not range checked and must be below kPhoneCount.
const std::uint8_t* phoneRow(std::uint8_t code) { return &kPhoneRows.rows[code * kPhoneRowStride]; }
const std::uint8_t* phoneDefaultToken() { return kPhoneDefault; }

namespace {

// Serves both as the context of the body and as the storage rtRunRule works on, one per nesting
// level. The touched array has one byte more than there are streams.
struct AbortChain {
    int depth;
    std::vector<int>* results;
    RuleFrame frame;
    std::uint8_t map[kStreamCount];
    std::uint8_t list[kStreamCount];
    std::uint8_t touched[kStreamCount + 1];
};

// Logs the depth on the way in and its negative after the nested call returns. Starting at depth 3
// gives 3, 2, 1 and then the abort; a -2 or -3 in the log would mean that an abort had come back
// into a caller.
int abortChainBody(RuleState* state, void* context)
{
    auto* c = static_cast<AbortChain*>(context);
    c->results->push_back(c->depth);
    rtCommitLabel(state, 1);
    if (c->depth <= 1) {
        rtAbort(state);
        return kRuleFailed;  // not reached inside a procedure
    }
    int inner = rule_abort_chain(state, c->depth - 1, c->results);
    c->results->push_back(-c->depth);  // an abort never resumes here
    if (inner != kRuleSuccess) {
        int level = 0;
        int alternative = rtFail(state, &level);
        // Alternative 1 is the label committed at the top of this body, so the failure ends in
        // success only if it came back to this level.
        if (alternative == 1) return kRuleSuccess;  // the statement's own alternative
        return kRuleFailed;
    }
    return kRuleSuccess;
}

struct CommitUndo {
    std::vector<int>* seen;
    RuleFrame frame;
    std::uint8_t map[kStreamCount];
    std::uint8_t list[kStreamCount];
    std::uint8_t touched[kStreamCount + 1];
};

// The loop plays the part of a rule's jumps: rtFail answers with the number of the alternative to
// resume, and the switch goes there. With the newest choice resumed first, the cases run 0, 2, 1.
int commitUndoBody(RuleState* state, void* context)
{
    auto* c = static_cast<CommitUndo*>(context);
    TypedValue* v = &program(state)->shorts[0];
    int level = 0;
    int alternative = 0;
    for (;;) {
        switch (alternative) {
        case 0:
            rtCommitLabel(state, 1);
            rtStoreConst(state, v, 7);
            // The choice is pushed after the store, so resuming at 2 should still find 7, while
            // label 1 was committed before the store and should find the earlier value. The log in
            // seen lets the caller compare them.
            rtPushChoice(state, 2);
            c->seen->push_back(v->half);
            alternative = rtFail(state, &level);
            continue;
        case 2:
            c->seen->push_back(v->half);
            alternative = rtFail(state, &level);
            continue;
        case 1: c->seen->push_back(v->half); return kRuleSuccess;
        default: return kRuleFailed;
        }
    }
}

}  // namespace

int rule_abort_chain(RuleState* state, int depth, std::vector<int>* results)
{
    AbortChain c{depth, results, {}, {}, {}, {}};
    int result = rtRunRule(state, &c.frame, c.map, c.list, c.touched, abortChainBody, &c);
    // The result follows the depths in the same log, so a test can see at which point the call
    // returned.
    results->push_back(result);
    return result;
}

int rule_commit_undo(RuleState* state, std::vector<int>* seen)
{
    CommitUndo c{seen, {}, {}, {}, {}};
    return rtRunRule(state, &c.frame, c.map, c.list, c.touched, commitUndoBody, &c);
}

}  // namespace testprog

// Entry procedures of the test program. program_init binds the engine files, selects "inp" as the dictionary
// stream and registers three tracks once; text_entry reads every line of "wordsin" into the "inp" stream,
// replaces the whole text through volume 0 of the current dictionary when it is a key there, reports its
// length through the value callback and writes the text to "sprout". The line "abort" aborts the procedure,
// "error" writes to "errorout".
namespace {

// Initializers zero the frame and all three arrays for every entry call.
struct EntryFrame {
    RuleFrame frame{};
    std::uint8_t map[kStreamCount]{};
    std::uint8_t list[kStreamCount]{};
    std::uint8_t touched[kStreamCount + 1]{};
};

int programInitBody(RuleState* state, void*)
{
    rtOpenEngineFiles(state);
    // The two conventions differ: this call reports failure with a nonzero result, while the track
    // calls below do so with zero.
    if (rtSetDictStream(state, "inp") != 0) return kRuleFailed;
    // Guards against a second run of program_init, which would otherwise create the tracks again.
    if (trackSetChannelCount(state) == 0) {
        if (!trackSetCreate(state, 3)) return kRuleFailed;
        const char* names[] = {"F0", "F1", "AV"};
        for (int i = 0; i < 3; ++i) {
            if (!trackSetName(state, i, names[i])) return kRuleFailed;
        }
    }
    return kRuleSuccess;
}

int textEntryBody(RuleState* state, void* context)
{
    // Only whether the context is null matters; its value is never read.
    const bool command = context != nullptr;
    SyncMark* begin = state->structure->begin;
    SyncMark* end = state->structure->end;
    // Text of an earlier call is removed first, so that the output holds this call's lines only.
    rtDeleteBetween(state, kInp, begin, end);
    const int wordsin = lfileFind(state, "wordsin");
    const int sprout = lfileFind(state, "sprout");
    const int errorout = lfileFind(state, "errorout");
    std::string all;
    while (lfileReadLine(state, wordsin, nullptr) == 1) {
        std::string text = lfileLine(state, wordsin)->text;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        if (text == "abort") {
            // Lines read so far are lost, because the stream is written only after the loop.
            rtAbort(state);
            return kRuleFailed;
        }
        // The word stays in the text as well; only the extra message is special.
        if (text == "error") lfileWrite(state, errorout, "bad input\n", 1);
        // The separator depends on the text so far and not on the new line: "ab", an empty line
        // and "cd" give "ab", two spaces and "cd", while empty lines at the start add nothing.
        if (!all.empty()) all += ' ';
        all += text;
    }
    if (!all.empty() && !rtWriteText(state, kInp, end, all.c_str())) return kRuleFailed;
    // The window spans the whole stream, so the dictionary is asked for the complete text as one
    // key.
    state->left = WindowPointer{begin, kInp, 0, kPointerResolved};
    state->right = WindowPointer{end, kInp, 0, kPointerResolved};
    TypedValue volume{kTypeShort, 0, {}};
    if (!all.empty() && dictCurrent(state)) rtDictReplace(state, &volume);
    // Counts the characters read, before any dictionary replacement, and is narrowed to 16 bits.
    TypedValue length{kTypeShort, static_cast<std::int16_t>(all.size()), {}};
    rtHostValueCallback(state, &length);
    // The callback may have asked for an abort; testing here keeps the text from being written to
    // "sprout" in that case.
    if (rtAbortPending(state)) return kRuleFailed;
    if (command) lfileWrite(state, sprout, "[", 0);
    state->left = WindowPointer{begin, kInp, 0, kPointerResolved};
    state->right = WindowPointer{end, kInp, 0, kPointerResolved};
    std::string printed;
    // Both branches move m on: a neighbouring mark is stepped to directly, a token is printed and
    // skipped. Stopping at the end mark means its missing forward link is never followed.
    for (SyncMark* m = begin; m != end;) {
        void* node = tts::runtime::markForward(m, kInp);
        if (tts::runtime::nodeIsMark(node)) {
            m = tts::runtime::asMark(node);
            continue;
        }
        TokenNode* t = tts::runtime::asToken(node);
        char name[kFieldTextSize];
        printed += rtFieldValueText(state, rtTokenData(t), kInp, 0, name, sizeof name);
        m = tts::runtime::tokenNextMark(t);
    }
    lfileWrite(state, sprout, printed.c_str(), 0);
    // For the text "hi" the output is "hi" and a newline, or "[hi]" and a newline when a command
    // was given.
    lfileWrite(state, sprout, command ? "]\n" : "\n", 1);
    return kRuleSuccess;
}

int run(RuleState* state, RuleBody body, void* context)
{
    // The frame lives on this function's stack, so nothing may keep a pointer to it after
    // rtRunRule returns.
    EntryFrame f;
    return rtRunRule(state, &f.frame, f.map, f.list, f.touched, body, context);
}

}  // namespace

int program_init(RuleState* state) { return run(state, programInitBody, nullptr); }
int text_entry(RuleState* state) { return run(state, textEntryBody, nullptr); }
int annotation_entry(RuleState* state)
{
    // Any non-null address would do; it switches textEntryBody to the bracketed output.
    static int command = 1;
    return run(state, textEntryBody, &command);
}
int program_terminate(RuleState* state)
{
    rtCloseEngineFiles(state);
    return kRuleSuccess;
}
int engine_reset_entry(RuleState*) { return kRuleSuccess; }
