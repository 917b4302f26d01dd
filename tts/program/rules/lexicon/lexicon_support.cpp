// Helpers of the lexicon rules: letter literals matched next to a mark, morph tokens
// put over a span and their phonesAssigned, phone writes and keyed-table lookups.
#include "lexicon_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::lex {

// Matches letters and reads or writes tokens around marks, for the rules that look words up and
// split them. The letter matchers step a walk over the kInp stream from a mark and hand back the
// mark they reached, which the whole-word tests compare with the word's end. The span writers and
// the table lookup share one window on the rule state: each sets it just before the runtime call
// that uses it. Null marks and tokens give a plain miss, failure or no-op.
bool lettersAt(SyncMark* m, const Letters& l, bool backward, SyncMark** end)
{
    if (!m || l.length == 0) return false;
    // Codes are compared in walking order, so for a backward match codes[0] is the letter nearest
    // the mark.
    pron::Walk walk{m, kInp, !backward};
    for (std::uint8_t j = 0; j < l.length; ++j) {
        TokenNode* t = walk.step();
        if (!t || pron::nameOf(kInp, t) != l.codes[j]) return false;
    }
    // Written on a full match only; after a miss the caller's mark is unchanged.
    if (end) *end = walk.at;
    return true;
}

TokenNode* morphAfter(SyncMark* m) { return pron::tokenAfter(pron::overMarks(m, kMorph), kMorph); }
TokenNode* morphBefore(SyncMark* m) { return pron::tokenBefore(pron::backOverMarks(m, kMorph), kMorph); }
// A missing token reads as -1, so callers can compare the result with a morph name without a null
// test.
std::int32_t morphField(TokenNode* t, std::uint32_t f) { return t ? pron::fieldOf(kMorph, t, f) : -1; }

int putMorph(RuleState* s, SyncMark* a, SyncMark* b, std::uint8_t name, std::uint8_t assigned)
{
    if (!a || !b) return kRuleFailed;
    TokenVariable<kMaxTokenLength> token{};
    token.head.type = kMorph;
    rtMakeToken(s, token.tv(), name);
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    if (rtPutTokenInWindow(s, kMorph, token.tv(), 0) != 0) return kRuleFailed;
    // The put takes only the name, so phonesAssigned is set afterwards on the first morph token
    // found from a.
    if (TokenNode* t = pron::tokenAfter(pron::overMarks(a, kMorph), kMorph))
        pron::setField(kMorph, t, morph::field::phonesAssigned, assigned);
    return kRuleSuccess;
}

void setAssigned(SyncMark* a, SyncMark* b, std::uint8_t v)
{
    if (!a || !b || !markPasses(a, kMorph)) return;
    SyncMark* m = pron::overMarks(a, kMorph);
    // Both ends go through overMarks so that the pointer comparison in the loop can meet the
    // limit. With two morphs in the span, both get v and the walk stops at b.
    SyncMark* limit = pron::overMarks(b, kMorph);
    while (m && m != limit) {
        TokenNode* t = pron::tokenAfter(m, kMorph);
        if (!t) break;
        pron::setField(kMorph, t, morph::field::phonesAssigned, v);
        m = pron::overMarks(pron::after(t), kMorph);
    }
}

TokenNode* wordBeforeInPhrase(TokenNode* w)
{
    // A word that opens its phrase has no predecessor here, so context rules don't reach across a
    // phrase boundary.
    if (!w || pron::boundaryAt(pron::before(w), kWord, kIntonPhr)) return nullptr;
    return pron::prevToken(pron::before(w), kWord);
}

TokenNode* wordAfterInPhrase(TokenNode* w)
{
    if (!w || pron::boundaryAt(pron::after(w), kWord, kIntonPhr)) return nullptr;
    return pron::nextToken(pron::after(w), kWord);
}

TokenNode* wordStartingAt(SyncMark* m)
{
    if (!m || !pron::boundaryAt(m, kInp, kWord)) return nullptr;
    return pron::nextToken(pron::markAt(m, kInp, kWord), kWord);
}

bool spellsAfter(SyncMark* m, const char* text, SyncMark** end)
{
    if (!m) return false;
    pron::Walk walk{m, kInp, true};
    if (!pron::walkSpells(walk, text)) return false;
    if (end) *end = walk.at;
    return true;
}
bool spellsBefore(SyncMark* m, const char* text, SyncMark** end)
{
    if (!m) return false;
    char reversed[16];
    // The walk runs right to left, so the text is turned round first: "ship" is matched as "pihs".
    // The buffer holds 15 letters and the terminator.
    std::size_t n = 0;
    while (text[n] && n < sizeof reversed - 1) ++n;
    for (std::size_t i = 0; i < n; ++i) reversed[i] = text[n - 1 - i];
    reversed[n] = 0;
    pron::Walk walk{m, kInp, false};
    if (!pron::walkSpells(walk, reversed)) return false;
    if (end) *end = walk.at;
    return true;
}
bool spelled(TokenNode* w, const char* text)
{
    SyncMark* e = nullptr;
    // The match must end where the word ends: "cat" against "cats" stops before the s, and the
    // test fails.
    return w && spellsAfter(pron::before(w), text, &e) && pron::samePoint(e, pron::after(w), kInp);
}
bool phraseType(TokenNode* w, const char* type)
{
    TokenNode* x = w;
    // Steps back to the first word of the phrase, whose front mark leads to the phrase token; the
    // guard bounds the walk at 256 steps.
    for (int guard = 0; x && guard < 256 && !pron::boundaryAt(pron::before(x), kWord, kIntonPhr); ++guard)
        x = pron::prevToken(pron::before(x), kWord);
    if (!x) return false;
    TokenNode* phrase = pron::nextToken(pron::markAt(pron::before(x), kWord, kIntonPhr), kIntonPhr);
    return phrase &&
        pron::fieldOf(kIntonPhr, phrase, field::inton_phr::type) == pron::valueCode("inton_phr", "type", type);
}
bool wordSpells(TokenNode* w, const Letters& l)
{
    SyncMark* m = nullptr;
    return w && lettersAt(pron::before(w), l, false, &m) && pron::samePoint(m, pron::after(w), kInp);
}

int writePhones(RuleState* s, SyncMark* a, SyncMark* b, const std::uint8_t* codes, std::uint32_t n)
{
    if (!a || !b) return kRuleFailed;
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    return rtWriteInWindow(s, kPhone, n, codes, 0) == 0 ? kRuleSuccess : kRuleFailed;
}

int lookupTable(RuleState* s, int table, SyncMark* a, SyncMark* b)
{
    // -1 stands for unusable marks as well as a failed lookup; any other value comes from the
    // control block.
    if (!a || !b || !markPasses(a, kInp) || !markPasses(b, kInp)) return -1;
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    if (rtLookupWindow(s, static_cast<std::uint32_t>(table), nullptr, nullptr) != 0) return -1;
    return s->control->lookupResult;
}

}  // namespace tts::program::lex
