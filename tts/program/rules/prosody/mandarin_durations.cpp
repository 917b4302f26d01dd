// The Mandarin duration drivers: the syllable nucleus, the onset and coda phones timed by their segment rules
// and the tempo steps, and the nucleus duration from its base scaled by tone, syllable, phrase and word
// context.
#include "tts/program/rule_authoring.h"
#include "mandarin_duration_context.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::timing::zhdur {

namespace {

using std::int32_t;

// input_lit_a: the measure word 个 ("ge4"), which after a digit makes a numeral phrase of one syllable that
// is not timed as a lone syllable.
constexpr char kInputLitA[] = "ge4";

// Callers pass a ceiling as the limit when the percentage is above 100 and a floor when it is
// below.
void scale(RuleState* s, int32_t percent, int32_t limit) { duration_scale_percent(s, percent, limit); }

// Relies on nucleus_start, which duration_class_mandarin places.
TokenNode* vowelOf(RuleState* s) { return phoneAfter(s, at(s, tpv::nucleus_start)); }
// C1: the last onset phone (none when the syllable has no onset).
TokenNode* onsetLast(RuleState* s)
{
    // When a syllable boundary coincides with the nucleus start, the phone before belongs to the
    // previous syllable and must not be taken for an onset.
    SyncMark* ns = at(s, tpv::nucleus_start);
    return ns && !boundaryBefore(ns, kSyllable) ? phoneBefore(ns) : nullptr;
}

bool syllableEndsWord(RuleState* s) { return boundaryAfter(at(s, tpv::syllable_end), kWord); }

// The syllable after syllable_end, when it lies in the same word.
TokenNode* nextSyllableInWord(RuleState* s)
{
    SyncMark* se = at(s, tpv::syllable_end);
    // The word boundary is looked for in both directions, since its mark may lie on either side of
    // the syllable mark among the coinciding positions.
    if (!se || boundaryAfter(se, kWord) || boundaryBefore(se, kWord)) return nullptr;
    return nextToken(s, se, kSyllable);
}

bool governs(TokenNode* w)
{
    // A missing word gives -1 for both fields, which matches none of the codes, so the answer is
    // false.
    const int32_t c = wordField(w, field::word::category);
    const int32_t sc = wordField(w, field::word::subcat);
    return c == cat_nv || c == cat_prep || sc == sub_be || sc == sub_act;
}

// The inp characters before m (nearest first) spell text backward; the character before them is a digit.
bool digitBeforeText(RuleState* s, SyncMark* m, const char* text, int n)
{
    (void)s;
    SyncMark* p = m;
    // Walks the text from its last character to its first while p moves left through the input.
    // For "ge4" it compares 4, then e, then g, and leaves p before the g.
    for (int k = n - 1; k >= 0; --k) {
        TokenNode* t = prevToken(p, kInp);
        // The text is translated to input codes before comparing. The cast keeps the table index
        // from going negative where char is signed.
        if (!t || tokenField(kInp, t, field::name) != kHostToInp[static_cast<unsigned char>(text[k])]) return false;
        p = tokenPrevMark(t);
    }
    // Without a character before the text there is no digit, and the result is false.
    TokenNode* d = prevToken(p, kInp);
    return d && tokenField(kInp, d, field::inp::character_type) == 2;  // digit
}

}  // namespace

SyncMark* lastBeforePhone(SyncMark* m)
{
    // Steps on while another coinciding position follows. A null position comes back as null, and
    // the guard ends the walk after 64 steps.
    for (int guard = 0; m && guard < 64; ++guard) {
        SyncMark* n = nextMarkInCluster(m, kPhone);
        if (!n) break;
        m = n;
    }
    return m;
}

// ---- Nucleus scaling by tone, syllable and phrase

void nucleus_tone_contour_mandarin(RuleState* s)
{
    TypedValue n{kTypeShort, static_cast<std::int16_t>(contourLevel(s)), {}};
    TypedValue first{kTypeShort, 0, {}}, middle{kTypeShort, 0, {}}, last{kTypeShort, 0, {}};
    number_split_digits(s, &n, &first, &middle, &last);
    // Contour levels above 100 are handled here and return, so the comparison of first and last
    // digit below never sees them. They are lengthened only in the last syllable of the phrase.
    if (n.half > 100) {
        if (S(s, psv::phrase_final_syllable) == 1) scale(s, 110, 200);
        return;
    }
    // A contour that ends lower than it starts shortens the nucleus to 90 percent.
    if (last.half < first.half) scale(s, 90, 50);
}

void nucleus_weak_syllable_mandarin(RuleState* s, int32_t limit)
{
    // Only syllables of name 0 are shortened, and by one factor only. A vowel matching isZh 2
    // takes 75 percent without a look at the syllable before.
    if (syllableName(s) != 0) return;
    if (isZh(vowelOf(s), 2)) {
        scale(s, 75, limit);
        return;
    }
    TokenNode* prev = prevToken(at(s, tpv::syllable_start), kSyllable);
    // The second of two such syllables in a row is cut to 50 percent. After any other syllable, or
    // with none before, the factor is 80.
    if (prev && tokenField(kSyllable, prev, field::name) == 0)
        scale(s, 50, limit);
    else
        scale(s, 80, limit);
}

void nucleus_question_final_mandarin(RuleState* s)
{
    // These limits stay in the state after the rule ends. The word-length rule that follows in the
    // driver reads them, so its floor is 50 and not the 30 set at the start.
    setShortValue(s, psv::nucleus_ceiling, 250);
    setShortValue(s, psv::nucleus_floor, 50);
    const int32_t ceiling = S(s, psv::nucleus_ceiling), floor = S(s, psv::nucleus_floor);
    if (S(s, psv::phrase_final_syllable) == 1 && S(s, psv::phrase_contour) == contour_question) {
        bool interrogative = false;
        // Looks back word by word, from the word before the syllable end, until a question word is
        // found or the words run out.
        for (TokenNode* w = prevToken(at(s, tpv::syllable_end), kWord); w && !interrogative; w = prevWord(w))
            interrogative = wordField(w, field::word::category) == cat_wh;
        // A question word makes the factor 102 percent for every tone. Without one the tone
        // decides: 90 for tone 0, 115 for tone 3, 105 for the others.
        if (interrogative)
            scale(s, 102, ceiling);
        else if (tone(s) == 0)
            scale(s, 90, floor);
        else if (tone(s) == 3)
            scale(s, 115, ceiling);
        else
            scale(s, 105, ceiling);
    }
    // Applied on top of the question factor and without regard to the contour. A lone syllable of
    // tone 3 in a question without a question word gets 115 and then 130 percent, about 150 in all
    // before limits.
    if (S(s, tsv::single_syllable_phrase) == 1) scale(s, 130, ceiling);
}

void nucleus_after_aspirate_mandarin(RuleState* s)
{
    if (fieldIs(onsetLast(s), field::phone::transition, pc::asp)) scale(s, 85, 5);
}

void nucleus_word_length_mandarin(RuleState* s)
{
    // Words of two syllables return from this block either way, so the phrase length never affects
    // them.
    if (S(s, psv::word_syllable_count) == 2) {
        TokenNode* next = nextSyllableInWord(s);
        // Before a syllable of tone 0 the nucleus is not shortened. In nouns
        // nucleus_noun_before_neutral_mandarin lengthens it instead.
        if (next && tokenField(kSyllable, next, field::syllable::tone) == 0) return;
        scale(s, 98, S(s, psv::nucleus_floor));
        return;
    }
    const int32_t words = S(s, psv::phrase_word_count);
    const int32_t ceiling = S(s, psv::nucleus_ceiling);
    // The largest threshold is tested first, so one factor applies: 30 words give 110 percent, and
    // exactly 12 give no change.
    if (words > 32)
        scale(s, 113, ceiling);
    else if (words > 24)
        scale(s, 110, ceiling);
    else if (words > 12)
        scale(s, 105, ceiling);
}

// ---- Nucleus scaling by word context

void nucleus_syllable_context_mandarin(RuleState* s)
{
    SyncMark* se = at(s, tpv::syllable_end);
    TokenNode* last = phoneBefore(se);
    if (isZh(last, 28)) scale(s, 130, 250);
    TokenNode* b2 = phonePrev(last);
    TokenNode* a1 = phoneAfter(s, se);
    TokenNode* a2 = phoneNext(s, a1);
    // All parts must hold: the last two phones of the syllable open the intonation phrase, the
    // next two phones end a word, and the current word is a preposition. The null tests on b2 and
    // a2 come before their marks are read.
    if (isZhPair(b2, last, 29) && b2 && boundaryBefore(tokenPrevMark(b2), kIntonPhr) && isZhPair(a1, a2, 30) && a2 &&
        boundaryAfter(tokenNextMark(a2), kWord) && wordField(currentWord(s), field::word::category) == cat_prep)
        scale(s, 120, 250);
    // A verb before a particle of two or more syllables.
    TokenNode* w = currentWord(s);
    TokenNode* next = nextWord(s, w);
    // A missing word has category -1, so inside this block both words exist.
    if (wordField(w, field::word::category) == cat_verb && wordField(next, field::word::category) == cat_par) {
        int syllables = 0;
        for (TokenNode* y = nextToken(s, tokenNextMark(w), kSyllable); y && syllables < 2;
             y = nextToken(s, tokenNextMark(y), kSyllable)) {
            // The syllable is counted before the word end is tested, so a particle of one syllable
            // gives 1 and the verb keeps its length.
            ++syllables;
            if (boundaryAfter(tokenNextMark(y), kWord)) break;
        }
        if (syllables >= 2) scale(s, 90, 40);
    }
}

void nucleus_word_class_mandarin(RuleState* s)
{
    TokenNode* w = currentWord(s);
    TokenNode* next = nextWord(s, w);
    const int32_t category = wordField(w, field::word::category);
    const int32_t subcat = wordField(w, field::word::subcat);
    // The word's own class counts only in its last syllable. The tests on neighbouring words after
    // this block apply to all its syllables.
    if (syllableEndsWord(s)) {
        if (category == cat_num && wordField(next, field::word::category) == cat_quant) scale(s, 90, 50);
        // An interjection that is the whole phrase is lengthened to 120 percent. With other
        // syllables in the phrase it is shortened to 80.
        if (category == cat_inj) {
            if (S(s, psv::phrase_syllable_total) == 1)
                scale(s, 120, 300);
            else
                scale(s, 80, 50);
        }
        const int32_t nextSub = wordField(next, field::word::subcat);
        TokenNode* a1 = phoneAfter(s, at(s, tpv::syllable_end));
        // One factor at most comes from this chain. A word ruled out by what follows it still goes
        // on to the category test: a verb with sub_nobjc before sub_de gets 103 percent instead of
        // 105.
        if (subcat == sub_nobjc && nextSub != sub_de && nextSub != sub_dee)
            scale(s, 105, 300);
        else if (subcat == sub_vobjc && wordField(next, field::word::category) != cat_tense &&
                 !isZhPair(a1, phoneNext(s, a1), 30))
            scale(s, 105, 300);
        else if (category == cat_verb || category == cat_adj || category == cat_adv || category == cat_nv ||
                 category == cat_noun)
            scale(s, 103, 300);
    }
    // This factor multiplies with those above: a last syllable with 105 percent after a governing
    // word ends near 108.
    TokenNode* before = prevWord(w);
    if (governs(before)) {
        scale(s, 103, 300);
    } else {
        const int32_t sc = wordField(before, field::word::subcat);
        // Looks through one word of subcat de or dee to the word before it, so a governing word
        // still counts at that distance.
        if ((sc == sub_de || sc == sub_dee) && governs(prevWord(before))) scale(s, 103, 300);
    }
}

void nucleus_noun_before_neutral_mandarin(RuleState* s)
{
    if (S(s, psv::word_syllable_count) != 2) return;
    SyncMark* ss = at(s, tpv::syllable_start);
    // Only the first syllable of the word goes on. The word mark may lie on either side of the
    // syllable mark, so both directions are tested.
    if (!boundaryBefore(ss, kWord) && !boundaryAfter(ss, kWord)) return;
    if (wordField(nextToken(s, ss, kWord), field::word::category) != cat_noun) return;
    TokenNode* next = nextSyllableInWord(s);
    if (next && tokenField(kSyllable, next, field::syllable::tone) == 0) scale(s, 110, 300);
}

void nucleus_exclamation_adverb_mandarin(RuleState* s)
{
    if (S(s, psv::phrase_contour) != contour_exclamation || S(s, psv::exclamation_applied) != 0) return;
    SyncMark* ss = at(s, tpv::syllable_start);
    if ((boundaryBefore(ss, kWord) || boundaryAfter(ss, kWord)) &&
        wordField(nextToken(s, ss, kWord), field::word::category) == cat_adv)
        scale(s, 120, 300);
    // Set whether or not the word was an adverb, so under an exclamation contour only the first
    // syllable that arrives with the flag at 0 can be lengthened.
    setShortValue(s, psv::exclamation_applied, 1);
}

void nucleus_interrogative_word_mandarin(RuleState* s)
{
    setShortValue(s, psv::nucleus_ceiling, 250);
    // Holds for each syllable of the question word, not only the last.
    if (wordField(currentWord(s), field::word::category) == cat_wh) scale(s, 110, S(s, psv::nucleus_ceiling));
}

}  // namespace tts::program::timing::zhdur

using namespace tts::program;
using namespace tts::program::timing;
using namespace tts::program::timing::zhdur;

int duration_class_mandarin(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        SyncMark* ss = at(s, tpv::syllable_start);
        SyncMark* se = at(s, tpv::syllable_end);
        // The first vowel of the syllable.
        TokenNode* vowel = nullptr;
        // Skips the onset phones. The search stops at the syllable end, so a syllable without a
        // vowel does not pick up the vowel of the next one.
        for (TokenNode* t = phoneAfter(s, ss); t; t = phoneNext(s, t)) {
            if (isVowel(t)) {
                vowel = t;
                break;
            }
            if (boundaryAfter(tokenNextMark(t), kSyllable) || tokenNextMark(t) == se) break;
        }
        // Without a vowel the nucleus marks are left where they were and the rule still succeeds.
        if (!vowel) return int{kRuleSuccess};
        // The second of the positions coinciding before the vowel (the one a step from where the search
        // arrived), or the only one.
        SyncMark* first = backOverMarks(tokenPrevMark(vowel), kPhone);
        SyncMark* second = nextMarkInCluster(first, kPhone);
        place(s, tpv::nucleus_start, second ? second : first);
        // On over the non-nasal sonorants of the syllable.
        TokenNode* last = vowel;
        // A nasal ends the nucleus although the walk is over sonorants, so a vowel followed by a
        // final nasal gives a nucleus of the vowel alone.
        while (!boundaryAfter(tokenNextMark(last), kSyllable)) {
            TokenNode* next = phoneNext(s, last);
            if (!next || !fieldIs(next, field::phone::sonority, pc::son) || isNasal(next)) break;
            last = next;
        }
        place(s, tpv::nucleus_end, tokenNextMark(last));
        return int{kRuleSuccess};
    });
}

int segment_durations_mandarin(RuleState* state, RulePtr fromArg, RulePtr toArg)
{
    SyncMark* from = fromArg ? fromArg->value.pointer : nullptr;
    SyncMark* to = toArg ? toArg->value.pointer : nullptr;
    return runRule(state, [from, to](RuleState* s) {
        // Done before the range is checked, so the flag is cleared even when no range is given.
        // The nucleus scaling reads the same flag later for its 130 percent step.
        if (S(s, tsv::single_syllable_phrase) == 1 &&
            digitBeforeText(s, at(s, tpv::syllable_end), kInputLitA, sizeof kInputLitA - 1))
            setShortValue(s, tsv::single_syllable_phrase, 0);
        if (!from || !to) return int{kRuleSuccess};
        // Both ends are moved to the last position before the next phone, so that the start of a
        // phone and the limit can be compared.
        place(s, tpv::phone_start, lastBeforePhone(from));
        SyncMark* limit = lastBeforePhone(to);
        for (int guard = 0; guard < 256; ++guard) {
            SyncMark* ps = at(s, tpv::phone_start);
            if (!ps || ps == limit || inClusterForward(ps, limit)) break;
            TokenNode* phone = tokenAfter(ps, kPhone);
            if (!phone) break;
            place(s, tpv::phone_end, tokenNextMark(phone));
            // Zero means that no phone duration was chosen. It is tested after the rules to decide
            // whether duration_set_phone runs, so a value from the previous phone must not remain.
            setShortValue(s, tsv::phone_duration, 0);
            if (const int k = segmentRuleOf(phone)) segmentRule(s, k);
            segment_question_final_mandarin(s);
            segment_syllable_name_mandarin(s);
            segment_fricative_neutral_mandarin(s);
            std::int32_t d = S(s, tsv::segment_duration);
            // A lone syllable stretches fricatives by 1.1 and other phones by 1.3, dropping the
            // fraction: 50 ms becomes 55 or 65.
            if (S(s, tsv::single_syllable_phrase) == 1)
                d = static_cast<std::int16_t>(d * (isFricative(phone) ? 22 : 26) / 20);
            // Replaces everything computed so far for a stop at the phrase start. The two tempo
            // steps still follow and turn 15 into 15 and then 16 ms.
            if (boundaryBefore(ps, kIntonPhr) && isStop(phone)) d = 15;
            // The two tempo steps each drop the fraction, so they cannot be merged: 15 ms ends at
            // 16, while a single factor of 1.155 would give 17.
            d = static_cast<std::int16_t>(d * 21 / 20);
            d = static_cast<std::int16_t>(d * 22 / 20);
            setShortValue(s, tsv::segment_duration, d);
            duration_ms_insert(s, d, ps, at(s, tpv::phone_end), ms_kind_segment);
            if (S(s, tsv::phone_duration) != 0) duration_set_phone(s);
            // The next phone starts where this one ended, so phone_end must still hold this
            // phone's end here.
            place(s, tpv::phone_start, lastBeforePhone(at(s, tpv::phone_end)));
        }
        return int{kRuleSuccess};
    });
}

int duration_scaling_mandarin(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        setShortValue(s, psv::nucleus_ceiling, 250);
        setShortValue(s, psv::nucleus_floor, 30);
        // Gives the base duration that all the following steps scale, so it has to run first.
        duration_phone_patterns_mandarin(s);
        nucleus_tone_contour_mandarin(s);
        // The floor passed here is 30, because nucleus_question_final_mandarin raises it to 50
        // only afterwards.
        nucleus_weak_syllable_mandarin(s, S(s, psv::nucleus_floor));
        nucleus_syllable_context_mandarin(s);
        nucleus_question_final_mandarin(s);
        nucleus_after_aspirate_mandarin(s);
        nucleus_word_length_mandarin(s);
        nucleus_word_class_mandarin(s);
        nucleus_noun_before_neutral_mandarin(s);
        nucleus_exclamation_adverb_mandarin(s);
        nucleus_interrogative_word_mandarin(s);
        // Applied to every nucleus after the context factors, with a ceiling of 300 where several
        // of the rules before stop at 250.
        duration_scale_percent(s, 130, 300);
        duration_scale_finish(s);
        return int{kRuleSuccess};
    });
}

int duration_mandarin_fixed(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        SyncMark* ne = at(s, tpv::nucleus_end);
        TokenNode* last = phoneBefore(ne);
        // Only a nucleus ending in a phone that matches isZh 28 gets a fixed piece. For all others
        // nothing is inserted.
        if (!isZh(last, 28)) return int{kRuleSuccess};
        SyncMark* p = tokenPrevMark(last);
        TokenNode* b1 = phonePrev(last);
        std::int32_t d = 45;
        // The two phones before are passed nearest first. This test comes before the syllable end,
        // so a match gives 10 ms even there. Otherwise the value is 55 at the syllable end and 45
        // elsewhere.
        if (isZhPair(b1, phonePrev(b1), 28))
            d = 10;
        else if (syllableEndsAfter(last))
            d = 55;
        setShortValue(s, tsv::segment_duration, d);
        // Covers only the last phone of the nucleus, from its own start to nucleus_end.
        duration_ms_insert(s, d, p, ne, ms_kind_segment);
        return int{kRuleSuccess};
    });
}
