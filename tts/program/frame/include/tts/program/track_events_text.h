// Timed parameter-track events as text, one a line: the input of the klatttracks tool.
//
//   NAME TIME_MS VALUE    NAME one of the 28 parameter tracks (any case), or "mark" for an index mark
//   # ...                 a comment, to the line's end; blank lines are skipped
// TIME_MS is 0 to kTrackEventMaxMs; a track's VALUE is a signed 16-bit number, a mark's 0 to 0xFFFFFFFF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tts::program {

// One event: a value of track `channel` (0..27, the order of parameterTrackNames), or a mark (channel -1).
struct TrackEvent {
    int channel;
    long time;  // ms
    long value;
};

constexpr long kTrackEventMaxMs = 600000;

// Appends the events of `text` to `events` in the order written. On a malformed line returns false with
// `error` naming it as "SOURCE:LINE: what" (the events before it stay appended).
bool parseTrackEvents(std::string_view text, const std::string& source, std::vector<TrackEvent>* events,
                      std::string* error);

}  // namespace tts::program
