// Test fixture: a rule state of the program with a started run, and helpers that build and show streams.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stream_fixture.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_data.h"
#include "tts/runtime/runtime.h"

namespace frametest {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The data set the state is built from (the program's own unless a test overrides it).
    virtual const tts::program::RuleDataSet* dataSet() { return nullptr; }

    SyncMark* begin() { return state->structure->begin; }
    SyncMark* end() { return state->structure->end; }
    // Fills stream s (which must be empty) with one token per name and returns its marks, begin to end.
    std::vector<SyncMark*> build(std::uint32_t s, const std::vector<int>& names);
    // The inp tokens of a text, one per character (through the host map).
    std::vector<SyncMark*> buildText(const std::string& text);
    // "| 20 | 20 |": marks as "|", tokens as their name value, from begin to end of stream s.
    std::string dump(std::uint32_t s);
    // Sets pointer variable k to mark m.
    TypedValue* pointerTo(int k, SyncMark* m);

    RuleState* state = nullptr;
};

using streamtest::tokenName;

}  // namespace frametest
