// The English segment-target driver: picks the rule of an onset or coda phone, scales the formants of
// phones with frication or aspiration and writes the tracks. The twenty-three segment rules set the burst,
// frication, voicing, nasal and release targets of stops, fricatives, nasals, liquids and glides; the
// source rule sets the aspiration level before a phone marked `after` h.
#include "tts/program/rule_authoring.h"
#include "english_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/window_edit.h"

namespace tts::program::timing {

namespace {

using E = EnPhones;
using std::int32_t;

// With k left at 0 no band is written and the burst amplitudes keep what they held. A call sets
// one band at most, so rules that need a second or third band set it themselves right after the
// call.
void burstAf(RuleState* s, int32_t af, int k = 0, int32_t v = 0)
{
    // The level is written without looking at the old one, so raises and cuts with addS have to
    // come after this call.
    setS(s, tsv::burst_af, af);
    if (k) setS(s, burstAmp(k), v);
}
void set(RuleState* s, int k, int32_t v) { setS(s, k, v); }
bool vt1(RuleState* s) { return vocalTract(s) == 1; }
// In milliseconds, as the target-time code compares it with 80 and adds parts of it to
// phone_start_ms.
int32_t dur(RuleState* s) { return S(s, tsv::segment_duration); }
// The phone after transition_end (the empty position after the current phone).
TokenNode* afterTransition(RuleState* s) { return phoneAfter(s, at(s, tpv::transition_end)); }
// The syllable stream passes through phone_end and the syllable after it has name value v.
bool syllableAfterNamed(RuleState* s, std::int32_t v)
{
    // Steps through the cluster at phone_end until a mark passes the syllable stream. If none
    // does, the phone ends inside a syllable and the answer is false for every v.
    SyncMark* m = at(s, tpv::phone_end);
    while (m && !markPasses(m, kSyllable)) m = nextMarkInCluster(m, kPhone);
    TokenNode* syl = m ? nextToken(s, m, kSyllable) : nullptr;
    return syl && tokenField(kSyllable, syl, field::name) == v;
}
// The nearest mark of stream st at or before (backward) or at or after m.
SyncMark* nearestMark(RuleState* s, SyncMark* m, std::uint32_t st, bool backward)
{
    // A null mark is passed on as null, so callers test just the result.
    return m ? static_cast<SyncMark*>(rtNearestMarkOfStream(s, backward ? 1 : 0, 1, m, st)) : nullptr;
}
// Accepts literal 23 next, or literal 21 followed by 23. Callers that test e.n1 for 23 alone cover
// the narrower case.
bool pauseOrEndsBeforePause(const EnPhones& e) { return E::is(e.n1, 23) || (E::is(e.n1, 21) && E::is(e.n2, 23)); }

// The offset counts from the phone's start, while target_time itself is an absolute time: start
// 500 and offset 40 give 540.
void setTargetTime(RuleState* s, int32_t offset)
{
    setLongValue(s, tlv::target_time, L(s, tlv::phone_start_ms) + offset);
}
// Counts back from time_origin_ms, which serves as the end of the phone, so the result doesn't
// depend on the duration.
void targetTimeBeforeEnd(RuleState* s) { setLongValue(s, tlv::target_time, L(s, tlv::time_origin_ms) - 40); }

// The target-time statement: the middle of a short phone; in a longer one 40 ms after its start behind a
// sonorant, 40 ms before its end ahead of one (the later wins). `prevSon` is the first test.
void targetTimeStatement(RuleState* s, const EnPhones& e, bool prevSon)
{
    // The two cases meet without a jump: 80 ms gives 40, the same offset a longer phone gets
    // behind a sonorant; 70 ms gives 35.
    if (dur(s) <= 80) {
        setTargetTime(s, dur(s) * 5 / 10);
        return;
    }
    // The order decides the result: between two sonorants the second assignment overwrites the
    // first. With no sonorant on either side a long phone leaves target_time as it was.
    if (prevSon) setTargetTime(s, 40);
    if (E::son(e.n1)) targetTimeBeforeEnd(s);
}

void devoiceBeforePause(RuleState* s, const EnPhones& e)
{
    // Raises the flag but doesn't clear it, so in other contexts it keeps its earlier value.
    if (pauseOrEndsBeforePause(e)) set(s, tsv::devoice_after_target, 1);
}

void afBeforePause(RuleState* s, const EnPhones& e, int32_t d)
{
    // The test for zero keeps an absent frication absent; without it the cut would turn 0 into a
    // negative level. Call this after af_target has been set.
    if (E::is(e.n1, 23) && S(s, tsv::af_target) != 0) addS(s, tsv::af_target, -d);
}

// ---- Burst rules (stops)

void segment_rule_01_english(RuleState* s)
{
    // Picks the burst level by the first context that fits, then corrects it for stress and pause.
    // A word-initial phone before a vowel starts from 60; if it is also aspirated, has stress 1
    // and vocal tract 1 is in use, it ends at 65.
    E e(s);
    fBoth(s, 1, 300, 300);
    formants_f2_1000(s);
    // The empty body is deliberate in effect: before these phones no level is written and burst_af
    // keeps its value. It must stay first, or the later branches would give these phones a burst.
    if (E::anyOf(e.n1, {24, 26, 20})) {
    } else if (e.before(kWord) && E::vow(e.n1))
        burstAf(s, 60);
    else if (E::asp(e.cur) && !e.after(kSyllable) && E::liq(e.n1))
        burstAf(s, 55);
    else if (E::named(e.n1, "l") && E::stress(e.n1, 1))
        burstAf(s, 55);
    else if (((E::front(e.p1) && E::vow(e.p1)) || E::is(e.p1, 17)) && e.after(kWord) && !E::stop(e.n1))
        burstAf(s, 60);
    else
        burstAf(s, 50);
    // Tied to the level, so that a phone left without a burst by the empty branch gets no bypass
    // amplitude either.
    if (S(s, tsv::burst_af) != 0) set(s, tsv::burst_ab, 70);
    if (vt1(s) && E::asp(e.cur) && E::stress(e.cur, 1)) addS(s, tsv::burst_af, 5);
    // With the default level of 50 this leaves 47 before literal 23.
    if (E::is(e.n1, 23) && S(s, tsv::burst_af) != 0) addS(s, tsv::burst_af, -3);
    if (E::asp(e.cur)) set(s, tsv::aspiration_ah, E::anyOf(e.n1, {18, 17}) ? 54 : 49);
}

void segment_rule_02_english(RuleState* s)
{
    // The ladder runs from particular next phones to the general cases, and the first match wins.
    // Stress and aspiration corrections follow, since they work on the level the ladder left.
    E e(s);
    fBoth(s, 1, 300, 300);
    formants_f2_1500(s);
    const bool sylAfter = e.after(kSyllable);
    // The word that contains phone_start: the one after the nearest word mark at or before it.
    SyncMark* wordMark = nearestMark(s, at(s, tpv::phone_start), kWord, true);
    TokenNode* word = wordMark ? nextToken(s, wordMark, kWord) : nullptr;
    // A phone for which no word is found counts as unstressed and so falls through to the level of
    // 60 instead of 65.
    const bool wordStressed = word && tokenField(kWord, word, field::word::stress_level) >= 0;
    // No burst is written before these phones; literal 18 joins them just when a syllable boundary
    // lies between.
    if (E::anyOf(e.n1, {22, 21, 19, 15, 20, 17}) || (sylAfter && E::is(e.n1, 18))) {
    } else if (E::is(e.n1, 23))
        burstAf(s, 55);
    else if (!sylAfter && E::is(e.n1, 35))
        burstAf(s, 60, 3, 60);
    else if (sylAfter && E::is(e.n1, 16))
        burstAf(s, 50);
    else if (e.after(kWord) && E::is(e.n1, 33))
        burstAf(s, 52, 5, 58);
    else if (E::anyOf(e.n1, {27, 25})) {
        // Two bands are wanted here, so band 5 is set separately after the helper has done band 2.
        burstAf(s, 45, 2, 50);
        set(s, burstAmp(5), 40);
    } else if (E::anyOf(e.n1, {26, 24}))
        burstAf(s, 52, 3, 50);
    else if (E::asp(e.cur) && E::son(e.n1) && wordStressed)
        burstAf(s, 65);
    else
        burstAf(s, 60);
    // Before literal 23 an unstressed phone ends at 55 - 3 = 52. The test for zero keeps a missing
    // burst from going negative.
    if (E::stress(e.cur, 0) && S(s, tsv::burst_af) != 0) addS(s, tsv::burst_af, -3);
    if (E::asp(e.cur)) {
        set(s, tsv::aspiration_ah, E::is(e.n1, 23) ? 50 : 47);
        // An unstressed phone gets 48 before literal 23 and 45 elsewhere.
        if (S(s, tsv::aspiration_ah) != 0 && E::stress(e.cur, 0)) addS(s, tsv::aspiration_ah, -2);
    }
}

void segment_rule_03_english(RuleState* s)
{
    // Burst level and band come from a ladder over the next phone, with the previous phone
    // consulted when a syllable boundary follows. Reductions for stress, head size and phrase end
    // are taken off afterwards.
    E e(s);
    fBoth(s, 1, 300, 300);
    formants_f2_1650(s);
    // Overrides the start of 300 set above and leaves the end at 300, so F1 falls through the
    // phone. It applies when the previous phone belongs to the same syllable.
    if ((E::anyOf(e.p1, {18, 17}) || E::low(e.p1)) && !e.before(kSyllable)) fStart(s, 1, 400);
    const bool sylAfter = e.after(kSyllable);
    // Used on the previous phone, and on the one before it when a phone named G stands between.
    auto frontish = [](TokenNode* t) { return E::front(t) || E::named(t, "y") || E::named(t, "X"); };
    if (E::anyOf(e.n1, {25, 27})) {
    } else if (E::is(e.n1, 16))
        burstAf(s, 60, 2, 70);
    else if (E::is(e.n1, 18))
        burstAf(s, 67, 2, 65);
    else if (!sylAfter) {
        // Within the syllable the single literals are tested ahead of the classes they may belong
        // to, so a front vowel with its own entry doesn't get the general 57. Keep particular
        // cases above general ones when adding to this ladder.
        if (E::is(e.n1, 3))
            burstAf(s, 63, 3, 60);
        else if (E::anyOf(e.n1, {1, 15}))
            burstAf(s, 67, 3, 60);
        else if (E::front(e.n1))
            burstAf(s, 57, 2, 70);
        else if (E::anyOf(e.n1, {12, 13}) || E::cent(e.n1))
            burstAf(s, 60, 2, 70);
        else if (E::vow(e.n1))
            burstAf(s, 64, 2, 70);
        else if (E::is(e.n1, 22))
            burstAf(s, 54, 2, 60);
        else if (E::is(e.n1, 17))
            burstAf(s, 66, 2, 61);
        else
            burstAf(s, 60, 2, 60);
    } else if (E::stop(e.n1) || E::nas(e.n1))
        burstAf(s, 53, 2, 70);
    else if (E::fric(e.n1))
        burstAf(s, 62, 2, 65);
    else if (E::is(e.n1, 23) && (frontish(e.p1) || (E::named(e.p1, "G") && frontish(e.p2))))
        burstAf(s, 55, 3, 60);
    else if (E::cent(e.p1)) {
        // Behind a central phone the next phone chooses between 62 and 65. This test precedes the
        // ones on the next phone alone, so its values win for literals 15 and 23.
        if ((E::tense(e.n1) && E::front(e.n1)) || E::anyOf(e.n1, {15, 23}))
            burstAf(s, 62, 2, 65);
        else
            burstAf(s, 65, 2, 70);
    } else if (E::anyOf(e.p1, {14, 18}))
        burstAf(s, 60, 2, 65);
    else if (E::is(e.n1, 15))
        burstAf(s, 62, 3, 65);
    else if (E::tense(e.n1) && E::front(e.n1))
        burstAf(s, 65, 3, 60);
    else if (E::is(e.n1, 23))
        burstAf(s, 60, 2, 65);
    else
        burstAf(s, 65, 2, 65);
    // A phone that took the empty branch has no burst to weaken, and the whole block is skipped
    // for it.
    if (S(s, tsv::burst_af) != 0) {
        // The two stress cases exclude each other, while the head-size cut adds to either. A level
        // of 60 before a non-sonorant in a syllable with name 0 becomes 54, and 51 with the
        // head-size flag set.
        if (S(s, tsv::word_stress_level) == -1 || S(s, esv::syllable_name) == 0)
            addS(s, tsv::burst_af, E::son(e.n1) ? -4 : -6);
        else if (S(s, esv::syllable_name) == 2)
            addS(s, tsv::burst_af, -2);
        if (S(s, tsv::head_size_flag) == 1) addS(s, tsv::burst_af, -3);
    }
    // Everything below concerns aspiration; an unaspirated phone leaves aspiration_ah untouched.
    if (!E::asp(e.cur)) return;
    int32_t ah = 45;
    if (E::is(e.n1, 23))
        ah = E::anyOf(e.p1, {1, 3}) ? 45 : 49;
    else if (!sylAfter && E::is(e.n1, 18))
        ah = 52;
    else if (sylAfter && E::is(e.n1, 15))
        ah = 40;
    else if (E::front(e.n1) || E::named(e.n1, "y"))
        ah = 42;
    set(s, tsv::aspiration_ah, ah);
    // Ahead of a phone marked after_h the level stands as chosen, without the cuts below.
    if (E::afterH(e.n1)) return;
    // The cuts add up. With 49 before literal 23, syllable_name 2 gives 47, and if that syllable
    // also closes an intonation phrase the level ends at 45.
    if (S(s, tsv::aspiration_ah) != 0 && S(s, esv::syllable_name) != 1) addS(s, tsv::aspiration_ah, -2);
    // The syllable that ends at the first syllable boundary at or after phone_end.
    SyncMark* m = nearestMark(s, at(s, tpv::phone_end), kSyllable, false);
    if (TokenNode* syl = m ? prevToken(m, kSyllable) : nullptr) {
        const int32_t name = tokenField(kSyllable, syl, field::name);
        // The phrase boundary is looked for at the syllable's own end mark, which may lie later
        // than the end of this phone.
        if ((name == 0 || name == kSylValueA) && streamInClusterForward(m, kIntonPhr)) addS(s, tsv::aspiration_ah, -2);
    }
}

void segment_rule_04_english(RuleState* s)
{
    // Sets a low F1 of 200 and a burst that is weak (43) before literal 23 or a syllable with name
    // 0, stronger (56) before a stressed vowel in a word with positive stress level, and 51
    // elsewhere.
    E e(s);
    fBoth(s, 1, 200, 200);
    formants_f2_1000(s);
    manner_amplitude_set(s);
    set(s, tsv::burst_ab, 70);
    // Before these phones burst_af is not written here, though burst_ab has been set already.
    if (E::anyOf(e.n1, {26, 24, 20})) {
    } else if (E::is(e.n1, 23) || syllableAfterNamed(s, 0))
        burstAf(s, 43);
    else if (E::vow(e.n1) && E::stress(e.n1, 1) && S(s, tsv::word_stress_level) > 0)
        burstAf(s, 56);
    else
        burstAf(s, 51);
    // A syllable with name 0 passes 25 instead of 40 as the first release value.
    if (E::is(e.n1, 23)) release_time_set(s, S(s, esv::syllable_name) == 0 ? 25 : 40, 44);
}

void segment_rule_05_english(RuleState* s)
{
    // The burst depends first on the next phone, then on whether a word ends or a syllable with
    // name 0 follows, and last on nasals at either side.
    E e(s);
    fBoth(s, 1, 200, 200);
    formants_f2_1500(s);
    if (!(E::voic(e.p1) && E::fric(e.p1) && E::is(e.cur, 23))) manner_amplitude_set(s);
    // Compares the marks with respect to the phone stream, so a word end counts when no phone
    // separates it from the end of this one.
    const bool atWordEnd = coincide(s, at(s, tpv::phone_end), at(s, tpv::word_end), kPhone);
    // Leaves burst_af unwritten when the next phone has the same alveolar place, or when the phone
    // stands between a sonorant and a stop.
    if (E::alv(e.n1) || (E::son(e.p1) && E::stop(e.n1))) {
    } else if (E::is(e.n1, 36)) {
        // The release of /dʒ/ is palatal, as the t of /tʃ/: its burst excites F3, not the alveolar burst's
        // resonance above 4 kHz, which made "Jan" a "Dan".
        burstAf(s, 53, 3, 57);
        set(s, burstAmp(5), 0);
    } else if (E::stop(e.n1)) {
        // Bands 2 and 3 carry this burst. Band 5 is zeroed explicitly because the helper writes
        // one band and would leave an old value there.
        burstAf(s, 52, 2, 60);
        set(s, burstAmp(3), 60);
        set(s, burstAmp(5), 0);
    } else if (atWordEnd || syllableAfterNamed(s, 0)) {
        // A further case without a written burst: literals 15 and 16 at a word end or before a
        // syllable with name 0.
        if (E::anyOf(e.n1, {15, 16})) {
        } else if (E::is(e.n1, 18))
            burstAf(s, 42);
        else
            burstAf(s, 55);
    } else if (E::is(e.n1, 18))
        burstAf(s, 54);
    else if (E::nas(e.n1))
        burstAf(s, 48);
    else if (E::nas(e.p1))
        burstAf(s, 55);
    else
        burstAf(s, 53);
    // One cut even if both conditions hold: 55 becomes 52, not 49.
    if (S(s, tsv::burst_af) != 0 && (E::is(e.n1, 23) || S(s, esv::syllable_name) == 0)) addS(s, tsv::burst_af, -3);
    // Looks past transition_end rather than at e.n1, so the pause is judged by the phone that
    // follows the transition's end.
    if (E::is(afterTransition(s), 23)) release_time_set(s, E::is(e.p1, 17) ? 25 : 35, 40);
}

void segment_rule_06_english(RuleState* s)
{
    // Sets level and band together by the next phone; whether a syllable boundary follows decides
    // between the fuller onset burst (62) and the coda cases.
    E e(s);
    fBoth(s, 1, 300, 300);
    formants_f2_1650(s);
    manner_amplitude_set(s);
    const bool sylAfter = e.after(kSyllable);
    if (E::anyOf(e.n1, {27, 25})) {
    } else if (E::is(e.n1, 18))
        burstAf(s, sylAfter ? 57 : 60, 2, 62);
    else if (E::con(e.n1) && !E::son(e.n1))
        burstAf(s, 55, 2, 60);
    else if (E::is(e.n1, 23))
        burstAf(s, 55, 2, 65);
    else if (!sylAfter)
        burstAf(s, 62, 2, (E::vow(e.n1) && !E::front(e.n1)) || E::anyOf(e.n1, {16, 17}) ? 70 : 65);
    else if (E::is(e.p1, 18)) {
        // Behind literal 18 in a coda the burst excites bands 3 and 4 in place of band 2.
        burstAf(s, 55, 3, 60);
        set(s, burstAmp(4), 55);
    } else
        burstAf(s, 62, 2, 65);
    // Aspiration and release time exclude each other: an aspirated phone returns here, so the
    // release below is left to unaspirated ones before literal 23.
    if (E::asp(e.cur)) {
        set(s, tsv::aspiration_ah, 48);
        return;
    }
    if (E::is(e.n1, 23)) release_time_set(s, 35, 35);
}

// ---- Frication rules

void segment_rule_07_english(RuleState* s)
{
    // The one segment rule that uses fixed values throughout and looks at no neighbour itself.
    fBoth(s, 1, 300, 300);
    formants_f2_1500(s);
    set(s, tsv::av_target, 35);
    set(s, tsv::tl_target, 35);
    set(s, tsv::burst_af, 48);
}

void segment_rule_08_english(RuleState* s)
{
    // A flat frication with bypass at 65 and equal bands 1 and 2.
    E e(s);
    fBoth(s, 1, 400, 400);
    formants_f2_1000(s);
    set(s, tsv::ab_target, 65);
    set(s, fricationAmp(1), 55);
    set(s, fricationAmp(2), 55);
    set(s, tsv::af_target, 55);
    // With tract_setting_a the frication drops from 55 to 52 before literal 23; other settings
    // keep 55.
    if (S(s, tsv::tract_setting) == tract_setting_a) afBeforePause(s, e, 3);
}

void segment_rule_09_english(RuleState* s)
{
    // Voiced frication: besides the noise levels it sets a low voicing amplitude, the time of the
    // target and the devoicing flag.
    E e(s);
    fBoth(s, 1, 300, 300);
    formants_f2_1000(s);
    set(s, tsv::af_target, 60);
    set(s, tsv::ab_target, 60);
    // Has to follow the assignment of af_target, from which it subtracts: 60 becomes 57.
    if (S(s, tsv::tract_setting) == tract_setting_a) afBeforePause(s, e, 3);
    set(s, tsv::b1_target + 1, 95);
    set(s, tsv::b1_target + 2, 125);
    set(s, tsv::av_target, E::anyOf(e.n1, {18, 15}) ? 33 : 30);
    targetTimeStatement(s, e, E::son(e.p1));
    devoiceBeforePause(s, e);
    // Needs literal 23 directly after the phone, whereas the devoicing flag above is also raised
    // when 21 stands between.
    if (E::is(e.n1, 23)) set(s, tsv::aspiration_ah, 30);
}

void segment_rule_10_english(RuleState* s)
{
    // Combines a burst with frication, so both levels are set and both are lowered together before
    // a pause.
    E e(s);
    fBoth(s, 1, 400, 400);
    formants_f2_1450(s);
    set(s, tsv::ab_target, 60);
    set(s, tsv::burst_af, 64);
    set(s, tsv::burst_ab, 60);
    set(s, tsv::af_target, 60);
    // No test for zero is needed, as both levels were just set: frication goes from 60 to 57 and
    // the burst from 64 to 61.
    if (E::is(e.n1, 23)) {
        addS(s, tsv::af_target, -3);
        addS(s, tsv::burst_af, -3);
    }
}

void segment_rule_11_english(RuleState* s)
{
    // F1 and F5 get a start value alone here. Frication is 48 at a word end and 52 elsewhere.
    E e(s);
    fStart(s, 1, 400);
    fStart(s, 5, 4240);
    formants_f2_1450(s);
    set(s, tsv::af_target, e.after(kWord) ? 48 : 52);
    set(s, tsv::ab_target, 70);
    // A word-final phone before literal 23 comes to 48 - 3 = 45.
    afBeforePause(s, e, 3);
    set(s, tsv::av_target, 35);
    targetTimeStatement(s, e, E::son(e.p1));
    devoiceBeforePause(s, e);
    // The tilt base is taken over when there is voicing and the base is positive; otherwise
    // tl_target keeps its value.
    if (S(s, tsv::av_target) > 0 && S(s, tsv::tl_base) > 0) set(s, tsv::tl_target, S(s, tsv::tl_base));
}

void segment_rule_12_english(RuleState* s)
{
    // Strong voiceless frication at 65, with no voicing target set.
    E e(s);
    fBoth(s, 1, 300, 300);
    formants_f2_1500(s);
    set(s, tsv::af_target, 65);
    // Behind literal 22 the cut is larger: 65 ends at 60 instead of 62.
    afBeforePause(s, e, E::is(e.p1, 22) ? 5 : 3);
    parallel_amplitude_targets(s);
}

void segment_rule_13_english(RuleState* s)
{
    // Frication as strong as in rule 12, but with voicing that depends on both neighbours and with
    // a target-time schedule of its own.
    E e(s);
    fBoth(s, 1, 300, 300);
    formants_f2_1500(s);
    set(s, tsv::af_target, 65);
    afBeforePause(s, e, 3);
    const bool wordAfter = e.after(kWord);
    // The tests run in order. A word-final phone between two sonorants gets 30, because that case
    // is tested before the one that silences word-final phones. A missing next phone doesn't count
    // as voiceless.
    int32_t av = 37;
    if (E::son(e.p1) && wordAfter && E::son(e.n1))
        av = 30;
    else if (wordAfter || !E::voic(e.cur) || (e.n1 && !E::voic(e.n1)) ||
             (E::stop(e.p1) && !E::voic(e.p1) && !e.before(kSyllable)) || (E::nas(e.p1) && E::is(e.n1, 23)))
        av = 0;
    set(s, tsv::av_target, av);
    // Replaces the shared target-time statement, with offsets that also depend on nasals and
    // voiced fricatives. Between a sonorant and a non-sonorant consonant a 120 ms phone gets its
    // middle, 60.
    if (dur(s) <= 80)
        setTargetTime(s, dur(s) * 5 / 10);
    else if (E::is(e.n1, 23))
        setTargetTime(s, E::nas(e.p1) ? 70 : E::voic(e.p1) && E::fric(e.p1) ? 50 : 40);
    else if (E::son(e.p1) && E::con(e.n1) && !E::son(e.n1))
        setTargetTime(s, dur(s) * 5 / 10);
    else if (E::son(e.p1)) {
        // The 20 ms offset stands when no sonorant follows; otherwise the next line overwrites it
        // with 40 ms before the end.
        setTargetTime(s, 20);
        if (E::son(e.n1)) targetTimeBeforeEnd(s);
    } else if (E::nas(e.p1)) {
        // A nasal in front is handled as a sonorant is, but with 40 ms instead of 20.
        setTargetTime(s, 40);
        if (E::son(e.n1)) targetTimeBeforeEnd(s);
    } else if (E::son(e.n1))
        targetTimeBeforeEnd(s);
    devoiceBeforePause(s, e);
    if (S(s, tsv::tl_base) > 0) set(s, tsv::tl_target, S(s, tsv::tl_base));
}

void segment_rule_14_english(RuleState* s)
{
    // Bands 2 to 4 shape the noise; band 2 is normally on for voice class 3 alone.
    E e(s);
    fStart(s, 1, 300);
    formants_f2_1700(s);
    set(s, fricationAmp(2), S(s, tsv::voice_class) == 3 ? 59 : 0);
    // Between literal 22 and a following 18 in the same syllable, band 2 replaces band 4. This
    // must come after the general assignment of band 2, which it overrides.
    if (E::is(e.p1, 22) && !e.after(kSyllable) && E::is(e.n1, 18)) {
        set(s, fricationAmp(4), 0);
        set(s, fricationAmp(2), 60);
    } else
        set(s, fricationAmp(4), 59);
    set(s, fricationAmp(3), 62);
    set(s, tsv::af_target, 58);
    // Frication falls from 58 to 56 behind a front phone and to 53 behind others.
    afBeforePause(s, e, E::front(e.p1) ? 2 : 5);
    if (E::is(e.p1, 22) && !e.before(kSyllable)) parallel_amplitude_targets(s);
}

void segment_rule_15_english(RuleState* s)
{
    // Voiced counterpart in structure of rule 14: the same F1 start and F2 procedure, plus
    // voicing, target time and devoicing.
    E e(s);
    fStart(s, 1, 300);
    formants_f2_1700(s);
    set(s, tsv::af_target, 57);
    afBeforePause(s, e, 3);
    // Voicing is written if either this phone or the previous one has the tvoic transition;
    // otherwise av_target keeps its value.
    if (E::tvoic(e.p1) || E::tvoic(e.cur)) set(s, tsv::av_target, 40);
    // A nasal in front counts like a sonorant here, unlike in rules 9 and 11.
    targetTimeStatement(s, e, E::son(e.p1) || E::nas(e.p1));
    devoiceBeforePause(s, e);
    set(s, fricationAmp(3), 62);
    set(s, fricationAmp(4), S(s, tsv::tract_setting) == tract_setting_b ? 68 : 59);
    if (E::is(e.p1, 21) && !e.before(kSyllable)) {
        if (!e.after(kSyllable) && E::is(e.n1, 18)) {
            set(s, tsv::af_target, 50);
            // Returns early so that the parallel amplitudes are not computed for this cluster; its
            // frication of 50 and the bands set above stand.
            return;
        }
        if (!E::is(e.n1, 23)) parallel_amplitude_targets(s);
    }
}

// ---- Nasal rules

// The nasal zero above the pole, the bandwidths and the larger vocal tract's lower nasal resonance.
void nasalVoice(RuleState* s, int32_t zeroAbove, bool tiltBelowFive)
{
    set(s, tsv::fnz_target, S(s, tsv::fnp_target) + zeroAbove);
    // The zero was placed from the unshifted pole, and both are moved here. With zeroAbove 400 the
    // pole rises by 50 and the zero by 100, so they end 450 apart.
    if (!vt1(s)) return;
    addS(s, tsv::fnp_target, 50);
    addS(s, tsv::fnz_target, 100);
    const int32_t tl = S(s, tsv::tl_base);
    // One variant lowers the tilt by 5, so a base of 12 gives 7 and a base of 5 or less writes
    // nothing; the other copies any positive base.
    if (tiltBelowFive) {
        if (tl > 5) set(s, tsv::tl_target, tl - 5);
    } else if (tl > 0)
        set(s, tsv::tl_target, tl);
}

void segment_rule_16_english(RuleState* s)
{
    // Starts from a voicing level of 52, lowers it in codas by what follows, and places the nasal
    // zero. A phrase-like final position gets its own release.
    E e(s);
    fStart(s, 1, E::is(e.n1, 23) ? 200 : E::high(e.n1) && E::tense(e.n1) ? 250 : 300);
    formants_f2_1000(s);
    int32_t av = 52;
    // The reductions apply behind a sonorant. Elsewhere, as in an onset after a pause, the level
    // stays at 52.
    if (E::son(e.p1)) {
        if (E::is(e.n1, 23))
            av = 46;
        else if (e.n1 && !E::voic(e.n1))
            av = 48;
        else if (E::stress(e.p1, 0) && (E::stop(e.n1) || E::fric(e.n1)))
            av = 48;
        else if ((E::stop(e.n1) || E::fric(e.n1)) && E::is(e.n2, 23))
            av = 48;
    }
    set(s, tsv::av_target, av);
    // Adds to the cut above: behind a low sonorant and before literal 23 the level is 46 - 3 = 43.
    if (E::low(e.p1) && E::is(e.n1, 23)) addS(s, tsv::av_target, -3);
    set(s, tsv::b1_target + 1, S(s, tsv::b1_default + 1) * 15 / 10);
    set(s, tsv::b1_target + 2, S(s, tsv::b1_default + 2) * 7 / 10);
    // The murmur's zero 400 Hz above its pole, as that of n: with it at 900 Hz, near the 750-1250 Hz of
    // measured /m/ spectra, the murmur kept little above 600 Hz and a stop was heard after it ("Pam Ray" as
    // "Ann Gray"); with it just above the pole the murmur sounded like a liquid after a dark l ("call Mary" as
    // "call Larry").
    nasalVoice(s, 400, true);
    const bool final = E::son(e.p1) && E::is(e.n1, 23);
    // The release values are taken around av_target, so they have to be set after the corrections
    // to it.
    if (final) {
        amplitude_target_short(s);
        release_time_set(s, S(s, tsv::av_target) - 2, S(s, tsv::av_target) + 2);
    } else if (E::is(afterTransition(s), 23))
        release_time_set(s, 45, 45);
}

void segment_rule_17_english(RuleState* s)
{
    // Voicing takes one of two forms: a level in av_target, or, ahead of a sonorant, the
    // av_step_written flag with no level written by that branch.
    E e(s);
    // After a back vowel the murmur's first resonance lies at 265 Hz, nearer the 250-300 Hz of measured /n/
    // (at 200 Hz the n after /oʊ/ went unheard: "Joan" lost to "John").
    if (E::back(e.p1) && E::vow(e.p1))
        fBoth(s, 1, 265, 265);
    else
        fStart(s, 1, E::high(e.p1) && E::tense(e.p1) && E::vow(e.n1) ? 250 : 200);
    formants_f2_1500(s);
    if (E::son(e.p1)) {
        const bool voicedStopThenSon = E::voic(e.n1) && E::stop(e.n1) && E::son(e.n2);
        // Looks through a voiced stop to the sonorant behind it, so that both contexts are treated
        // alike. The result is null if neither phone qualifies.
        TokenNode* sonorant = E::son(e.n1) ? e.n1 : voicedStopThenSon ? e.n2 : nullptr;
        if (E::is(e.n1, 23))
            set(s, tsv::av_target, 43);
        else if (e.n1 && !E::voic(e.n1))
            set(s, tsv::av_target, 45);
        else if (sonorant && !E::afterH(sonorant))
            set(s, tsv::av_step_written, 1);
        else
            set(s, tsv::av_target, 49);
    } else
        set(s, tsv::av_target, 49);
    // Before literal 23 an unstressed phone behind a sonorant ends at 43 - 2 = 41.
    if (E::stress(e.cur, 0) && (E::con(e.n1) || E::is(e.n1, 23))) addS(s, tsv::av_target, -2);
    set(s, tsv::b1_target + 1, S(s, tsv::b1_default + 1) * 2);
    set(s, tsv::b1_target + 2, S(s, tsv::b1_default + 2) * 6 / 10);
    // The murmur's zero 400 Hz above its pole, which stands on F1: with the zero at 1.4 kHz (where measured /n/
    // spectra have their antiresonance) the two low poles left the murmur's band above 600 Hz 55 to 70 dB below
    // its first formant, the voice bar of a voiced stop's closure, and a stop was heard after every n ("Ben
    // Ray" as "Ben Gray", "Jen Ray" as "Dan Gray"); with it that band lies 45 to 55 dB below (with the zero
    // just above the pole the murmur was a plain low resonance, and "Sunday evening" was heard as "Sunday
    // morning").
    nasalVoice(s, 400, false);
    const bool final = E::son(e.p1) && E::is(e.n1, 23);
    if (final) {
        amplitude_target_short(s);
        release_time_set(s, S(s, tsv::av_target) - 2, S(s, tsv::av_target) - 4);
    } else if (E::is(afterTransition(s), 23))
        release_time_set(s, 45, 45);
}

void segment_rule_18_english(RuleState* s)
{
    // Sets F1 and F5 apart from the shared F2 procedure, then voicing by the coda context, and a
    // nasal zero closer to its pole than in the other two nasal rules.
    E e(s);
    if (E::is(e.n1, 23))
        fBoth(s, 1, 300, 300);
    else
        fBoth(s, 1, 250, 250);
    fStart(s, 5, 4400);
    formants_f2_1650(s);
    int32_t av = 49;
    // Comes first, so a phone behind a sonorant gets 44 for these followers even where the 43 of
    // the next test would fit too.
    if (E::son(e.p1) && ((e.n1 && !E::voic(e.n1)) || E::stop(e.n1) || E::pause(e.n1)))
        av = 44;
    else if (E::is(e.n1, 23) || (E::con(e.n1) && E::is(e.n2, 23)))
        av = 43;
    else if (E::con(e.n1) && !E::son(e.n1))
        av = 45;
    set(s, tsv::av_target, av);
    // Aspiration is tied to the voicing level, 2 below it, so av_target has to be final by now: 43
    // gives 41.
    if (E::is(afterTransition(s), 23)) set(s, tsv::aspiration_ah, S(s, tsv::av_target) - 2);
    set(s, tsv::b1_target, S(s, tsv::b1_default) * 9 / 10);
    set(s, tsv::b1_target + 1, S(s, tsv::b1_default + 1) * 15 / 10);
    set(s, tsv::b1_target + 2, S(s, tsv::b1_default + 1) * 12 / 10);
    // The zero lies 200 above the pole, or 250 above it with vocal tract 1.
    nasalVoice(s, 200, false);
    if (E::son(e.p1) && E::is(e.n1, 23)) amplitude_target_short(s);
}

// ---- Sonorant rules

bool englishDialect(RuleState* s) { return S(s, tsv::dialect) == S(s, tsv::dialect_english); }

void segment_rule_19_english(RuleState* s)
{
    // Formant targets are written when the current dialect equals the English one; voicing and
    // breathiness apply in either case.
    if (englishDialect(s)) fStart(s, 1, 300);
    set(s, tsv::av_target, 50);
    if (englishDialect(s)) formants_low_f2_high_f3(s);
    if (vt1(s)) breathy_voice_targets(s);
}

void segment_rule_20_english(RuleState* s)
{
    // Base F1 values come first and are then shifted by context, so their order matters.
    E e(s);
    if (englishDialect(s)) fBoth(s, 1, 400, 400);
    const bool phraseBefore = e.before(kIntonPhr);
    // After a consonant other than l or r, or at the start of an intonation phrase, the F1 start
    // goes from 400 to 300.
    if ((E::con(e.p1) && !E::named(e.p1, "l") && !E::named(e.p1, "r")) || phraseBefore) addS(s, formantStart(1), -100);
    // Before a high tense phone at the start of a word the F1 end is lowered in the same way.
    if (e.before(kWord) && E::high(e.n1) && E::tense(e.n1)) addS(s, formantEnd(1), -100);
    formants_low_f3(s);
    // Between two sonorants the flag is set in place of a voicing level.
    if (E::son(e.p1) && E::son(e.n1))
        set(s, tsv::av_step_written, 1);
    else
        set(s, tsv::av_target, E::con(e.p1) ? 50 : phraseBefore ? 52 : 55);
    set(s, tsv::b1_target + 2, 120);
    if (vt1(s)) breathy_voice_targets(s);
}

void segment_rule_21_english(RuleState* s)
{
    // Chooses one of three sources: aspiration at 60 for a voiceless phone, aspiration at 55 for
    // one devoiced by its neighbour, or voicing at 50.
    E e(s);
    formants_low_f1_f2(s);
    if (!E::voic(e.cur)) {
        set(s, tsv::tl_target, 0);
        set(s, tsv::ah_target, 60);
    } else if (!e.before(kSyllable) && E::asp(e.p1) && E::stress(e.cur, 1)) {
        // The glide after an aspirated stop is devoiced: the phone itself becomes an obstruent.
        setWindow(s, at(s, tpv::phone_start), at(s, tpv::phone_end));
        // Acts on the window set just above, so the two calls must stay together. It changes the
        // phone itself and not a target: sonority tests on it made afterwards see a non-sonorant.
        rtSetEnumFieldInWindow(s, kPhone, field::phone::sonority, pc::nonson, 0);
        set(s, tsv::ah_target, 55);
    } else
        set(s, tsv::av_target, 50);
    set(s, tsv::b1_target + 1, S(s, tsv::b1_default + 1) * 8 / 10);
    set(s, tsv::b1_target + 2, S(s, tsv::b1_default + 1) * 55 / 10);
}

void segment_rule_22_english(RuleState* s)
{
    // The formants are left alone in another dialect, while the level and bandwidths below are set
    // regardless.
    if (englishDialect(s)) formants_high_f2(s);
    set(s, tsv::av_target, 53);
    set(s, tsv::b1_target + 1, 250);
    set(s, tsv::b1_target + 2, 500);
    if (vt1(s)) breathy_voice_targets(s);
}

void segment_rule_23_english(RuleState* s)
{
    // The open quotient is cut to a third, with the fraction dropped: 50 gives 16. Formants are
    // touched at the start of an intonation phrase alone.
    E e(s);
    set(s, tsv::oq_target, S(s, tsv::oq_base) / 3);
    if (e.before(kIntonPhr)) {
        fStart(s, 1, 450);
        formants_f2_1650(s);
    }
}

// The phone literal each segment rule is selected by, in the driver's order.
constexpr int kSegmentLiterals[23] = {24, 22, 25, 26, 21, 27, 28, 29, 30, 31, 32, 33,
                                      34, 35, 36, 20, 19, 37, 17, 18, 16, 15, 38};

}  // namespace

// Rule numbers start at 1, so 1 calls the first entry and 23 the last; 0 or 24 returns false with
// nothing changed.
bool english_segment_rule(RuleState* s, int n)
{
    using Rule = void (*)(RuleState*);
    // Runs parallel to kSegmentLiterals: entry k here handles the literal at entry k there.
    // Reordering or extending one means doing the same to the other, and to the bound below.
    static constexpr Rule kRules[23] = {
        segment_rule_01_english, segment_rule_02_english, segment_rule_03_english, segment_rule_04_english,
        segment_rule_05_english, segment_rule_06_english, segment_rule_07_english, segment_rule_08_english,
        segment_rule_09_english, segment_rule_10_english, segment_rule_11_english, segment_rule_12_english,
        segment_rule_13_english, segment_rule_14_english, segment_rule_15_english, segment_rule_16_english,
        segment_rule_17_english, segment_rule_18_english, segment_rule_19_english, segment_rule_20_english,
        segment_rule_21_english, segment_rule_22_english, segment_rule_23_english};
    if (n < 1 || n > 23) return false;
    kRules[n - 1](s);
    return true;
}

}  // namespace tts::program::timing

using namespace tts::program;
using namespace tts::program::timing;

int segment_targets_english(RuleState* state)
{
    // A phone whose literal is not in the table gets no segment rule, but its tracks are still
    // written from the targets as they stand.
    return tts::program::runRule(state, [](RuleState* s) {
        TokenNode* cur = currentPhone(s);
        for (int k = 0; k < 23; ++k)
            if (isEnPhone(cur, kSegmentLiterals[k])) {
                // The index is 0-based and the rule number 1-based: literal 20 sits at k = 15 and
                // runs rule 16.
                english_segment_rule(s, k + 1);
                break;
            }
        // Tests the levels the rule has just left, so it has to follow the loop, and it scales the
        // formants before they are written out.
        if (S(s, tsv::tl_base) > 0 && (S(s, tsv::af_target) > 0 || S(s, tsv::aspiration_ah) > 0))
            formant_context_scale(s);
        formant_tracks_write(s);
        return int{kRuleSuccess};
    });
}

int source_rule_english(RuleState* state, RulePtr a)
{
    // Without an argument there is no mark and so no phone; the tests below then fail and the
    // general level applies.
    SyncMark* from = a ? a->value.pointer : nullptr;
    return runRule(state, [from](RuleState* s) {
        TokenNode* phone = from ? phoneAfter(s, from) : nullptr;
        const int32_t tl = S(s, tsv::tl_base);
        // Multiplying before dividing keeps the precision integers allow: a tilt base of 7 takes
        // off 2, where 3 / 10 alone would be 0.
        int32_t ah = 46 - tl * 3 / 10;
        // The first match wins. With a tilt base of 10, literal 15 gives 40 - 5 = 35, while a
        // phone that matches nothing gets 46 - 3 = 43.
        if (E::is(phone, 15))
            ah = 40 - tl * 5 / 10;
        else if (E::named(phone, "A"))
            ah = 39 - tl * 5 / 10;
        else if (E::low(phone))
            ah = 40 - tl * 5 / 10;
        else if (E::front(phone) || E::named(phone, "y") || E::named(phone, "H"))
            ah = 42 - tl * 5 / 10;
        // Both cuts add to the choice above: that 35 becomes 32 for an unstressed phone and 30
        // with vocal tract 1.
        if (E::stress(phone, 0)) ah -= 3;
        if (vt1(s)) ah -= 2;
        setS(s, tsv::aspiration_ah, ah);
        return int{kRuleSuccess};
    });
}
