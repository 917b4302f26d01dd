// Keyed table 23: letter runs read in Mandarin (units after a number, and the abbreviations before a
// number that is read digit by digit), and the five-digit word condition its tail runs. Readings are the
// standard Putonghua names of the units, in pinyin with tone digits.
#include <iterator>

#include "tts/program/rule_authoring.h"
#include "analysis_driver.h"
#include "input_rules.h"
#include "number_rules.h"
#include "text_rules.h"
#include "tts/runtime/keyed_lookup.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

constexpr int kTableMandarinLetterWords = 23;
constexpr int kSegmentNumber = 3;

enum class Kind {
    Unit,  // only right after a number ("15kg"), table19_state left alone
    Lead,  // an abbreviation before a number: table19_state 2, so a five-digit number after it is read
    // digit by digit
};

struct Reading {
    int alternative;
    Kind kind;
    Run text;
};

constexpr Reading kReadings[] = {
    {1, Kind::Unit, "gong1jin1"},  // kg
    {2, Kind::Unit, "ke4"},  // g
    {3, Kind::Unit, "hao2ke4"},  // mg
    {4, Kind::Unit, "gong1li3"},  // km
    {5, Kind::Unit, "mi3"},  // m
    {6, Kind::Unit, "li2mi3"},  // cm
    {7, Kind::Unit, "hao2mi3"},  // mm
    {8, Kind::Unit, "hao2sheng1"},  // ml
    {9, Kind::Unit, "sheng1"},  // l
    {10, Kind::Unit, "dun1"},  // t
    {11, Kind::Unit, "qian1zi4jie2"},  // kb
    {12, Kind::Unit, "zhao4zi4jie2"},  // mb
    {13, Kind::Unit, "ji2zi4jie2"},  // gb
    {14, Kind::Unit, "he4zi1"},  // hz
    {15, Kind::Unit, "qian1he4"},  // khz
    {16, Kind::Unit, "zhao4he4"},  // mhz
    {17, Kind::Unit, "qian1wa3"},  // kw
    {18, Kind::Unit, "wa3"},  // w
    {19, Kind::Unit, "fu2te4"},  // v
    {20, Kind::Unit, "xiao3shi2"},  // h, hr, hrs
    {21, Kind::Unit, "fen1zhong1"},  // min
    {22, Kind::Unit, "miao3"},  // s, sec
    {23, Kind::Unit, "bang4"},  // lb, lbs
    {24, Kind::Unit, "ang4si1"},  // oz
    {25, Kind::Unit, "ying1chi3"},  // ft
    {26, Kind::Unit, "ying1li3"},  // mi
    {27, Kind::Unit, "qian1ka3"},  // kcal
    {28, Kind::Unit, "ying1li3 mei3 xiao3shi2"},  // mph
    {29, Kind::Lead, "dian4hua4 "},  // tel
    {30, Kind::Lead, "chuan2zhen1 "},  // fax
    {31, Kind::Lead, "bian1hao4 "},  // no
    {32, Kind::Unit, "xi1xi1"},  // cc
    {33, Kind::Unit, "tai4zi4jie2"},  // tb
    {34, Kind::Unit, "ji2he4"},  // ghz
    {35, Kind::Unit, "qian1fu2"},  // kv
    {36, Kind::Unit, "qian1wa3 shi2"},  // kwh
    {37, Kind::Unit, "hao2miao3"},  // ms
    {38, Kind::Unit, "ma3"},  // yd, yds
    {39, Kind::Unit, "jia1lun2"},  // gal
    {40, Kind::Unit, "gong1qing3"},  // ha
    {41, Kind::Unit, "fen1bei4"},  // db
    {42, Kind::Unit, "ka3lu4li3"},  // cal
    {43, Kind::Unit, "xiang4su4"},  // px
    {44, Kind::Unit, "hao2an1 shi2"},  // mah
    {45, Kind::Unit, "gong1li3 mei3 xiao3shi2"},  // kph, kmh
    {46, Kind::Unit, "zhao4wa3"},  // mw
    {47, Kind::Unit, "ji2wa3"},  // gw
    {48, Kind::Unit, "zhao4wa3 shi2"},  // mwh
    {49, Kind::Unit, "hao2an1"},  // ma
    {50, Kind::Unit, "na4mi3"},  // nm
    {51, Kind::Unit, "fen1mi3"},  // dm
    {52, Kind::Unit, "fen1sheng1"},  // dl
    {53, Kind::Unit, "li2sheng1"},  // cl
    {54, Kind::Unit, "qian1jiao1"},  // kj
    {55, Kind::Unit, "pa4"},  // pa
    {56, Kind::Unit, "qian1pa4"},  // kpa
    {57, Kind::Unit, "zhao4pa4"},  // mpa
    {58, Kind::Unit, "bai3pa4"},  // hpa
    {59, Kind::Unit, "na4miao3"},  // ns
    {60, Kind::Unit, "pai1zi4jie2"},  // pb
    {61, Kind::Unit, "qian1bi3te4 mei3 miao3"},  // kbps
    {62, Kind::Unit, "zhao4bi3te4 mei3 miao3"},  // mbps
    {63, Kind::Unit, "ji2bi3te4 mei3 miao3"},  // gbps
    {64, Kind::Unit, "zhen1 mei3 miao3"},  // fps
    {65, Kind::Unit, "dian3 mei3 ying1cun4"},  // dpi
    {66, Kind::Unit, "zhuan3 mei3 fen1zhong1"},  // rpm
    {67, Kind::Unit, "wei1ke4"},  // mcg
    {68, Kind::Unit, "qian1niu2"},  // kn
    {69, Kind::Unit, "liu2ming2"},  // lm
    {70, Kind::Unit, "ke4la1"},  // ct
    {71, Kind::Unit, "mo2er3"},  // mol
    {72, Kind::Unit, "le4ke4si1"},  // lx, lux
    {73, Kind::Unit, "wa3 shi2"},  // wh
    {74, Kind::Unit, "an1 shi2"},  // ah
    {75, Kind::Unit, "qian1fu2an1"},  // kva
    {76, Kind::Unit, "hao2fu2"},  // mv
    {77, Kind::Unit, "ba1"},  // bar
    {78, Kind::Unit, "bang4 mei3 ping2fang1 ying1cun4"},  // psi
    {79, Kind::Unit, "hao2mi3 gong3zhu4"},  // mmhg
    {80, Kind::Unit, "ying1cun4"},  // inch, inches
    {81, Kind::Unit, "jian4"},  // pcs
    {82, Kind::Unit, "xiang4su4 mei3 ying1cun4"},  // ppi
    {83, Kind::Unit, "bi3te4"},  // bit, bits
    {84, Kind::Unit, "zi4jie2"},  // byte, bytes
};

const Reading* readingOf(int alternative)
{
    for (const Reading& r : kReadings)
        if (r.alternative == alternative) return &r;
    return nullptr;
}

bool afterNumber(RuleState* s)
{
    return getShort(s, dsv::segment_kind) == kSegmentNumber ||
        getShort(s, dsv::previous_segment_kind) == kSegmentNumber;
}

}  // namespace

bool tts::program::text::mandarinLetterWordAt(RuleState* s, SyncMark* m)
{
    if (!m || !isLetter(inpAfter(s, m))) return false;
    SyncMark* end = skipRun(s, m, [](TokenNode* t) { return isLetter(t); });
    if (!boundaryAt(s, end)) return false;
    TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
    a.value.pointer = m;
    b.value.pointer = end;
    rtSetWindow(s, &a, &b);
    return rtLookupWindow(s, static_cast<std::uint32_t>(kTableMandarinLetterWords), nullptr, nullptr) == 0;
}

bool tts::program::text::mandarinUnitAt(RuleState* s, SyncMark* m)
{
    if (!mandarinLetterWordAt(s, m)) return false;
    const Reading* r = readingOf(s->control->lookupResult);
    return r && r->kind == Kind::Unit;
}

int table23_cond(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        Locals<3> l(s);
        l[0]->value.pointer = litAt(s, markOf(a), lit::K3) ? afterInp(s, markOf(a)) : markOf(a);
        if (text_word_span(s, l[0], l[1], l[2]) != kRuleSuccess) return int{kRuleFailed};
        SyncMark* e = digitsAfter(s, l[1]->value.pointer, 5);
        if (!e) return int{kRuleFailed};
        l[2]->value.pointer = e;
        if (text_char_test(s, l[2]) != kRuleSuccess) return int{kRuleFailed};
        setShort(s, dsv::symbol_context, 13);
        text_table_check(s, l[1], l[2]);
        store(s, b, l[2]->value.pointer);
        return int{kRuleSuccess};
    });
}

int text_table_23(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        if (!markOf(a) || !markOf(b)) return int{kRuleFailed};
        // Letters before a tone digit are a romanized syllable ("5 mi3"), no abbreviation.
        if (isToneDigit(inpAfter(s, markOf(b)))) return int{kRuleFailed};
        Locals<2> w(s);
        TypedValue* start = w[0];
        TypedValue* end = w[1];
        start->value.pointer = markOf(a);
        end->value.pointer = markOf(b);
        rtSetWindow(s, start, end);
        if (rtLookupWindow(s, static_cast<std::uint32_t>(kTableMandarinLetterWords), nullptr, nullptr) != 0)
            return int{kRuleFailed};
        const Reading* r = readingOf(s->control->lookupResult);
        if (!r) return int{kRuleFailed};
        const bool capital = letCase(inpAfter(s, markOf(a))) == kCaseUpper;
        if (r->kind == Kind::Unit && !afterNumber(s)) return int{kRuleFailed};
        writeRun(s, start, end, r->text);
        if (r->kind == Kind::Lead) setShort(s, dsv::table19_state, 2);
        // Tail: the first token keeps the span's capital; after a lead abbreviation a five-digit number is
        // read digit by digit.
        TypedValue flag{kTypeShort, 0, {}};
        flag.half = capital ? 1 : 0;
        text_set_letcase(s, start, &flag);
        if (getShort(s, dsv::table19_state) == 2) table23_cond(s, end, end);
        store(s, b, end->value.pointer);
        return int{kRuleSuccess};
    });
}
