// Baseform records from word-list files: good records are read, and every way a record can point outside
// itself or lack a terminator is refused.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/baseform_record.h"

namespace {

// Low byte first, so the magic 0x4642 is stored as 0x42, 0x46.
void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, static_cast<uint16_t>(v));
    put16(out, static_cast<uint16_t>(v >> 16));
}
// Overwrites four bytes in place, low byte first; the record must already reach past at + 3.
void set32(std::vector<uint8_t>& r, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k) r[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
}

// Two baseforms {3, 4} and {5} for model letter 't'.
std::vector<uint8_t> goodRecord()
{
    // Bytes 0 to 11 are the header, with N at 4 and L at 8; the offsets sit at 12 and 16 and the
    // strings start at 20. L is 8 bytes of offsets plus 10 of strings, 30 bytes in all. The second
    // offset is 6 because {3, 4} and its terminator take three 16-bit units.
    std::vector<uint8_t> r = {0x42, 0x46, 't', 0};
    put32(r, 2);
    put32(r, 8 + 10);
    put32(r, 0);
    put32(r, 6);
    for (uint16_t v : {3, 4, 0xFFFF, 5, 0xFFFF}) put16(r, v);
    return r;
}

}  // namespace

TEST(BaseformRecord, GoodRecordsAreRead)
{
    const std::vector<uint8_t> r = goodRecord();
    EseBaseformRecord out;
    // The record holds 't' and the caller passes 'T': the letter's case does not matter.
    ASSERT_EQ(eseReadBaseformRecord(r.data(), static_cast<uint32_t>(r.size()), 'T', &out), 0);
    EXPECT_EQ(out.form, 0);
    // The terminator stays in each baseform, where 0xFFFF reads as -1.
    EXPECT_EQ(out.baseforms, (std::vector<std::vector<int16_t>>{{3, 4, -1}, {5, -1}}));
    // A longer buffer is fine: the record's own length counts.
    std::vector<uint8_t> padded = r;
    padded.resize(r.size() + 8, 0xEE);
    ASSERT_EQ(eseReadBaseformRecord(padded.data(), static_cast<uint32_t>(padded.size()), 't', &out), 0);
    EXPECT_EQ(out.baseforms.size(), 2u);

    std::vector<uint8_t> text = {0x42, 0x46, 't', 1};
    put32(text, 0);
    // L counts the terminating NUL, which the text handed out leaves out.
    put32(text, 4);
    text.insert(text.end(), {'a', ' ', 'b', 0});
    ASSERT_EQ(eseReadBaseformRecord(text.data(), static_cast<uint32_t>(text.size()), 't', &out), 0);
    EXPECT_EQ(out.form, 1);
    EXPECT_EQ(out.text, "a b");
}

TEST(BaseformRecord, BadRecordsAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // Each case spoils one property of the 30-byte record. In 32 bits, 0x40000001 offsets of 4
    // bytes wrap to 4, and 12 + 0xFFFFFFF8 wraps to 4, so sums that overflow would let both
    // through. L = 19 asks for 31 bytes; L = 16 ends the record just before the last terminator.
    // Offset 10 is the first byte after the strings.
    const Case cases[] = {
        {"shorter than its header", [](std::vector<uint8_t>& r) { r.resize(11); }},
        {"another magic", [](std::vector<uint8_t>& r) { r[1] = 'G'; }},
        {"another model letter", [](std::vector<uint8_t>& r) { r[2] = 'e'; }},
        {"unknown form", [](std::vector<uint8_t>& r) { r[3] = 2; }},
        {"no baseform", [](std::vector<uint8_t>& r) { set32(r, 4, 0); }},
        {"offset table longer than the record", [](std::vector<uint8_t>& r) { set32(r, 4, 0x40000001); }},
        {"length beyond the buffer", [](std::vector<uint8_t>& r) { set32(r, 8, 19); }},
        {"length wrapping past the end", [](std::vector<uint8_t>& r) { set32(r, 8, 0xFFFFFFF8); }},
        {"offset outside the strings", [](std::vector<uint8_t>& r) { set32(r, 16, 10); }},
        {"odd offset", [](std::vector<uint8_t>& r) { set32(r, 16, 1); }},
        {"last string without its terminator", [](std::vector<uint8_t>& r) { r[r.size() - 1] = 0; }},
        {"terminator cut off by the length", [](std::vector<uint8_t>& r) { set32(r, 8, 16); }},
        {"phone that reads as negative", [](std::vector<uint8_t>& r) { r[r.size() - 3] = 0x80; }},
        {"text without its terminator",
         [](std::vector<uint8_t>& r) {
             // Filling everything after the header leaves no zero byte for the text to end on.
             r[3] = 1;
             std::fill(r.begin() + 12, r.end(), 'a');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> r = goodRecord();
        c.spoil(r);
        EseBaseformRecord out;
        // A value no record yields, so any write to the output on a refused record shows up.
        out.form = 9;
        EXPECT_EQ(eseReadBaseformRecord(r.data(), static_cast<uint32_t>(r.size()), 't', &out), 71);
        EXPECT_EQ(out.form, 9);  // nothing handed out
    }
    EseBaseformRecord out;
    // Size 12 is a full header's length, so the size alone does not explain this refusal.
    EXPECT_EQ(eseReadBaseformRecord(nullptr, 12, 't', &out), 71);
}
