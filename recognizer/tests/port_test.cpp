// Ports: readers with their own positions and fills, events in the stream, wrap-around, frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ese_codes.h"
#include "engine/port.h"
#include "support/data_writer.h"
#include "support/test_modules.h"

using namespace reco_test;

namespace {

// A port with `items` items of the item type, read by the given number of modules.
struct PortRig {
    PortRig(uint32_t items, uint32_t type, int readerCount, int32_t kind = kEseModPcmPort)
    {
        port = kind == kEseModPcmPort ? new CEsePort(1, kind) : new CEseFramePort(1, kind);
        const Bytes rec = portRecord(items, type);
        EXPECT_EQ(port->Configure(rec.data(), 12), 0);
        for (int i = 0; i < readerCount; ++i) {
            readers.push_back(new TestModule(1, kEseModFrontEnd, 1, 1, 1));
            slots.push_back(port->AddReader(readers.back()));
        }
    }
    ~PortRig()
    {
        delete port;
        for (TestModule* m : readers) delete m;
    }
    CEsePort* port;
    std::vector<TestModule*> readers;
    std::vector<int32_t> slots;
};

std::vector<uint8_t> seq(int n, uint8_t start = 1)
{
    std::vector<uint8_t> v;
    for (int i = 0; i < n; ++i) v.push_back(static_cast<uint8_t>(start + i));
    return v;
}

}  // namespace

TEST(CEsePort, SlowerReaderHoldsTheWriterBack)
{
    PortRig rig(64, 1, 2);
    CEsePort& p = *rig.port;
    EXPECT_EQ(p.GetCapacity(), 64u);
    const auto data = seq(40);
    ASSERT_EQ(p.Write(data.data(), 40), 40);
    uint8_t buf[64];
    int32_t arg = 0;
    ASSERT_EQ(p.Read(rig.slots[0], buf, 40, &arg), 40);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 40), data);
    EXPECT_EQ(p.FreeItems(), 24);  // reader 1 still holds 40 bytes
    EXPECT_EQ(p.Write(data.data(), 25), -1);
    EXPECT_EQ(p.AvailableItems(rig.slots[0]), 0);
    EXPECT_EQ(p.AvailableItems(rig.slots[1]), 40);
    ASSERT_EQ(p.Read(rig.slots[1], buf, 40, &arg), 40);
    EXPECT_EQ(p.FreeItems(), 64);
    EXPECT_EQ(p.Read(rig.slots[1], buf, 1, &arg), kEseNoData);
    EXPECT_EQ(p.Read(-1, buf, 1, &arg), kEseNoData);
}

TEST(CEsePort, EachReaderSeesEveryEventOnceInOrder)
{
    PortRig rig(64, 1, 2);
    CEsePort& p = *rig.port;
    const auto data = seq(8);
    ASSERT_EQ(p.Write(data.data(), 4), 4);
    ASSERT_EQ(p.WriteEvent(kEseStreamStart, 7), 0);
    ASSERT_EQ(p.Write(data.data() + 4, 4), 4);
    ASSERT_EQ(p.WriteEvent(kEseAudioStop, 0), 0);
    uint8_t buf[16];
    int32_t arg = 0;
    // Reader 0 asks for more than lies before the event: the event comes instead, the bytes are dropped.
    EXPECT_EQ(p.Read(rig.slots[0], buf, 5, &arg), kEseStreamStart);
    EXPECT_EQ(arg, 7);
    EXPECT_EQ(p.Read(rig.slots[0], buf, 4, &arg), 4);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 4), (std::vector<uint8_t>{5, 6, 7, 8}));
    EXPECT_EQ(p.Read(rig.slots[0], buf, 1, &arg), kEseAudioStop);
    EXPECT_FALSE(p.HasPendingInput(rig.slots[0]));
    // Reader 1 still has both events pending behind its data.
    EXPECT_TRUE(p.HasPendingInput(rig.slots[1]));
    EXPECT_EQ(p.Read(rig.slots[1], buf, 4, &arg), 4);
    EXPECT_EQ(p.Read(rig.slots[1], buf, 4, &arg), kEseStreamStart);
    EXPECT_EQ(p.Read(rig.slots[1], buf, 4, &arg), 4);
    EXPECT_EQ(p.Read(rig.slots[1], buf, 4, &arg), kEseAudioStop);
    EXPECT_EQ(p.GetEventList(), CEsePort::kNoEvent);
    EXPECT_EQ(p.FreeItems(), 64);
}

TEST(CEsePort, EventOnOneBytePortCountsItsPaddingAsData)
{
    PortRig rig(64, 1, 1);
    CEsePort& p = *rig.port;
    const auto data = seq(3);
    ASSERT_EQ(p.Write(data.data(), 3), 3);
    ASSERT_EQ(p.WriteEvent(kEseStreamStart, 7), 0);  // one zero item first: the event starts at 4
    uint8_t buf[8];
    int32_t arg = 0;
    EXPECT_EQ(p.Read(rig.slots[0], buf, 4, &arg), 4);
    EXPECT_EQ(buf[3], 0);
    EXPECT_EQ(p.Read(rig.slots[0], buf, 1, &arg), kEseStreamStart);
}

TEST(CEsePort, EventNearTheEndStaysWholeAndDataWraps)
{
    PortRig rig(40, 1, 2);
    CEsePort& p = *rig.port;
    uint8_t buf[40];
    int32_t arg = 0;
    const auto data = seq(36);
    ASSERT_EQ(p.Write(data.data(), 36), 36);
    for (int32_t s : rig.slots) ASSERT_EQ(p.Read(s, buf, 36, &arg), 36);
    ASSERT_EQ(p.WriteEvent(kEseStreamEnd, 3), 0);  // starts 4 bytes before the end
    EXPECT_EQ(p.GetWritePosition(), 0u);
    const auto more = seq(10, 100);
    ASSERT_EQ(p.Write(more.data(), 10), 10);  // wraps to the start
    for (int32_t s : rig.slots) {
        EXPECT_EQ(p.Read(s, buf, 1, &arg), kEseStreamEnd);
        EXPECT_EQ(arg, 3);
        ASSERT_EQ(p.Read(s, buf, 10, &arg), 10);
        EXPECT_EQ(std::vector<uint8_t>(buf, buf + 10), more);
    }
    EXPECT_EQ(p.FreeItems(), 40);
}

TEST(CEsePort, EventOnTwoBytePortFirstAlignsWithAZeroSample)
{
    PortRig rig(32, 2, 1);
    CEsePort& p = *rig.port;
    const int16_t sample = 0x1234;
    ASSERT_EQ(p.Write(&sample, 1), 1);
    ASSERT_EQ(p.WriteEvent(kEseAudioStart, 0), 0);
    EXPECT_EQ(p.GetWritePosition(), 20u);
    int16_t buf[4] = {};
    int32_t arg = 0;
    EXPECT_EQ(p.Read(rig.slots[0], buf, 2, &arg), 2);
    EXPECT_EQ(buf[0], 0x1234);
    EXPECT_EQ(buf[1], 0);
    EXPECT_EQ(p.Read(rig.slots[0], buf, 1, &arg), kEseAudioStart);
}

TEST(CEsePort, EventAfterAnOddFramePadsWithAnItemNotAFrame)
{
    PortRig rig(64, 2, 1, kEseModRankPort);  // 2-byte labels
    CEsePort& p = *rig.port;
    const int16_t label = 77;
    ASSERT_EQ(p.WriteFrame(&label, 1, 1), 1);  // 6 bytes: the write position is at 2 mod 4
    ASSERT_EQ(p.WriteEvent(kEseStreamEnd, 5), 0);
    EXPECT_EQ(p.GetWritePosition(), 8u + 16u);  // two bytes of padding, then the event
    int16_t out[2] = {};
    int32_t flag = -1, arg = 0;
    ASSERT_EQ(p.ReadFrame(rig.slots[0], out, 1, &flag, &arg), 1);
    EXPECT_EQ(out[0], 77);
    EXPECT_EQ(flag, 1);
    // The reader meets the event next, not a frame made of the padding.
    EXPECT_EQ(p.ReadFrame(rig.slots[0], out, 1, &flag, &arg), kEseStreamEnd);
    EXPECT_EQ(arg, 5);
    EXPECT_EQ(p.ReadFrame(rig.slots[0], out, 1, &flag, &arg), kEseNoData);
}

TEST(CEsePort, FramesStraddleTheWrapAndKeepTheirFlag)
{
    for (int32_t before : {1, 2, 3}) {
        SCOPED_TRACE(before);
        PortRig rig(48, 1, 1, kEseModFeaturePort);
        CEsePort& p = *rig.port;
        uint8_t scratch[48];
        int32_t arg = 0;
        int32_t flag = -1;
        // A filler frame read back leaves the write position `before` bytes before the end.
        const int32_t fillerItems = 44 - before;
        const std::vector<uint8_t> filler(static_cast<size_t>(fillerItems), 0);
        ASSERT_EQ(p.WriteFrame(filler.data(), fillerItems, 0), fillerItems);
        ASSERT_EQ(p.ReadFrame(rig.slots[0], scratch, fillerItems, &flag, &arg), fillerItems);
        EXPECT_EQ(flag, 0);
        ASSERT_EQ(p.GetWritePosition(), static_cast<uint32_t>(48 - before));
        const auto frame = seq(6, 50);
        ASSERT_EQ(p.WriteFrame(frame.data(), 6, 1), 6);
        uint8_t out[6] = {};
        ASSERT_EQ(p.ReadFrame(rig.slots[0], out, 6, &flag, &arg), 6);
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 6), frame);
    }
}

TEST(CEsePort, FrameWriteNeedsRoomForItsHeader)
{
    PortRig rig(8, 1, 1, kEseModFeaturePort);  // 8 bytes
    CEsePort& p = *rig.port;
    const auto data = seq(4);
    uint8_t out[8];
    int32_t flag = 0, arg = 0;
    ASSERT_EQ(p.WriteFrame(data.data(), 2, 1), 2);  // 6 bytes
    // Two free bytes hold the items but not their header: refused, nothing overwritten.
    EXPECT_EQ(p.WriteFrame(data.data() + 2, 2, 0), -1);
    ASSERT_EQ(p.ReadFrame(rig.slots[0], out, 2, &flag, &arg), 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(flag, 1);
}

TEST(CEsePort, FramePortCountsAllowForHeaders)
{
    PortRig rig(40, 1, 1, kEseModRankPort);
    CEsePort& p = *rig.port;
    EXPECT_EQ(p.FreeItems(), 20);  // 40 - 20 bytes of slack for a header and an event
    const auto data = seq(6);
    ASSERT_EQ(p.Write(data.data(), 6), 6);  // plain writes are frames with flag 1
    EXPECT_EQ(p.AvailableItems(rig.slots[0]), 6);
    uint8_t out[8];
    int32_t arg = 0;
    EXPECT_EQ(p.Read(rig.slots[0], out, 6, &arg), -1);
}

TEST(CEsePort, RemovingTheOnlyReaderResetsAndANewReaderSeesNoOldEvents)
{
    PortRig rig(64, 1, 0);
    CEsePort& p = *rig.port;
    TestModule a(1, kEseModFrontEnd, 1, 1, 1);
    TestModule b(1, kEseModFrontEnd, 1, 1, 1);
    const int32_t slot = p.AddReader(&a);
    const auto data = seq(5);
    ASSERT_EQ(p.Write(data.data(), 5), 5);
    ASSERT_EQ(p.WriteEvent(kEseStreamStart, 2), 0);
    a.SetInputPort(&p);
    EXPECT_EQ(slot, 0);
    p.RemoveReader(&a);
    EXPECT_EQ(p.GetSlotsInUse(), 0);
    EXPECT_EQ(p.GetEventList(), CEsePort::kNoEvent);  // its claim on the event went with it
    p.Reset();
    const int32_t slotB = p.AddReader(&b);
    EXPECT_EQ(slotB, 0);
    EXPECT_FALSE(p.HasPendingInput(slotB));
    uint8_t out[4];
    int32_t arg = 0;
    EXPECT_EQ(p.Read(slotB, out, 1, &arg), kEseNoData);
}

TEST(CEsePort, FreedMiddleSlotDoesNotHoldTheWriterBack)
{
    PortRig rig(16, 1, 2);
    CEsePort& p = *rig.port;
    p.RemoveReader(rig.readers[0]);
    EXPECT_EQ(p.GetSlotsInUse(), 2);  // slot 1 still reads
    const auto data = seq(16);
    uint8_t out[16];
    int32_t arg = 0;
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(p.Write(data.data(), 16), 16) << round;
        ASSERT_EQ(p.Read(rig.slots[1], out, 16, &arg), 16);
    }
}

TEST(CEsePort, WriteReservingKeepsRoomForAnEventPerReader)
{
    PortRig rig(64, 2, 2);  // 128 bytes
    CEsePort& p = *rig.port;
    std::vector<int16_t> samples(64, 5);
    EXPECT_EQ(p.WriteReserving(samples.data(), 41), -1);  // 82 + 3 * 16 > 128
    EXPECT_EQ(p.WriteReserving(samples.data(), 40), 40);  // 80 + 48 = 128
    EXPECT_EQ(p.WriteEvent(kEseAudioStop, 0), 0);
    EXPECT_EQ(p.WriteEvent(kEseAudioStop, 0), 0);
}

TEST(CEsePort, WakeReadersSkipsSuspendedModules)
{
    PortRig rig(16, 1, 2);
    rig.readers[1]->Suspend();
    rig.port->WakeReaders();
    EXPECT_EQ(rig.readers[0]->IsRunnable(), 1);
    EXPECT_EQ(rig.readers[1]->IsRunnable(), 0);
}
