// The reader of the `assistant` program's scripts: lines read under a cap, each command checked for its form
// before the driver runs it.
//
// Commands, one a line ("#" starts a comment; blank lines are skipped):
//   start ARGS...            the command line (-L, -A and -D no longer than the program keeps them)
//   button down|up           the hardware button
//   pcm FILE                 speech from a PCM or WAV file through the recogniser
//   say ID WORD[@LIST]...    a recognised phrase of vocabulary ID; WORD@LIST is a word of external list LIST
//                            ("contactname", "programname" or its id; "_" in the word stands for a blank)
//   record FILE              the audio the voice recorder records next
//   menu ID                  a menu command
//   dialog ID CONTROL VALUE  sets a control of the open dialog made from template ID
//   answer yes|no|ok|cancel|play
//   wait speech-end [MS] | wait state N [MS]
//   dump tree|window
//   expect TEXT
//   quit
// Numbers are at most nine decimal digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// A word of a `say` phrase: its text and its external list (0 for a word of the vocabulary itself).
struct ScriptWord {
    std::string text;
    std::uint32_t list = 0;
};

// One command of a script, checked. `words` holds the verb and its arguments as written; the other fields are
// set by the verbs that have them:
//   button: down; pcm, record: text (the file); menu: id; dialog: id, control, text (the value, its words
//   joined by blanks); say: id, phrase; answer, dump: text; wait: text ("speech-end" or "state"), state (with
//   "state"), ms (when hasMs); expect: text (its words joined by blanks).
struct ScriptCommand {
    std::vector<std::string> words;
    std::string text;
    std::uint32_t id = 0, control = 0, state = 0, ms = 0;
    bool hasMs = false;
    bool down = false;
    std::vector<ScriptWord> phrase;

    const std::string& verb() const { return words[0]; }
};

// The longest acoustic model id the speech services keep (their field holds a terminator too).
constexpr std::size_t kMaxAcousticIdChars = 11;

// Checks one command given as its words (the verb first, at least one word) and fills `command`. Returns ""
// when it is well formed, else what is wrong with it (without the line number).
std::string parseScriptCommand(const std::vector<std::string>& words, ScriptCommand& command);

enum class ScriptRead { command, end, malformed };

// Reads a script's commands one at a time. Lines are at most kMaxLine bytes and hold no NUL (a longer line, or
// a stream such as /dev/zero with no line end, is refused once kMaxLine bytes have been read).
class ScriptReader {
public:
    static constexpr std::size_t kMaxLine = 4096;

    explicit ScriptReader(std::istream& in) : in_(in) {}

    // The next command: `command` with it filled, `end` at the end of the script, `malformed` with error()
    // saying what and where ("line 3: ..."). After `malformed` the reader is not used again.
    ScriptRead next(ScriptCommand& command);
    const std::string& error() const { return error_; }
    int lineNumber() const { return lineNumber_; }

private:
    std::istream& in_;
    std::string error_;
    int lineNumber_ = 0;
};
