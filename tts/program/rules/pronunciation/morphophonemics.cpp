// Morphophonemic and syllable-boundary rules of English words: suffix phones voiced or extended after their
// neighbours (-s, -ed), a final y before endings and the Mc/Mac prefix; syllable boundaries cut before each
// vowel by permitted onsets, with the vowels counted; and the vowel groups of letters that have no phones.
#include "pronunciation_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::runtime;

namespace {

constexpr std::int32_t kClassVowel = 1;  // phone.class vow
constexpr std::int32_t kClassConsonant = 2;
constexpr std::int32_t kVoiced = 0;  // phone.voicing voic
constexpr std::int32_t kMannerStop = 1;  // phone.manner_of_artic stop, fric, liq
constexpr std::int32_t kMannerFricative = 2;
constexpr std::int32_t kMannerLiquid = 4;
constexpr std::int32_t kOnsetGlide = 27;  // the phone name the onset rules allow after a stop or fricative
constexpr std::int32_t kLetterVowel = 1;  // inp.letter_type
constexpr std::int32_t kLetterConsonant = 2;
constexpr int kPrefixMorph = 452;  // pool entry: one prefix morph

bool isM(TokenNode* t, int k) { return isLiteral(t, kPhone, lit::m(k)); }
template<typename... K> bool isAnyM(TokenNode* t, K... k) { return (isM(t, k) || ...); }
bool isI(TokenNode* t, int k) { return isLiteral(t, kInp, lit::i(k)); }
std::int32_t phoneField(TokenNode* t, std::uint32_t f) { return t ? fieldOf(kPhone, t, f) : -1; }
bool isConsonant(TokenNode* t) { return phoneField(t, field::phone::class_) == kClassConsonant; }

// The morph's phones from p to q are exactly the one-phone literal m(k); *end is where that phone ends. A
// morph without phones after it (the apostrophe of "boys'") leaves q off the phone stream: the phone then
// ends where that next morph ends.
bool morphIsPhone(SyncMark* p, SyncMark* q, int k, SyncMark** end = nullptr)
{
    SyncMark* e = nullptr;
    if (!literalAfter(p, kPhone, lit::m(k), &e)) return false;
    if (end) *end = e;
    if (samePoint(e, q, kPhone)) return true;
    TokenNode* next = markPasses(q, kPhone) ? nullptr : tokenAfter(q, kMorph);
    return next && samePoint(e, after(next), kPhone);
}

bool morph_voicing_rule_1(RuleState* s, SyncMark*& p, SyncMark* q)
{
    SyncMark* e = nullptr;
    if (!morphIsPhone(p, q, 1, &e)) return false;
    TokenNode* previousMorph = prevToken(p, kMorph);
    TokenNode* previousPhone = prevToken(p, kPhone);
    if (previousMorph && fieldOf(kMorph, previousMorph, 1) == valueCode("morph", "type", "s")) {
        TypedValue a = pointerValueOf(p), b = pointerValueOf(q);
        declareLocal(s, &a);
        declareLocal(s, &b);
        delete_morph_span(s, &a, &b);
        delete_phone_span(s, &a, &b);
        p = q;
    } else if (isAnyM(previousPhone, 1, 4, 3, 5, 6, 7)) {
        writeLiteral(s, kPhone, p, e, lit::m(2));
    } else if (phoneField(previousPhone, field::phone::voicing) == kVoiced) {
        writeLiteral(s, kPhone, p, e, lit::m(3));
    }
    return true;
}

bool morph_voicing_rule_2(RuleState* s, SyncMark* p, SyncMark* q)
{
    if (!morphIsPhone(p, q, 8)) return false;
    TokenNode* previousPhone = prevToken(p, kPhone);
    if (isAnyM(previousPhone, 9, 8))
        writeLiteral(s, kPhone, p, q, lit::m(10));
    else if (previousPhone && phoneField(previousPhone, field::phone::voicing) != kVoiced)
        writeLiteral(s, kPhone, p, q, lit::m(9));
    return true;
}

bool morph_voicing_rule_3(RuleState* s, SyncMark* q)
{
    if (!isI(prevToken(q, kInp), 12)) return false;
    TokenNode* y = prevToken(q, kPhone);
    if (!isM(y, 11)) return true;
    for (int k : {lit::ending_2, lit::ending_3, lit::ending_4}) {
        SyncMark* e = nullptr;
        if (!literalAfter(q, kInp, k, &e) || !boundaryAt(e, kInp, kMorph)) continue;
        const bool after = isAnyM(prevToken(before(y), kPhone), 14, 15, 16, 17, 18);
        writeLiteral(s, kPhone, before(y), tokenNextMark(y), lit::m(after ? 13 : 12));
        break;
    }
    return true;
}

void morph_voicing_rule_4(RuleState* s, SyncMark* q)
{
    // "Mc" or "Mac" at the word's start before a k or g phone: the doubled stop goes.
    Walk w{q, kInp, false};
    TokenNode* t = w.step();
    if (!isI(t, 7)) return;
    t = w.step();
    if (isI(t, 1)) t = w.step();
    if (!isI(t, 25) || !boundaryAt(before(t), kInp, kWord)) return;
    if (!isAnyM(nextToken(q, kPhone), 19, 20)) return;
    TokenNode* last = prevToken(q, kPhone);
    if (!last) return;
    TypedValue a = pointerValueOf(before(last)), b = pointerValueOf(after(last));
    declareLocal(s, &a);
    declareLocal(s, &b);
    delete_phone_span(s, &a, &b);
}

// Whether the onset read forward from c[0] (n phones) is allowed to begin a syllable.
bool onsetForbidden(TokenNode* const* c, int n)
{
    auto at = [&](int k, int m) { return k < n && isM(c[k], m); };
    auto pairAt = [&](int k, int m) {
        const LiteralEntry& e = kLiteralPool[lit::m(m)];
        return k + 1 < n && e.filled && e.length == 2 && nameOf(kPhone, c[k]) == e.data[0] &&
            nameOf(kPhone, c[k + 1]) == e.data[1];
    };
    return (at(0, 1) && pairAt(1, 22)) || pairAt(0, 22) || (at(0, 1) && at(1, 14) && at(2, 23)) ||
        (at(0, 1) && at(1, 9) && at(2, 23)) || pairAt(0, 24) || (at(0, 25) && at(1, 26)) || (at(0, 8) && at(1, 26));
}

bool voicelessStop(TokenNode* t)
{
    return phoneField(t, field::phone::manner_of_artic) == kMannerStop &&
        phoneField(t, field::phone::voicing) != kVoiced;
}
bool liquidOrGlide(TokenNode* t)
{
    return phoneField(t, field::phone::manner_of_artic) == kMannerLiquid || (t && nameOf(kPhone, t) == kOnsetGlide);
}

// T := where the syllable of the vowel after p begins.
SyncMark* syllable_onset_start(RuleState*, SyncMark* p, SyncMark* morphStart, SyncMark* wordStart)
{
    SyncMark* t = p;
    // Consonants directly before the vowel, nearest first, and whether only consonants lie back to the
    // morph's start.
    TokenNode* back[4];
    int n = 0;
    bool morphInitial = false;
    for (SyncMark* m = p;;) {
        if (samePoint(morphStart, m, kPhone) || m == morphStart) {
            morphInitial = true;
            break;
        }
        TokenNode* c = prevToken(m, kPhone);
        if (!isConsonant(c)) break;
        if (n < 4) back[n++] = c;
        m = before(c);
    }
    if (morphInitial) return morphStart;
    // A prefix morph after which only consonants come up to the vowel.
    for (SyncMark* m = overMarks(wordStart, kMorph); m && m != p;) {
        TokenNode* morph = tokenAfter(m, kMorph);
        if (!morph) break;
        SyncMark* e = after(morph);
        if (nameOf(kMorph, morph) == valueCode("morph", "name", "prefix")) {
            bool onlyConsonants = true;
            for (SyncMark* x = e; !samePoint(x, p, kPhone) && x != p;) {
                TokenNode* c = nextToken(x, kPhone);
                if (!isConsonant(c)) {
                    onlyConsonants = false;
                    break;
                }
                x = after(c);
            }
            if (onlyConsonants) return e;
        }
        m = overMarks(e, kMorph);
    }
    if (n == 0) return t;
    TokenNode* c[4];
    auto tryOnset = [&](int len) {
        if (len > n) return false;
        for (int k = 0; k < len; ++k) c[k] = back[len - 1 - k];
        return true;
    };
    auto fricative = [](TokenNode* x) {
        return phoneField(x, field::phone::manner_of_artic) == kMannerFricative &&
            phoneField(x, field::phone::voicing) != kVoiced;
    };
    for (int form = 1; form <= 5; ++form) {
        for (int len = 3; len >= 1; --len) {
            if (!tryOnset(len)) continue;
            bool ok = false;
            switch (form) {
            case 1:
                ok = (len == 3 && isM(c[0], 1) && voicelessStop(c[1]) && liquidOrGlide(c[2])) ||
                    (len == 2 && isM(c[0], 1) && voicelessStop(c[1]));
                break;
            case 2: ok = len == 2 && fricative(c[0]) && liquidOrGlide(c[1]); break;
            case 3:
                ok = len == 2 && phoneField(c[0], field::phone::manner_of_artic) == kMannerStop && liquidOrGlide(c[1]);
                break;
            case 4:
                ok = len == 2 && phoneField(c[0], field::phone::manner_of_artic) != kMannerLiquid && isM(c[1], 21);
                break;
            default: ok = len == 1; break;
            }
            if (ok && !onsetForbidden(c, len)) return before(c[0]);
        }
    }
    return t;
}

// True when m passes the syllable stream or can be linked into it: it lies between two of the stream's marks,
// not inside one of its tokens.
bool canTakeSyllables(RuleState* s, SyncMark* m)
{
    if (!m || markPasses(m, kSyllable)) return m != nullptr;
    auto* before = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, m, kSyllable));
    void* next = before ? markForward(before, kSyllable) : nullptr;
    return next && nodeIsMark(next);
}

void syllable_marks_from_vowels(RuleState* s, SyncMark* a, SyncMark* b)
{
    SyncMark* limit = overMarks(b, kPhone);
    SyncMark* first = nullptr;
    for (SyncMark* p = overMarks(a, kPhone); p && p != limit;) {
        TokenNode* phone = tokenAfter(p, kPhone);
        if (!phone) break;
        if (fieldOf(kPhone, phone, field::phone::class_) == kClassVowel) {
            SyncMark* t =
                syllable_onset_start(s, p, pointerValue(s, ppv::morph_start), pointerValue(s, ppv::word_start));
            addStream(s, kSyllable, t);
            if (!first) first = t;
            setShortVar(s, psv::vowel_count, static_cast<std::int16_t>(getShortVar(s, psv::vowel_count) + 1));
        }
        p = overMarks(after(phone), kPhone);
    }
    // The end takes the syllable stream unless a syllable token of the text after it already covers it.
    if (canTakeSyllables(s, b)) addStream(s, kSyllable, b);
    if (!first) return;
    // Every span between two syllable boundaries with no syllable token gets one.
    const std::int16_t name = getShortVar(s, psv::vowel_count) == 1 ? 1 : 0;
    for (SyncMark* m = first; m && m != b;) {
        void* node = markForward(m, kSyllable);
        if (!node) break;
        if (nodeIsMark(node)) {
            putSyllable(s, m, asMark(node), name, 0);
            node = markForward(m, kSyllable);
        }
        if (!node || nodeIsMark(node)) break;
        m = after(asToken(node));
    }
}

// A word whose phones hold no vowel ("hmm", "shh", the 's of "it's") is one syllable over its phones, so
// that the duration rules, which time syllable by syllable, give its phones their time: without one they
// had none, and such a word alone made no sound. A word that carries stress of its own is stressed, a
// clitic is not.
void vowellessWordSyllable(RuleState* s, SyncMark* a, SyncMark* b)
{
    if (getShortVar(s, psv::vowel_count) != 0) return;
    SyncMark* first = overMarks(a, kPhone);
    if (!first || first == overMarks(b, kPhone) || !tokenAfter(first, kPhone)) return;
    for (SyncMark* m = first; m && m != overMarks(b, kPhone);) {
        if (markPasses(m, kSyllable) && m != first) return;  // a syllable is there already
        TokenNode* phone = tokenAfter(m, kPhone);
        if (!phone) break;
        m = overMarks(after(phone), kPhone);
    }
    if (!canTakeSyllables(s, first) || !canTakeSyllables(s, b)) return;
    TokenNode* word = tokenAfter(overMarks(a, kWord), kWord);
    const std::int16_t name = word && fieldOf(kWord, word, field::word::stress_level) > 0 ? 1 : 0;
    addStream(s, kSyllable, first);
    addStream(s, kSyllable, b);
    putSyllable(s, first, b, name, 0);
}

}  // namespace

int morphophonemic_voicing(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* limit = overMarks(markOf(end), kMorph);
        for (SyncMark* p = overMarks(markOf(start), kMorph); p && p != limit;) {
            TokenNode* morph = tokenAfter(p, kMorph);
            if (!morph) break;
            SyncMark* q = after(morph);
            if (!morph_voicing_rule_1(s, p, q) && !morph_voicing_rule_2(s, p, q) && !morph_voicing_rule_3(s, q))
                morph_voicing_rule_4(s, q);
            if (samePoint(q, markOf(end), kMorph)) break;
            p = overMarks(q, kMorph);
        }
        return int{kRuleSuccess};
    });
}

int morphophonemic_boundary(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        static const std::uint8_t kWordStream[1] = {kWord};
        rtSetStreamSet(s, 1, kWordStream);
        setShortVar(s, psv::vowel_count, 0);
        SyncMark* limit = overMarks(markOf(end), kMorph);
        if (getShortVar(s, psv::prefix_count) != 0) {
            for (SyncMark* p = overMarks(markOf(start), kMorph); p && p != limit;) {
                TokenNode* morph = tokenAfter(p, kMorph);
                if (!morph) break;
                if (isLiteral(morph, kMorph, kPrefixMorph)) {
                    pointerValue(s, ppv::morph_start) = p;
                    syllable_marks_from_vowels(s, p, after(morph));
                }
                p = overMarks(after(morph), kMorph);
            }
        }
        const std::int32_t root = valueCode("morph", "name", "root");
        const std::int32_t suffix = valueCode("morph", "name", "suffix");
        for (SyncMark* m = overMarks(markOf(start), kMorph); m && m != limit;) {
            TokenNode* morph = tokenAfter(m, kMorph);
            if (!morph) break;
            SyncMark* r = after(morph);
            if (nameOf(kMorph, morph) == root) {
                pointerValue(s, ppv::morph_start) = m;
                for (TokenNode* t = tokenAfter(overMarks(r, kMorph), kMorph);
                     t && overMarks(r, kMorph) != limit && nameOf(kMorph, t) == suffix;
                     t = tokenAfter(overMarks(r, kMorph), kMorph))
                    r = after(t);
                syllable_marks_from_vowels(s, m, r);
            }
            m = overMarks(r, kMorph);
        }
        vowellessWordSyllable(s, markOf(start), markOf(end));
        return int{kRuleSuccess};
    });
}

int english_letter_patterns(RuleState* state, RulePtr count, RulePtr start, RulePtr end)
{
    std::int16_t n = count ? count->half : 0;
    const int r = runRule(state, [&](RuleState*) {
        SyncMark* wordEnd = markOf(end);
        SyncMark* limit = overMarks(wordEnd, kInp);
        auto atEnd = [&](SyncMark* m) { return samePoint(m, wordEnd, kInp) || boundaryAt(m, kInp, kWord); };
        auto letterAt = [&](SyncMark* m) { return atEnd(m) ? nullptr : nextToken(m, kInp); };
        auto vowelBefore = [&](TokenNode* t) {
            for (SyncMark* m = before(t); !boundaryAt(m, kInp, kWord);) {
                TokenNode* b = prevToken(m, kInp);
                if (!b) break;
                if (fieldOf(kInp, b, field::inp::letter_type) == kLetterVowel) return true;
                m = before(b);
            }
            return false;
        };
        for (SyncMark* p = overMarks(markOf(start), kInp); p && p != limit;) {
            TokenNode* t = tokenAfter(p, kInp);
            if (!t) break;
            SyncMark* q = after(t);
            const std::int32_t type = fieldOf(kInp, t, field::inp::letter_type);
            bool counted = true;
            TokenNode* next = letterAt(q);
            auto take = [&](std::initializer_list<int> letters) {
                for (int k : letters)
                    if (isI(next, k)) {
                        q = after(next);
                        return;
                    }
            };
            if (type == kLetterConsonant) {
                counted = false;
            } else if (isI(t, 2)) {
                TokenNode* b = prevToken(before(t), kInp);
                const bool endsHere = atEnd(q);
                if (isI(b, 27) &&
                    fieldOf(kInp, prevToken(before(b), kInp), field::inp::letter_type) == kLetterConsonant &&
                    endsHere) {
                } else if (endsHere && vowelBefore(t)) {
                    break;
                } else if (isI(next, 10) && atEnd(after(next)) && vowelBefore(t)) {
                    const bool sibilant =
                        isI(b, 7) || (isI(b, 8) && isI(prevToken(before(b), kInp), 7)) || isI(b, 10) || isI(b, 13);
                    if (!sibilant) break;
                } else if (isI(next, 19) && atEnd(after(next)) && vowelBefore(t)) {
                    if (!(isI(b, 18) || isI(b, 19))) break;
                } else {
                    take({2, 1, 4});
                }
            } else if (isI(t, 3)) {
                take({2});
            } else if (isI(t, 1)) {
                take({5, 1, 2});
            } else if (isI(t, 4)) {
                take({4, 5, 2, 1});
            } else if (type != kLetterVowel) {
                // Neither vowel nor consonant (y or w): a syllable only at the word's end.
                if (atEnd(q)) {
                } else if (isI(next, 2) && atEnd(after(next))) {
                    q = after(next);
                } else {
                    counted = false;
                }
            }
            if (counted) ++n;
            if (atEnd(q)) break;
            p = overMarks(q, kInp);
        }
        return int{kRuleSuccess};
    });
    if (r == kRuleSuccess && count) count->half = n;
    return r;
}
