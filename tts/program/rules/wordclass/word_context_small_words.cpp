// Word-context rules for small words that take stress in set frames: pro2 words (perhaps somebody, there's
// something), so and too, have-forms before an object, demonstratives at a phrase's end or before a verb,
// a modal before a preposition, a final auxiliary, and the phrase-final small words after like, than or but,
// at the end of a comma phrase and before "to".
#include "tts/program/rule_authoring.h"
#include "word_context_late.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
enum : int { must_before = 240 };
}

// wordctx_pro2_context.
constexpr const char* kPerhapsA16 = "perhaps somebody";  // stressed at the phrase's end
constexpr const char* kSomeB4 = "some";  // something, someone, somebody, somewhere
constexpr const char* kThereC5 = "there";  // there's something
constexpr const char* kApostropheSE2 = "'s";
constexpr const char* kSY1 = "s";  // "theres" typed without the apostrophe
constexpr const char* kElseD4 = "else";  // there's something else: else takes it
constexpr const char* kOrF2 = "or";  // somebody or something
// wordctx_have_context: have given him / have given the book; been given; given back, given away.
constexpr const char* kGivenA5 = "given";
constexpr const char* kBeenB4 = "been";
constexpr const char* kWereC4 = "were";
constexpr const char* kBackD4 = "back";
constexpr const char* kAwayE4 = "away";
// wordctx_demonstrative_context.
constexpr const char* kSoA2 = "so";  // so is this, as was that, nor do I, neither have we
constexpr const char* kAsB2 = "as";
constexpr const char* kNX1 = "n";
constexpr const char* kOrC2 = "or";
constexpr const char* kEitherD6 = "either";
constexpr const char* kYouE3 = "you";
constexpr const char* kLikeF4 = "like";  // just like that
constexpr const char* kAsG2 = "as";  // as that
constexpr const char* kAloneH5 = "alone";  // that alone
constexpr const char* kMuchI4 = "much";  // this much, that far
constexpr const char* kFarJ3 = "far";
constexpr const char* kThoseM5 = "those";  // those interested
// wordctx_final_auxiliary: I never will, she indeed was, he also has.
constexpr const char* kIndeedA6 = "indeed";
constexpr const char* kNeverB5 = "never";
constexpr const char* kAlsoC4 = "also";
// wordctx_final_after_literal: more than that, nothing but this.
constexpr const char* kThanA4 = "than";
constexpr const char* kButB3 = "but";
// wordctx_comma_phrase_auxiliary: "do" when the word classes left it a verb.
constexpr const char* kDoA2 = "do";
// wordctx_final_have: I have to.
constexpr const char* kToB2 = "to";

bool auxNoContraction(const WordCtx& c, int k) { return c.cat(k, {"aux"}) && c.contr(k, {"no"}); }

// The word ends the phrase or stands before a conjunction.
bool clauseEnd(const WordCtx& c, int k) { return c.final(k) || c.cat(c.after(k), {"conj"}); }

}  // namespace

namespace tts::program::wordclass {

bool wordctx_stress_ranking(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1), n2 = c.nx(2);
    const bool match = (c.stressBelow(p1, 1) && c.stressBelow(p2, 1) && c.stressBelow(n1, 1)) ||
        (c.stressBelow(p1, 1) && c.stressBelow(n1, 1) && c.stressBelow(n2, 1));
    if (!match) return false;
    c.set(w, 1);
    return true;
}

bool wordctx_pro2_context(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    if (!c.cat(w, {"pro2"}) || !c.begins(w, kSomeB4)) return false;
    if (p1 >= 0 && c.span(p1, w) == kPerhapsA16 && c.final(w)) {
        c.resumeAt(p1);
        c.set(w, 1);
        return true;
    }
    if (c.initial(w) || c.cat(p1, {"conj"})) {
        c.set(w, 1);
        return true;
    }
    const std::string thereS = std::string(kThereC5) + kApostropheSE2, theres = std::string(kThereC5) + kSY1;
    if (c.spelled(p1, {thereS.c_str(), theres.c_str()}) && !c.spelled(n1, {kElseD4})) {
        c.resumeAt(p1);
        c.set(w, 1);
        return true;
    }
    if (c.spelled(p1, {kOrF2}) && c.cat(p2, {"pro2"}) && c.begins(p2, kSomeB4)) {
        c.resumeAt(p2);
        c.set(w, 1);
        return true;
    }
    if (wordctx_stress_ranking(c)) {
        c.set(w, 1);
        return true;
    }
    if ((c.cat(p1, {"verb"}) || (c.sub(p1, {"be", "does", "hav"}) && c.contr(p1, {"no"}))) && clauseEnd(c, w)) {
        c.resumeAt(p1);
        c.set(p1, 1);
    }
    return true;
}

bool wordctx_so_too_context(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1);
    if (!c.sub(w, {"so", "too"})) return false;
    if (auxNoContraction(c, p1) && c.final(w)) {
        c.resumeAt(p1);
        c.set(p1, 1);
        if (!(c.sub(p1, {"does"}) && c.sub(w, {"so"}))) c.set(w, 1);
        return true;
    }
    if (c.sub(w, {"too"})) {
        c.set(w, c.stressAbove(p1, 0) && c.stressAbove(n1, 0) ? 0 : 1);
        return true;
    }
    return !c.final(w);
}

bool wordctx_have_context(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1);
    if (!c.spelled(w, {kGivenA5})) return false;
    if (((c.sub(p1, {"hav"}) && !c.contr(p1, {"negat"})) || (c.cat(p1, {"pro"}) && c.sub(p1, {"modal"}))) &&
        c.stressBelow(p1, 0)) {
        const int obj = c.sub(n1, {"def"}) && c.after(n1) >= 0 ? c.after(n1) : n1;
        if (obj >= 0) {
            c.resumeAt(p1);
            if (c.cat(obj, {"pro"}) || c.inList(obj, wl::must_before)) {
                if (c.cat(p1, {"aux"}) && c.sub(p1, {"hav"})) c.set(p1, 1);
            } else {
                c.set(w, 1);
            }
            return true;
        }
    }
    if (c.spelled(p1, {kBeenB4, kWereC4})) {
        c.set(w, 1);
        return true;
    }
    if (c.spelled(n1, {kBackD4, kAwayE4})) c.set(w, 1);
    return true;
}

bool wordctx_demonstrative_context(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    const std::string nor = std::string(kNX1) + kOrC2, neither = std::string(kNX1) + kEitherD6;
    if ((c.cat(w, {"dem"}) || c.sub(w, {"subj"}) || c.spelled(w, {kYouE3})) && c.final(w) && auxNoContraction(c, p1) &&
        c.spelled(p2, {kSoA2, kAsB2, nor.c_str(), neither.c_str()})) {
        c.resumeAt(p2);
        c.set(p1, -1);
        c.set(w, 1);
        return true;
    }
    if (c.sub(p1, {"that"}) && c.cat(w, {"dem"}) && c.cat(n1, {"verb", "aux"})) {
        c.resumeAt(p1);
        c.set(w, 0);
        return true;
    }
    const bool opening = c.initial(w) || c.sub(p1, {"than"}) || (c.cat(p1, {"adv"}) && !c.sub(p1, {"ly"})) ||
        c.sub(p1, {"so"}) || (c.cat(p1, {"prep"}) && !c.sub(p1, {"lik"})) || c.cat(p1, {"conj"}) || c.sub(p1, {"be"});
    if (opening && (c.cat(w, {"dem"}) || c.sub(w, {"that"}))) {
        if (n1 < 0 && (c.begins(p1, kLikeF4) || c.begins(p1, kAsG2))) {
            c.resumeAt(p1);
            c.set(w, 1);
            return true;
        }
        if (n1 < 0) return false;
        const bool ranked = ((c.initial(w) || c.sub(p1, {"than"})) && c.cat(n1, {"prep"})) ||
            c.spelled(n1, {kAloneH5}) || (!c.sub(w, {"that"}) && (c.begins(n1, kMuchI4) || c.begins(n1, kFarJ3))) ||
            (!c.sub(p1, {"than"}) && !c.cat(p1, {"prep"}) && !c.sub(w, {"that"}) && c.cat(n1, {"verb", "aux"})) ||
            (c.spelled(w, {kThoseM5}) && c.sub(n1, {"ed"}));
        if (!ranked) return false;
        if (!wordctx_stress_ranking(c)) c.set(w, 0);
        return true;
    }
    const bool whBe =
        (c.cat(p1, {"wh"}) && c.sub(p1, {"be"})) || (c.sub(p1, {"be"}) && c.contr(p1, {"no"}) && c.cat(p2, {"wh"}));
    if (whBe && c.cat(w, {"dem"}) && c.final(w) && c.phraseType({"wh?"})) {
        c.set(w, 1);
        return true;
    }
    return false;
}

bool wordctx_modal_before_prep(WordCtx& c)
{
    const int w = c.i;
    if (!c.sub(w, {"modal"}) || !c.contr(w, {"no"}) || !c.cat(c.nx(1), {"prep"})) return false;
    c.set(w, 1);
    return true;
}

bool wordctx_final_auxiliary(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1);
    if (p1 < 0 || !c.sub(w, {"be", "hav", "modal"}) || !c.contr(w, {"no"})) return false;
    const bool ends =
        c.final(w) || (c.final(n1) && c.cat(n1, {"aux"}) && c.sub(n1, {"be", "hav"}) && !c.contr(n1, {"negat"}));
    if (!ends || !c.spelled(p1, {kIndeedA6, kNeverB5, kAlsoC4})) return false;
    c.resumeAt(p1);
    c.set(w, 1);
    return true;
}

bool wordctx_after_like(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1);
    return c.sub(p1, {"lik"}) && c.p(2) >= 0 && (c.cat(w, {"pro", "dem"}) || c.sub(w, {"so"})) && c.final(w);
}

bool wordctx_final_after_literal(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1);
    if (!c.spelled(p1, {kThanA4, kButB3})) return false;
    if (!(c.sub(w, {"so"}) || c.cat(w, {"pro", "dem", "adv"})) || !c.final(w)) return false;
    c.resumeAt(p1);
    c.set(w, 1);
    return true;
}

bool wordctx_comma_phrase_auxiliary(WordCtx& c)
{
    const int w = c.i;
    const bool aux = c.cat(w, {"aux"}) || (c.contr(w, {"auxil"}) && !c.cat(w, {"pro2"})) || c.spelled(w, {kDoA2});
    if (!aux || !c.final(w) || !c.phraseType({","})) return false;
    TokenNode* next = phraseAt(c.s, c.phraseEnd);
    if (!next ||
        text::tokenField(kIntonPhr, next, field::inton_phr::type) != valueCode(kIntonPhr, field::inton_phr::type, ","))
        return false;
    c.set(w, 1);
    return true;
}

bool wordctx_final_have(WordCtx& c)
{
    const int w = c.i, n1 = c.nx(1);
    if (!c.cat(w, {"aux"}) || !c.sub(w, {"hav"}) || c.contr(w, {"negat"}) || !c.spelled(n1, {kToB2})) return false;
    int k = c.after(n1);
    const int afterTo = k;
    if (c.cat(k, {"aux"}) && c.sub(k, {"hav"}) && !c.contr(k, {"negat"})) k = c.after(k);
    if (c.cat(k, {"aux"}) && c.sub(k, {"be"}) && !c.contr(k, {"negat"})) k = c.after(k);
    // The phrase ends after N1 or after the optional auxiliaries (k is -1 past the last word).
    if (k >= 0) return false;
    c.set(w, 1);
    if (c.sub(afterTo, {"hav"}) && c.stressAbove(afterTo, 0)) c.set(afterTo, -2);
    return true;
}

}  // namespace tts::program::wordclass
