// Inline annotations over read input: host reports of the voice, rate and text parameters, pauses cut into
// pieces, index marks, the word annotations' unit counts, and text after an annotation.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analysis_driver.h"
#include "annotations.h"
#include "support/text_fixture.h"
#include "tts/program/text/stream_dump.h"

using namespace tts::program;
using namespace tts::program::text;

namespace {

using Reports = std::vector<std::pair<int, int>>;

int onParam(std::int32_t a, std::int32_t b, void* data)
{
    static_cast<Reports*>(data)->emplace_back(a, b);
    return 0;
}

class Annotations : public texttest::TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        hook();
    }
    void hook()
    {
        reports.clear();
        state->host->paramCallback = onParam;
        state->host->paramData = &reports;
    }
    void english() { sv(tsv::language) = sv(sv::language_english); }
    // Reads the first chunk of the text and runs the annotation rules at its start; the end they return.
    SyncMark* annotate(const std::string& text, int expected = kRuleSuccess, bool wholeText = false)
    {
        feed(text);
        EXPECT_EQ(read_input_chunk(state), kRuleSuccess);
        while (wholeText && read_input_chunk(state) == kRuleSuccess) {}
        a = TypedValue{kTypePointer, 0, {}};
        e = TypedValue{kTypePointer, 0, {}};
        a.value.pointer = pointerValue(state, tpv::input_begin);
        EXPECT_EQ(text_annotations(state, &a, &e), expected);
        return e.value.pointer;
    }
    std::int32_t voice(std::uint32_t f) { return tokenVarField(tv::voice_token, kKlatt, f); }
    std::int32_t tokenVarField(int k, std::uint32_t st, std::uint32_t f)
    {
        TypedValue* v = tvar(state, k);
        const StreamRecord& rec = ruleStreamTable[st];
        ValueSlot slot{rec.fieldAddress[f](rtTypedValueData(v)), rec.fields[f].type, 0};
        return rtSlotInteger(&slot);
    }
    std::string streamLine(const char* name)
    {
        const std::string dump = dumpStreams(state);
        const std::size_t at = dump.find(std::string("\n") + name + ":");
        if (at == std::string::npos) return "";
        return dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
    }

    Reports reports;
    TypedValue a{}, e{};
};

TEST_F(Annotations, VoicePresetsReportTheirValuesInOrder)
{
    english();
    annotate("`v9^");
    EXPECT_EQ(reports, (Reports{{5, 0}, {6, 50}, {7, 69}, {8, 34}, {9, 0}, {10, 0}, {12, 92}, {11, 50}}));
    EXPECT_EQ(voice(field::klatt::hed_size), 50);
    EXPECT_EQ(voice(field::klatt::Rangeval), 34);

    struct Case {
        const char* name;
        bool mandarin;
        int parameter7;
    } cases[] = {{"English", false, 65}, {"Mandarin", true, 69}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        hook();
        if (!c.mandarin) english();
        annotate("`v1^");
        ASSERT_EQ(reports.size(), 8u);
        EXPECT_EQ(reports[2], (std::pair<int, int>{7, c.parameter7}));
    }
}

TEST_F(Annotations, VoiceValuesAreCappedAndSetTheVoice)
{
    struct Case {
        const char* text;
        Reports expected;
        std::uint32_t field;
        std::int32_t value;
    } cases[] = {
        {"`vs300^", {{11, 250}}, field::klatt::stretch_fac, -1},
        {"`vv100^", {{12, 100}}, field::klatt::PSgain, 270},
        {"`vv40^", {{12, 40}}, field::klatt::PSgain, 100},
        {"`vh70^", {{6, 70}}, field::klatt::hed_size, 70},
        {"`vg1^", {{5, 1}}, field::klatt::vocal_tract, 1},
        // Not a voice form: a preset digit 0, a gender above 1; read as text.
        {"`v0^", {}, 0, -1},
        {"`vg5^", {}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        restart();
        hook();
        english();
        annotate(c.text);
        EXPECT_EQ(reports, c.expected);
        if (c.value >= 0) {
            EXPECT_EQ(voice(c.field), c.value);
        }
    }
    restart();
    hook();
    annotate("`vv40^");
    EXPECT_EQ(voice(field::klatt::gain_fac), 50);
}

TEST_F(Annotations, TextParametersByLanguage)
{
    struct Case {
        const char* text;
        bool mandarin;
        Reports expected;
    } cases[] = {
        {"`ts3^", false, {{0, 3}}}, {"`ts3^", true, {}},         {"`ts5^", false, {}},
        {"`ty0^", false, {{1, 0}}}, {"`pp0^", false, {{13, 0}}}, {"`da1^", false, {{3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.mandarin ? " Mandarin" : " English"));
        restart();
        hook();
        if (!c.mandarin) english();
        annotate(c.text);
        EXPECT_EQ(reports, c.expected);
    }
}

TEST_F(Annotations, PausesAreCutIntoPieces)
{
    struct Case {
        const char* text;
        const char* ms;
    } cases[] = {
        {"`p100000^", "Ms: 32767 | 32767 | 32767 | 1699"},
        {"`p2^", "Ms: 3"},
        {"`p0^", "Ms: -"},
        {"`p40^", "Ms: 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        restart();
        annotate(c.text);
        EXPECT_EQ(streamLine("Ms"), c.ms);
    }
    // The speaking rate scales the pauses; a rate of 0 is ignored.
    restart();
    annotate("`vwpm89^");
    EXPECT_EQ(longValue(state, alv::pause_scale_percent), 200);
    restart();
    annotate("`vwpm0^");
    EXPECT_EQ(longValue(state, alv::pause_scale_percent), 100);
}

TEST_F(Annotations, IndexMarksAreCountedIntoTheirCharCounts)
{
    annotate("`ui^");
    EXPECT_EQ(sv(asv::index_mark_count), 1);
    EXPECT_NE(dumpStreams(state).find("char_count: 3{usr_indx=1}"), std::string::npos) << dumpStreams(state);
}

int onIndex(void* data)
{
    ++*static_cast<int*>(data);
    return 0;
}

TEST_F(Annotations, IndexMarksAreReportedOnceEach)
{
    // Two marks in a sentence analysed by the driver: the progress report passes each once, and a second
    // report over the same text reports none again.
    int marks = 0;
    state->host->indexCallback = onIndex;
    state->host->indexData = &marks;
    english();
    feed("ab `ui cd `ui ef.^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    while (read_sentence(state) == kRuleSuccess && sv(tsv::end_of_input) == 0) {}
    ASSERT_EQ(text_analysis(state), kRuleSuccess);
    EXPECT_EQ(sv(asv::index_mark_count), 2);
    TypedValue end{kTypePointer, 0, {}};
    end.value.pointer = pointerValue(state, tpv::input_end);
    ASSERT_EQ(progress_report(state, &end), kRuleSuccess);
    EXPECT_EQ(marks, 2);
    ASSERT_EQ(progress_report(state, &end), kRuleSuccess);
    EXPECT_EQ(marks, 2);
}

TEST_F(Annotations, WordAnnotationsCarryTheirUnitCount)
{
    // Mandarin: class letters and tone pattern, the full stop, the unit count, the closing "_".
    SyncMark* end = annotate("`gRr13.2_wo3men0^");
    EXPECT_EQ(sv(asv::char_count_total), 2);
    EXPECT_EQ(inpText(end, nullptr), "wo3men0");
    EXPECT_NE(dumpStreams(state).find("{orig=2}"), std::string::npos);
}

TEST_F(Annotations, NothingIsInsertedBeforePunctuationOrTheInputEnd)
{
    english();
    const SyncMark* end = annotate("`ts1.x^");
    EXPECT_EQ(inpText(), "`ts1.x");
    EXPECT_EQ(inpText(const_cast<SyncMark*>(end), nullptr), ".x");
    EXPECT_EQ(reports, (Reports{{0, 1}}));
}

TEST_F(Annotations, OnlyAnOpenerStartsAnAnnotation)
{
    annotate("ts1^", kRuleFailed);
    EXPECT_EQ(reports, Reports{});
}

TEST_F(Annotations, StressDigitSetsTheNextWordsStress)
{
    struct Case {
        const char* text;
        int stress, dStep, accent, annot;
    } cases[] = {
        {"`0 ab^", 0, 0, 0, 1},  // stress, annotation "str"
        {"`3 ab^", 3, 1, 0, 1},  // downstepped from 3
        {"`5 ab^", 5, 1, 4, 3},  // from 4: accent "lhs", annotation "str_acc"
        {"`00 ab^", -1, 0, 0, 1},  // the empty pair: the negative stress the phoneme output writes
        {"`al ab^", 1, 0, 2, 2},  // accent "l", annotation "acc"
        {"`ar ab^", 1, 1, 3, 2},  // accent "lsh" with downstep
        {"`ad ab^", 1, 1, 0, 2},  // downstep alone
        {"`ax ab^", 1, 0, 0, 0},  // no accent letter: read as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        restart();
        hook();
        english();
        annotate(c.text, kRuleSuccess, true);
        EXPECT_EQ(tokenVarField(tv::word_template, kWord, field::word::stress_level), c.stress);
        EXPECT_EQ(tokenVarField(tv::word_template, kWord, field::word::d_step), c.dStep);
        EXPECT_EQ(tokenVarField(tv::word_template, kWord, field::word::acc_valu), c.accent);
        EXPECT_EQ(tokenVarField(tv::word_template, kWord, field::word::annot), c.annot);
    }
}

TEST_F(Annotations, StressDigitNeedsTheSeparatorAfterIt)
{
    english();
    annotate("`3^");  // the digit ends the input: read as text, the template keeps its stress
    EXPECT_EQ(tokenVarField(tv::word_template, kWord, field::word::d_step), 0);
}

TEST_F(Annotations, RepeatedMarksSetTheBreakLevel)
{
    struct Case {
        const char* name;
        const char* text;
        bool mandarin;
        int breakLevel, wordPassState;
    } cases[] = {
        {"Mandarin paragraph end", "`##. ab^", true, 51, 13},
        {"Mandarin break mark", "`# ab^", true, 50, 1},
        {"the break mark is no annotation in English", "`# ab^", false, 0, 0},
        {"two percent marks before punctuation", "`%%, ab^", false, 3, 0},
        {"three percent marks before punctuation", "`%%%, ab^", false, 2, 0},
        {"a percent mark not before punctuation", "`% ab^", false, 0, 0},
        {"a slash before punctuation", "`/, ab^", false, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        hook();
        sv(tsv::language) = c.mandarin ? sv(tsv::language_mandarin) : sv(sv::language_english);
        annotate(c.text, kRuleSuccess, true);
        EXPECT_EQ(sv(asv::break_level), c.breakLevel);
        EXPECT_EQ(sv(dsv::word_pass_state), c.wordPassState);
    }
}

TEST_F(Annotations, AnAnnotationNoFormTakesIsReadAsText)
{
    english();
    sv(dsv::segment_kind) = 0;
    annotate("`zq9 ab^", kRuleSuccess, true);
    EXPECT_EQ(reports, Reports{});
    EXPECT_EQ(sv(dsv::segment_kind), 2);  // the table check read it
    EXPECT_EQ(sv(asv::text_mode), 0);  // the text mode it was read under is restored
}

TEST_F(Annotations, AnEscapedOpenerIsText)
{
    english();
    SyncMark* end = annotate("\\`v9 ab^", kRuleSuccess, true);
    EXPECT_EQ(reports, Reports{});  // no preset reported
    // The span up to the separator, its digit read as a word by the table check.
    EXPECT_EQ(inpText(before(0), end), "`v nine");
}

}  // namespace
