// Composition of annotation templates: merging a value into a template and attaching results to arcs.
#include <cstdio>
#include <cstring>

#include "code_page.h"
#include "error_trap.h"
#include "fsg_passes.h"
#include "tags.h"

namespace grammar {
namespace {

// Merges annotation templates by renumbering their tags and stores the result on an arc through
// the annotation table of `main`. MergeTags builds the text, and SetArcAnnotation decides whether
// a merge is needed. PrependAnnotation and AppendAnnotation pass the arc's current value as the
// second or the first template. The length check runs after each merge step, so a growing text
// stops the compile early.
void checkLength(const std::string& s)
{
    if (s.size() >= kAnnotationWorkSize)
        CompilerFatalError("annotation longer than %d bytes: %.60s...", static_cast<int>(kAnnotationWorkSize - 1),
                           s.c_str());
}

}  // namespace

// Puts a in place of tag k of b and moves a's tags up by k - 1. With a = "x{1}{2}", b = "{1}y{2}"
// and k = 2 the result is "{1}yx{2}{3}".
std::string MergeTags(const char* a, const char* b)
{
    int32_t k = MaxTagNumber(b, true);
    // Without a tag in b there is no place for a, so b is returned alone.
    if (k == 0) {
        CompilerWarning("merging '%s' and '%s'", a, b);
        return b;
    }
    std::string out;
    for (const char* p = b; *p;) {
        const char* q = p;
        int32_t t = 0;
        if (ParseTag(q, t)) {
            if (t == k) {
                for (const char* r = a; *r;) {
                    const char* s = r;
                    int32_t u = 0;
                    if (ParseTag(s, u)) {
                        char tag[32];
                        std::snprintf(tag, sizeof tag, "{%d}", u + k - 1);
                        out += tag;
                        r = s;
                    } else {
                        AppendChar(out, CharAt(r));
                        r = NextChar(r);
                    }
                }
            } else {
                out.append(p, static_cast<size_t>(q - p));
            }
            p = q;
        } else {
            AppendChar(out, CharAt(p));
            p = NextChar(p);
        }
        checkLength(out);
    }
    checkLength(out);
    return out;
}

void SetArcAnnotation(Fsg* main, FsgArc* arc, const char* a, const char* b)
{
    if (a && b) {
        std::string merged = MergeTags(a, b);
        arc->annotation = main->annotations.findOrAdd(merged.c_str());
    } else if (a || b) {
        arc->annotation = main->annotations.findOrAdd(a ? a : b);
    } else {
        arc->annotation = main->annotations.at(0);
    }
}

const char* CurrentArcValue(const FsgArc* arc)
{
    const char* text = arc->annotationText();
    if (text) return text;
    // A marked symbol word without repetition stands for its own text when the arc has no
    // annotation.
    if (arc->mark() && arc->repetition() == 0 && arc->word->kind == kWordSymbol) return arc->word->str();
    return nullptr;
}

void PrependAnnotation(Fsg* main, FsgArc* arc, const char* text)
{
    if (!text) return;
    std::string value = CurrentArcValue(arc) ? CurrentArcValue(arc) : "";
    SetArcAnnotation(main, arc, text, CurrentArcValue(arc) ? value.c_str() : nullptr);
}

void AppendAnnotation(Fsg* main, FsgArc* arc, const char* text)
{
    if (!text) return;
    std::string copy = text;
    const char* value = CurrentArcValue(arc);
    // Copied first, so the merge does not read from the arc while its annotation is replaced.
    std::string valueCopy = value ? value : "";
    SetArcAnnotation(main, arc, value ? valueCopy.c_str() : nullptr, copy.c_str());
}

}  // namespace grammar
