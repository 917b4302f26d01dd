// The application's US English recogniser data, built from its grammars with the acoustic model.
#include "app_data.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "fsg_network.h"
#include "grammar_compile.h"
#include "model_writer.h"
#include "tone_model.h"

namespace vocabbuild {

namespace {

bool readFile(const std::string& path, Bytes* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// A temporary folder removed with its files when the object goes.
class TempFolder {
public:
    TempFolder()
    {
        char name[] = "/tmp/vocabbuild-app-XXXXXX";
        if (mkdtemp(name) != nullptr) path_ = name;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Compiles a grammar source with one root into `folder` and reads its engine grammar.
bool compileVocabulary(const std::string& source, const std::string& folder, int32_t id, VocabularySource* out,
                       std::string* error)
{
    std::error_code failed;
    if (!std::filesystem::create_directories(folder, failed)) {
        *error = "cannot make " + folder;
        return false;
    }
    std::vector<CompiledRoot> roots;
    if (!compileGrammar(source, folder, &roots, error)) return false;
    if (roots.size() != 1) {
        *error = source + ": expected one root rule";
        return false;
    }
    Bytes data;
    if (!readFile(roots[0].engine, &data)) {
        *error = "cannot read " + roots[0].engine;
        return false;
    }
    out->id = id;
    out->name = roots[0].name;
    return fsgRead(data, &out->network, error);
}

// The list file of names, each with the one-baseform record of its phrase's pronunciation.
bool listFile(const Model& model, Lexicon& lexicon, const std::vector<std::string>& names, Bytes* out,
              std::string* error)
{
    std::vector<std::pair<std::string, Bytes>> items;
    for (const std::string& name : names) {
        std::string missing;
        const Phones phones = lexicon.pronouncePhrase(name, &missing);
        if (phones.empty()) {
            *error = "no pronunciation for \"" + missing + "\" of the name " + name;
            return false;
        }
        std::vector<uint16_t> indexes;
        if (!modelPhoneIndexes(model, phones, &indexes, &missing)) {
            *error = "the model lacks the phone " + missing + " of the name " + name;
            return false;
        }
        items.emplace_back(name, baseformRecord(model, indexes));
    }
    *out = tonemodel::listFile(items);
    return true;
}

}  // namespace

bool writeAppData(const std::string& source, const Model& model, const Bytes& engineCollection, Lexicon& lexicon,
                  const std::string& folder, std::string* error)
{
    TempFolder work;
    if (work.path().empty()) {
        *error = "cannot make a folder for the compiled grammars";
        return false;
    }
    // The dialog's vocabularies by id, each with the grammar it is named after; the contact vocabularies all
    // hold the contact grammar, whose translation grammar serves every one of their ids.
    const std::pair<int32_t, const char*> kVocabs[] = {
        {1, "calendar"}, {2, "contact"}, {3, "contact"}, {4, "contact"},  {5, "global"},   {6, "mail"},
        {7, "spell"},    {8, "task"},    {9, "yesno"},   {10, "contact"}, {11, "contact"}, {12, "contact"}};
    std::vector<VocabularySource> vocabs;
    for (const auto& [id, name] : kVocabs) {
        VocabularySource v;
        const std::string sub = work.path() + "/" + std::to_string(id);
        if (!compileVocabulary(source + "/app/grammars/en_us/" + name + ".bnf", sub, id, &v, error)) return false;
        vocabs.push_back(std::move(v));
    }
    // The list vocabularies: a name of the list alone.
    for (const auto& [name, id] : defaultLists()) {
        const std::string bnf = work.path() + "/" + name + ".bnf";
        std::ofstream(bnf) << "EXTERN <" << name << ">.\n<<" << name << ">> = <" << name << "> .\n";
        VocabularySource v;
        if (!compileVocabulary(bnf, work.path() + "/list" + std::to_string(id), id, &v, error)) return false;
        vocabs.push_back(std::move(v));
    }
    Bytes image;
    std::vector<VocabularyReport> report;
    if (!buildSetImage(model, lexicon, vocabs, defaultLists(), &image, &report, error)) return false;

    std::vector<std::string> contactNames, programNames;
    if (!tonemodel::appContactNames(source, &contactNames, error) ||
        !tonemodel::appProgramNames(source, "en_us", &programNames, error)) {
        return false;
    }
    Bytes contacts, programs;
    if (!listFile(model, lexicon, contactNames, &contacts, error) ||
        !listFile(model, lexicon, programNames, &programs, error)) {
        return false;
    }
    const std::vector<std::pair<std::string, Bytes>> files = {{"engdata.bin", engineCollection},
                                                              {"vocabs.bin", collectionOf(1000, image)},
                                                              {"audprmts.bin", tonemodel::promptCollection()},
                                                              {"qzel1000.dat", contacts},
                                                              {"qzel1001.dat", programs}};
    return modelwriter::writeFiles(folder, files, error);
}

}  // namespace vocabbuild
