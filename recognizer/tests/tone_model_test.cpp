// The front end, the speech detector and the frame labeller on the tone model's audio: each tone is gated
// as speech and labelled with its own label; silence never is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "decoder/baseform_decoder.h"
#include "decoder/decoder.h"
#include "engine/ese.h"
#include "engine/module_manager.h"
#include "engine/object_table.h"
#include "engine/vocab_manager.h"
#include "engine/vocab_mngr.h"
#include "engine/ese_codes.h"
#include "support/tone_session.h"
#include "tone_model.h"

using namespace reco_test;

// Drives the tone model on the test's own thread through the fixture: Listen wires port and
// service, Feed pushes PCM and StopAudio ends the stream. The earlier tests read the label frames
// kept by a recording decoder. The later ones clear the module factory first, so that the standard
// decoders turn the same tones into words or baseforms, which listeners store in globals of this
// file. Feed returns with the engine idle, so results are checked straight after it without
// waiting. The last test makes its calls with no engine opened.
TEST_F(ToneSession, EachToneIsSpeechLabeledWithItsOwnLabel)
{
    // A fatal assertion inside a helper returns only from that helper, so the wrapper is needed to
    // end the test as well.
    ASSERT_NO_FATAL_FAILURE(Listen());
    for (const tonemodel::Tone& tone : tonemodel::tones()) {
        SCOPED_TRACE(tone.label);
        // One session serves all the tones, so the frames of the previous tone are dropped to make
        // the counts below this tone's own.
        Decoder().frames.clear();
        ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::tonePcm(tone)));
        const int32_t speech = SpeechFrames();
        const int32_t own = SpeechFramesLabeled(tone.labelId);
        EXPECT_GT(speech, 30);
        EXPECT_GT(own * 10, speech * 6) << own << " of " << speech;
    }
}

TEST_F(ToneSession, SilenceIsNeverSpeech)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::silencePcm()));
    ASSERT_NO_FATAL_FAILURE(StopAudio());
    // Shows that audio did reach the decoder; without it the zero below would also hold for a
    // stream that delivered nothing.
    EXPECT_GT(Decoder().frames.size(), 100u);
    EXPECT_EQ(SpeechFrames(), 0);
}

namespace {

// Compares the text, not the pointers. A label that is not in the table gives the first tone
// instead of a failure, so a misspelt label shows up only as wrong counts or words.
const tonemodel::Tone& tone(const char* label)
{
    for (const tonemodel::Tone& t : tonemodel::tones()) {
        if (std::string(t.label) == label) return t;
    }
    return tonemodel::tones()[0];
}

// Tells only whether the code was reported; other codes and their order do not matter to the
// caller.
bool has(const std::vector<int32_t>& codes, int32_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Takes the opening samples of the silence, so two calls give the same beginning. The count must
// not exceed the length of that silence, or the end iterator would lie outside the vector.
std::vector<int16_t> noise(size_t samples)
{
    const std::vector<int16_t> quiet = tonemodel::silencePcm();
    return std::vector<int16_t>(quiet.begin(), quiet.begin() + static_cast<std::ptrdiff_t>(samples));
}

}  // namespace

TEST_F(ToneSession, BurstShorterThanTheDelayLineLeavesAsNonSpeech)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    // 60 ms of tone b in the middle of noise: shorter than the delay line, it never latches.
    const std::vector<int16_t> full = tonemodel::tonePcm(tone("b"));
    std::vector<int16_t> burst = noise(5000);
    // Positions are seconds times 11025 samples: 0.35 s becomes sample 3858, and the 660 samples
    // taken from there last just under 60 ms.
    const size_t from = static_cast<size_t>(0.35 * 11025);
    burst.insert(burst.end(), full.begin() + static_cast<std::ptrdiff_t>(from),
                 full.begin() + static_cast<std::ptrdiff_t>(from + 660));
    const std::vector<int16_t> tail = noise(9000);
    burst.insert(burst.end(), tail.begin(), tail.end());
    ASSERT_NO_FATAL_FAILURE(Feed(burst));
    ASSERT_NO_FATAL_FAILURE(StopAudio());
    EXPECT_EQ(SpeechFrames(), 0);
    // Every analysed frame still reaches the decoder once, in order.
    EXPECT_GT(Decoder().frames.size(), 120u);
    // The short burst raises no error either, neither for an early start nor for a cut end.
    EXPECT_TRUE(errors.empty());
}

TEST_F(ToneSession, SpeechFromTheFirstFrameIsReportedAfterItsStart)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    const std::vector<int16_t> full = tonemodel::tonePcm(tone("c"));
    // Leaves out the first 3307 samples (0.3 s), so the stream opens with the tone and has no
    // quiet lead-in.
    const std::vector<int16_t> immediate(full.begin() + static_cast<std::ptrdiff_t>(0.3 * 11025), full.end());
    ASSERT_NO_FATAL_FAILURE(Feed(immediate));
    // The report does not end the recognition: the frames of the tone are still labelled, as the
    // next check shows.
    EXPECT_TRUE(has(errors, -116));
    EXPECT_GT(SpeechFramesLabeled(tone("c").labelId), 30);
}

TEST_F(ToneSession, AudioStoppedDuringSpeechIsReported)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    const std::vector<int16_t> full = tonemodel::tonePcm(tone("a"));
    // Stops after 7166 samples (0.65 s), while the tone is still sounding.
    ASSERT_NO_FATAL_FAILURE(
        Feed(std::vector<int16_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(0.65 * 11025))));
    // The detector must already be in speech at this point, otherwise the stop below would not be
    // a stop during speech.
    EXPECT_GT(SpeechFrames(), 0);
    ASSERT_NO_FATAL_FAILURE(StopAudio());
    EXPECT_TRUE(has(errors, -117));
    EXPECT_EQ(Decoder().events.back(), kEseAudioStop);
}

TEST_F(ToneSession, SequenceGivesTheFirstToneThenTheSecond)
{
    ASSERT_NO_FATAL_FAILURE(Listen());
    ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::sequencePcm(tone("a"), tone("b"))));
    ASSERT_NO_FATAL_FAILURE(StopAudio());
    // The largest value lets the first b frame win the minimum. If there were no b frame, firstB +
    // 3 would wrap round to 2, but the count of b frames would have failed by then.
    size_t lastA = 0, firstB = SIZE_MAX, a = 0, b = 0;
    const std::vector<LabelFrame>& frames = Decoder().frames;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Only frames flagged 1 are speech; the labels of the others would blur where each tone
        // begins and ends.
        if (frames[i].flag != 1) continue;
        if (frames[i].ids[0] == tone("a").labelId) {
            lastA = i;
            ++a;
        }
        if (frames[i].ids[0] == tone("b").labelId) {
            firstB = std::min(firstB, i);
            ++b;
        }
    }
    EXPECT_GT(a, 25u);
    EXPECT_GT(b, 25u);
    // Leaves room for a small overlap where the tones meet: if the first b frame is number 60, the
    // last a frame may be number 62 at most.
    EXPECT_LT(lastA, firstB + 3);
}

TEST_F(ToneSession, BaseformModeLabelsOnlyAfterTheAudioEnds)
{
    ASSERT_NO_FATAL_FAILURE(Listen(true));
    ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::tonePcm(tone("b"))));
    // The whole tone has been fed and the engine is idle, yet no speech frame has come out; in
    // this mode the labels wait for StopAudio.
    EXPECT_EQ(SpeechFrames(), 0);
    ASSERT_NO_FATAL_FAILURE(StopAudio());
    // The second pass labels the utterance from its bookmark, normalised with its own means.
    EXPECT_GT(SpeechFramesLabeled(tone("b").labelId), 30);
    EXPECT_GT(SpeechFramesLabeled(tone("b").labelId) * 10, SpeechFrames() * 6);
}

namespace {

// Words of the tone labels a, b and c: start and final nodes of one silence state, then one node of three
// states per word; every word may follow the start or another word and leads to the final node.
EseCompiledVocab toneWords()
{
    EseCompiledVocab v;
    v.setHandle = 1;
    v.vocabId = 5;
    const std::vector<int32_t> labels = {1, 2, 3};
    // Nodes 0 and 1 own one state each, 0 and 1. A node's last field is an index into the ranges,
    // and a range holds an arc count and the first arc. Range 0 covers the three arcs out of the
    // start node, and range 1 is empty because nothing follows the final node.
    v.states = {{0, 0, 0}, {0, 0, 0}};
    v.nodes = {{0, 0, 1, 0}, {1, 1, 2, 1}};
    v.nodeBytes = {0, 0};
    v.ranges = {{3, 0}, {0, 0}};
    // Arcs 0 to 2 lead from the start node to the word nodes 2, 3 and 4, which the loop below
    // creates in that order.
    for (int16_t w = 0; w < 3; ++w) v.arcs.push_back({static_cast<int16_t>(2 + w), 0, 0});
    for (size_t w = 0; w < labels.size(); ++w) {
        // Taken before the three states are added, so it is the index of the first of them: 2, 5
        // and 8 for the three words.
        const auto first = static_cast<int32_t>(v.states.size());
        for (int s = 0; s < 3; ++s) v.states.push_back({labels[w], 0, 0});
        // The size of the ranges is read before the push on the next line, so it is the index of
        // the range about to be added: 2 for the first word.
        v.nodes.push_back({first, first, first + 3, static_cast<int32_t>(v.ranges.size())});
        // Four arcs follow: one to the final node and three to the words. The range must be stored
        // before they are added so that it points at the first of them: arcs 3, 7 and 11 for the
        // three words.
        v.ranges.push_back({4, static_cast<int32_t>(v.arcs.size())});
        v.arcs.push_back({1, 0, 0});
        for (int16_t next = 0; next < 3; ++next) v.arcs.push_back({static_cast<int16_t>(2 + next), 0, 30});
        // Runs parallel to the nodes: two zero bytes for the start and final nodes, then one
        // word-end byte per word.
        v.nodeBytes.push_back(kEseNodeByteWordEnd);
    }
    return v;
}

// The defaults mean that nothing was delivered; a kind of -1 matches neither an accepted result
// (1) nor a rejected one (0). Plain fields are enough because the engine runs on the test's
// thread.
struct Delivered {
    int32_t kind = -1;
    std::vector<uint32_t> words;
    int32_t results = 0;
};
Delivered g_delivered;
void onResult(int32_t, int32_t kind, int32_t, int32_t, const uint32_t* words, int32_t count)
{
    g_delivered.kind = kind;
    // Copies the words, so the tests can compare them after the callback has returned.
    g_delivered.words.assign(words, words + count);
    ++g_delivered.results;
}

}  // namespace

TEST_F(ToneSession, StandardDecoderRecognizesToneWords)
{
    // Has to come before Listen, so that the service it installs gets a CEseDecoder; the cast
    // below depends on that.
    CEseModuleManager::SetModuleFactory(nullptr);  // the standard modules, the decoder included
    ASSERT_NO_FATAL_FAILURE(Listen());
    auto* decoder = dynamic_cast<CEseDecoder*>(CEseModuleManager::Existing()->FindProcessingModule(
        CEseObjectTable::Existing()->Lookup(service), kEseModRecoDecoder));
    ASSERT_NE(decoder, nullptr);
    // Hands the compiled vocabulary straight to the decoder, without the vocabulary manager. The
    // next two calls find it by the set handle 1 and vocabulary id 5 that toneWords gave it.
    ASSERT_EQ(decoder->AddVocabSlot(toneWords()), 0);
    ASSERT_EQ(decoder->InstallVocab(1, 5), 0);
    ASSERT_EQ(decoder->EnableVocab(1, 5), 0);
    ASSERT_EQ(recognitionRegisterResultListener(service, onResult), 0);
    struct Case {
        const char* name;
        std::vector<int16_t> pcm;
        std::vector<uint32_t> words;
    };
    // The shift binds tighter than the or: word(3) is 3 | 327680, which is 327683.
    const auto word = [](uint32_t node) { return node | 5u << 16; };
    const Case cases[] = {
        {"a", tonemodel::tonePcm(tone("a")), {word(2)}},
        {"b", tonemodel::tonePcm(tone("b")), {word(3)}},
        {"c", tonemodel::tonePcm(tone("c")), {word(4)}},
        {"a then b", tonemodel::sequencePcm(tone("a"), tone("b")), {word(2), word(3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each feed, so that the result count of 1 belongs to this case alone.
        g_delivered = Delivered{};
        ASSERT_NO_FATAL_FAILURE(Feed(c.pcm));
        EXPECT_EQ(g_delivered.results, 1);
        EXPECT_EQ(g_delivered.kind, 1);
        EXPECT_EQ(g_delivered.words, c.words);
    }
    // With a rejection threshold the tone that is no word comes back rejected.
    ASSERT_EQ(decoder->SetRejection(5), 5);
    g_delivered = Delivered{};
    ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::tonePcm(tone("d"))));
    EXPECT_EQ(g_delivered.results, 1);
    EXPECT_EQ(g_delivered.kind, 0);
    // The threshold stays set: a real word must still be accepted under it, or the rejection above
    // would prove little.
    g_delivered = Delivered{};
    ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::tonePcm(tone("b"))));
    EXPECT_EQ(g_delivered.kind, 1);
    EXPECT_EQ(g_delivered.words, (std::vector<uint32_t>{word(3)}));
    EXPECT_EQ(recognitionUnregisterResultListener(service, onResult), 0);
}

TEST_F(ToneSession, RegisteredSetIsRecognizedWithItsAnnotations)
{
    CEseModuleManager::SetModuleFactory(nullptr);
    ASSERT_NO_FATAL_FAILURE(Listen());
    CEseVocabManager* vocabs = CEseVocabManager::Existing();
    ASSERT_NE(vocabs, nullptr);
    const std::vector<uint8_t> body = tonemodel::vocabularySetBody();
    // A truncated body is refused and still uses up a handle.
    EXPECT_EQ(vocabs->RegisterSet(body.data(), 100), -116);
    const int32_t set = vocabs->RegisterSet(body.data(), static_cast<uint32_t>(body.size()));
    // The handle is 1 because the refused call above has already used one.
    ASSERT_EQ(set, 1);
    // The same body cannot be registered twice, and the entry count below shows that neither
    // refused call left entries behind.
    EXPECT_EQ(vocabs->RegisterSet(body.data(), static_cast<uint32_t>(body.size())), -106);
    EXPECT_EQ(vocabs->EntryCount(), 2);
    auto* decoder = dynamic_cast<CEseDecoder*>(CEseModuleManager::Existing()->FindProcessingModule(
        CEseObjectTable::Existing()->Lookup(service), kEseModRecoDecoder));
    ASSERT_NE(decoder, nullptr);
    ASSERT_EQ(recognitionRegisterResultListener(service, onResult), 0);
    // Makes room for one value per word. The count goes in as that room and comes back as the
    // number of values, to which the vector is then cut.
    const auto annotations = [&](const std::vector<uint32_t>& words) {
        std::vector<int32_t> values(words.size());
        int32_t count = static_cast<int32_t>(values.size());
        EXPECT_EQ(
            vocabs->GetIntegerAnnotation(set, words.data(), static_cast<int32_t>(words.size()), values.data(), &count),
            0);
        values.resize(static_cast<size_t>(count));
        return values;
    };

    ASSERT_EQ(decoder->InstallVocab(set, 1), 0);
    ASSERT_EQ(decoder->EnableVocab(set, 1), 0);
    g_delivered = Delivered{};
    ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::tonePcm(tone("c"))));
    EXPECT_EQ(g_delivered.kind, 1);
    // Node 4 of vocabulary 1, which is 65540; its annotation is 3.
    EXPECT_EQ(g_delivered.words, (std::vector<uint32_t>{4u | 1u << 16}));
    EXPECT_EQ(annotations(g_delivered.words), (std::vector<int32_t>{3}));
    EXPECT_EQ(vocabs->UnregisterSet(set), -33);  // still installed

    // Vocabulary 1 is only disabled and stays installed, so from here on vocabulary 2 alone is
    // listened for. Both have to be uninstalled at the end before the set can go.
    ASSERT_EQ(decoder->DisableVocab(set, 1), 0);
    ASSERT_EQ(decoder->InstallVocab(set, 2), 0);
    ASSERT_EQ(decoder->EnableVocab(set, 2), 0);
    g_delivered = Delivered{};
    ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::sequencePcm(tone("a"), tone("b"))));
    EXPECT_EQ(g_delivered.kind, 1);
    // Each word of the phrase has its own entry and its own annotation: nodes 2 and 3 of
    // vocabulary 2 give 10 and 20.
    EXPECT_EQ(g_delivered.words, (std::vector<uint32_t>{2u | 2u << 16, 3u | 2u << 16}));
    EXPECT_EQ(annotations(g_delivered.words), (std::vector<int32_t>{10, 20}));
    // The phrase said the wrong way round is no phrase of the vocabulary: rejected once a threshold is set.
    ASSERT_EQ(decoder->SetRejection(5), 5);
    g_delivered = Delivered{};
    ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::sequencePcm(tone("b"), tone("a"))));
    EXPECT_EQ(g_delivered.results, 1);
    EXPECT_EQ(g_delivered.kind, 0);

    ASSERT_EQ(decoder->DisableVocab(set, 2), 0);
    ASSERT_EQ(decoder->UninstallVocab(set, 1), 0);
    ASSERT_EQ(decoder->UninstallVocab(set, 2), 0);
    EXPECT_EQ(vocabs->UnregisterSet(set), 0);
    EXPECT_EQ(vocabs->EntryCount(), 0);
    EXPECT_EQ(decoder->IsInstalledAt(0), -1);
    // A handle that is already gone gives a different code from a set that is still installed
    // (-33).
    EXPECT_EQ(vocabs->UnregisterSet(set), -67);
    EXPECT_EQ(recognitionUnregisterResultListener(service, onResult), 0);
}

namespace {
std::vector<std::vector<uint16_t>> g_baseforms;
void onBaseform(int32_t, const void* result)
{
    const auto* r = static_cast<const EseBaseformResult*>(result);
    // Keeps the latest result only, so the lists of an earlier utterance do not add to the count.
    g_baseforms.clear();
    for (int32_t i = 0; i < r->count; ++i) {
        std::vector<uint16_t> phones;
        // Each list ends with 0xFFFF, which stops the loop and is not stored: a list of 1 and
        // 0xFFFF becomes just 1.
        for (const uint16_t* p = r->baseforms[i]; *p != 0xFFFF; ++p) phones.push_back(*p);
        g_baseforms.push_back(phones);
    }
}
}  // namespace

TEST_F(ToneSession, BaseformOfAToneIsItsPhone)
{
    CEseModuleManager::SetModuleFactory(nullptr);
    ASSERT_NO_FATAL_FAILURE(Listen(true));
    ASSERT_EQ(baseformRegisterResultListener(service, onBaseform), 0);
    for (const char* label : {"a", "c"}) {
        SCOPED_TRACE(label);
        g_baseforms.clear();
        ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::tonePcm(tone(label))));
        // The baseform is made only once the audio has ended, so the results are looked at after
        // this call and not after Feed.
        ASSERT_NO_FATAL_FAILURE(StopAudio());
        // Fatal on purpose, since the checks below index the first baseform.
        ASSERT_FALSE(g_baseforms.empty());
        // Both penalty rows find the same phone: one baseform.
        EXPECT_EQ(g_baseforms.size(), 1u);
        EXPECT_EQ(g_baseforms[0], (std::vector<uint16_t>{static_cast<uint16_t>(tone(label).labelId)}));
        // StopAudio switched the microphone off, so it has to be on again before the next tone is
        // fed.
        ASSERT_EQ(audioInMicOn(port), 0);
    }
    EXPECT_EQ(baseformUnregisterResultListener(service, onBaseform), 0);
}

TEST_F(ToneSession, ExternalListVariantWaitsForItsList)
{
    CEseModuleManager::SetModuleFactory(nullptr);
    ASSERT_NO_FATAL_FAILURE(Listen());
    const std::vector<uint8_t> body = tonemodel::externalListSetBody();
    CEseVocabManager* vocabs = CEseVocabManager::Existing();
    const int32_t set = vocabs->RegisterSet(body.data(), static_cast<uint32_t>(body.size()));
    ASSERT_GE(set, 0);
    ASSERT_EQ(vocabs->EntryCount(), 2);  // the vocabulary and the compiled entry of its list
    int32_t flag = 0, list = 0;
    // The zero passed in does not limit this method, which still writes the list id; the flat call
    // in the next test refuses a count of zero.
    ASSERT_EQ(vocabs->GetExtListsInVocabulary(set, 3, &flag, &list), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(list, 7);
    auto* decoder = dynamic_cast<CEseDecoder*>(CEseModuleManager::Existing()->FindProcessingModule(
        CEseObjectTable::Existing()->Lookup(service), kEseModRecoDecoder));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->InstallVocab(set, 3), -91);  // the list has no words yet
    // Succeeds at once because the refused installation left nothing of the set in the decoder.
    EXPECT_EQ(vocabs->UnregisterSet(set), 0);
}

TEST_F(ToneSession, ListWordAddedAndCommittedThroughTheFlatCallsIsRecognized)
{
    CEseModuleManager::SetModuleFactory(nullptr);
    ASSERT_NO_FATAL_FAILURE(Listen());
    const std::vector<uint8_t> body = tonemodel::externalListSetBody();
    const int32_t set = vocabMngrRegisterSet(body.data(), static_cast<uint32_t>(body.size()));
    ASSERT_GE(set, 0);
    ASSERT_EQ(vocabMngrInitializeAddBaseform(record.data()), 0);
    constexpr int32_t kList = 7;
    EXPECT_EQ(vocabMngrGetNumOfExtListInRegisteredSet(set), 1);
    int32_t lists = 0, ids[1] = {};
    ASSERT_EQ(vocabMngrGetExtListsInVocabulary(set, 3, &lists, nullptr), 0);
    EXPECT_EQ(lists, 1);
    // With an array to fill, the count is also the room on offer: zero room is refused with -40,
    // but the count needed, 1, is written back. The third call reuses that value and so succeeds.
    lists = 0;
    EXPECT_EQ(vocabMngrGetExtListsInVocabulary(set, 3, &lists, ids), -40);
    EXPECT_EQ(lists, 1);
    ASSERT_EQ(vocabMngrGetExtListsInVocabulary(set, 3, &lists, ids), 0);
    EXPECT_EQ(ids[0], kList);
    for (const char* label : {"a", "c"}) {
        // The phones are a list closed by -1, so a word of one phone takes two entries.
        const int16_t phones[] = {static_cast<int16_t>(tone(label).labelId), -1};
        int32_t id = -1;
        ASSERT_GE(vocabMngrAddBaseform(set, kList, phones, &id), 0);
    }
    // Nothing is compiled while the recognition service is on.
    EXPECT_EQ(vocabMngrCommit(), -81);
    ASSERT_EQ(serviceOff(service), 0);
    // Lets the engine act on the switch-off before the commit, which is refused as long as the
    // service is on.
    RunUntilIdle();
    ASSERT_EQ(vocabMngrCommit(), 0);
    EXPECT_EQ(recognitionInstallVocab(port, set, 3), -63);  // not a recognition service
    ASSERT_EQ(recognitionInstallVocab(service, set, 3), 0);
    ASSERT_EQ(recognitionEnableVocab(service, set, 3), 0);
    ASSERT_EQ(recognitionRegisterResultListener(service, onResult), 0);
    ASSERT_EQ(serviceOn(service), 0);
    // List words are numbered 20000 + their node (the first word is node 2) and named by the list id.
    const auto word = [](uint32_t node) { return (20000 + node) | uint32_t{kList} << 16; };
    struct Case {
        const char* label;
        uint32_t word;
    };
    // Nodes follow the order of adding, not the labels: a was added first and is node 2, c second
    // and node 3. So word(2) is 20002 | 7 << 16, which is 478754.
    for (const Case& c : {Case{"a", word(2)}, Case{"c", word(3)}}) {
        SCOPED_TRACE(c.label);
        g_delivered = Delivered{};
        ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::tonePcm(tone(c.label))));
        EXPECT_EQ(g_delivered.results, 1);
        EXPECT_EQ(g_delivered.kind, 1);
        EXPECT_EQ(g_delivered.words, std::vector<uint32_t>{c.word});
    }
    // The list word's baseform and id come back from the manager.
    int16_t phones[3] = {};
    int32_t count = 0;
    ASSERT_EQ(vocabMngrGetBaseform(set, word(3), &count, phones), 0);
    // Two entries for one phone: the phone itself and the -1 that closes the list.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(phones[0], tone("c").labelId);
    // A word added while the vocabulary is installed and enabled: the commit reinstalls it, still enabled.
    const int16_t b[] = {static_cast<int16_t>(tone("b").labelId), -1};
    int32_t id = -1;
    // The return value is the word's place in the list: a and c took 0 and 1, so b gets 2 and
    // becomes node 4.
    ASSERT_EQ(vocabMngrAddBaseform(set, kList, b, &id), 2);
    ASSERT_EQ(serviceOff(service), 0);
    RunUntilIdle();
    ASSERT_EQ(vocabMngrCommit(), 0);
    // An already enabled vocabulary is refused with -41, which is how the test sees that the
    // commit kept it enabled.
    EXPECT_EQ(recognitionEnableVocab(service, set, 3), -41);  // still enabled
    ASSERT_EQ(serviceOn(service), 0);
    g_delivered = Delivered{};
    ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::tonePcm(tone("b"))));
    EXPECT_EQ(g_delivered.kind, 1);
    EXPECT_EQ(g_delivered.words, std::vector<uint32_t>{word(4)});
    // With a rejection threshold a tone that is no list word comes back not accepted.
    const int32_t rejection = 5;
    ASSERT_EQ(serviceSet(service, 21, &rejection), 0);
    g_delivered = Delivered{};
    ASSERT_NO_FATAL_FAILURE(Feed(tonemodel::tonePcm(tone("d"))));
    EXPECT_EQ(g_delivered.results, 1);
    EXPECT_EQ(g_delivered.kind, 0);
    // An installed vocabulary whose list became empty is refused at the commit.
    for (int32_t k = 0; k < 3; ++k) ASSERT_EQ(vocabMngrRemoveBaseform(set, kList, k), 0);
    ASSERT_EQ(serviceOff(service), 0);
    RunUntilIdle();
    // The same code as for installing a vocabulary with an empty list. Once the vocabulary is
    // disabled and uninstalled below, the commit succeeds although the list is still empty.
    EXPECT_EQ(vocabMngrCommit(), -91);
    ASSERT_EQ(recognitionDisableVocab(service, set, 3), 0);
    ASSERT_EQ(recognitionUninstallVocab(service, set, 3), 0);
    EXPECT_EQ(vocabMngrCommit(), 0);
    EXPECT_EQ(recognitionUnregisterResultListener(service, onResult), 0);
    EXPECT_EQ(vocabMngrUnregisterSet(set), 0);
}

// Uses no fixture, so no engine is opened here. The manager calls answer -27, while the call that
// names a service answers -63, the same code as for a handle that is not a recognition service.
TEST(VocabularyCalls, ClosedEngineAnswersEveryManagerCall)
{
    int32_t count = 0;
    EXPECT_EQ(vocabMngrRegisterSet(nullptr, 0), -27);
    EXPECT_EQ(vocabMngrCommit(), -27);
    EXPECT_EQ(vocabMngrTrStrToIndxs("a", &count, nullptr), -27);
    EXPECT_EQ(recognitionInstallVocab(1, 0, 1), -63);
}
