// Engine objects: the pointer set and handle table, opening and closing the engine, call dispatch by
// object kind, and listener slots.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/ese_codes.h"
#include "engine/listener_slots.h"
#include "engine/module.h"
#include "engine/module_manager.h"
#include "engine/object_table.h"
#include "engine/pointer_set.h"
#include "engine/service.h"
#include "support/engine_session.h"

using namespace reco_test;

// Checks how engine objects get their handles and how calls through those handles are dispatched.
// The pointer set is tested alone first, then opening and closing, which create and destroy the
// object table and module manager. The EngineDispatch tests run on an open instance, install ports
// and services on it, and expect each call to refuse a handle of the wrong kind with that call's
// own code. Listener tests use plain functions that record into globals, which the tests reset
// before use.
TEST(CEsePointerSet, ReusesFreedSlotsAndGrowsWithoutMovingHandles)
{
    CEsePointerSet set;
    int values[7];
    std::vector<int32_t> handles;
    // Only the addresses of values matter; nothing is read through them. Handles are slot
    // positions counted from 1, which leaves 0 free to mean no object.
    for (int i = 0; i < 5; ++i) handles.push_back(set.Add(&values[i]));
    EXPECT_EQ(handles, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(set.Capacity(), 5);
    EXPECT_EQ(set.Remove(&values[1]), &values[1]);
    EXPECT_EQ(set.Lookup(2), nullptr);
    EXPECT_EQ(set.Add(&values[5]), 2);  // lowest free slot
    EXPECT_EQ(set.Add(&values[6]), 6);  // sixth entry grows the set
    EXPECT_EQ(set.Capacity(), 10);
    // Growing from 5 to 10 slots must leave the handles given out earlier pointing at the same
    // entries, since callers keep them.
    for (int i : {0, 2, 3, 4}) EXPECT_EQ(set.Lookup(i + 1), &values[i]);
    EXPECT_EQ(set.Lookup(0), nullptr);
    EXPECT_EQ(set.Lookup(-1), nullptr);
    // One past the new capacity of 10, so the upper bound is checked as well as zero and negative
    // handles.
    EXPECT_EQ(set.Lookup(11), nullptr);
    // This pointer was removed earlier and its slot now holds another entry. Removal goes by
    // pointer, so the new owner of slot 2 is left alone.
    EXPECT_EQ(set.Remove(&values[1]), nullptr);
    set.ResetCursor();
    int seen = 0;
    while (set.Next() != nullptr) ++seen;
    // Seven adds less one successful removal; the free slots 7 to 10 are not counted.
    EXPECT_EQ(seen, 6);
}

TEST(EngineOpen, SecondOpenRefusedAndReopenGivesHandleOne)
{
    const Bytes record = EngineItems().Record();
    ASSERT_EQ(eseOpen(record.data()), 1);
    EXPECT_EQ(eseOpen(record.data()), kEseErrAlreadyOpen);
    EXPECT_EQ(eseClose(2), kEseErrNotInstance);
    EXPECT_EQ(eseClose(1), 0);
    EXPECT_EQ(CEseObjectTable::Existing(), nullptr);
    EXPECT_EQ(CEseModuleManager::Existing(), nullptr);
    // Closed: no table, every call finds the wrong object.
    EXPECT_EQ(eseStart(1), kEseErrNotInstance);
    EXPECT_EQ(serviceOn(1), kEseErrNotService);
    EXPECT_EQ(audioInMicOn(1), kEseErrNotAudioPort);
    EXPECT_EQ(eseReleaseAudio(1), kEseErrNotPortClass);
    // The listener is null as well, yet the answer is about the handle: the object's kind is
    // checked before the argument.
    EXPECT_EQ(recognitionRegisterResultListener(1, nullptr), kEseErrNotRecognition);
    EXPECT_EQ(baseformRegisterResultListener(1, nullptr), kEseErrNotBaseform);
    // Closing dropped the old table, so numbering starts again at 1.
    ASSERT_EQ(eseOpen(record.data()), 1);
    EXPECT_EQ(eseClose(1), 0);
}

// Adds nothing to the fixture and only gives these tests their own suite name; instance and record
// come from EngineSession.
class EngineDispatch : public EngineSession {};

namespace {
void noteResult(int32_t, int32_t, int32_t, int32_t, const uint32_t*, int32_t) {}
// A second function of the same type, so that a test can offer a callback other than the
// registered one.
void noteResult2(int32_t, int32_t, int32_t, int32_t, const uint32_t*, int32_t) {}
void noteBaseform(int32_t, const void*) {}
}  // namespace

TEST_F(EngineDispatch, CallsCheckTheKindOfTheirHandle)
{
    const int32_t port = eseRequestInputAudio(instance, record.data());
    const int32_t reco = eseInstallRecognitionService(instance, record.data());
    const int32_t acbf = eseInstallacousticBaseformService(instance, record.data());
    // The instance holds handle 1, so new objects count up from 2. These are assertions because
    // the slot reuse and growth checks further down depend on the exact numbers.
    ASSERT_EQ(port, 2);
    ASSERT_EQ(reco, 3);
    ASSERT_EQ(acbf, 4);
    EXPECT_EQ(serviceOn(instance), kEseErrNotService);
    EXPECT_EQ(serviceOn(port), kEseErrNotService);
    EXPECT_EQ(audioInMicOn(reco), kEseErrNotAudioPort);
    EXPECT_EQ(eseStart(port), kEseErrNotInstance);
    EXPECT_EQ(eseReleaseAudio(reco), kEseErrNotPortClass);
    EXPECT_EQ(eseUninstallService(port), kEseErrNotService);
    // Two services fail on the port argument and two ports fail on the service argument, so both
    // handles are checked.
    EXPECT_EQ(serviceConnectAudio(reco, reco), kEseErrNotPortClass);
    EXPECT_EQ(serviceConnectAudio(port, port), kEseErrNotService);
    // Being a service is not enough here: each kind of service accepts only its own result
    // listener.
    EXPECT_EQ(recognitionRegisterResultListener(acbf, noteResult), kEseErrNotRecognition);
    EXPECT_EQ(baseformRegisterResultListener(reco, noteBaseform), kEseErrNotBaseform);
    for (int32_t bad : {0, -1, 99}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(eseStop(bad), kEseErrNotInstance);
        EXPECT_EQ(serviceOff(bad), kEseErrNotService);
        EXPECT_EQ(audioInPcmReady(bad), kEseErrNotAudioPort);
    }
    // A removed handle is invalid until a new object takes its slot.
    ASSERT_EQ(eseReleaseAudio(port), 0);
    EXPECT_EQ(audioInMicOn(port), kEseErrNotAudioPort);
    EXPECT_EQ(eseRequestInputAudio(instance, record.data()), port);
    // Handles 1 to 5 are now all in use: the instance, the reused port slot, two services and this
    // port.
    EXPECT_EQ(eseRequestInputAudio(instance, record.data()), 5);
    EXPECT_EQ(eseRequestInputAudio(instance, record.data()), 6);  // the table grows past 5
    EXPECT_EQ(CEseObjectTable::Existing()->Capacity(), 10);
    // The handle is of the right kind, so the refusal is about state: this service was never
    // switched on.
    EXPECT_EQ(serviceCancel(reco), kEseErrServiceState);
}

TEST_F(EngineDispatch, InstanceAttributesRefuseNegativeValuesAndUnknownCodes)
{
    int32_t value = 40;
    EXPECT_EQ(eseSetAttr(instance, 2, &value), 0);
    value = -1;
    EXPECT_EQ(eseSetAttr(instance, 2, &value), kEseErrAttr2Negative);
    EXPECT_EQ(eseSetAttr(instance, 1, &value), kEseErrAttr1Negative);
    EXPECT_EQ(eseSetAttr(instance, 3, &value), kEseErrAttr3Negative);
    // The value is still -1 here, but an unknown code is reported as such and not as a negative
    // value.
    EXPECT_EQ(eseSetAttr(instance, 4, &value), kEseErrUndefinedCode);
    EXPECT_EQ(eseSetAttr(instance, 1, nullptr), kEseErrNullArgument);
    // The refused -1 must not have replaced the stored 40. Reading back into value, which holds
    // -1, shows both.
    EXPECT_EQ(eseGetAttr(instance, 2, &value), 0);
    EXPECT_EQ(value, 40);
    // Attribute 0 is the running flag, 0 while the instance is stopped; closeThenStop reads it as
    // 1.
    EXPECT_EQ(eseGetAttr(instance, 0, &value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(eseGetAttr(instance, 9, &value), kEseErrUndefinedCode);
}

namespace {
int32_t g_closeWhileRunning = 0;
int32_t g_runningFlag = -1;
int32_t g_idleCalls = 0;
// Runs inside eseStart, the one place where the test can act on a running instance. The close
// attempt and the flag must come before eseStop, and without that stop eseStart would not return.
void closeThenStop(int32_t handle)
{
    ++g_idleCalls;
    g_closeWhileRunning = eseClose(handle);
    eseGetAttr(handle, 0, &g_runningFlag);
    eseStop(handle);
}
}  // namespace

TEST_F(EngineDispatch, RunningInstanceCannotBeClosedOrStartedTwice)
{
    g_idleCalls = 0;
    g_closeWhileRunning = 0;
    // Starts at -1, which is neither flag value, so a read that never happened cannot pass for
    // one.
    g_runningFlag = -1;
    ASSERT_EQ(eseRegisterIdleListener(instance, closeThenStop), 0);
    // A taken slot refuses even the callback it already holds.
    EXPECT_EQ(eseRegisterIdleListener(instance, closeThenStop), kEseErrSlotTaken);
    // A stop before any start is refused with the same code that a close gets while running.
    EXPECT_EQ(eseStop(instance), kEseErrRunning);
    EXPECT_EQ(eseStart(instance), 0);  // returns once the idle listener stopped it
    EXPECT_EQ(g_idleCalls, 1);
    EXPECT_EQ(g_closeWhileRunning, kEseErrRunning);
    EXPECT_EQ(g_runningFlag, 1);
}

TEST_F(EngineDispatch, ListenerSlotsRegisterOnceAndUnregisterOnlyTheirCallback)
{
    const int32_t reco = eseInstallRecognitionService(instance, record.data());
    ASSERT_GT(reco, 0);
    EXPECT_EQ(recognitionRegisterResultListener(reco, nullptr), kEseErrNullArgument);
    EXPECT_EQ(recognitionRegisterResultListener(reco, noteResult), 0);
    EXPECT_EQ(recognitionRegisterResultListener(reco, noteResult2), kEseErrSlotTaken);
    // The refused attempts leave noteResult in place, which its successful removal below confirms.
    EXPECT_EQ(recognitionUnregisterResultListener(reco, noteResult2), kEseErrNotRegistered);
    EXPECT_EQ(recognitionUnregisterResultListener(reco, nullptr), kEseErrNotRegistered);
    EXPECT_EQ(recognitionUnregisterResultListener(reco, noteResult), 0);
    EXPECT_EQ(recognitionUnregisterResultListener(reco, noteResult), kEseErrNotRegistered);
}

namespace {
std::vector<std::pair<int32_t, int32_t>> g_errors;
int32_t serviceError(int32_t owner, int32_t code)
{
    g_errors.emplace_back(owner, code);
    return 0;
}
int32_t instanceError(int32_t owner, int32_t code)
{
    // The owner is stored negated so that one list can show which listener was called and in what
    // order; handles are positive, so the two cannot clash.
    g_errors.emplace_back(-owner, code);
    return 0;
}
}  // namespace

TEST_F(EngineDispatch, ModuleErrorsReachEachServiceAndTheInstance)
{
    g_errors.clear();
    ASSERT_EQ(eseRegisterErrorListener(instance, instanceError), 0);
    const int32_t reco = eseInstallRecognitionService(instance, record.data());
    const int32_t acbf = eseInstallacousticBaseformService(instance, record.data());
    ASSERT_EQ(serviceRegisterErrorListener(acbf, serviceError), 0);
    CEseModule* frontEnd =
        CEseModuleManager::Existing()->FindProcessingModule(CEseObjectTable::Existing()->Lookup(reco), kEseModFrontEnd);
    ASSERT_NE(frontEnd, nullptr);
    // Both services use one front end, each holding a reference, so an error raised there concerns
    // both.
    ASSERT_EQ(frontEnd->GetRefCount(), 2);
    frontEnd->BroadcastError(-3);
    // The recognition service has no error listener: its error still reaches the instance.
    EXPECT_EQ(g_errors, (std::vector<std::pair<int32_t, int32_t>>{{-reco, -3}, {acbf, -3}, {-acbf, -3}}));
    // An uninstalled service no longer hears the shared module.
    g_errors.clear();
    ASSERT_EQ(eseUninstallService(acbf), 0);
    // The recognition service still holds its reference, so frontEnd stays valid for the second
    // broadcast.
    EXPECT_EQ(frontEnd->GetRefCount(), 1);
    frontEnd->BroadcastError(-5);
    EXPECT_EQ(g_errors, (std::vector<std::pair<int32_t, int32_t>>{{-reco, -5}}));
}
