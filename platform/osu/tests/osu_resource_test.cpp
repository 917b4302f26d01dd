// String resources from a test resource library in both string types, a library without the export, and
// library loading.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "osu/osu_resource.h"

namespace {

// Checks loading strings in UTF-16 and 8-bit form, and what happens when a string, an export or a
// library is missing. The fixture loads the test library for each test and frees it afterwards;
// its load helper marks the buffer before each call, so tests can see which bytes were written.
// Results are one 64-bit number with the string type in the upper half and the byte length in the
// lower. Two further tests manage the library themselves, because they free it midway or need
// none.
constexpr std::uint32_t kType8 = 0;

class OsuStrings : public ::testing::Test {
protected:
    void SetUp() override
    {
        library = OsuLoadLibrary(u"osutestres.dll");
        if (!library) {
            GTEST_SKIP() << "the test resource library osutestres.dll is not built (tests/resources.cmake)";
        }
    }
    void TearDown() override
    {
        // TearDown also runs after a skip in SetUp, when there is no library to free.
        if (library) {
            EXPECT_TRUE(OsuFreeLibrary(library));
        }
    }
    HMODULE library = nullptr;
    unsigned char buffer[64];

    // A test may pass fewer bytes than the buffer has; the 0xAB marks past that limit then show
    // whether the call wrote too far.
    std::uint64_t load(std::uint32_t id, std::uint32_t* type, std::uint32_t bytes = sizeof(buffer))
    {
        std::memset(buffer, 0xAB, sizeof buffer);
        return OsuLoadString(library, id, type, buffer, bytes);
    }
    std::u16string wide() const { return reinterpret_cast<const char16_t*>(buffer); }
    std::string narrow() const { return reinterpret_cast<const char*>(buffer); }
};

std::uint32_t typeOf(std::uint64_t r) { return static_cast<std::uint32_t>(r >> 32); }
// The cast keeps the lower 32 bits: the length in bytes, including the terminator when there is
// text.
std::uint32_t lengthOf(std::uint64_t r) { return static_cast<std::uint32_t>(r); }

TEST_F(OsuStrings, Utf16StringAsUtf16)
{
    std::uint32_t type = kOsuStringDefault;
    std::uint64_t r = load(1, &type);
    EXPECT_EQ(typeOf(r), 1u);
    EXPECT_EQ(lengthOf(r), 12u);  // five characters and the terminator
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(wide(), u"Hello");
    r = load(1, nullptr);  // no type word: UTF-16 too
    EXPECT_EQ(r, (std::uint64_t{1} << 32) | 12);
}

TEST_F(OsuStrings, Utf16StringAsEightBit)
{
    std::uint32_t type = kType8;
    std::uint64_t r = load(1, &type);
    EXPECT_EQ(typeOf(r), 0u);
    EXPECT_EQ(lengthOf(r), 6u);
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(narrow(), "Hello");
    // The type word is both request and answer, so it is set again before each call.
    type = kType8;
    r = load(3, &type);
    EXPECT_EQ(narrow(),
              "Stra\xdf"
              "e \x80"
              "5");  // sharp s and the euro sign in code page 1252
    EXPECT_EQ(lengthOf(r), 10u);  // nine characters and the terminator
    type = kType8;
    // Each of the two characters becomes one question mark.
    r = load(4, &type);
    EXPECT_EQ(narrow(), "??");  // not in the code page
}

TEST_F(OsuStrings, EightBitStringBothWays)
{
    std::uint32_t type = kOsuStringDefault;
    std::uint64_t r = load(2, &type);
    EXPECT_EQ(typeOf(r), 1u);
    // Widening turns the five stored bytes into five UTF-16 units, and the terminator makes it (5
    // + 1) * 2 = 12.
    EXPECT_EQ(lengthOf(r), 12u);
    EXPECT_EQ(wide(), u"Gr\u00fc\u00dfe");
    type = kType8;
    r = load(2, &type);
    EXPECT_EQ(typeOf(r), 0u);
    EXPECT_EQ(lengthOf(r), 6u);
    EXPECT_EQ(narrow(),
              "Gr\xfc\xdf"
              "e");
}

TEST_F(OsuStrings, AsStoredKeepsTheLibraryType)
{
    std::uint32_t type = 0;
    std::uint64_t r = OsuGetTtsString(library, 5, &type, buffer, sizeof buffer);
    EXPECT_EQ(type, 0u);
    // Type 0 leaves the upper half empty, so the whole result is the length: 20 characters and the
    // terminator.
    EXPECT_EQ(r, 21u);
    EXPECT_EQ(narrow(), "plain eight-bit text");
    // The type word still holds 0 from the previous call but comes back as 1, so here it does not
    // ask for a conversion.
    r = OsuGetTtsString(library, 1, &type, buffer, sizeof buffer);
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(lengthOf(r), 12u);
    std::uint32_t asStored = kOsuStringAsStored;
    r = load(2, &asStored);
    EXPECT_EQ(asStored, 0u);
    EXPECT_EQ(typeOf(r), 0u);
}

TEST_F(OsuStrings, MissingStringGivesZeroWithTheLibraryType)
{
    std::uint32_t type = kOsuStringDefault;
    std::uint64_t r = load(999, &type);
    EXPECT_EQ(lengthOf(r), 0u);
    EXPECT_EQ(buffer[0], 0);  // the whole buffer is cleared
    EXPECT_EQ(buffer[sizeof buffer - 1], 0);
    type = kType8;
    r = load(6, &type);  // empty text
    EXPECT_EQ(lengthOf(r), 0u);
    // 8-bit text was requested, yet type 1 comes back because there was nothing to convert.
    EXPECT_EQ(typeOf(r), 1u);
}

TEST_F(OsuStrings, ConversionStaysInsideTheBuffer)
{
    std::uint32_t type = kOsuStringDefault;
    // Ten bytes hold five UTF-16 units, one of which is kept for the terminator.
    std::uint64_t r = load(5, &type, 10);  // 8-bit text of 20 characters into 10 bytes of UTF-16
    EXPECT_EQ(lengthOf(r), 10u);  // four characters and the terminator
    EXPECT_EQ(wide(), u"plai");
    EXPECT_EQ(buffer[10], 0xAB);  // nothing written beyond the buffer
    type = kType8;
    // The limit applies before conversion: 4 bytes take "S" and a terminator in UTF-16, which
    // become 2 bytes in 8-bit form.
    r = load(3, &type, 4);
    EXPECT_EQ(narrow(), "S");  // the library fits one UTF-16 character into the 4 bytes
    EXPECT_EQ(lengthOf(r), 2u);
    EXPECT_EQ(buffer[4], 0xAB);
}

TEST_F(OsuStrings, SwitchingLibrariesLooksTheExportUpAgain)
{
    HMODULE other = OsuLoadLibrary(u"osutestnoexp.dll");
    ASSERT_NE(other, nullptr);
    std::uint32_t type = kType8;
    std::memset(buffer, 0xAB, sizeof buffer);
    std::uint64_t r = OsuLoadString(other, 1, &type, buffer, sizeof buffer);
    EXPECT_EQ(r, std::uint64_t{1} << 32);  // type 1, length 0
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(buffer[0], 0);
    // This shows that the library loaded and its exports can be found, so the empty result above
    // comes from the missing "LoadString".
    EXPECT_NE(OsuGetProcAddress(other, u"GetVersionNumber"), nullptr);
    EXPECT_EQ(OsuGetProcAddress(other, u"LoadString"), nullptr);
    // Back to the first library: the failed lookup for the other one must not stick.
    r = load(1, nullptr);
    EXPECT_EQ(lengthOf(r), 12u);
    EXPECT_TRUE(OsuFreeLibrary(other));
}

TEST(OsuLibraries, FreedLibraryIsNotCalledThroughTheCache)
{
    HMODULE library = OsuLoadLibrary(u"osutestres.dll");
    if (!library) {
        GTEST_SKIP() << "the test resource library osutestres.dll is not built (tests/resources.cmake)";
    }
    unsigned char buffer[16];
    // This first load puts the export in the cache, without which the call after the free would
    // prove nothing.
    ASSERT_EQ(static_cast<std::uint32_t>(OsuLoadString(library, 1, nullptr, buffer, sizeof buffer)), 12u);
    ASSERT_TRUE(OsuFreeLibrary(library));
    // The library is gone: its cached export must not be called again.
    EXPECT_EQ(OsuLoadString(library, 1, nullptr, buffer, sizeof buffer), std::uint64_t{1} << 32);
    EXPECT_EQ(buffer[0], 0);
}

TEST(OsuLibraries, MissingLibraryAndModule)
{
    EXPECT_EQ(OsuLoadLibrary(u"nosuchlibrary.dll"), nullptr);
    // Read directly after the failed load, before another call can replace the error code.
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    unsigned char buffer[8] = {1, 2, 3};
    std::uint32_t type = 0;
    EXPECT_EQ(OsuLoadString(nullptr, 1, &type, buffer, sizeof buffer), std::uint64_t{1} << 32);
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_FALSE(OsuFreeLibrary(nullptr));
}

}  // namespace
