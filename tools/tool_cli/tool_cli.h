// What every command-line tool shares: --help (-h), --version, reading options and their values, numbers with
// a range, and the usage error's message and exit status.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolcli {

// Every tool's exit status for bad usage.
constexpr int kUsageStatus = 2;

// The system's version, as every tool's --version prints it.
const char* version();

// Answers the shared options among the arguments before a "--": "--help" or "-h" prints `usage` to standard
// output, "--version" prints "NAME (quintara) VERSION"; either returns 0, the tool's exit status. Returns -1
// when neither is given: the tool then reads its own options.
int sharedOptions(int argc, char** argv, const char* name, const char* usage);

// The message for an argument that looks like an option but is none of the tool's: "unknown option '--x'".
std::string unknownOption(std::string_view argument);

// An option whose value is a whole number from lo to hi, written to *value.
struct NumberOption {
    const char* name;
    long lo, hi;
    long* value;
};

// What numberOption() did with the current argument.
enum class Taken { no, yes, failed };

// A tool's command line, read one argument at a time; an option's value is the argument after it. A usage
// error is printed as "NAME: WHY" and a line, then the usage text the tool gives (its one-line form or all of
// it), to standard error.
//
//   toolcli::CommandLine args(argc, argv, "ealplay", kUsageLine);
//   while (args.next()) {
//       if (args.is("-b")) {
//           if (!args.number(2, 1L << 24, &bytes)) return toolcli::kUsageStatus;
//       } else if (args.isOption()) {
//           return args.usage(toolcli::unknownOption(args.current()));
//       } else ...
//   }
class CommandLine {
public:
    // `name` heads every message; `usageText` follows the reason of a usage error as it stands (it ends in a
    // line end, or is empty).
    CommandLine(int argc, char** argv, const char* name, std::string usageText);

    // Moves to the next argument; false when none is left.
    bool next();
    // The argument next() moved to.
    const std::string& current() const { return current_; }
    bool is(std::string_view option) const { return current_ == option; }
    // Whether the current argument has the form of an option: "-" and at least one more character.
    bool isOption() const { return current_.size() > 1 && current_[0] == '-'; }
    // Whether an argument follows the current one.
    bool hasValue() const { return at_ < argc_; }

    // Takes the argument after the current option as its value. With none left, prints the usage error
    // `missing` (by default "OPTION needs a value") and returns false.
    bool value(std::string* out, const std::string& missing = "");
    // Takes the value as a whole number from lo to hi in `base` (ce::parseLong). A missing value is reported
    // as value() reports it; a bad one as `bad`, by default "OPTION takes a number from LO to HI, not 'TEXT'"
    // ("{}" in `bad` stands for the value as given). On false `out` is unchanged.
    bool number(long lo, long hi, long* out, const std::string& bad = "", int base = 10,
                const std::string& missing = "");
    // Takes the value as one of the numbers `allowed`, written in `base`; otherwise reports `bad` (as number()).
    bool oneOf(std::initializer_list<long> allowed, long* out, const std::string& bad, int base = 10,
               const std::string& missing = "");

    // When the current argument names one of `options`, takes its number as number() does: yes, or failed
    // (reported); no for any other argument.
    Taken numberOption(std::span<const NumberOption> options);

    // Every argument after the current one, which are then read.
    std::vector<std::string> rest();

    // Prints the usage error "NAME: WHY" and the usage text; returns kUsageStatus.
    int usage(const std::string& why) const;

private:
    int argc_;
    char** argv_;
    int at_ = 1;
    const char* name_;
    std::string usageText_;
    std::string current_;
};

}  // namespace toolcli
