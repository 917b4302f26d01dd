// Morphophonemic rules of English words: -s and -ed after voiced, voiceless and sibilant or alveolar
// phones, and syllable boundaries cut by permitted onsets.
#include <gtest/gtest.h>

#include "pronunciation_rules.h"
#include "support/pron_fixture.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::runtime;

namespace pron_test {
namespace {

class Morphophonemics : public PronTest {
protected:
    // One English word of a root and, when `suffixPhones` is given, a one-letter suffix morph.
    Span word(const std::string& letters, const char* rootPhones, const char* suffixPhones)
    {
        TearDown();
        SetUp();
        setLanguage(true);
        auto words = sentence(letters);
        Span w = words[0];
        SyncMark* split = w.second;
        if (suffixPhones) split = pron::before(tokens(kInp, w.first, w.second).back());
        putToken(kMorph, w.first, split, code("morph", "name", "root"));
        writePhones(w.first, split, rootPhones);
        if (suffixPhones) {
            putToken(kMorph, split, w.second, code("morph", "name", "suffix"));
            writePhones(split, w.second, suffixPhones);
        }
        return w;
    }
};

TEST_F(Morphophonemics, SuffixVoicing)
{
    struct Case {
        const char* letters;
        const char* root;
        const char* suffix;
        const char* phones;
    } const cases[] = {
        {"dogs", "d c g", "s", "d c g z"},  // after a voiced phone
        {"cats", "k @ t", "s", "k @ t s"},  // after a voiceless phone
        {"buss", "b A s", "s", "b A s x z"},  // after a sibilant
        {"judges", "J A J", "s", "J A J x z"},    {"playd", "p l e", "d", "p l e d"},  // -ed after a voiced phone
        {"walkd", "w c k", "d", "w c k t"},  // after a voiceless phone
        {"wantd", "w a n t", "d", "w a n t x d"},  // after t or d
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        Span w = word(c.letters, c.root, c.suffix);
        TypedValue a = pron::pointerValueOf(w.first), b = pron::pointerValueOf(w.second);
        ASSERT_EQ(morphophonemic_voicing(state, &a, &b), kRuleSuccess);
        EXPECT_EQ(phones(), c.phones);
    }
}

TEST_F(Morphophonemics, SyllableBoundariesByPermittedOnsets)
{
    struct Case {
        const char* letters;
        const char* phones;
        const char* syllables;  // the phones of each syllable, "|" between
        int vowels;
    } const cases[] = {
        {"cat", "k @ t", "k @ t", 1},
        {"baby", "b e b i", "b e | b i", 2},  // one consonant begins the second syllable
        {"atlas", "@ t l x s", "@ t | l x s", 2},  // tl is no onset
        {"extra", "E k s t r x", "E k | s t r x", 2},  // str is
        {"apply", "x p l Y", "x | p l Y", 2},
        {"idea", "Y d i x", "Y | d i | x", 3},
        {"hmm", "h m", "h m", 0},  // no vowel: one syllable over the phones
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        Span w = word(c.letters, c.phones, nullptr);
        pointerValue(state, pv::cur_word_start) = w.first;
        TypedValue a = pron::pointerValueOf(w.first), b = pron::pointerValueOf(w.second);
        ASSERT_EQ(morphophonemic_boundary(state, &a, &b), kRuleSuccess);
        std::string out;
        for (TokenNode* syl : tokens(kSyllable, w.first, w.second)) {
            if (!out.empty()) out += " | ";
            out += phones(pron::before(syl), pron::after(syl));
            EXPECT_EQ(pron::nameOf(kSyllable, syl), c.vowels == 1 ? 1 : 0);
        }
        EXPECT_EQ(out, c.syllables);
        EXPECT_EQ(shortValue(state, pron::psv::vowel_count), c.vowels);
    }
}

}  // namespace
}  // namespace pron_test
