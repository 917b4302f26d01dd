// vocabbuild: builds a vocabulary-set collection (as vocabs.bin) from engine grammars or grammar sources
// and an acoustic model.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <iterator>
#include <map>
#include <vector>

#include "app_data.h"
#include "ce/number_text.h"
#include "tool_cli.h"
#include "grammar_compile.h"
#include "vocab_builder.h"

namespace {

// The text takes in QX_DEFAULT_DICT when compiled, so that macro must be a string literal.
// Defaults named here, such as block 1000, are repeated by hand and have to follow changes in
// main().
const char* const kUsage =
    "usage: vocabbuild [--model DIR] [--dict FILE] [--no-rules] [--list NAME=ID]... [--block ID]\n"
    "                  [--report] -o OUT GRAMMAR[=ID]...\n"
    "       vocabbuild [--model DIR] [--dict FILE] --app en_us|zh_tw SOURCEDIR OUTDIR\n"
    "\n"
    "Builds one vocabulary per grammar (an engine grammar .fsg written by kxcompile with enMode=1, or a\n"
    "grammar source .bnf, whose root rules each become one) and writes them as one vocabulary-set image in\n"
    "a data collection OUT (block 1000, as the application's vocabs.bin). Vocabulary ids are given as\n"
    "GRAMMAR=ID, else counted from 1 in the order given. Pronunciations come from the dictionary, and for\n"
    "words it lacks from the English letter-to-sound rules; the model's phone names must be CMU phones.\n"
    "  --model DIR    folder holding the model's engdata.bin (default: the source tree's models/en_us, or\n"
    "                 the installed share/quintara/models/en_us)\n"
    "  --dict FILE    CMU-format pronouncing dictionary (default " QX_DEFAULT_DICT ")\n"
    "  --no-rules     fail on words the dictionary lacks instead of using the rules\n"
    "  --list NAME=ID the vocabulary id of the extern list <NAME> (default contactname=1000,\n"
    "                 programname=1001)\n"
    "  --block ID     the collection's block id (default 1000)\n"
    "  --report       print per vocabulary: id, words (toward the limit of 500 active words), nodes,\n"
    "                 states, arcs, and the words the rules pronounced\n"
    "With --app, writes the application's recogniser data for the locale into the folder OUTDIR: engdata.bin\n"
    "(the model's), vocabs.bin (the dialog's vocabularies 1 to 12 from SOURCEDIR/app/grammars/LOCALE and the\n"
    "list vocabularies 1000 and 1001), audprmts.bin and the list files qzel1000.dat (the names of\n"
    "SOURCEDIR/samples/assistant/Contacts) and qzel1001.dat (the program names of the entry-command replies),\n"
    "each name with its pronunciation. The model defaults to SOURCEDIR/models/LOCALE. zh_tw words are\n"
    "pronounced in the Mandarin model's initials and tonal finals: Chinese words by the romanizer's pinyin,\n"
    "Latin words (names, spelled letters) by their English phones said with Mandarin phones.\n"
    "Exit status: 0 written, 1 a grammar, the model or the dictionary could not be used, 2 bad usage.\n";

// Ends the process from wherever it is called, so callers need no return after it. Status 1 is for
// input that cannot be used, 2 for a wrong command line, as the usage text promises.
[[noreturn]] void fail(const std::string& message, int status = 1)
{
    std::fprintf(stderr, "vocabbuild: %s\n", message.c_str());
    std::exit(status);
}

// Replaces the contents of `out`. An empty file counts as read and gives no bytes; fsgRead() then
// refuses it by its size.
bool readFile(const std::string& path, vocabbuild::Bytes* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Accepts 0 to 65535 and ends the run on anything else. As no negative number gets through, -1 is
// free to mean that a grammar came without an id.
int32_t number(const std::string& text, const std::string& what)
{
    long value = 0;
    if (!ce::parseLong(text, 0, 65535, &value)) fail("bad " + what + ": " + text, 2);
    return static_cast<int32_t>(value);
}

std::string baseName(const std::string& path)
{
    // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole path is the name.
    // Example: "out/main.fsg" becomes "main"; a name that only starts with a dot keeps it.
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

bool endsWith(const std::string& s, const char* tail)
{
    const std::string t = tail;
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the tail.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // A status of 0 or more means that the shared options have already settled the run; a negative
    // one lets it go on.
    if (const int status = toolcli::sharedOptions(argc, argv, "vocabbuild", kUsage); status >= 0) return status;
    std::string modelDir = vocabbuild::defaultModelFolder(QX_DEFAULT_MODEL_DIR), dict = QX_DEFAULT_DICT, out;
    bool rules = true, report = false;
    uint32_t block = 1000;
    // Starts from the default lists, so --list replaces the id of a known name or adds a new one.
    std::map<std::string, int32_t> lists = vocabbuild::defaultLists();
    std::vector<std::pair<std::string, int32_t>> grammars;
    std::vector<std::string> app;  // locale, source folder, output folder
    bool modelGiven = false;
    // Usage errors end the run at once, as every later error does.
    toolcli::CommandLine args(argc, argv, "vocabbuild", "");
    while (args.next()) {
        const std::string& arg = args.current();
        // Fetches the current option's value and ends the run with the usage status when there is
        // none, so the branches below can use the result directly.
        const auto value = [&args](const std::string& missing = "") -> std::string {
            std::string v;
            if (!args.value(&v, missing)) std::exit(toolcli::kUsageStatus);
            return v;
        };
        if (arg == "--model") {
            modelDir = value();
            modelGiven = true;
        } else if (arg == "--app") {
            // A repeated --app replaces the earlier one, which keeps the vector at exactly three
            // entries: locale, source folder, output folder.
            app.clear();
            for (int k = 0; k < 3; ++k) app.push_back(value("--app needs LOCALE SOURCEDIR OUTDIR"));
        } else if (arg == "--dict") {
            dict = value();
        } else if (arg == "--no-rules") {
            rules = false;
        } else if (arg == "--report") {
            report = true;
        } else if (arg == "--block") {
            block = static_cast<uint32_t>(number(value(), "block id"));
        } else if (arg == "--list") {
            const std::string v = value();
            const size_t eq = v.find('=');
            // The first = divides name and id, and an empty name is refused. A later = would end
            // up in the id and fail in number().
            if (eq == std::string::npos || eq == 0) fail("--list needs NAME=ID, not " + v, 2);
            lists[v.substr(0, eq)] = number(v.substr(eq + 1), "list id");
        } else if (arg == "-o") {
            // The last -o wins if several are given.
            out = value();
        } else if (arg.size() > 1 && arg[0] == '-') {
            fail(toolcli::unknownOption(arg) + "\n(--help for the usage)", 2);
        } else {
            // The last = is used here, so a path may hold one itself if an id follows: "a=b.fsg=7"
            // is the grammar "a=b.fsg" with id 7. Without the id, "b.fsg" would be read as a
            // number and refused.
            const size_t eq = arg.rfind('=');
            if (eq != std::string::npos) {
                grammars.emplace_back(arg.substr(0, eq), number(arg.substr(eq + 1), "vocabulary id"));
            } else {
                grammars.emplace_back(arg, -1);
            }
        }
    }
    // The application mode is complete in itself and returns before the checks for -o and
    // grammars. Its arguments are all checked before the model or dictionary is read.
    if (!app.empty()) {
        if (app[0] != "en_us" && app[0] != "zh_tw") fail("--app writes en_us or zh_tw, not " + app[0], 2);
        for (const std::string& folder : {app[1], app[2]}) {
            struct stat info {};
            if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) fail(folder + " is not a folder", 2);
        }
        if (!grammars.empty() || !out.empty()) fail("--app takes no grammars and no -o", 2);
        // Decided only now, because --model may stand before or after --app on the command line.
        if (!modelGiven) modelDir = app[1] + "/models/" + app[0];
        std::string error;
        vocabbuild::Model model;
        vocabbuild::Bytes engine;
        // The raw bytes are kept besides the parsed model, since writeAppData() takes both.
        if (!readFile(modelDir + "/engdata.bin", &engine)) fail("cannot read " + modelDir + "/engdata.bin");
        if (!vocabbuild::modelRead(engine, &model, &error)) fail(modelDir + "/engdata.bin: " + error);
        vocabbuild::Lexicon lexicon;
        // Both locales load the dictionary: in Mandarin mode, Latin words still get their English
        // phones from it first.
        if (!lexicon.loadDictionary(dict, &error)) fail(error);
        lexicon.setUseRules(rules);
        // Must be set before writeAppData(), which is handed the lexicon and needs its words in
        // the phones of the chosen locale's model.
        lexicon.setMandarin(app[0] == "zh_tw");
        if (!vocabbuild::writeAppData(app[1], app[0], model, engine, lexicon, app[2], &error)) fail(error);
        return 0;
    }
    if (out.empty()) fail("no output file (-o OUT)", 2);
    if (grammars.empty()) fail("no grammar given", 2);

    std::string error;
    vocabbuild::Model model;
    if (!vocabbuild::modelLoad(modelDir, &model, &error)) fail(error);
    vocabbuild::Lexicon lexicon;
    if (!lexicon.loadDictionary(dict, &error)) fail(error);
    lexicon.setUseRules(rules);

    std::vector<vocabbuild::VocabularySource> sources;
    int32_t nextId = 1;
    // mkdtemp() writes the chosen name over the six X characters, so this has to be a writable
    // array and not a pointer to a literal.
    char folder[] = "/tmp/vocabbuild-XXXXXX";
    bool madeFolder = false;
    for (const auto& [path, id] : grammars) {
        std::vector<std::pair<std::string, std::string>> files;  // (name, engine grammar)
        if (endsWith(path, ".bnf")) {
            // The folder is made for the first grammar source only; a run with nothing but .fsg
            // files makes none and has none to remove.
            if (!madeFolder && mkdtemp(folder) == nullptr) fail("cannot make a folder for the compiled grammars");
            madeFolder = true;
            // Each source gets its own empty subfolder, as compileGrammar() lists whatever engine
            // grammars it finds. The number is new each time because a source that compiles adds
            // at least one entry to `sources`.
            const std::string sub = std::string(folder) + "/" + std::to_string(sources.size());
            if (std::system(("mkdir -p '" + sub + "'").c_str()) != 0) fail("cannot make " + sub);
            std::vector<vocabbuild::CompiledRoot> roots;
            if (!vocabbuild::compileGrammar(path, sub, &roots, &error)) fail(error);
            // Only the engine grammars go on from here; the translation grammars are left in the
            // folder and removed with it.
            for (const auto& r : roots) files.emplace_back(r.name, r.engine);
        } else {
            files.emplace_back(baseName(path), path);
        }
        for (const auto& [name, file] : files) {
            vocabbuild::VocabularySource v;
            // An id from the command line applies to a grammar that gives one file; several roots
            // of one source count on from nextId. Example: "a.fsg=7 b.fsg" gives 7 and 8.
            v.id = id >= 0 && files.size() == 1 ? id : nextId;
            nextId = v.id + 1;
            v.name = name;
            vocabbuild::Bytes data;
            if (!readFile(file, &data)) fail("cannot read " + file);
            if (!vocabbuild::fsgRead(data, &v.network, &error)) fail(file + ": " + error);
            // The source is moved, network included, so `v` must not be used after this; nextId
            // was taken from it earlier.
            sources.push_back(std::move(v));
        }
    }
    // By now each grammar has been read into its network, so the compiled files are no longer
    // needed. A failed removal is only reported, and the output is still written.
    if (madeFolder && std::system(("rm -rf '" + std::string(folder) + "'").c_str()) != 0) {
        std::fprintf(stderr, "vocabbuild: cannot remove %s\n", folder);
    }

    vocabbuild::Bytes image;
    std::vector<vocabbuild::VocabularyReport> reports;
    if (!vocabbuild::buildSetImage(model, lexicon, sources, lists, &image, &reports, &error)) fail(error);
    const vocabbuild::Bytes collection = vocabbuild::collectionOf(block, image);
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(collection.data()), static_cast<std::streamsize>(collection.size()));
    // Closing before the test writes out what is still buffered, so an error that shows only then,
    // such as a full disk, is caught too.
    file.close();
    if (!file) fail("cannot write " + out);
    if (report) {
        for (size_t i = 0; i < reports.size(); ++i) {
            const auto& r = reports[i];
            // The name is taken from `sources` by the same index, so this relies on
            // buildSetImage() giving its reports in the order of the sources.
            std::string line = "vocabulary " + std::to_string(r.id) + " " + sources[i].name + ": " +
                std::to_string(r.words) + " words, " + std::to_string(r.nodes) + " nodes, " + std::to_string(r.states) +
                " states, " + std::to_string(r.arcs) + " arcs";
            // A negative list value means there is no list to name, and the line then leaves it
            // out.
            if (r.list >= 0) line += ", list " + std::to_string(r.list);
            if (!r.ruled.empty()) {
                line += "; by the rules:";
                for (const std::string& w : r.ruled) line += " " + w;
            }
            std::puts(line.c_str());
        }
    }
    return 0;
}
