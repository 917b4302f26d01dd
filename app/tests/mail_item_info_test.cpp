// Mail item record: header block, spoken header and date, body, replies (en_us reply library).
#include "mail/mail_item_info.h"

#include <gtest/gtest.h>

#include <string>

#include "ce_testing/temp_env.h"
#include "osu/osu_date_text.h"
#include "osu/osu_resource.h"
#include "support/mail_header_dump.h"

namespace {

using Text = std::u16string;

std::u16string str(const char16_t* s) { return s ? Text(s) : Text(u"<none>"); }

// A header block from "name=value" pairs.
Text block(std::initializer_list<std::pair<Text, Text>> lines)
{
    // The nulls are data here, so the length has to travel with the string. One pair {To, m} gives
    // T, o, 0, m, 0, 0: six characters, the last of them the empty name that closes the block.
    Text b;
    for (const auto& [name, value] : lines) b += name + u'\0' + value + u'\0';
    return b + u'\0';
}

using apptest::dumpHeader;

// Runs one record at a time against a private registry file and a set clock. Tests write the
// reading option or change when first, then call make and look at item.
class MailItemInfo : public ::testing::Test {
protected:
    // A fatal failure here skips the test body but not TearDown, which is why TearDown checks lib
    // before freeing it.
    void SetUp() override { ASSERT_NE(lib, nullptr); }
    void TearDown() override
    {
        if (lib) OsuFreeLibrary(lib);
    }
    // Writes the file that CE_REGISTRY names, so it has to run before the call whose output
    // depends on it. With 0 the spoken header leaves out To, Cc and Bcc; with 1 it reads them.
    void setReadingOption(int value)
    {
        dir.write("registry.txt",
                  "[HKEY_LOCAL_MACHINE\\Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6]\n"
                  "\"EMailAttrs\"=\"" +
                      std::to_string(value) + "\"\n");
    }
    // Replaces the previous item, so a pointer from an earlier call is dead afterwards; the
    // fixture keeps ownership.
    CMailItemInfo* make(const Text& header, std::uint32_t flags = 0)
    {
        // The size is counted in bytes: a block of six characters is passed as 12, an empty one as
        // 0.
        item = std::make_unique<CMailItemInfo>(lib, &when, u"Body text", header.data(),
                                               static_cast<std::uint32_t>(header.size() * 2), 0, 0, flags);
        return item.get();
    }

    // Declaration order matters from here on: file is built from dir, the environment points at
    // file, and both variables are set before the library is loaded.
    ce::test::TempDir dir;
    std::string file = dir.path() + "/registry.txt";
    ce::test::ScopedEnv registryEnv{"CE_REGISTRY", file.c_str()};
    ce::test::ScopedEnv clockEnv{"CE_CLOCK", "2026-12-27T10:30:00"};
    HMODULE lib = OsuLoadLibrary(u"pimttsen_us.dll");
    // An OLE date counts days from 30 December 1899 with the time as the fraction, so 0.0 is
    // midnight of that day.
    DATE when = 0.0;
    std::unique_ptr<CMailItemInfo> item;
};

// The old From becomes To. Cc and Bcc stay as lines but are emptied, and unknown lines pass
// through. Reply-all puts the sender before the old recipients, "a@x; m@x", and keeps Cc, while
// Bcc is emptied in both cases.
TEST_F(MailItemInfo, ReplyAnswersTheSender)
{
    const Text header = block({{u"From", u"a@x"},
                               {u"To", u"m@x"},
                               {u"Cc", u"k@x"},
                               {u"Bcc", u"b@x"},
                               {u"Subject", u"Lunch"},
                               {u"X-Other", u"kept"}});
    struct Case {
        const char* name;
        std::uint32_t flags;
        Text dump;
    };
    const Case cases[] = {
        {"sender only", 0, u"To=a@x|Cc=|Bcc=|Subject=Re: Lunch|X-Other=kept"},
        {"reply-all", kMailReplyAll, u"To=a@x; m@x|Cc=k@x|Bcc=|Subject=Re: Lunch|X-Other=kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(header)->SetSequence(4);
        // The filler value shows that CreateReply really stores a result. It is handed to the
        // owning pointer after the assertion, so a failed call never leads to deleting it.
        CMailItemInfo* reply = reinterpret_cast<CMailItemInfo*>(1);
        ASSERT_EQ(item->CreateReply(c.flags, &reply), 0);
        std::unique_ptr<CMailItemInfo> owned(reply);
        EXPECT_EQ(dumpHeader(*reply), c.dump);
        EXPECT_EQ(reply->GetSequence(), 5);
        EXPECT_EQ(reply->GetFlags() & kMailComposedHere, kMailComposedHere);
        EXPECT_EQ(reply->GetBody(), nullptr);
        EXPECT_EQ(str(reply->GetToNames()), c.flags ? u"a@x; m@x" : u"a@x");
        EXPECT_EQ(str(reply->GetSubject()), u"Re: Lunch");
        DATE now = 0.0;
        // The reply is stamped with the current time, not with the original's when.
        ASSERT_EQ(OsuGetTime(1, &now), 0);
        EXPECT_DOUBLE_EQ(*reply->GetReceiveDateTime(), now);
    }
}

TEST_F(MailItemInfo, ReplyWithoutToLineAndNamesOfOtherCase)
{
    // The reply matches names regardless of case, the record's own lookup does not.
    make(block({{u"from", u"a@x"}, {u"Subject", u""}}));
    EXPECT_EQ(item->GetHeaderValue(u"From"), nullptr);
    EXPECT_EQ(str(item->GetHeaderValue(u"from")), u"a@x");
    CMailItemInfo* reply = nullptr;
    ASSERT_EQ(item->CreateReply(0, &reply), 0);
    std::unique_ptr<CMailItemInfo> owned(reply);
    // A To line is added although the original had none, while Cc and Bcc are not invented. An
    // empty subject still gets the prefix.
    EXPECT_EQ(dumpHeader(*reply), u"To=a@x|Subject=Re: ");
}

// An empty From counts as no sender, and so does a record without any header. In both cases the
// output pointer stays null.
TEST_F(MailItemInfo, ReplyNeedsASender)
{
    CMailItemInfo* reply = nullptr;
    make(block({{u"From", u""}, {u"To", u"m@x"}}));
    EXPECT_EQ(item->CreateReply(0, &reply), kMailReplyNoSender);
    EXPECT_EQ(reply, nullptr);
    CMailItemInfo bare(lib);
    EXPECT_EQ(bare.CreateReply(0, &reply), kMailReplyNoSender);
    // Ten characters, both closing nulls included, make 20 bytes. The sender is present, so the
    // error comes from the null library.
    CMailItemInfo noLibrary(nullptr, nullptr, nullptr, u"From\0a@x\0\0", 20);
    EXPECT_EQ(noLibrary.CreateReply(0, &reply), kMailReplyNoMemory);
    EXPECT_EQ(reply, nullptr);
}

TEST_F(MailItemInfo, ReplyQuotesTheMessage)
{
    setReadingOption(0);
    make(block({{u"From", u"a@x"}, {u"Subject", u"Hi"}}));
    CMailItemInfo* reply = nullptr;
    ASSERT_EQ(item->CreateReply(kMailReplyQuote, &reply), 0);
    std::unique_ptr<CMailItemInfo> owned(reply);
    char16_t date[256];
    // The expected date is formatted by the same library from the same when, so the test does not
    // depend on the date format.
    ASSERT_EQ(OsuGetDateString(0, &when, date, sizeof date), 0);
    EXPECT_EQ(str(reply->GetBody()),
              u"-----Original Message-----\r\nFrom: a@x\r\nSubject: Hi\r\nDate: " + Text(date) + u"\r\n\r\nBody text");
}

// Lines are spoken in block order, so To precedes From here. Bcc needs both option 1 and the
// composed flag, and a sender name replaces the address in the From line.
TEST_F(MailItemInfo, SpokenHeaderLines)
{
    const Text header = block({{u"To", u"m@x"},
                               {u"From", u"a@x"},
                               {u"Cc", u"k@x"},
                               {u"Bcc", u"b@x"},
                               {u"Subject", u"Lunch"},
                               {u"Empty", u""}});
    struct Case {
        const char* name;
        int option;
        std::uint32_t flags;
        const char16_t* sender;
        Text text;
    };
    const Case cases[] = {
        {"no recipients read", 0, 0, nullptr, u"From: a@x, Subject: Lunch, "},
        {"received: no bcc", 1, 0, nullptr, u"To: m@x, From: a@x, Cc: k@x, Subject: Lunch, "},
        {"composed: bcc read", 1, kMailComposedHere, nullptr,
         u"To: m@x, From: a@x, Cc: k@x, Bcc: b@x, Subject: Lunch, "},
        {"sender name", 0, 0, u"Ann", u"From: Ann, Subject: Lunch, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setReadingOption(c.option);
        make(header, c.flags)->SetSenderName(c.sender);
        EXPECT_EQ(str(item->FormatHeader(false, nullptr)), c.text);
    }
    // Passing true ends each line with a line break in place of the comma and blank.
    setReadingOption(0);
    make(header);
    EXPECT_EQ(str(item->FormatHeader(true, nullptr)), u"From: a@x\r\nSubject: Lunch\r\n");
    // The option is still 0, so the lone To line is not read and the result is null, not an empty
    // string.
    make(block({{u"To", u"m@x"}}));
    EXPECT_EQ(item->FormatHeader(false, nullptr), nullptr);
}

TEST_F(MailItemInfo, ArrivalTodayIsItsTimeOtherwiseItsDate)
{
    DATE now = 0.0;
    ASSERT_EQ(OsuGetTime(1, &now), 0);
    char16_t time[256], date[256];
    // From 10:30, 0.1 day is 2 hours 24 minutes, which gives 08:06 on the same date. A clock set
    // shortly after midnight would fall into yesterday and break this case.
    when = now - 0.1;  // earlier today
    ASSERT_EQ(OsuGetTimeString(0, &when, time, sizeof time), 0);
    make(Text());
    EXPECT_EQ(str(item->FormatReceiveDateTime(false, nullptr)), Text(time) + u", ");
    when = now - 1.0;
    ASSERT_EQ(OsuGetDateString(0, &when, date, sizeof date), 0);
    make(Text());
    EXPECT_EQ(str(item->FormatReceiveDateTime(true, nullptr)), Text(date) + u"\r\n");
}

TEST_F(MailItemInfo, BodyAndHeaderBlockOwnership)
{
    CMailItemInfo empty(lib, nullptr, u"");
    EXPECT_EQ(str(empty.FormatBody()), u"This message has no text.");
    EXPECT_EQ(str(empty.FormatBody()), u"This message has no text.");
    CMailItemInfo full(lib, nullptr, u"text");
    // Compares pointers: a body with text is returned itself, not as a copy.
    EXPECT_EQ(full.FormatBody(), full.GetBody());
    full.SetBody(u"new");  // the formatted body shared the old one
    EXPECT_EQ(str(full.FormatBody()), u"new");
    // A block without its closing empty name is read no further than its size.
    const char16_t raw[] = {u'T', u'o', 0, u'm', 0, u'X', u'X'};
    // Five characters, 10 bytes, end after the value's null, so the XX behind it must not be found
    // as a name.
    CMailItemInfo cut(lib, nullptr, nullptr, raw, 5 * 2);
    EXPECT_EQ(str(cut.GetHeaderValue(u"To")), u"m");
    EXPECT_EQ(cut.GetHeaderValue(u"XX"), nullptr);
    cut.SetHeader(nullptr, 0);
    EXPECT_EQ(cut.GetHeader(), nullptr);
    // Dropping the block leaves its old size in place, so the size says nothing unless GetHeader
    // is not null.
    EXPECT_EQ(cut.GetHeaderSize(), 10u);
    EXPECT_EQ(full.GetHeaderValue(nullptr), nullptr);
}

}  // namespace
