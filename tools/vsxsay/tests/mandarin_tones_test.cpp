// The four Mandarin tones of "ma" spoken by vsxsay, each as a sentence of its own, and "ma" in the neutral tone
// after a first-tone "ma": a pitch tracker (autocorrelation of the low-passed waveform) measures F0 every 10 ms
// of the voiced part, and the contours have the shapes the tone rules write: tone 1 level and high, tone 2
// rising, tone 3 low with its dip, tone 4 falling, the neutral tone falling below the first tone's level.
#include <gtest/gtest.h>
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

namespace {

constexpr double kRate = 11025;

// The samples vsxsay writes for the UTF-8 text, or none when it fails.
std::vector<double> speak(const std::string& text)
{
    char dir[] = "/tmp/vsxsay-tones-XXXXXX";
    if (!mkdtemp(dir)) return {};
    const std::string pcm = std::string(dir) + "/tone.pcm";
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

// F0 in Hz of each voiced 40 ms frame, every 10 ms, in order; frames without a clear period are left out.
// Four one-pole low-pass passes at 400 Hz leave the lower harmonics, so the formants do not pass for the
// period; a frame is voiced when its normalised autocorrelation peak between 60 and 350 Hz reaches 0.6, and
// its period is the shortest lag that scores within a tenth of that peak.
std::vector<double> pitchTrack(std::vector<double> x)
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

double mean(const std::vector<double>& v, std::size_t from, std::size_t to)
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

Contour contourOf(const std::vector<double>& f0)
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

std::string dump(const std::vector<double>& f0)
{
    std::string s;
    for (double v : f0) s += std::to_string(static_cast<int>(v)) + " ";
    return s;
}

TEST(MandarinTones, FourTonesOfMaHaveTheirContours)
{
    // 媽 ma1, 麻 ma2, 馬 ma3, 罵 ma4, each a sentence of its own.
    const char* const texts[] = {"\xE5\xAA\xBD\xE3\x80\x82", "\xE9\xBA\xBB\xE3\x80\x82", "\xE9\xA6\xAC\xE3\x80\x82",
                                 "\xE7\xBD\xB5\xE3\x80\x82"};
    Contour tone[4];
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("tone " + std::to_string(k + 1));
        const std::vector<double> f0 = pitchTrack(speak(texts[k]));
        SCOPED_TRACE("F0 " + dump(f0));
        ASSERT_GE(f0.size(), 15u);  // at least 150 ms of voicing
        tone[k] = contourOf(f0);
    }
    const Contour& t1 = tone[0];
    const Contour& t2 = tone[1];
    const Contour& t3 = tone[2];
    const Contour& t4 = tone[3];
    // Tone 1: level (within 5% of its mean throughout its fifths) and the highest of the four.
    EXPECT_NEAR(t1.start, t1.level, 0.05 * t1.level);
    EXPECT_NEAR(t1.end, t1.level, 0.05 * t1.level);
    for (const Contour* other : {&t2, &t3, &t4}) EXPECT_GE(t1.level, other->level);
    // Tone 2: rising from a mid start by more than a tenth, ending highest.
    EXPECT_GT(t2.end, 1.1 * t2.start);
    EXPECT_GT(t2.middle, t2.start);
    EXPECT_LT(t2.start, t1.level);
    // Tone 3: the lowest, dipping: the lowest point inside the syllable, below its start, and rising after it.
    for (const Contour* other : {&t1, &t2, &t4}) EXPECT_LT(t3.level, other->level);
    EXPECT_GT(t3.lowAt, 0.2);
    EXPECT_LT(t3.lowAt, 0.9);
    EXPECT_LT(t3.low, 0.95 * t3.start);
    EXPECT_GT(t3.end, 1.02 * t3.low);
    // Tone 4: falling from high by more than a fifth.
    EXPECT_LT(t4.end, 0.8 * t4.start);
    EXPECT_NEAR(t4.start, t1.level, 0.1 * t1.level);
}

TEST(MandarinTones, NeutralToneAfterTheFirstFalls)
{
    // 媽媽 ma1 ma0: the first syllable level, the second falling below that level.
    const std::vector<double> f0 = pitchTrack(speak("\xE5\xAA\xBD\xE5\xAA\xBD\xE3\x80\x82"));
    SCOPED_TRACE("F0 " + dump(f0));
    ASSERT_GE(f0.size(), 30u);
    const std::size_t half = f0.size() / 2;
    const Contour first = contourOf(std::vector<double>(f0.begin(), f0.begin() + static_cast<std::ptrdiff_t>(half)));
    const Contour second = contourOf(std::vector<double>(f0.begin() + static_cast<std::ptrdiff_t>(half), f0.end()));
    EXPECT_NEAR(first.start, first.middle, 0.05 * first.middle);
    EXPECT_LT(second.end, 0.92 * first.level);
    EXPECT_LT(second.end, 0.9 * second.start);
}

// A syllable of five phones (chun: closure, release, u, the schwa, n) once overflowed the backtrack stack in
// the acoustic targets, and the rest of the sentence was never synthesised.
TEST(MandarinTones, FivePhoneSyllableKeepsTheRestOfTheSentence)
{
    // 春天來了。 chun1 tian1 lai2 le0.
    const std::vector<double> f0 = pitchTrack(speak("\xE6\x98\xA5\xE5\xA4\xA9\xE4\xBE\x86\xE4\xBA\x86\xE3\x80\x82"));
    EXPECT_GE(f0.size(), 50u) << dump(f0);  // at least half a second of voicing over the four syllables
}

}  // namespace
