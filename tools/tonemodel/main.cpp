// tonemodel OUTDIR: writes the tone model's data collections and test audio into a folder.
// tonemodel --app LOCALE SOURCEDIR OUTDIR: writes the application's recogniser data for a locale.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "tone_model.h"
#include "tool_cli.h"

namespace {

// The tool's tests look for "usage: tonemodel OUTDIR" and "not a speech model" in what --help
// prints, so an edit of this text must keep both phrases.
const char kUsage[] = "usage: tonemodel OUTDIR\n"
                      "       tonemodel --app LOCALE SOURCEDIR OUTDIR\n"
                      "  Writes the tone model (a test fixture for the recogniser, not a speech model) into OUTDIR:\n"
                      "  engdata.bin, vocabs.bin and audprmts.bin, and 16-bit mono 11025 Hz PCM files tone-a.pcm,\n"
                      "  tone-b.pcm, tone-c.pcm, other-d.pcm, sequence.pcm (a then b) and silence.pcm.\n"
                      "  With --app, writes the application's recogniser data for LOCALE (en_us or zh_tw) into\n"
                      "  OUTDIR: engdata.bin, vocabs.bin (the dialog's vocabularies 1 to 12 with the words of\n"
                      "  SOURCEDIR/app/grammars/LOCALE, and the list vocabularies 1000 and 1001), audprmts.bin,\n"
                      "  and the list files qzel1000.dat (the names of SOURCEDIR/samples/assistant/Contacts) and\n"
                      "  qzel1001.dat (the program names of the entry-command replies).\n"
                      "exit status: 0 written, 1 a file could not be written, 2 bad usage\n";

}  // namespace

int main(int argc, char** argv)
{
    // A negative status means that the run goes on; 0 or more ends it with that status, as --help
    // does with 0.
    if (const int status = toolcli::sharedOptions(argc, argv, "tonemodel", kUsage); status >= 0) return status;
    // A wrong number of operands after --app falls through to the one-folder form below, whose
    // checks refuse it.
    if (argc == 5 && std::strcmp(argv[1], "--app") == 0) {
        if (std::strcmp(argv[2], "en_us") != 0 && std::strcmp(argv[2], "zh_tw") != 0) {
            std::fprintf(stderr, "tonemodel: unknown locale %s\n", argv[2]);
            return 2;
        }
        // The output folder must exist already, since nothing here creates it. stat follows
        // symbolic links, so a link to a folder passes.
        for (const char* folder : {argv[3], argv[4]}) {
            struct stat info {};
            if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) {
                std::fprintf(stderr, "tonemodel: %s is not a folder\n", folder);
                return 2;
            }
        }
        std::string error;
        // The source folder comes before the locale here but after it on the command line; all the
        // operands are text, so swapped ones would still compile.
        if (!tonemodel::writeAppData(argv[3], argv[2], argv[4], &error)) {
            std::fprintf(stderr, "tonemodel: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // The count is tested first because argv[1] is null when no operand is given. A folder whose
    // name begins with a dash has to be written as ./-name.
    if (argc != 2 || argv[1][0] == '-') {
        const std::string why = argc != 2 ? "expected one output folder" : toolcli::unknownOption(argv[1]);
        return toolcli::CommandLine(argc, argv, "tonemodel", "usage: tonemodel OUTDIR (--help for more)\n").usage(why);
    }
    struct stat info {};
    if (stat(argv[1], &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "tonemodel: %s is not a folder\n", argv[1]);
        return 2;
    }
    std::string error;
    if (!tonemodel::writeModel(argv[1], &error)) {
        std::fprintf(stderr, "tonemodel: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
