// The romanizer's trace file "rom.dbg": written only when the file exists when the program starts.
#pragma once

namespace tts::romanizer {

// printf-style; one line per call, flushed. Does nothing while tracing is disabled.
void romTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What the start-up and exit handlers do, for a given file: start opens and empties `path` when it exists
// (enabling tracing) and writes the START banner; stop writes the END banner and closes it. Start while a
// file is open closes that one first.
void romTraceStart(const char* path);
void romTraceStop();
bool romTraceEnabled();

}  // namespace tts::romanizer

namespace tts::romanizer {
// A fixed trace line.
inline void romTraceLine(const char* line) { romTrace("%s", line); }
}  // namespace tts::romanizer
