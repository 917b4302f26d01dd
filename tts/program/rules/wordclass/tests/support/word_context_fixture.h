// Test fixture of the word-context module: one phrase over a test's words with their classes and stress
// levels as the word-class passes would leave them, the module run over it, and the levels it leaves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/phrase_fixture.h"
#include "word_context.h"

namespace wordclass_test {

using namespace tts::program;
using namespace tts::program::wordclass;

class WordContext : public phrasetest::PhraseTest {
public:
    // One phrase over the text's words; each word is given as "category subcat stress [contrac]" ("-" keeps the default), the
    // phrase's type is set.
    void phrase(const char* text, const std::vector<const char*>& classes, const char* type = ".")
    {
        restart();
        words(text);
        sv(wsv::word_pass_state) = 1;
        ASSERT_EQ(closePhrases(), kRuleSuccess);
        ASSERT_NE(phraseToken(0), nullptr);
        const std::string all = phrases();
        ASSERT_EQ(std::count(all.begin(), all.end(), '['), 1) << all;
        tts::program::text::setTokenField(kIntonPhr, phraseToken(0), field::inton_phr::type,
                                          code(kIntonPhr, field::inton_phr::type, type));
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
    // Runs the module on the phrase.
    void run() { EXPECT_EQ(wordctx_english(state, phraseStart(0), phraseEnd(0)), kRuleSuccess); }
    std::string levels()
    {
        std::string out;
        for (TokenNode* w : wordTokens())
            out += (out.empty() ? "" : " ") +
                std::to_string(tts::program::text::tokenField(kWord, w, field::word::stress_level));
        return out;
    }
    std::string name(int k, std::uint32_t f)
    {
        const std::int32_t c = wordField(k, f);
        const char* n = ruleStreamTable[kWord].fields[f].valueNames[c];
        return n ? n : "-";
    }
};

struct Case {
    const char* name;
    const char* text;
    std::vector<const char*> classes;
    const char* type;
    const char* after;
};

inline void runCases(WordContext& t, const Case* cases, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        t.phrase(c.text, c.classes, c.type);
        t.run();
        EXPECT_EQ(t.levels(), c.after);
    }
}

}  // namespace wordclass_test
