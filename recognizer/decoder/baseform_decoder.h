// Baseform decoder (module kind 4): the best phone sequences of one spoken word by a dynamic-programming
// search over a free phone loop, once per penalty row, delivered as distinct baseforms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/module.h"

// The baseform result handed to the served services: up to ten baseforms, each 16-bit phone symbols
// ended by 0xFFFF; valid until the decoder's next reset.
struct EseBaseformResult {
    int32_t count;
    const uint16_t* baseforms[10];
    int32_t lastLength;
    int32_t zero;
    int32_t totalLength;
};

// Baseform-decoder record (configuration item 4; signed 32-bit words; offsets are bytes from its start):
//   2 N further penalty rows   3 table A (N transition penalties)   4 table B (N frame penalties)
//   5 unit table: 16 bytes per unit {self-loop cost, forward cost, predecessor count, first predecessor}
//   6 predecessor table: 8 bytes each {predecessor unit, transition cost}
// Model description (configuration item 11): word 2 U units (three per phone), word 5 L label ids per
// frame, word 18 the label-to-unit map (16-bit per label), word 19 the unit-to-phone-symbol table (16-bit
// per unit), word 21 the rank-cost table (index r + 1 for rank r, 500 for an unlisted label; 501 entries),
// byte 28 the boundary phone symbol, byte 30 the symbol whose first unit starts and ends every path.
// The number of labels is the map's length: word 22 of item 11.
class CEseBaseformDecoder : public CEseModule {
public:
    static constexpr uint32_t kInf = 2147483647u;
    static constexpr int32_t kMaxRows = 10;

    explicit CEseBaseformDecoder(int32_t owner);
    int32_t ConfigurePart(int32_t itemId, const uint8_t* item, uint32_t size) override;
    int32_t Configure(const uint8_t* item, uint32_t size) override;
    int32_t ReleaseResources() override;
    void Reset() override;
    int32_t Process() override;

    void SearchStep(const int16_t* labels);
    // The distinct baseforms of the rows; the count, or -1 when a row reaches no boundary unit.
    int32_t BuildBaseforms();
    const EseBaseformResult& Result() const { return result_; }
    int32_t FramesSearched() const { return frames_; }

private:
    struct Unit {
        int32_t self, forward, predecessors, first;
    };
    struct Row {
        std::vector<uint32_t> oldScores, newScores;
        std::vector<int32_t> oldBack, newBack;
    };
    struct Record {
        int32_t previous;
        int32_t unit;
    };
    int32_t FindOrAdd(int32_t previous, int32_t unit);
    // The number of entries of the model's label-to-unit map, from the model item's words 0 to 27.
    int32_t LabelCount(const int32_t (&m)[28]) const;
    static constexpr int32_t kLabelLimit = 555;  // the labeller's "no label" id

    const uint8_t* model_ = nullptr;
    uint32_t modelSize_ = 0;
    int32_t rows_ = 1;
    std::vector<int32_t> a_, b_;
    std::vector<Unit> units_;
    std::vector<std::pair<int32_t, int32_t>> predecessors_;
    int32_t unitCount_ = 0;
    int32_t labelsPerFrame_ = 0;
    std::vector<int32_t> labelToUnit_, unitSymbol_, rankCosts_;
    int32_t boundaryPhone_ = 0;
    int32_t boundaryUnit_ = 0;
    std::vector<uint32_t> unitCost_;
    std::vector<Row> scores_;
    std::vector<Record> history_;
    int32_t frames_ = 0;
    std::vector<int16_t> frame_;
    std::vector<std::vector<uint16_t>> baseforms_;
    EseBaseformResult result_{};
};
