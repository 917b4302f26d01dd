// The Mandarin trainer: pinyin syllables into initials and tonal finals, the pitch term of the front end,
// and a small model trained on vsxsay's Mandarin presets with pronunciations from the romanizer, which
// recognises its held-out preset and runs in the recogniser with its pitch tracker.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "am_features.h"
#include "am_phones.h"
#include "am_trainer.h"
#include "ce/byte_order.h"
#include "engine/model_description.h"
#include "recognizer/edu.h"
#include "test_support/tool_run.h"
#include "tone_model.h"
#include "support/model_files.h"
#include "support/phone_sequences.h"

namespace {

using amtrain::Bytes;

// The inventory is process-wide: every Mandarin test selects it and gives the English one back.
class AmtrainMandarin : public ::testing::Test {
protected:
    void SetUp() override { amtrain::selectLanguage(amtrain::Language::Mandarin); }
    void TearDown() override { amtrain::selectLanguage(amtrain::Language::English); }
};

std::vector<std::string> names(const std::vector<int32_t>& phones)
{
    std::vector<std::string> out;
    for (int32_t p : phones) out.push_back(amtrain::phoneNames()[static_cast<size_t>(p)]);
    return out;
}

using amtrain_test::readBytes;
using amtrain_test::writeBytes;

}  // namespace

TEST_F(AmtrainMandarin, InventoryHasInitialsAndTonalFinalsUnderTheFormatsLimits)
{
    // SIL, 21 initials, 38 finals with five tones, NOISE.
    EXPECT_EQ(amtrain::phoneCount(), 1 + 21 + 38 * 5 + 1);
    EXPECT_LE(amtrain::phoneCount(), 256);
    EXPECT_EQ(amtrain::phoneIndex("zh"), amtrain::phoneIndex("ZH"));
    // The tone digit is part of a final's name, not a stress mark to drop.
    EXPECT_NE(amtrain::phoneIndex("ANG2"), amtrain::phoneIndex("ANG4"));
    EXPECT_EQ(amtrain::phoneIndex("ANG"), -1);
    // The tones of a final share their trees; initials have their own: few enough trees to leave labels
    // for the context splits below the labeller's 555.
    EXPECT_EQ(amtrain::treeGroup(amtrain::phoneIndex("ANG1")), amtrain::treeGroup(amtrain::phoneIndex("ANG5")));
    EXPECT_NE(amtrain::treeGroup(amtrain::phoneIndex("ANG1")), amtrain::treeGroup(amtrain::phoneIndex("ENG1")));
    EXPECT_NE(amtrain::treeGroup(amtrain::phoneIndex("B")), amtrain::treeGroup(amtrain::phoneIndex("P")));
    EXPECT_LT(3 * amtrain::treeGroupCount(), 300);
}

TEST_F(AmtrainMandarin, PinyinSyllablesSplitIntoInitialAndTonalFinal)
{
    const struct {
        const char* syllable;
        std::vector<std::string> phones;
    } cases[] = {
        {"zhong1", {"ZH", "ONG1"}},
        {"Wang2", {"UANG2"}},  // w and y spell the medial of a syllable without an initial
        {"wu3", {"U3"}},
        {"yi1", {"I1"}},
        {"ya4", {"IA4"}},
        {"you3", {"IOU3"}},
        {"yu2", {"V2"}},
        {"yuan2", {"VAN2"}},
        {"ju4", {"J", "V4"}},  // u after j, q, x is the u-umlaut
        {"xue2", {"X", "VE2"}},
        {"qun2", {"Q", "VN2"}},
        {"lv4", {"L", "V4"}},
        {"luu3", {"L", "V3"}},  // the romanizer's spelling
        {"n\xC3\xBC"
         "3",
         {"N", "V3"}},
        {"liu2", {"L", "IOU2"}},  // the short spellings of iou, uei, uen
        {"gui4", {"G", "UEI4"}},
        {"lun2", {"L", "UEN2"}},
        {"zi3", {"Z", "II3"}},  // the apical vowels
        {"shi4", {"SH", "III4"}},
        {"ri4", {"R", "III4"}},
        {"er2", {"ER2"}},
        {"de", {"D", "E5"}},  // no digit: the neutral tone
        {"ma5", {"M", "A5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.syllable);
        EXPECT_EQ(names(amtrain::pinyinPhones(c.syllable)), c.phones);
    }
    for (const char* bad : {"", "q", "bv", "zhx1", "ga9", "quintara", "da3x"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(amtrain::pinyinPhones(bad).empty());
    }
}

TEST_F(AmtrainMandarin, DictionaryTakesPinyinAndTranscriptsKeepChineseWords)
{
    char dir[] = "/tmp/amtrain-zh-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/dict";
    std::ofstream(path) << "電話 dian4 hua4\n給 gei3\nquintara quintara\n";
    amtrain::Dictionary dict;
    std::string error;
    ASSERT_TRUE(dict.Load(path, &error)) << error;
    EXPECT_EQ(dict.Size(), 2u);  // a word without pinyin is left out
    EXPECT_EQ(names(dict.Phones("電話")), (std::vector<std::string>{"D", "IAN4", "H", "UA4"}));
    amtrain::Transcript t;
    std::string unknown;
    ASSERT_TRUE(amtrain::transcribe(dict, "給 電話", &t, &unknown));
    EXPECT_EQ(names(t.phones), (std::vector<std::string>{"SIL", "G", "EI3", "SIL", "D", "IAN4", "H", "UA4", "SIL"}));
    EXPECT_FALSE(amtrain::transcribe(dict, "給 手機", &t, &unknown));
    EXPECT_EQ(unknown, "手機");
    std::filesystem::remove_all(dir);
}

// The pitch term: a voiced tone gives a higher value the higher its frequency, and each utterance starts
// from a fresh tracker, so its vectors do not depend on the one before.
TEST_F(AmtrainMandarin, PitchTermFollowsTheFrequencyAndStartsAfreshEachUtterance)
{
    const auto glide = [](double from, double to) {
        std::vector<int16_t> pcm;
        double phase = 0;
        for (int32_t i = 0; i < 8000; ++i) {
            const double hz = from + (to - from) * i / 8000.0;
            phase += 2 * 3.14159265358979 * hz / amtrain::kRate;
            // A pulse-like voiced sound: the fundamental with two harmonics.
            pcm.push_back(
                static_cast<int16_t>(6000 * (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase))));
        }
        return pcm;
    };
    amtrain::FeatureMaker maker(true);
    ASSERT_TRUE(maker.ok());
    const int32_t pitch = amtrain::kDim - 2;  // the item before the energy term
    const std::vector<amtrain::RawVector> rising = maker.Raw(glide(120, 260));
    ASSERT_GT(rising.size(), 60u);
    // The tracker gives the log pitch against its centre: it rises over a rising glide.
    EXPECT_GT(rising[rising.size() - 5][pitch], rising[10][pitch] + 40);
    const std::vector<amtrain::RawVector> falling = maker.Raw(glide(260, 120));
    EXPECT_LT(falling[falling.size() - 5][pitch], falling[10][pitch] - 40);
    EXPECT_EQ(maker.Raw(glide(120, 260)), rising);
    // Without pitch that item is a cepstrum, which does not follow the frequency this way.
    amtrain::FeatureMaker plain;
    ASSERT_TRUE(plain.ok());
    EXPECT_NE(plain.Raw(glide(120, 260)), rising);
}

namespace {

// Mandarin text spoken by a vsxsay preset into raw PCM, with 0.3 s of low noise before and after.
bool speak(const std::string& text, int voice, const std::string& path, uint32_t seed)
{
    const std::string raw = path + ".tmp.pcm";
    const tooltest::Result r = tooltest::runCommand(std::string(VSXSAY_BIN) + " --voice " + std::to_string(voice) +
                                                    " --out " + raw + " '" + text + "' 2>&1");
    const Bytes speech = readBytes(raw);
    std::remove(raw.c_str());
    Bytes pcm;
    const auto noise = [&](int samples) {
        for (int i = 0; i < samples; ++i) {
            seed = seed * 1103515245u + 12345u;
            ce::appendLe16(pcm,
                           static_cast<uint16_t>(static_cast<int16_t>(static_cast<int32_t>((seed >> 16) % 61) - 30)));
        }
    };
    noise(3300);
    pcm.insert(pcm.end(), speech.begin(), speech.end());
    noise(3300);
    writeBytes(path, pcm);
    return r.status == 0 && speech.size() > 2000;
}

// A small Mandarin corpus: commands spoken by vsxsay's presets 1 to 7 (training) and 8 (held out), with
// the romanizer's pinyin as the dictionary.
struct MandarinCorpus {
    std::string folder;
    bool made = false;
    ~MandarinCorpus()
    {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
};

// Pairs that differ only in tone or in one initial or final, so that the model must tell them apart.
const char* const kCommands[] = {"打 電話", "手機", "住家 電話", "是", "十", "下 一封", "四", "上 一封"};

const MandarinCorpus& mandarinCorpus()
{
    static const MandarinCorpus c = [] {
        MandarinCorpus out;
        char dir[] = "/tmp/amtrain-zh-XXXXXX";
        if (mkdtemp(dir) == nullptr) return out;
        out.folder = dir;
        bool good = true;
        std::ofstream dict(out.folder + "/dict");
        std::vector<std::string> words;
        for (const char* command : kCommands) {
            std::istringstream in(command);
            for (std::string w; in >> w;) {
                if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
            }
        }
        for (const std::string& w : words) {
            const tooltest::Result r = tooltest::runCommand(std::string(ROMANIZE_BIN) + " --plain '" + w + "'");
            good = good && r.status == 0;
            std::string pinyin;
            for (char ch : r.out) pinyin.push_back(ch == '\n' || ch == '.' ? ' ' : ch);
            // Syllables end in their tone digit: "dian4hua4" -> "dian4 hua4".
            std::string spaced;
            for (char ch : pinyin) {
                spaced.push_back(ch);
                if (ch >= '1' && ch <= '5') spaced.push_back(' ');
            }
            dict << w << ' ' << spaced << '\n';
        }
        dict.close();
        std::ofstream train(out.folder + "/train.tsv"), test(out.folder + "/test.tsv");
        uint32_t seed = 7;
        for (int voice = 1; voice <= 8; ++voice) {
            for (size_t p = 0; p < std::size(kCommands); ++p) {
                const std::string name = "z" + std::to_string(voice) + "_" + std::to_string(p) + ".pcm";
                good = good && speak(kCommands[p], voice, out.folder + "/" + name, seed++);
                (voice == 8 ? test : train) << name << "\t" << kCommands[p] << "\n";
            }
        }
        out.made = good;
        return out;
    }();
    return c;
}

}  // namespace

// Speech vectors with pitch do not depend on what the maker analysed before: the tail of the previous
// utterance once moved the pitch tracker's centre, so that the corpus' features changed with the order
// in which the worker threads took the utterances.
TEST_F(AmtrainMandarin, PitchVectorsOfSpeechDoNotDependOnTheUtteranceBefore)
{
    const MandarinCorpus& corpus = mandarinCorpus();
    ASSERT_TRUE(corpus.made);
    // Before each command the maker hears a high voiced sound that stops abruptly.
    std::vector<int16_t> high;
    for (int32_t i = 0; i < 4000; ++i) {
        const double phase = 2 * 3.14159265358979 * 250 * i / amtrain::kRate;
        high.push_back(static_cast<int16_t>(8000 * (std::sin(phase) + 0.5 * std::sin(2 * phase))));
    }
    amtrain::FeatureMaker used(true);
    ASSERT_TRUE(used.ok());
    for (int voice = 1; voice <= 2; ++voice) {
        for (size_t p = 0; p < std::size(kCommands); ++p) {
            SCOPED_TRACE(kCommands[p]);
            std::vector<int16_t> pcm;
            std::string error;
            ASSERT_TRUE(amtrain::readAudio(
                corpus.folder + "/z" + std::to_string(voice) + "_" + std::to_string(p) + ".pcm", &pcm, &error))
                << error;
            amtrain::FeatureMaker fresh(true);
            used.Raw(high);
            EXPECT_EQ(used.Raw(pcm), fresh.Raw(pcm));
        }
    }
}

// The whole Mandarin path on a small corpus: romanizer pronunciations, the pitch term, tonal finals; the
// model picks the right command for every utterance of the preset it never heard, and it carries the
// pitch tracker's block.
TEST_F(AmtrainMandarin, SmallModelRecognizesItsHeldOutPreset)
{
    const MandarinCorpus& corpus = mandarinCorpus();
    ASSERT_TRUE(corpus.made);
    amtrain::TrainOptions o;
    o.language = amtrain::Language::Mandarin;
    o.dictionary = corpus.folder + "/dict";
    o.trainManifest = corpus.folder + "/train.tsv";
    o.testManifests = {corpus.folder + "/test.tsv"};
    o.outFolder = corpus.folder;
    o.modelName = "tzhtw1";
    o.threads = 4;
    o.mixtures = 2;
    o.labels = 300;
    o.minLeafFrames = 10;  // a small corpus: let the trees split the tones
    o.quiet = true;
    std::string log, error;
    amtrain::EvalResult heldOut;
    ASSERT_EQ(amtrain::train(o, &log, &error, &heldOut), 0) << error;
    EXPECT_EQ(heldOut.utterances, static_cast<int32_t>(std::size(kCommands))) << log;
    EXPECT_EQ(heldOut.correct, heldOut.utterances) << log;

    const Bytes engine = readBytes(corpus.folder + "/engdata.bin");
    uint32_t size = 0;
    const void* block = nullptr;
    ASSERT_EQ(eduGetBlockByID(engine.data(), static_cast<uint32_t>(engine.size()), 1010, &size, &block), 0u);
    EXPECT_GT(size, 44u);  // the pitch tracker's record
    const Bytes model = [&] {
        uint32_t n = 0;
        const void* m = nullptr;
        EXPECT_EQ(eduGetBlockByID(engine.data(), static_cast<uint32_t>(engine.size()), 1009, &n, &m), 0u);
        const auto* p = static_cast<const uint8_t*>(m);
        return n > 44 ? Bytes(p + 44, p + n) : Bytes();
    }();
    EseModelDescription d;
    ASSERT_EQ(eseReadModelDescription(model.data(), static_cast<uint32_t>(model.size()), &d), 0);
    EXPECT_EQ(d.phoneNames, amtrain::phoneNames());
    // The tones of "shi4" and "shi2" reach different labels through the trees the tones share.
    const auto labels = [&](std::initializer_list<const char*> phones) {
        std::vector<uint16_t> ids;
        for (const char* p : phones) ids.push_back(static_cast<uint16_t>(amtrain::phoneIndex(p)));
        const uint16_t left[] = {0};
        std::vector<int32_t> out;
        EXPECT_EQ(eseConvertPhones(d, left, 1, ids.data(), static_cast<int32_t>(ids.size()), &out), 0);
        return out;
    };
    EXPECT_NE(labels({"SH", "III4"}), labels({"SH", "III2"}));
}

// The recogniser configures the trained model, its pitch tracker included, and its baseform service
// turns a held-out utterance into Mandarin phones.
TEST_F(AmtrainMandarin, RecognizerRunsTheModelWithItsPitchTracker)
{
    const MandarinCorpus& corpus = mandarinCorpus();
    ASSERT_TRUE(corpus.made);
    const std::string data = corpus.folder + "/data";
    mkdir(data.c_str(), 0755);
    amtrain::TrainOptions o;
    o.language = amtrain::Language::Mandarin;
    o.dictionary = corpus.folder + "/dict";
    o.trainManifest = corpus.folder + "/train.tsv";
    o.outFolder = data;
    o.modelName = "tone01";  // the tone model's vocabulary set carries this name
    o.threads = 4;
    o.mixtures = 2;
    o.labels = 300;
    o.minLeafFrames = 10;
    o.quiet = true;
    std::string log, error;
    ASSERT_EQ(amtrain::train(o, &log, &error), 0) << error;
    writeBytes(data + "/vocabs.bin", tonemodel::vocabularyCollection());
    writeBytes(data + "/audprmts.bin", tonemodel::promptCollection());
    const tooltest::Result r = tooltest::runCommand(std::string(ESRRUN_BIN) + " --data " + data + " --train " +
                                                    corpus.folder + "/z8_2.pcm 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    const size_t at = r.out.find("baseform ");
    ASSERT_NE(at, std::string::npos) << r.out;
    std::istringstream line(r.out.substr(at + 9, r.out.find('\n', at) - at - 9));
    int32_t count = 0;
    line >> count;
    std::vector<int32_t> first;
    std::string token;
    while (line >> token && token != "|") first.push_back(std::stoi(token));
    EXPECT_GE(count, 1);
    // "zhu4 jia1 dian4 hua4": several phones, all of the Mandarin inventory.
    EXPECT_GE(first.size(), 3u) << r.out;
    for (int32_t p : first) {
        EXPECT_GT(p, 0);
        EXPECT_LT(p, amtrain::phoneCount());
    }
}

using amtrain_test::phoneDistance;
using amtrain_test::words;

// The shipped Mandarin model through the recogniser: its baseform service turns commands spoken by the
// held-out vsxsay preset into initials and tonal finals close to the romanizer's (the best of its
// pronunciations within the distance given). The phone loop knows no words, so some tones go astray and
// the first initial tends to be lost; phones of a broken model lie about as far off as the text is long.
TEST_F(AmtrainMandarin, ShippedModelBaseformsOfHeldOutSpeechAreCloseToThePinyin)
{
    const amtrain_test::BaseformDataFolder data(std::string(ZH_MODEL_DIR) + "/engdata.bin", "tzhtw1");
    ASSERT_FALSE(data.folder.empty());
    const std::string& folder = data.folder;
    struct Case {
        const char* text;
        const char* phones;
        size_t distance;
    } cases[] = {
        {"住家 電話", "ZH U4 J IA1 D IAN4 H UA4", 4},
        {"打 電話 給 王小明", "D A3 D IAN4 H UA4 G EI3 UANG2 X IAO3 M ING2", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string pcm = folder + "/speech.pcm";
        const tooltest::Result said =
            tooltest::runCommand(std::string(VSXSAY_BIN) + " --voice 8 --out " + pcm + " '" + c.text + "' 2>&1");
        ASSERT_EQ(said.status, 0) << said.out;
        const tooltest::Result r =
            tooltest::runCommand(std::string(ESRRUN_BIN) + " --data " + folder + " --train " + pcm + " 2>&1");
        ASSERT_EQ(r.status, 0) << r.out;
        const size_t at = r.out.find("baseform ");
        ASSERT_NE(at, std::string::npos) << r.out;
        std::vector<std::string> tokens = words(r.out.substr(at + 9, r.out.find('\n', at) - at - 9));
        ASSERT_FALSE(tokens.empty());
        tokens.erase(tokens.begin());  // the count
        size_t best = 1000;
        std::vector<std::string> phones;
        std::string heard;
        tokens.push_back("|");
        for (const std::string& t : tokens) {
            if (t != "|") {
                phones.push_back(amtrain::phoneNames()[static_cast<size_t>(std::stoi(t))]);
                heard += phones.back() + " ";
                continue;
            }
            best = std::min(best, phoneDistance(phones, words(c.phones)));
            phones.clear();
            heard += "| ";
        }
        EXPECT_LE(best, c.distance) << heard;
        std::remove(pcm.c_str());
    }
}
