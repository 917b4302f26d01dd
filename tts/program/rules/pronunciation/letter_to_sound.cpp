// The letter-to-sound driver: every root morph the lexicon left without phones gets them letter by letter
// through the vowel and consonant rules; a consonant that repeats the phone before it inside the morph
// shares it, and the empty phone stretches silent letters leave are merged away at the end.
#include <cstring>

#include "letter_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::runtime;

namespace {

constexpr std::uint8_t kMorphRoot = 1, kMorphSuffix = 3;
constexpr std::uint8_t kAssignedNo = 2, kAssignedDict = 3;
constexpr std::uint32_t kPhonesAssigned = 2;

using LetterRule = int (*)(RuleState*);

// The consonant dispatch, b to z; null where the driver writes the letter's one phone itself.
struct Consonant {
    char letter;
    LetterRule rule;
    const char* phone;
};
const Consonant kConsonants[] = {
    {'b', lts_consonant_01, nullptr},
    {'c', lts_consonant_02, nullptr},
    {'d', lts_consonant_03, nullptr},
    {'f', nullptr, "f"},
    {'g', lts_consonant_05, nullptr},
    {'h', lts_consonant_06, nullptr},
    {'j', lts_consonant_07, nullptr},
    {'k', lts_consonant_08, nullptr},
    {'l', lts_consonant_09, nullptr},
    {'m', lts_consonant_10, nullptr},
    {'n', lts_consonant_11, nullptr},
    {'p', lts_consonant_12, nullptr},
    {'q', lts_consonant_13, nullptr},
    {'r', lts_consonant_14, nullptr},
    {'s', lts_consonant_15, nullptr},
    {'t', lts_consonant_16, nullptr},
    {'v', nullptr, "v"},
    {'w', lts_consonant_18, nullptr},
    {'x', lts_consonant_19, nullptr},
    {'y', lts_consonant_20, nullptr},
    {'z', lts_consonant_21, nullptr},
};
const LetterRule kVowels[] = {lts_vowel_1, lts_vowel_2, lts_vowel_3, lts_vowel_4, lts_vowel_5};

std::int32_t morphField(TokenNode* m, std::uint32_t f) { return fieldOf(kMorph, m, f); }

char letterOf(TokenNode* t) { return inpLetter(nameOf(kInp, t)); }

bool sameToken(TokenNode* a, TokenNode* b)
{
    return std::memcmp(rtTokenData(a), rtTokenData(b), ruleStreamTable[kPhone].tokenLength) == 0;
}

// A consonant whose first phone repeats the last phone of the letter before, inside the morph and with no
// empty phone stretch between, shares it: the earlier phone is deleted and letter_start leaves the phone
// stream.
void mergeRepeatedPhone(RuleState* s)
{
    SyncMark* ls = pointerValue(s, ltsv::letter_start);
    for (SyncMark* p = ls; p && markPasses(p, kPhone);) {
        if (markPasses(p, kMorph)) return;  // a morph boundary: both phones stay
        TokenNode* next = tokenAfter(p, kPhone);
        TokenNode* prev = tokenBefore(p, kPhone);
        if (next && prev) {
            if (!sameToken(next, prev)) return;
            TypedValue a = pointerValueOf(before(prev)), b = pointerValueOf(p);
            rtSetWindow(s, &a, &b);
            if (rtDeleteInWindow(s, kPhone, 0) == 0) removeStream(s, kPhone, p);
            return;
        }
        if (next || prev) return;
        void* node = markForward(p, kPhone);
        if (!node || !nodeIsMark(node)) return;
        p = asMark(node);
    }
}

void convertLetter(RuleState* s, TokenNode* t)
{
    const char c = letterOf(t);
    static const std::int32_t vow = valueCode("inp", "letter_type", "vowel");
    if (fieldOf(kInp, t, field::inp::letter_type) == vow) {
        if (const char* v = c ? std::strchr("aeiou", c) : nullptr) kVowels[v - "aeiou"](s);
        return;
    }
    for (const Consonant& k : kConsonants) {
        if (k.letter != c) continue;
        if (k.rule) {
            k.rule(s);
        } else {
            writePhoneNames(s, pointerValue(s, ltsv::letter_start), pointerValue(s, ltsv::letter_end), k.phone);
        }
        break;
    }
    mergeRepeatedPhone(s);
}

// The letter walk over one morph.
void convertMorph(RuleState* s, SyncMark* ms, SyncMark* me)
{
    std::vector<TokenNode*> letters;
    for (SyncMark* m = ms; m && m != me && markPasses(m, kInp);) {
        void* node = markForward(m, kInp);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        letters.push_back(asToken(node));
        m = after(asToken(node));
    }
    // The morph's end is a phone mark before its letters are converted, not only after: the letter rules'
    // walks along the phone stream stop at it instead of running on to the phones of the next word.
    if (!markPasses(me, kPhone)) addStream(s, kPhone, me);
    std::size_t k = 0;
    SyncMark* ls = ms;
    while (k < letters.size()) {
        SyncMark* le = k + 1 == letters.size() ? me : after(letters[k]);
        pointerValue(s, ltsv::letter_start) = ls;
        pointerValue(s, ltsv::letter_end) = le;
        convertLetter(s, letters[k]);
        // A rule that pronounced further letters moved letter_end past them.
        SyncMark* moved = pointerValue(s, ltsv::letter_end);
        std::size_t next = k + 1;
        for (std::size_t j = k; j < letters.size(); ++j) {
            SyncMark* a = j + 1 == letters.size() ? me : after(letters[j]);
            if (a == moved || samePoint(a, moved, kInp) || samePoint(moved, a, kInp)) {
                next = j + 1;
                break;
            }
        }
        if (next >= letters.size()) break;
        ls = after(letters[next - 1]);
        k = next;
    }
    // The morph's phones end at a phone mark.
    if (!markPasses(me, kPhone)) addStream(s, kPhone, me);
}

}  // namespace

int letter_to_sound(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        static const std::uint8_t kMorphStream[1] = {kMorph};
        rtSetStreamSet(s, 1, kMorphStream);
        TypedValue ws = pointerValueOf(markOf(start)), we = pointerValueOf(markOf(end));
        declareLocal(s, &ws);
        declareLocal(s, &we);
        SyncMark* limit = overMarks(ws.value.pointer ? we.value.pointer : nullptr, kMorph);
        SyncMark* ms = overMarks(ws.value.pointer, kMorph);
        while (ms && limit && ms != limit) {
            TokenNode* morph = tokenAfter(ms, kMorph);
            if (!morph) break;
            SyncMark* me = after(morph);
            if (morphField(morph, 0) == kMorphRoot && morphField(morph, kPhonesAssigned) == kAssignedNo) {
                pointerValue(s, ltsv::morph_start) = ms;
                pointerValue(s, ltsv::morph_end) = me;
                TypedValue a = pointerValueOf(ms), b = pointerValueOf(me);
                lexicon_letter_match(s, &a, &b);
                lts_morph_ending_rewrite(s, &ws, &we);
                // The rewrite may have let the keyed tables find the morph.
                morph = tokenAfter(pointerValue(s, ltsv::morph_start), kMorph);
                me = morph ? after(morph) : me;
                pointerValue(s, ltsv::morph_end) = me;
                if (morph && morphField(morph, kPhonesAssigned) != kAssignedDict) {
                    if (getShortVar(s, ltss::root_count) > 1) setShortVar(s, ltss::word_orthography, 0);
                    convertMorph(s, pointerValue(s, ltsv::morph_start), me);
                }
            }
            if (me == we.value.pointer || samePoint(me, we.value.pointer, kMorph)) break;
            ms = overMarks(me, kMorph);
        }
        lts_phone_mark_cleanup(s, &ws, &we);
        pointerValue(s, ltsv::letter_start) = pointerValue(s, ppv::null_pointer);
        pointerValue(s, ltsv::letter_end) = pointerValue(s, ppv::null_pointer);
        return int{kRuleSuccess};
    });
}

int lts_phone_mark_cleanup(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* limit = markOf(end);
        SyncMark* ls = markOf(start);
        int steps = 0;
        while (ls && ls != limit && markPasses(ls, kPhone) && ++steps < 100000) {
            void* node = markForward(ls, kPhone);
            if (!node) break;
            if (!nodeIsMark(node)) {
                ls = after(asToken(node));
                continue;
            }
            SyncMark* le = asMark(node);
            // A suffix without phones before one final morph keeps its marks.
            if (TokenNode* m = markPasses(ls, kMorph) ? tokenAfter(ls, kMorph) : nullptr) {
                TokenNode* last = nextToken(after(m), kMorph);
                if (morphField(m, 0) == kMorphSuffix && samePoint(after(m), le, kMorph) && last &&
                    samePoint(after(last), limit, kMorph)) {
                    ls = le;
                    continue;
                }
            }
            if (markPasses(le, kMorph)) {
                removeStream(s, kPhone, ls);
                ls = le;
            } else {
                if (le == limit) break;
                removeStream(s, kPhone, le);
            }
        }
        return int{kRuleSuccess};
    });
}
