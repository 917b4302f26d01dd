// The WAV file writer and reader of the eal programs.
#include "eal/wav_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

TEST(EalWavFile, WrittenFileReadsBackWithItsFormatAndSamples) {
  char tmpl[] = "/tmp/ealwavXXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string path = dir + "/a.wav";
  eal::WavFormat f;
  f.channels = 2;
  f.samplesPerSec = 22050;
  f.bitsPerSample = 16;
  eal::WavWriter w;
  ASSERT_TRUE(w.open(path, f));
  const std::uint8_t samples[] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(w.append(samples, 4));
  ASSERT_TRUE(w.append(samples + 4, 4));
  EXPECT_EQ(w.dataBytes(), 8u);
  std::vector<std::uint8_t> image;
  ASSERT_TRUE(eal::readWholeFile(path, image));  // valid while still open
  eal::WavData wav;
  std::string error;
  ASSERT_TRUE(eal::wavParse(image, wav, error)) << error;
  EXPECT_EQ(wav.format.channels, 2);
  EXPECT_EQ(wav.format.samplesPerSec, 22050u);
  EXPECT_EQ(wav.samples, std::vector<std::uint8_t>(samples, samples + 8));
  image.resize(image.size() - 3);  // a cut file keeps its whole frames
  ASSERT_TRUE(eal::wavParse(image, wav, error));
  EXPECT_EQ(wav.samples.size(), 4u);
  image[20] = 3;  // float
  EXPECT_FALSE(eal::wavParse(image, wav, error));
  std::system(("rm -rf '" + dir + "'").c_str());
}
