// The process-wide driver registry and the operations shared by the built-in drivers.
#include "tts/host/audio_driver.h"

#include <mutex>
#include <strings.h>

#include "tts/host/audio_stream.h"

namespace audio_shared {

std::intptr_t firstArgument(AudioStream*, std::intptr_t argument) { return argument; }
int zero(AudioStream*) { return 0; }
int one(AudioStream*) { return 1; }
int onePause(AudioStream*, int) { return 1; }
std::int32_t unknownLength(AudioStream*) { return -1; }

// The callback and its data belong together: reportIndexAtOnce() passes the stored data back with
// each mark.
void storeIndexCallback(AudioStream* stream, AudioIndexCallback callback, void* data)
{
    stream->indexCallback = callback;
    stream->indexData = data;
}

// The callback runs inside this call, on the caller's thread. The result is 1 even when no
// callback is set.
int reportIndexAtOnce(AudioStream* stream, std::uint32_t markHandle, void*)
{
    if (stream->indexCallback != nullptr) stream->indexCallback(markHandle, stream->indexData);
    return 1;
}

}  // namespace audio_shared

namespace {

// Holds bare pointers and never deletes a driver, so a driver has to stay alive as long as it can
// be looked up. The lock guards the other members.
struct Registry {
    std::mutex lock;
    AudioDriver* drivers[AudioDriverRegistry::kMaxDrivers] = {};
    int count = 0;
    bool builtinsRegistered = false;
};

Registry& registry()
{
    static Registry r;
    return r;
}

}  // namespace

int AudioDriverRegistry::add(AudioDriver* driver)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    // Duplicates are not refused here; registerBuiltins() looks a name up before it adds.
    if (driver == nullptr || r.count >= kMaxDrivers) return 0;
    r.drivers[r.count++] = driver;
    return 1;
}

int AudioDriverRegistry::registerBuiltins()
{
    Registry& r = registry();
    // One registration at a time; the flag is set only once both drivers are in, so a caller that finds it set
    // finds both drivers too.
    static std::mutex registering;
    std::lock_guard<std::mutex> once(registering);
    {
        // The registry lock is held just for reading the flag: find() and add() take it
        // themselves, and a std::mutex must not be locked twice by one thread. That is why
        // `registering` is a mutex of its own.
        std::lock_guard<std::mutex> g(r.lock);
        if (r.builtinsRegistered) return 1;
    }
    // Looking first makes a retry possible: if the second driver did not fit, the next call finds
    // the first one and does not add it again.
    if (!find(devAudioDriver()->name) && !add(devAudioDriver())) return 0;
    if (!find(pcmAudioDriver()->name) && !add(pcmAudioDriver())) return 0;
    std::lock_guard<std::mutex> g(r.lock);
    r.builtinsRegistered = true;
    return 1;
}

AudioDriver* AudioDriverRegistry::find(const char* name)
{
    if (name == nullptr) return nullptr;
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    // Names are compared without regard to case, and the driver added earliest wins.
    for (int i = 0; i < r.count; ++i)
        if (strcasecmp(r.drivers[i]->name, name) == 0) return r.drivers[i];
    return nullptr;
}

AudioDriver* AudioDriverRegistry::defaultDriver()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    // A driver added before registerBuiltins() therefore becomes the default.
    return r.count > 0 ? r.drivers[0] : nullptr;
}
