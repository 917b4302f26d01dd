// Word origin rules: learned and foreign prefixes recognised at the start of a word's span, weighed against
// word lists and letter patterns, and stripped through keyed table 7; the Spanish and French word openings
// that also mark the word's origin and its plural form.
#include "affix_rules.h"
#include "tts/program/rule_authoring.h"

using namespace tts::program;
using namespace tts::program::lex;

namespace {

constexpr std::uint8_t kMorphSet[1] = {kMorph};

// Word lists: 336 words after e- ("ecommerce"), 337 words after non-, 338 words beginning non- that keep
// it, 339 words whose apparent prefix is part of the stem, 340 words beginning uni-, 342 Spanish openings
// that are English words, 343 words beginning re- that keep it, 345 words that keep the prefixes of the
// loop, 347 stems after dis-, 348 French openings, 349 French phrases written as one word, 350 stems after
// the prefixes of the second family.
constexpr int kList336 = 336, kList337 = 337, kList338 = 338, kList339 = 339, kList340 = 340, kList342 = 342,
              kList343 = 343, kList345 = 345, kList347 = 347, kList348 = 348, kList349 = 349, kList350 = 350;

// origin_rule_a: AL1 e, AL2 anti, AL3 non, AL4 mc, AL5 o', AL6 se, AL7 a, AL8 i, AL9 o.
constexpr const char *AL1 = "e", *AL2 = "anti", *AL3 = "non", *AL4 = "mc", *AL5 = "o'", *AL6 = "se", *AL7 = "a",
                     *AL8 = "i", *AL9 = "o";
// origin_prefix_loop: LL1 to LL12.
constexpr const char* LL[13] = {nullptr, "inter", "contra", "super", "counter", "multi", "trans",
                                "sub",   "un",    "over",   "under", "post",    "circum"};
// origin_rule_c: the learned openings (CL1 pseudo, CL5 tele, CL6 micro, CL7 poly), the Spanish ones (CL2
// san before CL3 e or CL4 ta), and the French ones (CL11 petit, CL12 beau, CL13 l before CL14 es or CL15 a,
// CL10 d before CL3 e or CL16 e, or before CL17 ela, CL18 haut); CL19 s ends a French plural.
constexpr const char *CL1 = "pseudo", *CL2 = "san", *CL3 = "e", *CL4 = "ta", *CL5 = "tele", *CL6 = "micro",
                     *CL7 = "poly", *CL8 = "a", *CL9 = "o", *CL10 = "d", *CL11 = "petit", *CL12 = "beau", *CL13 = "l",
                     *CL14 = "es", *CL15 = "a", *CL16 = "e", *CL17 = "ela", *CL18 = "haut", *CL19 = "s";
// origin_rule_b: BL1 un, BL2 dis, BL3 der, BL4 i, BL5 re, BL6 ali.
constexpr const char *BL1 = "un", *BL2 = "dis", *BL3 = "der", *BL4 = "i", *BL5 = "re", *BL6 = "ali";
// origin_rule_d: the first family pre, pro, mis (M2), de (M1), ex (the DL1 branch), and the same with a
// hyphen, or co-, self- and post- (M3 after the hyphen); the second dis (M4), con and com (M6), in and im (M5). DL2 e, DL3 d, DL4 s end a short tail; DL5 h, DL6 l, DL7 p open a stem after dis; DL8 is,
// DL9 c, DL10 n; DL11 x, DL12 ss, DL13 o, DL14 u, DL15 rr, DL16 f, DL17 ta, DL18 tr after con; DL19 ex after
// in.
constexpr const char *DL2 = "e", *DL3 = "d", *DL4 = "s", *DL5 = "h", *DL6 = "l", *DL7 = "p", *DL8 = "is", *DL9 = "c",
                     *DL10 = "n", *DL11 = "x", *DL12 = "ss", *DL13 = "o", *DL14 = "u", *DL15 = "rr", *DL16 = "f",
                     *DL17 = "ta", *DL18 = "tr", *DL19 = "ex";
struct FirstFamilyBranch {
    const char* letters;
    char mark;  // 1, 2, 3 for M1, M2, M3, 0 for none
};
constexpr FirstFamilyBranch kFirstFamily[] = {
    {"pre-", 3},  {"pro-", 3}, {"mis-", 3}, {"de-", 3}, {"ex-", 3}, {"co-", 3}, {"self-", 3},
    {"post-", 3}, {"pre", 0},  {"pro", 0},  {"mis", 2}, {"de", 1},  {"ex", 0},
};
constexpr const char *kShortTail3 = "ing", *kTail3 = "tra", *kTail4 = "cede", *kTail5 = "ulate";

TypedValue* pref(RuleState* s, int k) { return pvar(s, k); }

// Strips [morph_start, P] through table 7 with the final flag; true when table 7 held the prefix (then
// morph_start lies at P).
bool strip(RuleState* s, SyncMark* p, std::int16_t finalFlag)
{
    TypedValue at = pointerValueOf(p);
    TypedValue flag = pron::shortValueOf(finalFlag);
    pron::declareLocal(s, &at);
    return lexicon_table_7(s, pref(s, lpv::morph_start), &at, &flag) == kRuleSuccess;
}

bool stemStart(RuleState* s, SyncMark* p)
{
    TypedValue at = pointerValueOf(p);
    pron::declareLocal(s, &at);
    return stem_start_test(s, &at) == kRuleSuccess;
}

bool dictLookup(RuleState* s)
{
    return lexicon_dict_lookup(s, pref(s, lpv::morph_start), pref(s, lpv::morph_end)) == kRuleSuccess;
}

// [from, R] spells a word of the list for some R at least k letters after p, nearest or farthest first.
bool listedFrom(const SpanView& v, int list, int from, int p, int k, bool nearestFirst)
{
    const int n = v.size();
    if (nearestFirst) {
        for (int r = p + k; r <= n; ++r)
            if (v.inList(list, from, r)) return true;
    } else {
        for (int r = n; r >= p + k; --r)
            if (v.inList(list, from, r)) return true;
    }
    return false;
}

// The first literal of the list the span begins with, and its length; 0 when none.
int opening(const SpanView& v, std::initializer_list<const char*> literals)
{
    for (const char* l : literals)
        if (v.beginsWith(l)) return static_cast<int>(std::char_traits<char>::length(l));
    return 0;
}

template<typename Body> int originRule(RuleState* state, Body body)
{
    return runRule(state, [&](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SpanView v(s);
        return v.valid() ? body(s, v) : int{kRuleFailed};
    });
}

}  // namespace

int lexicon_origin_driver(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        setVar(s, lsv::dict_lookup_armed, 0);
        if (origin_rule_a(s) == kRuleSuccess) return int{kRuleSuccess};
        if (origin_prefix_loop(s) == kRuleSuccess) return int{kRuleSuccess};
        if (origin_rule_c(s) == kRuleSuccess) return int{kRuleSuccess};
        if (origin_rule_b(s) != kRuleSuccess) return int{kRuleFailed};
        origin_rule_d(s);
        return int{kRuleSuccess};
    });
}

int origin_rule_a(RuleState* state)
{
    return originRule(state, [](RuleState* s, const SpanView& v) {
        if (v.beginsWith(AL1) && v.at(1) == '-') {
            strip(s, v.mark(2), 1);
            return int{kRuleSuccess};
        }
        if (v.beginsWith(AL1)) {
            const int p = 1;
            if (!v.con(p) || v.size() - p - 1 < 4 || !listedFrom(v, kList336, p, p, 6, true)) return int{kRuleFailed};
            strip(s, v.mark(p), 1);
            return int{kRuleSuccess};
        }
        const char* prefix = nullptr;
        for (const char* l : {AL2, AL3, AL4, AL5})
            if (!prefix && v.beginsWith(l)) prefix = l;
        if (!prefix) return int{kRuleFailed};
        const int p = static_cast<int>(std::char_traits<char>::length(prefix));
        if (!stemStart(s, v.mark(p))) return int{kRuleSuccess};
        if (prefix != AL3) {
            strip(s, v.mark(p), 1);
            return int{kRuleSuccess};
        }
        if ((v.lower(p - 1) && v.upper(p)) || listedFrom(v, kList337, p, p, 3, false)) {
            strip(s, v.mark(p), 1);
            return int{kRuleSuccess};
        }
        if (v.from(p, AL6)) return int{kRuleFailed};
        const char c = v.at(p);
        if (c == AL7[0] || c == AL1[0] || c == AL8[0] || c == AL9[0]) return int{kRuleSuccess};
        if (!listedFrom(v, kList338, 0, p, 2, false)) strip(s, v.mark(p), 1);
        return int{kRuleSuccess};
    });
}

int origin_prefix_loop(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SyncMark* remembered = pointerValue(s, lpv::morph_start);
        for (int round = 0; round < 8; ++round) {
            SpanView v(s);
            if (!v.valid()) break;
            int len = 0;
            for (int k : {1, 2, 3, 4, 5, 6, 7}) {
                if (v.beginsWith(LL[k])) {
                    len = static_cast<int>(std::char_traits<char>::length(LL[k]));
                    break;
                }
            }
            if (len == 0 && v.beginsWith(LL[8]) && v.from(2, LL[7])) len = 5;
            if (len == 0) len = opening(v, {LL[9], LL[10], LL[11], LL[12]});
            if (len == 0) break;
            if (dictLookup(s)) return int{kRuleSuccess};
            if (!stemStart(s, v.mark(len))) return int{kRuleSuccess};
            if (listedFrom(v, kList345, 0, len, 1, true)) return int{kRuleSuccess};
            if (!strip(s, v.mark(len), 1)) break;
        }
        return pointerValue(s, lpv::morph_start) == remembered ? int{kRuleFailed} : int{kRuleSuccess};
    });
}

int origin_rule_c(RuleState* state)
{
    return originRule(state, [](RuleState* s, const SpanView& v) {
        const int n = v.size();
        int p = 0, m1 = -1, m2 = -1, m3 = -1;
        if (v.beginsWith(CL1)) {
            p = 6;
        } else if (v.beginsWith(CL2) && (v.from(3, CL3) || v.from(3, CL4))) {
            p = v.from(3, CL3) ? 4 : 5;
            m1 = p;
        } else if (v.beginsWith(CL5)) {
            p = 4;
        } else if (v.beginsWith(CL6)) {
            p = 5;
            m1 = m2 = p;
        } else if (v.beginsWith(CL7)) {
            p = 4;
            m3 = p;
        }
        if (p > 0) {
            if (dictLookup(s)) return int{kRuleSuccess};
            if (m2 >= 0 && (v.at(m2) == CL8[0] || v.at(m2) == CL9[0] || v.at(m2) == CL10[0]) && v.con(m2 + 1))
                p = m2 + 1;
            if (m3 >= 0 && v.vow(m3)) {
                int k = m3 + 1;
                while (v.con(k) && v.vow(k + 1)) k += 2;
                if (k == n) return int{kRuleSuccess};
            }
            if (!stemStart(s, v.mark(p))) return int{kRuleSuccess};
            if (listedFrom(v, kList342, 0, p, 1, false)) return int{kRuleSuccess};
            if (m1 >= 0) setWordValue(s, field::word::origin, "spnsh");
            strip(s, v.mark(p), 1);
            return int{kRuleSuccess};
        }
        // The French openings.
        bool m4 = false;
        if (v.beginsWith(CL11)) {
            p = 5;
        } else if (v.beginsWith(CL12)) {
            p = 4;
        } else if (v.beginsWith(CL13) && (v.from(1, CL14) || v.from(1, CL15))) {
            p = v.from(1, CL14) ? 3 : 2;
            m4 = true;
        } else if (v.beginsWith(CL10) && (v.from(1, CL3) || v.from(1, CL16))) {
            p = 2;
            m4 = true;
        } else if (v.beginsWith(CL10) && v.from(1, CL17)) {
            p = 4;
        } else if (v.beginsWith(CL18)) {
            p = 4;
        } else {
            return int{kRuleFailed};
        }
        if (n - p < 2) return int{kRuleFailed};
        const int list = m4 ? kList349 : kList348;
        int r = -1;
        for (int k = n; k >= p + 3 && r < 0; --k)
            if (v.inList(list, 0, k)) r = k;
        if (r < 0) return int{kRuleFailed};
        if (m4) {
            setWordValue(s, field::word::origin, "frnch");
            if (r == n) {
                setWordValue(s, field::word::plural, "sing");
            } else if (v.endsWith(CL19)) {
                const bool es = v.before(n - 1, CL16) && r == n - 2;
                setWordValue(s, field::word::plural, es ? "es" : "s");
            }
        }
        strip(s, v.mark(p), 1);
        return int{kRuleSuccess};
    });
}

int origin_rule_b(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        {
            SpanView v(s);
            if (!v.valid()) return int{kRuleFailed};
            const bool first = v.beginsWith(BL1);
            const int p = first ? 2 : v.beginsWith(BL2) ? 3 : 0;
            if (p > 0) {
                if (first && v.from(p, BL3)) return int{kRuleSuccess};
                if (first && v.from(p, BL4)) {
                    if (listedFrom(v, kList340, 0, p, 3, true)) return int{kRuleSuccess};
                    if (listedFrom(v, kList339, 0, p, 2, true)) return int{kRuleFailed};
                }
                if (!stemStart(s, v.mark(p))) return int{kRuleFailed};
                if (listedFrom(v, kList339, 0, p, 2, false)) return int{kRuleFailed};
                strip(s, v.mark(p), 0);
            }
        }
        SpanView v(s);
        if (!v.valid() || !v.beginsWith(BL5)) return int{kRuleSuccess};
        const int p = 2;
        if (dictLookup(s)) return int{kRuleFailed};
        if (v.from(p, BL6)) return int{kRuleSuccess};
        if (v.wholeInList(kList343)) return int{kRuleSuccess};
        if (!stemStart(s, v.mark(p))) return int{kRuleFailed};
        if (listedFrom(v, kList339, 0, p, 2, false)) return int{kRuleFailed};
        strip(s, v.mark(p), 0);
        return int{kRuleSuccess};
    });
}

int origin_rule_d(RuleState* state)
{
    return originRule(state, [](RuleState* s, const SpanView& v) {
        const int n = v.size();
        // First family: the tree of letter sequences, tried in this order. A sequence ending in a hyphen
        // sets M3 there; mis sets M2, de sets M1; ex is the branch that begins with DL1.
        int p = 0;
        char mark = 0;
        for (const FirstFamilyBranch& b : kFirstFamily)
            if (v.beginsWith(b.letters)) {
                p = static_cast<int>(std::char_traits<char>::length(b.letters));
                mark = b.mark;
                break;
            }
        if (p > 0) {
            if (shortVar(s, lsv::dict_lookup_armed) == 1 && dictLookup(s)) return int{kRuleSuccess};
            SyncMark* at = v.mark(p);
            if (mark == 1 && !v.con(p)) return int{kRuleSuccess};
            if (mark == 2 && listedFrom(v, kList339, 0, p, 1, true)) return int{kRuleSuccess};
            if (mark == 3) {
                // The hyphen before M3 leaves the input ("pre-war" is read as "prewar").
                TypedValue a = pointerValueOf(v.mark(p - 1)), b = pointerValueOf(at);
                pron::declareLocal(s, &a);
                pron::declareLocal(s, &b);
                delete_inp_span(s, &a, &b);
                at = b.value.pointer;
            }
            SpanView w(s);
            const int q = w.valid() ? indexOf(w, at) : -1;
            if (q < 0 || !stemStart(s, at)) return int{kRuleSuccess};
            if (listedFrom(w, kList339, 0, q, 1, true)) return int{kRuleSuccess};
            strip(s, at, 1);
            return int{kRuleSuccess};
        }
        // Second family.
        bool m4 = false, m5 = false, m6 = false;
        if (v.beginsWith("dis")) {
            p = 3;
            m4 = true;
        } else if (v.beginsWith("con") || v.beginsWith("com")) {
            p = 3;
            m6 = true;
        } else if (v.beginsWith("in") || v.beginsWith("im")) {
            p = 2;
            m5 = true;
        } else {
            return int{kRuleFailed};
        }
        // A short tail: one letter and -ed or -es, or three letters, to the end.
        if ((n == p + 3 && (v.from(p + 1, DL2) && (v.from(p + 2, DL3) || v.from(p + 2, DL4)))) ||
            (n == p + 3 && v.from(p, kShortTail3)))
            return int{kRuleSuccess};
        if (m4) {
            if (!v.before(p - 1, DL3) && v.from(p, DL5) && v.vow(p + 1))
                return strip(s, v.mark(p), 1), int{kRuleSuccess};
            if ((v.from(p, DL6) && v.vow(p + 1)) || (v.from(p, DL7) && v.vow(p + 1) && v.con(p + 2)))
                return strip(s, v.mark(p), 1), int{kRuleSuccess};
            const int r = v.endsWith("es") ? n - 1 : n;
            if (v.inList(kList347, p, r)) return strip(s, v.mark(p), 1), int{kRuleSuccess};
            if (v.before(p, DL8) && v.from(p, DL4) && v.from(p + 1, DL2) && (v.from(p + 2, DL9) || v.from(p + 2, DL10)))
                return strip(s, v.mark(p + 1), 1), int{kRuleSuccess};
        } else if (m6) {
            const bool opens =
                (v.from(p, "e") && (v.from(p + 1, DL11) || v.from(p + 1, DL12) || v.from(p + 1, kTail3))) ||
                (v.from(p, DL2) && v.con(p + 1)) || ((v.from(p, DL7) || v.from(p, DL13)) && v.vow(p + 1)) ||
                v.from(p, kTail4) || (v.from(p, DL14) && (v.from(p + 1, DL15) || v.from(p + 1, kTail5))) ||
                (v.from(p, DL6) && (v.from(p + 1, DL14) || (v.from(p + 1, DL16) && v.from(p + 2, DL14)))) ||
                (v.from(p, DL4) && (v.from(p + 1, DL6) || v.from(p + 1, DL17))) || v.from(p, DL18);
            if (opens) return strip(s, v.mark(p), 1), int{kRuleSuccess};
        } else if (m5) {
            if (v.from(p, DL19)) return strip(s, v.mark(p), 1), int{kRuleSuccess};
        }
        if (listedFrom(v, kList350, 0, p, 1, true)) strip(s, v.mark(p), 1);
        return int{kRuleSuccess};
    });
}
