// Phone inventory and dictionary pronunciations.
#include "am_phones.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace amtrain {

namespace {

// Turns phone names, dictionary lines and texts into phone indexes of the selected language. The
// process-wide g_language picks the list that phoneNames() returns, and the phone count, noise
// index, tree groups and name lookup follow from it. Dictionary::Load stores pronunciations as
// such indexes, so the language has to be chosen before loading. transcribe() then joins the
// stored pronunciations of a text's words, with silences around and between them.
Language g_language = Language::English;

// A name's place here is its phone index: SIL must stay first (kSilence is 0) and NOISE last
// (noisePhone() is the count less one).
const std::vector<std::string>& englishNames()
{
    static const std::vector<std::string> names = {"SIL", "AA", "AE", "AH", "AO", "AW", "AY", "B",    "CH", "D", "DH",
                                                   "EH",  "ER", "EY", "F",  "G",  "HH", "IH", "IY",   "JH", "K", "L",
                                                   "M",   "N",  "NG", "OW", "OY", "P",  "R",  "S",    "SH", "T", "TH",
                                                   "UH",  "UW", "V",  "W",  "Y",  "Z",  "ZH", "NOISE"};
    return names;
}

}  // namespace

void selectLanguage(Language language) { g_language = language; }

Language selectedLanguage() { return g_language; }

const std::vector<std::string>& phoneNames()
{
    return g_language == Language::Mandarin ? pinyinphones::mandarinPhoneNames() : englishNames();
}

int32_t phoneCount() { return static_cast<int32_t>(phoneNames().size()); }

// SIL and the initials keep their own index; after them every five consecutive phones, the tones
// of one final, make a group. With 20 initials, phones 21 to 25 would give group 21 and phone 26
// group 22. NOISE follows the last full five, so it gets a group of its own.
int32_t treeGroup(int32_t phone)
{
    if (g_language != Language::Mandarin) return phone;
    const auto initials = static_cast<int32_t>(mandarinInitials().size());
    if (phone <= initials) return phone;
    return initials + 1 + (phone - initials - 1) / 5;
}

// Groups rise with the phone index, so the last phone's group gives the count.
int32_t treeGroupCount() { return treeGroup(noisePhone()) + 1; }

int32_t phoneIndex(const std::string& name)
{
    std::string exact, key;
    for (char c : name) {
        exact.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) key.push_back(exact.back());
    }
    const std::vector<std::string>& names = phoneNames();
    // English "ah0" fails as AH0, then matches AH, index 3, on the second pass.
    for (const std::string& wanted : {exact, key}) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == wanted) return static_cast<int32_t>(i);
        }
        // Mandarin finals carry their tone: the digit is part of the name.
        if (g_language == Language::Mandarin) break;
    }
    return -1;
}

namespace {

std::string lower(const std::string& s)
{
    std::string out;
    for (char c : s) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

}  // namespace

bool Dictionary::Load(const std::string& path, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read the dictionary " + path;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream tokens(line);
        std::string word, phone;
        if (!(tokens >> word) || word.find('(') != std::string::npos || word.rfind(";;;", 0) == 0) continue;
        std::vector<int32_t> phones;
        bool good = true;
        while (tokens >> phone) {
            if (phone == "#") break;  // a comment after the pronunciation
            if (g_language == Language::Mandarin) {
                const std::vector<int32_t> syllable = pinyinPhones(phone);
                good = good && !syllable.empty();
                phones.insert(phones.end(), syllable.begin(), syllable.end());
                continue;
            }
            const int32_t p = phoneIndex(phone);
            // Rejects unknown names (-1) and also SIL and NOISE, which a word may not contain.
            good = good && p > kSilence && p < noisePhone();
            phones.push_back(p);
        }
        // One bad phone drops the whole line. emplace keeps the entry already there, so the first
        // good line of a word wins.
        if (good && !phones.empty()) words_.emplace(lower(word), std::move(phones));
    }
    if (words_.empty()) {
        *error = "no pronunciation in " + path;
        return false;
    }
    return true;
}

std::vector<int32_t> Dictionary::Phones(const std::string& word) const
{
    const auto it = words_.find(lower(word));
    return it == words_.end() ? std::vector<int32_t>() : it->second;
}

// With "go" as G OW, the text "go <noise>" gives phones 0 15 25 0 40 0 and optional flags 0 0 0 1
// 0 0. On false, `out` may be partly filled; a text without any word also returns false, leaving
// `unknown` untouched.
bool transcribe(const Dictionary& dict, const std::string& text, Transcript* out, std::string* unknown)
{
    out->phones = {kSilence};
    out->optional = {0};
    std::istringstream words(text);
    std::string word;
    bool first = true;
    while (words >> word) {
        std::vector<int32_t> phones;
        if (word == "<noise>") {
            phones = {noisePhone()};
        } else {
            // Punctuation around a word is not spoken; bytes of UTF-8 characters (Chinese words) are kept.
            std::string bare;
            for (char c : word) {
                const unsigned char u = static_cast<unsigned char>(c);
                if (std::isalnum(u) != 0 || u >= 0x80 || c == '\'' || c == '-') bare.push_back(c);
            }
            phones = dict.Phones(bare);
            if (phones.empty() && !bare.empty()) {
                *unknown = bare;
                return false;
            }
        }
        // A token of punctuation alone adds neither phones nor a silence.
        if (phones.empty()) continue;
        if (!first) {
            out->phones.push_back(kSilence);
            out->optional.push_back(1);
        }
        first = false;
        for (int32_t p : phones) {
            out->phones.push_back(p);
            out->optional.push_back(0);
        }
    }
    out->phones.push_back(kSilence);
    out->optional.push_back(0);
    return !first;
}

}  // namespace amtrain
