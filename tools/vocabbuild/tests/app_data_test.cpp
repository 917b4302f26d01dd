// The application's US English recogniser data: the checked-in files are what the builder writes from the
// shipped model, the recogniser takes every vocabulary and list the dialog uses, and the list files carry
// the names' real pronunciations in the model's phones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api/resource_header.h"
#include "api/vocab_image.h"
#include "ce/byte_order.h"
#include "engine/baseform_record.h"
#include "engine/vocab_manager.h"
#include "recognizer/edu.h"
#include "test_support/tool_run.h"
#include "vocab_builder.h"

namespace {

const std::string kSamples = SOURCE_DIR "/samples/assistant/en_us/";

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The list file's items: name (UTF-16, ASCII here) and pronunciation record.
std::vector<std::pair<std::string, std::vector<uint8_t>>> listItems(const std::vector<uint8_t>& file)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> items;
    if (file.size() < 4) return items;
    const uint32_t count = ce::readLe32(file.data());
    size_t at = 4;
    for (uint32_t i = 0; i < count && at + 8 <= file.size(); ++i) {
        const uint32_t textBytes = ce::readLe32(file.data() + at), dataBytes = ce::readLe32(file.data() + at + 4);
        at += 8;
        if (at + textBytes + dataBytes > file.size()) break;
        std::string name;
        for (uint32_t k = 0; k + 2 < textBytes; k += 2) name.push_back(static_cast<char>(file[at + k]));
        items.emplace_back(name,
                           std::vector<uint8_t>(file.begin() + static_cast<long>(at + textBytes),
                                                file.begin() + static_cast<long>(at + textBytes + dataBytes)));
        at += textBytes + dataBytes;
    }
    return items;
}

}  // namespace

TEST(AppData, CheckedInFilesAreWhatTheBuilderWritesFromTheModel)
{
    char name[] = "/tmp/vocabbuild-app-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string dir = name;
    const tooltest::Result r =
        tooltest::runCommand(std::string(VOCABBUILD_BIN) + " --app en_us '" SOURCE_DIR "' '" + dir + "' 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* file : {"engdata.bin", "vocabs.bin", "audprmts.bin", "qzel1000.dat", "qzel1001.dat"}) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> written = readBytes(dir + "/" + file);
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(written, readBytes(kSamples + file))
            << "a grammar, reply, contact card or the model changed: run vocabbuild --app en_us . "
               "samples/assistant/en_us in the source folder and commit the files";
    }
    EXPECT_EQ(readBytes(dir + "/engdata.bin"), readBytes(SOURCE_DIR "/models/en_us/engdata.bin"));
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);

    struct Case {
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"--app zh_tw " SOURCE_DIR " /tmp", "en_us only"},
        {"--app en_us /nonexistent /tmp", "is not a folder"},
        {"--app en_us " SOURCE_DIR, "needs LOCALE SOURCEDIR OUTDIR"},
        {"--app en_us " SOURCE_DIR " /tmp -o x.bin", "takes no grammars"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const tooltest::Result bad = tooltest::runCommand(std::string(VOCABBUILD_BIN) + " " + c.args + " 2>&1");
        EXPECT_EQ(bad.status, 2) << bad.out;
        EXPECT_NE(bad.out.find(c.message), std::string::npos) << bad.out;
    }
    const tooltest::Result noModel = tooltest::runCommand(std::string(VOCABBUILD_BIN) + " --app en_us /tmp /tmp 2>&1");
    EXPECT_EQ(noModel.status, 1) << noModel.out;
}

TEST(AppData, RecogniserRegistersEveryVocabularyAndListOfTheDialog)
{
    const std::vector<uint8_t> vocabs = readBytes(kSamples + "vocabs.bin");
    uint32_t size = 0;
    const void* block = nullptr;
    ASSERT_EQ(eduGetBlockByID(vocabs.data(), static_cast<uint32_t>(vocabs.size()), 1000, &size, &block), 0u);
    vocabbuild::Model model;
    std::string error;
    ASSERT_TRUE(vocabbuild::modelLoad(SOURCE_DIR "/models/en_us", &model, &error)) << error;
    std::string modelName = model.name;  // the set names the engine data's model
    char* modelText = modelName.data();
    const uint8_t* body = nullptr;
    ASSERT_EQ(imp_check_image_header(block, "FSG", &modelText, &body), 0);
    const auto bodySize = static_cast<uint32_t>(size - (body - static_cast<const uint8_t*>(block)));

    CEseVocabManager& manager = *CEseVocabManager::Get();
    const int32_t set = manager.RegisterSet(body, bodySize);
    ASSERT_GE(set, 0);
    ASSERT_EQ(imp_register_set(body, bodySize, set, 0), 0);
    for (int32_t id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1000, 1001}) {
        SCOPED_TRACE(id);
        EXPECT_GE(manager.FindEntry(set, id), 0);
        EXPECT_GE(esrImageFindVocab(set, id), 0);
    }
    EXPECT_NE(manager.FindList(set, 1000), nullptr);
    EXPECT_NE(manager.FindList(set, 1001), nullptr);
    int32_t words = 0;
    EXPECT_EQ(imp_get_voc_word_count(set, 9, &words), 0);
    EXPECT_EQ(words, 10);  // yes, please, sure, okay, do, it, no, thanks, cancel, don't
    EXPECT_EQ(imp_unregister_set(set), 0);
    CEseVocabManager::Destroy();
}

TEST(AppData, ListFilesCarryTheNamesPronunciationsInTheModelsPhones)
{
    vocabbuild::Model model;
    std::string error;
    ASSERT_TRUE(vocabbuild::modelLoad(SOURCE_DIR "/models/en_us", &model, &error)) << error;
    const auto phonesOf = [&](const std::vector<uint8_t>& data) {
        EseBaseformRecord record;
        std::string out;
        if (eseReadBaseformRecord(data.data(), static_cast<uint32_t>(data.size()), model.name[0], &record) != 0 ||
            record.baseforms.size() != 1) {
            return std::string("unreadable");
        }
        for (uint16_t p : record.baseforms[0]) {
            if (p == 0xFFFF) break;
            out += (out.empty() ? "" : " ") + (p < model.phones.size() ? model.phones[p] : std::string("?"));
        }
        return out;
    };
    const auto contacts = listItems(readBytes(kSamples + "qzel1000.dat"));
    ASSERT_EQ(contacts.size(), 5u);  // every card of the sample store
    EXPECT_EQ(contacts[0].first, "Ann Lee");
    EXPECT_EQ(phonesOf(contacts[0].second), "AE N L IY");
    EXPECT_EQ(contacts[3].first, "John Smith");
    EXPECT_EQ(phonesOf(contacts[3].second), "JH AA N S M IH TH");
    const auto programs = listItems(readBytes(kSamples + "qzel1001.dat"));
    ASSERT_EQ(programs.size(), 12u);
    for (const auto& [text, data] : programs) {
        SCOPED_TRACE(text);
        EXPECT_NE(phonesOf(data), "unreadable");
        if (text == "Calendar") {
            EXPECT_EQ(phonesOf(data), "K AE L AH N D ER");
        }
    }
}
