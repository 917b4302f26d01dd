// Fuzz target: the klatttracks tool's track-event text through its reader, every event checked for range.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tts/program/track_events_text.h"

// Parses the input as track-event text and aborts when a refusal's error lacks the source name or
// an event lies outside its ranges.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<tts::program::TrackEvent> events;
    std::string error;
    const bool ok = tts::program::parseTrackEvents(std::string_view(reinterpret_cast<const char*>(data), size),
                                                   "tracks", &events, &error);
    if (!ok && error.rfind("tracks:", 0) != 0) std::abort();
    for (const tts::program::TrackEvent& e : events) {
        if (e.channel < -1 || e.channel > 27 || e.time < 0 || e.time > tts::program::kTrackEventMaxMs) std::abort();
        // A channel from 0 takes a signed 16-bit value, channel -1 an unsigned 32-bit one: 40000
        // passes for -1 but aborts for 3.
        if (e.channel >= 0 ? e.value < -32768 || e.value > 32767 : e.value < 0 || e.value > 0xFFFFFFFFl) std::abort();
    }
    return 0;
}
