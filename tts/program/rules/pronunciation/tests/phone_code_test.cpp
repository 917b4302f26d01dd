// Phone names to inventory codes: the indexed lookup agrees with a scan of the inventory for every name it
// holds, names outside it have no code, and a name changed in place is looked up anew.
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

// The same buffer holding one name after another (as a rule's string does): each lookup answers for the name
// the buffer holds then, also after a name outside the inventory and when it holds a known name again.
TEST(PhoneCode, ANameChangedAtTheSameAddressIsLookedUpAgain)
{
    char buffer[16];
    for (const char* name : {"s", "t", "s", "no-such", "t", "s"}) {
        std::strcpy(buffer, name);
        const std::string copy(name);
        EXPECT_EQ(phoneCode(buffer), phoneCode(copy.c_str())) << name;
        EXPECT_EQ(phoneCode(buffer) >= 0, std::strcmp(name, "no-such") != 0) << name;
    }
}

}  // namespace
