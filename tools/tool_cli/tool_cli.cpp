// The options every command-line tool shares, and the reading of each tool's own.
#include "tool_cli.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "ce/number_text.h"

namespace toolcli {

// QX_VERSION is defined by the build and must be a string literal, since its pointer is returned.
const char* version() { return QX_VERSION; }

int sharedOptions(int argc, char** argv, const char* name, const char* usage)
{
    // The scan skips the program's name, and the first match decides: "--version --help" prints
    // the version alone. It does not know which arguments are values of options.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s (quintara) %s\n", name, version());
            return 0;
        }
    }
    return -1;
}

std::string unknownOption(std::string_view argument) { return "unknown option '" + std::string(argument) + "'"; }

namespace {

// `message` with its first "{}" replaced by `value`.
std::string withValue(std::string message, const std::string& value)
{
    // One replacement is made, so a "{}" inside the value stays as typed, and a message without
    // "{}" is returned unchanged.
    if (const std::size_t at = message.find("{}"); at != std::string::npos) message.replace(at, 2, value);
    return message;
}

}  // namespace

// The argument array and the name are kept as pointers and must outlive this object; the usage
// text is held as its own string.
CommandLine::CommandLine(int argc, char** argv, const char* name, std::string usageText)
    : argc_(argc), argv_(argv), name_(name), usageText_(std::move(usageText))
{}

bool CommandLine::next()
{
    // At the end the current argument keeps its last value.
    if (at_ >= argc_) return false;
    current_ = argv_[at_++];
    return true;
}

bool CommandLine::value(std::string* out, const std::string& missing)
{
    // Whatever follows is taken as the value, even text that starts with "-": "-s -n" gives "-n".
    if (!hasValue()) {
        usage(missing.empty() ? current_ + " needs a value" : missing);
        return false;
    }
    *out = argv_[at_++];
    return true;
}

bool CommandLine::number(long lo, long hi, long* out, const std::string& bad, int base, const std::string& missing)
{
    std::string text;
    if (!value(&text, missing)) return false;
    // The argument has been consumed by now, even when the number turns out bad.
    if (ce::parseLong(text, lo, hi, out, base)) return true;
    usage(!bad.empty() ? withValue(bad, text)
                       : current_ + " takes a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                  ", not '" + text + "'");
    return false;
}

bool CommandLine::oneOf(std::initializer_list<long> allowed, long* out, const std::string& bad, int base,
                        const std::string& missing)
{
    std::string text;
    if (!value(&text, missing)) return false;
    // A local number is parsed first, so the caller's variable changes after both checks pass. The
    // list must not be empty, as std::min and std::max need an element.
    long v = 0;
    if (ce::parseLong(text, std::min(allowed), std::max(allowed), &v, base) &&
        std::find(allowed.begin(), allowed.end(), v) != allowed.end()) {
        *out = v;
        return true;
    }
    usage(withValue(bad, text));
    return false;
}

Taken CommandLine::numberOption(std::span<const NumberOption> options)
{
    // The first entry with a matching name decides. Values are read in base 10 with the default
    // messages.
    for (const NumberOption& o : options)
        if (current_ == o.name) return number(o.lo, o.hi, o.value) ? Taken::yes : Taken::failed;
    return Taken::no;
}

std::vector<std::string> CommandLine::rest()
{
    // The position is past the current argument, which is therefore left out; when nothing
    // follows, the result is empty.
    std::vector<std::string> left(argv_ + at_, argv_ + argc_);
    at_ = argc_;
    return left;
}

int CommandLine::usage(const std::string& why) const
{
    // The usage text gets no line end of its own here, so the caller's text has to bring one.
    std::fprintf(stderr, "%s: %s\n%s", name_, why.c_str(), usageText_.c_str());
    return kUsageStatus;
}

}  // namespace toolcli
