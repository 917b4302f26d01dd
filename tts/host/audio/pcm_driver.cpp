// The "pcm" file driver: bare 16-bit little-endian mono samples, no header; index marks reported at once.
#include <bit>
#include <cstdio>
#include <cstring>

#include "audio/pcm_driver.h"
#include "ce/byte_order.h"
#include "tts/base/host_alloc.h"
#include "tts/host/audio_driver.h"
#include "tts/host/audio_stream.h"

namespace {

constexpr std::uint32_t kDefaultRate = 11025;
constexpr std::uint32_t kDefaultBits = 16;

// The stream's driver status record.
struct FileStatus {
    std::uint32_t length = 0;  // samples in the file as far as the driver knows
    std::uint32_t sampleRate = 0;
    std::uint16_t bits = 0;
    std::uint32_t position = 0;  // sample position of the next write
    AudioSampleRange range{0, 32767};
};

FileStatus* statusOf(AudioStream* s) { return static_cast<FileStatus*>(s->driverStatus); }

// The low 16 bits of n samples, low byte first. On a little-endian host that is the samples' own 16-bit
// form: narrowed through restricted pointers (the bytes cannot overlap the samples) in groups of a fixed size,
// which the compiler turns into vector operations. Each group is read through a pointer to its first sample:
// with a 32-bit index i + k the compiler must allow for the index wrapping and loads the samples one by one.
void lowBytes16(const std::int32_t* __restrict samples, std::uint32_t n, unsigned char* __restrict bytes)
{
    std::uint32_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint32_t kGroup = 16;
        for (; i + kGroup <= n; i += kGroup) {
            const std::int32_t* from = samples + i;
            std::uint16_t group[kGroup];
            for (std::size_t k = 0; k < kGroup; ++k) group[k] = static_cast<std::uint16_t>(from[k]);
            std::memcpy(bytes + 2 * i, group, sizeof group);
        }
    }
    for (; i < n; ++i) ce::writeLe16(bytes + 2 * i, static_cast<std::uint16_t>(samples[i] & 0xFFFF));
}

}  // namespace

// 1 when every sample's low 16 bits were written, low byte first; the samples go out in chunks of 512
// (one fwrite each), 0 at the first chunk that is not written whole.
int writeSamples16(const std::int32_t* samples, std::uint32_t count, std::FILE* file)
{
    constexpr std::uint32_t kChunk = 512;
    unsigned char bytes[2 * kChunk];
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t n = count - done < kChunk ? count - done : kChunk;
        lowBytes16(samples + done, n, bytes);
        if (std::fwrite(bytes, 1, 2 * n, file) != 2 * n) return 0;
        done += n;
    }
    return 1;
}

// The file's size in bytes (seek to the end, read the position); 0 when it cannot be measured.
long fileLength(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(file);
    return size < 0 ? 0 : size;
}

int pcmCheckFormat(AudioStream* s)
{
    if (s->sampleRate == 0) s->sampleRate = kDefaultRate;
    if (s->bitsPerSample == 0) s->bitsPerSample = kDefaultBits;
    if (s->formatCode == 0) s->formatCode = 2;
    if (s->formatCode != 2) return 0;
    if (s->sampleRate != 8000 && s->sampleRate != 11025) return 0;
    return s->bitsPerSample == 16 ? 1 : 0;
}

int pcmOpen(AudioDriver* driver, AudioStream* s)
{
    if (s->file == nullptr || s->streamState == kStreamClosed) return 0;
    auto* st = tts::host::hostNew<FileStatus>();
    if (st == nullptr) return 0;
    st->sampleRate = s->sampleRate;
    st->bits = static_cast<std::uint16_t>(s->bitsPerSample);
    if (s->streamState == kStreamOpenForUpdate) {
        long bytes = fileLength(s->file);
        if (bytes > 0) {
            st->length = static_cast<std::uint32_t>(bytes / 2);
            st->sampleRate = s->sampleRate ? s->sampleRate : driver->defaultRate;
            st->bits = static_cast<std::uint16_t>(s->bitsPerSample ? s->bitsPerSample : driver->defaultBits);
        }
    }
    s->driverStatus = st;
    return 1;
}

int pcmClose(AudioStream* s, int)
{
    delete statusOf(s);
    s->driverStatus = nullptr;
    return 1;
}

void pcmSampleRange(AudioStream*, AudioSampleRange* out)
{
    if (out) *out = AudioSampleRange{0, 32767};
}

int pcmAddSamples(AudioStream* s, const AudioSampleRange* range, const std::int32_t* samples, std::uint32_t count)
{
    FileStatus* st = statusOf(s);
    if (st == nullptr || s->file == nullptr) return 0;
    st->position += count;
    if (st->position > st->length) st->length = st->position;
    if (s->formatCode != 0 && s->formatCode != 2) return 0;
    if (s->bitsPerSample != 16) return 1;
    if (range == nullptr || range->low != st->range.low || range->high != st->range.high) return 0;
    return writeSamples16(samples, count, s->file);
}

int pcmRewind(AudioStream* s)
{
    FileStatus* st = statusOf(s);
    if (s->file == nullptr || st == nullptr) return 0;
    st->position = 0;
    return 1;
}

std::int32_t pcmSeek(AudioStream* s, std::int32_t position)
{
    FileStatus* st = statusOf(s);
    if (st == nullptr || s->file == nullptr || position < 0) return -1;
    std::uint32_t reached = std::uint32_t(position) < st->length ? std::uint32_t(position) : st->length;
    long bytes = long(reached) * (st->bits / 8);
    if (std::fseek(s->file, bytes, SEEK_SET) != 0) return -1;
    st->position = reached;
    return std::int32_t(reached);
}

std::int32_t pcmLength(AudioStream* s)
{
    FileStatus* st = statusOf(s);
    return st ? std::int32_t(st->length) : -1;
}

AudioDriver* pcmAudioDriver()
{
    static AudioDriver driver = {
        "pcm",
        1,
        kDefaultRate,
        kDefaultBits,
        pcmCheckFormat,
        pcmOpen,
        pcmClose,
        pcmSampleRange,
        pcmAddSamples,
        audio_shared::zero,
        pcmRewind,
        pcmSeek,
        audio_shared::firstArgument,
        pcmLength,
        audio_shared::onePause,
        audio_shared::one,
        audio_shared::zero,
        audio_shared::storeIndexCallback,
        audio_shared::reportIndexAtOnce,
        audio_shared::one,
    };
    return &driver;
}
