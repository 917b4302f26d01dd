// Tests of AudioStream with the "pcm" file driver: file contents, appending, formats, marks and the
// driver choice by the output name.
#include "tts/host/audio_stream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ce/byte_order.h"
#include "support/temp_dir.h"
#include "tts/host/audio_driver.h"

using host_test::readBytes;
using host_test::TempDir;
using host_test::writeBytes;

namespace {

// Configures the stream for `name` with all-default values; the driver choice's result.
int configure(AudioStream& s, const char* name, std::uint32_t rate = 0, std::uint32_t bits = 0)
{
    // Zero for rate, bits and code asks for the defaults. The variables are local, so whatever
    // setFormat writes back is dropped; the tests look at the stream's own fields instead.
    std::int32_t code = 0, count = 10, size = 2200, pre = 0, preSize = 2200;
    return s.setFormat(name, &rate, &bits, &code, &count, &size, &pre, &preSize);
}

TEST(PcmDriver, NewFileHoldsTwoBytesPerSampleLowByteFirst)
{
    TempDir dir;
    std::string path = dir.file("out.pcm");
    AudioStream s;
    ASSERT_EQ(configure(s, path.c_str()), 1);
    EXPECT_EQ(s.driver, pcmAudioDriver());
    // The defaults that the zeros in configure() turn into.
    EXPECT_EQ(s.sampleRate, 11025u);
    EXPECT_EQ(s.bitsPerSample, 16u);
    EXPECT_EQ(s.formatCode, 2);
    ASSERT_EQ(s.open(), 1);
    EXPECT_EQ(s.state(), kStreamOpenForUpdate);
    // One plain value, one negative and one too wide for 16 bits: -2 is stored as FE FF, and
    // 0x10007 loses its upper half and becomes 07 00 rather than being clipped.
    std::int32_t samples[] = {0x1234, -2, 0x10007};
    EXPECT_EQ(s.write(samples, 3), 1);
    EXPECT_EQ(s.close(0), 1);
    EXPECT_EQ(s.state(), kStreamClosed);
    EXPECT_EQ(readBytes(path), (std::vector<std::uint8_t>{0x34, 0x12, 0xFE, 0xFF, 0x07, 0x00}));
}

// The driver writes in chunks, and converts the samples in groups: a block of any length (shorter than a
// group, a group and one more, longer than several chunks and not a multiple of one) lands whole and in
// order, each sample's low 16 bits low byte first.
TEST(PcmDriver, LongBlockIsWrittenWholeAcrossChunks)
{
    TempDir dir;
    // The counts sit on both sides of 16, and 1537 is 3 * 512 + 1, so a remainder is left over
    // after whole blocks.
    for (const std::size_t count : {1u, 15u, 16u, 17u, 33u, 512u, 1537u}) {
        SCOPED_TRACE(count);
        std::string path = dir.file("long" + std::to_string(count) + ".pcm");
        AudioStream s;
        ASSERT_EQ(configure(s, path.c_str()), 1);
        ASSERT_EQ(s.open(), 1);
        std::vector<std::int32_t> samples(count);
        // Starts at -70000, then -4207, then 61586, so both signs and values beyond 16 bits occur.
        // The low half grows by 0x0101 per sample, so both bytes change and a lost or swapped
        // sample shows up.
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int32_t>(i * 0x10101) - 70000;
        ASSERT_EQ(s.write(samples.data(), static_cast<std::uint32_t>(samples.size())), 1);
        ASSERT_EQ(s.close(0), 1);
        const std::vector<std::uint8_t> bytes = readBytes(path);
        ASSERT_EQ(bytes.size(), 2 * samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Sample 0 is -70000, whose low 16 bits are 0xEE90, so the file begins with 90 EE.
            ASSERT_EQ(ce::readLe16(&bytes[2 * i]), static_cast<std::uint16_t>(samples[i] & 0xFFFF)) << "sample " << i;
        }
    }
}

TEST(PcmDriver, ExistingFileIsExtendedAfterItsSamples)
{
    struct Case {
        const char* name;
        std::size_t existing;
        std::size_t newStartsAt;
    } cases[] = {{"even", 1000, 1000}, {"odd byte dropped", 1001, 1000}, {"empty", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case, so that no case extends the file of the one before.
        TempDir dir;
        std::string path = dir.file("speech.pcm");
        // The filler differs from the new samples, so the loop below can tell old bytes from
        // overwritten ones.
        writeBytes(path, std::vector<std::uint8_t>(c.existing, 0xAB));
        AudioStream s;
        ASSERT_EQ(configure(s, path.c_str()), 1);
        ASSERT_EQ(s.open(), 1);
        // The length counts whole samples: 1001 bytes give 500, which is why new data starts at
        // byte 1000.
        EXPECT_EQ(s.driver->length(&s), std::int32_t(c.existing / 2));
        std::int32_t samples[] = {1, 2};
        ASSERT_EQ(s.write(samples, 2), 1);
        ASSERT_EQ(s.close(0), 1);
        std::vector<std::uint8_t> bytes = readBytes(path);
        // Two new samples add 4 bytes, so the odd file ends at 1004 and not 1005.
        ASSERT_EQ(bytes.size(), c.newStartsAt + 4);
        for (std::size_t k = 0; k < c.newStartsAt; ++k) ASSERT_EQ(bytes[k], 0xAB);
        EXPECT_EQ(bytes[c.newStartsAt], 1);
        EXPECT_EQ(bytes[c.newStartsAt + 2], 2);
    }
}

TEST(PcmDriver, AppendingTwiceIsSampleExact)
{
    TempDir dir;
    // The upper-case extension has to select the same driver.
    std::string path = dir.file("two.PCM");
    std::vector<std::int32_t> first(1500), second(700);
    // The subtraction wraps in unsigned arithmetic and the cast brings it back to a negative
    // number, so the first sample is -3000. Both series stay within 16 bits, which lets the
    // comparison below be exact.
    for (std::size_t k = 0; k < first.size(); ++k) first[k] = std::int32_t(k * 7 - 3000);
    for (std::size_t k = 0; k < second.size(); ++k) second[k] = std::int32_t(k * 13);
    for (auto* part : {&first, &second}) {
        // Each part gets its own stream, closed before the next one opens the same file, so the
        // second has to find the end by itself.
        AudioStream s;
        ASSERT_EQ(configure(s, path.c_str()), 1);
        ASSERT_EQ(s.open(), 1);
        ASSERT_EQ(s.write(part->data(), std::uint32_t(part->size())), 1);
        ASSERT_EQ(s.close(0), 1);
    }
    std::vector<std::uint8_t> bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 2 * (first.size() + second.size()));
    std::vector<std::int32_t> all = first;
    all.insert(all.end(), second.begin(), second.end());
    for (std::size_t k = 0; k < all.size(); ++k) {
        // Read back as signed, because the first series begins below zero.
        auto v = static_cast<std::int16_t>(ce::readLe16(&bytes[2 * k]));
        ASSERT_EQ(v, std::int16_t(all[k])) << k;
    }
}

TEST(PcmDriver, RefusesOtherRatesAndWidths)
{
    TempDir dir;
    std::string path = dir.file("x.pcm");
    struct Case {
        std::uint32_t rate, bits;
        int accepted;
    } cases[] = {{8000, 16, 1}, {11025, 0, 1}, {22050, 16, 0}, {11025, 8, 0}, {44100, 16, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        AudioStream s;
        // Zero bits stands for the default and is accepted with 11025. EXPECT rather than ASSERT
        // lets the remaining combinations run after a mismatch.
        EXPECT_EQ(configure(s, path.c_str(), c.rate, c.bits), c.accepted);
    }
}

TEST(PcmDriver, IndexMarkIsReportedBeforeTheNextSample)
{
    TempDir dir;
    std::string path = dir.file("m.pcm");
    AudioStream s;
    ASSERT_EQ(configure(s, path.c_str()), 1);
    ASSERT_EQ(s.open(), 1);
    struct Seen {
        std::vector<std::uint32_t> marks;
        std::vector<std::size_t> bytesAtMark;
        std::string path;
    } seen{{}, {}, path};
    // The lambda captures nothing and gets its state through the data pointer, so seen has to live
    // as long as the callback can be called.
    s.setIndexCallback(
        [](std::uint32_t mark, void* data) {
            auto* seen = static_cast<Seen*>(data);
            seen->marks.push_back(mark);
            seen->bytesAtMark.push_back(0);
        },
        &seen);
    std::int32_t a[] = {1, 2};
    s.write(a, 2);
    EXPECT_EQ(s.insertIndex(41, nullptr), 1);
    // Checked before the second write, which proves that the mark arrives without waiting for more
    // samples.
    ASSERT_EQ(seen.marks, (std::vector<std::uint32_t>{41}));
    s.write(a, 2);
    s.close(0);
    // Four samples of two bytes: the mark itself leaves nothing in the file.
    EXPECT_EQ(readBytes(path).size(), 8u);
}

TEST(PcmDriver, RewindResetsPositionButNotTheFile)
{
    TempDir dir;
    std::string path = dir.file("r.pcm");
    AudioStream s;
    ASSERT_EQ(configure(s, path.c_str()), 1);
    ASSERT_EQ(s.open(), 1);
    std::int32_t a[] = {1, 2, 3};
    s.write(a, 3);
    // Flushing after three samples sets the position back to 0, while the file keeps them.
    EXPECT_EQ(s.flush(), 1);
    std::int32_t b[] = {4, 5};
    s.write(b, 2);
    EXPECT_EQ(s.driver->length(&s), 3);  // the position restarted at 0, the length kept
    s.close(0);
    std::vector<std::uint8_t> bytes = readBytes(path);
    // All five samples are there, so the second write went after the first three and not over
    // them.
    ASSERT_EQ(bytes.size(), 10u);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(bytes[2 * k], k + 1);
}

TEST(AudioStream, OpenFailsWhenTheFileCannotBeCreated)
{
    AudioStream s;
    // Choosing the format succeeds because only the name decides the driver here; the missing
    // folder matters first in open().
    ASSERT_EQ(configure(s, "/nonexistent-folder/x.pcm"), 1);
    EXPECT_EQ(s.open(), 0);
    EXPECT_EQ(s.state(), kStreamClosed);
}

// Samples still buffered when the file is closed are lost if the disk refuses them: the close says so.
TEST(AudioStream, CloseFailsWhenTheLastSamplesCannotBeWritten)
{
    // The test needs a device that refuses writes for lack of space, which not every system
    // offers.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    const std::string path = dir.file("full.pcm");
    // The link gives the device a name ending in .pcm, so the file driver is chosen for it.
    ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
    AudioStream s;
    ASSERT_EQ(configure(s, path.c_str()), 1);
    ASSERT_EQ(s.open(), 1);
    std::int32_t samples[] = {1, 2, 3};
    // Six bytes still fit in the buffer, so the write succeeds and the refusal comes out only at
    // the close.
    EXPECT_EQ(s.write(samples, 3), 1);
    EXPECT_EQ(s.close(0), 0);
    // The stream counts as closed even though the close reported a failure.
    EXPECT_EQ(s.state(), kStreamClosed);
}

TEST(AudioStream, PausingAClosedStreamOnlyRecordsTheFlag)
{
    TempDir dir;
    std::string path = dir.file("p.pcm");
    AudioStream s;
    ASSERT_EQ(configure(s, path.c_str()), 1);
    // With no open file there is nothing to halt, yet the call succeeds, and the flag must survive
    // the open() below.
    EXPECT_EQ(s.pause(1), 1);
    EXPECT_TRUE(s.paused);
    ASSERT_EQ(s.open(), 1);
    EXPECT_TRUE(s.paused);
    EXPECT_EQ(s.pause(1), 1);  // already paused: the driver is not asked
    EXPECT_EQ(s.pause(0), 1);
    EXPECT_FALSE(s.paused);
    s.close(0);
}

TEST(AudioStream, SettersRefuseWhileOpen)
{
    TempDir dir;
    std::string path = dir.file("s.pcm");
    AudioStream s;
    ASSERT_EQ(configure(s, path.c_str()), 1);
    // Accepted while closed; the same setter is refused after open(), and the rate stays at 8000.
    EXPECT_EQ(s.setRate(8000), 1);
    ASSERT_EQ(s.open(), 1);
    EXPECT_EQ(s.setRate(11025), 0);
    EXPECT_EQ(s.sampleRate, 8000u);
    EXPECT_EQ(s.selectFile(path.c_str(), 0), 0);
    s.close(0);
}

TEST(AudioStream, DriverChoiceByName)
{
    struct Case {
        const char* name;
        AudioDriver* driver;
        std::int32_t device;
        bool hasName;
    } cases[] = {
        {"speech.pcm", pcmAudioDriver(), 0, true}, {"SPEECH.Pcm", pcmAudioDriver(), 0, true},
        {"speech", devAudioDriver(), 0, false},    {"speech.wav", devAudioDriver(), 0, false},
        {"12", devAudioDriver(), 12, false},       {"", devAudioDriver(), 0, false},
        {nullptr, devAudioDriver(), 0, false},
    };
    for (const Case& c : cases) {
        // The trace needs a real string, and one case has a null name.
        SCOPED_TRACE(c.name ? c.name : "(none)");
        AudioStream s;
        // The result is ignored because "12" is refused, yet its driver and device number are
        // still recorded and checked.
        configure(s, c.name);
        EXPECT_EQ(s.driver, c.driver);
        EXPECT_EQ(s.deviceNumber, c.device);
    }
    AudioStream twelve;
    EXPECT_EQ(configure(twelve, "12"), 0);  // only device 0 is supported
}

TEST(AudioStream, ExtensionIsTheTailAfterTheLastDotCutAt256)
{
    EXPECT_EQ(AudioStream::extensionOf("a.b.pcm"), "pcm");
    EXPECT_EQ(AudioStream::extensionOf("noext"), "");
    EXPECT_EQ(AudioStream::extensionOf("trailing."), "");
    // The tail has 300 characters, of which 256 remain.
    std::string longName = "x." + std::string(300, 'p');
    EXPECT_EQ(AudioStream::extensionOf(longName.c_str()).size(), 256u);
}

TEST(AudioDriverRegistry, BuiltinsInOrderAndNoMoreThanTwenty)
{
    AudioDriverRegistry::registerBuiltins();
    EXPECT_EQ(AudioDriverRegistry::defaultDriver(), devAudioDriver());
    // The lookup ignores case, as the choice by file name does.
    EXPECT_EQ(AudioDriverRegistry::find("PCM"), pcmAudioDriver());
    EXPECT_EQ(AudioDriverRegistry::find("wav"), nullptr);
    // A repeated registration still answers 1 and adds nothing; the count of free places below
    // depends on that.
    EXPECT_EQ(AudioDriverRegistry::registerBuiltins(), 1);
    EXPECT_EQ(AudioDriverRegistry::find("dev"), devAudioDriver());
    // Fill the registry up to 20 with drivers of names no stream uses; the 21st is refused.
    static AudioDriver extra[19];
    // Static because the registry keeps pointers to the drivers, and these point to their names;
    // both must remain valid after the test returns.
    static char names[19][8];
    int added = 0;
    for (int k = 0; k < 19; ++k) {
        std::snprintf(names[k], sizeof names[k], "zz%d", k);
        // A copy of a working driver under another name, so the entries are complete.
        extra[k] = *pcmAudioDriver();
        extra[k].name = names[k];
        added += AudioDriverRegistry::add(&extra[k]);
    }
    // Two built-ins and 18 extras make 20, so the attempt with k = 18 is refused and adds 0. The
    // registry is shared by the whole program and stays full from here on.
    EXPECT_EQ(added, 18);
    EXPECT_EQ(AudioDriverRegistry::find("zz17"), &extra[17]);
    EXPECT_EQ(AudioDriverRegistry::find("zz18"), nullptr);
}

}  // namespace
