// Text headers of init-data resources and vocabulary-set images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "api/resource_header.h"

namespace {

struct Name {
    char* text = nullptr;
    ~Name() { std::free(text); }
};

}  // namespace

TEST(ImpCheckImageHeader, AcceptsResourceHeaderAndKeepsItsName)
{
    const std::string header = "12 RESDSP tmodel 1.4";
    Name name;
    const uint8_t* body = nullptr;
    ASSERT_EQ(imp_check_image_header(header.c_str(), "RESDSP", &name.text, &body), 0);
    EXPECT_STREQ(name.text, "tmodel");
    EXPECT_EQ(body, reinterpret_cast<const uint8_t*>(header.c_str()) + 12);
}

TEST(ImpCheckImageHeader, RefusesBadHeaders)
{
    struct Case {
        const char* name;
        const char* header;
        const char* tag;
        int32_t rc;
    } cases[] = {
        {"other version", "12 RESDSP tmodel 1.5", "RESDSP", kImpBadVersion},
        {"no version", "12 RESDSP tmodel", "RESDSP", kImpBadVersion},
        {"length above 100", "101 RESDSP tmodel 1.4", "RESDSP", kImpMalformed},
        {"length not a number", "x RESDSP tmodel 1.4", "RESDSP", kImpMalformed},
        {"other tag", "12 RESSD_ tmodel 1.4", "RESDSP", kImpMalformed},
        {"no tag", "12", "RESDSP", kImpMalformed},
        {"no name", "12 RESDSP", "RESDSP", kImpMalformed},
        {"empty", "", "RESDSP", kImpMalformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Name name;
        EXPECT_EQ(imp_check_image_header(c.header, c.tag, &name.text, nullptr), c.rc);
    }
    Name name;
    EXPECT_EQ(imp_check_image_header(nullptr, "RESDSP", &name.text, nullptr), kImpMalformed);
}

TEST(ImpCheckImageHeader, ImageNeedsTheHeldNameIgnoringCase)
{
    Name name;
    EXPECT_EQ(imp_check_image_header("20 FSG TModel 1.4 x S", "FSG", &name.text, nullptr), kImpMalformed);
    name.text = static_cast<char*>(std::malloc(8));
    std::strcpy(name.text, "tmodel");
    const uint8_t* body = nullptr;
    // The header claims 30 bytes: the image holds them, so the body starts inside it.
    const char image[40] = "30 FSG TMODEL 1.4 x S";
    EXPECT_EQ(imp_check_image_header(image, "FSG", &name.text, &body), 0);
    EXPECT_EQ(body, reinterpret_cast<const uint8_t*>(image) + 30);
    EXPECT_STREQ(name.text, "tmodel");
    EXPECT_EQ(imp_check_image_header("30 FSG tother 1.4 x S", "FSG", &name.text, nullptr), kImpNameDiffers);
}

TEST(ImpCheckImageHeader, TokensAreSeparatedByBlanksAndTabsOnly)
{
    Name name;
    EXPECT_EQ(imp_check_image_header("12\tRESDSP \t tmodel\t1.4", "RESDSP", &name.text, nullptr), 0);
    EXPECT_STREQ(name.text, "tmodel");
    // A line break is part of the token it follows: the version token is then not "1.4".
    EXPECT_EQ(imp_check_image_header("12 RESDSP tmodel 1.4\r\nbody", "RESDSP", &name.text, nullptr), kImpBadVersion);
}

TEST(ImpCheckImageHeader, LooksOnlyAtTheFirstHundredCharacters)
{
    std::string header = "12 RESDSP tmodel";
    header += std::string(100 - header.size(), ' ');
    header += "1.4";
    Name name;
    EXPECT_EQ(imp_check_image_header(header.c_str(), "RESDSP", &name.text, nullptr), kImpBadVersion);
}

TEST(ImpGetImageCharset, SixthTokenGivesTheStringType)
{
    struct Case {
        const char* header;
        int32_t rc;
        int32_t type;
    } cases[] = {
        {"30 FSG tm 1.4 x Multi", 0, 2},        {"30 FSG tm 1.4 x UTF16", 0, 1},
        {"30 FSG tm 1.4 x multi", 0, 0},        {"30 FSG tm 1.4 x S", 0, 0},
        {"30 FSG tm 1.4 x", kImpMalformed, -1}, {"30 FSG tm 1.3 x M", kImpBadVersion, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        int32_t type = -1;
        EXPECT_EQ(imp_get_image_charset(c.header, "FSG", &type), c.rc);
        EXPECT_EQ(type, c.type);
    }
}

TEST(ImpStricmp, IgnoresAsciiCaseOnly)
{
    EXPECT_EQ(imp_stricmp("Tmodel", "tMODEL"), 0);
    EXPECT_NE(imp_stricmp("tmodel", "tmode"), 0);
    EXPECT_LT(imp_stricmp("a", "B"), 0);
}
