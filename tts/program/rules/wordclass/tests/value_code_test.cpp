// Value codes by name: the same name found through any address, a changed name at a remembered address, the
// same address asked for another field, and names a field lacks.
#include <gtest/gtest.h>

#include <cstring>

#include "phrase_rules.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

TEST(ValueCode, FoundByTheNameNotByItsAddress)
{
    const std::int32_t question = valueCode(kIntonPhr, field::inton_phr::type, "wh?");
    const std::int32_t comma = valueCode(kIntonPhr, field::inton_phr::type, ",");
    ASSERT_GE(question, 0);
    ASSERT_GE(comma, 0);
    ASSERT_NE(question, comma);
    const std::int32_t upper = valueCode(kInp, field::inp::letcase, "upper");
    ASSERT_GE(upper, 0);

    char name[8];
    struct Case {
        std::uint32_t stream, field;
        const char* text;
        std::int32_t code;
    };
    const Case cases[] = {
        {kIntonPhr, field::inton_phr::type, "wh?", question},
        {kIntonPhr, field::inton_phr::type, ",", comma},  // the same address, another name
        {kIntonPhr, field::inton_phr::type, "wh?", question},
        {kInp, field::inp::letcase, "upper", upper},  // the same address, another field
        {kIntonPhr, field::inton_phr::type, "upper", -1},  // a name of another field
        {kIntonPhr, field::inton_phr::type, "wh", -1},
        {kIntonPhr, field::inton_phr::type, "", -1},
        {kIntonPhr, field::inton_phr::type, "wh?", question},
    };
    for (const Case& c : cases) {
        std::strcpy(name, c.text);
        EXPECT_EQ(valueCode(c.stream, c.field, name), c.code) << c.text;
    }
}

}  // namespace
