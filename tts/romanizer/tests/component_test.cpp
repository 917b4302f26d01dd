// RomanizerComponent: reference counting, options, error texts and the reserved slots.
#include "tts/romanizer/romanizer_component.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "params.h"
#include "rom_trace.h"

namespace {

// A component as the factory hands it out: one reference.
RomanizerComponent* make()
{
    // A new component starts with a count of 0, so this call takes the single reference that the
    // tests using make() give back with their final release().
    RomanizerComponent* raw = new RomanizerComponent("/opt/quintara/");
    RomanizerComponent* c = nullptr;
    EXPECT_EQ(raw->queryInterface(1, &c), 1);
    return c;
}

TEST(RomanizerComponent, ReferenceCounting)
{
    RomanizerComponent* raw = new RomanizerComponent("x");
    EXPECT_EQ(raw->referenceCount(), 0u);
    // Starting from a non-null pointer shows that a refused interface id clears the output instead
    // of leaving it untouched.
    RomanizerComponent* out = raw;
    EXPECT_EQ(raw->queryInterface(3, &out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(raw->queryInterface(1, &out), 1);
    EXPECT_EQ(out, raw);
    EXPECT_EQ(raw->referenceCount(), 1u);
    // Id 2 is accepted too and takes its own reference: the count goes from 1 to 2 here, and
    // addRef() then returns the new count, 3.
    EXPECT_EQ(raw->queryInterface(2, &out), 1);
    EXPECT_EQ(raw->addRef(), 3u);
    EXPECT_EQ(raw->release(), 2u);
    EXPECT_EQ(raw->release(), 1u);
    EXPECT_EQ(raw->release(), 0u);  // destroyed (the sanitizer build checks nothing leaks or is reused)
}

TEST(RomanizerComponent, Options)
{
    RomanizerComponent* c = make();
    // The rows share one component, so their order matters. For options 2 and 14 a successful set
    // returns the previous value: 0x60101 from the second row survives the refused 0x60100 and
    // comes back as the result of the fourth. Option 3 differs, returning 0 on success and -6 for
    // a bad value, which leaves the 1 in place.
    struct Case {
        const char* name;
        int option, value, result, readBack;
    } cases[] = {
        {"code set 0 is the default", 2, 0, 0x60001, 0x60001},
        {"code set zhuyin", 2, 0x60101, 0x60001, 0x60101},
        {"unknown code set refused", 2, 0x60100, 0, 0x60101},
        {"code set back", 2, 0x60801, 0x60101, 0x60801},
        {"option 0 out of range stores 0", 0, 7, 0, 0},
        {"option 1 out of range stores 1", 1, 5, 0, -1},
        {"option 3 bad value", 3, 2, -6, 1},
        {"option 3 off", 3, 0, 0, 0},
        {"option 14", 14, 9, 0, 9},
        {"option 14 again", 14, 4, 9, 4},
        {"option 15", 15, 1, 0, 1},
        {"option 4", 4, 1, 0, -1},
        {"unknown option", 99, 1, 0, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(c->setOption(k.option, k.value), k.result);
        EXPECT_EQ(c->getOption(k.option), k.readBack);
    }
    // getOption(1) answers -1, so the stored value shows only in what the next set returns.
    EXPECT_EQ(c->setOption(1, 0), 1);  // previous value was the clamped 1
    // getOption 0 reports the annotation mode of the latest text, not the stored option.
    EXPECT_EQ(c->setOption(0, 2), 0);
    EXPECT_EQ(c->getOption(0), 0);
    // The text's mode, 3, differs from the stored option, 2, so the value read next can only come
    // from the text.
    EXPECT_EQ(c->addText("abc", 3, 3), 1);
    EXPECT_EQ(c->getOption(0), 3);
    c->release();
}

TEST(RomanizerComponent, ErrorTexts)
{
    RomanizerComponent* c = make();
    // The error text is appended, so the buffer must already hold a terminated string.
    char buf[64] = "> ";
    EXPECT_STREQ(c->getErrorText(buf), "> No Error");
    c->params()->setError(2);
    std::strcpy(buf, "");
    EXPECT_STREQ(c->getErrorText(buf), "Dictionary file not found.");
    // Flags accumulate: 2 and 16 together give 18, and for that combination nothing is appended.
    c->params()->setError(16);
    std::strcpy(buf, "kept");
    EXPECT_STREQ(c->getErrorText(buf), "kept");
    EXPECT_EQ(c->getErrorFlags(), 18u);
    c->clearError();
    EXPECT_EQ(c->getErrorFlags(), 0u);
    EXPECT_STREQ(romErrorText(1), "Dynamic memory allocation failed.");
    EXPECT_STREQ(romErrorText(32), "Error Unicode conversion.");
    EXPECT_EQ(romErrorText(3), nullptr);
    c->release();
}

TEST(RomanizerComponent, ReservedSlotsAndEmptyPieces)
{
    RomanizerComponent* c = make();
    EXPECT_EQ(c->reserved12(), 1);
    EXPECT_EQ(c->reserved13(), 1);
    EXPECT_EQ(c->reserved14(), 1);
    EXPECT_EQ(c->reserved28(1, 2, 3), 1);
    // The preset 7 proves that the call itself writes the 0.
    std::uintptr_t out = 7;
    EXPECT_EQ(c->reserved29(1, &out), 1);
    EXPECT_EQ(out, 0u);
    out = 7;
    EXPECT_EQ(c->reserved30(1, &out), 1);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(c->insertText("abc", 0), 1);
    EXPECT_EQ(c->insertText(nullptr, 3), 1);
    char* text = nullptr;
    EXPECT_EQ(c->processSentence(&text, 0), kRomNothing);
    // A text recorded while the code set is unknown is refused.
    c->params()->m_nCodeSet = 0x12345;
    // The field was set directly because setOption() keeps the old code set when given an unknown
    // one.
    EXPECT_EQ(c->addText("abc", 3, 0), 0);
    c->release();
}

TEST(RomanizerComponent, UnicodeConversionThroughTheTable)
{
    RomanizerComponent* c = make();
    char* mb = nullptr;
    EXPECT_EQ(c->unicodeToMultibyte(u"\u4E00a", &mb), 0);
    // The literal is split so that the letter a is not read as another hex digit of the \x40
    // escape.
    EXPECT_STREQ(mb,
                 "\xA4\x40"
                 "a");
    char16_t* u = nullptr;
    EXPECT_EQ(c->multibyteToUnicode("\xA4\x40", &u), 0);
    EXPECT_EQ(std::u16string(u), u"\u4E00");
    c->release();
}

TEST(RomTrace, BannersOnlyForAFileThatExists)
{
    char dir[] = "/tmp/romtraceXXXXXX";
    // mkdtemp() fills in the X's in place, so the path must be a writable array.
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string missing = std::string(dir) + "/none.dbg";
    tts::romanizer::romTraceStart(missing.c_str());
    EXPECT_FALSE(tts::romanizer::romTraceEnabled());
    tts::romanizer::romTrace("not written");
    tts::romanizer::romTraceStop();
    EXPECT_EQ(std::fopen(missing.c_str(), "r"), nullptr);

    std::string present = std::string(dir) + "/rom.dbg";
    std::FILE* f = std::fopen(present.c_str(), "w");
    std::fputs("stale\n", f);
    std::fclose(f);
    // Starting on an existing file discards its contents, so "stale" is absent from the text
    // compared below.
    tts::romanizer::romTraceStart(present.c_str());
    EXPECT_TRUE(tts::romanizer::romTraceEnabled());
    tts::romanizer::romTrace("value %d", 5);
    // A null format is logged as a fixed line of its own.
    tts::romanizer::romTrace(nullptr);
    tts::romanizer::romTraceStop();
    f = std::fopen(present.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[512] = {0};
    std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n),
              "---------------- START ------------------\nvalue 5\nNULL FORMAT STRING\n"
              "----------------  END  ------------------\n");
    // rmdir() removes only an empty directory, so the file goes first.
    std::remove(present.c_str());
    rmdir(dir);
}

}  // namespace
