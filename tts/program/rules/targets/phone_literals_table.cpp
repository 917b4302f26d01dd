// Phone literals of the timing and target rules. Each literal is bound to the phone of the inventory
// (phones.txt) whose features fit every rule that tests it: the English vowel literals by the formant targets
// their rules give (standard General American vowel formants, as in the classic Peterson-Barney and
// Hillenbrand measurements: en_phone_01 270/2190/2800 is /i/, en_phone_05 750/1650/2410 is /ae/, en_phone_13
// 700/1050 is /a/ ...), the consonant literals by the place, manner and voicing their segment-target rules
// give them (the F2 base of their formant sub-rule, voicing and frication levels, nasal pole and zero),
// checked against the duration and transition rules that name them; the Mandarin literals by their formant targets and the syllables their
// contexts spell (zh_phone_02 270/2400/2900 is /i/, zh_phone_33 + zh_phone_18 .. are the nasal and stop
// initials). A literal left "" has no phone of its own in the inventory and matches nothing.
#include <cstring>
#include <iterator>

#include "phone_literals.h"
#include "tts/program/rule_data.h"

namespace tts::program::timing {

namespace {

const char* const kEnNames[] = {
    "",
    "i",  // 01 /i/
    "I",  // 02 /ɪ/
    "e",  // 03 /eɪ/
    "E",  // 04 /ɛ/
    "@",  // 05 /æ/
    "A",  // 06 /ʌ/
    "X",  // 07 /ɨ/, reduced
    "x",  // 08 /ə/, reduced
    "Y",  // 09 /aɪ/, low central start
    "u",  // 10 /u/
    "U",  // 11 /ʊ/
    "o",  // 12 /oʊ/
    "a",  // 13 /ɑ/
    "R",  // 14 /ɝ/
    "y",  // 15 /j/
    "w",  // 16 /w/
    "l",  // 17 /l/
    "r",  // 18 /ɹ/
    "n",  // 19 /n/ (F2 1600)
    "m",  // 20 /m/ (F2 1200)
    "d",  // 21
    "t",  // 22
    "#",  // 23 the pause
    "p",  // 24
    "k",  // 25
    "b",  // 26
    "g",  // 27
    "F",  // 28 the flap
    "f",  // 29
    "v",  // 30 (labial F2 1000, voiced: AV 30 and a voicing target time; "of the" v ð)
    "T",  // 31 /θ/ (dental F2 1450, voiceless)
    "D",  // 32 /ð/ (dental F2 1450, voiced)
    "s",  // 33
    "z",  // 34 (alveolar F2 1500, voiced)
    "S",  // 35 /ʃ/ (palatal F2 1700; after t it is the release of /tʃ/)
    "Z",  // 36 /ʒ/ (palatal F2 1700, voiced; after d the release of /dʒ/)
    "G",  // 37 /ŋ/ (velar F2 1650, a nasal pole and zero; before velar stops)
    "H",  // 38 /ʔ/ (open quotient a third of the voice's; stands for t before alveolars)
    "h",  // 39 (the fricative the transition rules name apart from those of the segment rules)
    "c",  // 40 /ɔ/
};
static_assert(std::size(kEnNames) == 41);

const char* const kZhNames[] = {
    "",
    "_v",  // 01 /y/ (385/2100/2400: the low F3 of lip rounding)
    "_i",  // 02 /i/
    "_in",  // 03 /i/ before a nasal coda, lowered (F1 400, F2 2100; 80 ms slot before ng)
    "_E",  // 04 /ɛ/
    "_a",  // 05 /a/
    "_an",  // 06 the fronted /a/ of -an (F1 750-820, F2 1500-1550), /ɛ/ after the glides (F2 2000)
    "_u",  // 07 /u/
    "_o",  // 08 /o/
    "_e",  // 09 /ɤ/
    "_@",  // 10 /ə/ (540/1550, before the nasal codas)
    "_U",  // 11 /ʊ/ of -ong (500/1200, before the velar nasal)
    "_I",  // 12 apical vowel
    "_R",  // 13 apical vowel after retroflexes (after zh_phone_28 r, F3 2600-2800)
    "_ai",  // 14 /ai/ (F1 950 to 450, F2 1350 to 1900)
    "_ei",  // 15 /ei/ (F2 1700 to 2150)
    "_ou",  // 16 /ou/ (F1 560 to 450, F2 1000 to 900)
    "_au",  // 17 /au/ (F1 800 to 700, F2 1000 to 950)
    "_p",  // 18
    "_b",  // 19
    "_t",  // 20
    "_d",  // 21
    "_k",  // 22
    "_g",  // 23
    "_f",  // 24
    "_cs",  // 25 release of c after the closure _t (F2 1400, aspirated; 45 ms after t)
    "_zs",  // 26 release of z after the closure _d (A5F 60, voicing step mid-phone; 15 ms)
    "_S",  // 27 /ʂ/, and the release of ch after _C (F3 2100; before the apical vowel _R)
    "_r",  // 28 the rhotic: /ʐ/ with frication as an initial, the erhua /ɚ/ (F3 1700) at a syllable's end
    "_Zs",  // 29 release of zh after the closure _Z (F3 falling to 2300; 20 ms)
    "_x",  // 30 /ɕ/, and the release of q after _q
    "_jx",  // 31 release of j after the closure _j (F2 2100, F3 2800)
    "_s",  // 32 /s/
    "_m",  // 33
    "_n",  // 34
    "_G",  // 35 /ŋ/
    "_l",  // 36
    "_Y",  // 37 /ɥ/
    "_y",  // 38 /j/
    "_w",  // 39 /w/
    "_C",  // 40 closure of ch, before its release zh_phone_27
    "_Z",  // 41 closure of zh, before its release zh_phone_29 (F3 2300)
    "_q",  // 42 closure of q, before its release zh_phone_30 x (base F2 2100)
    "_j",  // 43 closure of j (base F2 2100)
    "_h",  // 44 /x/: a fricative with the F2 1000 velar locus, voiced (AV 30) between sonorants
};
static_assert(std::size(kZhNames) == 45);

std::uint8_t codeOfName(const char* name)
{
    if (!name || !*name) return 0;
    for (int code = 1; code < 256; ++code)
        if (kPhoneValueNames[code] && std::strcmp(kPhoneValueNames[code], name) == 0)
            return static_cast<std::uint8_t>(code);
    return 0;
}

}  // namespace

const PhoneLiteralSet kEnPhoneLiterals{kEnNames, static_cast<int>(std::size(kEnNames)) - 1};
const PhoneLiteralSet kZhPhoneLiterals{kZhNames, static_cast<int>(std::size(kZhNames)) - 1};

std::uint8_t literalPhoneCode(const PhoneLiteralSet& set, int n)
{
    // The codes are looked up once; the rules ask for them for every phone.
    struct Codes {
        std::uint8_t en[std::size(kEnNames)];
        std::uint8_t zh[std::size(kZhNames)];
    };
    static const Codes codes = [] {
        Codes c{};
        for (std::size_t k = 0; k < std::size(kEnNames); ++k) c.en[k] = codeOfName(kEnNames[k]);
        for (std::size_t k = 0; k < std::size(kZhNames); ++k) c.zh[k] = codeOfName(kZhNames[k]);
        return c;
    }();
    if (n < 1 || n > set.count) return 0;
    if (set.names == kEnNames) return codes.en[n];
    if (set.names == kZhNames) return codes.zh[n];
    return codeOfName(set.names[n]);
}

// Two- and three-phone literals, in the order their rules compare them: a literal read backward from a phone
// (the phones before it) is stored nearest phone first. The pronunciation writes an affricate as its closure
// phone and its release ("zh" _Z _Zs, "c" _t _cs), the finals as glide, vowel and coda ("ian" _y _an _n, "un" _u _@ _n)
// and erhua as a final _r; each literal names the sequence of these phones that its rules' values and contexts
// describe (the affricate release before the vowel whose formants the rule gives, the glide and onset before
// a fronted or rounded vowel, the word a duration rule names).
const char* const kZhPairNames[][2] = {
    {"", ""},  // 00 unused
    {"_j", "_jx"},  // 01 the onset j after u or the back vowel of -ong, before a high vowel
    {"_q", "_x"},  // 02 the onset q, before a high vowel (raises a preceding /ə/'s F2 to 1800)
    {"_zs", "_d"},  // 03 read backward: the release and closure of z (before /ə/)
    {"_cs", "_t"},  // 04 read backward: c (before w and ai)
    {"_S", "_C"},  // 05 read backward: ch (before the apical vowel as after sh, /ə/, ai)
    {"_Zs", "_Z"},  // 06 read backward: zh (before o, -ong, a, w, the apical vowel)
    {"_x", "_q"},  // 07 read backward: q (before the glide y and ü)
    {"_jx", "_j"},  // 08 read backward: j (before i, ie, ian)
    {"_m", "_a"},  // 09 the particle ma of a question
    {"_y", "_x"},  // 10 read backward: the glide after q, x before the fronted a of -ian
    {"_y", "_x"},  // 11 read backward: the glide after q, x before ie (F2 2100)
    {"_Y", "_x"},  // 12 read backward: the rounded glide after q, x before the a of -üan
    {"_u", "_@"},  // 13 the final un (after t its vowel starts with a lowered F2 1200)
    {"_u", "_@"},  // 14 un after the release of zh (F3 falling to 2100)
    {"_Zs", "_R"},  // 15 the release and apical vowel of zhi (F3 2600)
    {"_jx", "_v"},  // 16 after the palatal closure: the release and ü of ju (F2 1900, F3 2450)
    {"_jx", "_i"},  // 17 after the palatal closure: ji (F2 2000)
    {"_jx", "_Y"},  // 18 after the palatal closure: the rounded glide of jue, juan (F1 400)
    {"_jx", "_y"},  // 19 after the palatal closure: the glide y (F4 3500)
    {"_Z", "_u"},  // 20 read backward: the closure of zh after u (F2 1250)
    {"_Z", "_ou"},  // 21 read backward: the closure of zh after ou, the same
    {"_y", "_E"},  // 22 the final ie after the palatal release (F2 ending 2000)
    {"_a", "_w"},  // 23 read backward: erhua after ua (F1 600, F2 1400, F3 1750)
    {"_C", "_S"},  // 24 the onset ch after u
    {"_d", "_zs"},  // 25 the onset z after the apical vowel
    {"_G", "_r"},  // 26 erhua after -ing
    {"_G", "_r"},  // 27 erhua after -ong
    {"_@", "_w"},  // 28 read backward: the vowel of wen before erhua (its r 10 ms)
    {"_ei", "_g"},  // 29 read backward: the preposition gei (給) beginning a phrase
    {"_l", "_e"},  // 30 the particle le (了) as a word of its own
    {"_y", "_an"},  // 31 qian: the glide and vowel before the nasal coda
    {"_y", "_au"},  // 32 xiao
    {"_n", "_@"},  // 33 read backward: shen of shenme (什麼), whose m is almost lost
    {"_e", "#"},  // 34 me0 ending the phrase
    {"_U", "_w"},  // 35 read backward: weng before its coda
};
static_assert(std::size(kZhPairNames) == 36);

const char* const kZhTripleNames[][3] = {
    {"", "", ""},  // 00 unused
    {"_Y", "_x", "_q"},  // 01 read backward: quan (F1 700, F2 1600)
    {"_Y", "_jx", "_j"},  // 02 read backward: juan (F1 720, F2 1800)
    {"_G", "_y", "_i"},  // 03 the coda and the next syllable yi: keeps a /ɤ/ after w without an F2 start
    {"_jx", "_y", "_E"},  // 04 after the palatal closure: jie (F2 1900, F3 2600)
    {"_jx", "_y", "_a"},  // 05 after the palatal closure: jia (F2 2000)
    {"_w", "_an", "_n"},  // 06 after sh or the release of ch: shuan, chuan
};
static_assert(std::size(kZhTripleNames) == 7);

namespace {

// The literals' phone codes, looked up once.
struct SequenceCodes {
    std::uint8_t pair[std::size(kZhPairNames)][2];
    std::uint8_t triple[std::size(kZhTripleNames)][3];
};

const SequenceCodes& sequenceCodes()
{
    static const SequenceCodes codes = [] {
        SequenceCodes c{};
        for (std::size_t n = 0; n < std::size(kZhPairNames); ++n)
            for (int k = 0; k < 2; ++k) c.pair[n][k] = codeOfName(kZhPairNames[n][k]);
        for (std::size_t n = 0; n < std::size(kZhTripleNames); ++n)
            for (int k = 0; k < 3; ++k) c.triple[n][k] = codeOfName(kZhTripleNames[n][k]);
        return c;
    }();
    return codes;
}

}  // namespace

bool literalPairCodes(int n, std::uint8_t* first, std::uint8_t* second)
{
    if (n < 1 || n >= static_cast<int>(std::size(kZhPairNames))) return false;
    const std::uint8_t* c = sequenceCodes().pair[n];
    *first = c[0];
    *second = c[1];
    return c[0] != 0 && c[1] != 0;
}

bool literalTripleCodes(int n, std::uint8_t codes[3])
{
    if (n < 1 || n >= static_cast<int>(std::size(kZhTripleNames))) return false;
    const std::uint8_t* c = sequenceCodes().triple[n];
    for (int k = 0; k < 3; ++k) codes[k] = c[k];
    return c[0] != 0 && c[1] != 0 && c[2] != 0;
}

// The English two-phone literals, each in the order its rules compare it. en_pair_01 is matched backward from
// a nucleus end (nearest phone first), so it is stored reversed: "r" then "E" is the nucleus /ɛɹ/ of "there's",
// "where's", whose lengthening before the voiced coda is held down in weak words. en_pair_02 is matched forward
// after a stop: the cluster /st/ ("next", "lapsed"), before which k and p are held longer.
bool literalEnPairCodes(int n, std::uint8_t* first, std::uint8_t* second)
{
    static const char* const kEnPairs[][2] = {{"r", "E"}, {"s", "t"}};
    if (n < 1 || n > static_cast<int>(std::size(kEnPairs))) return false;
    *first = codeOfName(kEnPairs[n - 1][0]);
    *second = codeOfName(kEnPairs[n - 1][1]);
    return *first != 0 && *second != 0;
}

}  // namespace tts::program::timing
