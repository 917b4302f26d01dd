// The letter view of the decomposition rules and their small edits: letters written, inserted and listed,
// word fields set over the current word, phone names written over a span.
#include <cstring>

#include "affix_rules.h"
#include "letter_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::lex {
namespace {

// inp codes 1-5 are a e i o u, 11-31 the consonants b .. z in order; 73 the apostrophe, 63 the hyphen.
char letterOf(std::int32_t code)
{
    // The index restarts at each range, so code 12 gives "bcd..."[1] = 'c' and code 31 gives index
    // 20, 'z'.
    if (code >= 1 && code <= 5) return "aeiou"[code - 1];
    if (code >= 11 && code <= 31) return "bcdfghjklmnpqrstvwxyz"[code - 11];
    if (code == 73) return '\'';
    if (code == 63) return '-';
    // A placeholder rather than nothing, so that the string keeps one character for each input
    // token and positions stay aligned with the tokens.
    return '?';
}

std::uint8_t codeOf(char c)
{
    // strchr also finds the terminating zero of the string, so c itself is tested to keep a zero
    // character from getting a code. 'e' gives 1 + 1 = 2.
    if (const char* p = std::strchr("aeiou", c); p && c) return static_cast<std::uint8_t>(1 + (p - "aeiou"));
    if (const char* p = std::strchr("bcdfghjklmnpqrstvwxyz", c); p && c)
        return static_cast<std::uint8_t>(11 + (p - "bcdfghjklmnpqrstvwxyz"));
    if (c == '\'') return 73;
    // Zero marks a character that cannot be written, and the edit functions turn it into a
    // failure. The hyphen is among these, although letterOf reads it.
    return 0;
}

bool passes(SyncMark* m, std::uint32_t st) { return m && markPasses(m, st); }

int letterType(TokenNode* t)
{
    // The codes are looked up by name once, on the first call. The results 1, 2 and 3 are the
    // numbers vow(), con() and glide() compare with.
    static const std::int32_t vow = pron::valueCode("inp", "letter_type", "vowel");
    static const std::int32_t con = pron::valueCode("inp", "letter_type", "consonant");
    static const std::int32_t gli = pron::valueCode("inp", "letter_type", "glide");
    const std::int32_t v = fieldOf(kInp, t, field::inp::letter_type);
    return v == vow ? 1 : v == con ? 2 : v == gli ? 3 : 0;
}

}  // namespace

SpanView::SpanView(RuleState* s) : SpanView(s, pointerValue(s, lpv::morph_start), pointerValue(s, lpv::morph_end)) {}

// Walks the input stream from a to b, then on into the tail. If either mark is not on the stream,
// or b is not reached from a, the view stays invalid with size 0, so letter and pattern tests find
// no letters.
SpanView::SpanView(RuleState* s, SyncMark* a, SyncMark* b) : s_(s), a_(a), b_(b)
{
    if (!passes(a, kInp) || !passes(b, kInp)) return;
    static const std::int32_t upperCode = pron::valueCode("inp", "letcase", "upper");
    static const std::int32_t lowerCode = pron::valueCode("inp", "letcase", "lower");
    // Most spans are a word or part of one: one allocation each.
    tokens_.reserve(16);
    types_.reserve(16);
    cases_.reserve(16);
    SyncMark* m = a;
    bool reached = false;
    while (passes(m, kInp)) {
        // Tested before stepping, so a == b gives a valid empty span whose tail can still be read.
        if (m == b) {
            reached = true;
            break;
        }
        void* node = markForward(m, kInp);
        if (!node) break;
        // Two marks can follow each other with no letter between them; such a step adds nothing to
        // the span.
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        TokenNode* t = asToken(node);
        // The token, letter, type and case are added together, so one index k serves all four
        // containers.
        tokens_.push_back(t);
        span_ += letterOf(pron::nameOf(kInp, t));
        types_.push_back(letterType(t));
        const std::int32_t c = fieldOf(kInp, t, field::inp::letcase);
        // Any other case value is stored as 0, for which upper() and lower() are both false.
        cases_.push_back(c == upperCode ? 2 : c == lowerCode ? 1 : 0);
        m = pron::after(t);
    }
    if (!reached) return;
    n_ = static_cast<int>(span_.size());
    // The letters after the span up to the end of the word.
    for (m = b; passes(m, kInp) && (m == b || !markPasses(m, kWord)) && tail_.size() < 16;) {
        void* node = markForward(m, kInp);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            if (markPasses(m, kWord)) break;
            continue;
        }
        tail_ += letterOf(pron::nameOf(kInp, asToken(node)));
        // The loop condition checks this mark next, ending the tail at a word mark or at 16
        // letters.
        m = pron::after(asToken(node));
    }
    ok_ = true;
}

bool SpanView::upper(int k) const { return k >= 0 && k < n_ && cases_[static_cast<std::size_t>(k)] == 2; }
bool SpanView::lower(int k) const { return k >= 0 && k < n_ && cases_[static_cast<std::size_t>(k)] == 1; }

bool SpanView::before(int p, const char* t) const
{
    const int len = static_cast<int>(std::strlen(t));
    // The bounds are checked before the cast, since a negative start would become a huge index. In
    // "making", before(6, "ing") compares from position 3.
    return p - len >= 0 && p <= n_ && span_.compare(static_cast<std::size_t>(p - len), std::size_t(len), t) == 0;
}

bool SpanView::from(int p, const char* t) const
{
    const int len = static_cast<int>(std::strlen(t));
    return p >= 0 && p + len <= n_ && span_.compare(static_cast<std::size_t>(p), std::size_t(len), t) == 0;
}

bool SpanView::vowelIn(int from, int to, bool orY) const
{
    // Bounds are clamped to the span, and an empty range gives false.
    for (int k = std::max(from, 0); k < std::min(to, n_); ++k)
        if (vow(k) || (orY && at(k) == 'y')) return true;
    return false;
}

bool SpanView::allConsonantsOr(int from, int to, char other) const
{
    // An empty range gives true here, the opposite of vowelIn.
    for (int k = std::max(from, 0); k < std::min(to, n_); ++k)
        if (!con(k) && at(k) != other) return false;
    return true;
}

SyncMark* SpanView::mark(int p) const
{
    if (p <= 0) return a_;
    if (p >= n_) return b_;
    // Position p lies after letter p - 1, so mark(2) is the mark following tokens_[1]. This relies
    // on the tokens collected when the view was built.
    return pron::after(tokens_[static_cast<std::size_t>(p - 1)]);
}

bool SpanView::inList(int n, int p, int q) const
{
    if (!ok_ || p < 0 || q > n_ || p >= q) return false;
    return marksInList(s_, n, mark(p), mark(q));
}

bool marksInList(RuleState* s, int n, SyncMark* a, SyncMark* b)
{
    if (!a || !b) return false;
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    // The window belongs to the rule state, so this test replaces whatever window was set before.
    rtSetWindow(s, &x, &y);
    return rtWindowInWordList(s, kInp, static_cast<std::uint32_t>(n)) == 0;
}

int writeLetters(RuleState* s, SyncMark* a, SyncMark* b, const char* text)
{
    if (!a || !b) return kRuleFailed;
    std::uint8_t codes[16];
    std::uint32_t n = 0;
    for (const char* p = text; *p && n < sizeof codes; ++p) {
        const std::uint8_t c = codeOf(*p);
        // All letters are converted before the window is touched, so an unsupported one fails with
        // the text unchanged.
        if (c == 0) return kRuleFailed;
        codes[n++] = c;
    }
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    return rtWriteInWindow(s, kInp, n, codes, 0) == 0 ? kRuleSuccess : kRuleFailed;
}

int insertLettersBefore(RuleState* s, SyncMark* b, const char* text)
{
    if (!b) return kRuleFailed;
    // A coded list of byte value codes: the type byte 199, then one code per letter.
    std::uint8_t list[17] = {199};
    std::uint32_t n = 1;
    for (const char* p = text; *p && n < sizeof list; ++p) {
        const std::uint8_t c = codeOf(*p);
        if (c == 0) return kRuleFailed;
        list[n++] = c;
    }
    TypedValue y = pointerValueOf(b);
    // Both window ends are the same mark, so no existing letter is covered. For "ed" the list is
    // 199, 2, 13 and n is 3, counting the type byte.
    rtSetWindow(s, &y, &y);
    return rtPutListAtRight(s, kInp, n, list, 0) == 0 ? kRuleSuccess : kRuleFailed;
}

std::int32_t wordCode(const char* fieldName, const char* name) { return pron::valueCode("word", fieldName, name); }

void setWordValue(RuleState* s, std::uint32_t f, const char* name)
{
    // Any field but origin is looked up as plural, so only these two may be passed.
    const char* fieldName = f == field::word::origin ? "origin" : "plural";
    const std::int32_t code = wordCode(fieldName, name);
    SyncMark* a = pointerValue(s, lpv::word_start);
    SyncMark* b = pointerValue(s, lpv::word_end);
    // An unknown name or a missing word mark leaves the field as it was, and the caller is not
    // told.
    if (code < 0 || !a || !b) return;
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    rtSetEnumFieldInWindow(s, kWord, f, static_cast<std::uint32_t>(code), 0);
}

std::int32_t wordValue(RuleState* s, std::uint32_t f)
{
    // Reads the first word token from word_start only, while setWordValue writes across the whole
    // window; -1 means there is no token.
    TokenNode* w = pron::tokenAfter(pron::overMarks(pointerValue(s, lpv::word_start), kWord), kWord);
    return w ? fieldOf(kWord, w, f) : -1;
}

int writePhoneText(RuleState* s, SyncMark* a, SyncMark* b, const char* phones)
{
    return pron::writePhoneNames(s, a, b, phones) ? kRuleSuccess : kRuleFailed;
}

int indexOf(const SpanView& v, SyncMark* m)
{
    if (!m) return -1;
    // Identity is tried over all positions first, so an exact mark wins over an earlier position
    // that merely shares its point.
    for (int k = 0; k <= v.size(); ++k)
        if (v.mark(k) == m) return k;
    // samePoint is asked in both directions, and the lowest matching position is returned.
    for (int k = 0; k <= v.size(); ++k)
        if (pron::samePoint(v.mark(k), m, kInp) || pron::samePoint(m, v.mark(k), kInp)) return k;
    return -1;
}

bool splitAt(RuleState* s, SyncMark* m)
{
    if (!m) return false;
    // The rule receives a local value, so moving its position parameter does not change the
    // caller's mark.
    TypedValue a = pointerValueOf(m);
    pron::declareLocal(s, &a);
    return morph_split(s, &a) == kRuleSuccess;
}

}  // namespace tts::program::lex
