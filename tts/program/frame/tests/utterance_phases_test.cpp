// Entry procedures and utterance phases, with the rule modules replaced by recording doubles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/frame_fixture.h"
#include "support/recording_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/host_block.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/track_set.h"

using namespace tts::program;
using namespace frametest;

namespace {

struct HostLog {
    std::vector<std::string> events;
};

int onValue(std::int32_t value, void* data)
{
    static_cast<HostLog*>(data)->events.push_back("chars " + std::to_string(value));
    return 0;
}

int onIndex(void* data)
{
    static_cast<HostLog*>(data)->events.push_back("mark");
    return 0;
}

class UtterancePhases : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        resetRuleDoubles();
        ASSERT_EQ(program_init(state), kRuleSuccess);
        ASSERT_NE(state->host, nullptr);
        state->host->valueCallback = onValue;
        state->host->valueData = &host;
        state->host->indexCallback = onIndex;
        state->host->indexData = &host;
    }
    void TearDown() override
    {
        resetRuleDoubles();
        FrameTest::TearDown();
    }
    std::int16_t& sv(int k) { return shortValue(state, k); }
    HostLog host;
};

TEST_F(UtterancePhases, ProgramInitSetsDefaultsAndRegistersTracksOnce)
{
    EXPECT_EQ(sv(sv::language), 6);
    EXPECT_EQ(sv(sv::dict_volume_a), 0);
    EXPECT_EQ(sv(sv::dict_volume_b), 1);
    EXPECT_EQ(sv(sv::dict_volume_c), 2);
    ASSERT_EQ(trackSetChannelCount(state), 28);
    EXPECT_EQ(trackSetFind(state, "a3f"), 24);
    EXPECT_EQ(trackSetFind(state, "f0"), 0);
    // A second start (as at every synthesis request): constants again, the same 28 tracks.
    sv(237) = 1;
    EXPECT_EQ(program_init(state), kRuleSuccess);
    EXPECT_EQ(sv(237), 500);
    EXPECT_EQ(trackSetChannelCount(state), 28);
    EXPECT_EQ(register_parameter_tracks(state), 0);
    EXPECT_EQ(trackSetChannelCount(state), 28);
}

TEST_F(UtterancePhases, SentenceCounterSteps)
{
    struct Case {
        std::int16_t from, to;
    };
    const Case cases[] = {{0, 0},       {1, 2},       {998, 999},   {999, 999},   {1000, 1000},
                          {1001, 1002}, {1998, 1999}, {1999, 1999}, {2500, 2500}, {-4, -4}};
    for (const Case& c : cases) {
        sv(sv::sentence_counter) = c.from;
        EXPECT_EQ(utterance_boundary_step(state), kRuleSuccess);
        EXPECT_EQ(sv(sv::sentence_counter), c.to) << "from " << c.from;
    }
    sv(sv::sentence_counter) = 1;
    for (int i = 0; i < 1200; ++i) utterance_boundary_step(state);
    EXPECT_EQ(sv(sv::sentence_counter), 999);
}

TEST_F(UtterancePhases, ProgressReportsCharactersThenEachUserMark)
{
    // Clear the structure of the reset's own tokens and put three count tokens.
    rtClearStreams(state, kStreamCount, kLiteralPool[1].data);
    auto marks = build(kCharCount, {1, 2, 3});
    const std::int16_t orig[] = {4, 0, 9};
    const std::int16_t user[] = {0, 5, 0};
    for (int i = 0; i < 3; ++i) {
        void* node = tts::runtime::markForward(marks[i], kCharCount);
        std::uint8_t* data = rtTokenData(tts::runtime::asToken(node));
        std::memcpy(data + 2, &orig[i], 2);
        std::memcpy(data + 4, &user[i], 2);
    }
    sv(sv::reported_chars) = 1;
    TypedValue* limit = pointerTo(60, end());
    EXPECT_EQ(progress_report(state, limit), kRuleSuccess);
    EXPECT_EQ(host.events, (std::vector<std::string>{"chars 8", "mark", "mark", "mark", "mark", "mark"}));
    EXPECT_EQ(sv(sv::reported_chars), 9);
    EXPECT_EQ(sv(sv::reported_marks), 5);
    // A limit before any count token: no characters, no marks.
    host.events.clear();
    EXPECT_EQ(progress_report(state, pointerTo(60, begin())), kRuleSuccess);
    EXPECT_EQ(host.events, std::vector<std::string>{"chars 0"});
    EXPECT_EQ(sv(sv::reported_chars), 9);
}

TEST_F(UtterancePhases, TextWithoutWordsIsFlushedWithoutPronouncing)
{
    setRuleAction("read_sentence", [&] { pointerValue(state, pv::resume_position) = begin(); });
    setRuleAction("text_analysis", [&] { sv(sv::no_text_left) = 1; });
    TypedValue mode{kTypeShort, 0, {}};
    EXPECT_EQ(utterance_main(state, &mode), kRuleSuccess);
    EXPECT_EQ(ruleCalls(),
              (std::vector<std::string>{"phrase_common_step", "read_input_chunk", "read_sentence", "text_analysis"}));
    EXPECT_EQ(host.events, std::vector<std::string>{"chars 0"});
    EXPECT_EQ(sv(sv::reported_chars), 0);
}

TEST_F(UtterancePhases, IncompleteSentenceIsLeftForTheNextText)
{
    TypedValue mode{kTypeShort, 3, {}};
    EXPECT_EQ(utterance_main(state, &mode), kRuleSuccess);  // resume_position stays at no position
    EXPECT_EQ(ruleCalls(), (std::vector<std::string>{"phrase_common_step", "read_input_chunk", "read_sentence"}));
    resetRuleDoubles();
    setRuleResult("read_input_chunk", kRuleFailed);
    EXPECT_EQ(text_entry(state), kRuleSuccess);
    EXPECT_EQ(ruleCalls(), (std::vector<std::string>{"phrase_common_step", "read_input_chunk"}));
}

TEST_F(UtterancePhases, ASentenceBreakThatEndedNoSentenceIsClearedBeforeReadingOn)
{
    // The reading stops at a full stop (its sentence break), the analysis finds it ends no sentence ("Mr.
    // Smith came.") and completes nothing: the next round must read on past the next chunk, so the break it
    // starts with is cleared.
    constexpr int kSentenceBreak = 70;
    std::vector<bool> breakClear;
    setRuleAction("read_sentence", [&] {
        breakClear.push_back(pointerValue(state, kSentenceBreak) == pointerValue(state, pv::no_position));
        pointerValue(state, kSentenceBreak) = begin();
        if (breakClear.size() == 2) sv(sv::end_of_input) = 1;
    });
    TypedValue mode{kTypeShort, 0, {}};
    EXPECT_EQ(utterance_main(state, &mode), kRuleSuccess);
    EXPECT_EQ(breakClear, (std::vector<bool>{true, true}));
}

TEST_F(UtterancePhases, NothingMoreToReadEndsTheUtterance)
{
    // The sentence reader finds nothing and the analysis leaves nothing: the loop does not go round for ever.
    setRuleResult("read_sentence", kRuleFailed);
    TypedValue mode{kTypeShort, 0, {}};
    EXPECT_EQ(utterance_main(state, &mode), kRuleSuccess);
    EXPECT_EQ(ruleCalls(),
              (std::vector<std::string>{"phrase_common_step", "read_input_chunk", "read_sentence", "text_analysis"}));
    resetRuleDoubles();
    setRuleAction("read_input_chunk", [&] { sv(sv::end_of_input) = 1; });
    EXPECT_EQ(annotation_entry(state), kRuleSuccess);
    EXPECT_EQ(ruleCalls().size(), 4u);
}

TEST_F(UtterancePhases, EnglishSyllablesAreTimedUnderEnglishThenMandarinAgain)
{
    // Two words of one syllable each; the first is foreign.
    rtClearStreams(state, kStreamCount, kLiteralPool[1].data);
    auto words = build(kWord, {1, 2});
    ASSERT_EQ(rtAddStreamsAtPointer(state, 1, &kLiteralPool[1].data[kSyllable], pointerTo(61, words[1])), 0);
    for (int i = 0; i < 2; ++i) {
        std::int32_t name = 5 + i;
        ValueSlot slot{&name, kTypeLong, 0};
        ASSERT_EQ(rtPutToken(state, kSyllable, words[i], words[i + 1], &slot), 1);
    }
    std::uint8_t* first = rtTokenData(tts::runtime::asToken(tts::runtime::markForward(begin(), kWord)));
    first[8] = 1;  // forgn yes
    pointerValue(state, pv::pronunciation_start) = begin();
    pointerValue(state, pv::utterance_end) = end();
    std::vector<int> languages;
    setRuleAction("pitch_accents", [&] { languages.push_back(sv(sv::language)); });
    setRuleAction("pitch_contour", [&] { languages.push_back(-sv(sv::language)); });
    setRuleAction("pitch_foreign_word_test",
                  [&] { setRuleResult("pitch_foreign_word_test", sv(sv::word_foreign) ? 0 : 94); });
    setRuleAction("read_sentence", [&] { pointerValue(state, pv::resume_position) = begin(); });
    setRuleAction("text_analysis", [&] { sv(sv::words_found) = 1; });
    TypedValue mode{kTypeShort, 0, {}};
    EXPECT_EQ(utterance_main(state, &mode), kRuleSuccess);
    EXPECT_EQ(languages, (std::vector<int>{1, -6}));
    EXPECT_EQ(sv(sv::language), 6);
    int durations = 0, targets = 0;
    for (const std::string& c : ruleCalls()) {
        durations += c == "duration_phase";
        targets += c == "acoustic_targets";
    }
    EXPECT_EQ(durations, 2);
    EXPECT_EQ(targets, 2);
}

// The only word of an utterance is pronounced and stressed: with no word after it, both windows end at it
// (they kept an earlier utterance's ends, here the start of the text, and nothing was pronounced).
TEST_F(UtterancePhases, OneWordUtteranceIsPronounced)
{
    rtClearStreams(state, kStreamCount, kLiteralPool[1].data);
    auto words = build(kWord, {1});
    pointerValue(state, pv::pronunciation_start) = begin();
    pointerValue(state, pv::utterance_end) = end();
    pointerValue(state, pv::pron_window_end) = begin();
    pointerValue(state, pv::stress_window_end) = begin();
    SyncMark* pronounced = nullptr;
    SyncMark* stressed = nullptr;
    setRuleAction("pronounce_words", [&] { pronounced = pointerValue(state, pv::pron_window_end); });
    setRuleAction("pronounce_stress", [&] { stressed = pointerValue(state, pv::stress_window_end); });
    setRuleAction("read_sentence", [&] { pointerValue(state, pv::resume_position) = begin(); });
    setRuleAction("text_analysis", [&] { sv(sv::words_found) = 1; });
    TypedValue mode{kTypeShort, 0, {}};
    EXPECT_EQ(utterance_main(state, &mode), kRuleSuccess);
    EXPECT_EQ(pronounced, words[1]);
    EXPECT_EQ(stressed, words[1]);
}

int onPhoneme(void* data, std::uint32_t name, std::uint32_t time)
{
    static_cast<std::vector<std::pair<std::uint32_t, std::uint32_t>>*>(data)->push_back({name, time});
    return 0;
}

TEST_F(UtterancePhases, PhoneMarksReportThePhoneAndTheEndOfInput)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> marks;
    rtSynthOutput()->setPhonemeCallback(state, onPhoneme, &marks);
    state->host->phonemeMarkSwitch = 1;
    rtClearStreams(state, kStreamCount, kLiteralPool[1].data);
    build(kPhone, {36});  // "m"
    pointerValue(state, pv::input_cut) = end();
    EXPECT_EQ(report_phone_marks(state, pointerTo(60, begin()), pointerTo(61, begin())), kRuleSuccess);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].first, std::uint32_t{'m'});
    EXPECT_EQ(marks[0].second, 0u);
    // At the input cut a second mark follows: the inp value 197, the byte 0xA4.
    EXPECT_EQ(report_phone_marks(state, pointerTo(60, begin()), pointerTo(61, end())), kRuleSuccess);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[2].first, 0xA4u);
    // Without phoneme marks taken by the host the procedure still succeeds.
    state->host->phonemeMarkSwitch = 0;
    EXPECT_EQ(report_phone_marks(state, pointerTo(60, begin()), pointerTo(61, end())), kRuleSuccess);
    EXPECT_EQ(marks.size(), 3u);
}

TEST_F(UtterancePhases, StoredCommandIsReadAfterTheReset)
{
    EXPECT_EQ(engine_reset_entry(state), kRuleSuccess);
    const std::uint8_t* token = rtTypedValueData(tvar(state, tv::stored_command_token));
    EXPECT_EQ(token[3], 90);  // "^"
}

TEST_F(UtterancePhases, PausePhoneAfterAWordMarksItsLastSyllable)
{
    // Two words of one syllable each; the phone after the first word is `second`, the second word ends the
    // phones.
    const std::pair<int, std::vector<int>> cases[] = {
        {96, {1, 0}},  // the pause "#": the first word's syllable is marked
        {7, {0, 0}},  // a vowel: nothing is marked
    };
    for (const auto& [second, marked] : cases) {
        SCOPED_TRACE(second);
        rtClearStreams(state, kStreamCount, kLiteralPool[1].data);
        auto words = build(kWord, {1, 2});
        ASSERT_EQ(rtAddStreamsAtPointer(state, 1, &kLiteralPool[1].data[kSyllable], pointerTo(61, words[1])), 0);
        ASSERT_EQ(rtAddStreamsAtPointer(state, 1, &kLiteralPool[1].data[kPhone], pointerTo(61, words[1])), 0);
        for (int i = 0; i < 2; ++i) {
            std::int32_t name = 5 + i;
            ValueSlot slot{&name, kTypeLong, 0};
            ASSERT_EQ(rtPutToken(state, kSyllable, words[i], words[i + 1], &slot), 1);
            std::uint8_t phone = static_cast<std::uint8_t>(i == 0 ? 7 : second);
            ValueSlot phoneSlot{&phone, kTypeCode8, 1};
            ASSERT_EQ(rtPutToken(state, kPhone, words[i], words[i + 1], &phoneSlot), 1);
        }
        pointerValue(state, pv::pronunciation_start) = begin();
        pointerValue(state, pv::utterance_end) = end();
        std::vector<int> seen;
        setRuleAction("duration_phase", [&] { seen.push_back(sv(sv::marker_syllable)); });
        setRuleAction("read_sentence", [&] { pointerValue(state, pv::resume_position) = begin(); });
        setRuleAction("text_analysis", [&] { sv(sv::words_found) = 1; });
        TypedValue mode{kTypeShort, 0, {}};
        EXPECT_EQ(utterance_main(state, &mode), kRuleSuccess);
        EXPECT_EQ(seen, marked);
        TearDown();
        SetUp();
    }
}

TEST_F(UtterancePhases, ResetDropsTheBlanksThatOpenTheNextText)
{
    // The utterance "ab" is deleted up to the cut; the cut's mark stays (the leading "| |").
    const std::pair<const char*, std::string> cases[] = {
        {"ab  cd", "| | 12 | 13 |"},  // the blanks before "cd" go with "ab"
        {"abcd", "| | 12 | 13 |"},
        {"ab c d", "| | 12 | 72 | 13 |"},  // only the leading run
    };
    for (const auto& [text, left] : cases) {
        SCOPED_TRACE(text);
        auto m = buildText(text);
        pointerValue(state, pv::utterance_start) = begin();
        pointerValue(state, pv::input_cut) = m[2];
        pointerValue(state, pv::utterance_end) = end();
        EXPECT_EQ(utterance_reset(state), kRuleSuccess);
        EXPECT_EQ(dump(kInp), left);
        TearDown();
        SetUp();
    }
}

}  // namespace
