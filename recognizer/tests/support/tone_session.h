// The tone model inside an open engine: the real front end and speech detector, and a decoder that only
// records the label frames and events it reads, driven on the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/module.h"
#include "engine/module_factory.h"
#include "support/data_writer.h"

namespace reco_test {

struct LabelFrame {
    int32_t flag;
    std::vector<int16_t> ids;
};

// Decoder (kind 3 or 4) that keeps every frame of a served stream; a stream end sends the service back
// to idle, as a real decoder does after its result.
class RecordingDecoder : public CEseModule {
public:
    RecordingDecoder(int32_t owner, int32_t kind) : CEseModule(owner, kind) {}
    int32_t Process() override;
    int32_t labelsPerFrame = 5;
    std::vector<LabelFrame> frames;
    std::vector<int32_t> events;
    // For other threads: frames read, speech frames, and speech frames by their first label (0 to 7).
    std::atomic<int32_t> frameCount{0};
    std::atomic<int32_t> speechCount{0};
    std::atomic<int32_t> firstLabelCount[8] = {};
};

// Real kinds 1 and 2; recording decoders for 3 and 4.
class ToneModuleFactory : public CEseModuleFactory {
public:
    CEseModule* NewModule(int32_t kind, int32_t owner) override;
    std::vector<RecordingDecoder*> decoders;
};

class ToneSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Port and recognition (or baseform) service, connected, microphone on, service on.
    void Listen(bool baseform = false);
    // Feeds samples in blocks of 1100, running the engine until it is idle after each block.
    void Feed(const std::vector<int16_t>& samples);
    // Microphone off and the engine run until idle.
    void StopAudio();
    void RunUntilIdle();
    RecordingDecoder& Decoder() { return *factory.decoders.back(); }
    // Speech frames whose first label is `id`, and all speech frames.
    int32_t SpeechFramesLabeled(int32_t id) const;
    int32_t SpeechFrames() const;

    ToneModuleFactory factory;
    std::vector<Bytes> resources;
    std::vector<uint8_t> record;
    int32_t instance = 0;
    int32_t port = 0;
    int32_t service = 0;
    std::vector<int32_t> errors;
};

}  // namespace reco_test
