// Connected-speech variants: each reduction where it applies and where it must not, and the variants a
// word gets from the lexicon after the dictionary's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "connected_speech.h"
#include "lexicon.h"

using namespace vocabbuild;

namespace {

Phones split(const std::string& text)
{
    std::istringstream in(text);
    Phones out;
    for (std::string p; in >> p;) out.push_back(p);
    return out;
}

std::string join(const Phones& phones)
{
    std::string out;
    for (const std::string& p : phones) out += (out.empty() ? "" : " ") + p;
    return out;
}

std::string join(const std::vector<Phones>& variants)
{
    std::string out;
    for (const Phones& p : variants) out += (out.empty() ? "" : " | ") + join(p);
    return out;
}

// A dictionary file of the lines given, read into a lexicon without the letter-to-sound rules.
void load(Lexicon* lexicon, const char* lines)
{
    char name[] = "/tmp/vocabbuild-connected-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(name) << lines;
    std::string error;
    ASSERT_TRUE(lexicon->loadDictionary(name, &error)) << error;
    std::remove(name);
}

}  // namespace

TEST(ConnectedSpeech, EachReductionWhereItAppliesAndNowhereElse)
{
    struct Case {
        const char* name;
        Reduction reduction;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        // Unstressed full vowels inside the word become AH; a final vowel, the IH of -ing, a stressed vowel
        // and one of unknown stress stay.
        {"message", Reduction::vowelToSchwa, "M EH1 S IH0 JH", "M EH1 S AH0 JH"},
        {"delete", Reduction::vowelToSchwa, "D IH0 L IY1 T", "D AH0 L IY1 T"},
        {"city", Reduction::vowelToSchwa, "S IH1 T IY0", "S IH1 T IY0"},
        {"window", Reduction::vowelToSchwa, "W IH1 N D OW0", "W IH1 N D OW0"},
        {"meeting", Reduction::vowelToSchwa, "M IY1 T IH0 NG", "M IY1 T IH0 NG"},
        {"visit", Reduction::vowelToSchwa, "V IH1 Z IH T", "V IH1 Z IH T"},
        // The flap: t after a vowel or r before an unstressed vowel; not ending the word, not before a
        // stressed vowel, not after another consonant, not before a final syllabic n.
        {"water", Reduction::flap, "W AO1 T ER0", "W AO1 D ER0"},
        {"forty", Reduction::flap, "F AO1 R T IY0", "F AO1 R D IY0"},
        {"what", Reduction::flap, "W AH1 T", "W AH1 T"},
        {"attack", Reduction::flap, "AH0 T AE1 K", "AH0 T AE1 K"},
        {"thirteen", Reduction::flap, "TH ER1 T IY1 N", "TH ER1 T IY1 N"},
        {"after", Reduction::flap, "AE1 F T ER0", "AE1 F T ER0"},
        {"button", Reduction::flap, "B AH1 T AH0 N", "B AH1 T AH0 N"},
        {"next", Reduction::flap, "N EH1 K S T", "N EH1 K S T"},
        // t after n before an unstressed vowel; a stressed one keeps it.
        {"twenty", Reduction::nasalT, "T W EH1 N T IY0", "T W EH1 N IY0"},
        {"until", Reduction::nasalT, "AH0 N T IH1 L", "AH0 N T IH1 L"},
        // A syllabic l after any consonant but r, a syllabic n after an obstruent; not a stressed AH.
        {"cancel", Reduction::syllabic, "K AE1 N S AH0 L", "K AE1 N S L"},
        {"seven", Reduction::syllabic, "S EH1 V AH0 N", "S EH1 V N"},
        {"lemon", Reduction::syllabic, "L EH1 M AH0 N", "L EH1 M AH0 N"},
        {"barrel", Reduction::syllabic, "B AE1 R AH0 L", "B AE1 R AH0 L"},
        {"begun", Reduction::syllabic, "B IH0 G AH1 N", "B IH0 G AH1 N"},
        // -in' for an unstressed final -ing only.
        {"morning", Reduction::ingAsIn, "M AO1 R N IH0 NG", "M AO1 R N IH0 N"},
        {"king", Reduction::ingAsIn, "K IH1 NG", "K IH1 NG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + reductionName(c.reduction));
        EXPECT_EQ(join(reduce(split(c.in), c.reduction)), c.out);
    }
}

TEST(ConnectedSpeech, VariantsAreAllReductionsThenEachAlone)
{
    struct Case {
        const char* word;
        std::vector<const char*> stressed;
        const char* variants;
    };
    const Case cases[] = {
        {"meeting", {"M IY1 T IH0 NG"}, "M IY D IH N | M IY D IH NG | M IY T IH N"},
        {"twentieth", {"T W EH1 N T IY0 IH0 TH"}, "T W EH N IY AH TH | T W EH N T IY AH TH | T W EH N IY IH TH"},
        // Forms the dictionary gives are not repeated.
        {"the", {"DH AH0", "DH IY0"}, ""},
        {"thirty", {"TH ER1 D IY0", "TH ER1 T IY0"}, ""},
        // No stress known: nothing applies.
        {"seven", {"S EH V AH N"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::vector<Phones> stressed;
        for (const char* s : c.stressed) stressed.push_back(split(s));
        EXPECT_EQ(join(connectedSpeechVariants(stressed)), c.variants);
    }
}

TEST(Lexicon, ConnectedSpeechVariantsFollowTheDictionarysOwnUpToThree)
{
    Lexicon lexicon;
    lexicon.setUseRules(false);
    load(&lexicon,
         "message M EH1 S IH0 JH\nmeeting M IY1 T IH0 NG\nmeeting(2) M IY1 T IH0 NG Z\nfor F AO1 R\nfor(2) F ER0\n"
         "for(3) F R ER0\ntwenty T W EH N T IY\n");
    bool ruled = true;
    EXPECT_EQ(join(lexicon.pronounce("Message", &ruled)), "M EH S IH JH | M EH S AH JH");
    EXPECT_FALSE(ruled);
    // The dictionary's two, then all reductions; the third variant fills the limit.
    EXPECT_EQ(join(lexicon.pronounce("meeting", &ruled)), "M IY T IH NG | M IY T IH NG Z | M IY D IH N");
    EXPECT_EQ(join(lexicon.pronounce("for", &ruled)), "F AO R | F ER | F R ER");
    // Without digits and without the rules the vowels' stress is unknown: nothing applies.
    EXPECT_EQ(join(lexicon.pronounce("twenty", &ruled)), "T W EH N T IY");
    // A name's baseform is each word's first pronunciation, as before.
    std::string missing;
    EXPECT_EQ(join(lexicon.pronouncePhrase("meeting message", &missing)), "M IY T IH NG M EH S IH JH");
    lexicon.setConnectedSpeech(false);
    EXPECT_EQ(join(lexicon.pronounce("message", &ruled)), "M EH S IH JH");
}

// The dictionary Debian ships has no stress digits: the letter-to-sound rules' reading gives the stress of
// each vowel when it has as many vowels.
TEST(Lexicon, StressOfADictionaryWithoutDigitsComesFromTheRules)
{
    Lexicon lexicon;
    load(&lexicon, "message M EH S IH JH\ntwenty T W EH N T IY\nseven S EH V AH N\n");
    bool ruled = true;
    EXPECT_EQ(join(lexicon.pronounce("message", &ruled)), "M EH S IH JH | M EH S AH JH");
    EXPECT_EQ(join(lexicon.pronounce("twenty", &ruled)), "T W EH N T IY | T W EH N IY");
    EXPECT_EQ(join(lexicon.pronounce("seven", &ruled)), "S EH V AH N | S EH V N");
    EXPECT_FALSE(ruled);
}
