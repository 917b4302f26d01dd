// The script driver of the `assistant` program: runs the application's WinMain on a GUI thread and drives
// it line by line from a script, printing what it heard, replied and which speech states it passed.
//
// The commands and their form are those of the script reader (app/script_reader.h).
// Each command returns once the GUI thread has handled what it caused, the dialog's queue is idle and speech
// has ended. Output lines: "heard: WORDS", "reply: TEXT", "state: N", "message: CAPTION: TEXT".
#pragma once

#include <cstdio>
#include <istream>
#include <string>

struct ScriptOptions {
    std::u16string dataDevicePath = u"\\Data";  // the -D added to a start without one
    unsigned waitMs = 30000;  // the longest a command waits to become idle
    std::FILE* out = stdout;
    std::string folder;  // relative FILE names of pcm and record are taken from here ("" the current folder)
};

// Runs the script: 0 when every command succeeded and the program ended, 1 when an expect or wait failed or
// the application did not start, 2 for a malformed script line (with its number on standard error).
int runScript(std::istream& script, const ScriptOptions& options);
