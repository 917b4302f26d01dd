// Speaking a text with vsxsay, tracking the pitch of what it says and taking its spectra: the helpers of the
// tests that measure the intonation, the tones and the spectrum of the synthesised waveform.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace vsxsay_test {

constexpr double kRate = 11025;

// The power spectrum of one frame: a Hann window over x[start, start + n), bins 1 to n / 2 - 1 (bin k at
// k * rate / n Hz) at index k - 1.
inline std::vector<double> powerSpectrum(const std::vector<double>& x, std::size_t start, std::size_t n)
{
    std::vector<double> bins;
    for (std::size_t k = 1; k < n / 2; ++k) {
        double re = 0, im = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n));
            const double phase = 2 * M_PI * static_cast<double>(k * i) / static_cast<double>(n);
            re += w * x[start + i] * std::cos(phase);
            im -= w * x[start + i] * std::sin(phase);
        }
        bins.push_back(re * re + im * im);
    }
    return bins;
}

// The samples vsxsay writes for the UTF-8 text (at the rate, when one is given), or none when it fails.
inline std::vector<double> speak(const std::string& text, int rate = 0)
{
    char dir[] = "/tmp/vsxsay-speech-XXXXXX";
    if (!mkdtemp(dir)) return {};
    const std::string pcm = std::string(dir) + "/speech.pcm";
    const std::string cmd = std::string(VSXSAY_BIN) + (rate ? " --rate " + std::to_string(rate) : "") + " --out " +
        pcm + " \"" + text + "\" 2>&1";
    std::vector<double> samples;
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) {}
        const int status = pclose(p);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::ifstream in(pcm, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
                samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        }
    }
    std::remove(pcm.c_str());
    rmdir(dir);
    return samples;
}

// F0 in Hz of each voiced 40 ms frame, every 10 ms, in order; frames without a clear period are left out.
// Four one-pole low-pass passes at 400 Hz leave the lower harmonics, so the formants do not pass for the
// period; a frame is voiced when its normalised autocorrelation peak between 60 and 350 Hz reaches 0.6, and
// its period is the shortest lag that scores within a tenth of that peak.
inline std::vector<double> pitchTrack(std::vector<double> x)
{
    const double a = std::exp(-2 * M_PI * 400 / kRate);
    for (int pass = 0; pass < 4; ++pass) {
        double y = 0;
        for (double& v : x) v = y = (1 - a) * v + a * y;
    }
    const std::size_t win = static_cast<std::size_t>(0.04 * kRate);
    const std::size_t hop = static_cast<std::size_t>(0.01 * kRate);
    std::vector<double> f0;
    for (std::size_t start = 0; start + win <= x.size(); start += hop) {
        const double* f = x.data() + start;
        double energy = 0;
        for (std::size_t i = 0; i < win; ++i) energy += f[i] * f[i];
        if (energy / win < 3e4) continue;
        const std::size_t lo = static_cast<std::size_t>(kRate / 350), hi = static_cast<std::size_t>(kRate / 60);
        std::vector<double> score(hi + 1, 0.0);
        double best = 0;
        for (std::size_t lag = lo; lag <= hi; ++lag) {
            double r = 0, head = 0, tail = 0;
            for (std::size_t i = 0; i + lag < win; ++i) {
                r += f[i] * f[i + lag];
                head += f[i] * f[i];
                tail += f[i + lag] * f[i + lag];
            }
            score[lag] = r / std::sqrt(head * tail);
            best = std::max(best, score[lag]);
        }
        // The shortest lag whose peak comes near the best is the period (a multiple of it scores as well).
        std::size_t bestLag = 0;
        for (std::size_t lag = lo + 1; lag < hi && !bestLag; ++lag)
            if (score[lag] >= 0.9 * best && score[lag] >= score[lag - 1] && score[lag] >= score[lag + 1]) bestLag = lag;
        if (!bestLag) continue;
        if (best >= 0.6) f0.push_back(kRate / static_cast<double>(bestLag));
    }
    return f0;
}

inline double mean(const std::vector<double>& v, std::size_t from, std::size_t to)
{
    return std::accumulate(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to),
                           0.0) /
        static_cast<double>(to - from);
}

// The contour of one syllable: F0 at its start, middle and end (means of its first, middle and last fifth),
// its lowest value and where that lies (0 start .. 1 end).
struct Contour {
    double start, middle, end, low, lowAt, level;
};

inline Contour contourOf(const std::vector<double>& f0)
{
    Contour c{};
    const std::size_t n = f0.size();
    if (n < 10) return c;
    const std::size_t fifth = n / 5;
    c.start = mean(f0, 0, fifth);
    c.middle = mean(f0, 2 * fifth, 3 * fifth);
    c.end = mean(f0, n - fifth, n);
    const auto low = std::min_element(f0.begin(), f0.end());
    c.low = *low;
    c.lowAt = static_cast<double>(low - f0.begin()) / static_cast<double>(n - 1);
    c.level = mean(f0, 0, n);
    return c;
}

// The peaks of the F0 track: values after which the track falls by more than `drop` (a fraction) before it
// rises again by as much; a peak counts only once the fall after it is seen.
inline std::vector<std::size_t> peaksOf(const std::vector<double>& f0, double drop)
{
    std::vector<std::size_t> peaks;
    std::size_t top = 0;
    bool rising = true;
    double trough = f0.empty() ? 0 : f0[0];
    for (std::size_t k = 1; k < f0.size(); ++k) {
        if (rising) {
            if (f0[k] > f0[top]) top = k;
            if (f0[k] < (1 - drop) * f0[top]) {
                peaks.push_back(top);
                rising = false;
                trough = f0[k];
            }
        } else {
            trough = std::min(trough, f0[k]);
            if (f0[k] > (1 + drop) * trough) {
                rising = true;
                top = k;
            }
        }
    }
    return peaks;
}

inline std::string dump(const std::vector<double>& f0)
{
    std::string s;
    for (double v : f0) s += std::to_string(static_cast<int>(v)) + " ";
    return s;
}
}  // namespace vsxsay_test
