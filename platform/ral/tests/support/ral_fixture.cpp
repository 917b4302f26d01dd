// Shared helpers of the ral tests.
#include "ral_fixture.h"

#include <cctype>
#include <mutex>

namespace ral_test {
namespace {

// Records the trace lines of the layer for the tests and checks that each test leaves no thread or
// handle behind. The sink recordLine strips the time stamp and appends to gLines, and
// capturedLines hands the tests a copy. Tasks may write lines while the test thread reads or
// clears them, so every access to gLines holds gLinesLock. The wrappers at the end run one call
// each on a fresh block.
std::mutex gLinesLock;
std::vector<CapturedLine> gLines;

// Checks and removes the "<lower-case hex tick count> " stamp.
template<class S> S withoutStamp(const S& line)
{
    // Takes at most 8 hex digits and then one blank: "1a2f Hello " becomes "Hello ". A bad stamp
    // fails the test but does not stop it, so the result must stay valid: a line that ends within
    // the digits gives an empty string.
    std::size_t i = 0;
    while (i < line.size() && i < 8 && ((line[i] >= '0' && line[i] <= '9') || (line[i] >= 'a' && line[i] <= 'f'))) ++i;
    EXPECT_GT(i, 0u) << "no time stamp";
    EXPECT_TRUE(i < line.size() && line[i] == ' ') << "no blank after the time stamp";
    return i < line.size() ? line.substr(i + 1) : S();
}

int recordLine(std::int32_t type, const void* line, std::uintptr_t user)
{
    CapturedLine c{type, {}, {}, user};
    // Type 1 is the only UTF-16 form; every other type is read as an 8-bit string.
    if (type == 1) {
        c.wide = withoutStamp(std::u16string(static_cast<const char16_t*>(line)));
    } else {
        c.text = withoutStamp(std::string(static_cast<const char*>(line)));
    }
    std::lock_guard<std::mutex> lk(gLinesLock);
    gLines.push_back(std::move(c));
    return 99;  // ignored by the layer
}

}  // namespace

// Taken before the test body runs, as the level to which TearDown expects both counts to return.
void RalFixture::SetUp()
{
    handles_ = ceTestOpenHandleCount();
    threads_ = ceTestRunningThreadCount();
}

void RalFixture::TearDown()
{
    // Faults go first, so that one no call has met can't hit the cleanup or the next test.
    ceTestClearFaults();
    resetTrace();
    // Ending tasks close their own handles a moment after their function returns.
    for (int i = 0; i < 500 && (ceTestRunningThreadCount() != threads_ || ceTestOpenHandleCount() != handles_); ++i) {
        Sleep(10);
    }
    EXPECT_EQ(ceTestRunningThreadCount(), threads_) << "a thread was left running";
    EXPECT_EQ(ceTestOpenHandleCount(), handles_) << "a handle was left open";
}

void captureTrace(std::uintptr_t userWord)
{
    {
        // The lock is released before the sink is set, so no call into the layer is made while
        // holding a lock that the sink itself needs.
        std::lock_guard<std::mutex> lk(gLinesLock);
        gLines.clear();
    }
    ralTraceSinkSet(recordLine, userWord);
}

std::vector<CapturedLine> capturedLines()
{
    std::lock_guard<std::mutex> lk(gLinesLock);
    return gLines;
}

void resetTrace()
{
    // The sink is removed before the lines are cleared, so later trace calls add nothing to the
    // emptied list.
    ralTraceSinkSet(nullptr, 0);
    for (std::int32_t c = 0; c < RAL_TRACE_CHANNELS; ++c) ralTraceLevelSet(c, 0);
    std::lock_guard<std::mutex> lk(gLinesLock);
    gLines.clear();
}

// The new id comes back in p2 here, in p3 for counting semaphores and in p1 for mutexes. A failed
// creation is reported but does not stop the test.
RalWord binaryCreate(RalWord initial)
{
    RalParmBlock pb{};
    pb.p1 = initial;
    EXPECT_EQ(ralBinarySemaphoreCreate(&pb), RALRC_SUCCESS);
    return pb.p2;
}

RalWord countingCreate(RalWord initial, RalWord maximum)
{
    RalParmBlock pb{};
    pb.p1 = initial;
    pb.p2 = maximum;
    EXPECT_EQ(ralCountingSemaphoreCreate(&pb), RALRC_SUCCESS);
    return pb.p3;
}

RalWord mutexCreate()
{
    RalParmBlock pb{};
    EXPECT_EQ(ralMutexSemaphoreCreate(&pb), RALRC_SUCCESS);
    return pb.p1;
}

namespace {
// The block is dropped after the call, so only the return code survives; tests that check osCall
// or osResult use blocks of their own.
RALRC call1(RALRC (*f)(RalParmBlock*), RalWord p1, RalWord p2 = 0)
{
    RalParmBlock pb{};
    pb.p1 = p1;
    pb.p2 = p2;
    return f(&pb);
}
}  // namespace

RALRC binaryDelete(RalWord id) { return call1(ralBinarySemaphoreDelete, id); }
RALRC countingDelete(RalWord id) { return call1(ralCountingSemaphoreDelete, id); }
RALRC mutexDelete(RalWord id) { return call1(ralMutexSemaphoreDelete, id); }
RALRC binaryTest(RalWord id, RalWord ms) { return call1(ralBinarySemaphoreTest, id, ms); }
RALRC countingTest(RalWord id, RalWord ms) { return call1(ralCountingSemaphoreTest, id, ms); }
RALRC countingSignal(RalWord id) { return call1(ralCountingSemaphoreSignal, id); }
RALRC mutexTest(RalWord id, RalWord ms) { return call1(ralMutexSemaphoreTest, id, ms); }
RALRC mutexSignal(RalWord id) { return call1(ralMutexSemaphoreSignal, id); }

}  // namespace ral_test
