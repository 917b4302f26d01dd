// Speech detector module (kind 2): normalises the front end's vectors, adds dynamic features and labels
// every speech frame; in baseform mode it makes two passes over the utterance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/module.h"
#include "frontend/feature_normalizer.h"
#include "frontend/frame_labeler.h"

// Baseform passes (a baseform service's stream):
//   waiting: non-speech frames propose their read position as the bookmark
//   first speech frame: bookmark = up to eight frames earlier; pass 1; the detector sleeps until the
//     front end wakes it at the end of the audio (armed)
//   pass 1: frames are only accumulated into the utterance means; nothing is written
//   end event in pass 1: sums become means, the input rewinds to the bookmark, pass 0
//   pass 0: the same frames again, normalised with the utterance means, labelled and written
//   end event in pass 0: the bookmark is cleared and the event handled as in normal mode
class CEseSpeechDetector : public CEseModule {
public:
    explicit CEseSpeechDetector(int32_t owner);

    int32_t ConfigurePart(int32_t itemId, const uint8_t* item, uint32_t size) override;
    // Item 2 (after the normaliser, item 10). 0 or -10.
    int32_t Configure(const uint8_t* item, uint32_t size) override;
    int32_t ReleaseResources() override;
    void Reset() override;
    int32_t Process() override;
    int32_t GetFrameDimension() const override { return labels_; }

    void ProcessFrame(int32_t* vector, int32_t flag);
    void FlushFrames();
    void BeginBaseform();
    void EndBaseformAudio(CEseModule* frontEnd);

    CEseFeatureNormaliser& Normalizer() { return normalizer_; }
    int32_t LabelsPerFrame() const { return labels_; }
    int32_t Pass() const { return pass_; }
    int32_t Armed() const { return armed_; }

private:
    void Emit(const int32_t* output, int32_t flag);
    bool PassOn(int32_t code, int32_t argument);
    uint32_t ReadPosition() const;

    int32_t d_ = 0;
    CEseFrameLabeller labeler_;
    std::vector<int32_t> work_;
    int32_t labels_ = 0;
    std::vector<int16_t> labelBuffer_;
    int32_t pass_ = 0;
    CEseModule* frontEnd_ = nullptr;
    int32_t lastFlag_ = 0;
    int32_t baseform_ = 0;
    int32_t armed_ = 0;
    int32_t bookmarkSet_ = 0;
    uint32_t positions_[9] = {};
    int32_t framesSeen_ = 0;
    CEseFeatureNormaliser normalizer_;
};
