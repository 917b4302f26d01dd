// Parameter-track events as text: the lines klatttracks reads, their ranges and where a fault is reported.
#include "tts/program/track_events_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tts::program::parseTrackEvents;
using tts::program::TrackEvent;

// The events as "channel@time=value" words, or the error.
std::string dumpEvents(const std::string& text)
{
    std::vector<TrackEvent> events;
    std::string error;
    // "t" is the source name that opens each message, as in "t:2:". On a fault the message alone
    // is returned, without any events read before it.
    if (!parseTrackEvents(text, "t", &events, &error)) return "error: " + error;
    std::string out;
    for (const TrackEvent& e : events)
        out += (out.empty() ? "" : " ") + std::to_string(e.channel) + "@" + std::to_string(e.time) + "=" +
            std::to_string(e.value);
    // No events give an empty string, which is what the empty text row expects.
    return out;
}

// Each row compares the whole output string, so order, channel numbers and message wording are all
// fixed by it.
TEST(TrackEventsText, LinesRangesAndFaults)
{
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // Both ends of the time range, 0 and 600000, are accepted. Track values are signed 16-bit,
    // while a mark takes 0 to 4294967295 and is shown as channel -1. Faults carry the number of
    // the line at fault: in "F0 0 1\nF0 0\n" the second line lacks its value, hence "t:2:".
    const Case cases[] = {
        {"tracks in any case, in the order written", "F0 0 1200\nf1 10 700\nab 5 -3\n", "0@0=1200 1@10=700 27@5=-3"},
        {"comments and blank lines", "# x\n\n  F0 0 1 # y\n\t\n", "0@0=1"},
        {"marks", "mark 0 4294967295\nMARK 600000 0", "-1@0=4294967295 -1@600000=0"},
        {"empty text", "", ""},
        {"the ends of the ranges", "F0 600000 -32768\nF0 0 32767", "0@600000=-32768 0@0=32767"},
        {"a missing value", "F0 0 1\nF0 0\n", "error: t:2: expected NAME TIME_MS VALUE"},
        {"an extra word", "F0 0 1 2", "error: t:1: expected NAME TIME_MS VALUE"},
        {"beyond ten minutes", "F0 600001 1", "error: t:1: time '600001' is not 0 to 600000 ms"},
        {"a negative time", "F0 -1 1", "error: t:1: time '-1' is not 0 to 600000 ms"},
        {"a value beyond 16 bits", "F0 0 32768", "error: t:1: bad value '32768'"},
        {"a negative mark", "mark 0 -1", "error: t:1: bad value '-1'"},
        {"not a number", "F0 1x 1", "error: t:1: time '1x' is not 0 to 600000 ms"},
        {"an unknown track", "Q9 0 1", "error: t:1: unknown track 'Q9'"},
        {"a name with bytes above ASCII", "F\xC3\xB6 0 1", "error: t:1: unknown track 'F\xC3\xB6'"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message; EXPECT_EQ then lets the remaining rows run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dumpEvents(c.text), c.expected);
    }
}

}  // namespace
