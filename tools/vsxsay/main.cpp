// vsxsay: speaks a UTF-8 text through the second-level synthesis interface and prints each index notification.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "ce/byte_order.h"
#include "ce/text_input.h"
#include "ce/utf.h"
#include "ce/wav_file.h"
#include "eal/eal.h"
#include "tts/host/second_level.h"
#include "tts/host/voice_table.h"
#include "tts/components/engine_components.h"
#include "tts/components/romanizer_factory.h"
#include "tool_cli.h"
#include "ce/number_text.h"

namespace {

const char kUsage[] =
    "usage: vsxsay [--lang en-us|zh-tw | --code N] [--voice N] [--rate 8000|11025]\n"
    "              [--out FILE.wav|FILE.pcm|- | --device N] [--] [TEXT...]\n"
    "       vsxsay --voices\n"
    "  Speaks each TEXT (UTF-8) and prints \"index N\" when the speech reaches the N-th TEXT. Without a TEXT, or\n"
    "  for a TEXT '-', it reads standard input and speaks it line by line as the lines come; \"index N\" is then\n"
    "  the N-th line (a blank line says nothing).\n"
    "  --lang   language: en-us or zh-tw (default); both are read by the one configuration, code 0x60801,\n"
    "           which speaks English and Mandarin words as they come\n"
    "  --code   the configuration's language code in hex (0x60801: UTF-16 text through the romanizer; 0x60001)\n"
    "  --voice  voice preset 1..8 of the language (--voices lists them)\n"
    "  --voices list the voices of each language with their numbers\n"
    "  --rate   sample rate (default 11025); the audio device plays 11025 Hz only, 8000 Hz needs --out\n"
    "  --out    write the speech to a WAV or raw 16-bit PCM file instead of playing it; '-' writes WAV to\n"
    "           standard output (the \"index N\" lines then go to standard error)\n"
    "  --device audio output device number (default 0; CE_WAVE_OUT says where device 0 plays)\n"
    "  --       ends the options: every argument after it is text\n"
    "  --version, -h, --help\n"
    "Exit status: 0 spoken, 1 the synthesiser or the audio layer failed (or, with --out, a text with words made\n"
    "no speech), 2 bad usage or text that is not UTF-8 (the message gives the offset of the first bad byte;\n"
    "NUL counts as one) or more than 1 MiB of it on standard input.\n";

// The languages by name, each with its configuration code.
struct Language {
    const char* name;
    long code;
};
constexpr Language kLanguages[] = {{"en-us", 0x60801}, {"zh-tw", 0x60801}};

bool endsWith(const std::string& s, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// What vsxNewAudioFormat2 answers when the driver does not offer the device or the rate.
constexpr std::int32_t kAudioFormatRefused = -4;

// Set when the synthesiser reports a failure while it speaks; the tool then exits 1.
std::atomic<bool> failureReported{false};

// Where "index N" goes: standard error while the audio goes to standard output.
std::FILE* indexOut = stdout;

// The output file as the user named it ("standard output" for '-'); empty when the speech is played.
std::string outputName;

int onNotification(void*, std::int32_t type, std::uintptr_t payload, std::uintptr_t)
{
    if (type == kNotifyEngineError || type == kNotifyAudioFailed || type == kNotifyOutOfMemory ||
        type == kNotifyTextComponentFailed || type == kNotifyLanguageRefused)
        failureReported = true;
    switch (type) {
    case kNotifyIndexMark: std::fprintf(indexOut, "index %lu\n", static_cast<unsigned long>(payload)); break;
    case kNotifyEngineError: std::fprintf(stderr, "vsxsay: the rule engine reported an error\n"); break;
    case kNotifyAudioFailed:
        // A file stream fails when the disk refuses samples, the last ones at the close of each text.
        if (outputName.empty())
            std::fprintf(stderr, "vsxsay: audio output failed\n");
        else
            std::fprintf(stderr, "vsxsay: audio output failed: the speech could not be written to %s\n",
                         outputName.c_str());
        break;
    case kNotifyOutOfMemory: std::fprintf(stderr, "vsxsay: out of memory\n"); break;
    case kNotifyTextComponentFailed:
    case kNotifyLanguageRefused: std::fprintf(stderr, "vsxsay: the text component failed\n"); break;
    default: break;
    }
    std::fflush(indexOut);
    return 0;
}

// Bytes of the WAV header in front of the samples: the synthesiser's file driver appends after it.
constexpr long kWavHeaderBytes = 44;

// Starts the WAV file `path` with a header for mono 16-bit samples at `rate` and no data yet; false when it
// cannot be written.
bool startWav(const std::string& path, std::uint32_t rate)
{
    const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, rate, rate * 2, 2, 16, 0};
    ce::wave::WavWriter writer;
    return writer.open(path, format) && writer.close();
}

// Writes the lengths of the samples appended to the WAV file `path` into its header; false when it cannot be
// read or written, or holds more than a WAV file can describe.
bool finishWav(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = size >= kWavHeaderBytes && static_cast<unsigned long long>(size) <= 0xFFFFFFFFull;
    if (ok) {
        unsigned char len[4];
        ce::writeLe32(len, static_cast<std::uint32_t>(size - 8));
        ok = std::fseek(f, 4, SEEK_SET) == 0 && std::fwrite(len, 1, 4, f) == 4;
        ce::writeLe32(len, static_cast<std::uint32_t>(size - kWavHeaderBytes));
        ok = ok && std::fseek(f, 40, SEEK_SET) == 0 && std::fwrite(len, 1, 4, f) == 4;
    }
    return std::fclose(f) == 0 && ok;
}

// Gives the whole WAV file `from` the name `to`: renamed, unless `to` is a link, a device or a file with
// other names, which is written through instead (so that it stays what it is). False when that fails.
bool moveWav(const std::string& from, const std::string& to)
{
    struct stat st {};
    const bool plain = lstat(to.c_str(), &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode) && st.st_nlink == 1;
    if (plain) return std::rename(from.c_str(), to.c_str()) == 0;
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = out != nullptr;
    unsigned char buf[65536];
    std::size_t n = 0;
    while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0) ok = std::fwrite(buf, 1, n, out) == n;
    ok = ok && !std::ferror(in);
    std::fclose(in);
    return out && std::fclose(out) == 0 && ok;
}

// True when the text holds something to be spoken: a letter or digit (ASCII, Latin, full-width) or a Chinese
// character or Zhuyin symbol. Marks, symbols and blanks alone need make no speech.
bool hasWords(const std::string& utf8)
{
    for (const char16_t c : ce::utf8ToUtf16(utf8)) {
        const bool ascii = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        const bool latin = c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7;
        const bool hanzi = (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
        const bool zhuyin = c >= 0x3105 && c <= 0x312F;
        const bool fullWidth =
            (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
        if (ascii || latin || hanzi || zhuyin || fullWidth) return true;
    }
    return false;
}

// True when the raw 16-bit samples at `pcm`, after its first `skip` bytes, hold one that is not silence. Only
// a regular file is read: an output named on a device (/dev/null) has nothing to read back, and is taken as
// spoken.
bool pcmHasSpeech(const std::string& pcm, long skip)
{
    struct stat st {};
    if (stat(pcm.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    std::FILE* in = std::fopen(pcm.c_str(), "rb");
    if (!in) return false;
    if (std::fseek(in, skip, SEEK_SET) != 0) {
        std::fclose(in);
        return false;
    }
    unsigned char buf[4096];
    std::size_t n = 0;
    bool speech = false;
    while (!speech && (n = std::fread(buf, 1, sizeof buf, in)) > 0)
        for (std::size_t i = 0; i + 1 < n && !speech; i += 2) speech = buf[i] != 0 || buf[i + 1] != 0;
    std::fclose(in);
    return speech;
}

// Copies the file to standard output; false when it cannot be read or written.
bool copyToStdout(const std::string& path)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    unsigned char buf[4096];
    std::size_t n = 0;
    bool ok = true;
    while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0) ok = std::fwrite(buf, 1, n, stdout) == n;
    ok = ok && !std::ferror(in) && std::fflush(stdout) == 0;
    std::fclose(in);
    return ok;
}

// Prints each language with its code and the numbers and names of its voices.
void listVoices()
{
    for (const Language& l : kLanguages) {
        std::printf("%s (code 0x%lx)\n", l.name, l.code);
        const int row = voiceTableRow(static_cast<int>(codeLanguage(l.code)), static_cast<int>(codeDialect(l.code)));
        for (int v = 1; row >= 0 && v <= 8; ++v) {
            const VoiceSettings& preset = voiceTable()[row].presets[v - 1];
            if (preset.defined) std::printf("  %d  %s\n", v, preset.name);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (const int status = toolcli::sharedOptions(argc, argv, "vsxsay", kUsage); status >= 0) return status;
    long rate = 11025, device = 0, code = 0x60801, voice = 0;
    std::string out;
    bool haveDevice = false, options = true, fromStdin = false;
    std::vector<std::string> words;
    toolcli::CommandLine args(argc, argv, "vsxsay", kUsage);
    while (args.next()) {
        const std::string& a = args.current();
        if (options && a == "-") {
            fromStdin = true;
            continue;
        }
        // Only "--NAME" is an option: a text such as "-5 degrees" is spoken.
        if (!options || a.size() < 2 || a[0] != '-' || a[1] != '-') {
            words.push_back(a);
            continue;
        }
        if (a == "--") {
            options = false;
            continue;
        }
        if (a == "--voices") {
            listVoices();
            return 0;
        }
        const bool takesValue =
            a == "--rate" || a == "--out" || a == "--device" || a == "--code" || a == "--voice" || a == "--lang";
        if (!takesValue) return args.usage(toolcli::unknownOption(a));
        if (a == "--rate") {
            if (!args.oneOf({8000, 11025}, &rate, "bad rate '{}' (8000 or 11025)", 0)) return toolcli::kUsageStatus;
            continue;
        }
        std::string value;
        if (!args.value(&value)) return toolcli::kUsageStatus;
        if (a == "--out") {
            out = value;
            if (out != "-" && !endsWith(out, ".wav") && !endsWith(out, ".pcm"))
                return args.usage("output must end in .wav or .pcm, or be - for standard output");
        } else if (a == "--device") {
            if (!ce::parseLong(value, LONG_MIN, LONG_MAX, &device, 0) || device < 0)
                return args.usage("bad device '" + value + "'");
            haveDevice = true;
        } else if (a == "--code") {
            if (!ce::parseLong(value, LONG_MIN, LONG_MAX, &code, 0) || code <= 0)
                return args.usage("bad language code '" + value + "'");
        } else if (a == "--lang") {
            const Language* found = nullptr;
            for (const Language& l : kLanguages)
                if (value == l.name) found = &l;
            if (!found) return args.usage("unknown language '" + value + "' (en-us or zh-tw)");
            code = found->code;
        } else if (!ce::parseLong(value, 1, 8, &voice, 0)) {
            return args.usage("bad voice '" + value + "' (1..8)");
        }
    }
    if (!out.empty() && haveDevice) return args.usage("--out and --device exclude each other");
    if (out.empty() && rate == 8000)
        return args.usage("the audio device plays 11025 Hz only; write 8000 Hz with --out");
    if (words.empty()) fromStdin = true;
    // Standard output carries the audio: the index lines move to standard error.
    const bool toStdout = out == "-";
    if (toStdout) indexOut = stderr;
    outputName = toStdout ? "standard output" : out;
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
    installRuleEngineComponents();
    installRomanizerComponents();
    VSXHandle h = nullptr;
    const std::int32_t created = vsxNew2(&h, static_cast<LanguageDialectCode>(code));
    if (created == kSecondLevelNoEngine) {
        return args.usage("no engine for language code 0x" + [&] {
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
    const VoiceSettings* preset = nullptr;
    if (voice > 0) {
        const int row = voiceTableRow(static_cast<int>(codeLanguage(code)), static_cast<int>(codeDialect(code)));
        preset = row >= 0 ? &voiceTable()[row].presets[voice - 1] : nullptr;
        if (!preset || !preset->defined) {
            vsxDelete2(h);
            return args.usage("voice " + std::to_string(voice) + " is not defined for this language");
        }
    }
    // Registrations come before any parameter: a parameter is a request, and the instance refuses
    // registrations while a request is outstanding.
    if (vsxRegisterCallback2(h, &onNotification, 0, 0, nullptr) != 0) {
        std::fprintf(stderr, "vsxsay: the notification callback could not be registered\n");
        vsxDelete2(h);
        return 1;
    }
    // Standard output is written from a WAV file in a folder of the run's own, removed at the end.
    struct Scratch {
        std::string dir;
        ~Scratch()
        {
            if (dir.empty()) return;
            std::remove((dir + "/speech.wav").c_str());
            std::remove((dir + "/speech.wav.pcm").c_str());
            rmdir(dir.c_str());
        }
    } scratch;
    if (toStdout) {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/vsxsay-XXXXXX";
        if (!mkdtemp(folder.data())) {
            std::fprintf(stderr, "vsxsay: cannot make a folder for the audio in %s\n", tmp && *tmp ? tmp : "/tmp");
            vsxDelete2(h);
            return 1;
        }
        scratch.dir = folder;
        out = folder + "/speech.wav";
    }
    // A WAV file is written under a name of its own, with the raw driver's extension, and takes its name once
    // it is whole.
    const bool toWav = endsWith(out, ".wav");
    const std::string pcm = toWav ? out + ".pcm" : out;
    const std::string deviceName = out.empty() ? std::to_string(device) : pcm;
    // The file device appends what it plays: an output file starts empty (a WAV file with its header alone),
    // so an earlier run's samples (or a stale raw file beside a WAV) never end up in front of this text's.
    if (toWav) {
        if (!startWav(pcm, static_cast<std::uint32_t>(rate))) {
            std::fprintf(stderr, "vsxsay: cannot write %s\n", pcm.c_str());
            vsxDelete2(h);
            return 1;
        }
    } else if (!out.empty()) {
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
        // A device or rate the driver does not offer is a bad option; anything else failed at run time.
        return r == kAudioFormatRefused ? 2 : 1;
    }
    if (preset) {
        for (int i = 0; i < kVoiceCount && status == 0; ++i) {
            if (vsxSetParam2(h, 1, 5 + i, preset->values[i]) != 0) {
                std::fprintf(stderr, "vsxsay: voice %ld could not be set\n", voice);
                status = 1;
            }
        }
    }
    LanguageManager* languages = getLanguageManager2(h);
    // Queues one text with its index after it; false (with the message printed) when it is refused.
    auto queue = [&](const std::string& words, std::size_t index) {
        std::string text = words + " ";
        if (codeTextForm(code) == 8) {
            const std::u16string wide = ce::utf8ToUtf16(text);
            char* converted = nullptr;
            if (languages->romanize(static_cast<LanguageDialectCode>(code), wide.c_str(), &converted, 0) != 0 ||
                !converted) {
                std::fprintf(stderr, "vsxsay: the romanizer could not convert the text\n");
                return false;
            }
            text = converted;
        }
        std::int32_t rc = vsxAddText2(h, text.c_str(), static_cast<std::int32_t>(text.size()), 0, 1, 0);
        if (rc == 0) rc = vsxInsertIndex2(h, static_cast<std::uint32_t>(index));
        if (rc != 0) std::fprintf(stderr, "vsxsay: the text was refused (%d)\n", rc);
        return rc == 0;
    };
    // Speaks what is queued and waits until it has been played.
    auto speak = [&] {
        if (vsxSynthesize2(h) != 0) return false;
        const std::int32_t rc = vsxSynchronize2(h);
        if (rc != 4 && rc != 2) {
            std::fprintf(stderr, "vsxsay: synthesis did not complete (%d)\n", rc);
            return false;
        }
        return true;
    };
    std::size_t index = 0;
    for (const std::string& w : words)
        if (status == 0 && !queue(w, ++index)) status = 1;
    if (status == 0 && !words.empty() && !speak()) status = 1;
    // Standard input line by line: each line is spoken as it comes, so that a reader hears it at once.
    bool anyLine = false;
    bool linesWithWords = false;
    if (fromStdin) {
        std::string line;
        std::size_t consumed = 0;  // bytes of standard input before this line, for the offset of a bad byte
        // Each line is read under the cap on what standard input may hold, counted on the bytes read.
        const auto nextLine = [&]() {
            line.clear();
            int c = 0;
            while ((c = std::cin.get()) != EOF && c != '\n') {
                if (consumed + line.size() >= ce::kMaxToolTextBytes) return -1;
                line.push_back(static_cast<char>(c));
            }
            return c == EOF && line.empty() ? 0 : 1;
        };
        for (int got = 0; status == 0 && (got = nextLine()) != 0; consumed += line.size() + 1) {
            if (got < 0) {
                std::fprintf(stderr, "vsxsay: standard input holds more than %zu bytes of text\n",
                             ce::kMaxToolTextBytes);
                status = 2;
                break;
            }
            if (const std::size_t bad = ce::firstBadTextByte(line); bad != std::string::npos) {
                std::fprintf(stderr, "vsxsay: byte %zu (0x%02X) is not UTF-8 text\n", consumed + bad,
                             static_cast<unsigned char>(line[bad]));
                status = 2;
                break;
            }
            ++index;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            anyLine = true;
            linesWithWords = linesWithWords || hasWords(line);
            if (!queue(line, index) || !speak()) status = 1;
        }
    }
    if (status == 0 && words.empty() && !anyLine) {
        vsxDeleteAudioFormat2(h);
        vsxDelete2(h);
        return args.usage("no text given");
    }
    vsxDeleteAudioFormat2(h);
    vsxDelete2(h);
    // A text with words that made no speech was lost on the way, however cleanly the synthesiser finished.
    bool withWords = linesWithWords;
    for (const std::string& w : words) withWords = withWords || hasWords(w);
    const bool lost =
        status == 0 && !failureReported && !out.empty() && withWords && !pcmHasSpeech(pcm, toWav ? kWavHeaderBytes : 0);
    if (toWav) {
        if (status == 0 && (!finishWav(pcm) || !moveWav(pcm, out))) {
            std::fprintf(stderr, "vsxsay: cannot write %s\n", toStdout ? "the audio" : out.c_str());
            status = 1;
        }
        std::remove(pcm.c_str());
    }
    if (status == 0 && toStdout && !copyToStdout(out)) {
        std::fprintf(stderr, "vsxsay: cannot write the audio to standard output\n");
        status = 1;
    }
    // What was spoken is kept in the output file, but a reported failure is not success.
    if (failureReported) status = 1;
    if (lost) {
        std::fprintf(stderr, "vsxsay: the text made no speech\n");
        status = 1;
    }
    return status;
}
