// vsxsay: speaks a UTF-8 text through the second-level synthesis interface and prints each index notification.
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "ce/text_input.h"
#include "ce/utf.h"
#include "ce/wav_file.h"
#include "eal/eal.h"
#include "tts/host/second_level.h"
#include "tts/host/voice_table.h"
#include "tts/runtime/romanizer_factory.h"

namespace {

const char kUsage[] =
    "usage: vsxsay [--rate 8000|11025] [--out FILE.wav|FILE.pcm | --device N] [--code N] [--voice N] TEXT...|-\n"
    "  Speaks TEXT (UTF-8; '-' reads standard input) and prints \"index N\" as word N is reached.\n"
    "  --rate   sample rate (default 11025)\n"
    "  --out    write the speech to a WAV or raw 16-bit PCM file instead of playing it\n"
    "  --device audio output device number (default 0)\n"
    "  --code   language code of the configuration (default 0x60801: UTF-16 text through the romanizer)\n"
    "  --voice  voice preset 1..8 of the language\n"
    "Exit status: 0 spoken, 1 the synthesiser or the audio layer failed, 2 bad usage or text that is not UTF-8\n"
    "(the message gives the offset of the first bad byte; NUL counts as one) or more than 1 MiB of it.\n";

int usage(const std::string& message)
{
    std::cerr << "vsxsay: " << message << "\n" << kUsage;
    return 2;
}

bool parseNumber(const char* text, long* out)
{
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 0);
    if (errno != 0 || *end != '\0') return false;
    *out = v;
    return true;
}

bool endsWith(const std::string& s, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Set when the synthesiser reports a failure while it speaks; the tool then exits 1.
std::atomic<bool> failureReported{false};

int onNotification(void*, std::int32_t type, std::uintptr_t payload, std::uintptr_t)
{
    if (type == kNotifyEngineError || type == kNotifyAudioFailed || type == kNotifyOutOfMemory ||
        type == kNotifyTextComponentFailed || type == kNotifyLanguageRefused)
        failureReported = true;
    switch (type) {
    case kNotifyIndexMark: std::printf("index %lu\n", static_cast<unsigned long>(payload)); break;
    case kNotifyEngineError: std::fprintf(stderr, "vsxsay: the rule engine reported an error\n"); break;
    case kNotifyAudioFailed: std::fprintf(stderr, "vsxsay: audio output failed\n"); break;
    case kNotifyOutOfMemory: std::fprintf(stderr, "vsxsay: out of memory\n"); break;
    case kNotifyTextComponentFailed:
    case kNotifyLanguageRefused: std::fprintf(stderr, "vsxsay: the text component failed\n"); break;
    default: break;
    }
    std::fflush(stdout);
    return 0;
}

// Wraps the raw samples of `pcm` into a mono 16-bit WAV file at `wav`.
bool writeWav(const std::string& pcm, const std::string& wav, std::uint32_t rate)
{
    std::FILE* in = std::fopen(pcm.c_str(), "rb");
    if (!in) return false;
    const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, rate, rate * 2, 2, 16, 0};
    ce::wave::WavWriter writer;
    bool ok = writer.open(wav, format);
    unsigned char buf[4096];
    std::size_t n = 0;
    while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0) ok = writer.append(buf, n);
    ok = ok && !std::ferror(in);
    std::fclose(in);
    return writer.close() && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    long rate = 11025, device = 0, code = 0x60801, voice = 0;
    std::string out;
    bool haveDevice = false;
    std::vector<std::string> words;
    bool fromStdin = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        const bool takesValue = a == "--rate" || a == "--out" || a == "--device" || a == "--code" || a == "--voice";
        if (takesValue && i + 1 >= argc) return usage(a + " needs a value");
        if (a == "--rate") {
            if (!parseNumber(argv[++i], &rate) || (rate != 8000 && rate != 11025)) {
                return usage("bad rate '" + std::string(argv[i]) + "' (8000 or 11025)");
            }
        } else if (a == "--out") {
            out = argv[++i];
            if (!endsWith(out, ".wav") && !endsWith(out, ".pcm")) return usage("output must end in .wav or .pcm");
        } else if (a == "--device") {
            if (!parseNumber(argv[++i], &device) || device < 0)
                return usage("bad device '" + std::string(argv[i]) + "'");
            haveDevice = true;
        } else if (a == "--code") {
            if (!parseNumber(argv[++i], &code) || code <= 0)
                return usage("bad language code '" + std::string(argv[i]) + "'");
        } else if (a == "--voice") {
            if (!parseNumber(argv[++i], &voice) || voice < 1 || voice > 8) {
                return usage("bad voice '" + std::string(argv[i]) + "' (1..8)");
            }
        } else if (a == "-") {
            fromStdin = true;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            return usage("unknown option " + a);
        } else {
            words.push_back(a);
        }
    }
    if (!out.empty() && haveDevice) return usage("--out and --device exclude each other");
    if (fromStdin) {
        std::string all;
        const ce::ReadStatus read = ce::readAtMost(stdin, ce::kMaxToolTextBytes, all);
        if (read == ce::ReadStatus::tooLong) {
            std::fprintf(stderr, "vsxsay: standard input holds more than %zu bytes of text\n", ce::kMaxToolTextBytes);
            return 2;
        }
        if (read == ce::ReadStatus::failed) {
            std::fprintf(stderr, "vsxsay: standard input could not be read\n");
            return 2;
        }
        words.push_back(all);
    }
    if (words.empty()) return usage("no text given");
    // The texts are refused whole when one holds a byte that is not UTF-8 text; the offset counts through
    // them joined by blanks.
    for (std::size_t w = 0, offset = 0; w < words.size(); offset += words[w++].size() + 1) {
        const std::size_t bad = ce::firstBadTextByte(words[w]);
        if (bad == std::string::npos) continue;
        std::fprintf(stderr, "vsxsay: byte %zu (0x%02X) is not UTF-8 text\n", offset + bad,
                     static_cast<unsigned char>(words[w][bad]));
        return 2;
    }

    // The device driver plays through the audio layer, which must be open for as long as the instance lives.
    struct AudioLayer {
        bool open = false;
        ~AudioLayer()
        {
            if (open) ealClose();
        }
    } audio;
    if (out.empty()) {
        if (ealOpen() != EALRC_SUCCESS) {
            std::fprintf(stderr, "vsxsay: the audio layer could not be opened\n");
            return 1;
        }
        audio.open = true;
    }
    installRomanizerComponents();
    VSXHandle h = nullptr;
    const std::int32_t created = vsxNew2(&h, static_cast<LanguageDialectCode>(code));
    if (created == kSecondLevelNoEngine) {
        return usage("no engine for language code 0x" + [&] {
            char b[16];
            std::snprintf(b, sizeof b, "%lx", code);
            return std::string(b);
        }());
    }
    if (created != 0 || !h) {
        std::fprintf(stderr, "vsxsay: the synthesiser could not be created (%d)\n", created);
        return 1;
    }
    int status = 0;
    if (voice > 0) {
        const int row = voiceTableRow(static_cast<int>(codeLanguage(code)), static_cast<int>(codeDialect(code)));
        const VoiceSettings* preset = row >= 0 ? &voiceTable()[row].presets[voice - 1] : nullptr;
        if (!preset || !preset->defined) {
            vsxDelete2(h);
            return usage("voice " + std::to_string(voice) + " is not defined for this language");
        }
        for (int i = 0; i < kVoiceCount; ++i) vsxSetParam2(h, 1, 5 + i, preset->values[i]);
    }
    vsxRegisterCallback2(h, &onNotification, 0, 0, nullptr);
    const std::string pcm = endsWith(out, ".wav") ? out + ".pcm" : out;
    const std::string deviceName = out.empty() ? std::to_string(device) : pcm;
    // The file device appends what it plays: an output file starts empty, so an earlier run's samples (or a
    // stale raw file beside a WAV) never end up in front of this text's.
    if (!out.empty()) {
        std::FILE* f = std::fopen(pcm.c_str(), "wb");
        if (!f) {
            std::fprintf(stderr, "vsxsay: cannot write %s\n", pcm.c_str());
            vsxDelete2(h);
            return 1;
        }
        std::fclose(f);
    }
    AudioFormat format = kDefaultAudioFormat;
    format.sampleRate = static_cast<std::uint32_t>(rate);
    format.deviceName = deviceName.c_str();
    std::int32_t r = vsxNewAudioFormat2(h, &format);
    if (r != 0) {
        std::fprintf(stderr, "vsxsay: audio output '%s' could not be set up (%d)\n", deviceName.c_str(), r);
        vsxDelete2(h);
        return 2;
    }
    LanguageManager* languages = getLanguageManager2(h);
    for (std::size_t w = 0; w < words.size() && status == 0; ++w) {
        std::string text = words[w] + " ";
        if (codeTextForm(code) == 8) {
            const std::u16string wide = ce::utf8ToUtf16(text);
            char* converted = nullptr;
            if (languages->romanize(static_cast<LanguageDialectCode>(code), wide.c_str(), &converted, 0) != 0 ||
                !converted) {
                std::fprintf(stderr, "vsxsay: the romanizer could not convert the text\n");
                status = 1;
                break;
            }
            text = converted;
        }
        r = vsxAddText2(h, text.c_str(), static_cast<std::int32_t>(text.size()), 0, 1, 0);
        if (r == 0) r = vsxInsertIndex2(h, static_cast<std::uint32_t>(w + 1));
        if (r != 0) {
            std::fprintf(stderr, "vsxsay: the text was refused (%d)\n", r);
            status = 1;
        }
    }
    if (status == 0 && vsxSynthesize2(h) != 0) status = 1;
    if (status == 0) {
        r = vsxSynchronize2(h);
        if (r != 4 && r != 2) {
            std::fprintf(stderr, "vsxsay: synthesis did not complete (%d)\n", r);
            status = 1;
        }
    }
    vsxDeleteAudioFormat2(h);
    vsxDelete2(h);
    if (status == 0 && endsWith(out, ".wav")) {
        if (!writeWav(pcm, out, static_cast<std::uint32_t>(rate))) {
            std::fprintf(stderr, "vsxsay: cannot write %s\n", out.c_str());
            status = 1;
        }
        std::remove(pcm.c_str());
    }
    // What was spoken is kept in the output file, but a reported failure is not success.
    if (failureReported) status = 1;
    return status;
}
