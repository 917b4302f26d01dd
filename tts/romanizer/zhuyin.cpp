// Zhuyin table (built from the syllable spellings on first use) and its conversion to pinyin; the check of
// pinyin words against the syllable list.
#include "zhuyin.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "code_set.h"
#include "tables.h"

namespace tts::romanizer {

namespace {

// Zhuyin symbol numbers, in code order from 0xA374.
enum Z {
    // symbolBytes computes codes from these numbers, so their order must not change.
    zB,
    zP,
    zM,
    zF,
    zD,
    zT,
    zN,
    zL,
    zG,
    zK,
    zH,
    zJ,
    zQ,
    zX,
    zZh,
    zCh,
    zSh,
    zR,
    zZ,
    zC,
    zS,
    zA,
    zO,
    zE,
    zEh,
    zAi,
    zEi,
    zAo,
    zOu,
    zAn,
    zEn,
    zAng,
    zEng,
    zEr,
    zI,
    zU,
    zV
};

// The codes form two runs: numbers 0 to 10 go from 0xA374 to 0xA37E, and 11 onwards start at
// 0xA3A1. So zM, number 2, is 0xA376 and zA, number 21, is 0xA3AB. The high byte comes first.
std::string symbolBytes(int z)
{
    unsigned code = z < 11 ? 0xA374 + z : 0xA3A1 + (z - 11);
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// Maps the part after the initial to its symbols. The keys are in the form spell produces, with v
// written for the rounded u, and variants such as "iu" and "iou" share one spelling.
const std::map<std::string, std::vector<int>>& finalSymbols()
{
    static const std::map<std::string, std::vector<int>> m = {
        {"a", {zA}},        {"o", {zO}},        {"e", {zE}},          {"ai", {zAi}},        {"ei", {zEi}},
        {"ao", {zAo}},      {"ou", {zOu}},      {"an", {zAn}},        {"en", {zEn}},        {"ang", {zAng}},
        {"eng", {zEng}},    {"er", {zEr}},      {"ong", {zU, zEng}},  {"i", {zI}},          {"ia", {zI, zA}},
        {"io", {zI, zO}},   {"ie", {zI, zEh}},  {"iao", {zI, zAo}},   {"iu", {zI, zOu}},    {"ian", {zI, zAn}},
        {"iou", {zI, zOu}}, {"in", {zI, zEn}},  {"iang", {zI, zAng}}, {"ing", {zI, zEng}},  {"iong", {zV, zEng}},
        {"u", {zU}},        {"ua", {zU, zA}},   {"uo", {zU, zO}},     {"uai", {zU, zAi}},   {"ui", {zU, zEi}},
        {"uan", {zU, zAn}}, {"un", {zU, zEn}},  {"uang", {zU, zAng}}, {"ueng", {zU, zEng}}, {"v", {zV}},
        {"ve", {zV, zEh}},  {"van", {zV, zAn}}, {"vn", {zV, zEn}},    {"veng", {zV, zEng}},
    };
    return m;
}

// The Zhuyin spelling of a lower-case pinyin syllable; empty when it cannot be spelled.
std::vector<int> spell(std::string s)
{
    // The first prefix that matches wins, so "zh", "ch" and "sh" must stand before "z", "c" and
    // "s". The symbols in the next array follow the same order.
    static const char* const initials[] = {"zh", "ch", "sh", "b", "p", "m", "f", "d", "t", "n", "l",
                                           "g",  "k",  "h",  "j", "q", "x", "r", "z", "c", "s"};
    static const int initialSymbols[] = {zZh, zCh, zSh, zB, zP, zM, zF, zD, zT, zN, zL,
                                         zG,  zK,  zH,  zJ, zQ, zX, zR, zZ, zC, zS};
    std::vector<int> out;
    std::string rest = s;
    int initial = -1;
    for (size_t i = 0; i < std::size(initials); ++i) {
        if (s.rfind(initials[i], 0) == 0) {
            initial = initialSymbols[i];
            rest = s.substr(std::strlen(initials[i]));
            break;
        }
    }
    if (initial >= 0) {
        out.push_back(initial);
        bool sibilant = initial == zZh || initial == zCh || initial == zSh || initial == zR || initial == zZ ||
            initial == zC || initial == zS;
        // After these initials the i has no symbol of its own, so "zhi" is spelled with the
        // initial alone.
        if (sibilant && rest == "i") return out;
        // After j, q and x a written u stands for v: "juan" leaves "uan", which becomes "van" and
        // yields zV and zAn.
        if ((initial == zJ || initial == zQ || initial == zX) && !rest.empty() && rest[0] == 'u') rest[0] = 'v';
        if (rest.rfind("uu", 0) == 0) rest = "v" + rest.substr(2);
    } else if (!s.empty() && s[0] == 'y') {
        rest = s.substr(1);
        // The y is replaced by the vowel it stands for: "yuan" becomes "van", "yan" becomes "ian",
        // and "yi" just loses its y.
        if (rest.rfind("u", 0) == 0) {
            rest = "v" + rest.substr(1);
        } else if (rest.rfind("i", 0) != 0) {
            rest = "i" + rest;
        }
    } else if (!s.empty() && s[0] == 'w') {
        rest = s.substr(1);
        // In the same way "wang" becomes "uang" and "wu" becomes "u". "wei" and "wen" first turn
        // into "uei" and "uen", which the table of finals lists as "ui" and "un".
        if (rest.rfind("u", 0) != 0) rest = "u" + rest;
        if (rest == "uei") rest = "ui";
        if (rest == "uen") rest = "un";
    }
    auto it = finalSymbols().find(rest);
    // An unknown final drops an initial already collected, so the caller sees an empty result
    // rather than half a spelling.
    if (it == finalSymbols().end()) return {};
    out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
}

// Each character of tones is one tone digit, and the string replaces the default "01234". The
// syllable is compared in the case used by the syllable list, before lowering.
struct ToneLimit {
    const char* syllable;
    const char* tones;
};

// Syllables that do not occur in every tone.
const ToneLimit kToneLimits[] = {
    {"Fiao", "4"},     {"Fong", "4"}, {"Din", "1234"}, {"Ten", "02"},    {"Tin", "123"},  {"Len", "234"},
    {"Ki", "0"},       {"Ruai", "4"}, {"Zua", "13"},   {"Zuai", "34"},   {"Zuang", "14"}, {"Cuai", "14"},
    {"Cuang", "1234"}, {"Sua", "13"}, {"Suai", "134"}, {"Suang", "123"},
};

const std::vector<ZhuyinEntry>& table()
{
    // Built on the first call and kept for the life of the program, so pointers to its entries
    // stay valid.
    static const std::vector<ZhuyinEntry> t = [] {
        std::vector<ZhuyinEntry> rows;
        std::istringstream in(zhuyinSyllables());
        std::string syl;
        while (in >> syl) {
            std::string lower = syl;
            // Only the spelling works on lower case; the value stored below keeps the syllable as
            // listed.
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::vector<int> z = spell(lower);
            if (z.empty()) continue;
            std::string tones = "01234";
            for (const ToneLimit& l : kToneLimits) {
                if (syl == l.syllable) tones = l.tones;
            }
            for (char tone : tones) {
                ZhuyinEntry e{};
                std::string key;
                for (int s : z) key += symbolBytes(s);
                // Indexed by tone digit. Tone 1 has no mark, so its key is the bare symbols: "ma"
                // in tone 1 is A376 A3AB, and tone 4 adds A3BF.
                static const unsigned marks[] = {0xA3BB, 0, 0xA3BD, 0xA3BE, 0xA3BF};
                if (unsigned m = marks[tone - '0'])
                    key += std::string{static_cast<char>(m >> 8), static_cast<char>(m & 0xFF)};
                std::memcpy(e.key, key.data(), std::min(key.size(), sizeof e.key));
                std::string value = syl + tone;
                // One byte is held back so that the zeroed entry keeps a closing NUL, which strlen
                // relies on later. The key needs none, as keyLength stops at the field's size.
                std::memcpy(e.value, value.data(), std::min(value.size(), sizeof e.value - 1));
                rows.push_back(e);
            }
        }
        // The zero padding sorts a key before any longer key that begins with it. findKey depends
        // on this, and on entries with the same first symbol lying together.
        std::sort(rows.begin(), rows.end(),
                  [](const ZhuyinEntry& a, const ZhuyinEntry& b) { return std::memcmp(a.key, b.key, 10) < 0; });
        return rows;
    }();
    return t;
}

// Length of the key's bytes (up to its NUL padding).
int keyLength(const ZhuyinEntry& e) { return static_cast<int>(strnlen(e.key, sizeof e.key)); }

// The longest entry whose key begins the input: the last matching one among the entries of the same first
// symbol.
const ZhuyinEntry* findKey(const unsigned char* in, int length)
{
    // The search compares the first two bytes of the input, so a shorter rest cannot be looked up.
    if (length < 2) return nullptr;
    const auto& t = table();
    auto lo = std::lower_bound(t.begin(), t.end(), in, [](const ZhuyinEntry& e, const unsigned char* p) {
        return std::memcmp(e.key, p, 2) < 0;
    });
    const ZhuyinEntry* found = nullptr;
    for (auto it = lo; it != t.end() && std::memcmp(it->key, in, 2) == 0; ++it) {
        int n = keyLength(*it);
        // The length test keeps the comparison inside the input. Later matches replace earlier
        // ones: for A376 A3AB A3BF the unmarked key matches first, then the longer one with the
        // mark takes its place.
        if (n <= length && std::memcmp(it->key, in, n) == 0) found = &*it;
    }
    return found;
}

}  // namespace

const ZhuyinEntry* zhuyinTable() { return table().data(); }
int zhuyinTableSize() { return static_cast<int>(table().size()); }

int zhuyinToPinyin(const char* input, int length, int capacity, char* output)
{
    const auto* in = reinterpret_cast<const unsigned char*>(input);
    int pos = 0, out = 0;
    // Tells whether the output ends in a copied byte, in which case a syllable needs a blank
    // before it. A copied x followed by a syllable read as ma4 gives "x ma4 ".
    bool endsInCopy = false;
    if (capacity < 1) return 0;
    output[0] = 0;
    while (pos < length && in[pos] != 0) {
        if (in[pos] == ' ') {
            // Leading blanks and blanks after a blank are consumed without output.
            if (out > 0 && output[out - 1] != ' ') {
                // Room is needed for the byte itself and the closing NUL.
                if (out + 2 > capacity) break;
                output[out++] = ' ';
                endsInCopy = false;
            }
            ++pos;
            continue;
        }
        const ZhuyinEntry* e = findKey(in + pos, length - pos);
        if (e == nullptr) {
            if (out + 2 > capacity) break;
            output[out++] = static_cast<char>(in[pos++]);
            endsInCopy = true;
            continue;
        }
        int n = static_cast<int>(std::strlen(e->value));
        // Counts the separating blank if needed, the reading, its trailing blank and the NUL. A
        // three-character reading after a copied byte needs 1 + 3 + 1 + 1 = 6.
        int need = (endsInCopy ? 1 : 0) + n + 1 + 1;
        // A reading that does not fit is not split. pos still stands at its first symbol, so the
        // returned count tells the caller where to resume.
        if (out + need > capacity) break;
        if (endsInCopy) output[out++] = ' ';
        std::memcpy(output + out, e->value, n);
        out += n;
        output[out++] = ' ';
        endsInCopy = false;
        pos += keyLength(*e);
    }
    output[out] = 0;
    return pos;
}

int validatePinyin(const char* text)
{
    if (text == nullptr || *text == 0 || *text == ' ') return 0;
    size_t end = 0;
    while (text[end] != 0 && text[end] != ' ') end += mbCharLength(text + end);
    // Cuts the end back in case the length of a last, incomplete character counted past the NUL.
    end = std::min(end, std::strlen(text));
    std::string word(text, end);
    bool multi = false, single = false;
    for (size_t i = 0; i < word.size();) {
        int n = mbCharLength(word.c_str() + i);
        if (n > 1) {
            multi = true;
        } else if (word[i] != '_') {
            single = true;
        }
        i += n;
    }
    // A word is either all single-byte or all multi-byte characters; the underscore that joins
    // parts counts as neither.
    if (multi && single) return 0;
    size_t start = 0;
    // The bound includes word.size() so that the empty part after a trailing underscore is
    // examined too; among single-byte parts an empty one makes the word invalid.
    while (start <= word.size()) {
        size_t stop = word.find('_', start);
        if (stop == std::string::npos) stop = word.size();
        std::string part = word.substr(start, stop - start);
        if (single) {
            if (part.size() > 7) return 0;
            // At most one tone digit is removed, so "ma4" is looked up as "ma" and a syllable
            // without a tone passes as well.
            if (!part.empty() && part.back() >= '0' && part.back() <= '4') part.pop_back();
            for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The blanks on both sides force a whole-syllable match; without them "an" would also
            // be found inside "ang". The list therefore needs a blank before its first and after
            // its last syllable.
            std::string key = " " + part + " ";
            if (part.empty() || std::strstr(pinyinSyllableList(), key.c_str()) == nullptr) return 0;
        } else if (multi && !part.empty()) {
            if (part.size() > 8) return 0;
            char out[20];
            if (zhuyinToPinyin(part.c_str(), static_cast<int>(part.size()), 20, out) == 0) return 0;
        }
        start = stop + 1;
    }
    return 1;
}

}  // namespace tts::romanizer
