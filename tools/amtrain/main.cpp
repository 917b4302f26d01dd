// amtrain: trains an acoustic model (US English or Mandarin) from a synthesised corpus and writes its
// engine data.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "tool_cli.h"
#include "am_trainer.h"

namespace {

// Turns the command line into TrainOptions, checks them and runs the training, whose result
// becomes the exit status. Options are read in one pass and may come in any order, so the checks
// and the default that depend on several of them wait until the loop has ended. Bad usage returns
// before any training starts.
const char kUsage[] =
    "usage: amtrain --dict FILE --train MANIFEST --out DIR [--test MANIFEST] [--threads N] [--mixtures N]\n"
    "               [--labels N] [--name NAME] [--language en_us|zh_tw] [--quiet]\n"
    "  Trains phone models (three states a phone, tied by state trees over the neighbouring phones) on the\n"
    "  utterances of MANIFEST and writes the recogniser's engine data DIR/engdata.bin (init-data blocks\n"
    "  1000 to 1009; for zh_tw also the pitch tracker's block 1010).\n"
    "  MANIFEST: one utterance a line, AUDIO<TAB>TEXT; AUDIO is 16-bit mono PCM at 11025 Hz, raw or WAV,\n"
    "  relative to the manifest's folder; TEXT the words spoken (\"<noise>\" for noise only).\n"
    "  --dict      pronouncing dictionary: en_us in CMU format (e.g. cmudict-en-us.dict); zh_tw one word a\n"
    "              line followed by its pinyin syllables with tone digits (\"電話 dian4 hua4\")\n"
    "  --language  en_us (default: CMU phones) or zh_tw (initials and tonal finals, with the pitch term)\n"
    "  --test      held-out utterances: figures over the closed set of their texts (may be repeated)\n"
    "  --threads   worker threads (default 8)\n"
    "  --mixtures  Gaussian entries per label, reached by doubling: 1, 2, 4, 8 or 16 (default en_us 16,\n"
    "              zh_tw 8)\n"
    "  --labels    most labels, the leaves of the state trees (123 to 554; default en_us 250, zh_tw 500)\n"
    "  --name      model name (default tenus1, for zh_tw tzhtw1; must begin with t)\n"
    "exit status: 0 written, 1 an input could not be read or the output written, 2 bad usage,\n"
    "             3 too little usable training data\n";

}  // namespace

int main(int argc, char** argv)
{
    // A status of zero or more means the shared options have settled the run; a negative one lets
    // parsing go on.
    if (const int status = toolcli::sharedOptions(argc, argv, "amtrain", kUsage); status >= 0) return status;
    toolcli::CommandLine args(argc, argv, "amtrain",
                              "usage: amtrain --dict FILE --train MANIFEST --out DIR (--help for more)\n");
    amtrain::TrainOptions o;
    // Records that a name was given, since a typed "tenus1" looks the same as the default and must
    // survive --language zh_tw.
    bool named = false;
    while (args.next()) {
        const std::string& a = args.current();
        if (a == "--quiet") {
            o.quiet = true;
            continue;
        }
        static const char* const kValued[] = {"--dict",   "--train",   "--test",     "--out",     "--name",
                                              "--labels", "--threads", "--mixtures", "--language"};
        bool valued = false;
        for (const char* name : kValued) valued = valued || a == name;
        // Unknown options are refused before a value is read, so the message names the option
        // rather than a missing value.
        if (!valued) return args.usage(toolcli::unknownOption(a));
        std::string v;
        if (a == "--labels" || a == "--threads") {
            long n = 0;
            const bool labels = a == "--labels";
            // The upper bound of 554 stays below 555, the labeller's no-label id. The range check
            // also means the number fits the 32-bit field it is narrowed to.
            if (!args.number(labels ? 123 : 1, labels ? 554 : 64, &n,
                             labels ? "--labels needs a number from 123 to 554"
                                    : "--threads needs a number from 1 to 64",
                             10, "missing value after " + a))
                return toolcli::kUsageStatus;
            (labels ? o.labels : o.threads) = static_cast<int32_t>(n);
            continue;
        }
        if (a == "--mixtures") {
            long n = 0;
            if (!args.oneOf({1, 2, 4, 8, 16}, &n, "--mixtures needs 1, 2, 4, 8 or 16", 10, "missing value after " + a))
                return toolcli::kUsageStatus;
            // When the option is absent the field stays 0, which selects the language's own size;
            // 0 itself cannot be typed, as it is not in the list.
            o.mixtures = static_cast<int32_t>(n);
            continue;
        }
        if (!args.value(&v, "missing value after " + a)) return toolcli::kUsageStatus;
        if (a == "--dict") {
            o.dictionary = v;
        } else if (a == "--train") {
            o.trainManifest = v;
        } else if (a == "--test") {
            // Held-out sets accumulate in the order given, and the first is the one whose result
            // train can hand back. For the other valued options the last use wins.
            o.testManifests.push_back(v);
        } else if (a == "--out") {
            o.outFolder = v;
        } else if (a == "--language") {
            if (v != "en_us" && v != "zh_tw") return args.usage("--language needs en_us or zh_tw");
            o.language = v == "zh_tw" ? amtrain::Language::Mandarin : amtrain::Language::English;
        } else if (a == "--name") {
            o.modelName = v;
            named = true;
        } else {
            return args.usage(toolcli::unknownOption(a));
        }
    }
    // Decided after the loop because --language may come before or after --name.
    if (!named && o.language == amtrain::Language::Mandarin) o.modelName = "tzhtw1";
    if (o.dictionary.empty() || o.trainManifest.empty() || o.outFolder.empty()) {
        return args.usage("--dict, --train and --out are needed");
    }
    // The empty test comes first so that the first character exists when it is read. Either case
    // of t is accepted, and 12 characters is the longest name allowed.
    if (o.modelName.empty() || (o.modelName[0] != 't' && o.modelName[0] != 'T') || o.modelName.size() > 12 ||
        o.modelName.find_first_of(" \t") != std::string::npos) {
        return args.usage("the model name must begin with t, have no blanks and at most 12 characters");
    }
    struct stat info {};
    // The output folder must already exist, as it is not created here. Testing it now reports a
    // mistyped path before a long training run rather than after it.
    if (stat(o.outFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return args.usage(o.outFolder + " is not a folder");
    }
    std::string log, error;
    const int32_t rc = amtrain::train(o, &log, &error);
    // The code is passed on unchanged, so a caller can tell unreadable input or failed output (1)
    // from too little data (3).
    if (rc != 0) std::fprintf(stderr, "amtrain: %s\n", error.c_str());
    return rc;
}
