// The pronunciation benchmark: the dictionary reader and phone mapping, the application's words, the edit
// distance and figures, and the rule program run word by word.
#include "benchmark.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <istream>
#include <map>
#include <set>
#include <sstream>

#include "ce/utf.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_data.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/stream_walk.h"
#include "tts/program/utterance_observer.h"
#include "tts/romanizer/romanizer_component.h"
#include "tts/runtime/runtime.h"
#include "tts/runtime/synth_output_services.h"

namespace g2pbench {

namespace {

// The dictionary's phones (stress digits removed) and the inventory's names for them.
struct PhoneMap {
    const char* cmu;
    const char* name;
    bool vowel;
};
const PhoneMap kPhoneMap[] = {
    {"AA", "a", true}, {"AE", "@", true},  {"AH", "A", true},  {"AO", "a", true},  {"AW", "W", true},
    {"AY", "Y", true}, {"EH", "E", true},  {"ER", "R", true},  {"EY", "e", true},  {"IH", "I", true},
    {"IY", "i", true}, {"OW", "o", true},  {"OY", "O", true},  {"UH", "U", true},  {"UW", "u", true},
    {"B", "b", false}, {"CH", "C", false}, {"D", "d", false},  {"DH", "D", false}, {"F", "f", false},
    {"G", "g", false}, {"HH", "h", false}, {"JH", "J", false}, {"K", "k", false},  {"L", "l", false},
    {"M", "m", false}, {"N", "n", false},  {"NG", "G", false}, {"P", "p", false},  {"R", "r", false},
    {"S", "s", false}, {"SH", "S", false}, {"T", "t", false},  {"TH", "T", false}, {"V", "v", false},
    {"W", "w", false}, {"Y", "y", false},  {"Z", "z", false},  {"ZH", "Z", false},
};

bool wordLetters(const std::string& w)
{
    if (w.empty()) return false;
    for (char c : w)
        if (!(std::islower(static_cast<unsigned char>(c)) || c == '\'')) return false;
    return std::islower(static_cast<unsigned char>(w[0])) != 0;
}

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void addWords(const std::string& text, std::vector<std::string>* out)
{
    std::string w;
    auto flush = [&] {
        while (!w.empty() && w.back() == '\'') w.pop_back();
        if (!w.empty()) out->push_back(lower(w));
        w.clear();
    };
    for (char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c)) || (c == '\'' && !w.empty())) {
            w += c;
        } else {
            flush();
        }
    }
    flush();
}

std::vector<std::string> unique(std::vector<std::string> v)
{
    std::set<std::string> seen;
    std::vector<std::string> out;
    for (std::string& w : v)
        if (seen.insert(w).second) out.push_back(std::move(w));
    return out;
}

bool isVowel(const Phone& p) { return p.stress >= 0 || p.stress == kStressUnmarked; }

// A phone of the rules' pronunciation against one of the dictionary's: a dictionary AH without a stress
// mark stands for both the stressed ʌ and the reduced ə; the dictionary writes no flap, so the rules' flap
// F stands for its t or d; it has no barred i either and writes an unstressed IH where the rules reduce a
// vowel to X (static, started), the usual folding of the two.
bool samePhone(const Phone& got, const Phone& ref)
{
    if (got.name == ref.name) return true;
    if (got.name == "F" && (ref.name == "t" || ref.name == "d")) return true;
    if (got.name == "X" && ref.name == "I" && (ref.stress == 0 || ref.stress == kStressUnmarked)) return true;
    return ref.stress == kStressUnmarked && ref.name == "A" && got.name == "x";
}

// Before r the tense and the lax vowels of three pairs do not contrast in General American (here and hear,
// care and fairy, cure and tour): the dictionaries write either, IY R or IH R, EY R or EH R, UW R or UH R, for
// the same vowel; each pair is taken as its lax vowel there.
Pronunciation beforeRFolded(Pronunciation p)
{
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
        if (p[k + 1].name != "r") continue;
        if (p[k].name == "i") p[k].name = "I";
        if (p[k].name == "e") p[k].name = "E";
        if (p[k].name == "u") p[k].name = "U";
    }
    return p;
}

// The senses in which the application uses words that a dictionary gives another reading only: "read" in
// its commands is the present tense ("Read my new mail"), where a dictionary may list only the past; "Re:"
// before a reply's subject is said "ree", where a dictionary may list only the note of the scale.
struct ApplicationSense {
    const char* word;
    const char* phones;  // CMU phones
};
constexpr ApplicationSense kApplicationSenses[] = {
    {"read", "R IY1 D"},
    {"re", "R IY1"},
};

}  // namespace

bool mapPhone(const std::string& cmu, Phone* out)
{
    std::string base = cmu;
    int stress = -1;
    if (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) {
        stress = base.back() - '0';
        base.pop_back();
    }
    for (const PhoneMap& m : kPhoneMap) {
        if (base != m.cmu) continue;
        if ((!m.vowel && stress >= 0) || stress > 2) return false;
        out->name = m.name;
        // A vowel without a stress digit: the dictionary does not mark stress.
        out->stress = m.vowel && stress < 0 ? kStressUnmarked : stress;
        // The unstressed mid central vowel is the reduced one.
        if (base == "AH" && stress == 0) out->name = "x";
        return true;
    }
    return false;
}

bool parseLine(const std::string& line, std::string* word, Pronunciation* phones, std::string* error)
{
    error->clear();
    phones->clear();
    std::string text = line;
    if (const std::size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    std::istringstream in(text);
    std::string head;
    if (!(in >> head) || head.rfind(";;;", 0) == 0) return false;
    if (const std::size_t paren = head.find('('); paren != std::string::npos) {
        if (head.back() != ')' || paren == 0) {
            *error = "bad variant mark in \"" + head + "\"";
            return false;
        }
        head.resize(paren);
    }
    *word = lower(head);
    std::string ph;
    while (in >> ph) {
        Phone p;
        if (!mapPhone(ph, &p)) {
            *error = "unknown phone \"" + ph + "\"";
            return false;
        }
        phones->push_back(p);
    }
    if (phones->empty()) {
        *error = "no phones for \"" + head + "\"";
        return false;
    }
    return true;
}

bool parseLexiconEntry(const std::string& line, std::string* word, Pronunciation* phones, std::string* error)
{
    error->clear();
    phones->clear();
    // ("word" pos (((ph ph) stress) ((ph) stress) ...))
    if (line.size() < 4 || line[0] != '(' || line[1] != '"') return false;
    const std::size_t close = line.find('"', 2);
    if (close == std::string::npos) {
        *error = "no end to the word";
        return false;
    }
    *word = lower(line.substr(2, close - 2));
    // Each syllable is "(ph ph ...) d" inside its own parentheses.
    for (std::size_t k = close + 1; k + 1 < line.size(); ++k) {
        if (line[k] != '(' || !std::islower(static_cast<unsigned char>(line[k + 1]))) continue;
        const std::size_t shut = line.find(')', k);
        if (shut == std::string::npos || shut + 2 >= line.size() ||
            !std::isdigit(static_cast<unsigned char>(line[shut + 2]))) {
            *error = "a syllable without its stress";
            return false;
        }
        const char digit = line[shut + 2];
        std::istringstream syl(line.substr(k + 1, shut - k - 1));
        std::string ph;
        while (syl >> ph) {
            std::string upper = ph;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            Phone p;
            const bool schwa = upper == "AX";
            if (!mapPhone(schwa ? "AH0" : upper, &p) && !mapPhone(upper + "0", &p)) {
                *error = "unknown phone \"" + ph + "\"";
                return false;
            }
            // The lexicon marks a syllable stressed (1) or not (0): a stressed vowel is primary or secondary.
            if (p.stress >= 0 || p.stress == kStressUnmarked) p.stress = digit == '0' ? 0 : kStressAny;
            phones->push_back(p);
        }
        k = shut;
    }
    if (phones->empty()) {
        *error = "no phones for \"" + *word + "\"";
        return false;
    }
    return true;
}

std::vector<Entry> readDictionary(std::istream& in, std::size_t* bad)
{
    std::vector<Entry> out;
    std::map<std::string, std::size_t> index;
    std::string line, word, error;
    Pronunciation phones;
    *bad = 0;
    while (std::getline(in, line)) {
        const bool lexicon = !line.empty() && line[0] == '(';
        if (!(lexicon ? parseLexiconEntry(line, &word, &phones, &error) : parseLine(line, &word, &phones, &error))) {
            if (!error.empty()) ++*bad;
            continue;
        }
        if (!wordLetters(word)) continue;
        auto [it, fresh] = index.emplace(word, out.size());
        if (fresh) out.push_back(Entry{word, {}});
        out[it->second].variants.push_back(phones);
    }
    return out;
}

std::vector<std::string> replyWords(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::size_t k = 0;
        while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k]))) ++k;
        if (k == 0) continue;
        std::string body = line.substr(k);
        // The inserts %1 .. %6 and the "%" between names are no words.
        for (std::size_t p = 0; (p = body.find('%', p)) != std::string::npos;) {
            std::size_t q = p + 1;
            while (q < body.size() && std::isdigit(static_cast<unsigned char>(body[q]))) ++q;
            body.replace(p, q - p, " ");
        }
        addWords(body, &out);
    }
    return unique(out);
}

std::vector<std::string> grammarWords(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (const std::size_t c = line.find("//"); c != std::string::npos) line.resize(c);
        // Only the spoken side of each alternative: what comes before its "->" translation.
        std::string spoken;
        bool inTranslation = false;
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (line.compare(k, 2, "->") == 0) {
                inTranslation = true;
                ++k;
                continue;
            }
            if (line[k] == '|') inTranslation = false;
            if (!inTranslation) spoken += line[k];
        }
        std::string kept;
        int angle = 0, brace = 0;
        for (char c : spoken) {
            if (c == '<') ++angle;
            if (c == '{') ++brace;
            kept += (angle || brace) ? ' ' : c;
            if (c == '>' && angle) --angle;
            if (c == '}' && brace) --brace;
        }
        addWords(kept, &out);
    }
    return unique(out);
}

std::size_t editDistance(const Pronunciation& a, const Pronunciation& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            const std::size_t cost = samePhone(a[i - 1], b[j - 1]) ? 0 : 1;
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + cost});
            diag = up;
        }
    }
    return row[b.size()];
}

void addApplicationSenses(Entry* e)
{
    for (const ApplicationSense& sense : kApplicationSenses) {
        if (e->word != sense.word) continue;
        std::string word, error;
        Pronunciation p;
        if (!parseLine(std::string(sense.word) + " " + sense.phones, &word, &p, &error)) continue;
        bool known = false;
        for (const Pronunciation& v : e->variants) known = known || editDistance(p, v) == 0;
        if (!known) e->variants.push_back(p);
    }
}

void Figures::add(const Entry& e, const Pronunciation& rules)
{
    if (e.variants.empty()) return;
    ++words;
    const Pronunciation got = beforeRFolded(rules);
    std::size_t bestEdits = static_cast<std::size_t>(-1);
    Pronunciation ref;
    for (std::size_t k = 0; k < e.variants.size(); ++k) {
        Pronunciation folded = beforeRFolded(e.variants[k]);
        const std::size_t d = editDistance(got, folded);
        if (d < bestEdits) {
            bestEdits = d;
            ref = std::move(folded);
        }
    }
    if (bestEdits == 0) ++wordsRight;
    phones += ref.size();
    phoneErrors += bestEdits;
    // Stress is compared vowel by vowel where the two have as many vowels.
    std::vector<int> a, b;
    for (const Phone& p : got)
        if (isVowel(p)) a.push_back(p.stress);
    for (const Phone& p : ref)
        if (isVowel(p)) b.push_back(p.stress);
    const bool marked =
        std::none_of(ref.begin(), ref.end(), [](const Phone& p) { return p.stress == kStressUnmarked; });
    if (marked && !a.empty() && a.size() == b.size()) {
        ++stressWords;
        bool same = true;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (!(a[k] == b[k] || (b[k] == kStressAny && (a[k] == 1 || a[k] == 2)))) same = false;
        if (same) ++stressRight;
    }
}

// ---- The rule program, word by word.

struct Pronouncer::State {
    RuleState* rules = nullptr;
    RomanizerComponent* romanizer = nullptr;
};

namespace {

// What the observation point fills in for the word being pronounced.
struct Observation {
    bool seen = false;
    Pronunciation* phones = nullptr;
    bool* fromLexicon = nullptr;
};

constexpr std::int32_t kClassVowel = 1;  // phone.class: - vow con glide
constexpr std::int32_t kClassGlide = 3;
constexpr std::int32_t kAfterH = 1;  // phone.after: - h glot
constexpr std::int32_t kAssignedFromTable = 3;  // morph.phonesAssigned: undef spr no dict worddict rootdict userdict

// The English word procedure's last phone fixes shape phones for the acoustic targets: /ɔɪ/, /aʊ/, /aɪ/
// become a nucleus vowel and a glide (a y, Y w, Y y), the affricates a closure and a release (t S, d Z), ɔ
// becomes a (the merged low back vowel; the dictionary's AO counts as a), o before r becomes a, a before r
// becomes Y, ɪ before r becomes i. The dictionary writes the phones before those fixes; they are undone here
// (an i before r is taken for the ɪ the dictionary writes there, a t before S and a d before Z for an
// affricate).
void undoTargetFixes(Pronunciation* phones)
{
    Pronunciation out;
    for (std::size_t k = 0; k < phones->size(); ++k) {
        Phone p = (*phones)[k];
        const Phone* next = k + 1 < phones->size() ? &(*phones)[k + 1] : nullptr;
        if (next && next->name[0] == '+') {
            if (p.name == "a" && next->name == "+y") p.name = "O";
            if (p.name == "Y" && next->name == "+w") p.name = "W";
            ++k;
        } else if (next && ((p.name == "t" && next->name == "S") || (p.name == "d" && next->name == "Z"))) {
            p.name = p.name == "t" ? "C" : "J";
            ++k;
        } else if (next && next->name == "r") {
            if (p.name == "Y")
                p.name = "a";
            else if (p.name == "i")
                p.name = "I";
        }
        if (p.name[0] == '+') p.name.erase(0, 1);
        out.push_back(p);
    }
    *phones = out;
}

void observe(void* data, RuleState* state, int point)
{
    using namespace tts::program;
    auto* o = static_cast<Observation*>(data);
    if (point != kAfterWords || o->seen) return;
    o->seen = true;
    SyncMark* m = pointerValue(state, pv::utterance_start);
    for (int guard = 0; m && guard < 100000; ++guard) {
        if (!tts::runtime::markPasses(m, kPhone)) break;
        void* node = tts::runtime::markForward(m, kPhone);
        if (!node) break;
        if (tts::runtime::nodeIsMark(node)) {
            m = tts::runtime::asMark(node);
            continue;
        }
        TokenNode* t = tts::runtime::asToken(node);
        m = tts::runtime::tokenNextMark(t);
        const std::int32_t code = fieldOf(kPhone, t, field::name);
        const char* name = code >= 0 && code < 256 ? kPhoneValueNames[code] : nullptr;
        if (!name || std::strcmp(name, "#") == 0) continue;
        // An h the rules folded into the phone after it (its `after` field) is spoken before that phone.
        if (fieldOf(kPhone, t, field::phone::after) == kAfterH) o->phones->push_back(Phone{"h", -1});
        Phone p;
        p.name = name;
        if (fieldOf(kPhone, t, field::phone::class_) == kClassVowel)
            p.stress = fieldOf(kPhone, t, field::phone::stress);
        // A glide without a place is the second half of a diphthong the last phone fixes split.
        if (fieldOf(kPhone, t, field::phone::class_) == kClassGlide &&
            fieldOf(kPhone, t, field::phone::place_of_artic) == 0)
            p.name = std::string("+") + name;
        o->phones->push_back(p);
    }
    undoTargetFixes(o->phones);
    // A morph whose phones a lexicon table or the user dictionary gave.
    m = pointerValue(state, pv::utterance_start);
    for (int guard = 0; m && guard < 100000; ++guard) {
        if (!tts::runtime::markPasses(m, kMorph)) break;
        void* node = tts::runtime::markForward(m, kMorph);
        if (!node) break;
        if (tts::runtime::nodeIsMark(node)) {
            m = tts::runtime::asMark(node);
            continue;
        }
        TokenNode* t = tts::runtime::asToken(node);
        m = tts::runtime::tokenNextMark(t);
        if (fieldOf(kMorph, t, 2) >= kAssignedFromTable) *o->fromLexicon = true;
    }
}

}  // namespace

namespace {

// A started program state in the pronunciation-only mode, or none.
RuleState* startRules()
{
    RuleState* rules = ruleStateCreate();
    if (!rules || rtStartRun(rules) != 1 || program_init(rules) != kRuleSuccess || !rules->host) {
        if (rules) ruleStateFree(rules);
        return nullptr;
    }
    using namespace tts::program;
    // Pronunciation only: the mode the defaults take at every utterance reset.
    constexpr int kModeConstant = 272;
    shortValue(rules, kModeConstant) = 0;
    shortValue(rules, sv::synthesis_mode) = 0;
    return rules;
}

void stopRules(RuleState* rules)
{
    if (!rules) return;
    synthOutputRelease(rules);
    ruleStateFree(rules);
}

}  // namespace

Pronouncer::Pronouncer() : s_(std::make_unique<State>())
{
    RomanizerComponent* raw = new RomanizerComponent("./");
    if (!raw->queryInterface(1, &s_->romanizer)) s_->romanizer = nullptr;
    // One state is started here to show the program starts; each word gets a fresh one (the utterance
    // procedure ends the run when its input is used up).
    s_->rules = startRules();
}

Pronouncer::~Pronouncer()
{
    stopRules(s_->rules);
    if (s_->romanizer) s_->romanizer->release();
}

bool Pronouncer::ready() const { return s_->romanizer && (s_->rules || (s_->rules = startRules())); }

bool Pronouncer::pronounce(const std::string& word, Pronunciation* phones, bool* fromLexicon)
{
    phones->clear();
    *fromLexicon = false;
    if (!ready()) return false;
    const std::u16string u = ce::utf8ToUtf16(word);
    char* mb = nullptr;
    if (s_->romanizer->unicodeToMultibyte(u.c_str(), &mb) != 0 || mb == nullptr) return false;
    const std::string text(mb);
    s_->romanizer->addText(text.c_str(), static_cast<std::int32_t>(text.size()), 0);
    std::string input;
    for (int remaining = 0; remaining <= 1; ++remaining) {
        for (;;) {
            char* piece = nullptr;
            if (s_->romanizer->processSentence(&piece, remaining) != kRomText || piece == nullptr || *piece == 0) break;
            if (!input.empty()) input += ' ';
            input += piece;
        }
    }
    // The settings a host sends when it starts an instance, before the first text.
    input = "`v1 `ts0 `da1 `ty1 `pp1 `esr1 " + input;
    if (!s_->rules) s_->rules = startRules();
    if (!s_->rules) return false;
    Observation seen{false, phones, fromLexicon};
    tts::program::setUtteranceObserver(observe, &seen);
    rtHostSetInput(s_->rules->host->textPair, input.c_str());
    TypedValue readMode{kTypeShort, 0, {}};
    const int result = utterance_main(s_->rules, &readMode);
    tts::program::setUtteranceObserver(nullptr, nullptr);
    stopRules(s_->rules);
    s_->rules = nullptr;
    return result == kRuleSuccess && seen.seen;
}

}  // namespace g2pbench
