// tonemodel OUTDIR: writes the tone model's data collections and test audio into a folder.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "tone_model.h"

namespace {

const char kUsage[] = "usage: tonemodel OUTDIR\n"
                      "  Writes the tone model (a test fixture for the recogniser, not a speech model) into OUTDIR:\n"
                      "  engdata.bin, vocabs.bin and audprmts.bin, and 16-bit mono 11025 Hz PCM files tone-a.pcm,\n"
                      "  tone-b.pcm, tone-c.pcm, other-d.pcm, sequence.pcm (a then b) and silence.pcm.\n"
                      "exit status: 0 written, 1 a file could not be written, 2 bad usage\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "tonemodel: %s\nusage: tonemodel OUTDIR (--help for more)\n",
                     argc != 2 ? "expected one output folder" : "unknown option");
        return 2;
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
