// ealplay: plays a PCM WAV file on wave output device 0 through the eal layer.
//
//   ealplay [-b bytes] [-n buffers] [-v percent] file.wav
//
// Exit status: 0 played, 1 usage, 2 the file cannot be read, 3 the audio layer failed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eal/eal.h"
#include "eal/eal_events.h"
#include "ce/wav_file.h"

namespace {

int fail(const char* what, EALRC rc) {
  std::fprintf(stderr, "ealplay: %s failed: %u\n", what, static_cast<unsigned>(rc));
  return 3;
}

int usage() {
  std::fprintf(stderr, "usage: ealplay [-b bytes] [-n buffers] [-v percent] file.wav\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long bufferBytes = 4410, bufferCount = 4;
  long volume = -1;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "-b" || a == "-n" || a == "-v") && i + 1 < argc) {
      char* end = nullptr;
      long v = std::strtol(argv[++i], &end, 10);
      if (*end != 0 || v < 0) return usage();
      if (a == "-b") bufferBytes = static_cast<unsigned long>(v);
      if (a == "-n") bufferCount = static_cast<unsigned long>(v);
      if (a == "-v") volume = v;
    } else if (!path && a[0] != '-') {
      path = argv[i];
    } else {
      return usage();
    }
  }
  if (!path || bufferBytes < 2 || bufferBytes > (1u << 24) || bufferCount < 1 || bufferCount > 64 ||
      volume > 100) {
    return usage();
  }

  std::vector<std::uint8_t> image;
  ce::wave::WavData wav;
  std::string error;
  if (!ce::wave::readWholeFile(path, image) || !ce::wave::wavParse(image, wav, error)) {
    std::fprintf(stderr, "ealplay: %s: %s\n", path, error.empty() ? "cannot be read" : error.c_str());
    return 2;
  }
  const std::size_t block = wav.format.nBlockAlign;
  bufferBytes -= bufferBytes % block;
  if (bufferBytes == 0) bufferBytes = block;

  EALRC rc = ealOpen();
  if (rc != 0) return fail("ealOpen", rc);
  eal::DeviceEvents events;
  EALDevHandle dev = nullptr;
  if ((rc = ealDevCreate(0, EAL_DEVTYPE_OUTPUT, &dev, "ealplay", nullptr)) != 0) {
    ealClose();
    return fail("ealDevCreate", rc);
  }
  events.attach(dev);

  int status = 0;
  EALAudioFormat format{1, wav.format.nSamplesPerSec, wav.format.wBitsPerSample, wav.format.nChannels};
  if ((rc = ealDevOpen(dev, &format, 0)) != 0 || !events.waitState(EAL_STATE_OPEN)) {
    status = fail("opening the device", rc ? rc : static_cast<EALRC>(events.error()));
  } else {
    if (volume >= 0) {
      auto v = static_cast<std::uint32_t>(volume);
      if ((rc = ealMixSetVolume(0, EAL_DEVTYPE_OUTPUT, &v)) != 0) status = fail("ealMixSetVolume", rc);
    }
    // Buffers are lent in turn; each one that comes back takes the next part of the file.
    std::vector<std::vector<std::uint8_t>> memory(bufferCount, std::vector<std::uint8_t>(bufferBytes));
    std::vector<EALBufInfo> infos(bufferCount);
    std::size_t offset = 0, lent = 0;
    auto lend = [&](EALBufInfo& b, std::vector<std::uint8_t>& m) {
      std::size_t n = std::min<std::size_t>(bufferBytes, wav.samples.size() - offset);
      std::memcpy(m.data(), wav.samples.data() + offset, n);
      offset += n;
      b = EALBufInfo{};
      b.data = m.data();
      b.size = static_cast<std::uint32_t>(n);
      b.flags = EAL_BUF_FLAG_REPORT_FULL;
      EALRC r = ealDevRegisterBuffer(dev, &b);
      if (r == 0) ++lent;
      return r;
    };
    for (std::size_t i = 0; i < bufferCount && offset < wav.samples.size() && status == 0; ++i) {
      if ((rc = lend(infos[i], memory[i])) != 0) status = fail("ealDevRegisterBuffer", rc);
    }
    if (status == 0 && (rc = ealDevStart(dev)) != 0) status = fail("ealDevStart", rc);
    while (status == 0 && lent > 0) {
      EALBufInfo* b = events.waitReturned();
      if (!b) {
        status = fail("playing", static_cast<EALRC>(events.error()));
        break;
      }
      --lent;
      if (offset < wav.samples.size()) {
        std::size_t i = static_cast<std::size_t>(b - infos.data());
        if ((rc = lend(infos[i], memory[i])) != 0) status = fail("ealDevRegisterBuffer", rc);
      }
    }
    ealDevStop(dev);
    ealDevReset(dev);
    events.clearError();
    if ((rc = ealDevClose(dev)) != 0 || !events.waitState(EAL_STATE_CLOSED)) {
      if (status == 0) status = fail("closing the device", rc ? rc : static_cast<EALRC>(events.error()));
    }
  }
  if ((rc = ealDevDestroy(&dev)) != 0 && status == 0) status = fail("ealDevDestroy", rc);
  if ((rc = ealClose()) != 0 && status == 0) status = fail("ealClose", rc);
  return status;
}
