// The script driver of the `assistant` program: runs the application's WinMain on a GUI thread and drives
// it line by line from a script, printing what it heard, replied and which speech states it passed.
//
// Commands, one a line ("#" starts a comment; blank lines are skipped):
//   start ARGS...            the command line (a -D naming the data folder is added when none is given)
//   button down|up           the hardware button
//   pcm FILE                 speech from a PCM or WAV file through the recogniser (listening until it stops)
//   say ID WORD[@LIST]...    a recognised phrase of vocabulary ID; WORD@LIST is a word of external list LIST
//                            (its id or grammar name; "_" in the word stands for a blank)
//   record FILE              the audio the voice recorder records next
//   menu ID                  a menu command (refused while the item is gray)
//   dialog ID CONTROL VALUE  sets a control of the open dialog made from template ID
//   answer yes|no|ok|cancel  the answer of the next message box, popup or voice recorder
//   wait speech-end|state N [MS]
//   dump tree|window
//   expect TEXT              fails unless a reply spoken since the previous command contains TEXT
//   quit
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
