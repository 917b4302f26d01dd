// Readable dumps of grammars for the pass trace and the "final" dump of the compile driver.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "fsg.h"

namespace grammar {
namespace {

// Prints a grammar to standard output in two passes over its arcs: the first measures the widest
// word label and annotation, the second prints lines aligned to those widths. A level of 0 or less
// prints nothing, 1 prints states and arcs, and 2 or more adds numeric ids and, for a main
// grammar, the shared symbol tables. A main grammar prints itself first, then hands the same level
// and label to its sub-grammars.
std::string wordLabel(const GrammarSymbol* w)
{
    if (w->kind == kGrammarSymbol) {
        char buffer[64];
        if (w->str()) return "#" + std::to_string(w->id) + " " + w->str();
        std::snprintf(buffer, sizeof buffer, "#%d", w->id);
        return buffer;
    }
    return w->str() ? w->str() : "";
}

const char* repetitionSign(uint32_t r)
{
    switch (r) {
    case kRepStar: return "*";
    case kRepPlus: return "+";
    case kRepOptional: return "?";
    default: return " ";
    }
}

}  // namespace

void SubFsg::dump(int level, const char* label) { dumpStates(level, label); }

void SubFsg::dumpStates(int level, const char* label)
{
    if (level <= 0) return;
    std::printf("--- fsg %s --- %s\n\n", name.get(), label);
    int wordWidth = 0;
    int annotationWidth = 0;
    for (const auto& s : states) {
        for (const auto& a : s->arcs) {
            wordWidth = std::max(wordWidth, static_cast<int>(wordLabel(a->word).size()));
            if (a->annotationText())
                annotationWidth = std::max(annotationWidth, static_cast<int>(std::strlen(a->annotationText())));
        }
    }
    // Room for the two quotes added around the text below: an annotation of 5 characters takes 7
    // columns.
    annotationWidth += 2;
    for (const auto& s : states) {
        std::printf("state %d\n", s->number);
        for (const auto& a : s->arcs) {
            // A null next pointer is the end of the grammar, shown with the same star as the
            // closing "state *" line.
            std::string next = a->next ? std::to_string(a->next->number) : "*";
            std::string annotation = a->annotationText() ? std::string("'") + a->annotationText() + "'" : "";
            std::printf("         %-*s%s -> state %-4s p=%-#8.2g %-*s", wordWidth, wordLabel(a->word).c_str(),
                        repetitionSign(a->repetition()), next.c_str(), static_cast<double>(a->probability),
                        annotationWidth, annotation.c_str());
            if (level >= 2) {
                std::printf("   w=%-5d ", a->word->id);
                if (a->annotation && a->annotation->id) std::printf("a=%-3d %s", a->annotation->id, annotation.c_str());
            }
            std::printf("\n");
        }
    }
    std::printf("state *\n\n");
    std::fflush(stdout);
}

void Fsg::dump(int level, const char* label)
{
    if (level <= 0) return;
    dumpStates(level, label);
    // The list can hold this grammar itself, because Fsg::normalize appends whatever grammar the
    // resolver returns for a rule. Without the test its dump would start over from here.
    for (SubFsg* s : subGrammars)
        if (s && s != this) s->dump(level, label);
    if (level >= 2) {
        std::printf("--- shared\n\n");
        for (int32_t i = 0; i < words.count(); ++i)
            std::printf("word %3d: '%s'\n", words.at(i)->id, words.at(i)->str() ? words.at(i)->str() : "");
        for (int32_t i = 0; i < externs.count(); ++i)
            std::printf("extern %5d: '%s'\n", externs.at(i)->id, externs.at(i)->str() ? externs.at(i)->str() : "");
        // Starts at 1 because entry 0 stands for "no annotation"; the arc lines above leave out id
        // 0 for the same reason.
        for (int32_t i = 1; i < annotations.count(); ++i)
            std::printf("annotation %5d: '%s'\n", annotations.at(i)->id,
                        annotations.at(i)->str() ? annotations.at(i)->str() : "");
        std::printf("\n");
    }
    std::fflush(stdout);
}

}  // namespace grammar
