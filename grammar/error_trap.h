// Error handling of the grammar compiler: fatal errors unwind to the Kx entry, warnings print and go on.
#pragma once

#include <cstddef>

namespace grammar {

// Thrown by CompilerFatalError; carries the address of the formatted message. Never leaves a Kx function.
struct CompilerAbort {
    const char* message;
};

// Formats the message (printf rules, at most 1000 bytes with its terminator) and unwinds to the Kx entry that
// runs the work (runKxEntry); objects on the way are released by their destructors.
[[noreturn]] void CompilerFatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints "Warning: %s\n" to the standard output when warnings are on.
void CompilerWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

constexpr size_t kCompilerMessageSize = 2000;
constexpr size_t kFormatBufferSize = 1000;

// The text read by KxGetMessage: always terminated.
char* compilerMessage();
void setCompilerMessage(const char* text);

int verbosityLevel();
void setVerbosityLevel(int level);
void setWarningsEnabled(bool on);

// The trap of every fallible Kx entry: empties the message, runs the work and returns 0, or keeps the message
// of the fatal error that ended it and returns 1000.
template<class Work> int runKxEntry(Work&& work)
{
    setCompilerMessage("");
    try {
        work();
    } catch (const CompilerAbort& abort) {
        setCompilerMessage(abort.message);
        return 1000;
    }
    return 0;
}

}  // namespace grammar
