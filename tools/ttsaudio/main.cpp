// ttsaudio: writes a tone or a raw PCM file through a text-to-speech audio stream to a "pcm" file or to the
// audio device, reporting index marks as the output reaches them.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "eal/eal.h"
#include "tts/host/audio_format.h"
#include "tts/host/audio_format_registry.h"
#include "tts/host/audio_stream_thread.h"

namespace {

constexpr const char* kUsage =
    "usage: ttsaudio [options] OUTPUT\n"
    "  OUTPUT               a file name ending in .pcm, or an audio device number (0)\n"
    "  --tone HZ            play a sine tone of HZ hertz (default 440)\n"
    "  --seconds S          length of the tone (default 1)\n"
    "  --amplitude A        peak of the tone, 1 to 32767 (default 8000)\n"
    "  --raw FILE           play FILE instead: 16-bit little-endian mono samples\n"
    "  --rate R             8000 or 11025 (default 11025)\n"
    "  --buffers N          device buffers (default 10)\n"
    "  --buffer-size B      bytes per device buffer (default 2200)\n"
    "  --preroll P          buffers held back before playback starts (default 0)\n"
    "  --preroll-size B     bytes per preroll buffer (default 2200)\n"
    "  --mark-every MS      insert an index mark every MS milliseconds of audio\n";

struct Options {
  const char* output = nullptr;
  double toneHz = 440;
  double seconds = 1;
  long amplitude = 8000;
  const char* raw = nullptr;
  std::uint32_t rate = 11025;
  std::int32_t buffers = 10, bufferSize = 2200, preroll = 0, prerollSize = 2200;
  long markEveryMs = 0;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--tone" && (v = value())) o.toneHz = std::atof(v);
    else if (a == "--seconds" && (v = value())) o.seconds = std::atof(v);
    else if (a == "--amplitude" && (v = value())) o.amplitude = std::atol(v);
    else if (a == "--raw" && (v = value())) o.raw = v;
    else if (a == "--rate" && (v = value())) o.rate = std::uint32_t(std::atol(v));
    else if (a == "--buffers" && (v = value())) o.buffers = std::int32_t(std::atol(v));
    else if (a == "--buffer-size" && (v = value())) o.bufferSize = std::int32_t(std::atol(v));
    else if (a == "--preroll" && (v = value())) o.preroll = std::int32_t(std::atol(v));
    else if (a == "--preroll-size" && (v = value())) o.prerollSize = std::int32_t(std::atol(v));
    else if (a == "--mark-every" && (v = value())) o.markEveryMs = std::atol(v);
    else if (!a.empty() && a[0] != '-' && o.output == nullptr) o.output = argv[i];
    else return false;
  }
  return o.output != nullptr && o.amplitude >= 1 && o.amplitude <= 32767 && o.seconds >= 0;
}

bool loadSamples(const Options& o, std::vector<std::int32_t>& out) {
  if (o.raw != nullptr) {
    std::FILE* f = std::fopen(o.raw, "rb");
    if (f == nullptr) {
      std::fprintf(stderr, "ttsaudio: cannot open %s\n", o.raw);
      return false;
    }
    unsigned char b[2];
    while (std::fread(b, 1, 2, f) == 2) out.push_back(std::int16_t(b[0] | (b[1] << 8)));
    std::fclose(f);
    return true;
  }
  auto n = std::size_t(o.seconds * o.rate);
  out.resize(n);
  for (std::size_t k = 0; k < n; ++k)
    out[k] = std::int32_t(std::lround(o.amplitude * std::sin(2 * M_PI * o.toneHz * double(k) / o.rate)));
  return true;
}

struct MarkLog {
  std::mutex lock;
  std::chrono::steady_clock::time_point start;
  unsigned reported = 0;
};

void onMark(std::uint32_t mark, void* data) {
  auto* log = static_cast<MarkLog*>(data);
  std::lock_guard<std::mutex> g(log->lock);
  ++log->reported;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - log->start);
  std::printf("mark %u reported at %lld ms\n", mark, static_cast<long long>(ms.count()));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<std::int32_t> samples;
  if (!loadSamples(o, samples)) return 1;

  bool device = std::strspn(o.output, "0123456789") == std::strlen(o.output);
  if (device) {
    EALRC rc = ealOpen();
    if (rc != EALRC_SUCCESS) {
      std::fprintf(stderr, "ttsaudio: the audio layer did not open (%u)\n", unsigned(rc));
      return 1;
    }
  }

  int status = 0;
  {
    AudioFormatRegistry registry;
    AudioFormat format{0, o.rate, 0, o.output, o.buffers, o.bufferSize, o.preroll, o.prerollSize};
    AudioFormatEntry* entry = nullptr;
    int rc = registry.create(&format, &entry);
    if (rc != 0) {
      std::fprintf(stderr, "ttsaudio: output format refused (%d)\n", rc);
      status = 1;
    } else {
      AudioStreamThread* stream = entry->thread;
      MarkLog marks;
      marks.start = std::chrono::steady_clock::now();
      if (o.markEveryMs > 0) stream->setIndexCallback(onMark, &marks);
      if (stream->open() != 1) {
        std::fprintf(stderr, "ttsaudio: cannot open %s\n", o.output);
        status = 1;
      } else {
        std::size_t step = o.markEveryMs > 0 ? std::size_t(o.markEveryMs) * o.rate / 1000 : 1600;
        if (step == 0) step = 1;
        std::uint32_t mark = 0;
        for (std::size_t at = 0; at < samples.size() && status == 0; at += step) {
          std::size_t n = std::min(step, samples.size() - at);
          if (o.markEveryMs > 0) stream->insertIndex(++mark);
          if (stream->write(samples.data() + at, std::uint32_t(n)) != 1) {
            std::fprintf(stderr, "ttsaudio: write failed\n");
            status = 1;
          }
        }
        if (stream->close() != 1) status = 1;
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - marks.start);
        std::lock_guard<std::mutex> g(marks.lock);
        std::fprintf(stderr, "ttsaudio: %zu samples at %u Hz to %s in %lld ms, %u of %u marks reported\n",
                     samples.size(), format.sampleRate, o.output, static_cast<long long>(ms.count()), marks.reported,
                     mark);
      }
      registry.release(entry);
    }
  }
  if (device) ealClose();
  return status;
}
