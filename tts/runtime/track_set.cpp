// Timed parameter tracks: the channel set of the synthesis output block, its rings and the event coding.
#include "tts/runtime/track_set.h"

#include <strings.h>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tts/runtime/synth_output_services.h"

namespace {

// Largest ring the 16-bit indexes can address; a ring never grows past it.
constexpr std::uint32_t kMaxCapacity = 65535;

// Null covers both missing output fields and a set that trackSetInit has not made yet, so callers
// need one check.
TrackSet* setOf(RuleState* state)
{
    SynthOutputRuntimeFields* f = rtSynthOutputFields(state);
    return f ? f->tracks : nullptr;
}

// Gives null for a missing set, for a set without channels and for an index outside 0 to count -
// 1. Callers turn that null into their own failure value.
TrackChannel* channelOf(RuleState* state, std::int32_t channel)
{
    TrackSet* set = setOf(state);
    if (!set || !set->channels || channel < 0 || channel >= set->count) return nullptr;
    return &set->channels[channel];
}

// Equal indexes mean an empty ring, so a ring at rest holds at most capacity - 1 entries. Wrapped
// example: capacity 8, read 6, write 2 gives 8 - 6 + 2 = 4.
std::uint32_t used(const TrackRing& r)
{
    if (!r.entries) return 0;
    return r.write >= r.read ? r.write - r.read : r.capacity - r.read + r.write;
}

// A failed allocation leaves entries null and capacity 0, which the other helpers treat as an
// empty ring.
bool ringMake(TrackRing& r, std::uint16_t capacity)
{
    r.entries = static_cast<std::uint32_t*>(std::calloc(capacity, sizeof(std::uint32_t)));
    r.capacity = r.entries ? capacity : 0;
    r.read = r.write = 0;
    return r.entries != nullptr;
}

// Moves the held entries to the start of a new buffer of `capacity` (count entries, in order).
bool ringMove(TrackRing& r, std::uint32_t capacity, std::uint32_t count)
{
    // The old buffer is released after the copy, so a failed allocation leaves the ring as it was.
    auto* fresh = static_cast<std::uint32_t*>(std::malloc(capacity * sizeof(std::uint32_t)));
    if (!fresh) return false;
    // The wrap uses the old capacity, so this loop must run before r.capacity changes.
    for (std::uint32_t i = 0; i < count; ++i) fresh[i] = r.entries[(r.read + i) % r.capacity];
    std::free(r.entries);
    r.entries = fresh;
    r.capacity = static_cast<std::uint16_t>(capacity);
    r.read = 0;
    r.write = static_cast<std::uint16_t>(count % capacity);
    return true;
}

// The index after i in a ring of `capacity` entries (i < capacity): a compare, not a division.
std::uint16_t ringNext(std::uint32_t i, std::uint32_t capacity)
{
    return static_cast<std::uint16_t>(i + 1u == capacity ? 0u : i + 1u);
}

// Stores first and checks for a full ring afterwards, because write meeting read would otherwise
// look like an empty ring. False means that the entry was not kept.
bool ringPush(TrackRing& r, std::uint32_t entry)
{
    // Retries the allocation for a ring whose buffer could not be made earlier.
    if (!r.entries && !ringMake(r, r.minimum)) return false;
    const std::uint16_t at = r.write;
    r.entries[at] = entry;
    r.write = ringNext(at, r.capacity);
    if (r.write != r.read) return true;
    // Full: double, entries in order from 0.
    const std::uint32_t old = r.capacity;
    // With capacity 8 and 7 entries held, the next one fills the last slot and write meets read;
    // the 8 entries then move to a buffer of 16 with write at 8. If growth is impossible, putting
    // write back drops the new entry and keeps the older ones.
    if (old * 2u > kMaxCapacity || !ringMove(r, old * 2u, old)) {
        r.write = at;
        return false;
    }
    r.write = static_cast<std::uint16_t>(old);
    return true;
}

// Takes the oldest entry; on an empty ring *entry stays untouched.
bool ringPop(TrackRing& r, std::uint32_t* entry)
{
    if (!r.entries || r.read == r.write) return false;
    *entry = r.entries[r.read];
    r.read = ringNext(r.read, r.capacity);
    const std::uint32_t count = used(r);
    // The count must be strictly below the halved capacity. Going from 16 to 8 with 7 entries
    // leaves write at 7, but 8 entries would wrap write to 0 and make the ring look empty.
    if (r.capacity > r.minimum && count < r.capacity / 2u) ringMove(r, r.capacity / 2u, count);  // may keep it
    return true;
}

// Drops the held entries and returns to the minimum capacity. If the new buffer cannot be made,
// the ring reads as empty and the next push tries again.
void ringReset(TrackRing& r)
{
    std::free(r.entries);
    r.entries = nullptr;
    ringMake(r, r.minimum);
}

// An event has its time delta in the low half and its value in the high half: delta 5 with value
// -1 gives 0xFFFF0005.
std::uint32_t entryOf(std::uint16_t low, std::uint16_t high) { return low | (std::uint32_t{high} << 16); }

}  // namespace

// Has to run before trackSetCreate, which needs the set to exist. A repeated call keeps the
// present set; -2 reports a failed allocation.
int trackSetInit(RuleState* state)
{
    SynthOutputRuntimeFields* f = rtSynthOutputFields(state);
    if (!f) return 0;
    if (f->tracks) return 0;
    f->tracks = new (std::nothrow) TrackSet{};
    return f->tracks ? 0 : -2;
}

// Returns 1 when the channels were made, otherwise 0. Existing channels are not replaced, and n is
// limited to 32767 because count is a signed 16-bit number.
int trackSetCreate(RuleState* state, std::int32_t n)
{
    TrackSet* set = setOf(state);
    if (!set || n < 1 || n > 32767 || set->channels) return 0;
    auto* channels = new (std::nothrow) TrackChannel[static_cast<std::size_t>(n)]{};
    if (!channels) return 0;
    for (std::int32_t i = 0; i < n; ++i) {
        channels[i].ring.minimum = kTrackRingMinimum;
        if (!ringMake(channels[i].ring, kTrackRingMinimum)) {
            // Rings before i own buffers that must be freed by hand; ring i has none, since its
            // allocation just failed.
            for (std::int32_t j = 0; j < i; ++j) std::free(channels[j].ring.entries);
            delete[] channels;
            return 0;
        }
    }
    set->channels = channels;
    set->count = static_cast<std::int16_t>(n);
    set->named = 0;
    return 1;
}

// Names go to channels in call order; expected does not choose the channel, it is compared with
// the index just named. A first call with expected 1 names channel 0, returns 0, and the next call
// names channel 1.
int trackSetName(RuleState* state, std::int32_t expected, const char* name)
{
    TrackSet* set = setOf(state);
    if (!set || !set->channels || set->named >= set->count || !name) return 0;
    TrackChannel& c = set->channels[set->named];
    const std::size_t n = std::strlen(name) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (!copy) return 0;
    std::memcpy(copy, name, n);
    std::free(c.name);
    c.name = copy;
    return set->named++ == expected ? 1 : 0;
}

// Returns 0 when the event is stored, 1 when it is refused. Times may repeat, giving delta 0, but
// may not go backwards, since a delta is unsigned.
int trackSetAppend(RuleState* state, std::int32_t channel, std::int16_t value, std::uint32_t time)
{
    TrackChannel* c = channelOf(state, channel);
    if (!c || time < c->lastAppend) return 1;
    const std::uint32_t d = time - c->lastAppend;
    const auto v = static_cast<std::uint16_t>(value);
    // A delta of kTrackEscape or more cannot share the low half with the marker, so such an event
    // takes two entries: marker with value, then the absolute time.
    if (d < kTrackEscape) {
        if (!ringPush(c->ring, entryOf(static_cast<std::uint16_t>(d), v))) return 1;
        c->lastAppend = time;
        return 0;
    }
    const bool first = ringPush(c->ring, entryOf(kTrackEscape, v));
    c->lastAppend = time;
    if (!first) return 1;
    // The upper half of the time goes into the low bits: time 0x00012345 is stored as 0x23450001.
    // trackSetNextEvent swaps the halves back.
    if (ringPush(c->ring, entryOf(static_cast<std::uint16_t>(time >> 16), static_cast<std::uint16_t>(time)))) {
        return 0;
    }
    // The escape alone would read back as an event without its time: take it back.
    c->ring.write = static_cast<std::uint16_t>((c->ring.write + c->ring.capacity - 1u) % c->ring.capacity);
    return 1;
}

// Stores the same value at both ends of the span. If the second append is refused, for instance
// because end lies before start, the first event stays in the ring.
int trackSetAppendSpan(RuleState* state, std::int32_t channel, std::int16_t value, std::uint32_t start,
                       std::uint32_t end)
{
    if (trackSetAppend(state, channel, value, start) != 0) return 1;
    return trackSetAppend(state, channel, value, end);
}

// Empties the rings but keeps the channels and their names.
int trackSetReset(RuleState* state)
{
    TrackSet* set = setOf(state);
    if (!set || !set->channels) return 0;
    const std::uint32_t base = static_cast<std::uint32_t>(rtSynthOutputFields(state)->timeBase);
    for (std::int16_t i = 0; i < set->count; ++i) {
        TrackChannel& c = set->channels[i];
        ringReset(c.ring);
        // The next append measures its delta from the time base and is refused if it lies earlier.
        c.lastAppend = base;
        c.lastRead = 0;
    }
    return 0;
}

// Ignores case and returns the lowest matching index, or -1. Channels without a name are skipped,
// since strcasecmp needs two strings.
int trackSetFind(RuleState* state, const char* name)
{
    TrackSet* set = setOf(state);
    if (!set || !set->channels || !name) return -1;
    for (std::int16_t i = 0; i < set->count; ++i) {
        const char* n = set->channels[i].name;
        if (n && strcasecmp(n, name) == 0) return i;
    }
    return -1;
}

// Removes the oldest event and rebuilds its time from the running lastRead. Returns 0 when there
// is no event to give.
int trackSetNextEvent(RuleState* state, std::int32_t channel, std::uint32_t* time, std::int16_t* value)
{
    TrackChannel* c = channelOf(state, channel);
    std::uint32_t e = 0;
    if (!c || !ringPop(c->ring, &e)) return 0;
    const auto low = static_cast<std::uint16_t>(e);
    *value = static_cast<std::int16_t>(e >> 16);
    if (low == kTrackEscape) {
        std::uint32_t t = 0;
        if (!ringPop(c->ring, &t)) return 0;
        // Later deltas count from this absolute time, matching lastAppend on the writing side.
        c->lastRead = (t & 0xFFFFu) * 65536u + (t >> 16);
    } else {
        c->lastRead += low;
    }
    *time = c->lastRead;
    return 1;
}

// The channel is cut to a signed 16-bit number, so 0xFFFF becomes -1 and channelOf refuses it.
int trackSetReadEvent(RuleState* state, std::uint32_t channel, std::uint32_t* time, std::int16_t* value)
{
    return trackSetNextEvent(state, static_cast<std::int16_t>(channel), time, value);
}

// A result of 0 can also mean that the channel does not exist.
std::uint32_t trackSetLastTime(RuleState* state, std::int32_t channel)
{
    TrackChannel* c = channelOf(state, channel);
    return c ? c->lastAppend : 0;
}

std::int32_t trackSetChannelCount(RuleState* state)
{
    TrackSet* set = setOf(state);
    return set ? set->count : 0;
}

// Frees ring buffers and names before the channel array that points to them. Clearing the field
// makes a second call harmless and lets trackSetInit build a new set.
void trackSetFree(RuleState* state)
{
    SynthOutputRuntimeFields* f = rtSynthOutputFields(state);
    if (!f || !f->tracks) return;
    TrackSet* set = f->tracks;
    for (std::int16_t i = 0; set->channels && i < set->count; ++i) {
        std::free(set->channels[i].ring.entries);
        std::free(set->channels[i].name);
    }
    delete[] set->channels;
    delete set;
    f->tracks = nullptr;
}

// Counts ring entries, not events: an event with an escaped time counts as two.
std::uint32_t trackSetEntryCount(RuleState* state, std::int32_t channel)
{
    TrackChannel* c = channelOf(state, channel);
    return c ? used(c->ring) : 0;
}

std::uint32_t trackSetCapacity(RuleState* state, std::int32_t channel)
{
    TrackChannel* c = channelOf(state, channel);
    return c ? c->ring.capacity : 0;
}
