// Shared helpers of the ral tests: a fixture that clears injected faults and trace state and checks that no
// handle is left open, and small wrappers that create and delete objects with blocks of their own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ce/kernel.h"
#include "ce/kernel_test.h"
#include "ral/ral.h"

namespace ral_test {

using Clock = std::chrono::steady_clock;

inline long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class RalFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::size_t handles_ = 0;
    std::size_t threads_ = 0;
};

// Lines delivered to the test sink, with the time stamp ("<hex> ") taken off and checked.
struct CapturedLine {
    std::int32_t type;
    std::string text;  // 8-bit lines
    std::u16string wide;  // UTF-16 lines
    std::uintptr_t user;
};

// Registers a sink that records every line; unregistered (and every level reset) by the fixture.
void captureTrace(std::uintptr_t userWord = 0);
std::vector<CapturedLine> capturedLines();
void resetTrace();

RalWord binaryCreate(RalWord initial);
RalWord countingCreate(RalWord initial, RalWord maximum);
RalWord mutexCreate();
RALRC binaryDelete(RalWord id);
RALRC countingDelete(RalWord id);
RALRC mutexDelete(RalWord id);
RALRC binaryTest(RalWord id, RalWord ms);
RALRC countingTest(RalWord id, RalWord ms);
RALRC countingSignal(RalWord id);
RALRC mutexTest(RalWord id, RalWord ms);
RALRC mutexSignal(RalWord id);

}  // namespace ral_test
