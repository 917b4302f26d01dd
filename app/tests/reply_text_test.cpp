// Reply texts with their inserts: clean joins for empty and comma-ended inserts, and every reply of both
// libraries spoken with sample inserts reads without doubled marks, stray codes or empty fields.
#include "app/reply_text.h"

#include "ce/utf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

namespace {

// Results are compared and searched as UTF-8, so a failure prints readable text and std::regex can
// work on plain chars.
std::string utf8(const std::u16string& s) { return ce::utf16ToUtf8(s); }

// Decodes UTF-8 by the lead byte, which gives the number of bytes that follow. The input has to be
// well formed, as nothing here rejects a bad sequence. Example: E7 AC AC has two more bytes, 0xE7
// & 0x0F is 7, and two steps of six bits give U+7B2C.
std::u16string utf16(const std::string& s)
{
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t c = b;
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        if (extra) c = b & (0x3F >> extra);
        // The size check keeps a sequence cut off at the end of the line from being read past the
        // string.
        for (int k = 1; k <= extra && i + k < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        // Above U+FFFF a character takes two UTF-16 units: U+1F600 less 0x10000 is 0xF600, which
        // gives D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

TEST(ReplyText, InsertsAndJoins)
{
    struct Case {
        const char* name;
        const char16_t* text;
        // Its size is passed as the count, so a row can tell an insert that is empty from one that
        // is not supplied at all.
        std::vector<const char16_t*> inserts;
        const char16_t* expected;
    };
    // In the second row the empty %2 and %6 would leave a doubled blank and a blank before the
    // full stop. Both go, but the blank at the end stays, because another reply may be joined on.
    const Case cases[] = {
        {"plain", u"It is %1.", {u"9:00 AM"}, u"It is 9:00 AM."},
        {"empty inserts",
         u"Number %1. %2 %3 %4 %5 %6. ",
         {u"1", u"", u"12:00 PM", u"Cafe,", u"Lunch", u""},
         u"Number 1. 12:00 PM Cafe, Lunch. "},
        {"comma-ended insert before the full stop", u"Number %1. %2. ", {u"1", u"Buy milk,"}, u"Number 1. Buy milk. "},
        {"an insert that ends a sentence", u"after %1.", {u"6 pm."}, u"after 6 pm."},
        {"an ellipsis stays", u"%1", {u"Wait..."}, u"Wait..."},
        {"a missing insert", u"There is no message %1.", {}, u"There is no message."},
        {"a decimal stays", u"It costs %1", {u" .5 dollars"}, u"It costs .5 dollars"},
        {"line breaks stay", u"%1", {u"Hi,  \r\n\r\nAnn"}, u"Hi,\r\n\r\nAnn"},
        {"other percent signs", u"100% sure %9", {}, u"100% sure %9"},
        {"Mandarin", u"第%1個。%2，。", {u"1", u"買牛奶"}, u"第1個。買牛奶。"},
        {"Mandarin empty insert",
         u"第%1個。%2 %3 %4。",
         {u"1", u"", u"下午 12:00", u"午餐"},
         u"第1個。下午 12:00 午餐。"},
        {"Mandarin doubled stop", u"%1。", {u"到期日是3月14日。"}, u"到期日是3月14日。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8(PimFormatReply(c.text, c.inserts.data(), static_cast<int>(c.inserts.size()))), utf8(c.expected));
    }
}

// Every reply of each library with sample inserts, as the commands fill them (some empty, some comma-ended),
// reads without a doubled mark, a blank before a mark, a "%" code left over or an empty "Label: ," field.
TEST(ReplyText, EveryReplyOfBothLibrariesReadsCleanly)
{
    // Every row needs six entries, because the call below passes a fixed count of 6.
    const std::vector<std::vector<const char16_t*>> samples = {
        {u"1", u"", u"12:00 PM", u"Harbour Cafe,", u"Lunch", u""},
        {u"2", u"Friday, March 15, 2002,", u"", u"", u"Dentist,", u"Ann Lee"},
        {u"", u"", u"", u"", u"", u""},
    };
    // The search runs over UTF-8 bytes, so the Mandarin marks are written out as whole
    // alternatives: inside brackets each of their bytes would count as a character of its own.
    const std::regex bad("(\\.\\.(?!\\.)|,\\s*[.,;:?!]|\\s[.,;:?!]|  |%[1-6]|:\\s*,|。。|，。|，，|。 |， )");
    for (const char* locale : {"en_us", "zh_tw"}) {
        std::ifstream in(std::string(QX_TEST_DATA_DIR) + "/resources/pimtts_" + locale + ".txt");
        ASSERT_TRUE(in);
        std::string line;
        int checked = 0;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            const std::size_t tab = line.find('\t');
            // Has to come before the substr: without a tab, npos + 1 wraps to 0 and the whole
            // line, id included, would be taken as the text.
            ASSERT_NE(tab, std::string::npos) << line;
            const std::u16string text = utf16(line.substr(tab + 1));
            for (const auto& inserts : samples) {
                const std::string spoken = utf8(PimFormatReply(text, inserts.data(), 6));
                EXPECT_FALSE(std::regex_search(spoken, bad)) << locale << " " << line << " -> \"" << spoken << "\"";
            }
            ++checked;
        }
        // Keeps the test from passing on an empty or much shortened file, where the loop would
        // find nothing to complain about.
        EXPECT_GT(checked, 150) << locale;
    }
}

}  // namespace
