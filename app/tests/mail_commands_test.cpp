// Mail commands over a copy of the sample Maildir: listing and reading, deletion after "yes", the voice
// reply up to the recorder, sending an empty reply after "yes", and the mail counts of "goto mail".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pimdialog/command_info.h"
#include "mail/mail_item_info.h"
#include "mail/mail_store.h"
#include "pimdialog/pim_dialog_manager.h"
#include "support/reply_recorder.h"
#include "ce/files.h"
#include "ce/window.h"
#include "ce_testing/temp_env.h"

namespace {

namespace fs = std::filesystem;

// Records the spoken replies (appended ones too, with their ids); runs mail commands over its own state.
class Dialog : public ReplyRecorder {
public:
    Dialog() : ReplyRecorder(false) {}

    std::int32_t mail(const char16_t* annotation, std::int32_t answer = 0)
    {
        m_confirmation = answer;
        CCommandInfo command(annotation);
        replies.clear();
        return ProcessMailCommand(&command);
    }
    // What the dialog manager runs when the yes/no state returns to the mail state.
    void answer(std::int32_t yes)
    {
        ASSERT_NE(m_pendingCommand, nullptr);
        std::u16string pending = m_pendingCommand;
        std::free(m_pendingCommand);
        m_pendingCommand = nullptr;
        mail(pending.c_str(), yes);
    }
    std::vector<std::int32_t> ids() const
    {
        std::vector<std::int32_t> out;
        for (const Reply& r : replies) out.push_back(r.id);
        return out;
    }
    std::int32_t counts(std::int32_t* unread, std::int32_t* outbox) { return GetMailCounts(unread, outbox); }
    std::u16string singular() const { return m_singularWord; }
    std::u16string plural() const { return m_pluralWord; }
    CMailItemInfo* current() const { return m_curMessage; }
    CMailItemInfo* reply() const { return m_reply; }
    std::int32_t listCount() const { return m_mailCount; }
    MailHandle* entry(std::int32_t position) const { return m_mailList[position - 1]; }
    void* lastRead() const { return m_itemLastRead; }
};

// The main window's stand-in: its voice recorder writes a short wave file where it is asked to.
std::u16string gRecordedFile;
LRESULT recorderProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m != WM_USER + 5) return DefWindowProcW(h, m, w, l);
    gRecordedFile = reinterpret_cast<const char16_t*>(l);
    std::FILE* f = std::fopen(ce::hostPath(gRecordedFile).c_str(), "wb");
    if (f) {
        std::fwrite("RIFF\x24\0\0\0WAVEfmt ", 1, 16, f);
        std::fclose(f);
    }
    return 0;
}

class MailCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::copy(std::string(QX_TEST_DATA_DIR) + "/../samples/assistant/Mail", dir.path() + "/Mail",
                 fs::copy_options::recursive);
        dir.write("registry.txt",
                  "[HKEY_CURRENT_USER\\Software\\Microsoft\\Inbox\\Settings]\n\"CurSvc\"=\"IMAP4\"\n"
                  "[HKEY_CURRENT_USER\\Software\\Microsoft\\Inbox\\Settings\\IMAP4]\n\"From\"=\"me@example.net\"\n");
        ASSERT_EQ(MailInit(), 0);
        d = std::make_unique<Dialog>();
    }
    void TearDown() override
    {
        d.reset();
        MailUninit();
    }
    std::size_t files(const char* folder)
    {
        std::size_t n = 0;
        for (auto& e : fs::recursive_directory_iterator(dir.path() + "/Mail/IMAP4/" + folder))
            if (e.is_regular_file() && e.path().filename().string()[0] != '.') ++n;
        return n;
    }
    std::size_t trashed(const char* folder)
    {
        std::size_t n = 0;
        for (auto& e : fs::recursive_directory_iterator(dir.path() + "/Mail/IMAP4/" + folder)) {
            const std::string name = e.path().filename().string();
            const std::size_t info = name.find(":2,");
            if (info != std::string::npos && name.find('T', info) != std::string::npos) ++n;
        }
        return n;
    }
    // Reads the subject of the message the last "get" read (its header insert holds it).
    std::u16string heard() const
    {
        return d->replies.size() >= 2 && d->replies[0].inserts.size() == 3 ? d->replies[0].inserts[2] : u"";
    }

    ce::test::TempDir dir;
    std::string registry = dir.path() + "/registry.txt";
    ce::test::ScopedEnv registryEnv{"CE_REGISTRY", registry.c_str()};
    ce::test::ScopedEnv dataEnv{"CE_DATA", dir.path().c_str()};
    ce::test::ScopedEnv rootEnv{"CE_ROOT", dir.path().c_str()};
    ce::test::ScopedEnv clockEnv{"CE_CLOCK", "2002-03-14T09:00:00"};
    std::unique_ptr<Dialog> d;
};

TEST_F(MailCommands, ListsUnreadNewestFirstAndReadsThemOneAfterTheOther)
{
    EXPECT_EQ(d->mail(u"command:getlist output:read options:unread"), 0);
    EXPECT_EQ(d->replies, (std::vector<Reply>{{131, {u"3", d->plural()}}}));
    EXPECT_TRUE(d->IsListReading());
    ASSERT_NE(d->current(), nullptr);
    EXPECT_EQ(d->current()->GetSequence(), 0);
    EXPECT_EQ(d->lastRead(), d->current());

    // Each end of speech asks for the next message: newest first, each marked read.
    const char* expected[] = {"Site photos", "Project review agenda", "Lunch tomorrow"};
    for (int i = 0; i < 3; ++i) {
        d->mail(u"command:get output:read item:-2");
        ASSERT_EQ(d->ids(), (std::vector<std::int32_t>{137, 138, -1})) << i;
        EXPECT_EQ(d->replies[0].inserts[0], std::u16string(1, char16_t(u'1' + i)));
        const std::u16string header = heard();
        std::string h(header.begin(), header.end());
        EXPECT_NE(h.find(expected[i]), std::string::npos) << h;
        EXPECT_EQ(d->lastRead(), d->current());
        EXPECT_TRUE(d->IsListReading());
    }
    EXPECT_EQ(files("Inbox/new"), 0u);  // all three marked read
    d->mail(u"command:get output:read item:-2");
    EXPECT_EQ(d->replies, (std::vector<Reply>{{133, {u"0"}}}));
    EXPECT_FALSE(d->IsListReading());

    // The whole Inbox: four messages; a number past the end and before the first.
    d->mail(u"command:getlist output:read");
    EXPECT_EQ(d->replies, (std::vector<Reply>{{132, {u"4", d->plural()}}}));
    d->mail(u"command:get output:read item:9");
    EXPECT_EQ(d->replies, (std::vector<Reply>{{136, {u"9"}}}));
    d->mail(u"command:get output:read item:1");
    d->mail(u"command:get output:read item:-1");
    EXPECT_EQ(d->replies, (std::vector<Reply>{{134, {u"0"}}}));
}

// "Read that message again" sends item 0: the current message is read once more; with none read yet there is
// nothing to read again.
TEST_F(MailCommands, ItemZeroReadsTheCurrentMessageAgain)
{
    d->mail(u"command:getlist output:read");
    d->mail(u"command:get output:read item:0");
    EXPECT_EQ(d->replies, (std::vector<Reply>{{134, {u"0"}}}));
    d->mail(u"command:get output:read item:2");
    const std::u16string second = heard();
    ASSERT_FALSE(second.empty());
    d->mail(u"command:get output:read item:0");
    ASSERT_EQ(d->ids(), (std::vector<std::int32_t>{137, 138, -1}));
    EXPECT_EQ(d->replies[0].inserts[0], u"2");
    EXPECT_EQ(heard(), second);
    EXPECT_EQ(d->current()->GetSequence(), 2);
}

TEST_F(MailCommands, ListingAnEmptySelectionSaysZeroWithThePluralWord)
{
    for (auto& e : fs::directory_iterator(dir.path() + "/Mail/IMAP4/Inbox/new")) fs::remove(e.path());
    d->mail(u"command:getlist output:read options:unread");
    EXPECT_EQ(d->replies, (std::vector<Reply>{{131, {u"0", d->plural()}}}));
    EXPECT_EQ(d->current(), nullptr);
    d->mail(u"command:getlist output:read");
    EXPECT_EQ(d->replies, (std::vector<Reply>{{132, {u"1", d->singular()}}}));
}

TEST_F(MailCommands, DeletesAfterYesAndKeepsThePositions)
{
    d->mail(u"command:getlist output:read");
    d->mail(u"command:get output:read item:2");
    EXPECT_EQ(d->mail(u"command:delete"), kPimStateYesNo);  // the current message
    EXPECT_EQ(d->replies, (std::vector<Reply>{{141, {u"2"}}}));
    d->answer(0);
    EXPECT_TRUE(d->replies.empty());
    EXPECT_EQ(files("Inbox"), 4u);

    EXPECT_EQ(d->mail(u"command:delete item:2"), kPimStateYesNo);
    d->answer(1);
    EXPECT_EQ(d->replies, (std::vector<Reply>{{142, {}}}));
    // The deleted message's file stays, flagged trashed, so that a misheard "yes" can be undone; the Inbox
    // lists it no more.
    EXPECT_EQ(files("Inbox"), 4u);
    EXPECT_EQ(trashed("Inbox"), 1u);
    std::int32_t listed = 0;
    _PIMMAILCRITERIA all{3};
    ASSERT_EQ(MailGetList(&all, nullptr, &listed), 0);
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(d->listCount(), 4);
    EXPECT_EQ(d->entry(2), nullptr);
    ASSERT_NE(d->current(), nullptr);
    EXPECT_EQ(d->current()->GetObjectID(), 0);  // the message read last was the one deleted

    d->mail(u"command:get output:read item:2");
    EXPECT_EQ(d->replies, (std::vector<Reply>{{143, {u"2"}}}));
    EXPECT_EQ(d->mail(u"command:delete item:2"), 0);
    EXPECT_EQ(d->replies, (std::vector<Reply>{{140, {u"2"}}}));
    d->mail(u"command:get output:read item:-2");
    ASSERT_EQ(d->ids(), (std::vector<std::int32_t>{137, 138, -1}));
    EXPECT_EQ(d->replies[0].inserts[0], u"3");
}

TEST_F(MailCommands, VoiceReplyIsCreatedRecordedAttachedAndSent)
{
    d->mail(u"command:getlist output:read");
    d->mail(u"command:get output:read item:2");
    EXPECT_EQ(d->mail(u"command:createreply options:all_history"), kPimStateYesNo);
    EXPECT_EQ(d->replies, (std::vector<Reply>{{171, {u"2"}}}));
    ASSERT_NE(d->reply(), nullptr);
    // "all" and "history": the other recipients are copied and the message is quoted.
    EXPECT_NE(d->reply()->GetCcNames(), nullptr);
    ASSERT_NE(d->reply()->GetBody(), nullptr);
    EXPECT_NE(std::u16string(d->reply()->GetBody()), u"");
    // The reply follows the answered message in the list and is the current message.
    EXPECT_EQ(d->listCount(), 5);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(d->entry(3)), d->reply()->GetObjectID());
    EXPECT_EQ(d->current()->GetSequence(), 3);
    EXPECT_EQ(d->mail(u"command:createreply"), 0);
    EXPECT_EQ(d->replies, (std::vector<Reply>{{155, {u"0"}}}));

    // "yes" opens the main window's voice recorder on the answer file.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = recorderProc;
        wc.lpszClassName = u"QuintaraGuiAppMainClass";
        return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    HWND main =
        CreateWindowExW(0, u"QuintaraGuiAppMainClass", u"main", 0, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    gRecordedFile.clear();
    d->answer(1);
    DestroyWindow(main);
    EXPECT_TRUE(d->replies.empty());
    EXPECT_EQ(gRecordedFile, u"\\audreply.wav");
    EXPECT_TRUE(fs::exists(dir.path() + "/audreply.wav"));
    d->mail(u"command:record_complete_action");
    EXPECT_EQ(d->replies, (std::vector<Reply>{{174, {}}}));

    d->mail(u"command:readreply");
    ASSERT_EQ(d->ids(), (std::vector<std::int32_t>{160}));
    EXPECT_EQ(d->mail(u"command:sendreply"), 0);
    EXPECT_EQ(d->replies, (std::vector<Reply>{{161, {}}}));
    EXPECT_EQ(d->reply(), nullptr);
    EXPECT_EQ(d->listCount(), 4);
    EXPECT_EQ(d->current()->GetSequence(), 2);
    ASSERT_EQ(files("Outbox"), 1u);
    std::string sent;
    for (auto& e : fs::recursive_directory_iterator(dir.path() + "/Mail/IMAP4/Outbox"))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') {
            std::ifstream in(e.path(), std::ios::binary);
            sent.assign(std::istreambuf_iterator<char>(in), {});
        }
    EXPECT_NE(sent.find("audreply.wav"), std::string::npos);
    EXPECT_NE(sent.find("To: "), std::string::npos);
    d->mail(u"command:readreply");
    EXPECT_EQ(d->replies, (std::vector<Reply>{{159, {}}}));
}

// A reply abandoned without its recording leaves Drafts when the dialog ends (its file kept, trashed); a reply
// that holds a recording stays a draft.
TEST_F(MailCommands, AnAbandonedReplyWithoutRecordingLeavesDrafts)
{
    d->mail(u"command:getlist output:read");
    d->mail(u"command:get output:read item:1");
    ASSERT_EQ(d->mail(u"command:createreply options:history"), kPimStateYesNo);
    d->answer(0);
    EXPECT_EQ(files("Drafts"), 1u);
    EXPECT_EQ(trashed("Drafts"), 0u);
    d.reset();
    EXPECT_EQ(trashed("Drafts"), 1u);
    EXPECT_EQ(files("Drafts"), 1u);

    d = std::make_unique<Dialog>();
    d->mail(u"command:getlist output:read");
    d->mail(u"command:get output:read item:1");
    ASSERT_EQ(d->mail(u"command:createreply"), kPimStateYesNo);
    d->answer(0);
    dir.write("rec.wav", "RIFF");
    const std::u16string recording = u"" + std::u16string(dir.path().begin(), dir.path().end()) + u"/rec.wav";
    ASSERT_EQ(MailAddAttachment(reinterpret_cast<MailHandle*>(d->reply()->GetObjectID()), recording.c_str()), 0);
    d.reset();
    EXPECT_EQ(files("Drafts"), 2u);
    EXPECT_EQ(trashed("Drafts"), 1u);  // the first only
}

TEST_F(MailCommands, AnEmptyReplyIsSentOnlyAfterYes)
{
    d->mail(u"command:getlist output:read");
    d->mail(u"command:get output:read item:1");
    ASSERT_EQ(d->mail(u"command:createreply"), kPimStateYesNo);
    d->answer(0);
    EXPECT_EQ(d->replies, (std::vector<Reply>{{158, {}}}));
    d->mail(u"command:record_complete_action");  // nothing recorded: no file to attach
    EXPECT_EQ(d->replies, (std::vector<Reply>{{173, {}}}));

    EXPECT_EQ(d->mail(u"command:sendreply"), kPimStateYesNo);
    EXPECT_EQ(d->replies, (std::vector<Reply>{{172, {}}}));
    d->answer(0);
    EXPECT_TRUE(d->replies.empty());
    EXPECT_EQ(files("Outbox"), 0u);
    ASSERT_EQ(d->mail(u"command:sendreply"), kPimStateYesNo);
    d->answer(1);
    EXPECT_EQ(d->replies, (std::vector<Reply>{{161, {}}}));
    EXPECT_EQ(files("Outbox"), 1u);
    d->mail(u"command:send_confirm_action", 1);
    EXPECT_EQ(d->replies, (std::vector<Reply>{{159, {}}}));
}

TEST_F(MailCommands, WithoutAReplyRecordingCompletesSilentlyAndUnknownVerbsGetReplySix)
{
    d->mail(u"command:record_complete_action");
    EXPECT_TRUE(d->replies.empty());
    d->mail(u"command:nonsense");
    EXPECT_EQ(d->replies, (std::vector<Reply>{{6, {}}}));
}

TEST_F(MailCommands, GotoMailCountsUnreadAndOutbox)
{
    std::int32_t unread = -1, outbox = -1;
    ASSERT_EQ(d->counts(&unread, &outbox), 0);
    EXPECT_EQ(unread, 3);
    EXPECT_EQ(outbox, 0);
    d->mail(u"command:getlist output:read");
    d->mail(u"command:get output:read item:1");
    ASSERT_EQ(d->mail(u"command:createreply"), kPimStateYesNo);
    d->mail(u"command:send_confirm_action", 1);
    ASSERT_EQ(d->counts(&unread, &outbox), 0);
    EXPECT_EQ(unread, 2);
    EXPECT_EQ(outbox, 1);
}

TEST_F(MailCommands, GotoMailSaysTheCountsWithSingularAndPluralWords)
{
    // Applied one after the other: unread messages taken out of the Inbox and empty replies queued first.
    struct Case {
        int removeUnread;
        int queue;
        const char16_t* unread;
        const char16_t* outbox;
    };
    const Case cases[] = {{0, 0, u"3", u"0"}, {2, 1, u"1", u"1"}, {1, 1, u"0", u"2"}};
    auto word = [&](const char16_t* n) { return std::u16string(n) == u"1" ? d->singular() : d->plural(); };
    for (const Case& c : cases) {
        std::vector<fs::path> fresh;
        for (auto& e : fs::directory_iterator(dir.path() + "/Mail/IMAP4/Inbox/new"))
            if (e.path().filename().string()[0] != '.') fresh.push_back(e.path());
        for (int i = 0; i < c.removeUnread; ++i) fs::remove(fresh.at(static_cast<std::size_t>(i)));
        for (int i = 0; i < c.queue; ++i) {
            d->mail(u"command:getlist output:read");  // the reply answers message 1, which stays unread
            ASSERT_EQ(d->mail(u"command:createreply"), kPimStateYesNo);
            d->mail(u"command:send_confirm_action", 1);
        }
        d->replies.clear();
        EXPECT_EQ(d->ProcessCommand(5, u"command:goto name:E-mail"), kPimStateMail);
        ASSERT_FALSE(d->replies.empty());
        EXPECT_EQ(d->replies.back(), (Reply{130, {c.unread, word(c.unread), c.outbox, word(c.outbox)}}));
    }
}

}  // namespace
