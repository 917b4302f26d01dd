// ealrecord: records from wave input device 0 through the eal layer into a PCM WAV file.
//
//   ealrecord [-r rate] [-c channels] [-w bits] [-d milliseconds] [-g percent] out.wav
//
// Defaults: 11025 Hz, 1 channel, 16 bits, 5000 ms, the driver's gain unchanged.
// Exit status: 0 recorded, 1 usage, 2 the file cannot be written, 3 the audio layer failed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "eal/eal.h"
#include "eal/eal_events.h"
#include "ce/wav_file.h"

namespace {

int fail(const char* what, EALRC rc) {
  std::fprintf(stderr, "ealrecord: %s failed: %u\n", what, static_cast<unsigned>(rc));
  return 3;
}

int usage() {
  std::fprintf(stderr, "usage: ealrecord [-r rate] [-c channels] [-w bits] [-d milliseconds] [-g percent] out.wav\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  long rate = 11025, channels = 1, bits = 16, duration = 5000, gain = -1;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    long* target = a == "-r" ? &rate : a == "-c" ? &channels : a == "-w" ? &bits : a == "-d" ? &duration
                 : a == "-g" ? &gain : nullptr;
    if (target && i + 1 < argc) {
      char* end = nullptr;
      *target = std::strtol(argv[++i], &end, 10);
      if (*end != 0) return usage();
    } else if (!path && a[0] != '-') {
      path = argv[i];
    } else {
      return usage();
    }
  }
  if (!path || rate < 1000 || rate > 192000 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
      duration < 0 || duration > 3600000 || gain > 100) {
    return usage();
  }
  const WAVEFORMATEX wf = ce::wave::pcmFormat(static_cast<WORD>(channels), static_cast<DWORD>(rate), static_cast<WORD>(bits));
  const std::uint64_t wanted = std::uint64_t(duration) * rate / 1000 * wf.nBlockAlign;
  ce::wave::WavWriter writer;
  if (!writer.open(path, wf)) {
    std::fprintf(stderr, "ealrecord: %s: cannot be written\n", path);
    return 2;
  }

  EALRC rc = ealOpen();
  if (rc != 0) return fail("ealOpen", rc);
  eal::DeviceEvents events;
  EALDevHandle dev = nullptr;
  if ((rc = ealDevCreate(0, EAL_DEVTYPE_INPUT, &dev, "ealrecord", nullptr)) != 0) {
    ealClose();
    return fail("ealDevCreate", rc);
  }
  events.attach(dev);

  int status = 0;
  EALAudioFormat format{1, wf.nSamplesPerSec, wf.wBitsPerSample, wf.nChannels};
  if ((rc = ealDevOpen(dev, &format, 0)) != 0 || !events.waitState(EAL_STATE_OPEN)) {
    status = fail("opening the device", rc ? rc : static_cast<EALRC>(events.error()));
  } else {
    if (gain >= 0) {
      auto v = static_cast<std::uint32_t>(gain);
      if ((rc = ealMixSetVolume(0, EAL_DEVTYPE_INPUT, &v)) != 0) status = fail("ealMixSetVolume", rc);
    }
    // Four buffers of 100 ms each stay queued; every full one is written out and queued again.
    const std::size_t bytes = std::max<std::size_t>(wf.nBlockAlign, std::size_t(rate / 10) * wf.nBlockAlign);
    std::vector<std::vector<std::uint8_t>> memory(4, std::vector<std::uint8_t>(bytes));
    std::vector<EALBufInfo> infos(4);
    auto lend = [&](std::size_t i) {
      infos[i] = EALBufInfo{};
      infos[i].data = memory[i].data();
      infos[i].size = static_cast<std::uint32_t>(bytes);
      return ealDevRegisterBuffer(dev, &infos[i]);
    };
    std::uint64_t recorded = 0;
    for (std::size_t i = 0; i < infos.size() && status == 0 && wanted > 0; ++i) {
      if ((rc = lend(i)) != 0) status = fail("ealDevRegisterBuffer", rc);
    }
    if (status == 0 && wanted > 0 && (rc = ealDevStart(dev)) != 0) status = fail("ealDevStart", rc);
    while (status == 0 && recorded < wanted) {
      EALBufInfo* b = events.waitReturned();
      if (!b) {
        status = fail("recording", static_cast<EALRC>(events.error()));
        break;
      }
      std::uint64_t n = std::min<std::uint64_t>(b->done, wanted - recorded);
      if (!writer.append(b->data, static_cast<std::size_t>(n))) {
        std::fprintf(stderr, "ealrecord: %s: cannot be written\n", path);
        status = 2;
        break;
      }
      recorded += n;
      if (recorded < wanted && (rc = lend(static_cast<std::size_t>(b - infos.data()))) != 0) {
        status = fail("ealDevRegisterBuffer", rc);
      }
    }
    ealDevStop(dev);
    ealDevReset(dev);
    events.clearError();
    if ((rc = ealDevClose(dev)) != 0 || !events.waitState(EAL_STATE_CLOSED)) {
      if (status == 0) status = fail("closing the device", rc ? rc : static_cast<EALRC>(events.error()));
    }
  }
  writer.close();
  if ((rc = ealDevDestroy(&dev)) != 0 && status == 0) status = fail("ealDevDestroy", rc);
  if ((rc = ealClose()) != 0 && status == 0) status = fail("ealClose", rc);
  return status;
}
