// Shared word-class predicates: the listed-stem test and the pronunciation conditions that choose a reading
// variant (pron_variant) for a letter span from the letters around it and from the word's class.
//
// Variant numbers as the callers read them: 1 the noun reading, 2 the verb reading, 3 the adjective reading.
#include <cstring>
#include <initializer_list>

#include "tts/program/rule_authoring.h"
#include "english_word_class.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

constexpr int kPronVariant = 578;  // short variable pron_variant
constexpr int kBeParticiples = 257;  // past participles read as adjectives after a form of be
constexpr int kListedStems = 256;
constexpr int kDegreeWords = 258;  // words before an adjective: very, quite, so, too ...

// Letters right after the span that decide the variant, in the order they are tried.
constexpr const char* kAfterVerb[] = {"ing", "ed", "ize", "ized", "izingly", "izes", "en"};  // 2
constexpr const char* kAfterNoun[] = {"ment", "ion", "ness", "ist", "ism"};  // 1
constexpr const char* kAfterAdj[] = {"ic", "ical", "ful", "less"};  // 3
// The whole part of the word before the span.
constexpr const char* kBeforeVerb[] = {"re", "be", "mis", "out", "en", "em", "de", "over"};  // 2
constexpr const char* kBeforeAdj[] = {"un", "in", "im", "il"};  // 3, unless a plural s follows
constexpr const char* kAdverbEnding = "ly";  // condition a: the word ends in "ly" right after the span
// Condition d: endings of the verb, and the agent's -er, whose noun keeps the verb's reading ("abuser" z).
constexpr const char* kVerbEndings[] = {"ed", "es", "er", "ers"};

// The letters after a span as the conditions read them: a span that ends in e has taken the e of an -ed ending
// ("liked" like + d), which counts as the ending's own.
std::string lettersAfterSpan(RuleState* s, SyncMark* a, SyncMark* b, SyncMark* wordEnd)
{
    std::string after = lettersBetween(s, b, wordEnd).text;
    if (after.rfind('d', 0) == 0) {
        const std::string span = lettersBetween(s, a, b).text;
        if (!span.empty() && span.back() == 'e') after.insert(0, 1, 'e');
    }
    return after;
}

template<std::size_t N> bool beginsWithAny(const std::string& text, const char* const (&list)[N])
{
    for (const char* l : list)
        if (text.rfind(l, 0) == 0) return true;
    return false;
}
template<std::size_t N> bool isAny(const std::string& text, const char* const (&list)[N])
{
    for (const char* l : list)
        if (text == l) return true;
    return false;
}

// The word marks around a span: the nearest word mark at or before its start and at or after its end.
SyncMark* wordStartOf(RuleState* s, SyncMark* m)
{
    if (!m || markPasses(m, kWord)) return m;
    return static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, m, kWord));
}
SyncMark* wordEndOf(RuleState* s, SyncMark* m)
{
    if (!m || markPasses(m, kWord)) return m;
    return static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, m, kWord));
}

bool wordCat(TokenNode* w, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (category(w, n)) return true;
    return false;
}

// Everything a condition reads about its span.
struct Span {
    SyncMark *wordStart = nullptr, *start = nullptr, *end = nullptr, *wordEnd = nullptr;
    TokenNode* word = nullptr;
    std::string before, after;  // the word's letters before and after the span
    bool beginsWord = false;
};

Span spanOf(RuleState* s, SyncMark* a, SyncMark* b)
{
    Span sp;
    sp.start = a;
    sp.end = b;
    sp.wordStart = wordStartOf(s, a);
    sp.wordEnd = wordEndOf(s, b);
    sp.word = sp.wordStart ? wordAfter(s, sp.wordStart) : nullptr;
    sp.before = lettersBetween(s, sp.wordStart, a).text;
    sp.after = lettersAfterSpan(s, a, b, sp.wordEnd);
    // The word stream passes through the span's start only where the span begins the word.
    sp.beginsWord = a && markPasses(a, kWord);
    return sp;
}

void setVariant(RuleState* s, std::int16_t v) { setShort(s, kPronVariant, v); }

// The word after the span's word becomes next_word_start .. next_word_end.
void bindNextWord(RuleState* s, const Span& sp)
{
    TokenNode* next = sp.wordEnd ? wordAfter(s, sp.wordEnd) : nullptr;
    if (!next) return;
    pointerValue(s, cpv::next_word_start) = tokenPrevMark(next);
    pointerValue(s, cpv::next_word_end) = tokenNextMark(next);
}

int lettersDecide(RuleState* s, const Span& sp)
{
    TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}}, c{kTypePointer, 0, {}}, d{kTypePointer, 0, {}};
    TypedValue out{kTypeShort, 0, {}};
    a.value.pointer = sp.wordStart;
    b.value.pointer = sp.start;
    c.value.pointer = sp.end;
    d.value.pointer = sp.wordEnd;
    out.half = 0;
    return wordclass_pron_letters(s, &a, &b, &c, &d, &out) == kRuleSuccess ? out.half : 0;
}

constexpr std::uint8_t kPhraseSet[1] = {kIntonPhr};

}  // namespace

int wordclass_subcat_list_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* a = wordStart ? wordStart->value.pointer : nullptr;
        SyncMark* b = wordEnd ? wordEnd->value.pointer : nullptr;
        TokenNode* w = a ? wordAfter(s, a) : nullptr;
        if (!w) return int{kRuleFailed};
        // The stem: the word without a final suffix morph of type ed, ing or s (its own: a word without
        // morphs must not take the previous word's).
        SyncMark* stemEnd = b;
        if (TokenNode* m = tokenBeforeWithin(b, kMorph, kWord)) {
            const std::int32_t last = morphTypeBefore(b);
            if (last == mtype::ed || last == mtype::ing || last == mtype::s || last == mtype::clitic)
                stemEnd = tokenPrevMark(m);
        }
        if (text::spanInWordList(s, a, stemEnd, kListedStems)) return int{kRuleSuccess};
        // A past participle after a form of be, over adverbs and "not".
        TokenNode* p = wordBefore(a);
        while (p && wordCat(p, {"adv", "not"})) p = wordBefore(tokenPrevMark(p));
        if (p && subcat(p, "be") && subcat(w, "ed") && text::spanInWordList(s, a, stemEnd, kBeParticiples))
            return int{kRuleSuccess};
        return int{kRuleFailed};
    });
}

int wordclass_pron_letters(RuleState* state, RulePtr wordStart, RulePtr spanStart, RulePtr spanEnd, RulePtr wordEnd,
                           RulePtr out)
{
    return runRule(state, [=](RuleState* s) {
        static constexpr std::uint8_t kWordSet[1] = {kWord};
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* w0 = wordStart->value.pointer;
        SyncMark* a = spanStart->value.pointer;
        SyncMark* b = spanEnd->value.pointer;
        SyncMark* w1 = wordEnd->value.pointer;
        if (text::coincide(s, w0, a, kInp) && text::coincide(s, b, w1, kInp)) return int{kRuleFailed};
        const std::string after = lettersAfterSpan(s, a, b, w1);
        const std::string before = lettersBetween(s, w0, a).text;
        std::int16_t v = 0;
        if (beginsWithAny(after, kAfterVerb))
            v = 2;
        else if (beginsWithAny(after, kAfterNoun))
            v = 1;
        else if (beginsWithAny(after, kAfterAdj))
            v = 3;
        else if (isAny(before, kBeforeVerb))
            v = 2;
        else if (morphTypeAfter(s, b) != mtype::s && isAny(before, kBeforeAdj))
            v = 3;
        if (v == 0) return int{kRuleFailed};
        out->half = v;
        return int{kRuleSuccess};
    });
}

int wordclass_pron_cond_a(RuleState* state, RulePtr spanStart, RulePtr spanEnd)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kPhraseSet);
        const Span sp = spanOf(s, spanStart->value.pointer, spanEnd->value.pointer);
        std::int16_t v = static_cast<std::int16_t>(lettersDecide(s, sp));
        if (v == 0) {
            TokenNode* prev = sp.wordStart ? wordBefore(sp.wordStart) : nullptr;
            if (sp.after == kAdverbEnding)
                v = 3;
            else if (subcat(sp.word, "poss") ||
                     (category(sp.word, "noun") && wordIs(sp.word, field::word::number, "pl")) ||
                     morphTypeBefore(sp.wordEnd) == mtype::s)
                v = 1;
            else if (sp.beginsWord && category(sp.word, "noun"))
                v = 1;
            else if (sp.beginsWord && category(sp.word, "adj"))
                v = 3;
            else if (sp.beginsWord && prev &&
                     text::spanInWordList(s, tokenPrevMark(prev), tokenNextMark(prev), kDegreeWords))
                v = 3;
        }
        setVariant(s, v);
        return int{kRuleSuccess};
    });
}

int wordclass_pron_cond_b(RuleState* state, RulePtr spanStart, RulePtr spanEnd)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kPhraseSet);
        const Span sp = spanOf(s, spanStart->value.pointer, spanEnd->value.pointer);
        bindNextWord(s, sp);
        std::int16_t v = static_cast<std::int16_t>(lettersDecide(s, sp));
        if (v == 0 && sp.beginsWord) {
            if (category(sp.word, "verb"))
                v = 2;
            else if (wordCat(sp.word, {"adj", "noun_adj", "noun"}))
                v = 3;
        }
        setVariant(s, v);
        return int{kRuleSuccess};
    });
}

int wordclass_pron_cond_c(RuleState* state, RulePtr spanStart, RulePtr spanEnd)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kPhraseSet);
        const Span sp = spanOf(s, spanStart->value.pointer, spanEnd->value.pointer);
        bindNextWord(s, sp);
        std::int16_t v = static_cast<std::int16_t>(lettersDecide(s, sp));
        if (v == 0 && sp.beginsWord) {
            if (category(sp.word, "noun"))
                v = 1;
            else if (category(sp.word, "verb"))
                v = 2;
            else if (category(sp.word, "adj"))
                v = 3;
        }
        if (v == 0 && sp.wordStart) {
            // The previous word or, failing that, the word before a single adverb between.
            TokenNode* prev = wordBefore(sp.wordStart);
            auto adjectiveBefore = [s](TokenNode* p) {
                if (!p) return false;
                pointerValue(s, cpv::prev_word_start) = tokenPrevMark(p);
                pointerValue(s, cpv::prev_word_end) = tokenNextMark(p);
                TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
                a.value.pointer = tokenPrevMark(p);
                b.value.pointer = tokenNextMark(p);
                return subcat(p, "be") || wordclass_subcat_list_test(s, &a, &b) == kRuleSuccess ||
                    text::spanInWordList(s, tokenPrevMark(p), tokenNextMark(p), kDegreeWords);
            };
            if (adjectiveBefore(prev) ||
                (prev && category(prev, "adv") && adjectiveBefore(wordBefore(tokenPrevMark(prev)))))
                v = 3;
        }
        setVariant(s, v);
        return int{kRuleSuccess};
    });
}

int wordclass_pron_cond_d(RuleState* state, RulePtr spanStart, RulePtr spanEnd)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kPhraseSet);
        const Span sp = spanOf(s, spanStart->value.pointer, spanEnd->value.pointer);
        bindNextWord(s, sp);
        std::int16_t v = static_cast<std::int16_t>(lettersDecide(s, sp));
        if (v == 0) {
            if (wordCat(sp.word, {"verb", "verb_adj"}) || isAny(sp.after, kVerbEndings))
                v = 2;
            else if (wordCat(sp.word, {"noun", "adj", "noun_adj"}))
                v = 1;
        }
        setVariant(s, v);
        return int{kRuleSuccess};
    });
}
