// Every RALRC the synchronisation and memory calls return on their normal and error paths, with the system
// failures reached through the kernel's injected faults: the translation lists, osCall and osResult.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/ral_fixture.h"

namespace {

using namespace ral_test;

constexpr RalWord kSame = ~RalWord{0};  // osResult: the injected error itself

struct Case {
    const char* name;
    const char* failCall;  // null: no fault
    DWORD error;
    // Prepares what the call needs, arms the fault through `arm`, makes the call on `pb`, cleans up.
    std::function<RALRC(RalParmBlock& pb, const std::function<void()>& arm)> call;
    RALRC rc;
    std::uint16_t osCall;
    RalWord osResult;  // kSame: the injected error
};

class RalReturnCodes : public RalFixture {};

// One binary semaphore (value 0) for the duration of a call.
RALRC withBinary(RalParmBlock& pb, const std::function<void()>& arm, RALRC (*f)(RalParmBlock*))
{
    RalWord id = binaryCreate(0);
    pb.p1 = id;
    arm();
    RALRC rc = f(&pb);
    ceTestClearFaults();
    binaryDelete(id);
    return rc;
}

RALRC withMutex(RalParmBlock& pb, const std::function<void()>& arm, RALRC (*f)(RalParmBlock*), bool own)
{
    RalWord id = mutexCreate();
    if (own) mutexTest(id, 0);
    pb.p1 = id;
    arm();
    RALRC rc = f(&pb);
    ceTestClearFaults();
    if (own) mutexSignal(id);
    mutexDelete(id);
    return rc;
}

RALRC withEvent(RalParmBlock& pb, const std::function<void()>& arm, RALRC (*f)(RalParmBlock*), bool set)
{
    RalEventRecord record{};
    RalParmBlock create{};
    create.p1 = set ? 1 : 0;
    create.p2 = reinterpret_cast<RalWord>(&record);
    EXPECT_EQ(ralEventCreate(&create), RALRC_SUCCESS);
    pb.p1 = reinterpret_cast<RalWord>(&record);
    arm();
    RALRC rc = f(&pb);
    ceTestClearFaults();
    if (f != ralEventDelete || rc != RALRC_SUCCESS) CloseHandle(record.event);
    return rc;
}

RALRC onBinary(RalParmBlock& pb, const std::function<void()>& arm, RALRC (*f)(RalParmBlock*))
{
    return withBinary(pb, arm, f);
}

std::vector<Case> cases()
{
    auto binCreate = [](RalWord initial) {
        return [initial](RalParmBlock& pb, const std::function<void()>& arm) {
            pb.p1 = initial;
            arm();
            RALRC rc = ralBinarySemaphoreCreate(&pb);
            ceTestClearFaults();
            if (rc == RALRC_SUCCESS) binaryDelete(pb.p2);
            return rc;
        };
    };
    auto binOp = [](RALRC (*f)(RalParmBlock*)) {
        return [f](RalParmBlock& pb, const std::function<void()>& arm) { return onBinary(pb, arm, f); };
    };
    auto mutCreate = [](RalParmBlock& pb, const std::function<void()>& arm) {
        arm();
        RALRC rc = ralMutexSemaphoreCreate(&pb);
        ceTestClearFaults();
        if (rc == RALRC_SUCCESS) mutexDelete(pb.p1);
        return rc;
    };
    auto mutOp = [](RALRC (*f)(RalParmBlock*), bool own) {
        return [f, own](RalParmBlock& pb, const std::function<void()>& arm) { return withMutex(pb, arm, f, own); };
    };
    auto evCreate = [](RalParmBlock& pb, const std::function<void()>& arm) {
        RalEventRecord record{};
        record.pulse = 5;
        pb.p2 = reinterpret_cast<RalWord>(&record);
        arm();
        RALRC rc = ralEventCreate(&pb);
        ceTestClearFaults();
        EXPECT_EQ(record.pulse, 0u);
        EXPECT_EQ(record.event != nullptr, rc == RALRC_SUCCESS);
        if (record.event) CloseHandle(record.event);
        return rc;
    };
    auto evOp = [](RALRC (*f)(RalParmBlock*), bool set) {
        return [f, set](RalParmBlock& pb, const std::function<void()>& arm) { return withEvent(pb, arm, f, set); };
    };
    auto evEmpty = [](RALRC (*f)(RalParmBlock*)) {
        return [f](RalParmBlock& pb, const std::function<void()>& arm) {
            RalEventRecord record{};
            pb.p1 = reinterpret_cast<RalWord>(&record);
            arm();
            return f(&pb);
        };
    };
    auto countCreate = [](RalParmBlock& pb, const std::function<void()>& arm) {
        pb.p1 = 0;
        pb.p2 = 1;
        arm();
        RALRC rc = ralCountingSemaphoreCreate(&pb);
        ceTestClearFaults();
        if (rc == RALRC_SUCCESS) countingDelete(pb.p3);
        return rc;
    };
    auto countOp = [](RALRC (*f)(RalParmBlock*), RalWord initial, RalWord maximum) {
        return [=](RalParmBlock& pb, const std::function<void()>& arm) {
            RalWord id = countingCreate(initial, maximum);
            pb.p1 = id;
            pb.p2 = 0;
            arm();
            RALRC rc = f(&pb);
            ceTestClearFaults();
            countingDelete(id);
            return rc;
        };
    };
    const RalWord any = ~RalWord{0} - 1;  // osResult not checked

    return {
        // Binary semaphores.
        {"binary create value 0", nullptr, 0, binCreate(0), 0, 1502, any},
        {"binary create value 2", nullptr, 0, binCreate(2), 10021, 1, 0},
        {"binary create 5", "CreateEvent", 5, binCreate(1), 10016, 1502, kSame},
        {"binary create 8", "CreateEvent", 8, binCreate(1), 10017, 1502, kSame},
        {"binary create 14", "CreateEvent", 14, binCreate(1), 10017, 1502, kSame},
        {"binary create 100", "CreateEvent", 100, binCreate(1), 10002, 1502, kSame},
        {"binary create 104", "CreateEvent", 104, binCreate(1), 10002, 1502, kSame},
        {"binary create 1130", "CreateEvent", 1130, binCreate(1), 10017, 1502, kSame},
        {"binary create unlisted", "CreateEvent", 87, binCreate(1), 10050, 1502, kSame},
        {"binary delete", nullptr, 0, binOp(ralBinarySemaphoreDelete), 0, 1500, 1},
        {"binary delete 6", "CloseHandle", 6, binOp(ralBinarySemaphoreDelete), 10003, 1500, kSame},
        {"binary delete 101", "CloseHandle", 101, binOp(ralBinarySemaphoreDelete), 10040, 1500, kSame},
        {"binary delete 102", "CloseHandle", 102, binOp(ralBinarySemaphoreDelete), 10003, 1500, kSame},
        {"binary delete 1435", "CloseHandle", 1435, binOp(ralBinarySemaphoreDelete), 10003, 1500, kSame},
        {"binary delete 5", "CloseHandle", 5, binOp(ralBinarySemaphoreDelete), 10016, 1500, kSame},
        {"binary signal", nullptr, 0, binOp(ralBinarySemaphoreSignal), 0, 1509, 1},
        {"binary signal 103 is success", "SetEvent", 103, binOp(ralBinarySemaphoreSignal), 0, 1509, kSame},
        {"binary signal 6", "SetEvent", 6, binOp(ralBinarySemaphoreSignal), 10004, 1509, kSame},
        {"binary signal 101", "SetEvent", 101, binOp(ralBinarySemaphoreSignal), 10040, 1509, kSame},
        {"binary signal 105", "SetEvent", 105, binOp(ralBinarySemaphoreSignal), 10004, 1509, kSame},
        {"binary signal 298", "SetEvent", 298, binOp(ralBinarySemaphoreSignal), 10005, 1509, kSame},
        {"binary signal 1130", "SetEvent", 1130, binOp(ralBinarySemaphoreSignal), 10017, 1509, kSame},
        {"binary test time-out", nullptr, 0, binOp(ralBinarySemaphoreTest), 10042, 1515, 258},
        {"binary test failed wait", "WaitForSingleObject", 6, binOp(ralBinarySemaphoreTest), 10050, 1515, 4294967295u},

        // Counting semaphores.
        {"counting create", nullptr, 0, countCreate, 0, 1502, any},
        {"counting create, guard fails", "CreateEvent", 8, countCreate, 10017, 1502, kSame},
        {"counting signal", nullptr, 0, countOp(ralCountingSemaphoreSignal, 0, 1), 0, 1509, 0},
        {"counting signal at maximum", nullptr, 0, countOp(ralCountingSemaphoreSignal, 1, 1), 10009, 1509, 0},
        {"counting signal, guard wait fails", "WaitForSingleObject", 6, countOp(ralCountingSemaphoreSignal, 0, 1),
         10050, 1509, 0},
        {"counting test obtained", nullptr, 0, countOp(ralCountingSemaphoreTest, 1, 1), 10041, 1515, 0},
        {"counting test time-out", nullptr, 0, countOp(ralCountingSemaphoreTest, 0, 1), 10042, 1515, 0},
        {"counting test, guard wait fails", "WaitForSingleObject", 6, countOp(ralCountingSemaphoreTest, 1, 1), 10050,
         1515, 0},
        {"counting delete null", nullptr, 0,
         [](RalParmBlock& pb, const std::function<void()>&) { return ralCountingSemaphoreDelete(&pb); }, 0, 1500, 0},

        // Mutex semaphores.
        {"mutex create", nullptr, 0, mutCreate, 0, 1501, any},
        {"mutex create 5", "CreateMutex", 5, mutCreate, 10016, 1501, kSame},
        {"mutex create 8", "CreateMutex", 8, mutCreate, 10017, 1501, kSame},
        {"mutex create 14", "CreateMutex", 14, mutCreate, 10017, 1501, kSame},
        {"mutex create 100", "CreateMutex", 100, mutCreate, 10030, 1501, kSame},
        {"mutex create 104", "CreateMutex", 104, mutCreate, 10030, 1501, kSame},
        {"mutex create 1130", "CreateMutex", 1130, mutCreate, 10017, 1501, kSame},
        {"mutex delete 6", "CloseHandle", 6, mutOp(ralMutexSemaphoreDelete, false), 10031, 1500, kSame},
        {"mutex delete 101", "CloseHandle", 101, mutOp(ralMutexSemaphoreDelete, false), 10040, 1500, kSame},
        {"mutex delete 102", "CloseHandle", 102, mutOp(ralMutexSemaphoreDelete, false), 10031, 1500, kSame},
        {"mutex delete 1435", "CloseHandle", 1435, mutOp(ralMutexSemaphoreDelete, false), 10031, 1500, kSame},
        {"mutex signal", nullptr, 0, mutOp(ralMutexSemaphoreSignal, true), 0, 1508, 1},
        {"mutex signal not owned", nullptr, 0, mutOp(ralMutexSemaphoreSignal, false), 10050, 1508, 288},
        {"mutex signal 6", "ReleaseMutex", 6, mutOp(ralMutexSemaphoreSignal, true), 10032, 1508, kSame},
        {"mutex signal 101", "ReleaseMutex", 101, mutOp(ralMutexSemaphoreSignal, true), 10040, 1508, kSame},
        {"mutex signal 103", "ReleaseMutex", 103, mutOp(ralMutexSemaphoreSignal, true), 10032, 1508, kSame},
        {"mutex signal 298", "ReleaseMutex", 298, mutOp(ralMutexSemaphoreSignal, true), 10032, 1508, kSame},
        {"mutex signal 1130", "ReleaseMutex", 1130, mutOp(ralMutexSemaphoreSignal, true), 10017, 1508, kSame},
        {"mutex test 6", "WaitForSingleObject", 6, mutOp(ralMutexSemaphoreTest, false), 10033, 1515, kSame},
        {"mutex test 101", "WaitForSingleObject", 101, mutOp(ralMutexSemaphoreTest, false), 10040, 1515, kSame},
        {"mutex test 105", "WaitForSingleObject", 105, mutOp(ralMutexSemaphoreTest, false), 10033, 1515, kSame},
        {"mutex test 121", "WaitForSingleObject", 121, mutOp(ralMutexSemaphoreTest, false), 10042, 1515, kSame},
        {"mutex test 1130", "WaitForSingleObject", 1130, mutOp(ralMutexSemaphoreTest, false), 10017, 1515, kSame},
        {"mutex test unlisted", "WaitForSingleObject", 87, mutOp(ralMutexSemaphoreTest, false), 10050, 1515, kSame},

        // Events.
        {"event create", nullptr, 0, evCreate, 0, 1502, any},
        {"event create 183", "CreateEvent", 183, evCreate, 10044, 1502, kSame},
        {"event create 5", "CreateEvent", 5, evCreate, 10016, 1502, kSame},
        {"event create 8", "CreateEvent", 8, evCreate, 10017, 1502, kSame},
        {"event create 14", "CreateEvent", 14, evCreate, 10017, 1502, kSame},
        {"event create unlisted", "CreateEvent", 100, evCreate, 10050, 1502, kSame},
        {"event create without record", nullptr, 0,
         [](RalParmBlock& pb, const std::function<void()>&) { return ralEventCreate(&pb); }, 10021, 1, 0},
        {"event delete", nullptr, 0, evOp(ralEventDelete, false), 0, 1500, 1},
        {"event delete 6", "CloseHandle", 6, evOp(ralEventDelete, false), 10008, 1500, kSame},
        {"event delete 101", "CloseHandle", 101, evOp(ralEventDelete, false), 10040, 1500, kSame},
        {"event delete 102", "CloseHandle", 102, evOp(ralEventDelete, false), 10008, 1500, kSame},
        {"event delete 1435", "CloseHandle", 1435, evOp(ralEventDelete, false), 10008, 1500, kSame},
        {"event delete empty", nullptr, 0, evEmpty(ralEventDelete), 10021, 1, 0},
        {"event signal", nullptr, 0, evOp(ralEventSignal, false), 0, 1518, 1},
        {"event signal 6", "SetEvent", 6, evOp(ralEventSignal, false), 10033, 1518, kSame},
        {"event signal 121", "SetEvent", 121, evOp(ralEventSignal, false), 10042, 1518, kSame},
        {"event signal 258", "SetEvent", 258, evOp(ralEventSignal, false), 10051, 1518, kSame},
        {"event signal empty", nullptr, 0, evEmpty(ralEventSignal), 10021, 1, 0},
        {"event unsignal", nullptr, 0, evOp(ralEventUnSignal, true), 0, 1519, 1},
        {"event unsignal 5", "ResetEvent", 5, evOp(ralEventUnSignal, true), 10016, 1519, kSame},
        {"event unsignal 14", "ResetEvent", 14, evOp(ralEventUnSignal, true), 10017, 1519, kSame},
        {"event unsignal empty", nullptr, 0, evEmpty(ralEventUnSignal), 10021, 1, 0},
        {"event wait set", nullptr, 0, evOp(ralEventWait, true), 0, 1517, 0},
        {"event wait time-out", nullptr, 0, evOp(ralEventWait, false), 10051, 1517, 258},
        {"event wait 6", "WaitForSingleObject", 6, evOp(ralEventWait, true), 10033, 1517, kSame},
        {"event wait 121", "WaitForSingleObject", 121, evOp(ralEventWait, true), 10042, 1517, kSame},
        {"event wait 8", "WaitForSingleObject", 8, evOp(ralEventWait, true), 10017, 1517, kSame},
        {"event wait unlisted", "WaitForSingleObject", 87, evOp(ralEventWait, true), 10050, 1517, kSame},
        {"event wait empty", nullptr, 0, evEmpty(ralEventWait), 10021, 1, 0},
    };
}

TEST_F(RalReturnCodes, EveryCallReportsItsCodes)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        RalParmBlock pb{};
        pb.rc = 777;
        pb.osCall = 777;
        auto arm = [&] {
            if (c.failCall) ceTestFailCall(c.failCall, c.error);
        };
        RALRC rc = c.call(pb, arm);
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(pb.rc, c.rc);
        EXPECT_EQ(pb.osCall, c.osCall);
        if (c.osResult == kSame) {
            EXPECT_EQ(pb.osResult, c.error);
        } else if (c.osResult != ~RalWord{0} - 1) {
            EXPECT_EQ(pb.osResult, c.osResult);
        }
    }
}

// Every pair of every translation list, reached through the call that owns the list, and a system error that
// no list names (87) giving 10050. The lists are written out here as the layer's interface gives them.
TEST_F(RalReturnCodes, EveryListedSystemErrorTranslatesThroughItsCall)
{
    using Pairs = std::vector<std::pair<DWORD, RALRC>>;
    using Call = std::function<RALRC(RalParmBlock&, const std::function<void()>&)>;
    struct ListCase {
        const char* name;
        const char* failCall;
        std::uint16_t osCall;
        Call call;
        Pairs pairs;
    };
    const Pairs binCreate = {{5, 10016},   {8, 10017},    {14, 10017}, {100, 10002},
                             {104, 10002}, {1130, 10017}, {87, 10050}};
    const Pairs binDelete = {{5, 10016},   {6, 10003},    {8, 10017},    {14, 10017}, {101, 10040},
                             {102, 10003}, {1130, 10017}, {1435, 10003}, {87, 10050}};
    const Pairs binSignal = {{5, 10016},   {6, 10004},   {8, 10017},    {14, 10017}, {101, 10040}, {104, 10004},
                             {105, 10004}, {298, 10005}, {1130, 10017}, {103, 0},    {87, 10050}};
    const Pairs mutCreate = {{5, 10016},   {8, 10017},    {14, 10017}, {100, 10030},
                             {104, 10030}, {1130, 10017}, {87, 10050}};
    const Pairs mutDelete = {{5, 10016},   {6, 10031},    {8, 10017},    {14, 10017}, {101, 10040},
                             {102, 10031}, {1130, 10017}, {1435, 10031}, {87, 10050}};
    const Pairs mutSignal = {{5, 10016},   {6, 10032},   {8, 10017},   {14, 10017},   {101, 10040}, {103, 10032},
                             {104, 10032}, {105, 10032}, {298, 10032}, {1130, 10017}, {87, 10050}};
    const Pairs mutTest = {{5, 10016},   {6, 10033},   {8, 10017},   {14, 10017},   {101, 10040}, {103, 10033},
                           {104, 10033}, {105, 10033}, {121, 10042}, {1130, 10017}, {87, 10050}};
    const Pairs evCreate = {{183, 10044}, {5, 10016}, {8, 10017}, {14, 10017}, {87, 10050}};
    const Pairs evDelete = {{5, 10016},   {6, 10008},    {8, 10017},    {14, 10017}, {101, 10040},
                            {102, 10008}, {1130, 10017}, {1435, 10008}, {87, 10050}};
    const Pairs evOperation = {{5, 10016},   {6, 10033},   {8, 10017}, {14, 10017},
                               {121, 10042}, {258, 10051}, {87, 10050}};

    auto binCreateCall = [](RalParmBlock& pb, const std::function<void()>& arm) {
        pb.p1 = 1;
        arm();
        RALRC rc = ralBinarySemaphoreCreate(&pb);
        ceTestClearFaults();
        if (rc == RALRC_SUCCESS) binaryDelete(pb.p2);
        return rc;
    };
    auto onBin = [](RALRC (*f)(RalParmBlock*)) -> Call {
        return [f](RalParmBlock& pb, const std::function<void()>& arm) { return withBinary(pb, arm, f); };
    };
    auto mutCreateCall = [](RalParmBlock& pb, const std::function<void()>& arm) {
        arm();
        RALRC rc = ralMutexSemaphoreCreate(&pb);
        ceTestClearFaults();
        if (rc == RALRC_SUCCESS) mutexDelete(pb.p1);
        return rc;
    };
    auto recCreateCall = [](RalParmBlock& pb, const std::function<void()>& arm) {
        HANDLE word = nullptr;
        pb.p1 = reinterpret_cast<RalWord>(&word);
        arm();
        RALRC rc = ralRecMutexSemaphoreCreate(&pb);
        ceTestClearFaults();
        EXPECT_EQ(word != nullptr, rc == RALRC_SUCCESS);
        if (word) CloseHandle(word);
        return rc;
    };
    auto onMutex = [](RALRC (*f)(RalParmBlock*), bool own) -> Call {
        return [f, own](RalParmBlock& pb, const std::function<void()>& arm) { return withMutex(pb, arm, f, own); };
    };
    auto evCreateCall = [](RalParmBlock& pb, const std::function<void()>& arm) {
        RalEventRecord record{};
        pb.p2 = reinterpret_cast<RalWord>(&record);
        arm();
        RALRC rc = ralEventCreate(&pb);
        ceTestClearFaults();
        if (record.event) CloseHandle(record.event);
        return rc;
    };
    auto onEvent = [](RALRC (*f)(RalParmBlock*)) -> Call {
        return [f](RalParmBlock& pb, const std::function<void()>& arm) { return withEvent(pb, arm, f, true); };
    };

    const ListCase lists[] = {
        {"ralBinarySemaphoreCreate", "CreateEvent", 1502, binCreateCall, binCreate},
        {"ralBinarySemaphoreDelete", "CloseHandle", 1500, onBin(ralBinarySemaphoreDelete), binDelete},
        {"ralBinarySemaphoreSignal", "SetEvent", 1509, onBin(ralBinarySemaphoreSignal), binSignal},
        {"ralMutexSemaphoreCreate", "CreateMutex", 1501, mutCreateCall, mutCreate},
        {"ralRecMutexSemaphoreCreate", "CreateMutex", 1501, recCreateCall, mutCreate},
        {"ralMutexSemaphoreDelete", "CloseHandle", 1500, onMutex(ralMutexSemaphoreDelete, false), mutDelete},
        {"ralMutexSemaphoreSignal", "ReleaseMutex", 1508, onMutex(ralMutexSemaphoreSignal, true), mutSignal},
        {"ralMutexSemaphoreTest", "WaitForSingleObject", 1515, onMutex(ralMutexSemaphoreTest, false), mutTest},
        {"ralEventCreate", "CreateEvent", 1502, evCreateCall, evCreate},
        {"ralEventDelete", "CloseHandle", 1500, onEvent(ralEventDelete), evDelete},
        {"ralEventSignal", "SetEvent", 1518, onEvent(ralEventSignal), evOperation},
        {"ralEventUnSignal", "ResetEvent", 1519, onEvent(ralEventUnSignal), evOperation},
        {"ralEventWait", "WaitForSingleObject", 1517, onEvent(ralEventWait), evOperation},
    };
    for (const ListCase& list : lists) {
        for (const auto& [error, expected] : list.pairs) {
            SCOPED_TRACE(std::string(list.name) + " system error " + std::to_string(error));
            RalParmBlock pb{};
            pb.rc = 777;
            RALRC rc = list.call(pb, [&] { ceTestFailCall(list.failCall, error); });
            EXPECT_EQ(rc, expected);
            EXPECT_EQ(pb.rc, expected);
            EXPECT_EQ(pb.osCall, list.osCall);
            EXPECT_EQ(pb.osResult, error);  // the system error stays in osResult, also when the list does not name it
        }
    }
}

// A second failing inner creation is reported too, and the first inner semaphore is not left behind.
TEST_F(RalReturnCodes, CountingCreateReportsTheWakeSemaphoreFailure)
{
    ceTestFailCall("CreateEvent", 100, 2);
    RalParmBlock pb{};
    pb.p1 = 0;
    pb.p2 = 3;
    EXPECT_EQ(ralCountingSemaphoreCreate(&pb), RALRC_BINSEM_CREATE_FAILED);
    EXPECT_EQ(pb.p3, 0u);
}

TEST_F(RalReturnCodes, ClosedObjectsFailThroughTheirLists)
{
    RalWord b = binaryCreate(1);
    EXPECT_EQ(binaryDelete(b), RALRC_SUCCESS);
    EXPECT_EQ(binaryDelete(b), RALRC_BINSEM_DELETE_FAILED);  // system error 6
    RalParmBlock pb{};
    pb.p1 = b;
    EXPECT_EQ(ralBinarySemaphoreSignal(&pb), RALRC_BINSEM_SIGNAL_FAILED);
    EXPECT_EQ(pb.osResult, ERROR_INVALID_HANDLE);
    EXPECT_EQ(binaryTest(b, 0), RALRC_SYSTEM_ERROR);
    RalWord m = mutexCreate();
    EXPECT_EQ(mutexDelete(m), RALRC_SUCCESS);
    EXPECT_EQ(mutexDelete(m), RALRC_MUTEX_DELETE_FAILED);
    EXPECT_EQ(mutexTest(m, 0), RALRC_WAIT_FAILED);
    EXPECT_EQ(mutexSignal(m), RALRC_MUTEX_RELEASE_FAILED);
    // A deleted event keeps its handle value, and a second delete fails in the system.
    RalEventRecord record{};
    RalParmBlock ev{};
    ev.p2 = reinterpret_cast<RalWord>(&record);
    ASSERT_EQ(ralEventCreate(&ev), RALRC_SUCCESS);
    HANDLE h = record.event;
    RalParmBlock del{};
    del.p1 = reinterpret_cast<RalWord>(&record);
    EXPECT_EQ(ralEventDelete(&del), RALRC_SUCCESS);
    EXPECT_EQ(record.event, h);
    EXPECT_EQ(ralEventDelete(&del), RALRC_EVENT_DELETE_FAILED);
}

TEST_F(RalReturnCodes, MemoryCalls)
{
    RalParmBlock pb{};
    pb.p1 = 0;
    EXPECT_EQ(ralMemoryAllocate(&pb), nullptr);
    EXPECT_EQ(pb.rc, RALRC_INVALID_PARAMETER);
    EXPECT_EQ(pb.osCall, RAL_OSCALL_NONE);
    pb.p1 = 2147483648u;
    EXPECT_EQ(ralMemoryAllocate(&pb), nullptr);
    EXPECT_EQ(pb.rc, RALRC_INVALID_PARAMETER);
    EXPECT_EQ(pb.osCall, RAL_OSCALL_NONE);

    pb = RalParmBlock{};
    pb.p1 = 1;
    void* block = ralMemoryAllocate(&pb);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pb.rc, RALRC_SUCCESS);
    EXPECT_EQ(pb.osCall, RAL_OSCALL_MEMORY_ALLOCATE);
    EXPECT_EQ(pb.osResult, reinterpret_cast<RalWord>(block));

    int notTracked = 5;
    RalParmBlock f{};
    f.p1 = reinterpret_cast<RalWord>(&notTracked);
    ralMemoryFree(&f);
    EXPECT_EQ(f.rc, RALRC_MEMORY_NOT_TRACKED);
    EXPECT_EQ(f.osCall, RAL_OSCALL_MEMORY_FREE);
    EXPECT_EQ(notTracked, 5);

    f = RalParmBlock{};
    f.p1 = reinterpret_cast<RalWord>(block);
    ralMemoryFree(&f);
    EXPECT_EQ(f.rc, RALRC_SUCCESS);
    EXPECT_EQ(f.osResult, 0u);
    EXPECT_EQ(f.osCall, RAL_OSCALL_MEMORY_FREE);
    ralMemoryFree(&f);  // freed already: no longer tracked
    EXPECT_EQ(f.rc, RALRC_MEMORY_NOT_TRACKED);

    RalParmBlock s{};
    s.p1 = 0;
    EXPECT_EQ(ralMemorySet(&s), nullptr);
    EXPECT_EQ(s.rc, RALRC_INVALID_PARAMETER);
    EXPECT_EQ(s.osCall, RAL_OSCALL_NONE);
}

}  // namespace
