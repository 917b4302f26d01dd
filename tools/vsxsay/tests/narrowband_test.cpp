// The voice at 8000 Hz measured in the speech vsxsay makes: without the band above 4 kHz its voicing is
// tilted more steeply than at 11025 Hz, so that the top of the band belongs to the fricatives and bursts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The samples vsxsay writes for the text at the rate, or none when it fails.
std::vector<double> speakAt(int rate, const std::string& text)
{
    char dir[] = "/tmp/vsxsay-band-XXXXXX";
    if (!mkdtemp(dir)) return {};
    const std::string pcm = std::string(dir) + "/speech.pcm";
    const std::string cmd =
        std::string(VSXSAY_BIN) + " --rate " + std::to_string(rate) + " --out " + pcm + " \"" + text + "\" 2>&1";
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

// Energy of the samples between lo and hi Hz: a Hann-windowed DFT of each 32 ms frame, every 16 ms, summed
// over the bins of the band, over the frames whose level is within 10 dB of the loudest (the vowel).
double bandEnergy(const std::vector<double>& x, int rate, double lo, double hi)
{
    const std::size_t n = static_cast<std::size_t>(rate * 0.032);
    std::vector<double> level, band;
    for (std::size_t start = 0; start + n <= x.size(); start += n / 2) {
        double total = 0, inBand = 0;
        for (std::size_t k = 1; k < n / 2; ++k) {
            double re = 0, im = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n));
                const double phase = 2 * M_PI * static_cast<double>(k * i) / static_cast<double>(n);
                re += w * x[start + i] * std::cos(phase);
                im -= w * x[start + i] * std::sin(phase);
            }
            const double e = re * re + im * im;
            const double hz = static_cast<double>(k) * rate / static_cast<double>(n);
            total += e;
            if (hz >= lo && hz < hi) inBand += e;
        }
        level.push_back(total);
        band.push_back(inBand);
    }
    double loudest = 0;
    for (double l : level) loudest = std::max(loudest, l);
    double sum = 0;
    for (std::size_t i = 0; i < level.size(); ++i)
        if (level[i] >= loudest / 10) sum += band[i];
    return sum;
}

// dB of the top of the 8000 Hz band (2.5 to 3.8 kHz) against the first formant's region (200 to 1000 Hz).
double topOverLow(int rate, const std::string& text)
{
    const std::vector<double> x = speakAt(rate, text);
    if (x.empty()) return NAN;
    return 10 * std::log10(bandEnergy(x, rate, 2500, 3800) / bandEnergy(x, rate, 200, 1000));
}

TEST(Narrowband, VoicingIsTiltedMoreSteeplyAt8000Hz)
{
    for (const char* text : {"Ah.", "Mary.", "No."}) {
        SCOPED_TRACE(text);
        const double wide = topOverLow(11025, text);
        const double narrow = topOverLow(8000, text);
        ASSERT_FALSE(std::isnan(wide));
        ASSERT_FALSE(std::isnan(narrow));
        EXPECT_LT(narrow, wide - 6) << "11025 Hz " << wide << " dB, 8000 Hz " << narrow << " dB";
    }
}

}  // namespace
