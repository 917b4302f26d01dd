// The word-context rule for the phrase openers now and then: "then" opening a phrase is stressed unless an
// earlier phrase opened with "if" (if you go, then I go); "now" is stressed inside a phrase and moves the
// stress onto the word after it or before it in fixed phrases (now look, right now, up until now).
#include "tts/program/rule_authoring.h"
#include "word_context.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

constexpr const char* kNowA3 = "now";
constexpr const char* kThenB4 = "then";
constexpr const char* kIfY2 = "if";
constexpr const char* kBecauseE7 = "because";
constexpr const char* kWheneverA8 = "whenever";
constexpr const char* kEvenB2C2 = "even";
constexpr const char* kAfterNow[] = {"look", "listen", "wait", "then"};  // now look, now then
constexpr const char* kBeforeFinalNow[] = {"just", "and"};  // just now, and now
constexpr const char* kRightE5 = "right";  // right now, from now
constexpr const char* kFromF4 = "from";
constexpr const char* kUpUntilNowG12 = "up until now";
constexpr const char* kNowCommaH4 = "now,";  // "Now, John ...": the word after the opener takes the stress
constexpr std::int32_t kFullStopX1 = 65;  // inp "." after a phrase: a sentence ended there

// The input character after mark m is a full stop: a sentence ended there.
bool fullStopAfter(RuleState* s, SyncMark* m)
{
    TokenNode* after = m ? text::tokenAfter(text::overMarks(s, m, kInp), kInp) : nullptr;
    return after && text::tokenField(kInp, after, field::name) == kFullStopX1;
}

// The intonation-phrase mark directly before the phrase start (no phrase token between), or null.
SyncMark* markBeforePhrase(SyncMark* start)
{
    void* node = start ? markBackward(start, kIntonPhr) : nullptr;
    return node && nodeIsMark(node) ? asMark(node) : nullptr;
}

// The words of the phrase token t.
void phraseWords(RuleState* s, TokenNode* t, WordRun* out)
{
    out->n = 0;
    if (t) wordsBetween(s, tokenPrevMark(t), tokenNextMark(t), out);
}

// The phrase opens with if, or with a connector before if (and if, so if, because if).
bool opensWithIf(RuleState* s, const WordRun& words)
{
    if (words.n == 0) return false;
    if (wordText(s, words.w[0]) == kIfY2) return true;
    if (words.n < 2 || !category(words.w[1], "conj") || wordText(s, words.w[1]) != kIfY2) return false;
    const std::string first = wordText(s, words.w[0]);
    return category(words.w[0], "conj") || subcat(words.w[0], "so") || subcat(words.w[0], "tim") ||
        first == kWheneverA8 || first == kEvenB2C2 || first == kBecauseE7;
}

}  // namespace

namespace tts::program::wordclass {

// The phrases before the one that starts at `start`, back to the text's start: true when one opens with if.
bool wordctx_earlier_phrase_scan(RuleState* s, SyncMark* start)
{
    SyncMark* textStart = pointerValue(s, xpv::span_start);
    TokenNode* t = text::tokenBeforeOverMarks(start, kIntonPhr);
    for (int guard = 0; t && guard < kMaxWords; ++guard) {
        if (fullStopAfter(s, tokenNextMark(t))) return false;
        WordRun words;
        phraseWords(s, t, &words);
        if (opensWithIf(s, words)) return true;
        if (textStart && coincide(s, tokenPrevMark(t), textStart, kIntonPhr)) break;
        t = text::tokenBeforeOverMarks(tokenPrevMark(t), kIntonPhr);
    }
    return false;
}

bool wordctx_phrase_opening(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    if (!c.spelled(w, {kNowA3, kThenB4})) return false;
    if (c.initial(w) && c.begins(w, kThenB4)) {
        if (c.cat(n1, {"prep"})) return true;
        SyncMark* stretchFirst = pointerValue(c.s, cpv::stretch_start);
        if ((stretchFirst && c.n.indexAt(stretchFirst) == w) || fullStopAfter(c.s, markBeforePhrase(c.phraseStart))) {
            c.set(w, 1);
            return true;
        }
        if (c.cat(n1, {"conj", "wh"})) return true;
        if (!wordctx_earlier_phrase_scan(c.s, c.phraseStart)) c.set(w, 1);
        return true;
    }
    if (c.begins(w, kThenB4)) {
        WordRun words;
        phraseWords(c.s, phraseAt(c.s, c.phraseStart), &words);
        if (opensWithIf(c.s, words)) return true;
    }
    if (c.spelled(w, {kNowA3}) && c.final(w) &&
        ((c.stressBelow(p1, 1) && c.stressBelow(p2, 1)) || c.phraseType({"wh?"}))) {
        c.set(w, 1);
        return true;
    }
    const bool nowComma = c.has(n1) && (c.text(w) + c.gap(c.end(w), c.start(n1))).rfind(kNowCommaH4, 0) == 0;
    if (c.initial(w) && c.spelled(w, {kNowA3}) &&
        (c.contr(n1, {"negat"}) || c.cat(n1, {"wh"}) ||
         c.spelled(n1, {kAfterNow[0], kAfterNow[1], kAfterNow[2], kAfterNow[3]}) || (nowComma && c.stress(n1) >= 0))) {
        bindWord(c.s, cpv::next_word_start, cpv::next_word_end, c.n, n1);
        c.set(n1, 1);
        return true;
    }
    if (!c.final(w)) {
        c.set(w, 1);
        return true;
    }
    c.set(w, c.spelled(p1, {kBeforeFinalNow[0], kBeforeFinalNow[1]}) ? 1 : 0);
    if (c.spelled(p1, {kRightE5, kFromF4})) {
        c.resumeAt(p1);
        c.set(p1, -1);
        c.set(w, 1);
    }
    if (c.has(p2) && c.span(p2, w) == kUpUntilNowG12) {
        c.resumeAt(p2);
        c.set(p2, -1);
        c.set(w, 1);
    }
    return true;
}

}  // namespace tts::program::wordclass
