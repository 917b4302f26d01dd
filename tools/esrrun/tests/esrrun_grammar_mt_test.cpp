// esrrun --grammar end to end on the tree model (the tone model with phones and state trees): a grammar
// source compiled, its vocabulary built and several audio files recognised in one run with their
// translations; a contact name added to the external list at run time; bad grammars refused.
#include <fstream>
#include <vector>

#include "esrrun_tool.h"
#include "tree_model.h"

using namespace esrrun_test;

namespace {

class EsrrunGrammar : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/esrrun-grammar-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        std::string error;
        ASSERT_TRUE(treemodel::writeModel(dir, false, &error)) << error;
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }
    std::string grammar(const std::string& source)
    {
        const std::string path = dir + "/g" + std::to_string(count++) + ".bnf";
        std::ofstream(path) << source;
        return "--grammar " + path + " --model " + dir + " --dict " + dir + "/dict.txt ";
    }
    void writePcm(const std::string& file, const std::vector<int16_t>& samples)
    {
        const tonemodel::Bytes bytes = tonemodel::pcmBytes(samples);
        std::ofstream(dir + "/" + file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::string dir;
    int count = 0;
};

}  // namespace

TEST_F(EsrrunGrammar, EachFileGivesItsWordsAndTranslation)
{
    const std::string g =
        grammar("<<tones>> = alpha -> tone:a | beta -> tone:b | gamma -> tone:c | alpha beta -> tones:ab .\n");
    const Result r = run(g + "--mode 1 " + dir + "/tone-a.pcm " + dir + "/tone-c.pcm " + dir + "/sequence.pcm " + dir +
                         "/silence.pcm");
    EXPECT_EQ(r.status, 1) << r.out;  // the silence gives no result
    const std::string expected[] = {
        "file " + dir + "/tone-a.pcm\n",   "accepted alpha\n",      "text alpha\ntranslation tone:a\n",
        "file " + dir + "/tone-c.pcm\n",   "accepted gamma\n",      "text gamma\ntranslation tone:c\n",
        "file " + dir + "/sequence.pcm\n", "accepted alpha beta\n", "text alpha beta\ntranslation tones:ab\n",
        "file " + dir + "/silence.pcm\n",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = r.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << r.out;
        at = found + line.size();
    }
    EXPECT_EQ(r.out.find("accepted", at), std::string::npos) << r.out;
}

TEST_F(EsrrunGrammar, ListWordsAddedAtRunTimeAreRecognized)
{
    // "call ann": tone c, then tone b for the name added to the contact list.
    writePcm("call-ann.pcm", tonemodel::sequencePcm(tonemodel::tones()[2], tonemodel::tones()[1]));
    const std::string g = grammar("EXTERN <contactname>.\n<<call>> = call {<contactname>} -> name:{1} .\n");
    const Result r = run(g + "--mode 1 --word contactname=ann " + dir + "/call-ann.pcm");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("accepted call ann\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("annotation 1000\n"), std::string::npos) << r.out;  // the list word's value
    EXPECT_NE(r.out.find("translation name:ann\n"), std::string::npos) << r.out;
}

// "ann alpha": a word of one phone right after the list, reached through the list's exit.
TEST_F(EsrrunGrammar, OnePhoneWordAfterTheListIsReached)
{
    writePcm("ann-alpha.pcm", tonemodel::sequencePcm(tonemodel::tones()[1], tonemodel::tones()[0]));
    const std::string g =
        grammar("EXTERN <contactname>.\n<<g>> = {<contactname>} alpha -> name:{1} | {<contactname>} -> only:{1} .\n");
    const Result r = run(g + "--mode 1 --word contactname=ann " + dir + "/ann-alpha.pcm");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("accepted ann alpha\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("translation name:ann\n"), std::string::npos) << r.out;
}

TEST_F(EsrrunGrammar, EveryVocabularyThroughOneListHearsItsWords)
{
    // Two roots through the contact list: vocabulary 2 ("b") gets the list's words as vocabulary 1 does.
    writePcm("call-ann.pcm", tonemodel::sequencePcm(tonemodel::tones()[2], tonemodel::tones()[1]));
    const std::string g = grammar("EXTERN <contactname>.\n<<a>> = alpha {<contactname>} -> name:{1} .\n"
                                  "<<b>> = call {<contactname>} -> called:{1} .\n");
    const Result r = run(g + "--mode 1 --word contactname=ann " + dir + "/call-ann.pcm");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("accepted call ann\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("translation called:ann\n"), std::string::npos) << r.out;
}

TEST_F(EsrrunGrammar, GrammarsThatCannotBeUsedAreRefused)
{
    struct Case {
        const char* name;
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"syntax", grammar("<<g>> = alpha (beta .\n"), ".bnf: "},
        // Not in the dictionary: the rules pronounce it, in phones the tone model does not have.
        {"phone the model lacks", grammar("<<g>> = alpha delta .\n"), "the model has no phone EH (in \"delta\")"},
        {"empty list", grammar("EXTERN <contactname>.\n<<g>> = call {<contactname>} -> {1} .\n"),
         "give it words with --word"},
        {"model without trees", "--grammar " + dir + "/g0.bnf --model /nonexistent ", "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.args + dir + "/tone-a.pcm");
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST_F(EsrrunGrammar, TrainingRunsOnAModelWithTrees)
{
    // The baseform service reads the same model item, whose word 22 is the question table here.
    const Result r = run("--data " + dir + " --train " + dir + "/tone-b.pcm");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("baseform 1 2\n"), std::string::npos) << r.out;
}
