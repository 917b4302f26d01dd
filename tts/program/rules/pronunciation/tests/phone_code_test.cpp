// Phone names to inventory codes: the indexed lookup agrees with a scan of the inventory for every name it
// holds, and names outside it have no code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "letter_rules.h"
#include "tts/program/rule_data.h"

namespace {

using tts::program::kPhoneValueNames;
using tts::program::pron::phoneCode;

TEST(PhoneCode, EveryInventoryNameHasItsLowestCode)
{
    int named = 0;
    for (int c = 0; c < 256; ++c) {
        const char* name = kPhoneValueNames[c];
        if (!name) continue;
        ++named;
        int first = 0;
        while (!kPhoneValueNames[first] || std::strcmp(kPhoneValueNames[first], name) != 0) ++first;
        EXPECT_EQ(phoneCode(name), first) << name;
    }
    EXPECT_GT(named, 50);
}

TEST(PhoneCode, NamesOutsideTheInventoryHaveNone)
{
    ASSERT_GE(phoneCode("s"), 0);
    for (const char* name : {"", "no-such-phone", "s ", " s", "ss"})
        EXPECT_EQ(phoneCode(name), -1) << '"' << name << '"';
    // A prefix or an extension of a real name is not that name.
    const std::string longer = std::string(kPhoneValueNames[phoneCode("s")]) + "x";
    EXPECT_EQ(phoneCode(longer.c_str()), -1);
}

}  // namespace
