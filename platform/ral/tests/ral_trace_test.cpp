// Trace printers and the layer's own trace lines: exact texts with a sink and raised levels, nothing
// without a sink or at level 0.
#include <cwchar>

#include "support/ral_fixture.h"

namespace {

using namespace ral_test;

// Checks which trace lines reach the sink and their exact text. A typical test installs the
// recording sink with captureTrace, raises a channel's level, makes calls and compares the
// recorded lines with a list in order. captureTrace also drops earlier lines but leaves the levels
// alone, so calling it again discards the lines of preparatory calls. The fixture removes the sink
// and sets the levels to 0 after each test, while gCalls must be zeroed by the test that uses it.
class RalTrace : public RalFixture {};

// Takes the 8-bit text only, so a UTF-16 line would show up as an empty string.
std::vector<std::string> texts()
{
    std::vector<std::string> out;
    for (const CapturedLine& l : capturedLines()) out.push_back(l.text);
    return out;
}

// A global, because a sink is a plain function pointer and can't carry a counter of its own.
int gCalls = 0;
int countingSink(std::int32_t, const void*, std::uintptr_t)
{
    ++gCalls;
    return 0;
}

TEST_F(RalTrace, NothingWithoutASink)
{
    // Raises every channel, so the missing sink is the only thing left that can silence the calls.
    for (std::int32_t c = 0; c < RAL_TRACE_CHANNELS; ++c) ralTraceLevelSet(c, 9);
    EXPECT_EQ(ralTrace(RAL_TRACE_RAL, "text %d\n", 1), 0);
    EXPECT_EQ(ralTraceT(1, RAL_TRACE_RAL, u"text\n"), 0);
    EXPECT_EQ(ralTraceT(3, RAL_TRACE_RAL, "text\n"), 0);  // no sink: not even the type is looked at
    EXPECT_EQ(ralTrace(RAL_TRACE_RAL, "%lc", static_cast<wint_t>(0x4e2d)), 0);  // nothing formatted
    RalParmBlock pb{};
    // The layer's own tracing takes the same path: with levels up and no sink, the call still
    // succeeds.
    EXPECT_EQ(ralTaskDelay(&pb), RALRC_SUCCESS);
}

TEST_F(RalTrace, LevelZeroSkipsEveryLine)
{
    captureTrace();
    RalParmBlock pb{};
    // 2 is not a valid initial state, so the creation fails, and even its error line must stay out
    // at level 0.
    pb.p1 = 2;
    ralBinarySemaphoreCreate(&pb);
    ralTaskDelay(&pb);
    ralTraceLevelSet(RAL_TRACE_EAL, 5);  // another channel's level does not count
    ralTaskDelay(&pb);
    EXPECT_TRUE(capturedLines().empty());
}

TEST_F(RalTrace, LineHasStampTextAndUserWord)
{
    captureTrace(0xBEEF);
    // Replaces the recording sink by one that sees the raw line, since the recorder strips the
    // stamp this test is about.
    ralTraceSinkSet(nullptr, 0);
    ralTraceSinkSet(
        [](std::int32_t type, const void* line, std::uintptr_t user) -> int {
            EXPECT_EQ(type, 0);
            EXPECT_EQ(user, 0xBEEFu);
            std::string s(static_cast<const char*>(line));
            // "<hex tick> Hello 42 " with the final newline turned into a blank.
            std::size_t blank = s.find(' ');
            EXPECT_NE(blank, std::string::npos);
            EXPECT_LE(blank, 8u);
            EXPECT_EQ(s.substr(blank + 1), "Hello 42 ");
            ++gCalls;
            return 0;
        },
        0xBEEF);
    gCalls = 0;
    // No level is raised in this test, yet the line arrives: a direct call of the printer does not
    // depend on the channel's level.
    EXPECT_EQ(ralTrace(RAL_TRACE_ESR, "Hello %d\n", 42), 0);
    EXPECT_EQ(gCalls, 1);
}

TEST_F(RalTrace, NewlinesAndCutting)
{
    captureTrace();
    ralTrace(0, "a\nb\n");
    ralTrace(0, "no newline");
    // 600 characters exceed the line limit, so the text has to be cut.
    ralTrace(0, "%s", std::string(600, 'x').c_str());
    auto lines = capturedLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "a\nb ");  // only a final newline is replaced
    EXPECT_EQ(lines[1].text, "no newline");
    // The whole line, stamp included, stays within 511 characters.
    std::size_t stamp = 511 - lines[2].text.size();
    EXPECT_GE(stamp, 2u);
    EXPECT_LE(stamp, 9u);
    EXPECT_EQ(lines[2].text, std::string(lines[2].text.size(), 'x'));
}

TEST_F(RalTrace, FormattingErrorReturnsSixWithoutCallingTheSink)
{
    ralTraceSinkSet(countingSink, 0);
    gCalls = 0;
    // A wide character with no 8-bit form in the C locale fails the narrow formatting.
    EXPECT_EQ(ralTrace(0, "%lc", static_cast<wint_t>(0x4e2d)), 6);
    // The typed printer refuses %n with the same code, and the sink is not called for it either.
    EXPECT_EQ(ralTraceT(1, 0, u"%n", nullptr), 6);
    EXPECT_EQ(gCalls, 0);
}

TEST_F(RalTrace, TypedPrinterFormatsInItsStringType)
{
    captureTrace(7);
    // Type 1 takes both the format and its %s argument as UTF-16; types 0 and 2 take 8-bit
    // strings.
    EXPECT_EQ(ralTraceT(1, RAL_TRACE_ESR, u"%s=%d\n", u"\u4e2d", 5), 0);
    // Types 0 and 2 treat newlines differently: type 0 replaces only one that ends the line, so
    // the inner newline here stays.
    EXPECT_EQ(ralTraceT(0, RAL_TRACE_ESR, "%s\nx\n", "a"), 0);
    EXPECT_EQ(ralTraceT(2, RAL_TRACE_ESR, "two\nlines"), 0);
    auto lines = capturedLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].type, 1);
    EXPECT_EQ(lines[0].wide, u"\u4e2d=5 ");
    EXPECT_EQ(lines[0].user, 7u);
    EXPECT_EQ(lines[1].type, 0);
    EXPECT_EQ(lines[1].text, "a\nx ");
    EXPECT_EQ(lines[2].type, 2);
    EXPECT_EQ(lines[2].text, "two lines");  // the last newline, wherever it is

    // Drops the three lines above and sets the user word back to 0.
    captureTrace();
    std::u16string longText(700, u'y');
    EXPECT_EQ(ralTraceT(1, 0, u"%s", longText.c_str()), 0);
    lines = capturedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].wide, std::u16string(lines[0].wide.size(), u'y'));
    // UTF-16 lines have a limit of 520 units, stamp included. With 2 to 9 units for stamp and
    // blank, 511 to 518 of the 700 y's remain.
    EXPECT_GE(lines[0].wide.size(), 520u - 9u);
    EXPECT_LE(lines[0].wide.size(), 520u - 2u);
}

TEST_F(RalTrace, UnknownStringTypeReturnsSevenWithoutCallingTheSink)
{
    ralTraceSinkSet(countingSink, 0);
    gCalls = 0;
    // Valid types are 0 to 2, so one value on each side is tried. Without a sink the same type 3
    // returns 0, so the sink is checked before the type.
    EXPECT_EQ(ralTraceT(3, RAL_TRACE_ESR, "x"), 7);
    EXPECT_EQ(ralTraceT(-1, RAL_TRACE_ESR, "x"), 7);
    EXPECT_EQ(gCalls, 0);
}

TEST_F(RalTrace, EntryExitAndParameterLinesOfACall)
{
    captureTrace();
    ralTraceLevelSet(RAL_TRACE_RAL, 5);
    RalWord id = binaryCreate(1);
    // Drops the lines written by the creation above; the level stays at 5.
    captureTrace();
    RalParmBlock pb{};
    pb.p1 = id;
    // A wait of 0 returns at once. The semaphore was created with 1, so the first test takes it
    // and the second, finding it taken, times out.
    pb.p2 = 0;
    EXPECT_EQ(ralBinarySemaphoreTest(&pb), RALRC_OBTAINED);
    EXPECT_EQ(ralBinarySemaphoreTest(&pb), RALRC_TIMEOUT);  // a time-out is a result: no error line
    std::string parms =
        "ralBinarySemaphoreTest() parms:\n\n  semaphore ID=" + std::to_string(id) + "\n  wait millisecs=0 ";
    std::vector<std::string> expect = {
        "ralBinarySemaphoreTest() entered ", parms, "ralBinarySemaphoreTest() exited with RC=10041 ",
        "ralBinarySemaphoreTest() entered ", parms, "ralBinarySemaphoreTest() exited with RC=10042 ",
    };
    EXPECT_EQ(texts(), expect);

    captureTrace();
    // At level 3 the entry and exit lines remain, but the parameter lines are gone.
    ralTraceLevelSet(RAL_TRACE_RAL, 3);
    RalParmBlock c{};
    c.p1 = 0;
    ASSERT_EQ(ralBinarySemaphoreCreate(&c), RALRC_SUCCESS);
    // This exit text ends without a blank, unlike the others, as there is no final newline to
    // replace.
    expect = {"ralBinarySemaphoreCreate() entered ",
              "ralBinarySemaphoreCreate() exited with:\n\n  RC=0\n  created semaphore ID=" + std::to_string(c.p2)};
    EXPECT_EQ(texts(), expect);
    // Deleted after the comparison, since these calls are traced too and would add lines.
    binaryDelete(c.p2);
    binaryDelete(id);
}

TEST_F(RalTrace, ErrorLinesAtLevelTwo)
{
    captureTrace();
    ralTraceLevelSet(RAL_TRACE_RAL, 2);
    RalParmBlock pb{};
    pb.p1 = 2;
    ralBinarySemaphoreCreate(&pb);
    // Cleared between calls, so that no result of one call becomes an argument of the next.
    pb = RalParmBlock{};
    pb.p1 = 12345;
    pb.p2 = 3;
    ralTaskPrioritySet(&pb);
    pb = RalParmBlock{};
    ralMemoryFree(&pb);
    pb = RalParmBlock{};
    // A size of 0 is refused. The call returns a pointer, so its line shows the null result as
    // RC=0 and the reason, 10021, apart from it.
    ralMemoryAllocate(&pb);
    // One injected fault gives three lines, from the inside out: the inner binary semaphore fails,
    // then the critical section built on it, then the counting semaphore, each with 10017.
    ceTestFailCall("CreateEvent", ERROR_NOT_ENOUGH_MEMORY);
    pb = RalParmBlock{};
    pb.p2 = 2;
    ralCountingSemaphoreCreate(&pb);
    std::vector<std::string> expect = {
        "ralBinarySemaphoreCreate() exited with error RC=10021 ",
        "ralTaskPrioritySet() exited with error RC=10049 ",
        "ralMemoryFree() exited with slRALRC=10019 ",
        "ralMemoryAllocate() exited with error RC=0  slRALRC=10021 ",
        "ralBinarySemaphoreCreate() exited with error RC=10017 ",
        "Ral Critical Section creation failed 10017 ",
        "ralCountingSemaphoreCreate() exited with error RC=10017 ",
    };
    EXPECT_EQ(texts(), expect);
}

TEST_F(RalTrace, MemoryAndEventTexts)
{
    captureTrace();
    ralTraceLevelSet(RAL_TRACE_RAL, 3);
    RalParmBlock pb{};
    pb.p1 = 8;
    void* block = ralMemoryAllocate(&pb);
    char hex[32];
    // The exit line of an allocation prints the block's address in hex as its RC, so the expected
    // text can only be built at run time.
    std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(block)));
    RalParmBlock f{};
    f.p1 = reinterpret_cast<RalWord>(block);
    ralMemoryFree(&f);
    RalEventRecord record{};
    // A guard that is already set is kept: the creation line below reports 9 as the semaphore id.
    record.guard = 9;
    RalParmBlock ev{};
    ev.p2 = reinterpret_cast<RalWord>(&record);
    ralEventCreate(&ev);
    std::string eventId = std::to_string(reinterpret_cast<RalWord>(record.event));
    // The memory-list guard is a binary semaphore of the layer: its test and signal are traced too.
    const std::vector<std::string> guard = {
        "ralBinarySemaphoreTest() entered ", "ralBinarySemaphoreTest() exited with RC=10041 ",
        "ralBinarySemaphoreSignal() entered ", "ralBinarySemaphoreSignal() exited with RC=0 "};
    std::vector<std::string> expect = {"ralMemoryAllocate() entered "};
    // Allocating and freeing both take and release the guard once, so the same four lines stand
    // between the entry and exit of each.
    expect.insert(expect.end(), guard.begin(), guard.end());
    expect.push_back(std::string("ralMemoryAllocate() exited with RC=") + hex + " ");
    expect.push_back("ralMemoryFree() entered ");
    expect.insert(expect.end(), guard.begin(), guard.end());
    std::vector<std::string> rest = {
        "ralMemoryFree() exited ",
        "ralEventCreate() entered ",
        "ralEventCreate() exited with:\n\n  RC=0\n  created event ID =" + eventId +
            "\n  created SyncSWMutex semaphore ID=9",
    };
    expect.insert(expect.end(), rest.begin(), rest.end());
    EXPECT_EQ(texts(), expect);

    captureTrace();
    ralTraceLevelSet(RAL_TRACE_RAL, 5);
    RalParmBlock w{};
    w.p1 = reinterpret_cast<RalWord>(&record);
    ralEventWait(&w);
    // The wait is expected to fail here, so it writes an error line as well as its exit line, both
    // with 10051.
    expect = {"ralEventWait() entered ",
              "ralEventWait() params:\n\n  event ID =" + eventId + "\n  SyncSWMutexID semaphore ID=9",
              "ralEventWait() exited with error RC=10051 ", "ralEventWait() exited with RC=10051 "};
    EXPECT_EQ(texts(), expect);
    // Silences the cleanup; the delete is still needed, or the fixture would find the event's
    // handle open.
    ralTraceLevelSet(RAL_TRACE_RAL, 0);
    RalParmBlock d{};
    d.p1 = reinterpret_cast<RalWord>(&record);
    ralEventDelete(&d);
}

// The lines of the task calls made on the calling thread (the task-list guard's own lines left out).
TEST_F(RalTrace, TaskCallTexts)
{
    auto taskLines = [] {
        std::vector<std::string> out;
        for (const std::string& t : texts()) {
            if (t.rfind("ralTask", 0) == 0) out.push_back(t);
        }
        return out;
    };
    captureTrace();
    ralTraceLevelSet(RAL_TRACE_RAL, 3);
    RalParmBlock pb{};
    EXPECT_EQ(ralTaskGetID(&pb), RALRC_SUCCESS);
    pb = RalParmBlock{};
    pb.p1 = 1;
    ralTaskDelay(&pb);
    // Returns to its caller, so it can be called on the test's own thread and the test goes on.
    ralTaskExit(&pb);
    pb = RalParmBlock{};
    pb.p1 = 12345;  // no such task
    pb.p2 = 3;
    EXPECT_EQ(ralTaskPrioritySet(&pb), RALRC_TASK_NOT_FOUND);
    EXPECT_EQ(ralTaskTerminate(&pb), RALRC_TASK_NOT_FOUND);
    const std::vector<std::string> atThree = {
        "ralTaskGetID() entered ",
        "ralTaskGetID() exited with RC=0 ",
        "ralTaskDelay() entered ",
        "ralTaskDelay() exited with RC=0 ",
        "ralTaskExit() entered ",
        "ralTaskExit() exited with RC=0 ",
        "ralTaskPrioritySet() entered ",
        "ralTaskPrioritySet() exited with error RC=10049 ",
        "ralTaskPrioritySet() exited with RC=10049 ",
        "ralTaskTerminate() entered ",
        "ralTaskTerminate() exited with error RC=10049 ",
        "ralTaskTerminate() exited with RC=10049 ",
    };
    EXPECT_EQ(taskLines(), atThree);

    // Level 2: the error lines only.
    captureTrace();
    ralTraceLevelSet(RAL_TRACE_RAL, 2);
    RalParmBlock id{};
    ralTaskGetID(&id);
    // The block still holds the unknown id 12345 and the valid priority 3, so this call fails,
    // while the ralTaskGetID before it succeeds and writes nothing at level 2.
    ralTaskPrioritySet(&pb);
    EXPECT_EQ(taskLines(), std::vector<std::string>{"ralTaskPrioritySet() exited with error RC=10049 "});

    // Level 5: the parameters come right after the entry line.
    captureTrace();
    ralTraceLevelSet(RAL_TRACE_RAL, 5);
    RalParmBlock delay{};
    delay.p1 = 1;
    ralTaskDelay(&delay);
    const std::vector<std::string> atFive = {"ralTaskDelay() entered ", "ralTaskDelay() parms:\n\n  wait millisecs=1 ",
                                             "ralTaskDelay() exited with RC=0 "};
    EXPECT_EQ(taskLines(), atFive);
}

TEST_F(RalTrace, RecursiveMutexCreateWritesOnlyTheMutexEntryLine)
{
    captureTrace();
    ralTraceLevelSet(RAL_TRACE_RAL, 5);
    // The block carries this variable's address, so it has to stay alive until the delete below.
    HANDLE word = nullptr;
    RalParmBlock pb{};
    pb.p1 = reinterpret_cast<RalWord>(&word);
    ASSERT_EQ(ralRecMutexSemaphoreCreate(&pb), RALRC_SUCCESS);
    // Even at level 5 there is no exit or parameter line, and the one line written names the plain
    // mutex call.
    EXPECT_EQ(texts(), std::vector<std::string>{"ralMutexSemaphoreCreate() entered "});
    ralTraceLevelSet(RAL_TRACE_RAL, 0);
    ralRecMutexSemaphoreDelete(&pb);
}

}  // namespace
