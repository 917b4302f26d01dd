// The vocabbuild tool as a program: a grammar source becomes vocabs.bin, which the recogniser then
// recognises with (through esrrun --data); its report and its usage errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "test_support/tool_run.h"
#include "tree_model.h"

namespace {

class VocabbuildTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/vocabbuild-tool-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        std::string error;
        ASSERT_TRUE(treemodel::writeModel(dir, false, &error)) << error;
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }
    tooltest::Result run(const std::string& args)
    {
        return tooltest::runCommand(std::string(VOCABBUILD_BIN) + " " + args + " 2>&1");
    }
    // A model folder whose engdata.bin never ends.
    std::string zeroModel()
    {
        const std::string folder = dir + "/zero-model";
        EXPECT_EQ(std::system(("mkdir -p '" + folder + "' && ln -sf /dev/zero '" + folder + "/engdata.bin'").c_str()),
                  0);
        return folder;
    }
    std::string dir;
};

}  // namespace

TEST_F(VocabbuildTool, GrammarBecomesTheVocabularySetTheRecognizerUses)
{
    std::ofstream(dir + "/tones.bnf") << "<<tones>> = alpha | beta | gamma | alpha beta .\n";
    const tooltest::Result r = run("--model " + dir + " --dict " + dir + "/dict.txt --report -o " + dir +
                                   "/vocabs.bin " + dir + "/tones.bnf=4");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "vocabulary 4 tones: 3 words, 10 nodes, 41 states, 19 arcs\n");
    const tooltest::Result e =
        tooltest::runCommand(std::string(ESRRUN_BIN) + " --data " + dir + " --mode 1 " + dir + "/sequence.pcm 2>&1");
    EXPECT_EQ(e.status, 0) << e.out;
    EXPECT_NE(e.out.find("accepted alpha beta\nannotation 1\nannotation 2\ntext alpha beta\n"), std::string::npos)
        << e.out;
}

// Connected speech through the tool: a word gets a node for each reduced form its stress allows, and still
// counts once toward the active words.
TEST_F(VocabbuildTool, ReducedFormsAreMoreNodesOfTheSameWords)
{
    const std::string model = dir + "/cmu";
    ASSERT_EQ(std::system(("mkdir -p '" + model + "'").c_str()), 0);
    const treemodel::Bytes engine = treemodel::cmuEngineCollection();
    std::ofstream(model + "/engdata.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(engine.data()), static_cast<std::streamsize>(engine.size()));
    std::ofstream(dir + "/g.bnf") << "<<g>> = message | twenty .\n";
    std::ofstream(dir + "/stressed.txt") << "message M EH1 S IH0 JH\ntwenty T W EH1 N T IY0\n";
    std::ofstream(dir + "/plain.txt") << "message M EH S IH JH\ntwenty T W EH N T IY\n";
    const std::string args = "--model " + model + " --report -o " + dir + "/vocabs.bin " + dir + "/g.bnf --dict ";
    // Stress known: "message" M EH S AH JH and "twenty" T W EH N IY as well.
    const tooltest::Result reduced = run(args + dir + "/stressed.txt");
    ASSERT_EQ(reduced.status, 0) << reduced.out;
    EXPECT_EQ(reduced.out, "vocabulary 1 g: 2 words, 9 nodes, 92 states, 17 arcs\n");
    // No stress and no rules to find it: the dictionary's forms alone.
    const tooltest::Result plain = run("--no-rules " + args + dir + "/plain.txt");
    ASSERT_EQ(plain.status, 0) << plain.out;
    EXPECT_EQ(plain.out, "vocabulary 1 g: 2 words, 7 nodes, 50 states, 11 arcs\n");
}

TEST_F(VocabbuildTool, BadUsageAndBadInput)
{
    struct Case {
        std::string args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"x.fsg", 2, "no output file"},
        {"-o " + dir + "/out.bin", 2, "no grammar given"},
        {"--bogus -o x x.fsg", 2, "unknown option '--bogus'"},
        {"--model " + dir + " --dict " + dir + "/dict.txt -o " + dir + "/out.bin " + dir + "/none.fsg", 1,
         "cannot read"},
        {"--model " + dir + " --dict " + dir + "/dict.txt -o " + dir + "/out.bin " + dir + "/tone-a.pcm", 1,
         "not a compiled grammar file"},
        {"--model /nonexistent -o " + dir + "/out.bin x.fsg", 1, "cannot read /nonexistent/engdata.bin"},
        // Files without end are refused once the cap is read, not read until memory runs out.
        {"--model " + dir + " --dict /dev/zero -o " + dir + "/out.bin x.fsg", 1,
         "the dictionary /dev/zero is larger than 64 MiB"},
        {"--model " + zeroModel() + " -o " + dir + "/out.bin x.fsg", 1, "engdata.bin is larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const tooltest::Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    EXPECT_EQ(run("--help").status, 0);
}
