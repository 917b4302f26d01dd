// Test bench of the timing and target rules: a started program state, phones laid out on the phone and Ms
// streams as the earlier rules leave them, the voice token in force, and dumps of the parameter tracks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/frame_fixture.h"
#include "tts/program/timing_variables.h"

namespace targetstest {

// One piece of the phone stream: a phone of the inventory with its Ms duration, or (phone "") an empty phone
// position (a transition slot) with its Ms duration; ms -1 gives the piece no Ms token of its own.
struct Piece {
    std::string phone;
    int ms;
};

class TargetBench : public frametest::FrameTest {
protected:
    void SetUp() override;

    // Clears every stream and lays the pieces out; every mark passes the phone and Ms streams. Returns the
    // marks: marks[i] before piece i, marks.back() the end mark.
    std::vector<SyncMark*> lay(const std::vector<Piece>& pieces);
    // Links stream st through the marks at the given indexes of the last lay() (begin and end included
    // implicitly) with one token per gap, named 1, 2, ...
    void linkStream(std::uint32_t st, const std::vector<int>& indexes);
    // A phone token's field.
    void setPhoneField(int piece, std::uint32_t field, std::int32_t value);
    // Lays out phones of 60 ms each (or the given durations) with an empty transition slot between each two:
    // phone k lies between marks[2k] and marks[2k + 1].
    void layPhonesWithSlots(const std::vector<std::string>& phones, const std::vector<int>& ms);
    // Makes phone k the current one: its bounds, its time origin, the target time window, its targets reset.
    void makePhoneCurrent(int k);
    // "F1 a/b F2 a/b ...": the start and end targets of the formants named.
    std::string formants(int upto = 3);

    // The voice token in force (voice_setting and voice_long_setting): vocal tract, head size, gain,
    // breathiness, sample rate.
    void setVoice(int vocalTract, int headSize, int gain = 100, int breathi = 0, int rate = 11025, int diplo = 0);

    std::int16_t& sv(int k) { return tts::program::shortValue(state, k); }
    std::int32_t& lv(int k) { return tts::program::longValue(state, k); }
    void setPointer(int k, SyncMark* m) { tts::program::pointerValue(state, k) = m; }

    // "v@t v@t ...": the events of a channel since the last reset.
    std::string track(int channel);
    void resetTracks();

    std::vector<SyncMark*> marks;
};

std::int32_t phoneCode(const char* name);

}  // namespace targetstest
