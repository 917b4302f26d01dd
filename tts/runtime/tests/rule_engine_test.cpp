// The rule engine component over the test program: factory and module object, start once, the guard that
// latches failures until pause, text in and phoneme text out in pieces, re-entry from a callback, stop and
// pause, dictionaries through the interface; and the host text buffers underneath.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "support/test_program.h"
#include "tts/runtime/rule_engine.h"

using namespace testprog;

namespace {

RuleEngine* makeEngine()
{
    void* out = nullptr;
    EXPECT_EQ(ruleEngineFactory(2, &out, 0, nullptr), 1);
    return static_cast<RuleEngine*>(out);
}

class RuleEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = makeEngine();
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override
    {
        if (engine) {
            engine->shutdown();
            EXPECT_EQ(engine->release(), 0u);
        }
    }
    std::string output(std::uint32_t size = 256)
    {
        std::string all;
        std::vector<char> buffer(size);
        std::uint32_t n = 0;
        do {
            EXPECT_EQ(engine->readOutputText(buffer.data(), size, &n), 0);
            all.append(buffer.data(), n);
        } while (n > 0);
        return all;
    }
    int errorCode() { return engine->getError(nullptr, nullptr); }

    RuleEngine* engine = nullptr;
};

TEST(RuleEngineFactory, OperationsAndQueryIds)
{
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(ruleEngineFactory(4, &out, 0, nullptr), 0);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(ruleEngineFactory(3, &out, 0, nullptr), 1);
    auto* module = static_cast<ComponentModule*>(out);
    EXPECT_EQ(module->creationAllowed, 1u);
    void* again = nullptr;
    EXPECT_EQ(module->query(module, 3, &again), 1);
    EXPECT_EQ(again, module);
    EXPECT_EQ(module->query(module, 2, &again), 0);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(module->release(module), 0u);

    RuleEngine* engine = makeEngine();
    void* same = nullptr;
    EXPECT_EQ(engine->query(1, &same), 1);
    EXPECT_EQ(same, engine);
    EXPECT_EQ(engine->query(2, &same), 1);
    EXPECT_EQ(engine->query(3, &same), 0);
    EXPECT_EQ(same, nullptr);
    EXPECT_EQ(engine->release(), 2u);
    EXPECT_EQ(engine->release(), 1u);
    EXPECT_EQ(engine->release(), 0u);  // deleted here: the leak checker sees the state freed
}

TEST_F(RuleEngineTest, StartTwiceFailsAndLatchesUntilPause)
{
    ASSERT_EQ(engine->start(), 0);
    EXPECT_EQ(engine->start(), 1);
    // Every guarded call now answers 1 without running.
    EXPECT_EQ(engine->addText("hello"), 1);
    EXPECT_EQ(engine->getError(nullptr, nullptr), 1);
    engine->pause(1);
    EXPECT_EQ(engine->addText("ignored"), 0);  // stopped: guarded calls report 0
    EXPECT_EQ(engine->pause(0), 0);  // a full synthesize reset
    EXPECT_EQ(errorCode(), kHostErrorNone);
    EXPECT_EQ(engine->addText("hello"), 0);
    EXPECT_EQ(output(), "hello\n");
}

TEST_F(RuleEngineTest, TextInPhonemeTextOutInPieces)
{
    ASSERT_EQ(engine->start(), 0);
    ASSERT_EQ(engine->addText("one two\nthree"), 0);
    EXPECT_EQ(output(5), "one two three\n");  // four characters and a terminator per piece
    ASSERT_EQ(engine->addCommand("cmd"), 0);
    EXPECT_EQ(output(), "[cmd]\n");
    ASSERT_EQ(engine->addText("error"), 0);
    char errors[32];
    std::uint32_t n = 0;
    EXPECT_EQ(engine->readErrorText(errors, sizeof errors, &n), 0);
    EXPECT_EQ(std::string(errors, n), "bad input\n");
    EXPECT_EQ(output(), "error\n");
    // Size 1 leaves room only for the terminator; size 0 writes nothing at all.
    ASSERT_EQ(engine->addText("xy"), 0);
    char tiny[2] = {'#', '#'};
    EXPECT_EQ(engine->readOutputText(tiny, 1, &n), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(tiny[0], 0);
    EXPECT_EQ(tiny[1], '#');
    EXPECT_EQ(engine->readOutputText(tiny, 0, &n), 0);
    EXPECT_EQ(output(), "xy\n");
}

TEST_F(RuleEngineTest, EveryTextIsReadAfterTheLastOneWasReadToItsEnd)
{
    // The program reads "wordsin" until it reports the end; the next text must still be readable.
    ASSERT_EQ(engine->start(), 0);
    for (const char* text : {"one", "two", "three"}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(engine->addText(text), 0);
        EXPECT_EQ(output(), std::string(text) + "\n");
    }
}

TEST_F(RuleEngineTest, AbortInTheProgramIsAnError)
{
    ASSERT_EQ(engine->start(), 0);
    EXPECT_EQ(engine->addText("abort"), 1);
    engine->pause(0);
    EXPECT_EQ(errorCode(), 0);  // synthesize cleared it
    EXPECT_EQ(engine->addText("abort"), 1);
    engine->pause(1);
    engine->pause(0);
    EXPECT_EQ(engine->addText("fine"), 0);
    EXPECT_EQ(output(), "fine\n");
}

struct Reentry {
    RuleEngine* engine;
    int nested = 99;
    int lengths = 0;
};

int valueCallback(std::int32_t value, void* data)
{
    auto* r = static_cast<Reentry*>(data);
    r->lengths += value;
    // Re-entered from inside add-text: refused as busy.
    r->nested = r->engine->addText("inner");
    return 0;
}

TEST_F(RuleEngineTest, AddTextReenteredFromACallbackIsBusy)
{
    ASSERT_EQ(engine->start(), 0);
    Reentry r{engine};
    engine->setValueCallback(valueCallback, &r);
    EXPECT_EQ(engine->addText("abc"), 0);
    EXPECT_EQ(r.nested, 1);
    EXPECT_EQ(r.lengths, 3);
    EXPECT_EQ(errorCode(), 1);  // the nested refusal (-8) latched the engine
    engine->pause(0);
    EXPECT_EQ(output(), "abc\n");
    engine->setValueCallback(nullptr, nullptr);
    EXPECT_EQ(engine->addText("abc"), 0);
    EXPECT_EQ(output(), "abc\n");
}

TEST_F(RuleEngineTest, StopAndBusyDoNotLatch)
{
    ASSERT_EQ(engine->start(), 0);
    EXPECT_EQ(engine->isBusy(), 0);
    EXPECT_EQ(engine->stop(), 0);
    EXPECT_EQ(errorCode(), kHostErrorStopped);
    // The pending abort makes the next text fail; a synthesize starts afresh.
    EXPECT_EQ(engine->addText("x"), 1);
    engine->pause(0);
    EXPECT_EQ(engine->addText("x"), 0);
    EXPECT_EQ(engine->insertIndex(7), 0);
    EXPECT_EQ(engine->insertIndexAt(8, 100), 0);
    EXPECT_EQ(engine->setOutputFile("out.pcm"), 0);
    EXPECT_EQ(engine->reserved(), 0);
    EXPECT_EQ(engine->runStoredCommand(), 0);
}

TEST_F(RuleEngineTest, TerminateRunsTheProgramAndReturns)
{
    ASSERT_EQ(engine->start(), 0);
    EXPECT_EQ(engine->terminate(), 0);  // the process goes on
    EXPECT_EQ(engine->terminate(), 1);
    engine->pause(0);
    EXPECT_EQ(errorCode(), kHostErrorNone);
}

TEST_F(RuleEngineTest, DictionariesThroughTheInterface)
{
    ASSERT_EQ(engine->start(), 0);
    EXPECT_EQ(engine->loadDict(nullptr, 0, "x"), 3);
    EXPECT_EQ(engine->lookup(nullptr, 0, "x"), nullptr);
    EngineDictionary* dict = engine->newDict();
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(engine->loadDict(dict, 0, nullptr), 3);
    EXPECT_EQ(engine->updateDict(dict, 0, "dr", "doctor"), 0);
    EXPECT_STREQ(engine->lookup(dict, 0, "dr"), "doctor");
    const char* k = nullptr;
    const char* v = nullptr;
    EXPECT_EQ(engine->findFirst(dict, 0, &k, &v), 0);
    EXPECT_EQ(engine->findNext(dict, 0, &k, &v), 4);
    EXPECT_EQ(engine->setDict(dict), 0);
    EXPECT_EQ(engine->getDict(), dict);
    ASSERT_EQ(engine->addText("dr"), 0);
    EXPECT_EQ(output(), "doctor\n");
    EXPECT_EQ(engine->deleteDict(dict), 0);
    EXPECT_EQ(engine->getDict(), nullptr);
    ASSERT_EQ(engine->addText("dr"), 0);
    EXPECT_EQ(output(), "dr\n");
}

TEST_F(RuleEngineTest, FailedLoadReportsTheErrorWords)
{
    ASSERT_EQ(engine->start(), 0);
    RuleState* state = ruleEngineState(engine);
    // An error reported by the logical files lands in the error words.
    EXPECT_EQ(lfileDefine(state, "wordsin"), -1);
    std::uintptr_t w1 = 0;
    std::uintptr_t w2 = 0;
    engine->getError(&w1, &w2);
    EXPECT_STREQ(reinterpret_cast<const char*>(w1), "LFILE");
    EXPECT_STREQ(reinterpret_cast<const char*>(w2), "wordsin is already defined");
}

TEST_F(RuleEngineTest, PhonemeMarksOnlyWhileSwitchedOn)
{
    ASSERT_EQ(engine->start(), 0);
    RuleState* state = ruleEngineState(engine);
    TestProgramState* p = program(state);
    TypedValue a{kTypeShort, 300, {}};
    TypedValue b{kTypeShort, 20, {}};
    rtTypedValueData(p->phoneToken.tv())[0] = kPhoneA;
    EXPECT_EQ(rtHostPhonemeMark(state, p->phoneToken.tv(), &a, &b), 0);  // switched off: nothing
    engine->setFlags(1);
    EXPECT_EQ(rtHostPhonemeMark(state, p->phoneToken.tv(), &a, &b), 0);
    TypedValue notToken{kTypeShort, 0, {}};
    EXPECT_EQ(rtHostPhonemeMark(state, &notToken, &a, &b), 1);
    // A name of more than four characters is refused.
    TokenVariable<2> word;
    word.head = TypedValue{static_cast<std::int16_t>(kWord), -1, {}};
    const std::int16_t big = 12345;
    std::memcpy(rtTypedValueData(word.tv()), &big, 2);
    EXPECT_EQ(rtHostPhonemeMark(state, word.tv(), &a, &b), 1);
}

// Text added while earlier text is still unread (a program that read a long sentence only up to its length
// limit) follows that text on a line of its own; it used to replace it, so the later text was never spoken.
TEST(HostTextBuffers, AddedTextFollowsTheTextNotReadYet)
{
    RuleState* state = ruleStateCreate();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(rtStartRun(state), 1);
    ASSERT_EQ(rtOpenEngineFiles(state), 0);
    HostTextBuffer* pair = state->host->textPair;
    const int wordsin = lfileFind(state, "wordsin");
    ASSERT_EQ(rtHostAppendInput(pair, "one two"), 1);  // nothing unread: no line break in front
    EXPECT_STREQ(pair->input->text, "one two");
    ASSERT_EQ(rtHostAppendInput(pair, "three"), 1);
    ASSERT_EQ(rtHostAppendInput(pair, "four\n"), 1);
    ASSERT_EQ(rtHostAppendInput(pair, "five"), 1);  // the unread text ends a line already
    EXPECT_STREQ(pair->input->text, "one two\nthree\nfour\nfive");
    for (const char* line : {"one two \n", "three \n", "four \n", "five \n"}) {
        ASSERT_EQ(lfileReadLine(state, wordsin, nullptr), 1) << line;
        EXPECT_STREQ(lfileLine(state, wordsin)->text, line);
    }
    EXPECT_EQ(lfileReadLine(state, wordsin, nullptr), 0);
    EXPECT_EQ(rtHostAppendInput(nullptr, "x"), 1);
    EXPECT_EQ(rtHostAppendInput(pair, nullptr), 1);
    EXPECT_EQ(pair->input->length, 0u);
    synthOutputRelease(state);
    ruleStateFree(state);
}

TEST(HostTextBuffers, WordsinLinesAreConsumedAsRead)
{
    RuleState* state = ruleStateCreate();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(rtStartRun(state), 1);
    ASSERT_EQ(rtOpenEngineFiles(state), 0);
    HostTextBuffer* pair = state->host->textPair;
    ASSERT_NE(pair, nullptr);
    const int wordsin = lfileFind(state, "wordsin");
    // Two lines, one per read, each removed as it is read.
    ASSERT_EQ(rtHostSetInput(pair, "ab \ncd\n"), 1);
    EXPECT_EQ(lfileReadLine(state, wordsin, nullptr), 1);
    EXPECT_STREQ(lfileLine(state, wordsin)->text, "ab \n");
    EXPECT_STREQ(pair->input->text, "cd\n");
    // Five letters without a newline: the letters, a blank and a newline; then the end.
    ASSERT_EQ(rtHostSetInput(pair, "hello"), 1);
    EXPECT_EQ(lfileReadLine(state, wordsin, nullptr), 1);
    EXPECT_STREQ(lfileLine(state, wordsin)->text, "hello \n");
    EXPECT_EQ(pair->input->length, 0u);
    EXPECT_EQ(lfileReadLine(state, wordsin, nullptr), 0);
    // Taking output in pieces of at most size - 1 characters.
    editBufferPutString(pair->output, "sixchr", 0);
    char out[5];
    std::uint32_t n = 0;
    EXPECT_EQ(rtHostTakeOutput(pair, out, sizeof out, &n), 1);
    EXPECT_STREQ(out, "sixc");
    EXPECT_STREQ(pair->output->text, "hr");
    EXPECT_EQ(rtHostTakeOutput(nullptr, out, sizeof out, &n), 0);
    // Opening the device for output (as opening "sprout" does) empties the output half; for input, the input.
    LfileDevice device = rtHostBufferDevice;
    device.handle = pair;
    ASSERT_EQ(device.open(state, &device, 1), 1);
    EXPECT_EQ(pair->output->length, 0u);
    EXPECT_EQ(device.write(&device, "", 1), 1);
    device.handle = nullptr;
    EXPECT_EQ(device.open(state, &device, 0), 0);
    EXPECT_EQ(device.endOfInput(&device), 1);
    EXPECT_EQ(device.write(&device, "x", 1), 0);
    // A second binding call keeps the pairs.
    EXPECT_EQ(rtOpenEngineFiles(state), 0);
    EXPECT_EQ(state->host->textPair, pair);
    synthOutputRelease(state);
    ruleStateFree(state);
}

}  // namespace
