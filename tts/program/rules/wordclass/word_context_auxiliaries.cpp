// Word-context rules for auxiliaries: the does-forms by their frames (to do, do it, so do I, yes I do, do
// you), a final auxiliary of a comparative or subordinate clause (than I did), and a final modal or
// does-form after its subject (as far as I can).
#include "tts/program/rule_authoring.h"
#include "text_rules.h"
#include "word_context.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
enum : int { before_final_modal = 298, unstressing_do = 303, stressing_do = 304 };
}

// wordctx_english_group_d.
constexpr const char* kBeforeInf[] = {"what", "how", "everything", "much"};  // what to do, how to do it
constexpr const char* kDoneE4 = "done";  // have it done, is done with
constexpr const char* kKeepingBefore[] = {"so", "how", "why", "whatever", "if", "indeed"};  // so do I
constexpr const char* kAsOftenQ8 = "as often";
constexpr const char* kClosingR2 = "it";  // do it, do this, do that
constexpr const char* kClosingS2 = "th";
constexpr const char* kClosingT2 = "is";
constexpr const char* kClosingU2 = "at";
constexpr const char* kDoV2 = "do";
constexpr const char* kDoesY2 = "es";
constexpr const char* kDontZ3 = "n't";
constexpr const char* kAlwaysAA6 = "always";
constexpr const char* kGetForms[] = {"get", "gets", "got", "gotten"};  // got to do
constexpr const char* kAndAL3 = "and";
// Statement 10: get done, got done, gets done (with a blank or a hyphen between).
constexpr const char* kGeAF2 = "ge";
constexpr const char* kGoAG2 = "go";
constexpr const char* kTAH1 = "t";
constexpr const char* kGetsAI4 = "gets";
constexpr const char* kBlankAJ1 = " ";
constexpr const char* kHyphenAK1 = "-";
// wordctx_auxiliary_context: the -ever words (however, whatever, whenever, wherever, whoever, whichever)
// two words before a final modal or does-form leave it as it is ("whenever you can").
constexpr const char* kWAA1 = "w";
constexpr const char* kHB1 = "h";
constexpr const char* kEverC4 = "ever";
// wordctx_subject_auxiliary.
constexpr const char* kMoreThan[] = {"much", "more"};  // much more than I did
constexpr const char* kOpeners[] = {"how", "what", "who", "whom", "when", "where", "why"};
constexpr const char* kOughtL5 = "ought";
constexpr const char* kYouR3 = "you";
constexpr const char* kItT2 = "it";

bool closingWord(const WordCtx& c, int k)
{
    const std::string a = std::string(kClosingS2) + kClosingT2, b = std::string(kClosingS2) + kClosingU2;
    return c.final(k) && c.spelled(k, {kClosingR2, a.c_str(), b.c_str()});
}

bool nonNegAux(const WordCtx& c, int k, std::initializer_list<const char*> subcats)
{
    return c.cat(k, {"aux"}) && c.sub(k, subcats) && !c.contr(k, {"negat"});
}

// The type of the phrase after this one ("" when there is none).
bool nextPhraseType(const WordCtx& c, const char* name)
{
    TokenNode* t = phraseAt(c.s, c.phraseEnd);
    return t &&
        text::tokenField(kIntonPhr, t, field::inton_phr::type) == valueCode(kIntonPhr, field::inton_phr::type, name);
}

// A comma phrase opening with a wh word (after at most one conj, prep or so word) before a wh question.
bool whBeforeQuestion(const WordCtx& c)
{
    int k = c.first;
    if (c.cat(k, {"conj", "prep"}) || c.sub(k, {"so"})) k = c.after(k);
    return c.phraseType({","}) && c.cat(k, {"wh"}) && nextPhraseType(c, "wh?");
}

// Word k's letters are: optionally w, then h, one vowel or glide, any number of consonants, then ever.
bool everWord(const WordCtx& c, int k)
{
    if (!c.has(k)) return false;
    const Letters l = lettersBetween(c.s, c.start(k), c.end(k));
    const std::string t = c.text(k);
    std::size_t at = 0;
    if (t.compare(at, 1, kWAA1) == 0 && t.compare(1, 1, kHB1) == 0) ++at;
    if (t.compare(at, 1, kHB1) != 0) return false;
    ++at;
    auto type = [&](std::size_t j) { return j < l.tokens.size() ? text::letterType(l.tokens[j]) : -1; };
    if (type(at) != text::kLetterVowel && type(at) != text::kLetterGlide) return false;
    ++at;
    while (type(at) == text::kLetterConsonant && t.compare(at, std::string::npos, kEverC4) != 0) ++at;
    return l.tokens.size() == t.size() && t.compare(at, std::string::npos, kEverC4) == 0;
}

}  // namespace

namespace tts::program::wordclass {

bool wordctx_subject_auxiliary(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1);
    int x = -1;
    for (int k = c.before(p1); k >= 0; k = c.before(k))
        if (c.sub(k, {"than", "as", "subord"}) || c.cat(k, {"wh"}) ||
            (c.cat(k, {"prep"}) && c.sub(k, {"lik", "non"}))) {
            x = k;
            break;
        }
    const int y = c.before(x), z = c.after(x);
    if (x < 0 || y < 0 || !c.cat(w, {"aux"}) || c.contr(w, {"negat"}) || !c.final(w)) return false;
    bool opener = false;
    if (c.sub(x, {"than"})) {
        TypedValue a = pointerArg(c.start(y)), b = pointerArg(c.end(y));
        opener = (c.has(y) && wordclass_stress_test(c.s, &a, &b) == kRuleSuccess) ||
            c.spelled(c.before(y), {kMoreThan[0], kMoreThan[1]});
    }
    opener = opener || (c.sub(x, {"as"}) && c.cat(y, {"adj", "quant", "undef"}) && c.sub(c.before(y), {"as"}));
    for (const char* form : kOpeners) opener = opener || c.spelled(x, {form});
    opener = opener || c.cat(x, {"prep"}) || (c.cat(x, {"conj"}) && c.sub(w, {"be", "does"}));
    if (!opener) return false;
    // A verb after the opener with only unstressed words after it: "than he expected it to be".
    for (int v = c.before(w); v > z; v = c.before(v)) {
        bool quiet = true;
        for (int k = c.after(v); k >= 0 && k <= w; k = c.after(k)) quiet = quiet && c.stressBelow(k, 0);
        if (c.cat(v, {"verb"}) && quiet) {
            c.resumeAt(v);
            return true;
        }
    }
    // The unstressed words after the opener up to a subject or a modal, then the verbs that end at W.
    auto tailFrom = [&](int k, std::initializer_list<const char*> first) {
        if (c.sub(k, first)) k = c.after(k);
        if (c.sub(k, {"be", "hav"}) && k != w) k = c.after(k);
        return k == w || c.before(k) == w;
    };
    for (int s = c.after(z); s >= 0 && s < w; s = c.after(s)) {
        bool quiet = true;
        for (int k = z; k < s; k = c.after(k)) quiet = quiet && !c.stressAbove(k, 0);
        if (!quiet) break;
        if (c.sub(s, {"subj"}) && c.spelled(c.after(s), {kOughtL5}) && tailFrom(c.after(c.after(s)), {"hav"})) {
            c.resumeAt(s);
            c.set(s, 1);
            return true;
        }
        if (c.sub(s, {"modal"}) && !c.contr(s, {"negat"}) && tailFrom(c.after(s), {"hav", "inf"})) {
            c.resumeAt(s);
            c.set(s, 1);
            return true;
        }
    }
    if (c.cat(x, {"wh"})) return false;
    if (!(c.sub(z, {"subj"}) || c.spelled(z, {kYouR3})) || c.begins(z, kItT2)) return false;
    const int a = c.after(z), b = c.after(a);
    const bool direct = a == w || (b == w && c.stressBelow(a, 0)) ||
        (c.sub(w, {"does"}) && c.after(b) == w && c.stressBelow(a, 0) && c.stressBelow(b, 0) && !c.cat(b, {"pro"}));
    if (!direct) return false;
    c.resumeAt(z);
    if (c.stressAbove(x, 0)) c.set(x, 0);
    c.set(z, 1);
    return true;
}

bool wordctx_auxiliary_context(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1), n2 = c.nx(2);
    if (p1 < 0) return false;
    const bool modalHave = c.sub(w, {"modal"}) && !c.contr(w, {"auxil"}) && nonNegAux(c, n1, {"hav"}) &&
        (c.final(n1) || (nonNegAux(c, n2, {"be", "does"}) && c.final(n2)));
    const bool finalAux =
        c.cat(w, {"aux"}) && c.sub(w, {"modal", "does"}) && (c.final(w) || (nonNegAux(c, n1, {"be"}) && c.final(n1)));
    if (!modalHave && !finalAux) return false;
    if (c.inList(p2, wl::before_final_modal)) {
        c.resumeAt(p2);
        return true;
    }
    if (everWord(c, p2)) {
        c.resumeAt(p2);
        return true;
    }
    if (c.cat(p1, {"pro2"}) || (c.cat(p1, {"dem"}) && !c.sub(p1, {"that"}))) {
        c.resumeAt(p1);
        c.set(p1, 1);
        return true;
    }
    const int subj = c.cat(p1, {"adv"}) ? c.before(p1) : p1;
    if (c.sub(subj, {"subj", "subj_obj", "one"})) {
        c.resumeAt(subj);
        c.set(w, 1);
        return true;
    }
    if (c.sub(p1, {"coord"})) {
        c.resumeAt(p1);
        c.set(w, 1);
        return true;
    }
    return false;
}

bool wordctx_english_group_d(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    if (!c.sub(w, {"does"}) || c.contr(w, {"negat"}) || c.sub(n1, {"so", "too"})) return false;
    if (wordctx_subject_auxiliary(c)) return true;
    int inf = -1;
    if (c.sub(p1, {"inf"}))
        inf = p1;
    else if (nonNegAux(c, p1, {"be"}) && c.sub(p2, {"inf"}))
        inf = p2;
    if (inf >= 0 && c.has(c.before(inf))) {
        c.resumeAt(inf);
        const int before = c.before(inf);
        if (c.spelled(before, {kBeforeInf[0], kBeforeInf[1], kBeforeInf[2], kBeforeInf[3]})) return true;
        c.set(w, c.stressAbove(n1, 0) ? 0 : 1);
        return true;
    }
    const bool closing = closingWord(c, n1) || (c.cat(n1, {"pro2"}) && c.final(n1));
    if (!c.begins(w, kDoneE4)) {
        bool keeping = false;
        for (const char* form : kKeepingBefore) keeping = keeping || c.spelled(p1, {form});
        if (keeping && !closing) {
            c.resumeAt(p1);
            return true;
        }
        if (!keeping && c.has(p2) && c.span(p2, p1) == kAsOftenQ8 && !closing) return true;
    }
    const std::string does = std::string(kDoV2) + kDoesY2, dont = std::string(kDoV2) + kDontZ3;
    if (!c.begins(w, does.c_str()) && !c.begins(w, dont.c_str()) && c.cat(p1, {"adj", "adv", "quant"}) &&
        c.sub(p2, {"so"}) && n1 >= 0 && !closing) {
        c.resumeAt(p2);
        return true;
    }
    if (c.initial(w) && c.spelled(w, {kDoV2}) && (c.cat(n1, {"wh", "dem"}) || c.begins(n1, kClosingR2))) {
        c.set(w, 1);
        return true;
    }
    if (!c.begins(w, kDoneE4) && c.spelled(p1, {kAlwaysAA6}) && closingWord(c, n1)) {
        c.resumeAt(p1);
        return true;
    }
    if (c.inList(n1, wl::unstressing_do)) {
        c.set(w, 0);
        return true;
    }
    if (c.cat(n1, {"not"})) return true;
    // Statement 10: got to do it, is done with, with a following preposition lowered.
    {
        const int prep = c.cat(n1, {"prep"}) ? n1 : -1;
        bool frame = false;
        if (c.sub(p1, {"obj", "subj_obj"}) || c.cat(p1, {"dem", "pro2"})) {
            if (nonNegAux(c, p2, {"hav"}) && c.begins(w, kDoneE4)) {
                c.resumeAt(p2);
                frame = true;
            } else if (c.spelled(p2, {kGetForms[0], kGetForms[1], kGetForms[2], kGetForms[3]}) &&
                       c.begins(w, kDoneE4)) {
                c.resumeAt(p2);
                frame = true;
            }
        }
        if (!frame) {
            const std::string get = std::string(kGeAF2) + kTAH1, got = std::string(kGoAG2) + kTAH1;
            const std::string gap = c.gap(c.end(p1), c.start(w));
            if (c.spelled(p1, {get.c_str(), got.c_str(), kGetsAI4}) && (gap == kBlankAJ1 || gap == kHyphenAK1) &&
                c.begins(w, kDoneE4)) {
                c.resumeAt(p1);
                frame = true;
            }
        }
        if (!frame && c.cat(p1, {"aux"}) && c.sub(p1, {"be"})) {
            c.resumeAt(p1);
            frame = true;
        }
        if (!frame && c.spelled(p1, {kGetForms[0], kGetForms[1], kGetForms[2], kGetForms[3]})) {
            c.resumeAt(p1);
            frame = true;
        }
        if (frame) {
            c.set(w, 1);
            if (prep >= 0 && c.stress(prep) >= 0) c.set(prep, 0);
            if (c.cat(p1, {"pro2"})) c.set(p1, 0);
            return true;
        }
    }
    const bool whPhrase = c.phraseType({"wh?"}) || whBeforeQuestion(c);
    if ((c.final(w) || c.cat(n1, {"conj"})) && !whPhrase) {
        const int tested = nonNegAux(c, p1, {"be", "hav"}) ? c.before(p1) : p1;
        bool subjectAfterWh = false;
        for (int k = c.before(w); k >= 0 && !subjectAfterWh; k = c.before(k))
            if ((c.cat(k, {"noun", "undef"}) ||
                 (c.cat(k, {"pro"}) && (c.sub(k, {"subj", "subj_obj"}) || c.contr(k, {"auxil"})))) &&
                c.cat(c.before(k), {"wh"}))
                subjectAfterWh = true;
        if (c.sub(p1, {"than"}) || subjectAfterWh || c.inList(tested, wl::stressing_do))
            c.set(w, 1);
        else if (!wordctx_auxiliary_context(c))
            c.set(w, 0);
        return true;
    }
    if (whPhrase) {
        int wh = -1;
        for (int k = c.first; k >= 0 && k < w && wh < 0; k = c.after(k))
            if (c.cat(k, {"wh"})) wh = k;
        bool between = false;
        for (int k = c.after(wh); wh >= 0 && k >= 0 && k < w; k = c.after(k))
            between = between || c.cat(k, {"aux", "verb"});
        const bool finalSubject = (c.sub(n1, {"subj", "subj_obj"}) || c.cat(n1, {"dem"})) && c.final(n1);
        if (wh >= 0 && !c.sub(wh, {"does"}) && !between && !finalSubject) return true;
    }
    const bool opening =
        c.initial(w) || (c.sub(p1, {"coord"}) && c.initial(p1)) || (c.initial(p1) && c.spelled(p1, {kAndAL3}));
    if (opening && c.sub(n1, {"subj", "subj_obj"}) && !(c.final(n1) && c.spelled(n1, {kClosingR2}))) return true;
    c.set(w, 1);
    if (c.cat(p1, {"noun"}) && !(c.final(w) || c.cat(n1, {"conj", "verb"}))) {
        const int resume = c.resume;
        if (!wordctx_verb_context(c)) c.resume = resume;
    }
    return true;
}

}  // namespace tts::program::wordclass
