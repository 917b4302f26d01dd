// Fatal errors, warnings and the message buffer of the grammar compiler.
#include "error_trap.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace grammar {
namespace {
// Keeps the compiler's messages and switches in static storage shared by all callers. A fatal
// error formats into gFatalBuffer and throws its address; runKxEntry catches that and copies the
// text into gMessage, where compilerMessage finds it.
char gMessage[kCompilerMessageSize];
char gFatalBuffer[kFormatBufferSize];
char gWarningBuffer[kFormatBufferSize];
int gVerbosity = 0;
bool gWarnings = false;
}  // namespace

void CompilerFatalError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(gFatalBuffer, sizeof gFatalBuffer, format, args);
    va_end(args);
    // The exception carries only an address, so the text has to sit in a buffer that outlives the
    // unwinding.
    throw CompilerAbort{gFatalBuffer};
}

void CompilerWarning(const char* format, ...)
{
    if (!gWarnings) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(gWarningBuffer, sizeof gWarningBuffer, format, args);
    va_end(args);
    std::printf("Warning: %s\n", gWarningBuffer);
    std::fflush(stdout);
}

char* compilerMessage() { return gMessage; }

void setCompilerMessage(const char* text)
{
    if (!text) text = "";
    if (text == gMessage) return;
    std::strncpy(gMessage, text, sizeof gMessage - 1);
    // strncpy writes no terminator when the text has 1999 bytes or more.
    gMessage[sizeof gMessage - 1] = 0;
}

int verbosityLevel() { return gVerbosity; }
void setVerbosityLevel(int level) { gVerbosity = level; }
void setWarningsEnabled(bool on) { gWarnings = on; }

}  // namespace grammar
