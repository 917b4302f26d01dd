// Search for the nearest sync mark of a stream in one direction.
#include <vector>

#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace {

SyncMark* neighborMark(RuleState* state, SyncMark* m, std::uint32_t t, int forward)
{
    return forward ? rtNextMark(state, m, t) : rtPrevMark(m, t);
}

bool scratch(SyncMark* m) { return (markOrderFlagsWord(m) & kSearchScratchBit) != 0; }
void setScratch(SyncMark* m) { markOrderFlagsWord(m) |= kSearchScratchBit; }
void clearScratch(SyncMark* m) { markOrderFlagsWord(m) &= ~kSearchScratchBit; }

// Marks reachable from `start` along any stream in the direction; marks passed by s are candidates and are not
// looked beyond. Of several candidates, the one no other candidate lies before (walking s back) is the nearest.
SyncMark* searchByStreams(RuleState* state, SyncMark* start, std::uint32_t s, int forward)
{
    const std::uint32_t n = streamCountWords();
    // The lists of one search, kept by the thread with their room for the next one (a search calls no other).
    thread_local std::vector<SyncMark*> work, visited, candidates;
    work.assign(1, start);
    visited.assign(1, start);
    candidates.clear();
    setScratch(start);
    while (!work.empty()) {
        SyncMark* m = work.back();
        work.pop_back();
        if (markPasses(m, s)) {
            candidates.push_back(m);
            continue;
        }
        for (std::uint32_t t = 0; t < n; ++t) {
            if (!markPasses(m, t)) continue;
            SyncMark* next = neighborMark(state, m, t, forward);
            if (next && !scratch(next)) {
                setScratch(next);
                visited.push_back(next);
                work.push_back(next);
            }
        }
    }
    SyncMark* result = nullptr;
    if (candidates.size() == 1) {
        result = candidates[0];
    } else if (candidates.size() > 1) {
        SyncMark* begin = state->structure->begin;
        SyncMark* end = state->structure->end;
        // Scratch bit now marks the candidates only.
        for (SyncMark* m : visited) clearScratch(m);
        visited.clear();
        for (SyncMark* c : candidates) setScratch(c);
        for (SyncMark* c : candidates) {
            bool dropped = false;
            for (SyncMark* x = neighborMark(state, c, s, !forward); x; x = neighborMark(state, x, s, !forward)) {
                if (scratch(x)) {
                    dropped = true;
                    break;
                }
                if (x == begin || x == end) break;
            }
            if (!dropped) {
                result = c;
                break;
            }
        }
        for (SyncMark* c : candidates) clearScratch(c);
    }
    for (SyncMark* m : visited) clearScratch(m);
    return result;
}

}  // namespace

void* rtNearestMarkOfStream(RuleState* state, int backward, int search, SyncMark* mark, std::uint32_t s)
{
    if (!mark) return nullptr;
    const int forward = backward ? 0 : 1;
    if (!search) return markLink(mark, s, forward);
    if (state->control->markOrderFlag && !rtIsUnordered(mark) && !rtStreamHasFlag(state, s)) {
        for (SyncMark* m = mark; m; m = forward ? markNextInOrder(m) : markPrevInOrder(m)) {
            if (markPasses(m, s) && !rtIsUnordered(m)) return m;
        }
        return nullptr;
    }
    return searchByStreams(state, mark, s, forward);
}
