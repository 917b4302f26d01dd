// ealrecord: records from wave input device 0 through the eal layer into a PCM WAV file.
//
//   ealrecord [-r rate] [-c channels] [-w bits] [-d milliseconds] [-g percent] out.wav
//
// Defaults: 11025 Hz, 1 channel, 16 bits, 5000 ms, the driver's gain unchanged.
// Exit status: 0 recorded, 1 the file cannot be written, 2 bad usage, 3 the audio layer failed.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eal/eal.h"
#include "eal/eal_tool_device.h"
#include "ce/wav_file.h"
#include "tool_cli.h"

namespace {

// The ranges and defaults printed here are repeated by hand from the option table and variables in
// main; change both together.
const char kUsage[] = "usage: ealrecord [-r rate] [-c channels] [-w bits] [-d milliseconds] [-g percent] out.wav\n"
                      "  Records from wave input device 0 through the audio layer into a PCM WAV file.\n"
                      "  -r rate          samples per second, 1000 to 192000 (default 11025)\n"
                      "  -c channels      1 or 2 (default 1)\n"
                      "  -w bits          8 or 16 (default 16)\n"
                      "  -d milliseconds  length, 0 to 3600000 (default 5000)\n"
                      "  -g percent       input gain, 0 to 100 (default: unchanged)\n"
                      "  The wave stand-in records from the file CE_WAVE_IN names (silence when unset).\n"
                      "exit status: 0 recorded, 1 the file cannot be written, 2 bad usage, 3 the audio layer failed\n";

}  // namespace

// Checks the arguments, opens the output file, then the device, and copies returned buffers to the
// file until the wanted length is reached. After the device is created, failures set status
// instead of returning, so the file and the device are still closed at the end.
int main(int argc, char** argv)
{
    // A negative result means no shared option such as --help ended the run.
    if (const int status = toolcli::sharedOptions(argc, argv, "ealrecord", kUsage); status >= 0) return status;
    toolcli::CommandLine args(argc, argv, "ealrecord",
                              "usage: ealrecord [-r rate] [-c channels] [-w bits] [-d milliseconds] [-g percent] "
                              "out.wav (--help for more)\n");
    // A gain of -1 stands for an option not given; the table below accepts 0 to 100, so it cannot
    // be typed.
    long rate = 11025, channels = 1, bits = 16, duration = 5000, gain = -1;
    const toolcli::NumberOption numbers[] = {{"-r", 1000, 192000, &rate},
                                             {"-c", 1, 2, &channels},
                                             {"-w", 8, 16, &bits},
                                             {"-d", 0, 3600000, &duration},
                                             {"-g", 0, 100, &gain}};
    std::string file;
    bool havePath = false;
    while (args.next()) {
        const std::string& a = args.current();
        if (const toolcli::Taken t = args.numberOption(numbers); t != toolcli::Taken::no) {
            if (t == toolcli::Taken::failed) return toolcli::kUsageStatus;
        } else if (a.empty() || a[0] == '-') {
            return args.usage(toolcli::unknownOption(a));
        } else if (havePath) {
            return args.usage("one output file only");
        } else {
            file = a;
            havePath = true;
        }
    }
    if (!havePath) return args.usage("no output file given");
    // The table can only state a range, so 9 to 15 pass it and are refused here.
    if (bits != 8 && bits != 16) return args.usage("-w takes 8 or 16, not " + std::to_string(bits));
    const char* path = file.c_str();
    const WAVEFORMATEX wf =
        ce::wave::pcmFormat(static_cast<WORD>(channels), static_cast<DWORD>(rate), static_cast<WORD>(bits));
    // Frames are counted first and then turned into bytes, so the length is always whole frames:
    // the defaults give 55125 frames and 110250 bytes, and 1 ms gives 11 frames, or 22 bytes. The
    // 64-bit type is needed since 3600000 * 192000 does not fit in 32 bits.
    const std::uint64_t wanted = std::uint64_t(duration) * rate / 1000 * wf.nBlockAlign;
    ce::wave::WavWriter writer;
    // Opened before the device, so a bad path ends with status 1 before any recording starts.
    if (!writer.open(path, wf)) {
        std::fprintf(stderr, "ealrecord: %s: cannot be written (%s)\n", path, std::strerror(errno));
        return 1;
    }

    eal::ToolDevice device("ealrecord");
    if (const int status = device.create(EAL_DEVTYPE_INPUT); status != 0) return status;
    EALDevHandle dev = device.handle();
    eal::DeviceEvents& events = device.events();

    int status = 0;
    EALRC rc = device.open(EALAudioFormat{1, wf.nSamplesPerSec, wf.wBitsPerSample, wf.nChannels});
    if (rc != 0) {
        const char* in = std::getenv("CE_WAVE_IN");
        std::fprintf(stderr,
                     "ealrecord: input device 0 did not open for %ld Hz, %ld channels, %ld bits (CE_WAVE_IN=%s): %u\n",
                     rate, channels, bits, in ? in : "(unset)", static_cast<unsigned>(rc));
        status = 3;
    } else {
        if (gain >= 0) status = device.setVolume(static_cast<std::uint32_t>(gain));
        // Four buffers of 100 ms each stay queued; every full one is written out and queued again.
        const std::size_t bytes = std::max<std::size_t>(wf.nBlockAlign, std::size_t(rate / 10) * wf.nBlockAlign);
        // At 11025 Hz, 16 bits mono, a buffer is 1102 frames or 2204 bytes. Neither vector may be
        // resized later: the device is given pointers into both.
        std::vector<std::vector<std::uint8_t>> memory(4, std::vector<std::uint8_t>(bytes));
        std::vector<EALBufInfo> infos(4);
        // Clears the whole record before each use, so nothing from the previous round, such as its
        // done count, is carried over. Buffers are lent at full size, even near the end.
        auto lend = [&](std::size_t i) {
            infos[i] = EALBufInfo{};
            infos[i].data = memory[i].data();
            infos[i].size = static_cast<std::uint32_t>(bytes);
            return ealDevRegisterBuffer(dev, &infos[i]);
        };
        std::uint64_t recorded = 0;
        // With a length of 0 nothing is lent or started, and the result is a WAV file without
        // samples.
        for (std::size_t i = 0; i < infos.size() && status == 0 && wanted > 0; ++i) {
            if ((rc = lend(i)) != 0) status = device.fail("ealDevRegisterBuffer", rc);
        }
        if (status == 0 && wanted > 0 && (rc = ealDevStart(dev)) != 0) status = device.fail("ealDevStart", rc);
        while (status == 0 && recorded < wanted) {
            EALBufInfo* b = events.waitReturned();
            if (!b) {
                status = device.fail("recording", static_cast<EALRC>(events.error()));
                break;
            }
            // Counts what was really filled and cuts the surplus of the last buffer: with the
            // defaults, 50 buffers give 110200 bytes and the 51st adds only 50.
            std::uint64_t n = std::min<std::uint64_t>(b->done, wanted - recorded);
            if (!writer.append(b->data, static_cast<std::size_t>(n))) {
                std::fprintf(stderr, "ealrecord: %s: cannot be written\n", path);
                status = 1;
                break;
            }
            recorded += n;
            // The position of the record in infos gives the index of its memory. Once enough is
            // recorded the buffer is not lent again.
            if (recorded < wanted && (rc = lend(static_cast<std::size_t>(b - infos.data()))) != 0) {
                status = device.fail("ealDevRegisterBuffer", rc);
            }
        }
        // Must stay inside this block: other buffers may still be lent when the loop ends, and
        // their memory has to outlive the close.
        status = device.close(status);
    }
    // The order of the test matters: close runs even after a failure, but its own failure is
    // reported only when there was no earlier one.
    if (!writer.close() && status == 0) {
        std::fprintf(stderr, "ealrecord: %s: cannot be written\n", path);
        status = 1;
    }
    return device.release(status);
}
