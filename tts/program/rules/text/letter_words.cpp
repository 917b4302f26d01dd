// Letter words: a run of letters at the step position is delimited, its case marked, spelled when it has no
// vowel or is an upper-case acronym, looked up in the abbreviation tables and the letter-word dictionary,
// and handed to the language variants; the apostrophe where it is no part of a word.
#include <string_view>

#include "tts/program/rule_authoring.h"
#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "module_literals.h"
#include "number_rules.h"
#include "number_runs.h"
#include "text_rules.h"
#include "text_tables.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

constexpr int kWordList3 = 3, kWordList4 = 4;
constexpr int kLetterNameSubcat = 61;  // the subcat code of a word read letter by letter ("letname")

// Every token from a to b passes `test`; false for an empty span.
template<typename Test> bool allTokens(RuleState* s, SyncMark* a, SyncMark* b, Test test)
{
    int n = 0;
    for (SyncMark* m = a; m && !coincide(s, m, b, kInp); ++n) {
        TokenNode* t = inpAfter(s, m);
        if (!t || !test(t)) return false;
        m = tokenNextMark(t);
    }
    return n > 0;
}
int tokenCount(RuleState* s, SyncMark* a, SyncMark* b)
{
    int n = 0;
    for (SyncMark* m = a; m && !coincide(s, m, b, kInp) && n < 4096; ++n) m = afterInp(s, m);
    return n;
}
int runTableCheckMode(RuleState* s, RulePtr a, RulePtr b, std::int16_t mode)
{
    setShort(s, asv::text_mode, mode);
    text_table_check(s, a, b);
    setShort(s, asv::text_mode, 0);
    return kRuleSuccess;
}

}  // namespace

int table_check_mode2(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) { return runTableCheckMode(s, a, b, 2); });
}

int table_check_mode1(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) { return runTableCheckMode(s, a, b, 1); });
}

int text_letcase_rule(RuleState* state, RulePtr a, RulePtr b)
{
    // Each capital is looked up in the case table and takes the name of its small letter. The reading step
    // folds capitals into the names of their letters already, so the lookup mostly finds the name in place;
    // what it adds is the mark "upper" for every capital the rule passes.
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* end = markOf(b) ? markOf(b) : at(s, tpv::input_end);
        for (SyncMark* m = markOf(a); m && !coincide(s, m, end, kInp);) {
            TokenNode* t = inpAfter(s, m);
            if (!t) break;
            if (isLetter(t) && letCase(t) == kCaseUpper) {
                for (const CasePair& pair : kCaseTable) {
                    if (!tokenIs(t, pair.capital)) continue;
                    if (!tokenIs(t, pair.small)) setTokenField(kInp, t, field::name, inpCodeOf(pair.small));
                    break;
                }
                setTokenField(kInp, t, field::inp::letcase, kCaseUpper);
            }
            m = tokenNextMark(t);
        }
        return int{kRuleSuccess};
    });
}

int text_set_letcase(RuleState* state, RulePtr p, RulePtr flag)
{
    return runRule(state, [p, flag](RuleState* s) {
        if (flag && flag->half == 1)
            if (TokenNode* t = inpAfter(s, markOf(p))) setTokenField(kInp, t, field::inp::letcase, kCaseUpper);
        return int{kRuleSuccess};
    });
}

int text_set_char_fields(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        for (SyncMark* m = markOf(a); m && !coincide(s, m, markOf(b), kInp);) {
            TokenNode* t = inpAfter(s, m);
            if (!t) break;
            for (std::uint32_t f : {field::inp::character_type, field::inp::letter_type, field::inp::letcase})
                setTokenField(kInp, t, f, 0);
            m = tokenNextMark(t);
        }
        return int{kRuleSuccess};
    });
}

int span_end_adjust(RuleState* state, RulePtr p1, RulePtr p2, RulePtr p3)
{
    return runRule(state, [=](RuleState* s) {
        if (markOf(p2) && markOf(p2) != at(s, tpv::null_position) && coincide(s, markOf(p1), markOf(p3), kInp))
            store(s, p1, markOf(p2));
        return int{kRuleSuccess};
    });
}

int letter_name_subcat(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        if (!isEnglish(s)) return int{kRuleSuccess};
        setVarField(s, tv::word_template, kWord, field::word::subcat, kLetterNameSubcat);
        return int{kRuleSuccess};
    });
}

int enclosed_ending_rule(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        if (!isEnglish(s)) return int{kRuleFailed};
        SyncMark* m = markOf(p);
        SyncMark* inner = matchLit(s, m, lit::K9);
        if (!inner) return int{kRuleFailed};
        SyncMark* close = matchLit(s, inner, lit::K20);
        if (!close) {
            SyncMark* e = matchLit(s, inner, lit::M29);
            close = e ? matchLit(s, e, lit::M30) : nullptr;
            if (!close && e) close = matchLit(s, e, lit::K20);
        }
        SyncMark* end = close ? matchLit(s, close, lit::K10) : nullptr;
        if (!end || !boundaryAt(s, end)) return int{kRuleFailed};
        Locals<4> l(s);
        l[0]->value.pointer = m;
        l[1]->value.pointer = inner;
        l[2]->value.pointer = close;
        l[3]->value.pointer = end;
        deleteInp(s, l[2], l[3]);  // the closing mark first, so the opening one's positions stay
        deleteInp(s, l[0], l[1]);
        SyncMark* after = l[3]->value.pointer;
        if (SyncMark* k11 = matchLit(s, after, lit::K11)) after = k11;
        store(s, p, after);
        return int{kRuleSuccess};
    });
}

int k11_class_rule(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        if (!boundaryAt(s, markOf(y))) return int{kRuleFailed};
        SyncMark* end = markOf(y);
        for (int n = 0; n < 4096; ++n) {
            TokenNode* t = inpBefore(end);
            if (!t || !matchesLiteral(kInp, t, lit::K11) || coincide(s, tokenPrevMark(t), markOf(x), kInp)) break;
            if (isEnglish(s)) {
                if (litBefore(tokenPrevMark(t), lit::K20) || litBefore(tokenPrevMark(t), lit::K21)) break;
                if (spanInWordList(s, markOf(x), end, kWordList4)) break;
            }
            setTokenField(kInp, t, field::inp::character_type, kCharUndefined);
            end = tokenPrevMark(t);
        }
        store(s, y, end);
        return int{kRuleSuccess};
    });
}

int text_set_char_type(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        SyncMark* xm = markOf(x);
        TokenNode* k11 = inpAfter(s, xm);
        if (!matchesLiteral(kInp, k11, lit::K11)) return int{kRuleFailed};
        SyncMark* after = tokenNextMark(k11);
        store(s, y, after);
        const bool alone = (litBefore(xm, lit::separator_literal) || coincide(s, xm, at(s, tpv::phase_start), kInp)) &&
            (separatorAt(s, after) || atInputEnd(s, after));
        if (alone) {
            text_table_check(s, x, y);
            return int{kRuleSuccess};
        }
        if (isEnglish(s)) {
            SyncMark* b = skipRun(s, after, [](TokenNode* t) { return isLetter(t); });
            if (b != after && boundaryAt(s, b)) {
                if (spanInWordList(s, xm, b, kWordList3)) {
                    Locals<2> l(s);
                    l[0]->value.pointer = after;
                    l[1]->value.pointer = b;
                    text_letcase_rule(s, l[0], l[1]);
                    setShort(s, dsv::segment_kind, 1);
                    store(s, y, b);
                    return int{kRuleSuccess};
                }
                if (TokenNode* last = inpBefore(b); matchesLiteral(kInp, last, lit::K11))
                    setTokenField(kInp, last, field::inp::character_type, kCharUndefined);
            }
        }
        setTokenField(kInp, k11, field::inp::character_type, kCharUndefined);
        return int{kRuleSuccess};
    });
}

namespace {

struct LetterName {
    char letter;
    Run name;
    Run spelled;  // the name followed by a blank, for a letter that is not the last one spelled
};
// The names of the English letters, spelled so that the letter rules read them as said ("b" bee, "g" jee).
// A small a alone is the article, i alone the pronoun; e and o alone read as their names already.
constexpr LetterName kLetterNames[] = {
    {'a', "ay", "ay "},
    {'b', "bee", "bee "},
    {'c', "see", "see "},
    {'d', "dee", "dee "},
    {'e', "ee", "ee "},
    {'f', "ef", "ef "},
    {'g', "jee", "jee "},
    {'h', "aych", "aych "},
    {'i', "eye", "eye "},
    {'j', "jay", "jay "},
    {'k', "kay", "kay "},
    {'l', "el", "el "},
    {'m', "em", "em "},
    {'n', "en", "en "},
    {'o', "owe", "owe "},
    {'p', "pee", "pee "},
    {'q', "cue", "cue "},
    {'r', "ar", "ar "},
    {'s', "ess", "ess "},
    {'t', "tee", "tee "},
    {'u', "you", "you "},
    {'v', "vee", "vee "},
    {'w', "double you", "double you "},
    {'x', "ex", "ex "},
    {'y', "why", "why "},
    {'z', "zee", "zee "},
};
const LetterName* letterName(TokenNode* t)
{
    for (const LetterName& l : kLetterNames)
        if (runCode(l.letter) == nameCode(t)) return &l;
    return nullptr;
}

// The dot the romanizer writes inside a dotted name ("p.m." becomes "p `[+dian3] m"): its opener and
// bracket, M19, the syllable and the closing M2.
constexpr Run kDottedNameSyllable = "dian3";

bool separator(TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); }

// The position after a dotted name's dot that starts at m, none when there is none.
SyncMark* dotAfter(RuleState* s, SyncMark* m)
{
    SyncMark* plus = afterInp(s, afterInp(s, m));
    if (!plus || !litAt(s, plus, lit::M19)) return nullptr;
    SyncMark* syllable = matchRun(s, afterInp(s, plus), kDottedNameSyllable);
    return syllable && litAt(s, syllable, lit::M2) ? afterInp(s, syllable) : nullptr;
}

// A lone letter on the other side of a dotted name's dot from the letter run ending (starting) at m makes
// the run a letter of an abbreviation ("p.m.", "e.g.", "U.S."): it is read by its name.
bool dotThenLoneLetter(RuleState* s, SyncMark* m)
{
    SyncMark* dot = dotAfter(s, skipRun(s, m, separator));
    if (!dot) return false;
    TokenNode* t = inpAfter(s, skipRun(s, dot, separator));
    return isLetter(t) && !isLetter(inpAfter(s, tokenNextMark(t)));
}
bool dotBefore(SyncMark* m)
{
    TokenNode* t = inpBefore(m);
    while (t && separator(t)) t = inpBefore(tokenPrevMark(t));
    if (!t || !matchesLiteral(kInp, t, lit::M2)) return false;
    SyncMark* syllable = matchRunBack(tokenPrevMark(t), kDottedNameSyllable);
    TokenNode* plus = syllable ? inpBefore(syllable) : nullptr;
    return plus && matchesLiteral(kInp, plus, lit::M19);
}

// word.category codes: "undef", and "undet", the class the romanizer gives a text that is one letter.
constexpr std::int32_t kCategoryUndef = 0, kCategoryUndet = 11;

// The micro sign, in a group of its own before its unit letters ("100 µF").
constexpr std::int32_t kMicroSign = 140;

// After a number that follows at m (its digits, separators and a hyphen after it: "100", "1,000", "3-"), the
// position of what the number counts when that is a word in small letters or the micro sign of a unit ("5 kg
// bag", "10 dollar bill", "100 µF"); none otherwise.
SyncMark* countedAfterNumber(RuleState* s, SyncMark* m)
{
    if (!isDigit(inpAfter(s, m))) return nullptr;
    m = skipRun(s, m, [](TokenNode* t) {
        return isDigit(t) || nameCode(t) == inp::period || matchesLiteral(kInp, t, lit::K2);
    });
    if (SyncMark* h = overBlanksAndAnnotation(s, m); TokenNode* t = inpAfter(s, h))
        if (nameCode(t) == inp::hyphen) m = tokenNextMark(t);
    SyncMark* word = overBlanksAndAnnotation(s, m);
    TokenNode* next = inpAfter(s, word);
    if (next && nameCode(next) == kMicroSign) return word;
    return isLetter(next) && letCase(next) == kCaseLower ? word : nullptr;
}

// A capital A that opens its phrase before a word in small letters is the article ("A fast car."), and before
// a number that counts such a word ("A 5 kg bag."); not the letter ("Plan A is good", "A. Smith", "A, B and
// C"); before these words it is the letter named ("A is for apple", "A to Z", "A or B").
constexpr Run kAfterLetterA[] = {"is", "was", "and", "or", "to", "for", "means", "stands"};
bool articleOpeningPhrase(RuleState* s, RulePtr x, RulePtr y)
{
    SyncMark* word = overBlanksAndAnnotation(s, markOf(y));
    if (word == markOf(y)) return false;
    if (countedAfterNumber(s, word)) {
        Locals<2> w(s);
        return text_scan_to_pointer(s, w[0], w[1], x) != kRuleSuccess;
    }
    TokenNode* next = inpAfter(s, word);
    if (!isLetter(next) || letCase(next) != kCaseLower) return false;
    SyncMark* end = skipRun(s, word, [](TokenNode* t) { return isLetter(t); });
    for (const Run& r : kAfterLetterA)
        if (SyncMark* e = matchRun(s, word, r); e && coincide(s, e, end, kInp)) return false;
    Locals<2> w(s);
    return text_scan_to_pointer(s, w[0], w[1], x) != kRuleSuccess;
}

// An English letter standing alone as a word is read by its name; not a letter right after an apostrophe,
// which is the clitic of the word before it (the s of dog's). A small a alone is the article: its word is
// left undecided, so that the word pass looks it up like any word.
void readLetterName(RuleState* s, RulePtr x, RulePtr y)
{
    if (!isEnglish(s)) return;
    TokenNode* t = inpAfter(s, markOf(x));
    if (!isLetter(t) || nameCode(inpBefore(markOf(x))) == inp::apostrophe) return;
    const bool abbreviation = dotThenLoneLetter(s, markOf(y)) || dotBefore(markOf(x));
    if (abbreviation) {
        if (const LetterName* l = letterName(t)) writeRun(s, x, y, l->name);
        return;
    }
    if (runCode('a') == nameCode(t) && (letCase(t) != kCaseUpper || articleOpeningPhrase(s, x, y))) {
        if (varField(s, tv::word_template, kWord, field::word::category) == kCategoryUndet)
            setVarField(s, tv::word_template, kWord, field::word::category, kCategoryUndef);
        return;
    }
    if (runCode('i') == nameCode(t) || runCode('e') == nameCode(t) || runCode('o') == nameCode(t)) return;
    if (const LetterName* l = letterName(t)) writeRun(s, x, y, l->name);
}

// Runs without a vowel that are said as words, not spelled: interjections.
constexpr std::string_view kSaidWithoutVowel[] = {"hm",  "hmm", "mm",  "mmm", "sh",   "shh", "psst",
                                                  "pst", "brr", "grr", "tsk", "pfft", "zzz", "nth"};

bool saidAsWord(RuleState* s, SyncMark* a, SyncMark* b)
{
    char text[8];
    int n = 0;
    for (SyncMark* m = a; m && !coincide(s, m, b, kInp); m = afterInp(s, m)) {
        TokenNode* t = inpAfter(s, m);
        const LetterName* l = t ? letterName(t) : nullptr;
        if (!l || n == 7) return false;
        text[n++] = l->letter;
    }
    for (std::string_view w : kSaidWithoutVowel)
        if (w == std::string_view(text, static_cast<std::size_t>(n))) return true;
    return false;
}

}  // namespace

bool tts::program::text::letterNameAt(RuleState* s, SyncMark* a, SyncMark* b)
{
    for (const LetterName& l : kLetterNames) {
        SyncMark* end = matchRun(s, a, l.name);
        if (end && coincide(s, end, b, kInp)) return true;
    }
    return false;
}

void tts::program::text::spellLetterNames(RuleState* s, SyncMark* a, SyncMark* b)
{
    if (!isEnglish(s) || saidAsWord(s, a, b)) return;
    SyncMark* marks[64];
    int n = 0;
    for (SyncMark* m = a; m && !coincide(s, m, b, kInp) && n < 63; m = afterInp(s, m)) {
        TokenNode* t = inpAfter(s, m);
        if (!t || !letterName(t)) return;
        marks[n++] = m;
    }
    if (n == 0) return;
    marks[n] = b;
    Locals<2> l(s);
    for (int k = n - 1; k >= 0; --k) {
        const LetterName* name = letterName(inpAfter(s, marks[k]));
        l[0]->value.pointer = marks[k];
        l[1]->value.pointer = marks[k + 1];
        writeRun(s, l[0], l[1], k == n - 1 ? name->name : name->spelled);
    }
}

int single_letter_rule(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        if (tokenCount(s, markOf(x), markOf(y)) != 1) return int{kRuleFailed};
        readLetterName(s, x, y);
        text_table_check(s, x, y);
        TypedValue none{kTypePointer, 0, {}};
        none.value.pointer = at(s, tpv::null_position);
        if (text_trailing_mark(s, x, y, &none) == kRuleSuccess) return int{kRuleSuccess};
        if (isEnglish(s) && litAt(s, markOf(y), lit::K4) && prev_word_list5_test(s, x) == kRuleSuccess)
            store(s, y, afterInp(s, markOf(y)));
        return int{kRuleSuccess};
    });
}

int upper_case_word_rule(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        SyncMark* xm = markOf(x);
        SyncMark* letters = markOf(y);
        if (isEnglish(s)) {
            TokenNode* last = inpBefore(letters);
            if (last && nameCode(last) == 25 && letCase(last) == kCaseLower) letters = tokenPrevMark(last);  // "s"
        }
        auto upper = [](TokenNode* t) { return isLetter(t) && letCase(t) == kCaseUpper; };
        if (tokenCount(s, xm, letters) < 2 || !allTokens(s, xm, letters, upper)) return int{kRuleFailed};
        Locals<1> l(s);
        l[0]->value.pointer = letters;
        if (input_text_by_language_2(s, x, l[0]) != kRuleSuccess) return int{kRuleFailed};
        spellLetterNames(s, xm, letters);
        table_check_mode2(s, x, l[0]);
        letter_name_subcat(s);
        return int{kRuleSuccess};
    });
}

int text_letters_tables(RuleState* state, RulePtr x, RulePtr y, RulePtr z)
{
    return runRule(state, [x, y, z](RuleState* s) {
        if (isEnglish(s) && getShort(s, dsv::english_first_sentence) == 1) return int{kRuleFailed};
        if (getShort(s, asv::da_flag) == 0) return int{kRuleFailed};
        SyncMark* xm = markOf(x);
        setShort(s, dsv::letters_count, static_cast<std::int16_t>(tokenCount(s, xm, markOf(y))));
        // The abbreviation shape: runs of letters, each after the first behind a single K3, and an optional
        // final K3.
        auto letters = [](TokenNode* t) { return isLetter(t); };
        SyncMark* e = skipRun(s, xm, letters);
        SyncMark* beforeFinal = nullptr;
        for (int n = 0; n < 256; ++n) {
            SyncMark* dot = matchLit(s, e, lit::K3);
            if (!dot) break;
            SyncMark* run = skipRun(s, dot, letters);
            if (run == dot) {
                beforeFinal = e;
                e = dot;
                break;
            }
            e = run;
        }
        Locals<3> l(s);
        l[0]->value.pointer = e;  // E
        l[1]->value.pointer = beforeFinal ? beforeFinal : e;  // the new Y
        if (isEnglish(s)) {
            Locals<2> w(s);
            if (input_text_english_1(s, x, l[1], w[0], w[1]) == kRuleSuccess && isEnglish(s))
                text_letcase_rule(s, l[1], z);
        }
        if (!boundaryAt(s, l[0]->value.pointer)) return int{kRuleFailed};
        if (userdict_letters_lookup(s, x, l[1]) != kRuleSuccess) {
            setShort(s, dsv::letters_state, 0);
            if (!coincide(s, l[1]->value.pointer, l[0]->value.pointer, kInp)) {
                if (userdict_letters_lookup(s, x, l[0]) == kRuleSuccess) {
                    l[1]->value.pointer = l[0]->value.pointer;
                } else {
                    if (getShort(s, dsv::letters_state) == 1) l[1]->value.pointer = beforeInp(l[0]->value.pointer);
                    if (word_lists_by_language_3(s, x, l[1]) != kRuleSuccess) return int{kRuleFailed};
                }
            } else if (word_lists_by_language_3(s, x, l[1]) != kRuleSuccess) {
                return int{kRuleFailed};
            }
        }
        text_trailing_mark(s, x, l[1], z);
        store(s, y, l[1]->value.pointer);
        return int{kRuleSuccess};
    });
}

int text_letters_driver(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        SyncMark* xm = markOf(x);
        if (!isLetter(inpAfter(s, xm))) return int{kRuleFailed};
        const bool english = isEnglish(s);
        Locals<3> l(s);  // Y, W, Z
        l[0]->value.pointer = english ? skipRun(s, xm, [](TokenNode* t) { return isLetter(t); })
                                      : skipRun(s, xm, [](TokenNode* t) { return isLetter(t) || isToneDigit(t); });
        setShort(s, dsv::segment_kind, 1);
        enclosed_ending_rule(s, l[0]);
        k11_class_rule(s, x, l[0]);
        if (!boundaryAt(s, l[0]->value.pointer)) {
            table_check_mode2(s, x, l[0]);
        } else if (text_letters_tables(s, x, l[0], l[2]) != kRuleSuccess) {
            if (getShort(s, dsv::letters_state) == 1) {
                TypedValue n{kTypeShort, getShort(s, dsv::letters_count), {}};
                input_advance(s, x, l[0], &n);
            }
            text_letcase_rule(s, x, l[0]);
            if (english) {
                Locals<1> unused(s);
                input_text_english_1(s, x, l[0], l[1], unused[0]);
            }
            bool taken = upper_case_word_rule(s, x, l[0]) == kRuleSuccess;
            if (!taken && english) taken = english_letter_word_rule(s, x, l[0]) == kRuleSuccess;
            if (!taken) taken = single_letter_rule(s, x, l[0]) == kRuleSuccess;
            if (!taken) {
                const bool vowel = !allTokens(s, xm, l[0]->value.pointer, [english](TokenNode* t) {
                    const int type = letterType(t);
                    return type != kLetterVowel && !(english && type == kLetterGlide);
                });
                if (!vowel) {
                    spellLetterNames(s, xm, l[0]->value.pointer);
                    table_check_mode2(s, x, l[0]);
                }
            }
            input_text_by_language_1(s, x, l[0]);
        }
        if (english) span_end_adjust(s, l[0], l[1], l[2]);
        store(s, y, l[0]->value.pointer);
        return int{kRuleSuccess};
    });
}
