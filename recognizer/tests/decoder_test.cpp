// The recognition decoder on small hand-built networks: recognition of a word, acceptance against the
// filler, utterances without a result, the beam, the vocabulary table and the parameter refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "decoder/decoder.h"
#include "engine/ese_codes.h"
#include "engine/listener_slots.h"
#include "engine/port.h"
#include "support/data_writer.h"
#include "support/word_record.h"

namespace {

using reco_test::Words;

constexpr int32_t kLabels = 8;
constexpr int32_t kPerFrame = 3;

// Rank costs 0, 50, 100 for ranks 1 to 3, 200 for a label not in the list.
std::vector<uint8_t> decoderRecord(int32_t beam, int32_t rejection, int32_t endMode = 0)
{
    Words r(11);
    r.w = {endMode, beam, 0, 0, rejection, 120, 2, 4, kPerFrame, kLabels, 0};
    std::vector<int32_t> costs(501, 200);
    costs[0] = 0;
    costs[1] = 0;
    costs[2] = 50;
    costs[3] = 100;
    r.w[10] = r.Append(costs);
    return r.Bytes();
}

// Filler: one phone per label, label k at the first state of phone k; free transitions.
std::vector<uint8_t> modelRecord()
{
    Words r(28);
    r.w[2] = 3 * kLabels;
    std::vector<int32_t> map;
    for (int32_t k = 0; k < kLabels; k += 2) map.push_back((3 * k) | (3 * (k + 1)) << 16);
    r.w[18] = r.Append(map);
    r.w[26] = r.Append(std::vector<int32_t>(3 * kLabels, 0));
    r.w[27] = r.Append(std::vector<int32_t>(3 * kLabels, 0));
    return r.Bytes();
}

// Start node 0 (one silence state, label 0), final node 1 (one silence state), then one word node per
// entry of `words`, each three states of its label, a word end leading to the final node.
EseCompiledVocab network(const std::vector<int32_t>& words, int32_t set = 7, int32_t id = 3)
{
    EseCompiledVocab v;
    v.setHandle = set;
    v.vocabId = id;
    v.states.push_back({0, 0, 0});
    v.states.push_back({0, 0, 0});
    v.nodes.push_back({0, 0, 1, 0});
    v.nodes.push_back({1, 1, 2, 1});
    v.ranges.push_back({static_cast<int32_t>(words.size()), 0});
    v.ranges.push_back({0, 0});
    v.nodeBytes = {0, 0};
    for (size_t w = 0; w < words.size(); ++w) v.arcs.push_back({static_cast<int16_t>(2 + w), 0, 0});
    for (size_t w = 0; w < words.size(); ++w) {
        const auto first = static_cast<int32_t>(v.states.size());
        for (int s = 0; s < 3; ++s) v.states.push_back({words[w], 0, 0});
        v.nodes.push_back({first, first, first + 3, static_cast<int32_t>(v.ranges.size())});
        v.ranges.push_back({1, static_cast<int32_t>(v.arcs.size())});
        v.arcs.push_back({1, 0, 0});
        v.nodeBytes.push_back(kEseNodeByteWordEnd);
    }
    return v;
}

class DecoderTest : public ::testing::Test {
protected:
    void Make(int32_t beam, int32_t rejection, const std::vector<int32_t>& words)
    {
        decoderItem = decoderRecord(beam, rejection);
        ASSERT_EQ(decoder.ConfigurePart(11, model.data(), static_cast<uint32_t>(model.size())), 0);
        ASSERT_EQ(decoder.Configure(decoderItem.data(), static_cast<uint32_t>(decoderItem.size())), 0);
        ASSERT_EQ(decoder.AddVocabSlot(network(words)), 0);
        ASSERT_EQ(decoder.InstallVocab(7, 3), 0);
        ASSERT_EQ(decoder.EnableVocab(7, 3), 0);
    }
    // `frames` speech frames whose best label is `label`, the others following in order.
    void Speak(int32_t label, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            const int16_t ids[kPerFrame] = {static_cast<int16_t>(label), static_cast<int16_t>((label + 1) % kLabels),
                                            static_cast<int16_t>((label + 2) % kLabels)};
            ASSERT_EQ(decoder.Search(ids, 1), 1);
        }
    }
    std::vector<uint32_t> Result(int32_t* accepted)
    {
        int32_t set = 0, vocab = 0, count = 0;
        const uint32_t* words = nullptr;
        *accepted = decoder.GetResult(&set, &vocab, &count, &words);
        return std::vector<uint32_t>(words, words + count);
    }

    std::vector<uint8_t> model = modelRecord();
    std::vector<uint8_t> decoderItem;
    CEseDecoder decoder{1};
};

uint32_t element(int32_t word, int32_t vocab)
{
    return static_cast<uint32_t>(word) | static_cast<uint32_t>(vocab) << 16;
}

}  // namespace

TEST_F(DecoderTest, RecognizesTheWordWhoseLabelsWereSaid)
{
    Make(500000, 0, {3, 5});
    for (const int32_t label : {3, 5}) {
        SCOPED_TRACE(label);
        Speak(0, 3);
        Speak(label, 12);
        Speak(0, 4);
        int32_t accepted = 0;
        const std::vector<uint32_t> words = Result(&accepted);
        EXPECT_EQ(accepted, 1);  // rejection off: every complete path is accepted
        EXPECT_EQ(words, (std::vector<uint32_t>{element(label == 3 ? 2 : 3, 3)}));
        decoder.EndSearch(true);
    }
}

// An arc whose state offset lies past the end of its target node leads nowhere: here the start node's extra
// arc into word 3 at offset 5 would land on the last state of word 5 and shorten its path.
TEST_F(DecoderTest, ArcOffsetOutsideItsTargetNodeLeadsNowhere)
{
    const auto bestAfterWordFive = [&](bool strayArc) {
        CEseDecoder d{1};
        const std::vector<uint8_t> item = decoderRecord(500000, 0);
        EXPECT_EQ(d.ConfigurePart(11, model.data(), static_cast<uint32_t>(model.size())), 0);
        EXPECT_EQ(d.Configure(item.data(), static_cast<uint32_t>(item.size())), 0);
        EseCompiledVocab v = network({3, 5});
        if (strayArc) {
            v.arcs.insert(v.arcs.begin() + 2, EseVocabArc{2, 5, 0});
            v.ranges[0].count += 1;
            for (size_t r = 1; r < v.ranges.size(); ++r) v.ranges[r].first += r >= 2 ? 1 : 0;
        }
        EXPECT_EQ(d.AddVocabSlot(v), 0);
        EXPECT_EQ(d.InstallVocab(7, 3), 0);
        EXPECT_EQ(d.EnableVocab(7, 3), 0);
        for (const int32_t label : {0, 0, 5, 0, 0}) {
            const int16_t ids[kPerFrame] = {static_cast<int16_t>(label), static_cast<int16_t>((label + 1) % kLabels),
                                            static_cast<int16_t>((label + 2) % kLabels)};
            EXPECT_EQ(d.Search(ids, 1), 1);
        }
        return d.CurrentBest();
    };
    EXPECT_EQ(bestAfterWordFive(true), bestAfterWordFive(false));
}

TEST_F(DecoderTest, PathWorseThanTheFillerIsRejectedWithItsWords)
{
    Make(500000, 5, {3});
    Speak(0, 3);
    Speak(6, 12);  // label 6 is no word: the word's label is never in the list
    Speak(0, 4);
    int32_t accepted = 0;
    const std::vector<uint32_t> words = Result(&accepted);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(words, (std::vector<uint32_t>{element(2, 3)}));
    EXPECT_LT(decoder.FillerThreshold(), decoder.CurrentBest());
    decoder.EndSearch(true);
    // The same threshold accepts the word itself.
    Speak(0, 3);
    Speak(3, 12);
    Speak(0, 4);
    EXPECT_EQ(Result(&accepted).size(), 1u);
    EXPECT_EQ(accepted, 1);
}

// Acceptance judges the complete path that is delivered, not the best partial path of the last frame:
// here a word that cannot end the utterance matches the speech, so the last frame's best is cheap while
// the only complete path runs through a word that was not said.
TEST_F(DecoderTest, CompletePathIsJudgedByItsOwnScore)
{
    decoderItem = decoderRecord(500000, 5);
    ASSERT_EQ(decoder.ConfigurePart(11, model.data(), static_cast<uint32_t>(model.size())), 0);
    ASSERT_EQ(decoder.Configure(decoderItem.data(), static_cast<uint32_t>(decoderItem.size())), 0);
    EseCompiledVocab v = network({3, 5});
    v.ranges[3].count = 0;  // word 5 leads nowhere
    ASSERT_EQ(decoder.AddVocabSlot(v), 0);
    ASSERT_EQ(decoder.InstallVocab(7, 3), 0);
    ASSERT_EQ(decoder.EnableVocab(7, 3), 0);
    Speak(0, 3);
    Speak(5, 12);
    EXPECT_LE(decoder.CurrentBest(), decoder.FillerThreshold());  // the dead end would pass
    int32_t accepted = 0;
    EXPECT_EQ(Result(&accepted), (std::vector<uint32_t>{element(2, 3)}));
    EXPECT_EQ(accepted, 0);
}

// An utterance that searched nothing ends with one "no result" however many ends reach the decoder (the
// audio stop and the stream end of listening mode 0); an utterance searched after it reports its own.
TEST_F(DecoderTest, UtteranceWithoutFramesReportsItsMissingResultOnce)
{
    Make(500000, 0, {3});
    CEseFramePort port(1, kEseModRankPort);
    const reco_test::Bytes record = reco_test::portRecord(400, 2);
    ASSERT_EQ(port.Configure(record.data(), static_cast<uint32_t>(record.size())), 0);
    decoder.SetInputPort(&port);
    ASSERT_EQ(decoder.AttachInput(), 0);
    static int noResults = 0;
    noResults = 0;
    CEseListenerSlots served;
    ASSERT_EQ(served.RegisterError([](int32_t, int32_t code) {
        if (code == -51) ++noResults;
        return 0;
    }),
              0);
    ASSERT_GE(decoder.ServedServices().Add(&served), 0);
    const auto drain = [&] {
        for (int i = 0; i < 50; ++i) decoder.Process();
    };

    ASSERT_EQ(port.WriteEvent(kEseAudioStop, 0), 0);
    ASSERT_EQ(port.WriteEvent(kEseAudioStop, 0), 0);
    drain();
    EXPECT_EQ(noResults, 1);

    // Frames of non-speech only: still nothing searched, still no second report.
    const int16_t quiet[kPerFrame] = {0, 1, 2};
    ASSERT_GE(port.WriteFrame(quiet, kPerFrame, 0), 0);
    ASSERT_EQ(port.WriteEvent(kEseAudioStop, 0), 0);
    drain();
    EXPECT_EQ(noResults, 1);
    decoder.DetachInput();
    decoder.ServedServices().Remove(&served);
}

TEST_F(DecoderTest, NonSpeechFramesAreNotSearched)
{
    Make(500000, 0, {3});
    const int16_t ids[kPerFrame] = {0, 1, 2};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(decoder.Search(ids, 0), 1);
    EXPECT_EQ(decoder.FramesSearched(), 0);
    int32_t accepted = 0;
    EXPECT_TRUE(Result(&accepted).empty());
    EXPECT_EQ(accepted, 0);
}

TEST_F(DecoderTest, TheBeamLimitsTheNodesSearched)
{
    std::vector<int32_t> many;
    for (int i = 0; i < 40; ++i) many.push_back(1 + i % 7);
    std::vector<int32_t> active;
    for (const int32_t beam : {1000000, 60}) {
        CEseDecoder d(1);
        const std::vector<uint8_t> item = decoderRecord(beam, 0);
        ASSERT_EQ(d.ConfigurePart(11, model.data(), static_cast<uint32_t>(model.size())), 0);
        ASSERT_EQ(d.Configure(item.data(), static_cast<uint32_t>(item.size())), 0);
        ASSERT_EQ(d.AddVocabSlot(network(many)), 0);
        ASSERT_EQ(d.InstallAt(0), 0);
        ASSERT_EQ(d.EnableAt(0), 0);
        for (int f = 0; f < 8; ++f) {
            const int16_t ids[kPerFrame] = {f < 2 ? int16_t{0} : int16_t{3}, 1, 2};
            ASSERT_EQ(d.Search(ids, 1), 1);
        }
        active.push_back(d.ActiveNodes());
        // The word said survives either way.
        int32_t set = 0, vocab = 0, count = 0;
        const uint32_t* words = nullptr;
        for (int f = 0; f < 3; ++f) {
            const int16_t ids[kPerFrame] = {0, 1, 2};
            d.Search(ids, 1);
        }
        EXPECT_EQ(d.GetResult(&set, &vocab, &count, &words), 1);
    }
    EXPECT_GT(active[0], 40);
    EXPECT_LT(active[1], active[0] / 2);
}

TEST_F(DecoderTest, VocabularyTableRefusals)
{
    decoderItem = decoderRecord(500000, 0);
    ASSERT_EQ(decoder.ConfigurePart(11, model.data(), static_cast<uint32_t>(model.size())), 0);
    ASSERT_EQ(decoder.Configure(decoderItem.data(), static_cast<uint32_t>(decoderItem.size())), 0);
    ASSERT_EQ(decoder.AddVocabSlot(network({3})), 0);
    EXPECT_EQ(decoder.IsInstalled(7, 3), 0);
    EXPECT_EQ(decoder.IsInstalled(7, 4), -1);
    EXPECT_EQ(decoder.EnableVocab(7, 3), -37);
    EXPECT_EQ(decoder.InstallVocab(7, 4), -68);
    ASSERT_EQ(decoder.InstallVocab(7, 3), 0);
    EXPECT_EQ(decoder.InstallVocab(7, 3), -36);
    ASSERT_EQ(decoder.EnableVocab(7, 3), 0);
    EXPECT_EQ(decoder.EnableVocab(7, 3), -41);
    ASSERT_EQ(decoder.DisableVocab(7, 3), 0);
    EXPECT_EQ(decoder.DisableVocab(7, 3), -42);
    // A search with nothing enabled is refused.
    const int16_t ids[kPerFrame] = {0, 1, 2};
    EXPECT_EQ(decoder.Search(ids, 1), -18);
    ASSERT_EQ(decoder.UninstallVocab(7, 3), 0);
    EXPECT_EQ(decoder.Search(ids, 1), -105);
    EXPECT_EQ(decoder.UninstallVocab(7, 3), -37);
}

TEST_F(DecoderTest, ParametersAreRefusedWhileSearching)
{
    Make(500000, 0, {3});
    EXPECT_EQ(decoder.SetRejection(11), -48);
    EXPECT_EQ(decoder.SetRejection(-1), -48);
    EXPECT_EQ(decoder.SetBeam(99999), -103);
    EXPECT_EQ(decoder.SetEndMode(2), -100);
    int32_t value = 0;
    EXPECT_EQ(decoder.GetLastThreshold(&value), -123);
    Speak(0, 2);
    EXPECT_EQ(decoder.SetRejection(3), -49);
    EXPECT_EQ(decoder.SetEndMode(1), -99);
    EXPECT_EQ(decoder.SetBeam(200000), -102);
    EXPECT_EQ(decoder.SetTimedHistory(1), -110);
    EXPECT_EQ(decoder.InstallVocab(7, 3), -54);
    decoder.EndSearch(true);
    EXPECT_EQ(decoder.SetRejection(3), 3);
    EXPECT_EQ(decoder.SetBeam(200000), 0);
}

TEST_F(DecoderTest, ReinstallKeepsTheInstalledAndEnabledState)
{
    Make(500000, 0, {3});
    ASSERT_EQ(decoder.ReinstallVocab(0, network({5})), 0);
    EXPECT_EQ(decoder.IsInstalledAt(0), 1);
    EXPECT_EQ(decoder.EnableAt(0), -41);  // still enabled
    Speak(0, 3);
    Speak(5, 12);
    Speak(0, 4);
    int32_t accepted = 0;
    EXPECT_EQ(Result(&accepted), (std::vector<uint32_t>{element(2, 3)}));
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(decoder.ReinstallVocab(4, network({5})), -1);
}

namespace {

// Appends a node of one state of label 0 with arcs to `targets`; a word end when `word` is set.
void addNode(EseCompiledVocab& v, const std::vector<int16_t>& targets, bool word)
{
    const auto first = static_cast<int32_t>(v.states.size());
    v.states.push_back({0, 0, 0});
    v.nodes.push_back({first, first, first + 1, static_cast<int32_t>(v.ranges.size())});
    v.ranges.push_back({static_cast<int32_t>(targets.size()), static_cast<int32_t>(v.arcs.size())});
    for (int16_t t : targets) v.arcs.push_back({t, 0, 0});
    if (v.base) {
        v.nodeBytes.push_back(word ? kEseNodeByteWordEnd : 0);
    } else {
        v.annotations.push_back(word ? 1 : -1);
    }
}

}  // namespace

TEST_F(DecoderTest, TimedHistoriesListTheWordEndsBeforeEachWordEnd)
{
    decoderItem = decoderRecord(500000, 0);
    ASSERT_EQ(decoder.ConfigurePart(11, model.data(), static_cast<uint32_t>(model.size())), 0);
    ASSERT_EQ(decoder.Configure(decoderItem.data(), static_cast<uint32_t>(decoderItem.size())), 0);
    // Base: 0 -> 2 (word); 2 -> 3 (no word) -> 4 (word); 2 -> 4; 4 -> 5 -> 6 (no words) -> 7 (word); 2 -> 7;
    // 2 -> slot 0 (the copy's node 2); every word -> 1.
    EseExternalDescriptor external;
    external.listId = 9;
    external.entryNodes = {2, 4};  // slot 0 leads into the copy's node 2, slot 1 back to the base's node 4
    EseCompiledVocab base;
    base.setHandle = 7;
    base.vocabId = 3;
    base.partner = 1;
    base.external = &external;
    addNode(base, {2}, false);
    addNode(base, {}, false);
    addNode(base, {3, 4, 7, -2, 1}, true);
    addNode(base, {4}, false);
    addNode(base, {5, 1}, true);
    addNode(base, {6}, false);
    addNode(base, {7}, false);
    addNode(base, {1}, true);
    // Copy: sentinels, then one list word leading back through slot 1.
    EseCompiledVocab copy;
    copy.setHandle = 7;
    copy.vocabId = 9;
    copy.base = 0;
    copy.partner = 0;
    copy.external = &external;
    addNode(copy, {}, false);
    addNode(copy, {}, false);
    addNode(copy, {-3}, true);
    ASSERT_EQ(decoder.AddVocabSlot(base), 0);
    ASSERT_EQ(decoder.AddVocabSlot(copy), 1);
    ASSERT_EQ(decoder.InstallVocab(7, 3), 0);
    EXPECT_EQ(decoder.GetPredecessors(0, 4, nullptr), -1);  // timed histories are off

    ASSERT_EQ(decoder.SetTimedHistory(1), 0);
    struct Case {
        int32_t slot, node;
        std::vector<int32_t> ids;
        int32_t count;
    };
    const Case cases[] = {
        {0, 2, {}, 0},  // only the start leads here
        {0, 4, {2, 20002}, 2},  // through node 3 and directly (once), and from the list word
        {0, 7, {2}, 1},  // node 4 is two non-word nodes away
        {1, 2, {2}, 1},  // the list word follows base word 2
        {0, 3, {}, -1},  // no word end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        std::vector<int32_t> ids;
        EXPECT_EQ(decoder.GetPredecessors(c.slot, c.node, &ids), c.count);
        if (c.count >= 0) {
            EXPECT_EQ(ids, c.ids);
        }
    }
    ASSERT_EQ(decoder.SetTimedHistory(0), 0);
    EXPECT_EQ(decoder.GetPredecessors(0, 4, nullptr), -1);
    ASSERT_EQ(decoder.SetTimedHistory(1), 0);
    EXPECT_EQ(decoder.GetPredecessors(0, 4, nullptr), 2);
    ASSERT_EQ(decoder.UninstallVocab(7, 3), 0);
    EXPECT_EQ(decoder.GetPredecessors(0, 4, nullptr), -1);
    // An external reference beyond the descriptor cannot be resolved: no tables.
    external.entryNodes = {2};
    ASSERT_EQ(decoder.InstallVocab(7, 3), 0);
    EXPECT_EQ(decoder.GetPredecessors(0, 4, nullptr), -1);
}
