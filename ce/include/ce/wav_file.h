// WAV files of the wave stand-in: the writer behind every output stream, the reader of input files, and the
// conversion of samples to a device's format. The programs that play and record through the audio layer use
// the same writer and reader.
//
// A canonical PCM WAV file, all fields little-endian:
//   OFFSET SIZE MEANING
//   0      4    "RIFF"
//   4      4    file length - 8
//   8      4    "WAVE"
//   12     4    "fmt "
//   16     4    16 (length of the format chunk)
//   20     2    format tag, 1 = PCM
//   22     2    channels
//   24     4    samples per second
//   28     4    bytes per second
//   32     2    block alignment (channels * bits / 8)
//   34     2    bits per sample
//   36     4    "data"
//   40     4    length of the samples in bytes
//   44     ...  the samples (8-bit unsigned or 16-bit signed, channels interleaved)
// Example: 11025 Hz mono 16-bit gives bytes 20..35 = 01 00 01 00 11 2B 00 00 22 56 00 00 02 00 10 00.
// The reader also takes other chunks in any order (skipped, each padded to an even length) and the
// extensible format tag 0xFFFE with a PCM sub-format.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ce/wave.h"

namespace ce::wave {

// Writes one stream. The header's lengths are brought up to date on the first append, then at most once per
// header interval, and at close: the file is a valid WAV file at every moment (after a crash its header may
// count fewer bytes than the file holds, never more), while a stream of small appends costs one buffered
// write each. Stops appending (and reports false) once the data length would pass 4 GiB.
class WavWriter {
public:
    static constexpr std::chrono::milliseconds kHeaderInterval{250};

    explicit WavWriter(std::chrono::milliseconds headerInterval = kHeaderInterval) : interval_(headerInterval) {}
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { close(); }

    // Creates (or truncates) the file and writes the header; false when it cannot be written. A private file
    // (the user's own recording) is readable and writable by its owner alone, whatever the umask.
    bool open(const std::string& path, const WAVEFORMATEX& format, bool privateFile = false);
    bool append(const void* data, std::size_t bytes);
    // Hands the samples appended so far to the file (the header keeps its own schedule); false on failure.
    bool flush();
    // Writes the final lengths and closes the file; false when that fails (true when nothing was open).
    bool close();
    bool isOpen() const { return file_ != nullptr; }
    std::uint32_t dataBytes() const { return dataBytes_; }

private:
    bool writeLengths();

    std::chrono::milliseconds interval_;
    std::FILE* file_ = nullptr;
    std::uint32_t dataBytes_ = 0;
    std::uint32_t headerBytes_ = 0;  // the data length the header holds
    std::chrono::steady_clock::time_point lastHeader_{};
    bool failed_ = false;  // a write failed: the file is not trusted any more
};

// The format and sample bytes of a PCM WAV file.
struct WavData {
    WAVEFORMATEX format{};
    std::vector<std::uint8_t> samples;
    bool dataCut = false;  // the data chunk's length ran past the end of the image: the samples end there
};

// Parses a WAV image; false (with `error` set) for anything but PCM of 8 or 16 bits with 1 to 8 channels
// and a positive rate, or for a truncated header. A data chunk longer than the image is cut at its end.
bool wavParse(const std::vector<std::uint8_t>& image, WavData& out, std::string& error);
// True when the image begins with a RIFF/WAVE header.
bool wavLooksLikeWav(const std::vector<std::uint8_t>& image);
// Sound files are read up to this size (50 minutes of 16-bit 11025 Hz stereo).
inline constexpr std::size_t kMaxSoundFileBytes = std::size_t(128) << 20;
// Reads a whole file; false (out empty) when it cannot be read or holds more than `limit` bytes (errno
// EFBIG), which is counted on the bytes read.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t limit = kMaxSoundFileBytes);

// A PCM format record of `channels`, `rate` and `bits`, with its block alignment and byte rate.
WAVEFORMATEX pcmFormat(WORD channels, DWORD rate, WORD bits);

// Converts samples between PCM formats (8/16 bits, any channel count, any rate): channels are averaged to
// mono or mono is copied to every channel; a lower rate is low-pass filtered below its Nyquist frequency (so
// that what lies above does not fold back into the band), a higher one interpolated linearly.
std::vector<std::uint8_t> convertPcm(const std::vector<std::uint8_t>& samples, const WAVEFORMATEX& from,
                                     const WAVEFORMATEX& to);

// The same conversion made as the samples are read, so a long or low-rate source is never converted whole:
// only the source is held, and each read produces the target bytes it asks for.
class PcmConverter {
public:
    PcmConverter() = default;
    PcmConverter(std::vector<std::uint8_t> samples, const WAVEFORMATEX& from, const WAVEFORMATEX& to);

    // Bytes of the whole converted signal: whole target blocks.
    std::uint64_t size() const;
    // Copies up to `n` bytes of the converted signal from byte `pos` into `out` (whole target blocks when the
    // formats differ); returns the count, 0 at or past the end.
    std::size_t read(std::uint64_t pos, std::uint8_t* out, std::size_t n) const;

private:
    int mappedSample(std::size_t frame, unsigned channel) const;

    std::vector<std::uint8_t> samples_;
    WAVEFORMATEX from_{};
    WAVEFORMATEX to_{};
    std::size_t inBlock_ = 0;
    std::size_t outBlock_ = 0;
    std::size_t inFrames_ = 0;
    std::uint64_t outFrames_ = 0;
    bool identity_ = true;
    double ratio_ = 0;  // source samples to a target sample when the rate is reduced (filtered), else 0
};

}  // namespace ce::wave
