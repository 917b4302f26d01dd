// Annotation parsing: fields and defaults, blank re-joining, the output setting from the registry.
#include <gtest/gtest.h>

#include <string>

#include "pimdialog/command_info.h"
#include "ce_testing/temp_env.h"

namespace {

constexpr const char* kOptions = "[HKEY_LOCAL_MACHINE\\Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6]\n";

class CommandInfo : public ::testing::Test {
protected:
    ce::test::TempDir dir;
    std::string file = dir.path() + "/registry.txt";
    ce::test::ScopedEnv registryEnv{"CE_REGISTRY", file.c_str()};
    ce::test::ScopedEnv clock{"CE_CLOCK", "2002-03-13T09:30:00"};
};

std::u16string str(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"<none>"); }

TEST_F(CommandInfo, ReadsEveryFieldAndKeepsDefaults)
{
    CCommandInfo c(u"command:get output:read item:1");
    EXPECT_EQ(str(c.m_command), u"get");
    EXPECT_EQ(str(c.m_itemText), u"1");
    EXPECT_EQ(c.m_item, 1);
    EXPECT_EQ(c.m_output, 2);
    EXPECT_EQ(c.m_value, 0);
    EXPECT_EQ(c.m_count, 1);
    EXPECT_EQ(c.m_direction, 0);
    EXPECT_EQ(str(c.m_name), u"<none>");
    // 13 March 2002, 09:30 local.
    EXPECT_NEAR(c.m_date, 37328.0 + 9.5 / 24.0, 1e-6);

    CCommandInfo n(u"command:get output:read item:-2");
    EXPECT_EQ(n.m_item, -2);

    CCommandInfo v(u"command:arrow direction:down count:3 value:-7 options:fast");
    EXPECT_EQ(v.m_direction, 1);
    EXPECT_EQ(v.m_count, 3);
    EXPECT_EQ(v.m_value, -7);
    EXPECT_EQ(str(v.m_options), u"fast");
}

TEST_F(CommandInfo, EmptyOrMissingAnnotationKeepsDefaultsAndDateZero)
{
    for (const char16_t* text : {static_cast<const char16_t*>(nullptr), u""}) {
        CCommandInfo c(text);
        EXPECT_EQ(c.m_command, nullptr);
        EXPECT_EQ(c.m_count, 1);
        EXPECT_EQ(c.m_date, 0.0);
    }
    CCommandInfo noCommand(u"yes");
    EXPECT_EQ(noCommand.m_command, nullptr);
    EXPECT_EQ(str(noCommand.m_text), u"yes");
}

TEST_F(CommandInfo, ValuesRunToTheNextKeyedToken)
{
    CCommandInfo two(u"command:call name:Ann Lee item:home");
    EXPECT_EQ(str(two.m_name), u"Ann Lee");
    EXPECT_EQ(str(two.m_command), u"call");
    EXPECT_EQ(str(two.m_itemText), u"home");
    EXPECT_EQ(two.m_item, 0);

    CCommandInfo doubled(u"command:call name:Ann  Lee item:home");
    EXPECT_EQ(str(doubled.m_name), u"Ann");

    // A key inside another value is still found there.
    CCommandInfo inside(u"command:call name:Smitem:3");
    EXPECT_EQ(inside.m_item, 3);

    // A first token without a colon belongs to no value.
    CCommandInfo first(u"please command:enter");
    EXPECT_EQ(str(first.m_command), u"enter");
    EXPECT_EQ(first.m_text[6], 0);
}

TEST_F(CommandInfo, OutputAndDirectionWords)
{
    struct Case {
        const char16_t* text;
        std::int32_t output;
        std::int32_t direction;
    };
    const Case cases[] = {
        {u"command:x output:show", 1, 0},     {u"command:x output:read", 2, 0},
        {u"command:x output:both", 3, 0},     {u"command:x direction:left", 0, 2},
        {u"command:x direction:right", 0, 3}, {u"command:x direction:sideways", 0, 0},
        {u"command:x direction:up", 0, 0},
    };
    for (const Case& c : cases) {
        CCommandInfo info(c.text);
        EXPECT_EQ(info.m_output, c.output) << std::string(c.text, c.text + 12);
        EXPECT_EQ(info.m_direction, c.direction);
    }
}

TEST_F(CommandInfo, EmptyOutputFollowsTheResponseSetting)
{
    CCommandInfo none(u"command:x output:");
    EXPECT_EQ(none.m_output, 1);  // setting missing: 0
    dir.write("registry.txt", std::string(kOptions) + "\"RespSetting\"=\"2\"\n");
    CCommandInfo both(u"command:x output: item:1");
    EXPECT_EQ(both.m_output, 3);
}

}  // namespace
