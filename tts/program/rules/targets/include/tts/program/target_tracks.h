// Appending events to the 28 parameter tracks, for every rule module that writes them (the target rules and
// the pitch rules' F0 points).
#pragma once

#include <cstdint>

#include "tts/runtime/rule_types.h"

namespace tts::program::timing {

// track_append: the value at t1, and again at t2 when t2 differs. An event earlier than the channel's last
// time is refused by the track and lost; the refusal is counted in tsv::dropped_track_events.
void track_append(RuleState* s, int channel, std::int32_t value, std::int32_t t1, std::int32_t t2);
// track_append_point: one event (the kind and position of the rule form carry nothing to the track).
void track_append_point(RuleState* s, int channel, std::int32_t value, std::int32_t time);
// Writes the formant, bandwidth, nasal and source tracks of the current phone from the target variables;
// the last statement of every target driver.
void formant_tracks_write(RuleState* s);

}  // namespace tts::program::timing
