// Phrase break rules: the open phrases of the current stretch taken one by one; each may be divided by the
// break selection, and every open phrase but the last (which waits for the break found in the text) is
// closed with a phrase token and its pause.
#include "tts/program/rule_authoring.h"
#include "phrase_rules.h"
#include "word_class_passes.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::wordclass;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

// Word lists of fixed expressions of one, two and three words, and of one-word tags.
constexpr int kFixedPhraseLists[3] = {400, 401, 402};
constexpr int kFixedTagList = 403;
constexpr int kOhPairs = 408, kWellPairs = 409;

// Literals of the boundary review and the fixed forms (lower-case letters).
constexpr const char* kOh = "oh";  // "oh yes", "oh dear": a fixed pair with a word of list 408
constexpr const char* kWell = "well";  // "well then", "well done": with a word of list 409
constexpr const char* kFinalWords[] = {"etc", "either", "myself"};  // no boundary before these at a phrase's end
constexpr const char* kRepeated6 = "really";  // "really, really": the boundary between the repeats goes
constexpr const char* kRepeated4 = "much";  // "much, much better"
// Names of places that stand in lists (8 and 10 letters with the blank) and the words that go on a list.
constexpr const char* kListedNames[] = {"new york", "new jersey"};
constexpr const char* kListWords[] = {"and", "or"};
constexpr const char* kTitleBefore = "prime minister";  // a title of two words before a name
constexpr int kCapitalSuffixes = 399;  // "Smith, Jr.": a capitalised suffix of a name

std::string lower(RuleState* s, TokenNode* w) { return tts::program::wordclass::wordText(s, w); }

bool hasWords(RuleState* s, SyncMark* a, SyncMark* b)
{
    WordRun words;
    wordsBetween(s, a, b, &words);
    return words.n > 0;
}

}  // namespace

int phrase_break_mark(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        if (getShort(s, psv::pp_flag) == 0) return int{kRuleSuccess};
        SyncMark* end = at(s, wpv::stretch_end);
        SyncMark* m = at(s, wpv::stretch_start);
        Locals<1> l(s);
        while (m && m != end && markPasses(m, kIntonPhr)) {
            void* node = markForward(m, kIntonPhr);
            if (!node) break;
            SyncMark* next = nodeIsMark(node) ? asMark(node) : tokenNextMark(asToken(node));
            if (next == end) break;
            l[0]->value.pointer = next;
            phrase_by_language_1(s, l[0]);
            // A removed boundary: go on from the next inton_phr mark after it.
            m = markPasses(next, kIntonPhr) ? next
                                            : static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, next, kIntonPhr));
        }
        return int{kRuleSuccess};
    });
}

int phrase_break_context(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd)
{
    return runRule(state, [phraseStart, phraseEnd](RuleState* s) {
        if (getShort(s, psv::phrase_count) == 0) return int{kRuleFailed};
        if (mandarin(s)) return propagate(wordctx_mandarin_f(s, phraseStart, phraseEnd));
        if (coincide(s, markOf(phraseStart), at(s, wpv::stretch_start), kWord)) {
            TypedValue zero{kTypeShort, 0, {}};
            return propagate(phrase_type_test(s, phraseStart, phraseEnd, &zero));
        }
        return propagate(wordctx_english_g(s, phraseStart, phraseEnd));
    });
}

int phrase_close_at(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd)
{
    return runRule(state, [phraseStart, phraseEnd](RuleState* s) {
        SyncMark* q = overMarks(s, markOf(phraseEnd), kWord);
        if (q && !markPasses(q, kIntonPhr)) rtLinkMarkIntoStream(s, q, kIntonPhr);
        // The pause window: the nearest anchor token before q, within the phrase.
        Locals<2> pause(s);
        pause[0]->value.pointer = pause[1]->value.pointer = markOf(phraseEnd);
        for (SyncMark* m = q; m && !coincide(s, m, markOf(phraseStart), kInp);) {
            TokenNode* t = inpBefore(m);
            if (!t) break;
            if (inpIsLiteral(t, plit::anchor_literal)) {
                pause[0]->value.pointer = tokenPrevMark(t);
                pause[1]->value.pointer = tokenNextMark(t);
                break;
            }
            m = tokenPrevMark(t);
        }
        phrase_tone_code_apply(s, phraseStart);
        return propagate(phrase_insert(s, phraseStart, phraseEnd, pause[0], pause[1]));
    });
}

int closing_break_rule(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd)
{
    return runRule(state, [phraseStart, phraseEnd](RuleState* s) {
        const EnglishForForeign asEnglish(s, markOf(phraseStart), markOf(phraseEnd));
        if (!english(s) || closing_context_test(s, phraseEnd) != kRuleSuccess) return int{kRuleFailed};
        setShort(s, psv::next_tone_code, 1);
        copyShort(s, psv::break_pause, psv::pause_clause);
        phrase_close_at(s, phraseStart, phraseEnd);
        return int{kRuleSuccess};
    });
}

int phrase_break_rules(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        phrase_break_mark(s);
        SyncMark* end = at(s, wpv::stretch_end);
        SyncMark* m = at(s, wpv::stretch_start);
        Locals<2> l(s);
        while (m && m != end && markPasses(m, kIntonPhr)) {
            void* node = markForward(m, kIntonPhr);
            if (!node) break;
            if (!nodeIsMark(node)) {
                m = tokenNextMark(asToken(node));
                continue;
            }
            SyncMark* e = asMark(node);
            if (!hasWords(s, m, e)) {
                m = e;
                continue;
            }
            l[0]->value.pointer = m;
            l[1]->value.pointer = e;
            const bool last = coincide(s, e, end, kWord);
            if (phrase_break_context(s, l[0], l[1]) == kRuleSuccess) {
                if (last) break;
                phrase_close_at(s, l[0], l[1]);
            } else {
                phrase_break_select(s, l[0], l[1]);
                if (last) break;
                if (closing_break_rule(s, l[0], l[1]) != kRuleSuccess &&
                    phrase_by_language_4(s, l[0], l[1]) != kRuleSuccess)
                    phrase_close_at(s, l[0], l[1]);
            }
            m = e;
        }
        phrase_template_reset(s, 0);
        return int{kRuleSuccess};
    });
}

// A short phrase after a question or an exclamation (V 14, 26 or 16; 0: from the phrase before) that the
// English test accepts is spoken without a nuclear accent of its own.
int phrase_type_test(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr value)
{
    return runRule(state, [phraseStart, phraseEnd, value](RuleState* s) {
        if (getShort(s, psv::tone_code) != 0) return int{kRuleFailed};
        TypedValue v{kTypeShort, value ? value->half : std::int16_t{0}, {}};
        if (v.half == 0) {
            TokenNode* before = tokenBeforeOverMarks(markOf(phraseStart), kIntonPhr);
            if (!before) return int{kRuleFailed};
            const std::int32_t type = tokenField(kIntonPhr, before, field::inton_phr::type);
            auto is = [type](const char* name) { return type == valueCode(kIntonPhr, field::inton_phr::type, name); };
            if (is("?"))
                v.half = 14;
            else if (is("wh?") || is("alt?"))
                v.half = 26;
            else if (is("!"))
                v.half = 16;
            else
                return int{kRuleFailed};
        }
        if (english(s) && wordctx_english_h(s, phraseStart, phraseEnd, &v) != kRuleSuccess) return int{kRuleFailed};
        pause_phone_duration(s, phraseStart, getShort(s, psv::pause_clause));
        setShort(s, psv::tone_code, v.half == 14 ? 4 : 1);
        return int{kRuleSuccess};
    });
}

// English fixed forms: a fixed expression of one to three words, a tag, or a short phrase after a question.
int wordctx_english_g(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd)
{
    return runRule(state, [phraseStart, phraseEnd](RuleState* s) {
        WordRun words;
        wordsBetween(s, markOf(phraseStart), markOf(phraseEnd), &words);
        // fixed_phrase_rule
        if (words.n >= 1 && words.n <= 3) {
            SyncMark* a = tokenPrevMark(words.w[0]);
            SyncMark* b = tokenNextMark(words.w[words.n - 1]);
            const bool listed = words.n == 1
                ? spanInWordList(s, a, b, kFixedPhraseLists[0])
                : tts::program::wordclass::textInWordList(tts::program::wordclass::joinedWords(s, words, 0, words.n),
                                                          kFixedPhraseLists[words.n - 1]);
            if (listed) {
                setShort(s, psv::tone_code, 2);
                pause_phone_duration(s, phraseStart, getShort(s, psv::pause_clause));
                return int{kRuleSuccess};
            }
        }
        // fixed_pair_rule
        const bool pair = words.n == 2 &&
            ((lower(s, words.w[0]) == kOh &&
              spanInWordList(s, tokenPrevMark(words.w[1]), tokenNextMark(words.w[1]), kOhPairs)) ||
             (lower(s, words.w[0]) == kWell &&
              spanInWordList(s, tokenPrevMark(words.w[1]), tokenNextMark(words.w[1]), kWellPairs)));
        if (!coincide(s, markOf(phraseEnd), at(s, wpv::stretch_end), kWord) &&
            ((words.n == 1 && spanInWordList(s, tokenPrevMark(words.w[0]), tokenNextMark(words.w[0]), kFixedTagList)) ||
             pair)) {
            setShort(s, psv::tone_code, 3);
            pause_phone_duration(s, phraseStart, getShort(s, psv::pause_clause));
            return int{kRuleSuccess};
        }
        TypedValue one{kTypeShort, 1, {}};
        return propagate(phrase_type_test(s, phraseStart, phraseEnd, &one));
    });
}

// The Mandarin counterparts of the English boundary review, fixed forms and phrase-final tones: Mandarin
// keeps the boundaries the text rules made and sends every phrase through the break selection.
int wordctx_mandarin_a(RuleState*, RulePtr) { return kRuleFailed; }
int wordctx_mandarin_f(RuleState*, RulePtr, RulePtr) { return kRuleFailed; }
int wordctx_mandarin_d(RuleState*, RulePtr, RulePtr) { return kRuleFailed; }

int wordctx_coord_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd)
{
    return runRule(state, [wordStart, wordEnd](RuleState* s) {
        constexpr int kCoordinators = 412;
        if (subcat(wordAfter(s, markOf(wordStart)), "coord") ||
            spanInWordList(s, markOf(wordStart), markOf(wordEnd), kCoordinators))
            return int{kRuleSuccess};
        return int{kRuleFailed};
    });
}

namespace {

bool capitalized(RuleState* s, TokenNode* w) { return w && letCase(inpAfter(s, tokenPrevMark(w))) == kCaseUpper; }

// Takes the phrase boundary at m away (the open phrases on both sides become one).
void dropBoundary(RuleState* s, SyncMark* m)
{
    if (m && markPasses(m, kIntonPhr)) rtRemoveStreamFromMark(s, kIntonPhr, m);
}

// The word after m, over word marks but not over a phrase boundary other than m itself.
TokenNode* nextInPhrase(SyncMark* m, SyncMark** boundary)
{
    *boundary = nullptr;
    for (SyncMark* x = m; x;) {
        void* node = markForward(x, kWord);
        if (!node) return nullptr;
        if (!nodeIsMark(node)) return asToken(node);
        x = asMark(node);
        if (markPasses(x, kIntonPhr)) *boundary = x;
    }
    return nullptr;
}

// Capitalised word pairs of the lists of names that stay one phrase.
bool capital_pair_list_test(RuleState* s, TokenNode* w)
{
    constexpr int kNames = 410, kNamePairs = 411;
    if (!capitalized(s, w)) return false;
    if (spanInWordList(s, tokenPrevMark(w), tokenNextMark(w), kNames)) return true;
    SyncMark* boundary = nullptr;
    TokenNode* next = nextInPhrase(tokenNextMark(w), &boundary);
    if (!next || !tts::program::wordclass::textInWordList(lower(s, w) + " " + lower(s, next), kNamePairs)) return false;
    place(s, pv::next_word_1_start, tokenPrevMark(next));
    place(s, pv::next_word_1_end, tokenNextMark(next));
    return true;
}

}  // namespace

// The English review of a boundary the text rules made at P: taken away between two words of subcat
// "very", between adjectives before a noun, and inside capitalised names of the name lists.
int wordctx_english_a(RuleState* state, RulePtr position)
{
    return runRule(state, [position](RuleState* s) {
        SyncMark* p = markOf(position);
        TokenNode* before = wordBefore(p);
        SyncMark* boundary = nullptr;
        TokenNode* after = wordAfter(s, p);
        if (before) place(s, pv::prev_word_1_start, tokenPrevMark(before));
        if (after) {
            place(s, pv::next_word_1_start, tokenPrevMark(after));
            place(s, pv::next_word_1_end, tokenNextMark(after));
        }
        if (!before || !after) return int{kRuleFailed};
        // boundary_drop_literals: a final "etc" or "either", a capitalised name suffix, two words of subcat "very" or
        // a repeated intensifier side by side.
        {
            const std::string next = lower(s, after);
            bool drop = false;
            for (const char* f : kFinalWords)
                drop = drop || (next == f && markPasses(overMarks(s, tokenNextMark(after), kWord), kIntonPhr));
            drop = drop ||
                (capitalized(s, after) &&
                 spanInWordList(s, tokenPrevMark(after), tokenNextMark(after), kCapitalSuffixes));
            drop = drop || (subcat(before, "very") && subcat(after, "very"));
            const std::string prev = lower(s, before);
            drop = drop || (prev == kRepeated6 && next == kRepeated6) || (prev == kRepeated4 && next == kRepeated4);
            if (drop) {
                dropBoundary(s, p);
                return int{kRuleSuccess};
            }
        }
        // boundary_drop_adjectives: adjectives before a noun.
        if (category(before, "adj")) {
            if (!category(after, "adj")) return int{kRuleSuccess};
            SyncMark* drops[kMaxWords];
            int n = 0;
            TokenNode* w = after;
            for (;;) {
                TokenNode* next = nextInPhrase(tokenNextMark(w), &boundary);
                if (!next) return int{kRuleSuccess};
                if (boundary && category(next, "adj") && !coincide(s, boundary, at(s, wpv::stretch_end), kWord) &&
                    n < kMaxWords) {
                    drops[n++] = boundary;
                    w = next;
                    continue;
                }
                if (boundary || !(category(next, "noun") || category(next, "undef"))) return int{kRuleSuccess};
                break;
            }
            dropBoundary(s, p);
            for (int k = 0; k < n; ++k) dropBoundary(s, drops[k]);
            return int{kRuleSuccess};
        }
        // boundary_drop_capitals: capitalised names.
        if (!capital_pair_list_test(s, after)) return int{kRuleFailed};
        if (!capitalized(s, before)) return int{kRuleSuccess};
        // A name that is one item of a list keeps the boundary ("Boston, New York and Chicago").
        {
            SyncMark* gap = nullptr;
            TokenNode* second = nextInPhrase(tokenNextMark(after), &gap);
            TokenNode* third = second ? nextInPhrase(tokenNextMark(second), &gap) : nullptr;
            if (third) {
                const std::string name = lower(s, after) + " " + lower(s, second), follower = lower(s, third);
                for (const char* listed : kListedNames)
                    for (const char* f : kListWords)
                        if (name == listed && follower == f) return int{kRuleSuccess};
            }
        }
        // A titled name before the boundary keeps it ("Prime Minister Smith, Doctor Jones").
        if (TokenNode* t2 = wordBefore(tokenPrevMark(before)))
            if (TokenNode* t1 = wordBefore(tokenPrevMark(t2)); t1 && lower(s, t1) + " " + lower(s, t2) == kTitleBefore)
                return int{kRuleSuccess};
        // A listed name before the boundary keeps it ("New York, New Jersey").
        TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
        a.value.pointer = tokenPrevMark(before);
        b.value.pointer = tokenNextMark(before);
        if (word_pair_list_test(s, &a, &b) == kRuleSuccess) return int{kRuleSuccess};
        dropBoundary(s, p);
        return int{kRuleSuccess};
    });
}

namespace {

// The literals of the continuation rules: clause openings, "for" with its fixed endings, "to" and "of".
constexpr const char* kOpenings[] = {"as", "until", "once", "before"};
constexpr const char* kEverEnding = "ever";
constexpr const char* kFor = "for";
constexpr const char* kForEndings[] = {"example", "instance", "now"};
constexpr const char* kTo = "to";
constexpr const char* kOf = "of";

// The phrase-final forms whose phrase ends high: a lone conjunction (or one before a lone wh-word), a word
// pair of lists 390 and 391 across the boundary, a subordinate opening at the stretch's start, and the
// fixed continuations of lists 403, 404 and 405.
bool wordctx_english_d_rules(RuleState* s, SyncMark* start, SyncMark* end)
{
    WordRun words;
    wordsBetween(s, start, end, &words);
    if (words.n == 0) return false;
    if (category(words.w[0], "conj") && (words.n == 1 || (words.n == 2 && category(words.w[1], "wh")))) return true;
    constexpr int kBeforeBoundary = 390, kAfterBoundary = 391;
    TokenNode* last = words.w[words.n - 1];
    TokenNode* next = wordAfter(s, end);
    // boundary_pair_lists
    if (next && spanInWordList(s, tokenPrevMark(last), tokenNextMark(last), kBeforeBoundary) &&
        spanInWordList(s, tokenPrevMark(next), tokenNextMark(next), kAfterBoundary)) {
        copyShort(s, psv::break_pause, psv::pause_clause);
        return true;
    }
    int f = 0;
    {
        TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
        a.value.pointer = tokenPrevMark(words.w[0]);
        b.value.pointer = tokenNextMark(words.w[0]);
        if (words.n > 1 && wordctx_coord_test(s, &a, &b) == kRuleSuccess) f = 1;
    }
    TokenNode* first = words.w[f];
    const std::string ft = lower(s, first);
    // continuation_rule_a: a clause opening at the stretch's start.
    if (coincide(s, start, at(s, wpv::stretch_start), kWord)) {
        bool opening = subcat(first, "subord");
        for (const char* o : kOpenings) opening = opening || ft == o;
        opening = opening || (category(first, "wh") && ft.size() > 4 && ft.compare(ft.size() - 4, 4, kEverEnding) == 0);
        if (opening) return true;
    }
    // continuation_rule_b: the fixed continuations.
    constexpr int kSingles = 403, kPairs = 404, kPrepTriples = 405, kAfterOf = 406;
    const int rest = words.n - 1 - f;
    if (rest == 0) return spanInWordList(s, tokenPrevMark(first), tokenNextMark(first), kSingles);
    if (rest == 1) {
        TokenNode* g = words.w[f + 1];
        const std::string gt = lower(s, g);
        const bool object = subcat(g, "obj") || subcat(g, "subj_obj");
        if (ft == kFor) {
            for (const char* e : kForEndings)
                if (gt == e) return true;
            return object;
        }
        if (ft == kTo) return object;
        if (ft == kOf) return spanInWordList(s, tokenPrevMark(g), tokenNextMark(g), kAfterOf);
        return tts::program::wordclass::textInWordList(ft + " " + gt, kPairs);
    }
    if (rest == 2 && category(first, "prep"))
        return tts::program::wordclass::textInWordList(tts::program::wordclass::joinedWords(s, words, f, f + 3),
                                                       kPrepTriples);
    return false;
}

}  // namespace

int wordctx_english_d(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd)
{
    return runRule(state, [phraseStart, phraseEnd](RuleState* s) {
        if (wordctx_english_d_rules(s, markOf(phraseStart), markOf(phraseEnd)))
            setTemplateValue(s, field::inton_phr::bound_tone, "hb");
        return propagate(phrase_close_at(s, phraseStart, phraseEnd));
    });
}
