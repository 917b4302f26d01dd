// Token text: field texts, escaping, token names with quotes and escapes, bad-name reports and re-entry,
// printing, value parsing and text written as tokens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/runtime_fixture.h"
#include "tts/runtime/logical_file.h"
#include "tts/runtime/token_text.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

// Input and output run through edit buffers in memory: a test binds one under a logical file, lets
// the runtime read or print, then compares the buffer's text. The fixture owns the buffers, so a
// test uses the returned pointers without freeing them.
class TokenTextTest : public RuntimeTest {
protected:
    // The base teardown goes first because logical files may still be bound to these buffers.
    // Freeing them earlier would leave those bindings pointing at released memory while the
    // runtime is taken down.
    void TearDown() override
    {
        RuntimeTest::TearDown();
        for (EditBuffer* b : buffers) editBufferFree(b);
    }
    EditBuffer* buffer(const char* text)
    {
        EditBuffer* b = editBufferCreate(0);
        editBufferPutString(b, text, 1);
        buffers.push_back(b);
        return b;
    }
    // Logical file "cmdfile" reading `text` from an input of the given name.
    int input(const char* text, const char* name = "text")
    {
        const int n = lfileFind(state, "cmdfile");
        // The checks are EXPECT rather than ASSERT because a fatal assertion returns without a
        // value, which a function returning int does not allow. The binding's last argument is 0
        // for this input and 1 for the output captures.
        EXPECT_EQ(lfileBind(state, n, name, &rtTextBufferDevice, buffer(text), 0), 1);
        EXPECT_EQ(lfileOpen(state, "cmdfile", 0), 1);
        return n;
    }
    // What the program output receives (pgmout keeps its null binding beside this one).
    EditBuffer* captureProgramOutput()
    {
        EditBuffer* out = buffer("");
        EXPECT_EQ(lfileBind(state, lfileFind(state, "pgmout"), "capture", &rtTextBufferDevice, out, 1), 1);
        return out;
    }
    std::vector<EditBuffer*> buffers;
};

// Temporarily gives a stream's field other value names.
struct FieldNamesGuard {
    // The stream table is changed in place and then points into this object, so the guard must
    // stay where it was built until its scope ends. The field number f must be below both 4 and
    // the stream's field count, or the new names land outside the copied descriptors.
    FieldNamesGuard(std::uint32_t s, std::uint32_t f, const ValueNameTable* names, std::uint16_t count) : stream(s)
    {
        saved = ruleStreamTable[s].fields;
        for (std::uint32_t i = 0; i < ruleStreamTable[s].fieldCount && i < 4; ++i) copy[i] = saved[i];
        copy[f].valueNames = names;
        copy[f].valueCount = count;
        ruleStreamTable[s].fields = copy;
    }
    // Puts the saved pointer back, so later tests see the usual names even when a fatal assertion
    // leaves the test early.
    ~FieldNamesGuard() { ruleStreamTable[stream].fields = saved; }
    std::uint32_t stream;
    const FieldDescriptor* saved;
    FieldDescriptor copy[4];
};

TEST_F(TokenTextTest, FieldTexts)
{
    // A value is an index into this table: 0 is the undefined name, 1 a single blank and 2
    // "suffix". The table is static because the stream table refers to it while the guard lives.
    static const ValueNameTable kMorphWithUndefined[] = {"undefined", " ", "suffix"};
    FieldNamesGuard guard(kMorph, 1, kMorphWithUndefined, 3);
    std::vector<SyncMark*> m = build(kMorph, {1});
    TokenNode* t = asToken(markForward(begin(), kMorph));
    rtTokenData(t)[1] = 0;  // type "undefined"
    char text[kFieldTextSize];
    EXPECT_STREQ(rtFieldValueText(state, rtTokenData(t), kMorph, 1, text, sizeof text), "---");
    EXPECT_STREQ(rtFieldValueTextStatic(kMorph, t, 1), "---");
    rtTokenData(t)[1] = 1;
    EXPECT_STREQ(rtFieldValueText(state, rtTokenData(t), kMorph, 1, text, sizeof text), " ");
    // The same value 1 gives a bare blank in the caller's buffer but a quoted one from the static
    // variant, where a lone blank would be hard to see.
    EXPECT_STREQ(rtFieldValueTextStatic(kMorph, t, 1), "' '");
    // Field number 7 is beyond the stream's fields and yields a placeholder instead of a read past
    // the descriptors.
    EXPECT_STREQ(rtFieldValueTextStatic(kMorph, t, 7), "???");

    // -32767 marks a gap in a numeric name. The static variant turns it into a word, while the
    // buffer variant prints the plain number.
    std::vector<SyncMark*> w = build(kWord, {-32767, 12});
    TokenNode* gap = asToken(markForward(begin(), kWord));
    EXPECT_STREQ(rtFieldValueTextStatic(kWord, gap, 0), "GAP");
    EXPECT_STREQ(rtFieldValueText(state, rtTokenData(gap), kWord, 0, text, sizeof text), "-32767");
    EXPECT_STREQ(rtFieldValueTextStatic(kWord, asToken(markForward(w[1], kWord)), 0), "12");
    EXPECT_STREQ(rtFieldValueTextStatic(kCharCount, asToken(markForward(begin(), kWord)), 1), "0");
}

TEST(EscapeText, PrintableCopies)
{
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"plain", "plain"},   {"\xc8", "'\\xc8'"},        {"\x05", "'\\x 5'"},
        {"it's", "it'\\''s"}, {"a\tb\n", "a'\\t'b'\\n'"}, {"\"?\\", "'\\\"''\\?''\\\\'"},
    };
    for (const Case& c : cases) {
        char out[64];
        rtEscapeText(c.in, out, sizeof out);
        EXPECT_STREQ(out, c.want) << c.in;
    }
    // With 12 bytes the limit is 12 - 8 = 4 characters, which keeps room for one long escape and
    // the terminator.
    char small[12];
    rtEscapeText("abcdefgh", small, sizeof small);
    EXPECT_STREQ(small, "abcd");  // stops before size - 8
    // A size below 8 leaves no room for any character, yet the terminator is still written: the
    // earlier "xyz" must be gone.
    char tiny[4] = "xyz";
    rtEscapeText("abc", tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "");
}

TEST_F(TokenTextTest, TextStreamNamesAreOneCharacterUnlessQuoted)
{
    // An octal escape takes at most three digits and a hex escape two. So \101 is 64 + 1 = 65,
    // 'A', and \1012 is 'A' followed by a separate '2'; likewise \x414 is 'A' and then '4'.
    const int n = input("ab|ab|\\101\\x42\\1012\\x414\n");
    char name[kTokenNameSize];
    struct Step {
        int ended;
        // The return value is the character that ended the name: the character itself for an
        // unquoted one, the quote character for a quoted name. The last two steps are the blank
        // added at the line's end and the newline, which gives an empty name and 10.
        const char* name;
    } const steps[] = {{'a', "a"}, {'b', "b"}, {'|', "ab"}, {'A', "A"}, {'B', "B"}, {'A', "A"},
                       {'2', "2"}, {'A', "A"}, {'4', "4"},  {' ', " "}, {10, ""}};
    for (const Step& s : steps) {
        EXPECT_EQ(rtReadTokenName(state, kInp, n, name), s.ended) << s.name;
        EXPECT_STREQ(name, s.name);
    }
    EXPECT_EQ(rtReadTokenName(state, kInp, n, name), 0);  // end of input
}

TEST_F(TokenTextTest, QuoteOpenAtTheLineEndInATextStream)
{
    // The line end inside quotes ends the name with the opening quote character stored (the line's closing
    // blank lies inside the quotes too).
    const int n = input("|ab\n|\\|c|\n");
    char name[kTokenNameSize];
    // The newline is used up together with the open quote, so the next read starts on the second
    // line rather than returning 10 first.
    EXPECT_EQ(rtReadTokenName(state, kInp, n, name), '|');
    EXPECT_STREQ(name, "ab |");
    // An escaped quote character is stored, not taken as the closing quote.
    EXPECT_EQ(rtReadTokenName(state, kInp, n, name), '|');
    EXPECT_STREQ(name, "|c");
}

TEST_F(TokenTextTest, NumericNamesEndAtBlanks)
{
    // Leading blanks are skipped, and a blank or a closing quote ends a name. Unlike in a text
    // stream, a quote still open at the line end gives 0 here, the same result as the end of
    // input.
    const int n = input("  12 7\n'-3' 'x\n");
    char name[kTokenNameSize];
    EXPECT_EQ(rtReadTokenName(state, kWord, n, name), 32);
    EXPECT_STREQ(name, "12");
    EXPECT_EQ(rtReadTokenName(state, kWord, n, name), 32);  // the line's closing blank
    EXPECT_STREQ(name, "7");
    EXPECT_EQ(rtReadTokenName(state, kWord, n, name), 10);
    EXPECT_EQ(rtReadTokenName(state, kWord, n, name), '\'');
    EXPECT_STREQ(name, "-3");
    EXPECT_EQ(rtReadTokenName(state, kWord, n, name), 0);  // quote open at the line end
}

TEST_F(TokenTextTest, ReadingTokens)
{
    const int n = input("12 -4\n+ x 9\n");
    TypedValue& word = *prog()->wordToken.tv();
    std::vector<int> names;
    EditBuffer* out = captureProgramOutput();
    // The loop crosses the line end after -4 without stopping and leaves on the first bad name, so
    // the 9 behind "x" is never read.
    while (rtReadToken(state, n, &word) == kRuleSuccess) {
        std::int16_t v;
        // The name is copied out as two bytes because token data is a byte array with no promise
        // of alignment for a 16-bit read.
        std::memcpy(&v, rtTypedValueData(&word), 2);
        names.push_back(v);
    }
    EXPECT_EQ(names, (std::vector<int>{12, -4, 0}));  // a lone sign is 0; "x" is not a word name
    EXPECT_EQ(std::string(out->text), "Error: RUVXIO: \"x\" is not a token name in stream \"word\"");
}

TEST_F(TokenTextTest, BadNameReportShowsAtMost75Characters)
{
    const std::string bad(100, 'q');
    const int n = input((bad + "\n").c_str());
    EditBuffer* out = captureProgramOutput();
    EXPECT_EQ(rtReadToken(state, n, prog()->wordToken.tv()), kRuleTestFailed);
    EXPECT_EQ(std::string(out->text),
              "Error: RUVXIO: \"" + std::string(75, 'q') + "\" is not a token name in stream \"word\"");
    // Escapes count as the characters they print.
    editBufferClear(out);
    // The newline would print as an escape of at least two characters, and 74 + 2 = 76 is over the
    // limit of 75. It is left out whole rather than cut in the middle.
    rtReportBadName(state, n, kWord, (std::string(74, 'q') + "\n").c_str());
    EXPECT_EQ(std::string(out->text),
              "Error: RUVXIO: \"" + std::string(74, 'q') + "\" is not a token name in stream \"word\"");
}

TEST_F(TokenTextTest, BadNamesOnAnInteractiveInputAreReEntered)
{
    // The input name "cmdwin" is what makes this input interactive; under the default name a bad
    // token makes the read fail instead. The 5 is a valid name, but it goes with the rejected
    // line, so the next line supplies the result.
    const int n = input("x 5\n6\n", "cmdwin");
    EditBuffer* out = captureProgramOutput();
    TypedValue& word = *prog()->wordToken.tv();
    ASSERT_EQ(rtReadToken(state, n, &word), kRuleSuccess);
    std::int16_t v;
    std::memcpy(&v, rtTypedValueData(&word), 2);
    EXPECT_EQ(v, 6);  // the rest of the bad line was dropped
    EXPECT_EQ(std::string(out->text),
              "Error: RUVXIO: \"x\" is not a token name in stream \"word\"Error in <x 5 >, re-enter:\n");
}

TEST_F(TokenTextTest, ReportsFromCommandInputGoToCommandOutput)
{
    EditBuffer* cmd = buffer("");
    ASSERT_EQ(lfileBind(state, lfileFind(state, "cmdout"), "cmdcapture", &rtTextBufferDevice, cmd, 1), 1);
    // Program output is captured as well, to show that the report is not sent to both places.
    EditBuffer* pgm = captureProgramOutput();
    rtReportTokenError(state, lfileFind(state, "cmdin"), "CAT", "%d items", 3);
    EXPECT_EQ(std::string(cmd->text), "Error: CAT: 3 items");
    EXPECT_EQ(std::string(pgm->text), "");
}

TEST_F(TokenTextTest, PrintingTokensAndValues)
{
    EditBuffer* out = captureProgramOutput();
    const int pgmout = lfileFind(state, "pgmout");
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneS, kPhoneI});
    rtPrintTokens(state, pgmout, m[0], m[2], kPhone, 0, ", ");
    // The separator follows every token, including the last. Two backspaces and two blanks,
    // matching the separator's length, then wipe the final one from a terminal line.
    EXPECT_EQ(std::string(out->text), "a, s, \b\b  ");
    editBufferClear(out);
    rtPrintTokens(state, pgmout, end(), begin(), kPhone, 0, ", ");
    EXPECT_EQ(std::string(out->text), "");

    // The window runs from the mark after the first token to the end mark, so it holds s and i but
    // not a.
    state->left = pointerAt(m[1], kPhone);
    state->right = pointerAt(end(), kPhone);
    EXPECT_EQ(rtPrintWindow(state, kPhone, pgmout, 0), kRuleSuccess);
    EXPECT_EQ(std::string(out->text), "si");

    editBufferClear(out);
    TypedValue v{};
    v.type = kTypePointer;
    rtFormatValue(state, pgmout, &v);
    // A word of 1 is neither null nor the address of a node, and prints as dangling.
    v.value.word = 1;
    rtFormatValue(state, pgmout, &v);
    v.type = kTypeShort;
    v.half = -7;
    rtFormatValue(state, pgmout, &v);
    v.type = kTypeLong;
    v.value.longValue = 123456;
    rtFormatValue(state, pgmout, &v);
    TypedValue& phone = *prog()->phoneToken.tv();
    // In a short value, half holds the number itself; in a token variable it selects a field, with
    // -1 meaning the whole token. Printing field 0 sets it back to -1, so a later print needs a
    // new selection.
    phone.half = -1;
    rtFormatValue(state, pgmout, &phone);  // a whole token prints nothing
    rtTokenData(asToken(markForward(begin(), kPhone)))[0] = kPhoneU;
    std::memcpy(rtTypedValueData(&phone), rtTokenData(asToken(markForward(begin(), kPhone))), 18);
    phone.half = 0;
    rtFormatValue(state, pgmout, &phone);
    EXPECT_EQ(phone.half, -1);  // the field selection is released
    EXPECT_EQ(std::string(out->text), "NULLdangling-7123456u");
}

TEST_F(TokenTextTest, NodeNumbers)
{
    const std::uint32_t size = state->structure->nodeSize;
    ASSERT_GT(size, 0u);
    const int b = rtNodeIndex(state, begin(), size);
    const int e = rtNodeIndex(state, end(), size);
    EXPECT_GE(b, 0);
    EXPECT_GE(e, 0);
    EXPECT_NE(b, e);
    // A local variable lies outside the node storage, so it has no index and the lookup reports
    // -1.
    int local = 0;
    EXPECT_EQ(rtNodeIndex(state, &local, size), -1);
    TypedValue v{};
    v.type = kTypePointer;
    v.value.pointer = end();
    EditBuffer* out = captureProgramOutput();
    rtFormatValue(state, lfileFind(state, "pgmout"), &v);
    // The index depends on how nodes were laid out, so the printed text is compared with the
    // looked-up number rather than a constant.
    EXPECT_EQ(std::string(out->text), std::to_string(e));
}

TEST_F(TokenTextTest, ParsingFieldValues)
{
    // The undefined name sits at index 1 here, so the value 1 for "-" shows that its place is
    // searched for and not assumed to be 0.
    static const ValueNameTable kMorphWithUndefined[] = {"root", "undefined", "suffix"};
    FieldNamesGuard guard(kMorph, 1, kMorphWithUndefined, 3);
    const char* name = nullptr;
    ValueSlot value{};
    ASSERT_EQ(rtParseFieldValue(state, kMorph, 1, "-", &name, &value), 1);
    EXPECT_STREQ(name, "---");
    EXPECT_EQ(value.type, kTypeCode8);
    EXPECT_EQ(rtSlotInteger(&value), 1);
    // A prefix is enough to pick a name: "su" finds "suffix" at index 2. The empty text is refused
    // below, although it would be a prefix of every name.
    ASSERT_EQ(rtParseFieldValue(state, kMorph, 1, "su", &name, &value), 1);
    EXPECT_STREQ(name, "suffix");
    EXPECT_EQ(rtSlotInteger(&value), 2);
    EXPECT_EQ(rtParseFieldValue(state, kMorph, 1, "x", &name, &value), 0);
    EXPECT_EQ(rtParseFieldValue(state, kMorph, 1, "", &name, &value), 0);

    struct Case {
        const char* text;
        int ok;
        std::int32_t value;
    } numbers[] = {{"42", 1, 42},
                   {"-0x10", 1, -16},
                   {"010", 1, 8},
                   {"12a", 0, 0},
                   {"40000", 0, 0},
                   {" ", 0, 0},
                   // The whole text is the number: no leading blank or plus.
                   {" 5", 0, 0},
                   {"+5", 0, 0},
                   {"- 5", 0, 0},
                   {"-", 0, 0}};
    for (const Case& c : numbers) {
        EXPECT_EQ(rtParseFieldValue(state, kWord, 0, c.text, &name, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(rtSlotInteger(&value), c.value) << c.text;
            EXPECT_STREQ(name, c.text);
        }
    }
    EXPECT_EQ(rtParseFieldValue(state, kCharCount, 1, "40000", &name, &value), 1);
    EXPECT_EQ(value.type, kTypeLong);
}

TEST_F(TokenTextTest, TextWrittenAsTokensAndReadBack)
{
    std::vector<SyncMark*> m = build(kInp, {'x'});
    // A token lies before the end mark: a new mark comes first, then one token per character.
    ASSERT_EQ(rtWriteText(state, kInp, end(), "hi!"), 1);
    char text[16];
    ASSERT_EQ(rtWindowText(state, kInp, begin(), end(), text, sizeof text), 1);
    EXPECT_STREQ(text, "xhi!");
    // A size of 3 leaves room for two characters and the terminator, and the cut text still counts
    // as success.
    ASSERT_EQ(rtWindowText(state, kInp, begin(), end(), text, 3), 1);
    EXPECT_STREQ(text, "xh");
    EXPECT_EQ(rtWindowText(state, kInp, end(), begin(), text, sizeof text), 0);
    EXPECT_EQ(checkStructure(state), "");
    // Only text streams with named values take text.
    EXPECT_EQ(rtWriteText(state, kWord, end(), "1"), 0);
    // A character that names no value becomes a token of the value 0.
    ASSERT_EQ(rtWriteText(state, kInp, end(), "a\x80"), 1);
    SyncMark* last = rtPrevMark(end(), kInp);
    EXPECT_EQ(nameAfter(last, kInp), 0);
    EXPECT_EQ(nameAfter(rtPrevMark(last, kInp), kInp), 'a');

    SyncMark* n = nullptr;
    EXPECT_EQ(rtNewMarkNear(&n, state, kInp, m[1], 0), 0);  // nothing follows the end mark
    // The new mark goes between the begin mark and the x token, with no token before it. That
    // empty stretch is what the next call fills with q.
    ASSERT_EQ(rtNewMarkNear(&n, state, kInp, m[0], 0), 1);
    EXPECT_EQ(rtPutTokenFromText(state, kInp, nullptr, "q", n), 1);
    EXPECT_EQ(nameAfter(begin(), kInp), 'q');
    EXPECT_EQ(nameAfter(n, kInp), 'x');
    EXPECT_EQ(rtDeleteBetween(state, kInp, begin(), n), 1);
    // -99999 is the helper's answer when no token follows the mark. Deleting q leaves the begin
    // mark linked straight to the next mark, and the structure must still check out.
    EXPECT_EQ(nameAfter(begin(), kInp), -99999);
    EXPECT_EQ(checkStructure(state), "");
}

}  // namespace
