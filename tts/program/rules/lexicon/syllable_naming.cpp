// Syllable naming of English words: the one-syllable rule, prefix and stress-bearing suffix syllables, and the
// root walk that names each root's syllables from phonetic input, from a lexicon stress pattern, by the
// one-syllable root rule or by the root stress groups.
#include "lexicon_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::runtime;

namespace {

constexpr std::uint8_t kWordSet[1] = {kWord};
constexpr std::uint8_t kMorphSet[1] = {kMorph};
constexpr std::int32_t kClassVowel = 1;  // phone.class "vow"
constexpr std::int32_t kMannerReduced = 8;  // phone.manner_of_artic "red"

// Prefixes that take primary stress ("ex", "anti"); the stressed suffixes "ee" and "eer" (name 1) and "ize"
// and "ise" (name 2); the root ending "-ble" after a or i that the syllable count leaves out.
constexpr std::uint8_t kEx[] = {2, 29}, kAnti[] = {1, 21, 26, 3}, kEe[] = {2, 2}, kR[] = {24}, kI[] = {3}, kZ[] = {31},
                       kS[] = {25}, kE[] = {2}, kEl[] = {2, 19}, kB[] = {11}, kA[] = {1};
// Each Letters pairs an array with its length, so the two must change together. The endings are
// stored in pieces that are matched one after another, each test starting at the mark the last one
// returned: "eer" is "ee" and then "r".
constexpr Letters kPrefixEx{kEx, 2}, kPrefixAnti{kAnti, 4}, kSuffixEe{kEe, 2}, kSuffixR{kR, 1}, kSuffixI{kI, 1},
    kSuffixZ{kZ, 1}, kSuffixS{kS, 1}, kSuffixE{kE, 1}, kEndLe{kEl, 2}, kEndB{kB, 1}, kEndA{kA, 1}, kEndI{kI, 1};
// These lists are looked up with the span from the start of a prefix to the end of the first root,
// not with the prefix alone. A hit in 443 or 444 gives name 1, and a hit in 445 gives name 2.
constexpr int kStressedPrefixList1 = 443, kStressedPrefixList2 = 444, kSecondaryPrefixList = 445;

bool isVowel(TokenNode* p) { return p && pron::fieldOf(kPhone, p, field::phone::class_) == kClassVowel; }
// Unlike isVowel this has no null check, so call it on a token that is known to exist. The callers
// below test isVowel first.
bool isReduced(TokenNode* p) { return pron::fieldOf(kPhone, p, field::phone::manner_of_artic) == kMannerReduced; }

// A morph boundary follows m over sync marks only.
bool morphBoundaryAt(SyncMark* m) { return m && pron::boundaryAt(m, kInp, kMorph); }

// A result of 0 from the list lookup means the span was found. The call also moves the rule
// state's window to [a, b], so code that needs another window has to set it again afterwards.
bool inList(RuleState* s, SyncMark* a, SyncMark* b, int list)
{
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    return rtWindowInWordList(s, kInp, static_cast<std::uint32_t>(list)) == 0;
}

int putSyllableNamed(RuleState* s, SyncMark* a, SyncMark* b, std::int16_t n)
{
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    TypedValue v = pron::shortValueOf(n);
    return put_syllable(s, &x, &y, &v);
}

}  // namespace

// Puts a syllable token over [p, q]. While stress_demoted is 1 it tries name 2 first and falls
// back to the given name if that cannot be put: given 1, it tries 2 and then 1. Without demotion
// both names are equal and the loop ends after one try.
int syllable_insert(RuleState* state, RulePtr p, RulePtr q, RulePtr n)
{
    return runRule(state, [=](RuleState* s) {
        const std::int16_t given = n->half;
        const std::int16_t name = shortVar(s, lsv::stress_demoted) == 1 ? std::int16_t{2} : given;
        for (std::int16_t v : {name, given}) {
            TokenVariable<kMaxTokenLength> token{};
            token.head.type = kSyllable;
            rtMakeToken(s, token.tv(), v);
            TypedValue x = pointerValueOf(markOf(p)), y = pointerValueOf(markOf(q));
            // A null mark fails the rule before the window is touched.
            if (!x.value.pointer || !y.value.pointer) return int{kRuleFailed};
            rtSetWindow(s, &x, &y);
            if (rtPutTokenInWindow(s, kSyllable, token.tv(), 0) == 0) return int{kRuleSuccess};
            if (v == given) break;
        }
        return int{kRuleFailed};
    });
}

// Gives syllables that already exist between the two marks a name taken from the stress of their
// first vowel. It creates no syllables, and one without a vowel keeps the name it has.
int syllable_name_rule(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 0, nullptr);
        SyncMark* m = pron::overMarks(markOf(start), kSyllable);
        SyncMark* q = markOf(end);
        const std::int16_t vowels = shortVar(s, lsv::vowel_count);
        while (m && !pron::samePoint(m, q, kSyllable)) {
            TokenNode* syl = pron::tokenAfter(m, kSyllable);
            if (!syl) break;
            SyncMark* y = pron::after(syl);
            pron::Walk walk{m, kPhone};
            TokenNode* v = nullptr;
            while (TokenNode* p = walk.step()) {
                // The vowel test comes before the end test, so a vowel that is the syllable's last
                // phone is still found.
                if (isVowel(p)) {
                    v = p;
                    break;
                }
                if (pron::samePoint(walk.at, y, kPhone)) break;
            }
            if (v) {
                const std::int32_t stress = pron::fieldOf(kPhone, v, field::phone::stress);
                // With several vowels in the word only positive stress is copied: stresses 0, 1, 0
                // rename just the middle syllable. With a single vowel, stress 1 is left unwritten
                // while any other value, 0 included, is copied.
                if (!(vowels == 1 && stress == 1) && (vowels <= 1 || stress > 0))
                    pron::setShortField(s, kSyllable, field::name, m, y, static_cast<std::int16_t>(stress));
            }
            m = pron::overMarks(y, kSyllable);
        }
        return int{kRuleSuccess};
    });
}

// Names one vowel in each of the first prefix_count morphs. It also leaves results in the rule
// state: morph_end after the first root, vowel_start before the last vowel named, and
// prefix_stressed set to 1 once a prefix gets name 1.
int prefix_syllables(RuleState* state, RulePtr word, RulePtr morphStart)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* A = markOf(word);
        // morph_end := the mark after the first root.
        for (TokenNode* t = morphAfter(A); t; t = morphAfter(pron::after(t)))
            if (morphField(t, morph::field::name) == morph::root) {
                pointerValue(s, lpv::morph_end) = pron::after(t);
                break;
            }
        rtSetStreamSet(s, 1, kMorphSet);
        const int count = shortVar(s, lsv::prefix_count);
        // The morphs are taken by count without checking that they are prefixes, so prefix_count
        // must agree with the morph stream. A moves past each one, so with two prefixes the second
        // list lookup runs from the second prefix to the root's end.
        for (int i = 0; i < count && A; ++i) {
            TokenNode* prefix = morphAfter(A);
            if (!prefix) break;
            SyncMark* B = pron::after(prefix);
            morphStart->value.pointer = B;
            // The first full vowel of the prefix, else its last reduced vowel.
            TokenNode* chosen = nullptr;
            pron::Walk walk{A, kPhone};
            while (!pron::samePoint(walk.at, B, kPhone)) {
                TokenNode* p = walk.step();
                if (!p) break;
                if (!isVowel(p)) continue;
                chosen = p;
                // A reduced vowel is remembered but the walk goes on, and a full vowel ends it.
                // Reduced, full, reduced therefore picks the second one.
                if (!isReduced(p)) break;
            }
            if (chosen) {
                std::int16_t name = 2;
                SyncMark* m = nullptr;
                // The match must end exactly at the prefix's own end, so a longer prefix that
                // merely begins with "ex" keeps the default name 2.
                if ((lettersAt(A, kPrefixEx, false, &m) && pron::samePoint(m, B, kInp)) ||
                    (lettersAt(A, kPrefixAnti, false, &m) && pron::samePoint(m, B, kInp)))
                    name = 1;
                // A reduced vowel overrides everything else and gets name 0. For a full vowel the
                // lists have the last word, so a prefix given 1 by its spelling drops to 2 if only
                // the secondary list holds it.
                if (isReduced(chosen)) {
                    name = 0;
                } else {
                    SyncMark* e = pointerValue(s, lpv::morph_end);
                    if (inList(s, A, e, kStressedPrefixList1) || inList(s, A, e, kStressedPrefixList2))
                        name = 1;
                    else if (inList(s, A, e, kSecondaryPrefixList))
                        name = 2;
                }
                if (name == 1) setVar(s, lsv::prefix_stressed, 1);
                pointerValue(s, lpv::vowel_start) = pron::before(chosen);
                putSyllableNamed(s, pron::before(chosen), pron::after(chosen), name);
            }
            A = B;
        }
        return int{kRuleSuccess};
    });
}

// Names the first full vowel after the last root with suffix_stress. Fails if the word has no
// root, or if no stress was set beforehand and the spelling is not one of the stressed suffixes.
int suffix_syllable(RuleState* state, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        // R: the end of the last root morph.
        SyncMark* R = nullptr;
        for (TokenNode* t = morphBefore(markOf(wordEnd)); t; t = morphBefore(pron::before(t)))
            if (morphField(t, morph::field::name) == morph::root) {
                R = pron::after(t);
                break;
            }
        if (!R) return int{kRuleFailed};
        // A suffix_stress that is already nonzero is used as it stands, and the spelling is not
        // looked at. The boundary tests below keep a longer suffix that only starts with these
        // letters from matching.
        if (shortVar(s, lsv::suffix_stress) == 0) {
            SyncMark* m = nullptr;
            SyncMark* n = nullptr;
            SyncMark* o = nullptr;
            if (lettersAt(R, kSuffixEe, false, &m) &&
                (morphBoundaryAt(m) || (lettersAt(m, kSuffixR, false, &n) && morphBoundaryAt(n))))
                setVar(s, lsv::suffix_stress, 1);
            else if (lettersAt(R, kSuffixI, false, &m) &&
                     (lettersAt(m, kSuffixZ, false, &n) || lettersAt(m, kSuffixS, false, &n)) &&
                     lettersAt(n, kSuffixE, false, &o) && morphBoundaryAt(o))
                setVar(s, lsv::suffix_stress, 2);
            else
                return int{kRuleFailed};
        }
        // The full vowel after R inside the word: past the word's end it would rename the next word's
        // syllable (and leave a syllable over a word whose own syllables are still to come).
        pron::Walk walk{R, kPhone, true, kWord, true};
        while (TokenNode* p = walk.step()) {
            if (!isVowel(p) || isReduced(p)) continue;
            pointerValue(s, lpv::vowel_start) = pron::before(p);
            pointerValue(s, lpv::vowel_end) = pron::after(p);
            putSyllableNamed(s, pron::before(p), pron::after(p), shortVar(s, lsv::suffix_stress));
            break;
        }
        return int{kRuleSuccess};
    });
}

// Matches leftwards from the end of the root and moves the end back over "le" alone: a root in
// "-able" then ends after its b. On failure the mark stays where it was, which is why the caller
// can ignore the result.
int syllable_end_adjust(RuleState* state, RulePtr end)
{
    return runRule(state, [=](RuleState*) {
        SyncMark* P = nullptr;
        SyncMark* m = nullptr;
        if (!lettersAt(markOf(end), kEndLe, true, &P)) return int{kRuleFailed};
        if (!lettersAt(P, kEndB, true, &m)) return int{kRuleFailed};
        if (!lettersAt(m, kEndA, true) && !lettersAt(m, kEndI, true)) return int{kRuleFailed};
        end->value.pointer = P;
        return int{kRuleSuccess};
    });
}

// Tries the rules from the most particular to the default. A success in root_stress_special ends
// the work at once, skipping final_stress_adjust, which otherwise runs after whichever group or
// default applied.
int root_stress_groups(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        if (root_stress_special(s, start, end) == kRuleSuccess) return int{kRuleSuccess};
        using Group = int (*)(RuleState*);
        static constexpr Group kGroups[] = {ending_stress_1, ending_stress_2, ending_stress_3, ending_stress_4,
                                            ending_stress_5, ending_stress_6, ending_stress_7, ending_stress_8};
        bool done = false;
        // The first group that succeeds wins, so the order of the table is part of the rule. The
        // groups receive only the rule state, so the values they read there must be set before
        // this call.
        for (Group g : kGroups)
            if (g(s) == kRuleSuccess) {
                done = true;
                break;
            }
        if (!done) default_stress(s);
        final_stress_adjust(s, start);
        return int{kRuleSuccess};
    });
}

// Names a word's syllables in a fixed order: prefixes, suffix, then roots from left to right.
// Later steps depend on the stress flags left by earlier ones. Missing marks and an empty word
// count as success.
int syllable_rules(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* W = markOf(start);
        SyncMark* Z = markOf(end);
        if (!W || !Z) return int{kRuleSuccess};
        // 1: an unstressed monosyllable inside its phrase becomes one syllable named 0.
        if (shortVar(s, lsv::vowel_count) == 1) {
            TokenNode* w = pron::nextToken(W, kWord);
            if (w && pron::fieldOf(kWord, w, field::word::stress_level) < 0 &&
                !pron::boundaryAt(pron::after(w), kWord, kIntonPhr) && !markPasses(pron::after(w), kIntonPhr)) {
                static constexpr std::uint8_t kZero[2] = {0, 0};
                TypedValue x = pointerValueOf(W), y = pointerValueOf(Z);
                rtSetWindow(s, &x, &y);
                rtWriteValueListInWindow(s, kSyllable, 2, kZero, 0);
            }
            // Every word with one vowel leaves here, whether or not a syllable was written, so the
            // prefix, suffix and root steps below do not see it.
            return int{kRuleSuccess};
        }
        TypedValue* ms = pvar(s, lpv::morph_start);
        TypedValue* me = pvar(s, lpv::morph_end);
        if (shortVar(s, lsv::prefix_count) != 0) prefix_syllables(s, start, ms);
        if (shortVar(s, lsv::suffix_count) != 0) suffix_syllable(s, end);
        setVar(s, lsv::stress_demoted, 0);
        // Only primary stress on an affix demotes the roots. A suffix_stress of 2, as for "ize",
        // leaves the first root free to take name 1.
        if (shortVar(s, lsv::prefix_stressed) == 1 || shortVar(s, lsv::suffix_stress) == 1)
            setVar(s, lsv::stress_demoted, 1);
        // prefix_syllables was handed this same variable and leaves it after the last prefix, so
        // it is put back to the word's start.
        ms->value.pointer = W;
        if (W == Z) return int{kRuleSuccess};
        SyncMark* m = pron::overMarks(W, kMorph);
        while (m && !pron::samePoint(m, Z, kMorph)) {
            TokenNode* t = pron::tokenAfter(m, kMorph);
            if (!t) break;
            ms->value.pointer = m;
            if (morphField(t, morph::field::name) == morph::root) {
                me->value.pointer = pron::after(t);
                // The sources are tried in order: phones marked spr already carry stress, a
                // nonzero stress pattern comes next, and counting syllables from the letters and
                // phones is the last resort.
                if (morphField(t, morph::field::phonesAssigned) == morph::pa::spr) {
                    syllable_name_rule(s, ms, me);
                } else if (longValue(s, kStressPattern) != 0) {
                    syllable_phone_scan(s, ms, me);
                } else {
                    // This may shorten the root by moving morph_end itself, so the syllable count
                    // below sees the shorter span. The step to the next morph uses the token t
                    // instead and is not affected.
                    syllable_end_adjust(s, me);
                    TypedValue* count = svar(s, lsv::root_syllable_count);
                    TypedValue* last = pvar(s, lpv::last_syllable_end);
                    count->half = 0;
                    if (syllable_loop(s, ms, me, count, last) == kRuleSuccess && count->half > 0) {
                        if (count->half == 1) {
                            TypedValue one = pron::shortValueOf(1);
                            syllable_insert(s, ms, last, &one);
                        } else {
                            root_stress_groups(s, ms, me);
                        }
                    }
                }
                // From the second root on, syllable_insert prefers name 2. With two one-syllable
                // roots and no stressed affix, the first is put with name 1 and the second tries 2
                // first. The flag is set even if this root got no syllable.
                setVar(s, lsv::stress_demoted, 1);
            }
            m = pron::overMarks(pron::after(t), kMorph);
        }
        return int{kRuleSuccess};
    });
}
