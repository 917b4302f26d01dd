// Prefix stem tests: whether the letters after a position can begin a stem (stem_start_test,
// onset_cluster_test), the word-list match the letter rules read (lexicon_letter_match) and the table-8
// prefix split (lexicon_prefix_split).
#include <cstring>

#include "affix_rules.h"
#include "tts/program/rule_authoring.h"

using namespace tts::program;
using namespace tts::program::lex;

namespace {

constexpr std::uint8_t kMorphSet[1] = {kMorph};

// Letter literals of the onset clusters: N1 s, N2 p, N3 h, N4 c, N5 l, N6 m, N7 n, N8 q, N9 u, N10 t, N11 w,
// N12 g, N13 r, N14 b, N15 d, N16 f, N17 k; T1 ch, T2 ps, T3 th, T4 ph, T5 pn, T6 kn.
constexpr char N1 = 's', N2 = 'p', N3 = 'h', N4 = 'c', N5 = 'l', N6 = 'm', N7 = 'n', N8 = 'q', N9 = 'u', N10 = 't',
               N11 = 'w', N12 = 'g', N13 = 'r', N14 = 'b', N15 = 'd', N16 = 'f', N17 = 'k';
constexpr const char *T1 = "ch", *T2 = "ps", *T3 = "th", *T4 = "ph", *T5 = "pn", *T6 = "kn";
// Prefix literals of the table-8 split: A "a", B "be", G "e" (before N7 or N6), the six-letter "circum";
// F "qu" opens the words of list 356.
constexpr const char *kLitA = "a", *kLitB = "be", *kLitG = "e", *kSixLetters = "circum", *kLitF = "qu";

constexpr int kListNoPrefixA = 351, kListKeepA = 352, kListPrefixB = 353, kListKeepSix = 354, kListMatch = 355,
              kListMatchF = 356;

bool in(char c, const char* set) { return c && std::strchr(set, c); }

// Whether the cluster (consonant letters, in order) is one of the fixed clusters, each row ending with it.
bool knownCluster(const std::string& c)
{
    const std::size_t n = c.size();
    auto at = [&](std::size_t k) { return k < n ? c[k] : '\0'; };
    auto is = [&](std::size_t k, const char* t) { return c.compare(k, std::strlen(t), t) == 0; };
    const char row1[] = {N2, N3, N4, N5, N6, N7, N8, N10, N11, 0};
    // 1: s, then p h c l m n q[u] k w
    if (at(0) == N1 && in(at(1), row1) && (n == 2 || (n == 3 && at(1) == N8 && at(2) == N9))) return true;
    const char second2[] = {N5, N7, N13, N3, 0};
    if ((at(0) == N4 || at(0) == N12) && in(at(1), second2) && n == 2) return true;
    const char second3[] = {N5, N13, 0};
    if (at(0) == N14 && in(at(1), second3) && n == 2) return true;
    const char first4[] = {N15, N10, 0}, second4[] = {N13, N11, N3, 0};
    if (in(at(0), first4) && in(at(1), second4) && n == 2) return true;
    const char first5[] = {N16, N2, N17, 0}, second5[] = {N13, N5, N3, 0};
    if (in(at(0), first5) && in(at(1), second5) && n == 2) return true;
    const char second6[] = {N2, N3, N4, N10, 0};
    if (at(0) == N1 && in(at(1), second6) && at(2) == N13 && n == 3) return true;
    // 7: [s] then t or ch, then r or l
    for (std::size_t k = 0; k < 2; ++k) {
        if (k == 1 && at(0) != N1) break;
        const std::size_t mid = at(k) == N17 ? 1 : is(k, T1) ? 2 : 0;
        if (mid && (at(k + mid) == N13 || at(k + mid) == N5) && n == k + mid + 1) return true;
    }
    const char second8[] = {N3, N13, 0};
    if (at(0) == N11 && in(at(1), second8) && n == 2) return true;
    if (c == T2) return true;
    if (is(0, T3) && (n == 2 || (n == 3 && (at(2) == N13 || at(2) == N11)))) return true;
    if (is(0, T4) && (n == 2 || (n == 3 && (at(2) == N13 || at(2) == N5)))) return true;
    return c == T5 || c == T6;
}

bool onsetAt(const SpanView& v, int p)
{
    std::string cluster;
    for (int k = p; v.con(k); ++k) cluster += v.at(k);
    return cluster.size() <= 1 || knownCluster(cluster);
}

bool stemStartAt(const SpanView& v, int p)
{
    if (p < 0 || v.size() - p < 2) return false;
    bool vowel = false;
    for (int k = p; k < v.size(); ++k) vowel = vowel || v.vow(k) || v.glide(k);
    return vowel && onsetAt(v, p);
}

}  // namespace

int stem_start_test(RuleState* state, RulePtr position)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SpanView v(s);
        return v.valid() && stemStartAt(v, indexOf(v, markOf(position))) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

int onset_cluster_test(RuleState* state, RulePtr position)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SpanView v(s);
        const int p = v.valid() ? indexOf(v, markOf(position)) : -1;
        return p >= 0 && onsetAt(v, p) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

int lexicon_letter_match(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        if (shortVar(s, lsv::letter_match_found) == 1) return int{kRuleSuccess};
        SpanView v(s, markOf(start), markOf(end));
        if (!v.valid()) return int{kRuleFailed};
        const int list = v.beginsWith(kLitF) ? kListMatchF : kListMatch;
        if (!v.wholeInList(list)) return int{kRuleFailed};
        setVar(s, lsv::letter_match_found, 1);
        return int{kRuleSuccess};
    });
}

int lexicon_prefix_split(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        TypedValue* ms = pvar(s, lpv::morph_start);
        TypedValue* me = pvar(s, lpv::morph_end);
        if (lexicon_letter_match(s, ms, me) == kRuleSuccess) return int{kRuleFailed};
        if (morphField(morphBefore(ms->value.pointer), morph::field::type) == morph::final) return int{kRuleFailed};
        SpanView v(s);
        if (!v.valid()) return int{kRuleFailed};
        int p = -1;
        if (v.beginsWith(kLitA)) {
            p = 1;
            if (!v.wholeInList(kListNoPrefixA)) {
                if (!v.con(p) || v.size() - p - 1 < 3) return int{kRuleFailed};
                if (v.wholeInList(kListKeepA)) return int{kRuleFailed};
                if (!onsetAt(v, p)) return int{kRuleFailed};
                TypedValue a = pointerValueOf(v.mark(p));
                pron::declareLocal(s, &a);
                if (lexicon_letter_test(s, &a, me) != kRuleSuccess) return int{kRuleFailed};
            }
        } else if (v.beginsWith(kLitB) || (v.beginsWith(kLitG) && (v.at(1) == N7 || v.at(1) == N6))) {
            p = 2;
            if (!v.wholeInList(kListPrefixB)) return int{kRuleFailed};
        } else if (v.beginsWith(kSixLetters)) {
            p = 6;
            if (!stemStartAt(v, p) || v.wholeInList(kListKeepSix)) return int{kRuleFailed};
        } else {
            return int{kRuleFailed};
        }
        TypedValue at = pointerValueOf(v.mark(p));
        pron::declareLocal(s, &at);
        lexicon_table_8(s, ms, &at);
        return int{kRuleSuccess};
    });
}
