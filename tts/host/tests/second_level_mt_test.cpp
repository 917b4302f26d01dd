// The second-level interface over a recording engine: creation and its refusals, parameters as annotations
// and worker requests, text split at language annotations, notifications with the instance as handle.
#include "tts/host/second_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "ral/ral_trace.h"
#include "support/recording_engine.h"

namespace {

using host_test::RecordingEngine;

// Calls the second-level functions as a client would and checks both ends: the result codes given
// to the client and the entries a RecordingEngine logs. The fixture installs the engine factory,
// creates one instance and registers record, which stores each notification as a Seen in gSeen.
// Text, indexes and parameters take effect after vsxSynthesize2, and vsxSynchronize2 returns 4
// when the work is done, so the log and gSeen are read after it. Null handles and refused
// creations are tested without the fixture.
struct Seen {
    void* handle;
    std::int32_t type;
    std::uintptr_t payload;
};
// Guards gSeen between record and the tests that read it. SetUp clears the list without it, before
// the callback is registered.
std::mutex gLock;
std::vector<Seen> gSeen;

int record(void* handle, std::int32_t type, std::uintptr_t payload, std::uintptr_t)
{
    std::lock_guard<std::mutex> g(gLock);
    gSeen.push_back({handle, type, payload});
    return 0;
}

class SecondLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gSeen.clear();
        // These switches are static and outlive a test, so they are set back before an instance is
        // created.
        RecordingEngine::refuseSampleCallback = false;
        RecordingEngine::refuseCommand.clear();
        // vsxNew2 gets its engine from this factory, so it must be set first. TearDown deletes the
        // instance before it takes the factory away.
        setSecondLevelEngineFactory(&RecordingEngine::factory);
        ASSERT_EQ(vsxNew2(&h, 0x60801), 0);
        ASSERT_NE(h, nullptr);
        // The engine just created by vsxNew2; the fixture only looks at it and does not delete it.
        engine = RecordingEngine::last.load();
        ASSERT_EQ(vsxRegisterCallback2(h, &record, 0, 0, nullptr), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(vsxDelete2(h), 0);
        setSecondLevelEngineFactory(nullptr);
    }
    // Compares whole log entries, so "text:`ts2" does not match a longer text that contains it.
    bool engineGot(const std::string& entry)
    {
        const auto log = engine->log();
        return std::find(log.begin(), log.end(), entry) != log.end();
    }

    VSXHandle h = nullptr;
    RecordingEngine* engine = nullptr;
};

TEST_F(SecondLevelTest, ParametersBecomeAnnotationsAndRequests)
{
    EXPECT_EQ(vsxSetParam2(h, 0, 0, 2), 0);
    EXPECT_EQ(vsxSetParam2(h, 1, 5, 1), 0);
    EXPECT_EQ(vsxSetParam2(h, 1, 11, 50), 0);
    EXPECT_EQ(vsxSetParam2(h, 0, 3, 1), 0);
    struct Bad {
        std::int32_t type, number, value;
    };
    // The refusals cover values as well as numbers and types: type 1, number 5 accepts 1 above but
    // refuses 2 here, and type 2 is refused outright.
    for (const Bad& b : {Bad{0, 0, 4}, Bad{0, 5, 0}, Bad{1, 0, 0}, Bad{1, 5, 2}, Bad{0, 16, 0}, Bad{2, 0, 0}}) {
        EXPECT_EQ(vsxSetParam2(h, b.type, b.number, b.value), -6) << b.type << "/" << b.number;
    }
    ASSERT_EQ(vsxSynthesize2(h), 0);
    // The annotations reach the engine by way of the worker, so the log is checked only after this
    // wait.
    EXPECT_EQ(vsxSynchronize2(h), 4);
    EXPECT_TRUE(engineGot("text:`ts2"));
    EXPECT_TRUE(engineGot("text:`vg1"));
    EXPECT_TRUE(engineGot("text:`vs50"));
    EXPECT_TRUE(engineGot("text:`da1"));
    std::int32_t value = -1;
    EXPECT_EQ(vsxGetParam2(h, 0, 2, &value), 0);
    EXPECT_EQ(value, 0x60801);
    EXPECT_EQ(vsxGetParam2(h, 1, 2, &value), -6);
    EXPECT_EQ(vsxGetParam2(h, 0, 2, nullptr), -3);
}

TEST_F(SecondLevelTest, TextIndexAndCompletionWithTheInstanceAsHandle)
{
    // The last argument is the synthesis mode; 1 is refused with -8 and the same text with 0 is
    // accepted.
    EXPECT_EQ(vsxAddText2(h, "hello", 5, 0, 0, 1), -8);
    ASSERT_EQ(vsxAddText2(h, "hello", 5, 0, 0, 0), 0);
    ASSERT_EQ(vsxInsertIndex2(h, 42), 0);
    // Size -1 goes with a zero-terminated text, and the fifth argument says that it contains
    // annotations. The language annotation stands in the middle, with text on both sides.
    ASSERT_EQ(vsxAddText2(h, "ab`l6.1.8cd", -1, 0, 1, 0), 0);
    ASSERT_EQ(vsxSynthesize2(h), 0);
    EXPECT_EQ(vsxSynchronize2(h), 4);
    std::lock_guard<std::mutex> g(gLock);
    // The list can hold other notification types, so the first index mark is searched for.
    auto mark = std::find_if(gSeen.begin(), gSeen.end(), [](const Seen& s) { return s.type == kNotifyIndexMark; });
    ASSERT_NE(mark, gSeen.end());
    EXPECT_EQ(mark->payload, 42u);
    EXPECT_EQ(mark->handle, h);
    std::int32_t value = 0;
    EXPECT_EQ(vsxGetParam2(h, 0, 2, &value), 0);
    EXPECT_EQ(value, 0x60801);  // the language annotation's code (text form 8 of 6.1)
}

TEST_F(SecondLevelTest, BufferRegistrationRules)
{
    char phonemes[16];
    EXPECT_EQ(vsxRegisterPhonemeBuffer2(h, phonemes, sizeof phonemes, 6), -7);
    EXPECT_EQ(vsxRegisterPhonemeBuffer2(h, phonemes, sizeof phonemes, 7), 0);
    std::int16_t samples[8];
    std::int32_t format[3] = {0, 0, 0};
    // A sample buffer is refused with -12 while a phoneme buffer is registered. Registering a null
    // phoneme buffer releases it, and the same call then succeeds and fills in the format.
    EXPECT_EQ(vsxRegisterSampleBuffer2(h, samples, sizeof samples, format), -12);
    EXPECT_EQ(vsxRegisterPhonemeBuffer2(h, nullptr, 0, 7), 0);
    EXPECT_EQ(vsxRegisterSampleBuffer2(h, samples, sizeof samples, format), 0);
    EXPECT_EQ(format[0], 2);
    EXPECT_EQ(format[1], 11025);
    EXPECT_EQ(format[2], 16);
}

// A trace sink whose user value is the address of the vector to fill. A line without a space is
// kept whole, because npos + 1 wraps to 0.
int keepLine(std::int32_t, const void* line, std::uintptr_t user)
{
    const std::string text(static_cast<const char*>(line));
    reinterpret_cast<std::vector<std::string>*>(user)->push_back(text.substr(text.find(' ') + 1));  // no time stamp
    return 0;
}

TEST_F(SecondLevelTest, CallsTraceTheirEntryAndResult)
{
    std::vector<std::string> lines;
    ralTraceSinkSet(&keepLine, reinterpret_cast<std::uintptr_t>(&lines));
    ralTraceLevelSet(RAL_TRACE_TTS, 5);
    std::int32_t value = 0;
    vsxGetParam2(h, 0, 2, &value);
    vsxAddText2(nullptr, nullptr, 3, 0, 1, 0);
    vsxUnBlock2(nullptr);
    vsxStop2(nullptr);
    // The sink points to a local vector, so tracing is switched off and the sink removed before
    // the test returns.
    ralTraceLevelSet(RAL_TRACE_TTS, 0);
    ralTraceSinkSet(nullptr, 0);
    char entry[128];
    // Addresses change from run to run, so this line is built with the pointers in use.
    std::snprintf(entry, sizeof entry, "vsxGetParam2: hVSX=%p, parameterType=0, parameter=2, piParameterValue=%p ",
                  static_cast<void*>(h), static_cast<void*>(&value));
    // 395265 is 0x60801 in decimal, the language the instance was created with. The traced name
    // vsxUnblock2 is spelt differently from the function vsxUnBlock2, and "(nil)" is how glibc
    // prints a null pointer.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            entry, "RETURN vsxGetParam2: retval=0, *piParameterValue=395265 ",
            "vsxAddText2: hVSX=(nil), strTextPhrase=(nil), iTextSize=3, codeSet=0, fAnnotationsInText=1,  "
            "synthMode=0 ",
            "RETURN ERROR vsxAddText2: retval=-3 ", "vsxUnblock2: hVSX=(nil) ", "RETURN ERROR vsxUnblock2: retval=-3 ",
            "vsxStop2: hVSX=(nil) ", "RETURN ERROR vsxStop2: retval=-3 "}));
}

TEST(SecondLevel, CreationRefusalsAndNullHandles)
{
    setSecondLevelEngineFactory(&RecordingEngine::factory);
    EXPECT_EQ(vsxNew2(nullptr, 0x60801), -3);
    // A non-null start value shows that a refused creation sets the handle to null.
    VSXHandle h = reinterpret_cast<VSXHandle>(1);
    EXPECT_EQ(vsxNew2(&h, 0x70001), -14);
    EXPECT_EQ(h, nullptr);
    RecordingEngine::refuseSampleCallback = true;  // the engine's callback registration fails
    h = reinterpret_cast<VSXHandle>(1);
    EXPECT_EQ(vsxNew2(&h, 0x60801), -15);
    EXPECT_EQ(h, nullptr);
    RecordingEngine::refuseSampleCallback = false;
    setSecondLevelEngineFactory(nullptr);

    std::int32_t v = 0;
    EXPECT_EQ(vsxDelete2(nullptr), -3);
    EXPECT_EQ(vsxGetParam2(nullptr, 0, 0, &v), -3);
    EXPECT_EQ(vsxSetParam2(nullptr, 0, 0, 0), -3);
    EXPECT_EQ(vsxAddText2(nullptr, "a", 1, 0, 0, 0), -3);
    EXPECT_EQ(vsxInsertIndex2(nullptr, 1), -3);
    EXPECT_EQ(vsxSynthesize2(nullptr), -3);
    EXPECT_EQ(vsxSynchronize2(nullptr), -3);
    EXPECT_EQ(vsxStop2(nullptr), -3);
    EXPECT_EQ(vsxPause2(nullptr, 1), -3);
    EXPECT_EQ(vsxPoll2(nullptr), -3);
    EXPECT_EQ(vsxBlock2(nullptr), -3);
    EXPECT_EQ(vsxUnBlock2(nullptr), -3);
    EXPECT_EQ(vsxRegisterCallback2(nullptr, &record, 0, 0, nullptr), -3);
    EXPECT_EQ(vsxRegisterSampleBuffer2(nullptr, nullptr, 0, nullptr), -3);
    EXPECT_EQ(vsxRegisterPhonemeBuffer2(nullptr, nullptr, 0, 7), -3);
    EXPECT_EQ(vsxNewAudioFormat2(nullptr, nullptr), -3);
    EXPECT_EQ(vsxDeleteAudioFormat2(nullptr), -3);
    // These two return a pointer instead of a code, so null is their answer to a null handle.
    EXPECT_EQ(getLanguageManager2(nullptr), nullptr);
    EXPECT_EQ(getFilterManager2(nullptr), nullptr);
}

}  // namespace

namespace {

// A stop restarts the engine's program from its defaults: the start-up voice and modes and the instance's
// parameters (the values the engine reported into the parameter block, closed by the phoneme-output switch)
// go to the engine again, or text given after the stop is spoken with no voice at all.
TEST_F(SecondLevelTest, AStopGivesTheRestartedEngineItsSettingsAgain)
{
    ASSERT_EQ(vsxSynthesize2(h), 0);
    EXPECT_EQ(vsxSynchronize2(h), 4);
    ASSERT_EQ(vsxStop2(h), 0);
    const auto log = engine->log();
    // The search runs backwards to find the last "pause:0", which marks the restart. The base of a
    // reverse iterator points one past the entry found, so the copy below holds just what the
    // engine got afterwards, and the settings sent at creation cannot satisfy the check.
    const auto restart = std::find(log.rbegin(), log.rend(), "pause:0");
    ASSERT_NE(restart, log.rend());
    const std::vector<std::string> after(restart.base(), log.end());
    for (const char* entry : {"cmd:`v1 `ts0 `da1 `ty1 `pp1", "cmd:`espr0 `esp1"}) {
        EXPECT_NE(std::find(after.begin(), after.end(), entry), after.end()) << entry;
    }
}

}  // namespace
