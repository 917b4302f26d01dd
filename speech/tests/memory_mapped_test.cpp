// Read-only mapped files and the mapped form of the speech services' data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ce/files.h"
#include "ce_testing/temp_env.h"
#include "speech/memory_mapped.h"
#include "support/fake_engine.h"

namespace {

class Mapped : public ::testing::Test {
protected:
    ce::test::TempDir dir;
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};
};

TEST_F(Mapped, MapsAWholeFileReadOnlyAndRemaps)
{
    dir.write("data/engdata.bin", "ZZ collection bytes");
    CMemoryMappedFile file;
    file.Close();  // never opened: nothing happens
    EXPECT_FALSE(file.CreateFileForMap(u"\\data\\missing.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    ASSERT_TRUE(file.CreateFileForMap(u"\\data\\engdata.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    ASSERT_TRUE(file.Open(nullptr, PAGE_READONLY, 0, 0, 0, FILE_MAP_READ, 0, 0));
    ASSERT_NE(file.View(), nullptr);
    EXPECT_EQ(std::memcmp(file.View(), "ZZ collection", 13), 0);
    EXPECT_EQ(file.FileSize(), 19u);
    ASSERT_TRUE(file.MapViewOfFile(FILE_MAP_READ, 0, 0, 0));  // the old view goes first
    EXPECT_EQ(std::memcmp(file.View(), "ZZ", 2), 0);
    file.Flush(19, 4);  // at the end of the file: nothing
    file.Close();
    EXPECT_EQ(file.View(), nullptr);
    ASSERT_TRUE(file.CreateFileForMap(u"\\data\\engdata.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_TRUE(file.Open(nullptr, PAGE_READONLY, 0, 0, 0, FILE_MAP_READ, 0, 0));  // reusable
}

TEST_F(Mapped, MissingVocabularyFileEndsStartUp)
{
    speech::test::FakeEngine engine;  // the init-data blocks come from the fake
    dir.write("data/engdata.bin", "engine data");
    dir.write("data/audprmts.bin", "prompts");
    CMemoryMappedASS services;
    EXPECT_EQ(services.Initialize(nullptr, nullptr, u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr, 1000, 1000),
              kAssMapping);
    EXPECT_EQ(speech::test::FakeEngine::count("create"), 0);
    // All three present: the engine starts on the mapped data.
    dir.write("data/vocabs.bin", "vocabularies");
    speech::test::FakeEngine::clearLog();
    EXPECT_EQ(services.Initialize(nullptr, nullptr, u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr, 1000, 1000),
              0);
    EXPECT_EQ(speech::test::FakeEngine::count("create"), 1);
    EXPECT_EQ(speech::test::FakeEngine::count("loadCollection"), 0);  // mapped, never read
}

}  // namespace
