// tonemodel run as a program, its output read back with the recogniser's own collection and header
// readers; the application's recogniser data registered by the recogniser and read by the speech services.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api/resource_header.h"
#include "api/vocab_image.h"
#include "engine/baseform_record.h"
#include "engine/vocab_manager.h"
#include "ce_testing/temp_env.h"
#include "recognizer/edu.h"
#include "speech/app_speech_services.h"
#include "support/fake_engine.h"
#include "test_support/tool_run.h"
#include "tone_model.h"

namespace {

// Gives -1 when a signal ended the shell or system() itself failed, and the shell's 127 when the
// program is not found, so neither passes for the tool's own 0, 1 or 2.
int exitCode(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Asks for the size with a null buffer first, then reads into a vector of that size. An empty
// vector stands for failure of either call.
std::vector<uint8_t> load(const std::string& path)
{
    uint32_t size = 0;
    if (eduLoadCollection(path.c_str(), nullptr, &size) != 0) return {};
    std::vector<uint8_t> data(size);
    if (eduLoadCollection(path.c_str(), data.data(), &size) != 0) return {};
    return data;
}

// Opening at the end makes the read position the size. The -1 for a file that cannot be opened
// fails both checks of the caller, being below 11025 and odd.
long fileSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : -1;
}

}  // namespace

TEST(ToneModelTool, UsageAndBadArguments)
{
    // TONEMODEL_BIN has to be a string literal, since it is joined to the next one at compile
    // time. run() gives no exit status, so --help runs once more below.
    const std::string help = tooltest::run(TONEMODEL_BIN " --help");
    EXPECT_NE(help.find("usage: tonemodel OUTDIR"), std::string::npos);
    EXPECT_NE(help.find("not a speech model"), std::string::npos);
    EXPECT_EQ(exitCode(TONEMODEL_BIN " --help"), 0);
    EXPECT_EQ(exitCode(TONEMODEL_BIN), 2);
    EXPECT_EQ(exitCode(TONEMODEL_BIN " a b"), 2);
    EXPECT_EQ(exitCode(TONEMODEL_BIN " --frob"), 2);
    EXPECT_EQ(exitCode(TONEMODEL_BIN " /nonexistent/folder"), 2);
}

TEST(ToneModelTool, WritesCollectionsTheRecognizerReads)
{
    ce::test::TempDir dir;
    ASSERT_EQ(exitCode(std::string(TONEMODEL_BIN " '") + dir.path() + "'"), 0);

    const std::vector<uint8_t> engine = load(dir.path() + "/engdata.bin");
    ASSERT_FALSE(engine.empty());
    // The order matters: entry i is the tag expected in the block with id 1000 + i.
    static const char* const kTags[] = {"RESDSP", "RESSD_", "RESLBL", "RESDCD", "RESABS",
                                        "RESMN_", "RESPQ_", "RESCQ_", "RESRQ_", "RESTR_"};
    // Starts null and is filled by the header checks with memory that free() releases, which has
    // to wait until the last check that takes the pointer.
    char* model = nullptr;
    for (uint32_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(kTags[i]);
        uint32_t size = 0;
        const void* block = nullptr;
        ASSERT_EQ(eduGetBlockByID(engine.data(), static_cast<uint32_t>(engine.size()), 1000 + i, &size, &block), 0u);
        const uint8_t* body = nullptr;
        EXPECT_EQ(imp_check_image_header(block, kTags[i], &model, &body), 0);
    }
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model, tonemodel::kModelName);
    uint32_t size = 0;
    const void* block = nullptr;
    // The eleventh resource, the pitch term, is an empty record whose block is left out of the
    // collection, so the lookup of 1010 answers 301 in place of 0.
    EXPECT_EQ(eduGetBlockByID(engine.data(), static_cast<uint32_t>(engine.size()), 1010, &size, &block), 301u);

    const std::vector<uint8_t> vocabs = load(dir.path() + "/vocabs.bin");
    ASSERT_EQ(eduGetBlockByID(vocabs.data(), static_cast<uint32_t>(vocabs.size()), 1000, &size, &block), 0u);
    const uint8_t* body = nullptr;
    EXPECT_EQ(imp_check_image_header(block, "FSG", &model, &body), 0);
    ASSERT_EQ(eduGetBlockByID(vocabs.data(), static_cast<uint32_t>(vocabs.size()), 1001, &size, &block), 0u);
    EXPECT_EQ(imp_check_image_header(block, "FSG", &model, &body), 0);  // the external-list variant
    std::free(model);

    const std::vector<uint8_t> prompts = load(dir.path() + "/audprmts.bin");
    ASSERT_EQ(eduGetBlockByID(prompts.data(), static_cast<uint32_t>(prompts.size()), 1000, &size, &block), 0u);
    // The cast truncates before the doubling, as the generator does: 0.15 * 11025 is 1653.75, so
    // 1653 samples and 3306 bytes. Doubling first would give 3307.
    EXPECT_EQ(size, 2u * static_cast<uint32_t>(0.15 * 11025));

    for (const char* name : {"tone-a.pcm", "tone-b.pcm", "tone-c.pcm", "other-d.pcm", "sequence.pcm", "silence.pcm"}) {
        SCOPED_TRACE(name);
        const long bytes = fileSize(dir.path() + "/" + name);
        // 11025 bytes are half a second of sound; silence.pcm, at 1.5 s, has 16537 samples or
        // 33074 bytes.
        EXPECT_GT(bytes, 11025);
        EXPECT_EQ(bytes % 2, 0);
    }
}

// ---- the application's recogniser data ----------------------------------------------------------------

TEST(AppData, GrammarWordsLeaveOutRuleNamesAnnotationsAndDirectives)
{
    struct Case {
        const char* source;
        std::vector<std::string> words;
    };
    // An annotation runs from "->" to the next "|", ")" or rule end, also over a line break: in
    // the second case it stops at the "|" before dial. A word is kept at its first place, so the
    // "yes" of "yes please" adds nothing, and the full stop of "noon." is cut off.
    const Case cases[] = {
        {"<<yesno>> = (yes | yes please | sure) -> yes | (no | don't) -> no .",
         {"yes", "please", "sure", "no", "don't"}},
        {"// comment words\nEXTERN <contactname>.\nINCLUDE \"numbers.bnf\" .\n<a> = call {<contactname>} at "
         "{<phone>} -> command:getprop output:read item:{2} name:{1}\n  | dial -> 4 .",
         {"call", "at", "dial"}},
        {"<c> = (stop spelling | done) -> [stopspell] | space -> [space] .", {"stop", "spelling", "done", "space"}},
        {"<d> = home -> 11 | the office -> 4 .\n<e> = noon.", {"home", "the", "office", "noon"}},
        {"<f> = on? {<weekday>} -> weekday,this,{1},0,future\n | show (me)? today -> day,this,0,0,none .",
         {"on", "show", "me", "today"}},
        {"<<z>> = (是 | 不要) -> yes | 切換 到 -> goto .", {"是", "不要", "切換", "到"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(tonemodel::grammarWords(c.source), c.words);
    }
}

namespace {

// Takes the file as it is, unlike load, since the list files are not collections. A file that
// cannot be opened gives an empty vector.
std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The text of word node `node` of a registered vocabulary, through the recogniser's image table.
std::string wordText(int32_t set, int32_t vocab, uint32_t node)
{
    char text[256] = {};
    uint32_t length = sizeof text;
    if (imp_get_phrase(set, vocab, &node, 1, text, &length) != 0) return "?";
    return text;
}

}  // namespace

TEST(AppData, GeneratorWritesEveryFile)
{
    // The application's data is written from the acoustic models by vocabbuild; the tone generator still
    // writes it for the tests below.
    for (const char* locale : {"en_us", "zh_tw"}) {
        SCOPED_TRACE(locale);
        ce::test::TempDir dir;
        ASSERT_EQ(
            exitCode(std::string(TONEMODEL_BIN " --app ") + locale + " '" + SOURCE_DIR + "' '" + dir.path() + "'"), 0);
        for (const char* name : {"engdata.bin", "vocabs.bin", "audprmts.bin", "qzel1000.dat", "qzel1001.dat"}) {
            EXPECT_FALSE(readBytes(dir.path() + "/" + name).empty()) << name;
        }
    }
    // The locale is checked before the folders, and the folders before any file is written, so
    // both of these count as bad usage.
    EXPECT_EQ(exitCode(TONEMODEL_BIN " --app fr_fr " SOURCE_DIR " /tmp"), 2);
    EXPECT_EQ(exitCode(TONEMODEL_BIN " --app en_us /nonexistent /tmp"), 2);
    // An existing but empty source passes the folder checks; then the first grammar cannot be
    // read, which gives 1 rather than 2.
    ce::test::TempDir empty;
    EXPECT_EQ(exitCode(std::string(TONEMODEL_BIN " --app en_us '") + empty.path() + "' '" + empty.path() + "'"), 1);
}

TEST(AppData, RecognizerRegistersEveryVocabularyAndListOfTheDialog)
{
    for (const char* locale : {"en_us", "zh_tw"}) {
        SCOPED_TRACE(locale);
        ce::test::TempDir dir;
        std::string error;
        ASSERT_TRUE(tonemodel::writeAppData(SOURCE_DIR, locale, dir.path(), &error)) << error;
        const std::vector<uint8_t> vocabs = load(dir.path() + "/vocabs.bin");
        uint32_t size = 0;
        const void* block = nullptr;
        ASSERT_EQ(eduGetBlockByID(vocabs.data(), static_cast<uint32_t>(vocabs.size()), 1000, &size, &block), 0u);
        std::string name = tonemodel::kModelName;  // the set names the engine data's model
        // Points into the local string, so it must not be freed, unlike the pointer in the
        // collection test above.
        char* model = name.data();
        const uint8_t* body = nullptr;
        ASSERT_EQ(imp_check_image_header(block, "FSG", &model, &body), 0);
        // Registration takes the set body without its image header, so the distance from block to
        // body comes off the block's size.
        const auto bodySize = static_cast<uint32_t>(size - (body - static_cast<const uint8_t*>(block)));

        CEseVocabManager& manager = *CEseVocabManager::Get();
        // The manager hands out the set number and the image table is then given the same one, so
        // this call has to come first.
        const int32_t set = manager.RegisterSet(body, bodySize);
        ASSERT_GE(set, 0);
        ASSERT_EQ(imp_register_set(body, bodySize, set, 0), 0);
        for (int32_t id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1000, 1001}) {
            SCOPED_TRACE(id);
            EXPECT_GE(manager.FindEntry(set, id), 0);
            EXPECT_GE(esrImageFindVocab(set, id), 0);
        }
        // writeAppData gives a list vocabulary and the list it runs through the same number, so
        // 1000 and 1001 serve here as list ids too.
        EXPECT_NE(manager.FindList(set, 1000), nullptr);
        EXPECT_NE(manager.FindList(set, 1001), nullptr);
        // Word nodes start at 2, in the grammar's order.
        if (std::string(locale) == "en_us") {
            // Vocabulary 9 comes from yesno.bnf and 5 from global.bnf. The expected texts are the
            // first words of those grammars, so reordering a grammar changes them.
            EXPECT_EQ(wordText(set, 9, 2), "yes");
            EXPECT_EQ(wordText(set, 5, 2), "what");
        } else {
            EXPECT_EQ(wordText(set, 9, 2), "\xAC\x4F");  // 是 in Big5
        }
        int32_t words = 0;
        EXPECT_EQ(imp_get_voc_word_count(set, 2, &words), 0);
        EXPECT_GT(words, 20);
        EXPECT_EQ(imp_unregister_set(set), 0);
        // The manager is shared by the whole process; without this the next locale would meet this
        // round's state.
        CEseVocabManager::Destroy();
    }
}

TEST(AppData, SpeechServicesReadTheListFiles)
{
    ce::test::TempDir dir, written;
    std::string error;
    ASSERT_TRUE(tonemodel::writeAppData(SOURCE_DIR, "en_us", written.path(), &error)) << error;
    // The services' folder "\data" is looked up below CE_ROOT, so this has to be set before
    // Initialize, and the files are copied into data/ there.
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};
    for (const char* name : {"qzel1000.dat", "qzel1001.dat"}) {
        const std::vector<uint8_t> bytes = readBytes(written.path() + "/" + name);
        // Built from iterators because the list files are binary: a C string would end at the
        // first zero byte.
        dir.write(std::string("data/") + name, std::string(bytes.begin(), bytes.end()));
    }
    speech::test::FakeEngine engine;
    speech::test::FakeEngine::listIds() = {1000, 1001};
    CAppSpeechServices services;
    ASSERT_EQ(services.Initialize(nullptr, nullptr, u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr, 1000, 1000),
              0);
    _ExtListItem found{};
    ASSERT_EQ(services.QueryExternListItem(1000, u"Ann Lee", &found), 0);
    uint32_t count = 0;
    EXPECT_EQ(services.QueryExternListCount(1000, &count), 0);
    EXPECT_EQ(count, 5u);  // every card of the sample store
    // Replaces the contact's entry in found, so the baseform checks below read this program name's
    // pronunciation.
    ASSERT_EQ(services.QueryExternListItem(1001, u"Address book", &found), 0);
    EXPECT_EQ(services.QueryExternListCount(1001, &count), 0);
    EXPECT_EQ(count, 12u);
    // Every pronunciation is a baseform record the recogniser reads.
    EseBaseformRecord record;
    ASSERT_EQ(eseReadBaseformRecord(static_cast<const uint8_t*>(found.data), found.dataSize, 't', &record), 0);
    ASSERT_EQ(record.baseforms.size(), 1u);
    // baseformRecord writes one phone per byte of the name and then the end mark 0xFFFF, which is
    // counted too: 12 + 1 = 13. The "A" (65), for example, becomes phone 1 + 65 % 3 = 3.
    EXPECT_EQ(record.baseforms[0].size(), std::string("Address book").size() + 1);
}
