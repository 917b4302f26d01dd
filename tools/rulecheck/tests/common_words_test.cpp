// Frequent English words that the letter rules alone read wrongly, read from the lexicon's root tables on real
// text through the rulecheck tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "rulecheck_run.h"

namespace rulecheck_test {
namespace {

// The phones of the first utterance without their fields, "D E n #"; with `markStress` each phone in a
// stressed syllable is marked ', "m' e' r i #".
std::string phonesOf(const std::string& text, bool markStress = false)
{
    const std::string l = line(run("--phase pronunciation '" + text + "'").out, "phone:");
    std::string phones;
    std::size_t at = l.find(':') + 2;
    while (at < l.size()) {
        const std::size_t end = std::min(l.find(" | ", at), l.size());
        const std::string token = l.substr(at, end - at);
        phones += (phones.empty() ? "" : " ") + token.substr(0, token.find('{'));
        if (markStress && token.find("stress=1") != std::string::npos) phones += '\'';
        at = end + 3;
    }
    return phones;
}

TEST(CommonWords, AreReadAsTheLexiconHasThem)
{
    struct Case {
        const char* text;
        const char* phones;
    } cases[] = {
        {"then", "D E n #"},  // not the th of thin
        {"ago", "x g o #"},  // a schwa, not e
        {"easy", "i z i #"},  // the s voiced
        {"I remember.", "Y y r I m E m b R #"},  // the b kept
        {"public", "p A b l I k #"},  // not p y u
        {"a poem", "X p o x m #"},  // two syllables
        {"this evening", "D I s i v n I G #"},  // two syllables, not even-ing: "Tuesday evening" was heard as "morning"
        {"I'\\''m here.", "Y y m i r #"},  // the pronoun's vowel, with the contracted am
        // the s of these verbs voiced (word list 462), in their endings too
        {"Do not confuse them.", "d u n a t k x n f y u z D E m #"},
        {"They accused him.", "D e x k y u z d I m #"},
        {"Browse the files.", "b r Y w z D x f Y y l z #"},
        // use before -ing and the agent's -er: the stem takes its e back, and the verb's z (they read "us-ing")
        {"using", "y u z I G #"},
        {"The user.", "D x y u z R #"},
        {"users", "y u z R z #"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(phonesOf(c.text), c.phones);
    }
}

// Names whose stress the letter rules put on the wrong syllable, from the lexicon: Marie on its second syllable
// (with the first it was Mary, which the stress alone tells apart), Mary still on its first.
TEST(CommonWords, NamesAreStressedAsTheLexiconHasThem)
{
    struct Case {
        const char* text;
        const char* phones;
    } cases[] = {
        {"Marie.", "m R i' #"},
        {"Mary.", "m' e' r i #"},
        {"Call Marie Lee at home.", "k' a' l' m R i' l' i' x t o' m' #"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(phonesOf(c.text, true), c.phones);
    }
}

// Words made from a verb in -use and from other stems that drop their e keep the verb's reading: -able gives
// the stem its e back (usable read A s), the agent of a -use verb shares its e and keeps the z after an article
// too (the abuser read s), and re- before the glide of use says it once (r i y y u z).
TEST(CommonWords, WordsMadeFromAVerbKeepItsReading)
{
    struct Case {
        const char* text;
        const char* phones;
    } cases[] = {
        {"usable", "y u z x b x l #"},         {"It is usable.", "I F I z y u z x b x l #"},
        {"unusable", "A n y u z x b x l #"},   {"lovable", "l A v x b x l #"},
        {"applicable", "@ p l X k x b x l #"},  // a stem in -ic keeps its hard c
        {"The abuser.", "D i x b y u z R #"},  {"The accuser.", "D i x k y u z R #"},
        {"accusers", "x k y u z R z #"},       {"Reuse it.", "r i y u z I t #"},
        {"the reuse", "D x r i y u s #"},  // the noun, with s
        {"reunite", "r i y u n Y y t #"},      {"reenter", "r i y E n t R #"},  // before another vowel the glide stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(phonesOf(c.text), c.phones);
    }
}

}  // namespace
}  // namespace rulecheck_test
