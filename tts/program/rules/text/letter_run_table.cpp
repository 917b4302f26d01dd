// Keyed table 19: English letter runs read as words (units after a number, titles, common abbreviations,
// month and day names), and the condition rules its alternatives run.
#include "tts/program/rule_authoring.h"
#include "analysis_driver.h"
#include "input_rules.h"
#include "number_rules.h"
#include "number_runs.h"
#include "text_rules.h"
#include "tts/runtime/keyed_lookup.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

constexpr int kTableLetterWords = 19;
constexpr int kSegmentNumber = 3, kSegmentSymbol = 4;

// Pool entries the conditions compare with.
enum : int { J2 = 115, one_run = 107, area_prefix_run = 104 };

enum class Kind { Unit, Foot, Fixed, Title, Word, Dated };

// The readings of alternatives 1-48 in the pool: L258-L266, L268-L293, L295-L307, in order.
int readingLiteral(int alt)
{
    if (alt <= 9) return 257 + alt;
    if (alt <= 35) return 258 + alt;
    return 259 + alt;
}

Kind kindOf(int alt)
{
    if (alt <= 16) return Kind::Unit;
    if (alt <= 18) return Kind::Foot;
    if (alt <= 21) return Kind::Fixed;
    if (alt <= 26) return Kind::Title;
    if (alt <= 30) return Kind::Word;
    return Kind::Dated;
}
constexpr int kAlternatives = 48, kFootAlternative = 17, kFeetAlternative = 18;
// Alternatives 49 and 50: "no" read as "number" before a number ("No. 5"), "st" read as "saint" before a
// capitalised name ("St. John") and as "street" after a word ("Main St").
constexpr int kNumberAlternative = 49, kSaintAlternative = 50;
constexpr Run kNumber = "number", kSaint = "saint", kStreet = "street";
// Alternative 51: a unit abbreviation read only after "per" ("km/h", "$5/d"), by its letters.
constexpr int kPerUnitAlternative = 51;
constexpr Run kPer = "per";
// The letters g, m, h and l in small letters also read as their units right after a number ("5 g of salt"),
// with the plural s; d and s stay letters there.
struct PerUnit {
    Run written, said;
    bool afterNumber;
};
constexpr PerUnit kPerUnits[] = {
    {"h", "hour", true}, {"d", "day", false},  {"s", "second", false},
    {"g", "gram", true}, {"m", "meter", true}, {"l", "liter", true},
};
// Alternative 25, "ms", right after a number in small letters is milliseconds ("500 ms").
constexpr int kMsAlternative = 25, kMillisecondAlternative = 81;

// The two six-letter words after which a unit is read without a number before it ("30 square km").
constexpr Run kUnitWordSquare = "square", kUnitWordMetric = "metric";
// The one-token literal that, with a digit after it, makes a wholly upper-case span a code to spell
// ("MP-3", "F-16"), not a word to read.
constexpr Run kCodeJoiner = "-";
// Words before "No." at a sentence end after which it still means "number", and letter words after "No"
// (without its full stop) that make it "number".
constexpr int kWordsBeforeNumberAbbreviation = 389, kWordsAfterNumberAbbreviation = 392;

// True when the word from a to b is exactly the run r.
bool spanIsRun(RuleState* s, SyncMark* a, SyncMark* b, const Run& r)
{
    SyncMark* e = matchRun(s, a, r);
    return e && coincide(s, e, b, kInp);
}

// Head statement 2: a span all in upper case followed by the code joiner and a digit is no key.
bool upperCaseCode(RuleState* s, SyncMark* a, SyncMark* b)
{
    SyncMark* j = matchRun(s, b, kCodeJoiner);
    if (!j || !digitAt(s, j)) return false;
    for (SyncMark* m = a; m && !coincide(s, m, b, kInp); m = afterInp(s, m))
        if (letCase(inpAfter(s, m)) != kCaseUpper) return false;
    return true;
}

// Alternative 52: "x" between two numbers.
constexpr int kTimesAlternative = 52;
constexpr Run kTimes = "times", kBy = "by", kEquals = "=";

// Alternatives 53 on: readings written as runs. Source: our knowledge of English, the usual spoken forms of
// the abbreviations of addresses, recipes, measures, ranks and references. Each kind reads as its
// counterpart of alternatives 1-48 does, besides:
//   Street  a street or road type after a word ("Elm Ave"), not after a number, nor wholly in capitals;
//   Rank    a title written with a capital before a capitalised name ("Capt. Lee", "Gen Smith"): its full
//           stop ends no sentence;
//   Ref     before a number, with or without its full stop ("Vol. 3", "Apt 5", "Fig. 2"), unless it is two
//           capitals (a code): the full stop ends no sentence, and the rule's tail runs as after "No.".
enum class ExtraKind { Unit, Fixed, Street, Rank, Ref, Word };
struct Extra {
    int alternative;
    ExtraKind kind;
    Run text;
};
constexpr Extra kExtras[] = {
    // Units after a number, with the plural s unless one.
    {53, ExtraKind::Unit, "yard"},
    {54, ExtraKind::Unit, "quart"},
    {55, ExtraKind::Unit, "teaspoon"},
    {56, ExtraKind::Unit, "tablespoon"},
    {57, ExtraKind::Unit, "gallon"},
    {58, ExtraKind::Unit, "week"},
    {59, ExtraKind::Unit, "month"},
    {60, ExtraKind::Unit, "year"},
    {61, ExtraKind::Unit, "megawatt"},
    {62, ExtraKind::Unit, "gigawatt"},
    {63, ExtraKind::Unit, "kilowatt hour"},
    {64, ExtraKind::Unit, "megawatt hour"},
    {65, ExtraKind::Unit, "terabyte"},
    {66, ExtraKind::Unit, "kilovolt"},
    {67, ExtraKind::Unit, "milliamp hour"},
    {68, ExtraKind::Unit, "decibel"},
    {69, ExtraKind::Unit, "calorie"},
    {70, ExtraKind::Unit, "kilocalorie"},
    {71, ExtraKind::Unit, "hectare"},
    {72, ExtraKind::Unit, "deciliter"},
    {73, ExtraKind::Unit, "centiliter"},
    {74, ExtraKind::Unit, "microgram"},
    {75, ExtraKind::Unit, "kilojoule"},
    {76, ExtraKind::Unit, "pixel"},
    {77, ExtraKind::Unit, "point"},
    {78, ExtraKind::Unit, "piece"},
    {79, ExtraKind::Unit, "knot"},
    {80, ExtraKind::Unit, "nanometer"},
    {81, ExtraKind::Unit, "millisecond"},
    {82, ExtraKind::Unit, "kilobit"},
    {83, ExtraKind::Unit, "megabit"},
    // Units after a number that take no plural s.
    {90, ExtraKind::Fixed, "megahertz"},
    {91, ExtraKind::Fixed, "gigahertz"},
    {92, ExtraKind::Fixed, "horsepower"},
    {93, ExtraKind::Fixed, "dozen"},
    {94, ExtraKind::Fixed, "kilometers per hour"},
    {95, ExtraKind::Fixed, "miles per gallon"},
    {96, ExtraKind::Fixed, "beats per minute"},
    {97, ExtraKind::Fixed, "frames per second"},
    {98, ExtraKind::Fixed, "kilobits per second"},
    {99, ExtraKind::Fixed, "megabits per second"},
    {100, ExtraKind::Fixed, "gigabits per second"},
    {101, ExtraKind::Fixed, "square feet"},
    {220, ExtraKind::Unit, "decimeter"},
    {222, ExtraKind::Unit, "mole"},
    {223, ExtraKind::Unit, "lumen"},
    {224, ExtraKind::Unit, "watt hour"},
    {225, ExtraKind::Unit, "amp hour"},
    {226, ExtraKind::Unit, "kilovolt amp"},
    {227, ExtraKind::Unit, "millivolt"},
    {228, ExtraKind::Unit, "milliamp"},
    {229, ExtraKind::Unit, "nanosecond"},
    {230, ExtraKind::Unit, "kilopascal"},
    {231, ExtraKind::Unit, "hectopascal"},
    {232, ExtraKind::Unit, "megapascal"},
    {233, ExtraKind::Unit, "pascal"},
    {234, ExtraKind::Unit, "kilonewton"},
    // The units of the micro sign.
    {243, ExtraKind::Unit, "micrometer"},
    {244, ExtraKind::Unit, "microsecond"},
    {245, ExtraKind::Unit, "microliter"},
    {246, ExtraKind::Unit, "microamp"},
    {247, ExtraKind::Unit, "microvolt"},
    {248, ExtraKind::Unit, "microfarad"},
    {249, ExtraKind::Unit, "microwatt"},
    {240, ExtraKind::Fixed, "karat"},
    {241, ExtraKind::Fixed, "lux"},
    {242, ExtraKind::Fixed, "millimeters of mercury"},
    // Street and road types.
    {110, ExtraKind::Street, "avenue"},
    {111, ExtraKind::Street, "road"},
    {112, ExtraKind::Street, "highway"},
    {113, ExtraKind::Street, "parkway"},
    {114, ExtraKind::Street, "freeway"},
    {115, ExtraKind::Street, "expressway"},
    {116, ExtraKind::Street, "lane"},
    {117, ExtraKind::Street, "court"},
    {118, ExtraKind::Street, "place"},
    {119, ExtraKind::Street, "circle"},
    // Ranks and titles before a name.
    {130, ExtraKind::Rank, "captain"},
    {131, ExtraKind::Rank, "colonel"},
    {132, ExtraKind::Rank, "general"},
    {133, ExtraKind::Rank, "lieutenant"},
    {134, ExtraKind::Rank, "sergeant"},
    {135, ExtraKind::Rank, "corporal"},
    {136, ExtraKind::Rank, "private"},
    {137, ExtraKind::Rank, "major"},
    {138, ExtraKind::Rank, "admiral"},
    {139, ExtraKind::Rank, "commander"},
    {140, ExtraKind::Rank, "governor"},
    {141, ExtraKind::Rank, "senator"},
    {142, ExtraKind::Rank, "representative"},
    {143, ExtraKind::Rank, "president"},
    {144, ExtraKind::Rank, "reverend"},
    {145, ExtraKind::Rank, "father"},
    {146, ExtraKind::Rank, "honorable"},
    {147, ExtraKind::Rank, "superintendent"},
    {148, ExtraKind::Rank, "inspector"},
    {149, ExtraKind::Rank, "detective"},
    {150, ExtraKind::Rank, "madame"},
    {151, ExtraKind::Rank, "mademoiselle"},
    {152, ExtraKind::Rank, "mount"},
    {153, ExtraKind::Rank, "fort"},
    {154, ExtraKind::Rank, "messieurs"},
    {250, ExtraKind::Rank, "mix"},
    // References before a number.
    {160, ExtraKind::Ref, "volume"},
    {161, ExtraKind::Ref, "figure"},
    {162, ExtraKind::Ref, "chapter"},
    {163, ExtraKind::Ref, "pages"},
    {164, ExtraKind::Ref, "page"},
    {165, ExtraKind::Ref, "numbers"},
    {166, ExtraKind::Ref, "room"},
    {167, ExtraKind::Ref, "apartment"},
    {168, ExtraKind::Ref, "suite"},
    {169, ExtraKind::Ref, "flight"},
    {170, ExtraKind::Ref, "route"},
    {171, ExtraKind::Ref, "version"},
    {173, ExtraKind::Ref, "paragraph"},
    {174, ExtraKind::Ref, "equation"},
    {175, ExtraKind::Ref, "episode"},
    {177, ExtraKind::Ref, "platform"},
    {178, ExtraKind::Ref, "floor"},
    {179, ExtraKind::Ref, "part"},
    {180, ExtraKind::Ref, "section"},
    {181, ExtraKind::Ref, "example"},
    {182, ExtraKind::Ref, "level"},
    {183, ExtraKind::Ref, "division"},
    {184, ExtraKind::Ref, "reference"},
    {185, ExtraKind::Ref, "invoice"},
    {186, ExtraKind::Ref, "ticket"},
    // Abbreviations read wherever they stand.
    {190, ExtraKind::Word, "including"},
    {191, ExtraKind::Word, "excluding"},
    {192, ExtraKind::Word, "association"},
    {193, ExtraKind::Word, "brothers"},
    {194, ExtraKind::Word, "manufacturing"},
    {195, ExtraKind::Word, "management"},
    {197, ExtraKind::Word, "people"},
    {198, ExtraKind::Word, "with respect to"},
    {200, ExtraKind::Word, "compare"},
    {201, ExtraKind::Word, "namely"},
    {202, ExtraKind::Word, "something"},
    {203, ExtraKind::Word, "senior"},
    {204, ExtraKind::Word, "schedule"},
    {205, ExtraKind::Word, "service"},
    {206, ExtraKind::Word, "customer"},
    {207, ExtraKind::Word, "hospital"},
    {208, ExtraKind::Word, "manufacturer"},
    {209, ExtraKind::Word, "center"},
    {210, ExtraKind::Word, "control"},
    {211, ExtraKind::Word, "mountain"},
    {212, ExtraKind::Word, "though"},
    {213, ExtraKind::Word, "through"},
    {214, ExtraKind::Word, "group"},
    {215, ExtraKind::Word, "market"},
    {251, ExtraKind::Word, "esquire"},
    {252, ExtraKind::Word, "micro"},
};

constexpr int kFortAlternative = 153;

const Extra* extraOf(int alt)
{
    for (const Extra& e : kExtras)
        if (e.alternative == alt) return &e;
    return nullptr;
}

// True when the word before the span a is "per" (written for "/" before a unit, or typed).
bool afterPer(RuleState* s, TypedValue* a)
{
    Locals<2> w(s);
    return text_scan_to_pointer(s, w[0], w[1], a) == kRuleSuccess &&
        spanIsRun(s, w[0]->value.pointer, w[1]->value.pointer, kPer);
}

bool afterNumber(RuleState* s)
{
    return getShort(s, dsv::segment_kind) == kSegmentNumber ||
        getShort(s, dsv::previous_segment_kind) == kSegmentNumber;
}

}  // namespace

int table19_cond_c(RuleState* state, RulePtr a)
{
    return runRule(state, [a](RuleState* s) {
        SyncMark* m = markOf(a);
        if (litAt(s, m, lit::K3)) m = afterInp(s, m);
        // The romanizer's blanks and word annotation before the next word stand for the one blank.
        m = overBlanksAndAnnotation(s, m);
        if (letCase(inpAfter(s, m)) != kCaseUpper) return int{kRuleFailed};
        setShort(s, dsv::table19_state, 1);
        return int{kRuleSuccess};
    });
}

int table19_cond_f(RuleState* state, RulePtr a)
{
    return runRule(state, [a](RuleState* s) {
        if (getShort(s, dsv::segment_kind) == kSegmentNumber)
            return getShort(s, dsv::symbol_state) != 0 ? int{kRuleSuccess} : int{kRuleFailed};
        if (getShort(s, dsv::previous_segment_kind) == kSegmentSymbol) return int{kRuleSuccess};
        if (litBefore(markOf(a), lit::K1)) return int{kRuleSuccess};
        Locals<4> w(s);
        if (text_scan_to_pointer(s, w[0], w[1], a) != kRuleSuccess) return int{kRuleFailed};
        SyncMark* from = w[0]->value.pointer;
        SyncMark* to = w[1]->value.pointer;
        auto exactly = [s, from, to](int k) {
            SyncMark* e = matchLit(s, from, k);
            return e && coincide(s, e, to, kInp);
        };
        if (exactly(lit::K12)) return int{kRuleSuccess};
        if (exactly(area_prefix_run) || exactly(one_run)) {
            constexpr int kWordsBeforeOne = 289;
            if (text_scan_to_pointer(s, w[2], w[3], w[0]) == kRuleSuccess &&
                spanInWordList(s, w[2]->value.pointer, w[3]->value.pointer, kWordsBeforeOne))
                return int{kRuleFailed};
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}

namespace {

// The tail of the rule: after a reading that set table19_state 2, a word of five digits or more after the span
// is read (the span's end moves past it) and the phrase boundary before the span is looked at; state 3 looks
// at the boundary alone.
void table19Tail(RuleState* s, TypedValue* start, TypedValue* end)
{
    const std::int16_t state = getShort(s, dsv::table19_state);
    if (state == 2) table19_cond_h(s, end, end);
    if (state == 2 || state == 3) text_window_test(s, start);
}

// True when the span a..b is written wholly in capitals.
bool allUpper(RuleState* s, SyncMark* a, SyncMark* b)
{
    for (SyncMark* m = a; m && !coincide(s, m, b, kInp); m = afterInp(s, m))
        if (letCase(inpAfter(s, m)) != kCaseUpper) return false;
    return true;
}

// The micro sign and its unit letter without a number before them are read as a unit's letters alone are
// ("km" kay em): the sign's word and the letter's name ("µm" micro em); the sign was left silent.
bool microUnitAlone(RuleState* s, TypedValue* start, TypedValue* end)
{
    constexpr std::int32_t kMicroSign = 140;
    struct Name {
        char letter;
        Run reading;
    };
    static constexpr Name kNames[] = {{'m', "micro em"}, {'g', "micro jee"},       {'s', "micro ess"},
                                      {'l', "micro el"}, {'a', "micro ay"},        {'v', "micro vee"},
                                      {'f', "micro ef"}, {'w', "micro double you"}};
    TokenNode* sign = inpAfter(s, start->value.pointer);
    if (!sign || nameCode(sign) != kMicroSign) return false;
    TokenNode* letter = inpAfter(s, tokenNextMark(sign));
    if (!letter || !coincide(s, tokenNextMark(letter), end->value.pointer, kInp)) return false;
    for (const Name& n : kNames) {
        if (runCode(n.letter) != nameCode(letter)) continue;
        writeRun(s, start, end, n.reading);
        return true;
    }
    return false;
}

// Writes the reading of an alternative of 53 on when its context holds; false when it does not (the rule
// fails and the letters are read as the other rules read them).
bool extraReading(RuleState* s, TypedValue* start, TypedValue* end, const Extra& x, bool capital)
{
    switch (x.kind) {
    case ExtraKind::Unit:
    case ExtraKind::Fixed: {
        // Right after a number, after "square" and "metric", or after "per" (then one of its kind).
        const bool per = !afterNumber(s) && afterPer(s, start);
        if (!afterNumber(s) && !per && table19_cond_d(s, start) != kRuleSuccess) return microUnitAlone(s, start, end);
        writeRun(s, start, end, x.text);
        if (x.kind == ExtraKind::Unit && !per) table19_cond_e(s, start, end);
        return true;
    }
    case ExtraKind::Street: {
        Locals<2> w(s);
        // After a number the letters are its ending written apart ("3 rd"), no street.
        if (afterNumber(s) || allUpper(s, start->value.pointer, end->value.pointer) ||
            text_scan_to_pointer(s, w[0], w[1], start) != kRuleSuccess)
            return false;
        writeRun(s, start, end, x.text);
        return true;
    }
    case ExtraKind::Rank:
        if (!capital || table19_cond_c(s, end) != kRuleSuccess) return false;
        writeRun(s, start, end, x.text);
        return true;
    case ExtraKind::Ref: {
        // Two capitals are a code ("FL 33101", a state before its zip code), no reference.
        if (allUpper(s, start->value.pointer, end->value.pointer) &&
            coincide(s, tokensAfter(s, start->value.pointer, 2), end->value.pointer, kInp))
            return false;
        SyncMark* m = end->value.pointer;
        if (litAt(s, m, lit::K3)) m = afterInp(s, m);
        if (!digitAt(s, overBlanksAndAnnotation(s, m))) return false;
        writeRun(s, start, end, x.text);
        setShort(s, dsv::table19_state, 2);
        table19Tail(s, start, end);
        return true;
    }
    case ExtraKind::Word: writeRun(s, start, end, x.text); return true;
    }
    return false;
}

}  // namespace

int table19_cond_b(RuleState* state, RulePtr a, RulePtr b)
{
    // The listed two-token contexts: at B a full stop and a blank before a letter ("No. A12"); or, before
    // A, "p." (a page) with, at B, a full stop and a blank, a colon and a blank, or a sentence end.
    static constexpr Run kDotBlank = ". ", kPage = "p.", kColonBlank = ": ";
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* bm = markOf(b);
        SyncMark* e = matchRun(s, bm, kDotBlank);
        bool match = e && isLetter(inpAfter(s, e));
        if (!match && matchRunBack(markOf(a), kPage))
            match =
                matchRun(s, bm, kDotBlank) || matchRun(s, bm, kColonBlank) || text_literal_table(s, b) == kRuleSuccess;
        if (!match) return int{kRuleFailed};
        setShort(s, dsv::table19_state, 2);
        return int{kRuleSuccess};
    });
}

int table19_cond_d(RuleState* state, RulePtr a)
{
    return runRule(state, [a](RuleState* s) {
        Locals<2> w(s);
        if (text_prev_word_span(s, w[0], w[1], a) != kRuleSuccess) return int{kRuleFailed};
        SyncMark* from = w[0]->value.pointer;
        SyncMark* to = w[1]->value.pointer;
        return spanIsRun(s, from, to, kUnitWordSquare) || spanIsRun(s, from, to, kUnitWordMetric) ? int{kRuleSuccess}
                                                                                                  : int{kRuleFailed};
    });
}

int table19_cond_g(RuleState* state, RulePtr a, RulePtr b, RulePtr flag)
{
    return runRule(state, [a, b, flag](RuleState* s) {
        SyncMark* bm = markOf(b);
        Locals<4> l(s);
        if (litAt(s, bm, lit::K3) && !matchLit(s, afterInp(s, bm), lit::M23) && !(matchLit(s, bm, lit::M23))) {
            // "No." with a capital before a number is the number's sign, also where the stop could end a
            // sentence ("No. 5 is here."), the romanizer's blanks and annotation between them.
            const bool capital = letCase(inpAfter(s, markOf(a))) == kCaseUpper;
            if (capital && separatorAt(s, afterInp(s, bm)) && digitAt(s, overBlanksAndAnnotation(s, afterInp(s, bm))))
                return int{kRuleSuccess};
            if (text_literal_table(s, b) != kRuleSuccess) return int{kRuleSuccess};
            return text_scan_to_pointer(s, l[0], l[1], a) == kRuleSuccess &&
                    spanInWordList(s, l[0]->value.pointer, l[1]->value.pointer, kWordsBeforeNumberAbbreviation)
                ? int{kRuleSuccess}
                : int{kRuleFailed};
        }
        const std::int16_t sflag = flag ? flag->half : 0;
        if (sflag != 1 && text_letter_test_a(s, b, l[2]) == kRuleSuccess) return int{kRuleSuccess};
        if (text_letter_word_span(s, b, l[2], l[3]) == kRuleSuccess &&
            spanInWordList(s, l[2]->value.pointer, l[3]->value.pointer, kWordsAfterNumberAbbreviation))
            return int{kRuleSuccess};
        return int{kRuleFailed};
    });
}

int table19_cond_e(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        if (table19_cond_f(s, a) != kRuleSuccess) putListBefore(s, b, J2);
        return int{kRuleSuccess};
    });
}

int table19_cond_h(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        Locals<3> l(s);
        l[0]->value.pointer = litAt(s, markOf(a), lit::K3) ? afterInp(s, markOf(a)) : markOf(a);
        // The romanizer's blanks and the number's word annotation stand for the one blank before it.
        l[0]->value.pointer = overBlanksAndAnnotation(s, l[0]->value.pointer);
        if (text_word_span(s, l[0], l[1], l[2]) != kRuleSuccess) return int{kRuleFailed};
        SyncMark* v1 = l[1]->value.pointer;
        // Five digits or more: a code, not an amount ("Ref. 402139"); five may be a zip code with its four.
        SyncMark* e = v1;
        int digits = 0;
        for (; e && digitAt(s, e); e = afterInp(s, e)) ++digits;
        if (!e || digits < 5) return int{kRuleFailed};
        if (digits == 5 && litAt(s, e, lit::K1)) {
            SyncMark* f = tokensAfter(s, afterInp(s, e), 4);
            bool four = f != nullptr;
            for (SyncMark* m = afterInp(s, e); four && !coincide(s, m, f, kInp); m = afterInp(s, m))
                if (!digitAt(s, m)) four = false;
            if (four) e = f;
        }
        l[2]->value.pointer = e;
        if (text_char_test(s, l[2]) != kRuleSuccess) return int{kRuleFailed};
        setShort(s, dsv::symbol_context, 13);
        text_table_check(s, l[1], l[2]);
        TypedValue duration{kTypeShort, 25, {}};
        text_insert_phone(s, l[1], &duration);
        store(s, b, l[2]->value.pointer);
        return int{kRuleSuccess};
    });
}

int table19_cond_a(RuleState* state, RulePtr a, RulePtr b, RulePtr r)
{
    return runRule(state, [a, b, r](RuleState* s) {
        SyncMark* m = markOf(a);
        for (TokenNode* t = inpBefore(m); t && matchesLiteral(kInp, t, lit::separator_literal); t = inpBefore(m))
            m = tokenPrevMark(t);
        if (!litBefore(m, lit::K2)) return int{kRuleFailed};
        Locals<1> end(s);
        if (table19_cond_h(s, b, end[0]) != kRuleSuccess) return int{kRuleFailed};
        setShort(s, dsv::table19_state, 2);
        store(s, r, end[0]->value.pointer);
        return int{kRuleSuccess};
    });
}

int text_table_19(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        if (!markOf(a) || !markOf(b)) return int{kRuleFailed};
        // The window lookup_word_start .. lookup_word_end.
        Locals<2> window(s);
        TypedValue* start = window[0];
        TypedValue* end = window[1];
        start->value.pointer = markOf(a);
        end->value.pointer = markOf(b);
        const bool capital = letCase(inpAfter(s, markOf(a))) == kCaseUpper;
        if (upperCaseCode(s, markOf(a), markOf(b))) return int{kRuleFailed};
        rtSetWindow(s, start, end);
        if (rtLookupWindow(s, static_cast<std::uint32_t>(kTableLetterWords), nullptr, nullptr) != 0)
            return int{kRuleFailed};
        const int alt = s->control->lookupResult;
        if (alt == kNumberAlternative) {
            TypedValue digitTest{kTypeShort, 0, {}};
            if (table19_cond_g(s, start, end, &digitTest) != kRuleSuccess) return int{kRuleFailed};
            writeRun(s, start, end, kNumber);
            // A number of five digits or more after it is read digit by digit ("No. 12345"), by the tail.
            setShort(s, dsv::table19_state, 2);
            table19Tail(s, start, end);
            store(s, b, end->value.pointer);
            return int{kRuleSuccess};
        }
        if (alt == kSaintAlternative) {
            Locals<2> w(s);
            if (table19_cond_c(s, end) == kRuleSuccess)
                writeRun(s, start, end, kSaint);
            else if (text_scan_to_pointer(s, w[0], w[1], start) == kRuleSuccess)
                writeRun(s, start, end, kStreet);
            else
                return int{kRuleFailed};
            store(s, b, end->value.pointer);
            return int{kRuleSuccess};
        }
        if (alt == kPerUnitAlternative) {
            const bool per = afterPer(s, start);
            const bool counted = !per && afterNumber(s) && !capital;
            if (!per && !counted) return int{kRuleFailed};
            for (const PerUnit& u : kPerUnits) {
                if (!spanIsRun(s, start->value.pointer, end->value.pointer, u.written)) continue;
                if (counted && !u.afterNumber) return int{kRuleFailed};
                writeRun(s, start, end, u.said);
                if (counted) table19_cond_e(s, start, end);
                store(s, b, end->value.pointer);
                return int{kRuleSuccess};
            }
            return int{kRuleFailed};
        }
        if (alt == kMsAlternative && afterNumber(s) && !capital) {
            if (!extraReading(s, start, end, *extraOf(kMillisecondAlternative), capital)) return int{kRuleFailed};
            store(s, b, end->value.pointer);
            return int{kRuleSuccess};
        }
        if (alt == kTimesAlternative) {
            // Between a number and a digit: "times" when an equals sign follows the second number ("3 x 4 =
            // 12"), else "by" ("a 2 x 4", "3 x 5 cards").
            SyncMark* next = overBlanksAndAnnotation(s, end->value.pointer);
            if (!afterNumber(s) || !digitAt(s, next)) return int{kRuleFailed};
            const bool sum = matchRun(s, overBlanksAndAnnotation(s, digitRunEnd(s, next)), kEquals) != nullptr;
            writeRun(s, start, end, sum ? kTimes : kBy);
            store(s, b, end->value.pointer);
            return int{kRuleSuccess};
        }
        if (const Extra* x = extraOf(alt)) {
            if (!extraReading(s, start, end, *x, capital)) return int{kRuleFailed};
            store(s, b, end->value.pointer);
            return int{kRuleSuccess};
        }
        if (alt < 1 || alt > kAlternatives) return int{kRuleFailed};
        // After "per" a unit is one of its kind: singular ("$5/hr" five dollars per hour).
        const bool perUnit = kindOf(alt) == Kind::Unit && !afterNumber(s) && afterPer(s, start);
        // "Ft." before a capitalised name is a fort ("Ft. Worth").
        if (kindOf(alt) == Kind::Foot && !afterNumber(s)) {
            if (!extraReading(s, start, end, *extraOf(kFortAlternative), capital)) return int{kRuleFailed};
            store(s, b, end->value.pointer);
            return int{kRuleSuccess};
        }
        switch (kindOf(alt)) {
        case Kind::Unit:
        case Kind::Fixed:
        case Kind::Foot:
            // Units are read only right after a number ("15kg", "3 ft"), after "square" and "metric", or
            // after "per".
            if (!afterNumber(s) && !perUnit && table19_cond_d(s, start) != kRuleSuccess) return int{kRuleFailed};
            break;
        case Kind::Dated:
            // Month and day names only as a capitalised abbreviation before a full stop ("Jan.", "Mon.").
            if (!capital || !litAt(s, end->value.pointer, lit::K3)) return int{kRuleFailed};
            break;
        case Kind::Title:
        case Kind::Word: break;
        }
        if (kindOf(alt) == Kind::Foot) {
            const bool one = table19_cond_f(s, start) == kRuleSuccess;
            writeLit(s, start, end, readingLiteral(one ? kFootAlternative : kFeetAlternative));
        } else {
            writeLit(s, start, end, readingLiteral(alt));
            if (kindOf(alt) == Kind::Unit && !perUnit) table19_cond_e(s, start, end);
        }
        // After a title or a month or day name, a full stop before a capitalised word ends no sentence.
        if (kindOf(alt) == Kind::Title || kindOf(alt) == Kind::Dated) table19_cond_c(s, end);
        store(s, b, end->value.pointer);
        return int{kRuleSuccess};
    });
}
