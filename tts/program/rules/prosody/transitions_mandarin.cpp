// Mandarin transition-slot durations: each class rule starts from its own value, chooses a value in a first
// part (first matching entry; "unchanged" ends the part without a change) and then scales it in a second.
#include "transition_context.h"

namespace tts::program::timing {

namespace {

using C = SlotContext;

bool zhAny(TokenNode* t, std::initializer_list<int> literals)
{
    for (int n : literals)
        if (C::zh(t, n)) return true;
    return false;
}

// The largest value the rules pass in here is 100, before any scaling, so narrowing to 16 bits
// loses nothing.
std::int16_t s16(std::int32_t v) { return static_cast<std::int16_t>(v); }

// The first part of the vowel rule by the height of P; `x` keeps its value where an entry says unchanged.
// A height block whose literals P is none of passes on to the next block, so that a diphthong, which has a
// height of its own, reaches the diphthong entries.
std::int32_t vowelFirstPart(const C& c, std::int32_t x)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    TokenNode* Np = c.Np;
    if (C::place(P, pc::high)) {
        if (C::zh(P, 2)) {
            if (C::zh(N, 18) || C::zh(N, 38)) return 10;
            if (C::zh(N, 36)) return x;
            if (C::zh(N, 17)) return 70;
            if (C::zh(N, 28) && c.sylAfter(N)) return 70;
            return x;
        }
        if (C::zh(P, 3)) {
            if (isZhPair(N, Np, 26) && c.sylAfter(Np)) return x;
            if (C::zh(N, 35)) return 80;
            return x;
        }
        if (C::zh(P, 7)) {
            if (C::zh(N, 27)) return 35;
            if (C::zh(N, 19)) return 20;
            if (C::zh(N, 30)) return 35;
            if (isZhPair(N, Np, 24) || isZhPair(N, Np, 1) || C::zh(N, 21)) return x;
            if (C::zh(N, 43)) return 35;
            return x;
        }
        if (C::zh(P, 12) && isZhPair(N, Np, 25)) return 50;
        if (C::zh(P, 1)) {
            if (C::zh(N, 23)) return 60;
            if (C::zh(N, 36)) return 70;
            return x;
        }
        if (C::zh(P, 13) && C::zh(N, 39)) return 60;
        // By this point 2, 3, 7 and 1 have returned from their own blocks, so in practice this
        // stops 12 and 13 whose single entry did not match. Any other high P goes on to the blocks
        // below.
        if (zhAny(P, {2, 3, 7, 12, 1, 13})) return x;
    }
    // Each literal block in here ends with a return, so a mid P leaves this part only when it is
    // none of 9, 11, 10 and 4.
    if (C::place(P, pc::mid)) {
        if (C::zh(P, 9)) {
            if (C::zh(N, 38)) return 60;
            if (C::zh(N, 36)) return 25;
            if (C::zh(N, 28) && c.sylAfter(N)) return 30;
            return x;
        }
        if (C::zh(P, 11)) {
            if (isZhPair(N, Np, 27)) return 60;
            return x;  // before a palatal: unchanged
        }
        if (C::zh(P, 10)) {
            if (C::zh(N, 28) && c.sylAfter(N)) return 5;
            if (C::zh(N, 35) || C::zh(N, 34)) return 70;
            return x;
        }
        if (C::zh(P, 4)) {
            if (C::zh(N, 32)) return 60;
            if (C::zh(N, 39)) return 50;
            if (C::zh(N, 28)) return 80;
            if (C::zh(N, 34)) return 60;
            return x;
        }
    }
    if (C::place(P, pc::low)) {
        if (C::zh(P, 5)) {
            if (C::zh(N, 43)) return 60;
            // This test comes before those for 27, 35 and 28, so a dental or palatal N keeps x
            // even if it is one of them.
            if (C::zh(N, 41) || C::place(N, pc::dent) || C::place(N, pc::pal)) return x;
            if (C::zh(N, 27)) return 50;
            // The only entry of this part that looks back past P: with 38 before P the value is 30
            // instead of 60.
            if (C::zh(N, 35)) return C::zh(c.Pm, 38) ? 30 : 60;
            if (C::zh(N, 28)) return c.sylEnd() ? x : 15;
            return x;
        }
        if (C::zh(P, 6) && C::zh(N, 24)) return 10;
        if (C::zh(P, 6)) return x;
    }
    if (C::is(P, field::phone::diphthong, pc::diph)) {
        if (C::zh(P, 16)) {
            if (C::zh(N, 28) && c.sylAfter(N)) return 30;
            if (C::is(N, field::phone::class_, pc::glide) || C::zh(N, 30)) return x;
            if (zhAny(N, {27, 40, 34})) return 30;
            if (C::zh(N, 10)) return 70;
            return x;
        }
        if (C::zh(P, 14)) {
            if (C::zh(N, 43)) return 30;
            if (C::manner(N, pc::stop)) return C::voiced(N) ? 30 : 10;
            if (C::zh(N, 32)) return 10;
            if (C::manner(N, pc::fric) && C::place(N, pc::dent)) return 20;
            // Unlike its neighbours, this block ends in a fixed 50, not in x. The two agree only
            // as long as the caller starts the part from 50.
            return 50;
        }
        if (C::zh(P, 15)) {
            if (C::manner(N, pc::stop)) return 20;
            if (C::zh(N, 38)) return 65;
            if (C::zh(N, 36)) return 25;
            return x;
        }
        if (C::zh(P, 17)) {
            if (C::zh(N, 21)) return x;
            // Only an unaspirated palatal stop shortens the slot after 17. The aspirated one keeps
            // the starting value, as any other N does.
            if (C::manner(N, pc::stop) && C::place(N, pc::pal)) return C::aspirated(N) ? x : 30;
            return x;
        }
    }
    return x;
}

}  // namespace

// Takes the first part's value from a start of 50, then scales it at most once, because the three
// cases form one else-if chain.
std::int16_t transition_vowel_mandarin(const C& c)
{
    std::int32_t x = vowelFirstPart(c, 50);
    TokenNode* N = c.N;
    // Halving truncates: P 9 before N 36 gets 25 from the first part and leaves here as 12. The
    // last case tests the value and not how it arose, so before N 28 a 50 that was chosen becomes
    // 25 just like an untouched 50, while a chosen 80 stays 80.
    if (zhAny(N, {33, 34, 37, 36, 39, 38}))
        x = x / 2;
    else if (C::manner(N, pc::stop) && !C::aspirated(N) && c.sylAfter(N))
        x = x / 2;
    else if (C::zh(N, 28) && x == 50)
        x = 25;
    return s16(x);
}

// Returns from the first matching entry without a scaling step, so the order of the tests alone
// decides the result; a P that has no block here gets 50.
std::int16_t transition_sonorant_mandarin(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    // The pair tests below read backward from the phone before P, so they need the phone before
    // that one as well.
    TokenNode* Pmm = phonePrev(c.Pm);
    if (C::zh(P, 38)) {
        if (C::zh(N, 37) || C::zh(N, 38)) return 20;
        if (C::zh(N, 17)) return 30;
        if (C::vowel(N)) {
            if (C::zh(N, 8) || C::zh(N, 7)) return 60;
            if (C::zh(N, 1)) return 50;
            if (C::zh(N, 3)) return 60;
            // Catches the high vowels not named above. Moved up, it would give 30 to any high
            // vowel among 8, 7, 1 and 3 in place of its own 50 or 60.
            if (C::place(N, pc::high)) return 30;
            if (C::zh(N, 6)) return 60;
            if (C::zh(N, 5)) return isZhPair(c.Pm, Pmm, 7) ? 40 : 50;
            if (C::zh(N, 16)) return 50;
            if (C::zh(N, 4)) return isZhPair(c.Pm, Pmm, 8) ? 30 : 60;
            return 50;
        }
        // The conditional covers the whole test: a consonant that is not labial gives 10; a labial
        // consonant, or an N that is neither vowel nor consonant, gives 50.
        return C::cons(N) && !C::place(N, pc::lab) ? 10 : 50;
    }
    if (C::zh(P, 39)) {
        if (C::zh(N, 10)) return 30;
        if (C::zh(N, 15)) return c.sylStartBack() ? 60 : 40;
        if (C::zh(N, 9)) return c.sylStartBack() ? 60 : 35;
        // For N 6 and 5 the phone before P decides, first match first. The 90 is for N 5 alone;
        // with N 6 the same context runs on through the later tests and ends at 60 or 40 unless
        // one of the pairs or literals between them matches.
        if (C::zh(N, 6) || C::zh(N, 5)) {
            if (C::zh(c.Pm, 28) && c.sylBefore(c.Pm)) return 50;
            if (C::zh(c.Pm, 32) && c.sylBefore(c.Pm) && C::zh(N, 5)) return 90;
            if (isZhPair(c.Pm, Pmm, 6)) return 40;
            if (isZhPair(c.Pm, Pmm, 4)) return 25;
            if (C::zh(c.Pm, 27) || C::zh(c.Pm, 23)) return 25;
            if (c.sylStartBack()) return 60;
            return 40;
        }
        if (c.sylEndBack() && C::backness(N, pc::back)) return 25;
        if (C::manner(N, pc::stop) && C::place(N, pc::lab)) return 45;
        return 50;
    }
    // Reads as (syllable test and N 4) ? 20 : 60; both conditions must hold for the short value.
    if (C::zh(P, 37)) return c.sylBefore(c.Pm) && C::zh(N, 4) ? 20 : 60;
    if (C::zh(P, 36)) {
        if (C::zh(N, 17)) return 45;
        // Must stay ahead of the rounded back test, which would otherwise give 45 to any of these
        // three that is rounded and back.
        if (zhAny(N, {39, 1, 11})) return 20;
        if (C::is(N, field::phone::rounding, pc::rounded) && C::backness(N, pc::back)) return 45;
        return 40;
    }
    return 50;
}

// Starts from 25, lets the block for P choose a value, and stretches the result by 23/20 when P is
// 33 or 34.
std::int16_t transition_nasal_mandarin(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    std::int32_t x = 25;
    if (C::zh(P, 33)) {
        if (C::zh(N, 14))
            x = 40;
        else if (C::zh(N, 33))
            x = 1;
    } else if (C::zh(P, 35)) {
        if (C::zh(N, 30) || C::zh(N, 24)) x = 40;
    } else if (C::zh(P, 34)) {
        // Several branches set the 25 that x already holds. They still matter, because a match
        // here keeps N from reaching the later entries for 24 (35) and 33 (40).
        if (C::zh(N, 7))
            x = 50;
        else if (C::zh(N, 6))
            x = 25;
        else if (C::place(N, pc::high) && C::backness(N, pc::front) && !C::is(N, field::phone::rounding, pc::rounded))
            x = 25;
        else if (C::backness(N, pc::back) && !C::place(N, pc::low))
            x = 25;
        else if (!c.sylEnd() && C::zh(N, 5))
            x = 25;
        else if (C::zh(N, 24))
            x = 35;
        else if (C::zh(N, 33))
            x = 40;
    } else if (C::manner(N, pc::nas)) {
        // Reached only when P is none of 33, 35 and 34; between such a P and a following nasal the
        // slot shrinks to 1.
        x = 1;
    }
    // Overrides whatever the chain chose for P 33, and has to precede the stretch so that 20 comes
    // out as 23.
    if (!c.sylEnd() && C::named(N, "_y") && C::zh(P, 33)) x = 20;
    // Integer arithmetic drops the fraction: 25 becomes 28, 40 becomes 46, and a 1 stays 1.
    if (C::zh(P, 33) || C::zh(P, 34)) x = s16(x * 23 / 20);
    return s16(x);
}

// Starts from 50, picks a value by the aspiration and identity of P, and then shortens it before
// vowels and sonorants. An empty branch means that 50 is kept and that no later entry may apply.
std::int16_t transition_stop_mandarin(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    std::int32_t x = 50;
    const bool asp = C::aspirated(P);
    const bool fricNext = C::manner(N, pc::fric);
    if (C::zh(P, 41) && C::zh(N, 29)) {
        x = 2;
    } else if (!C::voiced(P) && !asp && !c.sylEnd() && fricNext) {
        // unchanged
    } else if (!C::voiced(P) && asp && !c.sylEnd() && fricNext) {
        x = 2;
    } else if (C::place(P, pc::pal) && C::sonorant(N) && !C::backness(N, pc::front)) {
        // An unaspirated palatal stop in this context keeps 50; without this branch it could fall
        // to the general 30 below.
        if (asp) x = 45;
    } else if (!asp) {
        if (C::zh(P, 19)) {
        } else if (C::zh(P, 21)) {
            if (C::zh(N, 11)) x = 15;
        } else if (C::zh(P, 23)) {
            if (C::zh(N, 7))
                x = 60;
            else if (C::zh(N, 2) || C::zh(N, 39))
                x = 30;
        } else if ((!c.sylEnd() && fricNext && C::voiced(N)) || C::is(N, field::phone::class_, pc::glide)) {
        } else {
            // The fallback for unaspirated stops other than 19, 21 and 23; a glide, or a voiced
            // fricative in the same syllable, escapes it through the empty branch above and keeps
            // 50.
            x = 30;
        }
    } else {
        if (C::zh(P, 22)) {
        } else if (C::zh(P, 20)) {
            if (C::zh(N, 39))
                x = 50;
            else if (C::zh(N, 38)) {
            } else if (C::zh(N, 5))
                x = C::zh(c.Np, 35) ? 100 : 60;
            else if (C::backness(N, pc::back))
                x = 50;
            else if (C::zh(N, 6))
                x = 50;
            else if (C::zh(N, 14)) {
            } else
                x = 60;
        } else if (C::zh(P, 18)) {
            if (C::zh(N, 38)) {
            } else if (C::zh(N, 17))
                x = 80;
            else
                x = 60;
        }
    }
    // The scalings are separate tests and can compound. Where N passes both the vowel and the
    // sonorant test after an aspirated stop, 100 becomes 75 and then 67.
    if (asp && C::vowel(N)) x = s16(x * 15 / 20);
    if (asp && C::sonorant(N)) x = s16(x * 18 / 20);
    // Excludes the two aspirated scalings above; 50 becomes 47 and 30 becomes 28.
    if (!asp && C::vowel(N)) x = s16(x * 19 / 20);
    return s16(x);
}

// Starts from 40 and takes the first branch that fits P, or P together with the phone before it.
// The position of the pair tests matters: pair 3 outranks the entries from P 25 on, while pairs 6
// and 4 are tried only when no single literal matched.
std::int16_t transition_fricative_mandarin(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    std::int32_t x = 40;
    // P−P read backward: P first, then P−.
    const auto pair = [&c](int n) { return isZhPair(c.P, c.Pm, n); };
    if (C::zh(P, 24)) {
        x = C::zh(N, 7) ? 20 : C::zh(N, 5) ? 40 : C::zh(N, 6) ? 30 : C::zh(N, 9) ? 50 : 55;
    } else if (C::zh(P, 32)) {
        x = 10;
    } else if (pair(3)) {
        x = 50;
    } else if (C::zh(P, 25)) {
        if (C::zh(N, 39))
            x = 45;
        else if (zhAny(N, {16, 6, 5, 10, 17}))
            x = 20;
    } else if (C::zh(P, 30)) {
        if (pair(7)) {
            // The entry leaves a following zh_phone_02 open when P−P is not zh_pair_07; here it takes 30 with
            // the pair only, and 40 otherwise.
            if (C::zh(N, 2))
                x = 30;
            else if (C::zh(N, 38))
                x = 10;
            else if (C::zh(N, 37))
                x = 50;
            else if (C::zh(N, 1))
                x = 45;
            else if (C::zh(N, 8) || C::zh(N, 3))
                x = 70;
        } else {
            // Without the pair, 38, 37 and 1 share one short value, whereas with it they get 10,
            // 50 and 45.
            x = zhAny(N, {38, 37, 1}) ? 20 : 40;
        }
    } else if (C::zh(P, 31)) {
        x = C::zh(N, 38) || C::zh(N, 37) ? 10 : 40;
    } else if (C::zh(P, 27)) {
        if (C::zh(N, 17))
            x = 20;
        else if (C::zh(N, 5))
            x = 40;
        else if (C::zh(N, 6))
            x = 20;
        else if (C::zh(N, 39))
            x = 40;
        else if (C::zh(N, 13))
            x = 50;
        else if (C::zh(N, 10) || C::zh(N, 16))
            x = 20;
    } else if (C::zh(P, 28)) {
        // The 80 for N 39 needs the syllable end. Elsewhere N 39 runs on to the backness and
        // height test and gets 55 or 40.
        if (C::zh(N, 27))
            x = 10;
        else if (C::zh(N, 13))
            x = 50;
        else if (c.sylEnd() && C::zh(N, 39))
            x = 80;
        else if (zhAny(N, {11, 17, 8, 16}))
            x = 60;
        else if (C::backness(N, pc::cent) || C::place(N, pc::high))
            x = 55;
        else
            x = 40;
    } else if (pair(6)) {
        if (zhAny(N, {8, 11, 5}))
            x = 60;
        else if (C::zh(N, 39))
            x = 20;
    } else if (pair(4)) {
        x = C::zh(N, 39) ? 25 : 45;
    }
    // Applies after the choice and truncates: 55 becomes 48, 30 becomes 26 and 20 becomes 17.
    if (C::zh(P, 24)) x = s16(x * 35 / 40);
    return s16(x);
}

}  // namespace tts::program::timing
