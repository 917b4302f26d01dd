// The tone-model engine session and its recording decoder.
#include "support/tone_session.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "api/init_data.h"
#include "engine/ese.h"
#include "engine/ese_codes.h"
#include "engine/module_manager.h"
#include "engine/port.h"
#include "frontend/front_end.h"
#include "frontend/speech_detector.h"
#include "tone_model.h"

namespace reco_test {

namespace {

// The error listener is a plain function with no context argument, so it reaches the running
// session's list through this pointer. Only one session can record at a time.
std::vector<int32_t>* g_errors = nullptr;
int32_t recordError(int32_t, int32_t code)
{
    if (g_errors != nullptr) g_errors->push_back(code);
    return code;
}
// Registered as the idle listener; RunUntilIdle relies on it to stop the engine once the queued
// work is done.
void stopWhenIdle(int32_t handle) { eseStop(handle); }

}  // namespace

int32_t RecordingDecoder::Process()
{
    CEsePort* in = GetInputPort();
    if (in == nullptr || GetReaderSlot() < 0) {
        Sleep();
        return 0;
    }
    // The buffer size and the limit given to ReadFrame are the same number and must stay so.
    std::vector<int16_t> ids(static_cast<size_t>(labelsPerFrame));
    int32_t flag = 0, argument = 0;
    const int32_t got = in->ReadFrame(GetReaderSlot(), ids.data(), labelsPerFrame, &flag, &argument);
    if (got == kEseNoData) {
        Sleep();
        return 0;
    }
    if (got < 0) {
        events.push_back(got);
        // Every event is recorded, but only those of a served service change the stream state. At
        // the end the stream is closed and the service released before completion is broadcast.
        if (got == kEseStreamStart && Serves(argument)) StreamStarted();
        if (got == kEseStreamEnd && Serves(argument)) {
            StreamEnded();
            ReleaseService(argument);
            BroadcastCompletion();
        }
        return 0;
    }
    if (!IsStreamActive()) return 0;
    // Frames are kept whatever their flag, while the counters below take only those with flag 1 as
    // speech.
    frames.push_back({flag, ids});
    frameCount.fetch_add(1);
    if (flag == 1) {
        speechCount.fetch_add(1);
        // The range check guards the array index: a first label outside 0 to 7 counts in
        // speechCount alone.
        if (ids[0] >= 0 && ids[0] < 8) firstLabelCount[ids[0]].fetch_add(1);
    }
    return 0;
}

CEseModule* ToneModuleFactory::NewModule(int32_t kind, int32_t owner)
{
    // The front end and detector are the real ones, so tests see their true output; only the
    // decoder is replaced by one that records.
    switch (kind) {
    case kEseModFrontEnd: return new (std::nothrow) CEseFrontEnd(owner);
    case kEseModSpeechDetector: return new (std::nothrow) CEseSpeechDetector(owner);
    default: {
        auto* decoder = new (std::nothrow) RecordingDecoder(owner, kind);
        if (decoder != nullptr) decoders.push_back(decoder);
        return decoder;
    }
    }
}

void ToneSession::SetUp()
{
    CEseModuleManager::SetModuleFactory(&factory);
    resources = tonemodel::initDataResources();
    _ESRInitializationData init{};
    init.ulMask = 0;
    for (size_t i = 0; i < resources.size(); ++i) {
        if (resources[i].empty()) continue;
        init.ulMask |= 1u << i;
        init.pResource[i] = resources[i].data();
    }
    // The record is a member because Listen passes it again when it requests audio and installs
    // the service.
    record.assign(kEsrConfigRecordBytes, 0);
    char* model = nullptr;
    ASSERT_EQ(esrBuildConfigRecord(&init, record.data(), &model), 0u);
    // The caller owns the returned string, and nothing here needs it.
    std::free(model);
    instance = eseOpen(record.data());
    ASSERT_GT(instance, 0);
    ASSERT_EQ(eseRegisterIdleListener(instance, stopWhenIdle), 0);
    g_errors = &errors;
}

void ToneSession::TearDown()
{
    // Cleared before the close, so codes reported while closing are not recorded and the pointer
    // never outlives the list.
    g_errors = nullptr;
    if (instance > 0) {
        EXPECT_EQ(eseClose(instance), 0);
    }
    CEseModuleManager::SetModuleFactory(nullptr);
}

// The error listener is in place before audio is connected and the service and microphone are
// switched on, so errors from those steps are caught. A failed assertion returns from this helper
// only; the calling test goes on.
void ToneSession::Listen(bool baseform)
{
    port = eseRequestInputAudio(instance, record.data());
    ASSERT_GT(port, 0);
    service = baseform ? eseInstallacousticBaseformService(instance, record.data())
                       : eseInstallRecognitionService(instance, record.data());
    ASSERT_GT(service, 0);
    ASSERT_EQ(serviceRegisterErrorListener(service, recordError), 0);
    ASSERT_EQ(serviceConnectAudio(port, service), 0);
    ASSERT_EQ(serviceOn(service), 0);
    ASSERT_EQ(audioInMicOn(port), 0);
    RunUntilIdle();
}

void ToneSession::RunUntilIdle() { ASSERT_EQ(eseStart(instance), 0); }

void ToneSession::Feed(const std::vector<int16_t>& samples)
{
    // Counts here are in samples, not bytes. The engine runs until idle after each block, so the
    // queue needs room for one block at a time, and the put must take all of it.
    for (size_t at = 0; at < samples.size(); at += 1100) {
        const auto n = static_cast<int32_t>(std::min<size_t>(1100, samples.size() - at));
        ASSERT_EQ(audioInPcmPutDi(port, samples.data() + at, n), n);
        ASSERT_EQ(audioInPcmReady(port), 0);
        RunUntilIdle();
    }
}

void ToneSession::StopAudio()
{
    // The run after switching off lets the engine work through what is still queued, so the
    // decoder's records are complete when this returns.
    ASSERT_EQ(audioInMicOff(port), 0);
    RunUntilIdle();
}

int32_t ToneSession::SpeechFramesLabeled(int32_t id) const
{
    int32_t n = 0;
    // Reads the decoder made last, so at least one must exist. The conditional covers the whole
    // test: a frame adds 1 only when it is speech and its first label is id.
    for (const LabelFrame& f : factory.decoders.back()->frames) n += f.flag == 1 && f.ids[0] == id ? 1 : 0;
    return n;
}

int32_t ToneSession::SpeechFrames() const
{
    int32_t n = 0;
    for (const LabelFrame& f : factory.decoders.back()->frames) n += f.flag == 1 ? 1 : 0;
    return n;
}

}  // namespace reco_test
