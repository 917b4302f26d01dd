// Trace of the text-to-speech host on channel 8: error lines when its level is 4 or more, the interface trace
// of the public and second-level calls when it is 5 or more.
#pragma once

namespace tts::host {

// Prints the line through ralTrace when channel 8's level is 4 or more; changes no result.
void hostTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "ERROR-Internal Error:ealaudio: %s %d\n" with a fragment and a number (the device driver's step texts).
void hostTraceFragment(const char* fragment, long number);

}  // namespace tts::host

// The interface trace: the entry and return texts of the vsx calls (level 5 or more).
void vsxTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
