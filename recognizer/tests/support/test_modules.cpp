// Pass-through processing modules and their factory.
#include "support/test_modules.h"

#include <new>

#include "engine/ese_codes.h"
#include "engine/port.h"

namespace reco_test {

int32_t TestModule::Configure(const uint8_t* item, uint32_t size)
{
    ++configures;
    // The 0 marks the place of Configure among the item ids, so a test can see which parts came
    // before it and which after. It is recorded even when Configure is made to fail.
    parts.push_back(0);
    if (failConfigure) return kEseErrNoMemory;
    return CEseModule::Configure(item, size);
}

int32_t TestModule::ConfigurePart(int32_t itemId, const uint8_t* /*item*/, uint32_t /*size*/)
{
    parts.push_back(itemId);
    return kEseOk;
}

int32_t TestModule::Process()
{
    CEsePort* input = GetInputPort();
    if (input == nullptr) {
        Sleep();
        return 0;
    }
    // Feature and rank ports are read by frame, with the input dimension as the size; any other
    // port is read as a plain block of samples.
    const bool frames = input->GetKind() == kEseModFeaturePort || input->GetKind() == kEseModRankPort;
    const int32_t count = frames ? inputDimension_ : block_;
    // Four bytes an item is enough for both 2-byte and 4-byte items: 13 items give 56 bytes. The
    // extra 4 keep the buffer from being empty when the count is 0.
    std::vector<uint8_t> buffer(static_cast<size_t>(count) * 4 + 4);
    int32_t argument = 0;
    int32_t flag = 0;
    const int32_t got = frames ? input->ReadFrame(GetReaderSlot(), buffer.data(), count, &flag, &argument)
                               : input->Read(GetReaderSlot(), buffer.data(), count, &argument);
    CEsePort* output = GetOutputPort();
    const bool decoder = GetKind() == kEseModRecoDecoder || GetKind() == kEseModBaseformDecoder;
    if (got == kEseNoData) {
        Sleep();
        return 0;
    }
    // Negative results other than no-data are control codes. Stream start and end name a service
    // in the argument, and those of a service this module does not serve are recorded but go no
    // further.
    if (got < 0) {
        events.push_back(got);
        const bool served = (got == kEseStreamStart || got == kEseStreamEnd) ? Serves(argument) : true;
        if (!served) return 0;
        if (got == kEseStreamStart) StreamStarted();
        if (got == kEseStreamEnd) StreamEnded();
        // A decoder is the last module of the chain, so it passes no event on. At stream end it
        // releases the service before telling the served services of completion.
        if (decoder) {
            if (got == kEseStreamEnd) {
                ReleaseService(argument);
                BroadcastCompletion();
            }
            return 0;
        }
        if (output != nullptr) {
            if (output->WriteEvent(got, argument) != kEseOk) BroadcastError(-3);
            output->WakeReaders();
        }
        return 0;
    }
    // Data outside an active stream is consumed but neither counted nor passed on.
    if (!IsStreamActive()) return 0;
    itemsRead += got;
    if (sharedCounter != nullptr) sharedCounter->fetch_add(got);
    if (!decoder && output != nullptr) {
        // Each read yields one frame of zeros whatever its size: with the factory defaults, a
        // block of 8 samples becomes one 13-item frame.
        std::vector<uint8_t> frame(static_cast<size_t>(dimension_) * 4, 0);
        if (output->WriteFrame(frame.data(), dimension_, 1) < 0) BroadcastError(-3);
        output->WakeReaders();
    }
    return 0;
}

CEseModule* TestModuleFactory::NewModule(int32_t kind, int32_t owner)
{
    if (kind == failKind) return nullptr;
    TestModule* module = nullptr;
    switch (kind) {
    case kEseModFrontEnd:
        module = new (std::nothrow) TestModule(owner, kind, frontEndDimension, 0, frontEndBlock);
        if (module != nullptr) {
            module->SetWantsPitch(frontEndWantsPitch);
            module->sharedCounter = frontEndCounter;
        }
        break;
    case kEseModSpeechDetector:
        module = new (std::nothrow) TestModule(owner, kind, detectorDimension, frontEndDimension, 0);
        break;
    // Every other kind is treated as a decoder: it reads the detector's frames and has no output
    // dimension.
    default:
        module = new (std::nothrow) TestModule(owner, kind, 0, detectorDimension, 0);
        if (module != nullptr) module->sharedCounter = decoderCounter;
        break;
    }
    if (module != nullptr) {
        module->failConfigure = kind == failConfigureKind;
        made.push_back(module);
    }
    return module;
}

}  // namespace reco_test
