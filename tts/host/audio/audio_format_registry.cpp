// AudioFormatRegistry: creating and releasing the entries of audio formats.
#include "tts/host/audio_format_registry.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "tts/base/host_alloc.h"

using tts::host::MutexGuard;

AudioFormatRegistry::AudioFormatRegistry() = default;

AudioFormatRegistry::~AudioFormatRegistry()
{
    // Entries still here belong to no instance any more: close and end them before the service thread goes.
    while (count() > 0) {
        // Taking the last entry means that release() has no gap to fill. Setting the count to 1
        // makes that one release final, however many references were left.
        AudioFormatEntry* e = entryAt(count() - 1);
        e->refCount = 1;
        release(e);
    }
}

void AudioFormatRegistry::normalize(AudioFormat* format)
{
    if (format == nullptr) return;
    if (format->deviceName == nullptr || format->deviceName[0] == '\0') format->deviceName = "0";
}

std::uint32_t AudioFormatRegistry::count()
{
    MutexGuard g(lock_);
    return count_;
}

AudioFormatEntry* AudioFormatRegistry::entryAt(std::uint32_t index)
{
    MutexGuard g(lock_);
    return index < count_ ? entries_[index].get() : nullptr;
}

int AudioFormatRegistry::create(AudioFormat* format, AudioFormatEntry** out)
{
    MutexGuard g(lock_);
    if (out == nullptr) return -3;
    *out = nullptr;

    // Works on a copy, so the caller's format stays unchanged on every failure path.
    AudioFormat wanted = format ? *format : kDefaultAudioFormat;
    normalize(&wanted);

    std::unique_ptr<AudioFormatEntry> e(tts::host::hostNew<AudioFormatEntry>());
    if (e == nullptr) return -2;
    // The place is known in advance because the lock is held until the entry is stored.
    e->index = count_;
    e->format = wanted;
    e->deviceName = wanted.deviceName;
    // The format must point into the entry's own string, since the caller's name may not live as
    // long. Entries are held by pointer, so growing the array does not move that string.
    e->format.deviceName = e->deviceName.c_str();
    e->thread = tts::host::hostNew<AudioStreamThread>(&service_);
    if (e->thread == nullptr) return -2;

    AudioFormat& f = e->format;
    // The fields go in by address, so the call can adjust them; what it leaves there is copied
    // back to the caller at the end.
    if (e->thread->setFormat(f.deviceName, &f.sampleRate, &f.bits, &f.formatCode, &f.bufferCount, &f.bufferSize,
                             &f.prerollCount, &f.prerollSize) != 1) {
        return -4;
    }

    std::uint32_t newCount = count_ + 1;
    if (newCount > capacity_) {
        // The larger array is made before entries_ is touched, so a failure keeps the list intact.
        // Capacity goes 2 with the first entry, 6 with the third, 14 with the seventh.
        std::unique_ptr<std::unique_ptr<AudioFormatEntry>[]> grown(
            tts::host::hostNewArray<std::unique_ptr<AudioFormatEntry>>(std::size_t(newCount) * 2));
        if (grown == nullptr) return -2;
        std::move(entries_.get(), entries_.get() + count_, grown.get());
        entries_ = std::move(grown);
        capacity_ = newCount * 2;
    }
    // The plain pointer is kept because e is null after the move.
    AudioFormatEntry* added = e.get();
    entries_[count_] = std::move(e);
    count_ = newCount;
    added->refCount = 1;

    // The device name is not copied back, so the caller never receives a pointer into the entry.
    if (format != nullptr) {
        format->formatCode = f.formatCode;
        format->sampleRate = f.sampleRate;
        format->bits = f.bits;
        format->bufferCount = f.bufferCount;
        format->bufferSize = f.bufferSize;
        format->prerollCount = f.prerollCount;
        format->prerollSize = f.prerollSize;
    }
    *out = added;
    return 0;
}

void AudioFormatRegistry::release(AudioFormatEntry* entry)
{
    if (entry == nullptr) return;
    MutexGuard g(lock_);
    // The test keeps a count of 0 from wrapping round; such an entry goes straight on to removal.
    if (entry->refCount > 0) --entry->refCount;
    if (entry->refCount != 0) return;
    std::uint32_t i = entry->index;
    std::unique_ptr<AudioFormatEntry> gone;
    if (i < count_ && entries_[i].get() == entry) {
        gone = std::move(entries_[i]);
        if (i != count_ - 1) {
            // The last entry fills the gap, so order is not kept: releasing entry 0 of 3 moves
            // entry 2 to place 0. Its index must follow, or its own release would not find it in
            // the list.
            entries_[i] = std::move(entries_[count_ - 1]);
            entries_[i]->index = i;
        }
        --count_;
    } else {
        gone.reset(entry);  // not listed here: still freed, as the caller gave it up
    }
    // The thread is closed before the entry is freed. `gone` is declared after the guard and so is
    // destroyed first, while the lock is still held.
    gone->thread->close();
}
