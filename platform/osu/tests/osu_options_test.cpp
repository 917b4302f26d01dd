// The option store: defaults from an empty registry, stored text, setters, sub-key and file-name reads.
#include <gtest/gtest.h>

#include <string>

#include "osu/osu_options.h"
#include "ce_testing/temp_env.h"

namespace {

// Checks the option getters and setters against a registry held in a text file. The fixture points
// CE_REGISTRY at a file in a temporary directory; tests write that file or leave it unwritten,
// call the functions and compare the results or the file's new text. Two tables pair value names
// with their getters, so one loop can write a number for each row and a second loop can expect the
// same numbers in the same order. Getters for the main key return the value itself, while those
// for the sub-keys return a status and fill an output argument.
constexpr const char* kOptions = "[HKEY_LOCAL_MACHINE\\Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6]\n";
constexpr const char* kReco = "[HKEY_LOCAL_MACHINE\\Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6\\Reco]\n";
constexpr const char* kTts = "[HKEY_LOCAL_MACHINE\\Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6\\TTS]\n";

class OptionStore : public ::testing::Test {
protected:
    // The order of these three members matters: the path is built from the directory, and the
    // environment variable from the path. Destruction runs backwards, so the variable's guard goes
    // before the directory does.
    ce::test::TempDir dir;
    std::string file = dir.path() + "/registry.txt";
    ce::test::ScopedEnv env{"CE_REGISTRY", file.c_str()};

    // May be called again within a test, as DefaultMailService does; the next getter must then see
    // the new text.
    void registry(const std::string& text) { dir.write("registry.txt", text); }
};

using Getter = std::int32_t (*)();
struct Option {
    const char* name;
    Getter get;
    // Expected result when the registry has no text for the name; SpeakingEnv is the one row where
    // it is 1 instead of 0.
    std::int32_t whenMissing;
};

// Row order fixes the numbers in ReadsStoredText: the eleven rows get 10 to 20, so SpeakingEnv, at
// index 7, is stored as 17. Stored names can differ from the function names, as with EMailAttrs
// and OsuGetInboxAttribs.
const Option kOptionGetters[] = {
    {"ShowSplash", OsuGetShowSplash, 0},   {"TrainwordLimit", OsuGetTrainwordLimit, 0},
    {"RespSetting", OsuGetRespSetting, 0}, {"RecoMode", OsuGetRecoMode, 0},
    {"CEPQSize", OsuGetCEPQSize, 0},       {"SavePCM", OsuGetPCMSave, 0},
    {"EMailAttrs", OsuGetInboxAttribs, 0}, {"SpeakingEnv", OsuGetSpeakingEnv, 1},
    {"TimeFormat", OsuGetTimeSetting, 0},  {"DateFormat", OsuGetDateSetting, 0},
    {"NameOrder", OsuGetNameOrder, 0},
};

using SubGetter = std::int32_t (*)(std::int32_t*);
struct SubValue {
    // Must be the kReco or kTts pointer itself, because ReadsStoredText compares addresses and not
    // text.
    const char* section;
    const char* name;
    SubGetter get;
};

// ReadsStoredText numbers these rows from 100, so the ten Reco rows get 100 to 109 and the four
// TTS rows 110 to 113.
const SubValue kSubGetters[] = {
    {kReco, "RecBufSize", OsuGetRecBufSize},
    {kReco, "RecBufCount", OsuGetRecBufCount},
    {kReco, "PlayBufSize", OsuGetPlayBufSize},
    {kReco, "PlayBufCount", OsuGetPlayBufCount},
    {kReco, "PCMQSize", OsuGetPCMQSize},
    {kReco, "RankQSize", OsuGetRankQSize},
    {kReco, "RejThreshold", OsuGetRejThreshold},
    {kReco, "MinSpeechLen", OsuGetMinSpeechLen},
    {kReco, "MinSilenceLen", OsuGetMinSilenceLen},
    {kReco, "MinEOUSilenceLen", OsuGetMinEOUSilenceLen},
    {kTts, "PreRollBufSize", OsuGetPreRollBufSize},
    {kTts, "PreRollBufCount", OsuGetPreRollBufCount},
    {kTts, "BufSize", OsuGetTtsBufSize},
    {kTts, "BufCount", OsuGetTtsBufCount},
};

TEST_F(OptionStore, EmptyRegistryGivesEveryDefault)
{
    for (const Option& o : kOptionGetters) {
        SCOPED_TRACE(o.name);
        EXPECT_EQ(o.get(), o.whenMissing);
    }
    // The argument selects the stored value and its default: 1 reads RecVolQuiet and 2 reads
    // RecVolNoisy, as ReadsStoredText shows.
    EXPECT_EQ(OsuGetRecVolume(0), 75);
    EXPECT_EQ(OsuGetRecVolume(1), 75);
    EXPECT_EQ(OsuGetRecVolume(2), 50);
    for (const SubValue& s : kSubGetters) {
        SCOPED_TRACE(s.name);
        // The odd start value proves that a failed read leaves the caller's variable untouched.
        std::int32_t v = 1234;
        EXPECT_EQ(s.get(&v), -1);
        EXPECT_EQ(v, 1234);
    }
    // Filled beforehand so that the zero at name[0] must come from the call, which reports success
    // even when no service is stored.
    char16_t name[64] = u"junk";
    EXPECT_EQ(OsuGetDefaultMailSvc(name), 0);
    EXPECT_EQ(name[0], 0);
    std::int32_t found = 0;
    std::uint32_t size = 0;
    EXPECT_EQ(OsuGetVolMap(nullptr, &found, &size), -1);
    EXPECT_EQ(found, 0);
}

TEST_F(OptionStore, ReadsStoredText)
{
    std::string text = kOptions;
    int i = 10;
    for (const Option& o : kOptionGetters) text += "\"" + std::string(o.name) + "\"=\"" + std::to_string(i++) + "\"\n";
    // The negative volume has to come back as -20, so the getter may not clamp it to zero.
    text += "\"RecVolQuiet\"=\"90\"\n\"RecVolNoisy\"=\"-20\"\n";
    std::string reco = kReco, tts = kTts;
    i = 100;
    // The values are gathered per section and joined afterwards, so each key header appears once
    // with all its values below it.
    for (const SubValue& s : kSubGetters)
        (s.section == kReco ? reco : tts) += "\"" + std::string(s.name) + "\"=\"" + std::to_string(i++) + "\"\n";
    registry(text + reco + tts);
    // Restarting the counter repeats the numbers of the writing loop. They differ from row to row,
    // so a getter that reads another row's name fails here.
    i = 10;
    for (const Option& o : kOptionGetters) {
        SCOPED_TRACE(o.name);
        EXPECT_EQ(o.get(), i++);
    }
    EXPECT_EQ(OsuGetRecVolume(1), 90);
    EXPECT_EQ(OsuGetRecVolume(2), -20);
    i = 100;
    for (const SubValue& s : kSubGetters) {
        SCOPED_TRACE(s.name);
        std::int32_t v = 0;
        EXPECT_EQ(s.get(&v), 0);
        EXPECT_EQ(v, i++);
    }
}

TEST_F(OptionStore, TextConversion)
{
    registry(std::string(kOptions) +
             "\"RecoMode\"=\"abc\"\n"
             "\"TrainwordLimit\"=\"+42 words\"\n"
             "\"SpeakingEnv\"=\"99999999999\"\n"
             "\"NameOrder\"=dword:00000001\n" +  // no text: counts as missing
             "\"TimeFormat\"=\"" +
             std::string(60, '7') + "\"\n" +  // longer than a read takes
             kReco + "\"RecBufSize\"=\"12abc\"\n\"RecBufCount\"=\"-3\"\n");
    EXPECT_EQ(OsuGetRecoMode(), 0);
    // An optional sign and the leading digits are converted and the rest is dropped, so "+42
    // words" gives 42.
    EXPECT_EQ(OsuGetTrainwordLimit(), 42);
    // A number beyond 32 bits stops at the largest signed value and does not wrap.
    EXPECT_EQ(OsuGetSpeakingEnv(), 2147483647);
    EXPECT_EQ(OsuGetNameOrder(), 0);
    // Sixty sevens would give the largest value if they were converted; 0 shows that the overlong
    // text counts as missing.
    EXPECT_EQ(OsuGetTimeSetting(), 0);
    std::int32_t v = 0;
    EXPECT_EQ(OsuGetRecBufSize(&v), 0);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(OsuGetRecBufCount(&v), 0);
    EXPECT_EQ(v, -3);
}

TEST_F(OptionStore, SettersStoreDecimalText)
{
    // The bare key header is needed, because a setter does not create the key.
    registry(kOptions);
    EXPECT_EQ(OsuSetRecoMode(1), 0);
    EXPECT_EQ(OsuGetRecoMode(), 1);
    // The setter reduces 7 to 1. It cannot be the getter, which returns a stored 10 unchanged in
    // ReadsStoredText.
    EXPECT_EQ(OsuSetShowSplash(7), 0);
    EXPECT_EQ(OsuGetShowSplash(), 1);
    EXPECT_EQ(OsuSetShowSplash(0), 0);
    EXPECT_EQ(OsuSetSpeakingEnv(2), 0);
    EXPECT_EQ(OsuSetTimeSetting(-5), 0);
    EXPECT_EQ(OsuSetDateSetting(1), 0);
    EXPECT_EQ(OsuSetInboxAttribs(3), 0);
    EXPECT_EQ(OsuSetRespSetting(4), 0);
    EXPECT_EQ(OsuSetTrainwordLimit(25), 0);
    // Values appear in the order they were first set. The second OsuSetShowSplash call replaces
    // its line in place, so ShowSplash stays second and holds 0.
    EXPECT_EQ(dir.read("registry.txt"),
              std::string(kOptions) +
                  "\"RecoMode\"=\"1\"\n"
                  "\"ShowSplash\"=\"0\"\n"
                  "\"SpeakingEnv\"=\"2\"\n"
                  "\"TimeFormat\"=\"-5\"\n"
                  "\"DateFormat\"=\"1\"\n"
                  "\"EMailAttrs\"=\"3\"\n"
                  "\"RespSetting\"=\"4\"\n"
                  "\"TrainwordLimit\"=\"25\"\n");
}

TEST_F(OptionStore, SetterWithoutKeyWritesNothing)
{
    // 6 is ERROR_INVALID_HANDLE.
    EXPECT_EQ(OsuSetRecoMode(1), 6);  // closing the key that was never opened
    EXPECT_EQ(dir.read("registry.txt"), "");
    EXPECT_EQ(OsuGetRecoMode(), 0);
}

TEST_F(OptionStore, FileNamesBySizeThenBuffer)
{
    registry(std::string(kReco) + "\"VolMap\"=\"\\\\Windows\\\\volmap.dat\"\n\"InitData\"=\"init.bin\"\n");
    std::int32_t found = 0;
    std::uint32_t size = 0;
    // A null buffer with size 0 asks for the size, which is in bytes and includes the terminator:
    // 19 characters need 40.
    ASSERT_EQ(OsuGetVolMap(nullptr, &found, &size), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(size, (19u + 1) * 2);
    // All twenty units hold '#', so the terminator that c_str() stops at has to be written by the
    // call.
    std::u16string buf(size / 2, u'#');
    found = 0;
    ASSERT_EQ(OsuGetVolMap(buf.data(), &found, &size), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(std::u16string(buf.c_str()), u"\\Windows\\volmap.dat");
    // A buffer too small for the text and its terminator is refused.
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    // This is 8 bytes, while "init.bin" needs (8 + 1) * 2 = 18, the size the later query reports.
    size = sizeof small;
    found = 0;
    EXPECT_EQ(OsuGetInitData(small, &found, &size), -1);
    EXPECT_EQ(found, 0);
    size = 0;
    EXPECT_EQ(OsuGetInitData(nullptr, &found, &size), 0);
    EXPECT_EQ(size, 18u);
}

TEST_F(OptionStore, FileNameWithoutTerminatorIsTerminatedOrRefused)
{
    // "ab" as raw bytes without a terminator.
    registry(std::string(kReco) + "\"VolMap\"=hex:61,00,62,00\n");
    // Left unset on purpose: its 16 bytes have room for a terminator, and the comparison relies on
    // the call adding one after the four stored bytes.
    char16_t buf[8];
    std::int32_t found = 0;
    std::uint32_t size = sizeof buf;
    ASSERT_EQ(OsuGetVolMap(buf, &found, &size), 0);
    EXPECT_EQ(std::u16string(buf), u"ab");
    size = 4;  // exactly the data: no room for the terminator
    EXPECT_EQ(OsuGetVolMap(buf, &found, &size), -1);
}

TEST_F(OptionStore, DefaultMailService)
{
    registry("[HKEY_CURRENT_USER\\Software\\Microsoft\\Inbox\\Settings]\n\"CurSvc\"=\"ActiveSync\"\n");
    // The call is given no size, so the array has to match the 50-character limit of the read.
    char16_t name[50];
    EXPECT_EQ(OsuGetDefaultMailSvc(name), 0);
    EXPECT_EQ(std::u16string(name), u"ActiveSync");
    // The array still holds "ActiveSync" here, so an empty result shows that the call cleared it.
    registry("[HKEY_CURRENT_USER\\Software\\Microsoft\\Inbox\\Settings]\n\"CurSvc\"=\"" + std::string(70, 'n') +
             "\"\n");
    EXPECT_EQ(OsuGetDefaultMailSvc(name), 0);
    EXPECT_EQ(name[0], 0);  // longer than 50 characters: not read, never left unterminated
}

}  // namespace
