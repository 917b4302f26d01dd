// The vocabulary builder on the tree model: grammar files read, node layout with pauses, context triples
// and junctions, the external list's slots, pronunciations from the dictionary and the rules, and the
// image taken by the recogniser.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ce/byte_order.h"
#include "fsg_network.h"
#include "grammar_compile.h"
#include "recognizer/esr.h"
#include "recognizer/esr_vmgr.h"
#include "tone_model.h"
#include "tree_model.h"
#include "vocab_builder.h"

using namespace vocabbuild;

namespace {

constexpr uint16_t kSil = 0, kAA = 1, kB = 2, kK = 3;

class Builder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/vocabbuild-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        std::string error;
        ASSERT_TRUE(modelRead(treemodel::engineCollection(true), &model, &error)) << error;
        lexicon.setUseRules(false);
        lexicon.add("alpha", {"AA"});
        lexicon.add("beta", {"B"});
        lexicon.add("gamma", {"K"});
        lexicon.add("call", {"K"});
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }

    // The networks of a grammar source's root rules.
    std::vector<VocabularySource> compile(const std::string& source)
    {
        const std::string sub = dir + "/" + std::to_string(count++);
        EXPECT_EQ(std::system(("mkdir -p '" + sub + "'").c_str()), 0);
        std::ofstream(sub + "/g.bnf") << source;
        std::vector<CompiledRoot> roots;
        std::string error;
        EXPECT_TRUE(compileGrammar(sub + "/g.bnf", sub, &roots, &error)) << error;
        std::vector<VocabularySource> out;
        for (const CompiledRoot& r : roots) {
            std::ifstream in(r.engine, std::ios::binary);
            const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            VocabularySource v;
            v.id = static_cast<int32_t>(out.size() + 1);
            v.name = r.name;
            EXPECT_TRUE(fsgRead(file, &v.network, &error)) << error;
            out.push_back(std::move(v));
        }
        return out;
    }
    bool build(const std::string& source, Bytes* image, std::string* error)
    {
        std::vector<VocabularyReport> report;
        return buildSetImage(model, lexicon, compile(source), defaultLists(), image, &report, error);
    }

    std::string dir;
    int count = 0;
    Model model;
    Lexicon lexicon;
};

// Reads 32-bit words of a body.
struct Reader {
    const Bytes& b;
    size_t at;
    int32_t next()
    {
        const auto v = static_cast<int32_t>(ce::readLe32(b.data() + at));
        at += 4;
        return v;
    }
};

// The first vocabulary record of an image as text: per node "n<i> [labels of its states] S=<tail offset>
// -> target@offset ...", annotations and word ends, then the external list's slots and items.
std::string dumpFirstRecord(const Bytes& image, bool costs = false)
{
    const size_t headerLength = std::strtoul(reinterpret_cast<const char*>(image.data()), nullptr, 10);
    Bytes body(image.begin() + static_cast<std::ptrdiff_t>(headerLength), image.end());
    Reader r{body, 12};
    r.next();  // L
    std::vector<int32_t> annotations(static_cast<size_t>(r.next()));
    for (int32_t& a : annotations) a = r.next();
    std::vector<std::array<int32_t, 4>> nodes(static_cast<size_t>(r.next()));
    for (auto& n : nodes) {
        for (int32_t& v : n) v = r.next();
    }
    std::vector<int32_t> labels(static_cast<size_t>(r.next()));
    for (int32_t& l : labels) {
        l = r.next();
        r.next();
        r.next();
    }
    std::vector<std::pair<int32_t, int32_t>> ranges(static_cast<size_t>(r.next()));
    for (auto& range : ranges) {
        range.first = r.next();
        range.second = r.next();
    }
    std::vector<std::pair<int32_t, int32_t>> arcs(static_cast<size_t>(r.next()));
    std::vector<int32_t> arcCosts;
    for (auto& arc : arcs) {
        arc.first = static_cast<int16_t>(ce::readLe16(body.data() + r.at));
        arc.second = static_cast<int16_t>(ce::readLe16(body.data() + r.at + 2));
        arcCosts.push_back(static_cast<int32_t>(ce::readLe32(body.data() + r.at + 4)));
        r.at += 8;
    }
    const auto byteCount = static_cast<size_t>(r.next());
    const Bytes nodeBytes(body.begin() + static_cast<std::ptrdiff_t>(r.at),
                          body.begin() + static_cast<std::ptrdiff_t>(r.at + byteCount));
    r.at += (byteCount + 3) / 4 * 4;
    std::ostringstream out;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto& n = nodes[i];
        out << "n" << i << " [";
        for (int32_t s = n[0]; s < n[2]; ++s) out << (s > n[0] ? " " : "") << labels[static_cast<size_t>(s)];
        out << "]";
        if (n[1] != n[2] && n[1] != n[0]) out << " S=" << n[1] - n[0];
        if (annotations[i] >= 0) out << " a" << annotations[i];
        if (nodeBytes[i] & 4) out << " end";
        out << " ->";
        const auto& range = ranges[static_cast<size_t>(n[3])];
        for (int32_t a = range.second; a < range.second + range.first; ++a) {
            out << " " << arcs[static_cast<size_t>(a)].first << "@" << arcs[static_cast<size_t>(a)].second;
            if (costs) out << "$" << arcCosts[static_cast<size_t>(a)];
        }
        out << "\n";
    }
    const auto baseforms = static_cast<size_t>(r.next());
    if (baseforms > 0) {
        r.at += 4 * baseforms;
        r.at += static_cast<size_t>(r.next());
    }
    const int32_t groups = r.next();
    for (int32_t g = 0; g < groups; ++g) {
        out << "group";
        for (int32_t k = r.next(); k > 0; --k) out << " " << r.next();
        out << "\n";
    }
    if (r.next() != 0) {
        const int32_t slots = r.next();
        for (int32_t s = 0; s < slots; ++s) {
            out << "slot";
            for (int k = 0; k < 4; ++k) out << " " << r.next();
            out << "\n";
        }
        const int32_t items = r.next();
        for (int32_t i = 0; i < items; ++i) {
            out << "item " << int{body[r.at]} << " " << int{body[r.at + 1]} << "\n";
            r.at += 4;
        }
    }
    return out.str();
}

}  // namespace

TEST_F(Builder, WordsGetPausesContextTriplesAndJunctions)
{
    // "alpha beta" or "beta": node 2 alpha, 3 beta after the start, 4 beta after alpha; 5 the trailing
    // silence; 6 the junction of words ending in B at the end, 7 of alpha before state 1. Beta after alpha
    // has the triple of its first state in the context AA (label 4, the tree's question).
    Bytes image;
    std::string error;
    ASSERT_TRUE(build("<<g>> = alpha beta | beta .\n", &image, &error)) << error;
    EXPECT_EQ(dumpFirstRecord(image),
              "n0 [0] -> 2@0 2@6 3@0 3@6\n"
              "n1 [0] ->\n"
              "n2 [0 0 0 1 1 1 1 1 1] a1 end -> 7@0\n"
              "n3 [0 0 0 2 2 2 2 2 2] a2 end -> 6@0\n"
              "n4 [0 0 0 2 2 2 4 2 2] a2 end -> 6@0\n"
              "n5 [0 0 0] -> 1@0\n"
              "n6 [] -> 1@0 5@0\n"
              "n7 [] -> 4@0 4@6\n"
              "group 3 4\n");
}

TEST_F(Builder, TailsFollowTheEntryStatesAndOptionalWordsReachTheEnd)
{
    // "gamma? gammab alpha?": gammab (K B) has the tail of B after its entry states, once after the start
    // (node 3) and once after gamma (node 4); the junction after gammab (node 9) leads to alpha and, as
    // alpha is optional, to the end and the trailing silence.
    lexicon.add("gammab", {"K", "B"});
    Bytes image;
    std::string error;
    ASSERT_TRUE(build("<<g>> = gamma? gammab alpha? .\n", &image, &error)) << error;
    EXPECT_EQ(dumpFirstRecord(image),
              "n0 [0] -> 2@0 2@6 3@0 3@6\n"
              "n1 [0] ->\n"
              "n2 [0 0 0 3 3 3 3 3 3] a2 end -> 8@0\n"
              "n3 [0 0 0 3 3 3 3 3 3 2 2 2] S=9 a3 end -> 9@0\n"
              "n4 [0 0 0 3 3 3 3 3 3 2 2 2] S=9 a3 end -> 9@0\n"
              "n5 [0 0 0 1 1 1 1 1 1] a1 end -> 7@0\n"
              "n6 [0 0 0] -> 1@0\n"
              "n7 [] -> 1@0 6@0\n"
              "n8 [] -> 4@0 4@6\n"
              "n9 [] -> 5@0 5@6 1@0 6@0\n"
              "group 3 4\n");
}

TEST_F(Builder, ArcsCarryTheGrammarsProbabilities)
{
    // The compiler shares a state's probability among its arcs: from the start, alpha, beta and gamma
    // have a third each (-500 ln 1/3 = 549 with the grammar's 16-bit log); the end after beta is certain.
    // After gamma, beta is optional: the junction leads on to beta or to the end, a half each.
    Bytes image;
    std::string error;
    ASSERT_TRUE(build("<<g>> = alpha | beta | gamma beta? .\n", &image, &error)) << error;
    const std::string dump = dumpFirstRecord(image, true);
    EXPECT_NE(dump.find("n0 [0] -> 2@0$549 2@6$549 3@0$549 3@6$549 4@0$549 4@6$549\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("[] -> 1@0$0 6@0$0\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("[] -> 5@0$346 5@6$346 1@0$346 6@0$346\n"), std::string::npos) << dump;
}

TEST_F(Builder, HomonymGroupsHoldOneWordAtSeveralPlaces)
{
    // "call alpha | gamma alpha | alpha": alpha alone (node 2) and alpha after call or gamma (node 5) share
    // one text and pronunciation and form one group; call and gamma (nodes 3 and 4) sound alike (both K)
    // but keep their own texts, so no group holds them.
    Bytes image;
    std::string error;
    ASSERT_TRUE(build("<<g>> = call alpha | gamma alpha | alpha .\n", &image, &error)) << error;
    const std::string dump = dumpFirstRecord(image);
    EXPECT_NE(dump.find("n3 [0 0 0 3 3 3 3 3 3] a2 end"), std::string::npos) << dump;
    EXPECT_NE(dump.find("n4 [0 0 0 3 3 3 3 3 3] a3 end"), std::string::npos) << dump;
    EXPECT_EQ(dump.substr(dump.find("group")), "group 2 5\n") << dump;
}

TEST_F(Builder, ExternalListsGetEntryAndExitSlots)
{
    // "call <contactname> [alpha]": the junction after call enters the list through entry slot 0 (context
    // K); the list's words leave through an exit slot into alpha (item AA) and one to the end. The exit
    // stands for alpha's entry states and goes on at the tail of the node it names: alpha, of one phone,
    // has a node for it (node 3) whose tail repeats the phone's last state, and no other, as only the list
    // leads to it.
    Bytes image;
    std::string error;
    ASSERT_TRUE(build("EXTERN <contactname>.\n<<c>> = call <contactname> alpha? .\n", &image, &error)) << error;
    const std::string dump = dumpFirstRecord(image);
    EXPECT_NE(dump.find("n0 [0] -> 2@0 2@6\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("[] -> -2@0\n"), std::string::npos) << dump;  // the junction after call
    EXPECT_NE(dump.find("n3 [0 0 0 1 1 1 1] S=6 a1 end -> 5@0\nn4 [0 0 0] -> 1@0\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("slot 0 0 1000 0\nslot 1000 0 1000 3\nslot 1000 1 1000 1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("item 3 0\nitem 1 0\nitem 0 0\n"), std::string::npos) << dump;
    // Reached after gamma too, alpha keeps its ordinary node beside the exit's; the two are one homonym group.
    ASSERT_TRUE(build("EXTERN <contactname>.\n<<c>> = (call <contactname> | gamma) alpha .\n", &image, &error))
        << error;
    const std::string both = dumpFirstRecord(image);
    EXPECT_NE(both.find("n4 [0 0 0 1 1 1 1 1 1] a1 end -> 7@0\nn5 [0 0 0 1 1 1 1] S=6 a1 end -> 7@0\n"),
              std::string::npos)
        << both;
    EXPECT_NE(both.find("group 4 5\nslot 0 0 1000 0\nslot 1000 0 1000 5\n"), std::string::npos) << both;
}

TEST_F(Builder, RefusesWhatItCannotBuild)
{
    struct Case {
        const char* name;
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"unknown word", "<<g>> = alpha delta .\n", "no pronunciation for \"delta\""},
        {"unknown list", "EXTERN <other>.\n<<g>> = alpha <other> .\n", "no list id for the extern <other>"},
        {"two lists", "EXTERN <contactname>.\nEXTERN <programname>.\n<<g>> = <contactname> | <programname> .\n",
         "one external list only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image;
        std::string error;
        EXPECT_FALSE(build(c.source, &image, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    lexicon.add("zeta", {"ZH"});
    Bytes image;
    std::string error;
    EXPECT_FALSE(build("<<g>> = zeta .\n", &image, &error));
    EXPECT_NE(error.find("the model has no phone ZH"), std::string::npos) << error;
}

TEST(FsgRead, RefusesFilesThatAreNoEngineGrammar)
{
    Bytes header(64, 0);
    std::memcpy(header.data() + 8, "SACQOR01", 8);
    ce::writeLe32(header.data() + 16, 64);
    ce::writeLe32(header.data() + 36, 1);
    FsgNetwork net;
    std::string error;
    EXPECT_FALSE(fsgRead(Bytes(20, 0), &net, &error));
    EXPECT_NE(error.find("SACQOR01"), std::string::npos);
    EXPECT_FALSE(fsgRead(header, &net, &error));  // its section lies past the end
    EXPECT_NE(error.find("shorter"), std::string::npos) << error;
    ce::writeLe32(header.data() + 36, 2);
    EXPECT_FALSE(fsgRead(header, &net, &error));
    EXPECT_NE(error.find("enMode=1"), std::string::npos) << error;
}

TEST(ModelRead, RefusesAModelWithoutTrees)
{
    Model model;
    std::string error;
    EXPECT_FALSE(modelRead(tonemodel::engineCollection(), &model, &error));
    EXPECT_NE(error.find("no phone names or no state trees"), std::string::npos) << error;
}

TEST(Lexicon, DictionaryVariantsWithoutStressThenTheRules)
{
    char name[] = "/tmp/vocabbuild-dict-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(name) << ";;; comment\nthe DH AH0\nthe(2) DH AH1\nthe(3) DH IY0\nread R IY1 D\n";
    Lexicon lexicon;
    lexicon.setConnectedSpeech(false);
    std::string error;
    ASSERT_TRUE(lexicon.loadDictionary(name, &error)) << error;
    std::remove(name);
    bool ruled = true;
    EXPECT_EQ(lexicon.pronounce("The", &ruled), (std::vector<Phones>{{"DH", "AH"}, {"DH", "IY"}}));
    EXPECT_FALSE(ruled);
    // A word the dictionary lacks: the rules' reading in CMU phones.
    const std::vector<Phones> q = lexicon.pronounce("quintara", &ruled);
    EXPECT_TRUE(ruled);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].front(), "K");
    EXPECT_EQ(q[0].back(), "AH");
    std::string missing;
    EXPECT_EQ(lexicon.pronouncePhrase("read the", &missing), (Phones{"R", "IY", "D", "DH", "AH"}));
    lexicon.setUseRules(false);
    EXPECT_TRUE(lexicon.pronounce("backspace", &ruled).empty());
    EXPECT_TRUE(lexicon.pronouncePhrase("read backspace", &missing).empty());
    EXPECT_EQ(missing, "backspace");
}

TEST(Lexicon, RulePhonesMapOntoCmuPhones)
{
    const std::pair<const char*, const char*> cases[] = {{"@", "AE"}, {"x", "AH"}, {"A", "AH"}, {"a", "AA"},
                                                         {"X", "IH"}, {"F", "T"},  {"G", "NG"}, {"C", "CH"},
                                                         {"R", "ER"}, {"Y", "AY"}};
    for (const auto& [inventory, cmu] : cases) {
        std::string got;
        EXPECT_TRUE(lexiconCmuPhone(inventory, &got)) << inventory;
        EXPECT_EQ(got, cmu) << inventory;
    }
    std::string got;
    EXPECT_FALSE(lexiconCmuPhone("#", &got));
}

TEST(Lexicon, EnglishPhonesSaidWithMandarinPhones)
{
    // Consonant before vowel: one syllable; a nasal after the vowel joins its final; a consonant alone
    // takes the vowel Mandarin gives it; i after z c s zh ch sh r is the apical final, and k g h s before
    // another i are palatal.
    const std::pair<Phones, Phones> cases[] = {
        {{"AE", "N", "L", "IY"}, {"AN1", "L", "I1"}},
        {{"JH", "AA", "N", "S", "M", "IH", "TH"}, {"ZH", "AN1", "S", "II1", "M", "I1", "S", "II1"}},
        {{"M", "EH", "R", "IY"}, {"M", "EI1", "L", "I1"}},
        {{"K", "IY", "NG"}, {"Q", "ING1"}},
        {{"W", "AA", "NG"}, {"UANG1"}},
        {{"Y", "UW"}, {"IOU1"}},
        {{"Y", "AE", "N"}, {"IAN1"}},
        {{"B", "IH", "L"}, {"B", "I1", "ER1"}},
        {{"L", "UW"}, {"L", "U1"}},
        {{"K", "AA", "R"}, {"K", "A1"}},
        {{"SH", "IY"}, {"X", "I1"}},
        {{"ER"}, {"ER1"}},
        {{}, {}},
    };
    for (const auto& [english, mandarin] : cases) {
        std::string text;
        for (const std::string& p : english) text += p + " ";
        EXPECT_EQ(mandarinFromEnglish(english), mandarin) << text;
    }
}

TEST(Lexicon, MandarinWordsFromTheRomanizerAndLatinWordsFromTheirEnglishPhones)
{
    char name[] = "/tmp/vocabbuild-dict-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(name) << "ann AE1 N\nlee L IY1\n";
    Lexicon lexicon;
    std::string error;
    ASSERT_TRUE(lexicon.loadDictionary(name, &error)) << error;
    std::remove(name);
    lexicon.setMandarin(true);
    lexicon.setUseRules(false);
    bool ruled = true;
    // 電話 and 手機 in Big5, as the zh_tw grammars are compiled.
    EXPECT_EQ(lexicon.pronounce("\xB9\x71\xB8\xDC", &ruled), (std::vector<Phones>{{"D", "IAN4", "H", "UA4"}}));
    EXPECT_FALSE(ruled);
    EXPECT_EQ(lexicon.pronounce("\xA4\xE2\xBE\xF7", &ruled), (std::vector<Phones>{{"SH", "OU3", "J", "I1"}}));
    std::string missing;
    EXPECT_EQ(lexicon.pronouncePhrase("Ann Lee", &missing), (Phones{"AN1", "L", "I1"}));
    // A Latin word without English phones has no Mandarin ones either.
    EXPECT_TRUE(lexicon.pronouncePhrase("Ann Quintara", &missing).empty());
    EXPECT_EQ(missing, "Quintara");
}

// Every en_us grammar of the application builds with the CMU dictionary and the rules (on a model of the
// CMU phones), with the word counts the README gives for the limit of 500 active words.
TEST(AppGrammars, BuildWithTheDictionaryAndTheRules)
{
    Lexicon lexicon;
    std::string error;
    if (!lexicon.loadDictionary(Lexicon::defaultDictionary(), &error)) GTEST_SKIP() << error;
    Model model;
    ASSERT_TRUE(modelRead(treemodel::cmuEngineCollection(), &model, &error)) << error;
    char name[] = "/tmp/vocabbuild-app-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string dir = name;
    const std::pair<const char*, size_t> grammars[] = {{"calendar", 117}, {"contact", 83}, {"global", 68}, {"mail", 44},
                                                       {"spell", 33},     {"task", 108},   {"yesno", 10}};
    for (const auto& [grammar, words] : grammars) {
        SCOPED_TRACE(grammar);
        const std::string sub = dir + "/" + grammar;
        ASSERT_EQ(std::system(("mkdir -p '" + sub + "'").c_str()), 0);
        std::vector<CompiledRoot> roots;
        ASSERT_TRUE(
            compileGrammar(std::string(SOURCE_DIR) + "/app/grammars/en_us/" + grammar + ".bnf", sub, &roots, &error))
            << error;
        const auto root =
            std::find_if(roots.begin(), roots.end(), [&](const CompiledRoot& r) { return r.name == grammar; });
        ASSERT_NE(root, roots.end());
        std::ifstream in(root->engine, std::ios::binary);
        VocabularySource v;
        v.id = 1;
        v.name = grammar;
        ASSERT_TRUE(
            fsgRead(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), &v.network, &error))
            << error;
        Bytes image;
        std::vector<VocabularyReport> report;
        ASSERT_TRUE(buildSetImage(model, lexicon, {v}, defaultLists(), &image, &report, &error)) << error;
        EXPECT_EQ(report[0].words, words);
    }
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}
