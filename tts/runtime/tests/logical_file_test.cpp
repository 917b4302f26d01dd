// Logical files: definition, binding, shared outputs, line reading from buffers and disk files, formatted
// output of long texts, the interrupt flag, and the edit buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "support/runtime_fixture.h"
#include "tts/runtime/logical_file.h"
#include "tts/runtime/token_text.h"

using namespace testprog;

namespace {

class LogicalFileTest : public RuntimeTest {
protected:
    void SetUp() override
    {
        RuntimeTest::SetUp();
        char pattern[] = "/tmp/lfiletestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // The base TearDown() runs before the disk files are removed, and the directory goes last
        // because rmdir() needs it empty.
        RuntimeTest::TearDown();
        for (const std::string& f : files) std::remove(f.c_str());
        rmdir(dir.c_str());
    }
    std::string path(const std::string& name)
    {
        // Only the name is recorded, for removal in TearDown(). The file itself comes into being
        // when a test or a device writes it.
        files.push_back(dir + "/" + name);
        return files.back();
    }
    static std::string slurp(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string line(int n) { return lfileLine(state, n)->text; }
    LogicalFileBlock* lb() { return state->logicalFiles; }
    // Makes an edit buffer holding the text, which stays owned by the fixture. Bound as an input
    // it is read from its first character, although the text has just been put in.
    EditBuffer* buffer(const char* text)
    {
        EditBuffer* b = editBufferCreate(0);
        editBufferPutString(b, text, 1);
        buffers.push_back(b);
        return b;
    }

    std::string dir;
    std::vector<std::string> files;
    std::vector<EditBuffer*> buffers;

public:
    // GoogleTest destroys the fixture after TearDown(), so the buffers outlive the base class's
    // teardown of the runtime they were bound to.
    ~LogicalFileTest() override
    {
        for (EditBuffer* b : buffers) editBufferFree(b);
    }
};

TEST_F(LogicalFileTest, RunStartDefinesAndOpensTheBuiltins)
{
    // A logical file's number is its place in the order of definition, from pgmin as 0 to wordsin
    // as 6. Later checks in this test use 0, 1 and 6 directly.
    const char* order[] = {"pgmin", "pgmout", "cmdin", "cmdout", "prompt", "prmout", "wordsin"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(lfileFind(state, order[i]), i) << order[i];
    EXPECT_EQ(lb()->builtin[kLfileCmdout], 3);
    EXPECT_EQ(lfileByNumber(state, lfileFind(state, "pgmin"))->state, kLfileInput);
    EXPECT_EQ(lfileByNumber(state, lfileFind(state, "cmdout"))->state, kLfileOutput);
    // Unlike cmdout, prmout is defined but not opened at run start, which other tests rely on when
    // they need a closed file.
    EXPECT_EQ(lfileByNumber(state, lfileFind(state, "prmout"))->state, kLfileClosed);
    EXPECT_TRUE(lfileIsAssigned(state, 0, "null", 0, 1));
    EXPECT_EQ(lfileLine(state, 6)->capacity, 16u);  // every file starts with an empty 16-byte line
    EXPECT_EQ(lfileLine(state, 6)->length, 0u);
    // The null device has no input (reading reports the end at once) and takes any text.
    EXPECT_EQ(lfileReadLine(state, 0, nullptr), 0);
    EXPECT_EQ(line(0), "");
    EXPECT_EQ(lfileWrite(state, 1, "gone", 1), 1);
    // A second run start finds its handler registered.
    EXPECT_EQ(rtSetLfileErrorHandler(state, rtLfileErrorHandler), 0);
}

TEST_F(LogicalFileTest, DefiningTwiceIsRefused)
{
    // A refused definition returns -1, and the reason is left in lastCategory and lastMessage of
    // the logical file block.
    EXPECT_EQ(lfileDefine(state, "wordsin"), -1);
    EXPECT_STREQ(lb()->lastCategory, "LFILE");
    EXPECT_STREQ(lb()->lastMessage, "wordsin is already defined");
    EXPECT_EQ(rtAbortPending(state), 1);  // the runtime's handler sets the abort flag
    rtClearAbort(state);
    // The table has no room beyond the program's names.
    EXPECT_EQ(lfileDefine(state, "extra"), -1);
    EXPECT_STREQ(lb()->lastCategory, "LOGIO");
    EXPECT_STREQ(lb()->lastMessage,
                 "There are too many interactive lfiles; use a bigger -lfiles argument on the RuvexTools command line");
    // The refused name leaves no entry behind, and a number outside the table gives a null
    // pointer.
    EXPECT_EQ(lfileFind(state, "extra"), -1);
    EXPECT_EQ(lfileByNumber(state, 99), nullptr);
}

TEST_F(LogicalFileTest, TextBufferInputGivesLinesEndingWithBlankAndNewline)
{
    const int n = lfileFind(state, "wordsin");
    // The last argument of lfileBind() and lfileOpen() is the direction, 0 for input and 1 for
    // output. The text has no newline, so the blank and the newline of the expected line are both
    // added by the reader.
    ASSERT_EQ(lfileBind(state, n, "words", &rtTextBufferDevice, buffer("abc"), 0), 1);
    ASSERT_EQ(lfileOpen(state, "wordsin", 0), 1);
    EXPECT_EQ(lfileReadLine(state, n, nullptr), 1);
    EXPECT_EQ(line(n), "abc \n");
    EXPECT_EQ(lfileReadLine(state, n, nullptr), 0);
}

TEST_F(LogicalFileTest, InputsAreReadOneAfterAnother)
{
    const int n = lfileFind(state, "wordsin");
    // The first line ends with a blank already and gets no second one. The "z" is cut off by the
    // end of its buffer and still becomes a line of its own, not joined to the "last" of the next
    // input.
    ASSERT_EQ(lfileBind(state, n, "one", &rtTextBufferDevice, buffer("x y \nz"), 0), 1);
    ASSERT_EQ(lfileBind(state, n, "two", &rtTextBufferDevice, buffer("last\n"), 0), 1);
    ASSERT_EQ(lfileOpen(state, "wordsin", 0), 1);
    EXPECT_TRUE(lfileIsAssigned(state, n, "one", 0, 1));
    std::vector<std::string> lines;
    while (lfileReadLine(state, n, nullptr) == 1) lines.push_back(line(n));
    EXPECT_EQ(lines, (std::vector<std::string>{"x y \n", "z \n", "last \n"}));
    // Reading past the end of "one" moved the file on to "two", so "one" no longer counts as
    // assigned.
    EXPECT_FALSE(lfileIsAssigned(state, n, "one", 0, 1));
    EXPECT_TRUE(lfileIsAssigned(state, n, "two", 0, 0));
}

TEST_F(LogicalFileTest, CharactersComeFromTheCurrentLine)
{
    const int n = lfileFind(state, "wordsin");
    ASSERT_EQ(lfileBind(state, n, "in", &rtTextBufferDevice, buffer("ab\nc"), 0), 1);
    ASSERT_EQ(lfileOpen(state, "wordsin", 0), 1);
    std::string got;
    // The result is kept in an int so that the end, -1, stays distinct from every character. When
    // a line is used up the next one is fetched, and the added blanks show up among the
    // characters.
    for (int c; (c = lfileGetChar(state, n)) != -1;) got.push_back(static_cast<char>(c));
    EXPECT_EQ(got, "ab \nc \n");
    EXPECT_EQ(lfileUngetChar(state, n), 0);  // nothing left of the line
}

TEST_F(LogicalFileTest, SharedOutputsWriteOneRecord)
{
    const std::string out = path("shared.txt");
    const int a = lfileFind(state, "sprout");
    const int b = lfileFind(state, "consprout");
    ASSERT_EQ(lfileBind(state, a, out.c_str(), &rtDiskFileDevice, nullptr, 1), 1);
    ASSERT_EQ(lfileBind(state, b, out.c_str(), &rtDiskFileDevice, nullptr, 1), 1);
    int records = 0;
    // Comparing with a std::string compares the characters of the name, not the pointers. Binding
    // the second file must have found the first one's record.
    for (LfileOutputFile* f = lb()->outputFiles; f; f = f->next) records += f->name == out ? 1 : 0;
    EXPECT_EQ(records, 1);
    ASSERT_EQ(lfileOpen(state, "sprout", 1), 1);
    ASSERT_EQ(lfileOpen(state, "consprout", 1), 1);
    // The writes alternate between the two logical files and must land in call order, "one " then
    // "two" then the newline. With a separate file position for each, they could overwrite one
    // another.
    EXPECT_EQ(lfileWrite(state, a, "one ", 0), 1);
    EXPECT_EQ(lfileWrite(state, b, "two", 1), 1);
    EXPECT_EQ(lfileWrite(state, a, "\n", 1), 1);
    // Closing has to come before slurp(), since text may still be buffered until then.
    rtFreeLfiles(state);  // closes the shared file once
    EXPECT_EQ(slurp(out), "one two\n");
}

TEST_F(LogicalFileTest, OutputsOfOneNameOverTwoBuffersStayApart)
{
    // As the engine binds them: "sprout" and "errorout" both named "VSXoutput", over different buffers.
    EditBuffer* text = buffer("");
    EditBuffer* errors = buffer("");
    const int sprout = lfileFind(state, "sprout");
    const int errorout = lfileFind(state, "errorout");
    // The name alone does not identify an output record. The buffer passed as device data counts
    // too, otherwise the error text would end up in the sprout buffer.
    ASSERT_EQ(lfileBind(state, sprout, "VSXoutput", &rtTextBufferDevice, text, 1), 1);
    ASSERT_EQ(lfileBind(state, errorout, "VSXoutput", &rtTextBufferDevice, errors, 1), 1);
    ASSERT_EQ(lfileOpen(state, "sprout", 1), 1);
    ASSERT_EQ(lfileOpen(state, "errorout", 1), 1);
    EXPECT_EQ(lfileWrite(state, sprout, "h@lo", 1), 1);
    EXPECT_EQ(lfileWrite(state, errorout, "bad", 1), 1);
    EXPECT_STREQ(text->text, "h@lo");
    EXPECT_STREQ(errors->text, "bad");
    // The same name over the same buffer is still one shared record.
    const int consprout = lfileFind(state, "consprout");
    ASSERT_EQ(lfileBind(state, consprout, "VSXoutput", &rtTextBufferDevice, text, 1), 1);
    int records = 0;
    for (LfileOutputFile* f = lb()->outputFiles; f; f = f->next) records += std::string(f->name) == "VSXoutput";
    // One record over the text buffer, shared by sprout and consprout, and one over the errors
    // buffer.
    EXPECT_EQ(records, 2);
}

TEST_F(LogicalFileTest, NullInputReportsTheEnd)
{
    // pgmin is bound to the null device at run start: a token read ends instead of waiting for ever.
    const int pgmin = lfileFind(state, "pgmin");
    TypedValue* phone = prog()->phoneToken.tv();
    // Here 1 reports that the input ended without a token, whereas lfileReadLine() returns 1 when
    // it did get a line.
    EXPECT_EQ(rtReadToken(state, pgmin, phone), 1);
    EXPECT_EQ(lfileGetChar(state, pgmin), -1);
}

TEST_F(LogicalFileTest, DiskFilesOpenByNameAndNormalizeLineEnds)
{
    const std::string in = path("input.txt");
    // With the added blank, the newline and the terminator this line needs 153 bytes, far beyond
    // the 16 a line starts with, so the read has to enlarge it.
    const std::string longLine(150, 'q');
    {
        // The inner block closes the stream, which puts the text on disk before the device opens
        // the file.
        std::ofstream f(in);
        f << "first\n"
          << "second \n"
          << longLine << "\n"
          << "no newline";
    }
    const int n = lfileFind(state, "cmdfile");
    ASSERT_EQ(lfileBind(state, n, in.c_str(), &rtDiskFileDevice, nullptr, 0), 1);
    ASSERT_EQ(lfileOpen(state, "cmdfile", 0), 1);
    std::vector<std::string> lines;
    while (lfileReadLine(state, n, nullptr) == 1) lines.push_back(line(n));
    // "second " keeps its single blank, and the last line gets both blank and newline although the
    // file ends without either.
    EXPECT_EQ(lines, (std::vector<std::string>{"first \n", "second \n", longLine + " \n", "no newline \n"}));

    // Opening a logical file with no input looks for a disk file of its name.
    rtClearAbort(state);
    EXPECT_EQ(lfileOpen(state, "execfile", 0), 0);
    EXPECT_STREQ(lb()->lastMessage, "Opening file execfile with no input file attached");
}

TEST_F(LogicalFileTest, InterruptEndsADiskInputOnce)
{
    const std::string in = path("lines.txt");
    {
        std::ofstream f(in);
        f << "a\nb\n";
    }
    const int n = lfileFind(state, "cmdfile");
    ASSERT_EQ(lfileBind(state, n, in.c_str(), &rtDiskFileDevice, nullptr, 0), 1);
    ASSERT_EQ(lfileOpen(state, "cmdfile", 0), 1);
    // This points at the device inside the file's current input, not at a copy, so the calls below
    // act on the very input that lfileOpen() opened.
    LfileDevice* d = &lfileByNumber(state, n)->current->device;
    EXPECT_EQ(d->endOfInput(d), 0);
    // An interrupt makes the device report the end once although both lines are still unread. That
    // report clears the flag, so the next call returns 0 again. Merely asking with
    // rtInterruptPending() does not clear it.
    rtSetInterrupt(state, 1);
    EXPECT_EQ(rtInterruptPending(state), 1);
    EXPECT_EQ(d->endOfInput(d), 1);
    EXPECT_EQ(rtInterruptPending(state), 0);
    EXPECT_EQ(d->endOfInput(d), 0);
}

TEST_F(LogicalFileTest, OpenDirectionsAndClosedFiles)
{
    const int pgmin = lfileFind(state, "pgmin");
    const int cmdout = lfileFind(state, "cmdout");
    EXPECT_EQ(lfileOpen(state, "pgmin", 0), 1);  // again in the same direction
    // An open file refuses the other direction and stays as it was. The message names the
    // direction it is open in.
    EXPECT_EQ(lfileOpen(state, "pgmin", 1), 0);
    EXPECT_STREQ(lb()->lastMessage, "The file pgmin is currently opened for INPUT");
    EXPECT_EQ(lfileOpen(state, "cmdout", 0), 0);
    EXPECT_STREQ(lb()->lastMessage, "The file cmdout is currently opened for OUTPUT");
    // The result is the same 0 as at the end of an input, so only the message tells the two apart.
    EXPECT_EQ(lfileReadLine(state, cmdout, nullptr), 0);
    EXPECT_STREQ(lb()->lastMessage, "Logical file cmdout is not open for input");

    const int prmout = lfileFind(state, "prmout");
    // Emptying the message first proves that the next write sets it. Emptied again before the
    // second write, it must stay empty.
    lb()->lastMessage[0] = 0;
    EXPECT_EQ(lfileWrite(state, prmout, "x", 0), 0);
    EXPECT_STREQ(lb()->lastMessage, "Logical file prmout is not open for output");
    lb()->lastMessage[0] = 0;
    EXPECT_EQ(lfileWrite(state, prmout, "x", 0), 0);
    EXPECT_STREQ(lb()->lastMessage, "");  // reported once
    // With no format there is nothing to write, and the call succeeds even though prmout is
    // closed.
    EXPECT_EQ(lfilePrintf(state, prmout, nullptr), 1);
    (void)pgmin;
    // The primitive aborts; outside a rule procedure only the flag is set.
    rtClearAbort(state);
    // pgmin is open for input, so opening it for output fails. The primitive reports that failure
    // as 1, where lfileOpen() returns 0.
    EXPECT_EQ(rtOpenLfileOutput(state, pgmin), 1);
    EXPECT_EQ(rtAbortPending(state), 1);
}

TEST_F(LogicalFileTest, PrintfWritesLongTextsWhole)
{
    const int n = lfileFind(state, "sprout");
    EditBuffer* out = buffer("");
    ASSERT_EQ(lfileBind(state, n, "VSXoutput", &rtTextBufferDevice, out, 1), 1);
    ASSERT_EQ(lfileOpen(state, "sprout", 1), 1);
    // The formatted text comes to 3004 characters, 3000 between the angle brackets and two digits
    // after them. None may be cut off, and the output buffer must grow from its first 16 bytes.
    const std::string big(3000, 'w');
    EXPECT_EQ(lfilePrintf(state, n, "<%s>%d", big.c_str(), 42), 1);
    EXPECT_EQ(std::string(out->text), "<" + big + ">42");
    // A further call adds to the text and does not start the buffer over.
    EXPECT_EQ(lfilePrintf(state, n, " %s", "short"), 1);
    EXPECT_EQ(std::string(out->text), "<" + big + ">42 short");
}

TEST(UnescapeString, Sequences)
{
    // An open or close of 0 means that the text has no delimiters. Octal 101 is 65, the letter A.
    // In the second case the escaped bar is kept and the next plain bar ends the text, so "rest"
    // is ignored. An unknown escape such as \q yields the bare letter. The length leaves out the
    // terminator.
    struct Case {
        const char* in;
        char open, close;
        const char* want;
        int length;
    } cases[] = {
        {"\"\\101\\n\"", '"', '"', "A\n", 2},
        {"|a\\|b|rest", '|', '|', "a|b", 3},
        {"\\1012", 0, 0, "A2", 2},  // at most three octal digits
        {"\\t\\q\\\\", 0, 0, "\tq\\", 3},
    };
    for (const Case& c : cases) {
        // The function rewrites its argument in place, so each case works on a modifiable copy.
        std::string buf = c.in;
        EXPECT_EQ(rtUnescapeString(buf.data(), c.open, c.close), c.length) << c.in;
        // The std::string still has its old size, so comparing through c_str() also checks that a
        // terminator was written after the shorter result.
        EXPECT_STREQ(buf.c_str(), c.want) << c.in;
    }
    // The text does not begin with the required opening delimiter, which gives -1.
    std::string bad = "abc";
    EXPECT_EQ(rtUnescapeString(bad.data(), '"', '"'), -1);
}

TEST_F(LogicalFileTest, SelectedStreams)
{
    // The value 255 ends a list. The second kInp is dropped, so the stored list is kInp,
    // kCharCount, 255 in order of first appearance.
    const std::uint8_t list[] = {kInp, kCharCount, kInp, 255};
    rtSelectStreams(state, list);
    // The pointer stays in use across the clearing, which writes the end mark into the first place
    // of the same array.
    const std::uint8_t* sel = state->structure->selectedStreams;
    EXPECT_EQ(sel[0], kInp);
    EXPECT_EQ(sel[1], kCharCount);
    EXPECT_EQ(sel[2], 255);
    rtClearSelectedStreams(state);
    EXPECT_EQ(sel[0], 255);
}

TEST(EditBufferOps, InsertOverwriteDeleteAndGrowth)
{
    EditBuffer* b = editBufferCreate(0);
    ASSERT_NE(b, nullptr);
    // The capacity is a multiple of 16 and stays above the length, leaving room for the
    // terminator. Even an empty buffer therefore has 16 bytes.
    EXPECT_EQ(b->capacity, 16u);
    EXPECT_EQ(editBufferPutString(b, "hello", 1), 1);
    editBufferSetPosition(b, 0);
    // A last argument of 0 overwrites and 1 inserts. Here "J" takes the place of "h" and the
    // length stays 5.
    EXPECT_EQ(editBufferPutString(b, "J", 0), 1);
    EXPECT_STREQ(b->text, "Jello");
    // A negative position stands for the end of the text.
    editBufferSetPosition(b, -1);
    EXPECT_EQ(b->position, 5u);
    // From 5 the position goes back to 3, so the next text replaces "lo" and runs on to a length
    // of 31.
    editBufferMove(b, -2);
    EXPECT_EQ(editBufferPutString(b, "LLO world, more than sixteen", 0), 1);  // overwriting extends
    EXPECT_STREQ(b->text, "JelLLO world, more than sixteen");
    EXPECT_EQ(b->capacity % 16, 0u);
    EXPECT_GT(b->capacity, b->length);
    editBufferSetPosition(b, 3);
    editBufferDelete(b, 3);
    EXPECT_STREQ(b->text, "Jel world, more than sixteen");
    // A count beyond the end deletes just what is there, the text from position 3 on.
    editBufferDelete(b, 1000);
    EXPECT_STREQ(b->text, "Jel");
    EXPECT_EQ(editBufferCharAt(b, 1), 'e');
    // Reading past the three remaining characters gives 0 and does not touch memory beyond them.
    EXPECT_EQ(editBufferCharAt(b, 7), 0);
    // A move before the start stops at position 0.
    editBufferMove(b, -100);
    // With 1 the read steps past "J", so the next call sees "e".
    EXPECT_EQ(editBufferGetChar(b, 1), 'J');
    EXPECT_EQ(editBufferGetChar(b, 0), 'e');
    // Room for the two characters asked for and the terminator that the copy adds. The returned 2
    // does not count it.
    char out[3];
    EXPECT_EQ(editBufferCopyOut(b, 1, 2, out), 2u);
    EXPECT_STREQ(out, "el");
    // A length of 40 needs 41 bytes with the terminator, and the next multiple of 16 is 48.
    EXPECT_EQ(editBufferSetLength(b, 40), 1);
    EXPECT_EQ(b->length, 40u);
    EXPECT_EQ(b->capacity, 48u);
    editBufferFree(b);
    EditBuffer* c = editBufferCreate(31);
    // 31 characters and the terminator fill 32 bytes exactly, so no further 16 are added.
    EXPECT_EQ(c->capacity, 32u);
    editBufferFree(c);
}

}  // namespace
