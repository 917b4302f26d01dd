// Word-context rules for function words of the unstressed chain: wh words opening questions, negative
// auxiliaries after their subject, the first of two auxiliaries, the forms of get, quantifiers, and been
// and pronouns after fixed words.
#include "tts/program/rule_authoring.h"
#include "word_context.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
// Ids for inList, both tested on the word after been: a hit in the first raises been to 1, a hit
// in the second stops an ing word from doing so.
enum : int { after_been = 317, ing_after_been = 335 };
}

// wordctx_wh_question: to whom, of which; what else, what for, what if.
constexpr const char* kWhA2 = "wh";
constexpr const char* kWhoX1 = "o";
constexpr const char* kWhichC3 = "ich";
constexpr const char* kWhatD4 = "what";
constexpr const char* kHowE3 = "how";
constexpr const char* kWhatPhrases[] = {"what else", "what for", "what if"};
// wordctx_auxiliary_pair: could be, would have; is being; have been.
constexpr const char* kAfterModal[] = {"be", "do", "have"};
constexpr const char* kAfterBeEnds[] = {"eing", "een"};
// These are prefixes, so "bee" covers been and "gott" covers gotten, while got is not excluded.
constexpr const char* kAfterHaveBegins[] = {"bee", "gott", "done"};
// wordctx_object_context: the forms of get.
constexpr const char* kGetForms[] = {"get", "gets", "got", "gotten"};
constexpr const char* kGetH3 = "get";
constexpr const char* kUpF2 = "up";
constexpr const char* kInJ2 = "in";
constexpr const char* kTheG4 = "the ";  // the car got up the hill: up is the preposition
// wordctx_quantifier_context.
constexpr const char* kNoneI4 = "none";
constexpr const char* kAny = "any";
constexpr const char* kAllE4 = "all";
constexpr const char* kKinds[] = {"kind", "sort", "type"};  // all kind of things
// Matched as a prefix, so fewer and fewest count as well.
constexpr const char* kFewJ3 = "few";
constexpr const char* kForC4 = "for ";  // for some time: some is the strong quantifier
constexpr const char* kSomeTimeD9 = "some time";
// wordctx_pronoun_context: been by its neighbours, pronouns after like, demonstratives after about.
constexpr const char* kBeenA4 = "been";
constexpr const char* kBeenToB7 = "been to";
constexpr const char* kAtHomeC7 = "at home";
constexpr const char* kAfterBeenPairs[] = {"away with", "away for", "out with", "out here"};
constexpr const char* kLikeJ4 = "like";
constexpr const char* kAboutK5 = "about";
constexpr const char* kAllL3 = "all";

}  // namespace

namespace tts::program::wordclass {

// Returns true once the wh word is decided, even if its stress was left as it stood; false means
// that no case here applied.
bool wordctx_wh_question(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), p3 = c.p(3);
    const std::string who = std::string(kWhA2) + kWhoX1, which = std::string(kWhA2) + kWhichC3;
    // Comes before the question tests, so "to whom" is stressed in a statement too. The prefix
    // match also takes in whom and whose.
    if (c.cat(p1, {"prep"}) && (c.begins(w, who.c_str()) || c.begins(w, which.c_str()))) {
        c.set(w, 1);
        return true;
    }
    auto connector = [&](int k) {
        return c.cat(k, {"conj"}) || (c.cat(k, {"adv"}) && !c.sub(k, {"ly"})) || c.sub(k, {"lik", "so"});
    };
    const bool prepBefore = c.cat(p1, {"prep"}) || (c.cat(p1, {"adv"}) && !c.sub(p1, {"ly"}));
    // At most three words may stand before the wh word. With two or three, the nearest must be a
    // preposition or an adverb not in ly; with three, the first must also be a connector.
    const bool opening = c.initial(w) || (c.initial(p1) && connector(p1)) || (prepBefore && c.initial(p2)) ||
        (prepBefore && c.has(p2) && c.initial(p3) && connector(p3));
    // The phrase is a wh question, or the last phrase of the chunk is (why, when you think of it, is that?).
    auto chunkEndsInWhQuestion = [&] {
        SyncMark* end = pointerValue(c.s, xpv::phrase_chunk_end);
        TokenNode* t = end ? text::tokenBeforeOverMarks(end, kIntonPhr) : nullptr;
        return t &&
            text::tokenField(kIntonPhr, t, field::inton_phr::type) ==
            valueCode(kIntonPhr, field::inton_phr::type, "wh?");
    };
    if (!opening || !c.cat(w, {"wh"}) || !(c.phraseType({"wh?"}) || chunkEndsInWhQuestion())) return false;
    // What and how are held back because they are raised only in fixed phrases; other wh words
    // that open a question get 1 here.
    if (!c.spelled(w, {kWhatD4, kHowE3})) {
        c.set(w, 1);
        return true;
    }
    for (const char* form : kWhatPhrases)
        if (c.has(c.nx(1)) && c.span(w, c.nx(1)) == form) c.set(w, 1);
    // "What time" ends here with its stress untouched. So does how, since each listed phrase
    // starts with what.
    return true;
}

bool wordctx_negative_auxiliary(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2);
    // A form that can be subject or object counts as a subject only where its position settles it:
    // first in the phrase, or second after a conjunction or complementizer.
    const bool subject = c.sub(p1, {"subj", "one"}) ||
        (c.sub(p1, {"subj_obj"}) && (c.initial(p1) || (c.initial(p2) && c.cat(p2, {"conj", "comp"}))));
    if (!subject || !c.cat(w, {"aux"}) || !c.sub(w, {"modal", "does"}) || !c.contr(w, {"negat"})) return false;
    // The walk runs from right to left, and resuming at a word goes on before it, so the subject
    // gets no pass of its own.
    c.resumeAt(p1);
    c.set(w, 1);
    return true;
}

// The current word is the second auxiliary, but the stress goes to the first, which is then
// skipped by the walk. The tests differ by the kind of the first word: modal, be or have.
bool wordctx_auxiliary_pair(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1);
    bool pair = c.sub(w, {"modal"}) && c.sub(p1, {"modal"});
    pair = pair ||
        (c.cat(w, {"aux"}) && c.sub(p1, {"modal"}) && !c.spelled(w, {kAfterModal[0], kAfterModal[1], kAfterModal[2]}));
    // After a form of be, the endings keep "is being" from counting as a pair.
    pair = pair ||
        (c.cat(w, {"aux"}) && c.cat(p1, {"aux"}) && c.sub(p1, {"be"}) && !c.ends(w, kAfterBeEnds[0]) &&
         !c.ends(w, kAfterBeEnds[1]));
    pair = pair ||
        (c.cat(w, {"aux"}) && c.cat(p1, {"aux"}) && c.sub(p1, {"hav"}) && !c.begins(w, kAfterHaveBegins[0]) &&
         !c.begins(w, kAfterHaveBegins[1]) && !c.begins(w, kAfterHaveBegins[2]));
    if (!pair) return false;
    c.resumeAt(p1);
    c.set(p1, 1);
    return true;
}

// Takes each form of get and returns true for it even when no case matches, leaving its stress
// alone. The cases run in order and the first that fits returns.
bool wordctx_object_context(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1), n2 = c.nx(2);
    if (!c.spelled(w, {kGetForms[0], kGetForms[1], kGetForms[2], kGetForms[3]})) return false;
    auto objectLike = [&](int k) { return c.sub(k, {"obj", "subj_obj"}) || c.cat(k, {"dem"}); };
    if (c.sub(p1, {"subj", "subj_obj"}) && (c.final(w) || (objectLike(n1) && c.final(n1)))) {
        c.set(w, 1);
        return true;
    }
    if (c.spelled(n1, {kUpF2})) {
        // At P1's start or an earlier word boundary of the phrase, the four characters before it are "the ".
        bool before = false;
        // Steps back one word at a time. In "the old car got up the hill" it compares "old " and
        // then "the ", which matches. The real gap is included, so "the" followed by anything but
        // one space fails.
        for (int k = p1; c.has(c.before(k)) && !before; k = c.before(k))
            before = c.text(c.before(k)) + c.gap(c.end(c.before(k)), c.start(k)) == kTheG4;
        // Only when all three signs of a preposition are present does get go unstressed here, and
        // the later cases still get their turn.
        if (!(c.cat(p1, {"noun"}) && before && (c.cat(n2, {"det", "noun"}) || c.sub(n2, {"poss"})))) {
            c.set(w, 1);
            return true;
        }
    }
    if (c.spelled(w, {kGetH3}) && c.sub(p1, {"inf"}) && (c.cat(p2, {"adj"}) || c.sub(p2, {"ed"}))) {
        // Looks past one preposition and one object to see whether the phrase or clause ends
        // there. For "hard to get at", k moves from at to nothing, so get is stressed, and at with
        // it.
        int k = n1;
        if (c.cat(k, {"prep"}) && !c.sub(k, {"foreign"})) k = c.after(k);
        if (c.sub(k, {"obj", "subj_obj"})) k = c.after(k);
        if (k < 0 || c.cat(k, {"conj"})) {
            if (c.cat(n1, {"prep"}) && !c.spelled(n1, {kUpF2, kInJ2})) c.set(n1, 1);
            c.set(w, 1);
            return true;
        }
    }
    if ((c.stressBelow(p1, 0) || c.cat(p1, {"verb"})) && objectLike(n1) &&
        (c.final(n1) || c.cat(n2, {"conj", "adv", "prep"}))) {
        c.set(w, 1);
        return true;
    }
    // For "got there" or "get to it": one object may follow the second word, and then the phrase
    // must end or a preposition must come.
    if (c.cat(n1, {"there"}) || c.sub(n1, {"inf"}) || (c.cat(n1, {"prep"}) && c.stressBelow(n1, 1))) {
        int k = c.after(n1);
        if (objectLike(k)) k = c.after(k);
        if (k < 0 || c.cat(k, {"prep"})) {
            c.set(w, 1);
            return true;
        }
    }
    if (c.stressBelow(p1, 0) && c.final(w)) {
        c.set(w, 1);
        return true;
    }
    // The mark may be null, so it is checked before it is turned into a word index. Only the plain
    // form get is raised at the start of a stretch.
    SyncMark* stretchFirst = pointerValue(c.s, cpv::stretch_start);
    if (c.spelled(w, {kGetH3}) && stretchFirst && c.n.indexAt(stretchFirst) == w) c.set(w, 1);
    return true;
}

// Returns false only for words that are not quantifiers. Order matters: the there-be and negative
// any cases must return before the phrase-end case, which would lower the quantifier to -1.
bool wordctx_quantifier_context(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1), n2 = c.nx(2);
    if (!c.cat(w, {"quant"})) return false;
    if (c.sub(w, {"some"}) && ((c.sub(n1, {"of"}) && n2 >= 0) || c.sub(n1, {"such"}))) {
        // The condition groups as (initial or such) ? 1 : 0, so "some such" gets 1 anywhere, while
        // "some of them" gets 1 only at the phrase's start.
        c.set(w, c.initial(w) || c.sub(n1, {"such"}) ? 1 : 0);
        return true;
    }
    if (!c.begins(w, kNoneI4) && c.sub(p1, {"be"})) {
        // there (may) (not) be some: the walk goes on at the there-word.
        int k = c.before(p1);
        if (c.cat(k, {"not"})) k = c.before(k);
        if (c.sub(k, {"modal", "hav"})) k = c.before(k);
        if (c.cat(k, {"there"})) {
            // For "there may not be some", k goes back over not and may to there; resuming at may
            // skips the words between.
            if (c.after(k) >= 0) c.resumeAt(c.after(k));
            if (c.final(w)) c.set(w, 0);
            return true;
        }
    }
    // The any-word: the lexicon gives it no subcat of its own, so it is known by its letters.
    if ((c.spelled(w, {kAny})) && (c.contr(p1, {"negat"}) || c.sub(p1, {"neg"}))) return true;
    if (p1 >= 0 &&
        (c.final(w) || c.cat(n1, {"conj"}) || (c.cat(n1, {"adv"}) && !c.sub(n1, {"ly"})) ||
         (c.cat(n1, {"prep"}) && !c.sub(n1, {"foreign", "of"})))) {
        if (c.begins(w, kNoneI4)) {
            c.set(w, 1);
            return true;
        }
        // The quantifier drops to -1 whether or not a word is then found to take the stress.
        c.set(w, -1);
        int at = -1;
        if ((c.sub(p1, {"hav"}) && c.contr(p1, {"no"})) || c.cat(p1, {"verb"})) {
            if (c.initial(p1) || c.sub(p2, {"modal", "hav", "inf"}) || c.cat(p2, {"pro2", "not"}) ||
                c.contr(p2, {"auxil"}))
                at = p1;
        }
        // Second try: an auxiliary, possibly behind an unstressed preposition, takes the stress
        // only if each word before it is below 0. One stressed word earlier leaves at negative and
        // nothing else changes.
        if (at < 0) {
            int k = p1;
            if (c.cat(k, {"prep"}) && c.stressBelow(k, 0)) k = c.before(k);
            bool quiet = c.cat(k, {"aux"});
            for (int j = c.before(k); quiet && j >= 0; j = c.before(j)) quiet = c.stressBelow(j, 0);
            if (quiet) at = k;
        }
        if (at >= 0) {
            c.resumeAt(at);
            c.set(at, 1);
            const int before = c.before(at);
            if (c.cat(before, {"not"}) && c.sub(at, {"hav"}) && c.contr(at, {"no"})) {
                c.resumeAt(before);
                c.set(before, -1);
            }
        }
        return true;
    }
    if (c.has(p1) && c.text(p1) + " " == kForC4 && c.has(n1) && c.span(w, n1) == kSomeTimeD9) {
        c.set(w, 1);
        return true;
    }
    if (c.spelled(w, {kAllE4}) &&
        ((c.spelled(n1, {kKinds[0], kKinds[1], kKinds[2]}) && c.sub(n2, {"of"})) ||
         (c.cat(n1, {"noun"}) && c.cat(n2, {"postpos"})))) {
        c.set(w, 1);
        return true;
    }
    // Here all or none stands alone as the subject, as in "all are" or "none is".
    if ((c.initial(w) || c.cat(p1, {"conj"})) && c.spelled(w, {kAllE4, kNoneI4}) && c.cat(n1, {"aux", "verb"})) {
        c.set(w, 1);
        return true;
    }
    if (c.begins(w, kFewJ3)) c.set(w, 1);
    return true;
}

// Been is handled first and always returns true. Other words return true only if they are a
// pronoun after like or a final demonstrative after about.
bool wordctx_pronoun_context(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1), n2 = c.nx(2);
    if (c.spelled(w, {kBeenA4})) {
        if (c.cat(w, {"noun", "adj"})) return true;
        if (c.final(w) || c.inList(n1, wl::after_been)) {
            c.set(w, 1);
            return true;
        }
        if (!c.initial(w) && c.has(n1) && c.span(w, n1) == kBeenToB7) {
            c.set(w, 1);
            return true;
        }
        // With fewer than two words after been the pair stays empty and matches no fixed form. "At
        // home" must also end the phrase; the listed pairs need not.
        const std::string pair = c.has(n2) ? c.span(n1, n2) : std::string();
        bool fixed = pair == kAtHomeC7 && c.final(n2);
        for (const char* form : kAfterBeenPairs) fixed = fixed || pair == form;
        if (fixed) {
            c.set(w, 1);
            return true;
        }
        // For "have been moved" or "they've been moved": been takes the stress and the word before
        // it is skipped. A negated have does not qualify.
        if (((c.cat(p1, {"aux"}) && c.sub(p1, {"hav"}) && !c.contr(p1, {"negat"})) ||
             (c.cat(p1, {"pro", "wh", "dem"}) && c.contr(p1, {"auxil"}))) &&
            c.sub(n1, {"ed"})) {
            c.resumeAt(p1);
            c.set(w, 1);
            // An unstressed wh word gets its own pass.
            if (c.cat(p1, {"wh"}) && c.stressBelow(p1, 0)) c.resume = w;
            return true;
        }
        if (c.sub(n1, {"ing"}) && !c.inList(n1, wl::ing_after_been)) c.set(w, 1);
        return true;
    }
    int at = -1;
    // One preposition may stand between like and the pronoun; the index then points past it to
    // like.
    const int like = c.cat(p1, {"prep"}) && c.spelled(c.before(p1), {kLikeJ4}) ? c.before(p1) : p1;
    if (c.spelled(like, {kLikeJ4}) && c.cat(w, {"pro"}) &&
        (c.final(w) || c.cat(n1, {"adv", "wh"}) || (c.cat(n1, {"prep"}) && !c.sub(n1, {"lik"})) || c.sub(n1, {"that"})))
        at = like;
    if (at < 0 && c.cat(w, {"dem"}) && c.final(w)) {
        if (c.spelled(p1, {kAboutK5}))
            at = p1;
        else if (c.spelled(p1, {kAllL3}) && c.spelled(c.before(p1), {kAboutK5}))
            at = c.before(p1);
    }
    if (at < 0) return false;
    c.resumeAt(at);
    c.set(w, 1);
    // Only a neighbour is raised along with the current word. In "about all that", at is two words
    // back, so that gets 1 while about and all are skipped unchanged.
    if (at == p1) c.set(p1, 1);
    return true;
}

}  // namespace tts::program::wordclass
