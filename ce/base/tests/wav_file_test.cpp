// WAV writer, reader and PCM conversion of the wave stand-in.
#include "ce/wav_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

using namespace ce::wave;

namespace {

WAVEFORMATEX pcm(WORD channels, DWORD rate, WORD bits) { return ce::wave::pcmFormat(channels, rate, bits); }

std::vector<std::uint8_t> le16(std::initializer_list<int> v) {
  std::vector<std::uint8_t> out;
  for (int s : v) {
    out.push_back(static_cast<std::uint8_t>(s & 0xFF));
    out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
  }
  return out;
}

struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/wavfileXXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

}  // namespace

TEST(WavWriter, HeaderMatchesTheCanonicalLayoutAndTracksTheLength) {
  TempDir dir;
  std::string file = dir.path + "/a.wav";
  WavWriter w;
  ASSERT_TRUE(w.open(file, pcm(1, 11025, 16)));
  auto samples = le16({1, -2, 300});
  ASSERT_TRUE(w.append(samples.data(), samples.size()));
  std::vector<std::uint8_t> image;
  ASSERT_TRUE(readWholeFile(file, image));
  ASSERT_EQ(image.size(), 44u + 6u);
  const std::vector<std::uint8_t> fmt = {0x01, 0x00, 0x01, 0x00, 0x11, 0x2B, 0x00, 0x00,
                                         0x22, 0x56, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00};
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 20, image.begin() + 36), fmt);
  EXPECT_EQ(image[4], 42);  // RIFF length = 36 + data
  EXPECT_EQ(image[40], 6);  // data length
  WavData wav;
  std::string error;
  ASSERT_TRUE(wavParse(image, wav, error)) << error;
  EXPECT_EQ(wav.samples, samples);
}

TEST(WavParse, SkipsOtherChunksAndCutsATruncatedDataChunk) {
  std::vector<std::uint8_t> img = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                   'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0,  // odd chunk, padded
                                   'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0,
                                   0x80, 0x3E, 0, 0, 2, 0, 16, 0,
                                   'd', 'a', 't', 'a', 100, 0, 0, 0, 1, 2, 3, 4, 5};
  WavData wav;
  std::string error;
  ASSERT_TRUE(wavParse(img, wav, error)) << error;
  EXPECT_EQ(wav.format.nSamplesPerSec, 8000u);
  EXPECT_EQ(wav.samples, (std::vector<std::uint8_t>{1, 2, 3, 4}));  // whole frames of what is there
}

TEST(WavParse, RefusesWhatIsNotPcmOf8Or16Bits) {
  struct Case {
    const char* name;
    WORD tag, bits;
  } cases[] = {{"float", 3, 32}, {"24-bit", 1, 24}, {"adpcm", 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> img = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                     'f', 'm', 't', ' ', 16, 0, 0, 0,
                                     static_cast<std::uint8_t>(c.tag), 0, 1, 0, 0x40, 0x1F, 0, 0, 0, 0, 0, 0, 2, 0,
                                     static_cast<std::uint8_t>(c.bits), 0,
                                     'd', 'a', 't', 'a', 0, 0, 0, 0};
    WavData wav;
    std::string error;
    EXPECT_FALSE(wavParse(img, wav, error));
  }
  WavData wav;
  std::string error;
  EXPECT_FALSE(wavParse({'R', 'I', 'F', 'F'}, wav, error));
}

TEST(ConvertPcm, MixesStereoToMonoAndHalvesTheRate) {
  // 22050 Hz stereo, four frames; 11025 Hz mono keeps frames 0 and 2, each the mean of its channels.
  auto in = le16({100, 300, 1000, 1000, -400, -200, 7, 7});
  auto out = convertPcm(in, pcm(2, 22050, 16), pcm(1, 11025, 16));
  EXPECT_EQ(out, le16({200, -300}));
}

TEST(ConvertPcm, EightBitMonoToSixteenBitStereoAtTwiceTheRate) {
  std::vector<std::uint8_t> in = {128, 192};  // 0 and +64 * 256
  auto out = convertPcm(in, pcm(1, 8000, 8), pcm(2, 16000, 16));
  // Frames 0, 0.5 (interpolated), 1, and 1.5 (the last frame held).
  EXPECT_EQ(out, le16({0, 0, 8192, 8192, 16384, 16384, 16384, 16384}));
}

TEST(ConvertPcm, SixteenBitToEightBitRoundsTowardsTheUnsignedScale) {
  auto out = convertPcm(le16({0, 32767, -32768}), pcm(1, 11025, 16), pcm(1, 11025, 8));
  EXPECT_EQ(out, (std::vector<std::uint8_t>{128, 255, 0}));
}
