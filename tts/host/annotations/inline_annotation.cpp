// Inline annotations: the public layer's scan that follows and rewrites them, and the parsers of the second
// level's language and filter annotations.
#include "annotations/inline_annotation.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum class Code { None, Da, Pp, Ts, Ty, L, VoiceValue, Preset };

struct Annotation {
    Code code = Code::None;
    int voiceIndex = 0;  // for VoiceValue
    // Added to the backquote's position, this gives the place where the number starts.
    std::size_t letters = 0;  // characters of the code after the backquote
};

// A letter that names no voice value gives -1, which codeAt() takes as no annotation.
int voiceIndexOf(char c)
{
    switch (c) {
    case 'g': return kVoiceG;
    case 'h': return kVoiceH;
    case 'b': return kVoiceB;
    case 'f': return kVoiceF;
    case 'r': return kVoiceR;
    case 'y': return kVoiceY;
    case 's': return kVoiceS;
    case 'v': return kVoiceV;
    default: return -1;
    }
}

// The code that starts at p (just after a backquote).
Annotation codeAt(const char* p)
{
    // The text ends in a NUL and p[1] is read only once p[0] has matched, so the look-ahead stops
    // at the NUL at the latest. In "`v3" the digit belongs to the number, hence 1 letter; "`vs120"
    // has 2 letters and the number 120.
    Annotation a;
    if (p[0] == 'd' && p[1] == 'a')
        a = {Code::Da, 0, 2};
    else if (p[0] == 'p' && p[1] == 'p')
        a = {Code::Pp, 0, 2};
    else if (p[0] == 't' && p[1] == 's')
        a = {Code::Ts, 0, 2};
    else if (p[0] == 't' && p[1] == 'y')
        a = {Code::Ty, 0, 2};
    else if (p[0] == 'l')
        a = {Code::L, 0, 1};
    else if (p[0] == 'v' && std::isdigit(static_cast<unsigned char>(p[1])))
        a = {Code::Preset, 0, 1};
    else if (p[0] == 'v' && voiceIndexOf(p[1]) >= 0)
        a = {Code::VoiceValue, voiceIndexOf(p[1]), 2};
    return a;
}

// Target and mirror are each optional and get the same value, which keeps the two copies in step.
void setParameter(std::int32_t* target, std::int32_t* mirror, int number, std::int32_t value)
{
    if (target) target[number] = value;
    if (mirror) mirror[number] = value;
}

void setVoice(VoiceSettings* voice, VoiceSettings* mirror, int index, std::int32_t value)
{
    if (voice) voice->values[index] = value;
    if (mirror) mirror->values[index] = value;
}

}  // namespace

std::size_t parseLanguageAnnotation(const char* text, std::uint32_t* code)
{
    const char* p = text;
    std::uint32_t part[3] = {0, 0, 0};
    int parts = 0;
    while (parts < 3) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) break;
        std::uint32_t v = 0;
        // The remainder is taken at every digit, so a long number cannot overflow: 300 goes 3, 30,
        // 300 % 256 = 44.
        while (std::isdigit(static_cast<unsigned char>(*p)))
            v = (v * 10 + static_cast<std::uint32_t>(*p++ - '0')) % 256;
        part[parts++] = v;
        // Dialect and text form follow only a non-zero language.
        if (*p != '.' || part[0] == 0 || !std::isdigit(static_cast<unsigned char>(p[1]))) break;
        // The dot is passed only when a digit follows. In "6. Then" one character is taken and the
        // dot stays in the text.
        ++p;
    }
    if (parts == 0) return 0;
    // The third part lands in the middle byte and the second in the lowest: "6.1.8" gives 393216 +
    // 2048 + 1 = 0x60801.
    if (code) *code = part[0] * 65536u + part[2] * 256u + part[1];
    return static_cast<std::size_t>(p - text);
}

std::size_t parseFilterAnnotation(const char* text, std::int32_t* number, int* on)
{
    if (text[0] != 'a' && text[0] != 'd') return 0;
    const char* p = text + 1;
    std::int32_t n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) n = n * 10 + (*p++ - '0');
    // The digits may be missing: "a " is accepted as number 0 and takes 2 characters, while "d12 "
    // takes 4. Without the blank nothing matches and the outputs stay untouched.
    if (*p != ' ') return 0;
    if (number) *number = n;
    if (on) *on = text[0] == 'a' ? 1 : 0;
    return static_cast<std::size_t>(p + 1 - text);
}

void parseInlineAnnotation(VoiceSettings* voice, std::int32_t* parameters, std::string& text,
                           VoiceSettings* voiceMirror, std::int32_t* parameterMirror, int unitsMode)
{
    // Copied into `out` as it is read: a rewritten number may be longer than the one it replaces.
    const std::string in = text;
    std::string out;
    out.reserve(in.size() + 8);
    std::size_t r = 0;
    // A NUL inside the string ends the scan, and since `out` replaces the text at the end,
    // whatever follows the NUL is dropped.
    while (r < in.size() && in[r]) {
        if (in[r] != '`') {
            out += in[r++];
            continue;
        }
        const Annotation a = codeAt(in.c_str() + r + 1);
        // For an unknown code just the backquote is copied; the scan goes on at the next
        // character.
        if (a.code == Code::None) {
            out += in[r++];
            continue;
        }
        const std::size_t numberAt = r + 1 + a.letters;
        std::int32_t value = 0;
        std::size_t taken = 0;
        if (a.code == Code::L) {
            std::uint32_t code = 0;
            taken = parseLanguageAnnotation(in.c_str() + numberAt, &code);
            if (taken > 0) {
                const int n = static_cast<int>((code >> 16) & 0xFF);
                const int m = static_cast<int>(code & 0xFF);
                // The row depends on the first two parts of the number. Without a defined row the
                // language code is not stored, yet the annotation still goes into the output as
                // written.
                const int row = voiceTableRow(n, m);
                if (row >= 0 && voiceTable()[row].defined) {
                    setParameter(parameters, parameterMirror, kParamLanguageCode, static_cast<std::int32_t>(code));
                }
            }
        } else {
            char* end = nullptr;
            // Base 0 also accepts a sign, leading white space, hexadecimal and octal: "`vs0x10"
            // means 16 and "`vs010" means 8. Where no number follows, end stays at the start and
            // taken is 0.
            const long v = std::strtol(in.c_str() + numberAt, &end, 0);
            taken = static_cast<std::size_t>(end - (in.c_str() + numberAt));
            value = static_cast<std::int32_t>(v);
        }
        if (taken == 0) {  // no number: ordinary text
            out += in[r++];
            continue;
        }
        // The backquote and the code letters are copied as they are.
        out.append(in, r, numberAt - r);
        bool rewritten = false;
        switch (a.code) {
        case Code::Da:
            // An out-of-range value changes no parameter but remains in the text, as for the other
            // codes of this kind below.
            if (value >= 0 && value <= 1) setParameter(parameters, parameterMirror, kParamDecimalAlign, value);
            break;
        case Code::Pp:
            if (value >= 0 && value <= 1) setParameter(parameters, parameterMirror, kParamPunctuation, value);
            break;
        case Code::Ts:
            if (value >= 0 && value <= 3) setParameter(parameters, parameterMirror, kParamTextSpeed, value);
            break;
        case Code::Ty:
            if (value >= 0 && value <= 1) setParameter(parameters, parameterMirror, kParamTextType, value);
            break;
        case Code::Preset:
            if (value >= 1 && value <= 8 && parameters) {
                // The preset is looked up under the language code stored at this moment, so an
                // accepted `l earlier in the same text already counts. Without a parameter array
                // there is no language to go by and the preset is ignored.
                const std::uint32_t code = static_cast<std::uint32_t>(parameters[kParamLanguageCode]);
                const int row = voiceTableRow(static_cast<int>((code >> 16) & 0xFF), static_cast<int>(code & 0xFF));
                if (row >= 0 && voiceTable()[row].presets[value - 1].defined) {
                    // Presets are numbered from 1 in the text and from 0 in the table: "`v3" reads
                    // presets[2] and replaces the whole set of voice values.
                    const VoiceSettings& preset = voiceTable()[row].presets[value - 1];
                    if (voice) *voice = preset;
                    if (voiceMirror) *voiceMirror = preset;
                }
            }
            break;
        case Code::VoiceValue: {
            const int index = a.voiceIndex;
            if (index == kVoiceG) {
                if (value >= 0 && value <= 1) setVoice(voice, voiceMirror, index, value);
            } else if (index == kVoiceB || index == kVoiceS || index == kVoiceV) {
                if (value < 0) break;  // copied unchanged, stored nowhere
                std::int32_t converted = fromUnits(unitsMode, index, value, 0, 250);
                // The cap is applied after the conversion, so the stored value and the number
                // written to the text are the same and never exceed the maximum.
                if (converted > voiceValueMax(index)) converted = voiceValueMax(index);
                setVoice(voice, voiceMirror, index, converted);
                out += std::to_string(converted);
                // Keeps the original digits from being appended after the converted number below.
                rewritten = true;
            } else if (value >= 0) {
                // These values are capped in the stored copy alone: "`vf150" stores 100 while the
                // text keeps 150. A negative value is not stored.
                setVoice(voice, voiceMirror, index, value > 100 ? 100 : value);
            }
            break;
        }
        default: break;
        }
        // The characters themselves are copied, not the parsed value, so a number written as 0x10
        // keeps its form.
        if (!rewritten) out.append(in, numberAt, taken);
        r = numberAt + taken;
    }
    text = out;
}
