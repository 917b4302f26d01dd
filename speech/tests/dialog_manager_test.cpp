// The dialog manager over the recording double: start-up, state switching as a call log, listeners, and
// spoken replies from the test reply library (inserts, append, repeat, the reject rotation).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dialog_fixture.h"

namespace {

using speech::test::RecordingServices;
using speech::test::TestManager;
using Calls = std::vector<std::string>;

class Dialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp at once and the test body does not run, so services staying null
        // does no harm.
        if (!manager.library) GTEST_SKIP() << "the test reply library speechtestreplies.dll is not built";
        ASSERT_EQ(manager.start(), 0);
        speech::test::installTables(manager);
        services = manager.services();
        // Starting the manager and installing the tables may log calls of their own; clearing last
        // lets tests compare the whole log.
        services->clearCalls();
    }
    // The bytes handed to StartSpeaking last, without the terminator.
    std::string lastSpoken() const
    {
        // At least one reply must have been spoken. This suits single-byte replies alone: in
        // UTF-16 the loop would also strip the zero high byte of a last ASCII character.
        std::string s = services->spoken.back();
        while (!s.empty() && s.back() == '\0') s.pop_back();
        return s;
    }
    TestManager manager;
    // Points at the services made by start. A change of listening mode makes new ones, after which
    // the pointer must be fetched again.
    RecordingServices* services = nullptr;
};

TEST(DialogStart, FailedServicesAreDeletedWithTheirOwnCode)
{
    TestManager manager;
    // The caller gets kDlgServicesFailed, not the -23 passed in, and the manager is left without
    // services, so a later state switch is refused as well.
    EXPECT_EQ(manager.start(-23), kDlgServicesFailed);
    EXPECT_EQ(manager.GetSpeechServices(), nullptr);
    EXPECT_EQ(manager.SetCurState(100), kDlgNoServices);
}

TEST_F(Dialog, SwitchingStatesTouchesOnlyTheVocabulariesThatDiffer)
{
    EXPECT_EQ(manager.SetCurState(100), 0);
    // Each vocabulary is loaded before it is enabled, and the log keeps that order for all three.
    EXPECT_EQ(services->calls(),
              (Calls{"load programs (no file)", "enable 1001", "load global \\data\\global.fst", "enable 5",
                     "load calendar \\data\\calendar.fst", "enable 1"}));
    services->clearCalls();
    EXPECT_EQ(manager.SetCurState(200), 0);
    // States 100 and 200 share 1001 and 5, which stay untouched. The outgoing vocabulary is
    // disabled and unloaded before the incoming one is loaded and enabled.
    EXPECT_EQ(services->calls(), (Calls{"disable 1", "unload calendar", "load mail \\data\\mail.fst", "enable 6"}));
    EXPECT_EQ(manager.GetCurState()->GetID(), 200);
    EXPECT_EQ(manager.GetPrevState()->GetID(), 100);
    services->clearCalls();
    // -1 means the previous state, and the switch itself makes 200 the previous one. A second -1
    // therefore returns to 200 rather than going further back.
    EXPECT_EQ(manager.SetCurState(-1), 0);  // back and forth between the same two
    EXPECT_EQ(services->calls(), (Calls{"disable 6", "unload mail", "load calendar \\data\\calendar.fst", "enable 1"}));
    EXPECT_EQ(manager.SetCurState(-1), 0);
    EXPECT_EQ(manager.GetCurState()->GetID(), 200);
    services->clearCalls();
    EXPECT_EQ(manager.SetCurState(200), 0);  // already there
    // An id of 0 is accepted and leaves the state as it is, with no call to the services. An
    // unknown id, below, also keeps the state but reports an error.
    EXPECT_EQ(manager.SetCurState(0), 0);
    EXPECT_TRUE(services->calls().empty());
    EXPECT_EQ(manager.SetCurState(999), kDlgNoState);
    EXPECT_EQ(manager.GetCurState()->GetID(), 200);
}

TEST_F(Dialog, PreviousStateBeforeAnySwitchIsMissing)
{
    // With no earlier state to return to, -1 fails before any vocabulary is touched.
    EXPECT_EQ(manager.SetCurState(-1), kDlgNoState);
    EXPECT_TRUE(services->calls().empty());
}

TEST_F(Dialog, FailuresDoNotStopTheSwitchAndTheLastOneIsReturned)
{
    services->loadResult = kAssGrammarLoad;
    EXPECT_EQ(manager.SetCurState(300), kDlgGrammar);  // only the external list: "loaded" without a file
    // Loading still fails as well, but enabling comes after it, so its error is the last one and
    // the one returned.
    services->enableResult = kAssVocabEnable;
    EXPECT_EQ(manager.SetCurState(100), kDlgEnable);
    EXPECT_EQ(manager.GetCurState()->GetID(), 100);
    // The log covers both switches: two steps for 300, then four for 100, whose list 1001 is
    // already there.
    EXPECT_EQ(services->calls().size(), 6u);  // every step still ran
}

TEST_F(Dialog, GrammarPathIsCutToTheBuffer)
{
    std::u16string longPath(255, u'p');
    // The data path has 256 characters and "\global.fst" adds 11. That makes 267, more than the
    // 259 that fit beside the terminator in a 260-character buffer.
    services->setDataPath((u"\\" + longPath).c_str());
    // Going through state 300 first gets the shared external list out of the way, so the global
    // grammar is the first call logged for state 100.
    ASSERT_EQ(manager.SetCurState(300), 0);
    services->clearCalls();
    ASSERT_EQ(manager.SetCurState(100), 0);
    const std::string load = services->calls()[0];
    ASSERT_EQ(load.rfind("load global ", 0), 0u);
    EXPECT_EQ(load.size() - std::string("load global ").size(), 259u);
}

// Overrides no handler, so events delivered to it are dropped. The table tests need nothing but
// distinct addresses.
struct Quiet : CDialogEventAdapter {};

TEST_F(Dialog, ListenerTableHoldsTenAndRemovalFreesASlot)
{
    Quiet listeners[11];
    for (int i = 0; i < 10; ++i) ASSERT_EQ(manager.AddEventListener(&listeners[i]), 0);
    EXPECT_EQ(manager.AddEventListener(&listeners[10]), kDlgListenersFull);
    // The table is full at this point, yet null is reported as kDlgNoListener: the null check wins
    // over the full table.
    EXPECT_EQ(manager.AddEventListener(nullptr), kDlgNoListener);
    EXPECT_EQ(manager.RemoveEventListener(&listeners[10]), kDlgNoListener);
    EXPECT_EQ(manager.RemoveEventListener(&listeners[3]), 0);
    EXPECT_EQ(manager.AddEventListener(&listeners[10]), 0);
    for (int i = 0; i < 11; ++i) {
        // Listener 3 is already gone and listener 10 has its place. The others must be removed
        // because they are locals, and the manager outlives them.
        if (i == 3) continue;
        EXPECT_EQ(manager.RemoveEventListener(&listeners[i]), 0);
    }
}

TEST_F(Dialog, RepliesPutInsertsInPlaceOfTheirMarks)
{
    struct Case {
        const char* name;
        std::int32_t id;
        std::vector<const char16_t*> inserts;
        std::string expected;
    } cases[] = {
        {"both inserts", 10, {u"Smith", u"work"}, "Call Smith at work."},
        {"second missing", 10, {u"Smith"}, "Call Smith at ."},
        {"all inserts empty", 10, {u"", u""}, "Call  at ."},
        {"one insert used twice", 11, {u"A"}, "A and A"},
        {"mark with 0, a letter or nothing", 12, {u"X"}, "abxc"},
        {"third insert, blank after a mark", 15, {u"A", nullptr, u"C"}, "C then A."},
        {"no inserts keeps the text", 13, {}, "Hello."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Inserts a case does not give stay null. A null and an empty insert have the same effect:
        // the mark disappears and the text around it stays. A case may list at most six.
        const char16_t* i[6] = {};
        for (std::size_t k = 0; k < c.inserts.size(); ++k) i[k] = c.inserts[k];
        ASSERT_EQ(manager.Speak(c.id, i[0], i[1], i[2], i[3], i[4], i[5]), 0);
        EXPECT_EQ(lastSpoken(), c.expected);
        // "Call Smith at work." has 19 characters, so 20 bytes are handed over.
        EXPECT_EQ(services->spoken.back().size(), c.expected.size() + 1);  // length with the terminator
        EXPECT_EQ(manager.GetReplyLength(), c.expected.size() + 1);
    }
    EXPECT_EQ(manager.HasReplied(), 1);
}

TEST_F(Dialog, RepeatSpeaksThePendingReplyAgain)
{
    // -1 asks for the pending reply again. Having none is not an error, so callers cannot tell
    // from the result whether something was said.
    EXPECT_EQ(manager.Speak(-1), 0);  // nothing pending: nothing said
    EXPECT_TRUE(services->spoken.empty());
    ASSERT_EQ(manager.Speak(10, u"Smith", u"work"), 0);
    ASSERT_EQ(manager.Speak(-1), 0);
    ASSERT_EQ(services->spoken.size(), 2u);
    EXPECT_EQ(services->spoken[0], services->spoken[1]);
    EXPECT_EQ(services->calls(), (Calls{"speak 20", "speak 20"}));
    // Repeating does not use the reply up: it can be spoken any number of times, with or without
    // waiting.
    ASSERT_EQ(manager.SpeakAndWait(-1), 0);
    EXPECT_EQ(services->calls().back(), "speak and wait 20");
}

TEST_F(Dialog, MissingReplyLeavesNothingPending)
{
    ASSERT_EQ(manager.Speak(13), 0);
    // A failed Speak also discards the "Hello." that was pending, so the -1 below succeeds without
    // speaking and the count stays at 1.
    EXPECT_EQ(manager.Speak(99, u"x"), kDlgNoString);
    EXPECT_EQ(manager.GetReplyText(), nullptr);
    EXPECT_EQ(manager.Speak(-1), 0);
    EXPECT_EQ(services->spoken.size(), 1u);
}

TEST_F(Dialog, AppendJoinsRepliesAndRestoresOnFailure)
{
    // Builds the pending reply without speaking it, which gives the appends something to extend.
    ASSERT_EQ(manager.BuildTtsString(13, 0, nullptr), 0);
    ASSERT_EQ(manager.AppendTtsString(14), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(manager.GetReplyText())), "Hello.Status");
    // The first terminator is dropped at the join: 6 characters, 6 more and one terminator give
    // the length of 13.
    EXPECT_EQ(manager.GetReplyLength(), 13u);
    // Unlike a failed Speak, a failed append keeps the earlier reply, both text and length.
    EXPECT_EQ(manager.AppendTtsString(99), kDlgNoString);
    EXPECT_EQ(std::string(static_cast<const char*>(manager.GetReplyText())), "Hello.Status");
    EXPECT_EQ(manager.GetReplyLength(), 13u);
    ASSERT_EQ(manager.AppendTtsString(10, u"Jo", u"home"), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(manager.GetReplyText())), "Hello.StatusCall Jo at home.");
    manager.ClearTtsString();
    ASSERT_EQ(manager.AppendTtsString(13), 0);  // onto nothing: the new reply alone
    EXPECT_EQ(manager.GetReplyLength(), 7u);
}

TEST_F(Dialog, InsertsMustMatchTheReplyStringType)
{
    // An en_us engine takes single-byte inserts: a UTF-16 reply cannot hold them.
    EXPECT_EQ(manager.Speak(20, u"Smith"), kDlgStringType);
    EXPECT_TRUE(services->spoken.empty());
    // The locale decides which inserts are accepted: the same reply that was refused above is
    // built once the services report zh_tw.
    services->setLocale(u"zh_tw");
    ASSERT_EQ(manager.Speak(20, u"Smith", u"work"), 0);
    // 19 characters and a terminator make 20 units or 40 bytes. The length is spelled out because
    // the zero high bytes would end a plain C string early.
    EXPECT_EQ(services->spoken.back(), std::string(reinterpret_cast<const char*>(u"Call Smith at work."), 40));
    EXPECT_EQ(manager.GetReplyKind(), 1);
}

// The bytes of a UTF-16 text with its terminator.
std::string utf16Bytes(std::u16string_view text)
{
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return bytes.append(2, '\0');
}

// In en_us a reply is single-byte while its inserts fit the code page; an insert the code page lacks (a Chinese
// name, a Cyrillic subject) makes the reply UTF-16, handed over whole instead of as question marks.
TEST_F(Dialog, InsertsTheCodePageLacksKeepTheReplyWhole)
{
    // The accented letter exists in the code page as the single byte F3, so the reply stays
    // single-byte.
    ASSERT_EQ(manager.Speak(10, u"J\u00f3nes", u"work"), 0);
    EXPECT_EQ(lastSpoken(), "Call J\xf3nes at work.");
    EXPECT_EQ(manager.GetReplyKind(), 0);

    struct Case {
        const char* name;
        const char16_t* first;
        const char16_t* second;
        std::u16string expected;
    } cases[] = {
        {"Chinese name", u"\u738b\u5c0f\u660e", u"work", u"Call \u738b\u5c0f\u660e at work."},
        {"the text of the reply widened too", u"J\u00f3nes", u"\u0434\u043e\u043c",
         u"Call J\u00f3nes at \u0434\u043e\u043c."},
        {"second insert missing", u"\u738b", nullptr, u"Call \u738b at ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services->clearCalls();
        ASSERT_EQ(manager.Speak(10, c.first, c.second), 0);
        // Raw bytes are compared here, as lastSpoken would strip zero bytes that belong to the
        // text.
        EXPECT_EQ(services->spoken.back(), utf16Bytes(c.expected));
        EXPECT_EQ(manager.GetReplyKind(), 1);
        EXPECT_EQ(manager.GetReplyLength(), (c.expected.size() + 1) * 2);
        EXPECT_EQ(services->calls(), (Calls{"speak utf-16 " + std::to_string((c.expected.size() + 1) * 2)}));
    }
    // "Repeat that" speaks the UTF-16 reply again the same way.
    ASSERT_EQ(manager.SpeakAndWait(-1), 0);
    // The last case left "Call", one Chinese character and "at ." pending: 11 characters and a
    // terminator, 24 bytes.
    EXPECT_EQ(services->calls().back(), "speak utf-16 and wait 24");
}

// Appending joins a single-byte and a UTF-16 reply, in either order, in UTF-16.
TEST_F(Dialog, AppendJoinsSingleByteAndUtf16RepliesInUtf16)
{
    ASSERT_EQ(manager.BuildTtsString(13, 0, nullptr), 0);
    // The insert forces UTF-16, so the pending "Hello." is widened to match. The single-byte reply
    // appended next is widened in its turn.
    ASSERT_EQ(manager.AppendTtsString(10, u"\u738b\u5c0f\u660e", u"home"), 0);
    ASSERT_EQ(manager.AppendTtsString(14), 0);
    const std::u16string expected = u"Hello.Call \u738b\u5c0f\u660e at home.Status";
    EXPECT_EQ(manager.GetReplyKind(), 1);
    // 6, 17 and 6 characters with one terminator make 30 units, 60 bytes. A wrong length must stop
    // the test, because the next check reads that many bytes.
    ASSERT_EQ(manager.GetReplyLength(), (expected.size() + 1) * 2);
    EXPECT_EQ(std::string(static_cast<const char*>(manager.GetReplyText()), manager.GetReplyLength()),
              utf16Bytes(expected));
}

TEST_F(Dialog, RejectionsRotateThroughTheirResponses)
{
    static const std::int32_t kIds[] = {2, 1, 0};
    manager.SetRejectResponses(kIds, 3, 2);
    // Leaves a real reply pending, so the end of the test can show that ten rejections did not
    // replace it.
    ASSERT_EQ(manager.Speak(13), 0);
    const std::vector<std::string> texts = {"Sorry, say that again.", "Please repeat.", "I did not understand."};
    std::vector<std::string> said;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(manager.ProcessRejectedPhrase(nullptr), 0);
        said.push_back(lastSpoken());
    }
    // These are positions in texts, not reply ids. The pattern 0, 0, 0, 2, 1, 1 takes six
    // rejections; ten are made to show it starting over.
    const std::vector<int> expected = {0, 0, 0, 2, 1, 1, 0, 0, 0, 2};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(said[i], texts[static_cast<std::size_t>(expected[i])]) << i;
    // The pending reply is not touched: "repeat that" still repeats the real reply.
    ASSERT_EQ(manager.Speak(-1), 0);
    EXPECT_EQ(lastSpoken(), "Hello.");
}

TEST_F(Dialog, WithoutRejectResponsesARejectionSaysNothing)
{
    // With no responses set, a rejection still succeeds, so silence is not reported as a failure.
    EXPECT_EQ(manager.ProcessRejectedPhrase(u"mumble"), 0);
    EXPECT_TRUE(services->spoken.empty());
}

TEST_F(Dialog, ListeningModeChangeMakesNewServices)
{
    ASSERT_EQ(manager.servicesMade, 1);
    EXPECT_EQ(manager.SetListeningMode(0), 0);  // already mode 0
    EXPECT_EQ(manager.servicesMade, 1);
    EXPECT_EQ(manager.SetListeningMode(2), 0);
    EXPECT_EQ(manager.servicesMade, 2);
    // The fixture's pointer was taken from the first services, so the current ones are fetched
    // here.
    RecordingServices* fresh = manager.services();
    EXPECT_EQ(fresh->calls(), Calls{"initialize mode 2"});
    std::uint32_t length = CAppSpeechServices::kPathChars;
    char16_t path[CAppSpeechServices::kPathChars];
    fresh->GetDataPath(path, &length);
    // The data path is carried over to the new services; without that, grammar files would no
    // longer be found after a mode change.
    EXPECT_EQ(std::u16string(path), u"\\data");
}

}  // namespace
