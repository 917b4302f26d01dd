// ealplay run as a program: the WAV file it plays arrives unchanged in the output stand-in's file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "ce/wav_file.h"
#include "ce_testing/temp_env.h"
#include "test_support/tool_run.h"

namespace {

using tooltest::run;

// A fresh folder for one test's files.
using Dir = ce::test::TempDir;

}  // namespace

TEST(EalPlay, PlaysEveryByteOfTheFileInItsFormat) {
  Dir dir;
  const WAVEFORMATEX f = ce::wave::pcmFormat(2, 22050, 16);
  std::vector<std::uint8_t> samples(22050 * 4 / 3 + 4);  // a third of a second and an odd last buffer
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 31 + 7);
  {
    ce::wave::WavWriter w;
    ASSERT_TRUE(w.open(dir.path() + "/in.wav", f));
    ASSERT_TRUE(w.append(samples.data(), samples.size()));
  }
  std::string cmd = "CE_WAVE_PACE=fast CE_WAVE_OUT='" + dir.path() + "/out.wav' " EALPLAY_BIN " -b 1000 -n 3 '" +
                    dir.path() + "/in.wav'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  std::vector<std::uint8_t> image;
  ce::wave::WavData out;
  std::string error;
  ASSERT_TRUE(ce::wave::readWholeFile(dir.path() + "/out.wav", image));
  ASSERT_TRUE(ce::wave::wavParse(image, out, error)) << error;
  EXPECT_EQ(out.format.nChannels, 2);
  EXPECT_EQ(out.format.nSamplesPerSec, 22050u);
  EXPECT_EQ(out.samples, samples);

  if (std::system("command -v soxi >/dev/null 2>&1") == 0) {
    EXPECT_EQ(run("soxi -r '" + dir.path() + "/out.wav'"), "22050\n");
    EXPECT_EQ(run("soxi -c '" + dir.path() + "/out.wav'"), "2\n");
    EXPECT_EQ(run("soxi -s '" + dir.path() + "/out.wav'"), std::to_string(samples.size() / 4) + "\n");
  }
}

TEST(EalPlay, RefusesWhatItCannotPlay) {
  Dir dir;
  std::string base = "CE_WAVE_PACE=fast CE_WAVE_OUT='" + dir.path() + "/out.wav' " EALPLAY_BIN;
  EXPECT_EQ(WEXITSTATUS(std::system((base + " 2>/dev/null").c_str())), 1);
  EXPECT_EQ(WEXITSTATUS(std::system((base + " -v 101 x.wav 2>/dev/null").c_str())), 1);
  EXPECT_EQ(WEXITSTATUS(std::system((base + " '" + dir.path() + "/missing.wav' 2>/dev/null").c_str())), 2);
}
