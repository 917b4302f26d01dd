// Recognition decoder (module kind 3): frame-synchronous Viterbi beam search over the enabled
// vocabularies beside a phone-loop filler, word histories, and the accepted or rejected result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decoder/compiled_vocab.h"
#include "engine/module.h"

// Decoder record (configuration item 3; signed 32-bit words): 0 end-of-utterance mode   1 beam B
//   3 rejection level while rejection is on   4 initial rejection threshold R (0 to 10)   5 K0   6 K1
//   7 end-of-utterance silence (frames)   8 L label ids per frame   9 labels of the model   10 byte offset
//   of the rank-cost table (index 1 .. L for ranks 1 .. L, index 500 for labels not in the list)
// Filler model (configuration item 11): word 2 the number of filler states (three per phone), word 18
//   the offset of the label-to-state map (one signed 16-bit state per label), words 26 and 27 the offsets
//   of the per-state self-loop and forward costs (signed 32-bit).
// Scores are unsigned costs, smaller is better; kInf is unreachable and every sum saturates at it.
class CEseDecoder : public CEseModule {
public:
    static constexpr uint32_t kInf = 2147483647u;
    static constexpr int32_t kNoHistory = -1;
    static constexpr int32_t kListWordBase = 20000;

    explicit CEseDecoder(int32_t owner);

    int32_t ConfigurePart(int32_t itemId, const uint8_t* item, uint32_t size) override;
    int32_t Configure(const uint8_t* item, uint32_t size) override;
    int32_t ReleaseResources() override;
    void Reset() override;
    int32_t Process() override;

    // Filler model from item 11; 0 or -10.
    int32_t BindModel(const uint8_t* item, uint32_t size);

    // Vocabulary table: slots in the order of the vocabulary manager's entries.
    int32_t AddVocabSlot(const EseCompiledVocab& vocab);
    // Removes slots first to last; the partner and chain indices behind them move down.
    void RemoveVocabSlots(int32_t first, int32_t last);
    int32_t FindVocab(int32_t setHandle, int32_t vocabId) const;
    int32_t InstallVocab(int32_t setHandle, int32_t vocabId);
    int32_t UninstallVocab(int32_t setHandle, int32_t vocabId);
    int32_t EnableVocab(int32_t setHandle, int32_t vocabId);
    int32_t DisableVocab(int32_t setHandle, int32_t vocabId);
    int32_t IsInstalled(int32_t setHandle, int32_t vocabId) const;
    int32_t IsInstalledAt(int32_t index) const;
    int32_t InstallAt(int32_t index);
    int32_t UninstallAt(int32_t index);
    int32_t EnableAt(int32_t index);
    int32_t DisableAt(int32_t index);
    // After the vocabulary manager recompiled entry `index`: disabled (when enabled), uninstalled and
    // installed again (when installed), enabled again (when it was); the first failure is returned.
    int32_t ReinstallVocab(int32_t index, const EseCompiledVocab& vocab);

    // Service parameters 21 to 27.
    int32_t SetRejection(int32_t r);
    int32_t GetRejection() const { return rejection_; }
    int32_t SetEndMode(int32_t mode);
    int32_t GetEndMode() const { return endMode_; }
    int32_t SetBeam(int32_t beam);
    int32_t GetBeam() const { return static_cast<int32_t>(beam_); }
    int32_t SetTimedHistory(int32_t on);
    int32_t GetTimedHistory() const { return timed_; }
    void SetEndSilence(int32_t frames) { endSilence_ = frames; }
    int32_t GetEndSilence() const { return endSilence_; }
    int32_t GetLastThreshold(int32_t* out) const;
    int32_t GetLastBest(int32_t* out) const;
    bool Searching() const { return framesSearched_ > 0; }

    // One frame of L ids with its flag: 1 go on, 0 end of utterance (end mode), -105 / -18.
    int32_t Search(const int16_t* labels, int32_t flag);
    // The words of the best complete path: the count when accepted, 0 when rejected or none.
    int32_t GetResult(int32_t* setHandle, int32_t* vocabId, int32_t* count, const uint32_t** words);
    uint32_t FillerThreshold() const;
    void EndSearch(bool fullRelease);
    int32_t FramesSearched() const { return framesSearched_; }
    uint32_t CurrentBest() const { return currentBest_; }
    // Nodes searched in the last frame, over all vocabularies.
    int32_t ActiveNodes() const;
    // Timed histories: the ids of the word-end nodes that reach word-end node `node` of slot `index` by one
    // arc, or by one arc through a node that is no word end, each once (a node of a copy vocabulary as
    // 20000 + its index). The count, or -1 when the slot has no tables (timed histories off, not installed)
    // or the node is no word end.
    int32_t GetPredecessors(int32_t index, int32_t node, std::vector<int32_t>* ids) const;

private:
    struct Pair {
        uint32_t score;
        int32_t history;
    };
    struct Record {
        int32_t previous;
        int32_t word;
        uint32_t best;
    };
    struct HistoryStore {
        std::vector<std::vector<Record>> partitions;
        void Clear() { partitions.clear(); }
    };
    struct Slot {
        EseCompiledVocab vocab;
        int32_t slots = 0;  // states + null nodes
        std::vector<Pair> oldScores, newScores;
        std::vector<uint8_t> flags;
        uint8_t installed = 0;
        uint8_t enabled = 0;
        int32_t firstNull = 0;
        int32_t store = -1;  // index of the history store (the base's, shared with its copy)
        // Timed histories only: per node the number and first index of its predecessors' ids.
        std::vector<int32_t> predIds, predCount, predOffset;
    };

    void ComputeFlags(Slot& s);
    uint32_t Cost(int32_t label) const;
    void StartUtterance(Slot& s);
    void FillerStep(bool first);
    bool Viterbi(Slot& s, int32_t node, uint32_t* minimum);
    int32_t ExitState(const Slot& s, int32_t node) const;
    // Where an arc of slot `index` leads: 1 with the target slot, node and state offset; 0 for an arc that
    // leads nowhere; kErrExternal for an external reference that cannot be resolved.
    int32_t ResolveArc(int32_t index, const EseVocabArc& arc, int32_t* slot, int32_t* node, int32_t* offset) const;
    // Builds (or frees) the predecessor tables of a base vocabulary and its copy; an unresolved external
    // reference is reported to the served services and leaves the tables empty.
    void BuildPredecessors(int32_t index);
    void FreePredecessors(int32_t index);
    // Passes a score from a node through its arcs; false when the frame must be abandoned.
    bool PassOn(int32_t slotIndex, int32_t node, uint32_t score, int32_t history);
    int32_t AddWordEnd(int32_t history, int32_t slotIndex, int32_t node, int32_t* id);
    bool BestFinal(uint32_t* score, int32_t* history, int32_t* slot) const;
    void TakeResult();
    bool IsWordEnd(const Slot& s, int32_t node) const;

    int32_t labelsPerFrame_ = 0;
    int32_t modelLabels_ = 0;
    std::vector<int32_t> rankCosts_;
    std::vector<uint32_t> labelCost_;
    std::vector<int16_t> frame_;
    // Filler model.
    int32_t fillerStates_ = 0;
    std::vector<int32_t> labelToState_;
    std::vector<int32_t> fillerSelf_, fillerForward_;
    std::vector<uint32_t> fillerOld_, fillerNew_, fillerCost_;
    bool modelBound_ = false;
    const uint8_t* modelItem_ = nullptr;
    uint32_t modelSize_ = 0;
    int32_t mapOffset_ = 0;
    std::vector<Slot> vocabs_;
    std::vector<HistoryStore> stores_;
    uint32_t beam_ = 0;
    uint32_t previousBest_ = kInf;
    uint32_t currentBest_ = kInf;
    int32_t framesSearched_ = 0;
    int32_t nonSpeech_ = 0;
    int32_t inUtterance_ = 0;
    int32_t endMode_ = 0;
    int32_t endSilence_ = 0;
    int32_t rejection_ = 0;
    int32_t rejectionLevel_ = 0;
    int32_t recordLevel_ = 0;
    int32_t k0_ = 0, k1_ = 0;
    uint32_t reentry_ = 536870911;
    int32_t timed_ = 0;
    int32_t resultDelivered_ = 0;
    // Set once an utterance that searched nothing has reported its missing result; the audio stop and
    // the stream end that follow it then report it once. Cleared by a stream start or a searched frame.
    bool noResultReported_ = false;
    uint32_t lastThreshold_ = kInf;
    uint32_t lastBest_ = kInf;
    std::vector<uint32_t> result_;
};
