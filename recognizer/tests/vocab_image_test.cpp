// The image table on the tone model's set image and on small hand-made directories: registration, names,
// word counts and phrase texts, and refusal of directories that point outside the image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/vocab_image.h"
#include "engine/vocab_manager.h"
#include "tone_model.h"

namespace {

std::vector<uint8_t> words32(const std::vector<int32_t>& words, const std::string& tail = "")
{
    std::vector<uint8_t> out;
    for (int32_t v : words) {
        for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> s));
    }
    out.insert(out.end(), tail.begin(), tail.end());
    while (out.size() % 4) out.push_back(0);
    return out;
}

class ImageTableTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (int32_t set : {5, 6, 7}) imp_unregister_set(set);
    }
    std::string Phrase(int32_t set, int32_t vocab, const std::vector<uint32_t>& elements, uint32_t* length)
    {
        EXPECT_EQ(imp_get_phrase(set, vocab, elements.data(), static_cast<int32_t>(elements.size()), nullptr, length),
                  0);
        std::vector<char> text(*length + 4, 'x');
        uint32_t size = *length;
        EXPECT_EQ(
            imp_get_phrase(set, vocab, elements.data(), static_cast<int32_t>(elements.size()), text.data(), &size), 0);
        return std::string(text.data());
    }
};

}  // namespace

TEST_F(ImageTableTest, ToneSetNamesWordCountsAndPhrases)
{
    const std::vector<uint8_t> body = tonemodel::vocabularySetBody();
    ASSERT_EQ(imp_register_set(body.data(), static_cast<uint32_t>(body.size()), 5, 0), 0);
    EXPECT_EQ(imp_register_set(body.data(), static_cast<uint32_t>(body.size()), 5, 0), -112);
    ASSERT_EQ(impTable().size(), 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(impTable()[0].name), "tones");
    EXPECT_STREQ(reinterpret_cast<const char*>(impTable()[1].name), "pairs");
    int32_t count = 0;
    EXPECT_EQ(imp_get_voc_word_count(5, 1, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(imp_get_voc_word_count(5, 3, &count), -114);
    EXPECT_EQ(imp_get_voc_word_count(6, 1, &count), -113);
    uint32_t length = 0;
    EXPECT_EQ(Phrase(5, 1, {2 | 1 << 16, 4 | 1 << 16}, &length), "alpha gamma");
    EXPECT_EQ(length, 12u);
    // A buffer one byte short is refused with the length it needs.
    std::vector<char> small(11);
    uint32_t size = 11;
    const uint32_t words[2] = {2 | 1 << 16, 4 | 1 << 16};
    EXPECT_EQ(imp_get_phrase(5, 1, words, 2, small.data(), &size), -115);
    EXPECT_EQ(size, 12u);
    // Words without a text (the start and final nodes) give the empty text.
    EXPECT_EQ(Phrase(5, 1, {0 | 1 << 16, 1 | 1 << 16}, &length), "");
    EXPECT_EQ(length, 1u);
    const uint32_t beyond = 9 | 1 << 16;
    EXPECT_EQ(imp_get_phrase(5, 1, &beyond, 1, nullptr, &length), -119);
    EXPECT_EQ(imp_unregister_set(5), 0);
    EXPECT_EQ(imp_unregister_set(5), -113);
}

TEST_F(ImageTableTest, ImageWithoutNamesAndTwoByteTexts)
{
    // Directory at 4: V = 1 (id 9), W = 0, G = 1: no groups, M = 2 ("abcd", "wxyz"), the text.
    const std::vector<uint8_t> body = words32({4, 1, 9, 0, 1, 0, 2, 0, 5, 10}, std::string("abcd\0wxyz\0", 10));
    ASSERT_EQ(imp_register_set(body.data(), static_cast<uint32_t>(body.size()), 6, 0), 0);
    EXPECT_EQ(impTable().back().name, nullptr);
    uint32_t length = 0;
    EXPECT_EQ(Phrase(6, 9, {0 | 9 << 16, 1 | 9 << 16}, &length), "abcd wxyz");
    EXPECT_EQ(length, 10u);
    // The same words in UTF-16: the blank and the terminator take two bytes each.
    const std::vector<uint8_t> wide =
        words32({4, 1, 9, 0, 1, 0, 2, 0, 10, 20}, std::string("a\0b\0c\0d\0\0\0w\0x\0y\0z\0\0\0", 20));
    ASSERT_EQ(imp_register_set(wide.data(), static_cast<uint32_t>(wide.size()), 7, 1), 0);
    const uint32_t both[2] = {0 | 9 << 16, 1 | 9 << 16};
    EXPECT_EQ(imp_get_phrase(7, 9, both, 2, nullptr, &length), 0);
    EXPECT_EQ(length, 20u);
}

TEST_F(ImageTableTest, DirectoriesPointingOutsideTheImageAreRefused)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
    };
    const Case cases[] = {
        {"directory beyond the body", words32({400, 1, 9})},
        {"more ids than the body holds", words32({4, 1000, 9})},
        {"names but not one per vocabulary", words32({4, 1, 9, 2, 0, 0})},
        {"word text longer than the body", words32({4, 1, 9, 0, 1, 0, 1, 0, 400})},
        {"word offset beyond its text", words32({4, 1, 9, 0, 1, 0, 1, 8, 4}, std::string("abc\0", 4))},
        {"text without a terminator", words32({4, 1, 9, 0, 1, 0, 1, 0, 4}, "abcd")},
        {"more word tables than vocabularies", words32({4, 1, 9, 0, 2, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(imp_register_set(c.body.data(), static_cast<uint32_t>(c.body.size()), 6, 0), -112);
        EXPECT_TRUE(impTable().empty());
    }
}

TEST(ImpDigitCount, CountsDecimalDigits)
{
    EXPECT_EQ(imp_digit_count(0), 1);
    EXPECT_EQ(imp_digit_count(9), 1);
    EXPECT_EQ(imp_digit_count(17), 2);
    EXPECT_EQ(imp_digit_count(2147483647), 10);
}

namespace {

void put(std::vector<uint8_t>& out, std::initializer_list<int32_t> words)
{
    for (int32_t v : words) {
        for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> s));
    }
}

// One vocabulary (id 4): nodes 2 and 3 ("four", "five", annotations 8 and 7) share a pronunciation; the
// set tracks homonyms. The directory names the same group.
std::vector<uint8_t> homonymBody()
{
    std::vector<uint8_t> r;
    put(r, {4, -1, -1, 8, 7});
    put(r, {4, 0, 0, 1, 0, 1, 1, 2, 1, 2, 2, 3, 2, 3, 3, 4, 3});
    put(r, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    put(r, {4, 2, 0, 0, 0, 1, 2, 1, 3});
    put(r, {4, 2, 0, 3, 0, 1, 0, 1, 0});
    put(r, {4, 0x04040000});
    put(r, {0});
    put(r, {1, 2, 2, 3});
    put(r, {0});
    std::vector<uint8_t> out;
    put(out, {static_cast<int32_t>(12 + 4 + r.size()), 1, 1, static_cast<int32_t>(r.size())});
    out.insert(out.end(), r.begin(), r.end());
    // Directory: V = 1 (id 4), W = 0, G = 1: one group {2, 3}, M = 4, text offsets, the text.
    put(out, {1, 4, 0, 1, 1, 2, 2, 3, 4, -1, -1, 0, 5, 12});
    const char text[12] = {'f', 'o', 'u', 'r', 0, 'f', 'i', 'v', 'e', 0, 0, 0};
    out.insert(out.end(), text, text + 12);
    return out;
}

}  // namespace

TEST_F(ImageTableTest, HomonymWordsFollowTheirAnnotationOrder)
{
    const std::vector<uint8_t> body = homonymBody();
    CEseVocabManager& manager = *CEseVocabManager::Get();
    const int32_t set = manager.RegisterSet(body.data(), static_cast<uint32_t>(body.size()));
    ASSERT_EQ(set, 0);
    // The image table is registered under the manager's handle, as the interface does.
    ASSERT_EQ(imp_register_set(body.data(), static_cast<uint32_t>(body.size()), set, 0), 0);
    uint32_t size = 0;
    ASSERT_EQ(imp_get_homonym_words(set, 4, 2 | 4 << 16, nullptr, &size), 0);
    EXPECT_EQ(size, 2 * (sizeof(void*) + 8));
    std::vector<void*> buffer(size / sizeof(void*) + 1);
    uint32_t wrong = size + 4;
    EXPECT_EQ(imp_get_homonym_words(set, 4, 2 | 4 << 16, buffer.data(), &wrong), -126);
    ASSERT_EQ(imp_get_homonym_words(set, 4, 2 | 4 << 16, buffer.data(), &size), 0);
    // The manager lists the group's annotations in group order (8, 7): "four" first.
    EXPECT_STREQ(static_cast<const char*>(buffer[0]), "four");
    EXPECT_STREQ(static_cast<const char*>(buffer[1]), "five");
    EXPECT_EQ(imp_get_homonym_words(set, 4, 0 | 4 << 16, nullptr, &size), -127);
    imp_unregister_set(set);
    CEseVocabManager::Destroy();
}
