// Data of the text rules, from our own knowledge of English and Mandarin text:
// - the case table: the capitals of code page 1252 with the small letters the inp names give them (A-Z,
//   then the accented capitals in code order, Œ and Š, which the letter clean-up reads);
// - the consonant clusters English words begin and end with, and the longer clusters of English words
//   (length, twelfth, attempts, bursts; Schmidt, schnapps, schwa);
// - the contexts in which the romanizer hands the Mandarin rules a symbol of English text on its own.
#include "text_tables.h"

namespace tts::program::text {

const CasePair kCaseTable[kCasePairCount] = {
    {'A', 'a'},       {'B', 'b'},       {'C', 'c'},       {'D', 'd'},       {'E', 'e'},       {'F', 'f'},
    {'G', 'g'},       {'H', 'h'},       {'I', 'i'},       {'J', 'j'},       {'K', 'k'},       {'L', 'l'},
    {'M', 'm'},       {'N', 'n'},       {'O', 'o'},       {'P', 'p'},       {'Q', 'q'},       {'R', 'r'},
    {'S', 's'},       {'T', 't'},       {'U', 'u'},       {'V', 'v'},       {'W', 'w'},       {'X', 'x'},
    {'Y', 'y'},       {'Z', 'z'},       {'\xC0', '\xE0'}, {'\xC1', '\xE1'}, {'\xC2', '\xE2'}, {'\xC3', '\xE3'},
    {'\xC4', '\xE4'}, {'\xC5', '\xE5'}, {'\xC6', '\xE6'}, {'\xC7', '\xE7'}, {'\xC8', '\xE8'}, {'\xC9', '\xE9'},
    {'\xCA', '\xEA'}, {'\xCB', '\xEB'}, {'\xCC', '\xEC'}, {'\xCD', '\xED'}, {'\xCE', '\xEE'}, {'\xCF', '\xEF'},
    {'\xD0', '\xF0'}, {'\xD1', '\xF1'}, {'\xD2', '\xF2'}, {'\xD3', '\xF3'}, {'\xD4', '\xF4'}, {'\xD5', '\xF5'},
    {'\xD6', '\xF6'}, {'\xD8', '\xF8'}, {'\xD9', '\xF9'}, {'\xDA', '\xFA'}, {'\xDB', '\xFB'}, {'\xDC', '\xFC'},
    {'\xDD', '\xFD'}, {'\x8C', '\x9C'}, {'\x8A', '\x9A'},
};

// Onsets: s before a stop, nasal, liquid or glide letter; a stop or f before l or r; d, t and w before r and
// w; the h digraphs; gn, kn, mn, pn and ps of Greek and old spellings. Any other pair before a stop,
// fricative or nasal letter is no onset (tsunami, czar and the pt- words excepted), nor one before l or r.
const PairStatement kOnsetPairStatements[kOnsetPairStatementCount] = {
    {"", "s", "chklmnpqtw", "", true},
    {"", "bcfgkp", "lr", "", true},
    {"", "dtw", "rw", "ww", true},
    {"", "cgkprstw", "h", "", true},
    {"", "gkmp", "ns", "gs ks ms", true},
    {"", "bcdfghjklmnpqrstvwxz", "bcdfgjkmnpqstvxz", "ts cz pt", false},
    {"", "bcdfghjklmnpqrstvwxz", "lr", "", false},
};

// Codas: doubled letters; l, r and nasals before a consonant; stop and fricative pairs; the h digraphs;
// w before a consonant (owl, own, hawk); plural and third-person s. Any other pair ending in a consonant
// other than s is no coda.
const PairStatement kCodaPairStatements[kCodaPairStatementCount] = {
    {"bb dd ff gg ll mm nn pp rr ss tt zz", "", "", "", true},
    {"lb ld lf lk lm lp ls lt lv", "", "", "", true},
    {"rb rc rd rf rg rk rl rm rn rp rs rt rv", "", "", "", true},
    {"mb mp ms nc nd ng nk ns nt nx", "", "", "", true},
    {"ck ct ft pt sk sm sp st xt", "", "", "", true},
    {"ch gh ph sh th", "", "", "", true},
    {"wd wk wl wn ws wt bs ds gs ks ps ts", "", "", "", true},
    {"", "bcdfghjklmnpqrstvwxz", "bcdfghjklmnpqrtvwxz", "", false},
};

const std::string_view kOnsetTriples[2] = {
    "sch scl scr shr sph spl spr squ str",
    "chr phl phr thr",
};
const std::string_view kCodaTriples[4] = {
    "cks cts fts lds lks lms lps lts mps nds ngs nks nts pts rds rks rms rns rps rts sks sps sts xts",
    "lch lth nch nth rch rld rsh rst rth",
    "ght tch sch",
    "lls nst mpt",
};
const std::string_view kLongOnsetLead = "sch", kLongOnsetLetters = "lmnrw";
const CodaEnding kLongCodaEndings[2] = {{"fgln", "th"}, {"cmnp", "ts"}};
const std::string_view kLongCodaCluster = "rsts";
const std::string_view kSpelledPair = "aa";

// The romanizer writes a symbol standing between two English words as a group of its own, annotated as one
// unit of undetermined class (" `gXu.1_&"): the ampersand (AT&T, R&D, Q&A) and the hyphen (e-mail, T-shirt,
// Wi-Fi) are read the English way.
const LanguageContext kEnglishContext3 = {".1_", '&'};
const LanguageContext kEnglishContext5 = {"xu.1_", '-'};

}  // namespace tts::program::text
