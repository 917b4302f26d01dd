// English compounds on real text through the rulecheck tool: where a word splits, and how each part is read
// and stressed once it has.
#include <gtest/gtest.h>

#include <string>

#include "rulecheck_run.h"

namespace rulecheck_test {
namespace {

// The phone and morph lines of a word after the pronunciation phase, fields kept.
struct Reading {
    std::string phones, morphs;
};

Reading readingOf(const std::string& text)
{
    const tooltest::Result r = run("--phase pronunciation '" + text + "'");
    return {line(r.out, "phone:"), line(r.out, "morph:")};
}

TEST(Compounds, EachPartIsReadAsTheWordAlone)
{
    struct Case {
        const char* word;
        const char* phones;  // the phone line
        const char* morphs;  // the morph line
    } cases[] = {
        // A first part the dictionary knows keeps its reading, its own root and the compound's main stress:
        // door is d a r as alone (the dictionary's ɔ before r), not the u of the spelling oo.
        {"door", "phone: d{stress=1} | a{stress=1} | r{stress=1} | #{duration=500}",
         "morph: root{phonesAssigned=dict}"},
        {"doorbell",
         "phone: d{stress=1} | a{stress=1} | r{stress=1} | b{stress=2} | E{stress=2} | l{stress=2} | #{duration=500}",
         "morph: root{phonesAssigned=dict} | root{phonesAssigned=no}"},
        {"doorway", "phone: d{stress=1} | a{stress=1} | r{stress=1} | w{stress=2} | e{stress=2} | #{duration=500}",
         "morph: root{phonesAssigned=dict} | root{phonesAssigned=no}"},
        {"doorstep",
         "phone: d{stress=1} | a{stress=1} | r{stress=1} | s{stress=2} | t{stress=2} | E{stress=2} | p{stress=2} | "
         "#{duration=500}",
         "morph: root{phonesAssigned=dict} | root{phonesAssigned=no}"},
        // Split where the parts meet, not at a prefix or across a digraph: red + head (not re + dhead), sweet +
        // heart (the t and h stay apart, no th).
        {"redhead",
         "phone: r{stress=1} | E{stress=1} | d{stress=1} | E{stress=2,after=h} | d{stress=2} | #{duration=500}",
         "morph: root{phonesAssigned=no} | root{phonesAssigned=dict}"},
        {"sweetheart",
         "phone: s{stress=1} | w{stress=1} | i{stress=1} | t{stress=1} | Y{stress=2,after=h} | r{stress=2} | "
         "t{stress=2} | #{duration=500}",
         "morph: root{phonesAssigned=no} | root{phonesAssigned=dict}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const Reading r = readingOf(c.word);
        EXPECT_EQ(r.phones, c.phones);
        EXPECT_EQ(r.morphs, c.morphs);
    }
}

// Compounds split by the listed first and second parts and by the compound table: two roots, the first part
// stressed, each part read as it is alone.
TEST(Compounds, ListedPartsAndTableEntriesSplit)
{
    struct Case {
        const char* word;
        const char* phones;  // phones without their fields
    } cases[] = {
        {"toothbrush", "t u T b r A S #"},  // tails list: brush
        {"teaspoon", "t i s p u n #"},  // tails list: spoon
        {"notebook", "n o t b U k #"},  // heads list: note
        {"grandmother", "g r @ n d m A D R #"},  // heads list: grand
        {"keynote", "k i n o t #"},  // heads list: key
        {"jumpsuit", "d Z A m p s u t #"},  // tails list: suit
        {"boardwalk", "b a r d w a k #"},  // tails list: walk
        {"pineapple", "p Y y n @ p x l #"},  // table: pine + apple
        {"peanut", "p i n A t #"},  // table: pea + nut
        {"weekend", "w i k E n d #"},  // table: week + end
        {"boyfriend", "b a y f r E n d #"},  // table: boy + friend (not the ie of "fries")
        {"blindfold", "b l Y y n d f o l d #"},  // table: blind + fold
        {"girlfriend", "g R l f r E n d #"},  // table: girl + friend
        {"bookkeeper", "b U k k i p R #"},  // table: book + keeper, both k kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const Reading r = readingOf(c.word);
        std::string phones;
        int depth = 0;
        for (char ch : r.phones.substr(r.phones.find(':') + 2)) {
            if (ch == '{') ++depth;
            if (depth == 0 && ch != '|' && !(ch == ' ' && (phones.empty() || phones.back() == ' '))) phones += ch;
            if (ch == '}') --depth;
        }
        EXPECT_EQ(phones, c.phones);
        EXPECT_EQ(r.morphs.substr(0, 14), "morph: root{ph") << r.morphs;
        EXPECT_NE(r.morphs.find(" | root"), std::string::npos) << r.morphs;
        EXPECT_NE(r.phones.find("{stress=1}"), std::string::npos) << r.phones;
    }
}

}  // namespace
}  // namespace rulecheck_test
