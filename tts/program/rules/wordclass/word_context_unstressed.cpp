// Rules of the word-context module for prepositions and unstressed words: the preposition group, parallel
// pairs (up and down, he and she), prepositions by their neighbours, pronouns after one, stressed
// determiners, there-words and coordinated pronouns.
#include "tts/program/rule_authoring.h"
#include "word_context.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
// As in the other rule file, the number picks the list. The into and onto lists are matched by
// stem, the others by the word itself.
enum : int {
    with_verbs = 316,
    into_verbs = 328,
    onto_verbs = 329,
    before_there = 330,
    placing_verbs = 331,
};
}

// wordctx_parallel_pair: the connectors and the pronoun pairs.
constexpr const char* kAnd = "and";
constexpr const char* kOr = "or";
constexpr const char* kNor = "nor";
// One letter is enough, because the pair test also requires both words to have category there.
constexpr const char* kHere = "h";  // here and there
constexpr const char* kThere = "t";
constexpr const char* kYou = "you";
constexpr const char* kI = "i";
constexpr const char* kMe = "me";
constexpr const char* kHer = "her";  // his and her
// wordctx_prep_stress.
constexpr const char* kIntoI = "i";  // into, onto
constexpr const char* kIntoO = "o";
// Joined to the letters above it gives "into" and "onto"; the verb check then tells them apart by
// first letter.
constexpr const char* kNto = "nto";
constexpr const char* kBeforeTo[] = {"up", "out", "in", "on"};  // up to, out to
constexpr const char* kTo = "to";
constexpr const char* kWeakPair[] = {"at", "in"};  // between two unstressed words
constexpr const char* kOpeningOf = "of";
constexpr const char* kAsBefore[] = {"so", "as"};  // so as to, as ... as
constexpr const char* kIf = "if";  // as if
constexpr const char* kNegEnding = "n't";
constexpr const char* kBeforeDem[] = {"this", "that"};
constexpr const char* kParticles[] = {"up",   "down", "out",    "off",   "in",    "on",      "over",
                                      "back", "away", "around", "along", "about", "through", "by"};
constexpr const char* kFrom = "from";
constexpr const char* kAfterFrom[] = {"out", "behind", "near", "under"};
constexpr const char* kUnto = "unto";
// inp codes: the letters (case-folded) and the hyphen.
constexpr std::int32_t kInpFirstVowel = 1, kInpLastVowel = 5, kInpFirstConsonant = 11, kInpLastConsonant = 31;
constexpr std::int32_t kInpHyphen = 63;
// wordctx_english_group_a.
constexpr const char* kWith = "with";
constexpr const char* kAround = "around";
constexpr const char* kAbout = "about";
constexpr const char* kAboutAfter[] = {"what", "how"};
// wordctx_one_pronoun.
constexpr const char* kEach = "each";
constexpr const char* kOf = "of";
constexpr const char* kGot = "got";
// wordctx_there_context.
constexpr const char* kThereA5 = "there";
constexpr const char* kRightB5 = "right";
constexpr const char* kOutC3 = "out";
constexpr const char* kUpD2 = "up";
// The pieces join into four forms: g + et, g + et + s, g + ot and g + ot + ten, that is get, gets,
// got and gotten.
constexpr const char* kGetE1 = "g";
constexpr const char* kEtF2 = "et";
constexpr const char* kSG1 = "s";
constexpr const char* kOtH2 = "ot";
constexpr const char* kTenI3 = "ten";
constexpr const char* kInJ2 = "in";
constexpr const char* kDownK4 = "down";
constexpr const char* kIsL2 = "is";
constexpr const char* kAreM3 = "are";
constexpr const char* kAreThereQ9 = "are there";
constexpr const char* kInR1 = "i";
constexpr const char* kInZ1 = "n";
constexpr const char* kItT1 = "t";
// The leading space matters, because the joined text is compared with a span of two words.
constexpr const char* kThereU7 = " there";
constexpr const char* kNowV3 = "now";
constexpr const char* kYouY3 = "you";
// wordctx_coordination_context.
constexpr const char* kBoth = "both";
constexpr const char* kThem = "th";
constexpr const char* kEitherF6 = "either";
constexpr const char* kEveryOneE9 = "every one";

}  // namespace

namespace {

// Words a and b have the same input characters (input_span_loop): "them and them" is no parallel pair.
bool sameText(const WordCtx& c, int a, int b)
{
    TypedValue a1 = pointerArg(c.start(a)), a2 = pointerArg(c.end(a));
    TypedValue b1 = pointerArg(c.start(b)), b2 = pointerArg(c.end(b));
    return input_span_loop(c.s, &a1, &a2, &b1, &b2) == kRuleSuccess;
}

}  // namespace

namespace tts::program::wordclass {

// Gives equal stress 1 to two matching words around "and", "or" or "nor". Nothing is changed until
// one of the pairings holds, so a failed test leaves no trace.
bool wordctx_parallel_pair(WordCtx& c)
{
    const int y = c.i, conn = c.p(1), x = c.p(2);
    if (x < 0 || !c.spelled(conn, {kAnd, kOr, kNor})) return false;
    // Each alternative pairs like with like: "here and there", "he and she", "his and her", "up
    // and down". Object pronouns must differ in text, "you and I" must open the phrase or follow a
    // conjunction or preposition, and modals must agree in their kind of contraction, so "can and
    // will" fits but "can and won't" does not.
    const bool match = (c.cat(x, {"there"}) && c.cat(y, {"there"}) && c.begins(x, kHere) && c.begins(y, kThere)) ||
        (c.cat(x, {"pro"}) && c.sub(x, {"subj"}) && c.cat(y, {"pro"}) && c.sub(y, {"subj"})) ||
        (c.spelled(y, {kYou}) && c.cat(x, {"pro"}) && c.sub(x, {"subj"})) ||
        (c.cat(x, {"pro"}) && c.sub(x, {"obj"}) && c.cat(y, {"pro"}) && c.sub(y, {"obj"}) && !sameText(c, x, y)) ||
        (c.cat(y, {"pro"}) && c.spelled(y, {kI, kMe}) && c.spelled(x, {kYou}) &&
         (c.initial(x) || c.cat(c.before(x), {"conj", "prep"}))) ||
        (c.sub(x, {"poss"}) && (c.sub(y, {"poss"}) || c.spelled(y, {kHer}))) ||
        (c.cat(x, {"dem"}) && c.sub(x, {"non"}) && c.contr(x, {"no"}) && c.cat(y, {"dem"}) && c.final(y)) ||
        (c.cat(x, {"prep"}) && !c.sub(x, {"lik"}) && c.cat(y, {"prep"}) && !c.sub(y, {"lik", "inf"})) ||
        (c.cat(x, {"aux"}) && c.sub(x, {"modal"}) && c.cat(y, {"aux"}) && c.sub(y, {"modal"}) &&
         ((c.contr(x, {"auxil"}) && c.contr(y, {"auxil"})) || (c.contr(x, {"no"}) && c.contr(y, {"no"})) ||
          (c.contr(x, {"negat"}) && c.contr(y, {"negat"}))));
    if (!match) return false;
    c.resumeAt(x);
    c.set(y, 1);
    c.set(x, 1);
    return true;
}

namespace {

// The previous word's class decides into / onto: a listed verb before it, or a be-word or negation.
bool wordctx_prep_verb_check(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1);
    // A noun is refused first, so a word already classed as a noun cannot be turned into a verb by
    // the stem lists.
    if (c.cat(p1, {"noun"})) return false;
    if ((c.begins(w, kIntoI) && c.stemInList(p1, wl::into_verbs)) ||
        (c.begins(w, kIntoO) && c.stemInList(p1, wl::onto_verbs))) {
        // A listed stem settles the class of the previous word as well, which is why its category
        // is rewritten here.
        c.setField(p1, field::word::category, "verb");
        c.set(w, 1);
        return true;
    }
    if ((c.cat(p1, {"aux", "pro"}) && c.sub(p1, {"be"})) || c.cat(p1, {"not"})) {
        c.set(w, 1);
        return true;
    }
    return false;
}

bool isLetterCode(TokenNode* t)
{
    // A null token yields -1, which falls outside both ranges, so callers may pass the result of a
    // failed search.
    const std::int32_t code = t ? text::tokenField(kInp, t, field::name) : -1;
    return (code >= kInpFirstVowel && code <= kInpLastVowel) ||
        (code >= kInpFirstConsonant && code <= kInpLastConsonant);
}

// The word is the second part of a hyphened compound (built-in, sit-up), and no hyphen and letter follow it.
bool hyphenBefore(const WordCtx& c, int w)
{
    TokenNode* before = text::tokenBeforeOverMarks(c.start(w), kInp);
    // For "sit-up", the token before "up" is the hyphen and the one before that is "t". A hyphen
    // with no letter in front of it does not make a compound.
    if (!before || text::tokenField(kInp, before, field::name) != kInpHyphen ||
        !isLetterCode(text::tokenBeforeOverMarks(tokenPrevMark(before), kInp)))
        return false;
    TokenNode* after = text::tokenAfter(text::overMarks(c.s, c.end(w), kInp), kInp);
    // "Sit-up-straight" fails for "up", since a hyphen and a letter come after it; a trailing
    // hyphen with no letter behind it is accepted.
    return !(after && text::tokenField(kInp, after, field::name) == kInpHyphen &&
             isLetterCode(text::tokenAfter(text::overMarks(c.s, tokenNextMark(after), kInp), kInp)));
}

}  // namespace

// Works as a ladder in which the first matching step decides, so the order of the steps is their
// priority. Returning true often means that the word was examined and deliberately left at -2.
bool wordctx_prep_stress(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1);
    // Only level -2 is accepted, which keeps the rule from overwriting a preposition that already
    // has another level.
    if (!(c.cat(w, {"prep"}) || c.sub(w, {"as"})) || c.stress(w) != -2) return false;
    bindWord(c.s, cpv::prev_word_start, cpv::prev_word_end, c.n, p1);
    const std::string into = std::string(kIntoI) + kNto, onto = std::string(kIntoO) + kNto;
    if (p1 >= 0 && c.spelled(w, {into.c_str(), onto.c_str()}) && wordctx_prep_verb_check(c)) {
        c.set(w, -1);
        return true;
    }
    if (hyphenBefore(c, w)) {
        c.set(w, 0);
        return true;
    }
    // Catches "up to", "out to", "in to" and "on to" before the general particle step, which could
    // otherwise give the first word full stress.
    if (c.spelled(w, {kBeforeTo[0], kBeforeTo[1], kBeforeTo[2], kBeforeTo[3]}) && c.spelled(n1, {kTo})) {
        c.set(w, -1);
        return true;
    }
    if (c.stressBelow(p1, 0) && c.spelled(w, {kWeakPair[0], kWeakPair[1]}) && c.stressBelow(n1, 0)) {
        c.set(w, -1);
        return true;
    }
    if (c.initial(w) && c.spelled(w, {kOpeningOf})) {
        c.set(w, -1);
        return true;
    }
    if (c.spelled(p1, {kAsBefore[0], kAsBefore[1]}) && c.sub(w, {"as"}) && c.stressBelow(n1, 0)) {
        c.set(w, -1);
        return true;
    }
    // The last word of the walked range counts as an end even when it does not close the phrase.
    const bool rangeEnd = c.final(w) || (c.has(w) && w == c.rangeLast);
    if (c.sub(w, {"as"}) && (c.sub(n1, {"of"}) || c.spelled(n1, {kIf}) || rangeEnd)) {
        c.set(w, -1);
        return true;
    }
    // Every remaining "as" stops here unchanged, so the steps below deal with the other
    // prepositions.
    if (c.sub(w, {"as"})) return true;
    if (c.sub(n1, {"be", "hav", "does"}) && c.ends(n1, kNegEnding)) return true;
    // Collects the signs that no object follows: an end, another preposition, a conjunction, an
    // adverb not in ly, a verb not in ing, or an auxiliary. In "in the house" none applies, so
    // "in" stays at -2.
    const bool followed = rangeEnd || (c.cat(n1, {"prep"}) && !c.sub(n1, {"lik", "foreign"})) || c.cat(n1, {"conj"}) ||
        (c.cat(n1, {"adv"}) && !c.sub(n1, {"ly"})) || (c.cat(n1, {"verb"}) && !c.sub(n1, {"ing"})) ||
        (c.cat(n1, {"aux"}) && c.sub(n1, {"be", "hav", "does", "modal"}));
    if (!followed) return true;
    if (c.spelled(n1, {kBeforeDem[0], kBeforeDem[1]}) || c.sub(w, {"inf"})) return true;
    bool particle = false;
    for (const char* form : kParticles) particle = particle || c.spelled(w, {form});
    // A particle such as "up" in "he gave up" gets 1. In a phrase of type wh? the same word falls
    // through to the last branch and gets 0.
    if (particle && !c.phraseType({"wh?"}))
        c.set(w, 1);
    else if (c.spelled(w, {kFrom}) && c.spelled(n1, {kAfterFrom[0], kAfterFrom[1], kAfterFrom[2], kAfterFrom[3]}))
        c.set(n1, 1);
    else if (c.spelled(w, {kUnto}))
        c.set(w, -1);
    else
        c.set(w, 0);
    return true;
}

bool wordctx_english_group_a(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1);
    // The result is ignored on purpose: this pass sets a base level, and the rules after it may
    // still replace it.
    wordctx_prep_stress(c);
    if (wordctx_parallel_pair(c)) return true;
    if (c.sub(p1, {"refl"}) && (c.final(w) || c.cat(n1, {"conj"}))) {
        // The reflexive rule on the previous word, with its own window; its move of the walk is kept.
        WordCtx refl = wordCtxAt(c.s, c.start(p1), c.phraseStart, c.phraseEnd);
        // The new context must have landed on the same word index; otherwise its resume position
        // would not be comparable with the one used here.
        if (refl.i == p1) {
            wordctx_refl_stress(refl);
            if (refl.resume < p1) c.resumeAt(refl.resume);
        }
        // Read after the reflexive rule has run, because that rule may have changed the level. A
        // reflexive below 0 passes stress 1 to the preposition; otherwise a preposition above 0 is
        // brought down to 0.
        if (c.stressBelow(p1, 0))
            c.set(w, 1);
        else if (c.stressAbove(w, 0))
            c.set(w, 0);
        return true;
    }
    if (c.spelled(w, {kWith})) {
        // "With" rises to 0 before a determiner, a pro2 word or a possessive, unless a listed verb
        // stands directly before it.
        if (!c.inList(p1, wl::with_verbs) && (c.cat(n1, {"det", "pro2"}) || c.sub(n1, {"poss"}))) c.set(w, 0);
        return true;
    }
    if (c.begins(w, kAround)) return true;
    if (c.begins(w, kAbout)) {
        // A missing word counts as an end, so running off the phrase satisfies the test just as a
        // conjunction, a preposition or an inf word does.
        auto endOrClause = [&](int k) { return k < 0 || c.cat(k, {"conj", "prep"}) || c.sub(k, {"inf"}); };
        int after = n1;
        // One pronoun is skipped, so after a be word both "is about" and "is about me" at the end
        // of a phrase give "about" stress 1.
        if (c.cat(after, {"pro"})) after = c.after(after);
        if (c.spelled(p1, {kAboutAfter[0], kAboutAfter[1]}))
            c.set(w, 1);
        else if (c.sub(p1, {"be"}) && endOrClause(after))
            c.set(w, 1);
        else if (c.cat(p1, {"verb"}) && c.cat(n1, {"pro"}) && endOrClause(c.after(n1)))
            c.set(w, 1);
        return true;
    }
    // The lexical rules of single prepositions.
    return wordctx_lik_rules(c) || wordctx_prep_word_a(c) || wordctx_prep_word_b(c) || wordctx_prep_pair(c) ||
        wordctx_prep_word_c(c) || wordctx_prep_word_d(c) || wordctx_prep_word_e(c) || wordctx_prep_word_f(c) ||
        wordctx_prep_word_g(c);
}

// Expects "one" to stand at stress 0 already and moves the emphasis to a word before it. Once past
// the first test it always returns true, whether or not a stress was moved.
bool wordctx_one_pronoun(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), p3 = c.p(3);
    if (p1 < 0 || !c.sub(w, {"one"}) || c.stress(w) != 0) return false;
    // "Each one" stresses "each", but "each one of" is left to the checks below.
    if (c.spelled(p1, {kEach}) && !c.spelled(c.nx(1), {kOf})) {
        c.resumeAt(p1);
        c.set(p1, 1);
        return true;
    }
    if (c.sub(p1, {"that"}) && c.final(w)) {
        c.resumeAt(p1);
        c.set(p1, 1);
        return true;
    }
    if (p2 < 0 || !c.final(w)) return true;
    if (c.sub(p1, {"be"})) {
        const bool subjectP3 = c.sub(p3, {"subj", "subj_obj"}) || c.cat(p3, {"dem"});
        // In "he must be one" the uncontracted modal takes the stress: p1 is "be", p2 "must" and
        // p3 "he". This has to be tried before the plain "he is one" pattern, where p2 is the
        // subject.
        if (c.sub(p2, {"modal"}) && !c.contr(p2, {"auxil"}) && subjectP3) {
            c.resumeAt(p3);
            c.set(p2, 1);
            return true;
        }
        if (c.sub(p2, {"subj", "subj_obj"}) || c.cat(p2, {"dem"})) {
            c.resumeAt(p2);
            c.set(p2, 1);
            return true;
        }
    }
    int hav = -1;
    if (c.spelled(p1, {kGot}) && c.cat(p2, {"aux"}) && c.sub(p2, {"hav"}))
        hav = p2;
    else if (c.cat(p1, {"aux"}) && c.sub(p1, {"hav"}))
        hav = p1;
    if (hav >= 0) {
        int k = c.before(hav);
        // In "they don't have one", hav is "have" and k first lands on "don't"; stepping over it
        // reaches the subject "they", and "have" gets 1.
        if (c.contr(k, {"negat"}) && c.sub(k, {"does"})) k = c.before(k);
        if (c.sub(k, {"subj", "subj_obj"})) {
            c.resumeAt(k);
            // The stress goes to p1, not to hav, so "he has got one" stresses "got" and "he has
            // one" stresses "has".
            c.set(p1, 1);
            return true;
        }
    }
    if (c.spelled(p1, {kGot})) {
        int k = p2;
        // One tim word between the pronoun and "got" is skipped, so the pronoun is still found.
        if (c.sub(k, {"tim"})) k = c.before(k);
        if (c.cat(k, {"pro", "pro2"})) {
            c.resumeAt(k);
            c.set(p1, 1);
        }
    }
    return true;
}

// Raises an opening demonstrative or quantifier to 1 when the three words after it are all weak,
// so that the stretch has a stressed word.
bool wordctx_determiner_stress(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1);
    if (!(c.initial(w) || c.cat(p1, {"conj", "prep", "comp", "wh"}))) return false;
    if (!c.cat(w, {"dem", "quant"}) || !c.stressBelow(w, 1)) return false;
    for (int k = 1; k <= 3; ++k)
        if (!c.stressBelow(c.nx(k), 0)) return false;
    if (c.sub(w, {"that"}) && c.initial(w)) {
        // The phrase before this one ends with a comma.
        TokenNode* before = text::tokenBeforeOverMarks(c.phraseStart, kIntonPhr);
        // With no phrase before this one the comma test is passed over, and an opening "that" may
        // be stressed.
        if (before &&
            text::tokenField(kIntonPhr, before, field::inton_phr::type) ==
                valueCode(kIntonPhr, field::inton_phr::type, ","))
            return false;
    }
    c.set(w, 1);
    return true;
}

// First settles a base level for the word, then tries a long series of patterns that depend on its
// neighbours. The two flags set at the top steer the later steps, and the first pattern that
// returns ends the rule.
bool wordctx_there_context(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), p3 = c.p(3), n1 = c.nx(1);
    if (!c.cat(w, {"there"})) return false;
    bool listFlag = false, quietTail = true;
    // The listed word loses its stress at once, and the flag lets later steps move emphasis to
    // "there".
    if (c.inList(p1, wl::before_there)) {
        listFlag = true;
        c.set(p1, 0);
    }
    // Stays true when nothing follows, and turns false as soon as one later word has stress 1 or
    // more.
    for (int k = c.after(w); k >= 0; k = c.after(k))
        if (!c.stressBelow(k, 1)) quietTail = false;
    if (c.begins(w, kThereA5)) {
        // Noun groups after prepositions back to the phrase's start or a conjunction: "in the house there".
        int k = c.before(w);
        bool groups = false;
        // Traced on "in the house there is": k is "house", j passes "the" and reaches "in", and k
        // then runs off the front of the phrase. The group is complete, so ledBack holds.
        while (c.cat(k, {"noun"})) {
            int j = c.before(k);
            while (c.cat(j, {"adj"})) j = c.before(j);
            if (c.cat(j, {"det", "quant"})) j = c.before(j);
            if (!c.cat(j, {"prep"})) break;
            k = c.before(j);
            groups = true;
            if (k < 0 || c.cat(k, {"conj", "wh", "comp"})) break;
        }
        const bool ledBack = groups && (k < 0 || c.cat(k, {"conj", "wh", "comp"}));
        // "There" drops to 0 except when such a group leads back to a boundary and an auxiliary
        // follows, as in "in the house there is".
        if (!(ledBack && c.cat(n1, {"aux"}))) c.set(w, 0);
    }
    // An existential frame: there (may/have) (not) be ... at the phrase's end.
    auto beFrame = [&](int* neg) {
        // For "there may not be" it skips "may", records "not" through neg and returns the index
        // of "be". Without a be auxiliary it returns -1, and at most one word of category not or
        // adv is skipped.
        int k = c.after(w);
        if (c.sub(k, {"modal", "hav"})) k = c.after(k);
        *neg = -1;
        if (c.cat(k, {"not", "adv"})) *neg = k, k = c.after(k);
        return c.cat(k, {"aux"}) && c.sub(k, {"be"}) ? k : -1;
    };
    int neg = -1;
    const int be = beFrame(&neg);
    if (!listFlag && be >= 0 && c.begins(w, kThereA5)) {
        int k = c.after(be);
        // A weak quantifier is stepped over, so "there is some" still counts as ending after the
        // verb, and "is" gets stress 1.
        if (c.cat(k, {"quant"}) && !c.sub(k, {"neg"}) && c.stressBelow(k, 1)) k = c.after(k);
        const int k2 = c.after(k);
        const bool tail = k < 0 || c.cat(k, {"conj"}) || (c.cat(k, {"adv"}) && !c.sub(k, {"ly"}) && c.final(k)) ||
            (c.cat(k, {"prep"}) && c.stressBelow(k2, 0) && c.final(k2));
        if (tail) {
            bindWord(c.s, cpv::next_word_start, cpv::next_word_end, c.n, be);
            c.set(be, 1);
            // With the stress on the be word, a separate "not" is held at -1; an adverb recorded
            // in the same place is left alone.
            if (neg >= 0 && c.cat(neg, {"not"})) c.set(neg, -1);
            return true;
        }
    }
    {
        int k = c.after(w);
        if (c.sub(k, {"modal", "hav"})) k = c.after(k);
        if (c.cat(k, {"not"})) k = c.after(k);
        // A quantifier after the be word that was not handled above, as in "there is some milk",
        // ends the rule without a match.
        if (c.sub(k, {"be"}) && c.cat(c.after(k), {"quant"})) return false;
    }
    // The patterns from here on look at the word before, so at the start of the phrase the level
    // chosen so far stands.
    if (p1 < 0) return true;
    if (c.spelled(p1, {kRightB5})) {
        c.resumeAt(p1);
        c.set(w, 1);
        return true;
    }
    // wordctx_after_literal_word is not in this module yet: it counts as failed here.
    if (c.cat(p1, {"not", "pro2"}) || (c.contr(p1, {"negat"}) && c.sub(p1, {"be"})) || c.spelled(p1, {kOutC3, kUpD2})) {
        // "Out there" and "up there" stress the second word. After a coord word "there" is held
        // back if an auxiliary or verb follows, since it then opens a clause of its own.
        if (!(c.sub(p1, {"coord"}) && c.begins(w, kThereA5)))
            c.set(w, 1);
        else if (!(c.cat(n1, {"aux", "verb"}) || c.sub(w, {"be"})))
            c.set(w, 1);
        if (c.cat(p1, {"not"})) c.set(p1, -1);
        c.resumeAt(p1);
        return true;
    }
    {
        // One object pronoun is skipped, so "get there" and "get him there" both reach "get" and
        // give it stress 1.
        int k = c.sub(p1, {"obj", "subj_obj"}) ? c.before(p1) : p1;
        const std::string forms[] = {std::string(kGetE1) + kEtF2, std::string(kGetE1) + kEtF2 + kSG1,
                                     std::string(kGetE1) + kOtH2, std::string(kGetE1) + kOtH2 + kTenI3};
        if (c.spelled(k, {forms[0].c_str(), forms[1].c_str(), forms[2].c_str(), forms[3].c_str()})) {
            c.resumeAt(k);
            bindWord(c.s, cpv::prev_word_start, cpv::prev_word_end, c.n, k);
            c.set(k, 1);
            return true;
        }
    }
    if (c.spelled(p1, {kInJ2}) || (c.spelled(p1, {kDownK4}) && c.spelled(w, {kThereA5}))) {
        c.resumeAt(p1);
        c.set(p1, 1);
        return true;
    }
    if (quietTail) {
        int noun = -1;
        if (c.sub(p1, {"be"}) && c.cat(p2, {"noun"}))
            noun = p2;
        else if (c.cat(p1, {"noun"}) && c.sub(p1, {"be"}) && c.contr(p1, {"auxil"}))
            noun = p1;
        // A capitalised noun without a determiner before a be word, as in "London is there", keeps
        // the levels already set when no strong word follows.
        if (noun >= 0 && !c.cat(c.before(noun), {"det"}) && c.capitalized(noun)) return true;
    }
    // Every path in this block returns, so the be test after it sees only forms other than "is"
    // and "are".
    if (c.spelled(p1, {kIsL2, kAreM3})) {
        const int q = c.p(1);
        if (c.span(q, w) == kAreThereQ9 && c.sub(c.before(q), {"be"})) {
            c.resumeAt(c.before(q));
            c.set(p1, 1);
            return true;
        }
        // "Those are there" puts the stress on "are"; the next test does the same across one tim
        // word.
        if (c.cat(p2, {"pro2"})) {
            c.resumeAt(p2);
            c.set(p1, 1);
            return true;
        }
        if (c.sub(p2, {"tim"}) && (c.sub(p3, {"be"}) || c.cat(p3, {"pro2"}))) {
            c.resumeAt(p3);
            c.set(p1, 1);
            return true;
        }
        // A stressed word or a does form before the verb already carries the emphasis, so the walk
        // moves on and no level changes.
        if (c.stressAbove(p2, 0) || c.sub(p2, {"does"})) {
            c.resumeAt(p1);
            return true;
        }
        c.set(w, 1);
        return true;
    }
    // Handles the remaining be forms, as in "he was there" with nothing strong after it.
    if (quietTail && c.sub(p1, {"be"})) {
        c.resumeAt(p1);
        c.set(w, 1);
        return true;
    }
    if (c.sub(p2, {"be"}) && (listFlag || c.sub(p1, {"tim"}))) {
        c.resumeAt(p2);
        c.set(w, 1);
        return true;
    }
    if (listFlag && c.sub(p2, {"obj", "subj_obj"})) {
        c.resumeAt(p2);
        c.set(w, 1);
        return true;
    }
    {
        int k = p1;
        // At most two prepositions are skipped. In "put it over there", k goes from "over" to
        // "it", and if "put" is listed, "there" gets 1 and the walk moves back to "put".
        for (int preps = 0; preps < 2 && c.cat(k, {"prep"}); ++preps) k = c.before(k);
        if (c.sub(k, {"obj", "subj_obj"}) && c.inList(c.before(k), wl::placing_verbs)) {
            c.resumeAt(c.before(k));
            c.set(w, 1);
            return true;
        }
    }
    {
        const std::string in = std::string(kInR1) + kInZ1 + kThereU7, it = std::string(kInR1) + kItT1 + kThereU7;
        const std::string pair = c.span(p1, w);
        // The pair "it there" becomes -1 and 1, except when a preposition follows and a strong
        // word comes later in the phrase.
        if (c.has(p1) && (pair == in || pair == it) && !(!quietTail && c.cat(n1, {"prep"}))) {
            c.resumeAt(p1);
            c.set(p1, -1);
            c.set(w, 1);
            return true;
        }
    }
    // Fits a wh question such as "why is she there" or "why is she there now", where the place
    // word is last or followed only by a closing "now".
    if ((c.sub(p1, {"subj", "subj_obj"}) || c.cat(p1, {"dem"})) && c.cat(p2, {"aux"}) && c.sub(p2, {"be"}) &&
        c.contr(p2, {"no"}) && (c.final(w) || (c.spelled(n1, {kNowV3}) && c.final(n1))) && c.phraseType({"wh?"})) {
        c.resumeAt(p2);
        c.set(w, 1);
        return true;
    }
    if (c.spelled(p1, {kYouY3})) {
        c.resumeAt(p1);
        c.set(p1, 0);
        c.set(w, 1);
        return true;
    }
    if (quietTail) {
        int k = c.before(w);
        if (c.stressBelow(k, 1) && !c.sub(k, {"one"})) k = c.before(k);
        // In "the only one there", "one" is counted and k stops at "only"; with "the" before it
        // the stress stays where it is. The count must be above 0, so at least one such word is
        // required.
        int run = 0;
        while (c.sub(k, {"one"}) || c.stressAbove(k, 0)) k = c.before(k), ++run;
        if (run > 0 && c.sub(k, {"only"}) && c.sub(c.before(k), {"def"})) return true;
    }
    // Last resort after a listed word: no pattern claimed the stress, so "there" goes to 0 too.
    if (listFlag) {
        c.resumeAt(p1);
        c.set(w, 0);
    }
    return true;
}

bool wordctx_coordination_context(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    // The first pronoun of "he or she" drops to 0; one before "and" is passed to the tests below.
    if (c.sub(w, {"subj"}) && c.sub(n1, {"coord"}) && !c.begins(n1, kAnd)) {
        c.set(w, 0);
        return true;
    }
    // The distance test keeps this to the front of the range: the first partner must be at most
    // three positions after c.first.
    if (c.sub(w, {"subj", "obj", "subj_obj"}) && c.sub(p1, {"coord"}) && c.has(p2) && p2 - c.first < 4) {
        c.resumeAt(p1);
        // "Both", a connector other than "and", and a second pronoun beginning with "th" all keep
        // the stress as it is.
        if (c.begins(p2, kBoth) || !c.begins(p1, kAnd) || c.begins(w, kThem)) return false;
        if (!c.cat(p2, {"pro2"})) return false;
        c.set(w, 0);
        return true;
    }
    if (!c.sub(w, {"obj", "subj_obj"}) || !c.spelled(p1, {kOf})) return false;
    int opener = -1;
    // For "every one of us", p1 is "of", p2 "one" and p3 "every", so the opener is "every". For
    // "either of us" it is p2.
    if (c.has(c.p(3)) && c.span(c.p(3), p2) == kEveryOneE9)
        opener = c.p(3);
    else if (c.spelled(p2, {kEitherF6}))
        opener = p2;
    if (opener < 0) return false;
    // In "either of you boys" the word after "you" shows that it belongs to a larger noun group,
    // so it keeps its stress.
    if (c.begins(w, kThem) || (c.spelled(w, {kYou}) && c.cat(n1, {"noun", "adj", "undef"}))) return false;
    c.resumeAt(opener);
    c.set(w, 0);
    return true;
}

}  // namespace tts::program::wordclass
