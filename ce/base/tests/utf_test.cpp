// UTF-8 <-> UTF-16 conversion: well-formed text round trips, every malformed form becomes U+FFFD.
#include "ce/utf.h"

#include <gtest/gtest.h>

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

TEST(Utf, LoneSurrogatesBecomeReplacementCharacters)
{
    EXPECT_EQ(ce::utf16ToUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(ce::utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ce_test
