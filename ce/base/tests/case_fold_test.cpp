// Case folding of UTF-16 names: ASCII and Latin-1 capitals fold, everything else stands.
#include "ce/case_fold.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Probes foldCase at the ends of its two ranges and at characters it must leave alone, then
// equalNoCase, which relies on it. The table holds single UTF-16 units, since that is what
// foldCase takes.
TEST(CaseFold, FoldsAsciiAndLatin1CapitalsOnly)
{
    struct Case {
        std::string_view name;
        char16_t in, out;
    };
    const Case cases[] = {
        {"ascii capital", u'A', u'a'},
        {"ascii last capital", u'Z', u'z'},
        {"ascii small", u'q', u'q'},
        {"before A", u'@', u'@'},
        {"after Z", u'[', u'['},
        {"latin-1 first capital", u'\u00C0', u'\u00E0'},
        {"latin-1 last capital", u'\u00DE', u'\u00FE'},
        {"multiplication sign", u'\u00D7', u'\u00D7'},
        {"sharp s", u'\u00DF', u'\u00DF'},
        {"greek capital", u'\u0391', u'\u0391'},
        {"han", u'\u4E2D', u'\u4E2D'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ce::foldCase(c.in), c.out);
    }
}

TEST(CaseFold, EqualNoCaseNeedsEqualLengths)
{
    EXPECT_TRUE(ce::equalNoCase(u"Calendar\u00C9", u"cALENDAR\u00E9"));
    EXPECT_TRUE(ce::equalNoCase(u"", u""));
    // The first name is a prefix of the second, so only the length comparison tells them apart.
    EXPECT_FALSE(ce::equalNoCase(u"open", u"opens"));
    // 0xD7 + 32 is 0xF7: without the exception in foldCase these two would compare equal.
    EXPECT_FALSE(ce::equalNoCase(u"a\u00D7", u"a\u00F7"));
}

}  // namespace
