// Inline annotations in text for the engine: a backquote, a code of one or two letters and a number (for
// example "`vs120"). The public layer keeps its parameter and voice copies in step with them and rewrites the
// numbers of `vb, `vs and `vv into the engine's scale; the second level acts on `l (language) and `f (filter).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tts/host/voice_table.h"

// Public parameters an annotation can change, by number (the target arrays are indexed by parameter number and
// hold at least kAnnotationParameterSlots entries).
enum : int {
    kParamTextSpeed = 2,  // `ts 0..3
    kParamDecimalAlign = 3,  // `da 0..1
    kParamLanguageCode = 9,  // `l N.M.K
    kParamTextType = 10,  // `ty 0..1
    kParamPunctuation = 11,  // `pp 0..1
    kAnnotationParameterSlots = 18,
};

// Rewrites `text` and stores what its annotations set in the targets (and in the mirrors when given).
// unitsMode 1 converts `vb, `vs and `vv from units to engine values (fromUnits); a converted number is written
// whole, so the text may grow where it has more digits than the number it replaces.
void parseInlineAnnotation(VoiceSettings* voice, std::int32_t* parameters, std::string& text,
                           VoiceSettings* voiceMirror, std::int32_t* parameterMirror, int unitsMode);

// The dotted number of an `l annotation at `text` (just after the "l"): digits[.digits[.digits]], each part
// modulo 256, M and K only after a non-zero N; code N x 65536 + K x 256 + M. The characters taken (0: none).
std::size_t parseLanguageAnnotation(const char* text, std::uint32_t* code);
// An `f annotation at `text` (just after the "f"): "a" or "d", an optional decimal number, then a blank.
// The characters taken, the blank included (0 when it does not match); *on 1 for "a", 0 for "d".
std::size_t parseFilterAnnotation(const char* text, std::int32_t* number, int* on);

// What the second level's splitter hands on: text pieces to queue and the parameter changes of `l and `f.
class AnnotationSplitSink {
public:
    // 0 when queued.
    virtual std::int32_t queueText(const char* text, std::size_t length) = 0;
    // `l: global 2 := code. 0 when accepted.
    virtual std::int32_t changeLanguage(std::uint32_t code) = 0;
    // `f: global 19 with the filter number and the on/off flag. 0 when accepted.
    virtual std::int32_t changeFilter(std::int32_t number, int on) = 0;

protected:
    ~AnnotationSplitSink() = default;
};

// Cuts the text (up to `size` bytes or its NUL) at every backquote that is not preceded by a backslash and
// starts an `l or `f annotation: the piece before it is queued, the annotation becomes a parameter change and,
// when accepted, is blanked out (it travels as blanks with the next piece). A piece that cannot be queued ends
// the scan. The last non-zero result of a change or a queuing, 0 when all succeeded.
std::int32_t splitAnnotatedText(const char* text, std::size_t size, AnnotationSplitSink& sink);
