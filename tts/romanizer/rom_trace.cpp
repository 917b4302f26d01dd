// Trace file of the romanizer classes, opened at program start when "rom.dbg" exists.
#include "rom_trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace tts::romanizer {

namespace {

// Process-wide trace state, set up by the static initialiser below before any romanizer exists; lines of
// different threads may interleave (stdio locks each write).
struct RomTraceFile {
    bool disabled = true;
    std::FILE* file = nullptr;
};

RomTraceFile gTrace;

void atExit() { romTraceStop(); }

struct StartUp {
    StartUp()
    {
        romTraceStart("rom.dbg");
        std::atexit(atExit);
    }
};

const StartUp gStartUp;

}  // namespace

void romTraceStart(const char* path)
{
    if (gTrace.file) romTraceStop();
    gTrace.disabled = true;
    if (std::FILE* probe = std::fopen(path, "r")) {
        std::fclose(probe);
        gTrace.file = std::fopen(path, "w");
        gTrace.disabled = gTrace.file == nullptr;
    }
    romTrace("---------------- START ------------------");
}

void romTraceStop()
{
    if (!gTrace.file) return;
    romTrace("----------------  END  ------------------");
    std::fclose(gTrace.file);
    gTrace.file = nullptr;
    gTrace.disabled = true;
}

bool romTraceEnabled() { return !gTrace.disabled && gTrace.file != nullptr; }

void romTrace(const char* format, ...)
{
    if (gTrace.disabled || gTrace.file == nullptr) return;
    if (format == nullptr) {
        std::fputs("NULL FORMAT STRING", gTrace.file);
    } else {
        va_list args;
        va_start(args, format);
        std::vfprintf(gTrace.file, format, args);
        va_end(args);
    }
    std::fputc('\n', gTrace.file);
    std::fflush(gTrace.file);
}

}  // namespace tts::romanizer
