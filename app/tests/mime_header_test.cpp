// MIME header values: header lines by name, continuations, encoded words, UTF-16 output.
#include "app/mime_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The collected value of `name` in UTF-16, or "<none>" when the header is missing.
std::u16string header(const std::string& mime, const char16_t* name)
{
    std::uint32_t size = 0;
    if (GetMimeHeaderW(mime.c_str(), &size, nullptr, name) != 0) {
        EXPECT_EQ(size, 0u);
        return u"<none>";
    }
    std::vector<char16_t> buffer(size / 2 + 4, u'#');
    std::uint32_t capacity = size;
    EXPECT_EQ(GetMimeHeaderW(mime.c_str(), &capacity, buffer.data(), name), 0);
    EXPECT_EQ(capacity, size);
    return std::u16string(buffer.data());
}

}  // namespace

TEST(MimeHeader, HeaderLinesByName)
{
    struct Case {
        const char* name;
        std::string mime;
        const char16_t* header;
        std::u16string value;
    };
    const Case cases[] = {
        {"simple", "To: a@x\r\nSubject: s\r\n\r\nbody", u"To", u"a@x; "},
        // Names are matched at line starts only: Reply-To is not To, Bcc is not Cc.
        {"reply-to is not to", "Reply-To: r@x\r\nTo: a@x\r\n\r\n", u"To", u"a@x; "},
        {"bcc is not cc", "Bcc: b@x\r\nCc: c@x\r\n\r\n", u"Cc", u"c@x; "},
        {"only reply-to", "Reply-To: r@x\r\n\r\nTo: body@x\r\n", u"To", u"<none>"},
        {"body is no header", "Subject: s\r\n\r\nTo: body@x\r\n", u"To", u"<none>"},
        {"case-insensitive", "TO: a@x\r\ncc: c@x\r\n\r\n", u"Cc", u"c@x; "},
        {"last line without line end", "Subject: s\r\nTo: a@x", u"To", u"a@x; "},
        {"comma ends the value", "To: a@x, b@x\r\n\r\n", u"To", u"a@x; "},
        {"quoted comma", "To: \"Doe, J\" <j@x>, k@x\r\n\r\n", u"To", u"\"Doe, J\" <j@x>; "},
        {"tab continuation", "To: a@x,\r\n\tb@x\r\nCc: c@x\r\n\r\n", u"To", u"a@x; b@x; "},
        {"blank continuation", "To: a@x,\r\n   b@x,\r\n \r\n c@x\r\n\r\n", u"To", u"a@x; b@x; c@x; "},
        {"continuation stops at next header", "To: a@x\r\nCc: c@x\r\n\tc2@x\r\n\r\n", u"To", u"a@x; "},
        {"empty value", "To:\r\n\tb@x\r\n\r\n", u"To", u""},
        {"encoded display name", "To: =?utf-8?B?Sm9obg==?= <j@x>\r\n\r\n", u"To", u"John <j@x>; "},
        {"encoded on continuation", "To: a@x,\r\n\t=?iso-8859-1?b?Sm9obg==?= <j@x>\r\n\r\n", u"To",
         u"a@x; John <j@x>; "},
        {"Q word stays", "To: =?utf-8?Q?J=F6rg?= <j@x>\r\n\r\n", u"To", u"=?utf-8?Q?J=F6rg?= <j@x>; "},
        {"8-bit text", "Cc: J\xF6rg <j@x>\r\n\r\n", u"Cc", u"J\u00f6rg <j@x>; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(header(c.mime, c.header), c.value);
    }
}

TEST(MimeHeader, CutsToTheBuffer)
{
    const std::string mime = "To: abcdefgh@x\r\n\r\n";
    char16_t buffer[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
    std::uint32_t size = 8;  // four units: three characters and the terminator
    ASSERT_EQ(GetMimeHeaderW(mime.c_str(), &size, buffer, u"To"), 0);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(size, 2u * (12 + 1));
    EXPECT_EQ(buffer[4], u'#');
}

TEST(MimeHeader, CollectedValueIsBounded)
{
    std::string mime = "To: first@x\r\n";
    for (int i = 0; i < 100; ++i) mime += "\t" + std::string(40, static_cast<char>('a' + i % 26)) + "@x\r\n";
    mime += "\r\n";
    std::vector<char> out(4096, '#');
    std::uint32_t size = static_cast<std::uint32_t>(out.size());
    ASSERT_EQ(CollectMimeHeader(mime.c_str(), "To:", "; ", out.data(), &size), 0);
    EXPECT_LE(size, kMimeCollectedLimit + 1);
    EXPECT_EQ(std::string(out.data()).size() + 1, size);
    EXPECT_EQ(std::string(out.data()).substr(0, 10), "first@x; a");
    // A value longer than the examined bytes is cut.
    const std::string longLine = "To: " + std::string(3000, 'z') + "\r\n\r\n";
    std::string value;
    ASSERT_EQ(MimeHeaderValue(longLine.c_str(), nullptr, "To:", &value, kMimeValueLimit), 0);
    EXPECT_EQ(value.size(), kMimeValueLimit - 1);  // the blank after the colon is examined too
}

TEST(MimeHeader, Recipients)
{
    const std::string mime = "From: f@x\r\nTo: a@x\r\nCc: =?utf-8?B?Qm9i?= <b@x>\r\n\r\nBcc: no@x\r\n";
    std::uint32_t toSize = 0, ccSize = 0, bccSize = 0;
    EXPECT_EQ(GetMimeRecipients(mime.c_str(), &toSize, nullptr, &ccSize, nullptr, &bccSize, nullptr), -4);
    EXPECT_EQ(toSize, 2u * 6);
    EXPECT_EQ(ccSize, 2u * 12);
    EXPECT_EQ(bccSize, 0u);
    std::vector<char16_t> to(toSize / 2), cc(ccSize / 2), bcc(1, u'#');
    bccSize = 2;
    EXPECT_EQ(GetMimeRecipients(mime.c_str(), &toSize, to.data(), &ccSize, cc.data(), &bccSize, bcc.data()), -4);
    EXPECT_EQ(std::u16string(to.data()), u"a@x; ");
    EXPECT_EQ(std::u16string(cc.data()), u"Bob <b@x>; ");
    EXPECT_EQ(bcc[0], u'\0');
    EXPECT_EQ(GetMimeRecipients(nullptr, &toSize, nullptr, &ccSize, nullptr, &bccSize, nullptr), -1);
    EXPECT_EQ(GetMimeRecipients(mime.c_str(), &toSize, nullptr, nullptr, nullptr, &bccSize, nullptr), -1);
}

TEST(MimeHeader, EncodedWords)
{
    struct Case {
        const char* name;
        const char* value;
        int rc;
        std::string out;
    };
    const Case cases[] = {
        {"whole value", "=?utf-8?B?SGk=?=", 0, "Hi"},
        {"first word only", "x =?a?B?SGk=?= y =?a?B?SGk=?=", 0, "x Hi y =?a?B?SGk=?="},
        {"lowercase b", "=?a?b?SGk=?=", 0, "Hi"},
        {"q encoding", "=?a?Q?Hi?=", -2, ""},
        {"no word", "plain", -4, ""},
        {"no end", "=?a?B?SGk=", -4, ""},
        {"empty", "", -4, ""},
        {"too short", "=?a?=", -4, ""},
        {"missing parts", "=?abcdef?=", -4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char out[64] = "";
        EXPECT_EQ(DecodeFirstEncodedWord(c.value, out, sizeof out), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(std::string(out), c.out);
        }
    }
    char out[4];
    EXPECT_EQ(DecodeFirstEncodedWord(nullptr, out, sizeof out), -1);
    EXPECT_EQ(DecodeFirstEncodedWord("x", out, 0), -1);
    std::uint32_t size = 3;
    ASSERT_EQ(DecodeEncodedWordB("=?a?B?SGVsbG8=?=", out, &size), 0);
    EXPECT_EQ(std::string(out), "He");
    EXPECT_EQ(size, 6u);
}
