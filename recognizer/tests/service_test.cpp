// Services and audio-input ports: connection rules, the service state machine and the PCM path into
// the port module.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio_port.h"
#include "engine/ese_codes.h"
#include "engine/module.h"
#include "engine/module_manager.h"
#include "engine/object_table.h"
#include "engine/port.h"
#include "engine/service.h"
#include "support/engine_session.h"

using namespace reco_test;

namespace {

CEseEngineObject* object(int32_t handle) { return CEseObjectTable::Existing()->Lookup(handle); }
CEsePort* pcmModule(int32_t port) { return static_cast<CEseAudioPort*>(object(port))->GetPortModule(); }
int32_t state(int32_t service) { return static_cast<CEseService*>(object(service))->GetState(); }

class ServiceTest : public EngineSession {
protected:
    void SetUp() override
    {
        EngineSession::SetUp();
        port = eseRequestInputAudio(instance, record.data());
        reco = eseInstallRecognitionService(instance, record.data());
        ASSERT_GT(port, 0);
        ASSERT_GT(reco, 0);
    }
    int32_t port = 0;
    int32_t reco = 0;
};

}  // namespace

TEST_F(ServiceTest, ConnectionRules)
{
    EXPECT_EQ(serviceOn(reco), kEseErrNotConnected);
    EXPECT_EQ(state(reco), kEseServiceIdle);
    EXPECT_EQ(serviceDisconnectAudio(port, reco), kEseErrNotConnected);
    ASSERT_EQ(serviceConnectAudio(port, reco), 0);
    EXPECT_EQ(serviceConnectAudio(port, reco), kEseErrConnected);
    const int32_t other = eseRequestInputAudio(instance, record.data());
    EXPECT_EQ(serviceDisconnectAudio(other, reco), kEseErrNotConnected);
    EXPECT_EQ(eseReleaseAudio(port), kEseErrPortInUse);
    ASSERT_EQ(serviceDisconnectAudio(port, reco), 0);
    EXPECT_EQ(eseReleaseAudio(port), 0);
}

TEST_F(ServiceTest, StateMachine)
{
    ASSERT_EQ(serviceConnectAudio(port, reco), 0);
    EXPECT_EQ(serviceOff(reco), kEseErrServiceState);
    EXPECT_EQ(serviceResume(reco), kEseErrServiceState);
    ASSERT_EQ(serviceOn(reco), 0);
    EXPECT_EQ(state(reco), kEseServiceOn);
    EXPECT_EQ(serviceOn(reco), kEseErrServiceState);
    EXPECT_EQ(serviceConnectAudio(port, reco), kEseErrServiceState);
    EXPECT_EQ(eseUninstallService(reco), kEseErrServiceState);
    ASSERT_EQ(servicePause(reco), 0);
    EXPECT_EQ(serviceOff(reco), kEseErrServiceState);
    CEseModule* decoder = CEseModuleManager::Existing()->FindProcessingModule(object(reco), kEseModRecoDecoder);
    EXPECT_EQ(decoder->IsSuspended(), 1);
    ASSERT_EQ(serviceResume(reco), 0);
    EXPECT_EQ(decoder->IsRunnable(), 1);
    ASSERT_EQ(servicePause(reco), 0);
    ASSERT_EQ(serviceCancel(reco), 0);  // from paused
    EXPECT_EQ(state(reco), kEseServiceIdle);
    EXPECT_EQ(serviceCancel(reco), kEseErrServiceState);
    ASSERT_EQ(serviceOn(reco), 0);
    ASSERT_EQ(serviceOff(reco), 0);
    EXPECT_EQ(state(reco), kEseServiceStopping);
}

TEST_F(ServiceTest, OnAttachesTheNetworkAndWritesTheStreamStart)
{
    ASSERT_EQ(serviceConnectAudio(port, reco), 0);
    ASSERT_EQ(serviceOn(reco), 0);
    CEseModuleManager& m = *CEseModuleManager::Existing();
    CEseModule* frontEnd = m.FindProcessingModule(object(reco), kEseModFrontEnd);
    EXPECT_EQ(frontEnd->GetInputPort(), pcmModule(port));
    EXPECT_EQ(pcmModule(port)->GetReaderCount(), 1);
    EXPECT_EQ(m.FindPortModule(object(reco), kEseModFeaturePort)->GetReaderCount(), 1);
    EXPECT_EQ(m.FindPortModule(object(reco), kEseModRankPort)->GetReaderCount(), 1);
    int16_t buf[4];
    int32_t arg = 0;
    EXPECT_EQ(pcmModule(port)->Read(frontEnd->GetReaderSlot(), buf, 1, &arg), kEseStreamStart);
    EXPECT_EQ(arg, reco);
    // Cancel resets the whole unshared network and lets go of the ports.
    ASSERT_EQ(serviceCancel(reco), 0);
    EXPECT_EQ(pcmModule(port)->GetReaderCount(), 0);
    EXPECT_EQ(frontEnd->GetReaderSlot(), -1);
    EXPECT_EQ(eseReleaseAudio(port), kEseErrPortInUse);  // still connected
}

TEST_F(ServiceTest, PcmIsDroppedWhileTheMicrophoneIsOffAndRefusedWhenItDoesNotFit)
{
    ASSERT_EQ(serviceConnectAudio(port, reco), 0);
    ASSERT_EQ(serviceOn(reco), 0);
    std::vector<int16_t> samples(500, 3);
    EXPECT_EQ(audioInPcmPutDi(port, samples.data(), 10), 0);  // microphone off
    ASSERT_EQ(audioInMicOn(port), 0);
    ASSERT_EQ(audioInMicOn(port), 0);  // one audio-start event only
    CEsePort* pcm = pcmModule(port);
    const int32_t free = pcm->FreeItems();
    EXPECT_EQ(audioInPcmPutDi(port, samples.data(), 400), kEseErrPortRefused);
    EXPECT_EQ(pcm->FreeItems(), free);
    EXPECT_EQ(audioInPcmPutDi(port, samples.data(), 100), 100);
    CEseModule* frontEnd = CEseModuleManager::Existing()->FindProcessingModule(object(reco), kEseModFrontEnd);
    int16_t buf[100];
    int32_t arg = 0;
    const int32_t slot = frontEnd->GetReaderSlot();
    EXPECT_EQ(pcm->Read(slot, buf, 1, &arg), kEseStreamStart);
    EXPECT_EQ(pcm->Read(slot, buf, 1, &arg), kEseAudioStart);
    EXPECT_EQ(pcm->Read(slot, buf, 100, &arg), 100);
    EXPECT_EQ(pcm->Read(slot, buf, 1, &arg), kEseNoData);
    ASSERT_EQ(audioInMicOff(port), 0);
    EXPECT_EQ(pcm->Read(slot, buf, 1, &arg), kEseAudioStop);
}

TEST_F(ServiceTest, MicOffWithoutReadersEmptiesThePortModule)
{
    ASSERT_EQ(audioInMicOn(port), 0);
    ASSERT_EQ(audioInMicOff(port), 0);
    EXPECT_EQ(pcmModule(port)->GetWritePosition(), 0u);
    EXPECT_EQ(static_cast<CEseAudioPort*>(object(port))->IsMicOn(), 0);
}

TEST_F(ServiceTest, PortOfAnotherInstanceOrKindIsRefused)
{
    auto* service = static_cast<CEseService*>(object(reco));
    CEseAudioPort stranger(kEseKindAudioPort);
    EXPECT_EQ(service->ConnectAudio(&stranger), kEseErrOtherInstance);
    CEseAudioPort otherKind(7);
    otherKind.SetInstance(service->GetInstance());
    EXPECT_EQ(service->ConnectAudio(&otherKind), kEseErrNotPortClass);
}

namespace {
int32_t g_completions = 0;
void onCompletion(int32_t) { ++g_completions; }
void stopWhenIdle(int32_t handle) { eseStop(handle); }
int32_t g_closeInLoop = 0;
void stopAndCloseWhenIdle(int32_t handle)
{
    eseStop(handle);
    g_closeInLoop = eseClose(handle);
}
}  // namespace

TEST_F(ServiceTest, CancelAfterPauseLeavesTheNextStreamRunnable)
{
    g_completions = 0;
    ASSERT_EQ(serviceRegisterCompletionListener(reco, onCompletion), 0);
    ASSERT_EQ(eseRegisterIdleListener(instance, stopWhenIdle), 0);
    ASSERT_EQ(serviceConnectAudio(port, reco), 0);
    ASSERT_EQ(audioInMicOn(port), 0);
    ASSERT_EQ(serviceOn(reco), 0);
    ASSERT_EQ(servicePause(reco), 0);
    ASSERT_EQ(serviceCancel(reco), 0);
    ASSERT_EQ(serviceOn(reco), 0);
    CEseModule* decoder = CEseModuleManager::Existing()->FindProcessingModule(object(reco), kEseModRecoDecoder);
    EXPECT_EQ(decoder->IsSuspended(), 0);
    EXPECT_EQ(decoder->IsRunnable(), 1);
    ASSERT_EQ(serviceOff(reco), 0);
    ASSERT_EQ(eseStart(instance), 0);
    EXPECT_EQ(state(reco), kEseServiceIdle);  // the decoder read the stream end
    EXPECT_EQ(g_completions, 1);
    EXPECT_EQ(serviceUnregisterCompletionListener(reco, onCompletion), 0);
}

TEST_F(ServiceTest, CloseIsRefusedUntilTheStoppedLoopHasEnded)
{
    g_closeInLoop = 0;
    ASSERT_EQ(eseRegisterIdleListener(instance, stopAndCloseWhenIdle), 0);
    ASSERT_EQ(eseStart(instance), 0);
    EXPECT_EQ(g_closeInLoop, kEseErrRunning);
    // TearDown closes the instance once the loop is over.
}

TEST_F(ServiceTest, StreamRunsThroughTheNetworkAndOffEndsItAtTheDecoder)
{
    g_completions = 0;
    ASSERT_EQ(serviceRegisterCompletionListener(reco, onCompletion), 0);
    ASSERT_EQ(eseRegisterIdleListener(instance, stopWhenIdle), 0);
    ASSERT_EQ(serviceConnectAudio(port, reco), 0);
    ASSERT_EQ(audioInMicOn(port), 0);
    ASSERT_EQ(serviceOn(reco), 0);
    std::vector<int16_t> samples(80, 9);
    ASSERT_EQ(audioInPcmPutDi(port, samples.data(), 80), 80);
    ASSERT_EQ(audioInPcmReady(port), 0);
    ASSERT_EQ(serviceOff(reco), 0);
    ASSERT_EQ(eseStart(instance), 0);  // runs until nothing is runnable
    EXPECT_EQ(state(reco), kEseServiceIdle);
    EXPECT_EQ(g_completions, 1);
    ASSERT_EQ(factory.made.size(), 3u);
    EXPECT_EQ(factory.made[0]->itemsRead, 80);  // front end: ten blocks of 8 samples
    EXPECT_EQ(factory.made[1]->itemsRead, 10 * 13);  // detector: ten feature frames
    EXPECT_EQ(factory.made[2]->itemsRead, 10 * 4);  // decoder: ten label frames
    // Every module let go of its input when its only stream ended.
    for (TestModule* m : factory.made) {
        EXPECT_EQ(m->GetReaderSlot(), -1);
        EXPECT_EQ(m->IsRunnable(), 0);
        EXPECT_FALSE(m->IsStreamActive());
    }
    EXPECT_EQ(pcmModule(port)->GetReaderCount(), 0);
    EXPECT_EQ(serviceUnregisterCompletionListener(reco, onCompletion), 0);
}

class TinyPortTest : public EngineSession {};

TEST_F(TinyPortTest, OnThatCannotWriteItsStreamStartStartsNothing)
{
    // Six free samples pass the room check of four items, but an event needs 16 bytes.
    const EngineItems tiny(6);
    const Bytes tinyRecord = tiny.Record();
    const int32_t port = eseRequestInputAudio(instance, tinyRecord.data());
    const int32_t reco = eseInstallRecognitionService(instance, tinyRecord.data());
    ASSERT_GT(port, 0);
    ASSERT_GT(reco, 0);
    ASSERT_EQ(serviceConnectAudio(port, reco), 0);
    EXPECT_EQ(serviceOn(reco), kEseErrPortRefused);
    EXPECT_EQ(state(reco), kEseServiceIdle);
    EXPECT_EQ(pcmModule(port)->GetReaderCount(), 0);
    for (TestModule* m : factory.made) EXPECT_EQ(m->IsRunnable(), 0);
}
