// The reply library sources: every reply the application speaks exists in each locale with exactly the
// inserts the code passes; entry-command lists end each name with "%".
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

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

// Reply ids the application speaks or loads, with the number of inserts it passes.
struct Use {
    int first;
    int last;
    int inserts;
};
const Use kUses[] = {
    {0, 2, 0},     {4, 5, 1},     {6, 6, 0},     {12, 23, 0},   {25, 29, 0},   {49, 55, 0},   {99, 128, 0},
    {130, 130, 4}, {154, 154, 0}, {176, 182, 0}, {189, 189, 0}, {190, 190, 1}, {191, 199, 0},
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

}  // namespace
