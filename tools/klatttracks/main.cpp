// klatttracks: runs timed parameter-track events through the synthesis output block and the utterance
// driver in run mode, step by step, into a 16-bit mono WAV file, printing each index mark as the audio
// reaches it.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ce/text_input.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/track_events_text.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/track_set.h"
#include "tts/synth/synth_output.h"
#include "tts/synth/wav_file.h"
#include "tool_cli.h"

namespace {

using Event = tts::program::TrackEvent;

const char kUsage[] =
    "usage: klatttracks [--rate 8000|11025] [--step MS] TRACKS OUT.wav\n"
    "  TRACKS: one event per line, NAME TIME_MS VALUE; NAME one of the 28 parameter tracks (F0 F1..F5\n"
    "          B1..B5 FNP FNZ FTP FTZ TL OQ FL DI AV AH AF A1F..A5F AB, any case), VALUE in the units the\n"
    "          rules write (F0 in 0.1 Hz: \"F0 0 1200\" is 120 Hz); \"mark TIME_MS VALUE\" places an index\n"
    "          mark; # starts a comment. A track without events keeps the synthesiser's default.\n"
    "  --rate: sample rate in Hz (default 11025); --step: length of one synthesis step in ms (default 50);\n"
    "          events end by 600000 ms (ten minutes), files are read up to 64 MiB\n"
    "  prints \"mark VALUE at SAMPLE\" for each index mark as the samples reach it\n"
    "exit status: 0 written, 1 the tracks cannot be read or synthesised or the output cannot be written,\n"
    "             2 bad usage\n";

int fail(const std::string& message)
{
    std::fprintf(stderr, "klatttracks: %s\n", message.c_str());
    return 1;
}

struct Output {
    std::vector<std::int16_t> samples;
};

int onSamples(void* data, const std::int16_t* samples, std::uint32_t count)
{
    auto* out = static_cast<Output*>(data);
    out->samples.insert(out->samples.end(), samples, samples + count);
    return 0;
}

int onMark(void* data, std::uint32_t value, std::uint32_t)
{
    std::printf("mark %u at %zu\n", value, static_cast<Output*>(data)->samples.size());
    return 0;
}

// The synthesis period in milliseconds, as the utterance driver runs it.
constexpr long kPeriodMs = 5;

// `ms` on the clock of the synthesiser's frames: a frame of kPeriodMs holds kPeriodMs * rate / 1000 samples,
// truncated, and the time that holds `ms` of audio is ms * rate * kPeriodMs / (1000 * frame samples), rounded.
long onFrameClock(long ms, long rate)
{
    const long long frameSamples = kPeriodMs * rate / 1000;
    const long long num = static_cast<long long>(ms) * rate * kPeriodMs;
    const long long den = 1000 * frameSamples;
    return static_cast<long>((num + den / 2) / den);
}

constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;

bool readEvents(const std::string& path, std::vector<Event>* events, std::string* error)
{
    // The cap counts the bytes read: a device has no size to ask for.
    std::string text;
    const ce::ReadStatus read = ce::readFileAtMost(path, kMaxFileBytes, text);
    if (read == ce::ReadStatus::failed) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    if (read == ce::ReadStatus::tooLong) {
        *error = path + ": larger than 64 MiB";
        return false;
    }
    return tts::program::parseTrackEvents(text, path, events, error);
}

}  // namespace

int main(int argc, char** argv)
{
    if (const int status = toolcli::sharedOptions(argc, argv, "klatttracks", kUsage); status >= 0) return status;
    toolcli::CommandLine args(argc, argv, "klatttracks",
                              "usage: klatttracks [--rate 8000|11025] [--step MS] TRACKS OUT.wav (--help for more)\n");
    long rate = 11025, stepMs = 50;
    std::vector<std::string> files;
    while (args.next()) {
        if (args.is("--rate")) {
            if (!args.oneOf({8000, 11025}, &rate, "--rate must be 8000 or 11025")) return toolcli::kUsageStatus;
        } else if (args.is("--step")) {
            if (!args.number(1, 60000, &stepMs, "--step must be 1 to 60000 ms")) return toolcli::kUsageStatus;
        } else if (args.isOption()) {
            return args.usage(toolcli::unknownOption(args.current()));
        } else {
            files.push_back(args.current());
        }
    }
    if (files.size() != 2) return args.usage("expected TRACKS and OUT.wav");

    std::vector<Event> events;
    std::string error;
    if (!readEvents(files[0], &events, &error)) return fail(error);
    // The synthesiser's frames hold a whole number of samples (55 for 5 ms at 11025 Hz, 5.0 ms in name but
    // 4.989 ms long), so its milliseconds are short by that fraction: tracks given to it on their own times
    // come out that much early and short (a 70 s track as 69.84 s). Times are moved onto the frames' clock
    // so that each event, and the end, is heard at its own time (within one frame).
    for (Event& e : events) e.time = onFrameClock(e.time, rate);
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    long end = 0;
    for (const Event& e : events) end = std::max(end, e.time);
    if (end <= 0) return fail(files[0] + ": no event after time 0, nothing to synthesise");

    RuleState* state = ruleStateCreate();
    if (!state) return fail("out of memory");
    Output out;
    int status = 0;
    if (register_parameter_tracks(state) != 0) {
        status = fail("the parameter tracks cannot be registered");
    } else {
        trackSetReset(state);
        synthOutputSetRunFlag(state);
        synthOutputSetSampleCallback(state, onSamples, &out);
        synthOutputSetIndexCallback(state, onMark, &out);
        // Every track reaches the end: a track keeps its last value, and one without events the default.
        std::vector<long> last(28, 0);
        std::vector<bool> seen(28, false);
        for (const Event& e : events) {
            if (e.channel < 0) continue;
            trackSetAppend(state, e.channel, static_cast<std::int16_t>(e.value), static_cast<std::uint32_t>(e.time));
            last[e.channel] = e.value;
            seen[e.channel] = true;
        }
        for (int k = 0; k < 28; ++k) {
            if (!seen[k]) {
                last[k] = kKlattDefaultFrame[KlattParamIndex(parameterTrackNames[k])];
                trackSetAppend(state, k, static_cast<std::int16_t>(last[k]), 0);
            }
            trackSetAppend(state, k, static_cast<std::int16_t>(last[k]), static_cast<std::uint32_t>(end));
        }
        // Steps end at every multiple of the step and at every mark, so that each mark is queued at its time.
        std::vector<long> bounds;
        for (long t = stepMs; t < end; t += stepMs) bounds.push_back(t);
        for (const Event& e : events)
            if (e.channel < 0 && e.time > 0 && e.time < end) bounds.push_back(e.time);
        bounds.push_back(end);
        std::sort(bounds.begin(), bounds.end());
        bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
        std::size_t nextMark = 0;
        auto queueMarks = [&](long upTo) {
            for (; nextMark < events.size(); ++nextMark) {
                const Event& e = events[nextMark];
                if (e.time > upTo) break;
                if (e.channel < 0) synthOutputQueueIndex(state, static_cast<std::uint32_t>(e.value), 0);
            }
        };
        queueMarks(0);
        long from = 0;
        for (long to : bounds) {
            const bool last = to == end;
            if (synthOutputSpeakPairs(state, from, to, last ? 0 : end, 0, static_cast<std::int16_t>(rate), 5, 5, 0, 0,
                                      0, 0, 100, nullptr, 0) != 0) {
                status = fail("synthesis failed at " + std::to_string(from) + " ms");
                break;
            }
            queueMarks(to);
            from = to;
        }
        synthOutputFlushIndexes(state);
        if (status == 0 && !tts::synth::writeWav16(files[1], static_cast<std::int32_t>(rate), out.samples))
            status = fail(files[1] + ": cannot be written");
    }
    ruleStateFree(state);
    return status;
}
