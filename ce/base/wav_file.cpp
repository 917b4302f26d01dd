// WAV file writer, reader and PCM format conversion of the wave stand-in.
#include "ce/wav_file.h"

#include <algorithm>
#include <cstring>

namespace ce::wave {
namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint32_t kMaxDataBytes = 0xFFFFFFFFu - kHeaderBytes;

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

// Sample `i` of a frame buffer as a signed 16-bit value.
int sampleAt(const std::uint8_t* data, unsigned bits, std::size_t i) {
  if (bits == 8) return (int(data[i]) - 128) * 256;
  return static_cast<std::int16_t>(get16(data + 2 * i));
}

}  // namespace

bool WavWriter::open(const std::string& path, const WAVEFORMATEX& f) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  std::uint8_t h[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  put32(h + 4, kHeaderBytes - 8);
  put32(h + 16, 16);
  put16(h + 20, WAVE_FORMAT_PCM);
  put16(h + 22, f.nChannels);
  put32(h + 24, f.nSamplesPerSec);
  put32(h + 28, f.nAvgBytesPerSec);
  put16(h + 32, f.nBlockAlign);
  put16(h + 34, f.wBitsPerSample);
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
      WAVEFORMATEX& f = out.format;
      f.wFormatTag = static_cast<WORD>(get16(p + body));
      f.nChannels = static_cast<WORD>(get16(p + body + 2));
      f.nSamplesPerSec = get32(p + body + 4);
      f.nAvgBytesPerSec = get32(p + body + 8);
      f.nBlockAlign = static_cast<WORD>(get16(p + body + 12));
      f.wBitsPerSample = static_cast<WORD>(get16(p + body + 14));
      f.cbSize = 0;
      if (f.wFormatTag == 0xFFFE) {
        // Extensible: the sub-format GUID begins with the plain format tag.
        if (size < 40 || avail < 40 || get16(p + body + 24) != WAVE_FORMAT_PCM) {
          error = "extensible format without a PCM sub-format";
          return false;
        }
        f.wFormatTag = WAVE_FORMAT_PCM;
      }
      if (f.wFormatTag != WAVE_FORMAT_PCM || (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) ||
          f.nChannels < 1 || f.nChannels > 8 || f.nSamplesPerSec == 0) {
        error = "not PCM of 8 or 16 bits";
        return false;
      }
      f.nBlockAlign = static_cast<WORD>(f.nChannels * f.wBitsPerSample / 8);
      f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
      haveFormat = true;
    } else if (std::memcmp(p + pos, "data", 4) == 0) {
      if (!haveFormat) {
        error = "data chunk before the format chunk";
        return false;
      }
      std::size_t n = std::min<std::size_t>(size, avail);
      n -= n % out.format.nBlockAlign;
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

std::vector<std::uint8_t> convertPcm(const std::vector<std::uint8_t>& samples, const WAVEFORMATEX& from,
                                     const WAVEFORMATEX& to) {
  if (from.nChannels == to.nChannels && from.wBitsPerSample == to.wBitsPerSample &&
      from.nSamplesPerSec == to.nSamplesPerSec) {
    return samples;
  }
  const unsigned inCh = from.nChannels, outCh = to.nChannels;
  const std::size_t inBlock = std::size_t(inCh) * from.wBitsPerSample / 8;
  const std::size_t frames = inBlock ? samples.size() / inBlock : 0;

  // Channel mapping into 16-bit frames at the source rate.
  std::vector<std::int32_t> mapped(frames * outCh);
  for (std::size_t fr = 0; fr < frames; ++fr) {
    std::size_t base = fr * inCh;
    if (inCh == outCh) {
      for (unsigned c = 0; c < outCh; ++c)
        mapped[fr * outCh + c] = sampleAt(samples.data(), from.wBitsPerSample, base + c);
    } else {
      long sum = 0;
      for (unsigned c = 0; c < inCh; ++c) sum += sampleAt(samples.data(), from.wBitsPerSample, base + c);
      int mono = static_cast<int>(sum / long(inCh));
      for (unsigned c = 0; c < outCh; ++c) mapped[fr * outCh + c] = mono;
    }
  }

  // Rate conversion by linear interpolation between neighbouring source frames.
  std::size_t outFrames = frames;
  if (from.nSamplesPerSec != to.nSamplesPerSec && frames > 0) {
    outFrames = static_cast<std::size_t>((std::uint64_t(frames) * to.nSamplesPerSec) / from.nSamplesPerSec);
  }
  const std::size_t outBlock = std::size_t(outCh) * to.wBitsPerSample / 8;
  std::vector<std::uint8_t> result(outFrames * outBlock);
  for (std::size_t fr = 0; fr < outFrames; ++fr) {
    std::uint64_t num = std::uint64_t(fr) * from.nSamplesPerSec;
    std::size_t i0 = static_cast<std::size_t>(num / to.nSamplesPerSec);
    std::uint64_t frac = num % to.nSamplesPerSec;  // position between i0 and i0 + 1, over the output rate
    std::size_t i1 = std::min(i0 + 1, frames - 1);
    for (unsigned c = 0; c < outCh; ++c) {
      std::int64_t a = mapped[i0 * outCh + c], b = mapped[i1 * outCh + c];
      int v = static_cast<int>(a + (b - a) * std::int64_t(frac) / std::int64_t(to.nSamplesPerSec));
      std::uint8_t* dst = result.data() + fr * outBlock;
      if (to.wBitsPerSample == 8) {
        dst[c] = static_cast<std::uint8_t>(std::clamp((v >> 8) + 128, 0, 255));
      } else {
        put16(dst + 2 * c, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
      }
    }
  }
  return result;
}

WAVEFORMATEX pcmFormat(WORD channels, DWORD rate, WORD bits) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = f.nBlockAlign * rate;
  return f;
}

}  // namespace ce::wave
