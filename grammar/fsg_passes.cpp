// Transformation passes: null arcs, parallel arcs, state merging, reachability, annotation moves, duplicate
// words, probabilities, and the normalisation that prepares a grammar for writing.
#include "fsg_passes.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "error_trap.h"
#include "rule_set.h"

namespace grammar {

namespace {

using ArcPtr = std::unique_ptr<FsgArc>;

// Rewrites grammars in place, as graphs of states whose arcs carry a word, a probability and
// perhaps an annotation; state 0 is the start and a null next pointer is the end. Sorting with
// arcLess brings like arcs together, which merging, signatures and word duplication rely on.
// Passes that can strand states finish with Compress, which drops what the start no longer
// reaches. Working fields such as inDegree, canonical and countState live in the states and are
// reset by the code that uses them. Fsg::normalize ties it together, building sub-grammars and
// giving symbols their final ids.
bool hasAnnotation(const FsgArc* a) { return a->annotation && a->annotation->str(); }
int32_t annotationId(const FsgArc* a) { return a->annotation ? a->annotation->id : 0; }

// Word id, annotation id, next state (end last).
bool arcLess(const ArcPtr& a, const ArcPtr& b)
{
    if (a->word->id != b->word->id) return a->word->id < b->word->id;
    if (annotationId(a.get()) != annotationId(b.get())) return annotationId(a.get()) < annotationId(b.get());
    return stateKey(a->next) < stateKey(b->next);
}

void sortArcs(FsgState* s) { std::sort(s->arcs.begin(), s->arcs.end(), arcLess); }

// False for the end and for a state that belongs to another grammar, so the graph walks below do
// not enter either.
bool ownState(const SubFsg* g, const FsgState* s) { return s && s->owner == g; }

// Hashes the member states in order and leaves the weights out, to agree with stateSetEqual: sets
// that compare equal must hash alike.
uint32_t stateSetHash(const StateSet& set)
{
    uint32_t h = 0;
    for (const auto& m : set.members) h = h * 48923u + static_cast<uint32_t>(stateKey(m.first)) * 17u;
    return h;
}

// Only the member states count, not their weights, so {1: 0.3, 2: 0.7} equals {1: 0.5, 2: 0.5}.
// The comparison goes position by position and therefore needs both sets sorted by state, without
// repeats.
bool stateSetEqual(const StateSet* a, const StateSet* b)
{
    if (a->members.count() != b->members.count()) return false;
    for (int32_t i = 0; i < a->members.count(); ++i)
        if (a->members[i].first != b->members[i].first) return false;
    return true;
}

// Covers just the word and target of each arc; signatureEqual settles the rest. The result depends
// on the arc order, so the arcs must be sorted before the call.
uint32_t signatureHash(const FsgState* s)
{
    uint32_t h = 0;
    for (const auto& a : s->arcs)
        h = (static_cast<uint32_t>(a->word->id) * 17u + h * 48923u) * 48923u +
            static_cast<uint32_t>(stateKey(a->next)) * 17u;
    return h;
}

// Compares the arcs pairwise by position, so both states must be sorted the same way. Targets are
// compared as pointers: two states match only after their arcs have been led to the same canonical
// states.
bool signatureEqual(const FsgState* x, const FsgState* y, bool compareProbabilities)
{
    if (x->arcs.count() != y->arcs.count()) return false;
    for (int32_t i = 0; i < x->arcs.count(); ++i) {
        const FsgArc* a = x->arcs[i].get();
        const FsgArc* b = y->arcs[i].get();
        if (a->word != b->word || a->annotation != b->annotation || a->mark() != b->mark() || a->next != b->next ||
            a->repetition() != b->repetition())
            return false;
        if (compareProbabilities && a->probability != b->probability) return false;
    }
    return true;
}

// Counts, for each state of g, the arcs that reach it from state 0 (the start counting once).
void countInDegrees(SubFsg* g)
{
    for (auto& s : g->states) s->inDegree = 0;
    std::vector<FsgState*> stack;
    // The extra count keeps the start alive in Compress even when no arc enters it. It also means
    // a start entered by one arc has an in-degree of 2.
    g->start()->inDegree = 1;
    stack.push_back(g->start());
    while (!stack.empty()) {
        FsgState* s = stack.back();
        stack.pop_back();
        for (const auto& a : s->arcs) {
            if (!ownState(g, a->next)) continue;
            // Only the first arrival pushes the state, so its arcs are walked once and loops end.
            // States the start cannot reach stay at 0.
            if (a->next->inDegree++ == 0) stack.push_back(a->next);
        }
    }
}

}  // namespace

void PassEnter(SubFsg* g, const char* pass)
{
    if (verbosityLevel() >= 1) {
        std::printf("%-5s %-25s for %-15s %4d states\n", "Enter", pass, g->name.get(), g->stateCount());
        std::fflush(stdout);
    }
}

void PassExit(SubFsg* g, const char* pass)
{
    if (verbosityLevel() >= 1) {
        std::printf("%-5s %-25s for %-15s %4d states\n", "Exit", pass, g->name.get(), g->stateCount());
        if (verbosityLevel() > 1) {
            std::printf("\n");
            char label[128];
            std::snprintf(label, sizeof label, "after %s", pass);
            // The dump level is one below the verbosity: 2 prints states and arcs, 3 adds the ids
            // and shared tables.
            g->dump(verbosityLevel() - 1, label);
        }
        std::fflush(stdout);
    }
}

void CopyArcsInto(FsgState* d, FsgState* s, double factor, const char* text)
{
    Fsg* main = d->owner->owner;
    // The count is taken before copying, so arcs appended to d are not copied again should d and s
    // be the same state.
    int32_t n = s->arcs.count();
    for (int32_t i = 0; i < n; ++i) {
        const FsgArc* a = s->arcs[i].get();
        FsgArc* copy =
            d->owner->addArc(d, a->next, a->word, a->annotation, static_cast<float>(a->probability * factor), a->flags);
        PrependAnnotation(main, copy, text);
    }
}

void NormalizeStateProbabilities(FsgState* s)
{
    double sum = 0;
    for (const auto& a : s->arcs) sum += a->probability;
    // An empty state or one whose arcs all weigh 0 is left as it is, which avoids a division by
    // zero.
    if (sum <= 0) return;
    for (auto& a : s->arcs) a->probability = static_cast<float>(a->probability / sum);
}

// Replaces a null arc from S to T by copies of T's arcs, weighted by the null arc's probability.
// With a null arc of 0.5 and T holding a at 0.4 and b at 0.6, S gains a at 0.2 and b at 0.3. The
// copies go to the end of S's arcs, where the same loop reaches them, so chains of null arcs are
// resolved as well.
void EliminateNullArcs(SubFsg* g)
{
    PassEnter(g, "EliminateNullArcs");
    for (int32_t si = 0; si < g->stateCount(); ++si) {
        FsgState* S = g->states[si].get();
        // States already expanded into S, with S itself entered from the beginning. A further null
        // arc to one of them is dropped, which ends loops made of null arcs.
        std::unordered_set<const FsgState*> visited{S};
        for (int32_t i = 0; i < S->arcs.count();) {
            FsgArc* a = S->arcs[i].get();
            // A null arc to the end stays: there are no arcs to copy, and it is what lets the
            // sentence stop in S.
            if (!a->next || !a->isNull()) {
                ++i;
                continue;
            }
            FsgState* T = a->next;
            if (!visited.insert(T).second) {
                S->arcs.remove(i);
                continue;
            }
            const char* text = a->annotationText();
            // An empty text instead of null lets PrependAnnotation tell a marked null arc from a
            // plain one.
            if (!text && a->mark()) text = "";
            CopyArcsInto(S, T, a->probability, text);
            // Done after the copying, which uses the arc's probability and text. The index stays
            // put because another arc now occupies slot i.
            S->arcs.remove(i);
        }
        // A dropped null arc takes its probability with it, so the rest is scaled back to a sum of
        // 1: a null loop of 0.2 beside a word of 0.8 leaves the word at 1.
        NormalizeStateProbabilities(S);
    }
    Compress(g);
    PassExit(g, "EliminateNullArcs");
}

namespace {

// The state that stands for the set (made when new: the arcs of every member with the member's weight).
FsgState* stateForSet(SubFsg* g, std::unique_ptr<StateSet> set)
{
    // Made on first use and kept for the whole pass, so that equal sets met in different states
    // share one state. EliminateDuplicateArcs tests for it to learn whether any set was built.
    if (!g->stateSetIndex) g->stateSetIndex = std::make_unique<StateSetIndex>();
    StateSetIndex& index = *g->stateSetIndex;
    uint32_t h = stateSetHash(*set);
    StateSet* found = index.table.find(set.get(), h, stateSetEqual);
    // The new set is discarded here, and the state keeps the weights of the set that first created
    // it.
    if (found) return found->state;
    FsgState* n = g->newState();
    set->state = n;
    n->set = set.get();
    // The table and n->set hold plain pointers; ownership moves to index.sets on the next line,
    // which keeps the set alive until the index is reset.
    StateSet* raw = set.get();
    index.sets.append(std::move(set));
    index.table.findOrInsert(raw, h, stateSetEqual);
    Fsg* main = g->owner;
    // A null member is the end. It has no arcs to copy, so it becomes a null arc to the end with
    // the member's weight.
    for (const auto& m : raw->members) {
        if (m.first)
            CopyArcsInto(n, m.first, m.second, nullptr);
        else
            g->addArc(n, nullptr, main->nullWord(), nullptr, m.second, 0);
    }
    return n;
}

// The last comparison keeps a null arc to the end apart from a null arc to a state, because the
// first kind needs no target set.
bool sameRun(const FsgArc* a, const FsgArc* b)
{
    return a->word == b->word && a->annotation == b->annotation && a->repetition() == b->repetition() &&
        a->mark() == b->mark() && (a->isNull() && !a->next) == (b->isNull() && !b->next);
}

}  // namespace

// Merges runs of like arcs into one arc leading to a state that stands for all their targets, as
// in the subset construction. Arcs a to 1 at 0.2 and a to 2 at 0.3 become one a at 0.5, whose
// target has the arcs of 1 times 0.4 and those of 2 times 0.6.
void EliminateDuplicateArcs(SubFsg* g)
{
    PassEnter(g, "EliminateDuplicateArcs");
    // The count is read again each round, so states created by stateForSet are processed in turn.
    for (int32_t si = 0; si < g->stateCount(); ++si) {
        FsgState* S = g->states[si].get();
        sortArcs(S);
        for (int32_t i = 0; i < S->arcs.count(); ++i) {
            int32_t j = i + 1;
            while (j < S->arcs.count() && sameRun(S->arcs[i].get(), S->arcs[j].get())) ++j;
            if (j - i < 2) continue;
            double sum = 0;
            for (int32_t k = i; k < j; ++k) sum += S->arcs[k]->probability;
            const FsgArc* first = S->arcs[i].get();
            FsgState* target = nullptr;
            // A run of null arcs to the end only has its probabilities added up; its target
            // remains the end.
            if (!(first->isNull() && !first->next)) {
                auto set = std::make_unique<StateSet>();
                std::vector<std::pair<FsgState*, float>> members;
                for (int32_t k = i; k < j; ++k) {
                    const FsgArc* a = S->arcs[k].get();
                    // Shares within the run; when all probabilities are 0 the arcs share equally,
                    // two of them getting 0.5 each.
                    double w = sum > 0 ? a->probability / sum : 1.0 / (j - i);
                    // A target that is itself a set is replaced by its members, so sets consist of
                    // states that existed before the pass. Their number is therefore finite and
                    // the outer loop ends. A share of 0.4 on a set with a member at 0.5 gives that
                    // member 0.2.
                    if (a->next && a->next->set) {
                        for (const auto& m : a->next->set->members)
                            members.emplace_back(m.first, static_cast<float>(w * m.second));
                    } else {
                        members.emplace_back(a->next, static_cast<float>(w));
                    }
                }
                // Brings repeated members together for the loop below, which adds their weights,
                // and gives the fixed order that hashing and comparing sets depend on.
                std::stable_sort(members.begin(), members.end(),
                                 [](const auto& x, const auto& y) { return stateKey(x.first) < stateKey(y.first); });
                for (const auto& m : members) {
                    int32_t c = set->members.count();
                    if (c > 0 && set->members[c - 1].first == m.first)
                        set->members[c - 1].second += m.second;
                    else
                        set->members.append(m);
                }
                target = stateForSet(g, std::move(set));
            }
            // Filled in completely before it replaces slot i, because first still points to the
            // old arc there.
            auto merged = std::make_unique<FsgArc>();
            merged->next = target;
            merged->word = first->word;
            merged->annotation = first->annotation;
            merged->probability = static_cast<float>(sum);
            merged->flags = first->flags;
            S->arcs[i] = std::move(merged);
            S->arcs.remove(i + 1, j - i - 1);
        }
    }
    if (g->stateSetIndex) {
        if (verbosityLevel() > 1) g->dump(verbosityLevel() - 1, "in elim.dup.arcs before compress");
        // The sets are destroyed with the index below, so the states must not keep pointers to
        // them.
        for (auto& s : g->states) s->set = nullptr;
        Compress(g);
        if (verbosityLevel() >= 1) {
            std::printf("%s mixes: %s", g->name.get(), g->stateSetIndex->table.statistics().c_str());
            std::fflush(stdout);
        }
        g->stateSetIndex.reset();
    }
    PassExit(g, "EliminateDuplicateArcs");
}

// Merges states whose arcs agree in word, annotation, mark, repetition and target. A state is
// judged only after the states behind it, so equal tails collapse from the end of the grammar
// towards the start.
void Optimize(SubFsg* g)
{
    PassEnter(g, "Optimize");
    GrammarHashTable<FsgState> table;
    // In modes 1 and 2 normalisation computes the probabilities afresh, so differing values need
    // not keep two states apart.
    bool compareProbabilities = g->owner->probabilityMode == 0;
    auto equal = [compareProbabilities](const FsgState* a, const FsgState* b) {
        return signatureEqual(a, b, compareProbabilities);
    };
    for (auto& s : g->states) s->canonical = nullptr;
    // Canonical(s), depth first without recursion: s is its own canonical state while its arcs are visited, so
    // loops end; then its arcs lead to canonical states, are sorted, and its signature names its canonical state.
    struct Frame {
        FsgState* state;
        int32_t arc;
    };
    std::vector<Frame> stack;
    FsgState* start = g->start();
    start->canonical = start;
    stack.push_back({start, 0});
    while (!stack.empty()) {
        size_t top = stack.size() - 1;
        FsgState* s = stack[top].state;
        if (stack[top].arc < s->arcs.count()) {
            FsgArc* a = s->arcs[stack[top].arc].get();
            FsgState* n = a->next;
            if (ownState(g, n) && !n->canonical) {
                n->canonical = n;
                stack.push_back({n, 0});
                continue;
            }
            // After a push the same arc is looked at again, and by then its target has a final
            // canonical state. A target still on the stack answers with itself, so equal states
            // inside loops can stay separate.
            if (ownState(g, n)) a->next = n->canonical;
            ++stack[top].arc;
            continue;
        }
        sortArcs(s);
        // Yields an equal state found earlier, or s itself when there is none. Sorting has to come
        // first because the signature depends on the arc order.
        s->canonical = table.findOrInsert(s, signatureHash(s), equal);
        stack.pop_back();
    }
    FsgState* canonicalStart = start->canonical;
    // The start is finished last and may have been merged into another state. That state must move
    // to index 0, since Compress counts from there and would otherwise keep the old start.
    for (int32_t i = 0; i < g->stateCount(); ++i) {
        if (g->states[i].get() == canonicalStart && i != 0) {
            std::swap(g->states[0], g->states[i]);
            break;
        }
    }
    if (verbosityLevel() >= 1) {
        std::printf("%s opts: %s", g->name.get(), table.statistics().c_str());
        std::fflush(stdout);
    }
    for (auto& s : g->states) s->canonical = nullptr;
    Compress(g);
    PassExit(g, "Optimize");
}

// Keeps the states reachable from the start in their order and renumbers them, so that number
// equals index again.
void Compress(SubFsg* g)
{
    PassEnter(g, "Compress");
    countInDegrees(g);
    GrowableArray<std::unique_ptr<FsgState>> kept;
    for (auto& s : g->states)
        if (s->inDegree > 0) kept.append(std::move(s));
    // Frees the states left behind in the old array. No kept arc can lead to one of them, since
    // the target of a reachable state's arc is itself reachable.
    g->states = std::move(kept);
    for (int32_t i = 0; i < g->stateCount(); ++i) g->states[i]->number = i;
    g->nextStateNumber = g->stateCount();
    PassExit(g, "Compress");
}

// Moves an annotation one arc towards the start. In a chain of three arcs with the annotation on
// the last, one call brings it to the second and another to the first; the result tells the caller
// whether anything moved.
bool PropagateAnnotations(SubFsg* g)
{
    PassEnter(g, "PropagateAnnotations");
    Fsg* main = g->owner;
    countInDegrees(g);
    bool changed = false;
    for (auto& sp : g->states) {
        FsgState* s = sp.get();
        sortArcs(s);
        for (int32_t i = 0; i < s->arcs.count(); ++i) {
            FsgArc* a = s->arcs[i].get();
            if (verbosityLevel() > 1)
                std::printf("  Arc %d word %x '%s' anno %x %x '%s' next %x (%d) has %d arcs out %d in\n", i,
                            static_cast<unsigned>(a->word->id), a->word->str() ? a->word->str() : "",
                            static_cast<unsigned>(annotationId(a)), a->flags,
                            a->annotationText() ? a->annotationText() : "", static_cast<unsigned>(stateKey(a->next)),
                            a->next ? a->next->number : -1, a->next ? a->next->arcs.count() : 0,
                            a->next ? a->next->inDegree : 0);
            if (a->isNull() || !ownState(g, a->next) || a->mark() || hasAnnotation(a)) continue;
            FsgState* n = a->next;
            // With a second arc in or out, moving the annotation would change other paths: one
            // entering elsewhere would lose it, one leaving elsewhere would gain it.
            if (n->arcs.count() != 1 || n->inDegree != 1) continue;
            FsgArc* b = n->arcs[0].get();
            if (!hasAnnotation(b)) continue;
            if (verbosityLevel() > 1)
                std::printf("     moving anno %x %x '%s'\n", static_cast<unsigned>(annotationId(b)), b->flags,
                            b->annotationText());
            a->annotation = b->annotation;
            b->annotation = main->annotations.at(0);
            changed = true;
        }
    }
    PassExit(g, "PropagateAnnotations");
    return changed;
}

// Keeps one arc for each pair of word and target in a state, whatever the annotations, and returns
// how many were removed. Of two arcs a to state 3 at 0.6 and 0.4, the one at 0.6 stays with its
// probability unchanged.
int DeleteAmbiguousArcs(SubFsg* g)
{
    PassEnter(g, "DeleteAmbiguousArcs");
    int removed = 0;
    for (auto& sp : g->states) {
        FsgState* s = sp.get();
        std::sort(s->arcs.begin(), s->arcs.end(), [](const ArcPtr& a, const ArcPtr& b) {
            if (a->word->id != b->word->id) return a->word->id < b->word->id;
            if (stateKey(a->next) != stateKey(b->next)) return stateKey(a->next) < stateKey(b->next);
            // The likelier arc comes first and is the one kept; at equal probability the lower
            // annotation id decides.
            if (a->probability != b->probability) return a->probability > b->probability;
            return annotationId(a.get()) < annotationId(b.get());
        });
        for (int32_t i = 1; i < s->arcs.count();) {
            const FsgArc* kept = s->arcs[i - 1].get();
            const FsgArc* a = s->arcs[i].get();
            if (a->word == kept->word && a->next == kept->next) {
                std::fprintf(stderr, "Deleting duplicate arc '%s' : %s\n", a->word->str() ? a->word->str() : "",
                             a->annotationText() ? a->annotationText() : "(null)");
                s->arcs.remove(i);
                ++removed;
                continue;
            }
            ++i;
        }
    }
    PassExit(g, "DeleteAmbiguousArcs");
    return removed;
}

// Makes sure that no arc enters the start. A start with a loop on a becomes a start whose a leads
// to a new state n, and n carries the loop.
void EngineBug(SubFsg* g)
{
    PassEnter(g, "EngineBug");
    FsgState* start = g->start();
    bool entersStart = false;
    for (const auto& s : g->states)
        for (const auto& a : s->arcs)
            if (a->next == start) entersStart = true;
    if (entersStart) {
        FsgState* n = g->newState();
        // Copied before the redirection, so that the loops copied into n are turned to n along
        // with the others.
        CopyArcsInto(n, start, 1.0, nullptr);
        for (auto& s : g->states)
            for (auto& a : s->arcs)
                if (a->next == start) a->next = n;
    }
    PassExit(g, "EngineBug");
}

// Gives repeated words in a state separate symbols with the same text. The symbols form a chain
// through duplicate: three arcs a become a, its duplicate, and the duplicate of that. Other states
// follow the same chain, so a state with two arcs a needs no new symbol.
void AddDuplicateWords(SubFsg* g)
{
    PassEnter(g, "AddDuplicateWords");
    Fsg* main = g->owner;
    for (auto& sp : g->states) {
        FsgState* s = sp.get();
        sortArcs(s);
        GrammarSymbol* previousOriginal = nullptr;
        GrammarSymbol* previous = nullptr;
        for (auto& a : s->arcs) {
            GrammarSymbol* original = a->word;
            if (original == previousOriginal && previous && original->kind != kGrammarSymbol) {
                if (!previous->duplicate) {
                    const char* text = original->str() ? original->str() : "";
                    if (!*text) CompilerWarning("added duplicate null word");
                    // The copy goes into the table of its own kind, through add, since looking the
                    // text up would give back an existing symbol.
                    GrammarSymbolTable& table = original->kind == kExternSymbol ? main->externs : main->words;
                    previous->duplicate = table.add(text);
                }
                a->word = previous->duplicate;
            }
            // The word before replacement is remembered, because the next arc still carries the
            // original and has to be compared with that.
            previousOriginal = original;
            previous = a->word;
        }
    }
    PassExit(g, "AddDuplicateWords");
}

void EqualizeArcProbabilities(SubFsg* g)
{
    PassEnter(g, "EqualizeArcProbabilities");
    for (auto& s : g->states) {
        int32_t n = s->arcs.count();
        for (auto& a : s->arcs) a->probability = static_cast<float>(1.0 / n);
    }
    PassExit(g, "EqualizeArcProbabilities");
}

// Weights each arc by the number of paths behind it, so that without loops all paths are equally
// likely. One arc to a state with 3 endings and one to the end get 0.75 and 0.25, which makes each
// of the four paths 0.25.
void EqualizeSentenceProbabilities(SubFsg* g)
{
    PassEnter(g, "EqualizeSentenceProbabilities");
    for (auto& s : g->states) {
        s->countState = 0;
        s->sentenceCount = 0;
    }
    // Sentences leaving each state, depth first without recursion: the end counts 1, a state being counted 0.
    struct Frame {
        FsgState* state;
        int32_t arc;
        std::vector<double> counts;
    };
    std::vector<Frame> stack;
    // Gives a target's count, or sets pending when it must be visited first. States of other
    // grammars count 1 like the end; a state still on the stack counts 0, which marks a loop.
    auto countOf = [&](FsgState* n, bool& pending) -> double {
        pending = false;
        if (!n) return 1;
        if (!ownState(g, n)) return 1;
        if (n->countState == 1) return 0;
        if (n->countState == 2) return n->sentenceCount;
        pending = true;
        return 0;
    };
    FsgState* start = g->start();
    start->countState = 1;
    stack.push_back({start, 0, {}});
    while (!stack.empty()) {
        size_t top = stack.size() - 1;
        FsgState* s = stack[top].state;
        if (stack[top].arc < s->arcs.count()) {
            FsgState* n = s->arcs[stack[top].arc]->next;
            bool pending = false;
            double c = countOf(n, pending);
            if (pending) {
                n->countState = 1;
                stack.push_back({n, 0, {}});
                continue;
            }
            stack[top].counts.push_back(c);
            ++stack[top].arc;
            continue;
        }
        const std::vector<double>& counts = stack[top].counts;
        double total = 0;
        int zero = 0;
        for (double c : counts) {
            total += c;
            if (c == 0) ++zero;
        }
        for (int32_t i = 0; i < s->arcs.count(); ++i) {
            double k = counts[static_cast<size_t>(i)];
            // Arcs with count 0 split one half evenly and the others split the other half by
            // count: 3, 1 and 0 give 0.375, 0.125 and 0.5. Without zeros the counts alone decide.
            // The total is used as a divisor only when k is not 0, so it is positive there.
            double p = k == 0 ? 0.5 / zero : (zero > 0 ? k * 0.5 / total : k / total);
            s->arcs[i]->probability = static_cast<float>(p);
        }
        s->sentenceCount = total;
        s->countState = 2;
        stack.pop_back();
    }
    PassExit(g, "EqualizeSentenceProbabilities");
}

// Sub-grammar normalisation: probabilities by mode, state numbers, the stored arc order, the values of marked
// words, and the annotations in use.
void SubFsg::normalize()
{
    Fsg* main = owner;
    if (main->probabilityMode == 1) EqualizeArcProbabilities(this);
    if (main->probabilityMode == 2) EqualizeSentenceProbabilities(this);
    for (int32_t i = 0; i < stateCount(); ++i) states[i]->number = i;
    nextStateNumber = stateCount();
    // Fsg::normalize has given the words and externs their final ids by now, so this order is the
    // one of the stored ids.
    for (auto& s : states) sortArcs(s.get());
    for (auto& s : states) {
        for (auto& a : s->arcs) {
            // A marked arc on an ordinary word without its own annotation takes the word's text as
            // its value.
            if (a->mark() && a->word->kind == kWordSymbol && !hasAnnotation(a.get()))
                a->annotation = main->annotations.findOrAdd(a->word->str() ? a->word->str() : "");
            // Only annotations flagged here survive the retain step in Fsg::normalize, apart from
            // entry 0.
            if (a->annotation) a->annotation->used = true;
        }
    }
}

void Fsg::normalize()
{
    PassEnter(this, "Normalize");
    EngineBug(this);
    // With a resolver the sub-grammars are built anew, so the references held on the old ones are
    // given back first.
    if (resolver) {
        for (SubFsg* s : subGrammars)
            if (s && s != this) s->release();
        subGrammars.clear();
        // Ids count down from 65535 through the marked rules and then the unmarked ones. Two
        // marked and one unmarked rule get 65535, 65534 and 65533, so a sub-grammar's place in the
        // list is 65535 minus its id.
        int32_t id = 65535;
        for (int32_t j = 0; j < markedRules.count(); ++j, --id) {
            markedRules.at(j)->id = id;
            SubFsg* sub = resolver->BuildRuleFsg(markedRules.at(j)->str(), 1, nullptr);
            // A rule can resolve to this grammar itself. It then holds no reference on itself,
            // which matches the test before release above.
            if (sub != this) sub->addRef();
            subGrammars.append(sub);
        }
        for (int32_t j = 0; j < unmarkedRules.count(); ++j, --id) {
            unmarkedRules.at(j)->id = id;
            SubFsg* sub = resolver->BuildRuleFsg(unmarkedRules.at(j)->str(), 0, nullptr);
            if (sub != this) sub->addRef();
            subGrammars.append(sub);
        }
    }
    // Must come before the tables are sorted, because it can add words and externs that need ids
    // too.
    if (!noDuplicateWords) {
        AddDuplicateWords(this);
        for (SubFsg* s : subGrammars)
            if (s != this) AddDuplicateWords(s);
    }
    words.sort();
    for (int32_t i = 0; i < words.count(); ++i) words.at(i)->id = i;
    externs.sort();
    // Externs continue below the sub-grammars: with three of those, the first extern gets 65532.
    for (int32_t j = 0; j < externs.count(); ++j) externs.at(j)->id = 65535 - subGrammars.count() - j;
    // Entry 0 counts as used from the start, so it survives and keeps id 0, the value for no
    // annotation.
    for (int32_t i = 0; i < annotations.count(); ++i) annotations.at(i)->used = i == 0;
    SubFsg::normalize();
    for (SubFsg* s : subGrammars)
        if (s != this) s->SubFsg::normalize();
    // The sub-grammars share this table, so entries may be dropped only after all of them have
    // flagged what they use. The ids are then closed up to match the index.
    annotations.retain([](const GrammarSymbol& s) { return s.used; });
    for (int32_t i = 0; i < annotations.count(); ++i) annotations.at(i)->id = i;
    normalized = 1;
    PassExit(this, "Normalize");
}

}  // namespace grammar
