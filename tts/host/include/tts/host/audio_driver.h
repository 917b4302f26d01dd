// AudioDriver: an output driver record (name, flags, defaults, 16 operations) and the driver registry.
#pragma once

#include <cstdint>

class AudioStream;

// Range of the sample values a write carries or a driver takes.
struct AudioSampleRange {
    std::int32_t low = 0;
    std::int32_t high = 32767;
};

// Called with (mark handle, callback data) when a mark inserted into a stream has been played (or, for a
// file, at once).
using AudioIndexCallback = void (*)(std::uint32_t markHandle, void* data);

// Results of the driver operations that can be busy.
enum AudioDriverResult : int { kDriverFailed = 0, kDriverDone = 1, kDriverBusy = 2 };

// Every operation takes the stream first (open takes the driver first). Results: kDriverDone, kDriverFailed
// or kDriverBusy (write: try again later); seek returns the position reached or -1; length -1 when unknown.
struct AudioDriver {
    const char* name;  // matched without regard to case
    int isFile;  // 1: the stream's name is a file the stream opens itself
    std::uint32_t defaultRate;  // 11025
    std::uint32_t defaultBits;  // 16

    int (*checkFormat)(AudioStream* stream);  // slot 0
    int (*open)(AudioDriver* driver, AudioStream* stream);  // slot 1
    int (*close)(AudioStream* stream, int flag);  // slot 2
    void (*sampleRange)(AudioStream* stream, AudioSampleRange* out);  // slot 3
    int (*write)(AudioStream* stream, const AudioSampleRange* range, const std::int32_t* samples,
                 std::uint32_t count);  // slot 4
    int (*reserved5)(AudioStream* stream);  // slot 5
    int (*flush)(AudioStream* stream);  // slot 6
    std::int32_t (*seek)(AudioStream* stream, std::int32_t position);  // slot 7
    std::intptr_t (*reserved8)(AudioStream* stream, std::intptr_t argument);  // slot 8
    std::int32_t (*length)(AudioStream* stream);  // slot 9
    int (*pause)(AudioStream* stream, int on);  // slot 10
    int (*reset)(AudioStream* stream);  // slot 11
    int (*reserved12)(AudioStream* stream);  // slot 12
    void (*setIndexCallback)(AudioStream* stream, AudioIndexCallback callback, void* data);  // slot 13
    int (*insertIndex)(AudioStream* stream, std::uint32_t markHandle, void* caller);  // slot 14
    int (*serviceTick)(AudioStream* stream);  // slot 15
};

// Operations shared by the built-in drivers.
namespace audio_shared {
std::intptr_t firstArgument(AudioStream* stream, std::intptr_t argument);  // slot 8
int zero(AudioStream* stream);  // slots 5, 12
int one(AudioStream* stream);  // slot 15 (and file pause/reset)
int onePause(AudioStream* stream, int on);  // file slot 10
std::int32_t unknownLength(AudioStream* stream);  // device slot 9: -1
void storeIndexCallback(AudioStream* stream, AudioIndexCallback callback, void* data);  // slot 13
// File slot 14: calls the stream's index callback at once (when set); 1.
int reportIndexAtOnce(AudioStream* stream, std::uint32_t markHandle, void* caller);
}  // namespace audio_shared

// The process-wide driver registry: up to 20 drivers in registration order.
class AudioDriverRegistry {
public:
    static constexpr int kMaxDrivers = 20;

    // Registers "dev" and then "pcm", once (later calls return 1 at once); 0 when a registration fails.
    static int registerBuiltins();
    // 1, or 0 when 20 drivers are registered.
    static int add(AudioDriver* driver);
    // The first driver whose name equals `name` without regard to case, or null.
    static AudioDriver* find(const char* name);
    // The first registered driver, or null.
    static AudioDriver* defaultDriver();
};

// The built-in drivers.
AudioDriver* pcmAudioDriver();
AudioDriver* devAudioDriver();
