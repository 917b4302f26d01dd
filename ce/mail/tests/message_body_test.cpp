// Message texts as mail programs send them: nested multiparts, HTML only, lower-case header names, a text
// after a large attachment, a text file attached, and charsets beyond UTF-8 in bodies and headers.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "mail_internal.h"

namespace {

using ce::mail::htmlToText;
using ce::mail::ParsedMessage;
using ce::mail::parseMessage;

// Takes the Content-Type line without its line break: the helper adds that break and the blank
// line that closes the header block, so whatever a case appends starts the message body.
std::string header(std::string_view contentType)
{
    return "From: Ann Lee <ann@example.org>\r\nTo: me@example.net\r\nSubject: Test\r\n"
           "Date: Wed, 13 Mar 2002 08:30:00 +0000\r\nMIME-Version: 1.0\r\n" +
        std::string(contentType) + "\r\n\r\n";
}

TEST(MessageBody, FirstPlainTextAtAnyDepthElseTheHtmlText)
{
    // One unbroken line of 60000 characters, a multiple of four and so whole base64 groups without
    // padding. The text wanted from that message lies behind it, so a parser that reads only the
    // first part of a message fails the case.
    const std::string bigAttachment(60000, 'A');
    struct Case {
        const char* name;
        std::string message;
        std::string body;
        // Parts expected in m.attachments. The HTML twin of a plain text is not one of them: the
        // alternative with HTML first expects 0.
        std::size_t attachments;
    };
    // A plain part wins over HTML wherever it stands, so "Hello there" is expected although
    // "Hello" comes first. A text/plain part that carries a name counts as an attachment even with
    // no Content-Disposition, so "notes of the file" is passed over and the next text part becomes
    // the body. With no text part at all the message still parses, with an empty body.
    const Case cases[] = {
        {"mixed holding alternative, with an attachment",
         header("Content-Type: multipart/mixed; boundary=\"out\"") +
             "--out\r\nContent-Type: multipart/alternative; boundary=\"in\"\r\n\r\n"
             "--in\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nSee the plan attached.\r\n"
             "--in\r\nContent-Type: text/html\r\n\r\n<p>See the <b>plan</b> attached.</p>\r\n--in--\r\n"
             "--out\r\nContent-Type: application/pdf; name=plan.pdf\r\nContent-Disposition: attachment; "
             "filename=plan.pdf\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0=\r\n--out--\r\n",
         "See the plan attached.", 1},
        {"HTML only",
         header("Content-Type: text/html; charset=utf-8") +
             "<html><head><title>x</title><style>p{color:red}</style></head><body>"
             "<p>Dear Ann,</p><p>Lunch at&nbsp;noon &amp; coffee&hellip;<br>Bob</p>"
             "<script>alert(1)</script></body></html>\r\n",
         "Dear Ann,\n\nLunch at noon & coffee\u2026\nBob", 0},
        {"alternative with HTML first and the plain part second",
         header("Content-Type: multipart/alternative; boundary=b") +
             "--b\r\nContent-Type: text/html\r\n\r\n<div>Hello</div>\r\n"
             "--b\r\nContent-Type: text/plain\r\n\r\nHello there\r\n--b--\r\n",
         "Hello there", 0},
        {"lower-case header names",
         "from: ann@example.org\r\nto: me@example.net\r\nsubject: lower\r\nmime-version: 1.0\r\n"
         "content-type: text/plain; charset=iso-8859-1\r\ncontent-transfer-encoding: quoted-printable\r\n\r\n"
         "Caf=E9 at ten.\r\n",
         "Caf\u00e9 at ten.", 0},
        {"the text after a large attachment",
         header("Content-Type: multipart/mixed; boundary=m") +
             "--m\r\nContent-Type: image/jpeg\r\nContent-Disposition: attachment; filename=site.jpg\r\n"
             "Content-Transfer-Encoding: base64\r\n\r\n" +
             bigAttachment + "\r\n--m\r\nContent-Type: text/plain\r\n\r\nThe photo is attached above.\r\n--m--\r\n",
         "The photo is attached above.", 1},
        {"a text file attached by name before the text",
         header("Content-Type: multipart/mixed; boundary=m") +
             "--m\r\nContent-Type: text/plain; name=notes.txt\r\n\r\nnotes of the file\r\n"
             "--m\r\nContent-Type: text/plain\r\n\r\nMy notes are attached.\r\n--m--\r\n",
         "My notes are attached.", 1},
        {"attachments only",
         header("Content-Type: multipart/mixed; boundary=m") +
             "--m\r\nContent-Type: application/zip\r\nContent-Disposition: attachment; "
             "filename=a.zip\r\n\r\nPK\r\n--m--\r\n",
         "", 1},
    };
    for (const Case& c : cases) {
        // Names the case in every failure reported during this pass of the loop.
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that recipients and attachments of one case cannot be
        // counted in the next.
        ParsedMessage m;
        std::string error;
        // ASSERT leaves the whole test at the first message refused, so the later cases do not
        // run; the EXPECT lines below let them go on.
        ASSERT_TRUE(parseMessage(c.message, m, error)) << error;
        // Cuts trailing line breaks only: for "Hello there\r\n" the last other character is at 10,
        // so 11 characters are kept. For an empty body find_last_not_of gives npos, and npos + 1
        // wraps to 0, which yields the empty text that the attachments-only case expects.
        EXPECT_EQ(m.body.substr(0, m.body.find_last_not_of("\r\n") + 1), c.body);
        EXPECT_EQ(m.attachments.size(), c.attachments);
    }
}

// Bodies and encoded words in charsets beyond UTF-8 and Latin-1 come out as UTF-8, Q- and B-encoded words
// alike, every word of a value.
TEST(MessageBody, CharsetsOfBodiesAndHeaders)
{
    struct Case {
        const char* name;
        // Each header line here ends with its own line break; the loop adds only the blank line
        // after them.
        std::string headers;
        std::string body;
        const char* subject;
        // The display name alone, empty where From holds a bare address.
        const char* sender;
        const char* text;
    };
    const Case cases[] = {
        {"koi8-r",
         "Subject: =?koi8-r?B?8NLJ18XU?=\r\nFrom: =?koi8-r?Q?=E9=D7=C1=CE?= <ivan@example.ru>\r\n"
         "Content-Type: text/plain; charset=koi8-r\r\nContent-Transfer-Encoding: 8bit\r\n",
         "\xF0\xD2\xC9\xD7\xC5\xD4", "\u041f\u0440\u0438\u0432\u0435\u0442", "\u0418\u0432\u0430\u043d",
         "\u041f\u0440\u0438\u0432\u0435\u0442"},
        {"iso-8859-2",
         "Subject: =?iso-8859-2?Q?=A3=F3d=BC?=\r\nFrom: jan@example.pl\r\n"
         "Content-Type: text/plain; charset=iso-8859-2\r\nContent-Transfer-Encoding: quoted-printable\r\n",
         "Za=BF=F3=B3=E6", "\u0141\u00f3d\u017a", "", "Za\u017c\u00f3\u0142\u0107"},
        {"gb2312 and a name of two encoded words",
         "Subject: =?gb2312?B?xOO6ww==?=\r\nFrom: =?gb2312?Q?=CD=F5?= =?gb2312?Q?=D0=A1=C3=F7?= <wang@example.cn>\r\n"
         "Content-Type: text/plain; charset=gb2312\r\nContent-Transfer-Encoding: base64\r\n",
         "xOO6ww==", "\u4f60\u597d", "\u738b\u5c0f\u660e", "\u4f60\u597d"},
        // Words split as mail programs split long names and subjects, each with its own padding, one of them
        // folded onto the next line; a UTF-8 character split across two words.
        {"padded words in a row",
         "Subject: =?gb2312?B?xOM=?=\r\n =?gb2312?B?usM=?= =?utf-8?B?4oCT?=\r\n"
         "From: =?gb2312?B?zfU=?= =?gb2312?B?0KHD9w==?= <wang@example.cn>\r\n"
         "Content-Type: text/plain; charset=utf-8\r\n",
         "x", "\u4f60\u597d\u2013", "\u738b\u5c0f\u660e", "x"},
        {"a character split across words", "Subject: =?utf-8?B?5aU=?= =?utf-8?B?pQ==?=\r\nFrom: a@example.org\r\n", "x",
         "\u5965", "", "x"},
        {"big5",
         "Subject: =?big5?B?p0Gmbg==?=\r\nFrom: =?big5?Q?=A4=FD?= <wang@example.tw>\r\n"
         "Content-Type: text/plain; charset=big5\r\nContent-Transfer-Encoding: base64\r\n",
         "p0Gmbg==", "\u4f60\u597d", "\u738b", "\u4f60\u597d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedMessage m;
        std::string error;
        // The added "\r\n" after c.headers is the blank line between headers and body; without it
        // the body would be read as a header.
        ASSERT_TRUE(parseMessage("To: me@example.net\r\nMIME-Version: 1.0\r\n" + c.headers + "\r\n" + c.body + "\r\n",
                                 m, error))
            << error;
        EXPECT_EQ(m.subject, c.subject);
        EXPECT_EQ(m.senderName, c.sender);
        // The line break appended after c.body may or may not outlive decoding, depending on the
        // transfer encoding, so it is cut before comparing.
        EXPECT_EQ(m.body.substr(0, m.body.find_last_not_of("\r\n") + 1), c.text);
    }
}

TEST(HtmlToText, BlocksReferencesAndHiddenText)
{
    struct Case {
        const char* html;
        const char* text;
    };
    // Paragraphs are parted by an empty line, rows and list items by one line break, cells by a
    // blank. Runs of white space shrink to one blank and vanish at the ends. &#65; is decimal and
    // &#x42; hexadecimal, giving "AB", while an unknown reference and a lone & stay as written.
    // Tag names match in any case, a '<p>' inside a script starts no paragraph, and an unclosed
    // tag at the end is dropped with the blank before it.
    const Case cases[] = {
        {"plain words", "plain words"},
        {"<p>One</p><p>Two</p>", "One\n\nTwo"},
        {"a<br>b<br/>c", "a\nb\nc"},
        {"  many   \r\n  blanks  ", "many blanks"},
        {"&lt;tag&gt; &quot;q&quot; &#65;&#x42; &unknown; & alone", "<tag> \"q\" AB &unknown; & alone"},
        {"<table><tr><td>Date</td><td>Friday</td></tr><tr><td>Place</td><td>Hall</td></tr></table>",
         "Date Friday\nPlace Hall"},
        {"<!-- hidden --><style>.a{}</style>shown<SCRIPT type=x>var a = '<p>';</SCRIPT>", "shown"},
        {"<ul><li>milk</li><li>bread</li></ul>", "milk\nbread"},
        {"cut <b", "cut"},
        {"", ""},
    };
    // Compared without trimming, unlike the message bodies above, so a line break left after the
    // last block fails: "One\n\nTwo" must end at "Two".
    for (const Case& c : cases) EXPECT_EQ(htmlToText(c.html), c.text) << c.html;
}

}  // namespace
