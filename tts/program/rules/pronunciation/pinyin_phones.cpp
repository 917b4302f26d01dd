// Pinyin to phones: each romanised letter of a Mandarin word dispatched to its rule, which writes the phone
// literal its neighbours call for and may take following letters with it; tone digits get no phones; and the
// voicing of unaspirated stops between sonorants.
#include "pronunciation_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::runtime;

namespace {

constexpr std::int32_t kLetterVowel = 1;  // inp.letter_type vowel
constexpr std::int32_t kLetterConsonant = 2;
constexpr std::int32_t kCharDigit = 2;  // inp.character_type digit
constexpr std::int32_t kClassVowel = 1;  // phone.class vow
constexpr std::int32_t kClassConsonant = 2;
constexpr std::int32_t kVoiced = 0;  // phone.voicing voic
constexpr std::int32_t kSonorant = 0;  // phone.sonority son
constexpr std::int32_t kMannerStop = 1;  // phone.manner_of_artic stop
constexpr std::int32_t kAspirated = 1;  // phone.transition asp

// k indexes the input literals, which are numbered separately from the phone literals of lit::p:
// input literal 3 is the letter i, while phone 3 is something unrelated.
bool isI(TokenNode* t, int k) { return isLiteral(t, kInp, lit::i(k)); }
bool isDigit(TokenNode* t) { return t && fieldOf(kInp, t, field::inp::character_type) == kCharDigit; }
bool isVowelLetter(TokenNode* t) { return t && fieldOf(kInp, t, field::inp::letter_type) == kLetterVowel; }
bool isConsonantLetter(TokenNode* t) { return t && fieldOf(kInp, t, field::inp::letter_type) == kLetterConsonant; }
// A syllable boundary at m counts whichever side the caller is looking from, so the rules also use
// this on the mark before a letter to ask whether that letter begins its syllable.
bool syllableEnd(SyncMark* m) { return boundaryAt(m, kInp, kSyllable); }

// The context of one letter rule: P before the letter, Q after it (moved when the rule takes letters), and
// whether its patterns stay inside the syllable after their first step.
struct Letter {
    RuleState* s;
    SyncMark* p;
    // In and out: a rule that takes following letters must move q past them, because
    // pinyin_to_phones resumes at q. A letter left outside q is dispatched to its own rule next.
    SyncMark* q;
    // Set for input literals 1 to 6, the vowel letters. The consonant rules run unconfined and
    // pass `held` where they need the syllable limit.
    bool confined;

    // The letters after m are input literal k: the mark after them (none when they are not). `held`: the first
    // step may not cross a syllable boundary either.
    SyncMark* next(SyncMark* m, int k, bool held = false) const
    {
        SyncMark* e = nullptr;
        // -1 means no confining stream. The result is the mark after the match, so callers use it
        // both as the test and as the new q.
        const int confine = confined || held ? int{kSyllable} : -1;
        return literalAfter(m, kInp, lit::i(k), &e, confine, held) ? e : nullptr;
    }
    TokenNode* letterAfter(SyncMark* m, bool held = false) const
    {
        Walk w{m, kInp, true, confined || held ? int{kSyllable} : -1, held};
        return w.step();
    }
    TokenNode* letterBefore() const { return prevToken(p, kInp); }
    bool before(int k) const { return isI(letterBefore(), k); }
    // The two letters before P are literal k (read nearest first).
    bool beforeTwo(SyncMark* m, int k) const { return literalBefore(m, kInp, lit::i(k)); }
    // The phone nearest before P, or none; `held`: only within P's syllable.
    TokenNode* phoneBefore(bool held = false) const
    {
        // Two boundary tests are needed because the nearest phone mark can lie to the left of P:
        // one for P itself, one for the mark actually read from.
        if (held && syllableEnd(p)) return nullptr;
        auto* pm = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, p, kPhone));
        if (!pm) return nullptr;
        if (held && boundaryAt(pm, kPhone, kSyllable)) return nullptr;
        return prevToken(pm, kPhone);
    }
    bool phoneBeforeIs(int k) const { return isLiteral(phoneBefore(), kPhone, lit::p(k)); }
    // The result matters: most rules chain the write after their pattern with &&, so a write that
    // fails falls through to the next pattern instead of ending the rule.
    bool write(int k) const { return writeLiteral(s, kPhone, p, q, lit::p(k)) == kRuleSuccess; }
    // Writes one phone over P..to but leaves q alone; a caller that covers extra letters this way
    // has to set q itself.
    bool write(int k, SyncMark* to) const { return writeLiteral(s, kPhone, p, to, lit::p(k)) == kRuleSuccess; }
};

// The syllable ends here after an erhua r: an optional digit, an optional e, r, an optional 0.
bool pinyin_ending_test(SyncMark* x)
{
    // For "hua1r" with x after the a: the digit 1 is skipped, no e follows, r matches, and the
    // syllable must end there. Without an r the answer is false, even at a syllable end.
    SyncMark* m = x;
    TokenNode* t = nextToken(m, kInp);
    if (isDigit(t)) {
        m = after(t);
        t = nextToken(m, kInp);
    }
    if (isI(t, 2)) {
        m = after(t);
        t = nextToken(m, kInp);
    }
    if (!isI(t, 26)) return false;
    m = after(t);
    t = nextToken(m, kInp);
    // A 0 after the r counts only if the syllable ends behind it; otherwise the boundary has to
    // stand directly after the r.
    if (isLiteral(t, kInp, lit::d(0)) && syllableEnd(after(t))) return true;
    return syllableEnd(m);
}

// No phone is written. The phone mark moves from p to q, so the phone that ended at p now reaches
// over this letter. Where no phone ends at p, its mark stays. The n rule uses the same step for a
// coda n that is not sounded.
void pinyin_tone_digit(RuleState* s, SyncMark* p, SyncMark* q)
{
    addStream(s, kPhone, q);
    if (markPasses(p, kPhone) && tokenBefore(p, kPhone)) removeStream(s, kPhone, p);
}

// The writes sit inside the conditions, which is why the branch for n has an empty body. "an"
// gives 34; "ang", and an n before an erhua ending, fall to the last branch and give 32. For "ao"
// and "ai" the phone covers the a only and q skips the second letter, whose gap pinyin_to_phones
// closes later.
void pinyin_letter_rule_1(Letter& c)  // i1 a
{
    if (SyncMark* e = c.next(c.q, 4, true); e && c.write(31)) {
        c.q = e;
    } else if (SyncMark* e2 = c.next(c.q, 3, true); e2 && c.write(pinyin_ending_test(e2) ? 32 : 33)) {
        c.q = e2;
    } else if (SyncMark* n = c.next(c.q, 9); n && !c.next(n, 21) && !pinyin_ending_test(n) && c.write(34)) {
    } else {
        c.write(32);
    }
}

void pinyin_letter_rule_2(Letter& c)  // i2 e
{
    // Row 1: an erhua "er" right after a tone digit joins the syllable before it as the r phone.
    if (isDigit(c.letterBefore())) {
        if (SyncMark* r = c.next(c.q, 26)) {
            SyncMark* end = r;
            if (TokenNode* zero = c.letterAfter(r); isLiteral(zero, kInp, lit::d(0))) end = after(zero);
            // If the syllable does not end after the 0, fall back to the r; if it does not end
            // there either, this is no erhua and the rules below apply.
            if (!syllableEnd(end)) end = syllableEnd(r) ? r : nullptr;
            if (end && c.write(11, end)) {
                TypedValue a = pointerValueOf(c.p), b = pointerValueOf(end);
                declareLocal(c.s, &a);
                declareLocal(c.s, &b);
                // With its own syllable removed, the "er" belongs to the syllable before it, as in
                // "hua1er", where e and r together become the single phone 11.
                delete_syllable_span(c.s, &a, &b);
                c.q = end;
                return;
            }
        }
    }
    // As in "ge1r": consonant, e, digit, r. It has to come before the glide test below, which
    // would otherwise decide on the preceding phone.
    if (isConsonantLetter(c.letterBefore())) {
        TokenNode* d = c.letterAfter(c.q);
        if (isDigit(d) && c.next(after(d), 26) && pinyin_ending_test(c.q) && c.write(35)) return;
    }
    if (SyncMark* r = c.next(c.q, 26); r && isDigit(c.letterAfter(r)) && c.write(36)) return;
    if (SyncMark* n = c.next(c.q, 9)) {
        // u ends up after the n, or after the g when there is one. This branch writes the nasal as
        // well as the vowel and takes both, so the n rule does not run for these letters.
        SyncMark* u = n;
        if (SyncMark* g = c.next(n, 21)) u = g;
        if (c.beforeTwo(u, 29)) {
            // These tests read phones already written for the letters to the left, so they depend
            // on the word being walked from left to right.
            const bool labial = c.phoneBeforeIs(1) || c.phoneBeforeIs(2) || c.phoneBeforeIs(10) || c.phoneBeforeIs(7) ||
                c.phoneBeforeIs(20);
            c.write(labial ? 29 : 36);
        }
        const bool nBefore = isI(prevToken(u, kInp), 9);
        if (nBefore) c.write(36);
        // In "men" the e gets 36 and the n its own phone 17. Before an erhua ending the 17 is left
        // out, which leaves the n without a phone.
        if (nBefore && !pinyin_ending_test(u)) writeLiteral(c.s, kPhone, c.q, u, lit::p(17));
        if (c.next(c.q, 31)) writeLiteral(c.s, kPhone, c.q, u, lit::p(16));
        c.q = u;
        return;
    }
    // Phones 21 and 22 are what the u, v, i and y rules write for a glide, so the e of "nue" gets
    // 37 once its u has become 21.
    if ((c.phoneBeforeIs(22) || c.phoneBeforeIs(21)) && c.write(37)) return;
    if (c.before(3) && c.write(37)) return;
    if (SyncMark* e = c.next(c.q, 3, true); e && c.write(pinyin_ending_test(e) ? 36 : 38)) {
        c.q = e;
        return;
    }
    c.write(35);
}

void pinyin_letter_rule_3(Letter& c)  // i3 i
{
    TokenNode* b = c.letterBefore();
    // After z, c or s the i is 39, as in "si"; after the literals 32 to 34 or r it is 40, as in
    // "ri". An erhua ending turns each of these into 36.
    if ((c.before(13) || c.before(7) || c.before(10)) && c.write(pinyin_ending_test(c.q) ? 36 : 39)) return;
    for (int k : {32, 33, 34})
        if (c.beforeTwo(c.p, k) && c.write(pinyin_ending_test(c.q) ? 36 : 40)) return;
    if (c.before(26) && c.write(pinyin_ending_test(c.q) ? 36 : 40)) return;
    // True only when a single consonant letter opens the syllable: the boundary must stand
    // directly before it. The consonant test comes first because it rejects a null b before
    // before(b) is taken.
    const bool onset = isConsonantLetter(b) && syllableEnd(before(b));
    if (SyncMark* u = c.next(c.q, 5); onset && u && c.write(41, u)) {
        c.q = u;
        return;
    }
    // The i of "gui": u before it and a consonant letter before that. before(5) has already
    // established that b exists.
    if (c.before(5) && isConsonantLetter(prevToken(before(b), kInp)) && c.write(pinyin_ending_test(c.q) ? 36 : 38))
        return;
    if (onset && !syllableEnd(c.q) && isVowelLetter(c.letterAfter(c.q)) && c.write(22)) return;
    if (SyncMark* n = c.next(c.q, 9)) {
        SyncMark* u = n;
        if (SyncMark* g = c.next(n, 21)) u = g;
        // Both cases write 42 and differ in the nasal. Before an erhua ending, ng is written here
        // as 16 and taken; otherwise the nasal is left to the n rule, which gives a plain n before
        // such an ending no phone.
        if (pinyin_ending_test(u)) {
            if (c.write(42)) {
                if (c.next(c.q, 31)) {
                    writeLiteral(c.s, kPhone, c.q, u, lit::p(16));
                    c.q = u;
                }
                return;
            }
        } else if (c.write(42)) {
            return;
        }
    }
    c.write(43);
}

void pinyin_letter_rule_4(Letter& c)  // i4 o
{
    // "ou" is one phone over both letters. Before literal 31 only the o is written, and the nasal
    // keeps its own rule.
    if (SyncMark* u = c.next(c.q, 5); u && c.write(28, u)) {
        c.q = u;
    } else if (c.next(c.q, 31, true) && c.write(29)) {
    } else {
        c.write(30);
    }
}

void pinyin_letter_rule_5(Letter& c)  // i5 u
{
    if (c.before(27) || c.before(9)) {
        // One or two u's before an e become a single 21: in "nue" and "nuue" alike q stops before
        // the e, whose rule then finds the 21.
        SyncMark* e = c.q;
        if (SyncMark* u = c.next(e, 5)) e = u;
        if (SyncMark* x = c.next(e, 2); x && c.write(21, e)) {
            c.q = e;
            return;
        }
        if ((c.next(c.q, 4) || c.next(c.q, 1)) && c.write(20)) return;
    }
    if (c.before(24) || c.before(14) || c.before(15) || c.before(12) || c.before(27) || c.before(9)) {
        // Collects an optional second u and an optional n. If an erhua ending follows, one phone
        // 27 covers them all, so in "yunr" the n is not sounded.
        SyncMark* e = c.q;
        if (SyncMark* u = c.next(e, 5, true)) e = u;
        if (SyncMark* n = c.next(e, 9, true)) e = n;
        if (pinyin_ending_test(e) && c.write(27, e)) {
            c.q = e;
            return;
        }
        if (!syllableEnd(c.q)) {
            if (SyncMark* u = c.next(c.q, 5); u && c.write(27, u)) {
                c.q = u;
                return;
            }
        }
        if (isVowelLetter(c.letterAfter(c.q)) && c.write(21)) return;
        TokenNode* b = c.letterBefore();
        // After a syllable-initial n or literal 27 a plain u stays a back vowel: "nu" gives 45, or
        // 44 when an n follows. After the other letters of this group it is 27, as in "yu4".
        if ((c.before(27) || c.before(9)) && syllableEnd(before(b))) {
            if (c.write(c.next(c.q, 9) ? 44 : 45)) return;
        }
        c.write(27);
        return;
    }
    if (!syllableEnd(c.p) && c.before(11)) {
        if (SyncMark* o = c.next(c.q, 4); o && c.write(30, o)) {
            c.q = o;
            return;
        }
    }
    TokenNode* pb = c.phoneBefore();
    if (pb && fieldOf(kPhone, pb, field::phone::class_) == kClassConsonant && c.next(c.q, 9) && c.write(44)) return;
    if (isVowelLetter(c.letterAfter(c.q, true)) && c.write(20)) return;
    TokenNode* ps = c.phoneBefore(true);
    // ps is null when no phone precedes inside the syllable, and the u is then the syllable's own
    // vowel, 45.
    if (ps && fieldOf(kPhone, ps, field::phone::class_) == kClassVowel && c.write(20)) return;
    c.write(45);
}

void pinyin_letter_rule_6(Letter& c)  // i6 v (u umlaut)
{
    // The same pair the u rule uses after n: "nve" gives the glide 21, while a v with no vowel
    // after it in its syllable gives 27.
    if (isVowelLetter(c.letterAfter(c.q, true)) && c.write(21)) return;
    c.write(27);
}

void pinyin_letter_rule_7(Letter& c)  // i7 c: ch or c
{
    // `held` keeps a c that ends one syllable from joining an h that begins the next.
    if (SyncMark* h = c.next(c.q, 8, true); h && c.write(13, h)) {
        c.q = h;
        return;
    }
    c.write(14);
}

void pinyin_letter_rule_9(Letter& c)  // i9 n: ng, a coda n before an erhua ending, or n
{
    if (SyncMark* g = c.next(c.q, 21, true)) {
        SyncMark* m = g;
        // "ng" is one phone only as a coda: after an optional tone digit the syllable must end or
        // an r must follow. In "ang1" the digit is stepped over and 16 covers n and g, while the
        // digit is left for the main loop.
        if (TokenNode* d = c.letterAfter(m); isDigit(d)) m = after(d);
        if ((syllableEnd(m) || c.next(m, 26)) && c.write(16, g)) {
            c.q = g;
            return;
        }
    }
    // The boundary test spares an n that opens its syllable. A coda n, as in "wan2r", gets no
    // phone, and the vowel's phone is stretched over it.
    if (!syllableEnd(c.p) && pinyin_ending_test(c.q)) {
        pinyin_tone_digit(c.s, c.p, c.q);
        return;
    }
    c.write(17);
}

void ruleTwoLetter(Letter& c, int single, int pair)  // s/sh and z/zh
{
    if (SyncMark* h = c.next(c.q, 8); h && c.write(pair, h)) {
        c.q = h;
        return;
    }
    c.write(single);
}

void pinyin_letter_rule_12(Letter& c)  // i12 y
{
    // In "yu4" only the y is written, as 21, so that the u still gets its own vowel 27. In "yuan"
    // the two letters share one 21, because the a after them is the vowel.
    if (SyncMark* u = c.next(c.q, 5)) {
        TokenNode* d = c.letterAfter(u);
        if (isDigit(d) && syllableEnd(after(d)) && c.write(21)) return;
    }
    if (c.next(c.q, 30) && c.write(21)) return;
    if (SyncMark* u = c.next(c.q, 5); u && c.write(21, u)) {
        c.q = u;
        return;
    }
    c.write(22);
}

void letterRule(Letter& c, int k)
{
    switch (k) {
    case 1: pinyin_letter_rule_1(c); break;
    case 2: pinyin_letter_rule_2(c); break;
    case 3: pinyin_letter_rule_3(c); break;
    case 4: pinyin_letter_rule_4(c); break;
    case 5: pinyin_letter_rule_5(c); break;
    case 6: pinyin_letter_rule_6(c); break;
    case 7: pinyin_letter_rule_7(c); break;
    case 8: c.write(15); break;  // pinyin_letter_rule_8
    case 9: pinyin_letter_rule_9(c); break;
    case 10: ruleTwoLetter(c, 19, 18); break;  // pinyin_letter_rule_10
    case 11: c.write(20); break;  // pinyin_letter_rule_11
    case 12: pinyin_letter_rule_12(c); break;
    case 13: ruleTwoLetter(c, 24, 23); break;  // pinyin_letter_rule_13
    case 14: c.write(25); break;  // pinyin_letter_rule_14
    case 15: c.write(26); break;  // pinyin_letter_rule_15
    default: break;
    }
}

}  // namespace

int pinyin_to_phones(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* wordEnd = markOf(end);
        SyncMark* r = overMarks(wordEnd, kInp);
        // Both ends pass through overMarks, so that the loop can compare plain pointers.
        SyncMark* p = overMarks(markOf(start), kInp);
        while (p && p != r) {
            TokenNode* letter = tokenAfter(p, kInp);
            if (!letter) break;
            Letter c{s, p, after(letter), false};
            if (isDigit(letter)) {
                pinyin_tone_digit(s, c.p, c.q);
            } else {
                // Finds the first of the 27 literals that matches. 1 to 15 have rules; 16 to 27
                // map straight to phones 1 to 12, so r, literal 26, gives 11. A letter that
                // matches none leaves k at 28 and writes nothing.
                int k = 1;
                while (k <= 27 && !isI(letter, k)) ++k;
                if (k <= 15) {
                    c.confined = k <= 6;
                    letterRule(c, k);
                } else if (k <= 27) {
                    c.write(k - 15);
                }
            }
            // An empty phone span before P is closed up unless a syllable begins there.
            if (markPasses(p, kPhone) && !boundaryAt(p, kInp, kSyllable)) {
                // A mark, not a phone, behind P means the letters before it were skipped, like the
                // o of "ao". Dropping P's phone mark lets the phone just written start back where
                // the gap began. This has to wait until the current letter has its phone.
                void* node = markBackward(p, kPhone);
                if (node && nodeIsMark(node) && tokenAfter(p, kPhone)) removeStream(s, kPhone, p);
            }
            // A rule may have taken letters up to the word end, so the test is made on q before
            // stepping on.
            if (samePoint(c.q, wordEnd, kInp)) break;
            p = overMarks(c.q, kInp);
        }
        return int{kRuleSuccess};
    });
}

int mandarin_phone_voicing(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* r = overMarks(markOf(end), kPhone);
        SyncMark* p = overMarks(markOf(start), kPhone);
        TokenNode* previous = nullptr;
        while (p && p != r) {
            TokenNode* phone = tokenAfter(p, kPhone);
            if (!phone) break;
            SyncMark* q = after(phone);
            // The last phone of the range has no next and the first no previous, so neither is
            // changed, whatever stands outside the range.
            TokenNode* next = samePoint(q, r, kPhone) ? nullptr : nextToken(q, kPhone);
            // An unaspirated stop between two vowels becomes voiced, an aspirated one does not.
            // Only the voicing field is set, and none of these tests reads it, so one change
            // cannot trigger another.
            if (previous && next && fieldOf(kPhone, previous, field::phone::sonority) == kSonorant &&
                fieldOf(kPhone, phone, field::phone::manner_of_artic) == kMannerStop &&
                fieldOf(kPhone, phone, field::phone::transition) != kAspirated &&
                fieldOf(kPhone, next, field::phone::sonority) == kSonorant)
                setEnumField(s, kPhone, field::phone::voicing, p, q, kVoiced);
            previous = phone;
            p = overMarks(q, kPhone);
        }
        return int{kRuleSuccess};
    });
}
