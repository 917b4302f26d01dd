// English transition-slot durations: the time (ms) of the empty phone position after a vowel, nasal,
// fricative, stop or sonorant, by the phones around it. Each rule starts from 30; the first entry that holds
// decides.
#include "transition_context.h"

namespace tts::program::timing {

namespace {

using C = SlotContext;

bool enAny(TokenNode* t, std::initializer_list<int> literals)
{
    for (int n : literals)
        if (C::en(t, n)) return true;
    return false;
}

bool stopNasFric(TokenNode* t) { return C::manner(t, pc::stop) || C::manner(t, pc::nas) || C::manner(t, pc::fric); }

// "word-end and N is a sonorant that is not a vowel"
bool wordEndBeforeConsonantSonorant(const C& c) { return c.wordEnd() && C::sonorant(c.N) && !C::vowel(c.N); }

// "N2 alveolar and not named F, or N2 = en_phone_38"
bool alveolarNext(const C& c) { return C::alveolarNotFlap(c.N2) || C::en(c.N2, 38); }

// Narrow cases stand before broad ones, so moving an entry changes results: "a" before "k" gets 40
// from the velar test, though the stop test near the end would give 20.
std::int16_t vowelBack(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    TokenNode* N2 = c.N2;
    if (!c.sylEndBack() && C::place(N, pc::vel)) return 40;
    if (C::en(N, 29) && !C::place(P, pc::low)) return 30;
    if (C::en(P, 13) && !c.sylSlot() && C::en(N2, 18)) return 40;
    // Must precede the next entry, which would give phone 10 the general 40 before phone 18.
    if (C::en(P, 10) && !c.sylEnd() && C::en(N, 18)) return 50;
    if (C::en(N2, 18)) return 40;
    if (!C::tense(P) && c.sylEnd() && C::en(N, 17)) return 45;
    if (!c.sylSlot() && C::en(N2, 17)) return 50;
    // Phone 17 still gets here when a syllable boundary stands at the slot and P is tense; placed
    // earlier, this entry would hide the 45 and 50 above.
    if (enAny(N, {17, 16, 18})) return 30;
    if (C::en(P, 13) && !c.sylEnd() && C::en(N, 15)) return 75;
    if (!c.sylEnd() && C::en(N, 15)) return 75;
    if (wordEndBeforeConsonantSonorant(c)) return 65;
    if (C::en(N2, 34)) return 50;
    if (C::en(P, 13) && alveolarNext(c)) return 50;
    // Alveolar stops are caught here and do not reach the 20 for stops below.
    if (alveolarNext(c)) return 40;
    if (C::vowel(N2)) return 65;
    if (C::en(N2, 24) && !C::tense(P)) return 30;
    if (C::en(P, 10) && C::en(N, 28)) return 28;
    if (C::manner(N2, pc::stop)) return 20;
    return 30;
}

// Settles nasals, stops and fricatives early from N; the longer values further down are mostly for
// glides, sonorants and vowels.
std::int16_t vowelFront(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    TokenNode* N2 = c.N2;
    if (C::en(N, 37)) return 35;
    if (C::manner(N, pc::nas)) return 20;
    if (C::en(N, 29)) return C::en(P, 1) ? 25 : 15;
    if (C::en(N, 25) && !c.sylEndBack() && C::en(P, 5)) return 40;
    // Unlike after a back vowel, an alveolar stop or fricative ends here with 25 and does not
    // reach the alveolar 40.
    if (C::manner(N, pc::stop) || C::manner(N, pc::fric)) return 25;
    if (C::en(N, 27) && !C::tense(P)) return 45;
    if (alveolarNext(c)) return 40;
    if (c.wordEnd() && C::en(N, 18) && C::tense(P)) return 45;
    if (C::en(N2, 18)) return 65;
    // The tense vowel is taken out first: "i" before "w" gets 30, and the lax "I" goes on to the
    // 85 of the next entry.
    if (C::en(N, 16) && C::tense(P)) return 30;
    if (C::en(N2, 16)) return 85;
    // Phone 5 has one value wherever the boundary is. Of the rest, lax vowels at a syllable end
    // get 45 and vowels inside the syllable 60 or 80, which leaves 50 for tense vowels at a
    // syllable end.
    if (C::en(N, 17)) {
        if (C::en(P, 5)) return 55;
        if (!C::tense(P) && c.sylEnd()) return 45;
        if (C::en(P, 4) && !c.sylEnd()) return 60;
        if (C::en(P, 2) && !c.sylEnd()) return 80;
        if (!c.sylEnd()) return 60;
        return 50;
    }
    if (wordEndBeforeConsonantSonorant(c)) return 65;
    // An unstressed following vowel has to be tested before the general vowel entry, or it would
    // get 65.
    if (C::vowel(N2) && C::stress(N2) == 0) return 30;
    if (C::vowel(N2)) return 65;
    if (C::manner(N2, pc::stop)) return 20;
    return 30;
}

// Phones 7 and 8 are handled first and get short slots before closures: "x" before "t" with a
// syllable boundary between them gives 15.
std::int16_t vowelCentral(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    TokenNode* N2 = c.N2;
    const bool reduced = C::en(P, 8) || C::en(P, 7);
    // The boundary is looked for after N, so phone 17 must close its syllable; this has to come
    // before the alveolar and phone 17 entries below.
    if (C::en(P, 8) && C::en(N, 17) && c.sylAfter(N)) return 75;
    if (reduced && c.sylEnd() && (C::manner(N, pc::stop) || C::manner(N, pc::nas))) return 15;
    // Fricatives count only inside the syllable; across a boundary they go on to the later
    // entries.
    if (reduced && !c.sylEnd() && stopNasFric(N)) return 18;
    if (C::en(N, 27) && !C::tense(P)) return 45;
    if (C::en(N2, 34)) return 50;
    if (C::en(P, 9) && alveolarNext(c)) return 50;
    if (alveolarNext(c)) return 40;
    if (C::en(P, 9) && !c.sylEnd() && C::en(N, 16)) return 50;
    if (C::en(N2, 16)) return 30;
    if (C::en(N, 18)) return 30;
    if (!C::tense(P) && c.sylEnd() && C::en(N, 17)) return 45;
    if (C::en(N, 17)) return C::en(P, 6) ? 80 : 30;
    if (wordEndBeforeConsonantSonorant(c)) return 65;
    if (!c.sylEnd() && C::en(N, 15)) return 75;
    if (C::vowel(N2)) return 65;
    if (C::en(N2, 24)) return 30;
    if (C::manner(N2, pc::stop)) return 20;
    return 30;
}

}  // namespace

// Decides mainly by the manner of N: "n" before "t" gives 4, "n" before "m" gives 1. Phone 19 may
// match none of its own entries and then ends at 30.
std::int16_t transition_nasal_english(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    if (C::en(N, 23)) return C::en(P, 19) ? 80 : C::en(P, 20) ? 50 : 30;
    // Stands before the stop and fricative entries, so a velar nasal before an alveolar keeps 30
    // where they would give 4.
    if (C::place(c.N2, pc::alv) && C::place(P, pc::vel)) return 30;
    if (C::manner(N, pc::stop)) return 4;
    // The full 30 needs a labial nasal and an alveolar fricative, as in "m" before "s"; other
    // pairs get 4.
    if (C::manner(N, pc::fric)) return C::place(P, pc::lab) && C::place(N, pc::alv) ? 30 : 4;
    if (C::manner(N, pc::nas)) return 1;
    if (C::en(P, 20)) return C::en(N, 16) ? 1 : 30;
    if (C::en(P, 19)) {
        if (!c.sylEnd() && (C::named(N, "c") || C::named(N, "a"))) return 50;
        if (C::en(N, 13)) return 25;
        if (!c.sylEnd() && C::en(N, 14)) return 40;
        if (C::en(N, 15)) return 15;
    }
    return 30;
}

// Phone-specific entries are mixed with general ones, and several of them return in every case, so
// what follows them never applies to those phones.
std::int16_t transition_fricative_english(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    TokenNode* N2 = c.N2;
    if (C::en(N2, 18)) {
        const bool alveolarStopBefore = C::manner(c.Pm, pc::stop) && C::place(c.Pm, pc::alv);
        // The whole "or" is the condition. A palatal gets 30 unless an alveolar stop precedes it,
        // and a missing phone before it counts as no such stop.
        return C::place(P, pc::intd) || (C::place(P, pc::pal) && !alveolarStopBefore) ? 30 : 1;
    }
    if (C::en(P, 39)) return C::en(N, 23) ? 40 : C::manner(N, pc::fric) || C::manner(N, pc::stop) ? 1 : 20;
    if (C::manner(N, pc::nas)) return 25;
    if (C::manner(N2, pc::stop) || C::manner(N2, pc::nas)) return 1;
    if (P && N2 && phoneName(P) == phoneName(N2)) return 1;
    // Two fricatives in one syllable get 1; across a syllable boundary they go on to 35 for the
    // pair 30 and 32, or to 20.
    if (!c.sylEndBack() && (C::manner(N, pc::stop) || C::manner(N, pc::fric))) return 1;
    if (C::en(P, 30) && C::en(N, 32)) return 35;
    if (C::manner(N2, pc::fric)) return 20;
    if (C::en(P, 29)) return 30;
    if (C::en(P, 33)) return !c.wordSlot() && C::en(N2, 16) ? 20 : C::en(N2, 1) ? 60 : 30;
    if (C::en(P, 32)) return C::en(N, 14) ? 55 : C::en(N, 3) ? 20 : 30;
    // Phones 29, 33 and 32 have returned by now, but phone 31 has not, so before a vowel it takes
    // 40 and not its own values.
    if (C::vowel(N2)) return 40;
    if (C::en(P, 31)) return !c.wordEnd() && C::en(N, 16) ? 20 : C::en(N, 23) ? 40 : 30;
    return 30;
}

// Following closures come first, then voiceless stops, which return inside their block, so
// everything after that block deals with voiced stops only.
std::int16_t transition_stop_english(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    TokenNode* N2 = c.N2;
    // "p" before "t" gives 1; "k" before "n" gives 10.
    if (stopNasFric(N2)) return C::en(P, 25) && C::manner(N, pc::nas) ? 10 : 1;
    if (!C::voiced(P)) {
        if (C::en(N2, 19)) return 20;
        if (C::en(P, 25)) {
            // Relies on the mark transition_set_english has just written; without asp the slot is
            // 30 whatever the stress.
            if (!C::aspirated(P)) return 30;
            if (C::en(N, 23)) return 80;
            // 25 needs a phone of stress 1 before P and no word start at P; a missing phone has
            // stress -1 and so leads to 40.
            if (C::stress(P) == 0) return !c.wordStartBack() && C::stress(c.Pm) == 1 ? 25 : 40;
            if (c.sylEnd() && C::en(N, 18)) return 50;
            if (c.sylEnd() && C::en(N, 15)) return 30;
            if (C::stress(P) == 2) return 50;
            return 70;
        }
        if (C::en(P, 22)) {
            // Comes before the aspiration test, so the mark plays no part before phone 16. The
            // boundary is tested on the phone's end mark itself, not over the positions coinciding
            // with it.
            if (C::en(N, 16)) return c.syllableAtPhoneEnd() ? 10 : 50;
            if (C::aspirated(P)) return C::en(N, 23) ? 80 : C::stress(P) == 0 ? 30 : 70;
            return c.wordEnd() && C::vowel(N) ? 20 : 30;
        }
        if (C::en(P, 24)) {
            if (C::aspirated(P)) {
                if (C::en(N, 23)) return 40;
                if (c.wordStartBack() && C::stress(P) == 0) return 40;
                return C::stress(P) == 0 ? 20 : 50;
            }
            return C::named(N, "R") && C::stress(N) == 0 ? 40 : 30;
        }
        return 30;
    }
    // Takes precedence over the 50 for stressed vowels below, so an alveolar or velar before a
    // stressed front vowel still gets 30.
    if (C::backness(N, pc::front) && (C::place(P, pc::alv) || C::place(P, pc::vel))) return 30;
    if (C::en(P, 26)) {
        if (!c.sylEnd() && (C::named(N, "l") || C::named(N, "r"))) return 10;
        if (enAny(N, {9, 40, 12, 13})) return 15;
        if (C::en(N, 3)) return 20;
        if (C::en(N, 23)) return 75;
        return 30;
    }
    if (C::en(P, 21) && C::en(N2, 12)) return 35;
    if (!C::place(P, pc::lab) && !C::named(P, "F") && C::vowel(N2) && C::stress(N2) != 0) return 50;
    if (C::en(P, 28)) return 25;
    // "d" before a pause gets 130, but 40 when "l" precedes it; with no phone before it the answer
    // is 130.
    if (C::en(P, 21) && C::en(N, 23)) return C::en(c.Pm, 17) ? 40 : 130;
    if (C::en(P, 27) && C::en(N, 23)) return 130;
    return 30;
}

// Each of the four phones has its own block ending in a default, so no phone falls from one block
// into the next; any other sonorant gets 30.
std::int16_t transition_sonorant_english(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    TokenNode* N2 = c.N2;
    if (C::en(P, 18)) {
        if (C::en(N2, 23)) return 45;
        if (C::en(N2, 34)) return 40;
        // Has to precede the alveolar entry, which would give "t" 25.
        if (!c.sylEnd() && C::en(N, 22)) return 50;
        if (C::en(N, 19)) return 15;
        if (C::place(N2, pc::alv) || C::place(N2, pc::pal)) return 25;
        if (stopNasFric(N2)) return 25;
        if (C::en(N2, 1) || C::en(N2, 3)) return 65;
        if (C::sonorant(N2) && !C::named(N2, "o") && !C::named(N2, "c")) return 45;
        return 30;
    }
    if (C::en(P, 17)) {
        if (stopNasFric(N2)) return 25;
        // At a word start this settles all cases, so the entries below serve phone 17 only further
        // inside a word.
        if (c.wordStartBack()) return C::en(N, 1) ? 50 : C::backness(N, pc::front) ? 40 : 30;
        if (C::en(N2, 15)) return 55;
        if (enAny(N2, {12, 11, 13, 16, 14})) return 20;
        if (C::en(N2, 10) || C::en(N2, 9)) return 35;
        if (C::sonorant(N2) && !C::named(N2, "l") && !C::named(N2, "r")) return 65;
        if (C::place(N2, pc::vel)) return 60;
        return 30;
    }
    if (C::en(P, 16)) {
        if (!c.sylEnd() && C::en(N, 19)) return 20;
        if (C::en(N2, 3)) return 60;
        if (!c.sylEnd() && C::en(N, 18)) return 30;
        if (!c.sylBefore(P) && C::named(c.Pm, "a") && !c.sylEnd() && C::en(N, 17)) return 50;
        if (C::cons(N2) && !C::place(N2, pc::alv) && !C::place(N2, pc::pal)) return 15;
        return 40;
    }
    if (C::en(P, 15)) {
        if (C::backness(N2, pc::front) || C::named(N2, "X")) return 50;
        if (!c.sylEnd() && (C::en(N, 17) || C::en(N, 18))) return 50;
        // Inside the syllable phones 17 and 18 have already got 50; these two entries cover them
        // across a boundary and must precede the general 50 for sonorants.
        if (C::en(N2, 17)) return 20;
        if (C::en(N2, 18)) return 35;
        if (C::sonorant(N2)) return 50;
        if (C::cons(N2)) return 15;
        return 30;
    }
    return 30;
}

// Tests that hold for vowels of any backness come first, then backness picks one of the three
// tables.
std::int16_t transition_vowel_english(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    if (C::en(N, 38)) return C::backness(P, pc::front) ? 25 : 50;
    if (C::manner(N, pc::stop) && C::is(N, field::phone::after, pc::after_glot)) return 50;
    if (C::en(N, 39)) return 25;
    // Before the pause at the end of the analysed text the slot reaches one position past text_words_end.
    SyncMark* words = at(c.s, tpv::text_words_end);
    if (C::en(N, 23) && inClusterForward(c.phoneEnd, words)) {
        if (SyncMark* past = nextMarkInCluster(words, kPhone)) {
            // A side effect on the caller: the phase reads transition_end again, so the 60 ms
            // token spans up to this mark. When there is no further position, the pause is left to
            // the backness tables.
            place(c.s, tpv::transition_end, past);
            return 60;
        }
    }
    if (C::named(N, "x") && C::is(N, field::phone::class_, pc::glide)) return 80;
    if (C::backness(P, pc::back)) return vowelBack(c);
    if (C::backness(P, pc::front)) return vowelFront(c);
    if (C::backness(P, pc::cent)) return vowelCentral(c);
    // Reached when the vowel's backness field holds none of the three values, for example 0.
    return 30;
}

}  // namespace tts::program::timing
