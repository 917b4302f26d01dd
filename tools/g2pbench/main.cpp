// g2pbench: runs the words of a CMU-format pronouncing dictionary through the rule program's English rules
// and reports word accuracy, phone error rate and stress accuracy against the dictionary.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "benchmark.h"
#include "ce/text_input.h"
#include "tool_cli.h"

namespace {

// Scores a rule-based pronouncer against a reference dictionary and prints the figures. The
// command line is settled first, then the application's word files and the dictionary are read,
// and the pronouncer starts once all of that input has been accepted. Dictionary words, possibly
// thinned by sampling, feed one set of figures for the whole run and another for words without a
// lexicon hit. A second pass looks the application's words up in the full dictionary and scores
// them separately. Both passes share one pronouncer and one phone buffer, so they run strictly one
// word after another.
const char kUsage[] =
    "usage: g2pbench [--limit N] [--sample N] [--app DIR] [--misses N] [--words] DICT\n"
    "Runs the words of a pronouncing dictionary in the plain CMU format (WORD  PH1 PH2 ..., stress digits on\n"
    "the vowels, variants as WORD(2)), or a syllabified lexicon of entries (\"word\" pos (((ph ph) 1) ...)),\n"
    "through the rule program's English rules (the lexicon and\n"
    "letter-to-sound; no speech) and compares the phones and vowel stress with the dictionary's, mapped onto\n"
    "the phone inventory. Reports, for all words, for the words no lexicon table holds (letter-to-sound\n"
    "alone) and for the words of the application's reply texts and grammars: word accuracy (every phone\n"
    "right), phone error rate (edits to the nearest variant per dictionary phone) and stress accuracy (over\n"
    "the words whose vowels line up with the nearest variant's).\n"
    "  --limit N   only the first N words of the dictionary\n"
    "  --sample N  N words spread evenly over the dictionary (every k-th word)\n"
    "  --app DIR   the application's folder (its resources/*_en_us.txt and grammars/en_us/*.bnf); default\n"
    "              the installed share/quintara/app beside the program, else the source tree's app folder\n"
    "  --misses N  list the first N application words the rules get wrong (default all of them)\n"
    "  --words     print every word run: \"=\" or \"x\", the word, the rules' phones, the dictionary's\n"
    "Exit status: 0 done, 1 the dictionary, an application word file or the rule program could not be read\n"
    "or started, 2 bad usage.\n";

// Files are read under this cap, counted on the bytes read (a device has no size to ask for).
constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;

// The file's bytes; false when it cannot be read or is larger than the cap.
bool readFile(const std::string& path, std::string* text)
{
    // Every status but ok becomes false, so a caller that must tell an oversized file from an
    // unreadable one has to call ce::readFileAtMost itself, as main does for the dictionary.
    return ce::readFileAtMost(path, kMaxFileBytes, *text) == ce::ReadStatus::ok;
}

// The application's folder of an installed tree (share/quintara/app beside the program's bin), else the source
// tree's.
std::string defaultAppDir()
{
    // The error_code overloads report failure without throwing, so a system without /proc simply
    // falls through to the source tree's folder.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) {
        // The first parent_path drops the program's name and the second its folder:
        // /usr/bin/g2pbench gives /usr/share/quintara/app. canonical has already resolved symbolic
        // links, so a linked launch still finds the real installation.
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "quintara" / "app";
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    // Fixed at build time and returned without a check that it exists; a wrong folder shows up
    // when main reads the first word file.
    return G2PBENCH_APP_DIR;
}

// Negative stresses print no digit, so consonants (-1) and vowels of a dictionary without stress
// marks (-2) appear bare, while a vowel known only as stressed prints 3.
std::string show(const g2pbench::Pronunciation& p)
{
    std::string s;
    for (const g2pbench::Phone& ph : p) {
        if (!s.empty()) s += ' ';
        s += ph.name;
        if (ph.stress >= 0) s += std::to_string(ph.stress);
    }
    return s;
}

void report(const char* what, const g2pbench::Figures& f)
{
    std::printf("%-16s %7zu words  word accuracy %5.1f%%  phone error rate %5.1f%%  ", what, f.words, f.wordAccuracy(),
                f.phoneErrorRate());
    // With no word to measure, stressAccuracy() would return 0, which would read as every stress
    // being wrong.
    if (f.stressWords)
        std::printf("stress accuracy %5.1f%%\n", f.stressAccuracy());
    else
        std::printf("stress n/a\n");
}

}  // namespace

int main(int argc, char** argv)
{
    // A status of zero or more ends the program here; a negative one means there is still work to
    // do.
    if (const int status = toolcli::sharedOptions(argc, argv, "g2pbench", kUsage); status >= 0) return status;
    // Zero can stand for "not given" in limit and sample because the parser demands at least 1.
    // For misses 0 is a valid request to list none, so -1 means no cap.
    long limit = 0, sample = 0, misses = -1;
    bool words = false;
    std::string dictPath, appDir;
    toolcli::CommandLine args(argc, argv, "g2pbench", kUsage);
    while (args.next()) {
        const std::string& a = args.current();
        if (a == "--limit" || a == "--sample" || a == "--misses") {
            long* into = a == "--limit" ? &limit : a == "--sample" ? &sample : &misses;
            const long least = a == "--misses" ? 0 : 1;
            if (!args.number(least, LONG_MAX, into, a + " needs a number of at least " + std::to_string(least), 10,
                             a + " needs a number"))
                return toolcli::kUsageStatus;
        } else if (a == "--words") {
            words = true;
        } else if (a == "--app") {
            if (!args.value(&appDir, "--app needs a folder")) return toolcli::kUsageStatus;
        } else if (args.isOption()) {
            return args.usage(toolcli::unknownOption(a));
        } else if (!dictPath.empty()) {
            return args.usage("more than one dictionary given");
        } else {
            dictPath = a;
        }
    }
    if (dictPath.empty()) return args.usage("no dictionary given");
    if (appDir.empty()) appDir = defaultAppDir();
    // The application's words: every file must be there, or the application figures would measure nothing.
    std::vector<std::string> appWords;
    std::vector<std::string> wordFiles = {"/resources/pimtts_en_us.txt", "/resources/kelvane_en_us.txt"};
    for (const char* f : {"calendar", "contact", "dates", "global", "mail", "numbers", "spell", "task", "yesno"})
        wordFiles.push_back(std::string("/grammars/en_us/") + f + ".bnf");
    for (const std::string& f : wordFiles) {
        std::string text;
        if (!readFile(appDir + f, &text)) {
            std::fprintf(stderr, "g2pbench: cannot read the application words %s%s (--app DIR names the folder)\n",
                         appDir.c_str(), f.c_str());
            return 1;
        }
        const bool grammar = f.rfind("/grammars/", 0) == 0;
        for (std::string& w : grammar ? g2pbench::grammarWords(text) : g2pbench::replyWords(text))
            appWords.push_back(w);
    }
    std::string dictionary;
    // The status is kept to choose the message, and errno is used at once, before another call can
    // overwrite it.
    const ce::ReadStatus read = ce::readFileAtMost(dictPath, kMaxFileBytes, dictionary);
    if (read != ce::ReadStatus::ok) {
        std::fprintf(stderr, "g2pbench: cannot read %s: %s\n", dictPath.c_str(),
                     read == ce::ReadStatus::tooLong ? "larger than 64 MiB" : std::strerror(errno));
        return 1;
    }
    std::istringstream in(dictionary);
    std::size_t bad = 0;
    std::vector<g2pbench::Entry> entries = g2pbench::readDictionary(in, &bad);
    if (entries.empty()) {
        std::fprintf(stderr, "g2pbench: %s holds no dictionary entries\n", dictPath.c_str());
        return 1;
    }
    if (bad) std::fprintf(stderr, "g2pbench: lines of %s not read: %zu\n", dictPath.c_str(), bad);

    // The application's words, looked up in the whole dictionary.
    std::set<std::string> appSet(appWords.begin(), appWords.end());

    // These point into entries, which must not grow or be reordered while run is in use.
    std::vector<const g2pbench::Entry*> run;
    const std::size_t n = entries.size();
    if (sample > 0 && static_cast<std::size_t>(sample) < n) {
        // Rounding down keeps the last index in range but can leave a tail unsampled: 10 entries
        // with a sample of 4 give stride 2 and indices 0, 2, 4 and 6.
        const std::size_t stride = n / static_cast<std::size_t>(sample);
        for (std::size_t k = 0; k < static_cast<std::size_t>(sample); ++k) run.push_back(&entries[k * stride]);
    } else {
        for (const g2pbench::Entry& e : entries) run.push_back(&e);
    }
    // Applied after sampling, so a sample of 1000 with a limit of 10 runs the first ten sampled
    // words.
    if (limit > 0 && static_cast<std::size_t>(limit) < run.size()) run.resize(static_cast<std::size_t>(limit));

    g2pbench::Pronouncer pronouncer;
    if (!pronouncer.ready()) {
        std::fprintf(stderr, "g2pbench: the rule program could not be started\n");
        return 1;
    }
    g2pbench::Figures all, lts, app;
    std::size_t failed = 0;
    std::string failedWords;
    g2pbench::Pronunciation got;
    for (const g2pbench::Entry* e : run) {
        bool fromLexicon = false;
        // The failure count rises only when pronounce returns false, and only the first ten such
        // words are named. A failed word is still scored below, on whatever phones were left.
        if (!pronouncer.pronounce(e->word, &got, &fromLexicon) && ++failed <= 10) failedWords += " " + e->word;
        // add() returns no verdict, so a rise in wordsRight is what marks this word as right.
        const std::size_t before = all.wordsRight;
        all.add(*e, got);
        if (!fromLexicon) lts.add(*e, got);
        if (words)
            std::printf("%s %s: %s  (dictionary %s)\n", all.wordsRight > before ? "=" : "x", e->word.c_str(),
                        show(got).c_str(), show(e->variants[0]).c_str());
    }
    std::printf("dictionary       %zu words read, %zu run\n", n, run.size());
    report("all words", all);
    report("letter-to-sound", lts);

    std::vector<std::string> wrong;
    std::size_t notInDictionary = 0;
    // The set visits each distinct word once in sorted order, so repeats across files do not weigh
    // the figures and the misses list alphabetically.
    for (const std::string& w : appSet) {
        const g2pbench::Entry* e = nullptr;
        // Searches all entries, not run, so sampling and limits leave the application figures
        // unchanged.
        for (const g2pbench::Entry& x : entries)
            if (x.word == w) {
                e = &x;
                break;
            }
        if (!e) {
            ++notInDictionary;
            continue;
        }
        // The added readings go into a copy, leaving the shared dictionary entry as it was read.
        g2pbench::Entry sensed = *e;
        g2pbench::addApplicationSenses(&sensed);
        bool fromLexicon = false;
        // The result is not tested: a failure here is scored on the phones left and does not enter
        // the failed count printed at the end.
        pronouncer.pronounce(w, &got, &fromLexicon);
        const std::size_t before = app.wordsRight;
        app.add(sensed, got);
        if (app.wordsRight == before)
            wrong.push_back(w + ": " + show(got) + "  (dictionary " + show(e->variants[0]) + ")");
    }
    report("application", app);
    if (notInDictionary) std::printf("application      %zu words not in the dictionary\n", notInDictionary);
    // A negative misses short-circuits the cap; 0 prints nothing, though the accuracy above still
    // counts every miss.
    for (std::size_t k = 0; k < wrong.size() && (misses < 0 || static_cast<long>(k) < misses); ++k)
        std::printf("  %s\n", wrong[k].c_str());
    if (failed)
        std::printf("program          failed on %zu words:%s%s\n", failed, failedWords.c_str(),
                    failed > 10 ? " ..." : "");
    return 0;
}
