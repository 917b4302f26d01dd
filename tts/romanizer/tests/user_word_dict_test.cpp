// UserWordDict: order, replacement and removal, the file byte by byte, round trips, refused files, and the
// component's dictionary operations with the substitution of user words in text.
#include "user_word_dict.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ce_testing/temp_env.h"
#include "tts/romanizer/romanizer_component.h"

namespace {

// Fills the first and third texts alike and leaves the second empty, which is what the file bytes
// below expect.
RomTriple value(const char* text, std::uint32_t attribute = 7)
{
    RomTriple t;
    t.first.set(text, static_cast<std::int32_t>(std::strlen(text)));
    t.third = t.first;
    t.value = attribute;
    return t;
}

RomString key(const char* k) { return RomString(k, static_cast<std::int32_t>(std::strlen(k))); }

// Walks the dictionary by its own cursor. Zero ends the walk, while a nonzero result, even a
// negative one, still delivers an entry: first() returns -1 for a sole word. The test must
// therefore be against 0 and not for a positive value.
std::vector<std::string> keys(UserWordDict& d)
{
    std::vector<std::string> out;
    const RomString* k = nullptr;
    const RomTriple* v = nullptr;
    for (int r = d.first(&k, &v); r != 0; r = d.next(&k, &v)) out.emplace_back(k->text(), k->length());
    return out;
}

std::string readFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void writeFile(const std::string& path, const std::string& data)
{
    std::ofstream f(path, std::ios::binary);
    f << data;
}

// Composes the four bytes low byte first by shifting, so the expected data does not depend on the
// host's byte order.
std::string u32(std::uint32_t v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

// nodeCount includes the header, so three words make 4. A key sorts before the longer keys it
// begins, hence a, ab, b. Inserting a present key replaces its value and leaves the count alone.
TEST(UserWordDict, OrderReplaceAndRemove)
{
    UserWordDict d;
    ASSERT_TRUE(d.usable());
    EXPECT_EQ(d.insert(key("b"), value("B")), 0);
    EXPECT_EQ(d.insert(key("a"), value("A")), 0);
    EXPECT_EQ(d.insert(key("ab"), value("AB")), 0);
    EXPECT_EQ(keys(d), (std::vector<std::string>{"a", "ab", "b"}));
    EXPECT_EQ(d.nodeCount(), 4);
    EXPECT_EQ(d.insert(key("a"), value("A2", 9)), 0);
    EXPECT_EQ(d.nodeCount(), 4);
    ASSERT_NE(d.find(key("a")), nullptr);
    EXPECT_STREQ(d.find(key("a"))->third.text(), "A2");
    EXPECT_EQ(d.find(key("a"))->value, 9u);
    EXPECT_EQ(d.find(key("c")), nullptr);

    UserWordDict one;
    one.insert(key("x"), value("X"));
    // Removing a present word returns -1 and removing an absent one returns 0. The level falls
    // back to 0 with the last word, whatever level that word had drawn.
    EXPECT_EQ(one.remove(key("x")), -1);
    EXPECT_EQ(one.level(), 0);
    EXPECT_EQ(one.remove(key("x")), 0);
    EXPECT_EQ(keys(one), std::vector<std::string>{});
}

TEST(UserWordDict, ManyWordsStayOrdered)
{
    UserWordDict d;
    std::vector<std::string> want;
    // 7919 shares no factor with 1000, so the 500 keys are distinct and arrive in scattered order.
    for (int i = 0; i < 500; ++i) {
        std::string k = std::to_string((i * 7919) % 1000);
        d.insert(RomString(k.c_str(), static_cast<std::int32_t>(k.size())), value("v"));
    }
    std::vector<std::string> got = keys(d);
    // The keys are compared with RomString::less, the dictionary's own order, in which they are
    // texts and not numbers.
    for (std::size_t i = 1; i < got.size(); ++i)
        ASSERT_TRUE(RomString(got[i - 1].c_str(), static_cast<std::int32_t>(got[i - 1].size()))
                        .less(RomString(got[i].c_str(), static_cast<std::int32_t>(got[i].size()))));
    // The one extra node is the header.
    EXPECT_EQ(static_cast<int>(got.size()) + 1, d.nodeCount());
}

// The file starts with the record count and the level. Each record then holds the key and three
// texts, each with its length in front, followed by the value, the number of links and the links.
// Numbers take four bytes, low byte first.
TEST(UserWordDict, FileBytes)
{
    ce::test::TempDir dir;
    std::string path = dir.path() + "/words.dic";
    UserWordDict empty;
    // An empty dictionary returns 0 records, although the count in its file is 1. The file is
    // those two numbers alone, without a header record.
    EXPECT_EQ(empty.save(path.c_str()), 0);
    EXPECT_EQ(readFile(path), u32(1) + u32(0));

    // One word: the header (17 links, those up to the word's level pointing at node 1), then the word.
    UserWordDict d;
    d.insert(key("ab"), value("xy", 5));
    std::string expected = u32(2) + u32(static_cast<std::uint32_t>(d.level()));
    // Header: empty key and texts, value 1, 17 links.
    expected += u32(0) + u32(0) + u32(0) + u32(0) + u32(1) + u32(17);
    const RomString* k = nullptr;
    const RomTriple* v = nullptr;
    ASSERT_EQ(d.first(&k, &v), -1);
    for (int i = 0; i < 17; ++i) expected += u32(i <= d.level() ? 1 : 0);
    // The word's level is drawn at random: it has level + 1 links, all ending the list.
    expected += u32(2) + "ab" + u32(2) + "xy" + u32(0) + u32(2) + "xy" + u32(5) +
        u32(static_cast<std::uint32_t>(d.level() + 1));
    for (int i = 0; i <= d.level(); ++i) expected += u32(0);
    // The result of save counts records including the header, so one word gives 2.
    EXPECT_EQ(d.save(path.c_str()), 2);
    EXPECT_EQ(readFile(path), expected);

    // Two words: three records, the header's first (empty key, value 1, 17 links), then the words in order.
    d.insert(key("a"), value("z", 6));
    EXPECT_EQ(d.save(path.c_str()), 3);
    std::string two = readFile(path);
    // Stops the test on a short file, because substr throws when it starts beyond the end.
    ASSERT_GE(two.size(), 32u);
    EXPECT_EQ(two.substr(0, 4), u32(3));
    EXPECT_EQ(two.substr(8, 24), u32(0) + u32(0) + u32(0) + u32(0) + u32(1) + u32(17));
    // The count and the level take 8 bytes and the header's six numbers 24 more. Its 17 links take
    // 68, so the first word starts at byte 100.
    std::size_t first = 32 + 4 * 17;
    EXPECT_EQ(two.substr(first, 5), u32(1) + "a");
    EXPECT_NE(two.find(u32(2) + "ab" + u32(2) + "xy"), std::string::npos);
    EXPECT_LT(first, two.find(u32(2) + "ab"));
}

// Seven words and the header make 8 in both directions. Loading replaces the contents, so "old" is
// gone afterwards, and the insertion at the end shows that the loaded links can still be extended.
TEST(UserWordDict, RoundTrip)
{
    ce::test::TempDir dir;
    std::string path = dir.path() + "/words.dic";
    UserWordDict d;
    for (const char* w : {"pear", "apple", "fig", "kiwi", "date", "plum", "lime"}) d.insert(key(w), value(w, 3));
    EXPECT_EQ(d.save(path.c_str()), 8);
    UserWordDict back;
    back.insert(key("old"), value("o"));
    EXPECT_EQ(back.load(path.c_str()), 8);
    EXPECT_EQ(keys(back), keys(d));
    ASSERT_NE(back.find(key("fig")), nullptr);
    EXPECT_STREQ(back.find(key("fig"))->third.text(), "fig");
    EXPECT_EQ(back.find(key("old")), nullptr);
    EXPECT_EQ(back.insert(key("banana"), value("b")), 0);
    EXPECT_EQ(keys(back).size(), 8u);
}

// A load that fails must leave the dictionary as it was, so each case starts with one word and
// expects to find that word and a node count of 2.
TEST(UserWordDict, RefusesBrokenFilesAndKeepsItsWords)
{
    ce::test::TempDir dir;
    std::string path = dir.path() + "/words.dic";
    UserWordDict good;
    good.insert(key("ab"), value("xy"));
    good.insert(key("cd"), value("zw"));
    ASSERT_EQ(good.save(path.c_str()), 3);
    const std::string saved = readFile(path);
    // Each case but the first overwrites one number of a good file: the record count at byte 0,
    // the level at 4, the header's key length at 8, its link count at 28 or its first link at 32.
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"truncated", saved.substr(0, saved.size() - 3)},
        {"count beyond the records", u32(9) + saved.substr(4)},
        {"bad level", saved.substr(0, 4) + u32(40) + saved.substr(8)},
        {"header link count", saved.substr(0, 28) + u32(3) + saved.substr(32)},
        {"link beyond the nodes", saved.substr(0, 32) + u32(7) + saved.substr(36)},
        {"key length beyond the data", saved.substr(0, 8) + u32(0x7FFFFFFF) + saved.substr(12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.data);
        UserWordDict d;
        d.insert(key("keep"), value("k"));
        EXPECT_EQ(d.load(path.c_str()), -1);
        EXPECT_EQ(keys(d), std::vector<std::string>{"keep"});
        EXPECT_EQ(d.nodeCount(), 2);
    }
    UserWordDict d;
    // A file that cannot be opened gives -2, as distinct from -1 for one with bad contents. The
    // component maps the two to different codes.
    EXPECT_EQ(d.load((dir.path() + "/missing").c_str()), -2);
}

TEST(UserWordDict, FailedSaveKeepsTheOldFile)
{
    ce::test::TempDir dir;
    std::string path = dir.path() + "/sub";
    dir.write("sub/inner", "x");  // a folder where the file should go: the rename fails
    UserWordDict d;
    d.insert(key("a"), value("b"));
    EXPECT_EQ(d.save(path.c_str()), -1);
    EXPECT_EQ(dir.read("sub/inner"), "x");
    // With no folder to write in, save returns -2, while the failed rename above returns -1.
    EXPECT_EQ(d.save((dir.path() + "/no/such/folder/f").c_str()), -2);
}

// The copy stops at the NUL, and the length must follow the copy and not the 5 passed in.
// Otherwise the key would claim bytes that it does not hold.
TEST(UserWordDict, TextWithNulRecordsWhatItCopied)
{
    RomString s("ab\0cd", 5);
    EXPECT_EQ(s.length(), 2);
    EXPECT_STREQ(s.text(), "ab");
}

// Returns a component that the caller has to release.
RomanizerComponent* make()
{
    RomanizerComponent* raw = new RomanizerComponent("");
    RomanizerComponent* c = nullptr;
    raw->queryInterface(1, &c);
    return c;
}

// Runs the dictionary operations in the order a client would: add, look up, walk, substitute in
// text, save, load and remove. A result of 5 means no such entry, and the outputs are then
// cleared, which is why text is checked for null after each one.
TEST(UserWordDict, ThroughTheComponent)
{
    ce::test::TempDir dir;
    RomanizerComponent* c = make();
    UserWordDict* d = c->newUserDict();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(c->addUserWord(d, 0, "IBM", 3, "I B M", 5, 4, kRomCodeSetDefault), 0);
    EXPECT_EQ(c->addUserWord(d, 0, "ACME", 4, "acme", 4, 2, kRomCodeSetDefault), 0);
    const char* text = nullptr;
    std::int32_t length = 0;
    std::uint32_t attribute = 0;
    EXPECT_EQ(c->lookupUserWord(d, 0, "IBM", 3, &text, &length, &attribute, kRomCodeSetDefault), 0);
    EXPECT_STREQ(text, "I B M");
    EXPECT_EQ(length, 5);
    EXPECT_EQ(attribute, 4u);
    EXPECT_EQ(c->lookupUserWord(d, 0, "XYZ", 3, &text, &length, &attribute, kRomCodeSetDefault), 5);
    EXPECT_EQ(text, nullptr);
    const char* word = nullptr;
    std::int32_t wordLength = 0;
    // ACME comes first although IBM was added first, because the walk follows key order.
    EXPECT_EQ(c->firstUserWord(d, 0, &word, &wordLength, &text, &length, &attribute), 0);
    EXPECT_EQ(std::string(word, wordLength), "ACME");
    EXPECT_EQ(c->nextUserWord(d, 0, &word, &wordLength, &text, &length, &attribute), 0);
    EXPECT_EQ(std::string(word, wordLength), "IBM");
    EXPECT_EQ(c->nextUserWord(d, 0, &word, &wordLength, &text, &length, &attribute), 5);
    EXPECT_EQ(text, nullptr);

    // The current user dictionary's words are read in place of their keys.
    c->setUserDict(d);
    c->addText("Call IBM now", 12, 0);
    char* out = nullptr;
    std::string all;
    while (c->processSentence(&out, 0) == kRomText && *out) all += out;
    EXPECT_EQ(all, " `gFu.5_Call `gFu.1_I   `gFu.2_B   `gFu.2_M   `gFu.4_now");
    // Option 3 set to 0 turns the substitution off. The dictionary is still the current one, yet
    // IBM now comes out as written.
    c->setOption(3, 0);
    c->addText("IBM", 3, 0);
    ASSERT_EQ(c->processSentence(&out, 0), kRomText);
    EXPECT_STREQ(out, " `gFu.3_IBM");

    std::string path = dir.path() + "/user.dic";
    EXPECT_EQ(c->saveUserDict(d, 0, path.c_str()), 0);
    UserWordDict* e = c->newUserDict();
    EXPECT_EQ(c->loadUserDict(e, 0, path.c_str()), 0);
    EXPECT_EQ(c->lookupUserWord(e, 0, "ACME", 4, &text, &length, &attribute, kRomCodeSetDefault), 0);
    dir.write("empty.dic", "");
    // Empty and missing files both give -3, since they are refused before the dictionary tries to
    // read them. The damaged file below gets as far as load and gives -2.
    EXPECT_EQ(c->loadUserDict(e, 0, (dir.path() + "/empty.dic").c_str()), -3);
    EXPECT_EQ(c->loadUserDict(e, 0, (dir.path() + "/none.dic").c_str()), -3);
    dir.write("bad.dic", "garbage!");
    EXPECT_EQ(c->loadUserDict(e, 0, (dir.path() + "/bad.dic").c_str()), -2);
    // A null value removes the word, so the lookup after it finds nothing.
    EXPECT_EQ(c->addUserWord(d, 0, "IBM", 3, nullptr, 0, 0, kRomCodeSetDefault), 0);
    EXPECT_EQ(c->lookupUserWord(d, 0, "IBM", 3, &text, &length, &attribute, kRomCodeSetDefault), 5);
    // Deleting either dictionary also unsets the current one, and both go before the component
    // because the deletion is called through it.
    c->deleteUserDict(e);
    c->deleteUserDict(d);
    c->release();
}

}  // namespace
