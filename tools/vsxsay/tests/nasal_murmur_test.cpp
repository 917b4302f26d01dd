// The murmur of m measured in the speech vsxsay makes: its nasal zero takes the region about 1 kHz out of the
// murmur, so that an m after a dark l does not sound like a second l ("call Mary" against "call Larry").
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The samples vsxsay writes for the text at 11025 Hz, or none when it fails.
std::vector<double> speak(const std::string& text)
{
    char dir[] = "/tmp/vsxsay-murmur-XXXXXX";
    if (!mkdtemp(dir)) return {};
    const std::string pcm = std::string(dir) + "/speech.pcm";
    const std::string cmd = std::string(VSXSAY_BIN) + " --out " + pcm + " \"" + text + "\" 2>&1";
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

// The deepest trough of the band lo..hi Hz in the speech: over 16 ms frames (every 8 ms) within 30 dB of the
// loudest, the lowest dB of the band's energy against that between 150 and 450 Hz. Vowels and liquids keep a
// formant in the F2 region; only a murmur whose zero lies in the band goes far down.
double deepestTrough(const std::string& text, double lo, double hi)
{
    const std::vector<double> x = speak(text);
    constexpr int kRate = 11025;
    const std::size_t n = kRate * 16 / 1000;
    std::vector<double> level, ratio;
    for (std::size_t start = 0; start + n <= x.size(); start += n / 2) {
        double total = 0, mid = 0, low = 0;
        for (std::size_t k = 1; k < n / 2; ++k) {
            double re = 0, im = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n));
                const double phase = 2 * M_PI * static_cast<double>(k * i) / static_cast<double>(n);
                re += w * x[start + i] * std::cos(phase);
                im -= w * x[start + i] * std::sin(phase);
            }
            const double e = re * re + im * im;
            const double hz = static_cast<double>(k) * kRate / static_cast<double>(n);
            total += e;
            if (hz >= lo && hz < hi) mid += e;
            if (hz >= 150 && hz < 450) low += e;
        }
        level.push_back(total);
        ratio.push_back(low > 0 ? 10 * std::log10((mid + 1e-9) / low) : 0);
    }
    if (level.empty()) return NAN;
    const double loudest = *std::max_element(level.begin(), level.end());
    double deepest = 0;
    for (std::size_t i = 0; i < level.size(); ++i)
        if (level[i] >= loudest / 1000) deepest = std::min(deepest, ratio[i]);
    return deepest;
}

TEST(NasalMurmur, TheMurmurOfMHasATroughALiquidDoesNot)
{
    const double liquid = deepestTrough("Call Larry.", 700, 1300);
    ASSERT_FALSE(std::isnan(liquid));
    // After the dark l of "call", before a stressed and an unstressed vowel, and at an utterance's start.
    for (const char* text : {"Call Mary.", "Call me.", "Mary."}) {
        SCOPED_TRACE(text);
        const double murmur = deepestTrough(text, 700, 1300);
        ASSERT_FALSE(std::isnan(murmur));
        EXPECT_LT(murmur, liquid - 12) << "m " << murmur << " dB, Larry " << liquid << " dB";
    }
}

}  // namespace
