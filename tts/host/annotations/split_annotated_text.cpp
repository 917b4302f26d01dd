// The second level's splitting of queued text at language and filter annotations.
#include <cstring>
#include <string>

#include "annotations/inline_annotation.h"

std::int32_t splitAnnotatedText(const char* text, std::size_t size, AnnotationSplitSink& sink)
{
    // A null text counts as success with nothing queued.
    if (!text) return 0;
    std::size_t n = 0;
    while (n < size && text[n]) ++n;
    std::string work(text, n);  // annotations are blanked in a copy, never in the caller's text
    std::int32_t result = 0;
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i < work.size(); ++i) {
        // A backquote in the last position has no room for a code and stays ordinary text.
        if (work[i] != '`' || (i > 0 && work[i - 1] == '\\') || i + 1 >= work.size()) continue;
        const char code = work[i + 1];
        if (code != 'l' && code != 'f') continue;
        std::size_t taken = 0;
        std::uint32_t language = 0;
        std::int32_t number = 0;
        int on = 0;
        if (code == 'l')
            taken = parseLanguageAnnotation(work.c_str() + i + 2, &language);
        else
            taken = parseFilterAnnotation(work.c_str() + i + 2, &number, &on);
        if (taken == 0) continue;
        // Skips the empty piece that would arise at the start of the text or between two adjacent
        // annotations.
        if (i > pieceStart) {
            const std::int32_t r = sink.queueText(work.data() + pieceStart, i - pieceStart);
            if (r != 0) return r;
        }
        // The next piece starts at the annotation, not behind it, so a refused annotation travels
        // on as it was written.
        pieceStart = i;
        const std::int32_t r = code == 'l' ? sink.changeLanguage(language) : sink.changeFilter(number, on);
        if (r != 0) {
            // A refused change does not stop the scan; a later failure replaces this result.
            result = r;
        } else {
            // The length stays the same, so positions remain valid: in "a `l1 b" i is 2 and taken
            // is 1, and 2 to 4 become blanks.
            for (std::size_t k = i; k < i + 2 + taken; ++k) work[k] = ' ';
        }
        // This lands on the annotation's last character, 4 in that example, and the loop's own
        // step moves past it.
        i += 1 + taken;
    }
    if (pieceStart < work.size()) {
        const std::int32_t r = sink.queueText(work.data() + pieceStart, work.size() - pieceStart);
        if (r != 0) result = r;
    }
    return result;
}
