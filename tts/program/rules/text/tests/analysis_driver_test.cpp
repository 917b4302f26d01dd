// The text analysis driver over read input: steps through separators and annotations, the word-pass
// decision at the end of the text, and the resumption mark when the analysis catches up with the input.
#include <gtest/gtest.h>

#include "analysis_driver.h"
#include "support/text_fixture.h"
#include "tts/program/text/stream_dump.h"

using namespace tts::program;
using namespace tts::program::text;

namespace {

class AnalysisDriver : public texttest::TextTest {
protected:
    void readSentence(const std::string& text)
    {
        feed(text);
        ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
        ASSERT_EQ(read_sentence(state), kRuleSuccess);
    }
    SyncMark* p(int k) { return pointerValue(state, k); }
};

TEST_F(AnalysisDriver, EmptySpanAtTheTextEndRunsTheFinalWordPass)
{
    feed("^");
    sv(tsv::end_of_input) = 1;
    ASSERT_EQ(text_analysis(state), kRuleSuccess);
    EXPECT_EQ(sv(dsv::no_word_tokens), 1);  // no word token yet: nothing for the word pass
}

TEST_F(AnalysisDriver, StepsThroughTheSentenceAndItsAnnotations)
{
    readSentence("`p40 ab. cd^");
    ASSERT_EQ(text_analysis(state), kRuleSuccess);
    const std::string dump = dumpStreams(state);
    EXPECT_NE(dump.find("Ms: 40\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("phone: #{manner_of_artic=AP}\n"), std::string::npos) << dump;
    // The text was read to its end, so the analysis went on to it.
    EXPECT_EQ(sv(tsv::end_of_input), 1);
    EXPECT_TRUE(coincide(state, p(tpv::analysis_start), p(tpv::input_end), kInp));
    EXPECT_EQ(sv(dsv::analysis_reached_end), 1);
}

TEST_F(AnalysisDriver, CatchingUpWithTheInputLeavesAResumptionMark)
{
    // More text may follow: the sentence ends at the input's end but the text does not.
    feed("ab");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    sv(tsv::end_of_input) = 0;
    pointerValue(state, tpv::sentence_end) = p(tpv::input_end);
    ASSERT_EQ(text_analysis(state), kRuleSuccess);
    EXPECT_EQ(sv(dsv::analysis_reached_end), 1);
    SyncMark* resume = p(tpv::analysis_start);
    EXPECT_NE(resume, p(tpv::input_end));
    EXPECT_TRUE(coincide(state, resume, p(tpv::input_end), kInp));
    EXPECT_EQ(sv(dsv::no_word_tokens), 0);  // the final word pass is left for the end of the text
}

TEST_F(AnalysisDriver, TwoSeparatorsWithinOneChunkMergeIntoOne)
{
    readSentence("ab  ed^");
    // The separator and J3 of the blank run lie in one char_count token: they become one separator.
    ASSERT_EQ(inpText(), "ab  ed");
    ASSERT_EQ(text_analysis(state), kRuleSuccess);
    EXPECT_EQ(inpText(), "ab ed");
}

}  // namespace
