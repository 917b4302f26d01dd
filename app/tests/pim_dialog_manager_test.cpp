// The PIM dialog without the speech services: command routing by vocabulary, the command lists of the
// states, the global commands, spelling and yes/no, with the replies each one asks for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "pimdialog/pim_dialog_manager.h"
#include "app/reply_text.h"
#include "ce/system_test.h"
#include "ce_testing/temp_env.h"
#include "osu/osu_resource.h"

namespace {

struct Reply {
    std::int32_t id;
    std::vector<std::u16string> inserts;
};

// Records replies and the calls to the store handlers instead of speaking or reaching a store.
class Dialog : public CPIMDialogManager {
public:
    // The service thread runs this class's overrides: it ends before any destructor runs.
    ~Dialog() override { Stop(); }
    explicit Dialog(const char16_t* locale = u"en_us") { InstallTables(locale, 0); }

    std::int32_t Speak(std::int32_t id, const char16_t* a, const char16_t* b, const char16_t* c, const char16_t* d,
                       const char16_t* e, const char16_t* f) override
    {
        Reply r{id, {}};
        for (const char16_t* s : {a, b, c, d, e, f})
            if (s) r.inserts.emplace_back(s);
        replies.push_back(r);
        return 0;
    }
    std::int32_t ProcessCalendarCommand(CCommandInfo* c) override { return handled("calendar", c); }
    std::int32_t ProcessContactCommand(CCommandInfo* c) override { return handled("contact", c); }
    std::int32_t ProcessMailCommand(CCommandInfo* c) override { return handled("mail", c); }
    std::int32_t ProcessTaskCommand(CCommandInfo* c) override { return handled("task", c); }
    std::int32_t GetMailCounts(std::int32_t* unread, std::int32_t* outbox) override
    {
        *unread = unreadCount;
        *outbox = outboxCount;
        return 0;
    }
    char16_t* GetActiveVocabList() override
    {
        // No current state without the speech services: the top level's list stands in.
        ++listsBuilt;
        static constexpr std::int32_t kTop[] = {1001, 5};
        return BuildVocabList(GetReplyLibrary(), kTop, 2);
    }
    void setPending(const char16_t* text)
    {
        std::size_t n = std::char_traits<char16_t>::length(text) + 1;
        m_pendingCommand = static_cast<char16_t*>(std::malloc(n * sizeof(char16_t)));
        std::memcpy(m_pendingCommand, text, n * sizeof(char16_t));
    }
    void startListReading() { m_listReading = 1; }
    void changeState(std::int32_t from, std::int32_t to)
    {
        DialogStateChanged(GetStateFromID(from), GetStateFromID(to));
    }

    std::int32_t handled(const char* name, CCommandInfo* c)
    {
        handlers.push_back(name);
        commands.push_back(c->m_command ? c->m_command : u"");
        return 0;
    }

    std::vector<Reply> replies;
    std::vector<std::string> handlers;
    std::vector<std::u16string> commands;
    std::int32_t unreadCount = 0;
    std::int32_t outboxCount = 0;
    int listsBuilt = 0;
};

class PimDialog : public ::testing::Test {
protected:
    ce::test::TempDir dir;
    std::string file = dir.path() + "/registry.txt";
    ce::test::ScopedEnv registryEnv{"CE_REGISTRY", file.c_str()};
    ce::test::ScopedEnv clock{"CE_CLOCK", "2002-03-13T09:05:00"};
};

std::u16string loadReply(HMODULE module, std::int32_t id)
{
    char16_t buffer[260] = {};
    std::uint32_t type = kOsuStringDefault;
    OsuLoadString(module, static_cast<std::uint32_t>(id), &type, buffer, sizeof buffer);
    return buffer;
}

TEST_F(PimDialog, RoutesEachVocabularyToItsHandler)
{
    Dialog d;
    struct Case {
        std::uint32_t vocab;
        const char16_t* annotation;
        const char* handler;  // null: answered with reply 6 or handled in place
    };
    const Case cases[] = {
        {1, u"command:get output:read", "calendar"},
        {3, u"command:call name:Ann Lee", "contact"},
        {12, u"command:get", "contact"},
        {6, u"command:read", "mail"},
        {8, u"command:get", "task"},
    };
    for (const Case& c : cases) {
        d.handlers.clear();
        EXPECT_EQ(d.ProcessCommand(c.vocab, c.annotation), 0);
        ASSERT_EQ(d.handlers.size(), 1u) << c.vocab;
        EXPECT_EQ(d.handlers[0], c.handler);
    }
    // No command key: reply 6, except for the yes/no and spelling vocabularies.
    d.replies.clear();
    EXPECT_EQ(d.ProcessCommand(5, u"wcis"), 0);
    EXPECT_EQ(d.ProcessCommand(1, nullptr), 0);
    ASSERT_EQ(d.replies.size(), 2u);
    EXPECT_EQ(d.replies[0].id, 6);
    EXPECT_EQ(d.replies[1].id, 6);
    EXPECT_EQ(d.ProcessCommand(9, u"yes"), -1);
    EXPECT_EQ(d.GetConfirmation(), 1);
    EXPECT_EQ(d.ProcessCommand(9, u"no"), -1);
    EXPECT_EQ(d.GetConfirmation(), 0);
    d.replies.clear();
    EXPECT_EQ(d.ProcessCommand(9, u"maybe"), 0);
    ASSERT_EQ(d.replies.size(), 1u);
    EXPECT_EQ(d.replies[0].id, 6);
    EXPECT_EQ(d.ProcessCommand(99, u"command:get"), 0);
}

TEST_F(PimDialog, CommandListPerState)
{
    Dialog d;
    HMODULE lib = d.GetReplyLibrary();
    ASSERT_NE(lib, nullptr);
    struct Case {
        std::vector<std::int32_t> vocabs;
        std::u16string expected;
    };
    const Case cases[] = {
        {{1001, 5}, u"global commands"},
        {{1001, 5, 1}, u"the calendar and global commands"},
        {{1001, 5, 1000, 2, 3, 4, 10, 11, 12}, u"contacts and global commands"},
        {{5, 6, 8}, u"tasks, mail and global commands"},
        {{1000, 1001}, u""},
    };
    for (const Case& c : cases) {
        char16_t* text = CPIMDialogManager::BuildVocabList(lib, c.vocabs.data(), static_cast<int>(c.vocabs.size()));
        EXPECT_EQ(text ? std::u16string(text) : std::u16string(), c.expected);
        std::free(text);
    }
}

// "What can I say" in Mandarin: the list inside reply 190 reads without the word for commands twice.
TEST_F(PimDialog, MandarinCommandListReadsOnce)
{
    Dialog d(u"zh_tw");
    HMODULE lib = d.GetReplyLibrary();
    ASSERT_NE(lib, nullptr);
    const std::int32_t top[] = {1001, 5};
    const std::int32_t calendar[] = {1001, 5, 1};
    for (auto [vocabs, count, spoken] :
         {std::tuple{top, 2, u"您可以說一般的指令。"}, std::tuple{calendar, 3, u"您可以說行事曆 和 一般的指令。"}}) {
        char16_t* list = CPIMDialogManager::BuildVocabList(lib, vocabs, count);
        ASSERT_NE(list, nullptr);
        const char16_t* inserts[] = {list};
        EXPECT_EQ(PimFormatReply(loadReply(lib, 190), inserts, 1), spoken);
        std::free(list);
    }
}

TEST_F(PimDialog, WhatCanISayBuildsTheListOncePerState)
{
    Dialog d;
    d.ProcessCommand(5, u"command:wcis output:read");
    d.ProcessCommand(5, u"command:wcis output:read");
    EXPECT_EQ(d.listsBuilt, 1);
    ASSERT_EQ(d.replies.size(), 2u);
    EXPECT_EQ(d.replies[0].id, 190);
    EXPECT_EQ(d.replies[0].inserts, std::vector<std::u16string>{u"global commands"});
    d.changeState(100, 200);
    EXPECT_EQ(d.GetActiveVocabText(), nullptr);
    d.ProcessCommand(5, u"command:wcis output:read");
    EXPECT_EQ(d.listsBuilt, 2);
}

// A list read item by item ends when the dialog goes to another state: the next end of speech reads nothing
// of the old program's list in the new one.
TEST_F(PimDialog, ChangingStateEndsListReading)
{
    Dialog d;
    for (auto [from, to] : {std::pair{200, 500}, {500, 400}, {400, 700}, {100, 300}}) {
        d.startListReading();
        d.changeState(from, to);
        EXPECT_FALSE(d.IsListReading()) << from << " to " << to;
    }
}

TEST_F(PimDialog, GotoNamesTheStateAndGreetsTheMailProgram)
{
    Dialog d;
    d.unreadCount = 1;
    d.outboxCount = 2;
    EXPECT_EQ(d.ProcessCommand(5, u"command:goto name:E-mail"), 400);
    ASSERT_EQ(d.replies.size(), 1u);
    EXPECT_EQ(d.replies[0].id, 130);
    EXPECT_EQ(d.replies[0].inserts, (std::vector<std::u16string>{u"1", u"message", u"2", u"messages"}));
    d.replies.clear();
    ceTestClearLaunches();
    EXPECT_EQ(d.ProcessCommand(5, u"command:goto name:Calculator"), 0);
    ASSERT_EQ(d.replies.size(), 1u);
    EXPECT_EQ(d.replies[0].id, 199);
    EXPECT_EQ(d.ProcessCommand(5, u"command:goto name:Address book"), 300);
    EXPECT_EQ(d.ProcessCommand(5, u"command:frobnicate"), 0);
    EXPECT_EQ(d.replies.back().id, 6);
}

LRESULT plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(PimDialog, CloseByVoiceNeverClosesTheAssistant)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = plainWindowProc;
    wc.lpszClassName = u"QuintaraGuiAppMainClass";
    RegisterClassW(&wc);
    HWND main = CreateWindowExW(0, u"QuintaraGuiAppMainClass", u"My Assistant", 0, 0, 0, 240, 320, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    ceTestLogMessages(true);
    Dialog d;
    // The assistant's own name in any case, inside a longer name, or its window's title: nothing is closed.
    for (const char16_t* command : {u"command:close name:Quintara", u"command:close name:QUINTARA assistant",
                                    u"command:close name:my assistant"}) {
        d.replies.clear();
        EXPECT_EQ(d.ProcessCommand(5, command), 0);
        ASSERT_EQ(d.replies.size(), 1u);
        EXPECT_EQ(d.replies[0].id, 200);  // how to quit, not "did not understand"
    }
    for (const CeTestMessage& m : ceTestMessageLog()) EXPECT_NE(m.message, WM_CLOSE);
    EXPECT_TRUE(IsWindow(main));
    // Another program's name is closed as before.
    d.replies.clear();
    EXPECT_EQ(d.ProcessCommand(5, u"command:close name:Calculator"), 0);
    EXPECT_EQ(d.replies.back().id, 199);
    ceTestLogMessages(false);
    DestroyWindow(main);
    UnregisterClassW(u"QuintaraGuiAppMainClass", nullptr);
}

TEST_F(PimDialog, AnsweredConfirmationRunsThePendingMailCommandOnce)
{
    Dialog d;
    d.setPending(u"command:delete_confirm_action");
    EXPECT_EQ(d.ProcessCommand(9, u"yes"), -1);
    d.changeState(700, 400);
    ASSERT_EQ(d.handlers.size(), 1u);
    EXPECT_EQ(d.handlers[0], "mail");
    EXPECT_EQ(d.commands[0], u"delete_confirm_action");
    // Nothing pending any more: a later return to mail runs nothing.
    d.changeState(700, 400);
    EXPECT_EQ(d.handlers.size(), 1u);
    // Other changes run no command.
    d.changeState(100, 300);
    EXPECT_EQ(d.handlers.size(), 1u);
}

TEST_F(PimDialog, ArrowPressesTheDirectionKeyCountTimes)
{
    Dialog d;
    ceTestClearKeystrokes();
    d.ProcessCommand(5, u"command:arrow direction:down count:3");
    int downs = 0;
    for (const CeTestKeystroke& k : ceTestKeystrokes()) {
        EXPECT_EQ(k.virtualKey, 40);
        if (!(k.flags & KEYEVENTF_KEYUP)) ++downs;
    }
    EXPECT_EQ(downs, 3);
    ceTestClearKeystrokes();
    CCommandInfo odd(u"command:arrow count:2");
    odd.m_direction = 5;
    d.ProcessGlobalCommand(&odd);
    EXPECT_TRUE(ceTestKeystrokes().empty());
}

TEST_F(PimDialog, SpellingCollectsLettersWithBackspaceSpaceAndStop)
{
    Dialog d;
    d.changeState(300, 600);
    EXPECT_EQ(d.GetSpelledName(), nullptr);
    EXPECT_EQ(d.replies.back().id, 154);

    EXPECT_EQ(d.ProcessCommand(7, u"[backspace]"), 0);
    EXPECT_TRUE(d.GetSpelledName() == nullptr || *d.GetSpelledName() == 0);
    EXPECT_EQ(d.ProcessCommand(7, u"AN[backspace]N[space]L[x"), 0);
    EXPECT_EQ(std::u16string(d.GetSpelledName()), u"AN L[x");
    EXPECT_EQ(d.GetSpelledCapacity(), 50);
    EXPECT_EQ(d.ProcessCommand(7, u"E[stopspell]Z"), -1);
    EXPECT_EQ(std::u16string(d.GetSpelledName()), u"AN L[xE");

    // Growing past 48 characters doubles the buffer in steps of 50.
    d.changeState(300, 600);
    d.ProcessCommand(7, std::u16string(49, u'A').c_str());
    EXPECT_EQ(d.GetSpelledCapacity(), 100);
    EXPECT_EQ(std::u16string(d.GetSpelledName()), std::u16string(49, u'A'));

    // Back in contacts from spelling, the contact handler finishes the spelled name.
    d.handlers.clear();
    d.changeState(600, 300);
    ASSERT_EQ(d.handlers.size(), 1u);
    EXPECT_EQ(d.commands[0], u"stopspell");
}

TEST_F(PimDialog, CurrentDateAndTimeInEachLocale)
{
    struct Case {
        const char* platformLocale;
        const char16_t* locale;
        const char16_t* verb;
        std::int32_t id;
        std::u16string insert;
    };
    const Case cases[] = {
        {"en_us", u"en_us", u"command:currentdate", 5, u"3/13/2002"},
        {"en_us", u"en_us", u"command:currenttime", 4, u"9:05 AM"},
        {"zh_tw", u"zh_tw", u"command:currentdate", 5, u"2002/3/13"},
        {"zh_tw", u"zh_tw", u"command:currenttime", 4, u"上午 09:05"},
        {"ja_jp", u"ja_jp", u"command:currentdate", 5, u"2002/03/13"},
        {"ja_jp", u"ja_jp", u"command:currenttime", 4, u"9時5分"},
    };
    for (const Case& c : cases) {
        ce::test::ScopedEnv platformLocale("CE_LOCALE", c.platformLocale);
        Dialog d(c.locale);
        ASSERT_NE(d.GetReplyLibrary(), nullptr);
        d.ProcessCommand(5, c.verb);
        ASSERT_EQ(d.replies.size(), 1u);
        EXPECT_EQ(d.replies[0].id, c.id);
        EXPECT_EQ(d.replies[0].inserts, std::vector<std::u16string>{c.insert}) << c.platformLocale;
    }
    // The long date in the locale's words.
    ce::test::ScopedEnv platformLocale("CE_LOCALE", "zh_tw");
    dir.write("registry.txt",
              "[HKEY_LOCAL_MACHINE\\Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6]\n"
              "\"DateFormat\"=\"1\"\n");
    Dialog longDate(u"zh_tw");
    longDate.ProcessCommand(5, u"command:currentdate");
    ASSERT_EQ(longDate.replies.size(), 1u);
    EXPECT_EQ(longDate.replies[0].inserts, std::vector<std::u16string>{u"2002年3月13日 星期三"});
    // The libraries word them in their own language.
    Dialog ja(u"ja_jp");
    EXPECT_EQ(loadReply(ja.GetReplyLibrary(), 4), u"ただいま%1です。");
    Dialog zh(u"zh_tw");
    EXPECT_EQ(loadReply(zh.GetReplyLibrary(), 5), u"今天是%1。");
}

}  // namespace
