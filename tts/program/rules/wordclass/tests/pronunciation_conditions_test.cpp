// The pronunciation conditions over real words: letters around the span decide first, then the word's
// class; a condition never fails and always leaves a variant, and b, c, d bind the word after the span's word.
#include <gtest/gtest.h>

#include "english_word_class.h"
#include "support/phrase_fixture.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::wordclass;
using namespace tts::runtime;

namespace wordclass_test {
namespace {

using Condition = int (*)(RuleState*, RulePtr, RulePtr);

class PronunciationConditions : public phrasetest::PhraseTest {
protected:
    // The variant condition c gives for letters [from, to) of word k of the text, with word k's category.
    std::int16_t variant(Condition c, const char* text, int k, std::size_t from, std::size_t to,
                         const char* cat = nullptr)
    {
        restart();
        words(text);
        if (cat) setWord(k, field::word::category, cat);
        TokenNode* w = wordTokens().at(static_cast<std::size_t>(k));
        Letters l = lettersBetween(state, tokenPrevMark(w), tokenNextMark(w));
        a = TypedValue{kTypePointer, 0, {}};
        b = TypedValue{kTypePointer, 0, {}};
        a.value.pointer = l.markAt(from);
        b.value.pointer = l.markAt(to);
        sv(578) = 99;
        EXPECT_EQ(c(state, &a, &b), kRuleSuccess);
        return sv(578);
    }
    TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
};

TEST_F(PronunciationConditions, LettersThenClass)
{
    struct Case {
        const char* name;
        Condition c;
        const char* text;
        int word;
        std::size_t from, to;
        const char* category;
        std::int16_t expected;
    };
    const Case cases[] = {
        // Letters after the span: a verb ending, a noun ending, an adjective ending.
        {"recording", wordclass_pron_cond_d, "they are recording", 2, 0, 6, nullptr, 2},
        {"statement", wordclass_pron_cond_d, "the statement", 1, 0, 5, "verb", 1},
        {"historic", wordclass_pron_cond_b, "a historic day", 1, 0, 6, nullptr, 3},
        // Letters before the span: a prefix.
        {"rerecord", wordclass_pron_cond_a, "we rerecord it", 1, 2, 8, nullptr, 2},
        {"unseen", wordclass_pron_cond_c, "an unseen thing", 1, 2, 6, nullptr, 3},
        // The span is the whole word: the letters never decide, the class does.
        {"record noun", wordclass_pron_cond_d, "the record shows", 1, 0, 6, "noun", 1},
        {"record verb", wordclass_pron_cond_d, "they record songs", 1, 0, 6, "verb", 2},
        {"record unclassed", wordclass_pron_cond_d, "a record", 1, 0, 6, nullptr, 0},
        {"b verb", wordclass_pron_cond_b, "they record songs", 1, 0, 6, "verb", 2},
        {"c adj", wordclass_pron_cond_c, "so live", 1, 0, 4, "adj", 3},
        // Condition c: after a degree word.
        {"c after very", wordclass_pron_cond_c, "very live", 1, 0, 4, nullptr, 3},
        // A span in the middle of a verb: the class tests need the span to begin the word.
        {"b mid-word", wordclass_pron_cond_b, "they xrecordx it", 1, 1, 7, "verb", 0},
        // Condition a: plural nouns and the ly ending.
        {"a plural", wordclass_pron_cond_a, "the records", 1, 0, 6, nullptr, 0},
        {"a ly", wordclass_pron_cond_a, "it goes livly", 2, 0, 3, nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(variant(c.c, c.text, c.word, c.from, c.to, c.category), c.expected);
    }
}

TEST_F(PronunciationConditions, NextWordBoundEvenWhenUndecided)
{
    EXPECT_EQ(variant(wordclass_pron_cond_d, "a record shop", 1, 0, 6), 0);
    TokenNode* next = wordTokens().at(2);
    EXPECT_EQ(pointerValue(state, cpv::next_word_start), tokenPrevMark(next));
    EXPECT_EQ(pointerValue(state, cpv::next_word_end), tokenNextMark(next));
}

}  // namespace
}  // namespace wordclass_test
