// Pronunciations from the dictionary and from the rule program's letter-to-sound rules.
#include "lexicon.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "ce/text_input.h"

#include "benchmark.h"

namespace vocabbuild {

namespace {

// The CMU phones; vowels are offered to the inventory mapping with a primary stress (AH also unstressed:
// the reduced vowel x).
const char* const kCmuPhones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER", "EY", "IH", "IY", "OW", "OY",
                                  "UH", "UW", "B",  "CH", "D",  "DH", "F",  "G",  "HH", "JH", "K",  "L",  "M",
                                  "N",  "NG", "P",  "R",  "S",  "SH", "T",  "TH", "V",  "W",  "Y",  "Z",  "ZH"};

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string withoutStress(std::string phone)
{
    while (!phone.empty() && std::isdigit(static_cast<unsigned char>(phone.back()))) phone.pop_back();
    for (char& c : phone) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return phone;
}

}  // namespace

bool lexiconCmuPhone(const std::string& inventory, std::string* cmu)
{
    // Phones of the rules that the dictionary does not write: the barred i (reduced IH) and the flap.
    if (inventory == "X") {
        *cmu = "IH";
        return true;
    }
    if (inventory == "F") {
        *cmu = "T";
        return true;
    }
    // The first CMU phone the inventory maps onto the name: AA before AO for a.
    for (const char* phone : kCmuPhones) {
        for (const char* stress : {"1", "0", ""}) {
            g2pbench::Phone p;
            if (g2pbench::mapPhone(std::string(phone) + stress, &p) && p.name == inventory) {
                *cmu = phone;
                return true;
            }
        }
    }
    return false;
}

Lexicon::Lexicon() = default;
Lexicon::~Lexicon() = default;

const char* Lexicon::defaultDictionary() { return "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict"; }

bool Lexicon::loadDictionary(const std::string& path, std::string* error)
{
    // Counted on the bytes read: a device or a pipe has no size to ask for.
    std::string text;
    const ce::ReadStatus status = ce::readFileAtMost(path, kMaxDictionaryBytes, text);
    if (status == ce::ReadStatus::failed) {
        *error = "cannot read the dictionary " + path;
        return false;
    }
    if (status == ce::ReadStatus::tooLong) {
        *error = "the dictionary " + path + " is larger than " + std::to_string(kMaxDictionaryBytes >> 20) + " MiB";
        return false;
    }
    std::istringstream in(text);
    size_t read = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream fields(line);
        std::string head;
        if (!(fields >> head) || head.rfind(";;;", 0) == 0) continue;
        if (const size_t paren = head.find('('); paren != std::string::npos && paren > 0 && head.back() == ')') {
            head.resize(paren);
        }
        Phones phones;
        for (std::string phone; fields >> phone;) phones.push_back(withoutStress(phone));
        if (phones.empty()) continue;
        add(head, phones);
        ++read;
    }
    if (read == 0) {
        *error = "the dictionary " + path + " holds no entry";
        return false;
    }
    return true;
}

void Lexicon::add(const std::string& word, const Phones& phones)
{
    std::vector<Phones>& variants = entries_[lower(word)];
    // Variants that differ only in stress are one pronunciation here.
    if (std::find(variants.begin(), variants.end(), phones) == variants.end()) variants.push_back(phones);
}

std::vector<Phones> Lexicon::pronounce(const std::string& word, bool* fromRules)
{
    *fromRules = false;
    const std::string key = lower(word);
    if (const auto found = entries_.find(key); found != entries_.end()) return found->second;
    if (!useRules_ || key.empty()) return {};
    *fromRules = true;
    if (const auto made = ruled_.find(key); made != ruled_.end()) {
        return made->second.empty() ? std::vector<Phones>{} : std::vector<Phones>{made->second};
    }
    if (!rules_) rules_ = std::make_unique<g2pbench::Pronouncer>();
    Phones phones;
    g2pbench::Pronunciation reading;
    bool fromLexicon = false;
    if (rules_->ready() && rules_->pronounce(key, &reading, &fromLexicon)) {
        for (const g2pbench::Phone& p : reading) {
            std::string cmu;
            if (lexiconCmuPhone(p.name, &cmu)) phones.push_back(cmu);
        }
    }
    ruled_[key] = phones;
    return phones.empty() ? std::vector<Phones>{} : std::vector<Phones>{phones};
}

Phones Lexicon::pronouncePhrase(const std::string& phrase, std::string* missing)
{
    Phones out;
    std::istringstream words(phrase);
    for (std::string word; words >> word;) {
        bool fromRules = false;
        const std::vector<Phones> variants = pronounce(word, &fromRules);
        if (variants.empty()) {
            *missing = word;
            return {};
        }
        out.insert(out.end(), variants[0].begin(), variants[0].end());
    }
    if (out.empty()) *missing = phrase;
    return out;
}

}  // namespace vocabbuild
