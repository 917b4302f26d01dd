// kxcompile [NAME=VALUE ...] SOURCE: compiles a grammar source with the named compile parameters.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ce/number_text.h"
#include "grammar/kx.h"
#include "tool_cli.h"

namespace {

// Turns the command line into an array of name and value parameters for KxCompileGrammar and its
// result into the exit status. main first rules out shared options, dashes and a missing source,
// then converts each NAME=VALUE by kind: a text travels as a pointer and an integer as a number,
// both in a uintptr_t. The strings behind those pointers belong to vectors in main, which must
// outlive the compile call. If the compile fails, its message is reworded into this tool's
// parameter names before it is printed.
const char kUsage[] =
    "usage: kxcompile [NAME=VALUE ...] SOURCE\n"
    "  Compiles the grammar source SOURCE into one grammar file per root rule.\n"
    "  NAME is a compile parameter: fsgFile, fsgDirectory (texts), trMode, enMode, useNullArcs,\n"
    "  emitAnnotations, equalizeArcProbabilities, equalizeSentenceProbabilities, fsgFlags, dbglevel, time,\n"
    "  codePage (32-bit integers, decimal or hexadecimal with 0x), bnfFile (instead of SOURCE).\n"
    "exit status: 0 compiled, 1 the compiler refused the source or could not write, 2 bad usage\n";

// Parameters whose value is a text; every other one is an integer (decimal, or hexadecimal with 0x).
const char* const kTextParameters[] = {"bnfFile", "fsgFile", "fsgDirectory"};

bool isTextParameter(const std::string& name)
{
    // A name that is not in the table goes through the integer parser in main, and so does an
    // unknown name such as colour.
    for (const char* t : kTextParameters)
        if (name == t) return true;
    return false;
}

// The parameters the compiler takes.
bool isParameter(const std::string& name)
{
    // main uses this list only to tell a parameter from a source in the last place. Names before
    // the source are not checked against it; they go on to the compiler.
    static const char* const kNames[] = {"bnfFile",
                                         "fsgFile",
                                         "fsgDirectory",
                                         "trMode",
                                         "enMode",
                                         "useNullArcs",
                                         "emitAnnotations",
                                         "equalizeArcProbabilities",
                                         "equalizeSentenceProbabilities",
                                         "fsgFlags",
                                         "dbglevel",
                                         "time",
                                         "codePage"};
    for (const char* n : kNames)
        if (name == n) return true;
    return false;
}

// The compiler names its command-line forebear's options in some messages; these are the parameters here.
std::string inParameterTerms(std::string message)
{
    const struct {
        const char* option;
        const char* parameter;
    } kOptions[] = {{"-tr", "trMode=1"}, {"-en", "enMode=1"}, {"-d", "fsgDirectory=DIR"}, {"-o", "fsgFile=FILE"}};
    for (const auto& o : kOptions) {
        const std::string option = o.option;
        // The search resumes behind each replacement, so inserted text is never scanned again for
        // the same option.
        for (size_t at = message.find(option); at != std::string::npos; at = message.find(option, at)) {
            const size_t after = at + option.size();
            // Only a space or an end of the message bounds an option: "-d" alone is replaced,
            // while the same letters inside "-dir" or "x-d" stay.
            const bool word = (at == 0 || message[at - 1] == ' ') && (after == message.size() || message[after] == ' ');
            if (!word) {
                at = after;
                continue;
            }
            message.replace(at, option.size(), o.parameter);
            at += std::strlen(o.parameter);
        }
    }
    return message;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const int status = toolcli::sharedOptions(argc, argv, "kxcompile", kUsage); status >= 0) return status;
    toolcli::CommandLine args(argc, argv, "kxcompile", "usage: kxcompile [NAME=VALUE ...] SOURCE (--help for more)\n");
    if (argc < 2) return args.usage("no grammar source given");
    // Only the first character counts, so a negative value such as dbglevel=-1 passes. The source
    // is tested too.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-') return args.usage(toolcli::unknownOption(argv[i]));
    // A parameter where the source belongs: the source was left out.
    const char* last = argv[argc - 1];
    const char* lastEq = std::strchr(last, '=');
    // trMode=1 in the last place is refused, but a source file called x=1.bnf is accepted because
    // x is no parameter.
    if (last[0] == '-' || (lastEq && isParameter(std::string(last, static_cast<size_t>(lastEq - last)))))
        return args.usage(std::string("the last argument must be the grammar source, not '") + last + "'");
    std::vector<std::string> names;
    std::vector<std::string> texts;
    // The parameters keep c_str() pointers into these strings, and a growing vector would move
    // them. argc exceeds the number of parameters, so neither vector reallocates.
    names.reserve(static_cast<size_t>(argc));
    texts.reserve(static_cast<size_t>(argc));
    std::vector<CompileParameter> parameters;
    for (int i = 1; i < argc - 1; ++i) {
        // The first equals sign splits the argument, so fsgFile=a=b gives the value a=b.
        const char* eq = std::strchr(argv[i], '=');
        if (!eq) return args.usage(std::string("'") + argv[i] + "' is not NAME=VALUE");
        if (eq == argv[i]) return args.usage(std::string("'") + argv[i] + "' has no parameter name");
        names.emplace_back(argv[i], static_cast<size_t>(eq - argv[i]));
        const std::string& name = names.back();
        if (isTextParameter(name)) {
            texts.emplace_back(eq + 1);
            parameters.push_back({name.c_str(), reinterpret_cast<uintptr_t>(texts.back().c_str())});
        } else {
            // A 32-bit integer: -2147483648 to 4294967295 (flags are written unsigned, levels may be negative).
            long value = 0;
            if (!ce::parseLong(eq + 1, INT32_MIN, UINT32_MAX, &value, 0))
                return args.usage(name + " needs a 32-bit integer value, not '" + std::string(eq + 1) + "'");
            // Widening through the signed type keeps the low 32 bits of either form: where
            // pointers have 64 bits, -1 sets them all and 4294967295 just the lower half.
            parameters.push_back({name.c_str(), static_cast<uintptr_t>(static_cast<intptr_t>(value))});
        }
    }
    // This pointer goes straight into argv, which lasts as long as the program, so no copy is
    // needed.
    parameters.push_back({"bnfFile", reinterpret_cast<uintptr_t>(argv[argc - 1])});
    if (KxCompileGrammar(static_cast<int>(parameters.size()), parameters.data()) != 0) {
        const char* message = nullptr;
        KxGetMessage(&message);
        std::fprintf(stderr, "%s\n", inParameterTerms(message).c_str());
        return 1;
    }
    return 0;
}
