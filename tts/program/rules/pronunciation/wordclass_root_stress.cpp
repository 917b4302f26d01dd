// Root stress by word class: heteronym roots stressed on the first syllable as nouns and adjectives and on the
// second as verbs ("record", "increase"), -ate words whose verb keeps a secondary stress on -ate ("estimate",
// "associate"), and the two small rules they use: the initial stress patterns and the reduction of a final
// vowel.
//
// The verdict of the word-class conditions is pron_variant: 1 the noun reading, 2 the verb reading, 3 the
// adjective reading, 0 none.
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "tts/program/rule_authoring.h"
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
// out- and la- + w or y, or out- and r: the noun and adjective 1 2, the verb and adverb on the second
// ("an outlaw", "outright" as an adjective; "to outrun", "refused outright").
constexpr const char* kOutStart = "out";
// Heteronyms of list 418 read as nouns after "percent" or "annual" ("a ten percent increase").
constexpr int kContextList = 418;
constexpr const char* kAmountWords[] = {"percent", "annual"};
constexpr const char* kCreaseStarts[] = {"in", "de"};
// Heteronyms whose verb keeps a full first vowel: the noun 1 2, the verb 2 1 ("upgrade").
constexpr int kVerbSecondaryList = 419;
// -ate words that are chiefly verbs: unless the word class makes them nouns or adjectives, -ate keeps a
// secondary ("initiate"); the first letters that let the noun reading decide.
constexpr int kAteVerbList = 422;
constexpr const char* kAteVerbStarts[] = {"in", "co", "pr", "ex", "a"};
// Heteronyms whose reading follows the word's own category (noun or adjective against verb).
// The next word that shows the noun when it ends its phrase or comes before a conjunction ("that was an
// insult too.", "I know who the convert is.").
struct CategoryRoot {
    const char* root;
    const char* nounAfter;
};
constexpr CategoryRoot kCategoryRoots[] = {{"insult", "too"}, {"convert", "is"}};
// Heteronyms spelled out in the rules (their pronouncing-dictionary stress marks in the comments):
constexpr const char* kProtest = "protest";  // noun 1 2, verb 2 1 (pro- keeps its full vowel)
constexpr const char* kAugust = "august";  // the month 1 0, the adjective 0 1 (adjective reading: 2 1)
constexpr const char* kCompact = "compact";  // noun 1 0, verb 0 1
constexpr const char* kAttribute = "attribute";  // noun 1 0 2, verb 0 1 0
constexpr const char* kModerateStems[] = {"separ", "moder"};  // + "ate": adjective 1 0 0, verb 1 0 2
constexpr const char* kUseStems[] = {"ab", "exc", "mis"};  // + "use": the noun ends in s, the verb in z
constexpr const char* kRefuse = "refuse";  // noun (waste) 1 2 with s, verb 0 1 with z
constexpr const char* kFuseStems[] = {"di", "e"};  // + "ffuse": the adjective ends in s, the verb in z
constexpr const char* kDocument = "document";  // noun 1 0 0, verb 1 0 2
constexpr const char* kCombineRoots[] = {"combine", "exploit"};  // noun 1 2, verb 0 1
constexpr const char* kRampage = "rampage";  // noun 1 2, verb 0 1
constexpr const char* kUpset = "upset";  // noun 1 2; verb and adjective ("is upset") 0 1
// "content": the noun 1 2, the adjective and verb 0 1 ("table of contents" aside, "I am content", "to content
// oneself"). After a possessive, a root behind a five-letter and a two-letter stem would keep 0 1 as a prefixed
// noun does ("their discontent"), but no English word puts such stems before "content" (the prefixed forms are
// dis- and mal-), so the stem lists are empty.
constexpr const char* kContent = "content";
constexpr std::array<const char*, 0> kContentStems{};
constexpr const char* kContentPrefix = "";
// "romance": the noun and verb 0 1, the adjective 1 2 ("a romance novel"); capitalised inside the text, the
// language family, 1 2 ("the Romance languages").
constexpr const char* kRomance = "romance";
// "overall": the adverb and adjective 2 0 1; with a final s the garment, 1 0 2 ("a pair of overalls").
constexpr const char* kOverall = "overall";
constexpr char kOverallNounLetter = 's';
// "record" before a word that makes it a noun (list 242: "record player", "record company").
constexpr const char* kRecord = "record";
constexpr int kRecordNounList = 242;
// up- and stairs or state: 1 2 before a noun or after a determiner ("the upstairs", "an upstate town"),
// the adverb 2 1 ("go upstairs").
constexpr const char* kUpStems[] = {"stairs", "state"};
// "upright": the verb, the noun and the attributive adjective 1 0 ("an upright piano"), the adverb and the
// predicative adjective 2 1 ("it is upright", "sit upright and listen": before a word of list 243).
constexpr const char* kUpright = "upright";
constexpr int kUprightAdverbList = 243, kServicesList = 51, kOccasionList = 219;
// The start of the first word of the stretch of text being read, as the heteronym rules keep it.
constexpr int kStretchFirstWord = pv::word_range_start;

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

// The root's letters from p are one of the stems followed by `tail`, ending exactly at q.
bool stemThen(SyncMark* p, SyncMark* q, std::initializer_list<const char*> stems, const char* tail)
{
    for (const char* stem : stems) {
        std::string text = std::string(stem) + tail;
        if (rootSpells(p, q, text.c_str())) return true;
    }
    return false;
}

// The root's last phone rewritten as `name`.
void lastPhoneIs(RuleState* s, SyncMark* q, const char* name)
{
    TokenNode* last = prevToken(q, kPhone);
    if (last) writePhoneNames(s, before(last), after(last), name);
}

bool categoryIs(SyncMark* wordStart, const char* name)
{
    TokenNode* w = wordStart ? nextToken(wordStart, kWord) : nullptr;
    return w && fieldOf(kWord, w, field::word::category) == valueCode("word", "category", name);
}

// A word's letters: from the first letter after any annotation to the word's end.
bool wordLetters(TokenNode* w, SyncMark** a, SyncMark** b)
{
    if (!w) return false;
    SyncMark* end = after(w);
    SyncMark* start = end;
    Walk back{end, kInp, false, kWord, false};
    for (TokenNode* t = back.step(); t && inpLetter(nameOf(kInp, t)) != 0; t = back.step()) start = before(t);
    if (start == end) return false;
    *a = start;
    *b = end;
    return true;
}
bool wordSpelled(TokenNode* w, const char* text)
{
    SyncMark *a = nullptr, *b = nullptr;
    return wordLetters(w, &a, &b) && rootSpells(a, b, text);
}
bool wordInList(RuleState* s, TokenNode* w, int list)
{
    SyncMark *a = nullptr, *b = nullptr;
    return wordLetters(w, &a, &b) && rootInList(s, a, b, list);
}
TokenNode* wordAt(SyncMark* start) { return start ? nextToken(start, kWord) : nullptr; }
// The word before (after) the current one, bound to prev_word_start/end (next_word_start/end).
TokenNode* previousWord(RuleState* s)
{
    SyncMark* w = pointerValue(s, spv::word_start);
    TokenNode* t = w ? prevToken(w, kWord) : nullptr;
    if (t) {
        pointerValue(s, spv::prev_word_start) = before(t);
        pointerValue(s, spv::prev_word_end) = after(t);
    }
    return t;
}
TokenNode* followingWord(RuleState* s, TokenNode* after_)
{
    SyncMark* e = after_ ? after(after_) : pointerValue(s, spv::word_end);
    TokenNode* t = e ? nextToken(e, kWord) : nullptr;
    if (t) {
        pointerValue(s, spv::next_word_start) = before(t);
        pointerValue(s, spv::next_word_end) = after(t);
    }
    return t;
}
bool subcatIs(TokenNode* w, const char* name)
{
    return w && fieldOf(kWord, w, field::word::subcat) == valueCode("word", "subcat", name);
}
bool tokenCategoryIs(TokenNode* w, const char* name)
{
    return w && fieldOf(kWord, w, field::word::category) == valueCode("word", "category", name);
}
// An intonation phrase boundary lies at the end of word w.
bool endsPhrase(TokenNode* w)
{
    SyncMark* e = w ? after(w) : nullptr;
    return e && (markPasses(e, kIntonPhr) || boundaryAt(e, kWord, kIntonPhr) || !nextToken(e, kWord));
}
// The text reversed, for spelling it on a backward walk.
std::string reversed(const char* text)
{
    return std::string(std::string_view(text).rbegin(), std::string_view(text).rend());
}

// The letters before P, read backward, are one of the stems and then the prefix, and they open the word,
// whose previous word is a possessive determiner.
bool possessiveBeforeStems(RuleState* s, SyncMark* P, std::span<const char* const> stems, const char* prefix)
{
    SyncMark* ws = pointerValue(s, spv::word_start);
    SyncMark *a = nullptr, *b = nullptr;
    if (!wordLetters(wordAt(ws), &a, &b)) return false;
    for (const char* stem : stems) {
        Walk w{P, kInp, false, kWord, true};
        if (!walkSpells(w, reversed(stem).c_str()) || !walkSpells(w, reversed(prefix).c_str())) continue;
        if (!coincide(s, w.at, a, kInp)) continue;
        TokenNode* prev = ws ? prevToken(ws, kWord) : nullptr;
        if (tokenCategoryIs(prev, "det") && subcatIs(prev, "poss")) {
            pointerValue(s, spv::prev_word_start) = before(prev);
            pointerValue(s, spv::prev_word_end) = after(prev);
            return true;
        }
    }
    return false;
}

// The letter case of the inp letter k steps after m (0 the first), or -1.
std::int32_t letterCase(SyncMark* m, int k)
{
    Walk w{m, kInp, true, kWord};
    TokenNode* t = nullptr;
    for (int i = 0; i <= k; ++i) t = w.step();
    return t ? fieldOf(kInp, t, field::inp::letcase) : -1;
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
            // "record" before a word of list 242, or before a form of be and such a word.
            SyncMark* ws = pointerValue(s, spv::word_start);
            TokenNode* self = wordAt(ws);
            if (wordSpelled(self, kRecord)) {
                TokenNode* next = followingWord(s, nullptr);
                if (next && tokenCategoryIs(next, "aux") && subcatIs(next, "be")) next = followingWord(s, next);
                if (next && wordInList(s, next, kRecordNounList)) {
                    if (englishDialect(s)) pattern(s, P, 1);
                    return int{kRuleSuccess};
                }
            }
            pattern(s, P, condition(s, wordclass_pron_cond_d, P, Q) == 2 ? 2 : 1);
            return int{kRuleSuccess};
        }
        if (rootInList(s, P, Q, kContextList)) {
            if (condition(s, wordclass_pron_cond_d, P, Q) == 1) {
                pattern(s, P, 3);
                return int{kRuleSuccess};
            }
            // A blank and "percent", "annual" or "annuals" before the word, and the word in- or de-crease.
            SyncMark* ws = pointerValue(s, spv::word_start);
            TokenNode* self = wordAt(ws);
            TokenNode* prev = ws ? prevToken(ws, kWord) : nullptr;
            const bool amount = prev &&
                (wordSpelled(prev, kAmountWords[0]) || wordSpelled(prev, kAmountWords[1]) ||
                 wordSpelled(prev, "annuals"));
            const bool crease =
                stemThen(ws, pointerValue(s, spv::word_end), {kCreaseStarts[0], kCreaseStarts[1]}, "crease") ||
                (self && (wordSpelled(self, "increase") || wordSpelled(self, "decrease")));
            pattern(s, P, amount && crease ? 3 : 2);
            return int{kRuleSuccess};
        }
        if (rootInList(s, P, Q, kVerbSecondaryList)) {
            pattern(s, P, condition(s, wordclass_pron_cond_d, P, Q) == 1 ? 3 : 4);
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
        if (rootInList(s, P, Q, kAteVerbList)) {
            if (condition(s, wordclass_pron_cond_b, P, Q) == 3) {
                final_vowel_reduce_stress(s);
                return int{kRuleSuccess};
            }
            bool starts = false;
            for (const char* start : kAteVerbStarts) {
                Walk w{P, kInp, true, kWord};
                if (walkSpells(w, start)) starts = true;
            }
            if (starts && condition(s, wordclass_pron_cond_d, P, Q) == 1)
                final_vowel_reduce_stress(s);
            else
                fromEndAlternating(s, 2, 0);
            return int{kRuleSuccess};
        }
        if (rootSpells(P, Q, kProtest)) {
            pattern(s, P, condition(s, wordclass_pron_cond_d, P, Q) == 2 ? 4 : 3);
            return int{kRuleSuccess};
        }
        if (rootSpells(P, Q, kAugust)) {
            pattern(s, P, condition(s, wordclass_pron_cond_a, P, Q) == 3 ? 4 : 1);
            return int{kRuleSuccess};
        }
        if (stemThen(P, Q, {"up"}, kUpStems[0]) || stemThen(P, Q, {"up"}, kUpStems[1])) {
            const bool whole = samePoint(P, pointerValue(s, spv::word_start), kInp) &&
                samePoint(Q, pointerValue(s, spv::word_end), kInp);
            if (whole) {
                TokenNode* prev = previousWord(s);
                auto determiner = [](TokenNode* w) { return tokenCategoryIs(w, "det") || subcatIs(w, "poss"); };
                bool noun = determiner(prev);
                if (!noun && prev && tokenCategoryIs(prev, "adv")) {
                    TokenNode* before2 = prevToken(before(prev), kWord);
                    noun = determiner(before2);
                }
                if (noun) {
                    pattern(s, P, 3);
                    return int{kRuleSuccess};
                }
                TokenNode* next = followingWord(s, nullptr);
                if (tokenCategoryIs(next, "noun") || tokenCategoryIs(next, "adj")) {
                    pattern(s, P, 3);
                    return int{kRuleSuccess};
                }
            }
            pattern(s, P, condition(s, wordclass_pron_cond_a, P, Q) == 3 ? 2 : 3);
            return int{kRuleSuccess};
        }
        if (rootSpells(P, Q, kUpright)) {
            SyncMark* ws = pointerValue(s, spv::word_start);
            TokenNode* self = wordAt(ws);
            const bool whole = samePoint(P, ws, kInp) && samePoint(Q, pointerValue(s, spv::word_end), kInp);
            if (tokenCategoryIs(self, "verb")) {
                pattern(s, P, 1);
                return int{kRuleSuccess};
            }
            if (whole) {
                TokenNode* prev = previousWord(s);
                if (prev && endsPhrase(self)) {
                    TypedValue a = pointerValueOf(before(prev)), b = pointerValueOf(after(prev));
                    if (subcatIs(prev, "be") || wordclass_subcat_list_test(s, &a, &b) == kRuleSuccess) {
                        pattern(s, P, 4);
                        return int{kRuleSuccess};
                    }
                }
                TokenNode* next = followingWord(s, nullptr);
                if (next && wordInList(s, next, kUprightAdverbList)) {
                    pattern(s, P, 4);
                    return int{kRuleSuccess};
                }
                if (next && (wordInList(s, next, kServicesList) || wordInList(s, next, kOccasionList))) {
                    pattern(s, P, 1);
                    return int{kRuleSuccess};
                }
            }
            pattern(s, P, condition(s, wordclass_pron_cond_a, P, Q) == 1 ? 1 : 4);
            return int{kRuleSuccess};
        }
        if (rootSpells(P, Q, kCompact)) {
            pattern(s, P, condition(s, wordclass_pron_cond_b, P, Q) == 2 ? 2 : 1);
            return int{kRuleSuccess};
        }
        if (rootSpells(P, Q, kAttribute)) {
            if (condition(s, wordclass_pron_cond_d, P, Q) == 1) {
                fromEndAlternating(s, 2, 0);
            } else {
                Syl first = syllableAfter(P);
                Syl second = first ? syllableAfter(first.end) : Syl{};
                if (second) writeName(s, first.end, second.end, 1);
            }
            return int{kRuleSuccess};
        }
        if (stemThen(P, Q, {kModerateStems[0], kModerateStems[1]}, "ate")) {
            if (condition(s, wordclass_pron_cond_d, P, Q) == 1)
                final_vowel_reduce_stress(s);
            else
                fromEndAlternating(s, 2, 0);
            return int{kRuleSuccess};
        }
        if (stemThen(P, Q, {kUseStems[0], kUseStems[1], kUseStems[2]}, "use")) {
            if (condition(s, wordclass_pron_cond_d, P, Q) == 1) lastPhoneIs(s, Q, "s");
            pattern(s, P, 2);
            return int{kRuleSuccess};
        }
        if (rootSpells(P, Q, kRefuse)) {
            if (condition(s, wordclass_pron_cond_d, P, Q) == 1) {
                lastPhoneIs(s, Q, "s");
                pattern(s, P, 3);
            } else {
                pattern(s, P, 2);
            }
            return int{kRuleSuccess};
        }
        if (stemThen(P, Q, {kFuseStems[0], kFuseStems[1]}, "ffuse")) {
            lastPhoneIs(s, Q, condition(s, wordclass_pron_cond_b, P, Q) == 3 ? "s" : "z");
            pattern(s, P, 2);
            return int{kRuleSuccess};
        }
        if (rootSpells(P, Q, kCombineRoots[0]) || rootSpells(P, Q, kCombineRoots[1])) {
            std::int16_t v = condition(s, wordclass_pron_cond_c, P, Q);
            if (v == 0) v = condition(s, wordclass_pron_cond_d, P, Q);
            pattern(s, P, v == 2 ? 2 : 1);
            return int{kRuleSuccess};
        }
        if (rootSpells(P, Q, kRampage)) {
            std::int16_t v = condition(s, wordclass_pron_cond_c, P, Q);
            if (v == 0) v = condition(s, wordclass_pron_cond_d, P, Q);
            pattern(s, P, v == 1 || v == 3 ? 3 : 2);
            return int{kRuleSuccess};
        }
        if (rootSpells(P, Q, kContent)) {
            if (samePoint(Q, pointerValue(s, spv::word_end), kInp) &&
                possessiveBeforeStems(s, P, kContentStems, kContentPrefix)) {
                pattern(s, P, 2);
                return int{kRuleSuccess};
            }
            std::int16_t v = condition(s, wordclass_pron_cond_c, P, Q);
            if (v == 0) v = condition(s, wordclass_pron_cond_d, P, Q);
            if (v == 0) v = condition(s, wordclass_pron_cond_a, P, Q);
            pattern(s, P, v == 2 || v == 3 ? 2 : 3);
            return int{kRuleSuccess};
        }
        if (rootSpells(P, Q, kRomance)) {
            // A capital followed by a small letter names the language family, except on the stretch's first
            // word, where every word has its capital.
            TokenNode* self = wordAt(pointerValue(s, spv::word_start));
            SyncMark* first = pointerValue(s, kStretchFirstWord);
            const bool stretchStart =
                self && first && (samePoint(before(self), first, kInp) || samePoint(first, before(self), kInp));
            if (!stretchStart && letterCase(P, 0) == valueCode("inp", "letcase", "upper") &&
                letterCase(P, 1) == valueCode("inp", "letcase", "lower")) {
                pattern(s, P, 3);
                return int{kRuleSuccess};
            }
            std::int16_t v = condition(s, wordclass_pron_cond_c, P, Q);
            if (v == 0) v = condition(s, wordclass_pron_cond_a, P, Q);
            pattern(s, P, v == 3 ? 3 : 2);
            return int{kRuleSuccess};
        }
        if (rootSpells(P, Q, kUpset)) {
            std::int16_t v = condition(s, wordclass_pron_cond_c, P, Q);
            if (v == 0) v = condition(s, wordclass_pron_cond_d, P, Q);
            if (v == 0) v = condition(s, wordclass_pron_cond_a, P, Q);
            pattern(s, P, v == 1 ? 3 : 2);
            return int{kRuleSuccess};
        }
        {
            Walk w{P, kInp, true, kWord};
            if (walkSpells(w, kOutStart)) {
                Walk la = w, r = w;
                bool lawOrLay = walkSpells(la, "la");
                if (lawOrLay) {
                    Walk lw = la, ly = la;
                    lawOrLay = walkSpells(lw, "w") || walkSpells(ly, "y");
                }
                if (lawOrLay || walkSpells(r, "r")) {
                    SyncMark* ws = pointerValue(s, spv::word_start);
                    pattern(s, P, categoryIs(ws, "adj") || categoryIs(ws, "noun") ? 3 : 2);
                    return int{kRuleSuccess};
                }
            }
        }
        for (const CategoryRoot& root : kCategoryRoots) {
            if (!rootSpells(P, Q, root.root)) continue;
            SyncMark* w = pointerValue(s, spv::word_start);
            if (categoryIs(w, "adj") || categoryIs(w, "noun")) {
                pattern(s, P, 3);
                return int{kRuleSuccess};
            }
            TokenNode* next = followingWord(s, nullptr);
            if (next && wordSpelled(next, root.nounAfter)) {
                TokenNode* after2 = nextToken(after(next), kWord);
                if (endsPhrase(next) || tokenCategoryIs(after2, "conj")) {
                    pattern(s, P, 3);
                    return int{kRuleSuccess};
                }
            }
            pattern(s, P, 4);
            return int{kRuleSuccess};
        }
        if (rootSpells(P, Q, kOverall)) {
            Walk w{Q, kInp, true, kWord, true};
            TokenNode* letter = w.step();
            const bool noun = letter && inpLetter(nameOf(kInp, letter)) == kOverallNounLetter &&
                boundaryAt(after(letter), kInp, kWord);
            fromEndAlternating(s, noun ? 2 : 1, 0);
            return int{kRuleSuccess};
        }
        if (rootSpells(P, Q, kDocument)) {
            if (condition(s, wordclass_pron_cond_b, P, Q) == 2) {
                fromEndAlternating(s, 2, 0);
            } else {
                Syl first = syllableAfter(P);
                if (first) insertSyllable(s, P, first.end, 1);
            }
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}
