// The application's recogniser data of a locale, built from its grammars with the acoustic model.
#include "app_data.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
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

bool convertText(const char* toCode, const char* fromCode, const std::string& text, std::string* out)
{
    iconv_t cd = iconv_open(toCode, fromCode);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = text;
    out->assign(in.size() * 3 + 4, '\0');
    char* from = in.data();
    size_t fromLeft = in.size();
    char* to = out->data();
    size_t toLeft = out->size();
    const bool good = iconv(cd, &from, &fromLeft, &to, &toLeft) != static_cast<size_t>(-1) && fromLeft == 0;
    iconv_close(cd);
    out->resize(out->size() - toLeft);
    return good;
}

}  // namespace

bool toBig5(const std::string& utf8, std::string* out) { return convertText("BIG5", "UTF-8", utf8, out); }

bool fromBig5(const std::string& big5, std::string* out) { return convertText("UTF-8", "BIG5", big5, out); }

bool isMandarinModel(const Model& model)
{
    return std::find(model.phones.begin(), model.phones.end(), "A1") != model.phones.end();
}

bool big5Sources(const std::string& from, const std::string& folder, std::string* error)
{
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    for (const auto& entry : std::filesystem::directory_iterator(from, failed)) {
        if (entry.path().extension() != ".bnf") continue;
        Bytes text;
        std::string big5;
        if (!readFile(entry.path().string(), &text) || !toBig5(std::string(text.begin(), text.end()), &big5)) {
            *error = "cannot write " + entry.path().string() + " in Big5";
            return false;
        }
        std::ofstream out(folder + "/" + entry.path().filename().string(), std::ios::binary);
        out << big5;
        if (!out) {
            *error = "cannot write into " + folder;
            return false;
        }
    }
    if (failed) {
        *error = "cannot read the folder " + from;
        return false;
    }
    return true;
}

namespace {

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

// Writes "contactnoname.bnf" beside "contact.bnf": the contact grammar with its root rule limited to the
// commands without a contact name (its <spelling> and <choice>), still named "contact".
bool listFreeContactGrammar(const std::string& folder, std::string* error)
{
    Bytes bytes;
    if (!readFile(folder + "/contact.bnf", &bytes)) {
        *error = "cannot read " + folder + "/contact.bnf";
        return false;
    }
    std::string text(bytes.begin(), bytes.end());
    const std::string root = "<<contact>> = <call> | <lookup> | <spelling> | <choice> .";
    const size_t at = text.find(root);
    if (at == std::string::npos) {
        *error = "the contact grammar's root rule is not " + root;
        return false;
    }
    text.replace(at, root.size(), "<<contact>> = <spelling> | <choice> .");
    std::ofstream out(folder + "/contactnoname.bnf", std::ios::binary);
    out << text;
    if (!out) {
        *error = "cannot write into " + folder;
        return false;
    }
    return true;
}

// Compiles a grammar source with one root into `folder` and reads its engine grammar.
bool compileVocabulary(const std::string& source, const std::string& folder, int32_t id, int codePage,
                       VocabularySource* out, std::string* error)
{
    std::error_code failed;
    if (!std::filesystem::create_directories(folder, failed)) {
        *error = "cannot make " + folder;
        return false;
    }
    std::vector<CompiledRoot> roots;
    if (!compileGrammar(source, folder, &roots, error, codePage)) return false;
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

// The list file of names, each with the one-baseform record of its phrase's pronunciation; with `big5` the
// names are pronounced as Big5 text, as the grammars' words are.
bool listFile(const Model& model, Lexicon& lexicon, const std::vector<std::string>& names, bool big5, Bytes* out,
              std::string* error)
{
    std::vector<std::pair<std::string, Bytes>> items;
    for (const std::string& name : names) {
        std::string missing, text = name;
        if (big5 && !toBig5(name, &text)) {
            *error = "cannot write the name " + name + " in Big5";
            return false;
        }
        const Phones phones = lexicon.pronouncePhrase(text, &missing);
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

bool writeAppData(const std::string& source, const std::string& locale, const Model& model,
                  const Bytes& engineCollection, Lexicon& lexicon, const std::string& folder, std::string* error)
{
    TempFolder work;
    if (work.path().empty()) {
        *error = "cannot make a folder for the compiled grammars";
        return false;
    }
    // The sources are staged in the work folder (in Big5 for zh_tw, as the application compiles them), with
    // the contact grammar's part without the contact list beside them.
    const std::string grammars = work.path() + "/src";
    int codePage = 0;
    if (locale == "zh_tw") {
        codePage = 950;
        if (!big5Sources(source + "/app/grammars/" + locale, grammars, error)) return false;
    } else {
        std::error_code failed;
        std::filesystem::create_directories(grammars, failed);
        std::filesystem::copy(source + "/app/grammars/" + locale, grammars, failed);
        if (failed) {
            *error = "cannot read the grammars of " + source + "/app/grammars/" + locale;
            return false;
        }
    }
    if (!listFreeContactGrammar(grammars, error)) return false;
    // The dialog's vocabularies by id, each with the grammar it is named after. The contact list runs through
    // vocabulary 2 only: the recogniser compiles the list into every vocabulary that uses it and counts its
    // names toward the 500 active words once for each, so the other contact vocabularies hold the contact
    // commands without a name (spelling a name, the choice among names found); the contact translation
    // grammar serves every one of their ids.
    const std::pair<int32_t, const char*> kVocabs[] = {
        {1, "calendar"}, {2, "contact"},        {3, "contactnoname"},  {4, "contactnoname"},
        {5, "global"},   {6, "mail"},           {7, "spell"},          {8, "task"},
        {9, "yesno"},    {10, "contactnoname"}, {11, "contactnoname"}, {12, "contactnoname"}};
    std::vector<VocabularySource> vocabs;
    for (const auto& [id, name] : kVocabs) {
        VocabularySource v;
        const std::string sub = work.path() + "/" + std::to_string(id);
        if (!compileVocabulary(grammars + "/" + name + ".bnf", sub, id, codePage, &v, error)) return false;
        vocabs.push_back(std::move(v));
    }
    // The list vocabularies: a name of the list alone.
    for (const auto& [name, id] : defaultLists()) {
        const std::string bnf = work.path() + "/" + name + ".bnf";
        std::ofstream(bnf) << "EXTERN <" << name << ">.\n<<" << name << ">> = <" << name << "> .\n";
        VocabularySource v;
        if (!compileVocabulary(bnf, work.path() + "/list" + std::to_string(id), id, codePage, &v, error)) return false;
        vocabs.push_back(std::move(v));
    }
    Bytes image;
    std::vector<VocabularyReport> report;
    const SetTexts texts = codePage != 0 ? SetTexts::Utf16FromBig5 : SetTexts::SingleByte;
    if (!buildSetImage(model, lexicon, vocabs, defaultLists(), &image, &report, error, texts)) return false;

    std::vector<std::string> contactNames, programNames;
    if (!tonemodel::appContactNames(source, &contactNames, error) ||
        !tonemodel::appProgramNames(source, locale, &programNames, error)) {
        return false;
    }
    Bytes contacts, programs;
    if (!listFile(model, lexicon, contactNames, codePage != 0, &contacts, error) ||
        !listFile(model, lexicon, programNames, codePage != 0, &programs, error)) {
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
