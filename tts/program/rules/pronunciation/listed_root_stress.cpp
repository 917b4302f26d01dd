// Stress of listed roots: roots marked by the lexicon's word-initial letter match, heteronym roots stressed by
// word class, and the roots of word lists 423 to 438 whose stress a list fixes rather than their ending.
#include "tts/program/rule_authoring.h"
#include "stress_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::stress;
using namespace tts::runtime;

namespace {

// Stream set that holds the word stream alone, put in force by the three root rules before they
// look at syllables.
constexpr std::uint8_t kWordSet[1] = {kWord};

// The only twelve-letter root of the rules, stressed 1 0 2 0 0 (SA 2 2).
constexpr char kTwelveLetterRoot[] = "amphitheater";

}  // namespace

namespace tts::program::pron::stress {

bool rootInList(RuleState* s, SyncMark* p, SyncMark* q, int list)
{
    TypedValue a = pointerValueOf(p), b = pointerValueOf(q);
    rtSetWindow(s, &a, &b);
    // The window is set anew on each call because other steps share it; a result of 0 means the
    // root is in the list.
    return rtWindowInWordList(s, kInp, static_cast<std::uint32_t>(list)) == 0;
}

bool rootSpells(SyncMark* p, SyncMark* q, const char* text)
{
    Walk w{p, kInp, true, kWord};
    // The end point is compared too, otherwise a longer root that merely begins with the text
    // would match.
    return walkSpells(w, text) && samePoint(w.at, q, kInp);
}

}  // namespace tts::program::pron::stress

int root_stress_special(RuleState* state, RulePtr p, RulePtr q)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        // A root matched by the lexicon gets primary stress on its second syllable. The rule
        // succeeds even when there is no second syllable, so the class and list rules are not
        // tried for it.
        if (getShortVar(s, ssv::letter_match_found) == 1) {
            Syl first = syllableAfter(markOf(p));
            Syl second = first ? syllableAfter(first.end) : Syl{};
            if (second) insertSyllable(s, second.start, second.end, 1);
            return int{kRuleSuccess};
        }
        // Word class goes ahead of the lists, and the first rule to succeed ends the search, so a
        // root known to several keeps the stress of the earliest.
        if (root_stress_wordclass(s, p, q) == kRuleSuccess) return int{kRuleSuccess};
        if (root_stress_wordlist(s, p, q) == kRuleSuccess) return int{kRuleSuccess};
        if (root_stress_wordlist_2(s, p, q) == kRuleSuccess) return int{kRuleSuccess};
        return int{kRuleFailed};
    });
}

int root_stress_wordlist(RuleState* state, RulePtr p, RulePtr q)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* P = markOf(p);
        SyncMark* Q = markOf(q);
        Syl first = syllableAfter(P);
        Syl second = first ? syllableAfter(first.end) : Syl{};
        // The first syllable lies between P and A, the second between A and B; A or B is null when
        // the root has too few syllables.
        SyncMark* A = first ? first.end : nullptr;
        SyncMark* B = second ? second.end : nullptr;
        // The lists are tried in number order and the first match decides. As names of the first
        // two syllables, 424 gives 1 1, 426 gives 1 2 and 427 gives 2 1, while 423 stresses the
        // second alone.
        if (rootInList(s, P, Q, 423)) {
            insertSyllable(s, A, B, 1);
        } else if (rootInList(s, P, Q, 424)) {
            writeName(s, P, A, 1);
            writeName(s, A, B, 1);
        } else if (rootInList(s, P, Q, 425)) {
            // First and third syllables primary. Each later syllable keeps a token of its own, named 0, so a
            // long root keeps its syllable count.
            writeName(s, P, A, 1);
            Syl last = lastVowelSyllable(s, Q);
            std::int16_t name = 1;
            // A root whose second syllable is also its last gets nothing more here. With five
            // syllables the loop names the third 1 and the fourth and fifth 0.
            if (B && last && !sameSyllablePoint(B, last.end))
                for (Syl syl = syllableAfter(B); syl; syl = syllableAfter(syl.end)) {
                    setShortField(s, kSyllable, field::name, syl.start, syl.end, name);
                    name = 0;
                    if (sameSyllablePoint(syl.end, last.end)) break;
                }
        } else if (rootInList(s, P, Q, 426)) {
            writeName(s, P, A, 1);
            writeName(s, A, B, 2);
        } else if (rootInList(s, P, Q, 427)) {
            writeName(s, P, A, 2);
            insertSyllable(s, A, B, 1);
        } else {
            return int{kRuleFailed};
        }
        return int{kRuleSuccess};
    });
}

int root_stress_wordlist_2(RuleState* state, RulePtr p, RulePtr q)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* P = markOf(p);
        SyncMark* Q = markOf(q);
        struct Row {
            int list;  // 0: the twelve-letter root
            bool alternating;
            std::int16_t n, k;
        };
        // Tried from top to bottom. The two numbers go unchanged to the stress routine: list 431
        // calls fromEndAlternating with 2 and 1, list 436 calls fromEnd with 1 and 2. P and Q
        // serve to choose the row and are not passed on.
        static constexpr Row kRows[] = {
            {428, true, 1, 0},  {429, true, 2, 0},  {430, true, 1, 1},  {431, true, 2, 1},
            {432, true, 1, 2},  {0, true, 2, 2},    {433, false, 1, 0}, {434, false, 2, 0},
            {435, false, 1, 1}, {437, false, 2, 1}, {436, false, 1, 2},
        };
        for (const Row& r : kRows) {
            const bool match = r.list == 0 ? rootSpells(P, Q, kTwelveLetterRoot) : rootInList(s, P, Q, r.list);
            if (!match) continue;
            if (r.alternating)
                fromEndAlternating(s, r.n, r.k);
            else
                fromEnd(s, r.n, r.k);
            return int{kRuleSuccess};
        }
        // The last list fixes its stress from the front, on the first syllable, so it has no row
        // in the table.
        if (rootInList(s, P, Q, 438)) {
            Syl first = syllableAfter(P);
            if (first) insertSyllable(s, P, first.end, 1);
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}
