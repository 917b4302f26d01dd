// Host text buffers: the buffer pairs, the host buffer device over a pair, the host block and the binding of
// the engine's logical files ("wordsin", "sprout", "errorout") to the pairs.
#include <cstring>
#include <new>

#include "tts/runtime/host_block.h"
#include "tts/runtime/rule_state.h"

namespace {

// The handle is an untyped pointer, so this cast holds for devices bound to a HostTextBuffer. It
// gives null once forgetPair has cleared the handle, and the callers below test for that.
HostTextBuffer* pairOf(LfileDevice* d) { return static_cast<HostTextBuffer*>(d->handle); }

// Mode 0 discards waiting input and modes 1 and 2 discard output not yet taken, so host text has
// to be set after the open. Without a pair the open fails.
int hostOpen(RuleState* state, LfileDevice* d, int mode)
{
    d->state = state;
    HostTextBuffer* pair = pairOf(d);
    if (!pair) return 0;
    if (mode == 0)
        editBufferClear(pair->input);
    else if (mode == 1 || mode == 2)
        editBufferClear(pair->output);
    return 1;
}

// One line from the input half's cursor up to a newline or the end, ending with a blank and a newline; what was
// read is removed from the input half.
int hostReadLine(LfileDevice* d, EditBuffer* line, const char*)
{
    HostTextBuffer* pair = pairOf(d);
    if (!pair || editBufferAtEnd(pair->input)) return 0;
    EditBuffer* in = pair->input;
    const std::uint32_t from = in->position;
    std::uint32_t to = from;
    while (to < in->length && in->text[to] != '\n') ++to;
    // Characters are added after whatever the caller's line already holds.
    line->position = line->length;
    for (std::uint32_t i = from; i < to; ++i) {
        // Running out of memory returns before anything is deleted, so the input half keeps the
        // whole line.
        if (!editBufferPutChar(line, in->text[i], 1)) return 0;
    }
    if (line->length == 0 || line->text[line->length - 1] != ' ') {
        if (!editBufferPutChar(line, ' ', 1)) return 0;
    }
    if (!editBufferPutChar(line, '\n', 1)) return 0;
    // The newline is consumed but not copied from the input. With "ab\ncd" at cursor 0, to is 2
    // and 3 characters go, giving "ab \n"; the next call consumes 2 and gives "cd \n".
    const std::uint32_t consumed = to < in->length ? to + 1 - from : to - from;
    editBufferSetPosition(in, static_cast<std::int32_t>(from));
    editBufferDelete(in, consumed);
    return 1;
}

int hostWrite(LfileDevice* d, const char* text, int)
{
    // Empty text succeeds even when the pair is gone, whereas null text fails.
    if (text && !*text) return 1;
    HostTextBuffer* pair = pairOf(d);
    if (!pair || !text) return 0;
    // This overwrites at the cursor, so it appends as long as the cursor stands at the end of the
    // output; rtHostTakeOutput puts it back there.
    return editBufferPutString(pair->output, text, 0);
}

int hostEnd(LfileDevice* d)
{
    HostTextBuffer* pair = pairOf(d);
    // A missing pair counts as the end, so a reader stops after the buffers are released.
    return !pair || editBufferAtEnd(pair->input) ? 1 : 0;
}

int hostClose(LfileDevice*) { return 1; }

HostBlock* hostOf(RuleState* state) { return state ? state->host : nullptr; }

}  // namespace

const LfileDevice rtHostBufferDevice = {nullptr,      nullptr,   nullptr, hostOpen,
                                        hostReadLine, hostWrite, hostEnd, hostClose};

int rtInitHostBlock(RuleState* state)
{
    // A repeated call keeps the existing block and reports success.
    if (state->host) return 0;
    auto* host = new (std::nothrow) HostBlock{};
    if (!host) return -2;
    host->bufferDevice = rtHostBufferDevice;
    host->outputDevice = rtNullDevice;
    state->host = host;
    return 0;
}

void rtTermHostBlock(RuleState* state)
{
    if (!state->host) return;
    // This must precede the delete, because the pairs are reached through the host block.
    rtReleaseEngineFiles(state);
    delete state->host;
    state->host = nullptr;
}

HostTextBuffer* rtNewHostBuffer()
{
    auto* pair = new (std::nothrow) HostTextBuffer{};
    if (!pair) return nullptr;
    pair->input = editBufferCreate(0);
    pair->output = editBufferCreate(0);
    // A pair is handed out with both halves or not at all, so other code uses either half without
    // testing it.
    if (!pair->input || !pair->output) {
        rtFreeHostBuffer(pair);
        return nullptr;
    }
    return pair;
}

void rtFreeHostBuffer(HostTextBuffer* pair)
{
    if (!pair) return;
    editBufferFree(pair->input);
    editBufferFree(pair->output);
    delete pair;
}

int rtHostSetInput(HostTextBuffer* pair, const char* text)
{
    // Null text counts as success and leaves the waiting input as it was.
    if (!pair || !text) return 1;
    EditBuffer* in = pair->input;
    editBufferClear(in);
    if (!editBufferPutString(in, text, 1)) {
        editBufferClear(in);
        return 0;
    }
    // Inserting moved the cursor past the text. Without the reset, hostEnd would report the end at
    // once and nothing would be read.
    editBufferSetPosition(in, 0);
    return 1;
}

int rtHostAppendInput(HostTextBuffer* pair, const char* text)
{
    if (!pair || !text) return 1;
    EditBuffer* in = pair->input;
    const std::uint32_t cursor = in->position;
    const std::uint32_t length = in->length;
    // Text not read yet stays in front; the new text starts a line of its own, so that the last word of the
    // one and the first word of the other stay two words.
    editBufferSetPosition(in, -1);
    // Unread "one" plus new "two" becomes "one\ntwo", which hostReadLine delivers as two lines. No
    // newline is added when everything has been read or the text already ends with one.
    const bool separate = length > cursor && in->text[length - 1] != '\n';
    if ((separate && !editBufferPutChar(in, '\n', 1)) || !editBufferPutString(in, text, 1)) {
        // Roll back to the old length. If the newline went in but the text did not, a length of 3
        // has become 4 and one character is deleted; the reading cursor is then restored.
        editBufferSetPosition(in, static_cast<std::int32_t>(length));
        editBufferDelete(in, in->length - length);
        editBufferSetPosition(in, static_cast<std::int32_t>(cursor));
        return 0;
    }
    editBufferSetPosition(in, static_cast<std::int32_t>(cursor));
    return 1;
}

int rtHostTakeOutput(HostTextBuffer* pair, char* destination, std::uint32_t size, std::uint32_t* count)
{
    if (count) *count = 0;
    if (!pair) return 0;
    if (!destination || size == 0) return 1;
    EditBuffer* out = pair->output;
    // One byte is kept for the closing NUL. With size 5 and output "abcdefg", n is 4: the caller
    // gets "abcd", and "efg" waits for the next call.
    const std::uint32_t n = out->length < size - 1 ? out->length : size - 1;
    editBufferCopyOut(out, 0, n, destination);
    editBufferSetPosition(out, 0);
    editBufferDelete(out, n);
    // hostWrite overwrites at the cursor, so leaving it at 0 would let the next write replace the
    // text still waiting.
    editBufferSetPosition(out, -1);
    if (count) *count = n;
    return 1;
}

int rtOpenEngineFiles(RuleState* state)
{
    HostBlock* host = hostOf(state);
    if (!host || !state->logicalFiles) return 1;
    // Later calls skip the binding and just set the flags below.
    if (!host->filesBound) {
        LogicalFileBlock* lb = state->logicalFiles;
        bool ok = lfileBind(state, lfileFind(state, "cmdout"), "Orativa output", &lb->null, nullptr, 1) &&
            lfileBind(state, lfileFind(state, "pgmout"), "Orativa program output", &lb->null, nullptr, 1);
        if (ok && !host->textPair) {
            // Out of memory is reported as a failure to bind, never by ending the process.
            host->textPair = rtNewHostBuffer();
            host->errorPair = rtNewHostBuffer();
            if (!host->textPair || !host->errorPair) {
                // Frees whichever pair was created and nulls both pointers, so no half-built set
                // remains.
                rtReleaseEngineFiles(state);
                host->errorCode = kHostErrorNoMemory;
                ok = false;
            }
        }
        // "wordsin" and "sprout" share one pair without conflict, since reading uses its input
        // half and writing its output half. "errorout" has its own pair, which keeps error text
        // out of the speech output.
        ok = ok && lfileBind(state, lfileFind(state, "wordsin"), "VSXinput", &host->bufferDevice, host->textPair, 0) &&
            lfileBind(state, lfileFind(state, "sprout"), "VSXoutput", &host->bufferDevice, host->textPair, 1) &&
            lfileBind(state, lfileFind(state, "errorout"), "VSXoutput", &host->bufferDevice, host->errorPair, 1) &&
            lfileOpen(state, "wordsin", 0) && lfileOpen(state, "sprout", 1) && lfileOpen(state, "errorout", 1);
        if (!ok) {
            host->filesBound = 1;
            return 1;
        }
    }
    ControlBlock* cb = state->control;
    if (cb->streamFlags) {
        // At most streams 0 and 1 are flagged, and just stream 0 when streamCount is 1.
        for (std::uint32_t s = 0; s < 2 && s < state->streamCount; ++s) cb->streamFlags[s] = 1;
    }
    host->filesBound = 1;
    // Success (0) needs a valid index even when all files are bound.
    if (cb->indexValid) {
        cb->markOrderFlag = 1;
        return 0;
    }
    return 1;
}

int rtCloseEngineFiles(RuleState* state)
{
    // Unread input and output not yet taken are lost here, so the host must fetch its output
    // first.
    rtReleaseEngineFiles(state);
    return 0;
}

namespace {

// Logical-file devices over a pair that goes away lose their handle (they then report failure or the end).
void forgetPair(RuleState* state, HostTextBuffer* pair)
{
    LogicalFileBlock* lb = state->logicalFiles;
    if (!pair || !lb) return;
    // Both walks go on after a match, because one pair can serve several devices, as the text pair
    // does.
    for (std::int32_t i = 0; lb->table && i < lb->tableSize; ++i) {
        for (LfileInput* in = lb->table[i].inputs; in; in = in->next) {
            if (in->device.handle == pair) in->device.handle = nullptr;
        }
    }
    for (LfileOutputFile* f = lb->outputFiles; f; f = f->next) {
        if (f->device.handle == pair) f->device.handle = nullptr;
    }
}

}  // namespace

void rtReleaseEngineFiles(RuleState* state)
{
    HostBlock* host = hostOf(state);
    if (!host) return;
    // Handles are cleared before the pairs are freed, so no device keeps a dangling pointer.
    // Nulling the pointers afterwards makes a second release harmless.
    forgetPair(state, host->textPair);
    forgetPair(state, host->errorPair);
    rtFreeHostBuffer(host->textPair);
    rtFreeHostBuffer(host->errorPair);
    host->textPair = nullptr;
    host->errorPair = nullptr;
}
