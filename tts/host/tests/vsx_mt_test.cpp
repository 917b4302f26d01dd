// The public vsx interface over a recording engine and over the runtime's test program: creation and its
// refusals, parameters and defaults, text in both modes, parameter sending, annotations, notifications and the
// re-entry guard, stop and the next utterance.
#include "tts/host/vsx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "ce/byte_order.h"
#include "ce/wave_test.h"
#include "eal/eal.h"
#include "public/tts_instance.h"
#include "ral/ral_trace.h"
#include "support/passthrough_component.h"
#include "support/recording_engine.h"
#include "support/temp_dir.h"
#include "tts/host/audio_stream_thread.h"
#include "annotations/inline_annotation.h"

namespace vsx_test {
namespace {

using host_test::PassthroughComponent;
using host_test::RecordingEngine;

// What a user callback saw, and what it does.
struct Client {
    std::vector<std::pair<VSXMessage, std::intptr_t>> seen;
    VSXCallbackReturn answer = kVsxProcessed;
    bool addTextInside = false;
    bool addTextResult = true;
    std::vector<unsigned char> record;

    static VSXCallbackReturn callback(vsxHandle h, VSXMessage kind, std::intptr_t value, std::uintptr_t user)
    {
        auto* c = reinterpret_cast<Client*>(user);
        c->seen.emplace_back(kind, value);
        if (kind == kVsxPhonemeRecord) {
            const auto* r = reinterpret_cast<const unsigned char*>(value);
            c->record.assign(r, r + vsxPhonemeRecordSize);
        }
        if (c->addTextInside) c->addTextResult = vsxAddText(h, "inside");
        return c->answer;
    }
};

// The second-level calls the public layer makes, read from the interface trace: each entry line up to its
// first comma ("vsxSetParam2: ..., parameter=14, value=0" keeps the parameter and value).
class SecondLevelCalls {
public:
    SecondLevelCalls()
    {
        ralTraceSinkSet(&SecondLevelCalls::sink, reinterpret_cast<std::uintptr_t>(this));
        ralTraceLevelSet(RAL_TRACE_TTS, 5);
    }
    ~SecondLevelCalls()
    {
        ralTraceLevelSet(RAL_TRACE_TTS, 0);
        ralTraceSinkSet(nullptr, 0);
    }
    std::vector<std::string> calls;

private:
    std::mutex lock_;
    static int sink(std::int32_t, const void* line, std::uintptr_t user)
    {
        std::string text(static_cast<const char*>(line));
        text = text.substr(text.find(' ') + 1);  // no time stamp
        if (text.rfind("vsx", 0) != 0 || text.find("2:") == std::string::npos) return 0;
        std::string call = text.substr(0, text.find(':'));
        if (call == "vsxSetParam2") {
            const std::size_t at = text.find("parameterType=");
            call += " " + text.substr(at, text.size() - at - 1);
        }
        auto* self = reinterpret_cast<SecondLevelCalls*>(user);
        std::lock_guard<std::mutex> g(self->lock_);  // the worker's error lines come through here too
        self->calls.push_back(call);
        return 0;
    }
};

class VsxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingEngine::refuseSampleCallback = false;
        RecordingEngine::refuseCommand.clear();
        setSecondLevelEngineFactory(&RecordingEngine::factory);
        ceWaveTestReset();
        ceWaveTestSetOutputPath(dir.file("out.wav"));
        ceWaveTestSetPacing(CeWavePacing::Fast);
        ASSERT_EQ(ealOpen(), EALRC_SUCCESS);
    }
    void TearDown() override
    {
        if (h) vsxDelete(h);
        ealClose();
        ceWaveTestReset();
        setLanguageComponentFactory(nullptr);
        setSecondLevelEngineFactory(nullptr);
    }
    // An 8-bit instance (text form 0) and the engine it made.
    void create(LanguageDialectCode code = 0x60001)
    {
        h = vsxNewEx(code);
        ASSERT_NE(h, nullptr);
        engine = RecordingEngine::last.load();
    }
    void speak()
    {
        ASSERT_TRUE(vsxSynthesize(h));
        ASSERT_TRUE(vsxSynchronize(h));
    }
    std::vector<std::string> log() { return engine->log(); }
    // The entries the engine got after the entry `after` (from the start when empty) up to `before`.
    std::vector<std::string> between(const std::string& after, const std::string& before)
    {
        const auto all = log();
        auto from = after.empty() ? all.begin() : std::find(all.begin(), all.end(), after);
        if (from == all.end()) return {"<" + after + " not found>"};
        if (!after.empty()) ++from;
        const auto to = std::find(from, all.end(), before);
        if (to == all.end()) return {"<" + before + " not found>"};
        return {from, to};
    }
    std::uint32_t status()
    {
        std::uint32_t s = 0;
        EXPECT_TRUE(vsxGetStatus(h, &s, nullptr));
        return s;
    }

    host_test::TempDir dir;
    vsxHandle h = nullptr;
    RecordingEngine* engine = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(VsxTest, CreationTakesOnlyCodesWithAnEngine)
{
    EXPECT_EQ(vsxNewEx(0x60800), nullptr);  // dialect 0 has no engine
    EXPECT_EQ(vsxNewEx(0x70001), nullptr);
    vsxHandle a = vsxNewEx(0x60801);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(vsxGetParam(a, 9), 0x60801);
    vsxHandle b = vsxNew();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(vsxGetParam(b, 9), 0x60801);
    EXPECT_EQ(b->sentParams[9], 0x60001);  // chosen by the second level; 0x60801 travels with the first text
    EXPECT_STREQ(b->voice.name, "Adult Male 1");
    EXPECT_STREQ(b->presets[0].name, "User-Defined");
    EXPECT_EQ(b->presets[0].values[kVoiceV], voiceTable()[voiceTableRow(6, 1)].presets[0].values[kVoiceV]);
    EXPECT_STREQ(b->deviceName, "0");
    EXPECT_EQ(vsxDelete(a), nullptr);
    EXPECT_EQ(vsxDelete(b), nullptr);
    EXPECT_EQ(vsxDelete(nullptr), nullptr);

    RecordingEngine::refuseSampleCallback = true;  // the engine's callback registration fails
    EXPECT_EQ(vsxNewEx(0x60801), nullptr);
    EXPECT_EQ(vsxNew(), nullptr);
}

TEST_F(VsxTest, DefaultsAndParameterRules)
{
    struct Default {
        std::int32_t param, value;
    };
    for (const Default& d : {Default{0, 0}, Default{3, 0}, Default{5, 1}, Default{9, 0x60001}, Default{11, 1},
                             Default{13, 10}, Default{14, 2200}, Default{16, 2200}, Default{17, -1}, Default{-1, -1}}) {
        EXPECT_EQ(vsxGetDefaultParam(d.param), d.value) << d.param;
    }

    create();
    struct Set {
        std::int32_t param, value, result, after;  // after: vsxGetParam once set
    };
    const Set cases[] = {
        {3, 1, 0, 1},  // stored as 0, read back inverted
        {3, 2, -1, 1},  // outside the range
        {11, 0, -1, -1},  // never set nor read through the interface
        {17, 0, -1, -1},
        {9, 0x60800, -1, 0x60001},  // not one of the four codes
        {9, 0x60101, 0x60001, 0x60101},
        {14, 219, -1, 2200},
        {14, 4400, 0, 4400},  // the output is rebuilt with the new size
        {13, 1, -1, 10},
        {2, 3, 0, 3},
        {4, 100, 0, 100},
        {4, 101, -1, 100},
        {5, 0, -1, 0},  // kept although the device offers no 8000 Hz output
    };
    for (const Set& c : cases) {
        SCOPED_TRACE(c.param);
        EXPECT_EQ(vsxSetParam(h, c.param, c.value), c.result);
        EXPECT_EQ(vsxGetParam(h, c.param), c.after);
    }
    EXPECT_EQ(h->params.words()[3], 0);
    EXPECT_EQ(vsxGetParam(nullptr, 0), -1);
    EXPECT_EQ(vsxSetParam(nullptr, 0, 0), -1);
}

TEST_F(VsxTest, DeviceNumbersAndAFailedSwitchKeepsTheDevice)
{
    create();
    EXPECT_TRUE(vsxSetOutputDevice(h, -5));
    EXPECT_STREQ(h->deviceName, "0");
    AudioStreamThread* stream = h->hVSX->worker()->streamThread();
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(vsxSetOutputDevice(h, 3));  // the device driver offers device 0 only
    EXPECT_STREQ(h->deviceName, "0");
    EXPECT_EQ(h->hVSX->worker()->streamThread(), stream);  // and device 0 is still the output
    EXPECT_NE(status() & kVsxStatusAudio, 0u);
    EXPECT_EQ(vsxSetParam(h, 5, 0), -1);  // no 8000 Hz output on this device: the 11025 Hz one stays
    EXPECT_EQ(h->hVSX->worker()->streamThread(), stream);
    EXPECT_FALSE(vsxSetOutputDevice(nullptr, 0));
    EXPECT_TRUE(vsxPause(h, 1));
    EXPECT_TRUE(vsxPause(h, 0));
    EXPECT_FALSE(vsxPause(nullptr, 1));
}

TEST_F(VsxTest, EmptyTextIsAcceptedAndSendsNothing)
{
    create();
    EXPECT_TRUE(vsxAddText(h, ""));
    EXPECT_TRUE(vsxAddText(h, nullptr));
    EXPECT_FALSE(vsxAddText(nullptr, "text"));
    speak();
    const Log all = log();
    EXPECT_FALSE(std::any_of(all.begin(), all.end(), [](const std::string& s) { return s.find("text:") == 0; }));
    EXPECT_TRUE(h->firstSend);  // nothing was sent yet
}

TEST_F(VsxTest, EachTextCarriesOnlyTheValuesChangedBeforeIt)
{
    create();
    ASSERT_TRUE(vsxAddText(h, "one"));
    ASSERT_EQ(vsxSetParam(h, 2, 1), 0);
    ASSERT_EQ(vsxSetParam(h, 12, 1), 0);
    ASSERT_TRUE(vsxAddText(h, "two"));
    ASSERT_TRUE(vsxAddText(h, "three"));
    speak();
    // The first text is preceded by the initial globals; the start-up voice follows the registration (its
    // restart, "pause:0"), which would otherwise reset it.
    EXPECT_EQ(between("", "text:one"),
              (Log{"pause:0", "cmd:`v1 `ts0 `da1 `ty1 `pp1", "cmd:`esr1", "text:`ts0", "text:`da1", "cmd:", "text:`ty1",
                   "text:`pp1"}));
    EXPECT_EQ(between("text:one", "text:two"), (Log{"text:`ts1"}));  // global 14 is no engine text
    EXPECT_EQ(between("text:two", "text:three"), Log{});
    EXPECT_EQ(h->sentParams[12], 1);
    EXPECT_EQ(status(), 0u);
}

TEST_F(VsxTest, QueueModeHandsTheElementsOnAtSynthesize)
{
    create();
    ASSERT_EQ(vsxSetParam(h, 0, 1), 0);
    ASSERT_TRUE(vsxAddText(h, "alpha"));
    ASSERT_EQ(vsxSetParam(h, 2, 3), 0);
    ASSERT_TRUE(vsxAddText(h, "beta"));
    ASSERT_TRUE(vsxAddText(h, "gamma"));
    int queued = 0;
    for (TextElement* e = h->queueHead; e; e = e->next) ++queued;
    EXPECT_EQ(queued, 3);
    EXPECT_EQ(h->queueHead->parameters[2], 0);
    EXPECT_EQ(h->queueTail->parameters[2], 3);
    const Log all = log();
    EXPECT_EQ(std::find(all.begin(), all.end(), "text:alpha"), all.end());
    speak();
    EXPECT_EQ(h->queueHead, nullptr);
    EXPECT_EQ(h->queueTail, nullptr);
    EXPECT_EQ(between("text:alpha", "text:beta"), (Log{"text:`ts3"}));
    EXPECT_EQ(between("text:beta", "text:gamma"), Log{});

    // Back out of queue mode, a text first sends what is still queued.
    ASSERT_TRUE(vsxAddText(h, "delta"));
    ASSERT_EQ(vsxSetParam(h, 0, 0), 1);
    ASSERT_TRUE(vsxAddText(h, "epsilon"));
    speak();
    EXPECT_EQ(between("text:delta", "text:epsilon"), Log{});
    EXPECT_EQ(h->queueHead, nullptr);
}

TEST_F(VsxTest, TheQueueGoesOnBetweenOneBlockAndUnblock)
{
    create();
    ASSERT_TRUE(vsxAddText(h, "first"));  // the initial globals go with this one
    ASSERT_EQ(vsxSetParam(h, 0, 1), 0);
    ASSERT_TRUE(vsxAddText(h, "one"));
    ASSERT_EQ(vsxSetParam(h, 10, 0), 1);
    ASSERT_TRUE(vsxAddText(h, "two"));
    ASSERT_TRUE(vsxAddText(h, "three"));
    std::vector<std::string> calls;
    {
        SecondLevelCalls trace;
        ASSERT_TRUE(vsxSynthesize(h));
        calls = trace.calls;
    }
    ASSERT_TRUE(vsxSynchronize(h));
    EXPECT_EQ(
        calls,
        (std::vector<std::string>{"vsxBlock2", "vsxAddText2", "vsxSetParam2 parameterType=0, parameter=1, value=0",
                                  "vsxAddText2", "vsxAddText2", "vsxUnblock2", "vsxSynthesize2"}));
}

TEST_F(VsxTest, ALanguageNumberChangeSendsTheValueMarkSwitchAgain)
{
    create();
    h->firstSend = false;
    std::int32_t p[kPublicParams];
    std::memcpy(p, h->sentParams, sizeof p);
    {
        SecondLevelCalls trace;
        EXPECT_EQ(sendChangedParameters(h, p, false), 1);
        EXPECT_EQ(trace.calls, std::vector<std::string>{});  // nothing changed
        p[12] = 1;
        EXPECT_EQ(sendChangedParameters(h, p, false), 1);
        EXPECT_EQ(trace.calls, (std::vector<std::string>{"vsxSetParam2 parameterType=0, parameter=14, value=1"}));
        trace.calls.clear();
        p[9] = 0x60101;  // another text form of the same language: the switch stays as sent
        EXPECT_EQ(sendChangedParameters(h, p, false), 1);
        EXPECT_EQ(trace.calls, (std::vector<std::string>{"vsxSetParam2 parameterType=0, parameter=2, value=393473"}));
        trace.calls.clear();
        p[9] = 0x70001;
        EXPECT_EQ(sendChangedParameters(h, p, false), 1);
        EXPECT_EQ(trace.calls,
                  (std::vector<std::string>{"vsxSetParam2 parameterType=0, parameter=2, value=458753",
                                            "vsxSetParam2 parameterType=0, parameter=14, value=1"}));
    }
    EXPECT_TRUE(vsxSynchronize(h));
}

TEST_F(VsxTest, AfterStopEveryValueIsSentAgain)
{
    create();
    ASSERT_TRUE(vsxAddText(h, "before"));
    speak();
    ASSERT_EQ(vsxSetParam(h, 0, 1), 0);
    ASSERT_TRUE(vsxAddText(h, "dropped"));
    ASSERT_TRUE(vsxStop(h));
    EXPECT_EQ(h->queueHead, nullptr);  // the queue is dropped unsent
    EXPECT_TRUE(h->stopped);
    ASSERT_EQ(vsxSetParam(h, 0, 0), 1);
    ASSERT_TRUE(vsxAddText(h, "after"));
    speak();
    EXPECT_FALSE(h->stopped);
    const Log sent = between("text:before", "text:after");
    std::vector<std::string> expected = {"text:`ts0", "text:`da1", "text:`pp1", "text:`ty1"};
    const char* const voiceCodes[] = {"vg", "vh", "vb", "vf", "vr", "vy", "vs", "vv"};
    for (int i = 0; i < kVoiceCount; ++i) {
        expected.push_back("text:`" + std::string(voiceCodes[i]) + std::to_string(h->voice.values[i]));
    }
    for (const std::string& value : expected) {
        EXPECT_NE(std::find(sent.begin(), sent.end(), value), sent.end()) << value;
    }
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "text:dropped"), 0);
    EXPECT_FALSE(vsxStop(nullptr));
}

// A refused global stays unsent so that the next send tries it again; a refused voice value too (it used to be
// recorded as sent, so the engine kept the old value for good), and the values after it in the order stay unsent.
TEST_F(VsxTest, RefusedSendsStayUnsent)
{
    create();
    std::int32_t p[kPublicParams];
    std::memcpy(p, h->params.words(), sizeof p);
    h->firstSend = false;
    p[2] = 9;  // outside the second level's range of global 0
    p[10] = 0;
    EXPECT_EQ(sendChangedParameters(h, p, false), 0);
    EXPECT_EQ(h->sentParams[2], 0);
    EXPECT_EQ(h->sentParams[10], 1);  // after the refused one: not reached
    p[2] = 2;
    EXPECT_EQ(sendChangedParameters(h, p, false), 1);
    EXPECT_EQ(h->sentParams[2], 2);
    EXPECT_EQ(h->sentParams[10], 0);

    VoiceSettings v = h->voice;
    v.values[kVoiceG] = 2;  // g takes 0 or 1
    v.values[kVoiceH] = h->sentVoice.values[kVoiceH] + 5;
    const std::int32_t sentG = h->sentVoice.values[kVoiceG];
    const std::int32_t sentH = h->sentVoice.values[kVoiceH];
    EXPECT_EQ(activeVoice(h, v, false), 0);
    EXPECT_EQ(h->sentVoice.values[kVoiceG], sentG);
    EXPECT_EQ(h->sentVoice.values[kVoiceH], sentH);
    std::uint32_t last = 0;
    vsxGetStatus(h, nullptr, &last);
    EXPECT_EQ(last, kVsxStatusArgument);
    v.values[kVoiceG] = 1;
    EXPECT_EQ(activeVoice(h, v, false), 1);
    EXPECT_EQ(h->sentVoice.values[kVoiceG], 1);
    EXPECT_EQ(h->sentVoice.values[kVoiceH], sentH + 5);
}

// With a text component, as the configured language has, the annotations reach the engine as written.
TEST_F(VsxTest, AnnotationsAreRewrittenInBothUnitModes)
{
    setLanguageComponentFactory(&PassthroughComponent::factory);
    create();
    ASSERT_EQ(vsxSetParam(h, 1, 1), 0);
    ASSERT_EQ(vsxSetParam(h, 8, 1), 0);  // physical units: b 134 is the engine's 69
    ASSERT_TRUE(vsxAddText(h, "`vb134 low"));
    EXPECT_EQ(h->voice.values[kVoiceB], 69);
    EXPECT_EQ(h->sentVoice.values[kVoiceB], 69);  // the annotation acts in the engine
    ASSERT_EQ(vsxSetParam(h, 8, 0), 1);
    ASSERT_TRUE(vsxAddText(h, "`vb90 `ts2 high"));
    EXPECT_EQ(h->voice.values[kVoiceB], 90);
    EXPECT_EQ(vsxGetParam(h, 2), 2);
    // Queue mode converts at vsxAddText, with the units in force then.
    ASSERT_EQ(vsxSetParam(h, 0, 1), 0);
    ASSERT_EQ(vsxSetParam(h, 8, 1), 0);
    ASSERT_TRUE(vsxAddText(h, "`vb134 queued"));
    EXPECT_EQ(h->voice.values[kVoiceB], 69);
    speak();
    const Log all = log();
    const auto has = [&](const std::string& prefix) {
        return std::any_of(all.begin(), all.end(), [&](const std::string& s) { return s.find(prefix) == 0; });
    };
    EXPECT_TRUE(has("text:`vb69 low")) << ::testing::PrintToString(all);
    EXPECT_TRUE(has("text:`vb90 `ts2 high"));
    EXPECT_TRUE(has("text:`vb69 queued"));
    EXPECT_FALSE(has("text:`vb134"));
    EXPECT_EQ(h->sentVoice.values[kVoiceB], 69);
}

TEST_F(VsxTest, GuardedCallsFailInsideANotification)
{
    create();
    Client client;
    client.addTextInside = true;
    ASSERT_TRUE(vsxSetCallback(h, &Client::callback, reinterpret_cast<std::uintptr_t>(&client)));
    ASSERT_TRUE(vsxAddText(h, "marked"));
    ASSERT_EQ(vsxInsertIndex2(h->hVSX, 42), 0);
    speak();
    ASSERT_FALSE(client.seen.empty());
    EXPECT_EQ(client.seen[0], std::make_pair(kVsxIndexReached, std::intptr_t{42}));
    EXPECT_FALSE(client.addTextResult);
    EXPECT_NE(status() & kVsxStatusReentered, 0u);
    EXPECT_EQ(h->lastIndex, 42);
    EXPECT_FALSE(h->reentered);  // released when vsxSynchronize returns
    EXPECT_TRUE(vsxAddText(h, "outside"));
}

// A holding call made from inside a callback (where the flag is already up) leaves the flag up for the rest of
// the outer call; it used to clear it, and guarded calls after it in the same callback went through.
TEST_F(VsxTest, AHoldingCallInsideACallbackKeepsTheGuard)
{
    create();
    h->reentered = true;  // as inside vsxSynchronize
    EXPECT_FALSE(vsxSpeaking(h));
    EXPECT_TRUE(vsxSynchronize(h));
    EXPECT_TRUE(vsxStop(h));
    EXPECT_TRUE(h->reentered);
    EXPECT_FALSE(vsxAddText(h, "still guarded"));
    EXPECT_EQ(vsxSetParam(h, 2, 1), -1);
    EXPECT_FALSE(vsxSynthesize(h));
    EXPECT_FALSE(vsxSetOutputDevice(h, 0));
    EXPECT_FALSE(vsxPause(h, 1));
    EXPECT_NE(status() & kVsxStatusReentered, 0u);
    h->reentered = false;
    EXPECT_TRUE(vsxAddText(h, "free again"));
}

TEST_F(VsxTest, AnAbortingCallbackStopsTheInstance)
{
    create();
    Client client;
    client.answer = kVsxAbort;
    ASSERT_TRUE(vsxSetCallback(h, &Client::callback, reinterpret_cast<std::uintptr_t>(&client)));
    ASSERT_TRUE(vsxAddText(h, "abort here"));
    ASSERT_EQ(vsxInsertIndex2(h->hVSX, 7), 0);
    ASSERT_TRUE(vsxSynthesize(h));
    EXPECT_TRUE(vsxSynchronize(h));  // the result stays 1
    EXPECT_TRUE(h->stopped);
    // A new utterance after the stop.
    client.answer = kVsxProcessed;
    ASSERT_TRUE(vsxAddText(h, "again"));
    ASSERT_EQ(vsxInsertIndex2(h->hVSX, 8), 0);
    speak();
    EXPECT_EQ(client.seen.back(), std::make_pair(kVsxIndexReached, std::intptr_t{8}));
    EXPECT_FALSE(vsxSpeaking(h));
}

TEST_F(VsxTest, DispatcherKindsAnswersAndStatusBits)
{
    create();
    const auto cookie = reinterpret_cast<std::uintptr_t>(h);
    // Without a callback: the last index is still kept.
    EXPECT_EQ(dispatchEngineCallback(nullptr, kNotifyIndexMark, 5, cookie), 0);
    EXPECT_EQ(h->lastIndex, 5);
    EXPECT_EQ(dispatchEngineCallback(nullptr, kNotifyPhonemeMark, 0, cookie), 0);
    EXPECT_EQ(status(), 0u);  // no callback: the entry is not looked at

    Client client;
    ASSERT_TRUE(vsxSetCallback(h, &Client::callback, reinterpret_cast<std::uintptr_t>(&client)));
    struct Case {
        std::int32_t type;
        std::uintptr_t value;
        VSXCallbackReturn answer;
        int result;
        VSXMessage kind;
        std::intptr_t seen;
    };
    const Case cases[] = {
        {kNotifySamplesReady, 7, kVsxProcessed, 0, kVsxSamplesReady, 3},
        {kNotifyPhonemeText, 12, kVsxProcessed, 0, kVsxPhonemeText, 12},
        {kNotifyIndexMark, 9, kVsxNotProcessed, -1, kVsxIndexReached, 9},
        {kNotifyIndexMark, 10, kVsxAbort, -18, kVsxIndexReached, 10},
        {kNotifyValueMark, 11, static_cast<VSXCallbackReturn>(7), 0, kVsxValueMark, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        client.seen.clear();
        client.answer = c.answer;
        EXPECT_EQ(dispatchEngineCallback(nullptr, c.type, c.value, cookie), c.result);
        ASSERT_EQ(client.seen.size(), 1u);
        EXPECT_EQ(client.seen[0], std::make_pair(c.kind, c.seen));
    }
    EXPECT_EQ(h->lastIndex, 11);

    struct Bit {
        std::int32_t type;
        std::uint32_t bit;
    };
    for (const Bit& b : {Bit{kNotifyEngineError, 0x10}, Bit{kNotifyAudioFailed, 0x20}, Bit{kNotifyOutOfMemory, 0x2},
                         Bit{kNotifyTextComponentFailed, 0x1000}, Bit{kNotifyLanguageRefused, 0x4000},
                         Bit{kNotifyPhonemeMark, 0x10}}) {
        EXPECT_EQ(dispatchEngineCallback(nullptr, b.type, 0, cookie), 0);
        std::uint32_t last = 0;
        vsxGetStatus(h, nullptr, &last);
        EXPECT_EQ(last, b.bit) << b.type;
    }
    EXPECT_EQ(status(), 0x5032u);
    EXPECT_EQ(dispatchEngineCallback(nullptr, kNotifyRequestDone, 0, cookie), 0);
}

TEST_F(VsxTest, PhonemeRecordsByteByByte)
{
    create();
    Client client;
    ASSERT_TRUE(vsxSetCallback(h, &Client::callback, reinterpret_cast<std::uintptr_t>(&client)));
    PhonemeRecord entry{};
    std::memcpy(entry.name, "aa", 2);
    entry.code = 0x60001;
    for (int i = 0; i < 8; ++i) entry.values[i] = 0x100 * i + 10 + i;
    const auto cookie = reinterpret_cast<std::uintptr_t>(h);
    ASSERT_EQ(dispatchEngineCallback(nullptr, kNotifyPhonemeMark, reinterpret_cast<std::uintptr_t>(&entry), cookie), 0);
    ASSERT_EQ(client.seen.size(), 1u);
    EXPECT_EQ(client.seen[0].first, kVsxPhonemeRecord);
    const std::vector<unsigned char> narrow = {'a',  'a',  0,    0,  0,  0,  0,  0,  0,  0,  0x01,
                                               0x00, 0x06, 0x00, 10, 11, 12, 13, 14, 15, 16, 17};
    EXPECT_EQ(client.record, narrow);

    h->params.words()[9] = 0x60801;  // text form 8: 16-bit names and the 0x800 bit
    ASSERT_EQ(dispatchEngineCallback(nullptr, kNotifyPhonemeMark, reinterpret_cast<std::uintptr_t>(&entry), cookie), 0);
    const std::vector<unsigned char> wide = {'a',  0,    'a',  0,  0,  0,  0,  0,  0,  0,  0x01,
                                             0x08, 0x06, 0x00, 10, 11, 12, 13, 14, 15, 16, 17};
    EXPECT_EQ(client.record, wide);
}

TEST(VsxStatus, SecondLevelResultsMapToStatusBits)
{
    struct Case {
        std::int32_t result;
        std::uint32_t bit;
    };
    const Case cases[] = {{-1, 0x1},     {-2, 0x2},     {-15, 0x10}, {-4, 0x20}, {-5, 0x20},  {-16, 0x20},
                          {-3, 0x80},    {-6, 0x80},    {-7, 0x80},  {-8, 0x80}, {-9, 0x100}, {-13, 0x200},
                          {-14, 0x4000}, {-21, 0x4000}, {0, 0},      {-10, 0},   {-11, 0},    {-12, 0},
                          {-17, 0},      {-18, 0},      {-19, 0},    {-20, 0},   {4, 0}};
    for (const Case& c : cases) {
        TtsInstanceData d;
        d.lastError = 0xDEAD;
        EXPECT_EQ(recordSecondLevelResult(&d, c.result), c.result);
        EXPECT_EQ(d.status, c.bit) << c.result;
        EXPECT_EQ(d.lastError, c.bit == 0 ? 0xDEADu : c.bit) << c.result;
    }
    TtsInstanceData d;
    recordStatus(&d, 0x20);
    recordStatus(&d, 0x2);
    EXPECT_EQ(d.status, 0x22u);  // the word only grows
    EXPECT_EQ(d.lastError, 0x2u);
}

TEST_F(VsxTest, Utf16TextGoesThroughTheTextComponent)
{
    setLanguageComponentFactory(&PassthroughComponent::factory);
    h = vsxNew();
    ASSERT_NE(h, nullptr);
    engine = RecordingEngine::last.load();
    const int before = PassthroughComponent::conversions.load();
    ASSERT_TRUE(vsxAddText(h, u"wide text"));
    ASSERT_TRUE(vsxAddText(h, u""));  // empty: accepted without a conversion
    speak();
    EXPECT_EQ(PassthroughComponent::conversions.load(), before + 1);
    const Log all = log();
    const bool converted = std::any_of(all.begin(), all.end(),
                                       [](const std::string& s) { return s.find("wide text") != std::string::npos; });
    EXPECT_TRUE(converted) << ::testing::PrintToString(all);
    EXPECT_EQ(status() & kVsxStatusTextComponent, 0u);
}

TEST_F(VsxTest, WithoutATextComponentUtf16TextIsRefused)
{
    h = vsxNew();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(vsxAddText(h, u"wide text"));
    EXPECT_NE(status() & kVsxStatusTextComponent, 0u);
}

// Text forms 9 and 10 are not converted: their text used to be dropped, it now goes on as given.
TEST_F(VsxTest, TextFormsWithoutConversionKeepTheirText)
{
    setLanguageComponentFactory(&PassthroughComponent::factory);
    create();
    ASSERT_EQ(vsxSetParam(h, 1, 1), 0);
    ASSERT_TRUE(vsxAddText(h, "`l6.1.9 form nine"));
    EXPECT_EQ(vsxGetParam(h, 9), 0x60901);
    ASSERT_TRUE(vsxAddText(h, "kept as given"));
    speak();
    const Log all = log();
    const bool kept = std::any_of(all.begin(), all.end(),
                                  [](const std::string& s) { return s.find("kept as given") != std::string::npos; });
    EXPECT_TRUE(kept) << ::testing::PrintToString(all);
}

int traceSink(std::int32_t, const void* line, std::uintptr_t user)
{
    auto* lines = reinterpret_cast<std::vector<std::string>*>(user);
    std::string text(static_cast<const char*>(line));
    const std::size_t blank = text.find(' ');  // after the time stamp
    lines->push_back(blank == std::string::npos ? text : text.substr(blank + 1));
    return 0;
}

TEST_F(VsxTest, EntryAndReturnTexts)
{
    create();
    std::vector<std::string> lines;
    ralTraceSinkSet(&traceSink, reinterpret_cast<std::uintptr_t>(&lines));
    ralTraceLevelSet(RAL_TRACE_TTS, 5);
    const char* text = "x";
    vsxGetParam(h, 17);
    vsxSetParam(nullptr, 2, 1);
    vsxAddText(nullptr, text);
    vsxPause(nullptr, 1);
    ralTraceLevelSet(RAL_TRACE_TTS, 0);
    ralTraceSinkSet(nullptr, 0);
    char getEntry[64];
    std::snprintf(getEntry, sizeof getEntry, "vsxGetParam: hVSX=%p, param=17 ", static_cast<void*>(h));
    char addEntry[64];
    std::snprintf(addEntry, sizeof addEntry, "vsxAddText: hVSX=(nil), text=%p ", static_cast<const void*>(text));
    // Each line's final newline is given to the sink as a blank.
    EXPECT_EQ(lines,
              (std::vector<std::string>{getEntry, "RETURN vsxGetParam: retval=-1 ",
                                        "vsxSetParam: hVSX=(nil), param=2, value=1 ", "RETURN vsxSetParam: retval=-1 ",
                                        addEntry, "RETURN ERROR vsxAddText: NULL vsxHandle or NULL text ",
                                        "vsxPause: hVSX=(nil), on=1 ", "RETURN ERROR vsxPause: NULL vsxHandle "}));
}

// The real runtime with its test program behind the public interface.
class VsxRuntimeTest : public VsxTest {
protected:
    void SetUp() override
    {
        VsxTest::SetUp();
        setSecondLevelEngineFactory(nullptr);
    }
};

TEST_F(VsxRuntimeTest, CreationAndParametersOverTheRuntime)
{
    EXPECT_EQ(vsxNewEx(0x60800), nullptr);
    h = vsxNew();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(vsxGetParam(h, 9), 0x60801);
    EXPECT_EQ(vsxSetParam(h, 9, 0x60800), -1);
    EXPECT_EQ(vsxSetParam(h, 14, 219), -1);
    EXPECT_EQ(vsxSetParam(h, 14, 4400), 0);
    EXPECT_EQ(vsxGetParam(h, 14), 4400);
    EXPECT_EQ(vsxSetParam(h, 3, 1), 0);
    EXPECT_EQ(vsxGetParam(h, 3), 1);
    EXPECT_EQ(vsxGetParam(h, 11), -1);
    EXPECT_TRUE(vsxAddText(h, u""));  // empty: no conversion is needed
    EXPECT_TRUE(vsxSynthesize(h));
    EXPECT_TRUE(vsxSynchronize(h));
    EXPECT_EQ(status(), 0u);
}

TEST_F(VsxRuntimeTest, SpeaksThroughTheRuntimeAndStopsInTheMiddle)
{
    h = vsxNewEx(0x60001);
    ASSERT_NE(h, nullptr);
    Client client;
    ASSERT_TRUE(vsxSetCallback(h, &Client::callback, reinterpret_cast<std::uintptr_t>(&client)));
    ASSERT_EQ(vsxSetParam(h, 2, 1), 0);
    ASSERT_EQ(vsxSetParam(h, 0, 1), 0);
    ASSERT_TRUE(vsxAddText(h, "a pat"));
    ASSERT_EQ(vsxSetParam(h, 2, 2), 1);
    ASSERT_TRUE(vsxAddText(h, "a tip"));
    ASSERT_TRUE(vsxSynthesize(h));
    EXPECT_TRUE(vsxSynchronize(h));
    EXPECT_FALSE(vsxSpeaking(h));
    EXPECT_EQ(status(), 0u);  // no engine, audio or language failure

    ASSERT_EQ(vsxSetParam(h, 0, 0), 1);
    ASSERT_TRUE(vsxAddText(h, "a sip"));
    ASSERT_TRUE(vsxSynthesize(h));
    ASSERT_TRUE(vsxStop(h));
    ASSERT_TRUE(vsxAddText(h, "a kit"));
    ASSERT_TRUE(vsxSynthesize(h));
    EXPECT_TRUE(vsxSynchronize(h));
    EXPECT_FALSE(vsxSpeaking(h));
    EXPECT_EQ(status(), 0u);
    EXPECT_FALSE(h->stopped);  // everything was sent again with "a kit"
}

// A client that polls vsxSpeaking can wait for the instance's notifications in between: each wait during
// speech is woken by a notification (never the 10 s time-out), and once speech is over it returns at once.
TEST_F(VsxRuntimeTest, WaitingForNotificationsBetweenPolls)
{
    EXPECT_FALSE(vsxWaitNotification(nullptr, 0));
    h = vsxNewEx(0x60001);
    ASSERT_NE(h, nullptr);
    Client client;
    ASSERT_TRUE(vsxSetCallback(h, &Client::callback, reinterpret_cast<std::uintptr_t>(&client)));
    ASSERT_TRUE(vsxAddText(h, "a pat. a tip."));
    ASSERT_TRUE(vsxSynthesize(h));
    int waits = 0;
    while (vsxSpeaking(h)) {
        ASSERT_TRUE(vsxWaitNotification(h, 10000));
        ASSERT_LT(++waits, 1000);
    }
    EXPECT_GT(waits, 0);
    EXPECT_TRUE(vsxWaitNotification(h, 10000));
    EXPECT_EQ(status(), 0u);
}

}  // namespace
}  // namespace vsx_test
