// The speech services over the real recogniser, grammar compiler and synthesis host, with the tone model as
// the recogniser's data: start-up and shut-down on the real engine, a tone word recognised from a PCM input
// file and from the capture device (the wave stand-in reading a WAV file), and translated through a grammar;
// replies spoken through the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ce/wav_file.h"
#include "ce/wave_test.h"
#include "ce_testing/temp_env.h"
#include "grammar/kx.h"
#include "recognizer/esr_vmgr.h"
#include "services/engine_calls.h"
#include "speech/app_speech_services.h"
#include "tone_model.h"

namespace {

constexpr auto kGenerous = std::chrono::seconds(30);

// The grammar of vocabulary 1 "tones": one word per phrase, each with its annotation.
constexpr char kToneGrammar[] = "<<tones>> = alpha -> tone:a\n"
                                "          | beta -> tone:b\n"
                                "          | gamma -> tone:c .\n";
const std::int32_t kToneVocabs[] = {1};

std::string bytes(const tonemodel::Bytes& data) { return std::string(data.begin(), data.end()); }

// What a dialog listener does with an accepted phrase: its text, its words (each tagged with the accepted
// vocabulary where the recogniser left the tag at 0) and their translation.
struct Phrases : CAppSpeechEventAdapter {
    void CommandAccepted(CAppSpeechServices* services, std::uint32_t vocabSet, std::uint32_t vocabId,
                         _ESRRecoResult* result) override
    {
        std::string line = "accepted " + std::to_string(vocabId);
        std::uint32_t textSize = 0;
        std::uint32_t wordsSize = 0;
        std::int32_t count = 0;
        std::int32_t type = 0;
        if (CAppSpeechServices::GetRecoPhraseInfo(vocabSet, vocabId, result, nullptr, &textSize, nullptr, &wordsSize,
                                                  &count, &type) != 0) {
            line += " (no sizes)";
        } else {
            std::vector<char> text(textSize + 1, '\0');
            std::vector<std::uint64_t> block(wordsSize / 8 + 1);  // aligned for the word infos
            auto* words = reinterpret_cast<_ESRWordInfo*>(block.data());
            if (CAppSpeechServices::GetRecoPhraseInfo(vocabSet, vocabId, result, text.data(), &textSize, words,
                                                      &wordsSize, &count, &type) != 0) {
                line += " (no phrase)";
            } else {
                for (std::int32_t i = 0; i < count; ++i) {
                    if (words[i].ulValue == 0) words[i].ulValue = vocabId;
                }
                line += " \"" + std::string(text.data()) + "\"";
                char16_t* translation = nullptr;
                if (services->GetTranslation(vocabId, words, count, type, &translation) == 0 && translation) {
                    line += " ->";
                    for (const char16_t* c = translation; *c; ++c) line += static_cast<char>(*c);
                }
                CAppSpeechServices::FreeMemory(translation);
            }
        }
        add(line);
    }
    void CommandRejected(CAppSpeechServices*, std::uint32_t, std::uint32_t vocabId, _ESRRecoResult*) override
    {
        add("rejected " + std::to_string(vocabId));
    }
    void StateChangeOccurred(CAppSpeechServices*, std::int32_t state, std::int32_t flag) override
    {
        add("state " + std::to_string(state) + " " + std::to_string(flag));
    }
    void add(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
        changed.notify_all();
    }
    // The first line that starts with `prefix`, once there is one ("" after the generous wait).
    std::string waitFor(const std::string& prefix)
    {
        std::unique_lock<std::mutex> lock(mutex);
        std::string found;
        changed.wait_for(lock, kGenerous, [&] {
            for (const std::string& l : lines) {
                if (l.rfind(prefix, 0) == 0) {
                    found = l;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    template<typename Done> bool waitUntil(Done done)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kGenerous, done);
    }
    int countLocked(const std::string& line) const
    {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    int count(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return countLocked(line);
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
};

class ToneServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ceWaveTestReset();
        ceWaveTestSetPacing(CeWavePacing::Fast);
        ceWaveTestSetOutputPath(dir.path() + "/out.wav");
        dir.write("data/engdata.bin", bytes(tonemodel::engineCollection()));
        dir.write("data/vocabs.bin", bytes(tonemodel::vocabularyCollection()));
        dir.write("data/audprmts.bin", bytes(tonemodel::promptCollection()));
        const auto& tones = tonemodel::tones();
        dir.write("data/tone-a.pcm", bytes(tonemodel::pcmBytes(tonemodel::tonePcm(tones[0]))));
        dir.write("data/tone-c.pcm", bytes(tonemodel::pcmBytes(tonemodel::tonePcm(tones[2]))));
        dir.write("grammar/tones.bnf", kToneGrammar);
        const std::string source = dir.path() + "/grammar/tones.bnf";
        const std::string out = dir.path() + "/data";
        CompileParameter parameters[] = {
            {"bnfFile", reinterpret_cast<uintptr_t>(source.c_str())},
            {"fsgDirectory", reinterpret_cast<uintptr_t>(out.c_str())},
            {"trMode", 1},
        };
        ASSERT_EQ(KxCompileGrammar(3, parameters), 0);
    }
    void TearDown() override { ceWaveTestReset(); }
    // Start-up on the tone model with its grammar loaded and the listener added.
    // Listening mode 0: the utterance ends when listening is stopped (the PCM input file does so at its end);
    // mode 2: the recogniser ends it by itself and stops the audio.
    std::int32_t start(CAppSpeechServices& services, std::uint32_t mode = 0,
                       std::uint32_t vocabSet = tonemodel::kVocabularySetId)
    {
        _ESRAttrs attrs{};
        attrs.ulValid = ESR_ATTR_LISTENING_MODE;
        attrs.ListeningMode = mode;
        std::int32_t rc = services.Initialize(u"en_us", nullptr, u"\\data", &attrs, nullptr, nullptr, nullptr, nullptr,
                                              tonemodel::kEngineBaseId, vocabSet);
        if (rc != 0) return rc;
        rc = services.LoadTranslationGrammar(u"tones", u"\\data\\tones.fst", kToneVocabs, 1);
        if (rc == 0) rc = services.AddEventListener(&phrases);
        return rc;
    }

    ce::test::TempDir dir;
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};
    Phrases phrases;
};

// Gives the test the shut-down.
struct Services : CAppSpeechServices {
    using CAppSpeechServices::Uninitialize;
};

TEST_F(ToneServices, ToneWordFromAPcmFileIsTranslated)
{
    Services services;
    ASSERT_EQ(start(services), 0);
    ASSERT_EQ(services.EnableVocab(1), 0);
    ASSERT_EQ(services.SetPCMInputFile(u"\\data\\tone-a.pcm"), 0);
    ASSERT_EQ(services.StartListening(), 0);
    EXPECT_EQ(phrases.waitFor("accepted"), "accepted 1 \"alpha\" ->tone:a");
    EXPECT_EQ(services.GetLastRecoResult(), 0);
    services.RemoveEventListener(&phrases);
    EXPECT_EQ(services.Uninitialize(), 0);
    // A second shut-down finds nothing left, and the engine starts again from the same data.
    EXPECT_EQ(services.Uninitialize(), 0);
    Services again;
    EXPECT_EQ(start(again), 0);
    again.RemoveEventListener(&phrases);
}

// The capture path: no PCM input file, so the recorder captures from the wave-in stand-in, which reads tone b
// and low noise from a WAV file; in mode 2 the recogniser asks for the audio, ends the utterance by itself and
// stops the audio.
TEST_F(ToneServices, ToneWordCapturedFromTheDeviceIsTranslated)
{
    const std::string wav = dir.path() + "/tone-b.wav";
    {
        ce::wave::WavWriter writer;
        ASSERT_TRUE(writer.open(wav, ce::wave::pcmFormat(1, tonemodel::kSampleRate, 16)));
        const tonemodel::Bytes pcm = tonemodel::pcmBytes(tonemodel::tonePcm(tonemodel::tones()[1]));
        ASSERT_TRUE(writer.append(pcm.data(), pcm.size()));
        const tonemodel::Bytes quiet = tonemodel::pcmBytes(tonemodel::silencePcm());
        ASSERT_TRUE(writer.append(quiet.data(), quiet.size()));
        ASSERT_TRUE(writer.close());
    }
    ceWaveTestSetInputPath(wav);
    // At the pace of a real device: input much faster than that overruns the recogniser's own front end.
    ceWaveTestSetPacing(CeWavePacing::RealTime);
    Services services;
    ASSERT_EQ(start(services, 2), 0);
    ASSERT_EQ(services.EnableVocab(1), 0);
    ASSERT_EQ(services.StartListening(), 0);
    EXPECT_EQ(phrases.waitFor("accepted"), "accepted 1 \"beta\" ->tone:b");
    // The capture device was opened and stopped again by the recogniser's audio events.
    EXPECT_GT(ceWaveTestStreamBytes(false, 0), 0u);
    EXPECT_EQ(phrases.waitFor("state " + std::to_string(kSpeechCaptureStopped)),
              "state " + std::to_string(kSpeechCaptureStopped) + " 0");
    services.RemoveEventListener(&phrases);
    EXPECT_EQ(services.Uninitialize(), 0);
}

}  // namespace

namespace {

// Replies through the synthesis host with the runtime's own small rule program: the 8-bit text of en_us is
// given to the host's UTF-16 instances (vsxNew makes 0x60801) as UTF-16 and read through the romanizer; what
// the program says is played into the wave stand-in's output file.
TEST_F(ToneServices, RepliesAreSpokenThroughTheHost)
{
    Services services;
    ASSERT_EQ(start(services), 0);
    const char text[] = "a pat";
    ASSERT_EQ(services.StartSpeaking(text, sizeof text, 1), 0);
    EXPECT_EQ(services.GetSpeakingState(), kSpeechNotSpeaking);
    EXPECT_EQ(phrases.count("state 8 0"), 1);
    EXPECT_EQ(phrases.count("state 7 0"), 1);
    EXPECT_FALSE(ceWaveTestOutputFile(0).empty());
    EXPECT_FALSE(ceWaveTestPlayed(0).empty());
    // Without waiting, on the TTS thread's own instance.
    ASSERT_EQ(services.StartSpeaking(text, sizeof text, 0), 0);
    EXPECT_TRUE(phrases.waitUntil([&] { return phrases.countLocked("state 7 0") == 2; }));
    EXPECT_EQ(phrases.count("state 8 0"), 2);
    services.RemoveEventListener(&phrases);
    EXPECT_EQ(services.Uninitialize(), 0);
}

}  // namespace

namespace {

// Word training: the baseform service listens to tone a from a PCM input file, the word ends when the
// training is stopped after the whole file has been handed to the recogniser, the trained baseform becomes the
// word "carol" of external list 7, and tone a is then recognised as that word of vocabulary 3 "names". The
// recognition right after the training shows that its capture is neither refused while the training's supply
// thread is still ending nor robbed of its input file by that thread.
TEST_F(ToneServices, TrainedWordIsRecognizedFromItsList)
{
    // The real call, counting what the recogniser took.
    static std::atomic<std::uint64_t> taken{0};
    taken = 0;
    speech::engineCalls().enqueuePCM = [](uint32_t engine, const void* pcm, uint32_t bytes, uint32_t* used) {
        const uint32_t rc = esrEnqueuePCM(engine, pcm, bytes, used);
        taken += *used;
        return rc;
    };
    const std::uint64_t fileBytes = tonemodel::pcmBytes(tonemodel::tonePcm(tonemodel::tones()[0])).size();
    Services services;
    ASSERT_EQ(start(services, 0, tonemodel::kExternalListSetId), 0);
    ASSERT_EQ(services.SetPCMInputFile(u"\\data\\tone-a.pcm"), 0);
    std::vector<unsigned char> audio(64000);
    ASSERT_EQ(services.StartRecordingBaseform(audio.data(), static_cast<std::uint32_t>(audio.size())), 0);
    EXPECT_EQ(phrases.waitFor("state " + std::to_string(kSpeechRecordingWord)), "state 6 0");
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (taken < fileBytes && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(taken, fileBytes);
    std::uint32_t recorded = 0;
    std::uint32_t size = 0;
    void* baseform = nullptr;
    ASSERT_EQ(services.StopRecordingBaseform(&recorded, &size, &baseform), 0);
    ASSERT_NE(baseform, nullptr);
    EXPECT_GT(recorded, 0u);
    EXPECT_EQ(services.AddExternListItem(7, u"carol", 12, baseform, size, 1, 0, nullptr), 0);
    CAppSpeechServices::FreeMemory(baseform);

    ASSERT_EQ(services.EnableVocab(3), 0);
    ASSERT_EQ(services.SetPCMInputFile(u"\\data\\tone-a.pcm"), 0);
    ASSERT_EQ(services.StartListening(), 0);
    EXPECT_EQ(phrases.waitFor("accepted"), "accepted 3 \"carol\"");
    services.RemoveEventListener(&phrases);
    EXPECT_EQ(services.Uninitialize(), 0);
}

}  // namespace
