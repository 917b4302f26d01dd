// Frames of the unstressed chain on real phrases: wh words when the chunk ends in a wh question, the strong
// some of "for some time", does-forms after get, final modals after the -ever words, the phrase openers now
// and then, and get before up.
#include "support/word_context_fixture.h"

namespace wordclass_test {
namespace {

// Two phrases over the text, the second beginning at word `split`; each word given as in phrase().
class TwoPhrases : public WordContext {
public:
    // gap: the first phrase ends at the end of its last word, so the characters after it (a full stop) lie
    // between the two phrases as on read text.
    void phrases2(const char* text, int split, const std::vector<const char*>& classes, const char* type1,
                  const char* type2, bool gap = false)
    {
        restart();
        words(text);
        sv(wsv::word_pass_state) = 1;
        boundaryBefore(split);
        if (gap) rtLinkMarkIntoStream(state, tts::runtime::tokenNextMark(wordTokens().at(split - 1)), kIntonPhr);
        ASSERT_EQ(closePhrases(), kRuleSuccess);
        ASSERT_NE(phraseToken(1), nullptr) << phrases();
        const char* types[] = {type1, type2};
        for (int k = 0; k < 2; ++k)
            tts::program::text::setTokenField(kIntonPhr, phraseToken(k), field::inton_phr::type,
                                              code(kIntonPhr, field::inton_phr::type, types[k]));
        ASSERT_EQ(classes.size(), wordTokens().size());
        for (std::size_t k = 0; k < classes.size(); ++k) {
            std::istringstream in(classes[k]);
            std::string cat, sub, contrac;
            int stress = 0;
            in >> cat >> sub >> stress >> contrac;
            const int w = static_cast<int>(k);
            if (cat != "-") setWord(w, field::word::category, cat.c_str());
            if (sub != "-") setWord(w, field::word::subcat, sub.c_str());
            if (!contrac.empty()) setWord(w, field::word::contrac, contrac.c_str());
            setWordNumber(w, field::word::stress_level, static_cast<std::int16_t>(stress));
        }
    }
    void runPhrase(int k) { EXPECT_EQ(wordctx_english(state, phraseStart(k), phraseEnd(k)), kRuleSuccess); }
};

TEST_F(TwoPhrases, WhWordWhenTheChunkEndsInAWhQuestion)
{
    const std::vector<const char*> classes = {"wh - -1", "pro subj -1", "verb - 1",
                                              "adv - 1", "aux be -1",   "dem that 1"};
    // The chunk's last phrase is a wh question: the wh word opening the statement phrase is stressed.
    phrases2("why you think so is that", 4, classes, ".", "wh?");
    pointerValue(state, xpv::phrase_chunk_end) = phraseEnd(1)->value.pointer;
    runPhrase(0);
    EXPECT_EQ(levels().substr(0, 2), "1 ");
    // The same words with a statement at the chunk's end: the wh word keeps its level.
    phrases2("why you think so is that", 4, classes, ".", ".");
    pointerValue(state, xpv::phrase_chunk_end) = phraseEnd(1)->value.pointer;
    runPhrase(0);
    EXPECT_EQ(levels().substr(0, 3), "-1 ");
}

TEST_F(TwoPhrases, ThenAfterASentenceEnd)
{
    // "If it rains. Then we go.": the full stop ends the if-sentence, so the phrase opener then is stressed.
    phrases2("if it rains. then we go", 3,
             {"conj subord -2", "pro subj -1", "verb - 1", "adv - -1", "pro subj -1", "verb - 1"}, ".", ".", true);
    runPhrase(1);
    EXPECT_EQ(levels(), "-2 -1 1 1 -1 1");
    // Without the full stop the earlier phrase opens with if: then keeps its level.
    phrases2("if it rains then we go", 3,
             {"conj subord -2", "pro subj -1", "verb - 1", "adv - -1", "pro subj -1", "verb - 1"}, ",", ".");
    runPhrase(1);
    EXPECT_EQ(levels(), "-2 -1 1 -1 -1 1");
}

TEST_F(WordContext, UnstressedFrames)
{
    const Case cases[] = {
        // for some time: the strong some.
        {"for some time",
         "we waited for some time",
         {"pro subj -1", "verb ed 1", "prep - -1", "quant some -1", "noun - 1"},
         ".",
         "-1 1 -1 1 1"},
        {"some time without for",
         "we had some time",
         {"pro subj -1", "verb ed 1", "quant some -1", "noun - 1"},
         ".",
         "-1 1 -1 1"},
        // get done, got done: the does-form is stressed after get.
        {"get done", "we get done early", {"pro subj -1", "verb - 1", "aux does -1", "adv - 1"}, ".", "-1 1 1 1"},
        // A final modal after an -ever word and its subject keeps its level.
        {"whenever you can",
         "come whenever you can",
         {"verb - 1", "conj subord -1", "pro subj_obj -1", "aux modal -1"},
         ".",
         "1 -1 -1 -1"},
        {"however you can",
         "do it however you can",
         {"verb - 1", "pro obj -1", "adv - -1", "pro subj_obj -1", "aux modal -1"},
         ".",
         "1 -1 -1 -1 -1"},
        {"when you can",
         "come when you can",
         {"verb - 1", "wh - -1", "pro subj_obj -1", "aux modal -1"},
         ".",
         "1 -1 -1 1"},
        // now, at a phrase's start: the word after it takes the stress.
        {"now, the plan", "now, John", {"adv - -1", "noun - 0"}, ".", "-1 1"},
        // get up after a noun after the: up is the preposition of "up the hill", get keeps its level.
        {"the car got up the hill",
         "the car got up the hill",
         {"det def -2", "noun - 1", "verb - -1", "prep - -2", "det def -2", "noun - 1"},
         ".",
         "-2 1 -1 -2 -2 1"},
        {"he got up", "he got up", {"pro subj -1", "verb - -1", "prep - -2"}, ".", "-1 1 1"},
    };
    runCases(*this, cases, std::size(cases));
}

}  // namespace
}  // namespace wordclass_test
