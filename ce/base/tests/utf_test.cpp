// UTF-8 <-> UTF-16 conversion: well-formed text round trips, every malformed form becomes U+FFFD; the decoder
// names each bad form.
#include "ce/utf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace ce_test {
namespace {

struct Case {
    std::string_view name;
    std::string utf8;
    std::u16string utf16;
};

TEST(Utf, WellFormedTextRoundTrips)
{
    const Case cases[] = {
        {"ascii", "Ann Lee", u"Ann Lee"},
        {"two bytes", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"three bytes", "\xE5\x8D\x81\xE5\x8D\x85", u"\u5341\u5345"},
        {"four bytes to a surrogate pair", "\xF0\x9F\x8E\xB5", u"\U0001F3B5"},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ce::utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(ce::utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(Utf, MalformedUtf8BecomesReplacementCharacters)
{
    const Case cases[] = {
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},   {"truncated at the end", "a\xE5\x8D", u"a\uFFFD"},
        {"truncated before ascii", "\xE5\x8Dz", u"\uFFFDz"}, {"overlong slash", "\xC0\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},    {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"byte that starts nothing", "\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ce::utf8ToUtf16(c.utf8), c.utf16);
    }
}

// The decoder every reader of UTF-8 text shares: the code point, the bytes read and whether the form is valid,
// at each boundary of the encoding.
TEST(Utf, DecodesEachFormAndNamesEveryBadOne)
{
    const struct {
        std::string_view name;
        std::string text;
        char32_t cp;
        std::size_t length;
        bool valid;
    } cases[] = {
        // Base: the first and last code point of each length.
        {"NUL", std::string(1, '\0'), 0, 1, true},
        {"last one-byte", "\x7F", 0x7F, 1, true},
        {"first two-byte", "\xC2\x80", 0x80, 2, true},
        {"last two-byte", "\xDF\xBF", 0x7FF, 2, true},
        {"first three-byte", "\xE0\xA0\x80", 0x800, 3, true},
        {"last before the surrogates", "\xED\x9F\xBF", 0xD7FF, 3, true},
        {"first after the surrogates", "\xEE\x80\x80", 0xE000, 3, true},
        {"last three-byte", "\xEF\xBF\xBF", 0xFFFF, 3, true},
        {"first four-byte", "\xF0\x90\x80\x80", 0x10000, 4, true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
        {"only the first character is read", "\xC3\xA9\xC3\xA9", 0xE9, 2, true},
        // Overlong forms: a shorter one exists.
        {"overlong NUL", "\xC0\x80", 0xFFFD, 2, false},
        {"overlong slash", "\xC1\xBF", 0xFFFD, 2, false},
        {"overlong three-byte", "\xE0\x9F\xBF", 0xFFFD, 3, false},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0xFFFD, 4, false},
        // Surrogates and values past the last code point.
        {"first surrogate", "\xED\xA0\x80", 0xFFFD, 3, false},
        {"last surrogate", "\xED\xBF\xBF", 0xFFFD, 3, false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 4, false},
        {"lead byte F5", "\xF5\x80\x80\x80", 0xFFFD, 4, false},
        // Truncated: the continuation bytes there are belong to the bad sequence, the next byte does not.
        {"two-byte at the end", "\xC3", 0xFFFD, 1, false},
        {"three-byte cut at the end", "\xE5\x8D", 0xFFFD, 2, false},
        {"four-byte cut before ascii", "\xF0\x9F\x8Ez", 0xFFFD, 3, false},
        {"lead byte after a lead byte", "\xE5\xE5\x8D\x81", 0xFFFD, 1, false},
        // Bytes that start nothing.
        {"lone continuation byte", "\x80", 0xFFFD, 1, false},
        {"F8", "\xF8\x88\x80\x80\x80", 0xFFFD, 1, false},
        {"FF", "\xFF", 0xFFFD, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ce::Utf8Char got = ce::decodeUtf8(c.text, 0);
        EXPECT_EQ(static_cast<std::uint32_t>(got.cp), static_cast<std::uint32_t>(c.cp));
        EXPECT_EQ(got.length, c.length);
        EXPECT_EQ(got.valid, c.valid);
    }
}

TEST(Utf, LoneSurrogatesBecomeReplacementCharacters)
{
    EXPECT_EQ(ce::utf16ToUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(ce::utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ce_test
