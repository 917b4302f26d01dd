// The reply library sources: every reply the application speaks exists in each locale with exactly the
// inserts the code passes; entry-command lists end each name with "%".
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>

namespace {

std::map<int, std::string> readSource(const std::string& path)
{
    std::map<int, std::string> replies;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::string line;
    const std::regex row("^([0-9]+)[ \t]+(.*)$");
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, row)) << path << ": " << line;
        int id = std::stoi(m[1]);
        EXPECT_FALSE(replies.count(id)) << path << ": reply " << id << " twice";
        replies[id] = m[2];
    }
    return replies;
}

std::set<int> inserts(const std::string& text)
{
    std::set<int> found;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '6') found.insert(text[i + 1] - '0');
    return found;
}

// Reply ids the application speaks or loads, with the inserts each text says. Replies 58, 133, 134, 139 and 155
// are passed an insert that they do not say (the empty date of an open task, a zero position); the end-of-list and missing
// task replies are passed the position and the date and say only what they need (`said`, when not 1 to `inserts`).
struct Use {
    int first;
    int last;
    int inserts;
    std::string_view said = {};
};
const Use kUses[] = {
    // Dialog, global commands, item records.
    {0, 2, 0},
    {4, 5, 1},
    {6, 6, 0},
    {12, 23, 0},
    {25, 29, 0},
    {49, 55, 0},
    {99, 128, 0},
    {130, 130, 4},
    {154, 154, 0},
    {176, 182, 0},
    {189, 189, 0},
    {190, 190, 1},
    {191, 199, 0},
    {200, 201, 0},
    {202, 202, 1},
    // Calendar and task commands.
    {11, 11, 1},
    {24, 24, 0},
    {30, 44, 1},
    {45, 45, 6},
    {46, 46, 0},
    {47, 47, 5},
    {48, 48, 2},
    {56, 57, 1},
    {58, 58, 0},
    {59, 61, 1},
    {62, 62, 2},
    {65, 66, 0},
    {67, 67, 2},
    {63, 63, 2},
    {64, 64, 0, "2"},
    {68, 68, 1},
    {69, 69, 0},
    {183, 188, 1},
    // Contact commands.
    {70, 98, 1},
    {144, 145, 0},
    {146, 146, 1},
    {147, 147, 0},
    {148, 148, 2},
    {149, 149, 1},
    {150, 151, 0},
    {152, 153, 1},
    {175, 175, 0},
    // Mail commands and the mail record.
    {129, 129, 0},
    {131, 132, 2},
    {133, 134, 0},
    {135, 136, 1},
    {137, 137, 3},
    {138, 138, 1},
    {139, 139, 0},
    {140, 141, 1},
    {142, 142, 0},
    {143, 143, 1},
    {155, 155, 0},
    {156, 157, 1},
    {158, 159, 0},
    {160, 160, 2},
    {161, 170, 0},
    {171, 171, 1},
    {172, 174, 0},
};

TEST(ReplyLibrary, EveryUsedReplyHasItsInsertsInEveryLocale)
{
    for (const char* locale : {"en_us", "zh_tw"}) {
        auto replies = readSource(std::string(QX_TEST_DATA_DIR) + "/resources/pimtts_" + locale + ".txt");
        for (const Use& u : kUses) {
            for (int id = u.first; id <= u.last; ++id) {
                auto it = replies.find(id);
                ASSERT_NE(it, replies.end()) << locale << " reply " << id;
                std::set<int> expected;
                for (int k = 1; k <= u.inserts; ++k) expected.insert(k);
                for (char k : u.said) expected.insert(k - '0');
                EXPECT_EQ(inserts(it->second), expected) << locale << " reply " << id;
                EXPECT_FALSE(it->second.empty());
            }
        }
        for (int id = 7; id <= 10; ++id) {
            auto it = replies.find(id);
            ASSERT_NE(it, replies.end()) << locale << " entry commands " << id;
            EXPECT_EQ(it->second.back(), '%') << locale << " " << id;
            EXPECT_EQ(it->second.find("%%"), std::string::npos);
        }
    }
}

// Replies the commands append to a reply already pending: the property replies of appointments, tasks and
// contacts, and the list and message replies. The texts are joined as they stand, so each ends with a blank,
// or, in Mandarin, with a character that needs none (。，？): never with an ASCII letter, digit, mark or insert,
// which would run into the next reply ("appointments.Number", "I also foundnumber").
constexpr int kAppended[] = {30, 31, 32, 33, 34,  35,  36,  37,  38,  39,  40,  41,  42,  43, 44, 45,
                             56, 57, 58, 59, 61,  62,  66,  67,  71,  72,  73,  74,  75,  76, 77, 78,
                             79, 80, 81, 82, 83,  84,  85,  86,  87,  88,  89,  90,  91,  92, 93, 94,
                             95, 96, 97, 98, 137, 147, 148, 149, 183, 184, 185, 186, 187, 202};

TEST(ReplyLibrary, AppendedRepliesEndWhereTheNextReplyCanFollow)
{
    for (const char* locale : {"en_us", "zh_tw"}) {
        auto replies = readSource(std::string(QX_TEST_DATA_DIR) + "/resources/pimtts_" + locale + ".txt");
        for (int id : kAppended) {
            SCOPED_TRACE(std::string(locale) + " reply " + std::to_string(id));
            auto it = replies.find(id);
            ASSERT_NE(it, replies.end());
            ASSERT_FALSE(it->second.empty());
            const unsigned char last = static_cast<unsigned char>(it->second.back());
            if (std::string_view(locale) == "en_us")
                EXPECT_EQ(last, ' ') << it->second;
            else
                EXPECT_TRUE(last == ' ' || last >= 0x80) << it->second;
        }
    }
}

}  // namespace
