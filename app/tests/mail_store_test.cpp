// Mail store access over a Maildir store: listing, reading, composing, attaching, sending, deleting,
// marking read and counting (en_us reply library for the header names).
#include "mail/mail_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ce_testing/sample_mail.h"
#include "mail/mail_item_info.h"
#include "ce_testing/temp_env.h"
#include "osu/osu_resource.h"
#include "support/mail_header_dump.h"

namespace {

using Text = std::u16string;

// Uses bare line feeds, unlike the multipart message. Its Message-ID and References feed the
// thread check of the reply test, and its date lies between those of the other two messages.
const char* kPlain = "From: Ann Lee <ann@example.org>\n"
                     "To: me@example.net, kim@example.org\n"
                     "Cc: carl@example.org\n"
                     "Subject: Lunch\n"
                     "Date: Wed, 13 Mar 2002 08:30:00 +0000\n"
                     "Message-ID: <lunch-2@example.org>\n"
                     "References: <lunch-1@example.org>\n"
                     "\n"
                     "Shall we meet at noon?\n";

// The header is not closed by an empty line here, so kPhotoMailParts has to continue it. Reply-To
// is there to show that it is not mistaken for To.
const std::string kMultipart = std::string("From: Bob <bob@example.com>\r\n"
                                           "To: me@example.net, Kim <kim@example.org>\r\n"
                                           "Reply-To: other@example.com\r\n"
                                           "Subject: Photos\r\n"
                                           "Date: Wed, 13 Mar 2002 10:00:00 +0000\r\n") +
    ce_testing::kPhotoMailParts;

// Stored under cur with the Maildir flag S, seen, so it is missing from the unread listing.
const char* kRead = "From: old@example.org\n"
                    "To: me@example.net\n"
                    "Subject: Old news\n"
                    "Date: Tue, 12 Mar 2002 08:00:00 +0000\n"
                    "\n"
                    "Seen.\n";

using apptest::dumpHeader;

// Builds a small Maildir tree in a temporary directory and opens the store on it. The handles
// vector owns what the tests obtain: list refills it, and tests push the handles of new items onto
// it so that TearDown releases them.
class MailStoreAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(lib, nullptr);
        dir.write("registry.txt", ce_testing::kImapRegistry);
        dir.write("Mail/IMAP4/Inbox/new/1001.plain", kPlain);
        dir.write("Mail/IMAP4/Inbox/new/1002.multipart", kMultipart);
        dir.write("Mail/IMAP4/Inbox/cur/1000.read:2,S", kRead);
        // Comes last, once the account settings and messages are on disk.
        ASSERT_EQ(MailInit(), 0);
    }
    void TearDown() override
    {
        // Handles go back while the store is still open; MailUninit and the library follow.
        for (MailHandle* h : handles) MailReleaseItem(h);
        MailUninit();
        if (lib) OsuFreeLibrary(lib);
    }
    // The Inbox in list order (mode 1 unread, 3 all).
    std::vector<MailHandle*>& list(std::uint32_t mode)
    {
        // Releases the handles of the previous listing and any a test has added, so none of them
        // may be used after another call. The result refers to the member itself and changes with
        // it.
        for (MailHandle* h : handles) MailReleaseItem(h);
        handles.clear();
        _PIMMAILCRITERIA criteria{mode};
        std::int32_t count = 0;
        // With no array the call just reports the count, which sizes the vector for the second
        // call.
        EXPECT_EQ(MailGetList(&criteria, nullptr, &count), 0);
        handles.assign(static_cast<std::size_t>(count), nullptr);
        EXPECT_EQ(MailGetList(&criteria, handles.data(), &count), 0);
        // Trims the vector to the number stored, so no null entry is left if that is smaller.
        handles.resize(static_cast<std::size_t>(count));
        return handles;
    }
    // The handle goes in as the object ID and MailGetItem fills the record from it. The handle
    // still belongs to the fixture's list.
    std::unique_ptr<CMailItemInfo> read(MailHandle* h)
    {
        auto item = std::make_unique<CMailItemInfo>(lib);
        item->SetObjectID(reinterpret_cast<std::intptr_t>(h));
        EXPECT_EQ(MailGetItem(item.get()), 0);
        return item;
    }
    _PIMMAILSTATISTICS statistics()
    {
        _PIMMAILSTATISTICS s{};
        EXPECT_EQ(MailGetStatistics(&s), 0);
        return s;
    }

    // The paths and variables are declared before lib so that they are set up first; CE_DATA is
    // the directory that holds Mail/IMAP4.
    ce::test::TempDir dir;
    std::string registry = dir.path() + "/registry.txt";
    ce::test::ScopedEnv registryEnv{"CE_REGISTRY", registry.c_str()};
    ce::test::ScopedEnv dataEnv{"CE_DATA", dir.path().c_str()};
    ce::test::ScopedEnv clockEnv{"CE_CLOCK", "2002-03-14T09:00:00"};
    HMODULE lib = OsuLoadLibrary(u"pimttsen_us.dll");
    std::vector<MailHandle*> handles;
};

TEST_F(MailStoreAccess, ListsNewestFirstAndUnreadOnly)
{
    std::vector<Text> subjects;
    for (MailHandle* h : list(3)) subjects.push_back(read(h)->GetSubject());
    EXPECT_EQ(subjects, (std::vector<Text>{u"Photos", u"Lunch", u"Old news"}));
    subjects.clear();
    // This call releases the handles of the first listing, which is fine because the subjects were
    // copied into strings.
    for (MailHandle* h : list(1)) subjects.push_back(read(h)->GetSubject());
    EXPECT_EQ(subjects, (std::vector<Text>{u"Photos", u"Lunch"}));

    // A full array ends the listing with -9; the handles stored are counted.
    _PIMMAILCRITERIA all{3};
    MailHandle* one[1] = {nullptr};
    std::int32_t count = 1;
    EXPECT_EQ(MailGetList(&all, one, &count), -9);
    EXPECT_EQ(count, 1);
    // This handle never entered the fixture's list, so it is released by hand.
    MailReleaseItem(one[0]);
}

TEST_F(MailStoreAccess, BodyAndRecipientsOfPlainAndMimeMessages)
{
    std::vector<MailHandle*>& hs = list(3);
    ASSERT_EQ(hs.size(), 3u);
    auto plain = read(hs[1]);
    // Addresses lose their display names and commas become "; ". The name Ann Lee is kept apart
    // and comes from GetSenderName.
    EXPECT_EQ(dumpHeader(*plain),
              u"To=me@example.net; kim@example.org|From=ann@example.org|Cc=carl@example.org|Subject=Lunch");
    // The sentence is 22 characters long; cutting there leaves the line end out of the comparison.
    EXPECT_EQ(Text(plain->GetBody()).substr(0, 22), u"Shall we meet at noon?");
    EXPECT_EQ(Text(plain->GetSenderName()), u"Ann Lee");
    EXPECT_EQ(plain->GetNumAttachments(), 0);
    // 2002-03-13 08:30 UTC as an OLE date (local time is universal time under CE_CLOCK).
    EXPECT_NEAR(*plain->GetReceiveDateTime(), 37328.0 + 8.5 / 24, 1e-6);

    auto mime = read(hs[0]);
    // A MIME message is read by the store's parser as a plain one is: every recipient of a line (Reply-To is not
    // To) and the decoded text part without separators of its own.
    EXPECT_EQ(dumpHeader(*mime), u"To=me@example.net; kim@example.org|From=bob@example.com|Subject=Photos");
    EXPECT_EQ(Text(mime->GetBody()), u"Here are the photos = two.");
    EXPECT_EQ(mime->GetNumAttachments(), 1);
}

TEST_F(MailStoreAccess, MarkReadDeleteAndCount)
{
    _PIMMAILSTATISTICS s = statistics();
    EXPECT_EQ(s.inboxCount, 3);
    EXPECT_EQ(s.inboxUnread, 2);
    EXPECT_EQ(s.outboxCount, 0);
    std::vector<MailHandle*>& hs = list(1);
    ASSERT_EQ(hs.size(), 2u);
    EXPECT_EQ(MailMarkItemRead(hs[0]), 0);
    EXPECT_EQ(MailMarkItemRead(hs[0]), 0);  // already read: nothing changes
    EXPECT_EQ(statistics().inboxUnread, 1);
    // The deleted message was unread, so both numbers drop: total 3 to 2, unread 1 to 0.
    EXPECT_EQ(MailDeleteItem(hs[1]), 0);
    s = statistics();
    EXPECT_EQ(s.inboxCount, 2);
    EXPECT_EQ(s.inboxUnread, 0);
    // A null handle is refused with a different code by each of the two calls.
    EXPECT_EQ(MailDeleteItem(nullptr), -4);
    EXPECT_EQ(MailMarkItemRead(nullptr), -5);
}

TEST_F(MailStoreAccess, ReplyWithVoiceAttachmentReachesTheOutbox)
{
    std::vector<MailHandle*>& hs = list(3);
    auto original = read(hs[1]);
    CMailItemInfo* made = nullptr;
    ASSERT_EQ(original->CreateReply(kMailReplyAll, &made), 0);
    std::unique_ptr<CMailItemInfo> reply(made);
    reply->SetBody(u"Noon is fine.");
    ASSERT_EQ(MailCreateItem(reply.get()), 0);
    // MailCreateItem hands the new item back through the record's object ID. It joins the handles
    // so that it is released with them.
    auto* handle = reinterpret_cast<MailHandle*>(reply->GetObjectID());
    ASSERT_NE(handle, nullptr);
    handles.push_back(handle);

    std::string wave = "RIFF";
    // Steps of 7 modulo 256 reach all byte values within 256 steps, so the data includes nulls, CR
    // and LF, which a text-minded encoder would spoil.
    for (int i = 0; i < 2000; ++i) wave += static_cast<char>(i * 7);
    dir.write("rec/audreply.wav", wave);
    const std::string path = dir.path() + "/rec/audreply.wav";
    // Widens byte by byte, which is right for ASCII paths.
    const Text widePath(path.begin(), path.end());
    ASSERT_EQ(MailAddAttachment(handle, widePath.c_str()), 0);
    EXPECT_EQ(MailAddAttachment(handle, u"/no/such/file.wav"), -8);

    // Reply to all: the sender and the other recipients, not the user's own address.
    auto draft = read(handle);
    EXPECT_EQ(dumpHeader(*draft),
              u"To=ann@example.org; kim@example.org|From=me@example.net|Cc=carl@example.org|Subject=Re: Lunch");
    // Still one: the failed attachment above left nothing behind.
    EXPECT_EQ(draft->GetNumAttachments(), 1);

    ASSERT_EQ(MailSendItem(handle), 0);
    EXPECT_EQ(statistics().outboxCount, 1);
    EXPECT_EQ(statistics().outboxCountAgain, 1);
    std::vector<std::filesystem::path> queued;
    // Searches the whole Outbox tree, so the test does not fix the subdirectory or name of the
    // queued file, just that there is exactly one.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path() + "/Mail/IMAP4/Outbox"))
        if (e.is_regular_file()) queued.push_back(e.path());
    ASSERT_EQ(queued.size(), 1u);
    const std::string command = "python3 " + std::string(QX_TEST_DATA_DIR) + "/../ce/mail/tests/parse_outbox.py '" +
        queued[0].string() + "' '" + path + "'";
    // The script's output is read to its end before pclose, whose status must be 0; the collected
    // text explains a failure.
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_NE(out.find("attachment: audreply.wav audio/"), std::string::npos) << out;
    // The reply names the message it answers and the thread before it.
    std::ifstream sent(queued[0], std::ios::binary);
    const std::string message((std::istreambuf_iterator<char>(sent)), std::istreambuf_iterator<char>());
    // The line breaks on both sides make this match a complete header line, which needs the file
    // read in binary mode.
    EXPECT_NE(message.find("\r\nIn-Reply-To: <lunch-2@example.org>\r\n"), std::string::npos) << message;
    EXPECT_NE(message.find("\r\nReferences: <lunch-1@example.org> <lunch-2@example.org>\r\n"), std::string::npos)
        << message;
}

TEST_F(MailStoreAccess, NewMessageRecipientsAndBareSend)
{
    // An address, ";", only blanks, ";" and a second address: the blank entry ends the list.
    static const char16_t raw[] = u"To\0a@example.org;   ;b@example.org\0Cc\0 c@example.org;d@example.org\0\0";
    // The explicit length keeps the embedded nulls, where a plain conversion would stop after
    // "To". One is subtracted for the literal's own terminator; the two written nulls remain.
    const Text header(raw, std::size(raw) - 1);
    CMailItemInfo item(lib, nullptr, nullptr, header.data(), static_cast<std::uint32_t>(header.size() * 2));
    ASSERT_EQ(MailCreateItem(&item), 0);
    auto* handle = reinterpret_cast<MailHandle*>(item.GetObjectID());
    handles.push_back(handle);
    auto draft = read(handle);
    // The second To address is lost behind the blank entry, the blank before the first Cc address
    // is trimmed, and the From line is supplied by the store.
    EXPECT_EQ(dumpHeader(*draft), u"To=a@example.org|From=me@example.net|Cc=c@example.org; d@example.org");
    // No subject, no body, no attachment: still sent.
    EXPECT_EQ(MailSendItem(handle), 0);
    EXPECT_EQ(statistics().outboxCount, 1);
}

}  // namespace
