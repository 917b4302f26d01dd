// Pronunciations from the dictionary and from the rule program's letter-to-sound rules.
#include "lexicon.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <fstream>
#include <sstream>

#include "ce/text_input.h"

#include "benchmark.h"
#include "pinyin_phones.h"
#include "tts/romanizer/romanizer_component.h"

namespace vocabbuild {

namespace {

// The CMU phones; vowels are offered to the inventory mapping with a primary stress (AH also unstressed:
// the reduced vowel x).
const char* const kCmuPhones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER", "EY", "IH", "IY", "OW", "OY",
                                  "UH", "UW", "B",  "CH", "D",  "DH", "F",  "G",  "HH", "JH", "K",  "L",  "M",
                                  "N",  "NG", "P",  "R",  "S",  "SH", "T",  "TH", "V",  "W",  "Y",  "Z",  "ZH"};

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes of 0x80 and above may be as plain char.
std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string phone)
{
    for (char& c : phone) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return phone;
}

// One digit on one phone is enough: a pronunciation counts as stressed as a whole, and
// withStress() then leaves it as it is.
bool hasStress(const Phones& phones)
{
    return std::any_of(phones.begin(), phones.end(), [](const std::string& p) {
        return !p.empty() && std::isdigit(static_cast<unsigned char>(p.back()));
    });
}

// The name must come without its stress digit: "AA" is a vowel here, "AA1" is not. Each name in
// this list needs a row in kVowelFinals, because mandarinFromEnglish() uses the row it finds
// without a null test.
bool isVowel(const std::string& cmu)
{
    static const char* const kVowels[] = {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER",
                                          "EY", "IH", "IY", "OW", "OY", "UH", "UW"};
    return std::find(std::begin(kVowels), std::end(kVowels), cmu) != std::end(kVowels);
}

// A vowel's final, and the finals it takes with a glide before it or a nasal after it.
struct VowelFinal {
    const char* vowel;
    const char* plain;
    const char* afterW;
    const char* afterY;
    const char* beforeN;
    const char* beforeNg;
};
const VowelFinal kVowelFinals[] = {{"AA", "A", "UA", "IA", "AN", "ANG"},    {"AE", "A", "UA", "IA", "AN", "ANG"},
                                   {"AH", "E", "UO", "IE", "EN", "ENG"},    {"AO", "O", "UO", "IOU", "ONG", "ONG"},
                                   {"AW", "AO", "UO", "IAO", "AN", "ANG"},  {"AY", "AI", "UAI", "IA", "AN", "ANG"},
                                   {"EH", "EI", "UEI", "IE", "EN", "ENG"},  {"ER", "ER", "UO", "IE", "EN", "ENG"},
                                   {"EY", "EI", "UEI", "IE", "EN", "ENG"},  {"IH", "I", "UEI", "I", "IN", "ING"},
                                   {"IY", "I", "UEI", "I", "IN", "ING"},    {"OW", "OU", "UO", "IOU", "ONG", "ONG"},
                                   {"OY", "OU", "UO", "IOU", "ONG", "ONG"}, {"UH", "U", "U", "IOU", "UEN", "ONG"},
                                   {"UW", "U", "U", "IOU", "UEN", "ONG"}};

// A consonant's initial ("" for none), and the final Mandarin gives it when no vowel follows.
struct ConsonantInitial {
    const char* consonant;
    const char* initial;
    const char* alone;
};
// An empty initial (W, Y) means the syllable starts with its final. The third column serves a
// consonant with no vowel after it: "B" alone becomes B U1, "S" alone S II1.
const ConsonantInitial kConsonantInitials[] = {
    {"B", "B", "U"},     {"P", "P", "U"},    {"M", "M", "U"},   {"F", "F", "U"},     {"V", "F", "U"},
    {"D", "D", "E"},     {"T", "T", "E"},    {"N", "N", "EN"},  {"NG", "N", "ENG"},  {"L", "L", "ER"},
    {"G", "G", "E"},     {"K", "K", "E"},    {"HH", "H", "E"},  {"JH", "ZH", "III"}, {"CH", "CH", "III"},
    {"SH", "SH", "III"}, {"ZH", "R", "III"}, {"R", "R", "III"}, {"S", "S", "II"},    {"Z", "Z", "II"},
    {"TH", "S", "II"},   {"DH", "Z", "II"},  {"W", "", "U"},    {"Y", "", "I"}};

const ConsonantInitial* consonantInitial(const std::string& cmu)
{
    for (const ConsonantInitial& c : kConsonantInitials) {
        if (cmu == c.consonant) return &c;
    }
    return nullptr;
}

// The initial before a final that starts with i: the palatal one where Mandarin has no other (r as l).
std::string palatal(const std::string& initial, const std::string& final)
{
    if (final.empty() || final[0] != 'I' || final == "II" || final == "III") return initial;
    if (initial == "R") return "L";
    if (initial == "ZH" || initial == "Z" || initial == "G") return "J";
    if (initial == "CH" || initial == "C" || initial == "K") return "Q";
    if (initial == "SH" || initial == "S" || initial == "H") return "X";
    return initial;
}

// II and III only follow their own initials.
std::string apical(const std::string& initial, std::string final)
{
    if (final == "II" && initial != "Z" && initial != "C" && initial != "S") final = "I";
    if (final == "III" && initial != "ZH" && initial != "CH" && initial != "SH" && initial != "R") final = "I";
    return final;
}

// A nasal final after a glide (W, Y): wan, wen, wang, weng; yan, yin, yang, ying, yong.
std::string glided(const std::string& glide, const std::string& final)
{
    // Other consonants also pass through here and fall to the last return with their final
    // unchanged, so the caller need not ask whether it has a glide. Example: W AH N looks up EN
    // and gets UEN.
    if (glide == "W") {
        if (final == "AN" || final == "ANG" || final == "EN" || final == "ENG") return "U" + final;
        if (final == "IN") return "UEN";
        if (final == "ING") return "UENG";
    } else if (glide == "Y") {
        if (final == "AN" || final == "ANG" || final == "ONG") return "I" + final;
        if (final == "EN") return "IN";
        if (final == "ENG") return "ING";
        if (final == "UEN") return "VN";
    }
    return final;
}

}  // namespace

// Walks the phones once, using one to three of them per syllable. The names must carry no stress
// digits, since a phone found in neither table is skipped without notice. Example: S T AA P gives
// S II1, T A1, P U1.
Phones mandarinFromEnglish(const Phones& english)
{
    Phones out;
    const auto syllable = [&out](std::string initial, std::string final) {
        final = apical(initial, final);
        initial = palatal(initial, final);
        if (!initial.empty()) out.push_back(initial);
        out.push_back(final + "1");
    };
    for (size_t i = 0; i < english.size();) {
        const std::string& p = english[i];
        if (isVowel(p)) {
            const VowelFinal* v = nullptr;
            for (const VowelFinal& f : kVowelFinals) {
                if (p == f.vowel) v = &f;
            }
            std::string final = v->plain;
            const std::string next = i + 1 < english.size() ? english[i + 1] : "";
            // A nasal or r joins this syllable only when no vowel follows it; otherwise it must
            // start the next one. M EH R IY therefore gives M EI1, L I1, with the R kept for the
            // second syllable.
            const bool nextVowel = i + 2 < english.size() && isVowel(english[i + 2]);
            // M closes a syllable in the same way as N, so AE M and AE N both become AN1.
            if ((next == "N" || next == "M") && !nextVowel) {
                final = v->beforeN;
                ++i;
            } else if (next == "NG" && !nextVowel) {
                final = v->beforeNg;
                ++i;
            } else if (next == "R" && !nextVowel && p != "ER") {
                ++i;  // a vowel's r colour is not said
            }
            syllable("", final);
            ++i;
            continue;
        }
        const ConsonantInitial* c = consonantInitial(p);
        // A phone outside both tables adds nothing; the index must still move on here or the loop
        // would not end.
        if (c == nullptr) {
            ++i;
            continue;
        }
        const std::string next = i + 1 < english.size() ? english[i + 1] : "";
        // At the end of the word `next` is empty, which is no vowel, so a last consonant also
        // takes this path.
        if (!isVowel(next)) {
            // A final l is said as er.
            syllable(p == "L" && i > 0 ? "" : c->initial, c->alone);
            ++i;
            continue;
        }
        // The consonant starts the vowel's syllable; a glide changes its final.
        const VowelFinal* v = nullptr;
        for (const VowelFinal& f : kVowelFinals) {
            if (next == f.vowel) v = &f;
        }
        std::string final = p == "W" ? v->afterW : p == "Y" ? v->afterY : v->plain;
        const std::string after = i + 2 < english.size() ? english[i + 2] : "";
        const bool afterVowel = i + 3 < english.size() && isVowel(english[i + 3]);
        // Counts the phones this syllable uses up: consonant and vowel, plus a nasal or r that
        // closes it. Example: M AE N uses 3 and gives M AN1.
        size_t used = 2;
        if ((after == "N" || after == "M") && !afterVowel) {
            final = glided(p, v->beforeN);
            used = 3;
        } else if (after == "NG" && !afterVowel) {
            final = glided(p, v->beforeNg);
            used = 3;
        } else if (after == "R" && !afterVowel && next != "ER") {
            used = 3;
        }
        syllable(c->initial, final);
        i += used;
    }
    return out;
}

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
        // The stress is part of the lookup because one vowel can map to different names with and
        // without it, as AH does. The digit is not written to `cmu`; ruleReading() adds the stress
        // itself.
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

// Defined here and not in the header, where g2pbench::Pronouncer is only declared: the unique_ptr
// member needs the complete type to destroy it.
Lexicon::Lexicon() = default;

// Gives back the reference that romanized() obtained. It stays null when no Chinese word was asked
// for or the component was refused.
Lexicon::~Lexicon()
{
    if (romanizer_ != nullptr) romanizer_->release();
}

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
        // Everything from the first # on is a comment. A line left empty by this fails to give a
        // head and is skipped.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream fields(line);
        std::string head;
        if (!(fields >> head) || head.rfind(";;;", 0) == 0) continue;
        // "READ(2)" becomes "READ", so that add() puts its phones behind the first variant of the
        // same word. A head that starts with the parenthesis is left alone, since cutting it would
        // leave no word.
        if (const size_t paren = head.find('('); paren != std::string::npos && paren > 0 && head.back() == ')') {
            head.resize(paren);
        }
        Phones phones;
        // Phones are brought to capitals because the tables and comparisons here match capital
        // names only.
        for (std::string phone; fields >> phone;) phones.push_back(upper(phone));
        if (phones.empty()) continue;
        add(head, phones);
        // Counts the lines accepted, including those whose pronunciation add() already had, so a
        // repeated dictionary is not reported as empty.
        ++read;
    }
    if (read == 0) {
        *error = "the dictionary " + path + " holds no entry";
        return false;
    }
    return true;
}

// The key is in small letters, as in pronounceEnglish(), which makes lookup independent of case.
// The order of the calls is kept and matters: pronouncePhrase() takes the first variant.
void Lexicon::add(const std::string& word, const Phones& phones)
{
    std::vector<Phones>& variants = entries_[lower(word)];
    // Variants that differ only in stress are one pronunciation here (the first keeps its digits).
    const Phones plain = withoutStress(phones);
    if (std::none_of(variants.begin(), variants.end(), [&](const Phones& v) { return withoutStress(v) == plain; })) {
        variants.push_back(phones);
    }
}

// English goes through pronounceEnglish() with stress digits, since the connected-speech variants
// are made from them, and loses them in the list given out. Mandarin mode splits by the bytes:
// text of 0x80 and above goes to romanized(), the rest through English phones to
// mandarinFromEnglish().
std::vector<Phones> Lexicon::pronounce(const std::string& word, bool* fromRules)
{
    if (!mandarin_) {
        const std::vector<Phones> stressed = pronounceEnglish(word, fromRules);
        std::vector<Phones> out;
        for (const Phones& p : stressed) out.push_back(withoutStress(p));
        if (!connectedSpeech_ || stressed.empty()) return out;
        for (const Phones& p : connectedSpeechVariants(stressed)) {
            // The limit stops only the added variants. With 2 dictionary variants one more fits;
            // with 4 all of them are given out and none is added.
            if (out.size() >= kMaxPronunciations) break;
            out.push_back(p);
        }
        return out;
    }
    *fromRules = false;
    // One byte of 0x80 or above is enough to send the whole word, Latin letters included, to the
    // romanizer.
    const bool chinese =
        std::any_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (chinese) {
        const Phones phones = romanized(word);
        return phones.empty() ? std::vector<Phones>{} : std::vector<Phones>{phones};
    }
    std::vector<Phones> variants;
    for (const Phones& english : pronounceEnglish(word, fromRules)) {
        const Phones phones = mandarinFromEnglish(withoutStress(english));
        // Different English variants can end as the same Mandarin phones, as AA and AE both give
        // A, so repeats are dropped here.
        if (!phones.empty() && std::find(variants.begin(), variants.end(), phones) == variants.end()) {
            variants.push_back(phones);
        }
    }
    return variants;
}

// Sends the word through the romanizer, strips the annotations from its text, cuts it into
// syllables and looks each one up. Results are kept by word, failures included.
Phones Lexicon::romanized(const std::string& word)
{
    if (const auto made = readings_.find(word); made != readings_.end()) return made->second;
    // The empty entry is made before any work, so each early return below leaves the word stored
    // as having no reading. References into a std::map stay valid when other entries are added.
    Phones& phones = readings_[word];
    // The component is made once, for the first Chinese word, and kept for later ones. After a
    // refusal the pointer is null again, so the next new word tries anew.
    if (romanizer_ == nullptr) {
        auto* made = new RomanizerComponent("./");
        if (made->queryInterface(1, &romanizer_) == 0) {
            made->addRef();
            made->release();  // a component refused is destroyed with its last reference
            romanizer_ = nullptr;
            return phones;
        }
    }
    // Clears what the previous word may have left behind, since the same component serves every
    // word.
    romanizer_->reset();
    romanizer_->addText(word.c_str(), static_cast<int32_t>(word.size()), 0);
    std::string text;
    for (int remaining = 0; remaining <= 1; ++remaining) {
        // `out` is set to null before each call, so a call that leaves it untouched ends the loop
        // instead of adding old text again. The space added keeps the last syllable of one piece
        // apart from the next piece.
        for (char* out = nullptr; romanizer_->processSentence(&out, remaining) == kRomText && out != nullptr && *out;
             out = nullptr) {
            text += std::string(out) + " ";
        }
    }
    // The output is pinyin with tone digits, each word after its annotation ("`gNa13.2_dian4hua4").
    std::string pinyin;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '`') {
            // The annotation holds letters and digits that would otherwise pass for syllables and
            // tones. It ends at an underscore or space; without either, the rest of the text is
            // dropped.
            const size_t end = text.find_first_of("_ ", i);
            i = end == std::string::npos ? text.size() : end + 1;
            continue;
        }
        pinyin.push_back(text[i++]);
    }
    Phones reading;
    std::string syllable;
    // An empty syllable is no error, because separators can follow one another. False means that
    // the collected letters are no pinyin syllable, and the whole word then fails.
    const auto flush = [&]() {
        if (syllable.empty()) return true;
        const std::vector<int32_t> split = pinyinphones::pinyinPhones(syllable);
        syllable.clear();
        for (int32_t p : split) reading.push_back(pinyinphones::mandarinPhoneNames()[static_cast<size_t>(p)]);
        return !split.empty();
    };
    for (char c : pinyin) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u) != 0 || c == ':') {
            // The colon counts as a letter of the syllable, so it does not end it.
            syllable.push_back(c);
        } else if (c >= '1' && c <= '5') {
            // The tone digit belongs to the syllable and ends it: "dian4hua4" is looked up as
            // "dian4" and "hua4".
            syllable.push_back(c);
            if (!flush()) return phones;
        } else if (u >= 0x80) {
            return phones;  // a character the romanizer has no reading for
        } else if (!flush()) {
            return phones;
        }
    }
    // A last syllable without a tone digit is still waiting here. Only after it passes is the
    // reading stored, so a word never gets part of its phones.
    if (!flush()) return phones;
    phones = reading;
    return phones;
}

std::vector<Phones> Lexicon::pronounceEnglish(const std::string& word, bool* fromRules)
{
    *fromRules = false;
    const std::string key = lower(word);
    if (const auto found = entries_.find(key); found != entries_.end()) {
        // Stress is needed only for the connected-speech variants; without them the dictionary's
        // phones go out as stored and the rules are not run.
        if (!connectedSpeech_) return found->second;
        std::vector<Phones> out;
        for (const Phones& p : found->second) out.push_back(withStress(key, p));
        return out;
    }
    // With the rules off, or for an empty word, the answer is empty and fromRules stays false.
    // Below this it is true even if the rules find nothing.
    if (!useRules_ || key.empty()) return {};
    *fromRules = true;
    const Phones& phones = ruleReading(key);
    return phones.empty() ? std::vector<Phones>{} : std::vector<Phones>{phones};
}

// Returns a reference into ruled_, which stays valid because entries are never removed there. A
// word the rules cannot read is stored as empty and not tried again.
const Phones& Lexicon::ruleReading(const std::string& key)
{
    if (const auto made = ruled_.find(key); made != ruled_.end()) return made->second;
    // The rule program is started only for the first word that needs it, so a run covered by the
    // dictionary does without it.
    if (!rules_) rules_ = std::make_unique<g2pbench::Pronouncer>();
    Phones phones;
    g2pbench::Pronunciation reading;
    bool fromLexicon = false;
    if (rules_->ready() && rules_->pronounce(key, &reading, &fromLexicon)) {
        for (const g2pbench::Phone& p : reading) {
            std::string cmu;
            // A phone with no CMU counterpart is left out and the rest of the reading is kept.
            if (!lexiconCmuPhone(p.name, &cmu)) continue;
            // A vowel's stress: 0, 1 or 2; one marked only as stressed counts as primary.
            if (p.stress >= 0 && p.stress <= 2) {
                cmu += static_cast<char>('0' + p.stress);
            } else if (p.stress == g2pbench::kStressAny) {
                cmu += '1';
            }
            phones.push_back(cmu);
        }
    }
    return ruled_[key] = phones;
}

// Works on vowels only and returns the phones unmarked where no stress can be found. Example: AH B
// AW T with the rule reading AH0 B AW1 T becomes AH0 B AW1 T.
Phones Lexicon::withStress(const std::string& key, const Phones& phones)
{
    if (hasStress(phones)) return phones;
    std::vector<size_t> vowels;
    for (size_t i = 0; i < phones.size(); ++i) {
        if (isVowel(phones[i])) vowels.push_back(i);
    }
    Phones out = phones;
    if (vowels.size() == 1) {
        out[vowels[0]] += '1';  // a word of one syllable is stressed
        return out;
    }
    if (vowels.empty() || !useRules_) return out;
    // The rules' stress, vowel by vowel, when their reading has as many vowels as the dictionary's.
    std::vector<char> digits;
    for (const std::string& p : ruleReading(key)) {
        if (!isVowel(withoutStress(Phones{p})[0])) continue;
        // A vowel without a digit still takes a place in the list, so that the later ones stay in
        // step with the dictionary's vowels.
        digits.push_back(std::isdigit(static_cast<unsigned char>(p.back())) ? p.back() : '\0');
    }
    // With different vowel counts the digits could not be matched to their vowels, so none are
    // set.
    if (digits.size() != vowels.size()) return out;
    for (size_t v = 0; v < vowels.size(); ++v) {
        if (digits[v] != '\0') out[vowels[v]] += digits[v];
    }
    return out;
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
    // Reached with no phones when the phrase holds only blanks or nothing; `missing` then gets the
    // phrase itself, so the caller still has something to name.
    if (out.empty()) *missing = phrase;
    return out;
}

}  // namespace vocabbuild
