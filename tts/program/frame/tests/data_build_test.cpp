// The data build step refuses sources that break the formats, naming the source and line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the data build step as a separate process on a scratch copy of its sources and checks exit
// status, message and output file. SetUp copies the four base files from the directory of the
// build script, a test then edits the copy with the write, append and replace helpers, and run
// starts the step and keeps its error output in message. One test expects a good build; the other
// goes through a table of single edits that must each be refused.
const fs::path kDataDir = fs::path(QX_DATA_BUILD).parent_path();

class DataBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process number and test name keep test processes that run at the same time out of each
        // other's directories.
        dir = fs::temp_directory_path() /
            ("rule_data_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // These two directories start empty, so the word lists and tables in a build are the ones
        // a test writes.
        fs::create_directories(dir / "wordlists");
        fs::create_directories(dir / "tables");
        for (const char* f : {"inp_names.txt", "phones.txt", "value_names.txt", "literals.txt"})
            fs::copy_file(kDataDir / f, dir / f);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // run starts the build.
    void write(const fs::path& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    void append(const fs::path& rel, const std::string& text) { std::ofstream(dir / rel, std::ios::app) << text; }
    void replace(const fs::path& rel, const std::string& from, const std::string& to)
    {
        std::ifstream in(dir / rel);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string s = ss.str();
        const std::size_t at = s.find(from);
        // A failed ASSERT leaves this helper but not the calling test, which goes on with the file
        // unedited and is reported as failed.
        ASSERT_NE(at, std::string::npos) << from;
        s.replace(at, from.size(), to);
        write(rel, s);
    }
    // Replaces the whole line that starts with `head` and a blank (a literal's declaration, say) with `to`.
    void replaceLine(const fs::path& rel, const std::string& head, const std::string& to)
    {
        std::ifstream in(dir / rel);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string s = ss.str();
        // The newline in front and the blank behind make the match exact: L30 does not find L300.
        // The first line of a file cannot be matched.
        const std::size_t at = s.find("\n" + head + " ");
        ASSERT_NE(at, std::string::npos) << head;
        const std::size_t end = s.find('\n', at + 1);
        // The old line goes together with its newline, so the new text has to bring its own. In
        // "a\nL300 x\nb" at is 1 and end is 8, and the 7 characters from position 2 are replaced.
        s.replace(at + 1, end == std::string::npos ? std::string::npos : end + 1 - (at + 1), to);
        write(rel, s);
    }
    // Exit status of the build step; its message in `message`.
    int run()
    {
        const fs::path out = dir / "out.cpp";
        const fs::path err = dir / "err.txt";
        const std::string cmd = std::string(QX_PYTHON) + " " + QX_DATA_BUILD + " " + dir.string() + " " + out.string() +
            " 2>" + err.string();
        const int status = std::system(cmd.c_str());
        std::ifstream in(err);
        std::stringstream ss;
        ss << in.rdbuf();
        message = ss.str();
        // A step that did not exit normally gives -1, which matches neither the 0 nor the 1 that
        // the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::string message;
};

TEST_F(DataBuild, ProgramSourcesBuild)
{
    write("wordlists/007_colours.txt", "# Colour words.\nred\nGreen\nblue\n");
    write("tables/26_single.txt", "# One entry.\nok - - 4 the key\n");
    EXPECT_EQ(run(), 0) << message;
    std::ifstream in(dir / "out.cpp");
    std::stringstream ss;
    ss << in.rdbuf();
    // The number in the file name 007_colours.txt becomes the number of the array, without its
    // leading zeros.
    EXPECT_NE(ss.str().find("kList7[] = {"), std::string::npos);
}

struct BadCase {
    const char* name;
    const char* file;
    const char* from;  // "" = append `to`; "line:H" = the line that starts with H becomes `to`
    const char* to;
    const char* expected;  // part of the message
};

const BadCase kBadCases[] = {
    {"duplicate word after case folding", "wordlists/003_words.txt", "", "# Words.\nred\nRED\n",
     "003_words.txt:3: word 'RED' repeats line 2"},
    {"literal of another length", "literals.txt", "line:L300", "L300 x inp codes 3 lit : a b\n",
     "L300 declares length 3 but holds 2 values"},
    {"value name unknown to its stream", "literals.txt", "line:L301", "L301 x phone codes 1 lit : qq\n",
     "value name 'qq' unknown to stream phone"},
    {"pool number beyond the pool", "literals.txt", "", "L552 x inp codes 1 lit : a\n", "beyond L551"},
    {"fixed inp code moved", "inp_names.txt", "72!      \\x20", "250!     \\x20", "fixed code moved"},
    {"fixed phone code moved", "phones.txt", "96!    #", "200!   #", "fixed code moved"},
    {"glide moved off its fixed code", "phones.txt", "27!    w", "50!    w", "fixed code moved: b'w' must be 27"},
    {"phone feature unknown", "phones.txt", "1      i    vow", "1      i    vowel", "value name 'vowel' unknown"},
    {"table over its size", "tables/26_two.txt", "", "a - - 1\nb - - 2\n", "table 26 has 2 entries, at most 1"},
    {"list number beyond the lists", "wordlists/515_x.txt", "", "a\n", "word list number 515 beyond 514"},
    {"word of a character with no inp name", "wordlists/004_x.txt", "", "a\x01b\n", "004_x.txt:1: character"},
};

TEST_F(DataBuild, RefusesBadSources)
{
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.name);
        // Each case needs fresh sources, or the edits of earlier cases would still be there and
        // could be refused first. The directory name stays the same within one test.
        TearDown();
        SetUp();
        const std::string from = c.from;
        if (from.rfind("line:", 0) == 0)
            replaceLine(c.file, from.substr(5), c.to);
        else if (!from.empty())
            replace(c.file, from, c.to);
        else
            append(c.file, c.to);
        EXPECT_EQ(run(), 1);
        // The status alone does not tell why the build was refused; the message shows that it was
        // this case's edit.
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_FALSE(fs::exists(dir / "out.cpp"));
    }
}

}  // namespace
