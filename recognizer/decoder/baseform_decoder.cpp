// Baseform decoder: configuration, the phone-loop search per penalty row, trace-back and delivery.
#include "decoder/baseform_decoder.h"

#include <algorithm>
#include <new>

#include "ce/byte_order.h"
#include "decoder/decoder_pass.h"
#include "engine/ese_codes.h"
#include "engine/port.h"
#include "frontend/model_data.h"

namespace {

// Turns the ranked labels of each speech frame into phone sequences by a dynamic-programming
// search that runs once per penalty row. ConfigurePart has to deliver the model item before
// Configure, which reads both items, checks them and sizes the score arrays. Process then feeds
// frames to SearchStep, where the rows keep their own scores but share one history of back-pointer
// records. When the pass reports the end of the input, BuildBaseforms walks that history from the
// boundary phone and the distinct sequences are broadcast. The frame counter ties the steps
// together: at zero, the next frame seeds a new search.
constexpr int32_t kErrNoBaseform = -94;

// Saturating sum: kInf marks an unreached state, and adding a cost to it gives kInf again instead
// of wrapping to a small, winning score. The 64-bit sum cannot overflow for two 32-bit operands.
uint32_t add(uint64_t a, uint64_t b)
{
    const uint64_t sum = a + b;
    return sum >= CEseBaseformDecoder::kInf ? CEseBaseformDecoder::kInf : static_cast<uint32_t>(sum);
}
// Negative table entries count as 0, so a path's score never falls as it grows.
uint32_t cost(int32_t c) { return c < 0 ? 0u : static_cast<uint32_t>(c); }

}  // namespace

CEseBaseformDecoder::CEseBaseformDecoder(int32_t owner) : CEseModule(owner, kEseModBaseformDecoder) {}

int32_t CEseBaseformDecoder::ConfigurePart(int32_t itemId, const uint8_t* item, uint32_t size)
{
    // Only the pointer is kept, not a copy, so the item must stay readable until Configure has
    // taken its tables from it. Other item numbers are accepted and ignored.
    if (itemId != 11) return kEseOk;
    model_ = item;
    modelSize_ = size;
    return item != nullptr ? kEseOk : kEseErrNoMemory;
}

int32_t CEseBaseformDecoder::LabelCount(const int32_t (&m)[28]) const
{
    // A model without state trees gives the count in word 22. In a model with trees (word 23, the tree
    // table) word 22 is the offset of the question table, so the map runs up to the next table of the item
    // (tables of 16-bit entries are padded to 4 bytes: a padding entry names unit 0).
    if (m[23] == 0) return m[22];
    // Takes the nearest higher table offset as the end of the map. With the map at 1000 and the
    // next table at 1400, that is 400 / 2 = 200 entries; the item's end serves when no table
    // follows.
    int64_t next = modelSize_;
    for (int32_t i = 16; i < 28; ++i) {
        if (m[i] > m[18] && m[i] < next) next = m[i];
    }
    return static_cast<int32_t>(std::min<int64_t>((next - m[18]) / 2, kLabelLimit));
}

int32_t CEseBaseformDecoder::Configure(const uint8_t* item, uint32_t size)
{
    CEseModule::Configure(item, size);
    // ReleaseResources leaves model_ alone, which is why the model item delivered earlier can
    // still be read below.
    ReleaseResources();
    Reset();
    const ese::ModelData data(item, size);
    const ese::ModelData model(model_, modelSize_);
    int32_t w[7], m[28];
    for (uint32_t i = 0; i < 7; ++i) {
        if (!data.Word(i, &w[i])) return kEseErrNoMemory;
    }
    for (uint32_t i = 0; i < 28; ++i) {
        if (!model.Word(i, &m[i])) return kEseErrNoMemory;
    }
    const int32_t n = w[2];
    unitCount_ = m[2];
    labelsPerFrame_ = m[5];
    const int32_t labels = LabelCount(m);
    // These limits come before any table is sized by the values. At most 9 further rows keep the
    // baseforms within the result's ten slots, and at most 499 labels keep rank index r + 1 below
    // 500, the entry for unlisted labels.
    if (n < 0 || n + 1 > kMaxRows || unitCount_ < 3 || unitCount_ % 3 != 0 || unitCount_ > 100000 ||
        labelsPerFrame_ < 1 || labelsPerFrame_ > 499 || labels < 1 || labels > 32768) {
        return kEseErrNoMemory;
    }
    rows_ = n + 1;
    boundaryPhone_ = ce::readLe16(model_ + 28);
    const int32_t boundarySymbol = ce::readLe16(model_ + 30);
    try {
        std::vector<int32_t> unitWords, predWords;
        bool ok = data.Table(w[3], n, 4, &a_) && data.Table(w[4], n, 4, &b_) &&
            data.Table(w[5], int64_t{unitCount_} * 4, 4, &unitWords) && model.Table(m[18], labels, 2, &labelToUnit_) &&
            model.Table(m[19], unitCount_, 2, &unitSymbol_) && model.Table(m[21], 501, 4, &rankCosts_);
        if (ok) {
            int64_t needed = 0;
            for (int32_t u = 0; u < unitCount_; ++u) {
                const int32_t* e = unitWords.data() + 4 * u;
                units_.push_back({e[0], e[1], e[2], e[3]});
                if (e[2] < 0 || e[3] < 0) ok = false;
                // The predecessor table's length is not stored, so it is the furthest end any unit
                // refers to. Units with first 0, count 3 and first 3, count 2 need 5 entries, read
                // as 10 words.
                needed = std::max<int64_t>(needed, int64_t{e[3]} + e[2]);
            }
            ok = ok && data.Table(w[6], needed * 2, 4, &predWords);
            for (int64_t i = 0; ok && i < needed; ++i) {
                const int32_t unit = predWords[static_cast<size_t>(2 * i)];
                ok = unit >= 0 && unit < unitCount_;
                predecessors_.emplace_back(unit, predWords[static_cast<size_t>(2 * i + 1)]);
            }
        }
        // A map entry of -1 is allowed: SearchStep skips a label that has no unit.
        for (int32_t u : labelToUnit_) ok = ok && u >= -1 && u < unitCount_;
        boundaryUnit_ = -1;
        // Steps by three so that the match is the first unit of its phone; the search and the
        // trace-back both rely on the boundary phone being boundaryUnit_ to boundaryUnit_ + 2.
        for (int32_t u = 0; u < unitCount_ && boundaryUnit_ < 0; u += 3) {
            if (unitSymbol_[static_cast<size_t>(u)] == boundarySymbol) boundaryUnit_ = u;
        }
        if (!ok || boundaryUnit_ < 0) {
            ReleaseResources();
            return kEseErrNoMemory;
        }
        // Row 0 gets zero penalties, and the N table entries move to rows 1 to N.
        a_.insert(a_.begin(), 0);
        b_.insert(b_.begin(), 0);
        unitCost_.assign(static_cast<size_t>(unitCount_), kInf);
        scores_.assign(static_cast<size_t>(rows_), Row{});
        for (Row& row : scores_) {
            row.oldScores.assign(static_cast<size_t>(unitCount_), kInf);
            row.newScores.assign(static_cast<size_t>(unitCount_), kInf);
            row.oldBack.assign(static_cast<size_t>(unitCount_), -1);
            row.newBack.assign(static_cast<size_t>(unitCount_), -1);
        }
        frame_.assign(static_cast<size_t>(labelsPerFrame_), 0);
        history_.reserve(800);
    } catch (const std::bad_alloc&) {
        ReleaseResources();
        return kEseErrNoMemory;
    }
    return kEseOk;
}

int32_t CEseBaseformDecoder::ReleaseResources()
{
    a_.clear();
    b_.clear();
    units_.clear();
    predecessors_.clear();
    labelToUnit_.clear();
    unitSymbol_.clear();
    rankCosts_.clear();
    unitCost_.clear();
    scores_.clear();
    history_.clear();
    frame_.clear();
    return kEseOk;
}

// Scores and history need no clearing here, because frames_ at 0 makes the next SearchStep seed
// them again.
void CEseBaseformDecoder::Reset()
{
    baseforms_.clear();
    result_ = EseBaseformResult{};
    frames_ = 0;
}

int32_t CEseBaseformDecoder::FindOrAdd(int32_t previous, int32_t unit)
{
    // Rows and frames share records, so an equal pair is reused rather than stored again. A new
    // record's predecessor is already in the list, so links lead to lower indexes and end at -1.
    for (size_t i = history_.size(); i-- > 0;) {
        if (history_[i].previous == previous && history_[i].unit == unit) return static_cast<int32_t>(i);
    }
    try {
        history_.push_back({previous, unit});
    } catch (const std::bad_alloc&) {
        BroadcastError(kEseErrNoMemory);
        return -1;
    }
    return static_cast<int32_t>(history_.size()) - 1;
}

void CEseBaseformDecoder::SearchStep(const int16_t* labels)
{
    const uint32_t unlisted = cost(rankCosts_[500]);
    std::fill(unitCost_.begin(), unitCost_.end(), unlisted);
    // Runs from the worst rank to the best so that the best one is written last. If ranks 0 and 4
    // both map to one unit, it ends with rankCosts_[1], not rankCosts_[5].
    for (int32_t r = labelsPerFrame_ - 1; r >= 0; --r) {
        const int32_t id = labels[r];
        if (id < 0 || id >= static_cast<int32_t>(labelToUnit_.size())) continue;
        const int32_t unit = labelToUnit_[static_cast<size_t>(id)];
        if (unit >= 0) unitCost_[static_cast<size_t>(unit)] = cost(rankCosts_[static_cast<size_t>(r + 1)]);
    }
    // The first frame only seeds the search: each row starts in the boundary unit at score 0,
    // everything else is unreached, and this frame's label costs are not added.
    if (frames_ == 0) {
        for (Row& row : scores_) {
            std::fill(row.oldScores.begin(), row.oldScores.end(), kInf);
            std::fill(row.newScores.begin(), row.newScores.end(), kInf);
            std::fill(row.oldBack.begin(), row.oldBack.end(), -1);
            std::fill(row.newBack.begin(), row.newBack.end(), -1);
            row.oldScores[static_cast<size_t>(boundaryUnit_)] = 0;
        }
        // A history whose last record is already the root is kept; otherwise the previous word's
        // records are dropped.
        if (history_.empty() || history_.back().previous != -1 || history_.back().unit != boundaryUnit_) {
            history_.clear();
            history_.push_back({-1, boundaryUnit_});
        }
        const auto root = static_cast<int32_t>(history_.size()) - 1;
        for (Row& row : scores_) row.oldBack[static_cast<size_t>(boundaryUnit_)] = root;
        frames_ = 1;
        return;
    }
    for (int32_t r = 0; r < rows_; ++r) {
        Row& row = scores_[static_cast<size_t>(r)];
        const uint32_t penaltyA = cost(a_[static_cast<size_t>(r)]);
        const uint32_t penaltyB = cost(b_[static_cast<size_t>(r)]);
        for (int32_t j = 0; j < unitCount_; j += 3) {
            const Unit& start = units_[static_cast<size_t>(j)];
            // The first unit of a phone is reached by staying in it or from a listed predecessor.
            // If staying costs 100 + 5 = 105 and a predecessor gives 90 + 10 with penalty A of 3,
            // 103 wins; a unit cost of 20 and penalty B of 2 make the new score 125. On a tie the
            // path stays.
            uint32_t s = add(row.oldScores[static_cast<size_t>(j)], cost(start.self));
            int32_t back = row.oldBack[static_cast<size_t>(j)];
            int32_t winner = -1;
            for (int32_t p = 0; p < start.predecessors; ++p) {
                const auto& [k, c] = predecessors_[static_cast<size_t>(start.first + p)];
                const uint32_t t = add(add(row.oldScores[static_cast<size_t>(k)], cost(c)), penaltyA);
                if (t < s) {
                    s = t;
                    winner = k;
                }
            }
            if (winner >= 0) {
                // The record names the unit being left, not the one entered, so a phone appears in
                // the history only once the path has moved on from it.
                const int32_t found = FindOrAdd(row.oldBack[static_cast<size_t>(winner)], winner);
                back = found >= 0 ? found : row.oldBack[static_cast<size_t>(winner)];
            }
            row.newScores[static_cast<size_t>(j)] = add(add(unitCost_[static_cast<size_t>(j)], penaltyB), s);
            row.newBack[static_cast<size_t>(j)] = back;
            // The second and third units are entered only from the unit before them. No record is
            // made inside a phone; the back pointer is just carried along.
            for (int32_t u = j + 1; u < j + 3; ++u) {
                const uint32_t self =
                    add(row.oldScores[static_cast<size_t>(u)], cost(units_[static_cast<size_t>(u)].self));
                const uint32_t forward = add(add(penaltyA, row.oldScores[static_cast<size_t>(u - 1)]),
                                             cost(units_[static_cast<size_t>(u)].forward));
                const uint32_t base = add(unitCost_[static_cast<size_t>(u)], penaltyB);
                if (forward < self) {
                    row.newScores[static_cast<size_t>(u)] = add(base, forward);
                    row.newBack[static_cast<size_t>(u)] = row.oldBack[static_cast<size_t>(u - 1)];
                } else {
                    row.newScores[static_cast<size_t>(u)] = add(base, self);
                    row.newBack[static_cast<size_t>(u)] = row.oldBack[static_cast<size_t>(u)];
                }
            }
        }
        // The loops read only old values and write only new ones, so the order of units cannot
        // affect a frame. After the swap the old arrays hold the latest frame, which is what
        // BuildBaseforms reads.
        std::swap(row.oldScores, row.newScores);
        std::swap(row.oldBack, row.newBack);
    }
    ++frames_;
}

int32_t CEseBaseformDecoder::BuildBaseforms()
{
    baseforms_.clear();
    const int32_t bu = boundaryUnit_;
    auto boundary = [&](int32_t unit) { return unit >= bu && unit < bu + 3; };
    try {
        for (const Row& row : scores_) {
            int32_t best = -1;
            for (int32_t u = bu; u < bu + 3; ++u) {
                // A back pointer of -1 means the path never reached this unit. One row without any
                // reached boundary unit fails the whole build.
                if (row.oldBack[static_cast<size_t>(u)] == -1) continue;
                if (best < 0 || row.oldScores[static_cast<size_t>(u)] < row.oldScores[static_cast<size_t>(best)])
                    best = u;
            }
            if (best < 0) return -1;
            std::vector<uint16_t> phones;
            // The walk yields phones last to first. For records root, boundary, A, B it starts at
            // B, collects B and A, skips the boundary units, and the reversal gives A, B.
            for (int32_t at = row.oldBack[static_cast<size_t>(best)];
                 at >= 0 && at < static_cast<int32_t>(history_.size());
                 at = history_[static_cast<size_t>(at)].previous) {
                const int32_t unit = history_[static_cast<size_t>(at)].unit;
                if (!boundary(unit)) phones.push_back(static_cast<uint16_t>(unitSymbol_[static_cast<size_t>(unit)]));
                if (phones.size() > history_.size()) break;
            }
            std::reverse(phones.begin(), phones.end());
            if (!phones.empty() && phones.back() == boundaryPhone_) phones.pop_back();
            phones.push_back(0xFFFF);
            // Rows often agree, so a sequence is kept once, in the order of the first row that
            // found it.
            if (std::find(baseforms_.begin(), baseforms_.end(), phones) == baseforms_.end())
                baseforms_.push_back(phones);
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    result_ = EseBaseformResult{};
    result_.count = static_cast<int32_t>(baseforms_.size());
    for (size_t i = 0; i < baseforms_.size(); ++i) {
        // The result points into baseforms_, so the next build or Reset ends its validity.
        result_.baseforms[i] = baseforms_[i].data();
        result_.totalLength += static_cast<int32_t>(baseforms_[i].size());
    }
    result_.lastLength = baseforms_.empty() ? 0 : static_cast<int32_t>(baseforms_.back().size());
    return result_.count;
}

int32_t CEseBaseformDecoder::Process()
{
    const bool read = eseDecoderPass(
        *this, frame_, labelsPerFrame_, [] {},
        [this] {
            if (frames_ > 0 && BuildBaseforms() >= 0) {
                BroadcastBaseformResult(&result_);
                // Makes the next speech frame start a new search.
                frames_ = 0;
            } else {
                BroadcastError(kErrNoBaseform);
            }
        },
        // Only speech frames extend the rows.
        [this](int32_t flag) {
            if (flag == 1) SearchStep(frame_.data());
        });
    if (!read) Sleep();
    return 0;
}
