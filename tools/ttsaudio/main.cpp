// ttsaudio: writes a tone or a raw PCM file through a text-to-speech audio stream to a "pcm" file or to the
// audio device, reporting index marks as the output reaches them.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "eal/eal.h"
#include "tts/host/audio_format.h"
#include "tts/host/audio_format_registry.h"
#include "tts/host/audio_stream_thread.h"
#include "ce/byte_order.h"
#include "tool_cli.h"
#include "ce/number_text.h"

namespace {

// The whole text is the answer to --help, while usage errors print a shorter line. Its defaults
// repeat those in Options and its limits those in parse(), so a change to one needs the other.
constexpr const char* kUsage =
    "usage: ttsaudio [options] OUTPUT\n"
    "  OUTPUT               a file name ending in .pcm, or an audio device number (0)\n"
    "  --tone HZ            play a sine tone of HZ hertz, above 0 and at most 20000 (default 440)\n"
    "  --seconds S          length of the tone, 0 to 3600 (default 1)\n"
    "  --amplitude A        peak of the tone, 1 to 32767 (default 8000)\n"
    "  --raw FILE           play FILE instead: 16-bit little-endian mono samples (at most 4 GiB)\n"
    "  --rate R             8000 or 11025 (default 11025)\n"
    "  --buffers N          device buffers, 1 to 1000 (default 10)\n"
    "  --buffer-size B      bytes per device buffer, 2 to 16777216 (default 2200)\n"
    "  --preroll P          buffers held back before playback starts, 0 to 1000 (default 0)\n"
    "  --preroll-size B     bytes per preroll buffer, 2 to 16777216 (default 2200)\n"
    "  --mark-every MS      insert an index mark every MS milliseconds of audio, 1 to 3600000\n"
    "exit status: 0 written, 1 the input or the output failed, 2 bad usage\n";

// Raw input is read up to this many bytes, as a WAV file's data could hold.
constexpr std::uint64_t kMaxRawBytes = std::uint64_t(4) << 30;

// The values here apply when an option is absent. An empty output means that none was given, which
// parse() reports; zero milliseconds turns the marks off, a value the option itself refuses.
struct Options {
    std::string output;
    double toneHz = 440;
    double seconds = 1;
    long amplitude = 8000;
    std::optional<std::string> raw;  // the raw input; none for the tone
    std::uint32_t rate = 11025;
    std::int32_t buffers = 10, bufferSize = 2200, preroll = 0, prerollSize = 2200;
    long markEveryMs = 0;
};

// Reads the whole text as a finite number from lo to hi, with lo itself excluded when loOpen is
// set: a tone of 0 Hz is refused while a length of 0 seconds is accepted. On false the target
// keeps its value.
bool parseReal(const char* text, double lo, double hi, bool loOpen, double* out)
{
    // strtod sets errno on a range error but does not clear it on success, so an older ERANGE
    // would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // Empty text needs its own test, because strtod then stops at the terminator just as after a
    // complete number. The finite test also catches NaN, for which both comparisons with the
    // bounds are false.
    if (!*text || *end || errno == ERANGE || !std::isfinite(v) || v < lo || (loOpen && v == lo) || v > hi) return false;
    *out = v;
    return true;
}

// "" when the options are sound, else what is wrong.
std::string parse(toolcli::CommandLine& args, Options& o)
{
    while (args.next()) {
        // This reference stays the option's name after its value is taken, because value() moves
        // the position without changing the current argument; next() alone does that.
        const std::string& a = args.current();
        // The length test sends a bare "--" to the last branch, where it is reported as an unknown
        // option, like a single-dash argument.
        if (a.size() > 2 && a[0] == '-' && a[1] == '-') {
            static const char* const kValued[] = {"--tone",         "--seconds",   "--amplitude", "--raw",
                                                  "--rate",         "--buffers",   "--preroll",   "--buffer-size",
                                                  "--preroll-size", "--mark-every"};
            // The name is checked before the value, so an unknown option at the end of the line is
            // reported as unknown and not as lacking a value.
            if (std::find(std::begin(kValued), std::end(kValued), a) == std::end(kValued))
                return toolcli::unknownOption(a);
            if (!args.hasValue()) return a + " needs a value";
            std::string value;
            args.value(&value);
            const char* v = value.c_str();
            const std::string bad = a + ": '" + v + "' is not ";
            long n = 0;
            if (a == "--tone") {
                if (!parseReal(v, 0, 20000, true, &o.toneHz)) return bad + "a frequency above 0 and at most 20000 Hz";
            } else if (a == "--seconds") {
                if (!parseReal(v, 0, 3600, false, &o.seconds)) return bad + "a length from 0 to 3600 seconds";
            } else if (a == "--amplitude") {
                if (!ce::parseLong(v, 1, 32767, &o.amplitude)) return bad + "an amplitude from 1 to 32767";
            } else if (a == "--raw") {
                o.raw = value;
            } else if (a == "--rate") {
                // The range check lets through numbers between the two rates, such as 9000, so the
                // exact comparison must follow.
                if (!ce::parseLong(v, 8000, 11025, &n) || (n != 8000 && n != 11025)) return bad + "8000 or 11025";
                o.rate = static_cast<std::uint32_t>(n);
            } else if (a == "--buffers" || a == "--preroll") {
                // At least one device buffer is needed, but zero preroll buffers is valid and is
                // the default. The limit of 1000 also makes the narrowing cast lossless.
                if (!ce::parseLong(v, a == "--buffers" ? 1 : 0, 1000, &n)) return bad + "a count up to 1000";
                (a == "--buffers" ? o.buffers : o.preroll) = static_cast<std::int32_t>(n);
            } else if (a == "--buffer-size" || a == "--preroll-size") {
                if (!ce::parseLong(v, 2, 1L << 24, &n)) return bad + "a size from 2 to 16777216 bytes";
                (a == "--buffer-size" ? o.bufferSize : o.prerollSize) = static_cast<std::int32_t>(n);
            } else if (a == "--mark-every") {
                if (!ce::parseLong(v, 1, 3600000, &o.markEveryMs)) return bad + "a time from 1 to 3600000 ms";
            }
        } else if (!a.empty() && a[0] != '-' && o.output.empty()) {
            // The first argument without a dash becomes the output; a second one reaches the next
            // branch. Options may stand before or after it.
            o.output = a;
        } else if (!o.output.empty() && !a.empty() && a[0] != '-') {
            return "one output only";
        } else {
            return toolcli::unknownOption(a);
        }
    }
    if (o.output.empty()) return "no output given";
    return "";
}

// The samples to play, made or read a part at a time.
class SampleSource {
public:
    // The options are held by reference, so they must outlive the source and be fully parsed
    // before it is used.
    explicit SampleSource(const Options& o) : o_(o) {}
    ~SampleSource()
    {
        if (file_ != nullptr) std::fclose(file_);
    }
    // Copying is ruled out because the destructor closes the file, and two copies would close it
    // twice.
    SampleSource(const SampleSource&) = delete;
    SampleSource& operator=(const SampleSource&) = delete;

    // Opens the raw file when there is one; false with a message printed when it cannot be read.
    bool open()
    {
        if (!o_.raw) {
            // The fraction of a sample is cut off: 0.5 seconds at 11025 Hz is 5512.5, so 5512
            // samples are made. Zero seconds gives an empty tone.
            toneLeft_ = static_cast<std::uint64_t>(o_.seconds * o_.rate);
            return true;
        }
        // A directory can be opened for reading on some systems and fail at the first read, so it
        // is refused here. When stat itself fails, fopen is left to report the reason.
        struct stat st {};
        if (::stat(o_.raw->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "ttsaudio: %s: Is a directory\n", o_.raw->c_str());
            return false;
        }
        file_ = std::fopen(o_.raw->c_str(), "rb");
        if (file_ == nullptr) {
            std::fprintf(stderr, "ttsaudio: %s: %s\n", o_.raw->c_str(), std::strerror(errno));
            return false;
        }
        return true;
    }

    // Fills up to `max` samples into `out`; the count, 0 at the end. Sets `failed` on a read error or an
    // input over the cap (with a message printed).
    std::size_t next(std::int32_t* out, std::size_t max, bool& failed)
    {
        // No open file means the tone. The sample number runs on from call to call, so the sine
        // continues without a jump where one part ends and the next begins.
        if (file_ == nullptr) {
            std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(max, toneLeft_));
            for (std::size_t k = 0; k < n; ++k, ++made_)
                out[k] =
                    std::int32_t(std::lround(o_.amplitude * std::sin(2 * M_PI * o_.toneHz * double(made_) / o_.rate)));
            toneLeft_ -= n;
            return n;
        }
        std::size_t n = 0;
        unsigned char b[2];
        // A single byte left at the end gives a short read and is dropped. A file of five bytes
        // yields two samples.
        while (n < max && std::fread(b, 1, 2, file_) == 2) {
            // The cast to 16 bits restores the sign before widening: the bytes ff ff become -1,
            // not 65535.
            out[n++] = static_cast<std::int16_t>(ce::readLe16(b));
            // Exactly 4 GiB passes; the next sample fails. Returning 0 then also discards the
            // samples already put into this part.
            if ((rawBytes_ += 2) > kMaxRawBytes) {
                std::fprintf(stderr, "ttsaudio: %s: longer than 4 GiB\n", o_.raw->c_str());
                failed = true;
                return 0;
            }
        }
        // A short read looks the same at the end of the file and on an error, so the stream's
        // error flag tells them apart.
        if (std::ferror(file_)) {
            std::fprintf(stderr, "ttsaudio: %s: %s\n", o_.raw->c_str(), std::strerror(errno));
            failed = true;
            return 0;
        }
        return n;
    }

    // Counts samples produced by next(), which includes a part whose write to the stream then
    // failed.
    std::uint64_t delivered() const { return file_ != nullptr ? rawBytes_ / 2 : made_; }

private:
    const Options& o_;
    std::FILE* file_ = nullptr;
    std::uint64_t toneLeft_ = 0, made_ = 0, rawBytes_ = 0;
};

// Shared between main() and the mark callback. The start time is set before the callback is
// registered and not changed later; the count is read and raised under the lock.
struct MarkLog {
    std::mutex lock;
    std::chrono::steady_clock::time_point start;
    unsigned reported = 0;
};

// The pointer is the MarkLog given to setIndexCallback(). Counting and printing happen under one
// lock, which main() also takes for its summary.
void onMark(std::uint32_t mark, void* data)
{
    auto* log = static_cast<MarkLog*>(data);
    std::lock_guard<std::mutex> g(log->lock);
    ++log->reported;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - log->start);
    std::printf("mark %u reported at %lld ms\n", mark, static_cast<long long>(ms.count()));
}

}  // namespace

int main(int argc, char** argv)
{
    // Shared options are answered before parsing, so --help works without an output. A result of
    // -1 means that none was given.
    if (const int status = toolcli::sharedOptions(argc, argv, "ttsaudio", kUsage); status >= 0) return status;
    Options o;
    toolcli::CommandLine args(argc, argv, "ttsaudio", "usage: ttsaudio [options] OUTPUT (--help for more)\n");
    if (std::string why = parse(args, o); !why.empty()) return args.usage(why);
    SampleSource source(o);
    // The input is opened before the output, so an unreadable raw file ends the run before the
    // device or output file is touched.
    if (!source.open()) return 1;

    // An output made of digits alone is a device number: "0" is a device, "0.pcm" is a file.
    // parse() has already refused an empty name, which would pass this test.
    bool device = std::strspn(o.output.c_str(), "0123456789") == o.output.size();
    if (device) {
        EALRC rc = ealOpen();
        if (rc != EALRC_SUCCESS) {
            std::fprintf(stderr, "ttsaudio: the audio layer did not open (%u)\n", unsigned(rc));
            return 1;
        }
    }

    int status = 0;
    {
        // The registry lives in its own block so that it is destroyed before ealClose() below
        // shuts the audio layer.
        AudioFormatRegistry registry;
        // The format points into the text of the output name, so the options must stay unchanged
        // while it is in use.
        AudioFormat format{0, o.rate, 0, o.output.c_str(), o.buffers, o.bufferSize, o.preroll, o.prerollSize};
        AudioFormatEntry* entry = nullptr;
        int rc = registry.create(&format, &entry);
        if (rc != 0) {
            std::fprintf(
                stderr,
                "ttsaudio: %s: the output refused the format (%u Hz, %d buffers of %d bytes, preroll %d of %d): %d\n",
                o.output.c_str(), o.rate, o.buffers, o.bufferSize, o.preroll, o.prerollSize, rc);
            status = 1;
        } else {
            AudioStreamThread* stream = entry->thread;
            // The callback gets the address of this object, so it is declared where it remains in
            // scope until after the entry is released.
            MarkLog marks;
            marks.start = std::chrono::steady_clock::now();
            if (o.markEveryMs > 0) stream->setIndexCallback(onMark, &marks);
            if (stream->open() != 1) {
                std::fprintf(stderr, "ttsaudio: cannot open %s\n", o.output.c_str());
                status = 1;
            } else {
                // Parts of at most 1600 samples; with marks, a mark starts every step of audio.
                const std::size_t step =
                    o.markEveryMs > 0 ? std::max<std::size_t>(1, std::size_t(o.markEveryMs) * o.rate / 1000) : 0;
                std::uint32_t mark = 0;
                // Samples since the last mark, kept below the step. The step is cut to whole
                // samples: 100 ms at 11025 Hz gives 1102.
                std::size_t sinceMark = 0;
                std::vector<std::int32_t> part(1600);
                bool failed = false;
                while (status == 0) {
                    std::size_t want = part.size();
                    // A part is cut short at the next mark, so a mark falls on the start of a
                    // part. With marks every 200 ms at 11025 Hz the step is 2205, read as 1600 and
                    // then 605 samples.
                    if (step > 0) want = std::min(want, step - sinceMark);
                    std::size_t n = source.next(part.data(), want, failed);
                    if (failed) status = 1;
                    // Leaving before the insertion below means that no mark is placed after the
                    // last sample. A failed read also returns 0 and ends here with status 1.
                    if (n == 0) break;
                    // The mark goes in ahead of the samples it stands for. Numbers start at 1, so
                    // the last number is also the count inserted.
                    if (step > 0 && sinceMark == 0) stream->insertIndex(++mark);
                    sinceMark = step > 0 ? (sinceMark + n) % step : 0;
                    if (stream->write(part.data(), std::uint32_t(n)) != 1) {
                        std::fprintf(stderr, "ttsaudio: writing to %s failed\n", o.output.c_str());
                        status = 1;
                    }
                }
                // The stream is closed after a failed read or write too, and a failing close turns
                // an otherwise good run into status 1.
                if (stream->close() != 1) status = 1;
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                marks.start);
                std::lock_guard<std::mutex> g(marks.lock);
                // The summary goes to standard error, apart from the mark lines on standard
                // output. The two mark counts differ when some inserted marks were not reported.
                std::fprintf(stderr, "ttsaudio: %llu samples at %u Hz to %s in %lld ms, %u of %u marks reported\n",
                             static_cast<unsigned long long>(source.delivered()), format.sampleRate, o.output.c_str(),
                             static_cast<long long>(ms.count()), marks.reported, mark);
            }
            // The entry is released whether or not the stream opened, and after the last use of
            // the stream taken from it.
            registry.release(entry);
        }
    }
    if (device) ealClose();
    return status;
}
