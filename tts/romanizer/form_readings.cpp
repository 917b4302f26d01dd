// The table-driven word forms: polyphone readings chosen by context (views 8-10), binding and class of
// words by context (views 11-13), the binding strength that splits a two-character word (view 5), the ABAC
// form (view 3), whole readings of segments (view 14), and the neutral tone before a question mark.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "rom_trace.h"
#include "romanizer.h"
#include "tables.h"

using tts::romanizer::PropertyRecord;
using tts::romanizer::romTrace;
using tts::romanizer::romTraceLine;
namespace rz = tts::romanizer;

namespace {

constexpr unsigned kEr = 0xA8E0, kDe = 0xAABA;
constexpr int kErrSpecialForm = 16;

unsigned code2(const char* t)
{
    if (t == nullptr || static_cast<unsigned char>(t[0]) < 0x80 || t[1] == 0) return 0;
    return static_cast<unsigned>(static_cast<unsigned char>(t[0])) << 8 | static_cast<unsigned char>(t[1]);
}

// The record of view `view` whose key is the `bytes` bytes at text (padded with NULs to the key length), or
// null. A key longer than the view's keys finds nothing.
const unsigned char* viewRecord(int view, const char* text, int bytes)
{
    const rz::DictTable* t = rz::CHDict::view(view);
    if (t == nullptr || text == nullptr || bytes < 1 || bytes > t->keyLength) return nullptr;
    char key[32] = {0};
    std::memcpy(key, text, static_cast<std::size_t>(bytes));
    return static_cast<const unsigned char*>(
        rz::searchTable(key, t->recordBytes.data(), t->keyLength, t->count, t->recordLength));
}

const char* viewValue(int view, const unsigned char* record)
{
    const rz::DictTable* t = rz::CHDict::view(view);
    return t && record ? t->getValue(record) : nullptr;
}

// Binding strength (0-5) of a character in view 5, or -1 when it has none.
int bindingStrength(const char* character)
{
    // Records are a character and its digit: searched by the character alone.
    const rz::DictTable* t = rz::CHDict::view(5);
    if (t == nullptr || character == nullptr || t->keyLength != 3) return -1;
    const auto* r = static_cast<const unsigned char*>(
        rz::searchTable(character, t->recordBytes.data(), 2, t->count, t->recordLength));
    if (r == nullptr) return -1;
    return r[2] >= '0' && r[2] <= '5' ? r[2] - '0' : -1;
}

int byteLengthOf(const PropertyRecord* w, int from, int chars)
{
    int n = 0;
    for (int i = from; i < from + chars; ++i) n += w->charLengths ? w->charLengths[i] : 2;
    return n;
}

}  // namespace

int Romanizer::processChiSpec6(PropertyRecord* w, int n)
{
    romTraceLine("CHSpecDict::processChiSpec6...");
    if (n < 1 || n > 3 || w->text == nullptr) return 0;
    const int view = 7 + n;
    const unsigned char* rec = viewRecord(view, w->text, w->wordBytes);
    const rz::DictTable* t = rz::CHDict::view(view);
    if (rec == nullptr || t == nullptr || w->wordBytes != t->keyLength) return 0;
    const char* value = viewValue(view, rec);
    const char* r = value ? selectResult(w, value, static_cast<int>(std::strlen(value))) : nullptr;
    if (r == nullptr) {
        params_->setError(kErrSpecialForm);
        return 0;
    }
    const int result = applyReading(w, r, n);
    params_->lastError = static_cast<std::uint32_t>(result);
    params_->errorFlags |= static_cast<std::uint32_t>(result);
    return 1;
}

// Writes the reading r (groups of syllables, each ended by its word's class code) for the word w of n
// characters. Every group after the first gets an annotation of its own; its units were counted in the
// word's annotation already, so it counts none. 16 when nothing was written, else 0.
int Romanizer::applyReading(PropertyRecord* w, const char* r, int n)
{
    std::size_t classAt = std::string::npos;
    if (w->specialForm == 0) {
        std::size_t g = output_.rfind("`g");
        if (g != std::string::npos && g + 2 < output_.size()) classAt = g + 2;
    }
    if (w->charCount == 1 && code2(w->text) == kEr && std::strncmp(r, "er0", 3) == 0) {
        while (!output_.empty() && output_.back() == ' ') output_.pop_back();
        output_ += "er0";
        return 0;
    }
    bool appended = false, firstGroup = true;
    int charsLeft = w->charCount, charsDone = 0, syllables = 0;
    std::string text;
    auto endGroup = [&](std::uint8_t cls) {
        PropertyRecord g = *w;
        if (n != 1) {
            g.charCount = static_cast<std::uint8_t>(std::clamp(syllables, 0, std::max(charsLeft, 0)));
            g.text = w->text ? w->text + byteLengthOf(w, 0, charsDone) : nullptr;
            g.byteLength = static_cast<std::uint16_t>(byteLengthOf(w, charsDone, g.charCount));
            g.wordBytes = g.byteLength;
        }
        w->classCode = cls;
        g.classCode = cls;
        if (w->specialForm == 0) {
            if (firstGroup) {
                if (classAt != std::string::npos) output_[classAt] = static_cast<char>(cls);
            } else {
                g.patternCode = static_cast<std::uint8_t>(rz::tonePatternIndex(nullptr, syllables));
                g.unitCount = 0;
                appendAnnotation(&g, &g, 1);
            }
        }
        output_ += text;
        appended = appended || !text.empty();
        charsLeft -= syllables;
        charsDone += g.charCount;
        text.clear();
        syllables = 0;
        firstGroup = false;
    };
    const char* p = r;
    while (*p != 0 && *p != ':') {
        const char c = *p;
        if (c == '`') {
            const char* e = p;
            while (*e != 0 && *e != ' ' && *e != ':') ++e;
            output_ += ' ';
            output_.append(p, static_cast<std::size_t>(e - p));
            output_ += ' ';
            p = *e == ' ' ? e + 1 : e;
        } else if (c >= '0' && c <= '9') {
            text += c;
            ++syllables;
            // The byte after the digit is the group's class code when the group ends after it.
            const char cls = p[1];
            const char after = cls != 0 ? p[2] : 0;
            if (cls != 0 && (after == 0 || after == ' ' || after == ')' || after == ':')) {
                endGroup(static_cast<std::uint8_t>(cls));
                p += 2;
            } else {
                ++p;
            }
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            text += c;
            ++p;
        } else {
            ++p;  // "(", ")" and blanks between groups
        }
    }
    return appended ? 0 : kErrSpecialForm;
}

// Applies a selected result of views 11-13: its letter says whether the class (and, from views 12 and 13,
// a bracketed reading) goes to the word or to the Chinese word before it, and which form that makes.
int Romanizer::applyContextResult(PropertyRecord* w, const char* r, bool fromWordViews)
{
    while (*r == ' ') ++r;
    const char letter = *r;
    PropertyRecord* before = prevProperty(w);
    PropertyRecord* target = w;
    if (before != nullptr && before->type == rz::kPropChiWord) {
        switch (letter) {
        case 'a':
            w->specialForm = 4;
            target = before;
            break;
        case 'b':
            if (fromWordViews && rz::isInClassGroup(31, static_cast<std::uint8_t>(r[1])) && before->charCount <= 1)
                return 0;
            w->specialForm = 2;
            target = before;
            break;
        case 'd': break;
        case 'e':
            w->specialForm = 5;
            target = before;
            break;
        default: return 0;
        }
    }
    const char* c = r + (letter != 0 ? 1 : 0);
    while (*c == ' ') ++c;
    if (*c == 0 || *c == ':') return 0;
    if (fromWordViews && c[1] == '[') {
        const char* end = std::strchr(c + 2, ']');
        if (end != nullptr) appendPinyin(w, std::string(c + 2, end).c_str());
    }
    target->classCode = static_cast<std::uint8_t>(*c);
    return 1;
}

// Binding and class of a one- or two-character word by its context (views 12 and 13): "a" joins it to the
// word before with a neutral last syllable, "b" joins it, "e" joins it with the erhua ending, "d" keeps it;
// the class code that follows goes to the word before (a, b, e) or to the word itself, and a reading in
// brackets after it becomes the word's reading.
int Romanizer::processChiSpec712(PropertyRecord* w)
{
    if (w->charCount != 1 && w->charCount != 2) return 0;
    romTraceLine("CHSpecDict::processChiSpec712...");
    const int view = w->charCount == 1 ? 12 : 13;
    const rz::DictTable* t = rz::CHDict::view(view);
    if (t == nullptr || w->wordBytes != t->keyLength) return 0;
    const unsigned char* rec = viewRecord(view, w->text, w->wordBytes);
    if (rec == nullptr) return 0;
    const char* value = viewValue(view, rec);
    const char* r = value ? selectResult(w, value, static_cast<int>(std::strlen(value))) : nullptr;
    if (r == nullptr) {
        params_->setError(kErrSpecialForm);
        return 0;
    }
    return applyContextResult(w, r, true);
}

// As processChiSpec712, keyed by the word's class code (view 11), without bracketed readings.
int Romanizer::processChiSpec70(PropertyRecord* w)
{
    romTraceLine("CHSpecDict::processChiSpec70...");
    const char key = static_cast<char>(w->classCode);
    const unsigned char* rec = w->classCode != 0 ? viewRecord(11, &key, 1) : nullptr;
    if (rec == nullptr) return 0;
    const char* value = viewValue(11, rec);
    const char* r = value ? selectResult(w, value, static_cast<int>(std::strlen(value)), 0) : nullptr;
    if (r == nullptr) {
        params_->setError(kErrSpecialForm);
        return 0;
    }
    return applyContextResult(w, r, false);
}

// Splits a two-character word whose first character binds more weakly than the character after the word
// binds to the word's second one. A split word keeps its first character with that character's own class.
int Romanizer::processChiSpec4(const char* text, PropertyRecord* r, const std::uint8_t* len)
{
    romTrace("CHSpecDict::processChiSpec4, word = %.*s", len[0] + (r->charCount > 1 ? len[1] : 0), text);
    if (r->charCount != 2 && r->charCount != 3) return 0;
    const int chars = rz::countChiChars(text);
    const char* after = chars > 2 ? text + len[0] + len[1] : nullptr;
    if (after != nullptr && code2(after) == kDe) return 1;
    if (r->charCount != 2) return 0;
    const int a = bindingStrength(text);
    if (a < 0) return 0;
    bool split = false;
    if (hasChunk(1, 3, 0)) {
        split = true;
    } else if (hasChunk(2, 2, 0) || !hasChunk(1, 2, 0)) {
        split = false;
    } else {
        const int c = after != nullptr ? bindingStrength(after) : -1;
        split = !(c >= 0 ? c <= a : a >= 3);
    }
    if (split) {
        int pattern = 0;
        r->charCount = 1;
        r->classCode = static_cast<std::uint8_t>(dict_->getWordGcat(text, 1, &pattern));
        r->patternCode = static_cast<std::uint8_t>(pattern);
    }
    return 1;
}

// ABAC (一心一意): the first and third characters equal, the second and fourth a pair of view 3.
int Romanizer::processChiSpec21(const char* text, PropertyRecord* r, const std::uint8_t* len)
{
    bool ok = rz::countChiChars(text) >= 4 && len[0] == len[2] && len[1] == 2 && len[3] == 2 &&
        std::memcmp(text, text + len[0] + len[1], len[0]) == 0 &&
        !rz::isInClassGroup(22, static_cast<std::uint8_t>(classOfChar(text)));
    const rz::DictTable* t = rz::CHDict::view(3);
    if (ok) {
        ok = false;
        const char* b = text + len[0];
        const char* d = text + len[0] + len[1] + len[2];
        for (int i = 0; t != nullptr && i < t->count && !ok; ++i) {
            const char* rec = t->recordBytes.data() + i * t->recordLength;
            ok = std::memcmp(rec, b, 2) == 0 && std::memcmp(rec + 2, d, 2) == 0;
        }
    }
    romTrace("CHSpecDict::processChiSpec21, return = %s", ok ? "true" : "false");
    if (!ok) return 0;
    r->charCount = 4;
    r->classCode = rz::classOfGroup20();
    r->patternCode = static_cast<std::uint8_t>(rz::tonePatternIndex(nullptr, 4));
    return 1;
}

// The whole reading of a segment of at most 12 bytes from view 14.
int Romanizer::processSegmentTable(const char* text, int bytes)
{
    if (text == nullptr || bytes < 1 || bytes > 12) return 0;
    const unsigned char* rec = viewRecord(14, text, bytes);
    if (rec == nullptr) return 0;
    const char* value = viewValue(14, rec);
    if (value == nullptr || *value == 0) {
        params_->setError(kErrSpecialForm);
        return 0;
    }
    output_ += value;
    return 1;
}

// A word marked for it takes the neutral tone on its last syllable before a question mark.
int Romanizer::markQuestionTone(PropertyRecord* w)
{
    if (w->specialForm != 8 || w->pinyin == nullptr || w->pinyin[0] == 0) return 0;
    PropertyRecord* next = nextNonSpaceProperty(w);
    if (next == nullptr || (next->type != rz::kPropPunct && next->type != rz::kPropChiSymbol)) return 0;
    const char* lead = next->pinyin != nullptr ? next->pinyin : next->text;
    if (lead == nullptr || lead[0] != '?') return 0;
    // The pinyin lives in the list's pool.
    const char* pool = propertyList().pool;
    if (w->pinyin < pool || w->pinyin >= pool + rz::PropertyList::kPoolSize) return 0;
    propertyList().pool[(w->pinyin - pool) + static_cast<std::ptrdiff_t>(std::strlen(w->pinyin)) - 1] = '0';
    return 1;
}
