// Word segmentation over a fixture dictionary: whole-stretch words, chunk totals, the preference for chunks
// without a third word, the deviation rule, unindexed characters and the 127-character cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ch_dict.h"
#include "tables.h"
#include "tts/romanizer/romanizer_component.h"

namespace {

using namespace tts::romanizer;

// Eight characters read ba1, pa1, ma1, fa1, da1, ta1, na1, la1, and the words given as letters A-H.
class Fixture {
public:
    // Builds the two tables by hand from the words, then installs them through
    // setDictDataForTesting. The installed data holds raw pointers into index_, lexicon_ and this
    // object, so a Fixture must stay in place and unchanged while it is in use.
    explicit Fixture(const std::vector<std::string>& words)
    {
        const char* chars[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛"};
        for (int i = 0; i < 8; ++i) big5_[static_cast<char>('A' + i)] = toBig5(chars[i]);
        std::map<std::string, std::vector<std::string>> byFirst;
        // Words are grouped under the Big5 bytes of their first character, because each index
        // entry points at one block holding the words that begin with it.
        for (const std::string& w : words) byFirst[big5_[w[0]]].push_back(w);
        std::vector<std::pair<std::string, int>> order;
        for (int i = 0; i < 8; ++i) order.emplace_back(big5_[static_cast<char>('A' + i)], i);
        // The index is laid out in ascending Big5 byte order. The pair keeps i beside the key,
        // since sorting would otherwise lose which initial belongs to the character.
        std::sort(order.begin(), order.end());
        for (auto& [key, i] : order) {
            IndexEntry e{};
            e.bytes[0] = static_cast<unsigned char>(key[0]);
            e.bytes[1] = static_cast<unsigned char>(key[1]);
            e.bytes[3] = static_cast<unsigned char>(4 + i);  // initials b p m f d t n l
            e.bytes[4] = 31 + 50;  // final a, tone 1
            e.bytes[5] = 'V';
            e.bytes[6] = 131;
            // A character that begins no word keeps offset -1, which is stored below as four 0xFF
            // bytes.
            std::int32_t offset = -1;
            auto it = byFirst.find(key);
            if (it != byFirst.end()) {
                offset = static_cast<std::int32_t>(lexicon_.size());
                std::string body;
                int counts[7] = {0};
                // Words are written in order of length, so that the seven counts are enough to
                // find where each length starts. Words of one letter or of more than eight match
                // no k and are left out.
                for (int k = 2; k <= 8; ++k) {
                    for (const std::string& w : it->second) {
                        if (static_cast<int>(w.size()) != k) continue;
                        ++counts[k - 2];
                        // The first character is implied by the index entry, so a word of k
                        // characters takes 2(k - 1) bytes plus class and tone pattern, 2k in all.
                        // With AB and ABC the body is 4 + 6 = 10 bytes, behind 14 bytes of counts.
                        for (std::size_t c = 1; c < w.size(); ++c) body += big5_[w[c]];
                        body += 'V';
                        body += static_cast<char>(tonePatternIndex(nullptr, k));
                    }
                }
                // The counts go before the words as seven 16-bit values, low byte first. They are
                // known only after the body is built, hence the separate string.
                for (int c : counts) {
                    lexicon_ += static_cast<char>(c & 0xFF);
                    lexicon_ += static_cast<char>(c >> 8);
                }
                lexicon_ += body;
            }
            for (int b = 0; b < 4; ++b)
                e.bytes[8 + b] = static_cast<unsigned char>((static_cast<std::uint32_t>(offset) >> (8 * b)) & 0xFF);
            index_.push_back(e);
        }
        // The pointers are taken only now, because appending to index_ or lexicon_ in the loop may
        // move their storage.
        data_ = CHDictData{index_.data(),
                           static_cast<std::uint32_t>(index_.size()),
                           reinterpret_cast<const unsigned char*>(lexicon_.data()),
                           static_cast<std::uint32_t>(lexicon_.size()),
                           {},
                           {},
                           {11, 13, 17, 21, 25, 29, 33}};
        setDictDataForTesting(&data_);
    }
    // Uninstalls the data before the members it points into are destroyed.
    ~Fixture() { setDictDataForTesting(nullptr); }

    // Letters A-H become their Big5 characters; any other byte passes through unchanged.
    std::string text(const std::string& letters)
    {
        std::string out;
        for (char c : letters) out += big5_.count(c) ? big5_[c] : std::string(1, c);
        return out;
    }

    // The words as the output groups them, blank-separated, annotations dropped.
    std::string segment(const std::string& letters)
    {
        RomanizerComponent* raw = new RomanizerComponent("");
        RomanizerComponent* c = nullptr;
        raw->queryInterface(1, &c);
        std::string t = text(letters);
        c->addText(t.data(), static_cast<std::int32_t>(t.size()), 0);
        std::string words;
        char* out = nullptr;
        // A text may come out in several pieces, so the loop runs until the result is no longer
        // kRomText or the piece is empty.
        while (c->processSentence(&out, 0) == kRomText && *out) {
            std::string s = out;
            for (std::size_t i = 0; i < s.size(); ++i) {
                // An annotation marks the start of a word. The index jumps to its closing
                // underscore, and the loop's increment steps past it, so "`gNa13.3_ba1pa1" adds
                // just "ba1pa1", after a blank if a word came before.
                if (s[i] == '`') {
                    i = s.find('_', i);
                    if (!words.empty() && words.back() != ' ') words += ' ';
                } else if (s[i] != ' ') {
                    words += s[i];
                }
            }
        }
        c->release();
        return words;
    }

private:
    std::map<char, std::string> big5_;
    std::vector<IndexEntry> index_;
    std::string lexicon_;
    CHDictData data_;
};

// In the third case AB+CD and A+BC+D both cover four characters, and the one with two words is
// taken. In the fourth, ABCDE+F and ABC+DEF both cover six with two words; lengths 3 and 3 deviate
// less than 5 and 1.
TEST(Segmentation, ChunksByTotalThirdWordAndDeviation)
{
    struct Case {
        const char* name;
        std::vector<std::string> words;
        const char* text;
        const char* expected;
    } cases[] = {
        {"a whole-stretch word is taken without scoring", {"ABC", "AB"}, "ABC", "ba1pa1ma1"},
        {"longest total wins", {"AB", "ABC", "CD", "DE"}, "ABCDE", "ba1pa1ma1 fa1da1"},
        {"equal totals: the chunk without a third word", {"AB", "CD", "BC"}, "ABCD", "ba1pa1 ma1fa1"},
        {"equal totals and counts: the smaller deviation", {"ABCDE", "ABC", "DEF"}, "ABCDEF", "ba1pa1ma1 fa1da1ta1"},
        {"single characters when no word fits", {"CD"}, "AB", "ba1 pa1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives for one pass of the loop, so each case installs its own dictionary and
        // removes it before the next.
        Fixture f(c.words);
        EXPECT_EQ(f.segment(c.text), c.expected);
    }
}

// The unindexed character leaves nothing but blanks in the output, and the word after it is still
// found. In its annotation, Na is the tag of class 'V' and 13 is the two-character tone pattern,
// both of which the fixture wrote into the lexicon.
TEST(Segmentation, UnindexedCharacterIsOneWordWithoutReading)
{
    Fixture f({"AB"});
    // 人 is not in the fixture's index.
    std::string t = toBig5("人") + f.text("AB");
    RomanizerComponent* raw = new RomanizerComponent("");
    RomanizerComponent* c = nullptr;
    raw->queryInterface(1, &c);
    c->addText(t.data(), static_cast<std::int32_t>(t.size()), 0);
    char* out = nullptr;
    ASSERT_EQ(c->processSentence(&out, 0), kRomText);
    EXPECT_STREQ(out, "  `gNa13.3_ba1pa1");
    c->release();
}

TEST(Segmentation, LongStretchIsCutAndContinued)
{
    Fixture f({"AB"});
    std::string letters;
    // 130 characters are 65 times AB. A cut after 127 falls between the A and the B of the 64th
    // pair.
    for (int i = 0; i < 130; ++i) letters += "AB"[i % 2];
    std::string words = f.segment(letters);
    std::string joined;
    for (char ch : words) {
        // Blanks are dropped before comparing, because a pair divided by the cut need not come out
        // as one word. What counts is that no syllable is lost, doubled or moved.
        if (ch != ' ') joined += ch;
    }
    std::string expected;
    for (int i = 0; i < 65; ++i) expected += "ba1pa1";
    EXPECT_EQ(joined, expected);
}

}  // namespace
