// AudioStream: one audio output bound to an output driver chosen by name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "tts/host/audio_driver.h"

// Stream states, with the values `state()` reports. A stream only takes kStreamClosed and
// kStreamOpenForUpdate (set before the driver's open and kept after a successful open); the drivers treat
// output and update as open, the stream's own checks accept input and update.
enum AudioStreamState : int {
    kStreamClosed = 0,
    kStreamOpenForInput = 1,
    kStreamOpenForOutput = 2,
    kStreamOpenForUpdate = 3,
};

// The driver is chosen while the stream is closed. Used by its stream thread only (SynthThread::stop makes
// its direct calls after pausing that thread).
class AudioStream {
public:
    AudioStream() = default;
    ~AudioStream();

    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // 0 while open; otherwise store the value and return the driver's format check (0 without a driver).
    int setRate(std::uint32_t rate);
    int setBits(std::uint32_t bits);
    int setBufferCount(std::int32_t count);
    int setBufferSize(std::int32_t size);
    int setPrerollCount(std::int32_t count);
    int setPrerollSize(std::int32_t size);

    // Applies the six values, chooses the driver by `name` (a file name; digits only, or empty: a device
    // number; null: device 0) and writes the effective code, rate and bits back. The driver choice's result.
    int setFormat(const char* name, std::uint32_t* rate, std::uint32_t* bits, std::int32_t* formatCode,
                  std::int32_t* bufferCount, std::int32_t* bufferSize, std::int32_t* prerollCount,
                  std::int32_t* prerollSize);
    // Driver by the name's extension (else the default driver); 0 while open.
    int selectFile(const char* name, std::int32_t formatCode);
    // Driver "dev" (else the default driver) for device `number`; 0 while open.
    int selectDevice(std::int32_t number, std::int32_t formatCode);

    int open();
    // Opens first when closed (result not checked), then the driver's write with range {0, 32767}.
    int write(const std::int32_t* samples, std::uint32_t count);
    int flush();
    int close(int flag);
    int pause(int on);
    int reset();
    int insertIndex(std::uint32_t markHandle, void* caller);
    void setIndexCallback(AudioIndexCallback callback, void* data);
    int serviceTick();
    int state() const { return streamState; }

    // The characters after the last "." of `name` (at most 256), or "" without one.
    static std::string extensionOf(const char* name);

    // Fields the drivers read and write.
    bool hasName = false;
    std::string name;  // file name (file driver)
    std::int32_t formatCode = 0;  // 0 default; the drivers accept 2 only
    std::int32_t deviceNumber = 0;
    AudioDriver* driver = nullptr;
    std::uint32_t sampleRate = 0;
    std::uint32_t bitsPerSample = 0;
    std::FILE* file = nullptr;
    AudioStreamState streamState = kStreamClosed;
    AudioIndexCallback indexCallback = nullptr;
    void* indexData = nullptr;
    void* driverStatus = nullptr;  // private to the driver: created by its open, freed by its close
    std::int32_t bufferCount = 0;
    std::int32_t bufferSize = 0;
    std::int32_t prerollCount = 0;
    std::int32_t prerollSize = 0;
    bool paused = false;

    bool openForOutput() const { return streamState == kStreamOpenForOutput || streamState == kStreamOpenForUpdate; }
    bool openForInputOrUpdate() const
    {
        return streamState == kStreamOpenForInput || streamState == kStreamOpenForUpdate;
    }

    // Bytes the open file gathers before they go to the disk in one write.
    static constexpr std::size_t kFileBufferBytes = 65536;

private:
    int checkIfClosed();
    bool closeFile();

    std::unique_ptr<char[]> fileBuffer_;  // the open file's buffer, kept until it is closed
};
