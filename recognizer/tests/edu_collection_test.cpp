// Data collections: loading, header checks and block lookup.
#include <gtest/gtest.h>

#include <cstring>

#include "recognizer/edu.h"
#include "support/data_writer.h"

using namespace reco_test;

namespace {

// Exercises reading a collection from disk and finding blocks in its bytes once they are in
// memory. The load tests write images built by makeCollection to temporary files and read them
// back, while the lookup and completeness tests work on the bytes directly. The size argument of
// eduLoadCollection goes both ways: with a null buffer it only receives the file's size, and with
// a buffer it carries the capacity in and the loaded size out, so load sets it from the buffer
// before each call.
uint32_t load(const std::string& path, Bytes& buffer, uint32_t& size)
{
    size = static_cast<uint32_t>(buffer.size());
    return eduLoadCollection(path.c_str(), buffer.data(), &size);
}

}  // namespace

TEST(EduLoadCollection, ReadsWholeFileAndReportsItsSize)
{
    const Bytes file = makeCollection({{7, {1, 2, 3, 4, 5}}, {9, {6, 7, 8, 9, 10, 11, 12, 13}}});
    const std::string path = writeTempFile("whole.col", file);
    uint32_t size = 0;
    ASSERT_EQ(eduLoadCollection(path.c_str(), nullptr, &size), EDU_RC_OK);
    EXPECT_EQ(size, file.size());
    // Ten spare bytes make the capacity differ from the file size, so the check after loading
    // proves that size was rewritten: 58 goes in and 48 comes back.
    Bytes buffer(size + 10, 0xAA);
    ASSERT_EQ(load(path, buffer, size), EDU_RC_OK);
    EXPECT_EQ(size, file.size());
    EXPECT_EQ(0, std::memcmp(buffer.data(), file.data(), file.size()));
}

TEST(EduLoadCollection, RefusesBadFiles)
{
    const Bytes good = makeCollection({{1, {1, 2}}});
    // Each case spoils one header property of an otherwise good image, so the expected code can
    // come from that property alone.
    Bytes badSignature = good;
    badSignature[1] = 'Y';
    struct Case {
        const char* name;
        Bytes file;
        uint32_t rc;
    } cases[] = {
        {"version 1.1", makeCollection({{1, {1, 2}}}, 1, 1), EDU_RC_BAD_VERSION},
        {"version 2.0", makeCollection({{1, {1, 2}}}, 2, 0), EDU_RC_BAD_VERSION},
        {"type 0", makeCollection({{1, {1, 2}}}, 1, 0, 0), EDU_RC_BAD_TYPE},
        {"type 5", makeCollection({{1, {1, 2}}}, 1, 0, 5), EDU_RC_BAD_TYPE},
        {"signature", badSignature, EDU_RC_BAD_HEADER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeTempFile("bad.col", c.file);
        // 64 bytes hold any of these small images, which rules out the buffer-too-small code as
        // the cause of a refusal.
        Bytes buffer(64);
        uint32_t size = 0;
        EXPECT_EQ(load(path, buffer, size), c.rc);
    }
}

TEST(EduLoadCollection, RefusesShortFileButStillReportsItsSize)
{
    Bytes file = makeCollection({{1, {1, 2, 3, 4, 5, 6}}});
    // 25 bytes leave the 16-byte header, the one 8-byte table entry and a single byte of the
    // 6-byte block. The size query does not look at the content and succeeds; the load does and
    // refuses.
    file.resize(25);
    const std::string path = writeTempFile("short.col", file);
    uint32_t size = 0;
    ASSERT_EQ(eduLoadCollection(path.c_str(), nullptr, &size), EDU_RC_OK);
    EXPECT_EQ(size, 25u);
    Bytes buffer(64);
    EXPECT_EQ(load(path, buffer, size), EDU_RC_BAD_HEADER);
}

TEST(EduLoadCollection, RefusesSmallBufferAndMissingFile)
{
    const Bytes file = makeCollection({{1, Bytes(40, 3)}});
    const std::string path = writeTempFile("small.col", file);
    // One byte less than the file needs, the tightest capacity that must be refused.
    Bytes buffer(file.size() - 1);
    uint32_t size = 0;
    EXPECT_EQ(load(path, buffer, size), EDU_RC_BUFFER_TOO_SMALL);
    EXPECT_EQ(eduLoadCollection("/nonexistent/dir/none.col", buffer.data(), &size), EDU_RC_OPEN_FAILED);
}

TEST(EduGetBlockByID, FindsBlocksAtTheirPaddedOffsets)
{
    const Bytes file = makeCollection({{7, {1, 2, 3, 4, 5}}, {9, {6, 7, 8, 9, 10, 11, 12, 13}}, {7, {99}}});
    uint32_t size = 0;
    const void* block = nullptr;
    ASSERT_EQ(eduGetBlockByID(file.data(), static_cast<uint32_t>(file.size()), 9, &size, &block), EDU_RC_OK);
    // Block data starts after the 16-byte header and one 8-byte table entry per block: 16 + 8 * 3
    // = 40. Block 9 therefore starts at 48, behind the padded first block.
    const uint8_t* first = file.data() + 16 + 8 * 3;
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(block, first + 8);  // the 5-byte block takes 8
    // The first block of a repeated id wins.
    ASSERT_EQ(eduGetBlockByID(file.data(), static_cast<uint32_t>(file.size()), 7, &size, &block), EDU_RC_OK);
    EXPECT_EQ(block, first);
    EXPECT_EQ(size, 5u);
    // Preset to a non-null pointer so that the null check below proves the failed lookup cleared
    // it.
    block = first;
    EXPECT_EQ(eduGetBlockByID(file.data(), static_cast<uint32_t>(file.size()), 8, &size, &block),
              EDU_RC_BLOCK_NOT_FOUND);
    EXPECT_EQ(block, nullptr);
}

TEST(EduGetBlockByID, RefusesTablesAndBlocksBeyondTheData)
{
    Bytes file = makeCollection({{1, Bytes(8, 1)}, {2, Bytes(8, 2)}});
    uint32_t size = 0;
    const void* block = nullptr;
    // Cut into the second block: the first is still there, the second is refused instead of read past.
    const auto cut = static_cast<uint32_t>(file.size() - 4);
    // The image is 48 bytes: header and two table entries to 32, block 1 to 40, block 2 to 48.
    // With 44 bytes given, only block 2 crosses the end.
    EXPECT_EQ(eduGetBlockByID(file.data(), cut, 1, &size, &block), EDU_RC_OK);
    EXPECT_EQ(eduGetBlockByID(file.data(), cut, 2, &size, &block), EDU_RC_BAD_HEADER);
    EXPECT_EQ(block, nullptr);
    // A block count whose tables cannot fit.
    file[4] = 0xFF;
    file[5] = 0xFF;
    // With both bytes at 0xFF the count is at least 65535, whose entries would need 524280 bytes
    // or more against the 48 present. Block 1 is refused too, although its own entry is intact.
    EXPECT_EQ(eduGetBlockByID(file.data(), static_cast<uint32_t>(file.size()), 1, &size, &block), EDU_RC_BAD_HEADER);
    EXPECT_EQ(eduGetBlockByID(nullptr, 0, 1, &size, &block), EDU_RC_BAD_HEADER);
    // Block 1 exists in this image, so the refusal comes from the type and not from the search.
    Bytes badType = makeCollection({{1, {1}}}, 1, 0, 9);
    EXPECT_EQ(eduGetBlockByID(badType.data(), static_cast<uint32_t>(badType.size()), 1, &size, &block),
              EDU_RC_BAD_TYPE);
}

TEST(EduCheckCollection, WholeOnlyWhenEveryListedBlockLiesInTheData)
{
    const Bytes file = makeCollection({{1, Bytes(8, 1)}, {2, Bytes(5, 2)}, {3, Bytes(6, 3)}});
    // 64 bytes: 40 for header and table, 8 for block 1, and 8 each for the padded blocks of 5 and
    // 6 bytes. The last block's own bytes end at 62, so 62 passes and 61 fails; half, 32, already
    // cuts the table.
    const auto whole = static_cast<uint32_t>(file.size());
    struct Case {
        const char* name;
        uint32_t size;
        uint32_t expected;
    };
    const Case cases[] = {
        {"whole", whole, EDU_RC_OK},
        {"the last block's padding missing", whole - 2, EDU_RC_OK},  // a block of 6 bytes padded to 8
        {"the last block's last byte cut", whole - 3, EDU_RC_BAD_HEADER},
        {"half", whole / 2, EDU_RC_BAD_HEADER},
        {"the header alone", 16, EDU_RC_BAD_HEADER},
        {"shorter than a header", 15, EDU_RC_BAD_HEADER},
        {"empty", 0, EDU_RC_BAD_HEADER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edu::checkCollection(file.data(), c.size), c.expected);
    }
    // A collection of no blocks is whole.
    const Bytes none = makeCollection({});
    // With a count of zero there is no table to miss, unlike the header-only case above, whose
    // header still lists three blocks.
    EXPECT_EQ(edu::checkCollection(none.data(), static_cast<uint32_t>(none.size())), EDU_RC_OK);
    const Bytes badType = makeCollection({{1, {1}}}, 1, 0, 9);
    EXPECT_EQ(edu::checkCollection(badType.data(), static_cast<uint32_t>(badType.size())), EDU_RC_BAD_TYPE);
    EXPECT_EQ(edu::checkCollection(nullptr, 0), EDU_RC_BAD_HEADER);
}
