// AudioFormatRegistry: the process-wide entries of audio formats, each with its own stream thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tts/host/audio_format.h"
#include "tts/host/audio_service_thread.h"
#include "tts/host/audio_stream_thread.h"
#include "tts/host/mutex.h"

// One entry per synthesis instance (entries are never shared, so the reference count stays 1). The entry's
// format is its own copy; `format.deviceName` points into `deviceName`. The entry owns its stream thread.
struct AudioFormatEntry {
    AudioFormatEntry() = default;
    ~AudioFormatEntry() { delete thread; }
    AudioFormatEntry(const AudioFormatEntry&) = delete;
    AudioFormatEntry& operator=(const AudioFormatEntry&) = delete;

    std::uint32_t refCount = 0;
    AudioStreamThread* thread = nullptr;
    std::uint32_t index = 0;
    AudioFormat format{};
    std::string deviceName;
};

class AudioFormatRegistry {
public:
    AudioFormatRegistry();
    ~AudioFormatRegistry();

    AudioFormatRegistry(const AudioFormatRegistry&) = delete;
    AudioFormatRegistry& operator=(const AudioFormatRegistry&) = delete;

    // Creates an entry for `format` (or the default format) and writes the effective values back into the
    // caller's format. 0; -3 without `out`; -2 out of memory; -4 the stream thread refused the format.
    int create(AudioFormat* format, AudioFormatEntry** out);
    // Lowers the reference count; at 0 closes the stream, ends the thread and frees the entry (its slot
    // takes the last entry). Null does nothing.
    void release(AudioFormatEntry* entry);
    // A missing or empty device name becomes "0".
    static void normalize(AudioFormat* format);

    std::uint32_t count();
    AudioFormatEntry* entryAt(std::uint32_t index);

private:
    Mutex lock_;
    std::unique_ptr<std::unique_ptr<AudioFormatEntry>[]> entries_;  // capacity_ slots, count_ used
    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
    AudioServiceThread service_;
};
