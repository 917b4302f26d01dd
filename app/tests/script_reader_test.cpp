// The assistant's script reader: the form of each command, the line caps and where a fault is reported.
#include "app/script_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits at any run of white space, so the words no longer show how many blanks stood between
// them: "expect the  mail" gives the text "the mail". Quotes mean nothing here and stay in the
// word.
std::vector<std::string> split(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// What the reader makes of the command: its fields, or "error: ..." for a malformed one.
std::string dumpCommand(const std::string& line)
{
    // A fresh command for each line, so a field the parser leaves alone prints its default and an
    // unwanted change shows up in the dump.
    ScriptCommand c;
    // An empty string means success; otherwise it holds the message, and the fields are not
    // printed.
    const std::string problem = parseScriptCommand(split(line), c);
    if (!problem.empty()) return "error: " + problem;
    std::string out = c.verb() + " text=" + c.text + " id=" + std::to_string(c.id) +
        " control=" + std::to_string(c.control) + " state=" + std::to_string(c.state) +
        (c.hasMs ? " ms=" + std::to_string(c.ms) : "") + (c.down ? " down" : "");
    // Each word is followed by its list number; a word without a list prints 0.
    for (const ScriptWord& w : c.phrase) out += " [" + w.text + "@" + std::to_string(w.list) + "]";
    return out;
}

TEST(ScriptReader, CommandsAndTheirForms)
{
    struct Case {
        std::string line;
        std::string expected;
    };
    // The limits are tried from both sides. A number may have nine digits (999999999) but not ten,
    // and the switch values are accepted at 11, 7 and 259 characters and refused above. Quotes
    // around the data folder are not counted: 259 characters in quotes pass. The value of a switch
    // can run over several words: "-Aab cdefghijkl" is refused as one id of 13 characters, its
    // blank included. An underscore becomes a blank only in a word with a list, so
    // "mary_ann@contactname" gives "mary ann" in list 1000 while "a_b" stays.
    const Case cases[] = {
        // Well formed.
        {"start -Len_us -AELU01HG6", "start text= id=0 control=0 state=0"},
        {"start -Abcdefghijkl", "start text= id=0 control=0 state=0"},  // eleven characters: the most kept
        {"start", "start text= id=0 control=0 state=0"},
        {"button down", "button text= id=0 control=0 state=0 down"},
        {"pcm a.wav", "pcm text=a.wav id=0 control=0 state=0"},
        {"say 3 call mary_ann@contactname now@7", "say text= id=3 control=0 state=0 [call@0] [mary ann@1000] [now@7]"},
        {"say 3 @x a_b", "say text= id=3 control=0 state=0 [@x@0] [a_b@0]"},  // no list: the word as written
        {"menu 40014", "menu text= id=40014 control=0 state=0"},
        {"dialog 101 3 two words", "dialog text=two words id=101 control=3 state=0"},
        {"answer play", "answer text=play id=0 control=0 state=0"},
        {"wait speech-end", "wait text=speech-end id=0 control=0 state=0"},
        {"wait speech-end 900", "wait text=speech-end id=0 control=0 state=0 ms=900"},
        {"wait state 11 999999999", "wait text=state id=0 control=0 state=11 ms=999999999"},
        {"dump tree", "dump text=tree id=0 control=0 state=0"},
        {"expect the  mail", "expect text=the mail id=0 control=0 state=0"},
        {"quit", "quit text= id=0 control=0 state=0"},
        // The acoustic model id is refused when the services would cut it, wherever the switch stands.
        {"start -A99999999999999", "error: the acoustic model id 99999999999999 is longer than 11 characters"},
        {"start -Len_us -abcdefghijklm -Dx", "error: the acoustic model id bcdefghijklm is longer than 11 characters"},
        {"start -Aab cdefghijkl", "error: the acoustic model id ab cdefghijkl is longer than 11 characters"},
        // The locale and the data folder are kept in fields of a fixed size too: a longer one is refused, not cut.
        {"start -Lzh_tw_x", "start text= id=0 control=0 state=0"},  // seven characters: the most kept
        {"start -Len_us_xx", "error: the locale en_us_xx is longer than 7 characters"},
        {"start -lEN_US_XX -Aab", "error: the locale EN_US_XX is longer than 7 characters"},
        {"start -D" + std::string(259, 'd'), "start text= id=0 control=0 state=0"},
        {"start -D\"" + std::string(259, 'd') + "\" -Len_us", "start text= id=0 control=0 state=0"},
        {"start -D" + std::string(260, 'd'),
         "error: the data folder " + std::string(260, 'd') + " is longer than 259 characters"},
        // Malformed.
        {"fly to the moon", "error: not a command: fly to the moon"},
        {"button sideways", "error: not a command: button sideways"},
        {"pcm", "error: not a command: pcm"},
        {"pcm a b", "error: not a command: pcm a b"},
        {"say 3", "error: not a command: say 3"},
        {"say x word", "error: not a command: say x word"},
        {"say 3 word@nolist", "error: not a command: say 3 word@nolist"},
        {"menu 1234567890", "error: not a command: menu 1234567890"},  // ten digits
        {"menu -1", "error: not a command: menu -1"},
        {"dialog 101 3", "error: not a command: dialog 101 3"},
        {"answer maybe", "error: not a command: answer maybe"},
        {"wait", "error: not a command: wait"},
        {"wait state", "error: not a command: wait state"},
        {"wait speech-end 1 2", "error: not a command: wait speech-end 1 2"},
        {"wait state 11 100 5", "error: not a command: wait state 11 100 5"},
        {"wait forever", "error: not a command: wait forever"},
        {"dump memory", "error: not a command: dump memory"},
        {"expect", "error: not a command: expect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Compares the whole dump, so a row also fails when a field it does not mention is set.
        EXPECT_EQ(dumpCommand(c.line), c.expected);
    }
}

// Reads a whole script: each command's verb, then "end" or the error.
std::string readAll(const std::string& script)
{
    std::istringstream in(script);
    ScriptReader reader(in);
    std::string out;
    // One command object serves all the reads, so each successful read has to replace the verb of
    // the one before. The loop has no condition of its own and ends at the first "end" or
    // malformed result.
    for (ScriptCommand c;;) {
        const ScriptRead got = reader.next(c);
        if (got == ScriptRead::end) return out + "end";
        // The verbs read so far stay in front of the message, which shows that the commands before
        // the faulty line were still delivered.
        if (got == ScriptRead::malformed) return out + reader.error();
        out += c.verb() + " ";
    }
}

TEST(ScriptReader, LinesCommentsAndWhereAFaultStands)
{
    struct Case {
        const char* name;
        std::string script;
        const char* expected;
    };
    const Case cases[] = {
        {"comments and blank lines skipped", "# a\n\n   \nstart\n  #b c\nquit", "start quit end"},
        {"empty script", "", "end"},
        {"last line without its end", "start\nquit", "start quit end"},
        {"malformed line counted with the skipped ones", "start\n# x\n\nmenu x\nquit\n",
         "start line 4: not a command: menu x"},
        {"line of the cap", std::string(ScriptReader::kMaxLine - 4, '#') + " a b\nquit\n", "quit end"},
        {"line over the cap", "quit\n" + std::string(ScriptReader::kMaxLine + 1, 'x'),
         "quit line 2: longer than 4096 bytes"},
        {"NUL in a line", std::string("start\nqu\0it\n", 11), "start line 2: holds a NUL byte"},
        {"refused acoustic id", "start -A123456789012\n",
         "line 1: the acoustic model id 123456789012 is longer than 11 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text must match to its end, so reading on after a fault, or stopping before the last
        // command, fails the row.
        EXPECT_EQ(readAll(c.script), c.expected);
    }
}

}  // namespace
