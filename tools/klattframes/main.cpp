// klattframes: synthesises a text file of Klatt frames into a 16-bit mono WAV file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tts/synth/klatt_frames_text.h"
#include "tts/synth/wav_file.h"

namespace {

const char kUsage[] =
    "usage: klattframes [--rate 8000|11025] [CONST=VALUE ...] FRAMES OUT.wav\n"
    "  FRAMES: one frame per line, name=value pairs over the default frame (ui f0 av oq tl fl di ah af\n"
    "          f1 b1 ... f8 b8 fnp bnp fnz bnz ftp btp ftz btz a1f..a8f ab b1f..b8f ...); an empty line is\n"
    "          a frame of defaults, a line starting with # is a comment\n"
    "  CONST:  a field of the constant block: timeScale nfc noiseSeed GV GH GF G0 outputMode ...\n"
    "  --rate: sample rate in Hz (default 11025)\n";

int fail(const std::string& message, int status) {
  std::fprintf(stderr, "klattframes: %s\n", message.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t rate = 11025;
  std::vector<std::string> assignments, files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--rate") {
      if (i + 1 >= argc) return fail("--rate needs a value", 2);
      const std::string value = argv[++i];
      if (value != "8000" && value != "11025") return fail("the rate must be 8000 or 11025", 2);
      rate = std::atoi(value.c_str());
    } else if (arg.find('=') != std::string::npos && files.empty()) {
      assignments.push_back(arg);
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  KlattConstParms block = tts::synth::klattToolConstParms(rate);
  std::string error;
  for (const std::string& a : assignments) {
    if (!tts::synth::applyKlattConstAssignment(a, &block, &error)) return fail(error, 2);
  }

  std::ifstream in(files[0], std::ios::binary);
  if (!in) return fail("cannot read " + files[0], 1);
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<KlattFrame> frames;
  if (!tts::synth::parseKlattFrames(text.str(), &frames, &error)) return fail(files[0] + ": " + error, 1);

  std::vector<int16_t> samples;
  if (!tts::synth::renderKlattFrames(block, frames, &samples, &error)) return fail(error, 1);
  if (!tts::synth::writeWav16(files[1], block.sampleRate, samples)) return fail("cannot write " + files[1], 1);
  return 0;
}
