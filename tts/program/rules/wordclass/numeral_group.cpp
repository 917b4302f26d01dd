// The numeral group: "one" read as a numeral, a pronoun, a quantifier or a determiner in the second word-class
// pass, with the number-word tests the word-context rules share.
#include <cstring>

#include "tts/program/rule_authoring.h"
#include "input_rules.h"
#include "word_class_passes.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
// List numbers handed to the Neighbors list tests. The ordinals go through stemInList, the other
// lists through inList.
enum : int {
    ordinals = 208,
    number_words = 233,
    after_numeral = 234,  // hundred, third, percent: the word before is a numeral
    units = 235,  // hour, mile, dollar: the word before is a numeral unless it begins with "per"
    more_words = 236,  // "one or more"
    numbered_nouns = 237,  // chapter, page, number: a numeral follows
    range_openers = 238,  // between, from
    after_no_one = 239,  // "no one person": "one" is an adjective
};
}  // namespace wl

// Letter literals (lower case, "'" the apostrophe, " " the blank between two words).
constexpr const char* kNo = "no";  // "no one"
constexpr const char* kOnesBeginning = "ones";
// Compared with the whole word, while kPossessiveEnding is compared with its ending.
constexpr const char* kPossessive = "one's";
constexpr const char* kPossessiveEnding = "'s";
constexpr const char* kPluralEnding = "s";
constexpr const char* kOnesEnding = "ones";
// Compared with the two following words joined by one blank, so the literal must keep exactly one
// blank between its words.
constexpr const char* kOnesAndTwos = "and twos";
constexpr const char* kAloneFollower = ":";
constexpr const char* kOneDetBefore[] = {"number", "volume", "page", "part"};
constexpr const char* kOneDetNine = "paragraph";
constexpr const char* kOneDetAfterDef = "last";  // "the last one"
constexpr const char* kOneDays[] = {"day", "days", "night", "time"};
constexpr const char* kNumberWords[] = {"dozen", "thousand", "score"};
// A beginning, so longer forms such as "seconds" are held back from the ordinal test as well.
constexpr const char* kSecondBeginning = "secon";  // "second" may be the unit of time
constexpr const char* kNumeralForms[] = {"one", "ones", "couple", "hundred", "ii"};
constexpr const char* kOf = "of";  // L
// Statements 7, 11 and 17 pick "or" and "to" out by index (kQ[0], kQ[2]), so the order of the
// entries matters.
constexpr const char* kQ[] = {"or", "than", "to", "plus"};  // Q1 .. Q4
constexpr const char* kAnd = "and";  // R
constexpr const char* kOneOfBefore[] = {"but", "least"};  // "all but one of", "at least one of"
constexpr const char* kPairLead[] = {"by", "per", "another"};
constexpr const char* kIn = "in";
constexpr const char* kOneInN[] = {"four", "ten", "five", "nine"};
constexpr const char* kTimes = "times";
constexpr const char* kOneThousand = "one thousand";  // at a phrase's start
constexpr const char* kEvery = "every";  // "every one": a pronoun
// "a count of one", "counting by one", "at the age of one": a word of counting two places back, not country,
// county or agent, then "of", "or" or "by".
constexpr const char* kCountLeads[] = {"count", "age"};
// What is left of a word after its lead: "count" + "ry", "count" + "y", "age" + "nt". A new lead
// in kCountLeads may need its own endings here.
constexpr const char* kNotCounting[] = {"ry", "nt", "y"};
constexpr const char* kBy = "by";
constexpr const char* kUpTo = "up to";  // "up to one hundred"

template<std::size_t N> bool beginsWithOneOf(const Neighbors& n, int k, const char* const (&forms)[N])
{
    for (const char* f : forms)
        if (n.beginsWith(k, f)) return true;
    return false;
}

// The narrow test: cardinals and number nouns, without the ordinals and the word "one" itself
// unless its subcat or the list brings them in. A position with no word fails.
bool numberWord(const Neighbors& n, int k)
{
    return n.exists(k) && (n.sub(k, {"num"}) || n.textIn(k, kNumberWords) || n.inList(k, wl::number_words));
}

// The wide test: everything numberWord takes, then ordinals by stem, then the forms of
// kNumeralForms as whole words. "second" is refused as an ordinal, but still passes if numberWord
// has already accepted it.
bool numeralWord(const Neighbors& n, int k)
{
    if (!n.exists(k)) return false;
    if (numberWord(n, k)) return true;
    if (n.stemInList(k, wl::ordinals) && !n.beginsWith(k, kSecondBeginning)) return true;
    return n.textIn(k, kNumeralForms);
}

// Word k begins with a word of counting that does not go on into another word (count but not country).
bool countingLead(const Neighbors& n, int k)
{
    const std::string t = n.text(k);
    for (const char* lead : kCountLeads) {
        if (t.rfind(lead, 0) != 0) continue;
        // For "counting" the rest is "ing", which begins with none of the endings, so the word
        // counts. For "country" the rest is "ry", so this lead is dropped and the next one is
        // tried.
        const std::string rest = t.substr(std::strlen(lead));
        bool other = false;
        for (const char* c : kNotCounting) other = other || rest.rfind(c, 0) == 0;
        if (!other) return true;
    }
    return false;
}

bool isQ(const Neighbors& n, int k) { return n.textIn(k, kQ); }

// The statements of wordclass_one_numeral_test over word k.
bool oneNumeral(const Neighbors& n, int k)
{
    RuleState* s = n.s;
    // Each step starts from the result of the one before, and a negative index stands for no word.
    // The statements below that need a far neighbor test it against 0 themselves.
    const int p = n.prev(k), p2 = n.prev(p), p3 = n.prev(p2);
    const int q = n.next(k), q2 = n.next(q), q3 = n.next(q2);
    // The neighbors are bound before the first statement, so the bindings are made even when the
    // word turns out not to be a numeral.
    bindWord(s, cpv::prev_word_start, cpv::prev_word_end, n, p);
    bindWord(s, npv::prev2_word_start, npv::prev2_word_end, n, p2);
    bindWord(s, npv::prev3_word_start, npv::prev3_word_end, n, p3);
    bindWord(s, cpv::next_word_start, cpv::next_word_end, n, q);
    bindWord(s, npv::next2_word_start, npv::next2_word_end, n, q2);
    bindWord(s, npv::next3_word_start, npv::next3_word_end, n, q3);
    TypedValue a = pointerArg(n.start(k));
    if (input_letter_case(s, &a) == kRuleSuccess) return true;  // 3
    if (numeralWord(n, q)) return true;  // 4
    // "only one" is a numeral, but "the only one" is not settled here and goes on to the later
    // statements.
    if (n.sub(p, {"only"}) && !n.sub(p2, {"def"})) return true;  // 5
    if (n.textIn(p, kOneOfBefore) && n.textIs(q, {kOf})) return true;  // 6
    // Pairs such as "one by one" or "one to one", seen from the second "one". The first one gets
    // stress 1 here, so this test changes a word other than k.
    if (n.sub(p2, {"one"}) &&
        (n.beginsWith(p, kAnd) || n.beginsWith(p, kQ[0]) || n.beginsWith(p, kQ[2]) ||
         beginsWithOneOf(n, p, kPairLead))) {  // 7
        n.annotStress(p2, 1);
        return true;
    }
    if (n.sub(q, {"of"}) && n.cat(q2, {"pro"}) && n.sub(q2, {"obj"}) && n.num(q2, {"pl", "ambig"})) return true;  // 8
    if (n.sub(p, {"coord"})) return true;  // 9
    if (n.textIs(q, {kIn}) && n.textIn(q2, kOneInN)) return true;  // 10
    // The p2 guard covers all three alternatives: in "page one" with nothing before "page", the
    // numbered noun does not decide here. "up to one" matches through the joined text "up to", but
    // not when "of" follows.
    if (p2 >= 0 && !n.textIs(q, {kOf}) &&
        ((countingLead(n, p2) && (n.textIs(p, {kOf}) || n.textIs(p, {kQ[0]}) || n.textIs(p, {kBy}))) ||
         n.text(p2) + " " + n.text(p) == kUpTo || n.inList(p, wl::numbered_nouns)))
        return true;  // 11
    if (p3 >= 0 && n.inList(p2, wl::range_openers) && isQ(n, p) && numeralWord(n, p3)) return true;  // 12
    // The "per" exception holds for the units list alone; a word in after_numeral decides whatever
    // its beginning.
    if (n.inList(q, wl::after_numeral) || (n.inList(q, wl::units) && !n.beginsWith(q, "per"))) return true;  // 13
    if (n.textIs(q, {kTimes})) return true;  // 14
    if (n.boundaryBefore(k) && q >= 0 && n.text(k) + " " + n.text(q) == kOneThousand) return true;  // 15
    // This ends the search, so its place matters: "every one hundred" has already succeeded at
    // statement 4, while statements 17 to 21 are not tried after "every".
    if (n.textIs(p, {kEvery})) return false;  // 16
    if ((n.textIs(q, {kQ[0]}) || n.textIs(q, {kOf})) && (n.sub(q2, {"num"}) || n.inList(q2, wl::more_words)))
        return true;  // 17
    if (n.inList(q, wl::numbered_nouns) && numberWord(n, q2)) return true;  // 18
    if (n.inList(q, wl::range_openers) && isQ(n, q2) && numberWord(n, q3)) return true;  // 19
    // "page one to five" from "one": p is "page", q is "to" and q2 is "five". This also catches
    // the phrase when no word stands before "page", where statement 11 does not apply.
    if (n.inList(p, wl::numbered_nouns) && (isQ(n, q) || n.textIs(q, {kAnd})) && numberWord(n, q2)) return true;  // 20
    // The broadest statement comes last: a linking word before is enough, provided at least three
    // words precede.
    if (p3 >= 0 && (isQ(n, p) || n.textIs(p, {kAnd}))) return true;  // 21
    return false;
}

// The stress value handed back by the rules that decide.
struct Stress {
    std::int16_t v = 0;
};

// Decides the word after "no" and returns false for any other, leaving the word and *st untouched.
// The "ones" beginning is tested first; "one's" does not match it because of the apostrophe and
// reaches the later branches.
bool wordclass_one_after_literal(const Neighbors& n, int k, Stress* st)
{
    const int p = n.prev(k), q = n.next(k);
    if (!n.textIs(p, {kNo})) return false;
    if (n.beginsWith(k, kOnesBeginning)) {
        n.set(k, field::word::category, "noun"), n.set(k, field::word::subcat, "num");
        st->v = 1;
    } else if (n.inList(q, wl::after_no_one)) {
        n.set(k, field::word::category, "adj");
        st->v = 1;
    } else {
        n.set(k, field::word::category, "pro2"), n.set(k, field::word::subcat, "quantif");
        if (n.textIs(k, {kPossessive})) n.set(k, field::word::subcat, "be_poss_nom");
        // With a word following, the pronoun is reduced to -1; as the last word it keeps 0.
        st->v = q < 0 ? 0 : -1;
    }
    return true;
}

// Looks for a reason in the words around k first, then chooses category and subcat from the form
// of k. *st is written only when a reading is found, so after a false result the caller still has
// its own value.
bool wordclass_one_det_test(const Neighbors& n, int k, Stress* st)
{
    const int p = n.prev(k), p2 = n.prev(p), q = n.next(k);
    if (p < 0) return false;
    Stress local{1};
    bool reading = n.textIn(p, kOneDetBefore) || n.cat(p, {"quant"}) || n.textIs(p, {kOneDetNine});
    if (!reading && n.sub(p2, {"def"}) && n.textIs(p, {kOneDetAfterDef})) {
        n.annotStress(p, 1);
        reading = true;
    }
    if (!reading) reading = numberWord(n, p);
    // "one day" and the like, unless a verb or a "hav" word comes directly before.
    if (!reading && !n.cat(p, {"verb"}) && !n.sub(p, {"hav"}) && n.sub(k, {"one"}) && n.textIn(q, kOneDays))
        reading = true;
    if (!reading && n.cat(p, {"undef", "adj"})) {
        // Steps over "only": in "the only good one" p is "good", p2 is "only" and d is "the".
        // Without "only", d is p2 itself.
        const int d = n.sub(p2, {"only"}) ? n.prev(p2) : p2;
        if (n.sub(p2, {"def"}) || n.sub(d, {"def"})) {
            local.v = q < 0 ? 0 : -1;
            reading = true;
        }
    }
    if (!reading) return false;
    // Must come before the plural test, since "one's" also ends in "s".
    if (n.textIs(k, {kPossessive})) {
        n.set(k, field::word::category, "det"), n.set(k, field::word::subcat, "poss");
    } else if (n.endsWith(k, kPluralEnding)) {
        n.set(k, field::word::category, "noun"), n.set(k, field::word::subcat, "num");
    } else {
        n.set(k, field::word::category, "noun_adj"), n.set(k, field::word::subcat, "num");
    }
    *st = local;
    return true;
}

}  // namespace

int wordclass_number_word_test(RuleState* state, RulePtr wordStart, RulePtr)
{
    Neighbors n = neighborsAt(state, text::markOf(wordStart));
    return numberWord(n, n.i) ? kRuleSuccess : kRuleFailed;
}

int wordclass_numeral_word_test(RuleState* state, RulePtr wordStart, RulePtr)
{
    Neighbors n = neighborsAt(state, text::markOf(wordStart));
    return numeralWord(n, n.i) ? kRuleSuccess : kRuleFailed;
}

int wordclass_one_numeral_test(RuleState* state, RulePtr wordStart, RulePtr, RulePtr stress)
{
    return runRule(state, [=](RuleState* s) {
        static constexpr std::uint8_t kSet[1] = {kIntonPhr};
        rtSetStreamSet(s, 1, kSet);
        Neighbors n = neighborsAt(s, text::markOf(wordStart));
        // The stress argument is written on success alone; a failed test leaves the caller's value
        // in place.
        if (n.i < 0 || !oneNumeral(n, n.i)) return int{kRuleFailed};
        stress->half = 1;
        return int{kRuleSuccess};
    });
}

int wordclass_english_group(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        Neighbors n = neighborsAt(s, pointerValue(s, cpv::cur_word_start));
        const int k = n.i;
        // Outside the second pass, or with no word at the pointer, the rule succeeds without
        // changing anything.
        if (k < 0 || !n.secondPass()) return int{kRuleSuccess};
        const int p2 = n.prev(n.prev(k)), q2 = n.next(n.next(k));
        if (p2 >= 0) bindWord(s, npv::prev2_word_start, npv::prev2_word_end, n, p2);
        if (q2 >= 0) pointerValue(s, npv::next2_word_end) = n.end(q2);
        Stress st;
        // The two tests run in this order and the first that decides ends the choice: "no one" is
        // settled before the determiner test sees it. The forms below are for words that neither
        // took.
        if (!wordclass_one_after_literal(n, k, &st) && !wordclass_one_det_test(n, k, &st)) {
            const int q = n.next(k);
            if (n.endsWith(k, kOnesEnding)) {
                n.set(k, field::word::category, "noun"), n.set(k, field::word::subcat, "num");
                const std::string after = q >= 0 && q2 >= 0 ? n.text(q) + " " + n.text(q2) : "";
                // "ones and twos" gives stress 1; any other continuation gives 0.
                st.v = after == kOnesAndTwos ? 1 : 0;
            } else if (n.endsWith(k, kPossessiveEnding)) {
                // The category and subcat stay as they were; just the stress is settled.
                st.v = 0;
            } else {
                TokenNode* follower = text::tokenAfter(text::overMarks(s, n.end(k), kInp), kInp);
                // A word that is both first and last in its stretch stands alone and is read as a
                // noun, as is one whose next input token is ":".
                const bool alone = n.stretchFirst(k) && n.stretchLast(k);
                if (alone ||
                    (follower &&
                     lettersBetween(s, tokenPrevMark(follower), tokenNextMark(follower)).text == kAloneFollower)) {
                    n.set(k, field::word::category, "noun"), n.set(k, field::word::subcat, "num");
                } else {
                    // The numeral test takes typed arguments, so the stress travels through v: it
                    // goes in as 0 and comes back as 1 on success.
                    TypedValue a = pointerArg(n.start(k)), b = pointerArg(n.end(k)), v{kTypeShort, 0, {}};
                    v.half = st.v;
                    if (wordclass_one_numeral_test(s, &a, &b, &v) == kRuleSuccess) {
                        st.v = v.half;
                        n.set(k, field::word::category, "noun_adj"), n.set(k, field::word::subcat, "num");
                    } else {
                        st.v = 0;
                        n.set(k, field::word::category, "pro");
                    }
                }
            }
        }
        // 8
        if (n.cat(k, {"noun_adj", "pro"})) wordclass_noun_adj_rule(s);
        // The stress is put on after the noun_adj rule has run, whichever branch above chose it.
        n.annotStress(k, st.v);
        return int{kRuleSuccess};
    });
}
