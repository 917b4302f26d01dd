// The baseform decoder on the tone model's items, fed label frames directly.
#include <gtest/gtest.h>

#include <vector>

#include "decoder/baseform_decoder.h"
#include "tone_model.h"

namespace {

// Skips the first 44 bytes of a resource and reports the rest as the item. The pointer borrows the
// vector's storage, and the unsigned subtraction needs at least 44 bytes.
const uint8_t* itemData(const std::vector<uint8_t>& resource, uint32_t* size)
{
    *size = static_cast<uint32_t>(resource.size() - 44);
    return resource.data() + 44;
}

class BaseformDecoderTest : public ::testing::Test {
protected:
    // Part 11 goes in before the item because Configure judges the two together, as the boundary
    // phone test shows.
    void SetUp() override
    {
        uint32_t modelSize = 0, size = 0;
        const uint8_t* model = itemData(resources[9], &modelSize);
        const uint8_t* item = itemData(resources[4], &size);
        ASSERT_EQ(decoder.ConfigurePart(11, model, modelSize), 0);
        ASSERT_EQ(decoder.Configure(item, size), 0);
    }
    // `frames` frames whose best label is `label`.
    void Say(int16_t label, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // The five labels in rank order, best first, wrapping at 5: label 3 gives 3, 4, 0, 1,
            // 2. Labels must lie in 0 to 4.
            const int16_t ids[5] = {label, static_cast<int16_t>((label + 1) % 5), static_cast<int16_t>((label + 2) % 5),
                                    static_cast<int16_t>((label + 3) % 5), static_cast<int16_t>((label + 4) % 5)};
            decoder.SearchStep(ids);
        }
    }
    std::vector<uint16_t> Baseform(int32_t i) const
    {
        std::vector<uint16_t> out;
        for (const uint16_t* p = decoder.Result().baseforms[i]; *p != 0xFFFF; ++p) out.push_back(*p);
        return out;
    }

    // Declared before the decoder, so destroyed after it: item pointers stay valid for the
    // decoder's whole life.
    std::vector<std::vector<uint8_t>> resources = tonemodel::initDataResources();
    CEseBaseformDecoder decoder{1};
};

}  // namespace

TEST_F(BaseformDecoderTest, TwoTonesGiveTheirTwoPhones)
{
    Say(0, 5);
    Say(1, 20);
    Say(3, 20);
    Say(0, 5);
    ASSERT_EQ(decoder.BuildBaseforms(), 1);  // both rows agree
    // The runs of label 0 at both ends leave no phone behind.
    EXPECT_EQ(Baseform(0), (std::vector<uint16_t>{1, 3}));
}

TEST_F(BaseformDecoderTest, StayingInTheBoundaryGivesAnEmptyBaseform)
{
    Say(0, 30);
    ASSERT_EQ(decoder.BuildBaseforms(), 1);
    EXPECT_TRUE(Baseform(0).empty());
    // An empty baseform still counts as one and still carries its terminator.
    EXPECT_EQ(decoder.Result().baseforms[0][0], 0xFFFF);
}

TEST_F(BaseformDecoderTest, RefusesAModelWithoutTheBoundaryPhone)
{
    CEseBaseformDecoder other(1);
    uint32_t modelSize = 0, size = 0;
    std::vector<uint8_t> model(resources[9].begin() + 44, resources[9].end());
    const uint8_t* item = itemData(resources[4], &size);
    modelSize = static_cast<uint32_t>(model.size());
    // Changes a private copy, leaving the fixture's model intact. ConfigurePart still accepts it;
    // the refusal comes from Configure.
    model[30] = 9;  // no unit has symbol 9
    ASSERT_EQ(other.ConfigurePart(11, model.data(), modelSize), 0);
    EXPECT_EQ(other.Configure(item, size), -10);
    EXPECT_EQ(other.Configure(item, 8), -10);  // short record
}
