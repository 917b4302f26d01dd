// Capped reading of a stream (counted on the bytes read, whatever the stream says of its size) and the UTF-8
// check of tool input.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ce/text_input.h"

namespace {

// A stream holding `text`, read back from the start.
std::FILE* streamOf(const std::string& text)
{
    // The temporary file vanishes when the caller closes the stream; null is passed on for the
    // caller to check.
    std::FILE* f = std::tmpfile();
    if (f) {
        std::fwrite(text.data(), 1, text.size(), f);
        // A stream that was just written must be repositioned before it is read.
        std::rewind(f);
    }
    return f;
}

TEST(TextInput, ReadsUpToTheLimitAndRefusesOneByteMore)
{
    struct Case {
        std::size_t size, limit;
        ce::ReadStatus expected;
    };
    // 65536 is also the chunk size of readAtMost. At that limit the first read fills the chunk and
    // leaves no room, so a second read of one byte decides: nothing there is ok, a byte there is
    // tooLong.
    for (const Case& c :
         {Case{0, 10, ce::ReadStatus::ok}, Case{10, 10, ce::ReadStatus::ok}, Case{11, 10, ce::ReadStatus::tooLong},
          Case{200000, 65536, ce::ReadStatus::tooLong}, Case{65536, 65536, ce::ReadStatus::ok},
          Case{65537, 65536, ce::ReadStatus::tooLong}, Case{150000, 200000, ce::ReadStatus::ok}}) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, limit " + std::to_string(c.limit));
        std::string text(c.size, 'x');
        // Changing letters among the x's make chunks joined in the wrong order show up in the
        // comparison.
        for (std::size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
        std::FILE* f = streamOf(text);
        ASSERT_NE(f, nullptr);
        // Old content must be gone afterwards, even when the stream is empty.
        std::string out = "old";
        EXPECT_EQ(ce::readAtMost(f, c.limit, out), c.expected);
        // A text that is too long still leaves its first `limit` bytes in the output; a shorter
        // one is there whole.
        EXPECT_EQ(out, text.substr(0, c.limit));
        std::fclose(f);
    }
}

TEST(TextInput, AnEndlessDeviceStopsAtTheLimit)
{
    // This device never reports an end, so only the count of bytes read can stop the loop.
    std::FILE* f = std::fopen("/dev/zero", "rb");
    ASSERT_NE(f, nullptr);
    std::string out;
    EXPECT_EQ(ce::readAtMost(f, 100000, out), ce::ReadStatus::tooLong);
    EXPECT_EQ(out.size(), 100000u);
    std::fclose(f);
}

TEST(TextInput, FirstBadTextByte)
{
    struct Case {
        const char* name;
        // A std::string with an explicit length keeps the NUL case whole; a plain char pointer
        // would end at the NUL.
        std::string text;
        std::size_t expected;
    };
    const std::size_t none = std::string::npos;
    const Case cases[] = {
        // Sound text.
        {"empty", "", none},
        {"ASCII", "hello world", none},
        {"two-byte", "caf\xC3\xA9", none},
        {"three-byte", "\xE4\xBD\xA0\xE5\xA5\xBD", none},
        {"four-byte", "\xF0\x9F\x98\x80!", none},
        {"last before the surrogates", "\xED\x9F\xBF", none},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", none},
        // Refused, at the offset of the character's first byte.
        {"NUL", std::string("ab\0c", 4), 2},
        {"stray continuation", "a\x80", 1},
        {"C0 lead byte", "\xC0\xAF", 0},
        {"overlong three-byte", "xx\xE0\x80\xAF", 2},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0},
        {"high surrogate", "ok\xED\xA0\x80", 2},
        {"low surrogate", "\xED\xBF\xBF", 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"F5 lead byte", "\xF5\x80\x80\x80", 0},
        {"cut at the end", "abc\xE4\xBD", 3},
        {"cut by ASCII",
         "\xC3"
         "a",
         0},
        {"FF byte", "\xFF", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // NUL is valid UTF-8 to the decoder, and firstBadTextByte refuses it by a test of its own;
        // the other refusals come from the decoder's valid flag.
        EXPECT_EQ(ce::firstBadTextByte(c.text), c.expected);
    }
}

}  // namespace
