// WAV file writer, reader and PCM format conversion.
#include "ce/wav_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "ce/byte_order.h"

namespace ce::wave {
namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint32_t kMaxDataBytes = 0xFFFFFFFFu - kHeaderBytes;

// Sample `i` of a frame buffer as a signed 16-bit value.
int sampleAt(const std::uint8_t* data, unsigned bits, std::size_t i)
{
    if (bits == 8) return (int(data[i]) - 128) * 256;
    return static_cast<std::int16_t>(readLe16(data + 2 * i));
}

// The low-pass filter of a rate reduction: a Kaiser-windowed sinc (beta 8, about 80 dB down) whose cutoff lies
// below the target's Nyquist frequency by half the transition band, so that nothing above it folds back into
// the band the target keeps. kZeroCrossings of the target rate's sinc on each side give a transition band of
// about 2.5 / kZeroCrossings of the target rate (570 Hz at 11025 Hz). The filter is tabulated over target
// samples, so one table serves every pair of rates and no rate in a file's header sizes an allocation.
constexpr int kZeroCrossings = 48;
constexpr double kKaiserBeta = 8;
constexpr int kTableSteps = 512;  // values per target sample, interpolated between

double besselI0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 40 && term > 1e-12 * sum; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// The filter at u target samples from its centre, for u from 0 to kZeroCrossings, tabulated.
const std::vector<float>& lowPassTable()
{
    static const std::vector<float> table = [] {
        std::vector<float> t(kZeroCrossings * kTableSteps + 2, 0.0f);
        const double cutoff = 1 - 2.5 / kZeroCrossings;  // of the target's Nyquist frequency
        const double norm = besselI0(kKaiserBeta);
        for (int i = 0; i < kZeroCrossings * kTableSteps; ++i) {
            const double u = double(i) / kTableSteps;
            const double x = u / kZeroCrossings;
            const double window = besselI0(kKaiserBeta * std::sqrt(1 - x * x)) / norm;
            const double arg = M_PI * cutoff * u;
            t[static_cast<std::size_t>(i)] = static_cast<float>(cutoff * (i == 0 ? 1 : std::sin(arg) / arg) * window);
        }
        return t;
    }();
    return table;
}

// The filter's weight for a source sample `d` source samples from a target sample's position, `ratio` source
// samples to a target sample (|d| below the half width kZeroCrossings * ratio).
double lowPassWeight(double d, double ratio)
{
    const std::vector<float>& t = lowPassTable();
    const double pos = std::fabs(d) / ratio * kTableSteps;
    const std::size_t i = static_cast<std::size_t>(pos);
    const double f = pos - double(i);
    return (t[i] + (t[i + 1] - t[i]) * f) / ratio;
}

}  // namespace

bool WavWriter::open(const std::string& path, const WAVEFORMATEX& f, bool privateFile)
{
    close();
    if (privateFile) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        // An existing file keeps its mode through O_CREAT: take the group's and others' rights away too.
        if (::fchmod(fd, 0600) != 0 || !(file_ = ::fdopen(fd, "wb"))) {
            ::close(fd);
            return false;
        }
    } else {
        file_ = std::fopen(path.c_str(), "wb");
    }
    if (!file_) return false;
    std::uint8_t h[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    writeLe32(h + 4, kHeaderBytes - 8);
    writeLe32(h + 16, 16);
    writeLe16(h + 20, WAVE_FORMAT_PCM);
    writeLe16(h + 22, f.nChannels);
    writeLe32(h + 24, f.nSamplesPerSec);
    writeLe32(h + 28, f.nAvgBytesPerSec);
    writeLe16(h + 32, f.nBlockAlign);
    writeLe16(h + 34, f.wBitsPerSample);
    std::memcpy(h + 36, "data", 4);
    writeLe32(h + 40, 0);
    dataBytes_ = 0;
    headerBytes_ = 0;
    failed_ = false;
    lastHeader_ = {};
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h || std::fflush(file_) != 0) {
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

// Seeking flushes the samples written so far before the lengths that count them.
bool WavWriter::writeLengths()
{
    std::uint8_t len[4];
    writeLe32(len, dataBytes_ + kHeaderBytes - 8);
    bool ok = std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(len, 1, 4, file_) == 4;
    writeLe32(len, dataBytes_);
    ok = ok && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(len, 1, 4, file_) == 4;
    ok = ok && std::fseek(file_, 0, SEEK_END) == 0 && std::fflush(file_) == 0;
    if (ok) {
        headerBytes_ = dataBytes_;
        lastHeader_ = std::chrono::steady_clock::now();
    }
    return ok;
}

bool WavWriter::append(const void* data, std::size_t bytes)
{
    if (!file_ || failed_) return false;
    if (bytes == 0) return true;
    if (bytes > kMaxDataBytes - dataBytes_) return false;
    if (std::fwrite(data, 1, bytes, file_) != bytes) {
        failed_ = true;
        return false;
    }
    dataBytes_ += static_cast<std::uint32_t>(bytes);
    // The first samples are counted at once, later ones once per interval.
    if (headerBytes_ != 0 && std::chrono::steady_clock::now() - lastHeader_ < interval_) return true;
    if (!writeLengths()) failed_ = true;
    return !failed_;
}

bool WavWriter::flush()
{
    if (!file_ || failed_) return false;
    if (std::fflush(file_) != 0) failed_ = true;
    return !failed_;
}

bool WavWriter::close()
{
    if (!file_) return true;
    bool ok = !failed_ && (headerBytes_ == dataBytes_ || writeLengths());
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

bool wavLooksLikeWav(const std::vector<std::uint8_t>& image)
{
    return image.size() >= 12 && std::memcmp(image.data(), "RIFF", 4) == 0 &&
        std::memcmp(image.data() + 8, "WAVE", 4) == 0;
}

bool wavParse(const std::vector<std::uint8_t>& image, WavData& out, std::string& error)
{
    if (!wavLooksLikeWav(image)) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    std::size_t pos = 12;
    const std::uint8_t* p = image.data();
    while (pos + 8 <= image.size()) {
        std::uint32_t size = readLe32(p + pos + 4);
        std::size_t body = pos + 8;
        std::size_t avail = image.size() - body;
        if (std::memcmp(p + pos, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) {
                error = "format chunk too short";
                return false;
            }
            WAVEFORMATEX& f = out.format;
            f.wFormatTag = static_cast<WORD>(readLe16(p + body));
            f.nChannels = static_cast<WORD>(readLe16(p + body + 2));
            f.nSamplesPerSec = readLe32(p + body + 4);
            f.nAvgBytesPerSec = readLe32(p + body + 8);
            f.nBlockAlign = static_cast<WORD>(readLe16(p + body + 12));
            f.wBitsPerSample = static_cast<WORD>(readLe16(p + body + 14));
            f.cbSize = 0;
            if (f.wFormatTag == 0xFFFE) {
                // Extensible: the sub-format GUID begins with the plain format tag.
                if (size < 40 || avail < 40 || readLe16(p + body + 24) != WAVE_FORMAT_PCM) {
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
            out.dataCut = size > avail;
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

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t limit)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    std::uint8_t chunk[65536];
    std::size_t n;
    bool ok = true;
    // Counted on the bytes read: a device has no size to ask for, and /dev/zero never ends.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (n > limit - out.size()) {
            ok = false;
            errno = EFBIG;
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

PcmConverter::PcmConverter(std::vector<std::uint8_t> samples, const WAVEFORMATEX& from, const WAVEFORMATEX& to)
    : samples_(std::move(samples)), from_(from), to_(to)
{
    inBlock_ = std::size_t(from.nChannels) * from.wBitsPerSample / 8;
    outBlock_ = std::size_t(to.nChannels) * to.wBitsPerSample / 8;
    inFrames_ = inBlock_ ? samples_.size() / inBlock_ : 0;
    identity_ = from.nChannels == to.nChannels && from.wBitsPerSample == to.wBitsPerSample &&
        from.nSamplesPerSec == to.nSamplesPerSec;
    outFrames_ = inFrames_;
    if (!identity_ && from.nSamplesPerSec != to.nSamplesPerSec && inFrames_ > 0 && from.nSamplesPerSec > 0)
        outFrames_ = (std::uint64_t(inFrames_) * to.nSamplesPerSec) / from.nSamplesPerSec;
    if (outBlock_ == 0) outFrames_ = 0;
    if (to.nSamplesPerSec > 0 && from.nSamplesPerSec > to.nSamplesPerSec)
        ratio_ = double(from.nSamplesPerSec) / to.nSamplesPerSec;
}

std::uint64_t PcmConverter::size() const { return outFrames_ * outBlock_; }

// Source frame `fr` in channel `c` of the target, as a signed 16-bit value: channels are averaged to mono, or
// mono is copied to every channel.
int PcmConverter::mappedSample(std::size_t fr, unsigned c) const
{
    const unsigned inCh = from_.nChannels;
    const std::size_t base = fr * inCh;
    if (inCh == to_.nChannels) return sampleAt(samples_.data(), from_.wBitsPerSample, base + c);
    long sum = 0;
    for (unsigned k = 0; k < inCh; ++k) sum += sampleAt(samples_.data(), from_.wBitsPerSample, base + k);
    return static_cast<int>(sum / long(inCh));
}

std::size_t PcmConverter::read(std::uint64_t pos, std::uint8_t* out, std::size_t n) const
{
    const std::uint64_t total = size();
    if (pos >= total || n == 0) return 0;
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, total - pos));
    if (identity_) {
        std::memcpy(out, samples_.data() + pos, n);
        return n;
    }
    // Whole target frames only. A lower rate is filtered from the source samples around each target frame's
    // position; a higher one interpolates linearly between the neighbouring source frames.
    n -= n % outBlock_;
    const std::uint64_t first = pos / outBlock_;
    for (std::size_t k = 0; k < n / outBlock_; ++k) {
        const std::uint64_t fr = first + k;
        std::uint64_t num = fr * from_.nSamplesPerSec;
        std::size_t i0 = static_cast<std::size_t>(num / to_.nSamplesPerSec);
        std::uint64_t frac = num % to_.nSamplesPerSec;  // position between i0 and i0 + 1, over the target rate
        std::size_t i1 = std::min(i0 + 1, inFrames_ - 1);
        std::uint8_t* dst = out + k * outBlock_;
        for (unsigned c = 0; c < to_.nChannels; ++c) {
            int v;
            if (ratio_ > 0) {
                const double t = double(i0) + double(frac) / to_.nSamplesPerSec;
                const double half = kZeroCrossings * ratio_;
                const double lo = std::max(0.0, std::floor(t - half) + 1);
                const double hi = std::min(double(inFrames_ - 1), std::ceil(t + half) - 1);
                double sum = 0;
                for (std::size_t i = static_cast<std::size_t>(lo); double(i) <= hi; ++i)
                    sum += mappedSample(i, c) * lowPassWeight(t - double(i), ratio_);
                v = static_cast<int>(std::lround(std::clamp(sum, -32768.0, 32767.0)));
            } else {
                std::int64_t a = mappedSample(i0, c), b = mappedSample(i1, c);
                v = static_cast<int>(a + (b - a) * std::int64_t(frac) / std::int64_t(to_.nSamplesPerSec));
            }
            if (to_.wBitsPerSample == 8) {
                dst[c] = static_cast<std::uint8_t>(std::clamp((v >> 8) + 128, 0, 255));
            } else {
                writeLe16(dst + 2 * c, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
            }
        }
    }
    return n;
}

std::vector<std::uint8_t> convertPcm(const std::vector<std::uint8_t>& samples, const WAVEFORMATEX& from,
                                     const WAVEFORMATEX& to)
{
    if (from.nChannels == to.nChannels && from.wBitsPerSample == to.wBitsPerSample &&
        from.nSamplesPerSec == to.nSamplesPerSec) {
        return samples;
    }
    PcmConverter converter(samples, from, to);
    std::vector<std::uint8_t> result(static_cast<std::size_t>(converter.size()));
    converter.read(0, result.data(), result.size());
    return result;
}

WAVEFORMATEX pcmFormat(WORD channels, DWORD rate, WORD bits)
{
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
