// Keyed table 19: English letter runs read as words (units after a number, titles, common abbreviations,
// month and day names), and the condition rules its alternatives run.
#include "../../frame/rule_authoring.h"
#include "analysis_driver.h"
#include "input_rules.h"
#include "number_rules.h"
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
        m = skipRun(s, m, [](TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); });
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
        if (text_word_span(s, l[0], l[1], l[2]) != kRuleSuccess) return int{kRuleFailed};
        SyncMark* v1 = l[1]->value.pointer;
        SyncMark* e = tokensAfter(s, v1, 5);
        for (SyncMark* m = v1; m && !coincide(s, m, e, kInp); m = afterInp(s, m))
            if (!digitAt(s, m)) return int{kRuleFailed};
        if (!e) return int{kRuleFailed};
        if (litAt(s, e, lit::K1)) {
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
        rtSetWindow(s, start, end);
        if (rtLookupWindow(s, static_cast<std::uint32_t>(kTableLetterWords), nullptr, nullptr) != 0)
            return int{kRuleFailed};
        const int alt = s->control->lookupResult;
        if (alt < 1 || alt > kAlternatives) return int{kRuleFailed};
        switch (kindOf(alt)) {
        case Kind::Unit:
        case Kind::Fixed:
        case Kind::Foot:
            // Units are read only right after a number ("15kg", "3 ft").
            if (!afterNumber(s)) return int{kRuleFailed};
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
            if (kindOf(alt) == Kind::Unit) table19_cond_e(s, start, end);
        }
        // After a title or a month or day name, a full stop before a capitalised word ends no sentence.
        if (kindOf(alt) == Kind::Title || kindOf(alt) == Kind::Dated) table19_cond_c(s, end);
        store(s, b, end->value.pointer);
        return int{kRuleSuccess};
    });
}
