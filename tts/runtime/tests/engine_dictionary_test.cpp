// Engine dictionaries: the string hash, volumes loaded from files (bounded, refused and repeated lines), updates,
// iteration, saving, the current dictionary, and the replacement of a window's tokens by a value.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "support/runtime_fixture.h"
#include "tts/runtime/engine_dictionary.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/token_text.h"

using namespace testprog;

namespace {

// Exercises the string hash on its own and then engine dictionaries built on a live rule state.
// Each fixture test starts with "inp" as the dictionary stream, an empty dictionary and a private
// temporary directory. Entries reach a volume from a file or by a direct update, and are read back
// by lookup, iteration, saving or token replacement. Replacement also needs the dictionary to be
// made current and the window ends to be set on the state.
class EngineDictionaryTest : public RuntimeTest {
protected:
    // The stream is chosen before anything is loaded, because loading refuses characters that are
    // no value of that stream.
    void SetUp() override
    {
        RuntimeTest::SetUp();
        ASSERT_EQ(rtSetDictStream(state, "inp"), 0);
        dict = dictCreate(state);
        ASSERT_NE(dict, nullptr);
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array
        // and not a literal.
        char pattern[] = "/tmp/dicttestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    // rmdir removes only an empty directory, so the recorded files go first. The dictionary was
    // created from the state and is deleted before the base class tears down.
    void TearDown() override
    {
        dictDelete(dict);
        for (const std::string& f : files) std::remove(f.c_str());
        rmdir(dir.c_str());
        RuntimeTest::TearDown();
    }
    // Binary mode keeps newlines and bytes such as 0xE9 exactly as given. The path is recorded for
    // TearDown before the file is written.
    std::string file(const std::string& name, const std::string& content)
    {
        files.push_back(dir + "/" + name);
        std::ofstream(files.back(), std::ios::binary) << content;
        return files.back();
    }
    std::string lookup(std::int32_t volume, const char* key)
    {
        const char* v = dictLookup(dict, volume, key);
        return v ? v : "<none>";
    }
    // Reads from the begin mark to the end mark, whatever window the state holds at that moment.
    std::string text(std::uint32_t s)
    {
        char out[128];
        rtWindowText(state, s, begin(), end(), out, sizeof out);
        return out;
    }

    EngineDictionary* dict = nullptr;
    std::string dir;
    std::vector<std::string> files;
};

TEST(StrHash, HashAndBucketSizes)
{
    // Each step multiplies by 16 and adds the character: 'F' is 70 and '0' is 48, giving 70 * 16 +
    // 48 = 1168.
    EXPECT_EQ(strHashOf("F0"), 70u * 16 + 48);
    EXPECT_EQ(strHashOf(""), 0u);
    // High bits fold back: eight characters push bits past 28.
    const std::uint32_t h = strHashOf("zzzzzzzz");
    EXPECT_EQ(h & 0xF0000000u, 0u);
    struct Case {
        std::int32_t size;
        int prime;
        std::uint32_t buckets;
    } cases[] = {{0, 0, 211}, {-5, 1, 211}, {256, 1, 257}, {100, 1, 101}, {24, 1, 29}, {10, 0, 10}};
    // A size of zero or less gives 211 buckets. With the prime flag the size moves up to a prime,
    // so 24 passes 25 to 28 and becomes 29; without it 10 stays 10.
    for (const Case& c : cases) {
        StrHashTable* t = strHashCreate(c.size, 0, c.prime);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->bucketCount, c.buckets) << c.size;
        strHashFree(t, 1, 1);
    }
}

TEST(StrHash, InsertShadowsAndDeleteUncovers)
{
    StrHashTable* t = strHashCreate(7, 0, 0);
    ASSERT_EQ(strHashInsert(t, strdup("k"), strdup("old")), 1);
    // A second insert of a key does not overwrite: both entries stay in the table and the newest
    // is found first. Each delete takes off one entry, so two succeed and the third returns 0.
    ASSERT_EQ(strHashInsert(t, strdup("k"), strdup("new")), 1);
    EXPECT_STREQ(strHashFind(t, "k"), "new");
    EXPECT_EQ(strHashDelete(t, "k", 1, 1), 1);
    EXPECT_STREQ(strHashFind(t, "k"), "old");
    EXPECT_EQ(strHashDelete(t, "k", 1, 1), 1);
    EXPECT_EQ(strHashDelete(t, "k", 1, 1), 0);
    EXPECT_EQ(strHashFind(t, "k"), nullptr);
    strHashFree(t, 1, 1);
}

TEST_F(EngineDictionaryTest, LinesAreSplitTrimmedOrRefused)
{
    const std::string path = file("d.txt",
                                  "   key\t\tone  two   \n"  // leading blanks, two TABs, inner blanks kept
                                  "tabs\t x\ty \n"  // a TAB inside the value becomes a blank
                                  "nokeyvalue\n"  // no TAB
                                  "\tnokey\n"  // empty key
                                  "novalue\t  \n"  // empty value
                                  "bad\xe9\tx\n"  // a key character that names no value
                                  "ok\tv\xe9\n"  // a value character that names no value
                                  "rep\tfirst\n"
                                  "rep\tsecond\n"
                                  "last\tno newline");
    std::vector<std::pair<std::uint32_t, std::string>> skipped;
    // The lambda captures nothing, so the list it fills has to come in through the data pointer.
    auto report = [](void* data, std::uint32_t line, const char* reason) {
        static_cast<std::vector<std::pair<std::uint32_t, std::string>>*>(data)->emplace_back(line, reason);
    };
    // Six of the ten lines are refused, yet the load returns kDictOk: bad lines are known only
    // through the callback, which gets line numbers counted from 1 with refused lines included.
    EXPECT_EQ(dictLoadReporting(dict, 0, path.c_str(), report, &skipped), kDictOk);
    EXPECT_EQ(skipped,
              (std::vector<std::pair<std::uint32_t, std::string>>{
                  {3, "no TAB between key and value"},
                  {4, "empty key"},
                  {5, "empty value"},
                  {6, "a key character that is no value of the dictionary stream"},
                  {7, "a value character that is no value of the dictionary stream"},
                  {10, "last line without a newline"}}));
    EXPECT_EQ(lookup(0, "key"), "one  two");
    EXPECT_EQ(lookup(0, "tabs"), "x y");
    EXPECT_EQ(lookup(0, "rep"), "second");  // the later line shadows the earlier
    for (const char* missing : {"nokeyvalue", "novalue", "ok", "last", ""}) EXPECT_EQ(lookup(0, missing), "<none>");
    EXPECT_EQ(lookup(1, "key"), "<none>");  // volumes are separate
    EXPECT_STREQ(dict->volumes[0]->fileName, path.c_str());
}

TEST_F(EngineDictionaryTest, LongLinesAreSkippedWholeAndLongEntriesCut)
{
    const std::string longLine = "long\t" + std::string(800, 'x') + "\n";
    // 150 + 1 + 540 + 1 = 692 characters, so this line is under the length limit and is kept, with
    // its key and value cut separately to their own maximums.
    const std::string longKey = std::string(150, 'k') + "\t" + std::string(540, 'v') + "\n";
    const std::string path = file("long.txt", longLine + longKey + "after\tyes\n");
    EXPECT_EQ(dictLoad(dict, 1, path.c_str()), kDictOk);
    EXPECT_EQ(lookup(1, "long"), "<none>");  // over 703 characters: not split into pieces, skipped
    EXPECT_EQ(lookup(1, "after"), "yes");
    // The entry is stored under the cut key, so the lookup has to use exactly kDictKeyMax
    // characters.
    const std::string cutKey(kDictKeyMax, 'k');
    EXPECT_EQ(lookup(1, cutKey.c_str()), std::string(kDictValueMax, 'v'));
}

TEST_F(EngineDictionaryTest, MissingEmptyAndBadArguments)
{
    EXPECT_EQ(dictLoad(dict, 0, (dir + "/absent").c_str()), kDictNoFile);
    EXPECT_EQ(dictLoad(dict, 0, file("empty", "").c_str()), kDictOk);
    EXPECT_EQ(dict->volumes[0]->table, nullptr);  // an empty file changes nothing
    // The tests use volumes 0 to 2; 3 is the first number refused, even though the file itself is
    // well formed.
    EXPECT_EQ(dictLoad(dict, 3, file("x", "a\tb\n").c_str()), kDictBadArguments);
    EXPECT_EQ(dictLoad(nullptr, 0, "x"), kDictBadArguments);
    EXPECT_EQ(dictUpdate(dict, 0, nullptr, "v"), kDictBadArguments);
    EXPECT_EQ(dictFindFirst(dict, 0, nullptr, nullptr), kDictNoMore);
}

TEST_F(EngineDictionaryTest, UpdateReplacesDeletesAndIterates)
{
    // A null value asks for deletion. Even with nothing to delete the volume gets its table, but
    // it does not count as modified.
    EXPECT_EQ(dictUpdate(dict, 2, "gone", nullptr), kDictOk);  // nothing to delete
    EXPECT_EQ(dict->volumes[2]->state, kVolumeTable);
    EXPECT_EQ(dictUpdate(dict, 2, "a", "1"), kDictOk);
    EXPECT_EQ(dictUpdate(dict, 2, "b", "2"), kDictOk);
    EXPECT_EQ(dictUpdate(dict, 2, "a", "3"), kDictOk);  // the key exists: replaced, not shadowed
    EXPECT_EQ(dict->volumes[2]->state, kVolumeModified);
    // A set is compared so that the order of iteration does not matter. Had the second update of
    // "a" only shadowed the first, "a=1" would show up as a third element.
    std::set<std::string> seen;
    const char* k = nullptr;
    const char* v = nullptr;
    for (int r = dictFindFirst(dict, 2, &k, &v); r == kDictOk; r = dictFindNext(dict, 2, &k, &v)) {
        seen.insert(std::string(k) + "=" + v);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a=3", "b=2"}));
    EXPECT_EQ(dictFindNext(dict, 2, &k, &v), kDictNoMore);
    EXPECT_EQ(dictUpdate(dict, 2, "a", nullptr), kDictOk);
    // The key is gone altogether; the earlier value 1 does not come back, as it would after
    // shadowing inserts in the bare hash table.
    EXPECT_EQ(lookup(2, "a"), "<none>");

    // Saved and loaded again into another volume: the same entries.
    const std::string path = dir + "/saved.txt";
    // dictSave creates this file, not the helper, so it is recorded by hand for TearDown to
    // remove.
    files.push_back(path);
    EXPECT_EQ(dictSave(dict, 2, path.c_str()), kDictOk);
    EXPECT_EQ(dictLoad(dict, 0, path.c_str()), kDictOk);
    EXPECT_EQ(lookup(0, "b"), "2");
    EXPECT_EQ(dictSave(dict, 2, (dir + "/no/such/dir").c_str()), kDictNoFile);
}

TEST_F(EngineDictionaryTest, DeletingTheCurrentDictionaryClearsIt)
{
    EngineDictionary* other = dictCreate(state);
    dictSetCurrent(state, dict);
    dictDelete(other);  // not the current one
    EXPECT_EQ(dictCurrent(state), dict);
    dictDelete(dict);
    // TearDown still passes this field to dictDelete, so it must not keep pointing at the deleted
    // dictionary.
    dict = nullptr;
    EXPECT_EQ(dictCurrent(state), nullptr);
}

TEST_F(EngineDictionaryTest, ReplaceWindowTokensByTheValue)
{
    build(kInp, {'d', 'r'});
    state->left = pointerAt(begin(), kInp);
    state->right = pointerAt(end(), kInp);
    // The volume number is passed as a typed short value, here 0.
    TypedValue volume{kTypeShort, 0, {}};
    EXPECT_EQ(rtDictReplace(state, &volume), 1);  // no current dictionary
    dictSetCurrent(state, dict);
    EXPECT_EQ(rtDictReplace(state, &volume), 2);  // no table yet
    ASSERT_EQ(dictUpdate(dict, 0, "dr", "doctor"), kDictOk);
    // An update accepts a value with a character that a file load would refuse; such a value fails
    // only when it has to become tokens.
    ASSERT_EQ(dictUpdate(dict, 0, "xy", "bad\xe9"), kDictOk);
    EXPECT_EQ(rtDictReplace(state, &volume), 0);
    EXPECT_EQ(text(kInp), "doctor");
    EXPECT_STREQ(dict->volumes[0]->lastKey, "dr");
    EXPECT_EQ(checkStructure(state), "");
    // The same window now spells "doctor": not in the volume.
    state->left = pointerAt(begin(), kInp);
    state->right = pointerAt(end(), kInp);
    EXPECT_EQ(rtDictReplace(state, &volume), kDictNotFound);
    // Put the last key back.
    EXPECT_STREQ(dict->volumes[0]->lastKey, "doctor");
    ASSERT_EQ(dictUpdate(dict, 0, "doctor", "dr"), kDictOk);
    EXPECT_EQ(rtDictReplace(state, &volume), 0);
    EXPECT_EQ(text(kInp), "dr");
    // The replacement before this looked up "doctor", so that is the last key and the text put
    // back. The window is not set again in between: it still spans the new tokens.
    EXPECT_EQ(rtDictReplaceLast(state, &volume), 0);
    EXPECT_EQ(text(kInp), "doctor");
    // A value that cannot be made into tokens leaves the window as it was.
    ASSERT_EQ(dictUpdate(dict, 0, "doctor", "bad\xe9"), kDictOk);
    EXPECT_EQ(rtDictReplace(state, &volume), kDictBadArguments);
    EXPECT_EQ(text(kInp), "doctor");
    TypedValue badVolume{kTypeShort, 3, {}};
    EXPECT_EQ(rtDictReplace(state, &badVolume), kDictBadArguments);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(EngineDictionaryTest, DictionaryStreamMustBeATextStream)
{
    EXPECT_EQ(rtSetDictStream(state, ""), kDictBadArguments);
    EXPECT_EQ(rtSetDictStream(state, "nosuch"), kDictBadArguments);
    // "word" does exist as a stream, so it is refused for its kind and not for its name.
    EXPECT_EQ(rtSetDictStream(state, "word"), kDictBadArguments);
    EXPECT_EQ(rtSetDictStream(state, "phone"), 0);
    EXPECT_EQ(rtSynthOutputFields(state)->dictionaryStream, kPhone);
}

}  // namespace
