// Translation grammars with the real grammar compiler: a phrase whose words come from a grammar and from an
// external list is translated into its annotation; loading, unloading and the data lock.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "ce_testing/temp_env.h"
#include "grammar/kx.h"
#include "recognizer/esr_vmgr.h"
#include "speech/app_speech_services.h"

namespace {

constexpr char kGrammar[] = "EXTERN <names>.\n"
                            "<<command>> = (call | phone) {<names>} -> command:call name:{1}\n"
                            "            | what time is it -> command:time .\n";

class Translation : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("grammar/command.bnf", kGrammar);
        const std::string source = dir.path() + "/grammar/command.bnf";
        const std::string out = dir.path() + "/data";
        dir.write("data/.keep", "");
        CompileParameter parameters[] = {
            {"bnfFile", reinterpret_cast<uintptr_t>(source.c_str())},
            {"fsgDirectory", reinterpret_cast<uintptr_t>(out.c_str())},
            {"trMode", 1},
        };
        ASSERT_EQ(KxCompileGrammar(3, parameters), 0);
    }
    // Words of a recognised phrase, each with the vocabulary the recogniser tagged it with.
    std::int32_t translate(std::uint32_t vocab, std::vector<std::pair<const char*, std::uint32_t>> words,
                           std::u16string* text)
    {
        std::vector<_ESRWordInfo> infos;
        for (auto& [word, id] : words) infos.push_back({word, 1, 0, nullptr, 0, id});
        char16_t* out = nullptr;
        std::int32_t rc = services.GetTranslation(vocab, infos.data(), static_cast<std::int32_t>(infos.size()),
                                                  kEStringSingleByte, &out);
        *text = out ? out : u"(none)";
        CAppSpeechServices::FreeMemory(out);
        return rc;
    }
    ce::test::TempDir dir;
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};
    CAppSpeechServices services;
};

const std::int32_t kCommandIds[] = {3, 4};
const std::int32_t kNameIds[] = {1000};

TEST_F(Translation, ListWordsCarryTheirListsName)
{
    ASSERT_EQ(services.LoadTranslationGrammar(u"command", u"\\data\\command.fst", kCommandIds, 2), 0);
    ASSERT_EQ(services.LoadTranslationGrammar(u"names", nullptr, kNameIds, 1), 0);
    std::u16string text;
    EXPECT_EQ(translate(3, {{"call", 0}, {"smith", 1000}}, &text), 0);
    EXPECT_EQ(text, u"command:call name:smith");
    EXPECT_EQ(translate(4, {{"what", 4}, {"time", 0}, {"is", 4}, {"it", 4}}, &text), 0);
    EXPECT_EQ(text, u"command:time");
    // Without the list's tag the extern does not match.
    EXPECT_EQ(translate(3, {{"call", 3}, {"smith", 3}}, &text), kAssNoTranslation);
    EXPECT_EQ(text, u"(none)");
}

TEST_F(Translation, LoadingIsOncePerNameAndUnloadingForgets)
{
    ASSERT_EQ(services.LoadTranslationGrammar(u"command", u"\\data\\command.fst", kCommandIds, 2), 0);
    // The same name again: nothing is loaded, even from a file that does not exist.
    EXPECT_EQ(services.LoadTranslationGrammar(u"command", u"\\data\\missing.fst", kCommandIds, 2), 0);
    EXPECT_EQ(services.LoadTranslationGrammar(u"other", u"\\data\\missing.fst", kCommandIds, 2), kAssGrammarLoad);
    EXPECT_EQ(services.UnloadTranslationGrammar(u"command"), 0);
    EXPECT_EQ(services.UnloadTranslationGrammar(u"command"), kAssNoGrammar);
    std::u16string text;
    EXPECT_EQ(translate(3, {{"call", 0}}, &text), kAssNoTranslationGrammar);
}

TEST_F(Translation, NoGrammarLeavesTheDataLockFree)
{
    std::u16string text;
    EXPECT_EQ(translate(9, {{"call", 0}}, &text), kAssNoTranslationGrammar);
    // Another thread can take the lock at once (a held lock would make it wait 10 s and fail).
    auto other =
        std::async(std::launch::async, [&] { return services.LoadTranslationGrammar(u"names", nullptr, kNameIds, 1); });
    EXPECT_EQ(other.get(), 0);
}

}  // namespace
