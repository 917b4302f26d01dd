// Mandarin phones and the split of pinyin syllables.
#include "pinyin_phones.h"

#include <algorithm>
#include <cctype>

namespace pinyinphones {

// Builds the phone name tables once, on first use, and turns a pinyin syllable into indexes of the
// combined table. The two base lists fix the order and the combined table is made from them, so an
// insertion in either one shifts the indexes that follow. The conversion brings the spelling to
// lower-case letters with v for u-umlaut, splits off the initial, rewrites the rest to a full
// final and looks both parts up by name. A final that is not in the list gives an empty vector.
const std::vector<std::string>& mandarinInitials()
{
    static const std::vector<std::string> names = {"B", "P", "M", "F",  "D",  "T",  "N", "L", "G", "K", "H",
                                                   "J", "Q", "X", "ZH", "CH", "SH", "R", "Z", "C", "S"};
    return names;
}

const std::vector<std::string>& mandarinFinals()
{
    // Position f, counted from 0, puts a tonal final at index 22 + 5 f + tone - 1: ONG is at 11,
    // so ONG1 is 77.
    static const std::vector<std::string> names = {
        "A",   "O",   "E",   "AI",  "EI",   "AO",   "OU", "AN",   "EN",  "ANG",  "ENG", "ONG", "ER",
        "I",   "IA",  "IE",  "IAO", "IOU",  "IAN",  "IN", "IANG", "ING", "IONG", "U",   "UA",  "UO",
        "UAI", "UEI", "UAN", "UEN", "UANG", "UENG", "V",  "VE",   "VAN", "VN",   "II",  "III"};
    return names;
}

const std::vector<std::string>& mandarinPhoneNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"SIL"};
        n.insert(n.end(), mandarinInitials().begin(), mandarinInitials().end());
        for (const std::string& f : mandarinFinals()) {
            for (char tone = '1'; tone <= '5'; ++tone) n.push_back(f + tone);
        }
        n.push_back("NOISE");
        return n;
    }();
    return names;
}

std::vector<int32_t> pinyinPhones(const std::string& syllable)
{
    std::string s;
    char tone = '5';
    for (size_t i = 0; i < syllable.size(); ++i) {
        // Unsigned, since a byte such as 0xC3 may be negative as a plain char, which neither the
        // comparisons nor isalpha can take.
        const unsigned char c = static_cast<unsigned char>(syllable[i]);
        if (c == 0xC3 && i + 1 < syllable.size() &&
            (static_cast<unsigned char>(syllable[i + 1]) == 0xBC ||
             static_cast<unsigned char>(syllable[i + 1]) == 0x9C)) {
            s.push_back('v');  // u-umlaut in UTF-8
            ++i;
        } else if (c == ':' && !s.empty() && s.back() == 'u') {
            s.back() = 'v';  // "u:"
        } else if (c >= '1' && c <= '5' && i + 1 == syllable.size()) {
            // Just a closing digit 1 to 5 gets here; a 0, a 6 or a digit inside the syllable ends
            // in the empty result below.
            tone = static_cast<char>(c);
        } else if (std::isalpha(c) != 0) {
            s.push_back(static_cast<char>(std::tolower(c)));
        } else {
            return {};
        }
    }
    // The romanizer writes u-umlaut as "uu" ("luu3").
    for (size_t at = s.find("uu"); at != std::string::npos; at = s.find("uu")) s.replace(at, 2, "v");
    if (s.empty()) return {};
    std::string initial;
    // The two-letter initials are tried first, or "zhong" would split into z and "hong".
    for (const char* i : {"zh", "ch", "sh"}) {
        if (s.rfind(i, 0) == 0) initial = i;
    }
    if (initial.empty() && std::string("bpmfdtnlgkhjqxrzcs").find(s[0]) != std::string::npos) initial = s.substr(0, 1);
    std::string rest = s.substr(initial.size());
    // y and w are spelling signs, not initials: "you" becomes iou, "yi" i, "yuan" van, and with w
    // "wei" becomes uei and "wu" u.
    if (initial.empty() && s[0] == 'y') {
        rest = s.substr(1);
        if (rest.empty()) return {};
        if (rest[0] == 'u' || rest[0] == 'v') {
            rest = "v" + rest.substr(1);
        } else if (rest[0] != 'i') {
            rest = "i" + rest;
        }
    } else if (initial.empty() && s[0] == 'w') {
        rest = s.substr(1);
        if (rest.empty()) return {};
        if (rest[0] != 'u') rest = "u" + rest;
    }
    // After j, q and x a written u means u-umlaut. This has to come before the "un" rewrite: "jun"
    // becomes vn here and would otherwise end as uen.
    if ((initial == "j" || initial == "q" || initial == "x") && !rest.empty() && rest[0] == 'u') {
        rest = "v" + rest.substr(1);
    }
    if (rest == "iu") rest = "iou";
    if (rest == "ui") rest = "uei";
    if (rest == "un") rest = "uen";
    if (rest == "i" && (initial == "z" || initial == "c" || initial == "s")) rest = "ii";
    if (rest == "i" && (initial == "zh" || initial == "ch" || initial == "sh" || initial == "r")) rest = "iii";
    if (rest == "ue" && initial.empty()) return {};
    if (rest == "ve" || rest == "van" || rest == "vn" || rest == "v") {
        // The u-umlaut finals follow only n, l, j, q, x or no initial.
        if (!initial.empty() && std::string("nljqx").find(initial) == std::string::npos) return {};
    }
    std::string finalName;
    for (char c : rest) finalName.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    const std::vector<std::string>& finals = mandarinFinals();
    if (std::find(finals.begin(), finals.end(), finalName) == finals.end()) return {};
    std::vector<int32_t> out;
    const std::vector<std::string>& names = mandarinPhoneNames();
    // The search cannot miss: the initial comes from the fixed lists above, and the final was just
    // checked and carries a tone 1 to 5.
    const auto index = [&](const std::string& n) {
        return static_cast<int32_t>(std::find(names.begin(), names.end(), n) - names.begin());
    };
    if (!initial.empty()) {
        std::string upper;
        for (char c : initial) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        out.push_back(index(upper));
    }
    // "zhong1" gives {15, 77}; "yuan2" has no initial and gives {193} alone, which is VAN2.
    out.push_back(index(finalName + tone));
    return out;
}

}  // namespace pinyinphones
