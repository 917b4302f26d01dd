// The condition language of the special-form tables: conditions over the words around the current word,
// and the choice of a result from a conditional text.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "rom_trace.h"
#include "romanizer.h"
#include "tables.h"

using tts::romanizer::PropertyRecord;
namespace rz = tts::romanizer;

namespace {

// Nesting allowed for conditions and conditional texts; deeper texts evaluate as false.
constexpr int kMaxDepth = 32;

// Codes 1 to 12 in a condition stand for a family of classes; evalAtom compares them by the first
// character of their class tag instead of by equality.
bool isWildcard(std::uint8_t c) { return c >= 1 && c <= 12; }

// Drops enclosing parentheses (after leading and before trailing blanks) when they pair with each other.
void stripParentheses(const char*& text, int& length)
{
    if (length <= 1) return;
    int s = 0, e = length - 1;
    while (s < e && text[s] == ' ') ++s;
    while (e > s && text[e] == ' ') --e;
    if (text[s] != '(' || text[e] != ')' || e - s < 1) return;
    // The outer signs must pair with each other: in "(a)(b)" the depth is back at 0 at index 2,
    // before the end, so the text stays whole. One call drops one pair, and without a pair the
    // blanks stay too.
    int depth = 0;
    for (int i = s; i <= e; ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0 && i != e) return;  // the first "(" closes before the end
    }
    if (depth != 0) return;
    text += s + 1;
    length = e - s - 1;
}

}  // namespace

// Maps a class code to the property type whose records "[+x" and "[^x" skip over. The first
// matching group wins, and a closing bracket in place of the code gives 0.
int Romanizer::typeOfClassCode(std::uint8_t x)
{
    if (x == ']') return 0;
    if (rz::isInClassGroup(4, x)) return rz::kPropDigits;
    if (rz::isInClassGroup(1, x)) return rz::kPropLetters;
    if (rz::isInClassGroup(27, x)) return rz::kPropChiSymbol;
    return rz::kPropChiWord;
}

// Tests whether the `k` bytes of `literal` stand at the place that `digit` selects: 0 anywhere in
// the sentence, 1 directly before the word, 2 directly after it, 3 anywhere before, 4 anywhere
// from two bytes into the word onwards. The word's text must point into chiBuffer_, since the
// positions are computed from it; otherwise the result is 0.
int Romanizer::matchWordAt(PropertyRecord* w, const char* literal, int k, char digit)
{
    const char* buf = chiBuffer_;
    const char* end = chiBuffer_ + chiLength_;
    const char* at = w->text;
    if (at == nullptr || at < buf || at > end) return 0;
    auto matches = [&](const char* p) { return p >= buf && p + k <= end && std::memcmp(p, literal, k) == 0; };
    switch (digit) {
    case '0':
        // Steps by whole characters, so that a match cannot begin on the second byte of a
        // double-byte character.
        for (const char* p = buf; p + k <= end; p += rz::mbCharLength(p)) {
            if (matches(p)) return 1;
        }
        return 0;
    case '1': return at - k >= buf && matches(at - k);
    case '2': return matches(at + w->wordBytes);
    case '3':
        for (const char* p = at - k; p >= buf; p -= 2) {
            if (matches(p)) return 1;
        }
        return 0;
    case '4':
        for (const char* p = at + 2; p + k <= end; p += 2) {
            if (matches(p)) return 1;
        }
        return 0;
    // Also reached when the literal ends the condition, because evalAtom then passes 0 as the
    // digit.
    default: params_->setError(kRomErrSpecialForm); return 0;
    }
}

// Reads the text from left to right until a token decides the result. "[~]" and "[+x" only choose
// the reference word, and the class codes after them are alternatives: one match with `ref` is
// enough, and running out of text means false.
int Romanizer::evalAtom(PropertyRecord* w, const char* text, int length, int depth)
{
    PropertyRecord* prev = prevNonSpaceProperty(w);
    PropertyRecord* next = nextNonSpaceProperty(w);
    // Class code of the reference word, or -1 until a token or the first class code sets it. A ")"
    // resets `forward` but leaves `ref` as it is.
    int ref = -1;
    bool forward = false;
    int hashDigit = 0;
    auto wordLike = [](const PropertyRecord* r) {
        return r != nullptr && (r->type == rz::kPropChiWord || r->type == rz::kPropDigits);
    };
    auto starts = [&](int i, const char* s) {
        int n = static_cast<int>(std::strlen(s));
        return i + n <= length && std::strncmp(text + i, s, n) == 0;
    };
    for (int i = 0; i < length;) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '(' || c == ']') {
            ++i;
            continue;
        }
        if (c == ')') {
            forward = false;
            ++i;
            continue;
        }
        // A run of double-byte characters is a literal with its place digit behind it, and it
        // decides the atom. Two characters followed by "1" give k = 4 and ask for those four bytes
        // right before the word. Bytes from 0x80 up therefore never reach the class comparison
        // below.
        if (c >= 0x80) {
            int k = 0;
            while (i + k + 1 < length && static_cast<unsigned char>(text[i + k]) >= 0x80) k += 2;
            char digit = i + k < length ? text[i + k] : 0;
            return matchWordAt(w, text + i, k, digit);
        }
        if (starts(i, "[1]")) return 1;
        // The rest is passed from the "]" on; evalCondition drops that bracket.
        if (starts(i, "[!]")) return !evalCondition(w, text + i + 2, length - i - 2, depth + 1);
        if (starts(i, "[#")) {
            int j = i + 2;
            if (j < length && text[j] >= '0' && text[j] <= '9') hashDigit = text[j++] - '0';
            if (j < length && text[j] == ']') ++j;
            if (hashDigit == 0) return next != nullptr && next->text && rz::charClass(next->text) == 4;
            if (hashDigit == 1) return prev != nullptr && prev->text && rz::charClass(prev->text) == 4;
            i = j;
            continue;
        }
        // Skips back over the neighbours that have the type of class x and takes the word before
        // them as reference. If that is neither a Chinese word nor digits, the atom is false.
        if (starts(i, "[+") && i + 2 < length) {
            auto x = static_cast<std::uint8_t>(text[i + 2]);
            int t = typeOfClassCode(x);
            PropertyRecord* p = prevNonSpaceProperty(w);
            while (p != nullptr && p->type == t) p = prevNonSpaceProperty(p);
            if (!wordLike(p)) return 0;
            ref = p->classCode;
            i += 2;  // the scan goes on from the class code itself
            continue;
        }
        if (starts(i, "[.]")) return isEndOfSent(w);
        // Compares the byte after the token with the first byte of the neighbour's reading, or of
        // its text when it has no reading: "[@]b" holds after a word read "ba1". After "[~]" the
        // next word is examined instead of the previous one.
        if (starts(i, "[@]")) {
            if (i + 3 >= length) return 0;
            PropertyRecord* r = forward ? next : prev;
            if (r == nullptr || (r->type != rz::kPropChiWord && r->type != rz::kPropChiSymbol)) return 0;
            const char* s = r->pinyin ? r->pinyin : r->text;
            return s != nullptr && s[0] == text[i + 3];
        }
        // Has to be tested before "[^x", whose shorter prefix matches this token as well.
        if (starts(i, "[^]")) return isFirstChineseChar(w);
        if (starts(i, "[^") && i + 2 < length) {
            int t = typeOfClassCode(static_cast<std::uint8_t>(text[i + 2]));
            PropertyRecord* p = prevNonSpaceProperty(w);
            while (p != nullptr && p->type == t) p = prevNonSpaceProperty(p);
            if (p == nullptr) return 1;
            return isFirstChineseChar(nextProperty(p));
        }
        if (starts(i, "[`") && i + 3 < length) {
            char d = text[i + 3];
            return findClassInList(static_cast<std::uint8_t>(text[i + 2]), d == '1' ? '1' : d == '2' ? '2' : '0');
        }
        if (starts(i, "[~]")) {
            forward = true;
            if (!wordLike(next)) return 0;
            ref = next->classCode;
            i += 3;
            continue;
        }
        // Without an explicit reference the class codes apply to the previous word, so a condition
        // on classes is false at the start of a sentence.
        if (ref < 0) {
            if (!wordLike(prev)) return 0;
            ref = prev->classCode;
        }
        if (c == ref) return 1;
        if (isWildcard(c) && rz::classTag(c)[0] != 0 &&
            rz::classTag(c)[0] == rz::classTag(static_cast<std::uint8_t>(ref))[0])
            return 1;
        ++i;
    }
    return 0;
}

// Splits at the first operator outside parentheses and evaluates all that follows as one
// condition. There is no precedence: "a&b|c" means a&(b|c), and "!a&b" means !(a&b). Empty text is
// false.
int Romanizer::evalCondition(PropertyRecord* w, const char* text, int length, int depth)
{
    if (length <= 0 || depth > kMaxDepth) return 0;
    // The "!" inside a "[!]" token is found by the operator scan too, which leaves "]x" as the
    // rest.
    if (text[0] == ']') {
        ++text;
        --length;
    }
    const char* original = text;
    int originalLength = length;
    stripParentheses(text, length);
    // Cleared when "&" or "|" occurs inside parentheses. In "(a|b)&c" the left part then goes
    // through evalCondition, as evalAtom does not split at operators.
    bool simple = true;
    int level = 0;
    int offset = static_cast<int>(text - original);
    for (int i = offset; i < offset + length && i < originalLength; ++i) {
        char c = original[i];
        if (c == '(') ++level;
        if (c == ')') --level;
        if (level == 0 && (c == '!' || c == '&' || c == '|')) {
            if (c == '!') return !evalCondition(w, original + i + 1, offset + length - i - 1, depth + 1);
            int beforeLength = i - offset;
            bool before =
                simple ? evalAtom(w, text, beforeLength, depth) : evalCondition(w, text, beforeLength, depth + 1);
            const char* rest = original + i + 1;
            int restLength = offset + length - i - 1;
            if (c == '&') return before ? evalCondition(w, rest, restLength, depth + 1) : 0;
            return before ? 1 : evalCondition(w, rest, restLength, depth + 1);
        }
        if (level != 0 && (c == '&' || c == '|')) simple = false;
    }
    // Without an operator at level 0: an atom, or a text whose operators are all inside parentheses that do
    // not enclose it, which is read as an atom rather than evaluated again without end.
    if (simple || (text == original && length == originalLength)) return evalAtom(w, text, length, depth);
    // Reached only after a pair was stripped, so the text gets shorter: "((a|b))" becomes "(a|b)"
    // here and "a|b" in the next call.
    return evalCondition(w, text, length, depth + 1);
}

// Evaluates "condition?yes:no" and returns a pointer into `text` itself, with no terminator at the
// end of the chosen branch. Null means that no branch applies or that the branch has no letter or
// digit.
const char* Romanizer::selectResult(PropertyRecord* w, const char* text, int length, int depth)
{
    if (depth > kMaxDepth || length <= 0) return nullptr;
    stripParentheses(text, length);
    int q = 0;
    while (q < length && text[q] != '?') ++q;
    // Without a "?" the condition is empty and so false; what follows a ":" is then the result,
    // and without a ":" there is none.
    if (q == length) q = 0;
    bool holds = evalCondition(w, text, q, depth + 1) != 0;
    const char* part = text + q + (text[q] == '?' ? 1 : 0);
    int partLength = length - static_cast<int>(part - text);
    // The ":" that pairs with the first "?", at level 0.
    int open = 0, level = 0, colon = -1;
    // In "a?b?c:d:e" the part is "b?c:d:e": the ":" at 3 closes the inner "?", and the one at 5
    // ends the branch, giving "b?c:d" and "e".
    for (int i = 0; i < partLength; ++i) {
        char c = part[i];
        if (c == '(') ++level;
        if (c == ')') --level;
        if (level != 0) continue;
        if (c == '?') ++open;
        if (c == ':') {
            if (open == 0) {
                colon = i;
                break;
            }
            --open;
        }
    }
    const char* branch = part;
    int branchLength = colon < 0 ? partLength : colon;
    if (!holds) {
        if (colon < 0) return nullptr;
        branch = part + colon + 1;
        branchLength = partLength - colon - 1;
    }
    if (std::memchr(branch, '?', static_cast<std::size_t>(branchLength)) != nullptr)
        return selectResult(w, branch, branchLength, depth + 1);
    for (int i = 0; i < branchLength; ++i) {
        if (std::isalnum(static_cast<unsigned char>(branch[i]))) return branch + i;
    }
    return nullptr;
}

void Romanizer::setSentenceTextForTesting(const char* text, int length)
{
    // Leaves one byte for the NUL, at which the character length lookups stop.
    length = std::min(length, static_cast<int>(sizeof chiBuffer_) - 1);
    std::memcpy(chiBuffer_, text, static_cast<std::size_t>(length));
    chiBuffer_[length] = 0;
    chiLength_ = length;
}
