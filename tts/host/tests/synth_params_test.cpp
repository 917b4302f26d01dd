// The second level's parameter table (types, numbers, ranges, annotation codes) and the sending of a block's
// values to a recording engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "second_level/synth_params.h"
#include "tts/runtime/rule_engine.h"

namespace {

// Two parts of the second level are checked here without a real engine: the parameter block and
// the choice of the first language. Values are first tested against the table, then a filled block
// is sent to a recorder that keeps the commands in order. The language tests pass a callback that
// accepts or refuses each candidate and notes its code, which makes the search order visible.
TEST(SecondLevelParams, TypesNumbersAndRanges)
{
    // Each row is one call with its expected result, 0 for accepted and -6 for refused. Rows in
    // pairs mark a limit: parameter 0 takes 3 but not 4. The type matters as well as the number: 5
    // is refused under type 0 and accepted under type 1, while 4 is the other way round.
    struct Case {
        int type;
        int number;
        std::int32_t value;
        std::int32_t result;
    } cases[] = {
        {0, 0, 3, 0},   {0, 0, 4, -6}, {0, 1, 1, 0},    {0, 1, 2, -6},      {0, 2, 0x60801, 0}, {0, 3, -1, -6},
        {0, 4, 1, 0},   {0, 13, 1, 0}, {0, 14, 999, 0}, {0, 15, -5, 0},     {0, 19, 3, 0},      {0, 5, 0, -6},
        {1, 5, 1, 0},   {1, 5, 2, -6}, {1, 6, 250, 0},  {1, 12, 100000, 0}, {1, 4, 0, -6},      {1, 13, 0, -6},
        {0, 16, 0, -6}, {2, 0, 0, -6}, {0, -1, 0, -6},  {0, 20, 0, -6},
    };
    for (const Case& c : cases) {
        // Names the failing row, for example "1/5=2", since all rows share one EXPECT line.
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.number) + "=" + std::to_string(c.value));
        EXPECT_EQ(checkParamSet(c.type, c.number, c.value), c.result);
    }
    EXPECT_EQ(checkParamRead(0, 15), 0);
    EXPECT_EQ(checkParamRead(0, 19), -6);  // the filter switch is set, not read
    EXPECT_EQ(checkParamRead(1, 12), 0);
    // The annotation is the parameter's code followed by the value in decimal; a parameter without
    // a code gives an empty string.
    EXPECT_EQ(paramAnnotation(11, 120), "`vs120");
    EXPECT_EQ(paramAnnotation(0, 2), "`ts2");
    EXPECT_EQ(paramAnnotation(2, 1), "");
    EXPECT_EQ(paramAnnotation(4, 1), "");
}

// Records the command texts and flags it is given; refuses the command named `refuse`.
class CommandRecorder final : public RuleEngine {
public:
    std::vector<std::string> commands;
    // Starts at a value the test doesn't expect, so a missing setFlags call can't pass for a
    // correct one.
    std::uint32_t flags = 99;
    std::string refuse;

    int addCommand(const char* text) override
    {
        // Stored before the refusal is decided, so a refused command is the last entry in the
        // list.
        commands.emplace_back(text);
        return refuse == text ? 1 : 0;
    }
    void setFlags(std::uint32_t word) override { flags = word; }

    int query(std::uint32_t, void**) override { return 0; }
    std::uint32_t addRef() override { return 1; }
    // Never deletes, because the test keeps the recorder on the stack.
    std::uint32_t release() override { return 0; }
    int start() override { return 0; }
    int terminate() override { return 0; }
    int addText(const char*) override { return 0; }
    int getError(std::uintptr_t*, std::uintptr_t*) override { return 0; }
    int synthesize() override { return 0; }
    int readOutputText(char*, std::uint32_t, std::uint32_t*) override { return 0; }
    int readErrorText(char*, std::uint32_t, std::uint32_t*) override { return 0; }
    int pause(int) override { return 0; }
    int runStoredCommand() override { return 0; }
    int stop() override { return 0; }
    int isBusy() override { return 0; }
    int reserved() override { return 0; }
    int setOutputFile(const char*) override { return 0; }
    int setSampleCallback(SynthSampleCallback, void*) override { return 0; }
    void setLengthCallback(SynthValueCallback, void*) override {}
    void setWordCallback(HostWordCallback, void*) override {}
    void setMarkCallback(SynthValueCallback, void*) override {}
    void setPhonemeCallback(SynthValueCallback, void*) override {}
    void setParamCallback(HostParamCallback, void*) override {}
    int insertIndex(std::uint32_t) override { return 0; }
    int insertIndexAt(std::uint32_t, std::uint32_t) override { return 0; }
    int shutdown() override { return 0; }
    EngineDictionary* newDict() override { return nullptr; }
    EngineDictionary* getDict() override { return nullptr; }
    int setDict(EngineDictionary*) override { return 0; }
    int deleteDict(EngineDictionary*) override { return 0; }
    int loadDict(EngineDictionary*, std::int32_t, const char*) override { return 3; }
    int saveDict(EngineDictionary*, std::int32_t, const char*) override { return 3; }
    int updateDict(EngineDictionary*, std::int32_t, const char*, const char*) override { return 3; }
    int findFirst(EngineDictionary*, std::int32_t, const char**, const char**) override { return 3; }
    int findNext(EngineDictionary*, std::int32_t, const char**, const char**) override { return 3; }
    const char* lookup(EngineDictionary*, std::int32_t, const char*) override { return nullptr; }
    void setValueCallback(HostValueCallback, void*) override {}
    void setIndexCallback(HostIndexCallback, void*) override {}
};

TEST(SynthParams, SendAllInParameterOrderThenThePronunciationSwitch)
{
    SynthParams block;
    block.set(0, 2);
    block.set(4, 1);
    block.set(11, 120);
    block.set(14, 7);  // no code: nothing sent
    block.setLanguage(makeLanguageRecord(0x60801));
    EXPECT_EQ(block.language().code, 0x60801u);
    CommandRecorder engine;
    EXPECT_EQ(block.sendAll(&engine), 0);
    EXPECT_EQ(engine.flags, 1u);
    // Parameters that were never set are sent too, with 0. Twelve single annotations come in
    // parameter order, and the thirteenth command holds the two pronunciation codes together.
    // Parameters 4 and 14 were set but add no command.
    EXPECT_EQ(engine.commands,
              (std::vector<std::string>{"`ts2", "`ty0", "`da0", "`vg0", "`vh0", "`vb0", "`vf0", "`vr0", "`vy0",
                                        "`vs120", "`vv0", "`pp0", "`espr0 `esp1"}));
    block.setFilter(3);
    // The recorder only appends, so it is emptied before each new sendAll.
    engine.commands.clear();
    // This is the sixth command, so the six later ones and the pronunciation pair are not sent.
    engine.refuse = "`vb0";
    EXPECT_EQ(block.sendAll(&engine), -1);  // stops at the refused command
    EXPECT_EQ(engine.commands.back(), "`vb0");
    engine.refuse.clear();
    engine.commands.clear();
    EXPECT_EQ(block.sendAll(&engine), 0);
    // Filter value 3 turns both codes of the pair round, from "`espr0 `esp1" to "`espr1 `esp0".
    EXPECT_EQ(engine.commands.back(), "`espr1 `esp0");
    EXPECT_EQ(block.sendAll(nullptr), -1);
}

}  // namespace

namespace {

TEST(InitialLanguage, ExplicitCodeIsFinalAndSectionsAreTriedInOrder)
{
    SynthParams block;
    ConfigReader builtin;
    std::vector<std::uint32_t> tried;
    // Notes each candidate and refuses it, so the search runs to its end and tried holds the full
    // order.
    auto refuseAll = [&](const LanguageRecord& r) {
        tried.push_back(r.code);
        return std::int32_t{-14};
    };
    EXPECT_EQ(chooseInitialLanguage(block, builtin, refuseAll, 0x60800), -14);
    EXPECT_EQ(tried, (std::vector<std::uint32_t>{0x60800}));  // never replaced by another
    // The block keeps the explicit code even though it was refused.
    EXPECT_EQ(block.language().code, 0x60800u);

    // Code 0: the section that sorts first as text, then the others in numeric order above 0.0 below 10.0.
    static const char text[] =
        "[6.1]\nA=1\n\n[10.0]\nA=1\n\n[2.1]\nA=1\n\n[LanguageIndependent]\nA=1\n\n[2.0]\nA=1\n\xFF";
    ConfigReader config(text, sizeof text);
    tried.clear();
    EXPECT_EQ(chooseInitialLanguage(block, config, refuseAll, 0), -14);
    // A section "major.minor" becomes major times 0x10000 plus minor, so 10.0 is 0xA0000 and 2.1
    // is 0x20001. As text "10.0" sorts before "2.0", so it comes first and isn't tried again; then
    // follow 2.0, 2.1 and 6.1, whatever their order in the file. LanguageIndependent names no
    // language and is skipped.
    EXPECT_EQ(tried, (std::vector<std::uint32_t>{0xA0000, 0x20000, 0x20001, 0x60001}));
    tried.clear();
    auto acceptSecond = [&](const LanguageRecord& r) {
        tried.push_back(r.code);
        // 10.0 and 2.0 are refused with -15, then 2.1 is accepted, and the search returns 0 with
        // that language in the block.
        return std::int32_t{r.code == 0x20001 ? 0 : -15};
    };
    EXPECT_EQ(chooseInitialLanguage(block, config, acceptSecond, 0), 0);
    EXPECT_EQ(block.language().code, 0x20001u);
    EXPECT_EQ(std::string(block.language().text), "2.1");

    // The built-in text: 6.1 at once.
    EXPECT_EQ(chooseInitialLanguage(
                  block, builtin, [](const LanguageRecord&) { return std::int32_t{0}; }, 0),
              0);
    // The callback accepts anything, so this is the first candidate from the built-in text.
    EXPECT_EQ(block.language().code, 0x60001u);
    ConfigReader empty(nullptr, 0);
    EXPECT_EQ(chooseInitialLanguage(block, empty, refuseAll, 0), -14);
    // Without a callback the result is -2, which differs from both refusal codes used above.
    EXPECT_EQ(chooseInitialLanguage(block, builtin, nullptr, 0), -2);
}

}  // namespace
