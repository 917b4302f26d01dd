// Readings of the symbols of keyed tables 20 (English) and 24 (Mandarin), by the table's alternative, and
// the runs the symbol rules write around them. English words are the usual spoken names of the signs;
// Mandarin readings are the standard Putonghua names in pinyin with tone digits. A reading that stands
// between two numbers ("3 + 4") has blanks on both sides, so each part is a word of its own.
#include <iterator>

#include "number_rules.h"

namespace tts::program::text {
namespace {

struct Reading {
    int alternative;
    Run text;
};

// Alternatives 11 to 52 and 54 to 58 of table 20.
constexpr Reading kEnglish[] = {
    {11, " percent"},
    {12, " and "},
    {13, " at "},
    {14, " number "},
    {15, " plus "},
    {16, " equals "},
    {17, " degree"},
    {18, " times "},
    {19, " divided by "},
    {20, " plus or minus "},
    {21, " less than "},
    {22, " greater than "},
    {23, " per mille"},
    {24, " copyright "},
    {25, " registered "},
    {26, " trademark "},
    {27, " a quarter"},
    {28, " a half"},
    {29, " three quarters"},
    {30, " squared"},
    {31, " cubed"},
    {32, " about "},
    {33, " slash "},
    {34, " star "},
    {35, " dollars "},
    {36, " pounds "},
    {37, " euros "},
    {38, " yen "},
    {39, " cents "},
    {40, " section "},
    // Punctuation, read only under text mode 3 (every mark spoken).
    {41, " dot "},
    {42, " comma "},
    {43, " question mark "},
    {44, " exclamation mark "},
    {45, " colon "},
    {46, " semicolon "},
    {47, " dash "},
    {48, " open bracket "},
    {49, " close bracket "},
    {50, " quote "},
    {51, " underscore "},
    {52, " backslash "},
    {54, " open square bracket "},
    {55, " close square bracket "},
    {56, " open brace "},
    {57, " close brace "},
    {58, " vertical bar "},
};

// Alternatives 11 to 52 and 54 to 58 of table 24, in the order of table 20's signs and marks.
constexpr Reading kMandarin[] = {
    {11, " bai3fen1hao4 "},
    {12, " he2 "},
    {13, " ai4te4 "},
    {14, " jing3hao4 "},
    {15, " jia1 "},
    {16, " deng3yu2 "},
    {17, " du4 "},
    {18, " cheng2 "},
    {19, " chu2yi3 "},
    {20, " zheng4fu4 "},
    {21, " xiao3yu2 "},
    {22, " da4yu2 "},
    {23, " qian1fen1hao4 "},
    {24, " ban3quan2 "},
    {25, " zhu4ce4 "},
    {26, " shang1biao1 "},
    {27, " si4fen1zhi1yi1 "},
    {28, " er4fen1zhi1yi1 "},
    {29, " si4fen1zhi1san1 "},
    {30, " ping2fang1 "},
    {31, " li4fang1 "},
    {32, " zhi4 "},
    {33, " xie2gang4 "},
    {34, " xing1hao4 "},
    {35, " mei3yuan2 "},
    {36, " ying1bang4 "},
    {37, " ou1yuan2 "},
    {38, " yuan2 "},
    {39, " mei3fen1 "},
    {40, " jie2 "},
    {41, " dian3 "},
    {42, " dou4hao4 "},
    {43, " wen4hao4 "},
    {44, " gan3tan4hao4 "},
    {45, " mao4hao4 "},
    {46, " fen1hao4 "},
    {47, " lian2zi4hao4 "},
    {48, " zuo3kuo4hao4 "},
    {49, " you4kuo4hao4 "},
    {50, " yin3hao4 "},
    {51, " xia4hua4xian4 "},
    {52, " fan3xie2gang4 "},
    {54, " zuo3fang1kuo4hao4 "},
    {55, " you4fang1kuo4hao4 "},
    {56, " zuo3hua1kuo4hao4 "},
    {57, " you4hua1kuo4hao4 "},
    {58, " shu4xian4 "},
};

// Under text mode 3, where every mark is spoken, these signs are said by their names.
constexpr Reading kEnglishNames[] = {
    {12, " ampersand "},      {13, " at sign "},         {15, " plus sign "},
    {16, " equals sign "},    {21, " less than sign "},  {22, " greater than sign "},
    {24, " copyright sign "}, {25, " registered sign "}, {26, " trademark sign "},
    {32, " tilde "},          {34, " asterisk "},        {35, " dollar sign "},
    {36, " pound sign "},     {37, " euro sign "},       {38, " yen sign "},
    {39, " cent sign "},      {40, " section sign "},
};

// The hyphen or minus sign: between two numbers of a range ("1998-2000", "June 5-10"), directly before a
// digit, and as the dash (text mode 3).
constexpr HyphenReadings kEnglishHyphen = {" to ", " minus ", " dash "};
// The number sign standing alone: its name (text mode 3), and the telephone key as Americans call it.
constexpr NumberSignReadings kEnglishNumberSign = {" number sign ", " pound "};
// Mandarin: a sign before a temperature, the range word between numbers (dao4), the negative sign, the
// ratio or score between numbers (bi3), "per" after a number's unit (mei3), and directly before a digit the
// positive sign (zheng4, "+5") and "about" (yue1, "~5").
constexpr MandarinSignReadings kMandarinSigns = {"fu4 ", "jia1", " dao4 ", "fu4", " bi3 ", " mei3", "zheng4", "yue1"};

const Run* find(const Reading* table, std::size_t n, int alternative)
{
    for (std::size_t i = 0; i < n; ++i)
        if (table[i].alternative == alternative) return &table[i].text;
    return nullptr;
}

}  // namespace

const Run* englishSymbolReading(int alternative) { return find(kEnglish, std::size(kEnglish), alternative); }
const Run* mandarinSymbolReading(int alternative) { return find(kMandarin, std::size(kMandarin), alternative); }
const Run* englishSymbolName(int alternative) { return find(kEnglishNames, std::size(kEnglishNames), alternative); }
const HyphenReadings& englishHyphenReadings() { return kEnglishHyphen; }
const NumberSignReadings& englishNumberSignReadings() { return kEnglishNumberSign; }
const MandarinSignReadings& mandarinSignReadings() { return kMandarinSigns; }

}  // namespace tts::program::text
