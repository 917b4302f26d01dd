// ealplay: plays a PCM WAV file on wave output device 0 through the eal layer, reading the file as the
// device takes it.
//
//   ealplay [-b bytes] [-n buffers] [-v percent] file.wav
//
// Exit status: 0 played, 1 the file cannot be read, 2 bad usage, 3 the audio layer failed.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "eal/eal.h"
#include "eal/eal_tool_device.h"
#include "ce/wav_file.h"
#include "ce/byte_order.h"
#include "tool_cli.h"

namespace {

const char kUsage[] =
    "usage: ealplay [-b bytes] [-n buffers] [-v percent] file.wav\n"
    "  Plays a PCM WAV file (8 or 16 bits, 1 to 8 channels) on wave output device 0 through the audio layer.\n"
    "  -b bytes    bytes per buffer, 2 to 16777216 (default 4410)\n"
    "  -n buffers  buffers lent to the device, 1 to 64 (default 4)\n"
    "  -v percent  output volume, 0 to 100 (default: unchanged)\n"
    "  The wave stand-in writes the output where CE_WAVE_OUT says; CE_WAVE_PACE=fast plays without waiting.\n"
    "exit status: 0 played, 1 the file cannot be read, 2 bad usage, 3 the audio layer failed\n";

// Headers and chunks before the samples are read whole up to this length; the samples are streamed.
constexpr std::size_t kMaxHeaderBytes = std::size_t(1) << 20;

int unreadable(const char* path, const std::string& why)
{
    std::fprintf(stderr, "ealplay: %s: %s\n", path, why.c_str());
    return 1;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The samples of a WAV file, read as they are played: the head of the file up to the data chunk is read
// whole and checked, then the samples come from the file in the amounts asked for.
struct WavSource {
    WAVEFORMATEX format{};
    std::unique_ptr<std::FILE, FileCloser> file;
    std::uint64_t left = 0;  // bytes of samples still to read (whole frames)

    // Opens the file and reads its head; "" or why it cannot be played.
    std::string open(const char* path)
    {
        file.reset(std::fopen(path, "rb"));
        if (!file) return std::strerror(errno);
        std::vector<std::uint8_t> image;
        std::uint8_t buffer[4096];
        for (;;) {
            std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
            if (std::ferror(file.get())) return std::strerror(errno);
            image.insert(image.end(), buffer, buffer + n);
            // The data chunk's header: where its samples begin and how long it says they are.
            std::uint64_t pos = 12, body = 0, declared = 0;
            bool found = false;
            while (ce::wave::wavLooksLikeWav(image) && pos + 8 <= image.size()) {
                const std::uint8_t* h = &image[pos];
                std::uint32_t size = ce::readLe32(h + 4);
                if (std::memcmp(h, "data", 4) == 0) {
                    found = true;
                    body = pos + 8;
                    declared = size;
                    break;
                }
                pos += 8 + std::uint64_t(size) + (size & 1);
            }
            if (!found && n > 0 && image.size() <= kMaxHeaderBytes) continue;
            ce::wave::WavData parsed;
            std::string error;
            if (!ce::wave::wavParse(image, parsed, error)) {
                if (!found && image.size() > kMaxHeaderBytes) return "no samples within the first 1 MiB";
                return error;
            }
            format = parsed.format;
            if (std::fseek(file.get(), static_cast<long>(body), SEEK_SET) != 0) return std::strerror(errno);
            left = declared - declared % format.nBlockAlign;
            return "";
        }
    }

    // Reads up to `bytes` bytes of samples, whole frames only; the count, 0 at the end.
    std::size_t read(std::uint8_t* out, std::size_t bytes)
    {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, left));
        const std::size_t got = want ? std::fread(out, 1, want, file.get()) : 0;
        left = got < want ? 0 : left - got;
        return got - got % format.nBlockAlign;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (const int status = toolcli::sharedOptions(argc, argv, "ealplay", kUsage); status >= 0) return status;
    toolcli::CommandLine args(argc, argv, "ealplay",
                              "usage: ealplay [-b bytes] [-n buffers] [-v percent] file.wav (--help for more)\n");
    long bufferBytes = 4410, bufferCount = 4, volume = -1;
    std::string file;
    bool havePath = false;
    const toolcli::NumberOption numbers[] = {
        {"-b", 2, 1L << 24, &bufferBytes}, {"-n", 1, 64, &bufferCount}, {"-v", 0, 100, &volume}};
    while (args.next()) {
        const std::string& a = args.current();
        if (const toolcli::Taken t = args.numberOption(numbers); t != toolcli::Taken::no) {
            if (t == toolcli::Taken::failed) return toolcli::kUsageStatus;
        } else if (a.empty() || a[0] == '-') {
            return args.usage(toolcli::unknownOption(a));
        } else if (havePath) {
            return args.usage("one file only");
        } else {
            file = a;
            havePath = true;
        }
    }
    if (!havePath) return args.usage("no file given");
    const char* path = file.c_str();

    WavSource source;
    if (std::string why = source.open(path); !why.empty()) return unreadable(path, why);
    const WAVEFORMATEX& wf = source.format;
    const std::size_t block = wf.nBlockAlign;
    std::size_t bytesPerBuffer = static_cast<std::size_t>(bufferBytes);
    bytesPerBuffer -= bytesPerBuffer % block;
    if (bytesPerBuffer == 0) bytesPerBuffer = block;
    const std::size_t count = static_cast<std::size_t>(bufferCount);

    eal::ToolDevice device("ealplay");
    if (const int status = device.create(EAL_DEVTYPE_OUTPUT); status != 0) return status;
    EALDevHandle dev = device.handle();
    eal::DeviceEvents& events = device.events();

    int status = 0;
    EALRC rc = device.open(EALAudioFormat{1, wf.nSamplesPerSec, wf.wBitsPerSample, wf.nChannels});
    if (rc != 0) {
        const char* out = std::getenv("CE_WAVE_OUT");
        std::fprintf(stderr,
                     "ealplay: output device 0 did not open for %s (%u Hz, %u channels, %u bits; CE_WAVE_OUT=%s): %u\n",
                     path, static_cast<unsigned>(wf.nSamplesPerSec), static_cast<unsigned>(wf.nChannels),
                     static_cast<unsigned>(wf.wBitsPerSample), out ? out : "(unset)", static_cast<unsigned>(rc));
        status = 3;
    } else {
        if (volume >= 0) status = device.setVolume(static_cast<std::uint32_t>(volume));
        // Buffers are lent in turn; each one that comes back takes the next part of the file.
        std::vector<std::vector<std::uint8_t>> memory(count, std::vector<std::uint8_t>(bytesPerBuffer));
        std::vector<EALBufInfo> infos(count);
        std::size_t lent = 0;
        bool more = true;
        // Lends buffer i with the next samples; false when none are left (or on a failure, with status set).
        auto lend = [&](std::size_t i) {
            std::size_t n = more ? source.read(memory[i].data(), bytesPerBuffer) : 0;
            if (n == 0) {
                more = false;
                return false;
            }
            infos[i] = EALBufInfo{};
            infos[i].data = memory[i].data();
            infos[i].size = static_cast<std::uint32_t>(n);
            infos[i].flags = EAL_BUF_FLAG_REPORT_FULL;
            if (EALRC r = ealDevRegisterBuffer(dev, &infos[i]); r != 0) {
                status = device.fail("ealDevRegisterBuffer", r);
                return false;
            }
            ++lent;
            return true;
        };
        for (std::size_t i = 0; i < count && status == 0 && lend(i); ++i) {}
        if (status == 0 && (rc = ealDevStart(dev)) != 0) status = device.fail("ealDevStart", rc);
        while (status == 0 && lent > 0) {
            EALBufInfo* b = events.waitReturned();
            if (!b) {
                status = device.fail("playing", static_cast<EALRC>(events.error()));
                break;
            }
            --lent;
            lend(static_cast<std::size_t>(b - infos.data()));
        }
        if (status == 0 && std::ferror(source.file.get())) status = unreadable(path, std::strerror(errno));
        status = device.close(status);
    }
    return device.release(status);
}
