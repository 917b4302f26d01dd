// Test fixture of the eal tests: the wave stand-in on a manual clock writing into a fresh folder, the layer
// opened, and a recorder of every callback a device makes, with waits for what a test expects next.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ce/wave_test.h"
#include "eal/eal.h"

namespace eal_test {

struct StateChange {
    std::uint32_t newState, previous, notify;
    bool operator==(const StateChange&) const = default;
};

struct BufDone {
    EALBufInfo* buffer;
    std::uint32_t state, done;
};

// Collects the callbacks of one device. Register with attach().
class Recorder {
public:
    void attach(EALDevHandle device);
    std::vector<StateChange> states();
    std::vector<BufDone> buffers();
    std::vector<std::uintptr_t> errors();
    // Wait (up to 10 s) until the predicate over the recorder holds; false on time-out.
    bool waitFor(const std::function<bool()>& ready);
    bool waitState(std::uint32_t state);
    bool waitBuffers(std::size_t count);
    bool waitErrors(std::size_t count);
    // Called from a buffer-done callback with the buffer, after it was recorded (may queue it again).
    std::function<void(EALBufInfo*)> onBufDone;

private:
    static int bufDoneCb(EALDevHandle, EALBufInfo* b, std::uintptr_t user);
    static int stateCb(EALDevHandle, std::uint32_t n, std::uint32_t p, std::uint32_t notify, std::uintptr_t user);
    static int errorCb(EALDevHandle, std::uintptr_t code, std::uintptr_t user);
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<StateChange> states_;
    std::vector<BufDone> buffers_;
    std::vector<std::uintptr_t> errors_;
};

// One caller-owned buffer with its record.
struct Buffer {
    std::vector<std::uint8_t> bytes;
    EALBufInfo info{};
    explicit Buffer(std::size_t size, std::uint8_t fill = 0, std::uint32_t flags = 0);
};

class EalTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates a device and attaches the recorder; ASSERTs success.
    EALDevHandle create(std::uint32_t type, Recorder& rec, std::uint32_t index = 0);
    // Opens it and waits for state 1.
    void openAndWait(EALDevHandle d, Recorder& rec, EALAudioFormat format = {1, 11025, 16, 1});
    std::string dir;
    std::vector<EALDevHandle> devices;  // destroyed (after close) at tear-down
};

// Writes a PCM WAV file.
void writeWav(const std::string& path, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
              const std::vector<std::uint8_t>& samples);

}  // namespace eal_test
