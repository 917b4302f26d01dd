// Capitalised word pairs and fixed name pairs of the letter-class walk: street and place names (Main
// Street, Fifth Street, the White House, Key West), organisations, and a few fixed two-word phrases at a
// phrase's edges (for you, come home), each setting the stress of its two words itself.
#include "tts/program/rule_authoring.h"
#include "english_word_class.h"
#include "input_rules.h"
#include "word_context_late.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
enum : int { ordinals = 208, street_names = 209, capital_pairs = 210, capital_names = 410, capital_name_pairs = 411 };
}

// Statement 2: capitalised prepositions of a title before Street leave the pair alone.
constexpr const char* kAcrossA6 = "across";
constexpr const char* kBetweenB7 = "between";
constexpr const char* kUnderC5 = "under";
constexpr const char* kNeathD4 = "neath";
// Statement 3: "St" + "reet" after an ordinal (Fifth Street).
constexpr const char* kReetE4 = "reet";
// Statement 4: Golden Gate Bridge, Golden Gate Park.
constexpr const char* kGateF4 = "gate";
constexpr const char* kBridgeG7 = " bridge";
constexpr const char* kParkH4 = " park";
// Statement 5: Social Security Administration.
constexpr const char* kAdministrationI14 = "administration";
// Statement 6: the Empire State Building; the Golden State Warriors.
constexpr const char* kTateJ4 = "tate";
constexpr const char* kGoldenK6 = "golden";
constexpr const char* kWarriorsL8 = "warriors";
// Statement 7: company forms (Cos., Corps., Corp.): the name before them loses its stress.
constexpr const char* kCQ1 = "c";
constexpr const char* kOO1 = "o";
constexpr const char* kSDotM2 = "s.";
constexpr const char* kOrpR3 = "orp";
constexpr const char* kCorpT5 = "corp.";
// Statements 8 to 16: fixed name pairs.
constexpr const char* kKeyWestU8 = "key west";
constexpr const char* kBayAreaV8 = "bay area";
constexpr const char* kHouseX6 = " house";  // the Opera House, the Custom House, the White House
constexpr const char* kOperaY5 = "opera";
constexpr const char* kCustomZ6 = "custom";
constexpr const char* kWhiteAA5 = "white";
constexpr const char* kUnitedStatesBB13 = "united states";  // the United States Census
constexpr const char* kCensusCC6 = "census";
constexpr const char* kParkDD4 = "park";  // St. James Park
constexpr const char* kJamesEE5 = "james";
constexpr const char* kStFF2 = "st";
constexpr const char* kUnitedStatesGG13 = "united states";
constexpr const char* kIceCreamHH9 = "ice cream";  // both words stressed
constexpr const char* kSouthAfricaII12 = "south africa";  // left as it is
constexpr const char* kHongJJ4 = "hong";
constexpr const char* kKongKK4 = "kong";
constexpr char kHyphenLL1 = '-';
constexpr const char* kYorkCityMM9 = "york city";  // New York City, New York City Hall
constexpr const char* kBlankOO1 = " ";
constexpr const char* kHalQQ3 = "hal";
constexpr const char* kERR1 = "e";
constexpr const char* kSBlankTT2 = "s ";
constexpr const char* kRoadUU4 = "road";
constexpr const char* kNewAH4 = "new ";
constexpr const char* kNyXX2 = "ny";
// Statements 18 and 19: for you; come home, came home, goes home, gone home (not after to).
constexpr const char* kYouYY3 = "you";
constexpr const char* kCamZZ3 = "cam";
constexpr const char* kComAB3 = "com";
constexpr const char* kHomeAC5 = " home";
constexpr const char* kGoAD2 = "go";
constexpr const char* kEsAE2 = "es";
constexpr const char* kNeAF2 = "ne";
constexpr const char* kToAG2 = "to";

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool beginsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

}  // namespace

namespace tts::program::wordclass {

bool wordctx_capitalised_pair(WordCtx& c, int p1, int w, SyncMark* wEnd)
{
    const int p2 = c.before(p1), n1 = c.after(w);
    const Letters letters = lettersBetween(c.s, c.start(w), wEnd);
    const std::string wt = letters.text;
    const std::string pt = c.text(p1);
    const std::string sep = c.gap(c.end(p1), c.start(w));
    const std::string pair = pt + sep + wt;
    const bool wCap = c.capitalized(w), pCap = c.capitalized(p1);
    auto endingA = [&] {
        c.set(w, 0);
        c.set(p1, 1);
        return true;
    };
    auto pairIn = [&](int list) { return textInWordList(pair, list); };
    auto wIn = [&](int list) { return text::spanInWordList(c.s, c.start(w), wEnd, list); };

    // 1 to 7: capitalised names.
    if (wCap && pCap && pairIn(wl::capital_pairs)) {
        c.resumeAt(p1);
        return endingA();
    }
    TypedValue p1Start = pointerArg(c.start(p1));
    if (wCap && input_letter_case(c.s, &p1Start) == kRuleSuccess && c.stressAbove(p1, -1) && wIn(wl::street_names)) {
        c.resumeAt(p1);
        if (pt == kAcrossA6 || beginsWith(pt, kBetweenB7) || beginsWith(pt, std::string(kUnderC5) + kNeathD4))
            return true;
        return endingA();
    }
    const std::int32_t upper = valueCode(kInp, field::inp::letcase, "upper");
    auto letterIs = [&](std::size_t k, int code, bool up) {
        if (k >= letters.tokens.size()) return false;
        TokenNode* t = letters.tokens[k];
        return text::tokenField(kInp, t, field::name) == code &&
            (text::tokenField(kInp, t, field::inp::letcase) == upper) == up;
    };
    if (letterIs(0, 25, true) && letterIs(1, 26, false) && wt.substr(2) == kReetE4 && c.inList(p1, wl::ordinals)) {
        c.resumeAt(p1);
        return endingA();
    }
    if (wCap && p2 >= 0 && c.capitalized(p2) &&
        (pair == std::string(kGateF4) + kBridgeG7 || pair == std::string(kGateF4) + kParkH4)) {
        c.resumeAt(p2);
        c.set(w, 0);
        return true;
    }
    if (beginsWith(wt, kAdministrationI14) && pCap && c.stressAbove(p1, 0)) {
        c.resumeAt(p1);
        return endingA();
    }
    // The last condition is wordctx_listed_word_test on P1.
    if (letterIs(0, 25, true) && wt.substr(1) == kTateJ4 && (c.sub(p2, {"def"}) || c.sub(c.before(p2), {"def"})) &&
        pCap && !(c.inList(p1, wl::capital_names) || c.inList(p2, wl::capital_name_pairs))) {
        if (pt == kGoldenK6 && c.begins(n1, kWarriorsL8)) {
            c.resumeAt(p1);
            pointerValue(c.s, cpv::next_word_start) = c.start(n1);
            c.set(p1, 0);
            return true;
        }
        return endingA();
    }
    {
        const std::string cos = std::string(kCQ1) + kOO1 + kSDotM2, corps = std::string(kCQ1) + kOrpR3 + kSDotM2;
        if ((wt == cos || wt == corps || wt == kCorpT5) && pCap && wCap) {
            c.resumeAt(p1);
            c.set(p1, 0);
            if (c.stressAbove(p2, 0) && c.capitalized(p2)) {
                pointerValue(c.s, npv::prev2_word_end) = c.end(p2);
                c.resumeAt(p2);
                c.set(p2, 0);
            }
            return true;
        }
    }
    // 8 to 16: fixed name pairs.
    if (pair == kKeyWestU8) {
        c.resumeAt(p1);
        return endingA();
    }
    if ((pair == kBayAreaV8 || pair == std::string(kOperaY5) + kHouseX6 || pair == std::string(kCustomZ6) + kHouseX6 ||
         pair == std::string(kWhiteAA5) + kHouseX6) &&
        c.sub(p2, {"def"})) {
        c.resumeAt(p2);
        return endingA();
    }
    if (p2 >= 0 && c.span(p2, p1) == kUnitedStatesBB13 && beginsWith(wt, kCensusCC6)) return endingA();
    if (pt == kJamesEE5 && sep.size() == 1 && wt == kParkDD4 && c.spelled(p2, {kStFF2})) {
        c.resumeAt(p2);
        c.set(w, 0);
        c.set(p1, 0);
        return true;
    }
    if (beginsWith(pair, kUnitedStatesGG13)) {
        c.resumeAt(p1);
        c.set(p1, -1);
        return true;
    }
    if (pair == kIceCreamHH9) {
        c.resumeAt(p1);
        c.set(w, 1);
        c.set(p1, 1);
        return true;
    }
    if (pair == kSouthAfricaII12) {
        c.resumeAt(p1);
        return true;
    }
    if (pt == kHongJJ4 && wt == kKongKK4) {
        c.resumeAt(p1);
        if (sep.size() == 1 && sep[0] == kHyphenLL1) return endingA();
        c.set(p1, 0);
        return true;
    }
    if (pair == kYorkCityMM9) {
        c.resumeAt(p1);
        // What follows W's trimmed end, and the words before P1.
        const std::string after = n1 >= 0 ? c.gap(wEnd, c.end(n1)) : std::string();
        if (beginsWith(after, std::string(kBlankOO1) + kHalQQ3) || beginsWith(after, std::string(kERR1) + kSBlankTT2) ||
            beginsWith(after, std::string(kERR1) + kRoadUU4)) {
            c.set(p1, 0);
            c.set(w, 0);
            return true;
        }
        const std::string before = p2 >= 0 ? c.text(p2) + " " : std::string();
        for (const char* lit : {kOperaY5, kCustomZ6, kWhiteAA5, kNewAH4}) {
            const std::string l = endsWith(lit, " ") ? lit : std::string(lit) + " ";
            if (p2 >= 0 && before == l) {
                c.resumeAt(p2);
                if (!beginsWith(c.text(p2), kNyXX2)) c.set(p2, 0);
                c.set(p1, 0);
                return true;
            }
        }
        return endingA();
    }
    // 17 to 19: a two-word phrase at the phrase's edges.
    const bool edge = (c.initial(p2) && (c.cat(p2, {"conj", "prep"}) || c.sub(p2, {"so"}))) || c.initial(p1);
    if (!edge || !c.final(w)) return false;
    c.resumeAt(p1);
    if (c.cat(p1, {"prep"}) && (c.cat(w, {"dem"}) || c.sub(w, {"obj"}) || c.text(w) == kYouYY3)) {
        c.set(p1, 0);
        c.set(w, 1);
        return true;
    }
    const std::string full = pt + sep + c.text(w);
    const std::string home = kHomeAC5;
    const bool homeForm = full == std::string(kCamZZ3) + kERR1 + home || full == std::string(kComAB3) + kERR1 + home ||
        full == std::string(kGoAD2) + kEsAE2 + home || full == std::string(kGoAD2) + kNeAF2 + home;
    if (homeForm && !c.spelled(p2, {kToAG2})) return endingA();
    return false;
}

}  // namespace tts::program::wordclass
