// klattframes: synthesises a text file of Klatt frames into a 16-bit mono WAV file, writing the samples as
// the synthesiser makes them.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ce/wav_file.h"
#include "tts/synth/klatt_frames_text.h"
#include "tts/synth/klatt_synth.h"
#include "tool_cli.h"

namespace {

const char kUsage[] =
    "usage: klattframes [--rate 8000|11025] [CONST=VALUE ...] FRAMES OUT.wav\n"
    "  FRAMES: one frame per line, name=value pairs over the default frame (ui f0 av oq tl fl di ah af\n"
    "          f1 b1 ... f8 b8 fnp bnp fnz bnz ftp btp ftz btz a1f..a8f ab b1f..b8f ...); an empty line is\n"
    "          a frame of defaults, a line starting with # is a comment; ui (ms) at least 1, oq 0 to 100\n"
    "  CONST:  a field of the constant block: timeScale (at least 1) nfc (1 to 8) noiseSeed GV GH GF G0\n"
    "          outputMode ...\n"
    "  --rate: sample rate in Hz (default 11025)\n"
    "exit status: 0 written, 1 the frames cannot be read or synthesised or the output cannot be written,\n"
    "             2 bad usage\n";

// A frames file is read whole up to this size (some million frames).
constexpr std::size_t kMaxFramesBytes = std::size_t(64) << 20;
// The samples a WAV file holds: 16-bit samples after the 44-byte header within 4 GiB.
constexpr std::uint64_t kMaxWavSamples = (0xFFFFFFFFull - 44) / 2;

// Hands the status back so that a caller can report and leave in one return statement.
int fail(const std::string& message, int status)
{
    std::fprintf(stderr, "klattframes: %s\n", message.c_str());
    return status;
}

// The whole file, or false with `error` set.
bool readFrames(const std::string& path, std::string* text, std::string* error)
{
    // The deleter closes the file on each return path below. Binary mode keeps carriage returns,
    // which frameLines therefore has to skip as blanks.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    std::size_t n;
    // The limit is tested on bytes already read, so it also holds for input without a known size.
    // Exactly 64 MiB passes, and the text may overrun by at most one buffer before it is refused.
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        text->append(buffer, n);
        if (text->size() > kMaxFramesBytes) {
            *error = path + ": longer than 64 MiB";
            return false;
        }
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (std::ferror(f.get())) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// The line number of each frame: the lines that are not comments, as the frames parser counts them.
std::vector<int> frameLines(std::string_view text)
{
    std::vector<int> lines;
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A final newline leaves an empty rest and so adds no extra line: "a\n\nb\n" counts as
        // three lines.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        std::size_t first = line.find_first_not_of(" \t\r");
        // A blank line finds no first character and is kept, because it stands for a frame of
        // defaults. The npos test must come first, as it guards the index.
        if (first != std::string_view::npos && line[first] == '#') continue;
        lines.push_back(lineNo);
    }
    return lines;
}

// Samples the synthesiser makes for a frame of ui ms (as it computes them, never negative).
std::int64_t frameSamples(std::int32_t ui, const KlattConstParms& block)
{
    // Widening before the product avoids 32-bit overflow. The next line multiplies quotient and
    // remainder by the rate separately, so large products stay within 64 bits with the same
    // truncated result. With ui 10, timeScale 100 and 11025 Hz, scaled is 1000 and the frame has 0
    // + 110 samples.
    const std::int64_t scaled = static_cast<std::int64_t>(ui) * block.timeScale;
    const std::int64_t n = scaled / 100000 * block.sampleRate + scaled % 100000 * block.sampleRate / 100000;
    return n < 0 ? 0 : n;
}

// Shared by main and the sample callback. Once failed is set it stays set: later blocks are
// dropped, and main stops feeding frames and exits with 1.
struct Output {
    ce::wave::WavWriter wav;
    bool failed = false;
};

std::int32_t writeSamples(void* user, const KlattSampleBlock* block)
{
    auto* out = static_cast<Output*>(user);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(block->count) * 2);
    for (std::int32_t i = 0; i < block->count; ++i) {
        std::int32_t v = block->samples[i];
        // Clamping comes before the split into bytes, since keeping just the low 16 bits would
        // wrap 40000 to -25536 instead of limiting it to 32767.
        v = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
        // Low byte first, as WAV requires: -2 is stored as FE FF.
        bytes[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
    if (!out->failed && !out->wav.append(bytes.data(), bytes.size())) out->failed = true;
    return 1;
}

std::int32_t ignoreError(void*, const char*, const char*) { return 0; }

}  // namespace

int main(int argc, char** argv)
{
    // A status of 0 or more ends the run here; a negative one means carry on with the command
    // line.
    if (const int status = toolcli::sharedOptions(argc, argv, "klattframes", kUsage); status >= 0) return status;
    toolcli::CommandLine args(argc, argv, "klattframes",
                              "usage: klattframes [--rate 8000|11025] [CONST=VALUE ...] FRAMES OUT.wav "
                              "(--help for more)\n");
    int32_t rate = 11025;
    std::vector<std::string> assignments, files;
    while (args.next()) {
        const std::string& arg = args.current();
        if (arg == "--rate") {
            std::string value;
            if (!args.value(&value)) return toolcli::kUsageStatus;
            if (value != "8000" && value != "11025")
                return args.usage("the rate must be 8000 or 11025, not '" + value + "'");
            rate = std::atoi(value.c_str());
        } else if (!arg.empty() && arg[0] == '-') {
            // An argument with '=' is an assignment only until the first file is seen. After
            // FRAMES, a name such as a=b.wav is taken as the output file.
            return args.usage(toolcli::unknownOption(arg));
        } else if (arg.find('=') != std::string::npos && files.empty()) {
            assignments.push_back(arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return args.usage(files.size() < 2 ? "FRAMES and OUT.wav are needed" : "too many files");

    KlattConstParms block = tts::synth::klattToolConstParms(rate);
    std::string error;
    for (const std::string& a : assignments) {
        if (!tts::synth::applyKlattConstAssignment(a, &block, &error)) return args.usage(error);
    }
    // The limits are tested on the finished block, after the assignments, so they apply to the
    // values the synthesiser will get.
    if (block.nfc < 1 || block.nfc > 8) return args.usage("nfc must be 1 to 8, not " + std::to_string(block.nfc));
    if (block.timeScale < 1) return args.usage("timeScale must be at least 1, not " + std::to_string(block.timeScale));
    if (block.sampleRate != 8000 && block.sampleRate != 11025)
        return args.usage("sampleRate must be 8000 or 11025, not " + std::to_string(block.sampleRate));

    std::string text;
    if (!readFrames(files[0], &text, &error)) return fail(error, 1);
    std::vector<KlattFrame> frames;
    if (!tts::synth::parseKlattFrames(text, &frames, &error)) return fail(files[0] + ": " + error, 1);
    if (frames.empty()) return fail(files[0] + ": no frames", 1);
    // Runs parallel to frames: entry k is the source line of frame k, which holds only while
    // frameLines and the parser agree on what counts as a frame.
    const std::vector<int> lines = frameLines(text);
    std::uint64_t total = 0;
    // Every frame is checked before the output is opened, so a bad last line leaves an existing
    // OUT.wav untouched.
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const KlattFrame& f = frames[k];
        const std::string where = files[0] + ": line " + std::to_string(k < lines.size() ? lines[k] : 0) + ": ";
        if (f[KlattParam::ui] < 1) return fail(where + "ui (the frame length) must be at least 1 ms", 1);
        if (f[KlattParam::oq] < 0 || f[KlattParam::oq] > 100) return fail(where + "oq must be 0 to 100", 1);
        // The sum cannot wrap: total is at most 2147483625 before each addition, and one frame
        // adds far less than 64 bits can hold.
        total += static_cast<std::uint64_t>(frameSamples(f[KlattParam::ui], block));
        if (total > kMaxWavSamples)
            return fail(files[0] + ": the output would pass " + std::to_string(kMaxWavSamples) +
                            " samples, the most a WAV file holds (frame lengths times timeScale)",
                        1);
    }

    Output out;
    if (!out.wav.open(files[1], ce::wave::pcmFormat(1, static_cast<DWORD>(block.sampleRate), 16)))
        return fail("cannot write " + files[1] + " (" + std::strerror(errno) + ")", 1);
    // The address of out becomes the user pointer that writeSamples casts back, so out has to
    // outlive the synthesiser.
    KlattSynth* synth = KlattCreate(&out);
    if (!synth) return fail("out of memory", 1);
    block.errorCallback = ignoreError;
    block.sampleCallback = writeSamples;
    KlattSetConstParms(synth, block);
    if (!KlattOpen(synth)) {
        KlattFree(synth);
        return fail("the synthesiser cannot be opened", 1);
    }
    KlattSetGain(synth, 100);
    for (const KlattFrame& frame : frames) {
        if (out.failed) break;
        KlattSynthFrame(synth, &frame);
    }
    KlattClose(synth);
    KlattFree(synth);
    // close() stands first so that it runs even after a failed write.
    if (!out.wav.close() || out.failed) return fail("cannot write " + files[1], 1);
    return 0;
}
