// Readings of frequent polyphone characters in common words through the built dictionaries: each word reads
// as the pinyin data lists it for that word, never with a reading taken from its characters alone.
#include <gtest/gtest.h>

#include <string>

#include "romanizer.h"
#include "tts/romanizer/romanizer_component.h"

namespace {

#ifdef QX_ROMANIZER_DICTIONARIES

using tts::romanizer::toBig5;

// The syllables of a text's output, without annotations or blanks.
std::string readingOf(const char* utf8)
{
    RomanizerComponent* raw = new RomanizerComponent("");
    RomanizerComponent* c = nullptr;
    raw->queryInterface(1, &c);
    const std::string text = toBig5(utf8);
    c->addText(text.data(), static_cast<std::int32_t>(text.size()), 0);
    std::string all;
    for (;;) {
        char* out = nullptr;
        if (c->processSentence(&out, 0) != kRomText || *out == 0) break;
        all += out;
    }
    c->release();
    std::string reading;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == '`') {
            const std::size_t end = all.find_first_of("_ ", i);
            i = end == std::string::npos ? all.size() : end;
        } else if (all[i] != ' ') {
            reading += all[i];
        }
    }
    return reading;
}

TEST(WordReadings, PolyphonesReadAsTheirWords)
{
    struct Case {
        const char* text;
        const char* reading;
    };
    const Case cases[] = {
        // The data lists readings of equal weight by spelling; the word's everyday one is taken, not the one
        // its characters' own readings come closest to (睡覺 used to read shui4 jue2).
        {"睡覺", "shui4jiao4"},
        {"便宜", "pian2yi0"},
        {"他和我", "ta1he2wo3"},
        {"好處", "hao3chu4"},
        // A toneless n-gram of the data takes its tones from the toned word inside it (覺得很好 used to give
        // 得 the de2 of the character).
        {"我覺得很好", "wo3jue2de0hen3hao3"},
        {"睡覺了", "shui4jiao4le0"},
        // Common words of each polyphone.
        {"覺得", "jue2de0"},
        {"感覺", "gan3jue2"},
        {"銀行", "yin2hang2"},
        {"行人", "xing2ren2"},
        {"重要", "zhong4yao4"},
        {"重新", "chong2xin1"},
        {"長大", "zhang3da4"},
        {"校長", "xiao4zhang3"},
        {"長城", "chang2cheng2"},
        {"還是", "hai2shi4"},
        {"還給", "huan2gei3"},
        {"得到", "de2dao4"},
        {"跑得快", "pao3de0kuai4"},
        {"了解", "liao3jie3"},
        {"好了", "hao3le0"},
        {"看著", "kan4zhe0"},
        {"為了", "wei2le0"},
        {"因為", "yin1wei2"},
        {"和平", "he2ping2"},
        {"暖和", "nuan3huo0"},
        {"方便", "fang1bian4"},
        {"快樂", "kuai4le4"},
        {"音樂", "yin1yue4"},
        {"數學", "shu4xue2"},
        {"調查", "diao4cha2"},
        {"空調", "kong1tiao2"},
        {"處理", "chu3li3"},
        {"到處", "dao4chu4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readingOf(c.text), c.reading);
    }
}

// 一行 of a line of text reads hang2 (it used to read xing2); 一行人, a party of people, keeps its own word.
TEST(WordReadings, ALineAndAParty)
{
    EXPECT_NE(readingOf("一行字").find("hang2zi4"), std::string::npos) << readingOf("一行字");
    EXPECT_NE(readingOf("一行人").find("xing2ren2"), std::string::npos) << readingOf("一行人");
}

#endif

}  // namespace
