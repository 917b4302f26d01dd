// Test fixture: a started run of the test program, with helpers that build and show stream contents.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stream_fixture.h"
#include "structure_checker.h"
#include "test_program.h"

namespace testprog {

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TestProgramState* prog() { return program(state); }
    SyncMark* begin() { return state->structure->begin; }
    SyncMark* end() { return state->structure->end; }

    // Fills stream s (which must be empty) with one token per value and returns its marks, begin to end.
    std::vector<SyncMark*> build(std::uint32_t s, const std::vector<int>& names);
    // "| 20 | 20 |": marks as "|", tokens as their name value, from begin to end of stream s.
    std::string dump(std::uint32_t s);
    // Name value of the token right after mark m in stream s.
    int nameAfter(SyncMark* m, std::uint32_t s);

    WindowPointer pointerAt(SyncMark* m, std::uint32_t s, std::int32_t offset = 0, bool pending = false);

    RuleState* state = nullptr;
};

using streamtest::tokenName;

}  // namespace testprog
