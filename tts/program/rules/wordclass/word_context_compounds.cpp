// Letter-class word context: word pairs whose second word loses its stress (bus stop, living room, Main
// Street, water-proof), found from the letters of the two words, hyphenated forms, the compound word lists
// and keyed tables 0 and 1, walked from right to left over a run of such pairs.
#include "tts/program/rule_authoring.h"
#include "english_word_class.h"
#include "input_rules.h"
#include "word_context_late.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
enum : int {
    table0_first = 6,  // table 0's result r: W in list r + 5
    street_words = 44,  // 44 to 65: first words for the rows and table 1's results 1 to 26
    juice_fruits = 47,
    occasions = 48,
    sports = 49,
    activities = 50,
    services_b = 51,
    services = 52,
    goods = 62,
    vehicles = 64,
    other_pairs = 203,
    pairs_uk = 227,
    compound_pairs = 226,
    plural_pairs = 228,
    plural_stems_rejected = 230,
    plural_stems_kept = 231,
    noun_heads = 232,
    hyphen_particles = 246,
};
}

enum : int { kTable0 = 0, kTable1 = 1 };

// The trimming of a final ending: 's, ', 'd, 'll, 've.
constexpr char kApostropheA1 = '\'';
constexpr const char* kSB1 = "s";
constexpr const char* kDC1 = "d";
constexpr const char* kLlD2 = "ll";
constexpr const char* kVeE2 = "ve";
// Pair forms of the rule itself.
constexpr const char* kHomeF5 = "home ";  // home page, home town
constexpr char kHyphenG1 = '-';
constexpr const char* kProofH5 = "proof";  // water-proof, sound-proof
constexpr const char* kSizedI5 = "sized";  // bite-sized
constexpr const char* kLikeJ4 = "like";  // child-like
constexpr const char* kColoredK8 = "coloured";  // cream-coloured
constexpr const char* kMakerL5 = "maker";  // trouble-maker
// hand-pick, hand-wash: the first word is the verb.
constexpr const char* kHandM4 = "hand";
constexpr const char* kPickO4 = "pick";
constexpr const char* kWashQ4 = "wash";
// wordctx_pair_lists.
constexpr const char* kRoomA4 = "room";
constexpr const char* kEmergencyB10 = "emergency ";  // emergency room keeps its second stress
constexpr const char* kMachineC7 = "machine";  // washing machine, sewing machine
constexpr const char* kSetD3 = "set";  // a chess set: set is the noun
constexpr const char* kExchangeE8 = "exchange";  // stock exchange, telephone exchange
constexpr const char* kTelephoneG10 = "telephone ";
constexpr const char* kStockF3 = "ck ";  // stock, lock
constexpr const char* kSH1 = "s";
constexpr const char* kOI1 = "o";
constexpr const char* kTJ1 = "t";
constexpr const char* kLK1 = "l";
constexpr const char* kFairL4 = "fair";  // trade fair, book fair
constexpr const char* kCenterM6 = "centre";  // shopping centre, sports centre
constexpr const char* kParkO4 = "park";  // car park, theme park
constexpr const char* kBoardQ5 = "board";  // notice board, key board

// The pair being decided: P1 = p, W = w, and W's letters up to its trimmed end.
struct Pair {
    int p = -1;
    int w = -1;
    Letters letters;  // W's letters
    std::size_t trimmed = 0;  // W's letters before the trimmed end
    bool flag = false;

    std::string wText() const { return letters.text.substr(0, trimmed); }
    SyncMark* wEnd() const { return letters.markAt(trimmed); }
};

bool pairInList(const WordCtx& c, const Pair& q, int list)
{
    return text::spanInWordList(c.s, c.start(q.p), q.wEnd(), list);
}

bool wInList(const WordCtx& c, const Pair& q, int list)
{
    return text::spanInWordList(c.s, c.start(q.w), q.wEnd(), list);
}

// The keyed table's result for the window a..b, or -1 when the key is absent.
int tableResult(RuleState* s, int table, SyncMark* a, SyncMark* b)
{
    if (!a || !b) return -1;
    TypedValue x = pointerArg(a), y = pointerArg(b);
    rtSetWindow(s, &x, &y);
    if (rtLookupWindow(s, static_cast<std::uint32_t>(table), nullptr, nullptr) != 0) return -1;
    return s->control->lookupResult;
}

// The characters between P1's end and W's start (the separator), "" when they touch.
std::string separator(const WordCtx& c, const Pair& q) { return lettersBetween(c.s, c.end(q.p), c.start(q.w)).text; }

// Trimming: W's letters before a final ', 's, 'd, 'll or 've, unless the apostrophe is W's first letter.
void trimEnding(Pair& q)
{
    const std::string& t = q.letters.text;
    q.trimmed = t.size();
    for (const char* tail : {"", kSB1, kDC1, kLlD2, kVeE2}) {
        const std::size_t n = std::char_traits<char>::length(tail) + 1;
        if (t.size() > n && t[t.size() - n] == kApostropheA1 && t.compare(t.size() - n + 1, n - 1, tail) == 0) {
            q.trimmed = t.size() - n;
            return;
        }
    }
}

// Table 1's results: the word lists that hold P1, tried in order (results 27 to 159 not listed here are the
// single list r + 39).
struct TableRow {
    int result;
    int lists[3];
};
const TableRow kTable1Rows[] = {
    {1, {44, 45}},      {2, {44, 46}},      {3, {44}},       {4, {44, 47, 48}}, {5, {44, 49}},  {6, {44}},
    {7, {50}},          {8, {50, 51}},      {9, {50}},       {10, {50}},        {11, {50}},     {12, {52, 53}},
    {13, {52, 54}},     {14, {52, 55}},     {15, {52, 56}},  {16, {52, 57}},    {17, {52, 58}}, {18, {58}},
    {19, {52, 59}},     {20, {52, 50, 57}}, {21, {52, 60}},  {22, {52}},        {23, {48, 61}}, {24, {48, 58, 62}},
    {25, {48, 61, 63}}, {26, {64, 65}},     {79, {48, 118}}, {140, {179, 51}},
};

bool wordctx_table_1(WordCtx& c, Pair& q)
{
    const int r = tableResult(c.s, kTable1, c.start(q.w), q.wEnd());
    if (r < 0) return false;
    auto p1In = [&](int list) { return c.inList(q.p, list); };
    for (const TableRow& row : kTable1Rows)
        if (row.result == r) {
            for (int list : row.lists)
                if (list > 0 && p1In(list)) {
                    q.flag = true;
                    break;
                }
            return true;
        }
    if (r >= 27 && r <= 159 && p1In(r + 39)) q.flag = true;
    return true;
}

bool wordctx_table_0(WordCtx& c, Pair& q)
{
    const int r = tableResult(c.s, kTable0, c.start(q.p), c.end(q.p));
    if (r < 0) return false;
    if (r >= 1 && r <= 38 && wInList(c, q, r + wl::table0_first - 1)) q.flag = true;
    return true;
}

// The word-list rows: the first row whose list holds W decides (returns true); the flag is set when its
// condition holds.
bool pairRows(WordCtx& c, Pair& q)
{
    const int p = q.p;
    auto p1In = [&](std::initializer_list<int> lists) {
        for (int list : lists)
            if (c.inList(p, list)) return true;
        return false;
    };
    const std::string w = q.wText();
    auto begins = [&](const char* head) { return w.rfind(head, 0) == 0; };
    if (wInList(c, q, 213)) {
        q.flag = q.flag || p1In({wl::street_words});
        return true;
    }
    if (wInList(c, q, 211)) {
        q.flag = q.flag || p1In({wl::street_words, 212, wl::occasions});
        return true;
    }
    if (wInList(c, q, 216)) {
        const std::string before = c.text(p) + " ";
        const bool exception = begins(kRoomA4) && before == kEmergencyB10;
        if (p1In({wl::activities}) && !exception) q.flag = true;
        return true;
    }
    if (wInList(c, q, 214)) {
        q.flag = q.flag || p1In({wl::activities, 215});
        return true;
    }
    if (wInList(c, q, 217)) {
        q.flag = q.flag || p1In({wl::services});
        return true;
    }
    if (wInList(c, q, 218)) {
        bool set = false;
        if (p1In({wl::goods}) || (begins(kMachineC7) && p1In({wl::activities}))) set = true;
        if (set) {
            q.flag = true;
            if (w == kSetD3) c.setField(q.w, field::word::category, "noun");
        }
        return true;
    }
    if (wInList(c, q, 219)) {
        q.flag = q.flag || p1In({wl::occasions, wl::juice_fruits});
        return true;
    }
    if (wInList(c, q, 220)) {
        bool set = p1In({wl::occasions});
        if (!set && begins(kExchangeE8)) {
            // The input before W in reading order: telephone + ck, or s/o, t/l + ck forms (stock, lock).
            const std::string before = c.span(c.first, p) + " ";
            auto endsWith = [&](const std::string& tail) {
                return before.size() >= tail.size() &&
                    before.compare(before.size() - tail.size(), tail.size(), tail) == 0;
            };
            const std::string f3 = kStockF3;
            set = endsWith(std::string(kTelephoneG10) + f3) || endsWith(std::string(kSH1) + kTJ1 + kOI1 + f3) ||
                endsWith(std::string(kLK1) + kOI1 + f3);
        }
        if (!set && begins(kFairL4) && p1In({223})) set = true;
        if (set) q.flag = true;
        return true;
    }
    if (wInList(c, q, 221)) {
        q.flag = q.flag || p1In({wl::vehicles}) || (begins(kCenterM6) && p1In({wl::services_b}));
        return true;
    }
    if (wInList(c, q, 222)) {
        q.flag =
            q.flag || p1In({wl::services_b}) || (begins(kParkO4) && p1In({225})) || (begins(kBoardQ5) && p1In({224}));
        return true;
    }
    return false;
}

bool wordctx_pair_lists(WordCtx& c, Pair& q)
{
    if (pairInList(c, q, wl::plural_pairs)) {
        q.flag = true;
        return true;
    }
    // A plural ending: the stem before the s morph decides (bus stops as bus stop).
    if (q.trimmed == q.letters.text.size() && c.n.endsInS(q.w)) {
        TokenNode* morph = text::tokenBeforeOverMarks(c.end(q.w), kMorph);
        SyncMark* stem = morph ? tokenPrevMark(morph) : nullptr;
        std::size_t at = q.trimmed;
        while (stem && at > 0 && q.letters.markAt(at) != stem) --at;
        if (stem && at > 0) {
            if (text::spanInWordList(c.s, c.start(q.w), stem, wl::plural_stems_rejected)) return false;
            if (!text::spanInWordList(c.s, c.start(q.w), stem, wl::plural_stems_kept)) q.trimmed = at;
        }
    }
    if (pairInList(c, q, wl::compound_pairs)) {
        q.flag = true;
        return true;
    }
    if (shortValue(c.s, sv::dialect) == shortValue(c.s, sv::dialect_english) && pairInList(c, q, wl::pairs_uk)) {
        q.flag = true;
        return true;
    }
    if (pairRows(c, q)) return true;
    if (wordctx_table_1(c, q)) return true;
    if (wordctx_table_0(c, q)) return true;
    if (pairInList(c, q, wl::other_pairs)) {
        q.flag = true;
        return true;
    }
    return false;
}

}  // namespace

namespace tts::program::wordclass {

bool wordctx_letter_class(WordCtx& c, int* count)
{
    int n = 0;
    Pair q;
    q.w = c.i;
    q.p = c.p(1);
    if (q.p < 0) return false;
    while (true) {
        q.letters = lettersBetween(c.s, c.start(q.w), c.end(q.w));
        trimEnding(q);
        q.flag = false;
        const int resume = c.resume;
        if (wordctx_capitalised_pair(c, q.p, q.w, q.wEnd())) {
            *count = n + 1;
            return true;
        }
        c.resume = resume;
        if (!c.stressAbove(q.w, 0)) break;
        const std::string w = q.wText();
        const std::string sep = separator(c, q);
        const bool hyphen = sep.size() == 1 && sep[0] == kHyphenG1;
        auto endsWithS = [&] { return w.size() > 1 && w.compare(w.size() - 1, 1, kSB1) == 0; };
        if (c.text(q.p) + sep == kHomeF5)
            q.flag = true;
        else if (hyphen && (w == kProofH5 || w == kSizedI5 || w == kLikeJ4))
            q.flag = true;
        else if (hyphen && w.rfind(kColoredK8, 0) == 0)
            q.flag = true;
        else if (hyphen &&
                 (c.cat(q.w, {"prep"}) ||
                  (endsWithS() &&
                   text::spanInWordList(c.s, c.start(q.w), q.letters.markAt(q.trimmed - 1), wl::hyphen_particles)) ||
                  w == kMakerL5 || w == std::string(kMakerL5) + kSB1))
            q.flag = true;
        else if (!wordctx_pair_lists(c, q))
            break;
        if (!q.flag) break;
        c.set(q.w, 0);
        ++n;
        if (text::spanInWordList(c.s, c.start(q.w), c.end(q.w), wl::noun_heads)) {
            c.setField(q.w, field::word::category, "noun");
            c.setField(q.w, field::word::subcat, "non");
        }
        if (c.text(q.p) == kHandM4 && sep.size() == 1 && (w == kPickO4 || w == kWashQ4))
            c.setField(q.p, field::word::category, "verb");
        else if (c.inList(q.p, wl::noun_heads)) {
            c.setField(q.p, field::word::category, "noun");
            c.setField(q.p, field::word::subcat, "non");
        }
        // One word to the left: P1 becomes the second word of the next pair.
        c.resumeAt(q.p);
        pointerValue(c.s, xpv::cur_word_start) = c.start(q.p);
        pointerValue(c.s, xpv::cur_word_end) = c.end(q.p);
        q.w = q.p;
        q.p = c.before(q.w);
        if (q.p < 0) {
            *count = n;
            return true;
        }
    }
    if (n > 0) *count = n;
    return n > 0;
}

}  // namespace tts::program::wordclass
