// The audio driver "WAV1:" of the wave stand-in and its test controls.
#include <gtest/gtest.h>

#include <cstring>

#include "ce/kernel.h"
#include "ce/wave.h"
#include "ce/wave_test.h"

namespace {

// Requests go to the audio driver through the device file calls, and their effects are read back
// through the test controls. The fixture opens the driver before each test and holds the handle,
// which is exclusive, so a test that wants to open it again must close it first. Its ask() packs a
// command into a Record, sends it and keeps the returned byte count for the test to check. The
// last two tests use the wave calls for capabilities and volume without a driver handle, and reset
// the shared state themselves.
constexpr DWORD kReadWrite = 0xC0000000u;
constexpr DWORD kOpenExisting = 3;

// A 20-byte request with the message at offset 4, the command at 12 and the value at 16; the other
// bytes stay zero.
struct Record {
    std::uint8_t bytes[20] = {};
    Record(DWORD message, DWORD command, DWORD value)
    {
        put(4, message);
        put(12, command);
        put(16, value);
    }
    void put(int at, DWORD v)
    {
        // Stores the lowest byte first whatever the host's byte order: 127 at offset 16 becomes 7F
        // 00 00 00.
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
};

class Wav1Driver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ceWaveTestReset();
        h = CreateDeviceFileW(u"WAV1:", kReadWrite, 0, kOpenExisting);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
    }
    void TearDown() override
    {
        // Tests that close the handle themselves and leave it closed must set it to
        // INVALID_HANDLE_VALUE, so that it is not closed twice.
        if (h != INVALID_HANDLE_VALUE) CloseDeviceFile(h);
        ceWaveTestReset();
    }
    BOOL ask(DWORD command, DWORD value, DWORD* out = nullptr, DWORD outSize = 4)
    {
        Record r(WAV1_PRIVATE_MESSAGE, command, value);
        // Starts at a value no test expects, so a call that leaves the count unwritten cannot pass
        // for one that returned 0 or 4 bytes.
        DWORD returned = 99;
        BOOL ok =
            DeviceIoControl(h, IOCTL_WAV_MESSAGE, r.bytes, sizeof r.bytes, out, out ? outSize : 0, &returned, nullptr);
        lastReturned = returned;
        return ok;
    }
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD lastReturned = 0;
};

}  // namespace

TEST_F(Wav1Driver, SetsAndReadsGainAndCaptureTime)
{
    DWORD v = 0;
    ASSERT_TRUE(ask(WAV1_GET_INPUT_GAIN, 0, &v));
    EXPECT_EQ(v, 64u);
    EXPECT_EQ(lastReturned, 4u);
    ASSERT_TRUE(ask(WAV1_SET_INPUT_GAIN, 127));
    EXPECT_EQ(lastReturned, 0u);
    ASSERT_TRUE(ask(WAV1_GET_INPUT_GAIN, 0, &v));
    EXPECT_EQ(v, 127u);
    ASSERT_TRUE(ask(WAV1_SET_CAPTURE_TIME, 0));
    EXPECT_EQ(ceWaveTestDriverValue(CeWaveDriverValue::CaptureTime), 0u);
    ceWaveTestSetDriverValue(CeWaveDriverValue::CaptureTime, 45);
    ASSERT_TRUE(ask(WAV1_GET_CAPTURE_TIME, 0, &v));
    EXPECT_EQ(v, 45u);
    auto log = ceWaveTestDriverLog();
    // The five requests made through ask(). Setting the capture time through the test control is
    // not a request and leaves no entry.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1].command, WAV1_SET_INPUT_GAIN);
    EXPECT_EQ(log[1].value, 127u);
    EXPECT_TRUE(log[1].succeeded);
}

TEST_F(Wav1Driver, RefusesBadRequests)
{
    DWORD v = 0;
    // 127 was accepted in the test above, so this is the first value past the range.
    EXPECT_FALSE(ask(WAV1_SET_INPUT_GAIN, 128));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ceWaveTestDriverValue(CeWaveDriverValue::InputGain), 64u);
    // The value needs 4 bytes; an output size of 2 is refused rather than filled in part.
    EXPECT_FALSE(ask(WAV1_GET_INPUT_GAIN, 0, &v, 2));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_FALSE(ask(0xFFAD0001, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);

    // A known command under another message number: the message alone must be enough to refuse it.
    Record other(5952, WAV1_SET_INPUT_GAIN, 1);
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_WAV_MESSAGE, other.bytes, 20, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    Record good(WAV1_PRIVATE_MESSAGE, WAV1_SET_INPUT_GAIN, 1);
    // A valid record declared one byte short, so the size is the only thing wrong.
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_WAV_MESSAGE, good.bytes, 19, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(DeviceIoControl(h, 0x1D0010, good.bytes, 20, nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(DeviceIoControl(reinterpret_cast<HANDLE>(0x1234), IOCTL_WAV_MESSAGE, good.bytes, 20, nullptr, 0,
                                 nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The gain still has its starting value, so none of the refused requests that asked for 1 or
    // 128 took effect.
    EXPECT_EQ(ceWaveTestDriverValue(CeWaveDriverValue::InputGain), 64u);
    for (const auto& r : ceWaveTestDriverLog()) EXPECT_FALSE(r.succeeded);
}

TEST_F(Wav1Driver, OpensExclusivelyAndOnlyByItsName)
{
    // The fixture's handle is still open, which makes this second open a sharing violation.
    EXPECT_EQ(CreateDeviceFileW(u"WAV1:", kReadWrite, 0, kOpenExisting), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(CreateDeviceFileW(u"WAV2:", kReadWrite, 0, kOpenExisting), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(ceWaveTestDriverOpen());
    EXPECT_TRUE(CloseDeviceFile(h));
    EXPECT_FALSE(ceWaveTestDriverOpen());
    EXPECT_FALSE(CloseDeviceFile(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The name matches whatever its case. The new handle replaces the closed one and is left for
    // TearDown.
    h = CreateDeviceFileW(u"wav1:", kReadWrite, 0, kOpenExisting);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
}

TEST_F(Wav1Driver, CanBeMadeAbsentAndCanFail)
{
    CloseDeviceFile(h);
    // TearDown would otherwise close the old handle again if an assertion ended the test early.
    h = INVALID_HANDLE_VALUE;
    ceWaveTestSetDriverPresent(false);
    EXPECT_EQ(CreateDeviceFileW(u"WAV1:", kReadWrite, 0, kOpenExisting), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ceWaveTestSetDriverPresent(true);
    h = CreateDeviceFileW(u"WAV1:", kReadWrite, 0, kOpenExisting);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The second request from here fails: the read passes, the first write fails, and the same
    // write then succeeds because the fault is used up.
    ceWaveTestFailCall("DeviceIoControl", ERROR_NOT_ENOUGH_MEMORY, 2);
    DWORD v;
    EXPECT_TRUE(ask(WAV1_GET_INPUT_GAIN, 0, &v));
    EXPECT_FALSE(ask(WAV1_SET_INPUT_GAIN, 3));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_TRUE(ask(WAV1_SET_INPUT_GAIN, 3));
}

TEST(WaveCaps, CountsAndCapabilitiesFollowTheControls)
{
    ceWaveTestReset();
    EXPECT_EQ(waveOutGetNumDevs(), 1u);
    EXPECT_EQ(waveInGetNumDevs(), 1u);
    WAVEOUTCAPS oc{};
    ASSERT_EQ(waveOutGetDevCaps(0, &oc, sizeof oc), MMSYSERR_NOERROR);
    EXPECT_EQ(oc.dwFormats, WAVE_FORMAT_1M16);
    EXPECT_EQ(oc.wChannels, 1);
    EXPECT_EQ(std::u16string(oc.szPname), u"Wave Output 0");
    EXPECT_EQ(waveOutGetDevCaps(1, &oc, sizeof oc), MMSYSERR_BADDEVICEID);
    // No outputs and two inputs, which makes input index 1 valid in the query below.
    ceWaveTestSetDeviceCounts(0, 2);
    ceWaveTestSetFormats(0, WAVE_FORMAT_1M16 | WAVE_FORMAT_2M16);
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    WAVEINCAPS ic{};
    ASSERT_EQ(waveInGetDevCaps(1, &ic, sizeof ic), MMSYSERR_NOERROR);
    EXPECT_EQ(ic.dwFormats, WAVE_FORMAT_1M16 | WAVE_FORMAT_2M16);
    // There is no fixture here, so the changed counts and formats are put back for later tests.
    ceWaveTestReset();
}

TEST(WaveVolume, IsKeptPerDeviceIndex)
{
    ceWaveTestReset();
    DWORD v = 0;
    // The volume calls take a device index in place of a handle, here index 0 cast to the handle
    // type.
    ASSERT_EQ(waveOutGetVolume(reinterpret_cast<HWAVEOUT>(std::uintptr_t(0)), &v), MMSYSERR_NOERROR);
    EXPECT_EQ(v, 0xFFFFFFFFu);
    ASSERT_EQ(waveOutSetVolume(reinterpret_cast<HWAVEOUT>(std::uintptr_t(0)), 0x7FFF7FFF), MMSYSERR_NOERROR);
    EXPECT_EQ(ceWaveTestVolume(0), 0x7FFF7FFFu);
    // Index 1 lies past the single default device, and the volume call reports that as a bad
    // handle, not a bad device id.
    EXPECT_EQ(waveOutSetVolume(reinterpret_cast<HWAVEOUT>(std::uintptr_t(1)), 0), MMSYSERR_INVALHANDLE);
    ceWaveTestReset();
}
