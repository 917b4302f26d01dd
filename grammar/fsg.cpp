// Grammar objects: construction, states, arcs and log probabilities.
#include "fsg.h"

#include <cmath>

#include "code_page.h"
#include "error_trap.h"
#include "fsg_passes.h"

namespace grammar {

// Builds grammars as lists of owned states, each owning its arcs, and converts probabilities to
// scaled logarithms and back. The constructor makes state 0, the start state; arcs point at states
// and symbols without owning them.
SubFsg::SubFsg(const char* n, Fsg* o) : name(copyText(n)), owner(o) { newState(); }

SubFsg::~SubFsg() = default;

FsgState* SubFsg::newState()
{
    auto s = std::make_unique<FsgState>();
    s->owner = this;
    s->number = nextStateNumber++;
    FsgState* raw = s.get();
    states.append(std::move(s));
    return raw;
}

FsgArc* SubFsg::addArc(FsgState* from, FsgState* to, GrammarSymbol* word, GrammarSymbol* annotation, float p,
                       uint32_t flags)
{
    // Removing an arc does not lower this count, so it bounds arcs made, not arcs held: with a
    // limit of 1000, making arc 1001 fails.
    if (++owner->arcsMade > owner->arcLimit && owner->arcLimit > 0)
        CompilerFatalError("%s is too large to compile (more than %lld arcs made)", owner->name.get(),
                           static_cast<long long>(owner->arcLimit));
    auto a = std::make_unique<FsgArc>();
    a->next = to;
    a->word = word;
    a->annotation = annotation ? annotation : owner->annotations.at(0);
    a->probability = p;
    a->flags = flags;
    FsgArc* raw = a.get();
    from->arcs.append(std::move(a));
    if (to) to->owner->normalized = 0;
    return raw;
}

Fsg::Fsg(const char* n, int32_t mode) : SubFsg(n, this), probabilityMode(mode), logScale(defaultLogScale())
{
    // Entry 0 of both tables has to exist before the first arc is added: isNull tests for word 0,
    // and addArc falls back on annotation 0.
    words.add("");
    annotations.add(nullptr);
}

Fsg::~Fsg()
{
    for (SubFsg* s : subGrammars)
        if (s && s != this) s->release();
}

float defaultLogScale() { return static_cast<float>(256.0 / std::log(10.0)); }

int32_t LogProbFromProb(double p, float scale)
{
    // Written this way round so that a NaN gets the floor too. With the default scale of about
    // 111.18, p = 0.5 gives -77.06, cut to -77.
    if (!(p > 0)) return -32768;
    double v = std::trunc(std::log(p) * static_cast<double>(scale));
    if (v < -32768) return -32768;
    if (v > 32767) return 32767;
    return static_cast<int32_t>(v);
}

double ProbFromLogProb(int32_t value, float scale) { return std::exp(value / static_cast<double>(scale)); }

int GrammarCodePage(Fsg* g)
{
    if (g->codePage == 0) {
        g->codePage = CurrentCodePage();
        if (g->codePage == 0) g->codePage = 1252;
    }
    return g->codePage;
}

}  // namespace grammar
