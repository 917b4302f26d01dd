// The audio message thread of the eal layer: it receives completion messages posted by wave callbacks,
// releases the wave headers and calls the owning devices' completion entries.
#pragma once

#include "ce/wave.h"
#include "eal_wave_binding.h"

namespace eal {

// One finished buffer on its way to the audio message thread.
struct CompletionRecord {
    std::uint32_t kind;  // 1 output, 2 input
    EALBufInfo* buffer;
    WAVEHDR* header;
    void* waveHandle;
};

// Creates the exit event and starts the thread; false when either fails (nothing is left behind).
bool audioThreadStart();
// Posts the quit message and waits for the thread's exit event; false when posting or closing failed.
bool audioThreadStop();
// Posts message 1124 with the record; false when it cannot be posted (the caller still owns the record).
bool audioThreadPost(BindingRecord* binding, CompletionRecord* record);
// Handles one completion as the thread does: releases the header, calls the completion entry, lowers the
// counters and sets the drained and all-returned events. `owned` records are freed (or, when the header
// could not be released, kept until the binding stops).
void handleCompletion(BindingRecord* binding, CompletionRecord* record, bool owned);
// Frees the records of headers that could not be released; called when the binding stops.
void releaseKeptCompletions();

}  // namespace eal
