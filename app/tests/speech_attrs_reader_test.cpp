// Speech attribute records from the option store: present and missing values, the bits that follow them,
// the volume map and the init-data file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gui/speech_attrs_reader.h"
#include "ce_testing/temp_env.h"

namespace {

// Key header lines in registry text form: the values written after one belong to it until the next
// header, so a header with nothing behind it describes a key without values.
constexpr const char* kOptions = "[HKEY_LOCAL_MACHINE\\Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6]\n";
constexpr const char* kReco = "[HKEY_LOCAL_MACHINE\\Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6\\Reco]\n";
constexpr const char* kTts = "[HKEY_LOCAL_MACHINE\\Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6\\TTS]\n";

class AttrsReader : public ::testing::Test {
protected:
    // Must stay the first member: file and both environment overrides are initialised from its
    // path, and members are built in declaration order and destroyed in reverse.
    ce::test::TempDir dir;
    std::string file = dir.path() + "/registry.txt";
    ce::test::ScopedEnv env{"CE_REGISTRY", file.c_str()};
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};
    void registry(const std::string& text) { dir.write("registry.txt", text); }
};

TEST_F(AttrsReader, RecognizerValuesSetTheirBits)
{
    // CEPQSize sits under the options key, while the other three values belong to its Reco subkey.
    registry(std::string(kOptions) + "\"CEPQSize\"=\"12\"\n" + kReco +
             "\"PCMQSize\"=\"40\"\n\"RejThreshold\"=\"3\"\n\"MinEOUSilenceLen\"=\"600\"\n");
    _ESRAttrs attrs{};
    attrs.ListeningMode = 2;
    // Set beforehand because the reader must add its bits to ulValid rather than start it from
    // zero.
    attrs.ulValid = ESR_ATTR_LISTENING_MODE;
    ReadESRAttrs(&attrs);
    EXPECT_EQ(attrs.ulValid,
              ESR_ATTR_LISTENING_MODE | ESR_ATTR_PCMQSIZE | ESR_ATTR_CEPQSIZE | ESR_ATTR_REJECTION |
                  ESR_ATTR_MIN_EOU_SILENCE);
    EXPECT_EQ(attrs.PCMQSize, 40u);
    EXPECT_EQ(attrs.CEPQSize, 12u);
    EXPECT_EQ(attrs.RejThreshold, 3u);
    EXPECT_EQ(attrs.MinEOUSilenceLen, 600u);
    EXPECT_EQ(attrs.ListeningMode, 2u);  // untouched
}

TEST_F(AttrsReader, WithoutSubKeysOnlyTheDefaultsRemain)
{
    // A stored CEPQSize of 0 counts like a missing one here: ulValid stays 0.
    registry(std::string(kOptions) + "\"CEPQSize\"=\"0\"\n\"SpeakingEnv\"=\"1\"\n");
    _ESRAttrs esr{};
    ReadESRAttrs(&esr);
    EXPECT_EQ(esr.ulValid, 0u);
    EXPECT_EQ(esr.CEPQSize, 0u);
    _AudioAttrs audio{};
    // Stale bits make the reset visible: unlike ulValid above, this mask is rebuilt on each call.
    audio.ulMask = 0xFF;
    ReadAudioAttrs(&audio, 1);
    EXPECT_EQ(audio.ulMask, kAudioRecVolume);  // RecVolQuiet missing: 75
    EXPECT_EQ(audio.RecVolume, 75u);
    _TTSAttrs tts{};
    tts.ulFlags = 0xF;
    ReadTTSAttrs(&tts);
    EXPECT_EQ(tts.ulFlags, 0u);
    _ESRInitializationData init{};
    // Starts at 1 so that the 0 expected below has to be written by the call.
    std::int32_t present = 1;
    ReadInitData(&init, &present);
    EXPECT_EQ(present, 0);
}

TEST_F(AttrsReader, CaptureVolumeByEnvironment)
{
    registry(std::string(kOptions) + "\"RecVolQuiet\"=\"0\"\n");
    _AudioAttrs audio{};
    // A marker that is neither the stored 0 nor a default (75 or 50), so any write to the field
    // shows.
    audio.RecVolume = 33;
    ReadAudioAttrs(&audio, 1);
    EXPECT_EQ(audio.ulMask & kAudioRecVolume, 0u);  // a stored 0 leaves the word alone
    EXPECT_EQ(audio.RecVolume, 33u);
    ReadAudioAttrs(&audio, 2);  // RecVolNoisy missing: 50
    EXPECT_EQ(audio.ulMask, kAudioRecVolume);
    EXPECT_EQ(audio.RecVolume, 50u);
}

TEST_F(AttrsReader, BufferWordsAndTheVolumeMap)
{
    // Backslashes are escaped twice, for C++ and for the registry text: four in the source are two
    // in the file and one in the value read.
    registry(std::string(kOptions) + kReco +
             "\"RecBufSize\"=\"4400\"\n\"RecBufCount\"=\"8\"\n\"PlayBufSize\"=\"1000\"\n"
             "\"VolMap\"=\"\\\\Windows\\\\volmap.dat\"\n" +
             kTts + "\"PreRollBufCount\"=\"4\"\n");
    _AudioAttrs audio{};
    ReadAudioAttrs(&audio, 0);
    EXPECT_EQ(audio.ulMask, kAudioRecBufSize | kAudioRecBufCount | kAudioPlayBufSize | kAudioVolMap | kAudioRecVolume);
    EXPECT_EQ(audio.RecBufSize, 4400u);
    EXPECT_EQ(audio.RecBufCount, 8u);
    EXPECT_EQ(audio.PlayBufSize, 1000u);
    // Fatal on null, since the next line builds a string from the pointer.
    ASSERT_NE(audio.VolMap, nullptr);
    EXPECT_EQ(std::u16string(audio.VolMap), u"\\Windows\\volmap.dat");
    // The caller owns the VolMap string and releases it with free; the cast only drops const.
    std::free(const_cast<char16_t*>(audio.VolMap));
    _TTSAttrs tts{};
    tts.PreRollBufSize = 99;
    ReadTTSAttrs(&tts);
    EXPECT_EQ(tts.ulFlags, kTtsPreRollBufCount);
    EXPECT_EQ(tts.PreRollBufCount, 4u);
    EXPECT_EQ(tts.PreRollBufSize, 99u);
}

TEST_F(AttrsReader, InitDataFileMarksTheRecordPresent)
{
    // The value's leading backslash is resolved against CE_ROOT, so \init.bin is the init.bin
    // written into dir below.
    registry(std::string(kReco) + "\"InitData\"=\"\\\\init.bin\"\n");
    _ESRInitializationData init{};
    init.ulMask = 0x7FF;
    std::int32_t present = 0;
    ReadInitData(&init, &present);
    EXPECT_EQ(present, 0);  // no such file
    // Non-zero filler: a mask or pointer copied from these bytes would fail the zero and null
    // checks below.
    dir.write("init.bin", std::string(48, '\x7f'));
    ReadInitData(&init, &present);
    EXPECT_EQ(present, 1);
    EXPECT_EQ(init.ulMask, 0u);  // no addresses from a file
    EXPECT_EQ(init.pResource[0], nullptr);
}

}  // namespace
