// The eal interface: opening the layer, the device table, handles, callbacks, capabilities, mixer maps and
// trace lines.
#include <mutex>
#include <string>
#include <vector>

#include "support/eal_fixture.h"
#include "ce/kernel_test.h"
#include "ral/ral_trace.h"

using namespace eal_test;

using EalLayer = EalTest;

// A failed ealOpen must leave nothing half open: after both refusals the count query still answers
// EALRC_NOT_OPEN. Neither refusal sticks, so the same call succeeds once its cause is gone.
// Opening an open layer and closing a closed one both succeed.
TEST_F(EalLayer, OpenIsRefusedWithoutDevicesOrWithoutTheDriver)
{
    ceWaveTestSetDeviceCounts(0, 0);
    EXPECT_EQ(ealOpen(), EALRC_NO_DEVICES);
    std::uint32_t n;
    EXPECT_EQ(ealQueryDevCount(EAL_DEVTYPE_OUTPUT, &n), EALRC_NOT_OPEN);
    ceWaveTestSetDeviceCounts(1, 1);
    EXPECT_EQ(ealOpen(), 0u);  // a later open tries again
    EXPECT_EQ(ealClose(), 0u);
    EXPECT_FALSE(ceWaveTestDriverOpen());

    ceWaveTestSetDriverPresent(false);
    EXPECT_EQ(ealOpen(), EALRC_FAILURE);
    EXPECT_EQ(ealQueryDevCount(EAL_DEVTYPE_OUTPUT, &n), EALRC_NOT_OPEN);
    ceWaveTestSetDriverPresent(true);
    EXPECT_EQ(ealOpen(), 0u);
    EXPECT_EQ(ealOpen(), 0u);  // already open
    EXPECT_TRUE(ceWaveTestDriverOpen());
    EXPECT_EQ(ealClose(), 0u);
    EXPECT_EQ(ealClose(), 0u);  // not open
}

TEST_F(EalLayer, DeviceCreationChecksOpenIndexTypeAndTable)
{
    // The handle starts non-null and both task words start at 7, so the checks after the call
    // prove that a refused create clears its outputs and does not just leave them alone.
    EALDevHandle d = reinterpret_cast<EALDevHandle>(1);
    EALTaskInfo task{7, 7};
    EXPECT_EQ(ealDevCreate(0, EAL_DEVTYPE_OUTPUT, &d, nullptr, &task), EALRC_NOT_OPEN);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(task.created, 0u);
    ASSERT_EQ(ealOpen(), 0u);
    EXPECT_EQ(ealDevCreate(1, EAL_DEVTYPE_OUTPUT, &d, nullptr, &task), EALRC_BAD_INDEX);
    EXPECT_EQ(ealDevCreate(0, 3, &d, nullptr, &task), EALRC_BAD_TYPE);
    EXPECT_EQ(ealDevCreate(0, 0, &d, nullptr, &task), EALRC_BAD_TYPE);

    // The table holds 255 devices. All of them can share index 0 because creating a device does
    // not claim the wave device; only ealDevOpen does. The 256th create is the first to fail, here
    // for the other type, so both types draw on one table.
    std::vector<EALDevHandle> all(255);
    for (auto& h : all) ASSERT_EQ(ealDevCreate(0, EAL_DEVTYPE_INPUT, &h, nullptr, nullptr), 0u);
    EALDevHandle extra;
    EXPECT_EQ(ealDevCreate(0, EAL_DEVTYPE_OUTPUT, &extra, nullptr, &task), EALRC_TABLE_FULL);
    EXPECT_EQ(extra, nullptr);
    // Close is refused while any device is in the table, and the refusal must change nothing: the
    // count query after it still works.
    EXPECT_EQ(ealClose(), EALRC_DEVICES_EXIST);
    std::uint32_t n = 0;
    EXPECT_EQ(ealQueryDevCount(EAL_DEVTYPE_INPUT, &n), 0u);  // still open
    EXPECT_EQ(n, 1u);
    // Destroy takes the address of the handle and sets it to null. Every device has to go this way
    // before the close below can succeed.
    for (auto& h : all) {
        ASSERT_EQ(ealDevDestroy(&h), 0u);
        EXPECT_EQ(h, nullptr);
    }
    EXPECT_EQ(ealClose(), 0u);
}

TEST_F(EalLayer, HandlesOfZeroOrOfADestroyedDeviceAreRefused)
{
    ASSERT_EQ(ealOpen(), 0u);
    EALDevHandle d = nullptr;
    ASSERT_EQ(ealDevCreate(0, EAL_DEVTYPE_OUTPUT, &d, nullptr, nullptr), 0u);
    // Destroy clears the handle it is given, so a copy made beforehand is the only way to present
    // the old value afterwards.
    EALDevHandle stale = d;
    ASSERT_EQ(ealDevDestroy(&d), 0u);
    EALAudioFormat f{1, 11025, 16, 1};
    EALBufInfo b{};
    for (EALDevHandle h : {EALDevHandle(nullptr), stale}) {
        EXPECT_EQ(ealDevOpen(h, &f, 0), EALRC_BAD_HANDLE);
        EXPECT_EQ(ealDevClose(h), EALRC_BAD_HANDLE);
        EXPECT_EQ(ealDevStart(h), EALRC_BAD_HANDLE);
        EXPECT_EQ(ealDevStop(h), EALRC_BAD_HANDLE);
        EXPECT_EQ(ealDevReset(h), EALRC_BAD_HANDLE);
        EXPECT_EQ(ealDevRegisterBuffer(h, &b), EALRC_BAD_HANDLE);
        EXPECT_EQ(ealDevUnregisterStateCB(h, nullptr), EALRC_BAD_HANDLE);
        EALDevHandle copy = h;
        EXPECT_EQ(ealDevDestroy(&copy), EALRC_BAD_HANDLE);
    }
}

TEST_F(EalLayer, ACallbackKindIsRegisteredOnceUntilRemoved)
{
    ASSERT_EQ(ealOpen(), 0u);
    EALDevHandle d = nullptr;
    ASSERT_EQ(ealDevCreate(0, EAL_DEVTYPE_OUTPUT, &d, nullptr, nullptr), 0u);
    // The fixture destroys what is in this list at tear-down, so the test may end with a callback
    // still registered.
    devices.push_back(d);
    auto cb = [](EALDevHandle, EALBufInfo*, std::uintptr_t) { return 0; };
    EXPECT_EQ(ealDevRegisterBufDoneCB(d, cb, 11), 0u);
    // A second registration is refused and does not replace the first: the user value read back
    // below is 11, not 12.
    EXPECT_EQ(ealDevRegisterBufDoneCB(d, cb, 12), EALRC_CALLBACK_REGISTERED);
    std::uintptr_t user = 0;
    EXPECT_EQ(ealDevUnregisterBufDoneCB(d, &user), 0u);
    EXPECT_EQ(user, 11u);
    EXPECT_EQ(ealDevUnregisterBufDoneCB(d, nullptr), 0u);  // none registered
    EXPECT_EQ(ealDevRegisterBufDoneCB(d, cb, 13), 0u);
    auto ecb = [](EALDevHandle, std::uintptr_t, std::uintptr_t) { return 0; };
    // The error callback has a slot of its own, since it registers while the buffer callback with
    // 13 is still in place.
    EXPECT_EQ(ealDevRegisterErrorCB(d, ecb, 1), 0u);
    EXPECT_EQ(ealDevRegisterErrorCB(d, ecb, 1), EALRC_CALLBACK_REGISTERED);
    EXPECT_EQ(ealDevUnregisterErrorCB(d, &user), 0u);
    EXPECT_EQ(user, 1u);
}

TEST_F(EalLayer, CapabilitiesFillOnlyWhatIsAskedFor)
{
    ASSERT_EQ(ealOpen(), 0u);
    // The nines mark fields the query did not write.
    EALDevCaps caps{9, 9, 9, 9, 9, 9};
    // The flags are read and written. For the output type the 7 passed in comes back as 1, and
    // channels and formats keep their 9.
    std::uint32_t flags = 7;
    EXPECT_EQ(ealQueryDevCaps(0, EAL_DEVTYPE_OUTPUT, &flags, &caps), 0u);
    EXPECT_EQ(flags, 1u);
    EXPECT_EQ(caps.present, 1u);
    EXPECT_EQ(caps.channels, 9u);
    EXPECT_EQ(caps.formats, 9u);
    // For the input type the flags come back unchanged, bit 0x100 included, and both fields asked
    // for are filled.
    flags = EAL_CAPS_FORMATS | EAL_CAPS_CHANNELS | 0x100;
    EXPECT_EQ(ealQueryDevCaps(0, EAL_DEVTYPE_INPUT, &flags, &caps), 0u);
    EXPECT_EQ(flags, EAL_CAPS_FORMATS | EAL_CAPS_CHANNELS | 0x100u);
    EXPECT_EQ(caps.formats, EAL_FORMAT_11K_MONO_16);
    EXPECT_EQ(caps.channels, 1u);
    EXPECT_EQ(ealQueryDevCaps(1, EAL_DEVTYPE_INPUT, &flags, &caps), EALRC_BAD_INDEX);
    EXPECT_EQ(ealQueryDevCaps(0, 5, &flags, &caps), EALRC_BAD_TYPE);
    // The count pointer may be null, but the type is still checked: a bad type fails even when
    // there is nowhere to store a count.
    EXPECT_EQ(ealQueryDevCount(5, nullptr), EALRC_BAD_TYPE);
    EXPECT_EQ(ealQueryDevCount(EAL_DEVTYPE_INPUT, nullptr), 0u);
}

TEST_F(EalLayer, MixerMapsMustBeginWithGC10AndAreKeptOncePerSlot)
{
    const char map[48] = "GC10 map";
    const char other[48] = "GC10 other";
    // This differs from the good prefix only in its fourth character, so a check of the first
    // three would let it pass.
    const char bad[48] = "GC1x";
    EXPECT_EQ(ealMixRegisterMap(0, EAL_DEVTYPE_INPUT, map), EALRC_NOT_OPEN);
    ASSERT_EQ(ealOpen(), 0u);
    EXPECT_EQ(ealMixRegisterMap(0, EAL_DEVTYPE_INPUT, bad), EALRC_BAD_MAP);
    EXPECT_EQ(ealMixRegisterMap(0, EAL_DEVTYPE_INPUT, map), 0u);
    EXPECT_EQ(ealMixRegisterMap(0, EAL_DEVTYPE_INPUT, other), EALRC_MAP_REGISTERED);
    EXPECT_EQ(ealMixRegisterMap(0, EAL_DEVTYPE_OUTPUT, other), 0u);  // the other direction has its own slot
    EXPECT_EQ(ealMixRegisterMap(1, EAL_DEVTYPE_OUTPUT, other), EALRC_BAD_INDEX);
    EXPECT_EQ(ealMixRegisterMap(0, 7, other), EALRC_BAD_TYPE);
    const void* back = nullptr;
    EXPECT_EQ(ealMixUnregisterMap(0, EAL_DEVTYPE_INPUT, &back), 0u);
    // This compares addresses, not text. The layer hands back the caller's own pointer, so a map
    // has to outlive its registration.
    EXPECT_EQ(back, map);
    // Removing from an empty slot succeeds and writes null, and the slot then accepts a different
    // map.
    EXPECT_EQ(ealMixUnregisterMap(0, EAL_DEVTYPE_INPUT, &back), 0u);
    EXPECT_EQ(back, nullptr);
    EXPECT_EQ(ealMixRegisterMap(0, EAL_DEVTYPE_INPUT, other), 0u);
    EXPECT_EQ(ealMixUnregisterMap(0, EAL_DEVTYPE_INPUT, nullptr), 0u);
    EXPECT_EQ(ealMixUnregisterMap(0, EAL_DEVTYPE_OUTPUT, nullptr), 0u);
}

namespace {
// Guards gLines, which the sink fills and the test clears and compares, in case a thread of the
// layer traces as well.
std::mutex gLinesLock;
std::vector<std::string> gLines;
int collect(std::int32_t, const void* line, std::uintptr_t)
{
    std::lock_guard<std::mutex> lk(gLinesLock);
    std::string s(static_cast<const char*>(line));
    // "512 Enter ealOpen " is kept as "Enter ealOpen ". In a line without a space, find gives
    // npos, adding 1 wraps to 0, and the whole line is kept.
    gLines.push_back(s.substr(s.find(' ') + 1));  // without the tick count
    return 0;
}
}  // namespace

TEST_F(EalLayer, TracesEntryExitAndFailingResultsOnItsChannel)
{
    {
        std::lock_guard<std::mutex> lk(gLinesLock);
        gLines.clear();  // a repeated run starts afresh
    }
    ralTraceSinkSet(&collect, 0);
    // Level 3 gives entry, exit and failing results. The create fails because the layer is not
    // open yet, so it yields three lines, with the result after the exit line; the successful open
    // yields two.
    ralTraceLevelSet(RAL_TRACE_EAL, 3);
    EALDevHandle d;
    ealDevCreate(0, EAL_DEVTYPE_OUTPUT, &d, nullptr, nullptr);
    ASSERT_EQ(ealOpen(), 0u);
    // At level 2 only failing results are left: the start with a null handle adds one line, and
    // the query that succeeds adds none.
    ralTraceLevelSet(RAL_TRACE_EAL, 2);
    ealDevStart(nullptr);
    ealQueryDevCount(EAL_DEVTYPE_OUTPUT, nullptr);
    ralTraceLevelSet(RAL_TRACE_EAL, 0);
    ralTraceSinkSet(nullptr, 0);
    // The sink takes this same non-recursive mutex, so tracing is switched off before the lock is
    // held for the comparison.
    std::lock_guard<std::mutex> lk(gLinesLock);
    EXPECT_EQ(gLines,
              (std::vector<std::string>{"Enter ealDevCreate ", "Leave ealDevCreate ", "ealDevCreate: rc = 2012 ",
                                        "Enter ealOpen ", "Leave ealOpen ", "ealDevStart: rc = 2019 "}));
}

TEST_F(EalLayer, CloseReturnsOnlyAfterTheAudioMessageThreadHasEnded)
{
    // Threads are counted relative to this value, so others already running do not matter. Opening
    // adds one and creating a device adds another.
    std::size_t before = ceTestRunningThreadCount();
    ASSERT_EQ(ealOpen(), 0u);
    EXPECT_EQ(ceTestRunningThreadCount(), before + 1);
    EALDevHandle d = nullptr;
    ASSERT_EQ(ealDevCreate(0, EAL_DEVTYPE_INPUT, &d, nullptr, nullptr), 0u);
    EXPECT_EQ(ceTestRunningThreadCount(), before + 2);  // the device's worker
    ASSERT_EQ(ealDevDestroy(&d), 0u);
    // The worker's thread ends just after it released its device.
    Recorder idle;
    EXPECT_TRUE(idle.waitFor([&] { return ceTestRunningThreadCount() == before + 1; }));
    // Unlike destroy, whose worker has to be waited for, close is followed by an exact count
    // without any wait.
    ASSERT_EQ(ealClose(), 0u);
    EXPECT_EQ(ceTestRunningThreadCount(), before);
    EXPECT_FALSE(ceWaveTestDriverOpen());
}
