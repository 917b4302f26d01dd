// Depth-first search of a translation grammar, tag collection and the tag stack evaluation.
#include "translation.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "code_page.h"
#include "error_trap.h"
#include "fsg_file.h"
#include "tags.h"

namespace grammar {
namespace {

// One sub-grammar or extern grammar entered: the arc that entered it, in grammar `grammar`. `id` names what
// follows once the entered grammar ends (equal continuations, equal ids), for the memory of failed searches.
struct TranslationFrame {
    const FsgArc* arc;
    Fsg* grammar;
    int32_t collect;
    const TranslationFrame* parent;
    int32_t id;
};

// A state on the current path. Positions only grow along a path, so a state met again at the same position,
// in the same grammar entry or one entered from it, means a cycle that consumed nothing.
struct Visit {
    const FsgState* state;
    const TranslationFrame* frame;
    int32_t position;
    const Visit* previous;
};

// Paths nest at most this deep (words, null arcs and grammar entries together); deeper is a fatal error.
constexpr int32_t kMaxSearchDepth = 4000;

uint64_t gLastSearchSteps = 0;

// The search's state. Whether a search from a state at a position succeeds depends only on the state, its
// grammar, the position and the continuation: the states the search resumes at, in which grammars, as the
// entered grammars end one by one (tags decide the translation, not whether there is one). A search that
// failed without cutting a cycle would fail the same way from any path, so it is remembered and not tried
// again. An entry whose arc ends its own grammar resumes where that grammar's entry does, so it adds nothing to
// the continuation: searches through a right-recursive rule meet, and the search takes polynomial steps where
// plain backtracking through an ambiguous grammar takes exponential ones.
struct Search {
    const StringList& words;
    const StringList* externs;
    StringList& tags;
    std::map<std::tuple<const FsgState*, const Fsg*, int32_t>, int32_t> continuationIds;
    std::set<std::tuple<const FsgState*, const Fsg*, int32_t, int32_t>> failed;
    uint64_t cuts = 0;
    uint64_t steps = 0;

    TranslationFrame enter(const FsgArc* arc, Fsg* grammar, int32_t collect, const TranslationFrame* parent)
    {
        int32_t id = parent ? parent->id : -1;
        if (arc->next) {
            auto key = std::make_tuple(static_cast<const FsgState*>(arc->next), static_cast<const Fsg*>(grammar), id);
            id = continuationIds.emplace(key, static_cast<int32_t>(continuationIds.size())).first->second;
        }
        return TranslationFrame{arc, grammar, collect, parent, id};
    }
};

void PushTag(StringList& tags, const TranslationFrame* frame, const char* text)
{
    if (frame && frame->collect == 0) return;
    tags.push(text);
}

void PopTag(StringList& tags, const TranslationFrame* frame)
{
    if (frame && frame->collect == 0) return;
    tags.truncate(tags.count() - 1);
}

// Whether `outer` is `frame` or one of its parents (the top level, NULL, is a parent of every frame).
bool within(const TranslationFrame* frame, const TranslationFrame* outer)
{
    for (const TranslationFrame* f = frame;; f = f->parent) {
        if (f == outer) return true;
        if (!f) return false;
    }
}

bool onPath(const Visit* path, const FsgState* state, const TranslationFrame* frame, int32_t pos)
{
    for (const Visit* v = path; v && v->position == pos; v = v->previous)
        if (v->state == state && within(frame, v->frame)) return true;
    return false;
}

double SearchFrom(Search& s, Fsg* G, int32_t pos, double prob, const FsgState* state, const TranslationFrame* frame,
                  const Visit* path, int32_t depth);

// SearchFrom with the memory of failed searches.
double SearchTranslation(Search& s, Fsg* G, int32_t pos, double prob, const FsgState* state,
                         const TranslationFrame* frame, const Visit* path, int32_t depth)
{
    if (depth > kMaxSearchDepth) CompilerFatalError("translation search deeper than %d steps", kMaxSearchDepth);
    auto key = std::make_tuple(state, static_cast<const Fsg*>(G), frame ? frame->id : -1, pos);
    if (s.failed.count(key)) return 0;
    uint64_t cutsBefore = s.cuts;
    double r = SearchFrom(s, G, pos, prob, state, frame, path, depth);
    if (r == 0 && s.cuts == cutsBefore) s.failed.insert(key);
    return r;
}

double SearchFrom(Search& s, Fsg* G, int32_t pos, double prob, const FsgState* state, const TranslationFrame* frame,
                  const Visit* path, int32_t depth)
{
    ++s.steps;
    const int32_t nWords = s.words.count();
    if (!state) {
        if (frame) {
            const FsgArc* a = frame->arc;
            const TranslationFrame* P = frame->parent;
            PushTag(s.tags, P, a->annotationText());
            double r = SearchTranslation(s, frame->grammar, pos, prob * a->probability, a->next, P, path, depth + 1);
            if (r == 0) PopTag(s.tags, P);
            return r;
        }
        return pos == nWords ? 1.0 : 0.0;
    }
    if (onPath(path, state, frame, pos)) {
        ++s.cuts;
        return 0;
    }
    Visit here{state, frame, pos, path};
    for (const auto& arcPtr : state->arcs) {
        const FsgArc* a = arcPtr.get();
        const GrammarSymbol* w = a->word;
        if (w->kind == kGrammarSymbol) {
            int32_t k = w->id;
            if (k < 0 || k >= G->subGrammars.count()) continue;
            TranslationFrame F = s.enter(a, G, (!frame || frame->collect == 1) ? 1 : 0, frame);
            double r =
                SearchTranslation(s, G, pos, prob * a->probability, G->subGrammars[k]->start(), &F, &here, depth + 1);
            if (r > 0) return a->probability * r;
            continue;
        }
        if (a->isNull()) {
            PushTag(s.tags, frame, a->annotationText());
            double r = SearchTranslation(s, G, pos, prob * a->probability, a->next, frame, &here, depth + 1);
            if (r > 0) return a->probability * r;
            PopTag(s.tags, frame);
            continue;
        }
        if (pos == nWords) return 0;
        if (w->kind == kExternSymbol) {
            const char* annotation = a->annotationText();
            bool braces = annotation && std::strstr(annotation, "{}") != nullptr;
            const char* externText = w->str() ? w->str() : "";
            if (Fsg* E = RegisterExternFsg(externText, nullptr)) {
                TranslationFrame F = s.enter(a, G, (braces && (!frame || frame->collect == 1)) ? 1 : 0, frame);
                double r = SearchTranslation(s, E, pos, prob * a->probability, E->start(), &F, &here, depth + 1);
                if (r > 0) return a->probability * r;
                continue;
            }
            bool match = (s.externs && s.externs->count() > pos && (*s.externs)[pos] &&
                          std::strcmp((*s.externs)[pos], externText) == 0) ||
                CompareWordsNoCase(s.words[pos], externText) == 0;
            if (!match) continue;
            if (braces) {
                PushTag(s.tags, frame, s.words[pos]);
                PushTag(s.tags, frame, annotation);
            }
            double r = SearchTranslation(s, G, pos + 1, prob * a->probability, a->next, frame, &here, depth + 1);
            if (r > 0) return a->probability * r;
            if (braces) {
                PopTag(s.tags, frame);
                PopTag(s.tags, frame);
            }
            continue;
        }
        if (CompareWordsNoCase(s.words[pos], w->str() ? w->str() : "") != 0) continue;
        PushTag(s.tags, frame, a->annotationText());
        double r = SearchTranslation(s, G, pos + 1, prob * a->probability, a->next, frame, &here, depth + 1);
        if (r > 0) return a->probability * r;
        PopTag(s.tags, frame);
    }
    return 0;
}

// The extern-grammar registry: name (and bracketed name) to position, positions to grammars.
struct ExternRegistry {
    NameIndex index;
    GrowableArray<Fsg*> grammars;
};
std::unique_ptr<ExternRegistry> gRegistry;

void registerName(const char* name, Fsg* g)
{
    int32_t position = gRegistry->index.lookupOrAdd(name, gRegistry->grammars.count());
    gRegistry->grammars.slot(position) = g;
}

}  // namespace

uint64_t LastTranslationSearchSteps() { return gLastSearchSteps; }

void EvalTagStack(StringList& stack, const char* text)
{
    const char* segment = text;
    for (;;) {
        const char* end = segment;
        while (*end && !isSegmentSeparator(end)) end = NextChar(end);
        int32_t n = MaxTagNumber(segment) + (std::strstr(segment, "{}") ? 1 : 0);
        int32_t size = stack.count();
        if (size < n) CompilerFatalError("need %d items on stack, have %d", n, size);
        std::string out;
        for (const char* p = segment; p < end;) {
            if (p[0] == '{' && p[1] == '}') {
                out += stack[size - 1] ? stack[size - 1] : "";
                p += 2;
                continue;
            }
            const char* q = p;
            int32_t k = 0;
            if (ParseTag(q, k)) {
                int32_t at = size - n + k - 1;
                // "{0}" names the item below the n topmost; it must exist.
                if (at < 0) CompilerFatalError("need %d items on stack, have %d", n + 1, size);
                out += stack[at] ? stack[at] : "";
                p = q;
                continue;
            }
            AppendChar(out, CharAt(p));
            p = NextChar(p);
        }
        stack.truncate(size - n);
        stack.push(out.c_str());
        if (!*end) break;
        segment = end + 1;
    }
}

OwnedText EvalTranslation(const StringList& tags)
{
    StringList stack;
    for (int32_t i = 0; i < tags.count(); ++i)
        if (tags[i]) EvalTagStack(stack, tags[i]);
    if (stack.count() > 1) {
        std::printf("stack has %d elements\n", stack.count());
        std::fflush(stdout);
        CompilerFatalError("internal error: stack has %d elements", stack.count());
    }
    if (stack.count() == 0) return nullptr;
    return copyText(stack[0]);
}

double GetTranslationCore(Fsg* g, const StringList& words, const StringList* externs, OwnedText& result)
{
    StringList tags;
    Search s{words, externs, tags, {}, {}, 0, 0};
    result.reset();
    gLastSearchSteps = 0;
    struct Steps {
        const Search& s;
        ~Steps() { gLastSearchSteps = s.steps; }
    } steps{s};
    double p = SearchTranslation(s, g, 0, 1.0, g->start(), nullptr, nullptr, 0);
    if (p > 0) result = EvalTranslation(tags);
    return p;
}

Fsg* RegisterExternFsg(const char* name, const char* path)
{
    if (!gRegistry) gRegistry = std::make_unique<ExternRegistry>();
    int32_t position = 0;
    if (gRegistry->index.find(name, &position) && gRegistry->grammars[position]) return gRegistry->grammars[position];
    if (!path) return nullptr;
    std::unique_ptr<Fsg, void (*)(Fsg*)> g(new Fsg(name, 0), [](Fsg* f) { f->release(); });
    ReadFsgFile(g.get(), path, 0);
    Fsg* raw = g.release();
    registerName(name, raw);
    std::string bracketed = std::string("<") + name + ">";
    registerName(bracketed.c_str(), raw);
    return raw;
}

void UnregisterExternFsg(const Fsg* g)
{
    if (!gRegistry) return;
    for (Fsg*& entry : gRegistry->grammars)
        if (entry == g) entry = nullptr;
}

void CleanExternRegistry() { gRegistry.reset(); }

}  // namespace grammar
