// The stress driver of an English word: the syllable names copied into phone stress, the phone pass after
// stress, and the morph walk with its morph-final rules (a doubled phone across a morph boundary, the
// syncopated vowel before a suffix), the stress shift before a stress-moving suffix, the root letter rules
// and the root phone rules.
#include "tts/program/rule_authoring.h"
#include "stress_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::program::pron::stress;
using namespace tts::runtime;

namespace {

constexpr std::uint8_t kWordSet[1] = {kWord};

// The morph field codes (value_names.txt).
constexpr std::int32_t kMorphRoot = 1, kMorphSuffix = 3;
constexpr std::int32_t kTypeIng = 3;
constexpr std::int32_t kAssignedSpr = 1, kAssignedDict = 3;
constexpr std::uint32_t kMorphName = 0, kMorphType = 1, kMorphAssigned = 2;

std::int32_t morphField(TokenNode* t, std::uint32_t f) { return fieldOf(kMorph, t, f); }

// The final phone of the morph-final rules: the l of "-le", "-el" and of roots before "-ly".
std::int32_t finalPhone() { return phone("l"); }

// The vowels a suffix syncopates before the final l ("battling", "travelling") and the consonants they
// follow; the last two keep their vowel outside the alternate dialect.
bool syncopeVowel(std::int32_t c) { return c == phone("x") || c == phone("X"); }
int syncopeConsonant(std::int32_t c)
{
    static const char* const kNames[] = {"b", "p", "d", "t", "g", "k", "f", "z", "s", "v"};
    for (int i = 0; i < 10; ++i)
        if (c == phone(kNames[i])) return i;
    return -1;
}

// The letters after (before) m on inp, read across morphs inside the word: true when they spell `text`.
bool lettersAfter(SyncMark* m, const char* text)
{
    Walk w{m, kInp, true, kWord};
    return walkSpells(w, text);
}
// Letters before m, in reading order ("ble" is b, l, e before m).
bool lettersEndAt(SyncMark* m, const char* text, SyncMark** start = nullptr)
{
    const int n = static_cast<int>(std::char_traits<char>::length(text));
    Walk w{m, kInp, false, kWord};
    for (int i = n - 1; i >= 0; --i) {
        TokenNode* t = w.step();
        if (!t) return false;
        if (inpLetter(nameOf(kInp, t)) != text[i]) return false;
    }
    if (start) *start = w.at;
    return true;
}

int deletePhones(RuleState* s, SyncMark* a, SyncMark* b)
{
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    return delete_phone_span(s, &x, &y);
}
int deleteSyllables2(RuleState* s, SyncMark* a, SyncMark* b) { return deleteSyllablesJoiningNext(s, a, b); }

// The syllable mark at or before m (on the syllable stream, over phones and letters of the word).
SyncMark* syllableMarkAtOrBefore(SyncMark* m)
{
    for (SyncMark* x = m; x;) {
        if (markPasses(x, kSyllable)) return x;
        TokenNode* p = tokenBefore(backOverMarks(x, kPhone), kPhone);
        if (!p) return nullptr;
        x = before(p);
    }
    return nullptr;
}

int doubled_phone_delete(RuleState* s, SyncMark* F, SyncMark* E)
{
    TokenNode* next = phoneAfter(E);
    if (!next || nameOf(kPhone, next) != finalPhone()) return kRuleFailed;
    SyncMark* start = nullptr;
    // "-ble" + "ly" after a or i ("possibly", "ably"): the syllable of the le goes with its vowel.
    if (lettersEndAt(E, "ble", &start) && (lettersEndAt(start, "a") || lettersEndAt(start, "i")) &&
        lettersAfter(E, "ly")) {
        TokenNode* v = phoneBefore(F);
        if (v) F = before(v);
        if (SyncMark* sm = syllableMarkAtOrBefore(F)) deleteSyllables2(s, sm, E);
    }
    return deletePhones(s, F, E);
}

int vowel_syncope_before_suffix(RuleState* s, SyncMark* E)
{
    TokenNode* root = prevToken(E, kMorph);
    TokenNode* suffix = nextToken(E, kMorph);
    if (!root || !suffix || morphField(root, kMorphName) != kMorphRoot ||
        morphField(suffix, kMorphName) != kMorphSuffix)
        return kRuleFailed;
    if (getShortVar(s, ssv::suffix_stress_hint) != 1 && morphField(suffix, kMorphType) != kTypeIng) return kRuleFailed;
    TokenNode* last = phoneBefore(E);
    if (!last || nameOf(kPhone, last) != finalPhone()) return kRuleFailed;
    SyncMark* Y = before(last);
    if (!boundaryAt(Y, kPhone, kSyllable)) return kRuleFailed;
    TokenNode* v = phoneBefore(Y);
    if (!v || !syncopeVowel(nameOf(kPhone, v))) return kRuleFailed;
    SyncMark* Z = before(v);
    TokenNode* c = phoneBefore(Z);
    const int which = c ? syncopeConsonant(nameOf(kPhone, c)) : -1;
    if (which < 0) return kRuleFailed;
    TokenNode* t = phoneBefore(before(c));
    while (t && isConsonantPhone(t)) t = phoneBefore(before(t));
    if (!isVowelPhone(t)) return kRuleFailed;
    if (getShortVar(s, ssv::dialect) != kDialectAlternate && which >= 8) return kRuleFailed;
    SyncMark* sm = syllableMarkAtOrBefore(Z);
    if (sm) deleteSyllables2(s, sm, markAt(Y, kPhone, kSyllable));
    deletePhones(s, Z, Y);
    return kRuleSuccess;
}

}  // namespace

int morph_final_phone_rules(RuleState* state, RulePtr e)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* E = markOf(e);
        TokenNode* last = E ? phoneBefore(E) : nullptr;
        if (!last || nameOf(kPhone, last) != finalPhone()) return int{kRuleSuccess};
        if (doubled_phone_delete(s, before(last), E) != kRuleSuccess) vowel_syncope_before_suffix(s, E);
        return int{kRuleSuccess};
    });
}

int stress_shift_before_suffix(RuleState* state)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 0, nullptr);
        // "-ical" moves the root's stress to its last syllable: "alphabet", "alphabetical".
        if (!lettersAfter(rootEnd(s), "ical")) return int{kRuleSuccess};
        SyncMark* last = pointerValue(s, spv::last_syllable_end);
        Syl a = syllableBefore(last);
        Syl b = a ? syllableBefore(a.start) : Syl{};
        Syl c = b ? syllableBefore(b.start) : Syl{};
        if (!c || nameOf(kSyllable, a.token) != 2 || nameOf(kSyllable, b.token) != 0 || nameOf(kSyllable, c.token) != 1)
            return int{kRuleSuccess};
        TypedValue sv = pointerValueOf(c.start), bv = pointerValueOf(b.start), av = pointerValueOf(a.start),
                   lv = pointerValueOf(last), two = shortValueOf(2), one = shortValueOf(1);
        set_stress_and_syllable(s, &sv, &bv, &two);
        set_stress_and_syllable(s, &av, &lv, &one);
        return int{kRuleSuccess};
    });
}

int stress_syllables(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        TypedValue a = pointerValueOf(markOf(start)), b = pointerValueOf(markOf(end));
        declareLocal(s, &a);
        declareLocal(s, &b);
        phone_stress_assign(s, &a, &b);
        syllable_stress_insert(s);
        SyncMark* limit = b.value.pointer;
        SyncMark* k = a.value.pointer ? overMarks(a.value.pointer, kMorph) : nullptr;
        TypedValue e = pointerValueOf(nullptr), km = pointerValueOf(nullptr);
        declareLocal(s, &e);
        declareLocal(s, &km);
        while (k && limit && !samePoint(k, limit, kMorph)) {
            TokenNode* t = tokenAfter(k, kMorph);
            if (!t) break;
            e.value.pointer = after(t);
            km.value.pointer = k;
            if (morphField(t, kMorphAssigned) != kAssignedSpr) {
                morph_final_phone_rules(s, &e);
                if (morphField(t, kMorphName) == kMorphRoot) {
                    pointerValue(s, spv::morph_start) = km.value.pointer;
                    pointerValue(s, spv::morph_end) = e.value.pointer;
                    stress_shift_before_suffix(s);
                    if (morphField(t, kMorphAssigned) != kAssignedDict) {
                        root_letter_rules(s);
                        root_phone_rules(s);
                    }
                }
            }
            k = e.value.pointer ? overMarks(e.value.pointer, kMorph) : nullptr;
        }
        return int{kRuleSuccess};
    });
}
