// The word loop over segmented text: a sentence-level break closes the utterance, a lower code leaves it
// open and moves the stretch past the chunk, and a chunk without a new word changes nothing.
#include <gtest/gtest.h>

#include "analysis_driver.h"
#include "support/phrase_fixture.h"
#include "word_loop.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

class WordLoop : public phrasetest::PhraseTest {
protected:
    int run() { return runWordLoop(); }
};

TEST_F(WordLoop, SentenceLevelBreakClosesTheUtterance)
{
    struct Case {
        std::int16_t code;
        std::int16_t ready;
    } cases[] = {{11, 1}, {13, 1}, {0, 0}, {10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        restart();
        words("one two^");
        sv(wsv::word_pass_state) = c.code;
        EXPECT_EQ(run(), kRuleSuccess);
        EXPECT_EQ(sv(wsv::utterance_ready), c.ready);
        if (c.ready) {
            EXPECT_EQ(pointerValue(state, wpv::analysis_start), pointerValue(state, pv::null_position));
            EXPECT_NE(pointerValue(state, wpv::closed_words_end), nullptr);
        }
        // The next run's words start after this chunk and the separators after it (here the blank the
        // frame keeps after the input's end).
        EXPECT_EQ(pointerValue(state, wpv::stretch_start), state->structure->end);
    }
}

TEST_F(WordLoop, NoNewWordMeansNothingToDo)
{
    words("^");
    sv(wsv::word_pass_state) = 13;
    EXPECT_EQ(run(), kRuleFailed);
    EXPECT_EQ(sv(wsv::utterance_ready), 0);
}

TEST_F(WordLoop, FinalWordPassAtTheTextEndClosesTheUtterance)
{
    words("one two^");
    TypedValue end{kTypePointer, 0, {}};
    end.value.pointer = pointerValue(state, pv::utterance_end);
    ASSERT_EQ(text_word_pass_final(state, &end), kRuleSuccess);
    EXPECT_EQ(sv(wsv::word_pass_state), 0);  // consumed by the phrase inserted at the end
    EXPECT_EQ(sv(wsv::utterance_ready), 1);
    EXPECT_EQ(sv(tts::program::text::dsv::no_word_tokens), 0);
}

}  // namespace
