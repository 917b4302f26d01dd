// Damaged messages and entry ids never crash the store: seeded mutations are read or refused.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "mail_internal.h"

namespace {

// Refusing a damaged message or id counts as a pass; the checks apply to what was accepted. Each
// round damages fresh copies, so damage does not pile up over the 800 rounds.
TEST(MessageMutation, MessagesAndEntryIds)
{
    // The standard fixes the sequence of mt19937 for a given seed, and the plain % below keeps the
    // draws free of library-specific distributions, so a failing round can be repeated.
    const unsigned seed = 5322;
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Well formed before the damage, with an encoded name, a comma inside a quoted name, and a
    // soft line break: "A =3D b=\r\nc" stands for "A = bc".
    const std::string base =
        "From: =?utf-8?B?QsO2Yg==?= <bob@example.com>\r\nTo: a@example.org, \"B, C\" <b@example.org>\r\n"
        "Subject: Hi\r\nDate: Wed, 13 Mar 2002 10:00:00 +0000\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n\r\nA =3D b=\r\nc\r\n--b\r\n"
        "Content-Disposition: attachment; filename=\"x.bin\"\r\nContent-Transfer-Encoding: base64"
        "\r\n\r\nAAECAw==\r\n--b--\r\n";
    // Characters that delimit headers, addresses, parameters and encodings, plus a zero byte and
    // two bytes outside ASCII. The braces add no terminator, so sizeof bytes is exactly the number
    // of entries.
    const char bytes[] = {':', ';', '=', '"', '<', '>', '\r', '\n', ' ', '-', '\0', '\x80', '\xff', '?'};
    for (int i = 0; i < 800; ++i) {
        std::string m = base;
        // One to eight edits; n is drawn once, before the first of them.
        for (int k = 0, n = 1 + static_cast<int>(rng() % 8); k < n; ++k) {
            std::size_t at = rng() % m.size();
            if (rng() % 2) {
                m[at] = bytes[rng() % sizeof bytes];
            } else {
                // Removes up to ten characters, fewer at the end of the text, where erase stops by
                // itself. Eight edits take at most 80, so m never becomes empty and the % m.size()
                // above never divides by zero.
                m.erase(at, 1 + rng() % 10);
            }
        }
        ce::mail::ParsedMessage parsed;
        std::string error;
        if (ce::mail::parseMessage(m, parsed, error)) {
            // Damage to the From line can leave no sender, so one is filled in before composing.
            if (parsed.senderAddress.empty()) parsed.senderAddress = "me@example.net";
            ce::mail::ParsedMessage again;
            // Whatever the parser accepts must compose into a message that it accepts again.
            EXPECT_TRUE(
                ce::mail::parseMessage(ce::mail::composeMessage(parsed, 1015977600, "id@example"), again, error));
        }
        std::string id = ce::mail::makeEntryId(ce::mail::EntryKind::Message, {"IMAP4", "Inbox", "1001.x"});
        id[rng() % id.size()] = bytes[rng() % sizeof bytes];
        // About one id in three is also cut short, to anything from 0 to size - 1 bytes, so the
        // empty id is tried too.
        if (rng() % 3 == 0) id.resize(rng() % id.size());
        ce::mail::EntryKind kind;
        ce::mail::MessageRef ref;
        // The length goes along because the id may now hold zero bytes.
        if (ce::mail::parseEntryId(reinterpret_cast<const BYTE*>(id.data()), static_cast<ULONG>(id.size()), kind,
                                   ref)) {
            // An id that is still accepted after the damage must name a valid store and have no
            // slash in its unique part.
            EXPECT_TRUE(ce::mail::validStoreName(ref.store));
            EXPECT_EQ(ref.unique.find('/'), std::string::npos);
        }
    }
}

}  // namespace

namespace {

// Line breaks in header texts (a subject taken from a received message, a name, an address) cannot add
// header lines to a composed message.
TEST(ComposeMessage, LineBreaksInHeaderTextsAddNoHeaders)
{
    ce::mail::ParsedMessage m;
    m.senderAddress = "me@example.net";
    m.senderName = "Me\r\nBcc: evil1@example.com";
    m.subject = "RE: Hi\r\nBcc: evil2@example.com";
    m.recipients.push_back({MAPI_TO, "Ann\nBcc: evil3@example.com", "ann@example.org\r\nBcc: evil4@example.com"});
    m.attachments.push_back({"a\r\nBcc: evil5@example.com.wav", "data"});
    m.body = "text";
    m.inReplyTo = "a@example\r\nBcc: evil6@example.com";
    m.references = "r@example> <b\nBcc: evil7@example.com";
    std::string text = ce::mail::composeMessage(m, 1015977600, "id@example");
    // Only a line that starts with Bcc: is a header, so the words may survive inside another
    // value.
    EXPECT_EQ(text.find("\nBcc:"), std::string::npos) << text;
    ce::mail::ParsedMessage back;
    std::string error;
    ASSERT_TRUE(ce::mail::parseMessage(text, back, error));
    for (const auto& r : back.recipients) {
        EXPECT_NE(r.type, static_cast<ULONG>(MAPI_BCC)) << r.address;
        // Stricter than the search above: the tail after the line break must not show up in a
        // recipient's address either.
        EXPECT_EQ(r.address.find("evil"), std::string::npos) << r.address;
    }
    EXPECT_EQ(back.subject.find('\n'), std::string::npos);
}

// A reply's In-Reply-To and References are written in angle brackets and read back as the ids.
TEST(ComposeMessage, ThreadHeadersRoundTrip)
{
    ce::mail::ParsedMessage m;
    m.senderAddress = "me@example.net";
    m.recipients.push_back({MAPI_TO, "", "ann@example.org"});
    // Ids are held without angle brackets, several of them parted by blanks; composing adds the
    // brackets and parsing takes them off.
    m.inReplyTo = "lunch-2@example.org";
    m.references = "lunch-1@example.org lunch-2@example.org";
    const std::string text = ce::mail::composeMessage(m, 1015977600, "reply-1@example.net");
    // The line breaks on both sides of the pattern prove that the header stands on a line of its
    // own with nothing after the id.
    EXPECT_NE(text.find("\r\nIn-Reply-To: <lunch-2@example.org>\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nReferences: <lunch-1@example.org> <lunch-2@example.org>\r\n"), std::string::npos) << text;
    ce::mail::ParsedMessage back;
    std::string error;
    ASSERT_TRUE(ce::mail::parseMessage(text, back, error));
    EXPECT_EQ(back.messageId, "reply-1@example.net");
    EXPECT_EQ(back.inReplyTo, m.inReplyTo);
    EXPECT_EQ(back.references, m.references);
    // A message that answers nothing has neither header.
    m.inReplyTo.clear();
    m.references.clear();
    const std::string plain = ce::mail::composeMessage(m, 1015977600, "");
    EXPECT_EQ(plain.find("In-Reply-To"), std::string::npos);
    EXPECT_EQ(plain.find("References"), std::string::npos);
}

}  // namespace
