// The model writer's layouts, read back by the recogniser's own collection and header readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "api/resource_header.h"
#include "frontend/fft.h"
#include "model_writer.h"
#include "recognizer/edu.h"

using modelwriter::Bytes;

namespace {

uint32_t le32(const Bytes& b, size_t at)
{
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

}  // namespace

TEST(ModelWriter, RecordPlacesTablesAfterItsWordsAndPadsNarrowOnes)
{
    modelwriter::Record r(3);
    const int32_t bytes = r.Table8({1, -1, 2});
    const int32_t halves = r.Table16({-2, 3});
    const int32_t words = r.Table32({-5});
    const int32_t raw = r.Raw({9});
    r.Set(1, words);
    const Bytes data = r.Data();
    EXPECT_EQ(bytes, 12);
    EXPECT_EQ(halves, 16);  // three bytes padded to four
    EXPECT_EQ(words, 20);
    EXPECT_EQ(raw, 24);  // raw bytes are not padded before or after
    ASSERT_EQ(data.size(), 25u);
    EXPECT_EQ(le32(data, 4), 20u);
    EXPECT_EQ(data[13], 0xFF);
    EXPECT_EQ(data[16], 0xFE);
    EXPECT_EQ(data[17], 0xFF);
    EXPECT_EQ(le32(data, 20), 0xFFFFFFFBu);
}

TEST(ModelWriter, CollectionBlocksAreFoundByTheRecognizer)
{
    // Blocks of 5 and 8 bytes: the second starts 8 bytes after the first.
    const Bytes first = {1, 2, 3, 4, 5}, second = {6, 7, 8, 9, 10, 11, 12, 13};
    const Bytes c = modelwriter::collection({{1000, first}, {1001, second}}, 1);
    uint32_t size = 0;
    const void* block = nullptr;
    ASSERT_EQ(eduGetBlockByID(c.data(), static_cast<uint32_t>(c.size()), 1001, &size, &block), 0u);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(std::memcmp(block, second.data(), 8), 0);
    ASSERT_EQ(eduGetBlockByID(c.data(), static_cast<uint32_t>(c.size()), 1000, &size, &block), 0u);
    EXPECT_EQ(static_cast<const uint8_t*>(block) + 8, c.data() + 16 + 16 + 8);
    EXPECT_EQ(eduGetBlockByID(c.data(), static_cast<uint32_t>(c.size()), 1002, &size, &block), 301u);
}

TEST(ModelWriter, ResourcesCarryHeaderItemAndModelName)
{
    Bytes records[modelwriter::kResources];
    for (int32_t i = 0; i < modelwriter::kResources - 1; ++i) records[i] = {static_cast<uint8_t>(i), 0, 0, 0};
    const std::vector<Bytes> resources = modelwriter::initDataResources("tmodel", records);
    ASSERT_EQ(resources.size(), 11u);
    EXPECT_TRUE(resources[10].empty());
    const char* const tags[] = {"RESDSP", "RESSD_", "RESLBL", "RESDCD", "RESABS",
                                "RESMN_", "RESPQ_", "RESCQ_", "RESRQ_", "RESTR_"};
    const uint32_t ids[] = {1, 9, 2, 3, 4, 10, 6, 7, 8, 11};
    const uint32_t homes[] = {3, 3, 3, 3, 9, 3, 5, 3, 3, 3};
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(tags[i]);
        Bytes text = resources[i];
        text.push_back(0);
        char* name = nullptr;
        const uint8_t* body = nullptr;
        ASSERT_EQ(imp_check_image_header(text.data(), tags[i], &name, &body), 0);
        EXPECT_STREQ(name, "tmodel");
        std::free(name);
        const Bytes itemBytes(body, static_cast<const uint8_t*>(text.data() + text.size() - 1));
        ASSERT_EQ(itemBytes.size(), 16u);
        EXPECT_EQ(le32(itemBytes, 0), ids[i]);
        EXPECT_EQ(le32(itemBytes, 4), 16u);
        EXPECT_EQ(le32(itemBytes, 8), homes[i]);
        EXPECT_EQ(itemBytes[12], i);
    }
    // The engine collection leaves the empty pitch resource out.
    const Bytes c = modelwriter::engineCollection(resources, 1000);
    EXPECT_EQ(le32(c, 4), 10u);
    uint32_t size = 0;
    const void* block = nullptr;
    EXPECT_EQ(eduGetBlockByID(c.data(), static_cast<uint32_t>(c.size()), 1010, &size, &block), 301u);
    EXPECT_EQ(eduGetBlockByID(c.data(), static_cast<uint32_t>(c.size()), 1009, &size, &block), 0u);
}

// The writers' own compression lookup gives what the recogniser's table lookup gives, at every threshold,
// between thresholds and beyond the last, so that a writer's double-precision analysis compresses as the
// front end does.
TEST(ModelWriter, CompressionLookupMatchesTheRecognizer)
{
    std::vector<int32_t> pairs;
    for (int32_t i = 0; i < kEseCompressPairs; ++i) {
        pairs.push_back(i == 0 ? 0 : 3 * i * i);
        pairs.push_back(5 * i - 7);
    }
    ASSERT_TRUE(eseSetCompressTable(pairs.data(), kEseCompressPairs));
    for (int32_t v : {0, 1, 2, 3, 11, 12, 13, 299, 300, 7499, 7500, 7501, 1 << 20}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(modelwriter::compress(pairs, v), eseCompressValue(v));
    }
}

// Triangles between centres 3.5 and 6 over bins 2 .. 9: below the first centre the bins rise into channel 0,
// between the centres they fall from channel 0 into channel 1, above the last they fall from channel 1 to
// the band's end; bins below the band keep channel -1.
TEST(ModelWriter, TriangularChannelsShareEachBinBetweenNeighbours)
{
    std::vector<int32_t> channel, weight;
    modelwriter::triangularChannels({3.5, 6.0}, 2, 10, &channel, &weight);
    EXPECT_EQ(channel, (std::vector<int32_t>{-1, -1, -1, -1, 0, 0, 1, 1, 1, 1}));
    // 1024 (right - k) / (right - left): 2 and 3 under (2, 3.5); 4 and 5 under (3.5, 6); 6 .. 9 under (6, 10).
    EXPECT_EQ(weight, (std::vector<int32_t>{1024, 1024, 1024, 341, 819, 410, 1024, 768, 512, 256}));
}
