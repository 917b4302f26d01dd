// Contact commands against the sample store: property replies with the spoken name first when it differs,
// the not-found replies, and spelling resolution with the choice list.
#include "pimdialog/contact_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pimdialog/command_info.h"
#include "items/item_info.h"
#include "pimdialog/pim_dialog_manager.h"
#include "support/reply_recorder.h"
#include "support/poom_fixture.h"

namespace {

// Records the replies (appended ones as they are, a clear as id 0, a spoken built text as -1).
class Dialog : public ReplyRecorder {
public:
    Dialog() : ReplyRecorder(true) {}

    std::int32_t run(const char16_t* annotation, const char16_t* spelled = nullptr)
    {
        CCommandInfo command(annotation);
        PimContactContext c{this,           m_replies, u"en_us", &m_curContact, &m_choiceList, &m_choiceCapacity,
                            &m_choiceCount, spelled,   0};
        replies.clear();
        return PimContactCommand(c, &command);
    }
    CConItemInfo* contact() const { return m_curContact; }
    std::int32_t choices() const { return m_choiceCount; }
};

class ContactCommands : public PoomFixture {
protected:
    Dialog d;
};

TEST_F(ContactCommands, PropertyRepliesSayTheNameFirstWhenItDiffers)
{
    EXPECT_EQ(d.run(u"command:getprop output:read item:7 name:Bob Jones"), 0);
    EXPECT_EQ(d.replies,
              (std::vector<Reply>{{0, {}}, {202, {u"Bob Jones"}}, {188, {u"There is no mobile number."}}, {-1, {}}}));
    d.run(u"command:getprop output:read item:2 name:Ann Lee");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{0, {}}, {72, {u"Ann Lee"}}, {-1, {}}}));
    ASSERT_NE(d.contact(), nullptr);

    d.run(u"command:getprop output:read item:29 name:John Smith");
    ASSERT_EQ(d.replies.size(), 4u);
    EXPECT_EQ(d.replies[1], (Reply{202, {u"John Smith"}}));
    EXPECT_EQ(d.replies[2].id, 183);
    // No name now: the current contact is used without a lookup.
    d.run(u"command:getprop output:read item:3");
    EXPECT_EQ(d.replies[1].id, 188);  // the none word of a company that is not set
    d.run(u"command:getprop output:read item:29 name:Ann Lee");
    EXPECT_EQ(d.replies[2], (Reply{37, {u"Work"}}));

    d.run(u"command:getprop output:read item:0");
    ASSERT_GE(d.replies.size(), 3u);
    EXPECT_EQ(d.replies[1], (Reply{72, {u"Ann Lee"}}));
    EXPECT_EQ(d.replies.back(), (Reply{-1, {}}));
}

TEST_F(ContactCommands, NotFoundReplies)
{
    d.run(u"command:getprop output:read item:7 name:Nobody Known");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{70, {u"Nobody Known"}}}));
    EXPECT_EQ(d.contact(), nullptr);
    d.run(u"command:getprop output:read item:7 name:dummy");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{2, {}}}));
    // Item 0 without any name: the empty record stays current, and the next item 0 fails on it too.
    d.run(u"command:getprop output:read item:0");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{175, {}}}));
    ASSERT_NE(d.contact(), nullptr);
    d.run(u"command:getprop output:read item:0");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{175, {}}}));
    d.run(u"command:frobnicate");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{6, {}}}));
}

TEST_F(ContactCommands, SpelledNameChoicesAndPicks)
{
    EXPECT_EQ(d.run(u"command:startspell"), 600);
    EXPECT_EQ(d.run(u"command:stopspell"), 300);
    EXPECT_EQ(d.replies, (std::vector<Reply>{{144, {}}}));
    EXPECT_EQ(d.run(u"command:stopspell", u"qqq"), 300);
    EXPECT_EQ(d.replies, (std::vector<Reply>{{145, {}}}));

    EXPECT_EQ(d.run(u"command:stopspell", u"jo"), 300);
    EXPECT_EQ(d.replies, (std::vector<Reply>{{146, {u"Bob Jones"}}}));
    EXPECT_EQ(d.choices(), 2);
    d.run(u"command:getchoicelist", u"jo");
    EXPECT_EQ(d.replies,
              (std::vector<Reply>{{0, {}}, {147, {}}, {148, {u"1", u"John Robert Smith"}}, {150, {}}, {-1, {}}}));
    d.run(u"command:pick item:2", u"jo");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{152, {u"2"}}}));
    d.run(u"command:pick item:1", u"jo");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{153, {u"John Robert Smith"}}}));
    EXPECT_EQ(std::u16string(d.contact()->GetName()), u"John Robert Smith");

    d.run(u"command:stopspell", u"ry");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{146, {u"Mary Chen"}}}));
    d.run(u"command:getchoicelist", u"ry");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{151, {}}}));
    d.run(u"command:getchoicelist");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{144, {}}}));
}

}  // namespace
