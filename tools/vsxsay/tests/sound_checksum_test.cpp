// The sound vsxsay makes, held fixed: a checksum of the samples of a few English and Mandarin texts at both
// rates. Work on speed must leave every figure as it is; only a change of the rules'
// content or of the synthesiser's sound updates them (the failure message shows the new figures).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support/tool_run.h"

namespace {

// FNV-1a (64 bits) over the bytes.
std::uint64_t fnv1a(const std::string& bytes)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

struct Spoken {
    int status;
    std::string out;  // what vsxsay printed
    std::string pcm;  // the raw 16-bit samples
};

Spoken speak(const std::string& options, const std::string& text)
{
    Spoken s{-1, "", ""};
    char dir[] = "/tmp/vsxsay-sum-XXXXXX";
    if (!mkdtemp(dir)) return s;
    const std::string pcm = std::string(dir) + "/speech.pcm";
    const std::string input = std::string(dir) + "/text.txt";
    std::ofstream(input, std::ios::binary) << text << "\n";
    const tooltest::Result r =
        tooltest::runCommand(std::string(VSXSAY_BIN) + " " + options + " --out " + pcm + " - < " + input + " 2>&1");
    s.status = r.status;
    s.out = r.out;
    std::ifstream in(pcm, std::ios::binary);
    s.pcm.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(pcm.c_str());
    std::remove(input.c_str());
    rmdir(dir);
    return s;
}

TEST(SoundChecksum, TextsSoundAsBefore)
{
    struct Case {
        const char* name;
        const char* options;
        const char* text;
        std::size_t bytes;
        std::uint64_t samples;
    };
    const Case cases[] = {
        {"English statement", "", "You have 3 new messages from Ann Lee; the first one arrived on Monday at 9:45 am.",
         129934, 0x579a43f447bf9cbaull},
        {"English question at 8000 Hz", "--rate 8000", "Shall I read it to you, or would you rather hear the next one?",
         52498, 0x813a8d685a8369e0ull},
        {"English names, times and dates", "",
         "Dr. Smith's meeting with the design team starts at 2:30 pm on March 3rd, 2027 (in twenty minutes).", 162538,
         0x984ed81324af71a0ull},
        // 你有三封新郵件。現在是下午三點。 (you have three new mails; it is three in the afternoon)
        {"Mandarin", "",
         "\xE4\xBD\xA0\xE6\x9C\x89\xE4\xB8\x89\xE5\xB0\x81\xE6\x96\xB0\xE9\x83\xB5\xE4\xBB\xB6\xE3\x80\x82\xE7\x8F"
         "\xBE\xE5\x9C\xA8\xE6\x98\xAF\xE4\xB8\x8B\xE5\x8D\x88\xE4\xB8\x89\xE9\xBB\x9E\xE3\x80\x82",
         80500, 0x6454112bb860bf8bull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Spoken s = speak(c.options, c.text);
        ASSERT_EQ(s.status, 0) << s.out;
        char now[96];
        std::snprintf(now, sizeof now, "now %zu bytes, samples 0x%016llxull", s.pcm.size(),
                      static_cast<unsigned long long>(fnv1a(s.pcm)));
        EXPECT_EQ(s.pcm.size(), c.bytes) << now;
        EXPECT_EQ(fnv1a(s.pcm), c.samples) << now;
    }
}

}  // namespace
