// The speech services object over fake engine calls: start-up order and its reverse undo, a second start,
// the data files in both forms, string getters, listening refusals, listeners and vocabulary events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ce_testing/temp_env.h"
#include "speech/memory_mapped.h"
#include "support/fake_engine.h"

namespace {

using speech::test::FakeEngine;
using Log = std::vector<std::string>;

// The engine calls of the log, without the synthesis calls (the TTS thread makes its own).
Log engineSteps()
{
    Log steps;
    for (const std::string& s : FakeEngine::log()) {
        // rfind with position 0 can match only at the start, so this is a prefix test. A prefix is
        // needed because synthesis entries carry their arguments, as in "vsxSetParam 1 1". The two
        // data calls are dropped as well, so the expected lists do not depend on how many blocks a
        // start reads.
        if (s.rfind("vsx", 0) != 0 && s != "loadCollection" && s != "getBlockByID") steps.push_back(s);
    }
    return steps;
}

// Gives a test access to the states and the device field.
class Services : public CAppSpeechServices {
public:
    using CAppSpeechServices::LoadCollection;
    using CAppSpeechServices::m_speakingState;
    // Shuts down when the test's scope ends. Locals die in reverse order of declaration, so a test
    // declares the directory, the environment and the engine before its Services; the undo calls
    // made here then still reach a live fake.
    ~Services() override { Uninitialize(); }
    std::int32_t start(const char16_t* locale = u"en_us")
    {
        // The last two arguments are block ids: the init-data blocks count up from the first (1000
        // to 1010), and the vocabulary set image is looked up under the second. The data path is
        // taken below CE_ROOT, so a test puts its files under "data/" in the temporary directory.
        return Initialize(locale, nullptr, u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr, 1000, 1000);
    }
};

// Compared entry by entry, so a call that is added, dropped or moved in the start-up fails the
// first test. The vocabulary set is registered after the recognizer's callbacks and before the
// acbf calls begin.
const Log kStartUp = {"create",
                      "registerErrorCB",
                      "registerAudioCB",
                      "startEngineTask",
                      "recoInitialize",
                      "recoRegisterErrorCB",
                      "recoRegisterStateChangeCB",
                      "vmgrRegisterVocabSet",
                      "vmgrQueryListIds",
                      "acbfInitialize",
                      "acbfRegisterErrorCB",
                      "acbfRegisterStateChangeCB",
                      "acbfRegisterResultCB"};
// The reverse order holds between the three groups, not inside them: error, state change and
// result are registered in that order but taken back as state change, error, result. Within the
// engine group the callbacks go before the task is stopped.
const Log kUndoAcbf = {"acbfUnregisterStateChangeCB", "acbfUnregisterErrorCB", "acbfUnregisterResultCB",
                       "acbfUninitialize"};
const Log kUndoReco = {"vmgrUnregisterVocabSet", "recoUnregisterStateChangeCB", "recoUnregisterErrorCB",
                       "recoUninitialize"};
const Log kUndoEngine = {"unregisterAudioCB", "unregisterErrorCB", "stopEngineTask", "destroy"};

// Concatenates the groups in the order given, so callers list them last started first.
Log join(std::initializer_list<Log> parts)
{
    Log all;
    for (const Log& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The log is cleared inside the inner scope, after the start. What remains when the scope closes
// is therefore the shutdown alone.
TEST(SpeechServices, StartsInOrderAndShutsDownInReverse)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    FakeEngine engine;
    {
        Services services;
        ASSERT_EQ(services.start(), 0);
        EXPECT_EQ(engineSteps(), kStartUp);
        FakeEngine::clearLog();
    }
    EXPECT_EQ(engineSteps(), join({kUndoAcbf, kUndoReco, kUndoEngine}));
}

// Undo works by whole groups, not by single calls. When startEngineTask fails, stopEngineTask is
// still expected; when acbfRegisterResultCB fails, all three acbf callbacks are unregistered. An
// initialize call that fails adds nothing of its own group: after acbfInitialize only the
// recognizer and engine groups are undone. A failed create leaves nothing to undo.
TEST(SpeechServices, FailingStepUndoesTheFinishedOnesInReverse)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    struct Case {
        const char* failing;
        std::int32_t expected;
        Log undo;
    } cases[] = {
        {"create", kAssEngineCreate, {}},
        {"startEngineTask", kAssStart, kUndoEngine},
        {"recoInitialize", kAssStart, kUndoEngine},
        {"vmgrQueryListIds", kAssListIds, join({kUndoReco, kUndoEngine})},
        {"acbfInitialize", kAssAcbfStart, join({kUndoReco, kUndoEngine})},
        {"acbfRegisterResultCB", kAssAcbfCallbacks, join({kUndoAcbf, kUndoReco, kUndoEngine})},
        {"vsxNew", kAssNoInstance, join({kUndoAcbf, kUndoReco, kUndoEngine})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        FakeEngine engine;
        FakeEngine::failing(c.failing);
        Services services;
        EXPECT_EQ(services.start(), c.expected);
        Log steps = engineSteps();
        // The fake logs a call even when it makes it fail, so the failing step can be found and
        // everything after it is the undo.
        auto at = std::find(steps.begin(), steps.end(), c.failing);
        // engineSteps() has filtered the synthesis calls out, so "vsxNew" cannot be found in
        // steps. The last start-up call before it, acbfRegisterResultCB, marks the place instead,
        // which also ties the making of the instance to the end of the start-up.
        if (std::string(c.failing).rfind("vsx", 0) == 0) {
            at = std::find(steps.begin(), steps.end(), "acbfRegisterResultCB");
        }
        // Must stop the test here: at + 1 on an end iterator would be undefined.
        ASSERT_NE(at, steps.end());
        EXPECT_EQ(Log(at + 1, steps.end()), c.undo);
        FakeEngine::clearLog();
    }
}

TEST(SpeechServices, SecondStartChangesNothing)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    FakeEngine engine;
    Services services;
    ASSERT_EQ(services.start(u"zh_tw"), 0);
    FakeEngine::clearLog();
    EXPECT_EQ(
        services.Initialize(u"de_de", u"OTHER", u"\\elsewhere", nullptr, nullptr, nullptr, nullptr, nullptr, 1, 2), 0);
    // Looks at the raw log, not engineSteps(), so a second start may not load data or touch the
    // synthesis calls either.
    EXPECT_TRUE(FakeEngine::log().empty());
    char16_t buffer[16];
    std::uint32_t length = 16;
    services.GetLocale(buffer, &length);
    EXPECT_EQ(std::u16string(buffer), u"zh_tw");
    // Both starts return 0, so only the kept values tell them apart: the locale and id of the
    // first call stay, and the 1 passed second is ignored.
    EXPECT_EQ(services.GetEngineDataBaseID(), 1000u);
}

TEST(SpeechServices, DefaultsWithoutArguments)
{
    // Never initialized, so every value read below is set by construction alone.
    CAppSpeechServices services;
    char16_t text[CAppSpeechServices::kPathChars];
    std::uint32_t length = CAppSpeechServices::kPathChars;
    services.GetDataPath(text, &length);
    EXPECT_EQ(std::u16string(text), u"\\Program Files\\quintara\\kelvane\\en_us");
    // The previous getter overwrote length with the length of the path, so the capacity has to be
    // set again before each call. Twelve units are enough for the eight characters and their
    // terminator.
    length = 12;
    services.GetAcousticID(text, &length);
    EXPECT_EQ(std::u16string(text), u"ELU01HG6");
    _AudioAttrs audio{};
    services.GetAudioAttrs(&audio);
    // The mask tells which fields of the record hold a value; the two bits match the two fields
    // checked next.
    EXPECT_EQ(audio.ulMask, kAudioRecBufSize | kAudioRecBufCount);
    EXPECT_EQ(audio.RecBufCount, 22u);
    EXPECT_EQ(audio.RecBufSize, 2200u);
    _ESRPCMAttrs pcm{};
    services.GetESRPCMAttrs(&pcm);
    EXPECT_EQ(pcm.ulSampleRate, 11025u);
    EXPECT_EQ(pcm.ulBitsPerSample, 16u);
    EXPECT_EQ(pcm.ulChannels, 1u);
    _ESRAttrs esr{};
    services.GetESRAttrs(&esr);
    EXPECT_EQ(esr.ulValid, ESR_ATTR_LISTENING_MODE);
    EXPECT_EQ(esr.ListeningMode, 0u);
}

// The capacity counts the terminator, the returned length does not. "en_us" has five units:
// capacity 5 leaves room for four, giving "en_u" and kAssCut, while capacity 6 just fits. A cut
// text is still terminated.
TEST(SpeechServices, StringGettersReportCuts)
{
    CAppSpeechServices services;
    struct Case {
        std::uint32_t capacity;
        std::u16string text;
        std::uint32_t length;
        std::int32_t rc;
    } cases[] = {{3, u"en", 2, kAssCut}, {5, u"en_u", 4, kAssCut}, {6, u"en_us", 5, 0}, {16, u"en_us", 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        char16_t buffer[16];
        // In and out: the capacity of the buffer on entry, the length written on return.
        std::uint32_t length = c.capacity;
        EXPECT_EQ(services.GetLocale(buffer, &length), c.rc);
        EXPECT_EQ(std::u16string(buffer), c.text);
        EXPECT_EQ(length, c.length);
    }
    std::uint32_t length = 0;
    // A null buffer with length 0 asks for the length only. It returns 0 rather than kAssCut and
    // reports 5, so a caller then allocates one unit more for the terminator.
    EXPECT_EQ(services.GetLocale(nullptr, &length), 0);
    EXPECT_EQ(length, 5u);
}

TEST(SpeechServices, EngineStringsByLocale)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    FakeEngine engine;
    Services wide;
    ASSERT_EQ(wide.start(u"zh_tw"), 0);
    const char16_t* text = u"Smith";
    void* out = nullptr;
    std::int32_t type = -1;
    ASSERT_EQ(wide.GetEString(text, &out, &type), 0);
    // For a UTF-16 locale the result is the caller's own pointer, not a copy. It must not be
    // passed to FreeMemory; the type tells the two cases apart.
    EXPECT_EQ(out, text);
    EXPECT_EQ(type, kEStringUtf16);
    CAppSpeechServices narrow;  // en_us
    ASSERT_EQ(narrow.GetEString(text, &out, &type), 0);
    EXPECT_NE(out, text);
    EXPECT_STREQ(static_cast<const char*>(out), "Smith");
    EXPECT_EQ(type, kEStringSingleByte);
    // The single-byte form is a new allocation that belongs to the caller.
    CAppSpeechServices::FreeMemory(out);
}

// The root is an empty directory, so the collection can be neither read nor mapped. Each form
// reports this with its own code.
TEST(SpeechServices, MissingDataFilesInBothForms)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    {
        CAppSpeechServices reading;
        EXPECT_EQ(
            reading.Initialize(nullptr, nullptr, u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr, 1000, 1000),
            kAssCollection);
    }
    {
        CMemoryMappedASS mapped;
        EXPECT_EQ(
            mapped.Initialize(nullptr, nullptr, u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr, 1000, 1000),
            kAssMapping);
    }
}

// The engine reads an init-data resource's header up to its first 100 characters or a terminator: a
// resource at the very end of a collection file without one read on past the buffer (AddressSanitizer,
// heap-buffer-overflow in the header reader). The loaded collection is followed by zeros.
TEST(SpeechServices, ALoadedCollectionEndsInZeros)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    // One block (id 1000) of 24 bytes that ends the file with no terminator in it.
    const std::string block = "24 RESABS tone01 1.4 xyz";
    // The explicit lengths 9 and 8 are needed because a std::string built from a bare literal ends
    // at the first zero byte. The parts add up to 9 + 7 + 8 + 24 = 48 bytes, the size expected
    // below.
    const std::string text = std::string("ZZ\x01\x00\x01\x00\x00\x00\x01", 9) + std::string(7, '\0') +
        std::string("\x18\x00\x00\x00\xE8\x03\x00\x00", 8) + block;
    dir.write("coll.bin", text);
    Services services;
    void* data = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(services.LoadCollection(u"\\coll.bin", &data, &size), 0);
    ASSERT_NE(data, nullptr);
    // The reported size is that of the file; the zeros behind it are not counted.
    ASSERT_EQ(size, text.size());
    const auto* bytes = static_cast<const char*>(data);
    EXPECT_EQ(std::string(bytes, size), text);
    // Checks 101 bytes: the 100 characters a header reader may take, and one for a terminator.
    for (std::uint32_t i = size; i < size + 101; ++i) EXPECT_EQ(bytes[i], 0) << i;
    // The caller owns the loaded buffer and releases it with free, not delete.
    std::free(data);
}

TEST(SpeechServices, MissingInitBlocks)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    FakeEngine engine;
    // A collection without the eleventh block still starts, with its mask bit cleared.
    speech::engineCalls().getBlockByID = [](const void*, uint32_t, uint32_t id, uint32_t* size, const void** block) {
        // Static, because the services keep the block pointer after this call has returned.
        static const char data[16] = {};
        *size = sizeof data;
        *block = id == 1010 ? nullptr : data;
        // A non-zero return means the block was not found. Id 1010 is 1000 + 10, hence resource
        // index 10 and mask bit 1 << 10 = 0x400.
        return id == 1010 ? 301u : 0u;
    };
    {
        Services services;
        ASSERT_EQ(services.start(), 0);
        _ESRInitializationData init{};
        services.GetESRInitData(&init);
        // Eleven blocks give the full mask 0x7FF; without bit 0x400 it is 0x3FF.
        EXPECT_EQ(init.ulMask, 0x7FFu & ~0x400u);
        EXPECT_EQ(init.pResource[10], nullptr);
    }
    // Unlike the eleventh block, the fourth (1003) is required. The start fails before the engine
    // is created, so there is nothing to undo.
    speech::engineCalls().getBlockByID = [](const void*, uint32_t, uint32_t id, uint32_t* size, const void** block) {
        static const char data[16] = {};
        *size = sizeof data;
        *block = id == 1003 ? nullptr : data;
        return id == 1003 ? 301u : 0u;
    };
    FakeEngine::clearLog();
    Services services;
    EXPECT_EQ(services.start(), kAssMissingBlock);
    EXPECT_EQ(FakeEngine::count("create"), 0);
}

TEST(SpeechServices, ListeningIsRefusedWithoutDeviceAndWhileSpeaking)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    FakeEngine engine;
    {
        Services unstarted;  // no devices
        EXPECT_EQ(unstarted.StartListening(), kAssNoDevice);
        EXPECT_EQ(unstarted.StopListening(), kAssNoDevice);
        EXPECT_EQ(unstarted.StartPlaying(u"x", 2, 0), kAssNoDevice);
        EXPECT_EQ(unstarted.SetRecVol(60), kAssNoDevice);
    }
    Services services;
    ASSERT_EQ(services.start(), 0);  // the stand-in's wave devices
    FakeEngine::clearLog();
    // The state is set directly, so no speech is running; only the check in StartListening is
    // tested.
    services.m_speakingState = kSpeechSpeaking;
    EXPECT_EQ(services.StartListening(), kAssSpeaking);
    services.m_speakingState = kSpeechResumed;
    EXPECT_EQ(services.StartListening(), kAssSpeaking);
    // Both refusals come before the recognizer is called.
    EXPECT_EQ(FakeEngine::count("recoStartListening"), 0);
    // Paused speech does not stop listening: the recogniser is asked (and here refuses).
    services.m_speakingState = kSpeechPaused;
    // With this call made to fail, the result kAssStartListening and the count of 1 prove that the
    // paused state got past the speaking check.
    FakeEngine::failing("recoStartListening");
    EXPECT_EQ(services.StartListening(), kAssStartListening);
    EXPECT_EQ(FakeEngine::count("recoStartListening"), 1);
    services.m_speakingState = kSpeechNotSpeaking;
    // The same call returned kAssNoDevice on the object that was never started.
    EXPECT_EQ(services.SetRecVol(60), 0);
}

// Notes the speech events it receives.
struct Listener : CAppSpeechEventAdapter {
    void StateChangeOccurred(CAppSpeechServices*, std::int32_t state, std::int32_t flag) override
    {
        log.push_back("state " + std::to_string(state) + " " + std::to_string(flag));
    }
    void VocabChangeOccurred(CAppSpeechServices*, std::int32_t vocabId, std::int32_t enabled) override
    {
        log.push_back("vocab " + std::to_string(vocabId) + " " + std::to_string(enabled));
    }
    std::vector<std::string> log;
};

TEST(SpeechServices, ListenersAndStateReports)
{
    CAppSpeechServices services;
    Listener listeners[11];
    for (int i = 0; i < 10; ++i) ASSERT_EQ(services.AddEventListener(&listeners[i]), 0);
    EXPECT_EQ(services.AddEventListener(&listeners[10]), kAssListenersFull);
    EXPECT_EQ(services.AddEventListener(nullptr), kAssNoListener);
    // Removal goes by pointer. One that was turned away when the list was full was never stored,
    // so it is unknown here.
    EXPECT_EQ(services.RemoveEventListener(&listeners[10]), kAssNoListener);
    ASSERT_EQ(services.RemoveEventListener(&listeners[0]), 0);
    // The removal above freed one of the ten places, so the listener refused before now fits.
    EXPECT_EQ(services.AddEventListener(&listeners[10]), 0);
    // Listening 2 and suspended 3 are both "listening" to the listeners: one report only.
    services.EsrRecoStateCB(0, 1, 2);
    services.EsrRecoStateCB(0, 2, 3);
    services.EsrRecoStateCB(0, 3, 1);
    // The calls walk through 1 to 2, 2 to 3 and 3 to 1: the first reports 12, the second nothing,
    // the last 11.
    EXPECT_EQ(listeners[10].log, (std::vector<std::string>{"state 12 0", "state 11 0"}));
    EXPECT_TRUE(listeners[0].log.empty());
    EXPECT_EQ(services.GetListeningState(), kSpeechNotListening);
}

TEST(SpeechServices, VocabularyEventsFollowTheRecognizer)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    FakeEngine engine;
    Services services;
    ASSERT_EQ(services.start(), 0);
    Listener listener;
    ASSERT_EQ(services.AddEventListener(&listener), 0);
    FakeEngine::clearLog();
    EXPECT_EQ(services.EnableVocab(5), 0);
    // The recognizer's state is queried before the change and again after it, and a vocabulary is
    // registered before it is enabled.
    EXPECT_EQ(engineSteps(), (Log{"recoQueryState", "recoRegisterVocab", "recoEnableVocab", "recoQueryState"}));
    FakeEngine::failing("recoEnableVocab");
    FakeEngine::clearLog();
    EXPECT_EQ(services.EnableVocab(6), kAssVocabEnable);
    EXPECT_EQ(FakeEngine::count("recoUnregisterVocab"), 1);  // installed, then taken out again
    FakeEngine::failing("recoDisableVocab");
    EXPECT_EQ(services.DisableVocab(5), kAssVocabDisable);
    // An empty name matches no call, so the next one succeeds again.
    FakeEngine::failing("");
    EXPECT_EQ(services.DisableVocab(5), 0);
    // Events are sent for completed changes only: the failed enabling of 6 and the first, failed
    // disabling of 5 leave no entry.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"vocab 5 1", "vocab 5 0"}));
    // The listener is declared after the services and dies first, so it is taken out before their
    // shutdown could call it.
    services.RemoveEventListener(&listener);
}

}  // namespace

namespace {

// The synthesis calls of the speaking instance, in order (the TTS thread's own come later).
Log synthesisSteps(std::size_t count)
{
    Log steps;
    for (const std::string& s : FakeEngine::log()) {
        // Stops at count because the calls of the TTS thread that follow are not fixed. If fewer
        // were made, the result is shorter and the comparison fails.
        if (s.rfind("vsx", 0) == 0 && steps.size() < count) steps.push_back(s);
    }
    return steps;
}

TEST(SpeechServices, SynthesisParametersFollowTheAttributes)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    FakeEngine engine;
    {
        Services services;  // no record: three times the preroll size, the default preroll count plus one
        ASSERT_EQ(services.start(), 0);
        EXPECT_EQ(synthesisSteps(4), (Log{"vsxNew", "vsxSetParam 1 1", "vsxSetParam 16 6600", "vsxSetParam 15 1"}));
    }
    // The inner scope has shut the first services down. Their calls must go, since
    // synthesisSteps() counts from the front of the log.
    FakeEngine::clearLog();
    // The mask marks all four values as given. They arrive as 4400 in parameter 16, 3 in 15, 8800
    // in 14 and 6 in 13.
    _TTSAttrs tts{kTtsBufSize | kTtsPreRollBufSize | kTtsBufCount | kTtsPreRollBufCount, 4400, 3, 8800, 6};
    Services services;
    // The log prints the code in decimal: 395265 is 0x60801, that is 6 * 65536 + 2049. The en_us
    // start above used vsxNew, which takes no code.
    ASSERT_EQ(services.Initialize(u"zh_cn", nullptr, u"\\data", nullptr, nullptr, nullptr, &tts, nullptr, 1000, 1000),
              0);
    // The host has no engine for 0x60800: zh_cn speaks with the engine of zh_tw.
    EXPECT_EQ(synthesisSteps(6),
              (Log{"vsxNewEx 395265", "vsxSetParam 1 1", "vsxSetParam 16 4400", "vsxSetParam 15 3",
                   "vsxSetParam 14 8800", "vsxSetParam 13 6"}));
}

}  // namespace

namespace {

TEST(SpeechServices, ExternalListVocabulariesComeFromTheirFiles)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    FakeEngine engine;
    // Set before the start, because the start queries the list ids; an id found there is served
    // from a file instead of the recognizer's own vocabularies.
    FakeEngine::listIds() = {1000};
    Services services;
    ASSERT_EQ(services.start(), 0);
    Listener listener;
    ASSERT_EQ(services.AddEventListener(&listener), 0);
    FakeEngine::clearLog();
    EXPECT_EQ(services.EnableVocab(1000), kAssNoListFile);  // neither file: no event
    EXPECT_TRUE(listener.log.empty());
    // The literal is split before "a" on purpose: a hex escape takes every hex digit that follows,
    // so "\x00a" in one piece would be the single byte 0x0A.
    const char file[] = "\x01\x00\x00\x00"
                        "\x04\x00\x00\x00"
                        "\x01\x00\x00\x00"
                        "a\x00\x00\x00"
                        "\x07";
    // The length is passed because the data holds zero bytes; the - 1 drops the terminator the
    // compiler adds to the literal.
    dir.write("data/qzel1000.dat", std::string(file, sizeof file - 1));
    EXPECT_EQ(services.EnableVocab(1000), 0);
    EXPECT_EQ(services.EnableVocab(1000), 0);  // already holds its items
    EXPECT_EQ(FakeEngine::count("recoRegisterVocab"), 0);
    FakeEngine::clearLog();
    EXPECT_EQ(services.DisableVocab(1000), 0);  // its words stay in the set
    EXPECT_EQ(FakeEngine::count("recoDisableVocab"), 0);
    // The second enabling reads nothing new but still reports, so there are two "1" events. The
    // failed attempt before the file existed reports none.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"vocab 1000 1", "vocab 1000 1", "vocab 1000 0"}));
    services.RemoveEventListener(&listener);
}

}  // namespace

namespace {

TEST(SpeechServices, MissingVocabularySetImageUndoesTheEngine)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    FakeEngine engine;
    speech::engineCalls().getBlockByID = [](const void*, uint32_t, uint32_t id, uint32_t* size, const void** block) {
        static const char data[16] = {};
        *size = sizeof data;
        *block = id == 2000 ? nullptr : data;
        return id == 2000 ? 301u : 0u;
    };
    Services services;
    // The ids differ here: the init blocks from 1000 are found, and only the image under 2000 is
    // not. That shows up after the recognizer is running, so it has to be undone too.
    EXPECT_EQ(services.Initialize(nullptr, nullptr, u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr, 1000, 2000),
              kAssMissingBlock);
    Log steps = engineSteps();
    // Without this many entries, the subtraction from end() below would leave the vector.
    ASSERT_GE(steps.size(), kUndoEngine.size());
    EXPECT_EQ(Log(steps.end() - static_cast<std::ptrdiff_t>(kUndoEngine.size()), steps.end()), kUndoEngine);
    EXPECT_EQ(FakeEngine::count("vmgrRegisterVocabSet"), 0);
    EXPECT_EQ(FakeEngine::count("recoUninitialize"), 1);
}

}  // namespace

namespace {

// The text given to an instance is in the form its language code reads: 8-bit text widened for a UTF-16
// code (text form 8), UTF-16 text narrowed for an 8-bit one; a text whose form matches goes unchanged.
TEST(SpeechServices, TextReachesTheInstanceInTheFormItReads)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    // Static, because the engine calls are plain function pointers: a lambda converts to one only
    // if it captures nothing.
    static std::int32_t code = 0;
    static std::u16string added;
    struct Case {
        const char16_t* locale;
        std::int32_t code;
        std::u16string text;  // the caller's text: 8-bit (one unit per byte) for en_us, UTF-16 otherwise
        std::u16string expected;
    } cases[] = {
        {u"en_us", 0x60801, u"a pat", u"a pat"},
        {u"en_us", 0x60001, u"a pat", u"a pat"},
        {u"zh_tw", 0x60801, u"\u4e00\u4e8c", u"\u4e00\u4e8c"},
        {u"zh_tw", 0x60001, u"ab", u"ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code));
        FakeEngine engine;
        code = c.code;
        // The static text outlives a case, so an old value could otherwise pass for the new one.
        added.clear();
        speech::engineCalls().vsxGetParam = [](void*, int32_t param) -> int32_t { return param == 9 ? code : 2200; };
        speech::engineCalls().vsxAddText = [](void*, const void* text) {
            // The shift binds tighter than the mask. 0x60801 >> 8 is 0x608, whose low byte is 8:
            // UTF-16. 0x60001 gives 0x600 and so 0: 8-bit text.
            if ((code >> 8 & 0xFF) == 8) {
                added = static_cast<const char16_t*>(text);
            } else {
                for (const char* p = static_cast<const char*>(text); *p; ++p) added += static_cast<char16_t>(*p);
            }
            return true;
        };
        Services services;
        ASSERT_EQ(services.start(c.locale), 0);
        // Cuts each unit to one byte, which is right for ASCII only. The result is used just for a
        // single-byte locale, whose cases here are ASCII.
        std::string narrow(c.text.begin(), c.text.end());
        const void* text = c.text.c_str();
        // Sizes are in bytes and include the terminator: "a pat" is 12 as UTF-16 and 6 as single
        // bytes.
        std::uint32_t size = static_cast<std::uint32_t>((c.text.size() + 1) * 2);
        if (services.GetEStringType() == kEStringSingleByte) {
            text = narrow.c_str();
            size = static_cast<std::uint32_t>(narrow.size() + 1);
        }
        ASSERT_EQ(services.StartSpeaking(text, size, 1), 0);
        // Read straight after the call, so the text must have been handed over by the time
        // StartSpeaking returns.
        EXPECT_EQ(added, c.expected);
    }
}

// UTF-16 text given in an 8-bit locale (a reply holding a name its code page lacks) reaches a UTF-16 instance
// whole, and an 8-bit instance as the locale's single-byte text.
TEST(SpeechServices, Utf16TextInAnEightBitLocaleReachesTheInstanceWhole)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root("CE_ROOT", dir.path().c_str());
    static std::int32_t code = 0;
    static std::u16string added;
    struct Case {
        std::int32_t code;
        std::u16string expected;
    } cases[] = {
        {0x60801, u"From \u738b\u5c0f\u660e, J\u00f3nes"},
        {0x60001, u"From ???, J\u00f3nes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code));
        FakeEngine engine;
        code = c.code;
        added.clear();
        speech::engineCalls().vsxGetParam = [](void*, int32_t param) -> int32_t { return param == 9 ? code : 2200; };
        speech::engineCalls().vsxAddText = [](void*, const void* text) {
            if ((code >> 8 & 0xFF) == 8) {
                added = static_cast<const char16_t*>(text);
            } else {
                for (const char* p = static_cast<const char*>(text); *p; ++p)
                    added += static_cast<char16_t>(static_cast<unsigned char>(*p));
            }
            return true;
        };
        Services services;
        ASSERT_EQ(services.start(u"en_us"), 0);
        const std::u16string text = u"From \u738b\u5c0f\u660e, J\u00f3nes";
        // The size is in bytes here too: 15 units and the terminator make 32.
        ASSERT_EQ(services.StartSpeakingUtf16(text.c_str(), static_cast<std::uint32_t>((text.size() + 1) * 2), 1), 0);
        EXPECT_EQ(added, c.expected);
    }
}

}  // namespace
