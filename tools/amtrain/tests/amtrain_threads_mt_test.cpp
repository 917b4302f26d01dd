// The trainer's parallel stages (front ends, alignment, re-estimation, k-means, rank histogram, held-out
// scoring) on several threads, over a corpus of vowel-like tones made in the test; run under
// ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "am_trainer.h"
#include "ce/byte_order.h"

namespace {

// Three "words", each one phone sounded as a steady two-formant tone.
struct Word {
    const char* text;
    const char* phone;
    double f1, f2;
};
// The two tones in Hz. "ee" and "oo" have nearly the same lower tone (300 and 320), so the upper
// one, 2300 against 800, has to tell them apart.
const Word kWords[] = {{"ah", "AA", 700, 1100}, {"ee", "IY", 300, 2300}, {"oo", "UW", 320, 800}};

// Writes headerless 16-bit little-endian samples at 11025 Hz, with low noise around and between
// the words. One word gives 3300 + 2500 + 800 + 3300 = 9900 samples, about 0.9 s. The same seed
// always gives the same noise.
void writeUtterance(const std::string& path, const std::vector<int>& words, uint32_t seed)
{
    std::vector<uint8_t> out;
    const auto sample = [&](double v) {
        seed = seed * 1103515245u + 12345u;
        // The remainder is unsigned, so it becomes a double before 20 is taken off; a remainder of
        // 0 then gives -20 instead of wrapping round. The range is -20 to 20.
        const double noise = static_cast<double>((seed >> 16) % 41) - 20;
        ce::appendLe16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v + noise))));
    };
    for (int i = 0; i < 3300; ++i) sample(0);
    for (int w : words) {
        for (int i = 0; i < 2500; ++i) {
            const double t = i / 11025.0;
            // The peak is at most 4000 + 2500 + 20 = 6520, well inside the 16-bit range.
            sample(4000 * std::sin(2 * M_PI * kWords[w].f1 * t) + 2500 * std::sin(2 * M_PI * kWords[w].f2 * t));
        }
        for (int i = 0; i < 800; ++i) sample(0);
    }
    for (int i = 0; i < 3300; ++i) sample(0);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

}  // namespace

TEST(AmtrainThreads, TrainsAndScoresOnFourThreads)
{
    char dir[] = "/tmp/amtrain-mt-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    {
        // The three streams live in this block so that they are flushed and closed before the
        // trainer reads the files.
        std::ofstream dict(folder + "/dict");
        for (const Word& w : kWords) dict << w.text << " " << w.phone << "\n";
        std::ofstream train(folder + "/train.tsv"), test(folder + "/test.tsv");
        uint32_t seed = 1;
        for (int n = 0; n < 36; ++n) {
            std::vector<int> words = {n % 3};
            // Odd utterances get a second word: n = 15 gives words 0 and 2. The word pattern
            // repeats every 18, so held-out n = 33 has the text of n = 15 with different noise.
            if (n % 2 == 1) words.push_back((n / 3) % 3);
            std::string text;
            for (int w : words) text += std::string(text.empty() ? "" : " ") + kWords[w].text;
            const std::string name = "u" + std::to_string(n) + ".pcm";
            writeUtterance(folder + "/" + name, words, seed++);
            (n >= 30 ? test : train) << name << "\t" << text << "\n";
        }
    }
    amtrain::TrainOptions o;
    o.dictionary = folder + "/dict";
    o.trainManifest = folder + "/train.tsv";
    o.testManifests = {folder + "/test.tsv"};
    o.outFolder = folder;
    o.threads = 4;
    o.mixtures = 2;
    o.labels = 130;
    o.quiet = true;
    std::string log, error;
    amtrain::EvalResult heldOut;
    ASSERT_EQ(amtrain::train(o, &log, &error, &heldOut), 0) << error;
    // Utterances 30 to 35 went to the test manifest.
    EXPECT_EQ(heldOut.utterances, 6);
    EXPECT_EQ(heldOut.correct, 6) << log;
    std::filesystem::remove_all(folder);
}
