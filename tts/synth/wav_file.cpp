// RIFF/WAVE writer for 16-bit mono PCM: 44-byte header, then the samples, every field little-endian.
#include "tts/synth/wav_file.h"

#include <cstdio>
#include <memory>

namespace tts::synth {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool writeWav16(const std::string& path, int32_t rate, const std::vector<int16_t>& samples) {
  if (rate <= 0) return false;
  const uint64_t dataBytes = static_cast<uint64_t>(samples.size()) * 2;
  if (dataBytes > 0xFFFFFFFFull - 36) return false;

  std::vector<uint8_t> bytes;
  bytes.reserve(44 + dataBytes);
  putTag(bytes, "RIFF");
  put32(bytes, static_cast<uint32_t>(36 + dataBytes));
  putTag(bytes, "WAVE");
  putTag(bytes, "fmt ");
  put32(bytes, 16);                                // fmt chunk size
  put16(bytes, 1);                                 // PCM
  put16(bytes, 1);                                 // channels
  put32(bytes, static_cast<uint32_t>(rate));       // samples per second
  put32(bytes, static_cast<uint32_t>(rate) * 2);   // bytes per second
  put16(bytes, 2);                                 // block align
  put16(bytes, 16);                                // bits per sample
  putTag(bytes, "data");
  put32(bytes, static_cast<uint32_t>(dataBytes));
  for (int16_t s : samples) put16(bytes, static_cast<uint16_t>(s));

  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return false;
  return std::fclose(file.release()) == 0;
}

}  // namespace tts::synth
