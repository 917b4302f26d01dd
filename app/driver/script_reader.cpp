// The reader of the `assistant` program's scripts: capped lines, comments, and each command's form.
#include "app/script_reader.h"

#include <sstream>

#include "ce/utf.h"

namespace {

// A number of at most nine decimal digits (so that it fits 32 bits with room to spare).
bool scriptNumber(const std::string& text, std::uint32_t* out)
{
    if (text.empty() || text.size() > 9) return false;
    std::uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint32_t>(c - '0');
    }
    *out = v;
    return true;
}

std::string joined(const std::vector<std::string>& words, std::size_t from)
{
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i) text += (i > from ? " " : "") + words[i];
    return text;
}

bool oneOf(const std::string& word, std::initializer_list<const char*> choices)
{
    for (const char* c : choices)
        if (word == c) return true;
    return false;
}

// The command line's switches whose values the program keeps in fields of a fixed size: the locale (the dialog
// manager's field is the smallest on its way), the acoustic model id and the data folder.
const struct {
    char letter;
    const char* what;
    std::size_t most;  // characters kept, the terminator aside
} kKeptSwitches[] = {
    {'L', "the locale", 7}, {'A', "the acoustic model id", kMaxAcousticIdChars}, {'D', "the data folder", 259}};

// What is wrong with the command line's first switch value longer than the program keeps, which it would cut:
// "" when there is none. The line is split as the program splits it: a switch runs to the next blank that a
// "-" follows, and a data folder may stand in double quotes.
std::string overlongSwitch(const std::vector<std::string>& words)
{
    const std::string line = joined(words, 1);
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t stop = line.find(" -", at);
        if (stop == std::string::npos) stop = line.size();
        const std::string token = line.substr(at, stop - at);
        for (const auto& s : kKeptSwitches) {
            if (token.size() < 2 || token[0] != '-' || (token[1] != s.letter && token[1] != s.letter + ('a' - 'A')))
                continue;
            std::string value = token.substr(2);
            if (s.letter == 'D' && !value.empty() && value[0] == '"') value = value.substr(1, value.find('"', 1) - 1);
            if (ce::utf8ToUtf16(value).size() > s.most)
                return std::string(s.what) + " " + value + " is longer than " + std::to_string(s.most) + " characters";
        }
        at = stop + 1;
    }
    return "";
}

}  // namespace

std::string parseScriptCommand(const std::vector<std::string>& words, ScriptCommand& command)
{
    command = ScriptCommand{};
    command.words = words;
    const std::string& verb = words[0];
    const std::size_t n = words.size();
    const std::string notCommand = "not a command: " + joined(words, 0);
    if (verb == "start") {
        return overlongSwitch(words);
    }
    if (verb == "button") {
        if (n != 2 || !oneOf(words[1], {"down", "up"})) return notCommand;
        command.down = words[1] == "down";
        return "";
    }
    if (verb == "pcm" || verb == "record" || verb == "train") {
        if (n != 2) return notCommand;
        command.text = words[1];
        return "";
    }
    if (verb == "say") {
        if (n < 3 || !scriptNumber(words[1], &command.id)) return notCommand;
        for (std::size_t i = 2; i < n; ++i) {
            ScriptWord w;
            w.text = words[i];
            const std::size_t at = w.text.rfind('@');
            if (at != std::string::npos && at > 0) {
                const std::string list = w.text.substr(at + 1);
                w.text.resize(at);
                if (list == "contactname") {
                    w.list = 1000;
                } else if (list == "programname") {
                    w.list = 1001;
                } else if (!scriptNumber(list, &w.list)) {
                    return notCommand;
                }
                for (char& c : w.text)
                    if (c == '_') c = ' ';
            }
            command.phrase.push_back(w);
        }
        return "";
    }
    if (verb == "menu") return n == 2 && scriptNumber(words[1], &command.id) ? "" : notCommand;
    if (verb == "dialog") {
        if (n < 4 || !scriptNumber(words[1], &command.id) || !scriptNumber(words[2], &command.control))
            return notCommand;
        command.text = joined(words, 3);
        return "";
    }
    if (verb == "answer") {
        if (n != 2 || !oneOf(words[1], {"yes", "no", "ok", "cancel", "play"})) return notCommand;
        command.text = words[1];
        return "";
    }
    if (verb == "wait") {
        if (n < 2) return notCommand;
        command.text = words[1];
        std::size_t msAt;
        if (words[1] == "speech-end") {
            msAt = 2;
        } else if (words[1] == "state") {
            if (n < 3 || !scriptNumber(words[2], &command.state)) return notCommand;
            msAt = 3;
        } else {
            return notCommand;
        }
        if (n > msAt + 1) return notCommand;
        if (n == msAt + 1) {
            if (!scriptNumber(words[msAt], &command.ms)) return notCommand;
            command.hasMs = true;
        }
        return "";
    }
    if (verb == "dump") {
        if (n != 2 || !oneOf(words[1], {"tree", "window"})) return notCommand;
        command.text = words[1];
        return "";
    }
    if (verb == "select") {
        if (n < 2) return notCommand;
        command.text = joined(words, 1);
        return "";
    }
    if (verb == "expect") {
        if (n < 2) return notCommand;
        command.text = joined(words, 1);
        return "";
    }
    if (verb == "quit") return "";
    return notCommand;
}

ScriptRead ScriptReader::next(ScriptCommand& command)
{
    for (;;) {
        // The next line without its line end, counted against kMaxLine as it is read.
        std::string line;
        bool ended = false;
        for (;;) {
            const int c = in_.get();
            if (c == std::char_traits<char>::eof()) {
                if (in_.bad() || !in_.eof()) {
                    error_ = "the script could not be read after line " + std::to_string(lineNumber_);
                    return ScriptRead::malformed;
                }
                ended = line.empty();
                break;
            }
            if (c == '\n') break;
            if (line.size() == kMaxLine) {
                error_ =
                    "line " + std::to_string(lineNumber_ + 1) + ": longer than " + std::to_string(kMaxLine) + " bytes";
                return ScriptRead::malformed;
            }
            line += static_cast<char>(c);
        }
        if (ended) return ScriptRead::end;
        ++lineNumber_;
        const std::string where = "line " + std::to_string(lineNumber_) + ": ";
        if (line.find('\0') != std::string::npos) {
            error_ = where + "holds a NUL byte";
            return ScriptRead::malformed;
        }
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty() || words[0][0] == '#') continue;
        if (std::string problem = parseScriptCommand(words, command); !problem.empty()) {
            error_ = where + problem;
            return ScriptRead::malformed;
        }
        return ScriptRead::command;
    }
}
