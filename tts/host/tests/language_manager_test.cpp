// The language manager over a recording text component (the romanizer's slots), escaping for the engine, the
// filter manager, and the engine table with real rule engines over the runtime's test program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tts/host/language_manager.h"

namespace {

// Records every slot call as text, e.g. "addText(hello,5,1)".
class RecordingComponent final : public LanguageComponent {
public:
    // The list is a function-local static, so the calls outlive the component that logged them;
    // the "release" entry is read after its object is gone. It also lasts from one test to the
    // next, which is why SetUp clears it.
    static std::vector<std::string>& log()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    static int made;

    // Logs first and deletes last, since no member may be touched after the delete. The object
    // must therefore come from new, as the factory below makes it.
    std::uint32_t release() override
    {
        log().push_back("release");
        delete this;
        return 0;
    }
    // Takes the text by its length and not up to a terminator: with length 8, "ni3 hao3 and more"
    // is logged and kept as "ni3 hao3". A second call before processSentence replaces the pending
    // text and does not add to it.
    int addText(const char* text, std::int32_t length, std::int32_t mode) override
    {
        log().push_back("addText(" + std::string(text, static_cast<std::size_t>(length)) + "," +
                        std::to_string(length) + "," + std::to_string(mode) + ")");
        pending = std::string(text, static_cast<std::size_t>(length));
        return 1;
    }
    int insertIndex() override
    {
        log().push_back("insertIndex");
        return 1;
    }
    // With nothing pending it returns 0 and leaves *out as it was. Otherwise it returns 2 and
    // points *out into the member output, which stays valid until a later call rewrites it or the
    // component is released.
    int processSentence(char** out, int processRemaining) override
    {
        log().push_back("processSentence(" + std::to_string(processRemaining) + ")");
        if (pending.empty()) return 0;
        output = pending + "\x91q\x92";  // curly quotes around a letter, as code page 1252 writes them
        pending.clear();
        *out = output.data();
        return 2;
    }
    int stop() override
    {
        log().push_back("stop");
        return 1;
    }
    int reset() override
    {
        log().push_back("reset");
        return 1;
    }
    // Narrows each UTF-16 unit to one byte, which is right only for units that fit in a char, such
    // as those of u"ab". The result lives in a member, so the next conversion overwrites it.
    int unicodeToMultibyte(const char16_t* text, char** out) override
    {
        log().push_back("unicodeToMultibyte");
        converted.clear();
        for (const char16_t* p = text; *p; ++p) converted += static_cast<char>(*p);
        *out = converted.data();
        return 0;
    }
    // Returns the previous value, as the real slot must for a change to be noticed. The mask keeps
    // the index inside the 16 entries, so options 2 and 18 would share entry 2.
    std::int32_t setOption(std::int32_t option, std::int32_t value) override
    {
        log().push_back("setOption(" + std::to_string(option) + "," + std::to_string(value) + ")");
        const std::int32_t old = options[option & 15];
        options[option & 15] = value;
        return old;
    }
    std::int32_t getOption(std::int32_t option) override { return options[option & 15]; }
    int insertText(const char* text, std::int32_t length) override
    {
        log().push_back("insertText(" + std::string(text, static_cast<std::size_t>(length)) + ")");
        return 1;
    }

    std::string pending;
    std::string output;
    std::string converted;
    std::int32_t options[16] = {};
};
int RecordingComponent::made = 0;

// Clears *out before looking at the operation, so a refused one leaves null behind. Operation 2
// makes a component, which its receiver ends with release().
int recordingFactory(int operation, LanguageComponent** out, std::uintptr_t, const char* folder)
{
    *out = nullptr;
    if (operation != 2) return 0;
    // A null and an empty folder both log as "none"; the path itself is left out so that the
    // expected logs do not depend on it.
    RecordingComponent::log().push_back(std::string("make ") + (folder && *folder ? "folder" : "none"));
    ++RecordingComponent::made;
    *out = new RecordingComponent;
    return 1;
}

// Copies what the manager sends to the engine and writes each reported change as
// "parameter:old->new", so that tests can compare whole lists.
struct Owner final : LanguageManagerOwner {
    void sendToEngine(const char* text, std::size_t length) override { sent.emplace_back(text, length); }
    void componentOptionChanged(std::int32_t parameter, std::int32_t oldValue, std::int32_t newValue) override
    {
        changes.push_back(std::to_string(parameter) + ":" + std::to_string(oldValue) + "->" + std::to_string(newValue));
    }
    std::vector<std::string> sent;
    std::vector<std::string> changes;
};

class LanguageManagerTest : public ::testing::Test {
protected:
    // The factory is set through a free function and outlasts any one manager. Some tests replace
    // it with null, so it is installed again before each test.
    void SetUp() override
    {
        setLanguageComponentFactory(recordingFactory);
        RecordingComponent::log().clear();
        RecordingComponent::made = 0;
    }
    void TearDown() override { setLanguageComponentFactory(nullptr); }
    Owner owner;
};

TEST_F(LanguageManagerTest, SelectionRefusesUnsupportedPairs)
{
    LanguageManager m(&owner);
    // A non-null marker that is not dereferenced: the null checks below prove that a refused
    // selection overwrites the caller's pointer.
    LanguageComponent* c = reinterpret_cast<LanguageComponent*>(1);
    EXPECT_EQ(m.selectLanguage(7, 0, &c), 0);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(m.selectLanguage(6, 2, &c), 0);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(RecordingComponent::made, 0);
    EXPECT_EQ(m.selectLanguage(6, 1, &c), 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(m.getComponent(6, 1), c);  // made once
    EXPECT_EQ(RecordingComponent::log().front(), "make folder");
    // Selecting another pair releases the first component.
    EXPECT_EQ(m.selectLanguage(8, 0, &c), 1);
    // The order matters here: the old component is released before the new one is made. Any
    // pointer to the first component is dead from then on.
    EXPECT_EQ(RecordingComponent::log(), (std::vector<std::string>{"make folder", "release", "make folder"}));
    // Without a factory no language has a component, and selecting one is no failure: its text goes to the
    // engine escaped.
    setLanguageComponentFactory(nullptr);
    // Here 0 comes with a null component, as for a refused pair, yet setParam accepts the same
    // language: 0x0A0000 carries 10 above its low 16 bits, and language() then gives 10.
    EXPECT_EQ(m.selectLanguage(10, 0, &c), 0);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(m.setParam(2, 0x0A0000), 0);
    EXPECT_EQ(m.language(), 10);
    EXPECT_EQ(m.current(), nullptr);
}

TEST_F(LanguageManagerTest, TextGoesToTheComponentUnchangedAndComesBackTranslated)
{
    LanguageManager m(&owner);
    EXPECT_EQ(m.setParam(2, 0x60801), 0);  // selects 6.1 and gives it option 2
    ASSERT_NE(m.current(), nullptr);
    EXPECT_EQ(m.language(), 6);
    EXPECT_EQ(m.dialect(), 1);
    // Giving the new component its option 2 is not reported, although the component held 0 for it
    // before.
    EXPECT_EQ(owner.changes, (std::vector<std::string>{}));
    const char text[] = "ni3 hao3 and more";
    EXPECT_EQ(m.addText(text, 8, 1), 1);  // length in bytes, passed as it is
    const char* out = nullptr;
    const std::size_t n = m.getOutput(&out, 1);
    EXPECT_EQ(std::string(out, n), "ni3 hao3'q'");
    // 395265 is 0x60801 in decimal, so the component gets the whole code and not just the
    // language. The argument of processSentence tells the two calls apart: 0 comes from the mode
    // change inside addText, 1 from getOutput(&out, 1).
    EXPECT_EQ(RecordingComponent::log(),
              (std::vector<std::string>{"make folder", "setOption(2,395265)",
                                        "processSentence(0)",  // the mode changed: earlier output first
                                        "addText(ni3 hao3,8,1)", "processSentence(1)"}));
    // Index points, pass-through text, stop and resume reach their slots.
    m.flush();
    m.passThrough("`vs50", 5);
    m.stop();
    m.resume();
    // Compares the last four entries, since the earlier ones were checked above. The slots are
    // named differently from the calls: flush arrives as insertIndex and resume as reset.
    const std::vector<std::string> tail(RecordingComponent::log().end() - 4, RecordingComponent::log().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"insertIndex", "insertText(`vs50)", "stop", "reset"}));
    // A parameter whose component option differs is reported to the worker.
    m.setParam(3, 1);
    // Option 3 of the recording component starts at 0, which gives "0->1". The list has this one
    // entry, so the earlier setParam(2) is still unreported.
    EXPECT_EQ(owner.changes, (std::vector<std::string>{"3:0->1"}));
}

TEST_F(LanguageManagerTest, WithoutAComponentTextIsEscapedForTheEngine)
{
    setLanguageComponentFactory(nullptr);
    LanguageManager m(&owner);
    char text[] = "a|b\nc \nd";
    m.addText(text, static_cast<std::int32_t>(std::strlen(text)), 0);
    const char* out = nullptr;
    const std::size_t n = m.getOutput(&out);
    // Traced: the bar gains a backslash, the newline between b and c becomes a blank, and the
    // newline after "c " disappears because a blank is already there.
    EXPECT_EQ(std::string(out, n), "a\\|b c d");
    EXPECT_EQ(m.getOutput(&out), 0u);  // taken once
    m.flush();
    // Without a component, flush sends its mark to the engine as text. The text before it was
    // already taken by getOutput, so nothing else is sent.
    EXPECT_EQ(owner.sent, (std::vector<std::string>{"`ui"}));
    // A change of text mode hands the pending output to the engine first.
    char first[] = "x^";
    m.addText(first, 2, 0);
    char second[] = "y";
    m.addText(second, 1, 1);
    // The literal stands for x, two backslashes and a caret. The text "y" is absent because it
    // belongs to the new mode and is still pending.
    EXPECT_EQ(owner.sent.back(), "x\\\\^");
}

TEST_F(LanguageManagerTest, EscapingCases)
{
    LanguageManager m(&owner);
    // The annotations flag decides whether backquote commands pass through; even when it is set,
    // `i1 and `ui are escaped. Expected texts are C++ literals, so four backslashes in the source
    // are two in the output.
    struct Case {
        const char* name;
        std::string text;
        bool annotations;
        std::string expected;
    } cases[] = {
        {"bar", "a|b", false, "a\\|b"},
        {"newline between letters", "a\nb", false, "a b"},
        {"newline after a blank", "a \nb", false, "a b"},
        {"newline first", "\nb", false, " b"},
        {"caret", "^", false, "\\\\^"},
        {"backslash", "\\n", false, "\\\\\\\\ n"},
        {"backslash before backquote", "\\`", false, "\\\\\\\\ \\\\`"},
        {"backquote without annotations", "`vs50", false, "\\\\`vs50"},
        {"annotation kept", "`vs50", true, "`vs50"},
        {"index annotation escaped", "`i1", true, "\\\\`i1"},
        {"ui escaped", "`ui", true, "\\\\`ui"},
        {"u alone kept", "`u", true, "`u"},
        {"quotes", "\x91hi\x92", false, "'hi'"},
        {"controls", "a\tb\x01", false, "a b "},
        // The per mille and trademark signs are read by the English sign table.
        {"per mille and trademark", "5\x89 a\x99", false, "5\x89 a\x99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case is const, so a copy supplies the writable buffer and the table stays unchanged.
        std::string copy = c.text;
        EXPECT_EQ(m.escapeForEngine(copy.data(), copy.size(), c.annotations), c.expected);
    }
}

TEST_F(LanguageManagerTest, RomanizeOnlyTextForm8)
{
    LanguageManager m(&owner);
    char* out = nullptr;
    // Three outcomes: another language gives -1, language 6 without form 8 gives 0 but no text,
    // and 0x60801 gives 0 with text. A caller must look at the pointer as well as the result.
    EXPECT_EQ(m.romanize(0x70801, u"ab", &out, 0), -1);
    EXPECT_EQ(m.romanize(0x60001, u"ab", &out, 0), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(m.romanize(0x60801, u"ab", &out, 0), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, "ab");
}

TEST(EngineTable, StaticEngineNames)
{
    for (LanguageDialectCode code : {0x60001u, 0x60101u, 0x60201u, 0x60801u}) {
        EXPECT_STREQ(staticEngineName(code), "Static Engine CHT") << std::hex << code;
    }
    // Each code differs from an accepted one in a single field: 0x60301 in the middle byte,
    // 0x60800 in the lowest, the last two in the language.
    for (LanguageDialectCode code : {0x60301u, 0x60800u, 0x70001u, 0x50001u}) {
        EXPECT_EQ(staticEngineName(code), nullptr) << std::hex << code;
    }
}

TEST(EngineTable, EnginesAreMadeStartedAndReleased)
{
    DialectTable table;
    StaticEngine* e = getStaticEngine(table, 0x60801);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->engine, nullptr);
    // The middle byte does not take part in the lookup: 0x60801 and 0x60001 share language 6 and
    // dialect 1, hence the same entry.
    EXPECT_EQ(getStaticEngine(table, 0x60001), e);  // one entry per language and dialect
    EXPECT_EQ(engineOf(table, 0x60801), e->engine);
    EXPECT_EQ(callbackFlagOf(table, 0x60801), 0x33Fu);
    EXPECT_EQ(e->engine->addText("hello"), 0);  // started
    EXPECT_EQ(getStaticEngine(table, 0x60800), nullptr);
    // A code without an engine still yields a flag value, so the flags do not tell whether an
    // engine exists.
    EXPECT_EQ(callbackFlagOf(table, 0x60800), 0x3Fu);
    releaseEngine(table, 0x60801);
    EXPECT_EQ(engineOf(table, 0x60801), nullptr);
}

// Reports success with an engine that is already running, so the failure shows up in the table's
// own start and not in the factory. A failed inner call is passed on before *out is used.
int failingEngineFactory(int operation, void** out, std::uintptr_t reserved, const char* folder)
{
    if (!ruleEngineFactory(operation, out, reserved, folder)) return 0;
    // A started engine refuses a second start: hand out one that is started already.
    static_cast<RuleEngine*>(*out)->start();
    return 1;
}

TEST(EngineTable, FailedStartLeavesTheEntryWithoutEngine)
{
    DialectTable table;
    StaticEngine* e = getStaticEngine(table, 0x60801, failingEngineFactory);
    // The entry exists although its engine does not, so a non-null entry is no proof of a usable
    // engine.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->engine, nullptr);
}

TEST(FilterManager, ConfiguredFiltersNeverLoad)
{
    FilterManager f;
    TextFilter* filter = reinterpret_cast<TextFilter*>(1);
    EXPECT_EQ(f.loadFilter(0x60801, 3, &filter), 0);  // the built-in text names no filter
    EXPECT_EQ(filter, nullptr);
    f.autoLoadFilter(makeLanguageRecord(0x60801));
    // With no filter loaded the highest index is -1, and apply and disableAll must still work on
    // the empty set.
    EXPECT_EQ(f.highestFilter(), -1);
    EXPECT_STREQ(f.apply("text"), "text");
    f.disableAll();
}

}  // namespace
