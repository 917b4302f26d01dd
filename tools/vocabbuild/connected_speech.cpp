// Connected-speech variants of English pronunciations: the reductions inside words of running American
// English speech (vowel reduction, flapping, t after n, syllabic consonants, -in' for -ing), as the
// phonetics of American English describes them.
#include "connected_speech.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace vocabbuild {

namespace {

const char* const kReductionNames[] = {"vowel to schwa", "flap", "t after n", "syllabic consonant", "-in' for -ing"};
static_assert(std::size(kReductionNames) == static_cast<size_t>(Reduction::count));

std::string base(const std::string& phone)
{
    std::string b = phone;
    while (!b.empty() && std::isdigit(static_cast<unsigned char>(b.back()))) b.pop_back();
    return b;
}

bool isVowel(const std::string& phone)
{
    static const char* const kVowels[] = {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER",
                                          "EY", "IH", "IY", "OW", "OY", "UH", "UW"};
    const std::string b = base(phone);
    return std::find(std::begin(kVowels), std::end(kVowels), b) != std::end(kVowels);
}

bool unstressed(const std::string& phone) { return isVowel(phone) && phone.back() == '0'; }

bool oneOf(const std::string& phone, std::initializer_list<const char*> set)
{
    const std::string b = base(phone);
    return std::any_of(set.begin(), set.end(), [&](const char* p) { return b == p; });
}

// Whether the phone at i follows a vowel, directly or through an r after one ("party", "forty").
bool afterVowel(const Phones& p, size_t i)
{
    if (i == 0) return false;
    if (isVowel(p[i - 1])) return true;
    return base(p[i - 1]) == "R" && i >= 2 && isVowel(p[i - 2]);
}

}  // namespace

const char* reductionName(Reduction r) { return kReductionNames[static_cast<size_t>(r)]; }

Phones withoutStress(const Phones& stressed)
{
    Phones out;
    out.reserve(stressed.size());
    for (const std::string& p : stressed) out.push_back(base(p));
    return out;
}

Phones reduce(const Phones& p, Reduction r)
{
    Phones out;
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string b = base(p[i]);
        const bool last = i + 1 == n;
        switch (r) {
        case Reduction::vowelToSchwa:
            // Inside the word only (a final vowel keeps its quality: "city", "window"), and not the IH of
            // -ing, which velar NG keeps high.
            if (unstressed(p[i]) && !last && oneOf(p[i], {"IH", "EH", "AE", "AA", "AO", "UH", "UW"}) &&
                base(p[i + 1]) != "NG") {
                out.push_back("AH0");
                continue;
            }
            break;
        case Reduction::flap:
            // Before a syllabic n the t is glottal, not a flap ("button").
            if (b == "T" && afterVowel(p, i) && !last && unstressed(p[i + 1]) &&
                !(i + 3 == n && base(p[i + 1]) == "AH" && p[i + 2] == "N")) {
                out.push_back("D");
                continue;
            }
            break;
        case Reduction::nasalT:
            if (b == "T" && i > 0 && p[i - 1] == "N" && !last && unstressed(p[i + 1])) continue;
            break;
        case Reduction::syllabic:
            if (i + 2 == n && i > 0 && unstressed(p[i]) && b == "AH" && !isVowel(p[i - 1]) && p[i - 1] != "R" &&
                (p[i + 1] == "L" ||
                 (p[i + 1] == "N" && oneOf(p[i - 1], {"T", "D", "S", "Z", "V", "F", "TH", "DH", "SH", "ZH"})))) {
                continue;
            }
            break;
        case Reduction::ingAsIn:
            if (i + 2 == n && unstressed(p[i]) && b == "IH" && p[i + 1] == "NG") {
                out.push_back(p[i]);
                out.push_back("N");
                return out;
            }
            break;
        case Reduction::count: break;
        }
        out.push_back(p[i]);
    }
    return out;
}

std::vector<Phones> connectedSpeechVariants(const std::vector<Phones>& stressed)
{
    std::vector<Phones> given;
    for (const Phones& p : stressed) given.push_back(withoutStress(p));
    std::vector<Phones> out;
    const auto offer = [&](const Phones& stressedForm) {
        const Phones p = withoutStress(stressedForm);
        if (p.empty() || std::find(given.begin(), given.end(), p) != given.end()) return;
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    };
    for (const Phones& b : stressed) {
        Phones all = b;
        for (size_t r = 0; r < static_cast<size_t>(Reduction::count); ++r) all = reduce(all, static_cast<Reduction>(r));
        offer(all);
    }
    for (const Phones& b : stressed) {
        for (size_t r = 0; r < static_cast<size_t>(Reduction::count); ++r) offer(reduce(b, static_cast<Reduction>(r)));
    }
    return out;
}

}  // namespace vocabbuild
