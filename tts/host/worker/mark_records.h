// Mark records of the synthesis worker: what each mark handle carried through the engine and the audio
// stream stands for (a client index, a phoneme, the audio drain, an engine value), and what its arrival means
// for the client.
#pragma once

#include <cstdint>

#include "tts/host/dialect_table.h"
#include "tts/host/mutex.h"
#include "core/notification_port.h"
#include "core/record_pool.h"

enum MarkKind : std::uint32_t { kMarkIndex = 0, kMarkPhoneme = 1, kMarkDrain = 2, kMarkValue = 3 };

struct MarkPayload {
    std::uint32_t kind;
    std::uintptr_t value;  // index value, packed phoneme name or engine value
};

// Every taken record stays in use until its mark is reached or the records are released (a stop).
// Locked: marks are reached on the worker, the stream thread or the audio layer's message thread.
class MarkRecords {
public:
    MarkRecords();
    // A record of that kind and value; 0 when none can be had.
    RecordPool::Handle take(std::uint32_t kind, std::uintptr_t value);
    // The record of a reached mark, freed; false for 0 or a handle not in use.
    bool reached(RecordPool::Handle handle, MarkPayload* out);
    // Frees every record (the marks in flight at a stop are never reported).
    void releaseAll();
    std::uint32_t inUse();

private:
    Mutex lock_;
    RecordPool pool_;
};

// Where a reached mark goes.
class MarkSink {
public:
    virtual void notify(std::int32_t type, std::uintptr_t value) = 0;
    virtual void drained() = 0;

protected:
    ~MarkSink() = default;
};

// markReached: kind 0 notifies the index value, 1 the phoneme record of the name in the current language
// (nothing when the name is not in its table), 2 signals the drain, 3 notifies the engine's value.
void dispatchMark(const MarkPayload& mark, PhonemeRegistry* registry, const LanguageRecord& language, MarkSink& sink);
