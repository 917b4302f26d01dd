// The public parameters: defaults, ranges and refusals, the inverted parameter 3, the language codes, and the
// audio-output rebuild of parameters 5 and 13 to 16.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "public/public_params.h"

namespace {

// Checks how PublicParams reports, accepts and refuses values by parameter number, with -1 as the
// answer for an unknown number or a refused value. Values that concern the audio output also go
// through a rebuild function given to set, and its answer decides the result of the call. The
// tests use a recording lambda for it, to see which rate and buffer values are tried.
TEST(PublicParams, DefaultsAsReported)
{
    const std::int32_t expected[kPublicParams] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0x60001, 1, 1, 0, 10, 2200, 0, 2200};
    for (int n = 0; n < kPublicParams; ++n) EXPECT_EQ(publicParamDefault(n), expected[n]) << n;
    EXPECT_EQ(publicParamDefault(17), -1);
    PublicParams p;
    // Parameter 3 is inverted between storage and the interface, so the reported default 0 is held
    // as 1.
    EXPECT_EQ(p.get(kPublicDecimalAlign), 0);  // stored 1
    EXPECT_EQ(p.stored(kPublicDecimalAlign), 1);
    EXPECT_EQ(p.get(kPublicPunctuation), -1);
    EXPECT_EQ(p.get(17), -1);
    EXPECT_EQ(p.get(-1), -1);
}

TEST(PublicParams, SetRulesAndRefusals)
{
    PublicParams p;
    struct Case {
        int number;
        std::int32_t value;
        std::int32_t result;
    } cases[] = {
        {0, 1, 0},   {0, 2, -1},  {2, 3, 0},       {2, 4, -1},       {4, 100, 0}, {4, 101, -1},
        {11, 0, -1}, {17, 0, -1}, {9, 0x60801, 0}, {9, 0x60800, -1}, {9, -1, -1}, {9, 0x60001, 0x60801},
        {3, 1, 0},   {3, 0, 1},   {13, 1, -1},     {14, 219, -1},    {10, 0, 1},
    };
    // All rows run on one object, so their order matters. Setting 3 to 1 and then to 0 returns the
    // 1 set just before. For 9, the two refused values leave 0x60801 in place, which the next
    // accepted set returns.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + "=" + std::to_string(c.value));
        EXPECT_EQ(p.set(c.number, c.value, nullptr), c.result);
    }
    EXPECT_EQ(p.get(kPublicDecimalAlign), 0);
    EXPECT_EQ(isValidLanguageDialect(0x60201), 1);
    EXPECT_EQ(isValidLanguageDialect(0x60301), 0);
}

TEST(PublicParams, OutputRebuildForRateAndBuffers)
{
    PublicParams p;
    std::vector<std::vector<std::int32_t>> calls;
    bool accept = true;
    auto rebuild = [&](std::int32_t rate, const std::int32_t buffers[4]) {
        calls.push_back({rate, buffers[0], buffers[1], buffers[2], buffers[3]});
        return accept;
    };
    EXPECT_EQ(p.set(kPublicBufferCount, 4, rebuild), 0);
    EXPECT_EQ(p.get(kPublicBufferCount), 4);
    accept = false;
    EXPECT_EQ(p.set(kPublicPrerollSize, 440, rebuild), -1);  // refused: nothing stored
    EXPECT_EQ(p.get(kPublicPrerollSize), 2200);
    EXPECT_EQ(p.set(kPublicSampleRate, 0, rebuild), -1);  // refused, but the selector is kept
    EXPECT_EQ(p.get(kPublicSampleRate), 0);
    accept = true;
    EXPECT_EQ(p.set(kPublicSampleRate, 1, rebuild), 0);
    // Refused attempts are recorded too. The second call carries the refused 440, and the third
    // has 2200 again because 440 was not stored.
    EXPECT_EQ(calls,
              (std::vector<std::vector<std::int32_t>>{
                  {1, 4, 2200, 0, 2200}, {1, 4, 2200, 0, 440}, {0, 4, 2200, 0, 2200}, {1, 4, 2200, 0, 2200}}));
}

}  // namespace
