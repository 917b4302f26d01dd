// Seeded random text, valid or not, through every code-set mode: each call makes progress and the whole
// text is used up (the sanitizer builds check every buffer on the way).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "romanizer.h"
#include "tables.h"
#include "tts/romanizer/romanizer_component.h"

namespace {

// Glues random pieces together until at least n bytes are reached; a two-byte piece can overshoot
// by one. About one text in four also gets a Chinese sentence at its end. The NUL piece is built
// by count because a "\0" literal would give an empty string.
std::string randomText(std::mt19937& rng, std::size_t n)
{
    static const std::string pieces[] = {
        "a",        "Z",
        "7",        " ",
        "\n",       "\r\n",
        ".",        ",",
        "x",        "@",
        "~",        "`",
        "\\",       "|",
        "^",        "_",
        "$",        "%",
        "(",        "\"",
        "\xA1\x43", "\xA1\x41",
        "\xA1\x40", "\xA2\xAF",
        "\xA2\xCF", "\xA3\x74",
        "\xA3\xAB", "\xA3\xBD",
        "\xA4\x40", "\xA4\xA3",
        "\xB0\xDA", "\xA8\xE0",
        "\xA4\x6C", "\xA1\xA7",
        "\x81\x40", "\xFF",
        "\x80",     std::string(1, '\0'),
    };
    // Both bounds are included, hence the - 1.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::string t;
    while (t.size() < n) t += pieces[pick(rng)];
    if (rng() % 4 == 0) t += tts::romanizer::toBig5("陳小明說，一天不去。好啊");
    return t;
}

TEST(RandomInput, EveryModeUsesUpTheText)
{
    // A fixed seed makes a failure repeatable, though the distribution's results may differ
    // between standard libraries. The draws inside the mode loop use the same generator, so adding
    // or removing one changes every later text.
    std::mt19937 rng(20261227);
    const std::int32_t modes[] = {kRomCodeSetDefault, kRomCodeSetUnicode, kRomCodeSetZhuyin, kRomCodeSetPass};
    for (int round = 0; round < 60; ++round) {
        std::string text = randomText(rng, 1 + rng() % 1500);
        for (std::int32_t mode : modes) {
            SCOPED_TRACE("round " + std::to_string(round) + " mode " + std::to_string(mode));
            RomanizerComponent* raw = new RomanizerComponent("");
            RomanizerComponent* c = nullptr;
            ASSERT_EQ(raw->queryInterface(1, &c), 1);
            c->setOption(2, mode);
            // Whether host annotations are accepted is drawn anew for each mode, so the four runs
            // of one text can differ in that as well.
            ASSERT_EQ(c->addText(text.data(), static_cast<std::int32_t>(text.size()), static_cast<int>(rng() % 2)), 1);
            if (rng() % 3 == 0) c->insertIndex(0);
            int calls = 0, rc = kRomText;
            char* out = nullptr;
            for (int remaining = 0; remaining <= 1; ++remaining) {
                // The return code is checked before out is read. calls runs on through both
                // passes, so the limit holds for the whole text.
                while ((rc = c->processSentence(&out, remaining)) == kRomText && *out) {
                    ASSERT_LT(++calls, 5000) << "no progress";
                }
            }
            // The Zhuyin mode stops with -1 at bytes that are neither Zhuyin nor text it can copy.
            EXPECT_TRUE(rc == kRomNothing || rc == kRomNoZhuyin || rc == kRomText) << rc;
            // An offset of 0 shows that the text was used up. A Zhuyin run that stopped early is
            // excluded, as it may have text left.
            if (rc != kRomNoZhuyin) {
                EXPECT_EQ(c->romanizer()->getOffset(), 0);
            }
            c->release();
        }
    }
}

}  // namespace
