// rtrun [--dict VOLUME=FILE]... [TEXT... | < file]: makes a rule engine through its factory, starts it, loads
// the dictionaries, gives it the text, synthesises, and prints the text of "sprout" (standard output) and
// "errorout" (standard error).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ce/text_input.h"
#include "tts/runtime/engine_dictionary.h"
#include "tts/runtime/rule_engine.h"
#include "tts/runtime/rule_state.h"
#include "tool_cli.h"

namespace {

// Runs one text through a rule engine and prints the two texts the rule program produced.
// Arguments and text are checked completely before the engine is made, so bad usage needs no
// cleanup. After that a status variable carries the outcome: once it is not 0 the remaining engine
// steps are skipped, but control still reaches the printing and the common teardown at the end.
// Output is collected in strings by drain() after the text is added and again after synthesis, and
// written out once.
const char kUsage[] =
    "usage: rtrun [--dict VOLUME=FILE]... [TEXT... | < file]\n"
    "  Runs TEXT (the arguments joined by blanks, or standard input when none is given) through the linked\n"
    "  rule program in a rule engine, then prints what the program wrote to \"sprout\" on standard output and\n"
    "  to \"errorout\" on standard error.\n"
    "  --dict VOLUME=FILE  load the dictionary file FILE into volume VOLUME (0, 1 or 2) of the engine's\n"
    "                      dictionary first; each skipped line is reported as FILE:LINE: reason\n"
    "exit status: 0 done, 1 the engine or a dictionary failed, 2 bad usage or text that is not UTF-8 (the\n"
    "message gives the offset of the first bad byte; NUL counts as one) or more than 1 MiB of it\n";

// One --dict option, kept until the engine has started and can make a dictionary.
struct DictArg {
    int volume;
    std::string file;
};

// Callback for dictLoadReporting; data is the file name that main passes along, so that each
// message can name its file.
void reportLine(void* data, std::uint32_t line, const char* reason)
{
    std::fprintf(stderr, "%s:%u: %s\n", static_cast<const char*>(data), line, reason);
}

// Drains one of the engine's texts; false when the engine refused.
bool drain(RuleEngine* engine, bool errors, std::string* out)
{
    // Reads piece by piece until the engine reports 0 bytes, so a text may be longer than the
    // buffer. Pieces are appended by their count, not as C strings, and out keeps what it held: a
    // second call continues the same text.
    char buffer[512];
    for (;;) {
        std::uint32_t n = 0;
        const int rc = errors ? engine->readErrorText(buffer, sizeof buffer, &n)
                              : engine->readOutputText(buffer, sizeof buffer, &n);
        if (rc != 0) return false;
        if (n == 0) return true;
        out->append(buffer, n);
    }
}

// Reports a failed step and returns 1, so callers can assign the result straight to their exit
// status.
int engineFailure(RuleEngine* engine, const char* step)
{
    // A failed engine refuses getError until paused (which would clear the code): read its host block.
    const HostBlock* host = ruleEngineState(engine) ? ruleEngineState(engine)->host : nullptr;
    const int code = host ? host->errorCode : 0;
    const char* category = host ? host->errorWords[0] : nullptr;
    const char* message = host ? host->errorWords[1] : nullptr;
    // Missing words are replaced by empty strings, since a null pointer for %s is undefined. With
    // a category but no message the line ends after the category, without a second colon.
    std::fprintf(stderr, "rtrun: %s failed (engine error %d)%s%s%s%s\n", step, code, category ? ": " : "",
                 category ? category : "", message ? ": " : "", message ? message : "");
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const int status = toolcli::sharedOptions(argc, argv, "rtrun", kUsage); status >= 0) return status;
    // Usage errors show this one-line form; the full text goes to the shared options above.
    toolcli::CommandLine args(argc, argv, "rtrun",
                              "usage: rtrun [--dict VOLUME=FILE]... [TEXT... | < file] (--help for more)\n");
    std::vector<DictArg> dicts;
    std::vector<std::string> words;
    while (args.next()) {
        const std::string& a = args.current();
        if (a == "--dict") {
            std::string v;
            if (!args.value(&v, "--dict needs VOLUME=FILE")) return toolcli::kUsageStatus;
            const std::size_t eq = v.find('=');
            // The "=" must be at position 1, which makes the volume a single character and
            // guarantees that v[0] exists before it is read. "0=" fails for its empty name, while
            // "1=a=b" is volume 1 with file "a=b", as the first "=" is the one that counts.
            if (eq != 1 || v[0] < '0' || v[0] > '2' || eq + 1 >= v.size()) {
                return args.usage("--dict takes VOLUME=FILE with VOLUME 0, 1 or 2");
            }
            dicts.push_back({v[0] - '0', v.substr(2)});
        } else if (a == "--") {
            // After "--" everything is text, even words that look like options.
            for (std::string& w : args.rest()) words.push_back(std::move(w));
        } else if (args.isOption()) {
            return args.usage(toolcli::unknownOption(a));
        } else {
            words.push_back(a);
        }
    }
    std::string text;
    // An empty argument is still a word, so standard input is read just when no text argument was
    // given.
    if (words.empty()) {
        const ce::ReadStatus read = ce::readAtMost(stdin, ce::kMaxToolTextBytes, text);
        if (read == ce::ReadStatus::tooLong) {
            std::fprintf(stderr, "rtrun: standard input holds more than %zu bytes of text\n", ce::kMaxToolTextBytes);
            return 2;
        }
        if (read == ce::ReadStatus::failed) {
            std::fprintf(stderr, "rtrun: standard input could not be read\n");
            return 2;
        }
    } else {
        // The blank depends on the text so far, not on the word's position: "", "a" joins to "a",
        // but "a", "", "b" gives two blanks between a and b.
        for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    }
    // addText takes a C string, so a NUL has to be refused here or the text would end at it.
    if (const std::size_t bad = ce::firstBadTextByte(text); bad != std::string::npos) {
        std::fprintf(stderr, "rtrun: byte %zu (0x%02X) is not UTF-8 text\n", bad,
                     static_cast<unsigned char>(text[bad]));
        return 2;
    }

    void* out = nullptr;
    if (!ruleEngineFactory(2, &out, 0, nullptr)) {
        std::fprintf(stderr, "rtrun: no engine could be made\n");
        return 1;
    }
    auto* engine = static_cast<RuleEngine*>(out);
    int status = 0;
    EngineDictionary* dict = nullptr;
    std::string sprout;
    std::string errorout;
    if (engine->start() != 0) {
        status = engineFailure(engine, "start");
    } else {
        if (!dicts.empty()) {
            dict = engine->newDict();
            if (!dict) {
                std::fprintf(stderr, "rtrun: no dictionary could be made\n");
                status = 1;
            }
        }
        // A file that fails does not stop the loop, so one run reports the trouble of each file.
        // The status of 1 then keeps the text from being run with an incomplete dictionary.
        for (const DictArg& d : dicts) {
            if (!dict) break;
            // The cast drops const just to fit the callback's void pointer; reportLine only reads
            // the name.
            const int rc =
                dictLoadReporting(dict, d.volume, d.file.c_str(), reportLine, const_cast<char*>(d.file.c_str()));
            if (rc != kDictOk) {
                std::fprintf(stderr, "rtrun: %s: %s\n", d.file.c_str(),
                             rc == kDictNoFile ? "cannot be read" : "out of memory");
                status = 1;
            }
        }
        if (dict) engine->setDict(dict);
        if (status == 0 && engine->addText(text.c_str()) != 0) status = engineFailure(engine, "the text");
        // Drained before synthesis as well, so that whatever is already written stands ahead of
        // the later output. The second string is not read if the first fails.
        if (status == 0 && (!drain(engine, false, &sprout) || !drain(engine, true, &errorout))) {
            status = engineFailure(engine, "reading the output");
        }
        if (status == 0 && engine->synthesize() != 0) status = engineFailure(engine, "synthesis");
        if (status == 0 && (!drain(engine, false, &sprout) || !drain(engine, true, &errorout))) {
            status = engineFailure(engine, "reading the output");
        }
    }
    // Printed after a failure too, so the output gathered before the failing step is not lost.
    std::fputs(sprout.c_str(), stdout);
    std::fputs(errorout.c_str(), stderr);
    // The dictionary is detached before it is deleted, so the engine does not keep a pointer to
    // it, and it is deleted while the engine that made it still exists. This also runs after a
    // failed start.
    engine->setDict(nullptr);
    engine->deleteDict(dict);
    engine->shutdown();
    engine->release();
    return status;
}
