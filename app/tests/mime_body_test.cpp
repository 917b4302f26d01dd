// MIME body scanner and its decoders.
#include "app/mime_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs MimeToText with a buffer larger than these inputs need. The 0xFFFF filling keeps stale
// zeros from passing for a terminator, and a failure yields a marker text that no case expects
// from a success.
std::u16string toText(const std::string& mime, int* rc)
{
    std::vector<char16_t> buffer(mime.size() * 2 + 2, u'\xFFFF');
    std::uint32_t size = static_cast<std::uint32_t>(buffer.size() * 2);
    *rc = MimeToText(mime.c_str(), buffer.data(), &size);
    if (*rc != 0) return u"<untouched>";
    // The size is passed in as bytes, but a successful call leaves an odd number, so it must not
    // be halved to get a length.
    EXPECT_EQ(size % 2, 1u);
    return std::u16string(buffer.data());
}

// The first call, without a buffer, asks for the size; the second decodes. That size includes the
// terminating null, on which the final conversion relies.
std::string qp(const std::string& in)
{
    std::uint32_t size = 0;
    EXPECT_TRUE(QuotedPrintableDecode(in.c_str(), nullptr, &size));
    std::vector<char> out(size, 'X');
    EXPECT_TRUE(QuotedPrintableDecode(in.c_str(), out.data(), &size));
    return std::string(out.data());
}

// Uses the same two calls, but the length comes from size, so zero bytes from padding stay visible
// to the tests. The extra byte keeps the buffer non-empty when the size is 0.
std::string b64(const std::string& in)
{
    std::uint32_t size = 0;
    EXPECT_TRUE(Base64Decode(in.c_str(), nullptr, &size));
    std::vector<char> out(size + 1, '\0');
    EXPECT_TRUE(Base64Decode(in.c_str(), out.data(), &size));
    return std::string(out.data(), size);
}

}  // namespace

TEST(MimeBody, SinglePartQuotedPrintable)
{
    int rc = 0;
    // "=3D" becomes an equals sign and "=" before a line end joins the two lines. The other CR and
    // LF characters turn into one blank each, hence two blanks after "joined" and after "next".
    const std::u16string text = toText("From: a@b\r\nContent-Type: text/plain; charset=us-ascii\r\n"
                                       "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                                       "a=3Db jo=\r\nined\r\nnext\r\n",
                                       &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(text, u"a=b joined  next  ");
}

TEST(MimeBody, SinglePartResults)
{
    struct Case {
        const char* name;
        std::string mime;
        int rc;
        std::u16string text;
    };
    // A type other than lower-case text/plain, or an unknown encoding, gives -2. A missing empty
    // line is no error but an empty body. Plain 7bit text keeps its line end, unlike
    // quoted-printable.
    const Case cases[] = {
        {"plain 7bit", "Content-Type: text/plain\r\n\r\nHello\r\n", 0, u"Hello\r\n"},
        {"base64", "Content-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\nSGk=\r\n", 0, u"Hi"},
        {"no content type", "Subject: x\r\n\r\nHello", -2, u"<untouched>"},
        {"capitals are not plain", "Content-Type: Text/Plain\r\n\r\nHello", -2, u"<untouched>"},
        {"html", "Content-Type: text/html\r\n\r\n<p>", -2, u"<untouched>"},
        {"other encoding", "Content-Type: text/plain\r\nContent-Transfer-Encoding: x-uuencode\r\n\r\nab", -2,
         u"<untouched>"},
        {"no empty line", "Content-Type: text/plain\r\n", 0, u""},
        {"quoted type", "Content-Type: \"text/plain\"\r\n\r\nq", 0, u"q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no case expects, so a result that was never stored would show.
        int rc = 1;
        EXPECT_EQ(toText(c.mime, &rc), c.text);
        EXPECT_EQ(rc, c.rc);
    }
}

TEST(MimeBody, MissingArgumentsAndSmallOutput)
{
    // In bytes: 50 characters of two bytes.
    std::uint32_t size = 100;
    char16_t out[50];
    EXPECT_EQ(MimeToText(nullptr, out, &size), -1);
    EXPECT_EQ(MimeToText("Content-Type: text/plain\r\n\r\nx", out, nullptr), -1);
    size = 4;  // "Hello" needs 12 bytes
    // The marker shows that a refused call has not begun to write.
    out[0] = u'z';
    EXPECT_EQ(MimeToText("Content-Type: text/plain\r\n\r\nHello", out, &size), -1);
    EXPECT_EQ(out[0], u'z');
}

TEST(MimeBody, MultipartTakesPlainPartsNotAttachments)
{
    // Two of the four parts count: the attachment is skipped in spite of its plain type, and so is
    // the octet-stream. After the closing --XYZ-- the scan is over, even though the epilogue
    // contains another delimiter.
    const std::string mime =
        "Content-Type: multipart/mixed; boundary=\"XYZ\"\r\n\r\npreamble\r\n"
        "--XYZ\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
        "caf=E9 ok\r\n"
        "--XYZ\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=a.txt\r\n\r\n"
        "secret\r\n"
        "--XYZ\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        "AAAA\r\n"
        "--XYZ\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\nSGk=\r\n"
        "--XYZ--\r\nepilogue --XYZ\r\nContent-Type: text/plain\r\n\r\nnot read\r\n";
    std::string text;
    ASSERT_EQ(MimeMultipartText(mime.c_str(), &text), 0);
    // The first part's CRLF decodes to two blanks and two more are added after the part, which
    // makes four before "Hi". The base64 part has no line end of its own, so two follow it.
    EXPECT_EQ(text, "caf\xE9 ok    Hi  ");
    int rc = 1;
    EXPECT_EQ(toText(mime, &rc), u"caf\u00e9 ok    Hi  ");
    EXPECT_EQ(rc, 0);
}

// Each part is read in the charset it names; a part that names none stays in the system's code page.
TEST(MimeBody, PartsAreReadInTheirCharsets)
{
    struct Case {
        const char* name;
        std::string mime;
        std::u16string text;
    };
    // The expected text is the same for different bytes: é is C3 A9 in utf-8 and E9 in latin-1,
    // the euro sign E2 82 AC or 80. Literals are split before "5" because a hex escape would
    // otherwise take the digit in.
    const Case cases[] = {
        {"utf-8 8bit", "Content-Type: text/plain; charset=utf-8\r\n\r\ncaf\xC3\xA9", u"caf\u00e9"},
        {"quoted upper-case utf-8, base64",
         "Content-Type: text/plain; charset=\"UTF-8\"\r\nContent-Transfer-Encoding: base64\r\n\r\nY2Fmw6k=",
         u"caf\u00e9"},
        {"latin-1 quoted-printable",
         "Content-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
         "caf=E9",
         u"caf\u00e9"},
        {"big5", "Content-Type: text/plain; charset=big5\r\n\r\n\xA4\xA4\xA4\xE5", u"\u4e2d\u6587"},
        {"no charset", "Content-Type: text/plain\r\n\r\ncaf\xE9", u"caf\u00e9"},
        {"a charset in the body is not the part's", "Content-Type: text/plain\r\n\r\ncharset=utf-8 caf\xE9",
         u"charset=utf-8 caf\u00e9"},
        {"multipart, one charset a part",
         "Content-Type: multipart/mixed; boundary=b\r\n\r\n"
         "--b\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n\xE2\x82\xAC"
         "5\r\n"
         "--b\r\nContent-Type: text/plain; charset=windows-1252\r\n\r\n\x80"
         "5\r\n--b--",
         u"\u20ac5\r\n  \u20ac5\r\n  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int rc = 1;
        EXPECT_EQ(toText(c.mime, &rc), c.text);
        EXPECT_EQ(rc, 0);
    }
}

TEST(MimeBody, MultipartErrors)
{
    std::string text = "kept";
    // A multipart inside a multipart is refused with -2, a multipart type without a boundary with
    // -4.
    EXPECT_EQ(MimeMultipartText("Content-Type: multipart/mixed; boundary=a\r\n\r\n--a\r\n"
                                "Content-Type: multipart/alternative; boundary=b\r\n\r\n--b--\r\n--a--\r\n",
                                &text),
              -2);
    EXPECT_EQ(MimeMultipartText("Content-Type: multipart/mixed\r\n\r\n--a\r\n", &text), -4);
    EXPECT_EQ(MimeMultipartText(nullptr, &text), -1);
    // No delimiter at all: an empty text.
    EXPECT_EQ(MimeMultipartText("Content-Type: multipart/mixed; boundary=q\r\n\r\nbody", &text), 0);
    // The string began as "kept", so a message without parts does not leave old text behind.
    EXPECT_EQ(text, "");
    // A part without an empty line has an empty body.
    EXPECT_EQ(MimeMultipartText("Content-Type: multipart/mixed; boundary=q\r\n\r\n--q\r\n"
                                "Content-Type: text/plain\r\n--q--",
                                &text),
              0);
    // Even an empty part is followed by its two blanks.
    EXPECT_EQ(text, "  ");
}

TEST(MimeBody, QuotedPrintableWalk)
{
    struct Case {
        const char* name;
        std::string in, out;
    };
    // Digits are not checked: 'd' counts as 100 - 55 = 45, so "=3d" is 3 * 16 + 45 = 93, "]". 'G'
    // counts as 16, so "=4G" is 80, "P". With 'e' or 'Z' right after the equals sign, the three
    // characters become one blank. An escape cut off by the end of input is dropped.
    const Case cases[] = {
        {"equals", "a=3Db", "a=b"},
        {"soft break", "ab=\r\ncd", "abcd"},
        {"line ends become blanks", "a\r\nb\nc", "a  b c"},
        {"lowercase digits", "=3d=e9", "] "},
        {"other after equals", "x=ZZy", "x y"},
        {"truncated escape", "abc=4", "abc"},
        {"c2 unchecked", "=4G", "P"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qp(c.in), c.out);
    }
}

TEST(MimeBody, QuotedPrintableNeverWritesPastItsBuffer)
{
    // "=" followed by "=" counts two equals signs per three characters but writes one byte: a size taken
    // from the count of "=" alone would be too small.
    const std::string in = "==X==X==Xabc";
    std::uint32_t size = 0;
    ASSERT_TRUE(QuotedPrintableDecode(in.c_str(), nullptr, &size));
    // Each "==X" yields one byte: 6 * 16 + 33 = 129, or 0x81. Three of them, "abc" and the null
    // make 7.
    EXPECT_EQ(size, 7u);
    // The eight spare bytes hold a marker, so a write past size would show in out[size].
    std::vector<char> out(size + 8, '#');
    EXPECT_TRUE(QuotedPrintableDecode(in.c_str(), out.data(), &size));
    EXPECT_EQ(std::string(out.data()),
              "\x81\x81\x81"
              "abc");
    EXPECT_EQ(out[size], '#');
    // One byte short: the call must fail and still leave the marker behind the stated size alone.
    std::uint32_t small = size - 1;
    std::vector<char> tight(small + 4, '#');
    EXPECT_FALSE(QuotedPrintableDecode(in.c_str(), tight.data(), &small));
    EXPECT_EQ(tight[small], '#');
}

TEST(MimeBody, Base64Groups)
{
    // A full group counts as three bytes even when padded, so "Hi" is followed by a zero. An
    // incomplete group, as in the next check, yields nothing.
    EXPECT_EQ(b64("SGk="), std::string("Hi\0", 3));
    EXPECT_EQ(b64("SGk"), "");
    EXPECT_EQ(b64("SGVsbG8gd29ybGQ="), std::string("Hello world\0", 12));
    // Characters outside the alphabet are ignored like line ends.
    EXPECT_EQ(b64("S G\tk*!=~"), std::string("Hi\0", 3));
    // The table maps each letter with bit 7 set like the letter itself.
    EXPECT_EQ(b64("\xD3GVs\xE2G8="), b64("SGVsbG8="));
    // "Hi" itself would fit into two bytes, but the group needs three.
    std::uint32_t size = 2;
    char out[8];
    EXPECT_FALSE(Base64Decode("SGk=", out, &size));
}

TEST(MimeBody, Base64LinesOf76DecodeAsOne)
{
    std::string data;
    // 200 bytes are 66 full groups and two bytes over, so the last group ends in one "=" and the
    // decoder returns 201 bytes.
    for (int i = 0; i < 200; ++i) data += static_cast<char>('a' + i % 26);
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    // The condition amounts to i < data.size(), so the short last group is encoded too, with zeros
    // for its missing bytes.
    for (std::size_t i = 0; i + 2 < data.size() + 2; i += 3) {
        const unsigned a = static_cast<unsigned char>(data[i]);
        const unsigned b = i + 1 < data.size() ? static_cast<unsigned char>(data[i + 1]) : 0;
        const unsigned c = i + 2 < data.size() ? static_cast<unsigned char>(data[i + 2]) : 0;
        encoded += kAlphabet[a >> 2];
        encoded += kAlphabet[((a & 3) << 4) | (b >> 4)];
        encoded += i + 1 < data.size() ? kAlphabet[((b & 15) << 2) | (c >> 6)] : '=';
        encoded += i + 2 < data.size() ? kAlphabet[c & 63] : '=';
    }
    std::string folded;
    // 76 characters are 19 groups, so no line break falls inside a group. The 268 characters make
    // three full lines and one of 40.
    for (std::size_t i = 0; i < encoded.size(); i += 76) folded += encoded.substr(i, 76) + "\r\n";
    // Going through c_str drops the padding zero; that works because the data has no zero byte.
    // The next check compares the full results.
    EXPECT_EQ(std::string(b64(folded).c_str()), data);
    EXPECT_EQ(b64(folded), b64(encoded));
}

TEST(MimeBody, Tokens)
{
    std::string token;
    const char* position = nullptr;
    const char* text = "Content-Type: multipart/mixed; boundary=\"a b,c\"; x=1";
    ASSERT_EQ(MimeToken(text, &position, "boundary=", &token, 100), 0);
    EXPECT_EQ(token, "a b,c");
    // Offset 40 is the opening quote, directly after "boundary=". The token itself comes without
    // quotes, which protect the blank and the comma inside.
    EXPECT_EQ(position, text + 40);
    // The name starts at offset 31, beyond a limit of 30, so it counts as not found.
    EXPECT_EQ(MimeToken(text, nullptr, "boundary=", &token, 30), -4);
    EXPECT_EQ(MimeToken(text, nullptr, "charset=", &token, 100), -4);
    EXPECT_EQ(MimeToken(nullptr, nullptr, "x", &token, 1), -1);
    // A limit of 0 does not stop the search. The blank after the colon is skipped and the
    // semicolon ends the value.
    ASSERT_EQ(MimeToken(text, nullptr, "Content-Type:", &token, 0), 0);
    EXPECT_EQ(token, "multipart/mixed");
    const std::string longValue = "k=" + std::string(100, 'v');
    ASSERT_EQ(MimeToken(longValue.c_str(), nullptr, "k=", &token, 0), 0);
    // A value of 100 characters is cut to 64 without an error.
    EXPECT_EQ(token.size(), 64u);
    // The first Content-Type is not multipart, so the search has to go on to the second. In the
    // next check 60 blanks put the word too far from its header name.
    EXPECT_TRUE(MimeFindMultipart("Content-Type: text/plain\r\nContent-Type: multipart/x", &position));
    EXPECT_FALSE(MimeFindMultipart(("Content-Type:" + std::string(60, ' ') + "multipart").c_str(), nullptr));
    EXPECT_TRUE(MimeIsTextPlain("Content-Type: text/plain;"));
    EXPECT_FALSE(MimeIsTextPlain("no type"));
}
