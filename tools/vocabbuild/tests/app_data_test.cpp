// The application's recogniser data (US English and Mandarin): the checked-in files are what the builder
// writes from the shipped models, the recogniser takes every vocabulary and list the dialog uses, and the
// list files carry the names' real pronunciations in the models' phones.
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

// Ends in a slash, so a file name is appended directly. SOURCE_DIR has to be a string literal
// macro, because it is joined to the next literal at compile time.
const std::string kSamples = SOURCE_DIR "/samples/assistant/en_us/";
const std::string kMandarinSamples = SOURCE_DIR "/samples/assistant/zh_tw/";

// Reads to the end of the stream, which the default-constructed second iterator stands for. A file
// that cannot be opened gives an empty vector and no error, so callers have to check for emptiness
// or size themselves.
std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The list file's items: name (UTF-16 code units, one byte each when ASCII) and pronunciation record.
std::vector<std::pair<std::string, std::vector<uint8_t>>> listItems(const std::vector<uint8_t>& file,
                                                                    std::vector<std::u16string>* wide = nullptr)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> items;
    // Layout: a 32-bit little-endian item count, then per item two 32-bit lengths (text, data),
    // the text and the data. Input too short for the count gives no items.
    if (file.size() < 4) return items;
    const uint32_t count = ce::readLe32(file.data());
    size_t at = 4;
    for (uint32_t i = 0; i < count && at + 8 <= file.size(); ++i) {
        const uint32_t textBytes = ce::readLe32(file.data() + at), dataBytes = ce::readLe32(file.data() + at + 4);
        at += 8;
        // An item whose lengths run past the end stops the reading, and the items before it are
        // still returned. Damage therefore shows up in the callers as a wrong item count.
        if (at + textBytes + dataBytes > file.size()) break;
        std::string name;
        std::u16string units;
        // The last two bytes of the text are its terminator and are left out: "Ann Lee" takes 16
        // bytes, and k runs from 0 to 12 for its 7 units. Writing k + 2 on the left keeps a length
        // of 0 from wrapping round, as textBytes - 2 would.
        for (uint32_t k = 0; k + 2 < textBytes; k += 2) {
            // Keeps the low byte only, so this name is usable for ASCII text alone. Other text
            // must be compared through the wide units, which are stored at the same index as the
            // items.
            name.push_back(static_cast<char>(file[at + k]));
            units.push_back(static_cast<char16_t>(ce::readLe16(file.data() + at + k)));
        }
        if (wide != nullptr) wide->push_back(units);
        items.emplace_back(name,
                           std::vector<uint8_t>(file.begin() + static_cast<long>(at + textBytes),
                                                file.begin() + static_cast<long>(at + textBytes + dataBytes)));
        at += textBytes + dataBytes;
    }
    return items;
}

// The phones of a list word's one baseform in the model's phone names, or "unreadable".
std::string listWordPhones(const vocabbuild::Model& model, const std::vector<uint8_t>& data)
{
    EseBaseformRecord record;
    std::string out;
    // The first letter of the model's name goes to the reader along with the data, so the record
    // is read for this model.
    if (eseReadBaseformRecord(data.data(), static_cast<uint32_t>(data.size()), model.name[0], &record) != 0 ||
        record.baseforms.size() != 1) {
        return "unreadable";
    }
    for (uint16_t p : record.baseforms[0]) {
        // 0xFFFF ends the phones of a baseform; whatever follows it is not part of the word. An
        // index beyond the model's phone table prints as "?", which makes the comparison fail
        // visibly instead of reading out of bounds.
        if (p == 0xFFFF) break;
        out += (out.empty() ? "" : " ") + (p < model.phones.size() ? model.phones[p] : std::string("?"));
    }
    return out;
}

}  // namespace

TEST(AppData, CheckedInFilesAreWhatTheBuilderWritesFromTheModel)
{
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/vocabbuild-app-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string dir = name;
    for (const char* locale : {"en_us", "zh_tw"}) {
        SCOPED_TRACE(locale);
        const std::string out = dir + "/" + locale;
        ASSERT_EQ(std::system(("mkdir '" + out + "'").c_str()), 0);
        const tooltest::Result r = tooltest::runCommand(std::string(VOCABBUILD_BIN) + " --app " + locale +
                                                        " '" SOURCE_DIR "' '" + out + "' 2>&1");
        ASSERT_EQ(r.status, 0) << r.out;
        for (const char* file : {"engdata.bin", "vocabs.bin", "audprmts.bin", "qzel1000.dat", "qzel1001.dat"}) {
            SCOPED_TRACE(file);
            const std::vector<uint8_t> written = readBytes(out + "/" + file);
            // readBytes gives an empty vector for a missing file, so two missing files would
            // compare equal below. This check catches that.
            EXPECT_FALSE(written.empty());
            EXPECT_EQ(written, readBytes(std::string(SOURCE_DIR "/samples/assistant/") + locale + "/" + file))
                << "a grammar, reply, contact card or the model changed: run vocabbuild --app " << locale
                << " . samples/assistant/" << locale << " in the source folder and commit the files";
        }
        // The engine data is passed through unchanged: the output must equal the model's own file
        // byte for byte.
        EXPECT_EQ(readBytes(out + "/engdata.bin"),
                  readBytes(std::string(SOURCE_DIR "/models/") + locale + "/engdata.bin"));
    }
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);

    struct Case {
        std::string args;
        const char* message;
    };
    // Each command line breaks one rule of --app: the locale, the source folder, the number of
    // arguments, and the mixing with other options. All must end with status 2 and name the
    // problem.
    const Case cases[] = {
        {"--app fr_fr " SOURCE_DIR " /tmp", "en_us or zh_tw"},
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
    // /tmp is an existing folder and the locale is known, so the arguments are accepted and the
    // run fails later, for lack of a model. That is status 1, distinct from the 2 for wrong
    // arguments.
    const tooltest::Result noModel = tooltest::runCommand(std::string(VOCABBUILD_BIN) + " --app en_us /tmp /tmp 2>&1");
    EXPECT_EQ(noModel.status, 1) << noModel.out;
}

TEST(AppData, RecognizerRegistersEveryVocabularyAndListOfTheDialog)
{
    for (const char* locale : {"en_us", "zh_tw"}) {
        SCOPED_TRACE(locale);
        const std::vector<uint8_t> vocabs =
            readBytes(std::string(SOURCE_DIR "/samples/assistant/") + locale + "/vocabs.bin");
        uint32_t size = 0;
        const void* block = nullptr;
        // Here 1000 is the id of the block within vocabs.bin; further down the same number is the
        // id of a list inside the set.
        ASSERT_EQ(eduGetBlockByID(vocabs.data(), static_cast<uint32_t>(vocabs.size()), 1000, &size, &block), 0u);
        vocabbuild::Model model;
        std::string error;
        ASSERT_TRUE(vocabbuild::modelLoad(std::string(SOURCE_DIR "/models/") + locale, &model, &error)) << error;
        std::string modelName = model.name;  // the set names the engine data's model
        // The header check takes the address of a char pointer, hence the modifiable copy of the
        // name. modelName must outlive modelText, which points into it.
        char* modelText = modelName.data();
        const uint8_t* body = nullptr;
        ASSERT_EQ(imp_check_image_header(block, "FSG", &modelText, &body), 0);
        // size counts from the start of the block, but registration takes only the body, so the
        // header's length is subtracted.
        const auto bodySize = static_cast<uint32_t>(size - (body - static_cast<const uint8_t*>(block)));

        // zh_tw texts are UTF-16, the string type its services hand the recogniser list words in.
        int32_t stringType = -1;
        ASSERT_EQ(imp_get_image_charset(block, "FSG", &stringType), 0);
        EXPECT_EQ(stringType, std::string(locale) == "zh_tw" ? 1 : 0);

        CEseVocabManager& manager = *CEseVocabManager::Get();
        const int32_t set = manager.RegisterSet(body, bodySize);
        ASSERT_GE(set, 0);
        // Registers the same body under the number the manager has just given out. The lookups
        // below ask both sides with that one number, so this has to come second.
        ASSERT_EQ(imp_register_set(body, bodySize, set, stringType), 0);
        for (int32_t id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1000, 1001}) {
            SCOPED_TRACE(id);
            EXPECT_GE(manager.FindEntry(set, id), 0);
            EXPECT_GE(esrImageFindVocab(set, id), 0);
        }
        EXPECT_NE(manager.FindList(set, 1000), nullptr);
        EXPECT_NE(manager.FindList(set, 1001), nullptr);
        // Only vocabulary 2 runs through the contact list; the other contact ids hold its commands without a
        // name.
        int32_t contact = 0, noName = 0;
        // Must be read before the loop, which compares against it. If it stayed 0, no count could
        // be both above 0 and below it.
        EXPECT_EQ(imp_get_voc_word_count(set, 2, &contact), 0);
        for (int32_t id : {3, 4, 10, 11, 12}) {
            EXPECT_EQ(imp_get_voc_word_count(set, id, &noName), 0);
            EXPECT_GT(noName, 0) << id;
            EXPECT_LT(noName, contact) << id;
        }
        int32_t words = 0;
        EXPECT_EQ(imp_get_voc_word_count(set, 9, &words), 0);
        // en_us: yes, please, sure, okay, do, it, no, thanks, cancel, don't; zh_tw: the words of its yes/no
        // grammar.
        if (std::string(locale) == "en_us") {
            EXPECT_EQ(words, 10);
        } else {
            EXPECT_GT(words, 3);
        }
        // The manager is shared through Get(), so the set is removed and the manager destroyed
        // before the next locale registers its own. The reference taken above is invalid after
        // this; the next pass fetches a new one.
        EXPECT_EQ(imp_unregister_set(set), 0);
        CEseVocabManager::Destroy();
    }
}

TEST(AppData, ListFilesCarryTheNamesPronunciationsInTheModelsPhones)
{
    vocabbuild::Model model;
    std::string error;
    ASSERT_TRUE(vocabbuild::modelLoad(SOURCE_DIR "/models/en_us", &model, &error)) << error;
    const auto phonesOf = [&](const std::vector<uint8_t>& data) { return listWordPhones(model, data); };
    const auto contacts = listItems(readBytes(kSamples + "qzel1000.dat"));
    // Stops the test on a wrong count, since the fixed indexes below would otherwise read past the
    // end.
    ASSERT_EQ(contacts.size(), 5u);  // every card of the sample store
    EXPECT_EQ(contacts[0].first, "Ann Lee");
    // The words of a name form one baseform with no mark between them: AE N for Ann, then L IY for
    // Lee.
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

TEST(AppData, MandarinListsCarryTheRomanizersPinyinAndLatinNamesInMandarinPhones)
{
    vocabbuild::Model model;
    std::string error;
    ASSERT_TRUE(vocabbuild::modelLoad(SOURCE_DIR "/models/zh_tw", &model, &error)) << error;
    const auto phonesOf = [&](const std::vector<uint8_t>& data) { return listWordPhones(model, data); };
    const auto contacts = listItems(readBytes(kMandarinSamples + "qzel1000.dat"));
    ASSERT_EQ(contacts.size(), 5u);
    EXPECT_EQ(contacts[0].first, "Ann Lee");
    // The English phones AE N L IY become two Mandarin syllables: vowel and nasal join in the
    // final AN1, and L takes I1. The digit is the tone, 1 throughout these Latin names.
    EXPECT_EQ(phonesOf(contacts[0].second), "AN1 L I1");
    EXPECT_EQ(contacts[4].first, "Mary Chen");
    EXPECT_EQ(phonesOf(contacts[4].second), "M EI1 L I1 CH EN1");
    std::vector<std::u16string> names;
    const auto programs = listItems(readBytes(kMandarinSamples + "qzel1001.dat"), &names);
    // names and programs are filled in step, one entry each per item; the loop relies on this when
    // it indexes both with i.
    ASSERT_EQ(programs.size(), names.size());
    bool seen = false;
    for (size_t i = 0; i < programs.size(); ++i) {
        EXPECT_NE(phonesOf(programs[i].second), "unreadable");
        // Compared as UTF-16 because the narrow name has lost the high bytes: the first character,
        // U+884C, would be just 4C, the letter L.
        if (names[i] == u"行事曆") {
            // Three syllables, each an initial and a final with its tone: X ING2, SH III4, L I4.
            EXPECT_EQ(phonesOf(programs[i].second), "X ING2 SH III4 L I4");
            seen = true;
        }
    }
    // Without this the test would pass even if the entry were gone from the list, as the
    // comparison inside the loop would simply not run.
    EXPECT_TRUE(seen);
}
