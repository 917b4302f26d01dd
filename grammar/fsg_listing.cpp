// Listing of a compiled grammar file for the kxdump tool.
#include "grammar/fsg_listing.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "error_trap.h"
#include "fsg_file.h"

namespace grammar {
namespace {

// Reads a compiled grammar file back into an Fsg and prints it: the main grammar, then the
// sub-grammars, then the word, extern and annotation tables. listFsgFile runs the whole job inside
// runKxEntry and returns its result, while listSection prints the states and arcs of one grammar.
// The main grammar is passed along with each section because its logScale is needed to turn
// probabilities back into stored values.
void listSection(Fsg* main, SubFsg* g)
{
    std::printf("\n--- grammar %s: %d states\n", g->name.get(), g->stateCount());
    for (const auto& s : g->states) {
        std::printf("state %d\n", s->number);
        for (const auto& a : s->arcs) {
            const GrammarSymbol* w = a->word;
            std::printf("  ");
            // The kind is tested before the id, so id 0 means the null word only among ordinary
            // words.
            if (w->kind == kGrammarSymbol)
                std::printf("sub-grammar %d", w->id);
            else if (w->kind == kExternSymbol)
                std::printf("extern %s", w->str() ? w->str() : "");
            else if (w->id == 0)
                std::printf("(null)");
            else
                std::printf("word %d '%s'", w->id, w->str() ? w->str() : "");
            if (a->next)
                std::printf(" -> %d", a->next->number);
            else
                std::printf(" -> end");
            // The stored value: the probability was read back from it, so rounding recovers it exactly.
            std::printf("  logp %ld", std::lround(std::log(a->probability) * main->logScale));
            if (a->annotation && a->annotation->id) std::printf("  annotation %d", a->annotation->id);
            std::printf("\n");
        }
    }
}

}  // namespace

int listFsgFile(const char* path)
{
    return runKxEntry([&] {
        struct Releaser {
            void operator()(Fsg* g) const { g->release(); }
        };
        // The grammar is given up through release() instead of delete, also when an exception
        // leaves the lambda.
        std::unique_ptr<Fsg, Releaser> g(new Fsg(path, 0));
        ReadFsgFile(g.get(), path, 1);
        listSection(g.get(), g.get());
        for (SubFsg* s : g->subGrammars) listSection(g.get(), s);
        std::printf("\n--- words\n");
        // Word 0 is the null word and is left out; from 1 on, the index is the word id that the
        // arc lines show.
        for (int32_t i = 1; i < g->words.count(); ++i) std::printf("word %d: '%s'\n", i, g->words.at(i)->str());
        std::printf("\n--- externs\n");
        for (int32_t j = 0; j < g->externs.count(); ++j)
            std::printf("extern %d: '%s'\n", g->externs.at(j)->id,
                        g->externs.at(j)->str() ? g->externs.at(j)->str() : "");
        std::printf("\n--- annotations\n");
        for (int32_t i = 1; i < g->annotations.count(); ++i)
            std::printf("annotation %d: '%s'\n", i, g->annotations.at(i)->str() ? g->annotations.at(i)->str() : "");
        std::fflush(stdout);
    });
}

}  // namespace grammar
