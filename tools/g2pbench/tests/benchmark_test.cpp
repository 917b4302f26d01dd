// The pronunciation benchmark: dictionary lines and the phone mapping, the application's words, the edit
// distance and figures, the tool's usage, and the figures on a fixed sample of the installed dictionary.
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "benchmark.h"
#include "test_support/tool_run.h"

namespace g2pbench_test {
namespace {

using g2pbench::Pronunciation;

std::string names(const Pronunciation& p)
{
    std::string s;
    for (const auto& ph : p) s += (s.empty() ? "" : " ") + ph.name + (ph.stress >= 0 ? std::to_string(ph.stress) : "");
    return s;
}

TEST(DictionaryLine, MapsPhonesAndStress)
{
    struct Case {
        const char* line;
        const char* word;
        const char* phones;
    } const cases[] = {
        {"CAKE  K EY1 K", "cake", "k e1 k"},
        {"about AH0 B AW1 T", "about", "b"},  // checked below as a whole
        {"FATHER(2)  F AA1 DH ER0", "father", "f a1 D R0"},
        {"BUTTER  B AH1 T ER0 # a comment", "butter", "b A1 t R0"},
        {"NATION N EY1 SH AH0 N", "nation", "n e1 S x0 n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string word, error;
        Pronunciation p;
        ASSERT_TRUE(g2pbench::parseLine(c.line, &word, &p, &error)) << error;
        EXPECT_EQ(word, c.word);
        if (word != "about") {
            EXPECT_EQ(names(p), c.phones);
        }
    }
    std::string word, error;
    Pronunciation p;
    ASSERT_TRUE(g2pbench::parseLine("about AH0 B AW1 T", &word, &p, &error));
    EXPECT_EQ(names(p), "x0 b W1 t");
}

TEST(DictionaryLine, RefusesWhatIsNoEntry)
{
    struct Case {
        const char* line;
        bool error;
    } const cases[] = {
        {"", false},
        {";;; a comment", false},
        {"WORD", true},  // no phones
        {"WORD K XX1", true},  // unknown phone
        {"WORD K1 AA1", true},  // a consonant with a stress digit
        {"WORD(2 K AA1", true},  // a broken variant mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string word, error;
        Pronunciation p;
        EXPECT_FALSE(g2pbench::parseLine(c.line, &word, &p, &error));
        EXPECT_EQ(!error.empty(), c.error) << error;
    }
}

TEST(DictionaryLine, ReadsSyllabifiedLexiconEntries)
{
    std::string word, error;
    Pronunciation p;
    ASSERT_TRUE(g2pbench::parseLexiconEntry("(\"abbot\" nil (((ae) 1) ((b ax t) 0)))", &word, &p, &error)) << error;
    EXPECT_EQ(word, "abbot");
    EXPECT_EQ(names(p), "@3 b x0 t");  // 3: stressed, primary or secondary
    EXPECT_FALSE(g2pbench::parseLexiconEntry("(\"abbot\" nil (((qq) 1)))", &word, &p, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(g2pbench::parseLexiconEntry("(\"abbot\" nil (((ae))))", &word, &p, &error));
    EXPECT_FALSE(error.empty());

    // A stressed syllable of the lexicon matches a primary or a secondary stress of the rules.
    g2pbench::Entry e{"abbot", {p}};
    ASSERT_TRUE(g2pbench::parseLexiconEntry("(\"abbot\" nil (((ae) 1) ((b ax t) 0)))", &word, &p, &error));
    e.variants = {p};
    g2pbench::Figures f;
    Pronunciation got = p;
    got[0].stress = 2;
    f.add(e, got);
    got[0].stress = 0;
    f.add(e, got);
    EXPECT_EQ(f.stressWords, 2u);
    EXPECT_EQ(f.stressRight, 1u);
}

TEST(Dictionary, JoinsVariantsAndSkipsWordsWithOtherCharacters)
{
    std::istringstream in("a AH0\na(2) EY1\n'bout B AW1 T\nx-ray EH1 K S R EY2\nzoo Z UW1\nbad QQ\n");
    std::size_t bad = 0;
    const auto entries = g2pbench::readDictionary(in, &bad);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].word, "a");
    EXPECT_EQ(entries[0].variants.size(), 2u);
    EXPECT_EQ(entries[1].word, "zoo");
    EXPECT_EQ(bad, 1u);
}

TEST(ApplicationWords, RepliesAndGrammars)
{
    const auto replies = g2pbench::replyWords(
        "# header line\n0\tSorry, I did not catch that.\n4\tIt is %1.\n8\tInbox%Mail%E-mail%\n9\tWhat's %2 on?\n");
    const std::vector<std::string> r{"sorry", "i",     "did",  "not", "catch",  "that", "it",
                                     "is",    "inbox", "mail", "e",   "what's", "on"};
    EXPECT_EQ(replies, r);
    const auto grammar =
        g2pbench::grammarWords("// Calendar commands.\n<<calendar>> = <calendarlist> .\n"
                               "<list> = (what is | what's) on my {<day>} -> command:getdatelist date:{1}\n"
                               "       | show my (calendar | appointments) -> command:show .\n");
    const std::vector<std::string> g{"what", "is", "what's", "on", "my", "show", "calendar", "appointments"};
    EXPECT_EQ(grammar, g);
}

TEST(Figures, EditDistanceAndNearestVariant)
{
    auto pron = [](const char* line) {
        std::string w, e;
        Pronunciation p;
        g2pbench::parseLine(line, &w, &p, &e);
        return p;
    };
    EXPECT_EQ(g2pbench::editDistance(pron("x K AE1 T"), pron("x K AE1 T")), 0u);
    EXPECT_EQ(g2pbench::editDistance(pron("x K AE1 T"), pron("x K AE1 T S")), 1u);
    EXPECT_EQ(g2pbench::editDistance(pron("x K AE1 T"), pron("x B AA1 T")), 2u);
    EXPECT_EQ(g2pbench::editDistance({}, pron("x K AE1 T")), 3u);

    g2pbench::Entry either{"either", {pron("x IY1 DH ER0"), pron("x AY1 DH ER0")}};
    g2pbench::Figures f;
    f.add(either, pron("x AY1 DH ER0"));  // the second variant: right
    f.add(either, pron("x AY0 DH ER1"));  // phones right, stress wrong
    f.add(either, pron("x AY1 D ER0"));  // one phone wrong
    EXPECT_EQ(f.words, 3u);
    EXPECT_EQ(f.wordsRight, 2u);
    EXPECT_EQ(f.phoneErrors, 1u);
    EXPECT_EQ(f.phones, 9u);
    EXPECT_EQ(f.stressWords, 3u);
    EXPECT_EQ(f.stressRight, 2u);
}

// The dictionary's spellings of sounds the rules write otherwise: the vowel before r (IY R and IH R alike,
// EY R and EH R, UW R and UH R), the barred i against an unstressed IH (not a stressed one), the flap
// against t or d.
TEST(Figures, FoldsWhatTheDictionaryDoesNotContrast)
{
    auto pron = [](const char* line) {
        std::string w, e;
        Pronunciation p;
        g2pbench::parseLine(line, &w, &p, &e);
        return p;
    };
    struct Case {
        const char* dictionary;
        const char* rules;
        bool right;
    } const cases[] = {
        {"here HH IY1 R", "here HH IH1 R", true},
        {"here HH IH1 R", "here HH IH1 R", true},
        {"here HH IY1 R", "here HH IY1 R", true},
        {"heat HH IY1 T", "heat HH IH1 T", false},  // no fold before other consonants
        {"care K EH1 R", "care K EY1 R", true},
        {"cure K Y UH1 R", "cure K Y UW1 R", true},
        {"bait B EY1 T", "bait B EH1 T", false},
        {"static S T AE1 T IH0 K", "static S T AE1 F X0 K", true},
        {"static S T AE T IH K", "static S T AE F X K", true},  // no stress marks
        {"it IH1 T", "it X1 T", false},  // a stressed IH is no barred i
        {"static S T AE1 T AH0 K", "static S T AE1 T X0 K", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dictionary) + " / " + c.rules);
        // The rules' phones are written in the inventory's names: map the dictionary's, then rename X and F.
        Pronunciation got;
        std::istringstream in(c.rules);
        std::string ph;
        in >> ph;
        while (in >> ph) {
            g2pbench::Phone p;
            const bool barred = ph.rfind("X", 0) == 0, flap = ph == "F";
            ASSERT_TRUE(barred || flap || g2pbench::mapPhone(ph, &p)) << ph;
            if (barred) p = g2pbench::Phone{"X", ph.size() > 1 ? ph[1] - '0' : g2pbench::kStressUnmarked};
            if (flap) p = g2pbench::Phone{"F", -1};
            got.push_back(p);
        }
        g2pbench::Entry e{"w", {pron(c.dictionary)}};
        g2pbench::Figures f;
        f.add(e, got);
        EXPECT_EQ(f.wordsRight, c.right ? 1u : 0u);
    }
}

// The application's senses of words a dictionary gives another reading only; an entry that has the reading
// already, or any other word, is left as it is.
TEST(ApplicationWords, SensesTheDictionaryLacks)
{
    auto entry = [](const char* word, std::initializer_list<const char*> lines) {
        g2pbench::Entry e{word, {}};
        for (const char* l : lines) {
            std::string w, err;
            Pronunciation p;
            g2pbench::parseLine(l, &w, &p, &err);
            e.variants.push_back(p);
        }
        return e;
    };
    g2pbench::Entry read = entry("read", {"read R EH1 D"});
    g2pbench::addApplicationSenses(&read);
    ASSERT_EQ(read.variants.size(), 2u);
    EXPECT_EQ(names(read.variants[1]), "r i1 d");
    g2pbench::Entry both = entry("read", {"read R EH1 D", "read(2) R IY1 D"});
    g2pbench::addApplicationSenses(&both);
    EXPECT_EQ(both.variants.size(), 2u);
    g2pbench::Entry re = entry("re", {"re R EY1"});
    g2pbench::addApplicationSenses(&re);
    ASSERT_EQ(re.variants.size(), 2u);
    EXPECT_EQ(names(re.variants[1]), "r i1");
    g2pbench::Entry lead = entry("lead", {"lead L EH1 D"});
    g2pbench::addApplicationSenses(&lead);
    EXPECT_EQ(lead.variants.size(), 1u);
}

using tooltest::Result;

Result run(const std::string& args) { return tooltest::runCommand(std::string(G2PBENCH_BIN) + " " + args + " 2>&1"); }

// A file of this test's own: the tests run at once, each in its own process, and must not share one.
std::string smallDictionaryPath()
{
    return ::testing::TempDir() + "g2pbench_small_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
        "_" + std::to_string(getpid()) + ".dict";
}

TEST(Tool, UsageAndBadArguments)
{
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: g2pbench"), std::string::npos);
    for (const char* bad : {"", "--limit", "--limit 0 x.dict", "--sample -3 x.dict", "--frob x.dict", "a b"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run(bad).status, 2);
    }
    EXPECT_EQ(run("/nonexistent/file.dict").status, 1);
}

TEST(Tool, ReportsTheFiguresOfASmallDictionary)
{
    const std::string path = smallDictionaryPath();
    {
        std::ofstream out(path);
        out << "cat K AE1 T\nthe DH AH0\nthe(2) DH IY0\nbeautiful B Y UW1 T AH0 F AH0 L\n";
    }
    const Result r = run(path);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("3 words read, 3 run"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("all words"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("application "), std::string::npos) << r.out;
}

// A folder without the application's word files is an error, not figures over no words (it used to print
// "application 0 words" and exit 0).
TEST(Tool, MissingApplicationWordsAreAnError)
{
    const std::string path = smallDictionaryPath();
    std::ofstream(path) << "cat K AE1 T\n";
    const Result r = run("--app " + ::testing::TempDir() + " " + path);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("g2pbench: cannot read the application words " + ::testing::TempDir() +
                         "/resources/pimtts_en_us.txt"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("word accuracy"), std::string::npos) << r.out;
}

// Possessives and 's contractions, whose apostrophe the text rules leave between two words, run through the
// whole program: the ending is z after a voiced phone and s after a voiceless one, and after a plural s the
// apostrophe is silent (the program failed on adam's, dog's, it's and he'd; cats' had a second z, it's a z).
TEST(Pronouncer, PossessivesAndContractedIs)
{
    g2pbench::Pronouncer pronouncer;
    ASSERT_TRUE(pronouncer.ready());
    const struct {
        const char* word;
        std::size_t phones;
        const char* last;
    } cases[] = {{"adam's", 5, "z"}, {"dog's", 4, "z"}, {"it's", 3, "s"},
                 {"what's", 4, "s"}, {"cats'", 4, "s"}, {"he'd", 3, "d"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Pronunciation got;
        bool fromLexicon = false;
        EXPECT_TRUE(pronouncer.pronounce(c.word, &got, &fromLexicon));
        ASSERT_FALSE(got.empty());
        std::string names;
        for (const g2pbench::Phone& p : got) names += (names.empty() ? "" : " ") + p.name;
        EXPECT_EQ(got.size(), c.phones) << names;
        EXPECT_EQ(got.back().name, c.last) << names;
    }
}

// Function words read alone take their strong forms through the whole program, not the weak ones the
// function-word table gives them for use inside a phrase.
TEST(Pronouncer, FunctionWordsReadAloneAreStrong)
{
    g2pbench::Pronouncer pronouncer;
    ASSERT_TRUE(pronouncer.ready());
    const struct {
        const char* word;
        const char* phones;
    } cases[] = {{"at", "@ t"}, {"an", "@ n"}, {"and", "@ n d"},    {"as", "@ z"}, {"for", "f a r"},
                 {"of", "A v"}, {"to", "t u"}, {"from", "f r A m"}, {"the", "D x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Pronunciation got;
        bool fromLexicon = false;
        EXPECT_TRUE(pronouncer.pronounce(c.word, &got, &fromLexicon));
        std::string names;
        for (const g2pbench::Phone& p : got) names += (names.empty() ? "" : " ") + p.name;
        EXPECT_EQ(names, c.phones);
    }
}

// Vowels the letter rules read from their word lists, through the whole program: a word the suffix rules
// split reaches its list by its root (wonder, local, jealous); a consonant and le make a long vowel only at
// the end of the morph (table, not valley).
TEST(Pronouncer, ListedVowelsAndTheLeContext)
{
    g2pbench::Pronouncer pronouncer;
    ASSERT_TRUE(pronouncer.ready());
    const struct {
        const char* word;
        const char* phones;
    } cases[] = {
        {"wonder", "w A n d R"},    {"local", "l o k x l"}, {"jealous", "J E l x s"},
        {"country", "k A n t r i"}, {"valley", "v @ l i"},  {"table", "t e b x l"},
        {"rifle", "r Y f x l"},     {"meant", "m E n t"},   {"oh", "o"},
        {"power", "p W R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Pronunciation got;
        bool fromLexicon = false;
        EXPECT_TRUE(pronouncer.pronounce(c.word, &got, &fromLexicon));
        std::string names;
        for (const g2pbench::Phone& p : got) names += (names.empty() ? "" : " ") + p.name;
        EXPECT_EQ(names, c.phones);
    }
}

// Phone names, with the stress digit after each vowel that has one (0 unstressed, 1 primary, 2 secondary).
std::string stressedNames(const Pronunciation& p)
{
    std::string out;
    for (const g2pbench::Phone& ph : p) {
        out += (out.empty() ? "" : " ") + ph.name;
        if (ph.stress >= 0 && ph.stress <= 2) out += static_cast<char>('0' + ph.stress);
    }
    return out;
}

// Words of the application's replies and grammars that the letter rules alone would misread: the nouns
// address and subject, the full first vowels of include, November and September, okay (ok is written as
// okay) with the stress on its second syllable, email, and the compounds inbox and popup.
TEST(Pronouncer, ApplicationWordsReadAsTheDictionary)
{
    g2pbench::Pronouncer pronouncer;
    ASSERT_TRUE(pronouncer.ready());
    const struct {
        const char* word;
        const char* phones;
    } cases[] = {
        {"address", "x0 d r E1 s"},
        {"subject", "s A1 b J I0 k t"},
        {"include", "I0 n k l u1 d"},
        {"november", "n o0 v E1 m b R0"},
        {"september", "s E0 p t E1 m b R0"},
        {"okay", "o2 k e1"},
        {"ok", "o2 k e1"},
        {"email", "i1 m e2 l"},
        {"inbox", "I1 n b a2 k s"},
        {"popup", "p a1 p A2 p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Pronunciation got;
        bool fromLexicon = false;
        EXPECT_TRUE(pronouncer.pronounce(c.word, &got, &fromLexicon));
        EXPECT_EQ(stressedNames(got), c.phones);
    }
}

// An unstressed long vowel that ends the open first syllable of a root right before the main stress keeps
// its quality; a short vowel there, or a long one after the stress, is still reduced.
TEST(Pronouncer, LongVowelBeforeTheStressKeepsItsQuality)
{
    g2pbench::Pronouncer pronouncer;
    ASSERT_TRUE(pronouncer.ready());
    const struct {
        const char* word;
        const char* phones;
    } cases[] = {
        {"evasion", "i v e Z x n"},   {"cytology", "s Y t a l x J i"}, {"odometer", "o d a m x F R"},
        {"tsunami", "t s u n a m i"}, {"balloon", "b x l u n"},        {"lemon", "l E m x n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Pronunciation got;
        bool fromLexicon = false;
        EXPECT_TRUE(pronouncer.pronounce(c.word, &got, &fromLexicon));
        std::string names;
        for (const g2pbench::Phone& p : got) names += (names.empty() ? "" : " ") + p.name;
        EXPECT_EQ(names, c.phones);
    }
}

// The reduced vowel of a root's first letter is chosen by that letter and the next: e and i are barred i
// (in- too), a and o before b or d schwa (the letters are read from the morph's start as from any other
// phone).
TEST(Pronouncer, ReducedVowelOfTheRootsFirstLetter)
{
    g2pbench::Pronouncer pronouncer;
    ASSERT_TRUE(pronouncer.ready());
    const struct {
        const char* word;
        const char* phones;
    } cases[] = {
        {"elastic", "X0 l @1 s t X0 k"},
        {"erratic", "X0 r @1 F X0 k"},
        {"illusion", "X0 l u1 Z x0 n"},
        {"objections", "x0 b J E1 k S x0 n z"},
        // An unstressed i inside the root: barred i before an alveolar, but schwa before l.
        {"coffin", "k a1 f X0 n"},
        {"centrist", "s E1 n t r X0 s t"},
        {"evil", "i1 v x0 l"},
        // u before a labial is schwa, not the default barred i.
        {"album", "@1 l b x0 m"},
        {"medium", "m i1 F i0 x0 m"},
        // So are a, o and e before a labial.
        {"bottom", "b a1 F x0 m"},
        {"blossom", "b l a1 s x0 m"},
        {"bishop", "b I1 S x0 p"},
        // -et before a suffix and -est are schwa.
        {"secrets", "s i1 k r x0 t s"},
        {"planets", "p l @1 n x0 t s"},
        {"deepest", "d i1 p x0 s t"},
        {"hottest", "h a1 F x0 s t"},
        // in- before the stress keeps barred i, not the schwa other vowels take before n.
        {"injection", "X0 n J E1 k S x0 n"},
        {"invasion", "X0 n v e1 Z x0 n"},
        {"inspection", "X0 n s p E1 k S x0 n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Pronunciation got;
        bool fromLexicon = false;
        EXPECT_TRUE(pronouncer.pronounce(c.word, &got, &fromLexicon));
        EXPECT_EQ(stressedNames(got), c.phones);
    }
}

// Roots the vowel letter rules misread, as lexicon entries: oo read as in "book" before d and t, ow read as
// in "low" before n; the roots read the same inside compounds and before suffixes.
TEST(Pronouncer, ListedRootsWithOoAndOw)
{
    g2pbench::Pronouncer pronouncer;
    ASSERT_TRUE(pronouncer.ready());
    const struct {
        const char* word;
        const char* phones;
    } cases[] = {
        {"good", "g U d"},           {"stood", "s t U d"}, {"foot", "f U t"},  {"hollywood", "h a l i w U d"},
        {"goodness", "g U d n x s"}, {"own", "o n"},       {"owner", "o n R"}, {"thrown", "T r o n"},
        {"down", "d W n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Pronunciation got;
        bool fromLexicon = false;
        EXPECT_TRUE(pronouncer.pronounce(c.word, &got, &fromLexicon));
        std::string names;
        for (const g2pbench::Phone& p : got) names += (names.empty() ? "" : " ") + p.name;
        EXPECT_EQ(names, c.phones);
    }
}

// A final letter a read ɑ is reduced when unstressed, though a morph's last tense vowel is otherwise kept
// (happy, potato); a stressed one, and one of a word of one syllable, stays ɑ.
TEST(Pronouncer, UnstressedFinalAIsReduced)
{
    g2pbench::Pronouncer pronouncer;
    ASSERT_TRUE(pronouncer.ready());
    const struct {
        const char* word;
        const char* phones;
    } cases[] = {
        {"sofa", "s o1 f x0"},        {"drama", "d r a1 m x0"}, {"china", "C Y1 n x0"},
        {"alaska", "x0 l @1 s k x0"}, {"spa", "s p a1"},        {"happy", "h @1 p i0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Pronunciation got;
        bool fromLexicon = false;
        EXPECT_TRUE(pronouncer.pronounce(c.word, &got, &fromLexicon));
        EXPECT_EQ(stressedNames(got), c.phones);
    }
}

// n before a velar is the velar nasal, in its syllable or across the boundary after a stressed vowel; after
// an unstressed one (con-, in-) it stays n.
TEST(Pronouncer, NBeforeAVelar)
{
    g2pbench::Pronouncer pronouncer;
    ASSERT_TRUE(pronouncer.ready());
    const struct {
        const char* word;
        const char* phones;
    } cases[] = {
        {"donkey", "d a G k i"},           {"bingo", "b I G g o"},
        {"fungus", "f A G g x s"},         {"conclusion", "k x n k l u Z x n"},
        {"concussion", "k x n k A S x n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Pronunciation got;
        bool fromLexicon = false;
        EXPECT_TRUE(pronouncer.pronounce(c.word, &got, &fromLexicon));
        std::string names;
        for (const g2pbench::Phone& p : got) names += (names.empty() ? "" : " ") + p.name;
        EXPECT_EQ(names, c.phones);
    }
}

// The figures on every k-th word, 5,000 words, of an installed dictionary.
struct SampleFigures {
    g2pbench::Figures all, lts;
};

bool runSample(const char* path, SampleFigures* out)
{
    std::ifstream in(path);
    if (!in) return false;
    std::size_t bad = 0;
    const auto entries = g2pbench::readDictionary(in, &bad);
    EXPECT_GT(entries.size(), 100000u);
    g2pbench::Pronouncer pronouncer;
    EXPECT_TRUE(pronouncer.ready());
    constexpr std::size_t kSample = 5000;
    const std::size_t stride = entries.size() / kSample;
    Pronunciation got;
    for (std::size_t k = 0; k < kSample && k * stride < entries.size(); ++k) {
        bool fromLexicon = false;
        pronouncer.pronounce(entries[k * stride].word, &got, &fromLexicon);
        out->all.add(entries[k * stride], got);
        if (!fromLexicon) out->lts.add(entries[k * stride], got);
    }
    std::printf("%s: words %.1f%%, phone errors %.1f%%, stress %.1f%%; letter-to-sound words %.1f%%, phone "
                "errors %.1f%%\n",
                path, out->all.wordAccuracy(), out->all.phoneErrorRate(), out->all.stressAccuracy(),
                out->lts.wordAccuracy(), out->lts.phoneErrorRate());
    return true;
}

// Against the figures recorded in the README for these samples, less one point for the rounding of later
// changes: they may rise, not fall.
TEST(Benchmark, FixedSampleKeepsItsFigures)
{
    const char* kDictionary = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";
    SampleFigures f;
    if (!runSample(kDictionary, &f)) GTEST_SKIP() << kDictionary << " is not installed";
    EXPECT_GE(f.all.wordAccuracy(), 50.1 - 1.0);
    EXPECT_LE(f.all.phoneErrorRate(), 14.0 + 1.0);
    EXPECT_GE(f.lts.wordAccuracy(), 48.9 - 1.0);
    EXPECT_LE(f.lts.phoneErrorRate(), 14.4 + 1.0);
    // This dictionary marks no stress, so no stress figure is measured on it.
    EXPECT_EQ(f.all.stressWords, 0u);
}

TEST(Benchmark, FixedSampleOfTheSyllabifiedLexiconKeepsItsFigures)
{
    const char* kLexicon = "/usr/share/festival/dicts/cmu/cmudict-0.4.out";
    SampleFigures f;
    if (!runSample(kLexicon, &f)) GTEST_SKIP() << kLexicon << " is not installed";
    EXPECT_GE(f.all.wordAccuracy(), 49.8 - 1.0);
    EXPECT_LE(f.all.phoneErrorRate(), 14.5 + 1.0);
    EXPECT_GE(f.all.stressAccuracy(), 73.8 - 1.0);
    EXPECT_GE(f.lts.wordAccuracy(), 48.8 - 1.0);
}

}  // namespace
}  // namespace g2pbench_test
