// Translation grammars with the real grammar compiler: a phrase whose words come from a grammar and from an
// external list is translated into its annotation; loading, unloading and the data lock; a Mandarin phrase through
// a grammar compiled in code page 950.
#include <gtest/gtest.h>
#include <iconv.h>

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

// A zh_tw command grammar as the application builds it: UTF-8 source converted to Big5, compiled in code page 950.
// The recogniser hands the words over in UTF-16; the services narrow them to the system code page, which under
// CE_LOCALE zh_tw is 950, so they match the grammar's words, and the annotation comes back as UTF-16.
constexpr char kMandarinGrammar[] = "EXTERN <names>.\n"
                                    "<<command>> = 打 電話 給 {<names>} -> command:call name:{1}\n"
                                    "            | 明天 有 什麼 約會 -> command:getdatelist 日期:明天 .\n";

std::string toBig5(const std::string& utf8)
{
    iconv_t cd = iconv_open("BIG5", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    std::size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) return {};
    out.resize(out.size() - outLeft);
    return out;
}

class MandarinTranslation : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string big5 = toBig5(kMandarinGrammar);
        ASSERT_FALSE(big5.empty());
        dir.write("grammar/command.bnf", big5);
        dir.write("data/.keep", "");
        ASSERT_EQ(compile("grammar/command.bnf", 950), 0);
        // What the services' start-up does for the locale: the compiler reads grammars in its code page.
        KxSetlang("zh_tw");
    }
    // The compiler's code page is process-wide: put back the single-byte default for later tests.
    void TearDown() override
    {
        dir.write("grammar/reset.bnf", "<<reset>> = reset .\n");
        compile("grammar/reset.bnf", 1252);
    }
    int compile(const char* source, int codePage)
    {
        const std::string file = dir.path() + "/" + source;
        const std::string out = dir.path() + "/data";
        CompileParameter parameters[] = {
            {"bnfFile", reinterpret_cast<uintptr_t>(file.c_str())},
            {"fsgDirectory", reinterpret_cast<uintptr_t>(out.c_str())},
            {"trMode", 1},
            {"codePage", static_cast<uintptr_t>(codePage)},
        };
        return KxCompileGrammar(4, parameters);
    }
    std::int32_t translate(std::uint32_t vocab, std::vector<std::pair<const char16_t*, std::uint32_t>> words,
                           std::u16string* text)
    {
        std::vector<_ESRWordInfo> infos;
        for (auto& [word, id] : words) infos.push_back({word, 1, 0, nullptr, 0, id});
        char16_t* out = nullptr;
        std::int32_t rc =
            services.GetTranslation(vocab, infos.data(), static_cast<std::int32_t>(infos.size()), kEStringUtf16, &out);
        *text = out ? out : u"(none)";
        CAppSpeechServices::FreeMemory(out);
        return rc;
    }
    ce::test::TempDir dir;
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};
    ce::test::ScopedEnv locale{"CE_LOCALE", "zh_tw"};
    CAppSpeechServices services;
};

TEST_F(MandarinTranslation, WordsInUtf16MatchTheBig5Grammar)
{
    ASSERT_EQ(services.LoadTranslationGrammar(u"command", u"\\data\\command.fst", kCommandIds, 2), 0);
    ASSERT_EQ(services.LoadTranslationGrammar(u"names", nullptr, kNameIds, 1), 0);
    std::u16string text;
    EXPECT_EQ(translate(3, {{u"打", 3}, {u"電話", 3}, {u"給", 3}, {u"王小明", 1000}}, &text), 0);
    EXPECT_EQ(text, u"command:call name:王小明");
    EXPECT_EQ(translate(4, {{u"明天", 4}, {u"有", 4}, {u"什麼", 4}, {u"約會", 4}}, &text), 0);
    EXPECT_EQ(text, u"command:getdatelist 日期:明天");
    // A simplified form the grammar does not hold narrows to '?' and matches nothing.
    EXPECT_EQ(translate(3, {{u"打", 3}, {u"电话", 3}, {u"给", 3}, {u"王小明", 1000}}, &text), kAssNoTranslation);
}

}  // namespace
