// Language variants of the input-text rules: the per-step language decision, the letter clean-up of letter
// words, the spell-or-read decision for capitals, the number context, the English end forms and the words
// a joiner binds to a letter word.
#include <cstring>
#include <initializer_list>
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

constexpr int kSpelledWords = 386, kReadWords = 387, kWordsBeforeNumbers = 388, kWordsThatReadNumbers = 391;
constexpr int kMandarinSpelledCapitals = 510;
constexpr int kForgnYes = 1, kForgnNo = 0;

void becomeEnglish(RuleState* s)
{
    copyShort(s, tsv::language, sv::language_english);
    copyShort(s, sv::dialect, sv::dialect_english);
}
std::int32_t templateForgn(RuleState* s) { return varField(s, tv::word_template, kWord, field::word::forgn); }
void setTemplateForgn(RuleState* s, std::int32_t v) { setVarField(s, tv::word_template, kWord, field::word::forgn, v); }

// The end of a run of romanized syllables from m (letters with a vowel, closed by a tone digit); none.
SyncMark* syllables(RuleState* s, SyncMark* m)
{
    SyncMark* end = nullptr;
    for (int n = 0; n < 256; ++n) {
        bool vowel = false;
        SyncMark* x = skipRun(s, m, [&vowel](TokenNode* t) {
            if (!isLetter(t)) return false;
            vowel = vowel || letterType(t) == kLetterVowel;
            return true;
        });
        if (x == m || !vowel || !isToneDigit(inpAfter(s, x))) return end;
        m = end = afterInp(s, x);
    }
    return end;
}

// ---- The letter clean-up: accented letters rewritten into the letters the later rules read.
struct Cleanup {
    int source;  // a pool literal holding the set
    int mandarin, english;  // the targets; -1: none (no rewrite)
    bool englishOnly, followRule;
};
const Cleanup kCleanup[] = {
    {lit::cleanup_set_1, lit::K12, lit::K12, false, false},
    {lit::cleanup_set_1 + 1, lit::W3, lit::W3, false, false},
    {lit::cleanup_set_1 + 2, lit::K20, lit::W4, false, false},
    {lit::cleanup_set_1 + 3, lit::M30, lit::M30, false, false},
    {lit::cleanup_set_1 + 4, lit::M29, lit::M29, false, false},
    {lit::cleanup_set_1 + 5, lit::W5, lit::W5, false, false},
    {lit::cleanup_set_1 + 6, lit::K18, lit::K18, false, false},
    {lit::cleanup_set_1 + 7, lit::W6, lit::W6, false, false},
    {lit::cleanup_set_1 + 8, lit::W7, lit::W7, false, false},
    {lit::cleanup_set_1 + 9, lit::K20, lit::K20, false, false},
    {lit::cleanup_set_1 + 10, lit::K20, lit::W8, false, false},
    {lit::W1, -1, -1, true, true},
    {lit::cleanup_set_13, lit::W1, lit::W1, false, true},
    {lit::cleanup_set_14, lit::W1, nlit::tens_end, false, false},
};

int letterCleanup(RuleState* s, RulePtr a, RulePtr b, bool english)
{
    Locals<2> l(s);
    l[0]->value.pointer = overMarks(s, markOf(a), kInp);
    for (int n = 0; n < 4096 && l[0]->value.pointer && !coincide(s, l[0]->value.pointer, markOf(b), kInp); ++n) {
        TokenNode* t = inpAfter(s, l[0]->value.pointer);
        if (!t) break;
        l[1]->value.pointer = tokenNextMark(t);
        for (const Cleanup& c : kCleanup) {
            if (c.englishOnly && !english) continue;
            if (!inLitSet(t, c.source)) continue;
            const int target = english ? c.english : c.mandarin;
            if (target >= 0 && kLiteralPool[target].filled) writeLit(s, l[0], l[1], target);
            if (english && c.followRule) consonant_before_vowel_rule(s, l[0], l[1]);
            break;
        }
        l[0]->value.pointer = overMarks(s, l[1]->value.pointer, kInp);
    }
    return kRuleSuccess;
}

// ---- Spell or read: the consonant clusters an English word may begin and end with (text_tables_table.cpp).
bool consonant(TokenNode* t) { return letterType(t) == kLetterConsonant; }

// The letters of the tokens from a to b (their inp names; '?' for a name of more than one character).
struct Letters {
    char text[64];
    std::size_t size;
};
Letters letters(RuleState* s, SyncMark* a, SyncMark* b)
{
    Letters out{{}, 0};
    for (SyncMark* m = a; m && !coincide(s, m, b, kInp) && out.size + 1 < sizeof out.text;) {
        TokenNode* t = inpAfter(s, m);
        if (!t) break;
        const char* name = kInpValueNames[nameCode(t)];
        out.text[out.size++] = name && name[1] == 0 ? name[0] : '?';
        m = tokenNextMark(t);
    }
    out.text[out.size] = 0;
    return out;
}

// True when `word` is one of the blank-separated words of `list`.
bool listed(std::string_view list, std::string_view word)
{
    for (std::size_t at = 0; at < list.size();) {
        std::size_t stop = list.find(' ', at);
        if (stop == std::string_view::npos) stop = list.size();
        if (list.substr(at, stop - at) == word) return true;
        at = stop + 1;
    }
    return false;
}
bool inSet(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// The first statement that decides the pair: 1 accepted, 0 rejected, -1 undecided by all.
int pairVerdict(const PairStatement* statements, int count, std::string_view pair)
{
    for (int k = 0; k < count; ++k) {
        const PairStatement& st = statements[k];
        if (listed(st.except, pair)) continue;
        if (listed(st.pairs, pair) || (inSet(st.first, pair[0]) && inSet(st.second, pair[1]))) return st.accept ? 1 : 0;
    }
    return -1;
}
bool tripleListed(const std::string_view* statements, int count, std::string_view triple)
{
    for (int k = 0; k < count; ++k)
        if (listed(statements[k], triple)) return true;
    return false;
}

bool onsetAccepted(RuleState* s, SyncMark* a, SyncMark* b)
{
    if (!consonant(inpAfter(s, a))) return true;
    SyncMark* l = skipRun(s, a, consonant);
    if (coincide(s, l, b, kInp)) return false;  // no vowel after the run
    const Letters run = letters(s, a, l);
    const std::string_view r(run.text, run.size);
    if (run.size == 1) return true;
    if (run.size == 2) return pairVerdict(kOnsetPairStatements, kOnsetPairStatementCount, r) != 0;
    if (run.size == 3) return tripleListed(kOnsetTriples, 2, r);
    return run.size == kLongOnsetLead.size() + 1 && r.substr(0, kLongOnsetLead.size()) == kLongOnsetLead &&
        inSet(kLongOnsetLetters, r.back());
}

bool codaAccepted(RuleState* s, SyncMark* a, SyncMark* b)
{
    if (!consonant(inpBefore(b))) return true;
    SyncMark* l = b;
    while (consonant(inpBefore(l)) && !coincide(s, l, a, kInp)) l = beforeInp(l);
    if (coincide(s, l, a, kInp)) return false;
    const Letters run = letters(s, l, b);
    const std::string_view r(run.text, run.size);
    if (run.size == 1) return true;
    if (run.size == 2) return pairVerdict(kCodaPairStatements, kCodaPairStatementCount, r) != 0;
    if (run.size == 3) return tripleListed(kCodaTriples, 4, r);
    for (const CodaEnding& e : kLongCodaEndings) {
        if (r.substr(r.size() - e.ending.size()) != e.ending) continue;
        bool all = true;
        for (char c : r.substr(0, r.size() - e.ending.size())) all = all && inSet(e.letters, c);
        if (all) return true;
    }
    return r == kLongCodaCluster;
}

// The word of the utterance before m; none at its start.
TokenNode* wordBefore(RuleState* s, SyncMark* m)
{
    auto* w = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, m, kWord));
    return w ? tokenBefore(backOverMarks(w, kWord), kWord) : nullptr;
}

// True when the word of the utterance before m was read as English (a foreign word).
bool foreignWordBefore(RuleState* s, SyncMark* m)
{
    TokenNode* word = wordBefore(s, m);
    return word && tokenField(kWord, word, field::word::forgn) == kForgnYes;
}

constexpr std::int32_t kNameF = 14, kNameG = 15;
constexpr Run kPoundSyllables = "ying1bang4", kCentSyllable = "fen1";

// True when the word after the letters at m carries the romanizer's annotation of a Mandarin word (a
// class tag other than the foreign word's Fu).
bool mandarinWordAfter(RuleState* s, SyncMark* m)
{
    m = skipRun(s, m, [](TokenNode* t) { return isLetter(t); });
    m = skipRun(s, m, [](TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); });
    if (!litAt(s, m, lit::phonetic_opener)) return false;
    TokenNode* g = inpAfter(s, afterInp(s, m));
    TokenNode* f = g ? inpAfter(s, tokenNextMark(g)) : nullptr;
    return g && f && nameCode(g) == kNameG && nameCode(f) != kNameF;
}

// True when the first letter word after m, past digits, signs and blanks, is one the romanizer tagged as a
// foreign word (its annotation: the opener, "g", the class "f", ..., the closing mark) and is no run of
// romanized syllables: an English word follows.
bool englishWordAfter(RuleState* s, SyncMark* m)
{
    bool annotation = false, foreign = false;
    for (int n = 0; n < 256 && m; ++n) {
        TokenNode* t = inpAfter(s, m);
        if (!t) return false;
        if (annotation) {
            annotation = !litAt(s, m, lit::M18);
        } else if (litAt(s, m, lit::phonetic_opener)) {
            TokenNode* g = inpAfter(s, afterInp(s, m));
            TokenNode* f = g ? inpAfter(s, tokenNextMark(g)) : nullptr;
            annotation = true;
            foreign = g && f && nameCode(g) == kNameG && nameCode(f) == kNameF;
        } else if (isLetter(t)) {
            // The romanizer's reading of a pound or cent sign after an amount ("£5 please": "5ying1bang4") is
            // passed over: the word after it decides.
            SyncMark* sign = matchRun(s, m, kPoundSyllables);
            if (!sign) sign = matchRun(s, m, kCentSyllable);
            if (sign && !isLetter(inpAfter(s, sign))) {
                m = sign;
                continue;
            }
            // A unit of the Mandarin letter-word table before Mandarin words ("60fps的畫面") is read with the
            // Mandarin text around it.
            if (foreign && mandarinUnitAt(s, m) && mandarinWordAfter(s, m)) return false;
            return foreign && syllables(s, m) == nullptr;
        }
        m = afterInp(s, m);
    }
    return false;
}

// True when the token at m is a sign that opens a group of its own: it stands right after the closing mark
// of the romanizer's word annotation.
bool signGroupAt(RuleState* s, SyncMark* m)
{
    const int type = charType(inpAfter(s, m));
    return (type == kCharPunct || type == kCharSymbol) && litBefore(m, lit::M18);
}

// True when the tokens before m are `before` and the token at m is `at` (a language context).
bool contextAt(RuleState* s, SyncMark* m, const LanguageContext& c)
{
    TokenNode* t = inpAfter(s, m);
    return tokenIs(t, c.at) && matchTextBack(tokenPrevMark(t), c.before);
}

}  // namespace

bool tts::program::text::groupInEnglishText(RuleState* s, SyncMark* m)
{
    // Back to the opener of the group's word annotation (" `gFu.18_www ..."), past the group's own words.
    SyncMark* start = m;
    for (int n = 0; n < 512; ++n) {
        TokenNode* t = inpBefore(start);
        if (!t) break;
        start = tokenPrevMark(t);
        if (!matchesLiteral(kInp, t, lit::M18)) continue;
        for (int k = 0; k < 64 && !litAt(s, start, lit::phonetic_opener); ++k) {
            TokenNode* u = inpBefore(start);
            if (!u) break;
            start = tokenPrevMark(u);
        }
        break;
    }
    if (foreignWordBefore(s, start)) return true;
    if (wordBefore(s, start)) return false;
    // At the utterance's start: the word after the group, from the next word annotation on.
    SyncMark* next = m;
    for (int n = 0; n < 512 && next; ++n) {
        if (litAt(s, next, lit::phonetic_opener) && nameCode(inpAfter(s, afterInp(s, next))) == kNameG) break;
        next = afterInp(s, next);
    }
    return next && englishWordAfter(s, next);
}

namespace {

// True when the letters at m are a unit of the Mandarin letter-word table right after a number read in
// Mandarin ("重15kg。" zhong4 shi2wu3 gong1jin1): the unit is read there in Mandarin, not as an English word.
constexpr int kSegmentNumber = 3;
bool mandarinUnitAfterNumber(RuleState* s, SyncMark* m)
{
    if (getShort(s, dsv::previous_segment_kind) != kSegmentNumber || !isLetter(inpAfter(s, m))) return false;
    TokenNode* number = wordBefore(s, m);
    if (!number || tokenField(kWord, number, field::word::forgn) != kForgnNo) return false;
    return mandarinLetterWordAt(s, m);
}

}  // namespace

int sentence_language_test(RuleState* state, RulePtr x)
{
    return runRule(state, [x](RuleState* s) {
        copyShort(s, tsv::language, tsv::language_mandarin);
        copyShort(s, sv::dialect, sv::dialect_mandarin);
        SyncMark* m = markOf(x);
        if (mandarinUnitAfterNumber(s, m)) {
            setTemplateForgn(s, kForgnNo);
            return int{kRuleSuccess};
        }
        if (templateForgn(s) == kForgnYes) {
            becomeEnglish(s);
            return int{kRuleSuccess};
        }
        // A symbol of English text in a group of its own: its English reading is a foreign word, as a letter's
        // would be, so that it is pronounced the English way.
        // A hyphen joins two letter words ("e-mail"); before a number's group ("零下-5度") it is a sign.
        if (contextAt(s, m, kEnglishContext3) ||
            (contextAt(s, m, kEnglishContext5) && isLetter(inpAfter(s, overBlanksAndAnnotation(s, afterInp(s, m)))))) {
            setTemplateForgn(s, kForgnYes);
            becomeEnglish(s);
            return int{kRuleSuccess};
        }
        if (SyncMark* end = syllables(s, m); end && boundaryAt(s, end)) return int{kRuleSuccess};
        SyncMark* at = litAt(s, m, lit::K3) ? afterInp(s, m) : m;
        TokenNode* t = inpAfter(s, at);
        if (isLetter(t) && nameCode(t) != inp::apostrophe) {
            TokenNode* word =
                markPasses(overMarks(s, m, kWord), kWord) ? tokenAfter(overMarks(s, m, kWord), kWord) : nullptr;
            if (word && tokenField(kWord, word, field::word::forgn) == kForgnNo) return int{kRuleSuccess};
            setTemplateForgn(s, kForgnYes);
            becomeEnglish(s);
        } else if ((isDigit(t) || signGroupAt(s, m)) &&
                   (foreignWordBefore(s, m) || (!wordBefore(s, m) && englishWordAfter(s, m)))) {
            // Digits within English text ("It is 9:00", "call 555 1234", "9 people came") are read with
            // English number words, and so are the signs the romanizer passes as groups of their own ("press
            // #", "3 + 4 = 7", "km/h", "-5"). Their words are foreign words in turn, so a digit or sign group
            // after them stays English too; among Mandarin words both stay Mandarin.
            setTemplateForgn(s, kForgnYes);
            becomeEnglish(s);
        }
        return int{kRuleSuccess};
    });
}

int text_mandarin_a(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) { return letterCleanup(s, a, b, false); });
}

int text_english_a(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) { return letterCleanup(s, a, b, true); });
}

int consonant_before_vowel_rule(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        if (!litBefore(markOf(x), lit::W2)) return int{kRuleSuccess};
        TokenNode* next = inpAfter(s, markOf(y));
        if (letterType(next) == kLetterVowel || nameCode(next) == 30)  // "y"
            setInpField(s, x, y, field::inp::letter_type, kLetterConsonant);
        return int{kRuleSuccess};
    });
}

int text_mandarin_b(RuleState* state, RulePtr a, RulePtr b)
{
    // Every capital word that reaches this variant is spelled; the list of capitals Mandarin text spells is
    // looked up, and what it gives does not change that.
    return runRule(state, [a, b](RuleState* s) {
        spanInWordList(s, markOf(a), markOf(b), kMandarinSpelledCapitals);
        return int{kRuleSuccess};
    });
}

int text_english_b(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        SyncMark* bm = markOf(b);
        if (spanInWordList(s, am, bm, kReadWords)) return int{kRuleFailed};
        if (spanInWordList(s, am, bm, kSpelledWords)) return int{kRuleSuccess};
        const Letters w = letters(s, am, bm);
        bool allConsonants = true, allVowels = true;
        for (SyncMark* m = am; m && !coincide(s, m, bm, kInp);) {
            TokenNode* t = inpAfter(s, m);
            if (!t) break;
            allConsonants = allConsonants && letterType(t) == kLetterConsonant;
            allVowels = allVowels && letterType(t) == kLetterVowel;
            m = tokenNextMark(t);
        }
        if (allConsonants || allVowels) return int{kRuleSuccess};
        if (w.size >= 7) return int{kRuleFailed};
        if (std::string_view(w.text, w.size).find(kSpelledPair) != std::string_view::npos) return int{kRuleSuccess};
        if (!onsetAccepted(s, am, bm) || !codaAccepted(s, am, bm)) return int{kRuleSuccess};
        return int{kRuleFailed};
    });
}

int text_mandarin_c(RuleState* state, RulePtr, RulePtr, RulePtr, RulePtr)
{
    return runRule(state, [](RuleState* s) {
        setShort(s, dsv::char_context, 1);
        return int{kRuleSuccess};
    });
}

int text_english_c(RuleState* state, RulePtr p, RulePtr, RulePtr, RulePtr w)
{
    return runRule(state, [p, w](RuleState* s) {
        Locals<4> l(s);
        if (text_scan_to_pointer(s, l[0], l[1], p) == kRuleSuccess &&
            spanInWordList(s, l[0]->value.pointer, l[1]->value.pointer, kWordsThatReadNumbers)) {
            setShort(s, dsv::char_context, 1);
            return int{kRuleSuccess};
        }
        if (text_letter_word_span(s, w, l[2], l[3]) == kRuleSuccess &&
            spanInWordList(s, l[2]->value.pointer, l[3]->value.pointer, kWordsBeforeNumbers))
            setShort(s, dsv::char_context, 1);
        return int{kRuleSuccess};
    });
}

int text_english_f(RuleState* state, RulePtr p1, RulePtr p2, RulePtr p3, RulePtr p4)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* end = markOf(p2);
        TokenNode* last = inpBefore(end);
        if (!matchesLiteral(kInp, last, lit::K20) && !matchesLiteral(kInp, last, lit::K21)) return int{kRuleFailed};
        SyncMark* before = tokenPrevMark(last);
        if (coincide(s, before, markOf(p1), kInp)) return int{kRuleFailed};
        TokenNode* k11 = inpBefore(before);
        if (!matchesLiteral(kInp, k11, lit::K11) || coincide(s, tokenPrevMark(k11), markOf(p1), kInp))
            return int{kRuleFailed};
        store(s, p2, tokenPrevMark(k11));
        store(s, p3, tokenPrevMark(k11));
        store(s, p4, end);
        return int{kRuleSuccess};
    });
}

int text_english_g(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* m = matchLit(s, markOf(a), lit::K11);
        SyncMark* e = m ? matchLit(s, m, lit::K20) : nullptr;
        if (!e && m) e = matchLit(s, m, lit::K21);
        if (!e || !boundaryAt(s, e)) return int{kRuleFailed};
        store(s, b, e);
        return int{kRuleSuccess};
    });
}

int english_letter_word_rule(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* l = markOf(b);
        SyncMark* l8 = matchLit(s, l, lit::K1);
        if (!l8) return int{kRuleFailed};
        // The longest run of letters after the joiner that ends at a boundary.
        SyncMark* end = nullptr;
        for (SyncMark* m = l8; TokenNode* t = inpAfter(s, m);) {
            if (!isLetter(t)) break;
            m = tokenNextMark(t);
            if (boundaryAt(s, m)) end = m;
        }
        if (!end) return int{kRuleFailed};
        SyncMark* am = markOf(a);
        TokenNode* first = inpAfter(s, am);
        Locals<3> p(s);
        p[0]->value.pointer = l;
        p[1]->value.pointer = l8;
        p[2]->value.pointer = end;
        const bool single = coincide(s, afterInp(s, am), l, kInp);
        if (single && nameCode(first) == 1 && letCase(first) == kCaseLower) {  // the article "a"
            if (litBefore(am, lit::K1)) return int{kRuleFailed};
            bool consonantsOnly = true;
            for (SyncMark* m = l8; m && !coincide(s, m, end, kInp); m = afterInp(s, m)) {
                TokenNode* t = inpAfter(s, m);
                consonantsOnly =
                    consonantsOnly && (letterType(t) == kLetterConsonant || nameCode(t) == inp::apostrophe);
            }
            if (consonantsOnly) return int{kRuleFailed};
            setInpField(s, p[0], p[1], field::inp::character_type, kCharLetter);
            text_letcase_rule(s, p[1], p[2]);
            store(s, b, end);
            return int{kRuleSuccess};
        }
        auto joins = [&](int word, std::initializer_list<int> followers) {
            SyncMark* w = matchLit(s, am, word);
            if (!w || !coincide(s, w, l, kInp)) return false;
            for (int k : followers)
                if (matchLit(s, l8, k)) return true;
            return false;
        };
        if (joins(lit::W9, {lit::co_word_1, lit::co_word_1 + 1, lit::co_word_1 + 2, lit::co_word_1 + 3}) ||
            joins(lit::M29, {lit::e_word_1, lit::e_word_1 + 1, lit::e_word_1 + 2}) ||
            joins(lit::W10,
                  {lit::re_word_1, lit::re_word_1 + 1, lit::re_word_1 + 2, lit::re_word_1 + 3, lit::re_word_1 + 4,
                   lit::re_word_1 + 5})) {
            text_letcase_rule(s, p[1], p[2]);
            delete_inp_span(s, p[0], p[1]);
            store(s, b, p[2]->value.pointer);
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}
