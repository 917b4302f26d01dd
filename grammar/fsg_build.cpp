// Turning a root rule into one grammar: recursion check, rule substitution, repetition expansion and clean-up.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <unordered_map>

#include "error_trap.h"
#include "fsg_passes.h"
#include "rule_set.h"

namespace grammar {

// Turns a root rule into one grammar by replacing references to other rules with copies of their
// states. CheckRecursion runs first and admits only loops through tail references, which
// SubstituteRules relies on when it links back to a grammar still in progress. Pass 1 inlines
// plain references and leaves repeated ones; in pass 2 ExpandOps turns repetitions into loops of
// states, and the references this exposes are inlined as well. Both steps may add null arcs, which
// are eliminated at the end unless useNullArcs is set.
void BuildFsg(Fsg* g, GrammarRoot* root, int useNullArcs, int emitAnnotations)
{
    g->resolver = root;
    g->noDuplicateWords = useNullArcs;
    CheckRecursion(root, g, g);
    if (verbosityLevel() >= 1) std::printf("\n--- PASS 1 ---\n\n");
    SubstituteRules(root, g, 1);
    if (verbosityLevel() >= 1) std::printf("\n--- PASS 2 ---\n\n");
    SubstituteRules(root, g, 2);
    if (!useNullArcs) {
        EliminateNullArcs(g);
        EliminateDuplicateArcs(g);
        Optimize(g);
    }
    int deleted = 0;
    if (emitAnnotations > 0) {
        deleted = DeleteAmbiguousArcs(g);
        if (emitAnnotations > 1) {
            // Runs until PropagateAnnotations reports 0, cleaning up between rounds; the second
            // deletion then covers ambiguities that show only after the annotations have moved.
            while (PropagateAnnotations(g)) {
                EliminateDuplicateArcs(g);
                Optimize(g);
            }
            deleted += DeleteAmbiguousArcs(g);
        }
    }
    if (deleted > 0) CompilerWarning("Deleted %d ambiguous arcs (differed only in annotations)\n", deleted);
}

namespace {

void checkRuleDepth(const SubFsg* g, int depth)
{
    if (depth > kMaxRuleDepth) CompilerFatalError("rules nested more than %d deep at %s", kMaxRuleDepth, g->name.get());
}

}  // namespace

int CheckRecursion(GrammarRoot* root, SubFsg* g, SubFsg* tailParent, int depth)
{
    if (g->recursionCheck) {
        // Follows the unbroken run of tail references back from the caller. Finding g there makes
        // the loop legal, and g's depth is returned: if A at depth 1 ends in B and B ends in A,
        // the inner call returns 1, so neither A nor B is marked clean, while the root at depth 0
        // is.
        for (SubFsg* p = tailParent; p; p = p->recursionParent)
            if (p == g) return g->recursionCheck - 1;
        CompilerFatalError("illegal recursive use of %s", g->name.get());
    }
    // Checked before, and on no cycle: the walk below it cannot meet the path above it, so it would go as
    // it went then. Without this a rule referred to twice by each of n nested rules is walked 2^n times.
    if (g->recursionClean) return INT_MAX;
    checkRuleDepth(g, depth);
    // Stored as depth + 1 so that 0 can mean "not on the path", even for the root at depth 0.
    g->recursionCheck = depth + 1;
    g->recursionParent = tailParent;
    PassEnter(g, "check recursion loop");
    // A destructor does the reset so that it also happens when a fatal error unwinds; otherwise a
    // later check would take g for still being on the path.
    struct Clear {
        SubFsg* g;
        ~Clear()
        {
            g->recursionCheck = 0;
            g->recursionParent = nullptr;
        }
    } clear{g};
    int met = INT_MAX;
    for (int32_t si = 0; si < g->stateCount(); ++si) {
        FsgState* s = g->states[si].get();
        for (int32_t i = 0; i < s->arcs.count(); ++i) {
            const FsgArc* a = s->arcs[i].get();
            if (a->word->kind != kGrammarSymbol) continue;
            SubFsg* sub = root->BuildRuleFsg(a->word->str(), static_cast<int>(a->mark()), nullptr);
            // Only an unrepeated reference with nothing after it can become a jump back to a start
            // state. For other references NULL is passed on, which cuts the chain and makes a loop
            // through them illegal.
            bool tail = !a->next && a->repetition() == kRepNone;
            met = std::min(met, CheckRecursion(root, sub, tail ? g : nullptr, depth + 1));
        }
    }
    // Nothing below met g or a grammar above it: g lies on no cycle of references.
    if (met > depth) g->recursionClean = 1;
    PassExit(g, "check recursion loop");
    return met;
}

namespace {

// Whether g has an arc into a state of another grammar: a tail reference to a rule that was being substituted
// when g was. Such a grammar only holds inside that rule.
bool leadsOutside(const SubFsg* g)
{
    for (const auto& s : g->states)
        for (const auto& a : s->arcs)
            if (a->next && a->next->owner != g) return true;
    return false;
}

// Drops the cached grammar of the rule, so that the next reference builds it again where it is used.
void forgetRuleGrammar(GrammarRoot* root, const char* name, SubFsg* g)
{
    RuleDefinition* def = nullptr;
    root->ruleSet->LookupRule(name, &def, 0);
    if (!def) return;
    for (SubFsg** slot : {&def->withoutTranslations, &def->withTranslations}) {
        if (*slot == g) {
            *slot = nullptr;
            g->release();
            return;
        }
    }
}

}  // namespace

void SubstituteRules(GrammarRoot* root, SubFsg* g, int level, int depth)
{
    // A grammar in progress is left alone here; the caller sees inProgress afterwards and links to
    // its start instead of copying it.
    if (g->substitutionLevel >= level || g->inProgress) return;
    checkRuleDepth(g, depth);
    g->inProgress = 1;
    // Has to come before the loop, which passes over arcs that still carry a repetition.
    if (level == 2) ExpandOps(g);
    EliminateDuplicateArcs(g);
    Optimize(g);
    Fsg* main = g->owner;
    PassEnter(g, "substitution loop");
    // The count is read afresh each time because inlining appends states, and references copied
    // into them need substituting too.
    for (int32_t si = 0; si < g->stateCount(); ++si) {
        FsgState* s = g->states[si].get();
        for (int32_t i = 0; i < s->arcs.count();) {
            FsgArc* a = s->arcs[i].get();
            if (a->word->kind != kGrammarSymbol || a->repetition() != kRepNone) {
                ++i;
                continue;
            }
            const char* ruleName = a->word->str();
            SubFsg* sub = root->BuildRuleFsg(ruleName, static_cast<int>(a->mark()), nullptr);
            SubstituteRules(root, sub, level, depth + 1);
            if (sub->keepAsSubGrammar) {
                a->word = (a->mark() ? main->markedRules : main->unmarkedRules).findOrAdd(ruleName);
                ++i;
            } else if (sub->inProgress) {
                // The reference ends its grammar, as CheckRecursion made sure, so a null arc to
                // the start is enough and there is no following state to return to.
                g->addArc(s, sub->start(), main->nullWord(), a->annotation, a->probability, 0);
                s->arcs.remove(i);
            } else {
                InlineSubGrammar(sub, g, s, a->next, a->annotationText(), a->probability);
                // Copied arcs are appended, so slot i still holds the reference. i is not
                // advanced, because the next arc slides into its place.
                s->arcs.remove(i);
                // For example, when B is built inside A and ends in A, its copy in A loops
                // correctly, but a copy made elsewhere from the cached B would jump into A's
                // states.
                if (leadsOutside(sub)) forgetRuleGrammar(root, ruleName, sub);
            }
        }
    }
    PassExit(g, "substitution loop");
    EliminateDuplicateArcs(g);
    Optimize(g);
    g->substitutionLevel = level;
    g->inProgress = 0;
}

void InlineSubGrammar(SubFsg* sub, SubFsg* target, FsgState* from, FsgState* to, const char* annotation, double p)
{
    Fsg* main = target->owner;
    bool noDuplicates = main->noDuplicateWords != 0;
    std::unordered_map<const FsgState*, FsgState*> map;
    // A sub-grammar whose start state is entered again (a loop back to it) gets a start of its own in the copy,
    // so that the loop cannot lead into the other arcs of `from`.
    bool startReentered = false;
    // Looks for an arc back to the start, which decides whether the copy can share the state
    // `from`.
    for (const auto& s : sub->states)
        for (const auto& a : s->arcs)
            if (a->next == sub->start()) startReentered = true;
    double startFactor = p;
    // The factor p is applied once either way. With p = 0.5 and start arcs of 0.6 and 0.4, a
    // shared start gets arcs of 0.3 and 0.2; a separate one keeps 0.6 and 0.4 behind a null arc of
    // 0.5, so going round the loop does not pay p again.
    if (startReentered) {
        FsgState* entry = target->newState();
        target->addArc(from, entry, main->nullWord(), nullptr, static_cast<float>(p), 0);
        map[sub->start()] = entry;
        startFactor = 1.0;
    } else {
        map[sub->start()] = from;
    }
    // State 0 is mapped already. The others are all mapped before any arc is copied, since an arc
    // may lead to a later state.
    for (int32_t i = 1; i < sub->stateCount(); ++i) map[sub->states[i].get()] = target->newState();
    FsgState* end = to;
    // Routes all the endings through one extra state, so the annotation sits on a single null arc
    // instead of being appended to each ending arc.
    if (noDuplicates) {
        end = target->newState();
        target->addArc(end, to, main->nullWord(), main->annotations.findOrAdd(annotation), 1.0f, 0);
    }
    for (int32_t si = 0; si < sub->stateCount(); ++si) {
        FsgState* s = sub->states[si].get();
        FsgState* mappedFrom = map[s];
        double factor = si == 0 ? startFactor : 1.0;
        for (int32_t i = 0; i < s->arcs.count(); ++i) {
            const FsgArc* a = s->arcs[i].get();
            // An arc into a grammar still in progress keeps its target; only the states of sub
            // itself have copies.
            FsgState* next = a->next ? (a->next->owner == sub ? map[a->next] : a->next) : end;
            FsgArc* copy = target->addArc(mappedFrom, next, a->word, a->annotation,
                                          static_cast<float>(a->probability * factor), a->flags);
            if (!noDuplicates && !a->next) AppendAnnotation(main, copy, annotation);
        }
    }
}

void ExpandOps(SubFsg* g)
{
    PassEnter(g, "ExpandOps");
    Fsg* main = g->owner;
    bool translation = main->noDuplicateWords != 0;
    for (int32_t si = 0; si < g->stateCount(); ++si) {
        FsgState* s = g->states[si].get();
        for (int32_t i = 0; i < s->arcs.count();) {
            FsgArc* a = s->arcs[i].get();
            uint32_t rep = a->repetition();
            if (rep == kRepNone) {
                ++i;
                continue;
            }
            float p = a->probability;
            FsgState* next = a->next;
            GrammarSymbol* word = a->word;
            const char* annotation = a->annotationText();
            // Puts the mark back in bits 8-15 and leaves the repetition bits 0, so the new arcs
            // are not expanded again.
            uint32_t markFlags = a->mark() << 8;
            if (rep == kRepOptional) {
                // An optional arc stays in place and gains a null arc beside it with the same
                // target and weight.
                FsgArc* skip = g->addArc(s, next, main->nullWord(), nullptr, p, 0);
                a = s->arcs[i].get();
                a->setRepetition(kRepNone);
                if (translation) {
                    a->annotation = main->annotations.at(0);
                    AppendAnnotation(main, a, annotation);
                    skip->setMark(a->mark());
                    AppendAnnotation(main, skip, annotation);
                }
                ++i;
                continue;
            }
            // One or more words become an arc into a new state, a loop on it and a null arc out,
            // so n words weigh p * 0.5^n: 0.5, 0.25 and 0.125 for p = 1. A star adds a null arc
            // past the whole.
            FsgState* loop = g->newState();
            if (translation) {
                g->addArc(s, loop, word, nullptr, p, markFlags);
                FsgArc* again = g->addArc(loop, loop, word, nullptr, 0.5f, markFlags);
                if (markFlags) AppendAnnotation(main, again, "{1}{2}");
                // The annotation goes on the way out, so it is applied once however often the loop
                // runs.
                g->addArc(loop, next, main->nullWord(), main->annotations.findOrAdd(annotation), 0.5f, 0);
                if (rep == kRepStar) {
                    FsgArc* skip = g->addArc(s, next, main->nullWord(), nullptr, p, markFlags);
                    AppendAnnotation(main, skip, annotation);
                }
            } else {
                // Here the word arcs carry the annotation and the null arcs none.
                GrammarSymbol* ann = main->annotations.findOrAdd(annotation);
                g->addArc(s, loop, word, ann, p, markFlags);
                g->addArc(loop, loop, word, ann, 0.5f, markFlags);
                g->addArc(loop, next, main->nullWord(), nullptr, 0.5f, 0);
                if (rep == kRepStar) g->addArc(s, next, main->nullWord(), nullptr, p, markFlags);
            }
            s->arcs.remove(i);
            // A star leaves two arcs of weight p where there was one, so the weights of s need
            // rescaling.
            NormalizeStateProbabilities(s);
        }
    }
    PassExit(g, "ExpandOps");
}

}  // namespace grammar
