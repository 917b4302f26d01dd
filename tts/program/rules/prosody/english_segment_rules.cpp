// The English segment-duration rules: one per phone of the dispatch (stops, the flap, fricatives, nasals,
// affricates, glides and liquids), each choosing the phone's duration in milliseconds by the first matching
// context and, for some phones, the duration of the phone's second time-base token.
#include <iterator>

#include "english_duration_context.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::timing::endur {

namespace {

using std::int32_t;

// A phone of the given stress (a missing phone has none), or of another stress (a missing phone fails too).
bool stressIs(TokenNode* t, int32_t v) { return t && stressOf(t) == v; }
bool stressNot(TokenNode* t, int32_t v) { return t && stressOf(t) != v; }
bool voicelessStop(TokenNode* t) { return isStop(t) && !isVoiced(t); }
bool voicedObstruentStopOrFric(TokenNode* t) { return isVoiced(t) && (isStop(t) || isFricative(t)); }
bool stopOrFric(TokenNode* t) { return isStop(t) || isFricative(t); }

// The context of one rule run: the phone, its neighbours and the boundaries at its two ends.
struct Ctx {
    // Everything below is read once, when the context is built. A rule that writes to the state
    // does not change what its later tests see.
    RuleState* s;
    Around a;
    TokenNode* phone;
    TokenNode* b1;  // before
    TokenNode* b2;  // before2
    TokenNode* n1;  // after
    TokenNode* n2;  // after2
    bool wordAtStart, wordAtEnd, sylAtStart, sylAtEnd;
    // The rules split wsl at zero (below, zero, above), compare name with 0, 1 and 2, and test
    // weak against 0 or 1.
    int32_t wsl, name, weak;

    // The neighbours are looked up in the initialiser list, so the body can copy them into short
    // names and test boundaries at both ends of the phone.
    explicit Ctx(RuleState* st) : s(st), a(around(st))
    {
        phone = a.phone;
        b1 = a.before;
        b2 = a.before2;
        n1 = a.after;
        n2 = a.after2;
        wordAtStart = boundary(a.start, kWord);
        wordAtEnd = boundary(a.end, kWord);
        sylAtStart = boundary(a.start, kSyllable);
        sylAtEnd = boundary(a.end, kSyllable);
        wsl = S(st, tsv::word_stress_level);
        name = S(st, esv::syllable_name);
        weak = S(st, esv::weak_syllable);
    }
    // The endur:: prefix is needed: inside the struct the bare name would find this member, which
    // takes no arguments, and not the free function.
    bool phraseInitial() const { return endur::phraseInitial(s, a); }
    // Each rule calls this once, after its chain of tests has settled on a single value.
    void seg(int32_t d) const { setShortValue(s, tsv::segment_duration, d); }
    // Only the rules for the stops, the flap and voiced th call this. After any other rule
    // phone_duration keeps the value it had before.
    void dur(int32_t d) const { setShortValue(s, tsv::phone_duration, d); }
};

// True right after a nasal, and also when one phone matching isEn 21 or 22 stands between the
// nasal and this phone.
bool beforeIsNasalCluster(const Ctx& c)
{
    return isNasal(c.b1) || ((isEn(c.b1, 21) || isEn(c.b1, 22)) && isNasal(c.b2));
}

// ---- Stops and the flap

void segment_rule_english_01(const Ctx& c)  // p
{
    // The starting value stands when no test matches. The tests form one else-if chain, so moving
    // a branch changes which phones reach those after it.
    int32_t d = 70;
    // The phrase start comes first, so 5 ms wins over the stress level and both neighbours.
    if (c.phraseInitial())
        d = 5;
    else if (c.wsl < 0)
        d = 50;
    else if (isEn(c.n1, 23))
        d = 115;
    else if (c.b1 && !isNasal(c.b1) && c.wordAtEnd && isFricative(c.n1))
        d = 110;
    else if (!c.sylAtEnd && isEn(c.n1, 33))
        d = c.b1 && !isNasal(c.b1) && isEnPair(c.n1, c.n2, 2) ? 120 : 90;
    else if (isNasal(c.b1) && isStop(c.n1))
        d = 30;
    else if (c.sylAtEnd && (isVowel(c.b1) || ((isEn(c.b1, 18) || isEn(c.b1, 17)) && isVowel(c.b2))))
        d = 80;
    else if (c.sylAtStart && isNasal(c.b1) && stressIs(c.phone, 0))
        d = 45;
    c.seg(d);
    // In a word with a stress level below 0 phone_duration is not touched. Otherwise it is 3 ms
    // before the three listed phones and 5 ms elsewhere.
    if (c.wsl >= 0) c.dur(isEn(c.n1, 24) || isEn(c.n1, 26) || isEn(c.n1, 20) ? 3 : 5);
}

// The neighbours are tested before the weak syllable, so a weak syllable decides only when none of
// the first four contexts applies. In it the phone gets 70 ms at the word end. Elsewhere it gets
// 60 when it is inside the word with stress 0 and the phone before has another stress, else 50.
void segment_rule_english_02(const Ctx& c)  // t
{
    int32_t d = 60;
    if (c.phraseInitial())
        d = 5;
    else if ((isEn(c.b1, 19) || isEn(c.b1, 37)) && !(c.wordAtEnd && isConsonant(c.n1)))
        d = 25;
    else if (isEn(c.n1, 22))
        d = 30;
    else if (!c.sylAtEnd && isEn(c.n1, 35) && c.n2 && !named(c.n2, "#"))
        d = 40;
    else if (c.weak == 1)
        d = c.wordAtEnd ? 70 : !c.wordAtStart && stressNot(c.b1, 0) && stressIs(c.phone, 0) ? 60 : 50;
    else if (isFricative(c.b1))
        d = isEn(c.b1, 33) && (voicelessStop(c.n1) || isEn(c.n1, 19)) ? 30
            : !c.wordAtStart && !c.wordAtEnd && isFricative(c.n1)     ? 25
                                                                      : 50;
    else if (isFricative(c.n1))
        d = isStop(c.b1) && isEn(c.n1, 33) ? 20 : 60;
    else if (isNasal(c.n1))
        d = 75;
    c.seg(d);
    // Before these phones the rule stops after the segment duration, leaving phone_duration as the
    // caller had it.
    if (isEn(c.n1, 22) || isEn(c.n1, 21) || isEn(c.n1, 19)) return;
    // The 15 ms case needs the next phone in the same syllable. The tests after it look only at
    // which phone follows, whatever boundary lies between.
    if (!c.sylAtEnd && isEn(c.n1, 18))
        c.dur(15);
    else if (isEn(c.n1, 27) || isEn(c.n1, 25) || isEn(c.n1, 26) || isEn(c.n1, 24) || isEn(c.n1, 35) || isEn(c.n1, 33))
        c.dur(5);
    else
        c.dur(10);
}

// A following consonant takes a branch of its own, so the later tests for a stop or fricative
// before, or a stressed vowel after, are reached only when the next phone is not a consonant.
void segment_rule_english_03(const Ctx& c)  // k
{
    int32_t d = 80;
    if (c.phraseInitial())
        d = 5;
    else if (isEn(c.b1, 37))
        d = 30;
    else if (c.wsl < 0)
        d = 40;
    else if (c.name == 0)
        d = isEn(c.n1, 23) || (isEn(c.n1, 33) && isEn(c.n2, 23)) ? 70 : 60;
    else if (isNasal(c.b1))
        d = 60;
    else if (isConsonant(c.n1)) {
        // The boundary decides between like neighbours. Before a fricative the value is 100 ms at
        // the word end, but inside the word 75 or 60, depending on the pair test on the next two
        // phones.
        if (!c.sylAtEnd && (isLiquid(c.n1) || isGlideManner(c.n1)))
            d = 60;
        else if (!c.wordAtEnd && isStop(c.n1))
            d = 60;
        else if (isFricative(c.n1))
            d = c.wordAtEnd ? 100 : isEnPair(c.n1, c.n2, 2) ? 75 : 60;
        else
            d = 80;
    } else if (stopOrFric(c.b1))
        d = 50;
    else if (!c.sylAtEnd && isVowel(c.n1) && stressIs(c.n1, 2))
        d = 50;
    c.seg(d);
    // No phone_duration is written before these two phones, so the earlier value stays.
    if (isEn(c.n1, 25) || isEn(c.n1, 27)) return;
    // The longest value, 25 ms, needs a word stress level above 0 and one of two phones in the
    // same syllable. Four contexts then give 15, and everything else gets 10.
    if (c.wsl > 0 && !c.sylAtEnd && (isEn(c.n1, 17) || isEn(c.n1, 18)))
        c.dur(25);
    else if (c.weak == 0 && !c.sylAtEnd && (isVowel(c.n1) || isGlideManner(c.n1)))
        c.dur(15);
    else if (c.sylAtStart && isVowel(c.b1) && stressIs(c.b1, 1))
        c.dur(15);
    else if (!c.wordAtEnd && isNasal(c.n1))
        c.dur(15);
    else if (stressIs(c.phone, 1) && c.wordAtEnd && isVowel(c.n1))
        c.dur(15);
    else
        c.dur(10);
}

void segment_rule_english_04(const Ctx& c)  // b
{
    int32_t d = 90;
    // The syllable name is tested before the nasal. With name 0 a nasal cluster before halves 50
    // ms to 25, with name 2 the value is 65 even after a nasal, and with other names the cluster
    // gives 45.
    if (c.name == 0)
        d = beforeIsNasalCluster(c) ? 25 : 50;
    else if (c.name == 2)
        d = 65;
    else if (beforeIsNasalCluster(c))
        d = 45;
    else if (stopOrFric(c.b1))
        d = c.wordAtStart && isFricative(c.b1) ? 80 : 50;
    else if (!c.wordAtStart && isVowel(c.b1) && stressIs(c.b1, 0))
        d = 60;
    else if (!c.wordAtEnd && isEn(c.n1, 16))
        d = 60;
    c.seg(d);
    // The choice is the same as for p, but here it is written at every word stress level.
    c.dur(isEn(c.n1, 26) || isEn(c.n1, 24) || isEn(c.n1, 20) ? 3 : 5);
}

void segment_rule_english_05(const Ctx& c)  // d
{
    int32_t d = 70;
    // A nasal before settles the value at 15 or 25 ms, and no later test is reached.
    if (isNasal(c.b1)) {
        // The whole word is the reduced vowel, the nasal and this phone ("and" reduced to /ənd/).
        SyncMark* ws = at(c.s, tpv::word_start);
        // Both ends are anchored: the vowel must start at the word start and this phone must end
        // at the word end, so a longer word ending in the same three phones fails. The phone test
        // comes first, so the mark of b2 is read only after b2 has matched.
        const bool schwaNasalD = isEn(c.b2, 8) && inClusterBackward(tokenPrevMark(c.b2), ws) &&
            samePhonePoint(c.s, c.a.end, at(c.s, tpv::word_end));
        // The 15 ms value needs both the whole-word match and a word stress level below 0. The
        // same word with a higher level gets 25.
        d = c.wsl < 0 && schwaNasalD ? 15 : 25;
    } else if (isEn(c.b1, 17) && !isEn(c.n1, 23))
        d = 40;
    else if (c.b1 && !isConsonant(c.b1) && stressIs(c.b1, 1) && isVowel(c.n1) && stressNot(c.n1, 1))
        d = 25;
    else if (isStop(c.b1))
        d = !c.wordAtStart && isEn(c.b1, 21) && isNasal(c.b2) ? 15 : 45;
    else if (c.wsl < 1 || c.name != 1)
        d = 45;
    else if (voicelessStop(c.n1))
        d = 45;
    else if ((isConsonant(c.n1) && boundary(tokenNextMark(c.n1), kSyllable)) || c.sylAtEnd)
        d = 55;
    else if (isEn(c.n1, 36))
        d = 50;
    c.seg(d);
    // This test outranks the next one: between a voiced non-sonorant and a stop that is not
    // alveolar, phone_duration is 15 ms even if the stop is among the phones that would give 3.
    if (isVoiced(c.b1) && !isSonorant(c.b1) && isStop(c.n1) && placeOf(c.n1) != pc::alv)
        c.dur(15);
    else if (isEn(c.n1, 22) || isEn(c.n1, 21) || isEn(c.n1, 19))
        c.dur(3);
    else
        c.dur(10);
}

void segment_rule_english_06(const Ctx& c)  // g
{
    int32_t d = 70;
    // A nasal before outranks the weak syllable, so 25 ms holds in both weak and other syllables.
    if (isNasal(c.b1))
        d = 25;
    else if (c.weak == 1 && !isEn(c.n1, 23))
        d = 50;
    else if (isStop(c.b1))
        d = 55;
    else if (stressIs(c.phone, 2) && !c.wordAtEnd && isConsonant(c.n1))
        d = 50;
    else if (!c.sylAtEnd && isStop(c.n1))
        d = 60;
    c.seg(d);
    // Checked from the shortest case up: 3 ms before two particular phones, 25 before a high tense
    // phone of stress 1, 20 before isEn 17 in the same syllable, else 15.
    if (isEn(c.n1, 27) || isEn(c.n1, 25))
        c.dur(3);
    else if (isHigh(c.n1) && isTense(c.n1) && stressIs(c.n1, 1))
        c.dur(25);
    else if (!c.sylAtEnd && isEn(c.n1, 17))
        c.dur(20);
    else
        c.dur(15);
}

void segment_rule_english_07(const Ctx& c)  // the flap
{
    // The flap ignores its context: both values are constant.
    c.seg(20);
    c.dur(5);
}

// ---- Fricatives

void segment_rule_english_08(const Ctx& c)  // f
{
    int32_t d = 110;
    // The pause before or after has no priority here. A phone after isEn 33 stays at 60 ms even
    // before the pause, and the 150 ms value is reached only when all earlier tests fail.
    if (isEn(c.b1, 33))
        d = 60;
    else if (c.weak == 1)
        d = isObstruent(c.b1) ? 70 : 100;
    else if (!c.wordAtEnd && stopOrFric(c.n1) && !isEn(c.n2, 23))
        d = 70;
    else if (isFricative(c.b1))
        d = 80;
    else if (isEn(c.n1, 23))
        d = 150;
    c.seg(d);
}

void segment_rule_english_09(const Ctx& c)  // voiceless th
{
    int32_t d = 80;
    // In a weak syllable the pause gives 100 ms, not the 150 of other syllables. The 30 ms case
    // needs both the word end and isEn 32 after it.
    if (c.weak == 1)
        d = isEn(c.n1, 23) ? 100 : c.wordAtEnd && isEn(c.n1, 32) ? 30 : 50;
    else if (isEn(c.n1, 23))
        d = 150;
    else if (isObstruent(c.b1))
        d = voicelessStop(c.b1) ? 70 : 50;
    else if (isObstruent(c.n1))
        d = 60;
    else if (c.wordAtEnd)
        d = 60;
    c.seg(d);
}

void segment_rule_english_10(const Ctx& c)  // s
{
    // Both conditions are needed. A positive word stress level with a syllable name other than 1
    // still counts as not stressed.
    const bool stressed = c.wsl > 0 && c.name == 1;
    int32_t d = 140;
    // The pause and the two unstressed cases are handled first, so every test from the following
    // fricative on applies to stressed syllables only.
    if (isEn(c.n1, 23))
        d = isObstruent(c.b1) ? 140 : 180;
    else if (c.wsl < 0)
        d = isEn(c.n1, 33) ? 60 : 80;
    else if (!stressed)
        d = voicelessStop(c.n1) || isObstruent(c.b1) ? 80 : 100;
    else if (isFricative(c.n1))
        d = isEn(c.n1, 33) ? 85 : 90;
    else if (isObstruent(c.b1)) {
        // The 55 ms case is a three-phone run inside one word: isEn 33, isEn 22, then this phone.
        // A word boundary after the first of them gives 80 instead.
        if (!c.wordAtStart && isEn(c.b1, 22))
            d = c.b2 && !boundary(tokenNextMark(c.b2), kWord) && isEn(c.b2, 33) ? 55 : 80;
        else if (c.wordAtStart && isEn(c.b1, 25))
            d = 120;
        else if (c.sylAtStart && !c.wordAtEnd && isSonorant(c.n1))
            d = 100;
        else
            d = 80;
    } else if (voicelessStop(c.n1)) {
        // The position of the second phone ahead matters. If it is the pause the value is 120 ms,
        // and if it is isEn 33 or 22 and ends its word the value is 80, provided this phone
        // neither starts a syllable nor ends a word.
        if (isEn(c.n2, 23))
            d = 120;
        else if (c.sylAtStart || c.wordAtEnd)
            d = 90;
        else if ((isEn(c.n2, 33) || isEn(c.n2, 22)) && boundary(tokenNextMark(c.n2), kWord))
            d = 80;
        else
            d = 60;
    } else if (c.wordAtEnd)
        d = 90;
    else if (c.wordAtStart)
        d = 110;
    else if (!c.sylAtEnd && isEn(c.n1, 16))
        d = 100;
    else if (!c.wordAtStart && isVowel(c.b1) && isVowel(c.n1) && stressIs(c.n1, 2))
        d = 100;
    c.seg(d);
}

void segment_rule_english_11(const Ctx& c)  // sh
{
    int32_t d = 100;
    // The pause is tested before the word edges. A word-final phone before the pause therefore
    // gets 150 or 110 ms, not one of the word-end values 85, 70 and 50.
    if (isEn(c.n1, 23))
        d = isEn(c.b1, 18) || isEn(c.b1, 14) ? 150 : 110;
    else if (c.wsl < 0)
        d = 45;
    else if (c.wordAtStart)
        d = 130;
    else if (c.wordAtEnd)
        d = (isVowel(c.b1) || isGlideManner(c.b1)) && isVowel(c.n1)                         ? 85
            : isConsonant(c.b1) && !isNasal(c.b1) && (isVowel(c.n1) || isGlideManner(c.n1)) ? 70
                                                                                            : 50;
    else if (stressIs(c.n1, 0))
        d = 75;
    else if (!c.sylAtStart && isEn(c.b1, 21))
        d = 80;
    else if (isStop(c.n1))
        d = 80;
    else if (isNasal(c.b1) && isEn(c.n1, 17))
        d = 60;
    c.seg(d);
}

void segment_rule_english_12(const Ctx& c)  // h
{
    int32_t d = 150;
    // After isEn 22 in the same syllable the whole choice is made in this one line, read left to
    // right. A word stress level below 0 gives 30 ms even before the pause.
    if (!c.sylAtStart && isEn(c.b1, 22))
        d = c.wsl < 0 ? 30 : isEn(c.n1, 15) ? 110 : isEn(c.n1, 23) ? 130 : !c.sylAtEnd && isStop(c.n1) ? 60 : 80;
    else if (isEn(c.n1, 23))
        d = c.name == 0 ? 150 : 180;
    else if (c.wsl < 0)
        d = 80;
    else if (c.name == 0)
        d = 100;
    else if (c.wordAtEnd || isObstruent(c.n1))
        d = 100;
    else if (isNasal(c.b1))
        d = 100;
    else if (isStop(c.b1))
        d = 120;
    else if (c.sylAtEnd && !c.wordAtEnd && isEn(c.n1, 18))
        d = 130;
    // The cut after a fricative is applied to whatever the chain chose, in integer arithmetic that
    // drops the fraction: 180 becomes 118 and 100 becomes 66.
    if (isFricative(c.b1)) d = d * 66 / 100;
    c.seg(d);
}

void segment_rule_english_13(const Ctx& c)  // v
{
    // The pause is tested first, so before it the value is 100 ms even after isEn 21.
    c.seg(isEn(c.n1, 23) ? 100 : isEn(c.b1, 21) ? 50 : 80);
}

void segment_rule_english_14(const Ctx& c)  // voiced th
{
    int32_t d = 90;
    // With a word stress level below 0 the value is 70 ms in every context, so the 35 ms and 150
    // ms cases need a level of 0 or more.
    if (c.wsl < 0)
        d = 70;
    else if (isFricative(c.b1) || isStop(c.b1) || isNasal(c.b1))
        d = !c.wordAtEnd && isEn(c.n1, 33) ? 35 : 70;
    else if (stopOrFric(c.n1))
        d = 70;
    else if (stressIs(c.phone, 1) && isEn(c.n1, 23))
        d = 150;
    c.seg(d);
    // phone_duration depends on the word stress level alone: 10 ms below 0, otherwise 20.
    c.dur(c.wsl < 0 ? 10 : 20);
}

void segment_rule_english_15(const Ctx& c)  // z
{
    int32_t d = 60;
    // After the pause or at the phrase start the value is 15 ms, whatever the syllable or the next
    // phone.
    if (isEn(c.b1, 23) || c.phraseInitial())
        d = 15;
    else if (c.weak == 1) {
        TokenNode* previous = prevWord(currentWord(c.s));
        // With no previous word this is false, so a word-initial phone in a weak syllable falls
        // through to 25 or 50 ms.
        const bool weakBefore = previous && tokenField(kWord, previous, field::word::stress_level) < 0;
        d = c.wordAtStart && isConsonant(c.b1) && weakBefore ? 35 : c.wordAtEnd ? 25 : 50;
    } else if (isEn(c.n1, 23))
        d = 120;
    else if (c.wordAtEnd)
        d = 70;
    c.seg(d);
}

// ---- Nasals

void segment_rule_english_16(const Ctx& c)  // n
{
    int32_t d = 70;
    // This test and the next settle every phone before isEn 19 and every word with a stress level
    // below 0, so the later branches see levels of 0 and up.
    if (isEn(c.n1, 19))
        d = 40;
    else if (c.wsl < 0)
        d = boundary(c.a.start, kIntonPhr)                                               ? 75
            : isVowel(c.b1) && stressNot(c.b1, 0) && isVowel(c.n1) && stressNot(c.n1, 1) ? 20
                                                                                         : 45;
    else if (stressIs(c.phone, 1) && (isEn(c.n1, 23) || (voicedObstruentStopOrFric(c.n1) && isEn(c.n2, 23))))
        d = 100;
    else if (!c.sylAtStart && (named(c.b1, "x") || named(c.b1, "X"))) {
        // After the phones named x or X the word end decides first: 90 ms before the pause or isEn
        // 21, else 45. Inside the word a following consonant gives 70 or 50, unless the pause
        // comes right after that consonant, which gives 90.
        if (c.wordAtEnd)
            d = isEn(c.n1, 23) || isEn(c.n1, 21) ? 90 : 45;
        else if (isConsonant(c.n1) && !isEn(c.n2, 23))
            d = c.sylAtEnd && stressIs(c.n1, 1) ? 70 : 50;
        else
            d = 90;
    } else if (c.wordAtEnd && !isEn(c.n1, 23) && isVowel(c.n1))
        d = 45;
    else if ((isVowel(c.b1) || isGlideManner(c.b1)) && isVowel(c.n1) && stressNot(c.n1, 1))
        d = !c.wordAtStart && stressNot(c.b1, 1) ? 15 : 25;
    else if (c.sylAtStart && isConsonant(c.b1))
        d = !c.wordAtStart && stressIs(c.phone, 0) ? 45 : 60;
    else if (!c.sylAtEnd && isEn(c.n1, 33) && !isEn(c.n2, 23))
        d = 45;
    else if (!c.sylAtStart && (named(c.b1, "y") || named(c.b1, "w")) && isVowel(c.b2))
        d = !c.sylAtEnd && !isVoiced(c.n1) && stopOrFric(c.n1) ? 40 : 60;
    else if (stopOrFric(c.n1)) {
        // Levels below 0 are already settled, so the test for a nonzero level in this block means
        // a positive one: 60 ms against 50 at level 0. The 30 ms case is checked before it and
        // ignores the level.
        if (!c.sylAtEnd && isEn(c.n1, 21))
            d = isVowel(c.b1) && !isTense(c.b1) && !isLow(c.b1) && stressNot(c.b1, 0) && isConsonant(c.n2) ? 70 : 50;
        else if (!c.sylAtEnd && isEn(c.n1, 22))
            d = 40;
        else if (c.sylAtEnd && !c.wordAtEnd && isStop(c.n1))
            d = stressNot(c.b1, 1) && stressIs(c.n1, 0) ? 30 : c.wsl != 0 ? 60 : 50;
        else
            d = 70;
    } else if (!c.sylAtStart && isEn(c.b1, 33))
        d = 50;
    c.seg(d);
}

void segment_rule_english_17(const Ctx& c)  // m
{
    // Any number of consonants after phone_end, then the pause.
    const auto consonantsThenPause = [&c]() {
        TokenNode* t = c.n1;
        // The guard limits the walk to 16 consonants. With no consonant after this phone the walk
        // does not move and the next phone itself is tested.
        for (int guard = 0; t && isConsonant(t) && guard < 16; ++guard) t = phoneNext(c.s, t);
        return isEn(t, 23);
    };
    int32_t d = 90;
    // The word start is tested before the weak syllable, so a word-initial phone in a weak
    // syllable gets 80 or 45 ms, not 70, 50 or 40.
    if (isEn(c.n1, 23))
        d = 100;
    else if (c.wordAtStart)
        d = isVowel(c.b1) && stressIs(c.phone, 1) ? 80 : 45;
    else if (c.weak == 1)
        d = c.wordAtEnd || consonantsThenPause() ? 70 : stressIs(c.b1, 1) ? 50 : 40;
    else if (!c.wordAtEnd && placeOf(c.n1) == pc::lab)
        d = 50;
    else if (voicedObstruentStopOrFric(c.n1) && boundary(tokenNextMark(c.n1), kSyllable))
        // The first phone after the nearest syllable position at or after phone_end.
        d = isEn(c.sylAtEnd ? c.n1 : c.n2, 23) ? 80 : c.name != 2 ? 60 : 40;
    else if (isObstruent(c.b1))
        d = isNasal(c.b1) ? 45 : 60;
    else if (c.sylAtEnd && !c.wordAtEnd)
        d = 60;
    else if (isConsonant(c.n1))
        d = !c.wordAtEnd && stopOrFric(c.n1) ? (isEn(c.n2, 23) ? 70 : 60) : isEn(c.n1, 19) ? 55 : 90;
    else if (!c.sylAtStart && isEn(c.b1, 33))
        d = 45;
    else if (c.name == 2 && isVowel(c.b1))
        d = 75;
    c.seg(d);
}

// ---- Affricates

void segment_rule_english_18(const Ctx& c)  // ch
{
    int32_t d = 70;
    // The pause counts when it is next or one consonant away. In a syllable of name 1 it gives 120
    // ms directly and 100 across the consonant, but 85 when the next phone is isEn 25. Other
    // syllable names get 85 in both cases.
    if (isEn(c.n1, 23) || (isConsonant(c.n1) && isEn(c.n2, 23)))
        d = c.name != 1 || isEn(c.n1, 25) ? 85 : isConsonant(c.n1) ? 100 : 120;
    else if (c.name != 1)
        d = 60;
    else if (isObstruent(c.n1))
        d = !c.wordAtEnd && isStop(c.n1) && placeOf(c.n1) == pc::vel ? 50 : isVowel(c.b1) && isLow(c.b1) ? 60 : 75;
    c.seg(d);
}

void segment_rule_english_19(const Ctx& c)  // j
{
    // At a level below 0 a word-final phone before a glide is cut to 1 ms, so it keeps a duration
    // above zero.
    c.seg(c.wsl >= 0 ? 90 : c.wordAtEnd && isGlideManner(c.n1) ? 1 : 60);
}

// ---- Glides and liquids

void segment_rule_english_20(const Ctx& c)  // w
{
    int32_t d = 50;
    // Below level 0 only a word-initial phone looks at what is before it: 10 ms after isEn 33, 40
    // after a vowel, and 25 in all remaining cases.
    if (c.wsl < 0)
        d = c.wordAtStart && isEn(c.b1, 33) ? 10 : c.wordAtStart && isVowel(c.b1) ? 40 : 25;
    else if (!c.sylAtStart && voicelessStop(c.b1))
        d = 20;
    else if (isEn(c.b1, 33))
        d = 25;
    else if (c.name == 0)
        d = 20;
    c.seg(d);
}

void segment_rule_english_21(const Ctx& c)  // y
{
    int32_t d = 50;
    // The level is tested first: below 0 the value is 25 ms even after an obstruent, which in
    // other words shortens it to 10.
    if (c.wsl < 0)
        d = 25;
    else if (!c.sylAtStart && isObstruent(c.b1))
        d = 10;
    else if (c.b1 && !named(c.b1, "#") && isEn(c.n1, 1))
        d = 20;
    else if (boundary(c.a.start, kMorph) && stopOrFric(c.b1))
        d = 10;
    c.seg(d);
}

void segment_rule_english_22(const Ctx& c)  // l
{
    int32_t d = 40;
    // A word-initial phone after the phone named l skips this branch. It cannot match the in-word
    // test for 20 ms either, so it ends at 20 only after isEn 19, else at 35 or 40.
    if (c.wordAtStart && !named(c.b1, "l"))
        d = c.phraseInitial() || isObstruent(c.b1) || isEn(c.b1, 23) ? 50 : 80;
    else if (isEn(c.b1, 19))
        d = 20;
    else if (!c.wordAtStart && ((isConsonant(c.b1) && !isVoiced(c.b1)) || (isStop(c.b1) && isVoiced(c.b1))))
        d = 20;
    else if (c.sylAtStart && !isTense(c.b1) && !named(c.b1, "y"))
        d = 35;
    c.seg(d);
}

void segment_rule_english_23(const Ctx& c)  // r
{
    int32_t d = 50;
    // These two names are tested before the stops and fricatives, so b gives 30 ms and not the 10
    // of other stops inside a word. The test also holds across a word boundary.
    if (named(c.b1, "m") || named(c.b1, "b"))
        d = 30;
    else if (!c.wordAtStart && stopOrFric(c.b1))
        d = 10;
    else if (!c.wordAtStart && isEn(c.b1, 33))
        d = 30;
    else if (c.weak == 1)
        d = 40;
    c.seg(d);
}

using Rule = void (*)(const Ctx&);
// The order is the rule number: entry 0 is rule 1. A change of order would time phones by another
// phone's rule.
constexpr Rule kRules[] = {
    segment_rule_english_01, segment_rule_english_02, segment_rule_english_03, segment_rule_english_04,
    segment_rule_english_05, segment_rule_english_06, segment_rule_english_07, segment_rule_english_08,
    segment_rule_english_09, segment_rule_english_10, segment_rule_english_11, segment_rule_english_12,
    segment_rule_english_13, segment_rule_english_14, segment_rule_english_15, segment_rule_english_16,
    segment_rule_english_17, segment_rule_english_18, segment_rule_english_19, segment_rule_english_20,
    segment_rule_english_21, segment_rule_english_22, segment_rule_english_23};
// Keeps the table in step with the upper limit checked in segmentRuleEnglish.
static_assert(std::size(kRules) == 23);

}  // namespace

void segmentRuleEnglish(RuleState* s, int rule)
{
    // A number outside the table returns before anything is read or written, so both durations
    // stay as they were.
    if (rule < 1 || rule > 23) return;
    // The context is built anew for each call because it is a snapshot of the phone now being
    // timed.
    const Ctx c(s);
    kRules[rule - 1](c);
}

}  // namespace tts::program::timing::endur
