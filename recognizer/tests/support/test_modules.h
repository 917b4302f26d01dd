// Processing modules for tests: pass-through front end, speech detector and decoders that move their
// input to their output the way the real modules do (events passed on, frames written, readers woken),
// and a factory that the module manager uses to make them.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/module.h"
#include "engine/module_factory.h"

namespace reco_test {

// Front end (kind 1): reads blocks of `block` samples from an item port, writes frames of `dimension`
// items. Speech detector (kind 2) and decoders (3, 4): read frames of their input dimension and write
// frames of `dimension` items (decoders write nothing). Decoders end a served stream: the service goes
// back to idle and the served services get the completion event.
class TestModule : public CEseModule {
public:
    TestModule(int32_t owner, int32_t kind, int32_t dimension, int32_t inputDimension, int32_t block)
        : CEseModule(owner, kind), dimension_(dimension), inputDimension_(inputDimension), block_(block)
    {}

    int32_t Configure(const uint8_t* item, uint32_t size) override;
    int32_t ConfigurePart(int32_t itemId, const uint8_t* item, uint32_t size) override;
    bool WantsPart(int32_t itemId) const override { return itemId == 13 && wantsPitch_; }
    int32_t GetFrameDimension() const override { return dimension_; }
    void Reset() override { ++resets; }
    int32_t Process() override;

    void SetWantsPitch(bool wants) { wantsPitch_ = wants; }
    bool failConfigure = false;

    std::vector<int32_t> parts;  // item ids handed over before and after Configure, in order
    int32_t configures = 0;
    int32_t resets = 0;
    int64_t itemsRead = 0;  // data items consumed while a stream was active
    std::vector<int32_t> events;  // control codes read, in order
    std::atomic<int64_t>* sharedCounter = nullptr;  // counts items read across threads, when set

private:
    int32_t dimension_;
    int32_t inputDimension_;
    int32_t block_;
    bool wantsPitch_ = false;
};

class TestModuleFactory : public CEseModuleFactory {
public:
    CEseModule* NewModule(int32_t kind, int32_t owner) override;

    int32_t frontEndDimension = 13;
    int32_t detectorDimension = 4;
    int32_t frontEndBlock = 8;
    bool frontEndWantsPitch = false;
    int32_t failKind = 0;  // a kind the factory refuses to make (0: none)
    int32_t failConfigureKind = 0;  // a kind whose Configure fails with -10
    std::vector<TestModule*> made;  // every module made, in order (not owned)
    std::atomic<int64_t>* decoderCounter = nullptr;
    std::atomic<int64_t>* frontEndCounter = nullptr;
};

}  // namespace reco_test
