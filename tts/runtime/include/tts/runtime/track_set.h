// Timed parameter tracks: named channels of (time, value) events, each kept in a growable ring of 32-bit entries.
//
// Event coding on a channel (d = t - last append time, unsigned):
//   d < 65535:  one entry  [low half d | high half v]
//   otherwise:  two entries [low 65535 | high v] [low t >> 16 | high t & 0xFFFF]
//   e.g. t = 65541 after a reset with time base 0, v = 7:  [FFFF | 0007] [0001 | 0005]
#pragma once

#include <cstdint>

#include "tts/runtime/rule_types.h"

constexpr std::uint16_t kTrackRingMinimum = 300;
constexpr std::uint16_t kTrackEscape = 65535;

// Empty when there is no buffer or read == write; capacity >= minimum; read, write < capacity.
struct TrackRing {
    std::uint32_t* entries;
    std::uint16_t capacity;
    std::uint16_t read;
    std::uint16_t write;
    std::uint16_t minimum;
};

struct TrackChannel {
    TrackRing ring;
    char* name;  // owned; none until named
    std::uint32_t lastAppend;  // base of the append side
    std::uint32_t lastRead;  // base of the read side
};

struct TrackSet {
    TrackChannel* channels;
    std::int16_t count;
    std::int16_t named;
};

// Results: 0 success, 1 failure, unless said otherwise. Channel numbers outside 0..count - 1 fail (1, or 0 for
// the reads), as does any call on an engine without tracks.
int trackSetInit(RuleState* state);
int trackSetCreate(RuleState* state, std::int32_t n);  // 1 made, 0 not
int trackSetName(RuleState* state, std::int32_t expected, const char* name);  // 1 when the index was expected
int trackSetAppend(RuleState* state, std::int32_t channel, std::int16_t value, std::uint32_t time);
int trackSetAppendSpan(RuleState* state, std::int32_t channel, std::int16_t value, std::uint32_t start,
                       std::uint32_t end);
int trackSetReset(RuleState* state);
int trackSetFind(RuleState* state, const char* name);  // index, or -1
// The next event: 1 taken, 0 none.
int trackSetNextEvent(RuleState* state, std::int32_t channel, std::uint32_t* time, std::int16_t* value);
int trackSetReadEvent(RuleState* state, std::uint32_t channel, std::uint32_t* time, std::int16_t* value);
std::uint32_t trackSetLastTime(RuleState* state, std::int32_t channel);
std::int32_t trackSetChannelCount(RuleState* state);
void trackSetFree(RuleState* state);

// Entries held by a channel's ring and its capacity (for inspection).
std::uint32_t trackSetEntryCount(RuleState* state, std::int32_t channel);
std::uint32_t trackSetCapacity(RuleState* state, std::int32_t channel);
