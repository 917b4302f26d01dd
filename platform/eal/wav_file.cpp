// PCM WAV file writer and reader.
#include "eal/wav_file.h"

#include <algorithm>
#include <cstring>

namespace eal {
namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint32_t kMaxDataBytes = 0xFFFFFFFFu - kHeaderBytes;
constexpr std::uint16_t kPcm = 1;

void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}
std::uint32_t get16(const std::uint8_t* p) { return p[0] | (std::uint32_t(p[1]) << 8); }
std::uint32_t get32(const std::uint8_t* p) { return get16(p) | (get16(p + 2) << 16); }

}  // namespace

bool WavWriter::open(const std::string& path, const WavFormat& f) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  std::uint8_t h[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  put32(h + 4, kHeaderBytes - 8);
  put32(h + 16, 16);
  put16(h + 20, kPcm);
  put16(h + 22, f.channels);
  put32(h + 24, f.samplesPerSec);
  put32(h + 28, f.samplesPerSec * f.blockAlign());
  put16(h + 32, f.blockAlign());
  put16(h + 34, f.bitsPerSample);
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, 0);
  dataBytes_ = 0;
  if (std::fwrite(h, 1, sizeof h, file_) != sizeof h || std::fflush(file_) != 0) {
    close();
    return false;
  }
  return true;
}

bool WavWriter::append(const void* data, std::size_t bytes) {
  if (!file_) return false;
  if (bytes == 0) return true;
  if (bytes > kMaxDataBytes - dataBytes_) return false;
  if (std::fseek(file_, 0, SEEK_END) != 0 || std::fwrite(data, 1, bytes, file_) != bytes) return false;
  dataBytes_ += static_cast<std::uint32_t>(bytes);
  std::uint8_t len[4];
  put32(len, dataBytes_ + kHeaderBytes - 8);
  bool ok = std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(len, 1, 4, file_) == 4;
  put32(len, dataBytes_);
  ok = ok && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(len, 1, 4, file_) == 4;
  return std::fflush(file_) == 0 && ok;
}

void WavWriter::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool wavLooksLikeWav(const std::vector<std::uint8_t>& image) {
  return image.size() >= 12 && std::memcmp(image.data(), "RIFF", 4) == 0 &&
         std::memcmp(image.data() + 8, "WAVE", 4) == 0;
}

bool wavParse(const std::vector<std::uint8_t>& image, WavData& out, std::string& error) {
  if (!wavLooksLikeWav(image)) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  bool haveFormat = false;
  std::size_t pos = 12;
  const std::uint8_t* p = image.data();
  while (pos + 8 <= image.size()) {
    std::uint32_t size = get32(p + pos + 4);
    std::size_t body = pos + 8;
    std::size_t avail = image.size() - body;
    if (std::memcmp(p + pos, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) {
        error = "format chunk too short";
        return false;
      }
      std::uint32_t tag = get16(p + body);
      WavFormat& f = out.format;
      f.channels = static_cast<std::uint16_t>(get16(p + body + 2));
      f.samplesPerSec = get32(p + body + 4);
      f.bitsPerSample = static_cast<std::uint16_t>(get16(p + body + 14));
      if (tag == 0xFFFE) {
        // Extensible: the sub-format GUID begins with the plain format tag.
        if (size < 40 || avail < 40 || get16(p + body + 24) != kPcm) {
          error = "extensible format without a PCM sub-format";
          return false;
        }
        tag = kPcm;
      }
      if (tag != kPcm || (f.bitsPerSample != 8 && f.bitsPerSample != 16) || f.channels < 1 || f.channels > 8 ||
          f.samplesPerSec == 0) {
        error = "not PCM of 8 or 16 bits";
        return false;
      }
      haveFormat = true;
    } else if (std::memcmp(p + pos, "data", 4) == 0) {
      if (!haveFormat) {
        error = "data chunk before the format chunk";
        return false;
      }
      std::size_t n = std::min<std::size_t>(size, avail);
      n -= n % out.format.blockAlign();
      out.samples.assign(p + body, p + body + n);
      return true;
    }
    if (size > avail) break;
    pos = body + size + (size & 1);
  }
  error = haveFormat ? "no data chunk" : "no format chunk";
  return false;
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace eal
