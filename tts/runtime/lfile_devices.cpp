// The five device kinds of logical files: disk file, text buffer, console, null and error output.
#include <cstdio>
#include <cstring>

#include "tts/runtime/logical_file.h"
#include "tts/runtime/rule_state.h"

namespace {

// Implements the device operations (open, read a line, write, test for the end, close) that
// logical_file.cpp calls through function pointers in an LfileDevice. The constant tables at the
// end are prototypes; working copies carry their own state, name and handle. The readers append to
// the caller's line buffer and finish through finishLine, so a successful read leaves a blank and
// a newline at the end and even an empty input line is not empty in the buffer. Opening must come
// first for disk files, whose handle exists only between diskOpen and diskClose.
constexpr int kPiece = 64;

// Ends a read line with a blank and a newline (unless it ends so already).
int finishLine(EditBuffer* line)
{
    // With the newline already there, the position is put on it so that the blank goes in front:
    // "ab\n" becomes "ab \n".
    if (line->length >= 1 && line->text[line->length - 1] == '\n') {
        if (line->length >= 2 && line->text[line->length - 2] == ' ') return 1;
        line->position = line->length - 1;
        return editBufferPutChar(line, ' ', 1);
    }
    line->position = line->length;
    // An empty line also takes this path and becomes " \n", two characters long.
    if (line->length == 0 || line->text[line->length - 1] != ' ') {
        if (!editBufferPutChar(line, ' ', 1)) return 0;
    }
    return editBufferPutChar(line, '\n', 1);
}

std::FILE* stream(LfileDevice* d) { return static_cast<std::FILE*>(d->handle); }

// A device that already has a handle counts as open and the mode is then ignored. Otherwise mode 0
// reads, 1 truncates or creates, and any other value appends.
int diskOpen(RuleState* state, LfileDevice* d, int mode)
{
    d->state = state;
    if (d->handle) return 1;
    const char* how = mode == 0 ? "r" : (mode == 1 ? "w" : "a");
    d->handle = std::fopen(d->name, how);
    return d->handle ? 1 : 0;
}

// Joins pieces of up to 64 characters until one ends in a newline, so line length is not bound by
// the piece: 150 characters and a newline arrive as 64, 64 and 23.
int diskReadLine(LfileDevice* d, EditBuffer* line, const char*)
{
    if (!d->handle) return 0;
    char piece[kPiece + 1];
    bool any = false;
    while (std::fgets(piece, sizeof piece, stream(d))) {
        any = true;
        // Each piece must go behind the previous one, whatever the position was left at.
        line->position = line->length;
        if (!editBufferPutString(line, piece, 1)) return 0;
        if (line->length && line->text[line->length - 1] == '\n') return finishLine(line);
    }
    // A last line without a newline is still a line.
    return any ? finishLine(line) : 0;
}

int diskWrite(LfileDevice* d, const char* text, int flush)
{
    if (!d->handle) return 0;
    if (std::fputs(text, stream(d)) < 0) return 0;
    if (flush) std::fflush(stream(d));
    return 1;
}

// A pending interrupt is consumed here and reported as the end of input, so lfileReadLine closes
// this file and goes on to its next input. The other devices do not look at the flag.
int diskEnd(LfileDevice* d)
{
    if (d->state && d->state->logicalFiles && d->state->logicalFiles->interrupt) {
        d->state->logicalFiles->interrupt = 0;
        return 1;
    }
    if (!d->handle) return 1;
    std::FILE* f = stream(d);
    // The end only shows by trying to read, so one character is taken and pushed back.
    const int c = std::fgetc(f);
    if (c == EOF) return 1;
    std::ungetc(c, f);
    return 0;
}

int diskClose(LfileDevice* d)
{
    if (d->handle) std::fclose(stream(d));
    // A cleared handle lets diskOpen open the file again from its start; a stale one would make it
    // return at once.
    d->handle = nullptr;
    return 1;
}

EditBuffer* buffer(LfileDevice* d) { return static_cast<EditBuffer*>(d->handle); }

// The handle is a buffer supplied by whoever bound the device. It is neither created here nor
// freed on close; without one, opening fails.
int bufferOpen(RuleState* state, LfileDevice* d, int mode)
{
    d->state = state;
    EditBuffer* b = buffer(d);
    if (!b) return 0;
    if (mode == 0)
        editBufferSetPosition(b, 0);
    else if (mode == 1)
        editBufferClear(b);
    else
        editBufferSetPosition(b, -1);
    return 1;
}

// The newline is consumed but not copied, since finishLine adds it: "ab\ncd" yields "ab \n" and
// then "cd \n".
int bufferReadLine(LfileDevice* d, EditBuffer* line, const char*)
{
    EditBuffer* b = buffer(d);
    if (!b || editBufferAtEnd(b)) return 0;
    line->position = line->length;
    int c;
    while ((c = editBufferGetChar(b, 1)) > 0 && c != '\n') {
        if (!editBufferPutChar(line, static_cast<char>(c), 1)) return 0;
    }
    return finishLine(line);
}

int bufferWrite(LfileDevice* d, const char* text, int)
{
    EditBuffer* b = buffer(d);
    return b ? editBufferPutString(b, text, 0) : 0;
}

// A missing buffer counts as ended, so a reader moves on instead of trying it again.
int bufferEnd(LfileDevice* d) { return !buffer(d) || editBufferAtEnd(buffer(d)) ? 1 : 0; }

int nothingOpen(RuleState* state, LfileDevice* d, int)
{
    d->state = state;
    return 1;
}
int nothingClose(LfileDevice*) { return 1; }
int neverEnds(LfileDevice*) { return 0; }

int consoleReadLine(LfileDevice*, EditBuffer* line, const char* prompt)
{
    if (prompt) {
        std::fputs(prompt, stdout);
        // A prompt usually has no newline, so without the flush it could stay in the stdout buffer
        // while input is awaited.
        std::fflush(stdout);
    }
    line->position = line->length;
    int c;
    bool any = false;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
        any = true;
        if (!editBufferPutChar(line, static_cast<char>(c), 1)) return 0;
    }
    // Pressing return on an empty line still gives a line, because c is then a newline. Only the
    // end of stdin with nothing typed fails, and as neverEnds reports no end, this is how the
    // reader learns of it.
    if (!any && c == EOF) return 0;
    return finishLine(line);
}

int consoleWrite(LfileDevice*, const char* text, int)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
    return 1;
}

// The null device has no input: reading it reports the end at once (an endless supply of empty lines would
// keep a reader waiting for a token for ever).
int nullReadLine(LfileDevice*, EditBuffer*, const char*) { return 0; }
int alwaysEnded(LfileDevice*) { return 1; }
int nullWrite(LfileDevice*, const char*, int) { return 1; }

// Nothing can be read from the error output; the zero makes lfileReadLine treat it as used up
// although neverEnds says otherwise.
int errorReadLine(LfileDevice*, EditBuffer*, const char*) { return 0; }
int errorWrite(LfileDevice*, const char* text, int)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
    return 1;
}

}  // namespace

// The three null fields are state, name and handle, which deviceCopy fills for each binding.
const LfileDevice rtDiskFileDevice = {nullptr, nullptr, nullptr, diskOpen, diskReadLine, diskWrite, diskEnd, diskClose};
const LfileDevice rtTextBufferDevice = {nullptr,        nullptr,     nullptr,   bufferOpen,
                                        bufferReadLine, bufferWrite, bufferEnd, nothingClose};
const LfileDevice rtConsoleDevice = {nullptr,         nullptr,      nullptr,   nothingOpen,
                                     consoleReadLine, consoleWrite, neverEnds, nothingClose};
const LfileDevice rtNullDevice = {nullptr,      nullptr,   nullptr,     nothingOpen,
                                  nullReadLine, nullWrite, alwaysEnded, nothingClose};
const LfileDevice rtErrorOutputDevice = {nullptr,       nullptr,    nullptr,   nothingOpen,
                                         errorReadLine, errorWrite, neverEnds, nothingClose};
