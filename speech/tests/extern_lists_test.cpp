// External word lists over fake recogniser calls: the list file read and written byte by byte, a truncated
// or hostile file, replacing and removing words, and the purge of words nobody looked up.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ce_testing/temp_env.h"
#include "speech/app_speech_services.h"
#include "support/fake_engine.h"

namespace {

using speech::test::FakeEngine;
using Bytes = std::vector<unsigned char>;

void word(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// One item record: name (UTF-16, terminator included) and data.
void item(Bytes& out, const std::u16string& name, const Bytes& data)
{
    word(out, static_cast<std::uint32_t>((name.size() + 1) * 2));
    word(out, static_cast<std::uint32_t>(data.size()));
    for (char16_t c : name) {
        out.push_back(static_cast<unsigned char>(c));
        out.push_back(static_cast<unsigned char>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), data.begin(), data.end());
}

class Lists : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeEngine::listIds() = {1000, 1001};
        ASSERT_EQ(
            services.Initialize(nullptr, nullptr, u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr, 1000, 1000),
            0);
        FakeEngine::clearLog();
    }
    void writeFile(const std::string& name, const Bytes& bytes)
    {
        dir.write("data/" + name, std::string(bytes.begin(), bytes.end()));
    }
    Bytes readFile(const std::string& name)
    {
        std::ifstream in(dir.path() + "/data/" + name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::uint32_t count(std::uint32_t list)
    {
        std::uint32_t n = 99;
        services.QueryExternListCount(list, &n);
        return n;
    }
    ce::test::TempDir dir;
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};
    FakeEngine engine;
    CAppSpeechServices services;
};

TEST_F(Lists, FileRoundTripsByteByByte)
{
    Bytes file;
    word(file, 2);
    item(file, u"Al", {0xaa, 0xbb, 0xcc, 0xdd});
    item(file, u"Bea", {1, 2, 3});
    writeFile("qzel1000.dat", file);  // only the read-only copy exists
    _ExtListItem found{};
    ASSERT_EQ(services.QueryExternListItem(1000, u"Bea", &found), 0);
    EXPECT_EQ(found.dataSize, 3u);
    EXPECT_EQ(found.nameSize, 8u);
    EXPECT_EQ(found.next, nullptr);
    EXPECT_EQ(count(1000), 2u);
    EXPECT_EQ(FakeEngine::count("vmgrAddBaseformToList"), 2);
    EXPECT_EQ(FakeEngine::count("vmgrCommitBaseformChanges"), 1);  // once, for the last item
    EXPECT_TRUE(readFile("qzel1000.usr").empty());

    // A saving change writes the user's copy, which wins from then on.
    const unsigned char pron[] = {9, 9};
    ASSERT_EQ(services.AddExternListItem(1000, u"Cy", 6, pron, 2, 1, 1, nullptr), 0);
    Bytes expected;
    word(expected, 3);
    item(expected, u"Al", {0xaa, 0xbb, 0xcc, 0xdd});
    item(expected, u"Bea", {1, 2, 3});
    item(expected, u"Cy", {9, 9});
    EXPECT_EQ(readFile("qzel1000.usr"), expected);
    EXPECT_TRUE(readFile("qzel1000.usr.tmp").empty());

    // The same name again replaces the pronunciation and keeps the count.
    const unsigned char other[] = {7};
    ASSERT_EQ(services.AddExternListItem(1000, u"Al", 6, other, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(count(1000), 3u);
    ASSERT_EQ(services.QueryExternListItem(1000, u"Al", &found), 0);
    EXPECT_EQ(found.dataSize, 1u);
    EXPECT_EQ(services.QueryExternListItem(1000, u"Nobody", &found), kAssWordNotInList);
    EXPECT_EQ(found.name, nullptr);
}

TEST_F(Lists, BadItemsEndTheReadAndKeepTheOnesBefore)
{
    struct Case {
        const char* name;
        Bytes tail;  // after one good item
        std::uint32_t kept;
    };
    Bytes oddName;
    word(oddName, 5);
    word(oddName, 1);
    oddName.insert(oddName.end(), {'a', 0, 0, 0, 0, 1});
    Bytes longName;
    word(longName, 522);
    word(longName, 1);
    longName.insert(longName.end(), 523, 0);
    Bytes unterminated;
    word(unterminated, 2);
    word(unterminated, 1);
    unterminated.insert(unterminated.end(), {'a', 0, 5});
    Bytes hugeData;
    word(hugeData, 4);
    word(hugeData, 0x7FFFFFFF);
    hugeData.insert(hugeData.end(), {'a', 0, 0, 0, 1});
    Bytes noData;
    item(noData, u"b", {});
    Bytes cut;
    item(cut, u"b", {1, 2, 3, 4});
    cut.resize(cut.size() - 2);
    const Case cases[] = {
        {"ends inside an item", cut, 1},          {"odd name size", oddName, 1},         {"name too long", longName, 1},
        {"name not terminated", unterminated, 1}, {"data beyond the file", hugeData, 1}, {"no data", noData, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.DelExternList(1001);
        Bytes file;
        word(file, 3);
        item(file, u"a", {1});
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        writeFile("qzel1001.usr", file);
        ASSERT_EQ(services.LoadExternList(1001), 0);
        EXPECT_EQ(count(1001), c.kept);
    }
    Bytes tiny = {1, 0};
    services.DelExternList(1001);
    writeFile("qzel1001.usr", tiny);
    EXPECT_EQ(services.LoadExternList(1001), 0);
    EXPECT_EQ(count(1001), 0u);
}

TEST_F(Lists, LoadCodes)
{
    EXPECT_EQ(services.LoadExternList(5), kAssNoList);
    EXPECT_EQ(services.LoadExternList(1001), kAssNoListFile);
    Bytes file;
    word(file, 1);
    item(file, u"a", {1});
    writeFile("qzel1001.dat", file);
    EXPECT_EQ(services.LoadExternList(1001), 0);
    EXPECT_EQ(services.LoadExternList(1001), kAssListHasItems);
    EXPECT_EQ(count(77), 0u);
    const unsigned char pron[] = {1};
    EXPECT_EQ(services.AddExternListItem(1001, u"b", 4, nullptr, 0, 1, 0, nullptr), kAssNoData);
    FakeEngine::failing("vmgrAddBaseformToList");
    EXPECT_EQ(services.AddExternListItem(1001, u"b", 4, pron, 1, 1, 0, nullptr), kAssWordRefused);
    EXPECT_EQ(count(1001), 1u);
}

// The recogniser refuses a commit while it is not idle (esr 48): the word it took stays in the list, and
// the commit is tried again at the next vocabulary change, also for a registration refused for the list's
// uncommitted words (esr 62).
TEST_F(Lists, ARefusedCommitKeepsTheNameAndIsTriedAgainWithTheRegistration)
{
    Bytes file;
    word(file, 2);
    item(file, u"Al", {1});
    item(file, u"Bea", {2});
    writeFile("qzel1000.dat", file);
    FakeEngine::failing("vmgrCommitBaseformChanges", ESR_RC_SERVICE_STATE, 1);
    ASSERT_EQ(services.LoadExternList(1000), 0);
    EXPECT_EQ(count(1000), 2u);
    EXPECT_EQ(services.QueryExternListItem(1000, u"Bea", nullptr), 0);  // the last name, whose commit was refused

    FakeEngine::failing("recoRegisterVocab", ESR_RC_VOCAB_DOES_NOT_FIT, 1);
    FakeEngine::clearLog();
    EXPECT_EQ(services.EnableVocab(2), 0);
    EXPECT_EQ(FakeEngine::count("vmgrCommitBaseformChanges"), 2);  // the pending one, then with the retry
    EXPECT_EQ(FakeEngine::count("recoRegisterVocab"), 2);
    EXPECT_EQ(FakeEngine::count("recoEnableVocab"), 1);

    // A word added while the recogniser listens is kept and reported added; the commit refused a few more
    // times while an utterance ends is tried until it goes through.
    const unsigned char pron[] = {3};
    FakeEngine::failing("vmgrCommitBaseformChanges", ESR_RC_SERVICE_STATE, 1);
    EXPECT_EQ(services.AddExternListItem(1000, u"Cy", 6, pron, 1, 1, 0, nullptr), 0);
    EXPECT_EQ(count(1000), 3u);
    FakeEngine::failing("vmgrCommitBaseformChanges", ESR_RC_SERVICE_STATE, 3);
    FakeEngine::clearLog();
    EXPECT_EQ(services.EnableVocab(3), 0);
    EXPECT_EQ(FakeEngine::count("vmgrCommitBaseformChanges"), 4);
    EXPECT_EQ(FakeEngine::count("recoRegisterVocab"), 1);
    // Without a pending change a vocabulary change commits nothing.
    FakeEngine::clearLog();
    EXPECT_EQ(services.EnableVocab(4), 0);
    EXPECT_EQ(FakeEngine::count("vmgrCommitBaseformChanges"), 0);

    // Any other refusal of the commit is the word refused: it leaves the recogniser's list and this one.
    FakeEngine::failing("vmgrCommitBaseformChanges", ESR_RC_TOO_MANY_WORDS, 1);
    FakeEngine::clearLog();
    EXPECT_EQ(services.AddExternListItem(1000, u"Di", 6, pron, 1, 1, 0, nullptr), kAssWordRefused);
    EXPECT_EQ(count(1000), 3u);
    EXPECT_EQ(FakeEngine::count("vmgrRemoveBaseformFromList"), 1);
}

TEST_F(Lists, PurgeRemovesOnlyWordsNobodyAskedFor)
{
    Bytes file;
    word(file, 4);
    item(file, u"dummy", {1});
    item(file, u"Al", {2});
    item(file, u"Bea", {3});
    item(file, u"Cy", {4});
    writeFile("qzel1000.usr", file);
    ASSERT_EQ(services.LoadExternList(1000), 0);
    // Read from the file, the words are unmarked; asking for two marks them.
    ASSERT_EQ(services.QueryExternListItem(1000, u"Al", nullptr), 0);
    ASSERT_EQ(services.QueryExternListItem(1000, u"Cy", nullptr), 0);
    FakeEngine::clearLog();
    ASSERT_EQ(services.PurgeExternList(1000), 0);
    EXPECT_EQ(count(1000), 3u);
    EXPECT_EQ(services.QueryExternListItem(1000, u"Bea", nullptr), kAssWordNotInList);
    EXPECT_EQ(services.QueryExternListItem(1000, u"dummy", nullptr), 0);
    EXPECT_EQ(FakeEngine::count("vmgrRemoveBaseformFromList"), 1);
    EXPECT_EQ(FakeEngine::count("vmgrCommitBaseformChanges"), 1);
    // "dummy" stays on a saving removal but goes with the whole list.
    EXPECT_EQ(services.RemExternListItem(1000, u"dummy", 1, 1), 0);
    EXPECT_EQ(count(1000), 3u);
    EXPECT_EQ(services.DelExternList(1000), 0);
    EXPECT_EQ(count(1000), 0u);
    EXPECT_EQ(readFile("qzel1000.usr").size(), 4u + 3 * 8 + 12 + 1 + 6 + 1 + 6 + 1);  // the purge's last save
}

}  // namespace
