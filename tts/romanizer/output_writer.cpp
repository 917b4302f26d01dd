// Output writer: prepares the property records of a sentence, cuts them into groups and writes each
// group as a blank, a word annotation and its text; expands the annotations afterwards.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rom_trace.h"
#include "romanizer.h"
#include "tables.h"

using tts::romanizer::PropertyList;
using tts::romanizer::PropertyRecord;
using tts::romanizer::romTrace;
using tts::romanizer::romTraceLine;
namespace rz = tts::romanizer;

namespace {

// ASCII and code page 950 signs both count, because records that prepareProperties skips with
// "continue" keep the type kPropPunct while the rest are retyped to kPropChiSymbol.
bool isSymbol(const PropertyRecord* r) { return r->type == rz::kPropPunct || r->type == rz::kPropChiSymbol; }

// Null counts as no number, so neighbour lookups can be passed in directly. Numerals written as
// words qualify through class group 4.
bool isNumberLike(const PropertyRecord* r)
{
    return r != nullptr && (r->type == rz::kPropDigits || rz::isInClassGroup(4, r->classCode));
}

// Joins two bytes with the lead byte high, so A1 42 gives 0xA142. The casts stop bytes of 0x80 and
// above from being sign-extended. Both bytes must be readable.
unsigned code2(const char* t)
{
    return static_cast<unsigned>(static_cast<unsigned char>(t[0])) << 8 | static_cast<unsigned char>(t[1]);
}

// Signs that English text reads by their own code page 1252 character (the English rules' sign table), by
// their symbol code here; a sign of Mandarin text keeps its Mandarin reading.
struct EnglishSign {
    // Lead byte high, the form code2 returns.
    std::uint16_t code;
    // Written to the output as it stands, without escaping.
    const char* text;
};
// The degree entries are split into two literals because a hex escape takes every hex digit that
// follows: "\xB0C" would be read as one oversized escape.
constexpr EnglishSign kEnglishSigns[] = {
    {0xA1D1, "\xD7"},  // times
    {0xA1D2, "\xF7"},  // divided by
    {0xA1D3, "\xB1"},  // plus or minus
    {0xA24A,
     "\xB0"
     "C"},  // degrees Celsius
    {0xA24B,
     "\xB0"
     "F"},  // degrees Fahrenheit
    {0xA3C0, "\xBD"},  // a half
    {0xA3C1, "\xBC"},  // a quarter
    {0xA3C2, "\xBE"},  // three quarters
    {0xA3C3, "\xB2"},  // squared
    {0xA3C4, "\xB3"},  // cubed
    {0xA3C5, "\xA9"},  // copyright
    {0xA3C6, "\xAE"},  // registered
    {0xA3C7, "\x99"},  // trademark
    {0xA3C8, "\x89"},  // per mille
    {0xA3C9, "\xB5"},  // micro
    {0xA3CA, "\xA7"},  // section
};

// Returns the replacement text, or null when the record is not exactly one two-byte sign found in
// the table. A record grown to several signs fails the byteLength test and keeps its normal
// reading.
const char* englishSign(const PropertyRecord* r)
{
    if (r->text == nullptr || static_cast<unsigned char>(r->text[0]) < 0x80 || r->text[1] == 0 || r->byteLength != 2)
        return nullptr;
    for (const EnglishSign& e : kEnglishSigns)
        if (e.code == code2(r->text)) return e.text;
    return nullptr;
}

}  // namespace

// Doubles the size threshold that writeOutput compares with. outputSize_ changes only after
// reserve has succeeded, so after a failure it still describes the old buffer.
bool Romanizer::growOutput()
{
    try {
        output_.reserve(outputSize_ * 2);
    } catch (const std::bad_alloc&) {
        return false;
    }
    outputSize_ *= 2;
    romTrace("Romanizer::doubleBuffer, size0 = %zu", outputSize_ / 2);
    return true;
}

// Appends text with the four characters that are special to the rule engine escaped. A blank goes
// before each escape, so "a|b" becomes "a \|b". A caret gets two backslashes, and a backslash
// becomes four with a blank on either side.
void Romanizer::processSpecialChar(std::string& out, const char* text, std::size_t length)
{
    romTrace("Romanizer::processSpecialChar, pOut = %.20s, pSrc = %.*s, bytes = %zu", out.c_str(),
             static_cast<int>(length < 40 ? length : 40), text, length);
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[i];
        switch (c) {
        case '|': out += " \\|"; break;
        case '^': out += " \\\\^"; break;
        case '\\':
            out += " \\\\\\\\ ";
            // A backslash directly before a backquote adds a further blank and two backslashes.
            // The backquote itself is then handled by the next turn of the loop.
            if (i + 1 < length && text[i + 1] == '`') out += " \\\\";
            break;
        case '`': {
            // The length test comes first, so a prefix that would run past the end of this text
            // never matches.
            auto starts = [&](const char* p) {
                std::size_t n = std::strlen(p);
                return i + n <= length && std::strncmp(text + i, p, n) == 0;
            };
            // In mode 0 every backquote is plain text and gets escaped. In other modes only the
            // prefixes `g, `i and `ui are, and other annotations pass through. The backslash
            // placed before the backquote is also what makes expandAnnotations leave it alone.
            if (params_->annotationMode == 0 || starts("`g") || starts("`i") || starts("`ui")) out += " \\\\";
            out += '`';
            break;
        }
        default: out += c;
        }
    }
}

// Used for digit records with specialForm 7. "15" gives "shi2" and the reading of 5, "10" gives
// "shi2" alone, while "25" and "1998" are read one digit after another. A record without digits
// writes nothing.
void Romanizer::readDigits(PropertyRecord* r)
{
    std::string d = r->pinyin ? r->pinyin : "";
    if (d.empty()) return;
    if (d.size() == 2 && d[0] == '1') {
        // Ten to nineteen: "shi2" and the second digit; ten alone is "shi2".
        output_ += "shi2";
        if (d[1] != '0') output_ += rz::digitReading(d[1]);
        return;
    }
    for (char c : d) output_ += rz::digitReading(c);
}

// Silences the sign 0xA142 when the nearest non-blank records on both sides are numbers. Its
// reading becomes a single blank, and writeSymbol writes nothing for a reading made only of
// blanks.
void Romanizer::blankBetweenNumbers(PropertyRecord* r)
{
    if (r->type != rz::kPropChiSymbol || r->text == nullptr || static_cast<unsigned char>(r->text[0]) < 0x80 ||
        code2(r->text) != 0xA142)
        return;
    PropertyRecord* next = nextNonSpaceProperty(r);
    if (next == nullptr) return;
    if (isNumberLike(prevNonSpaceProperty(r)) && isNumberLike(next)) {
        // The pointer is cleared first because appendPinyin extends an existing reading; with null
        // it starts a new one. Leaving it null would make writeSymbol fall back to the source
        // text.
        r->pinyin = nullptr;
        appendPinyin(r, " ");
    }
}

// Writes a pause after a word of one or two characters that is listed in its table, and returns 1
// if it did. It must run after ChiWordToPinyin, since the pause is appended behind the reading.
int Romanizer::processChiSpec(PropertyRecord* w)
{
    romTraceLine("CHSpecDict::processChiSpec...");
    if (w->charCount < 1 || w->charCount > 2 || w->text == nullptr) return 0;
    const char* after = w->text + w->wordBytes;
    // The bounds test has to precede code2, which reads the two bytes after the word. No pause is
    // written at the end of the text, before the character 0xAABA, or when nothing more is to be
    // spoken.
    if (after >= chiBuffer_ + chiLength_ || code2(after) == 0xAABA || isEndOfSent(w)) return 0;
    // Table 6 holds the one-character words and table 7 the two-character ones.
    const rz::DictTable* view = rz::CHDict::view(w->charCount == 1 ? 6 : 7);
    if (view == nullptr) return 0;
    const auto* rec = static_cast<const unsigned char*>(
        rz::searchTable(w->text, view->recordBytes.data(), view->keyLength, view->count, view->recordLength));
    if (rec == nullptr) return 0;
    const char* condition = view->getValue(rec);
    // A record without a condition applies unconditionally; otherwise evalCondition has to accept
    // the context.
    if (condition != nullptr && *condition != 0 &&
        !evalCondition(w, condition, static_cast<int>(std::strlen(condition))))
        return 0;
    output_ += " `p40 ";
    return 1;
}

// Decides from the word after a number whether the number is read digit by digit, and marks it
// with specialForm 7 for writeGroup. The following text must be listed in table 4; otherwise the
// number keeps its ordinary reading.
void Romanizer::markNumberReading(PropertyRecord* r)
{
    PropertyRecord* next = nextNonSpaceProperty(r);
    if (next == nullptr || !(next->type == rz::kPropChiWord || next->charCount == 1) || next->text == nullptr) return;
    std::string digits = r->pinyin ? r->pinyin : "";
    // Only a reading made purely of digits can be split later by readDigits.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return;
    const rz::DictTable* v = rz::CHDict::view(4);
    if (v == nullptr) return;
    const rz::DictTable& view = *v;
    const auto* rec = static_cast<const unsigned char*>(
        rz::searchTable(next->text, view.recordBytes.data(), view.keyLength, view.count, view.recordLength));
    if (rec == nullptr) return;
    int value = std::atoi(digits.c_str());
    // Four digits up to 3000 are read singly: "1998" qualifies, "3500" does not.
    bool digitByDigit = digits.size() == 4 && value <= 3000;
    // Two digits from 10 upwards depend on the condition of the table record, and an empty
    // condition means yes. "05" has the value 5 and is left alone, as are numbers of one, three or
    // more than four digits.
    if (digits.size() == 2 && value >= 10) {
        const char* condition = view.getValue(rec);
        digitByDigit = condition == nullptr || *condition == 0 ||
            evalCondition(next, condition, static_cast<int>(std::strlen(condition))) != 0;
    }
    if (digitByDigit) r->specialForm = 7;
}

// Settles type, class and special form of each record before grouping. Records are handled in text
// order, so a rule sees its left neighbours already settled and its right neighbours still raw.
// Returns the byte count of trailing records removed for a later call, 0 if none.
int Romanizer::prepareProperties()
{
    setAtFirstProp();
    // A byteLength of 0 marks the end of the list, and the final slot is left out because it
    // serves as the terminator.
    for (int idx = 0; idx < PropertyList::kSlots - 1 && list_.records[idx].byteLength != 0; ++idx) {
        PropertyRecord* r = &list_.records[idx];
        current_ = r;
        list_.currentIndex = idx;
        // Records that already carry a special form, or that processHanziAndDigit has dealt with,
        // skip all the rules below.
        if (r->specialForm != 0 || processHanziAndDigit(r)) continue;
        switch (r->type) {
        case rz::kPropAnnotation:
            if (r->unitCount == 1) r->type = rz::kPropLetters;
            break;
        case rz::kPropDigits: r->classCode = 'D'; break;
        default: break;
        }
        // Taken before punctuation is retyped, so an ASCII sign enters the class switch only when
        // its class is 'M', as for "$". Other ASCII signs just become symbols.
        bool symbolRules = r->type == rz::kPropChiSymbol;
        if (r->type == rz::kPropPunct) {
            r->type = rz::kPropChiSymbol;
            symbolRules = r->classCode == 'M';
        }
        if (symbolRules) {
            switch (r->classCode) {
            case 'C': r->type = rz::kPropLetters; break;
            case 'D': r->type = rz::kPropDigits; break;
            case 'E':
                // With something before it the sign turns into class 'B', which groupProperties
                // attaches to the preceding group. At the start there is nothing to attach to, so
                // it becomes a blank.
                if (prevNonSpaceProperty(r) != nullptr) {
                    r->classCode = 'B';
                } else {
                    r->type = rz::kPropBlank;
                }
                break;
            case 'M': {
                PropertyRecord* n = nextNonSpaceProperty(r);
                if (n != nullptr &&
                    (n->type == rz::kPropDigits || (n->type == rz::kPropChiSymbol && n->classCode == 'D'))) {
                    n->type = rz::kPropDigits;
                    // The number moves in front of the sign, so "$5" is written as 5 and then the
                    // sign. The records swap contents, so r now holds the number and the checks
                    // further down treat it as digits.
                    exchangeProperty(r, n);
                }
                break;
            }
            case 'S': r->type = rz::kPropBlank; break;
            default: break;
            }
        }
        if (r->type == rz::kPropChiWord) {
            PropertyRecord* p = prevNonSpaceProperty(r);
            bool prevNumeral = p != nullptr && p->type == rz::kPropChiWord && rz::isInClassGroup(4, p->classCode);
            if (rz::isInClassGroup(4, r->classCode) && prevNumeral) {
                // Special form 2 tells groupProperties to join this record to the group before it.
                // Here consecutive numeral words become one group.
                r->specialForm = 2;
            } else if ((processChiSpec712(r) == 0 && processChiSpec70(r) != 0) ||
                       (r->specialForm == 8 && markQuestionTone(r) != 0)) {
                // bound or classed by its context
            } else {
                markSurname(r);
                // A single character of class group 18 directly after a numeral joins it, unless
                // markSurname has already given it a form.
                if (r->specialForm == 0 && r->charCount == 1 && rz::isInClassGroup(18, r->classCode) && p != nullptr &&
                    rz::isInClassGroup(4, p->classCode))
                    r->specialForm = 2;
            }
        }
        if (r->type == rz::kPropLetters) {
            PropertyRecord* b1 = prevProperty(r);
            PropertyRecord* b2 = prevProperty(b1);
            // Letters, a class 'B' sign and letters again, as the apostrophe in "don't", stay one
            // group: the sign joins by its class and the second run of letters by form 2.
            if (b1 && b1->type == rz::kPropChiSymbol && b1->classCode == 'B' && b2 && b2->type == rz::kPropLetters) {
                r->specialForm = 2;
            } else if (!isNeighboursAlpha(r, 0)) {
                bool lower = false;
                for (int i = 0; i < r->byteLength && r->text; ++i)
                    lower = lower || std::islower(static_cast<unsigned char>(r->text[i]));
                // An isolated run of one letter, or of two without lower case, becomes a symbol of
                // class 'I'. "TV" and "a" change, "ok" and "USA" remain letters. appendAnnotation
                // then labels it with group 22 instead of group 29.
                if (r->unitCount < 3 && (r->unitCount == 1 || !lower)) {
                    r->type = rz::kPropChiSymbol;
                    r->classCode = 'I';
                }
            } else if (isNeighboursAlpha(r, -1) && b1 && b1->type == rz::kPropBlank && b1->text &&
                       rz::lineBreakLength(b1->text) == b1->byteLength && b1->byteLength > 0) {
                r->specialForm = 2;
            }
        }
        if (r->type == rz::kPropDigits || (r->type == rz::kPropChiSymbol && r->classCode == 'D')) {
            markNumberReading(r);
        } else if (r->type == rz::kPropChiSymbol) {
            blankBetweenNumbers(r);
        }
    }
    int dropped = 0;
    if (listFull_) {
        // Trailing records that may continue in the text not yet read (digits, opening marks) are dropped and
        // read again by the next call, with their bytes.
        PropertyRecord* last = findLastProperty();
        int count = 0;
        bool prevDigit = false;
        for (PropertyRecord* p = last; p != nullptr; p = prevProperty(p)) {
            if (p->type == rz::kPropLetters || p->type == rz::kPropBlank || p->type == rz::kPropAnnotation ||
                p->type == rz::kPropChiWord)
                break;
            // A digit record stops the walk when it is the last record or when the record after it
            // is digits too. prevDigit refers to the record to the right, because the walk goes
            // backwards.
            if (p->type == rz::kPropDigits && (prevDigit || p == last)) break;
            // The test for class 0 is needed because strchr also finds the terminating NUL and
            // would return a match for it.
            if (isSymbol(p) && std::strchr("MBIP", p->classCode) != nullptr && p->classCode != 0) break;
            prevDigit = p->type == rz::kPropDigits;
            ++count;
            dropped += p->byteLength;
        }
        if (count > 0) {
            // dropLastProperties clears backwards from endIndex, so endIndex must first point at
            // the true last record.
            list_.endIndex = static_cast<std::int32_t>(last - list_.records);
            dropLastProperties(count);
        }
    }
    // findLastProperty has moved the current position to the end, so it goes back to the start
    // before names are looked for among the records that remain.
    setAtFirstProp();
    detectPersonNames();
    return dropped;
}

// Returns how many records starting at first are written under one annotation. merged starts as a
// copy of first and collects the sizes of the joined records; its type and class change only when
// a leading sign takes them from what follows.
int Romanizer::groupProperties(PropertyRecord* first, PropertyRecord* merged)
{
    *merged = *first;
    int t0 = first->type;
    int chars = first->charCount;
    int count = 1;
    bool joined = false;
    for (PropertyRecord* r = nextProperty(first); r != nullptr; r = nextProperty(r)) {
        if (r != first + count) break;
        bool blank = r->type == rz::kPropBlank;
        bool sf245 = r->specialForm == 2 || r->specialForm == 4 || r->specialForm == 5;
        // After the first ordinary join the group accepts only blanks, records of form 2, 4 or 5
        // and signs of class 'B'. Anything else starts a new group.
        if (joined && !(blank || sf245 || (isSymbol(r) && r->classCode == 'B'))) break;
        bool join = false, markJoined = true;
        if (r->specialForm == 2) {
            // A form 2 join may not take the group over 8 characters: 6 and 2 still fit, 7 and 2
            // do not.
            if (chars + r->charCount > 8) break;
            join = true;
        } else if (blank) {
            PropertyRecord* n = nextProperty(r);
            // A blank with content joins only at the end of the list or before a class 'B' sign
            // that is not a word. In front of anything else it ends the group.
            if (r->unitCount != 0 && n != nullptr && (n->type == rz::kPropChiWord || n->classCode != 'B')) break;
            join = true;
        } else if (t0 == rz::kPropBlank || t0 == rz::kPropAnnotation) {
            break;
        } else if (r->type == rz::kPropChiSymbol && (r->classCode == 'B' || r->classCode == 'M')) {
            join = true;
        } else if (t0 == rz::kPropLetters) {
            if (r->type == rz::kPropChiWord || r->classCode != 'B') break;
            join = true;
        } else if (t0 == rz::kPropDigits) {
            PropertyRecord* b = prevProperty(r);
            // Digits continue digits, except directly after a class 'M' sign, where a new amount
            // begins.
            if (r->type != rz::kPropDigits || (b && b->classCode == 'M')) break;
            join = true;
        } else if (t0 == rz::kPropChiWord) {
            if (r->specialForm != 4 && r->specialForm != 5) break;
            join = true;
        } else if (t0 == rz::kPropChiSymbol) {
            // A group led by a symbol is not marked as joined, so it can still take the word or
            // number that follows the sign.
            markJoined = false;
            if (merged->classCode == 'M' || merged->classCode == 'B') {
                // Only the record right after a leading 'M' or 'B' sign is adopted. The group
                // takes over its class, pattern and, for words, letters, digits and annotations,
                // its type, so the annotation describes the content and not the sign. t0 changes
                // too, which puts later records under the rules for that type.
                if (count > 1) break;
                merged->classCode = r->classCode;
                merged->patternCode = r->patternCode;
                if (r->type == rz::kPropChiWord || r->type == rz::kPropLetters || r->type == rz::kPropDigits ||
                    r->type == rz::kPropAnnotation) {
                    merged->type = r->type;
                    t0 = r->type;
                }
                join = true;
            } else if (merged->classCode == 'A') {
                // A leading class 'A' sign such as "(" never takes in a word, letters or digits;
                // those open their own group.
                if (r->type == rz::kPropChiWord || r->type == rz::kPropLetters || r->type == rz::kPropDigits) break;
                if ((isSymbol(r) && r->classCode == 'C') || r->classCode == 'D' || r->classCode == 'I') {
                    merged->classCode = r->classCode;
                    merged->patternCode = r->patternCode;
                    join = true;
                } else {
                    ++count;  // passed over: written in its place, neither joined nor ending the group
                    continue;
                }
            } else {
                break;
            }
        } else {
            break;
        }
        if (!join) break;
        accumulateProp(r, merged);
        chars += r->charCount;
        ++count;
        if (markJoined) joined = true;
    }
    return count;
}

// Writes a blank and then the group's annotation: "`g", class, optional pattern code, ".", unit
// count and "_". The class and pattern are still single codes here, which expandAnnotations
// replaces later.
void Romanizer::appendAnnotation(const PropertyRecord* m, PropertyRecord* first, int count)
{
    bool pattern = m->patternCode > 1 && !rz::isInClassGroup(22, m->classCode);
    output_ += ' ';
    // Units of earlier groups that got no annotation are added in. A blank of 1 unit followed by a
    // word of 2 units yields a count of 3 on the word.
    std::int32_t n = carriedCount_ + m->unitCount;
    carriedCount_ = 0;
    auto annotate = [&](std::uint8_t cls, bool withPattern) {
        output_ += "`g";
        output_ += static_cast<char>(cls);
        if (withPattern) output_ += static_cast<char>(m->patternCode);
        output_ += '.';
        output_ += std::to_string(n);
    };
    switch (m->type) {
    case rz::kPropLetters: annotate(rz::classOfGroup(29), false); break;
    case rz::kPropDigits: annotate(rz::classOfGroup(22), false); break;
    // A class 'C' symbol is labelled like letters, every other symbol like digits.
    case rz::kPropChiSymbol: annotate(m->classCode == 'C' ? rz::classOfGroup(29) : rz::classOfGroup(22), false); break;
    case rz::kPropChiWord:
        if (m->classCode != 0) {
            annotate(m->classCode, pattern);
        } else {
            // A word without a class has nothing to announce, so its units wait for the next
            // annotation.
            carriedCount_ = n;
        }
        break;
    case rz::kPropAnnotation:
    case rz::kPropBlank:
    case rz::kPropPunct: carriedCount_ = n; break;
    default: break;
    }
    romTrace("Romanizer::appendAnnotation, output = %.40s, wantIndex = %d", output_.c_str(), 1);
    if (carriedCount_ != 0) {
        PropertyRecord* last = first + count - 1;
        // Later records will take over the carried count. Only at the end of the list is it
        // written under group 22, because no annotation would follow to account for those units.
        if (nextProperty(last) != nullptr) return;
        output_ += "`g";
        output_ += static_cast<char>(rz::classOfGroup(22));
        output_ += '.';
        output_ += std::to_string(carriedCount_);
        output_ += '_';
        carriedCount_ = 0;
    } else {
        output_ += '_';
    }
}

// Suppresses the blank in front of a class 'B' sign so that the sign stays attached to the text
// before it. A Chinese word with the same class code still gets its blank.
void Romanizer::appendBlank(PropertyRecord* r)
{
    PropertyRecord* n = nextProperty(r);
    if (n != nullptr && n->type != rz::kPropChiWord && n->classCode == 'B') return;
    output_ += ' ';
}

bool Romanizer::inEnglishText(PropertyRecord* r)
{
    // The nearest word before the sign, else after it, over numbers, signs and blanks: letters make the sign
    // English, a Chinese word Mandarin; with no word at all it stays Mandarin.
    for (PropertyRecord* p = prevProperty(r); p != nullptr; p = prevProperty(p)) {
        // Short capital runs that prepareProperties turned into symbols, such as an isolated "TV",
        // do not count as letters here.
        if (p->type == rz::kPropLetters) return true;
        if (p->type == rz::kPropChiWord) return false;
    }
    for (PropertyRecord* n = nextProperty(r); n != nullptr; n = nextProperty(n)) {
        if (n->type == rz::kPropLetters) return true;
        if (n->type == rz::kPropChiWord) return false;
    }
    return false;
}

// Tries the English character first, then the source text when there is no reading, and then the
// reading itself. It relies on blankBetweenNumbers having run already.
void Romanizer::writeSymbol(PropertyRecord* r)
{
    if (const char* sign = englishSign(r); sign != nullptr && inEnglishText(r)) {
        output_ += sign;
        return;
    }
    if (r->pinyin == nullptr) {
        if (r->text) processSpecialChar(output_, r->text, r->unitCount);
        return;
    }
    bool ascii = r->text && static_cast<unsigned char>(r->text[0]) < 0x80;
    // Readings of ASCII signs and of these three codes go through the escaping; other readings are
    // appended as they are.
    bool escaped = r->text && !ascii && r->text[1] != 0 &&
        (code2(r->text) == 0xA1A5 || code2(r->text) == 0xA1FC || code2(r->text) == 0xA1FD);
    if (escaped || ascii) {
        processSpecialChar(output_, r->pinyin, std::strlen(r->pinyin));
        return;
    }
    // The reading is written whole once a non-blank character is found. A reading of blanks alone
    // produces no output.
    for (const char* p = r->pinyin; *p; ++p) {
        if (*p != ' ') {
            output_ += r->pinyin;
            return;
        }
    }
}

// Tries the sources of a reading from the most specific to the most general and stops at the first
// that succeeds: whole-word dictionary, reading stored on the record, rule tables, then character
// by character.
void Romanizer::ChiWordToPinyin(PropertyRecord* r)
{
    romTrace("Romanizer::ChiWordToPinyin, src = %.*s", r->wordBytes, r->text ? r->text : "");
    int n = r->charCount;
    if (n > 1) {
        if (const auto* rec = static_cast<const unsigned char*>(dict_->wordLookup(2, r->text, n))) {
            // The pinyin codes follow the key in the dictionary record, and the key is as long as
            // the word's bytes.
            rz::pinyinCodesToText(rec + r->wordBytes, output_, 0);
            return;
        }
    }
    if (r->pinyin != nullptr) {
        output_ += r->pinyin;
        return;
    }
    if (n > 1 && processSegmentTable(r->text, r->wordBytes)) return;
    if (n == 1 && processChiSpecA(r)) return;
    if (n < 4 && processChiSpec6(r, n)) return;
    // Tested a second time because the rule calls in between receive the record and can give it a
    // reading.
    if (r->pinyin != nullptr) {
        output_ += r->pinyin;
        return;
    }
    const char* p = r->text;
    for (int i = 0; i < n && p && *p; ++i) {
        const int bytes = r->charLengths ? r->charLengths[i] : rz::mbCharLength(p);
        // The position passed to processChiSpec7 counts from 1. processChiSpec8 is tried only for
        // the last character of a longer word, processClassSpec only for a one-character word
        // without a special form. When all decline, the character's own dictionary reading is
        // used, and the segment table if that is empty.
        if (!processChiSpec7(r, i + 1) && !(n >= 2 && i == n - 1 && processChiSpec8(p)) &&
            !(n == 1 && r->specialForm == 0 && processClassSpec(r))) {
            char syllable[8] = {0};
            dict_->getPinyinFromKey(p, syllable);
            if (syllable[0] != 0) {
                output_ += syllable;
            } else {
                processSegmentTable(p, bytes);
            }
        }
        p += bytes;
    }
    // Reached only on the character-by-character path; the earlier returns skip it.
    processErhua(r);
}

// Writes the annotation of the merged record and then the text of each of its count records. The
// annotation must come first because it governs the text behind it.
void Romanizer::writeGroup(PropertyRecord* m, PropertyRecord* first, int count)
{
    list_.previousGroupClass = first->classCode;
    // A word group opening with form 1 and class 'B' gets a pause in front, except when nothing
    // but blanks precedes it.
    if (m->type == rz::kPropChiWord && first->specialForm == 1 && first->classCode == 'B' &&
        prevNonSpaceProperty(first) != nullptr) {
        output_ += " `p40 ";
    }
    romTrace("Romanizer::addPauseBetweenEnglishChinese, output = %.40s", output_.c_str());
    appendAnnotation(m, first, count);
    for (int i = 0; i < count; ++i) {
        PropertyRecord* r = first + i;
        if (r >= &list_.records[PropertyList::kSlots - 1]) break;
        current_ = r;
        switch (r->type) {
        case rz::kPropAnnotation: processSpecialChar(output_, r->text, r->byteLength); break;
        case rz::kPropBlank:
            // A blank inside a larger group is dropped; only one that forms a group by itself is
            // written.
            if (count == 1) appendBlank(r);
            break;
        case rz::kPropLetters:
            if (r->pinyin) {
                output_ += r->pinyin;
            } else {
                processSpecialChar(output_, r->text, r->byteLength);
            }
            break;
        case rz::kPropDigits:
            // Form 7 was set by markNumberReading; other numbers use the reading already stored.
            if (r->specialForm == 7) {
                readDigits(r);
            } else if (r->pinyin) {
                output_ += r->pinyin;
            }
            break;
        case rz::kPropChiSymbol:
            writeSymbol(r);
            if (r->classCode == 'P') output_ += " `p40 ";
            break;
        case rz::kPropChiWord:
            ChiWordToPinyin(r);
            processChiSpec(r);
            break;
        default: break;
        }
        // A null sourcePos_ means the position is not tracked. Otherwise it advances by source
        // bytes, including records that wrote nothing.
        if (sourcePos_) sourcePos_ += r->byteLength;
    }
}

// Turns the property list into output text. Returns the number of source bytes the caller has to
// read again, or -1 after recording the memory error.
int Romanizer::writeOutput()
{
    int dropped = prepareProperties();
    setAtFirstProp();
    // Items queued at offset 0 have to appear before the first group.
    flushQueue(output_, 0);
    std::int32_t written = 0;
    int idx = 0, recordsWritten = 0;
    // The limit of 128 records is tested between groups, so the last group may pass it but is
    // never cut.
    while (idx < PropertyList::kSlots - 1 && list_.records[idx].byteLength != 0 && recordsWritten < 128) {
        // Asks for 50 free bytes before each group and doubles the threshold when they are
        // lacking.
        if (output_.size() + 50 > outputSize_ && !growOutput()) {
            params_->setError(kRomErrMemory);
            return -1;
        }
        PropertyRecord* first = &list_.records[idx];
        current_ = first;
        list_.currentIndex = idx;
        PropertyRecord merged;
        int count = groupProperties(first, &merged);
        writeGroup(&merged, first, count);
        idx += count;
        recordsWritten += count;
        written += merged.byteLength;
        // written is the source offset behind this group. Queued items therefore come out between
        // groups, not inside one.
        if (!queue_->empty()) flushQueue(output_, written);
    }
    return dropped;
}

// Replaces the one-byte class and pattern codes in the finished text with their table strings. It
// works from a copy because the tags change the length, and needs the readings in place since
// their tone digits are counted.
void Romanizer::expandAnnotations()
{
    std::size_t pairs = 0;
    for (std::size_t i = 0; i + 1 < output_.size(); ++i) {
        if (output_[i] == '`' && output_[i + 1] == 'g') ++pairs;
    }
    // Allows 9 extra bytes for each annotation. With 10 annotations in 1250 bytes, need is 1340,
    // which exceeds 1280, so the size becomes at least 1370. outputSize_ is never reduced.
    std::size_t need = pairs * 9 + output_.size();
    if (need > 1280) {
        std::size_t size = pairs * 9 + 1280;
        if (output_.size() > 1280) size = std::max(size, need + 1);
        if (size > outputSize_) outputSize_ = size;
    }
    const std::string in = output_;
    std::string out;
    out.reserve(outputSize_);
    for (std::size_t i = 0; i < in.size(); ++i) {
        // An escaped backquote ("\\`") is text of the input, not an annotation of ours.
        bool escaped = i > 0 && in[i - 1] == '\\';
        if (in[i] != '`' || escaped || i + 2 >= in.size() || in[i + 1] != 'g' || in[i + 2] == '.') {
            out += in[i];
            continue;
        }
        auto c = static_cast<std::uint8_t>(in[i + 2]);
        out += "`g";
        const char* tag = rz::classTag(c);
        // A class without a tag keeps its one-byte code.
        if (*tag) {
            out += tag;
        } else {
            out += static_cast<char>(c);
        }
        // Leaves i on the class byte, so the loop goes on with the pattern code or the ".".
        i += 2;
        // Classes of groups 22 and 29 carry no tone pattern.
        if (rz::isInClassGroup(22, c) || rz::isInClassGroup(29, c)) continue;
        // Syllable count: the digits after the first "_" that follows, up to the next blank.
        std::size_t at = i + 1;
        bool hasPattern = at < in.size() && in[at] != '.';
        std::size_t underscore = in.find('_', at);
        int k = 0;
        if (underscore != std::string::npos) {
            // Each tone digit stands for one syllable, so "_zhong1guo2 " gives 2. The unit count
            // stands before the "_" and is therefore not included.
            for (std::size_t j = underscore + 1; j < in.size() && in[j] != ' '; ++j)
                k += std::isdigit(static_cast<unsigned char>(in[j])) != 0;
        }
        if (hasPattern) {
            std::string tp = rz::tonePattern(static_cast<std::uint8_t>(in[at]), k);
            if (!tp.empty()) {
                out += tp;
            } else {
                out += in[at];
            }
            // Skips the pattern code, which has been replaced. Without a pattern the ".", still
            // unread, is copied by the next turn.
            i = at;
        } else {
            out += rz::tonePattern(0, k);
        }
    }
    output_ = out;
}
