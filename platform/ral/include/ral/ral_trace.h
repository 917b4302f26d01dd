// Trace output of the layers: the trace printers, the trace sink and the level of each trace channel.
//
// Nothing in the system registers a sink or raises a level, so every trace line stays silent in the running
// system; ralTraceSinkSet and ralTraceLevelSet exist for tests and debugging builds. A traced caller tests
// its channel's level (ralTraceLevel) before it calls a printer; a printer without a sink does nothing.
#pragma once

#include <atomic>
#include <cstdint>

// Receives each line: string type (0 8-bit, 1 UTF-16), the line (char or char16_t text), the user word.
// Its result is ignored. It may be called from several threads at once.
using RalTraceSink = int (*)(std::int32_t stringType, const void* line, std::uintptr_t userWord);

// Trace channels.
inline constexpr std::int32_t RAL_TRACE_EAL = 3;  // eal audio devices
inline constexpr std::int32_t RAL_TRACE_EDU = 4;  // edu data collections
inline constexpr std::int32_t RAL_TRACE_ESR = 6;  // esr recogniser interface
inline constexpr std::int32_t RAL_TRACE_RAL = 7;  // ral itself
inline constexpr std::int32_t RAL_TRACE_TTS = 8;  // text-to-speech host utilities and its "dev" driver

// Channel numbers 0 to RAL_TRACE_CHANNELS - 1 have a level; every other channel reads as level 0.
inline constexpr std::int32_t RAL_TRACE_CHANNELS = 16;

// Registers the sink (null removes it) and the user word handed to it with every line.
void ralTraceSinkSet(RalTraceSink sink, std::uintptr_t userWord);
// Sets a channel's level (ignored for a channel without a level).
void ralTraceLevelSet(std::int32_t channel, std::int32_t level);
namespace ral {
// The channels' levels, read without a lock by every traced caller (set by ralTraceLevelSet).
extern std::atomic<std::int32_t> gTraceLevels[RAL_TRACE_CHANNELS];
}  // namespace ral
// A channel's level; 0 at program start. Inline: traced callers test it on every call, and tracing is off
// in the running system.
inline std::int32_t ralTraceLevel(std::int32_t channel)
{
    if (channel < 0 || channel >= RAL_TRACE_CHANNELS) return 0;
    return ral::gTraceLevels[channel].load(std::memory_order_relaxed);
}

// Formats one 8-bit line, "<tick count in lower-case hex> <text>", at most 511 characters (a longer text is
// cut), a final newline of the text replaced by a blank, and hands it to the sink with string type 0. The
// channel is not used (the caller has tested its level). Returns 0 (also without a sink), 6 when formatting
// failed (the sink is not called).
int ralTrace(std::int32_t channel, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The same for a format of the given string type (0 and 2: 8-bit, 1: UTF-16 formatting, where %s and %ls
// take UTF-16 text and %hs and %S 8-bit text), at most 520 characters, the last newline of the text
// replaced by a blank. Returns 0 (also without a sink), 5 when the time stamp could not be converted (no
// memory), 6 when formatting failed, 7 for another string type (the sink is not called).
int ralTraceT(std::int32_t stringType, std::int32_t channel, const void* format, ...);
