// The mail store over Maildir folders: stores and folders, tables, message properties and streams,
// flags, deletion, composing, submitting and the send command.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ce/mapi.h"
#include "ce_testing/sample_mail.h"
#include "ce_testing/temp_env.h"
#include "mail_internal.h"

namespace {

using ce::mail::utf16;
using ce::mail::utf8;

// Drives the mail store through its MAPI interfaces against a Maildir tree in a temporary folder,
// and checks the outcome both through those interfaces and on the files. The MailStore fixture
// writes three Inbox messages and opens a session and a store; MailCompose adds a helper that
// builds a draft to submit. Most tests get entry ids from inbox() or makeReply(), open the message
// by id, change it and look again. The last tests work without a fixture: logon before
// initialization, file time arithmetic, and a sample mailbox read through the parser directly.
const char* kPlain = "From: Ann Lee <ann@example.org>\n"
                     "To: me@example.net\n"
                     "Subject: Lunch\n"
                     "Date: Wed, 13 Mar 2002 08:30:00 +0000\n"
                     "\n"
                     "Shall we meet at noon?\n";

// Uses CR LF throughout its headers, encoded words in the name and subject, and recipients both as
// bare addresses and with a name. Its date makes it the newest of the three Inbox messages.
const std::string kMultipart = std::string("From: =?utf-8?B?QsO2YiBKb25lcw==?= <bob@example.com>\r\n"
                                           "To: me@example.net, Kim <kim@example.org>\r\n"
                                           "Cc: carol@example.com\r\n"
                                           "Subject: =?utf-8?Q?Photos_=E2=80=93_trip?=\r\n"
                                           "Date: Wed, 13 Mar 2002 10:00:00 +0000\r\n") +
    ce_testing::kPhotoMailParts;

// Without a Date header the delivery time has to come from the file name or the file's own time.
const char* kUndated = "From: news@example.com\n"
                       "To: me@example.net\n"
                       "Subject: No date\n"
                       "Content-Type: text/plain\n"
                       "\n"
                       "Body.\n";

// Collects bytes until a read fails or returns none. Seven is odd, so a UTF-16 unit is often split
// across two reads; that is why the bytes are joined first and decoded later by textOf.
std::string readAll(IStream* s)
{
    std::string out;
    char buffer[7];  // small pieces: reads continue where they stopped
    ULONG n = 0;
    while (s->Read(buffer, sizeof buffer, &n) == S_OK && n > 0) out.append(buffer, n);
    return out;
}

// Joins two bytes, low byte first: 0x13 0x20 becomes U+2013. The casts to unsigned char stop a
// byte above 0x7F from being sign-extended into the upper half. A closing NUL is kept, so the
// expected strings must carry one too.
std::u16string textOf(const std::string& utf16le)
{
    std::u16string t;
    for (std::size_t i = 0; i + 1 < utf16le.size(); i += 2)
        t += static_cast<char16_t>(static_cast<unsigned char>(utf16le[i]) |
                                   static_cast<unsigned char>(utf16le[i + 1]) << 8);
    return t;
}

// Gives each test a fresh data folder, registry and session. The environment variables are
// members, so they are set before SetUp runs and still hold while TearDown closes the session.
class MailStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_.write("registry.txt", ce_testing::kImapRegistry);
        // The suffix ":2,S" in cur/ marks the message as seen. The two files in new/ have no
        // suffix and count as unread.
        dir_.write("Mail/IMAP4/Inbox/cur/1000.plain:2,S", kPlain);
        dir_.write("Mail/IMAP4/Inbox/new/1001.multipart", kMultipart);
        dir_.write("Mail/IMAP4/Inbox/new/1002.undated", kUndated);
        std::string undated = dir_.path() + "/Mail/IMAP4/Inbox/new/1002.undated";
        // Sets the file's time to a known value, because a test expects it as this message's
        // delivery time.
        struct utimbuf times = {1015977600, 1015977600};  // 2002-03-13 00:00:00 UTC
        utime(undated.c_str(), &times);
        // A second folder under Mail gives the stores table a second row.
        mkdir((dir_.path() + "/Mail/Other").c_str(), 0700);
        // Logon is refused before this call, as the MailSession test shows, so the order of these
        // three steps is fixed.
        ASSERT_EQ(MAPIInitialize(nullptr), S_OK);
        ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &session_), S_OK);
        ASSERT_EQ(session_->OpenMsgStore(0, 0, nullptr, nullptr, MAPI_BEST_ACCESS, &store_), S_OK);
    }
    // Runs even when an assertion in SetUp stopped halfway, hence the null checks. The store goes
    // first, then the session, and the library is closed last.
    void TearDown() override
    {
        if (store_) store_->Release();
        if (session_) {
            session_->Logoff(0, 0, 0);
            session_->Release();
        }
        MAPIUninitialize();
    }

    // Opens the receive folder, here the Inbox, for idTag 0, and otherwise the folder whose entry
    // id the store holds under that tag. The caller must release the result.
    IMAPIFolder* openFolder(ULONG idTag)
    {
        std::string id;
        if (idTag == 0) {
            ULONG size = 0;
            BYTE* bytes = nullptr;
            EXPECT_EQ(store_->GetReceiveFolder(nullptr, MAPI_UNICODE, &size, &bytes, nullptr), S_OK);
            // The id is copied with its length before the buffer is freed.
            id.assign(reinterpret_cast<char*>(bytes), size);
            MAPIFreeBuffer(bytes);
        } else {
            id = storeProp(idTag);
        }
        IUnknown* object = nullptr;
        ULONG type = 0;
        EXPECT_EQ(store_->OpenEntry(static_cast<ULONG>(id.size()), reinterpret_cast<const BYTE*>(id.data()), nullptr,
                                    MAPI_BEST_ACCESS, &type, &object),
                  S_OK);
        EXPECT_EQ(type, MAPI_FOLDER);
        return static_cast<IMAPIFolder*>(object);
    }

    // Reads one binary property of the store. The bytes lie in memory owned by the returned array,
    // so they are copied out before MAPIFreeBuffer. The tag must be of binary type, since the
    // value is read as bin without a check.
    std::string storeProp(ULONG tag)
    {
        ULONG tags[] = {tag};
        SPropTagArray columns = {1, tags};
        ULONG count = 0;
        SPropValue* v = nullptr;
        EXPECT_EQ(store_->GetProps(&columns, MAPI_UNICODE, &count, &v), S_OK);
        std::string id(reinterpret_cast<char*>(v[0].Value.bin.lpb), v[0].Value.bin.cb);
        MAPIFreeBuffer(v);
        return id;
    }

    // Rows of the Inbox as "flags|subject", newest delivery first, and their entry ids.
    std::vector<std::string> inbox(std::vector<std::string>* ids = nullptr)
    {
        IMAPIFolder* folder = openFolder(0);
        IMAPITable* table = nullptr;
        EXPECT_EQ(folder->GetContentsTable(0, &table), S_OK);
        // This order fixes the indexes used below: p[0] is the id, p[1] the flags and p[2] the
        // subject.
        ULONG tags[] = {PR_ENTRYID, PR_MESSAGE_FLAGS, PR_SUBJECT_W};
        SPropTagArray columns = {3, tags};
        table->SetColumns(&columns, 0);
        SSortOrder order[] = {{PR_MESSAGE_DELIVERY_TIME, TABLE_SORT_DESCEND}};
        SSortOrderSet sort = {1, order};
        EXPECT_EQ(table->SortTable(&sort, 0), S_OK);
        std::vector<std::string> rows;
        // Fetching one row at a time also checks that the table moves its cursor on. The end shows
        // as a set without rows, which still has to be freed.
        for (;;) {
            SRowSet* set = nullptr;
            EXPECT_EQ(table->QueryRows(1, 0, &set), S_OK);
            if (set->cRows == 0) {
                FreeProws(set);
                break;
            }
            SPropValue* p = set->aRow[0].lpProps;
            // A read message with the subject Lunch becomes "1|Lunch", an unread one "0|Lunch".
            rows.push_back(std::to_string(p[1].Value.l) + "|" + utf8(p[2].Value.lpszW));
            // An entry id is binary and may contain NUL bytes, so it is built from pointer and
            // length.
            if (ids) ids->emplace_back(reinterpret_cast<char*>(p[0].Value.bin.lpb), p[0].Value.bin.cb);
            FreeProws(set);
        }
        table->Release();
        folder->Release();
        return rows;
    }

    // Opens by id through the session rather than the store. The object type is not checked, so
    // the id must be that of a message; the caller releases it.
    IMessage* openMessage(const std::string& id)
    {
        IUnknown* object = nullptr;
        ULONG type = 0;
        EXPECT_EQ(session_->OpenEntry(static_cast<ULONG>(id.size()), reinterpret_cast<const BYTE*>(id.data()), nullptr,
                                      MAPI_BEST_ACCESS, &type, &object),
                  S_OK);
        return static_cast<IMessage*>(object);
    }

    // Must be declared before the variables below, whose initializers call dir_.path(). Members
    // are destroyed in reverse order, so the folder goes last.
    ce::test::TempDir dir_;
    ce::test::ScopedEnv data_{"CE_DATA", dir_.path().c_str()};
    ce::test::ScopedEnv registry_{"CE_REGISTRY", (dir_.path() + "/registry.txt").c_str()};
    // A fixed clock also makes FileTimeToLocalFileTime add no offset, so the hours tested below
    // hold in any time zone of the machine.
    ce::test::ScopedEnv clock_{"CE_CLOCK", "2002-03-13T15:00:00"};
    IMAPISession* session_ = nullptr;
    IMsgStore* store_ = nullptr;
};

TEST_F(MailStore, StoresTableAndTheCurrentServicesStore)
{
    IMAPITable* table = nullptr;
    ASSERT_EQ(session_->GetMsgStoresTable(0, &table), S_OK);
    // Both columns are requested, but only the name at index 0 is compared.
    ULONG tags[] = {PR_DISPLAY_NAME_W, PR_ENTRYID};
    SPropTagArray columns = {2, tags};
    table->SetColumns(&columns, 0);
    SRowSet* rows = nullptr;
    ASSERT_EQ(table->QueryRows(10, 0, &rows), S_OK);
    ASSERT_EQ(rows->cRows, 2u);
    EXPECT_EQ(utf8(rows->aRow[0].lpProps[0].Value.lpszW), "IMAP4");
    EXPECT_EQ(utf8(rows->aRow[1].lpProps[0].Value.lpszW), "Other");
    FreeProws(rows);
    table->Release();
    ULONG name[] = {PR_DISPLAY_NAME_W, PR_SUBJECT_W};
    SPropTagArray asked = {2, name};
    ULONG count = 0;
    SPropValue* v = nullptr;
    // A store has no subject. The call then returns a warning instead of an error, still delivers
    // both values, and puts a PT_ERROR tag with the same property id in the place of the missing
    // one.
    EXPECT_EQ(store_->GetProps(&asked, MAPI_UNICODE, &count, &v), MAPI_W_ERRORS_RETURNED);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(utf8(v[0].Value.lpszW), "IMAP4");
    EXPECT_EQ(v[1].ulPropTag, PROP_TAG(PT_ERROR, PROP_ID(PR_SUBJECT_W)));
    EXPECT_EQ(v[1].Value.err, MAPI_E_NOT_FOUND);
    MAPIFreeBuffer(v);
}

TEST_F(MailStore, InboxNewestFirstWithFlagsFromTheFileNames)
{
    // All three fall on March 13, 2002: Photos at 10:00, Lunch at 08:30, and the undated one at
    // 00:00 from its file time. Only Lunch has the seen flag.
    EXPECT_EQ(inbox(), (std::vector<std::string>{"0|Photos – trip", "1|Lunch", "0|No date"}));
    IMAPIFolder* folder = openFolder(0);
    ULONG tags[] = {PR_CONTENT_COUNT, PR_CONTENT_UNREAD};
    SPropTagArray columns = {2, tags};
    ULONG count = 0;
    SPropValue* v = nullptr;
    ASSERT_EQ(folder->GetProps(&columns, 0, &count, &v), S_OK);
    EXPECT_EQ(v[0].Value.l, 3);
    // Two are unread, the files in new/.
    EXPECT_EQ(v[1].Value.l, 2);
    MAPIFreeBuffer(v);
    folder->Release();
}

TEST_F(MailStore, MessagePropertiesRecipientsAttachmentsAndStreams)
{
    std::vector<std::string> ids;
    inbox(&ids);
    // ids[0] is the newest message, the multipart one; ids[1] is Lunch and ids[2] the undated one.
    IMessage* m = openMessage(ids[0]);
    ULONG tags[] = {PR_SENDER_NAME_W, PR_SENDER_EMAIL_ADDRESS_W, PR_SUBJECT_W, PR_MESSAGE_DELIVERY_TIME};
    SPropTagArray columns = {4, tags};
    ULONG count = 0;
    SPropValue* v = nullptr;
    ASSERT_EQ(m->GetProps(&columns, MAPI_UNICODE, &count, &v), S_OK);
    EXPECT_EQ(utf8(v[0].Value.lpszW), "Böb Jones");  // encoded words decoded
    EXPECT_EQ(utf8(v[1].Value.lpszW), "bob@example.com");
    FILETIME local;
    FileTimeToLocalFileTime(&v[3].Value.ft, &local);
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&local, &st));
    // Folds the date into one number, 2002 * 10000 + 3 * 100 + 13 = 20020313, so that a single
    // comparison covers it.
    EXPECT_EQ(st.wYear * 10000 + st.wMonth * 100 + st.wDay, 20020313);
    EXPECT_EQ(st.wHour, 10);
    // Weekdays count from Sunday as 0, so 3 is Wednesday, in agreement with the Date header.
    EXPECT_EQ(st.wDayOfWeek, 3);
    MAPIFreeBuffer(v);

    IMAPITable* table = nullptr;
    ASSERT_EQ(m->GetRecipientTable(0, &table), S_OK);
    ULONG rtags[] = {PR_EMAIL_ADDRESS_W, PR_RECIPIENT_TYPE};
    SPropTagArray rcols = {2, rtags};
    table->SetColumns(&rcols, 0);
    SRowSet* rows = nullptr;
    table->QueryRows(10, 0, &rows);
    std::vector<std::string> recipients;
    for (ULONG i = 0; i < rows->cRows; ++i)
        recipients.push_back(std::to_string(rows->aRow[i].lpProps[1].Value.l) + " " +
                             utf8(rows->aRow[i].lpProps[0].Value.lpszW));
    // Each entry is the recipient type and the address: 1 for To, 2 for Cc. Kim's address is
    // expected without the display name, and the rows follow the order of the headers.
    EXPECT_EQ(recipients, (std::vector<std::string>{"1 me@example.net", "1 kim@example.org", "2 carol@example.com"}));
    FreeProws(rows);
    table->Release();
    ASSERT_EQ(m->GetAttachmentTable(0, &table), S_OK);
    // No columns are set here because only the number of rows matters.
    table->QueryRows(10, 0, &rows);
    EXPECT_EQ(rows->cRows, 1u);
    FreeProws(rows);
    table->Release();

    // A MIME message: the body stream holds its decoded text part; the MIME text has CR LF line ends and a
    // closing NUL.
    IUnknown* s = nullptr;
    ASSERT_EQ(m->OpenProperty(PR_BODY_W, nullptr, 0, 0, &s), S_OK);
    EXPECT_EQ(textOf(readAll(static_cast<IStream*>(s))), std::u16string(u"Here are the photos = two.") + u'\0');
    s->Release();
    ASSERT_EQ(m->OpenProperty(PR_MIME_TEXT, nullptr, 0, 0, &s), S_OK);
    std::string mime = readAll(static_cast<IStream*>(s));
    s->Release();
    // Compared as whole byte strings, so a changed line end or a lost closing NUL would fail the
    // test.
    EXPECT_EQ(mime, std::string(kMultipart) + '\0');
    // Asking for write access to the MIME text of a received message is refused.
    EXPECT_EQ(m->OpenProperty(PR_MIME_TEXT, nullptr, 0, MAPI_CREATE | MAPI_MODIFY, &s), MAPI_E_NO_ACCESS);
    m->Release();

    // A message without MIME headers has its text in the body, terminated; its MIME text gets CR LF.
    IMessage* plain = openMessage(ids[1]);
    ASSERT_EQ(plain->OpenProperty(PR_BODY_W, nullptr, 0, 0, &s), S_OK);
    EXPECT_EQ(textOf(readAll(static_cast<IStream*>(s))), std::u16string(u"Shall we meet at noon?\n") + u'\0');
    s->Release();
    ASSERT_EQ(plain->OpenProperty(PR_MIME_TEXT, nullptr, 0, 0, &s), S_OK);
    // "+0000" ends the Date line, the last header of this message. The match therefore covers the
    // line end, the blank line and the body in one go, although the file itself has bare LF line
    // ends.
    EXPECT_NE(readAll(static_cast<IStream*>(s)).find("+0000\r\n\r\nShall we meet at noon?\r\n"), std::string::npos);
    s->Release();
    plain->Release();

    // No Date header: the file's time is the delivery time.
    IMessage* undated = openMessage(ids[2]);
    ULONG ttags[] = {PR_MESSAGE_DELIVERY_TIME};
    SPropTagArray tcols = {1, ttags};
    ASSERT_EQ(undated->GetProps(&tcols, 0, &count, &v), S_OK);
    // Converted without the step to local time, so the expected hour 0 is UTC, the value SetUp
    // gave the file.
    FileTimeToSystemTime(&v[0].Value.ft, &st);
    EXPECT_EQ(st.wYear * 10000 + st.wMonth * 100 + st.wDay, 20020313);
    EXPECT_EQ(st.wHour, 0);
    MAPIFreeBuffer(v);
    undated->Release();
}

// A message without a Date header was delivered when its Maildir name says, which a copied or synced folder
// keeps, not when its file was last written; a name that carries no such time falls back to the file's.
TEST_F(MailStore, DeliveryTimeOfAnUndatedMessageComesFromItsMaildirName)
{
    struct Case {
        const char* name;
        long long delivered;  // -1: the file's time
    };
    // The number must open the name and be a plausible time. In the third case it does not come
    // first; the last two are too early and later than the file's own time.
    const Case cases[] = {
        {"1015977600.M5P1Q5.host", 1015977600},
        {"1015977600.12345_1.host,U=7:2,S", 1015977600},  // the suffix and flags of a sync tool
        {"news.1015977600", -1},
        {"99.M1.host", -1},  // before any mail of this store
        {"4102444800.M1.host", -1},  // after the file itself was written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.write(std::string("Mail/IMAP4/Outbox/cur/") + c.name, kUndated);
        bool seen = false;
        for (const auto& f : ce::mail::listFolder("IMAP4", "Outbox")) {
            // The folder is listed whole, so entries other than the one of this round are passed
            // over.
            if (f.path.find(c.name) == std::string::npos) continue;
            // Without this flag a listing that left the message out would pass, since no
            // comparison would run.
            seen = true;
            EXPECT_EQ(f.delivered, c.delivered < 0 ? f.mtime : c.delivered);
        }
        EXPECT_TRUE(seen);
        // Each round removes its file so that the next one starts from a folder without it.
        std::filesystem::remove(dir_.path() + "/Mail/IMAP4/Outbox/cur/" + c.name);
    }
}

TEST_F(MailStore, MarkingReadMovesTheFileAndDeletingTrashesIt)
{
    std::vector<std::string> ids;
    inbox(&ids);
    IMessage* m = openMessage(ids[0]);
    SPropValue flags = {PR_MESSAGE_FLAGS, {}};
    flags.Value.l = MSGFLAG_READ;
    ASSERT_EQ(m->SetProps(1, &flags, nullptr), S_OK);
    m->Release();
    // Setting the read flag is expected to move the file from new/ to cur/ and to add the suffix
    // ":2,S".
    EXPECT_TRUE(std::filesystem::exists(dir_.path() + "/Mail/IMAP4/Inbox/cur/1001.multipart:2,S"));
    // The order stays the same, since the delivery time comes from the Date header and not from
    // the renamed file.
    EXPECT_EQ(inbox(), (std::vector<std::string>{"1|Photos – trip", "1|Lunch", "0|No date"}));
    // A received message's subject cannot be changed.
    m = openMessage(ids[0]);
    SPropValue subject = {PR_SUBJECT_W, {}};
    subject.Value.lpszW = const_cast<char16_t*>(u"x");
    EXPECT_EQ(m->SetProps(1, &subject, nullptr), MAPI_E_NO_ACCESS);
    m->Release();

    IMAPIFolder* folder = openFolder(0);
    // The array only points into ids[1], so that string must stay unchanged while the list is in
    // use.
    SBinary one = {static_cast<ULONG>(ids[1].size()), reinterpret_cast<BYTE*>(ids[1].data())};
    SBinaryArray list = {1, &one};
    ASSERT_EQ(folder->DeleteMessages(&list, 0, nullptr, 0), S_OK);
    EXPECT_EQ(inbox(), (std::vector<std::string>{"1|Photos – trip", "0|No date"}));
    // The message is gone for the interface although its file is still there, so deleting it twice
    // reports that nothing was found.
    EXPECT_EQ(folder->DeleteMessages(&list, 0, nullptr, 0), MAPI_E_NOT_FOUND);
    // Deleting keeps the file, flagged trashed, so that it can be undone; an unread message trashed from new/
    // no longer counts as unread.
    SBinary unread = {static_cast<ULONG>(ids[2].size()), reinterpret_cast<BYTE*>(ids[2].data())};
    SBinaryArray second = {1, &unread};
    ASSERT_EQ(folder->DeleteMessages(&second, 0, nullptr, 0), S_OK);
    std::vector<std::string> trashed;
    for (const char* sub : {"/cur", "/new"})
        for (const auto& e : std::filesystem::directory_iterator(dir_.path() + "/Mail/IMAP4/Inbox" + sub)) {
            const std::string name = e.path().filename().string();
            // The search for T starts at the ":2," suffix, so a T in the base name is not mistaken
            // for the trashed flag.
            if (name.find(":2,") != std::string::npos && name.find('T', name.find(":2,")) != std::string::npos)
                trashed.push_back(std::string(sub) + " " + std::string(std::strchr(name.c_str(), ':')));
        }
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(trashed.begin(), trashed.end());
    // Lunch was read, so it carries both S and T. The undated message was unread and gets T alone,
    // and it has moved from new/ to cur/.
    EXPECT_EQ(trashed, (std::vector<std::string>{"/cur :2,ST", "/cur :2,T"}));
    EXPECT_EQ(inbox(), (std::vector<std::string>{"1|Photos – trip"}));
    ULONG counts[] = {PR_CONTENT_COUNT, PR_CONTENT_UNREAD};
    SPropTagArray countTags = {2, counts};
    ULONG n = 0;
    SPropValue* v = nullptr;
    ASSERT_EQ(folder->GetProps(&countTags, 0, &n, &v), S_OK);
    // One message is left of three, and it was marked read above, so none is unread.
    EXPECT_EQ(v[0].Value.l, 1);
    EXPECT_EQ(v[1].Value.l, 0);
    MAPIFreeBuffer(v);
    folder->Release();
    // A folder may delete only its own messages: the id is valid and its message exists, but in
    // another folder.
    IMAPIFolder* outbox = openFolder(PR_IPM_OUTBOX_ENTRYID);
    SBinary other = {static_cast<ULONG>(ids[0].size()), reinterpret_cast<BYTE*>(ids[0].data())};
    SBinaryArray elsewhere = {1, &other};
    EXPECT_EQ(outbox->DeleteMessages(&elsewhere, 0, nullptr, 0), MAPI_E_INVALID_ENTRYID);  // an Inbox id
    outbox->Release();
}

TEST_F(MailStore, EntryIdsThatNameNoMessageOfTheStoreOpenNothing)
{
    // The ids with embedded NULs are given an explicit length. Without it the string would stop at
    // the first NUL, and "QXM1MIMAP4" alone would be tested. Among the cases are an empty id, a
    // name that climbs out of the folder, and a well-formed id of a message that does not exist.
    std::vector<std::string> bad = {"",
                                    "QXM1",
                                    "garbage-bytes",
                                    std::string("QXM1MIMAP4\0Inbox\0../../etc", 26),
                                    std::string("QXM1MIMAP4\0Trash\0x", 18),
                                    std::string("QXM1S..", 7),
                                    std::string("QXM1MIMAP4\0Inbox\0nothere", 24)};
    for (const auto& id : bad) {
        // Starts as a non-null marker that is never followed, so the check below proves that a
        // failed call sets the output to null.
        IUnknown* object = reinterpret_cast<IUnknown*>(1);
        HRESULT hr = session_->OpenEntry(static_cast<ULONG>(id.size()), reinterpret_cast<const BYTE*>(id.data()),
                                         nullptr, 0, nullptr, &object);
        EXPECT_TRUE(hr == MAPI_E_INVALID_ENTRYID || hr == MAPI_E_NOT_FOUND) << id;
        EXPECT_EQ(object, nullptr);
    }
}

// Adds to the open store of MailStore what is needed to build a reply and to look at the resulting
// files. makeReply returns only the entry id and holds no interface open, so each test sees the
// draft as it was stored.
class MailCompose : public MailStore {
protected:
    // A reply made the way the application makes one: in the store's new-message folder, with flags,
    // subject, recipients, a body and an attachment written in pieces of 508 bytes.
    std::string makeReply(const std::string& attachment)
    {
        IMAPIFolder* drafts = openFolder(PR_NEW_MESSAGE_FOLDER);
        IMessage* m = nullptr;
        EXPECT_EQ(drafts->CreateMessage(nullptr, 0, &m), S_OK);
        // The folder can be released at once; the message is used on its own from here.
        drafts->Release();
        SPropValue props[2] = {{PR_MESSAGE_FLAGS, {}}, {PR_SUBJECT_W, {}}};
        // Marks the message as an unsent one of the user's own, which the flags read back later
        // must still show.
        props[0].Value.l = MSGFLAG_UNSENT | MSGFLAG_FROMME;
        props[1].Value.lpszW = const_cast<char16_t*>(u"RE: Lunch");
        EXPECT_EQ(m->SetProps(2, props, nullptr), S_OK);
        SPropValue to[3] = {{PR_RECIPIENT_TYPE, {}}, {PR_ADDRTYPE_W, {}}, {PR_EMAIL_ADDRESS_W, {}}};
        to[0].Value.l = MAPI_TO;
        to[1].Value.lpszW = const_cast<char16_t*>(u"SMTP");
        to[2].Value.lpszW = const_cast<char16_t*>(u"ann@example.org");
        // Copies the three values, text pointers included, and then changes only the type and the
        // address. Both entries share the literal "SMTP".
        SPropValue cc[3] = {to[0], to[1], to[2]};
        cc[0].Value.l = MAPI_CC;
        cc[2].Value.lpszW = const_cast<char16_t*>(u"kim@example.org");
        ADRENTRY entries[2] = {{3, to}, {3, cc}};
        ADRLIST list = {2, entries};
        EXPECT_EQ(m->ModifyRecipients(MODRECIP_ADD, &list), S_OK);
        IUnknown* s = nullptr;
        EXPECT_EQ(m->OpenProperty(PR_BODY_W, nullptr, 0, MAPI_CREATE | MAPI_MODIFY, &s), S_OK);
        std::u16string body = u"Noon is fine.";
        ULONG written = 0;
        // Writes the terminator as well: 13 characters and the NUL make 14 * 2 = 28 bytes.
        static_cast<IStream*>(s)->Write(body.c_str(), static_cast<ULONG>((body.size() + 1) * 2), &written);
        s->Release();
        ULONG tags[] = {PR_ENTRYID};
        SPropTagArray columns = {1, tags};
        ULONG count = 0;
        SPropValue* v = nullptr;
        EXPECT_EQ(m->GetProps(&columns, 0, &count, &v), S_OK);
        // The id has to be copied while the message is open, because everything after this point
        // works from the id.
        std::string id(reinterpret_cast<char*>(v[0].Value.bin.lpb), v[0].Value.bin.cb);
        MAPIFreeBuffer(v);
        m->Release();

        // The attachment goes to the message opened again by its id.
        IMessage* again = openMessage(id);
        // Opening the message anew means that subject, recipients and body must already have been
        // stored when the first object was released.
        IAttach* a = nullptr;
        ULONG number = 0;
        EXPECT_EQ(again->CreateAttach(nullptr, 0, &number, &a), S_OK);
        SPropValue name = {PR_ATTACH_FILENAME_W, {}};
        name.Value.lpszW = const_cast<char16_t*>(u"audreply.wav");
        EXPECT_EQ(a->SetProps(1, &name, nullptr), S_OK);
        EXPECT_EQ(a->OpenProperty(PR_ATTACH_DATA_BIN, nullptr, 0, MAPI_CREATE | MAPI_MODIFY, &s), S_OK);
        // The last piece is whatever remains, so an attachment of 4 bytes is written in a single
        // piece of 4.
        for (std::size_t at = 0; at < attachment.size(); at += 508) {
            ULONG n = static_cast<ULONG>(std::min<std::size_t>(508, attachment.size() - at));
            static_cast<IStream*>(s)->Write(attachment.data() + at, n, &written);
        }
        s->Release();
        a->Release();
        again->Release();
        return id;
    }

    static std::string waveBytes()
    {
        std::string w = "RIFF\x24\x10\0\0WAVEfmt ";
        // 37 is odd and so shares no factor with 256; any 256 consecutive steps therefore pass
        // through each byte value once.
        for (int i = 0; i < 4100; ++i) w += static_cast<char>((i * 37) & 0xFF);  // every byte value, and NULs
        return w;
    }

    // Lists a subfolder of the IMAP4 store. A folder that does not exist gives an empty list, so
    // tests can ask for one that was never created. The order of the result is not defined.
    std::vector<std::filesystem::path> files(const std::string& folder, const char* sub)
    {
        std::vector<std::filesystem::path> out;
        std::string dir = dir_.path() + "/Mail/IMAP4/" + folder + "/" + sub;
        if (std::filesystem::exists(dir))
            for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path());
        return out;
    }
};

TEST_F(MailCompose, DraftKeepsEveryChangeAndReadsBack)
{
    std::string id = makeReply(waveBytes());
    // The many changes in makeReply must all end in one file, not leave a copy behind for each
    // step.
    ASSERT_EQ(files("Drafts", "cur").size(), 1u);
    IMessage* m = openMessage(id);
    ULONG tags[] = {PR_SUBJECT_W, PR_MESSAGE_FLAGS};
    SPropTagArray columns = {2, tags};
    ULONG count = 0;
    SPropValue* v = nullptr;
    ASSERT_EQ(m->GetProps(&columns, 0, &count, &v), S_OK);
    EXPECT_EQ(utf8(v[0].Value.lpszW), "RE: Lunch");
    // The value is a signed LONG and the flags are unsigned, so the cast keeps the comparison
    // between equal types.
    EXPECT_EQ(static_cast<ULONG>(v[1].Value.l), MSGFLAG_UNSENT | MSGFLAG_FROMME);
    MAPIFreeBuffer(v);
    IUnknown* s = nullptr;
    ASSERT_EQ(m->OpenProperty(PR_BODY_W, nullptr, 0, 0, &s), S_OK);
    EXPECT_EQ(textOf(readAll(static_cast<IStream*>(s))), std::u16string(u"Noon is fine.") + u'\0');
    s->Release();
    IMAPITable* table = nullptr;
    ASSERT_EQ(m->GetAttachmentTable(0, &table), S_OK);
    SRowSet* rows = nullptr;
    table->QueryRows(5, 0, &rows);
    // Checks that the attachment added after reopening was stored with the same draft.
    ASSERT_EQ(rows->cRows, 1u);
    FreeProws(rows);
    table->Release();
    m->Release();
}

TEST_F(MailCompose, SubmittedMessageIsCompleteAndPythonReadsItsAttachment)
{
    std::string wave = waveBytes();
    std::string id = makeReply(wave);
    IMessage* m = openMessage(id);
    ASSERT_EQ(m->SubmitMessage(0), S_OK);
    m->Release();
    // Submitting moves the message on: nothing remains in Drafts, and exactly one file waits in
    // Outbox/new.
    EXPECT_TRUE(files("Drafts", "cur").empty());
    auto queued = files("Outbox", "new");
    ASSERT_EQ(queued.size(), 1u);
    std::string text;
    ASSERT_TRUE(ce::mail::readFile(queued[0].string(), text));
    // The From address was never set by makeReply, so submission has to supply it. Date and
    // Message-Id vary from run to run and are checked only by the start of the header.
    for (const char* header : {"From: me@example.net\r\n", "To: ann@example.org\r\n", "Cc: kim@example.org\r\n",
                               "Subject: RE: Lunch\r\n", "Date: ", "Message-Id: <", "MIME-Version: 1.0\r\n"})
        EXPECT_NE(text.find(header), std::string::npos) << header;
    // The original bytes are saved so that the script, run as a separate program, can be given
    // both the message and the expected attachment.
    dir_.write("expected.wav", wave);
    // popen passes this line to a shell, so the two paths stand in single quotes.
    std::string command = "python3 " + std::string(QX_TEST_DATA_DIR) + "/tests/parse_outbox.py '" + queued[0].string() +
        "' '" + dir_.path() + "/expected.wav'";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    // pclose waits for the script to end. Its output has been read to the end before this and is
    // shown if the status is not 0.
    int status = pclose(p);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("attachment: audreply.wav audio/wav base64"), std::string::npos) << out;
    EXPECT_NE(out.find("body: Noon is fine."), std::string::npos) << out;
    // The Outbox copy is unsent until something sends it.
    IMAPIFolder* outbox = openFolder(PR_IPM_OUTBOX_ENTRYID);
    IMAPITable* table = nullptr;
    outbox->GetContentsTable(0, &table);
    ULONG tags[] = {PR_MESSAGE_FLAGS};
    SPropTagArray columns = {1, tags};
    table->SetColumns(&columns, 0);
    SRowSet* rows = nullptr;
    table->QueryRows(5, 0, &rows);
    ASSERT_EQ(rows->cRows, 1u);
    // Although the file lies in new/, where received mail arrives, it must still be reported as
    // unsent and the user's own.
    EXPECT_EQ(static_cast<ULONG>(rows->aRow[0].lpProps[0].Value.l), MSGFLAG_UNSENT | MSGFLAG_FROMME);
    FreeProws(rows);
    table->Release();
    outbox->Release();
    // The draft is gone: a second submission finds nothing.
    EXPECT_EQ(session_->OpenEntry(static_cast<ULONG>(id.size()), reinterpret_cast<const BYTE*>(id.data()), nullptr, 0,
                                  nullptr, reinterpret_cast<IUnknown**>(&m)),
              MAPI_E_NOT_FOUND);
}

TEST_F(MailCompose, SendCommandGetsTheMessageOnItsInputWithoutAShell)
{
    std::string sink = dir_.path() + "/sent dir";
    std::filesystem::create_directory(sink);
    // The quotes group one argument with a blank; a shell would also expand the "$HOME" it is given.
    dir_.write("registry.txt",
               std::string(ce_testing::kImapRegistry) + "\"SendCommand\"=\"cp /dev/stdin \\\"" + sink +
                   "/$HOME.eml\\\"\"\n");
    std::string id = makeReply("data");
    IMessage* m = openMessage(id);
    ASSERT_EQ(m->SubmitMessage(0), S_OK);
    m->Release();
    std::string handed;
    // The name contains the five characters $HOME literally, which shows that no shell expanded
    // it.
    ASSERT_TRUE(ce::mail::readFile(sink + "/$HOME.eml", handed));
    EXPECT_NE(handed.find("Subject: RE: Lunch\r\n"), std::string::npos);
    // A command that succeeds moves the message from new/ to cur/ and marks it seen; it does not
    // delete it.
    EXPECT_TRUE(files("Outbox", "new").empty());
    auto sent = files("Outbox", "cur");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].filename().string().find(":2,S"), std::string::npos);
    std::string queuedCopy;
    ce::mail::readFile(sent[0].string(), queuedCopy);
    // The command must have received exactly the bytes that are kept in the Outbox.
    EXPECT_EQ(queuedCopy, handed);
}

// Refused changes: a recipient without an address, changes to a message that is no draft; an attachment
// named by a path keeps only its last component.
TEST_F(MailCompose, RefusedChangesAndAttachmentNames)
{
    std::string id = makeReply("x");
    IMessage* m = openMessage(id);
    SPropValue bad[2] = {{PR_RECIPIENT_TYPE, {}}, {PR_EMAIL_ADDRESS_W, {}}};
    bad[0].Value.l = MAPI_TO;
    // An empty address is refused just as an absent one would be, even though the property itself
    // is given.
    bad[1].Value.lpszW = const_cast<char16_t*>(u"");
    ADRENTRY entry = {2, bad};
    ADRLIST list = {1, &entry};
    EXPECT_EQ(m->ModifyRecipients(MODRECIP_ADD, &list), MAPI_E_INVALID_PARAMETER);
    bad[1].Value.lpszW = const_cast<char16_t*>(u"x@example.org");
    // The address is valid now, so only the type can cause the refusal: the recipient types are 1
    // to 3, for To, Cc and Bcc.
    bad[0].Value.l = 4;
    EXPECT_EQ(m->ModifyRecipients(MODRECIP_ADD, &list), MAPI_E_INVALID_PARAMETER);
    IAttach* a = nullptr;
    // The attachment number is optional: null is passed for it, and the call must still succeed.
    ASSERT_EQ(m->CreateAttach(nullptr, 0, nullptr, &a), S_OK);
    SPropValue name = {PR_ATTACH_FILENAME_W, {}};
    // Mixes both kinds of separator, so the last component must be found after either of them.
    name.Value.lpszW = const_cast<char16_t*>(u"\\My Documents\\speech/audreply2.wav");
    ASSERT_EQ(a->SetProps(1, &name, nullptr), S_OK);
    a->Release();
    IMAPITable* table = nullptr;
    ASSERT_EQ(m->GetAttachmentTable(0, &table), S_OK);
    ULONG tags[] = {PR_ATTACH_FILENAME_W};
    SPropTagArray columns = {1, tags};
    table->SetColumns(&columns, 0);
    SRowSet* rows = nullptr;
    table->QueryRows(5, 0, &rows);
    // makeReply already attached one file, so the new one is the second row, at index 1.
    ASSERT_EQ(rows->cRows, 2u);
    EXPECT_EQ(utf8(rows->aRow[1].lpProps[0].Value.lpszW), "audreply2.wav");
    FreeProws(rows);
    table->Release();
    m->Release();

    std::vector<std::string> ids;
    inbox(&ids);
    IMessage* received = openMessage(ids[0]);
    // The list still holds the invalid type 4. The expected answer is about access, so the state
    // of the message has to be checked before the list is.
    EXPECT_EQ(received->ModifyRecipients(MODRECIP_ADD, &list), MAPI_E_NO_ACCESS);
    EXPECT_EQ(received->CreateAttach(nullptr, 0, nullptr, &a), MAPI_E_NO_ACCESS);
    EXPECT_EQ(received->SubmitMessage(0), MAPI_E_NOT_FOUND);
    IUnknown* s = nullptr;
    EXPECT_EQ(received->OpenProperty(PR_BODY_W, nullptr, 0, MAPI_CREATE | MAPI_MODIFY, &s), MAPI_E_NO_ACCESS);
    received->Release();
    IMAPIFolder* inboxFolder = openFolder(0);
    IMessage* created = nullptr;
    // New messages are made in the store's new-message folder; the Inbox refuses them.
    EXPECT_EQ(inboxFolder->CreateMessage(nullptr, 0, &created), MAPI_E_NO_SUPPORT);
    inboxFolder->Release();
}

TEST_F(MailCompose, FailingSendCommandFailsTheSubmissionAndKeepsTheMessageQueued)
{
    // Two ways to fail: the first command starts and exits with status 1, usually without reading
    // its input, and the second cannot be started, so runCommand returns -1.
    for (const char* command : {"false", "/nonexistent/sendmail -t"}) {
        SCOPED_TRACE(command);
        // Replaces the registry whole in each round, so the current service has to be named again
        // beside the command.
        dir_.write("registry.txt",
                   std::string("[HKEY_CURRENT_USER\\Software\\Microsoft\\Inbox\\Settings]\n\"CurSvc\"=\"IMAP4\"\n"
                               "[HKEY_CURRENT_USER\\Software\\Microsoft\\Inbox\\Settings\\IMAP4]\n\"SendCommand\"=\"") +
                       command + "\"\n");
        std::string id = makeReply("x");
        IMessage* m = openMessage(id);
        EXPECT_EQ(m->SubmitMessage(0), MAPI_E_CALL_FAILED);
        m->Release();
    }
    // Each round leaves its own message waiting in new/, two in all, and none may have moved to
    // cur/ as if it had been sent.
    EXPECT_EQ(files("Outbox", "new").size(), 2u);
    EXPECT_TRUE(files("Outbox", "cur").empty());
}

// Mail holds the user's words and recordings: its files are the user's alone, whatever the umask.
TEST_F(MailCompose, MailFilesArePrivateToTheUser)
{
    // With mask 022 a file created with the usual mode 0666 would become 0644, so 0600 can only
    // come from a mode the store asks for. The mask belongs to the whole process and is therefore
    // put back below.
    const mode_t before = umask(022);
    std::string id = makeReply(waveBytes());
    IMessage* m = openMessage(id);
    ASSERT_EQ(m->SubmitMessage(0), S_OK);
    m->Release();
    makeReply("x");  // a draft stays
    umask(before);
    std::vector<std::filesystem::path> written = files("Outbox", "new");
    for (const auto& f : files("Drafts", "cur")) written.push_back(f);
    // One file is the submitted message and the other the draft that was not submitted.
    ASSERT_EQ(written.size(), 2u);
    for (const auto& f : written) {
        struct stat st;
        ASSERT_EQ(stat(f.c_str(), &st), 0);
        // Masking with 0777 removes the file type bits, so only the permissions are compared.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
    }
    EXPECT_TRUE(files("Outbox", "tmp").empty());  // nothing left behind in tmp/
    EXPECT_TRUE(files("Drafts", "tmp").empty());
}

// A reply whose recording is longer than the cap for received messages is the store's own: reopened, it is
// read whole and sent whole.
TEST_F(MailCompose, ALongRecordedReplyIsSentWhole)
{
    // The sample is doubled until it exceeds the cap, so its final size follows
    // kMaxMessageReadBytes if that changes.
    std::string wave = waveBytes();
    while (wave.size() <= ce::mail::kMaxMessageReadBytes) wave += wave;
    std::string id = makeReply(wave);
    IMessage* m = openMessage(id);
    ASSERT_EQ(m->SubmitMessage(0), S_OK);
    m->Release();
    auto queued = files("Outbox", "new");
    ASSERT_EQ(queued.size(), 1u);
    // Base64 turns 3 bytes into 4, so a queued file no larger than 4/3 of the recording would have
    // lost part of it.
    EXPECT_GT(std::filesystem::file_size(queued[0]), wave.size() * 4 / 3);  // base64 of the whole recording
}

// A mail folder (or one of its new/, cur/, tmp/) that is a symbolic link to a folder elsewhere receives
// nothing: the sent message once landed in the folder the link named.
TEST_F(MailCompose, NothingIsWrittenThroughALinkOutOfTheDataFolder)
{
    namespace fs = std::filesystem;
    const fs::path outside = fs::path(dir_.path()) / "elsewhere";
    struct Case {
        const char* name;
        const char* link;  // under Mail/IMAP4
    };
    const Case cases[] = {
        {"the Outbox's new/", "Outbox/new"}, {"the Outbox's tmp/", "Outbox/tmp"}, {"the Outbox itself", "Outbox"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts with an empty target, so anything found there afterwards was written
        // in this round.
        fs::remove_all(outside);
        fs::create_directories(outside);
        const fs::path mailbox = fs::path(dir_.path()) / "Mail/IMAP4";
        // Removes the previous round's link as well; remove_all deletes a link itself, not the
        // folder it points to.
        fs::remove_all(mailbox / "Outbox");
        // Creates just the folders above the link: Outbox for "Outbox/new", but only the mailbox
        // when Outbox itself is the link.
        fs::create_directories((mailbox / c.link).parent_path());
        fs::create_directory_symlink(outside, mailbox / c.link);
        std::string id = makeReply("x");
        IMessage* m = openMessage(id);
        EXPECT_EQ(m->SubmitMessage(0), MAPI_E_CALL_FAILED);
        m->Release();
        EXPECT_TRUE(fs::is_empty(outside));
        EXPECT_FALSE(files("Drafts", "cur").empty());  // the draft is kept for another try
    }
    // Drafts cannot be made through a link either.
    const fs::path drafts = fs::path(dir_.path()) / "Mail/IMAP4/Drafts";
    fs::remove_all(drafts);
    fs::create_directory_symlink(outside, drafts);
    // The link names its target by path, so it leads to the new empty folder once that has been
    // created.
    fs::remove_all(outside);
    fs::create_directories(outside);
    IMAPIFolder* folder = openFolder(PR_NEW_MESSAGE_FOLDER);
    IMessage* m = nullptr;
    // Either answer is accepted here; what counts is that nothing appears behind the link.
    if (folder->CreateMessage(nullptr, 0, &m) == S_OK) m->Release();
    folder->Release();
    EXPECT_TRUE(fs::is_empty(outside));
}

// A message of any size in the Inbox: listing it reads its header alone, opening it reads at most the cap,
// and the file itself is never cut.
TEST_F(MailStore, HugeMessagesAreReadInBoundedPieces)
{
    // A short text and a small attachment come before the film, so both lie within the part that
    // is read however long the film grows.
    const std::string header = "From: Big Sender <big@example.org>\n"
                               "Subject: Video\n"
                               "Date: Wed, 13 Mar 2002 12:00:00 +0000\n"
                               "MIME-Version: 1.0\n"
                               "Content-Type: multipart/mixed; boundary=\"b\"\n"
                               "\n"
                               "--b\n"
                               "Content-Type: text/plain\n"
                               "\n"
                               "The film is attached.\n"
                               "--b\n"
                               "Content-Type: text/plain; name=\"notes.txt\"\n"
                               "Content-Disposition: attachment; filename=\"notes.txt\"\n"
                               "\n"
                               "short notes\n"
                               "--b\n"
                               "Content-Type: video/mp4; name=\"film.mp4\"\n"
                               "Content-Disposition: attachment; filename=\"film.mp4\"\n"
                               "Content-Transfer-Encoding: base64\n"
                               "\n";
    // Pads the film with lines of 76 letters, which is valid base64 since 76 is a multiple of 4,
    // until another line would reach the wanted size. The closing boundary is then added, so the
    // message itself is well formed.
    auto messageOf = [&](std::size_t bytes) {
        std::string text = header;
        const std::string line = std::string(76, 'A') + "\n";
        while (text.size() + line.size() < bytes) text += line;
        return text + "--b--\n";
    };
    // The work of listing: bytes read from message files, for a small and a huge message.
    auto listingReads = [&](std::size_t bytes) {
        dir_.write("Mail/IMAP4/Inbox/new/2000.big", messageOf(bytes));
        const std::uint64_t before = ce::mail::messageBytesRead();
        std::vector<std::string> rows = inbox();
        EXPECT_NE(std::find(rows.begin(), rows.end(), "0|Video"), rows.end());
        return ce::mail::messageBytesRead() - before;
    };
    const std::uint64_t small = listingReads(std::size_t(1) << 20);
    const std::uint64_t huge = listingReads(std::size_t(40) << 20);
    // Equal counts for 1 MiB and 40 MiB show that the work of listing does not depend on the size
    // of a message.
    EXPECT_EQ(small, huge);
    EXPECT_LT(huge, std::uint64_t(1) << 20);

    std::vector<std::string> ids;
    std::vector<std::string> rows = inbox(&ids);
    // If the subject is missing, find returns the end and at equals ids.size(), which the next
    // line catches before the index is used.
    const std::size_t at = static_cast<std::size_t>(std::find(rows.begin(), rows.end(), "0|Video") - rows.begin());
    ASSERT_LT(at, ids.size());
    const std::uint64_t before = ce::mail::messageBytesRead();
    IMessage* m = openMessage(ids[at]);
    // Opening a message may read a large part of it, but no more than the cap.
    EXPECT_LE(ce::mail::messageBytesRead() - before, ce::mail::kMaxMessageReadBytes);
    IUnknown* s = nullptr;
    ASSERT_EQ(m->OpenProperty(PR_BODY_W, nullptr, 0, 0, &s), S_OK);
    EXPECT_EQ(textOf(readAll(static_cast<IStream*>(s))), std::u16string(u"The film is attached.") + u'\0');
    s->Release();
    // The attachment before the cap is there; the one the cap cuts is left out, not handed on short.
    IMAPITable* table = nullptr;
    ASSERT_EQ(m->GetAttachmentTable(0, &table), S_OK);
    SRowSet* set = nullptr;
    table->QueryRows(5, 0, &set);
    EXPECT_EQ(set->cRows, 1u);
    FreeProws(set);
    table->Release();
    // The MIME text would have to be the whole message, so for one beyond the cap the call fails
    // instead of giving a shortened text.
    EXPECT_EQ(m->OpenProperty(PR_MIME_TEXT, nullptr, 0, 0, &s), MAPI_E_NOT_ENOUGH_MEMORY);
    // Marking it read renames the file and keeps it whole.
    SPropValue read = {PR_MESSAGE_FLAGS, {}};
    read.Value.l = MSGFLAG_READ;
    EXPECT_EQ(m->SetProps(1, &read, nullptr), S_OK);
    m->Release();
    const auto cur = std::filesystem::path(dir_.path()) / "Mail/IMAP4/Inbox/cur/2000.big:2,S";
    ASSERT_TRUE(std::filesystem::exists(cur));
    // The same message is built again to learn its exact length, which the renamed file must still
    // have.
    EXPECT_EQ(std::filesystem::file_size(cur), messageOf(std::size_t(40) << 20).size());
}

TEST(MailSession, NeedsInitialization)
{
    // The marker value shows that the failed logon clears the output. The test uses no fixture, so
    // the library is not initialized; earlier tests in the same process have closed it in
    // TearDown.
    IMAPISession* s = reinterpret_cast<IMAPISession*>(1);
    EXPECT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &s), MAPI_E_NOT_INITIALIZED);
    EXPECT_EQ(s, nullptr);
}

TEST(FileTime, ConvertsToAndFromCalendarFields)
{
    struct Case {
        long long unix;
        int y, m, d, hh, mm, ss, weekday;
    } cases[] = {
        {0, 1970, 1, 1, 0, 0, 0, 4},
        {1015977600 + 36000, 2002, 3, 13, 10, 0, 0, 3},
        {951782400, 2000, 2, 29, 0, 0, 0, 2},
        {-11644473600LL, 1601, 1, 1, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        FILETIME ft = ce::mail::fileTimeFromUnix(c.unix);
        SYSTEMTIME st;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &st)) << c.unix;
        EXPECT_EQ((std::vector<int>{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wDayOfWeek}),
                  (std::vector<int>{c.y, c.m, c.d, c.hh, c.mm, c.ss, c.weekday}))
            << c.unix;
        FILETIME back;
        // The way back must give the same ticks. The cases are whole seconds, so nothing is lost
        // to the millisecond fields.
        ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
        EXPECT_EQ(back.dwLowDateTime, ft.dwLowDateTime);
        EXPECT_EQ(back.dwHighDateTime, ft.dwHighDateTime);
    }
}

}  // namespace

namespace {

// The sample Maildir: every message parses, newest first, with its subject and text.
TEST(MailSampleStore, InboxReadsWhole)
{
    ce::test::TempDir dir;
    dir.write("registry.txt", "[HKEY_CURRENT_USER\\Software\\Microsoft\\Inbox\\Settings]\n\"CurSvc\"=\"IMAP4\"\n");
    // The data folder is the sample itself, while the registry is written to a temporary folder,
    // so the test adds nothing to the samples.
    ce::test::ScopedEnv data("CE_DATA", (std::string(QX_TEST_DATA_DIR) + "/../../samples/assistant").c_str());
    ce::test::ScopedEnv registry("CE_REGISTRY", (dir.path() + "/registry.txt").c_str());
    std::vector<std::string> subjects;
    std::vector<std::string> bodies;
    // listFolder is expected to return the files already sorted, newest first; nothing here sorts
    // them again.
    auto files = ce::mail::listFolder("IMAP4", "Inbox");
    for (const auto& f : files) {
        std::string raw, error;
        ce::mail::ParsedMessage m;
        ASSERT_TRUE(ce::mail::readFile(f.path, raw));
        ASSERT_TRUE(ce::mail::parseMessage(raw, m, error)) << f.path << ": " << error;
        EXPECT_TRUE(m.mime) << f.path;
        EXPECT_TRUE(m.date.has_value()) << f.path;
        subjects.push_back(m.subject);
        // Only the first 20 bytes are compared, enough to tell the messages apart and to see that
        // the text was found and decoded.
        bodies.push_back(m.body.substr(0, 20));
    }
    EXPECT_EQ(subjects,
              (std::vector<std::string>{"Your order is ready", "Lunch tomorrow", "Project review agenda",
                                        "Site photos – river road"}));
    EXPECT_EQ(bodies,
              (std::vector<std::string>{"Your order number 42", "Hi,\n\nAre we still on", "The review moves to ",
                                        "The foundations are "}));
}

}  // namespace
