// Phones of the affix tables' results (keyed tables 7, 8 and 10): General American readings of common
// English prefixes and suffixes, written from our own knowledge of English phonetics. A result that
// writes nothing has no entry; one that chooses has both literals.
#include "affix_rules.h"

namespace tts::program::lex {
namespace {

constexpr AffixResult kTable7[] = {
    {1, "i", nullptr},  // e
    {1, "i", nullptr},  // e-
    {2, "x", nullptr},  // a
    {3, "I", "g z"},  // ex
    {4, "s E m i", nullptr},  // semi
    {5, "k w a z i", nullptr},  // quasi
    {6, "I n f r x", nullptr},  // infra
    {7, "m I n i", nullptr},  // mini
    {8, "n a n", nullptr},  // non
    {9, "d I s", nullptr},  // dis
    {10, "I n t r x", nullptr},  // intra
    {11, "p o s t", nullptr},  // post
    {12, "m I s", nullptr},  // mis
    {13, "A n", nullptr},  // un
    {14, "p r i", nullptr},  // pre
    {15, "s E l f", nullptr},  // self
    {16, "E k s t r x", nullptr},  // extra
    {17, "p @ r x", nullptr},  // para
    {18, "I n", nullptr},  // in
    {19, "k a n t r x", nullptr},  // contra
    {20, "k r I p t o", nullptr},  // crypto
    {21, "m E F x", nullptr},  // meta
    {22, "I m", nullptr},  // im
    {23, "m a n o", nullptr},  // mono
    {24, "m @ k r o", nullptr},  // macro
    {25, "k a r d i o", nullptr},  // cardio
    {26, "r i y", "r i"},  // re
    {27, "I l", nullptr},  // il
    {28, "p @ n", nullptr},  // pan
    {29, "I r", nullptr},  // ir
    {30, "I l E k t r o", nullptr},  // electro
    {31, "p a l i", nullptr},  // poly
    {32, "s t E r i o", nullptr},  // stereo
    {33, "d E m i", nullptr},  // demi
    {34, "p r o", nullptr},  // pro
    {35, "s A b", nullptr},  // sub
    {36, "g @ s t r o", nullptr},  // gastro
    {37, "m Y k r o", nullptr},  // micro
    {38, "h E m i", nullptr},  // hemi
    {39, "p r o F o", nullptr},  // proto
    {40, "r E t r o", nullptr},  // retro
    {41, "a m n i", nullptr},  // omni
    {42, "t r @ n s", nullptr},  // trans
    {43, "E n", nullptr},  // en
    {44, "E m", nullptr},  // em
    {45, "d i", nullptr},  // de
    {46, "A l t r x", nullptr},  // ultra
    {47, "k W n t R", nullptr},  // counter
    {48, "a b", nullptr},  // ob
    {49, "b Y", nullptr},  // bi
    {50, "k o", nullptr},  // co
    {51, "E p I", nullptr},  // epi
    {52, "m x k", nullptr},  // mc
    {53, "s R k x m", nullptr},  // circum
    {54, "t r Y", nullptr},  // tri
    {55, "s u d o", nullptr},  // pseudo
    {56, "t E l x", nullptr},  // tele
    {57, "h Y d r o", nullptr},  // hydro
    {58, "k x n", nullptr},  // con
    {59, "@ n t i", nullptr},  // ante
    {60, "k x m", nullptr},  // com
    {61, "h Y p R", nullptr},  // hyper
    {62, "s o s i o", nullptr},  // socio
    {63, "m I d", nullptr},  // mid
    {64, "m @ k s i", nullptr},  // maxi
    {65, "n i o", nullptr},  // neo
    {66, "h Y p o", nullptr},  // hypo
    {67, "o", nullptr},  // o'
    {68, "f o F o", nullptr},  // photo
    {69, "s u p R", nullptr},  // super
    {70, "m A l t i", nullptr},  // multi
    {71, "A p", nullptr},  // up
    {72, "A n d R", nullptr},  // under
    {73, "s Y b R", nullptr},  // cyber
    {74, "@ n t i", nullptr},  // anti
    {75, "@ s t r o", nullptr},  // astro
    {76, "y U r o", nullptr},  // euro
    {77, "m E g x", nullptr},  // mega
    {78, "s t E p", nullptr},  // step
    {79, "J i o", nullptr},  // geo
    {80, "b Y o", nullptr},  // bio
    {81, "k r a n o", nullptr},  // chrono
    {82, "I", "n t R"},  // inter
    {83, "n U r o", nullptr},  // neuro
    {84, "T R m o", nullptr},  // thermo
    {85, "f r @ G k o", nullptr},  // franco
    {86, "t E t r x", nullptr},  // tetra
    {87, "p E n t x", nullptr},  // penta
    {88, "b I", nullptr},  // be
    {89, "h E k s x", nullptr},  // hexa
    {90, "@ g r o", nullptr},  // agro
    {91, "Y s o", nullptr},  // iso
    {92, "s Y k o", nullptr},  // psycho
    {93, "k r c s", nullptr},  // cross
    {94, "v I d i o", nullptr},  // video
    {95, "i k o", nullptr},  // eco
    {96, "o v R", nullptr},  // over
    {97, "r e d i o", nullptr},  // radio
    {98, "g I g x", nullptr},  // giga
    {99, "n @ n o", nullptr},  // nano
    {100, "h E F R o", nullptr},  // hetero
    {101, "f c r", nullptr},  // fore
    {102, "s u p r x", nullptr},  // supra
    {103, "W t", nullptr},  // out
    {104, "A n s A b", nullptr},  // unsub
    {106, "@ d", nullptr},  // ad
    {111, "v Y s", nullptr},  // vice
    {112, "@ f t R", nullptr},  // after
};
constexpr AffixResult kTable8[] = {
    {1, "x", nullptr},  // a
    {2, "b I", nullptr},  // be
    {3, "s R k x m", nullptr},  // circum
    {4, "I n", nullptr},  // en
    {5, "I m", nullptr},  // em
};
constexpr AffixResult kTable10[] = {
    {1, "m x n t", nullptr},  // ment
    {2, "x b I l x F i", nullptr},  // ability
    {3, "l i", nullptr},  // ly
    {4, "r i", nullptr},  // ry
    {5, "x l", nullptr},  // al
    {6, "I s t I k", nullptr},  // istic
    {8, "I r", nullptr},  // eer
    {9, "E s k", nullptr},  // esque
    {10, "E r i", nullptr},  // ary
    {11, "@ l x F i", nullptr},  // ality
    {12, "e S x n", nullptr},  // ation
    {13, "c r i", nullptr},  // ory
    {15, "n x s", nullptr},  // ness
    {16, "E r i", nullptr},  // ery
    {17, "i", nullptr},  // y
    {18, "d l i", "x d l i"},  // edly: after i ("hurriedly"), otherwise ("repeatedly")
    {19, "d n x s", "x d n x s"},  // edness: after i ("hurriedness"), otherwise ("preparedness")
    {20, "i", nullptr},  // ee
    {21, "i z", nullptr},  // ese
    {22, "t i n", nullptr},  // teen
    {23, "E t", nullptr},  // ette
    {24, "E r I k", nullptr},  // eric
    {26, "n E r", nullptr},  // naire
    {27, "x n", nullptr},  // an
    {28, "l x s", nullptr},  // less
    {29, "x n", nullptr},  // en
    {31, "i k", nullptr},  // ique
    {32, "x f Y", nullptr},  // ify
    {34, "f x l", nullptr},  // ful
    {36, "x b x l", nullptr},  // able
    {36, "x b x l", nullptr},  // ible
    {37, "x t l i", nullptr},  // ately
    {38, "s x n", nullptr},  // son
    {38, "s x n", nullptr},  // sen
    {39, "I z x m", nullptr},  // ism
    {40, "I S", nullptr},  // ish
    {41, "I k x l", nullptr},  // ical
    {42, "I k", nullptr},  // ic
    {43, "I v", nullptr},  // ive
    {44, "I J", nullptr},  // age
    {45, "s k e p", nullptr},  // scape
    {46, "E n t", "x n t"},  // ent: before "-ary" and the other secondary-stressed suffixes ("rudimentary"), otherwise
    {48, "x z", "Y z"},  // ize: before "-ation" ("organization"), otherwise ("organize")
    {47, "I s x F i", nullptr},  // icity
    {49, "S I p s", nullptr},  // ships
    {50, "I s t", nullptr},  // ist
    {51, "i x l", nullptr},  // ial
    {52, "R d", nullptr},  // ard
    {53, "r x s", nullptr},  // ress
    {54, "a l x J i", nullptr},  // ology
    {55, "w E r", nullptr},  // ware
    {56, "d x m", nullptr},  // dom
    {57, "E s x n t", nullptr},  // escent
    {58, "I k l i", nullptr},  // ically
    {59, "t Y m", nullptr},  // time
    {60, "x n t", nullptr},  // ant
    {61, "m x n", nullptr},  // man
    {61, "m x n", nullptr},  // men
    {62, "Y z", nullptr},  // ise
    {64, "x n s", nullptr},  // ence
    {64, "x n s", nullptr},  // ance
    {65, "x s", nullptr},  // ous
    {65, "x s", nullptr},  // ess
    {66, "i x n", nullptr},  // ean
    {66, "i x n", nullptr},  // ian
    {67, "w R d", nullptr},  // ward
    {68, "x l", nullptr},  // ile
    {69, "S I p", nullptr},  // ship
    {70, "h U d", nullptr},  // hood
    {71, "x F I v", nullptr},  // ative
    {72, "x s n x s", nullptr},  // ousness
    {73, "s Y d", nullptr},  // side
    {74, "x F i", nullptr},  // ity
    {77, "R", nullptr},  // er
    {80, "d", nullptr},  // ed
    {81, "d", nullptr},  // d
    {90, "I G", nullptr},  // ing
};

}  // namespace

const AffixResult* affixResult(int table, int result)
{
    auto find = [result](const auto& rows) -> const AffixResult* {
        for (const AffixResult& r : rows)
            if (r.result == result) return &r;
        return nullptr;
    };
    switch (table) {
    case 7: return find(kTable7);
    case 8: return find(kTable8);
    case 10: return find(kTable10);
    default: return nullptr;
    }
}

}  // namespace tts::program::lex
