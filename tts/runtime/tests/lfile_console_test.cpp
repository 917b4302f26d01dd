// The console and error-output devices of logical files, with the process's standard streams redirected to
// files for the length of each check.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/runtime_fixture.h"
#include "tts/runtime/edit_buffer.h"
#include "tts/runtime/logical_file.h"

namespace runtime_test {
namespace {

using testprog::RuntimeTest;

// Points one standard stream at a file until restore() (or destruction) puts the original back.
class Redirect {
public:
    // The first flush sends text already buffered to the old target, and dup() must keep that
    // target before dup2() replaces it on the descriptor. The opened file's own descriptor can
    // then be closed, because fd_ refers to the same file.
    Redirect(std::FILE* stream, int fd, const std::string& path, int flags) : stream_(stream), fd_(fd)
    {
        std::fflush(stream_);
        saved_ = dup(fd_);
        const int file = open(path.c_str(), flags, 0600);
        EXPECT_GE(file, 0) << path;
        dup2(file, fd_);
        close(file);
        std::clearerr(stream_);
    }
    ~Redirect() { restore(); }
    void restore()
    {
        // A saved_ of -1 marks the stream as restored already, so the destructor after an explicit
        // restore() does nothing.
        if (saved_ < 0) return;
        // Text still in the stream's buffer belongs to the redirect file. Flushed after dup2() it
        // would land in the restored target.
        std::fflush(stream_);
        dup2(saved_, fd_);
        close(saved_);
        saved_ = -1;
        // Reading a redirected input to its end sets the end-of-file mark, which would otherwise
        // outlast the redirection.
        std::clearerr(stream_);
    }

private:
    std::FILE* stream_;
    int fd_;
    int saved_ = -1;
};

class ConsoleDevices : public RuntimeTest {
protected:
    void SetUp() override
    {
        RuntimeTest::SetUp();
        // mkdtemp() writes the unique name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/lfileconsoleXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // A test need not create all three files, so a failed remove() is ignored. rmdir() takes
        // only an empty directory and must come last.
        for (const char* f : {"/in", "/out", "/err"}) std::remove((dir + f).c_str());
        rmdir(dir.c_str());
        RuntimeTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test opens the file.
    void writeFile(const char* name, const std::string& text) { std::ofstream(dir + name, std::ios::binary) << text; }
    std::string readFile(const char* name)
    {
        std::ifstream in(dir + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string line(int n) { return lfileLine(state, n)->text; }

    std::string dir;
};

TEST_F(ConsoleDevices, ConsoleReadsStandardInputWithPromptsAndWritesStandardOutput)
{
    writeFile("/in", "hello world\nlast");
    const int in = lfileFind(state, "wordsin");
    const int out = lfileFind(state, "prmout");
    std::string lines[3];
    int results[3] = {};
    {
        // Both redirections last until the end of this block, also when an ASSERT leaves it early.
        // Leaving the block flushes standard output into /out, so that file is read only
        // afterwards.
        Redirect input(stdin, 0, dir + "/in", O_RDONLY);
        Redirect output(stdout, 1, dir + "/out", O_WRONLY | O_CREAT | O_TRUNC);
        ASSERT_EQ(lfileBind(state, in, "tty", &rtConsoleDevice, nullptr, 0), 1);
        ASSERT_EQ(lfileOpen(state, "wordsin", 0), 1);
        // Two lines and a third read that finds the end. The prompt is written before the end is
        // known, which is why /out holds it three times.
        for (int i = 0; i < 3; ++i) {
            results[i] = lfileReadLine(state, in, "say> ");
            lines[i] = line(in);
        }
        ASSERT_EQ(lfileBind(state, out, "tty", &rtConsoleDevice, nullptr, 1), 1);
        ASSERT_EQ(lfileOpen(state, "prmout", 1), 1);
        EXPECT_EQ(lfileWrite(state, out, "spoken\n", 1), 1);
    }
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(lines[0], "hello world \n");
    EXPECT_EQ(results[1], 1);
    EXPECT_EQ(lines[1], "last \n");  // the last line needs no newline
    EXPECT_EQ(results[2], 0);  // end of the input
    EXPECT_EQ(readFile("/out"), "say> say> say> spoken\n");
}

TEST_F(ConsoleDevices, ErrorOutputWritesStandardErrorAndHasNoInput)
{
    const int n = lfileFind(state, "prmout");
    EditBuffer* buffer = editBufferCreate(0);
    // A copy of the device lets the test call its functions directly, without a logical file in
    // between.
    LfileDevice device = rtErrorOutputDevice;
    // Starting at -1 shows that a 0 checked below really came from the device.
    int read = -1, ended = -1;
    {
        Redirect output(stdout, 1, dir + "/out", O_WRONLY | O_CREAT | O_TRUNC);
        Redirect errors(stderr, 2, dir + "/err", O_WRONLY | O_CREAT | O_TRUNC);
        ASSERT_EQ(lfileBind(state, n, "errors", &rtErrorOutputDevice, nullptr, 1), 1);
        ASSERT_EQ(lfileOpen(state, "prmout", 1), 1);
        EXPECT_EQ(lfileWrite(state, n, "bad input\n", 1), 1);
        read = device.readLine(&device, buffer, "ignored> ");
        ended = device.endOfInput(&device);
    }
    EXPECT_EQ(readFile("/err"), "bad input\n");
    EXPECT_EQ(readFile("/out"), "");  // neither the text nor the prompt goes to standard output
    EXPECT_EQ(read, 0);
    EXPECT_EQ(buffer->length, 0u);
    EXPECT_EQ(ended, 0);
    editBufferFree(buffer);
}

}  // namespace
}  // namespace runtime_test
