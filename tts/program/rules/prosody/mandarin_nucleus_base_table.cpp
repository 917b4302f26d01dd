// The Mandarin nucleus base durations: an ordered list of rows per vowel (by vowel height, then vowel
// literal), each a test on the onset, the coda or the tone and a duration in milliseconds.
//
// Values: read-speech measurements of Standard Chinese vowel durations as acoustic-phonetic studies of
// Mandarin segment timing report them, before tone and phrase scaling: open-syllable vowels longest, the
// same vowel shortened before a nasal coda by a quarter to a third, low vowels longer than high ones, the
// vowel after an aspirated onset shorter (the aspiration takes part of the syllable), after a glide
// shorter than after a full consonant, diphthongs longest. Every value lies in the list's value set
// (55 .. 155 ms); the rows the rule list fixes are kept as given.
#include <iterator>

#include "mandarin_duration_context.h"

namespace tts::program::timing::zhdur {

namespace {

using std::int32_t;

enum class Test {
    always,  // the vowel's default
    c1_is,  // C1 is the literal arg
    c1_fricative_plain,  // C1 is a fricative without aspiration
    c1_fricative_asp,  // C1 is an aspirated fricative
    c1_aspirated,  // C1 is aspirated (any manner)
    c1_nasal,
    c1_stop,
    c1_glide,
    c1_is_c2_stop,  // C1 is arg and C2 is a stop
    c1_is_one_onset,  // C1 is arg and the onset is that phone alone
    no_onset,
    one_onset_open,  // the onset is one phone and the vowel ends the syllable
    coda_nasal,
    open,  // the vowel ends the syllable
    tone_is,
};

struct Row {
    int vowel;  // zh_phone literal of the vowel
    Test test;
    int arg;
    int32_t ms;
    int nasalCoda = -1;  // 1: only before a nasal coda, 0: only without one, -1: either
};

// Rows in order: per vowel, the first that holds gives its value.
const Row kRows[] = {
    // high: /i/
    {2, Test::c1_is, 38, 142},
    {2, Test::c1_is, 36, 135},
    {2, Test::c1_fricative_plain, 0, 130},
    {2, Test::c1_fricative_asp, 0, 110},
    {2, Test::coda_nasal, 0, 85},
    {2, Test::c1_aspirated, 0, 105},
    {2, Test::open, 0, 120},
    {2, Test::always, 0, 110},
    // high: /i/ before the velar nasal (no phone of its own in the inventory)
    {3, Test::always, 0, 90},
    // high: /y/
    {1, Test::coda_nasal, 0, 83},
    {1, Test::c1_aspirated, 0, 110},
    {1, Test::open, 0, 125},
    {1, Test::always, 0, 115},
    // high: /u/
    {7, Test::c1_is, 28, 130},
    {7, Test::coda_nasal, 0, 80},
    {7, Test::c1_aspirated, 0, 107},
    {7, Test::no_onset, 0, 133},
    {7, Test::open, 0, 122},
    {7, Test::always, 0, 113},
    // high: /o/ after a labial (bo, po, mo, fo) and in "uo"
    {8, Test::c1_glide, 0, 117},
    {8, Test::c1_aspirated, 0, 115},
    {8, Test::open, 0, 137},
    {8, Test::always, 0, 123},
    // high: the apical vowel (zi ci si, zhi chi shi ri)
    {12, Test::c1_fricative_plain, 0, 125},
    {12, Test::c1_aspirated, 0, 95},
    {12, Test::always, 0, 110},
    // high: positional /i/
    {13, Test::always, 0, 100},
    // mid: /ɛ/ (ie, üe)
    {4, Test::c1_is, 31, 100},
    {4, Test::c1_is, 30, 100},
    {4, Test::c1_glide, 0, 123},
    {4, Test::c1_aspirated, 0, 105},
    {4, Test::always, 0, 117},
    // mid: /uo/
    {11, Test::c1_is, 34, 120},
    {11, Test::one_onset_open, 0, 150},
    {11, Test::always, 0, 130},
    // mid: /ə/ (en, eng, un)
    {10, Test::c1_is_c2_stop, 39, 90, 1},
    {10, Test::c1_aspirated, 0, 73, 1},
    {10, Test::coda_nasal, 0, 80, 1},
    {10, Test::c1_nasal, 0, 130, 0},
    {10, Test::always, 0, 115, 0},
    // mid: /ɤ/
    {9, Test::c1_is_one_onset, 39, 110},
    {9, Test::c1_is, 38, 100},
    {9, Test::c1_aspirated, 0, 113},
    {9, Test::no_onset, 0, 145},
    {9, Test::open, 0, 133},
    {9, Test::always, 0, 120},
    // low: fronted /a/ (an, ian)
    {6, Test::c1_glide, 0, 75},
    {6, Test::always, 0, 95},
    // low: /a/
    {5, Test::coda_nasal, 0, 100},
    {5, Test::c1_glide, 0, 135},
    {5, Test::c1_aspirated, 0, 130},
    {5, Test::no_onset, 0, 155},
    {5, Test::open, 0, 148},
    {5, Test::always, 0, 140},
    // diphthongs
    {14, Test::c1_aspirated, 0, 137},
    {14, Test::c1_glide, 0, 133},
    {14, Test::always, 0, 150},
    {15, Test::c1_aspirated, 0, 125},
    {15, Test::c1_glide, 0, 122},
    {15, Test::always, 0, 137},
    {16, Test::c1_aspirated, 0, 130},
    {16, Test::c1_glide, 0, 125},
    {16, Test::always, 0, 143},
    {17, Test::c1_aspirated, 0, 135},
    {17, Test::c1_glide, 0, 130},
    {17, Test::always, 0, 150},
};

// The vowel literals of each height branch, in order; the fourth branch holds the diphthongs.
constexpr int kHigh[] = {2, 3, 1, 7, 8, 12, 13};
constexpr int kMid[] = {4, 11, 10, 9};
constexpr int kLow[] = {6, 5};
constexpr int kFourth[] = {14, 15, 16, 17};

struct Context {
    TokenNode* c1;
    TokenNode* c2;
    int onset;  // phones of the onset (up to 3)
    bool nasalCoda;
    bool open;
    int32_t tone;
};

bool holds(const Row& r, const Context& c)
{
    if (r.nasalCoda == 1 && !c.nasalCoda) return false;
    if (r.nasalCoda == 0 && c.nasalCoda) return false;
    const bool asp = fieldIs(c.c1, field::phone::transition, pc::asp);
    switch (r.test) {
    case Test::always: return true;
    case Test::c1_is: return isZh(c.c1, r.arg);
    case Test::c1_fricative_plain: return isFricative(c.c1) && !asp;
    case Test::c1_fricative_asp: return isFricative(c.c1) && asp;
    case Test::c1_aspirated: return asp;
    case Test::c1_nasal: return isNasal(c.c1);
    case Test::c1_stop: return isStop(c.c1);
    case Test::c1_glide: return fieldIs(c.c1, field::phone::class_, pc::glide);
    case Test::c1_is_c2_stop: return isZh(c.c1, r.arg) && isStop(c.c2);
    case Test::c1_is_one_onset: return isZh(c.c1, r.arg) && c.onset == 1;
    case Test::no_onset: return c.onset == 0;
    case Test::one_onset_open: return c.onset == 1 && c.open;
    case Test::coda_nasal: return c.nasalCoda;
    case Test::open: return c.open;
    case Test::tone_is: return c.tone == r.arg;
    }
    return false;
}

template<std::size_t N> int matchIn(TokenNode* v, const int (&literals)[N])
{
    for (int n : literals)
        if (isZh(v, n)) return n;
    return 0;
}

}  // namespace

void duration_phone_patterns_mandarin(RuleState* s)
{
    setLongValue(s, tlv::nucleus_duration, 120);
    SyncMark* ns = at(s, tpv::nucleus_start);
    SyncMark* ne = at(s, tpv::nucleus_end);
    TokenNode* v = phoneAfter(s, ns);
    if (!v) return;
    int vowel = 0;
    const std::int32_t height = phoneField(v, field::phone::place_of_artic);
    if (height == pc::high)
        vowel = matchIn(v, kHigh);
    else if (height == pc::mid)
        vowel = matchIn(v, kMid);
    else if (height == pc::low)
        vowel = matchIn(v, kLow);
    // A vowel none of its height's literals names (the inventory keeps the diphthongs whole, with the
    // height of their start) is looked up among the diphthongs.
    if (vowel == 0) vowel = matchIn(v, kFourth);
    if (vowel == 0) return;

    Context c{};
    if (!boundaryBefore(ns, kSyllable)) {
        c.c1 = phoneBefore(ns);
        c.onset = 1;
        TokenNode* prev = c.c1;
        while (c.onset < 3 && prev && !boundaryBefore(tokenPrevMark(prev), kSyllable)) {
            prev = phonePrev(prev);
            if (!prev) break;
            if (c.onset == 1) c.c2 = prev;
            ++c.onset;
        }
    }
    c.open = boundaryAfter(ne, kSyllable);
    c.nasalCoda = !c.open && isNasal(phoneAfter(s, ne));
    c.tone = tone(s);
    for (const Row& r : kRows) {
        if (r.vowel != vowel || !holds(r, c)) continue;
        setLongValue(s, tlv::nucleus_duration, r.ms);
        // The central vowel before a two-phone coda of the list: 10 ms more (no two-phone literal names
        // phones of the inventory yet, so this holds for none).
        TokenNode* a1 = phoneAfter(s, ne);
        if (vowel == 10 && isZhPair(a1, phoneNext(s, a1), 13)) setLongValue(s, tlv::nucleus_duration, r.ms + 10);
        return;
    }
}

}  // namespace tts::program::timing::zhdur
