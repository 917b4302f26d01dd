// Dialog states: the vocabulary list parse, the entry-command test, and the event adapter's dispatch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "speech/dialog_events.h"
#include "speech/dialog_state.h"

namespace {

std::vector<std::int32_t> ids(const CDialogState& state)
{
    const std::int32_t* array = nullptr;
    std::int32_t count = state.GetVocabArray(&array);
    // A state without vocabularies gives a count of 0, and the range is then empty even if array
    // is still null.
    return std::vector<std::int32_t>(array, array + count);
}

TEST(DialogState, ParsesVocabularyIds)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {"nine in text order", "1001 5 1000 2 3 4 10 11 12", {1001, 5, 1000, 2, 3, 4, 10, 11, 12}},
        {"runs of blanks", "  7   8 ", {7, 8}},
        {"empty", "", {}},
        {"no text", nullptr, {}},
        {"a letter ends the list", "1 x 2", {1}},
        {"a number glued to a letter", "3 4y 5", {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsing stops at the first character that is neither digit nor blank, but a number read
        // up to it counts: "3 4y 5" gives 3 and 4, and the 5 is lost. Null text acts as an empty
        // list.
        CDialogState state(200, c.text, 7);
        EXPECT_EQ(ids(state), c.expected);
        EXPECT_EQ(state.GetNumVocabs(), static_cast<std::int32_t>(c.expected.size()));
        EXPECT_EQ(state.GetEntryCmdsID(), 7);
        if (c.text) {
            EXPECT_STREQ(state.GetVocabString(), c.text);
        }
    }
    CDialogState state(100, "1001 5 1000 2 3 4 10 11 12");
    EXPECT_EQ(state.ContainsVocab(1000), 1);
    EXPECT_EQ(state.ContainsVocab(6), 0);
    CDialogState off(-100);
    EXPECT_EQ(off.GetNumVocabs(), 0);
    // An empty list must not match id 0, as it could if unused entries were compared.
    EXPECT_EQ(off.ContainsVocab(0), 0);
    EXPECT_EQ(off.GetEntryCmdsID(), -1);
}

class EntryCommands : public ::testing::Test {
protected:
    // Returns the test's result and leaves the buffer's text in `out`.
    std::int32_t test(const char16_t* command, std::uint32_t bytes = sizeof buffer)
    {
        std::memset(buffer, 0, sizeof buffer);
        std::u16string c(command);
        std::memcpy(buffer, c.c_str(), (c.size() + 1) * 2);
        std::int32_t rc = state.IsEntryCmd(bytes, buffer);
        out = buffer;
        return rc;
    }
    CDialogState state{300, "1 2", 40};
    char16_t buffer[300];
    std::u16string out;
};

TEST_F(EntryCommands, MatchesWholeNamesAndGivesTheFirstName)
{
    // A % ends each name. Whichever name matches, the buffer is overwritten with the first one,
    // here "Alpha".
    state.SetEntryCmds(u"Alpha%Beta%Notes%");
    EXPECT_EQ(test(u"Beta"), 1);
    EXPECT_EQ(out, u"Alpha");
    EXPECT_EQ(test(u"Alpha"), 1);
    EXPECT_EQ(out, u"Alpha");
    EXPECT_EQ(test(u"Gamma"), 0);
    EXPECT_EQ(out, u"Gamma");  // untouched
    // The tail of a listed name is not a name of its own.
    EXPECT_EQ(test(u"eta"), 0);
    EXPECT_EQ(test(u"otes"), 0);
    // The separator is not part of a name, so text spanning two neighbouring names does not match
    // either.
    EXPECT_EQ(test(u"Beta%Notes"), 0);
    EXPECT_EQ(test(u""), 0);
}

TEST_F(EntryCommands, WithoutEntryCommandsNothingMatches) { EXPECT_EQ(test(u"Alpha"), 0); }

TEST_F(EntryCommands, FirstNameIsCutToTheBuffer)
{
    std::u16string longName(300, u'n');
    state.SetEntryCmds((longName + u"%Short%").c_str());
    char16_t big[300];
    std::memcpy(big, u"Short", 12);
    // 520 bytes are 260 units: 259 letters and the terminator. The array is larger, so writing
    // past the stated size would show in the checks below.
    EXPECT_EQ(state.IsEntryCmd(520, big), 1);
    EXPECT_EQ(std::u16string(big).size(), 259u);
    EXPECT_EQ(big[259], 0);
    // 10 bytes leave room for 4 letters and the terminator. The size limits what is written back;
    // the longer command is still matched whole.
    EXPECT_EQ(test(u"Short", 10), 1);
    EXPECT_EQ(out, u"nnnn");
}

// An adapter that notes which handler ran with which words.
struct Noting : CDialogEventAdapter {
    void SpeechStateChangeOccurred(CDialogManager*, std::int32_t state, std::int32_t second) override
    {
        log += "state " + std::to_string(state) + " " + std::to_string(second) + ";";
    }
    void TraceMessage(CDialogManager*, std::int32_t level, const char16_t* text) override
    {
        log += "trace " + std::to_string(level) + ";";
        // Stores the pointer, not a copy, so the text has to outlive the listener's use of it. The
        // literal in the test below does.
        traceText = text;
    }
    std::string log;
    const char16_t* traceText = nullptr;
};

TEST(DialogEventAdapter, DispatchesByKindAndDropsOthers)
{
    Noting listener;
    CDialogSpeechStateChangeEvent state(nullptr, 12, 1);
    CDialogTraceMessageEvent trace(nullptr, 3, u"hello");
    CDialogVocabChangeEvent vocab(nullptr, 5, 1);  // not overridden: dropped
    CDialogFvtChangeEvent fvt(nullptr, 1, 0);
    // The events have different types, so the list holds base pointers and the adapter must pick
    // the handler from the event's kind.
    for (CDialogEvent* e : std::initializer_list<CDialogEvent*>{&state, &trace, &vocab, &fvt}) {
        listener.DialogEventOccurred(e);
    }
    CDialogEvent unknown(nullptr, 5);
    CDialogEvent zero(nullptr, 0);
    listener.DialogEventOccurred(&unknown);
    listener.DialogEventOccurred(&zero);
    // A null event is ignored, like the two unknown kinds before it.
    listener.DialogEventOccurred(nullptr);
    // The log shows that the two overridden handlers ran once each, in order, and that nothing
    // else left a mark.
    EXPECT_EQ(listener.log, "state 12 1;trace 3;");
    EXPECT_EQ(std::u16string(listener.traceText), u"hello");
}

}  // namespace
