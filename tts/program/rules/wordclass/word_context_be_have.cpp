// Word-context rules for be and have auxiliaries at a phrase's end (what time it is, I have, than it is),
// wh words before them, pronouns after not, phrase-final objects (what about it, for them, all but you), a
// phrase-opening auxiliary before its subject, and "or so" at the end.
#include "tts/program/rule_authoring.h"
#include "input_rules.h"
#include "word_context_late.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
enum : int { after_final_object = 305 };
}

// wordctx_be_have_stress.
constexpr const char* kWhatA4 = "what";  // what time it is
constexpr const char* kNeverA5 = "never";  // I never had them
// wordctx_phrase_final_be.
constexpr const char* kIsA2 = "is";  // is it, isnt it: no change
constexpr const char* kNtB2 = "nt";
constexpr const char* kThanC4 = "than";  // bigger than it is, as it is
constexpr const char* kAsE2 = "as";
constexpr const char* kItD3 = " it";
// wordctx_wh_auxiliary.
constexpr const char* kWhichA5 = "which";  // which one is, which way is, how often is
constexpr const char* kOneB3 = " one";
constexpr const char* kWayC3 = " way";
constexpr const char* kHowOftenD9 = "how often";
constexpr const char* kWhoAreYouE11 = "who are you";
constexpr const char* kThinkF6 = "think";  // who do you think it is: think takes the stress
constexpr const char* kDoG3 = "do";
// wordctx_final_be_checks.
constexpr const char* kIsntA5 = "isn't";  // no it isn't
constexpr const char* kHowB3 = "how";  // how long ago it was
constexpr const char* kSureC4 = "sure";  // I sure am
// wordctx_final_object.
constexpr const char* kWhatA4Obj = "what";  // what about it, how about that
constexpr const char* kHowB3Obj = "how";
constexpr const char* kAboutD5 = "about";
constexpr const char* kItE2 = "it";
constexpr const char* kForF3 = "for";  // for them, for someone
constexpr const char* kOneG3 = "one";
constexpr const char* kThiH3 = "thi";  // do this for them, do things for them
constexpr const char* kSI1 = "s";
constexpr const char* kNgsJ3 = "ngs";
constexpr const char* kSomethingK9 = "something";
constexpr const char* kButL3 = "but";  // all but you, all but me
constexpr const char* kYouM3 = "you";
// wordctx_final_literal_pair.
constexpr const char* kOrSoA5 = "or so";  // a week or so

bool auxWith(const WordCtx& c, int k, std::initializer_list<const char*> subcats)
{
    return c.cat(k, {"aux"}) && c.sub(k, subcats) && !c.contr(k, {"negat"});
}

bool finalOrConj(const WordCtx& c, int k) { return c.final(k) || c.cat(c.after(k), {"conj"}); }

bool subjectWord(const WordCtx& c, int k) { return c.sub(k, {"subj", "subj_obj"}) || c.cat(k, {"dem"}); }

bool objectWord(const WordCtx& c, int k) { return c.sub(k, {"obj", "subj_obj"}) || c.cat(k, {"dem"}); }

// A phrase-final be auxiliary that is not a negative contraction.
bool finalBe(const WordCtx& c, int k) { return auxWith(c, k, {"be"}) && c.final(k); }

// The word before k, over one have auxiliary that may stand first.
int beforeOverHave(const WordCtx& c, int k)
{
    const int b = c.before(k);
    return auxWith(c, b, {"hav"}) ? c.before(b) : b;
}

}  // namespace

namespace tts::program::wordclass {

bool wordctx_be_have_stress(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), p3 = c.p(3), n1 = c.nx(1);
    // 1. what time it is: the wh word takes the stress from the be.
    {
        int j = p1;
        if (c.sub(j, {"modal", "hav"}) && c.contr(j, {"no"})) j = c.before(j);
        const bool subject = c.sub(j, {"subj", "subj_obj"}) || (j == p1 && c.cat(j, {"pro"}) && c.sub(j, {"modal"}));
        const int stressed = c.before(j);
        if (subject && c.stressAbove(stressed, 0) && auxWith(c, w, {"be"}) &&
            (c.final(w) || c.cat(n1, {"prep", "conj", "wh"}))) {
            for (int q = c.before(stressed); q >= 0; q = c.before(q)) {
                if (!c.cat(q, {"wh"}) || !(c.initial(q) || c.cat(c.before(q), {"conj"}) || c.sub(c.before(q), {"tim"})))
                    continue;
                if (!c.spelled(q, {kWhatA4})) break;
                c.resumeAt(q);
                c.set(q, 1);
                c.set(w, 0);
                return true;
            }
        }
    }
    // 2. A pronoun object or be after an unstressed have: I'd have been, could have it.
    if (auxWith(c, p1, {"hav"}) && c.stressBelow(p2, 0) &&
        (c.sub(w, {"obj", "subj_obj", "be"}) || (c.cat(w, {"dem"}) && !c.sub(w, {"that"}))) && c.stressBelow(w, 0) &&
        finalOrConj(c, w)) {
        c.resumeAt(p2);
        if (wordctx_wh_auxiliary(c)) return true;
        if (c.sub(p2, {"modal"}) && !c.contr(p2, {"auxil"}) && c.sub(w, {"be"})) {
            if (c.initial(p2) || c.stressBelow(p3, 0))
                c.set(p2, 1);
            else
                c.set(w, 1);
            return true;
        }
        if ((c.cat(p2, {"wh"}) || c.sub(p2, {"that"})) && c.sub(w, {"be"})) {
            c.set(w, 1);
            return true;
        }
        if (c.phraseType({","}) && c.sub(w, {"be"})) return true;
        if (wordctx_phrase_final_be(c)) return true;
        c.set(p1, 1);
        return true;
    }
    // 3. A have before a final pronoun object: you have it, I never had them.
    if ((c.stressBelow(p1, 1) || c.spelled(p1, {kNeverA5})) && auxWith(c, w, {"hav"})) {
        int k = n1;
        if (c.cat(k, {"prep"}) && c.stressBelow(k, 0) && c.cat(c.after(k), {"pro", "dem"})) k = c.after(k);
        if (c.cat(k, {"pro", "dem"}) && c.final(k)) {
            c.resumeAt(p1);
            c.set(w, 1);
            return true;
        }
    }
    // 4. After a negative auxiliary: no I haven't, I won't have.
    if (c.cat(p1, {"aux"}) && c.contr(p1, {"negat"}) && c.sub(w, {"hav"}) && c.final(w)) {
        c.resumeAt(p1);
        c.set(w, 1);
        return true;
    }
    return false;
}

bool wordctx_phrase_final_be(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1);
    int f = -1, j = -1;
    {
        const int jj = beforeOverHave(c, w);
        const int ff = c.before(jj);
        const bool subject =
            c.sub(jj, {"subj", "subj_obj"}) || c.cat(jj, {"dem"}) || (c.cat(jj, {"pro"}) && c.sub(jj, {"be"}));
        const bool opener = (c.sub(ff, {"hav"}) && c.contr(ff, {"no"})) ||
            (c.contr(ff, {"negat"}) && c.sub(ff, {"hav", "modal"})) || c.sub(ff, {"than", "as"});
        if (subject && c.stressBelow(jj, 0) && opener && finalBe(c, w)) {
            f = ff;
            j = jj;
        } else if (c.cat(p1, {"aux"}) && c.sub(p1, {"be", "modal"}) && c.contr(p1, {"no"}) && subjectWord(c, w) &&
                   c.stressBelow(w, 0) && c.final(w)) {
            f = p1;
            j = w;
        }
    }
    if (f < 0) return false;
    c.resumeAt(f);
    const std::string isnt = std::string(kIsA2) + kNtB2;
    const std::string thanIt = std::string(kThanC4) + kItD3, asIt = std::string(kAsE2) + kItD3;
    if (c.spelled(f, {kIsA2, isnt.c_str()})) {
        // no change
    } else if (c.span(f, j) == thanIt || c.span(f, j) == asIt ||
               (c.sub(f, {"as"}) && c.sub(c.after(f), {"subj", "subj_obj"}))) {
        c.set(w, 1);
    } else if (c.sub(f, {"than"}) || c.sub(j, {"that"}) || c.cat(j, {"dem"})) {
        c.set(j, 1);
    } else if (c.cat(f, {"aux"}) && c.sub(f, {"be"}) && c.cat(c.after(f), {"pro", "dem"}) &&
               !c.phraseType({"?", "??", "wh?"})) {
        // A comma phrase opened by a wh word before a wh question keeps the subject as it is.
        int k = c.first;
        if (c.cat(k, {"conj", "prep"}) || c.sub(k, {"so"})) k = c.after(k);
        TokenNode* next = phraseAt(c.s, c.phraseEnd);
        const bool whQuestionNext = next &&
            text::tokenField(kIntonPhr, next, field::inton_phr::type) ==
                valueCode(kIntonPhr, field::inton_phr::type, "wh?");
        if (!(c.phraseType({","}) && c.cat(k, {"wh"}) && whQuestionNext)) c.set(j, 1);
    } else if (wordctx_wh_auxiliary(c)) {
        return true;
    } else if (!c.stressAbove(c.before(f), 0)) {
        c.set(f, 1);
    }
    // A wh word of the group gets its own pass.
    if (c.cat(f, {"wh"}) && c.stressBelow(f, 0) && f + 1 <= c.i) c.resume = f + 1;
    return true;
}

bool wordctx_wh_auxiliary(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2);
    // Back from word k over the optional adverb and the unstressed or modal words to a wh word: the wh word,
    // or -1; *reached is the earliest word passed over.
    auto backToWh = [&](int k, int* reached) {
        *reached = k;
        int b = c.before(k);
        if (c.cat(b, {"adv"})) {
            *reached = b;
            b = c.before(b);
        }
        for (; b >= 0; b = c.before(b)) {
            if (c.cat(b, {"wh"})) return b;
            const bool passes =
                (c.stressBelow(b, 0) || c.sub(b, {"modal"})) && !(c.contr(b, {"negat"}) && c.sub(b, {"hav", "modal"}));
            if (!passes) return -1;
            *reached = b;
        }
        return -1;
    };
    int x = -1, y = -1, z = -1, reached = -1;
    bool second = false;
    if (c.stressBelow(w, 0) && finalOrConj(c, w)) {
        int k = p1;
        if (c.cat(k, {"adv"})) k = c.before(k);
        if (c.cat(k, {"aux"}) && !c.contr(k, {"auxil"})) {
            const int zz = backToWh(k, &reached);
            if (zz >= 0) {
                x = k;
                z = zz;
            }
        }
    }
    if (z < 0 && finalOrConj(c, w)) {
        // X is W, or the aux before W and its adverbs.
        int k = w;
        if (!c.cat(k, {"aux"}) && c.stressBelow(w, 0)) {
            k = c.before(w);
            while (c.cat(k, {"adv"})) k = c.before(k);
        }
        if (c.has(k) && c.cat(k, {"aux"}) && !c.contr(k, {"auxil"})) {
            int r = k;
            int b = c.before(k);
            if (c.cat(b, {"adv"})) {
                r = b;
                b = c.before(b);
            }
            // The group's words back to Y, with the wh word Z before Y.
            for (; b >= 0; b = c.before(b)) {
                const int zz = c.before(b);
                const std::string pair = c.span(zz, b);
                if (c.cat(zz, {"wh"}) &&
                    (pair == std::string(kWhichA5) + kOneB3 || pair == std::string(kWhichA5) + kWayC3 ||
                     pair == kHowOftenD9)) {
                    x = k;
                    y = b;
                    z = zz;
                    reached = r;
                    second = true;
                    break;
                }
                const bool passes = (c.stressBelow(b, 0) || c.sub(b, {"modal"})) &&
                    !(c.contr(b, {"negat"}) && c.sub(b, {"hav", "modal"}));
                if (!passes) break;
                r = b;
            }
        }
    }
    if (z >= 0) {
        c.resumeAt(reached);
        const int a = c.before(c.before(w));
        if (a >= 0 && c.span(a, w) == kWhoAreYouE11 && c.phraseType({"wh?"})) {
            c.set(w, 1);
        } else {
            int b = c.before(x);
            if (c.sub(b, {"hav"})) b = c.before(b);
            auto subjectOrThere = [&](int k) { return c.sub(k, {"subj", "subj_obj"}) || c.cat(k, {"there"}); };
            int mark = -1;
            if (c.spelled(b, {kThinkF6}) && subjectOrThere(c.before(b)) && c.spelled(c.before(c.before(b)), {kDoG3}))
                mark = b;
            else if (subjectOrThere(b) && c.spelled(c.before(b), {kThinkF6}) &&
                     c.spelled(c.before(c.before(b)), {kDoG3}))
                mark = c.before(b);
            c.set(mark >= 0 ? mark : x, 1);
        }
        if (second && c.sub(y, {"one"})) c.set(y, 1);
        return true;
    }
    if (c.sub(p1, {"inf"}) && (c.sub(p2, {"quantif"}) || c.cat(p2, {"noun"})) && c.sub(w, {"be", "hav"}) &&
        finalOrConj(c, w)) {
        c.resumeAt(p1);
        c.set(w, 1);
        return true;
    }
    if (c.sub(p1, {"subj", "subj_obj"}) && (c.cat(p2, {"quant"}) || c.sub(p2, {"quantif"})) &&
        c.sub(w, {"be", "hav"}) && finalOrConj(c, w)) {
        c.resumeAt(p1);
        c.set(w, 1);
        return true;
    }
    return false;
}

bool wordctx_final_be_checks(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1);
    if (c.spelled(w, {kIsntA5}) && c.final(w) && !(c.cat(p1, {"aux"}) && c.sub(p1, {"be"}))) {
        c.set(w, 1);
        return true;
    }
    if (finalBe(c, w)) {
        const int j = beforeOverHave(c, w);
        if (subjectWord(c, j)) {
            const int b = c.before(j);
            if (c.sub(b, {"modal"}) && c.contr(b, {"no"})) {  // must it be
                c.resumeAt(b);
                c.set(w, 1);
                return true;
            }
            for (int skip = 0, k = b; skip <= 2 && k >= 0; ++skip, k = c.before(k)) {  // how long ago it was
                if (c.stress(k) >= 0 && c.spelled(c.before(k), {kHowB3})) {
                    c.resumeAt(c.before(k));
                    return true;
                }
            }
            if (c.cat(b, {"adj"})) {  // how nice you are
                c.resumeAt(b);
                return true;
            }
        }
        int s = p1;
        if (c.cat(s, {"adv"}) || c.spelled(s, {kSureC4})) s = c.before(s);
        if (c.sub(s, {"subj", "subj_obj"})) {  // I really am
            c.resumeAt(s);
            c.set(w, 1);
            return true;
        }
    }
    if (c.cat(w, {"aux"}) && c.sub(w, {"be"}) && c.stress(w) == -2 && c.final(w)) c.set(w, -1);
    return false;
}

bool wordctx_pronoun_after_not(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1);
    if (!c.cat(p1, {"not"}) || !c.cat(w, {"pro", "dem"}) || !c.final(w)) return false;
    c.resumeAt(p1);
    c.set(w, 1);
    return true;
}

bool wordctx_final_object(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), p3 = c.p(3), p4 = c.p(4), n1 = c.nx(1), n2 = c.nx(2);
    // 1. what about it, how about that, what about them.
    if (c.spelled(p2, {kWhatA4Obj, kHowB3Obj}) && c.spelled(p1, {kAboutD5}) && objectWord(c, w) && c.final(w)) {
        c.resumeAt(p1);
        if (c.spelled(w, {kItE2}) || (c.sub(w, {"that"}) && c.begins(p2, kHowB3Obj) && !c.phraseType({"wh?"})))
            c.set(p1, 1);
        else
            c.set(w, 1);
        return true;
    }
    // 2. for them, for someone; do it for them.
    if ((c.sub(w, {"obj"}) || c.cat(w, {"dem"}) || c.ends(w, kOneG3)) && c.spelled(p1, {kForF3}) &&
        c.stressBelow(p1, 1) && c.final(w) && !c.spelled(w, {kItE2})) {
        c.resumeAt(p1);
        c.set(w, 1);
        const std::string thisWord = std::string(kThiH3) + kSI1, things = std::string(kThiH3) + kNgsJ3;
        if (c.sub(p3, {"does"}) && c.spelled(p2, {kItE2, thisWord.c_str(), things.c_str(), kSomethingK9})) {
            c.resumeAt(p3);
            c.set(p3, 1);
        }
        return true;
    }
    // 3. A subject at the end of a statement, or before that or a wh word.
    if (c.sub(w, {"subj"})) {
        int k = n1;
        if (c.cat(k, {"there"})) k = c.after(k);
        const bool ends = (k == n1 ? c.final(w) : c.final(n1)) || c.sub(k, {"that"}) || c.cat(k, {"wh"});
        if (ends) {
            if (!c.phraseType({".", ","})) return false;
            c.set(w, 1);
            return true;
        }
    }
    // 4. all but you, all but me alone.
    if (c.sub(p1, {"coord"}) && c.begins(p1, kButL3)) {
        const bool match = ((c.cat(w, {"dem"}) || c.spelled(w, {kYouM3})) && c.final(w)) ||
            (c.sub(w, {"obj"}) && !c.cat(n1, {"noun", "adj"})) ||
            (c.sub(w, {"obj"}) && n1 >= 0 && n2 >= 0 && c.inList(n1, wl::after_final_object));
        if (match) {
            c.set(w, 1);
            return true;
        }
    }
    // 5. An object after an unstressed preposition.
    if (c.cat(p1, {"prep"}) && c.stressBelow(p1, 1) && objectWord(c, w) && c.final(w) && p2 >= 0 &&
        !c.cat(p2, {"prep", "aux"})) {
        auto opener = [&](int k) {
            return c.cat(k, {"conj"}) || c.sub(k, {"than"}) || (c.stressBelow(k, 1) && !c.cat(k, {"pro"}));
        };
        if ((c.cat(p2, {"pro"}) && opener(p3)) || opener(p2)) {
            if (c.cat(p2, {"pro", "dem", "pro2"})) {
                // no change
            } else if ((c.sub(p2, {"coord"}) && c.cat(p3, {"prep"})) ||
                       (c.sub(p2, {"coord"}) && c.cat(p3, {"pro"}) && c.cat(p4, {"prep"}) && c.text(w) == c.text(p3))) {
                c.set(p1, 1);
            } else if (c.sub(p1, {"of"}) && c.sub(p2, {"some"})) {
                c.set(p2, 1);
            } else if (c.begins(w, kItE2)) {
                c.set(p1, 1);
            } else {
                c.set(w, 1);
            }
            return true;
        }
    }
    // 6. A have before a final object: I'd have it, they've had one.
    if (c.sub(w, {"hav"}) && (c.stressBelow(p1, 0) || (c.cat(p1, {"verb"}) && c.contr(p1, {"auxil"}))) &&
        objectWord(c, n1) && c.final(n1)) {
        c.set(w, 1);
        return true;
    }
    return false;
}

bool wordctx_initial_auxiliary(WordCtx& c)
{
    const int w = c.i, n1 = c.nx(1);
    if (!c.initial(w) || !c.cat(w, {"aux"}) || c.contr(w, {"auxil"})) return false;
    if (!(c.sub(n1, {"subj", "subj_obj"}) || c.cat(n1, {"there"})) || !c.final(n1)) return false;
    c.set(w, 1);
    return true;
}

bool wordctx_final_literal_pair(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1);
    if (p1 < 0 || c.span(p1, w) != kOrSoA5 || !c.final(w)) return false;
    c.resumeAt(p1);
    c.set(p1, 0);
    c.set(w, 1);
    return true;
}

}  // namespace tts::program::wordclass
