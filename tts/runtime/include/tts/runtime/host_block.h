// The host block of a RuleState: what the engine component keeps for its host (flags, callbacks, error state)
// and the host text buffers through which host and rule program exchange text ("wordsin", "sprout", "errorout").
#pragma once

#include <cstdint>

#include "tts/runtime/edit_buffer.h"
#include "tts/runtime/logical_file.h"
#include "tts/runtime/rule_types.h"

// A buffer pair: the host writes the input half (read through "wordsin"); the program's output lands in the
// output half. Both halves exist while the pair exists.
struct HostTextBuffer {
    EditBuffer* input;
    EditBuffer* output;
};

// Host callbacks the rule program reaches through rtHostValueCallback, rtHostIndexCallback and
// rtHostParamCallback; the word callback is stored for the host but never called.
using HostWordCallback = int (*)(void* data);
using HostValueCallback = int (*)(std::int32_t value, void* data);
using HostIndexCallback = int (*)(void* data);
using HostParamCallback = int (*)(std::int32_t a, std::int32_t b, void* data);

// Error codes of the host block.
enum HostError : std::int32_t {
    kHostErrorNone = 0,
    kHostErrorNoTextPair = -1,
    kHostErrorNoMemory = -2,
    kHostErrorProgramFailed = -3,
    kHostErrorStartFailed = -4,  // already started, or the engine files cannot be opened
    kHostErrorTerminated = -5,
    kHostErrorStopped = -7,
    kHostErrorBusy = -8,
};

// Zeroed at creation except the two device records. textPair and errorPair are both present or both absent;
// filesBound is set once rtOpenEngineFiles has run its binding step (successfully or not).
struct HostBlock {
    std::uint32_t phonemeMarkSwitch;
    std::uint8_t started;
    std::uint8_t terminated;
    std::uint8_t paused;
    std::uint8_t busy;
    HostWordCallback wordCallback;
    void* wordData;
    HostValueCallback valueCallback;
    void* valueData;
    HostIndexCallback indexCallback;
    void* indexData;
    HostParamCallback paramCallback;
    void* paramData;
    LfileDevice bufferDevice;  // the host buffer device over a pair
    LfileDevice outputDevice;  // a host-supplied output device (never supplied: cmdout and pgmout go to null)
    const char* errorWords[2];  // category and message of the last error the runtime reported
    std::int32_t errorCode;  // HostError
    HostTextBuffer* textPair;
    HostTextBuffer* errorPair;
    std::uint8_t filesBound;
};

// The host buffer device: its handle is a HostTextBuffer.
extern const LfileDevice rtHostBufferDevice;

// Block set-up and release (rtInitModules, rtTermModules). Creation: 0, or -2 when memory runs out.
int rtInitHostBlock(RuleState* state);
void rtTermHostBlock(RuleState* state);

// A new pair with two empty halves, or none when memory runs out.
HostTextBuffer* rtNewHostBuffer();
void rtFreeHostBuffer(HostTextBuffer* pair);
// Replaces the input half with text (cursor at its start): 1, or 0 when it cannot be stored; 1 without change
// when the pair or the text is missing.
int rtHostSetInput(HostTextBuffer* pair, const char* text);
// Adds text after the input half's unread text (cursor unchanged), on a line of its own when unread text is
// left: 1, or 0 when it cannot be stored (the half is left as it was); 1 without change when the pair or the
// text is missing.
int rtHostAppendInput(HostTextBuffer* pair, const char* text);
// Moves up to `size - 1` characters of the output half into destination (NUL-terminated; size counts the
// terminator, so nothing is written past destination[size - 1]); *count receives the number moved. 1, or 0
// without a pair. A size of 0 moves nothing and writes nothing.
int rtHostTakeOutput(HostTextBuffer* pair, char* destination, std::uint32_t size, std::uint32_t* count);

// Binds the engine's logical files to the host buffers and opens them: 0 on success, 1 on failure.
int rtOpenEngineFiles(RuleState* state);
// Frees both pairs; 0.
int rtCloseEngineFiles(RuleState* state);
void rtReleaseEngineFiles(RuleState* state);

// Host callbacks called by the rule program; each returns 0 unless said otherwise.
int rtHostValueCallback(RuleState* state, TypedValue* value);
int rtHostIndexCallback(RuleState* state);
int rtHostParamCallback(RuleState* state, TypedValue* a, TypedValue* b);
// Hands the name of a token (a token variable: its type is the stream number) with the time a x b / 1000 ms to
// the synthesis output as a phoneme mark, while the phoneme-mark switch is on. 1 for a stream out of range or a
// name longer than four characters.
int rtHostPhonemeMark(RuleState* state, TypedValue* token, TypedValue* a, TypedValue* b);
