// Root stress by word class: heteronym roots stressed on the first syllable as nouns and adjectives and on the
// second as verbs ("record", "increase"), -ate words whose verb keeps a secondary stress on -ate ("estimate",
// "associate"), and the two small rules they use: the initial stress patterns and the reduction of a final
// vowel.
//
// The verdict of the word-class conditions is pron_variant: 1 the noun reading, 2 the verb reading, 3 the
// adjective reading, 0 none.
#include "rule_authoring.h"
#include "stress_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::stress;
using namespace tts::runtime;

namespace {

constexpr std::uint8_t kWordSet[1] = {kWord};

// Heteronyms: a noun stressed 1 2 ("INcrease") or 1 0 ("REcord") against a verb stressed on the second.
constexpr int kNounSecondaryList = 416, kNounFirstList = 417;
// -ate words: stressed on the first syllable (list 420) or the second (list 421), the verb with -ate
// secondary, the noun and adjective with a reduced -ate.
constexpr int kAteFirstList = 420, kAteSecondList = 421;
// Heteronyms whose reading follows the word's own category (noun or adjective against verb).
constexpr const char* kCategoryRoots[] = {"insult", "convert"};

void pattern(RuleState* s, SyncMark* p, std::int16_t m)
{
    TypedValue pv = pointerValueOf(p), mv = shortValueOf(m);
    initial_stress_pattern(s, &pv, &mv);
}

// Runs a word-class condition on the root with a cleared verdict; the verdict.
std::int16_t condition(RuleState* s, int (*cond)(RuleState*, RulePtr, RulePtr), SyncMark* p, SyncMark* q)
{
    setShortVar(s, ssv::pron_variant, 0);
    TypedValue a = pointerValueOf(p), b = pointerValueOf(q);
    cond(s, &a, &b);
    return getShortVar(s, ssv::pron_variant);
}

bool categoryIs(SyncMark* wordStart, const char* name)
{
    TokenNode* w = wordStart ? nextToken(wordStart, kWord) : nullptr;
    return w && fieldOf(kWord, w, field::word::category) == valueCode("word", "category", name);
}

}  // namespace

int initial_stress_pattern(RuleState* state, RulePtr, RulePtr m)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* start = rootStart(s);
        Syl first = syllableAfter(start);
        Syl second = first ? syllableAfter(first.end) : Syl{};
        SyncMark* A = first ? first.end : nullptr;
        SyncMark* B = second ? second.end : nullptr;
        switch (m->half) {
        case 1: insertSyllable(s, start, A, 1); break;
        case 2: insertSyllable(s, A, B, 1); break;
        case 3:
            insertSyllable(s, start, A, 1);
            writeName(s, A, B, 2);
            break;
        case 4:
            if (writeName(s, start, A, 2) == kRuleSuccess) insertSyllable(s, A, B, 1);
            break;
        default: break;
        }
        return int{kRuleSuccess};
    });
}

// The -ate of a noun or adjective reading is reduced ("an estimate" ɪt, "an associate" ət) and the stress
// placed three syllables from the end.
int final_vowel_reduce_stress(RuleState* state)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        TokenNode* last = prevToken(rootEnd(s), kPhone);
        TokenNode* v = last ? prevToken(before(last), kPhone) : nullptr;
        if (!v || nameOf(kPhone, v) != phone("e")) return int{kRuleFailed};
        writePhoneNames(s, before(v), after(v), "x");
        fromEndAlternating(s, 1, 2);
        return int{kRuleSuccess};
    });
}

int root_stress_wordclass(RuleState* state, RulePtr p, RulePtr q)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* P = markOf(p);
        SyncMark* Q = markOf(q);
        if (rootInList(s, P, Q, kNounSecondaryList)) {
            pattern(s, P, condition(s, wordclass_pron_cond_d, P, Q) == 2 ? 2 : 3);
            return int{kRuleSuccess};
        }
        if (rootInList(s, P, Q, kNounFirstList)) {
            pattern(s, P, condition(s, wordclass_pron_cond_d, P, Q) == 2 ? 2 : 1);
            return int{kRuleSuccess};
        }
        if (rootInList(s, P, Q, kAteFirstList)) {
            if (condition(s, wordclass_pron_cond_d, P, Q) == 2) {
                fromEndAlternating(s, 2, 0);
            } else {
                Syl first = syllableAfter(P);
                if (first) writeName(s, P, first.end, 1);
            }
            return int{kRuleSuccess};
        }
        if (rootInList(s, P, Q, kAteSecondList)) {
            if (condition(s, wordclass_pron_cond_b, P, Q) == 2)
                fromEndAlternating(s, 2, 0);
            else
                final_vowel_reduce_stress(s);
            return int{kRuleSuccess};
        }
        for (const char* root : kCategoryRoots) {
            if (!rootSpells(P, Q, root)) continue;
            SyncMark* w = pointerValue(s, spv::word_start);
            pattern(s, P, categoryIs(w, "adj") || categoryIs(w, "noun") ? 3 : 4);
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}
