// The condition language: class codes and wildcards, direction changes, negation, word literals by
// position, bad position digits, operator precedence, conditional results, and texts that cannot loop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "params.h"
#include "romanizer.h"
#include "tables.h"

namespace {

using tts::romanizer::PropertyRecord;
using tts::romanizer::toBig5;

// Three words P W N over the sentence text 甲乙丙 with the given classes.
class Sentence {
public:
    Sentence(std::uint8_t pc, std::uint8_t wc, std::uint8_t nc) : r(&params)
    {
        std::string text = toBig5("甲乙丙");
        r.setSentenceTextForTesting(text.c_str(), static_cast<int>(text.size()));
        r.setNewList();
        std::uint8_t classes[3] = {pc, wc, nc};
        for (int i = 0; i < 3; ++i) {
            r.getNewProp(r.sentenceText() + 2 * i);
            PropertyRecord* rec = r.current();
            rec->type = tts::romanizer::kPropChiWord;
            rec->classCode = classes[i];
            rec->wordBytes = 2;
            rec->charCount = 1;
        }
        w = &r.propertyList().records[1];
    }
    int eval(const std::string& c) { return r.evalCondition(w, c.data(), static_cast<int>(c.size())); }
    std::string select(const std::string& c)
    {
        const char* s = r.selectResult(w, c.data(), static_cast<int>(c.size()));
        if (s == nullptr) return "(none)";
        std::string out;
        while (*s && *s != ':' && *s != ' ' && *s != ')') out += *s++;
        return out;
    }

    RomanizerParams params;
    Romanizer r;
    PropertyRecord* w;
};

TEST(Conditions, ClassCodesDirectionsAndNegation)
{
    Sentence s('V', 'y', 'S');
    struct Case {
        const char* name;
        std::string condition;
        int holds;
    } cases[] = {
        {"previous word's class", "V", 1},
        {"one of several codes", "XV", 1},
        {"wildcard of the same first letter (Nz)", std::string(1, '\x08'), 1},
        {"wildcard of another letter (Vz)", std::string(1, '\x02'), 0},
        {"next word after [~]", "[~]S", 1},
        {"next word is not V", "[~]V", 0},
        {"a closing parenthesis turns back, the class stays", "([~])S", 1},
        {"negation of a group", "[!](X|Y)", 1},
        {"negation of an atom", "[!]V", 0},
        {"not", "!X", 1},
        {"and", "V&[~]S", 1},
        {"and, second false", "V&[~]X", 0},
        {"or", "X|V", 1},
        {"p and (q or r)", "X&V|V", 0},
        {"p or (q and r)", "V|X&X", 1},
        {"always", "[1]", 1},
        {"end of sentence", "[.]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.eval(c.condition), c.holds);
    }
}

TEST(Conditions, WordLiteralsByPosition)
{
    Sentence s('V', 'y', 'S');
    std::string jia = toBig5("甲"), bing = toBig5("丙"), yi = toBig5("乙");
    EXPECT_EQ(s.eval(jia + "1"), 1);  // just before
    EXPECT_EQ(s.eval(bing + "2"), 1);  // just after
    EXPECT_EQ(s.eval(bing + "1"), 0);
    EXPECT_EQ(s.eval(yi + "0"), 1);  // anywhere
    EXPECT_EQ(s.eval(jia + "3"), 1);
    EXPECT_EQ(s.eval(bing + "4"), 1);
    EXPECT_EQ(s.eval(jia + "4"), 0);
    // The first word of the sentence has nothing before it.
    EXPECT_EQ(s.r.evalCondition(&s.r.propertyList().records[0], (jia + "1").c_str(), 3), 0);
    EXPECT_EQ(s.params.getErrorFlags(), 0u);
    EXPECT_EQ(s.eval(jia + "7"), 0);
    EXPECT_EQ(s.params.getErrorFlags(), static_cast<std::uint32_t>(kRomErrSpecialForm));
}

TEST(Conditions, ConditionalResults)
{
    Sentence s('V', 'y', 'S');
    EXPECT_EQ(s.select("V?hang2V:xing2V"), "hang2V");
    EXPECT_EQ(s.select("X?hang2V:xing2V"), "xing2V");
    EXPECT_EQ(s.select("X?a1V:([~]S?b2V:c3V)"), "b2V");
    EXPECT_EQ(s.select("X?a1V:[~]X?b2V:c3V"), "c3V");
    EXPECT_EQ(s.select("(V?(X?d1:e2):f3)"), "e2");
    EXPECT_EQ(s.select("X?a1V"), "(none)");
}

TEST(Conditions, TextsThatCannotLoop)
{
    Sentence s('V', 'y', 'S');
    // Operators only inside parentheses that do not enclose the whole text.
    EXPECT_EQ(s.eval("(X|Y)V"), 1);
    EXPECT_EQ(s.eval("(X|Y)Z"), 0);
    // Parentheses alone are no nesting; operators nested beyond the guard's depth evaluate as false.
    EXPECT_EQ(s.eval(std::string(200, '(') + "V" + std::string(200, ')')), 1);
    EXPECT_EQ(s.eval(std::string(200, '(') + "X|V" + std::string(200, ')')), 0);
    std::string chain;
    for (int i = 0; i < 100; ++i) chain += "[!]";
    int r = s.eval(chain + "V");  // ends, whatever the guard leaves of the negations
    EXPECT_TRUE(r == 0 || r == 1);
}

}  // namespace
