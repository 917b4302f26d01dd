// tonemodel run as a program, its output read back with the recogniser's own collection and header
// readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api/resource_header.h"
#include "ce_testing/temp_env.h"
#include "recognizer/edu.h"
#include "test_support/tool_run.h"
#include "tone_model.h"

namespace {

int exitCode(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> load(const std::string& path)
{
    uint32_t size = 0;
    if (eduLoadCollection(path.c_str(), nullptr, &size) != 0) return {};
    std::vector<uint8_t> data(size);
    if (eduLoadCollection(path.c_str(), data.data(), &size) != 0) return {};
    return data;
}

long fileSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : -1;
}

}  // namespace

TEST(ToneModelTool, UsageAndBadArguments)
{
    const std::string help = tooltest::run(TONEMODEL_BIN " --help");
    EXPECT_NE(help.find("usage: tonemodel OUTDIR"), std::string::npos);
    EXPECT_NE(help.find("not a speech model"), std::string::npos);
    EXPECT_EQ(exitCode(TONEMODEL_BIN " --help"), 0);
    EXPECT_EQ(exitCode(TONEMODEL_BIN), 2);
    EXPECT_EQ(exitCode(TONEMODEL_BIN " a b"), 2);
    EXPECT_EQ(exitCode(TONEMODEL_BIN " --frob"), 2);
    EXPECT_EQ(exitCode(TONEMODEL_BIN " /nonexistent/folder"), 2);
}

TEST(ToneModelTool, WritesCollectionsTheRecogniserReads)
{
    ce::test::TempDir dir;
    ASSERT_EQ(exitCode(std::string(TONEMODEL_BIN " '") + dir.path() + "'"), 0);

    const std::vector<uint8_t> engine = load(dir.path() + "/engdata.bin");
    ASSERT_FALSE(engine.empty());
    static const char* const kTags[] = {"RESDSP", "RESSD_", "RESLBL", "RESDCD", "RESABS",
                                        "RESMN_", "RESPQ_", "RESCQ_", "RESRQ_", "RESTR_"};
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
    EXPECT_EQ(size, 2u * static_cast<uint32_t>(0.15 * 11025));

    for (const char* name : {"tone-a.pcm", "tone-b.pcm", "tone-c.pcm", "other-d.pcm", "sequence.pcm", "silence.pcm"}) {
        SCOPED_TRACE(name);
        const long bytes = fileSize(dir.path() + "/" + name);
        EXPECT_GT(bytes, 11025);
        EXPECT_EQ(bytes % 2, 0);
    }
}
