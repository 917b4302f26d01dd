// Analysis of ASCII and Chinese runs into property records: words, blanks, host annotations, e-mail and
// dotted names, ASCII and full-width numbers, Chinese symbols, and where a sentence ends.
#include <cctype>
#include <cstring>

#include "rom_trace.h"
#include "romanizer.h"
#include "tables.h"

using tts::romanizer::charClass;
using tts::romanizer::PropertyRecord;
using tts::romanizer::romTrace;
using tts::romanizer::romTraceLine;
namespace rz = tts::romanizer;

namespace {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed, so a
// run of white space can reach across lines.
bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// The cast matters because passing a negative char to isalnum is undefined, and bytes of Chinese
// text can be negative.
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
// strchr also finds the terminating NUL of its string, so without the first test a NUL would count
// as a context character.
bool isContextChar(char c) { return c != 0 && std::strchr(",.+-*/:=Xx", c) != nullptr; }

// Digit strings stay within the 128-byte work buffer, " cheng2 " expansions included.
constexpr std::size_t kWorkLimit = 127;

// A bracketed annotation ("`[" up to its "]") is looked for within this many bytes of its opener.
constexpr int kBracketAnnotationLimit = 256;

// The length of a bracketed annotation at text (a backquote, "[", blanks allowed inside, the closing "]"),
// or 0 when text holds none: no "]" before a line break, a NUL, a byte of 0x80 or above, the limit or
// kBracketAnnotationLimit bytes.
int bracketAnnotationLength(const char* text, int limit)
{
    if (limit < 2 || text[0] != '`' || text[1] != '[') return 0;
    int end = limit < kBracketAnnotationLimit ? limit : kBracketAnnotationLimit;
    for (int n = 2; n < end; ++n) {
        char c = text[n];
        // The length includes both brackets and the backquote: "`[+ma1 ma2]" gives 11.
        if (c == ']') return n + 1;
        if (c == 0 || c == '\n' || c == '\r' || static_cast<unsigned char>(c) >= 0x80) return 0;
    }
    return 0;
}

}  // namespace

// Returns the length of the line at text with its line break, and through blankBytes the white
// space it starts with. That white space may run on past the break, so a line is blank when its
// length does not exceed blankBytes. Two spaces with a limit of 2 give 2 and 2, a blank line; "
// ab" with a limit of 3 gives 3 and 1.
int Romanizer::getLineInfo(const char* text, int limit, int* blankBytes)
{
    romTraceLine("Romanizer::getLineInfo...");
    *blankBytes = 0;
    if (limit <= 0 || text[0] == 0) return 0;
    int blanks = 0;
    while (blanks < limit && isWhite(text[blanks])) ++blanks;
    *blankBytes = blanks;
    int len = 0;
    while (len < limit && text[len] != 0) {
        int lb = rz::lineBreakLength(text + len);
        if (lb) return len + lb;
        ++len;
    }
    return len;
}

// Expects text to stand on a line break and asks whether the line after it is blank. This is more
// than a test: a yes also sets caption_ and sentenceEnd_, which stops the run loops and changes
// how pickupAnsiDigit trims its number.
int Romanizer::isCaption(const char* text, int limit)
{
    romTraceLine("Romanizer::isCaption...");
    int pos = 0;
    if (pos < limit && text[pos] == '\r') ++pos;
    if (pos >= limit || text[pos] != '\n') return 0;
    ++pos;
    int blanks = 0;
    int len = getLineInfo(text + pos, limit - pos, &blanks);
    // A length of 0 means the text ends right after the break, and that does not count as a blank
    // line.
    if (len > 0 && len <= blanks) {
        caption_ = true;
        sentenceEnd_ = true;
        return 1;
    }
    return 0;
}

// A white-space stretch; a line feed inside it that starts a blank line cuts it just after that line feed
// (not for a stretch at the start of the input unless `cutAtStart`).
int Romanizer::whiteStretch(const char* text, int limit, bool cutAtStart)
{
    int count = 0;
    int n = rz::spanSpaces(text, &count, limit);
    if (!cutAtStart && text == input_) return n;
    for (int i = 0; i < n; ++i) {
        // A carriage return counts only together with a line feed that is still inside the
        // stretch.
        if (text[i] == '\n' || (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')) {
            int at = text[i] == '\r' ? i : i;
            if (isCaption(text + at, limit - at)) {
                // The cut falls behind the line feed, so the blank line itself stays for the next
                // pass. For a CR LF at offset 1, lf is 2 and 3 bytes are returned.
                int lf = text[i] == '\r' ? i + 1 : i;
                return lf + 1;
            }
            // Steps over the line feed of the pair just tested, which would otherwise be tested
            // again as a break of its own.
            if (text[i] == '\r') ++i;
        }
    }
    return n;
}

// Decides whether the mark at text ends the sentence, judging by what follows it. On a yes
// sentenceEnd_ is set, and the run loops stop at their next turn. The callers in this file ignore
// the return value and rely on that flag.
int Romanizer::isChiSentence(const char* text, int length)
{
    romTraceLine("Romanizer::isChiSentence...");
    int n = rz::sentenceEndLength(text);
    if (n == 0) return 0;
    // With nothing left in the run after the mark, there is nothing to speak against an end.
    if (n >= length) {
        sentenceEnd_ = true;
        return 1;
    }
    // A letter directly behind "." or "@", as in ".com", means the mark is inside a name.
    if ((text[0] == '.' || text[0] == '@') && std::isalpha(static_cast<unsigned char>(text[1]))) return 0;
    int p = n;
    // Just one blank is skipped, a single ASCII byte or a two-byte space, so the class test below
    // sees the first character after it.
    if (isWhite(text[p])) {
        ++p;
    } else if (rz::isSpaceChar(text + p)) {
        p += 2;
    }
    if (p < length) {
        int c = charClass(text + p);
        if (c != 62 && c != 3 && c != 4 && c != 1 && c != 2) {
            char ch = text[p];
            // A closing bracket, quote or further mark still belongs to this sentence, so the end
            // is not declared yet. In a row of marks it is therefore a later one, nearer the next
            // text, that decides.
            if (ch == ')' || ch == '"' || ch == ']' || ch == '}' || ch == '>' || ch == '.' || ch == ',') return 0;
            if (c == 61) {
                const rz::SymbolRecord* s = rz::symbolLookup(text + p);
                if (s != nullptr) {
                    auto cat = static_cast<std::uint8_t>(s->text[0]);
                    // The same rule for two-byte symbols: the first byte of the table text is the
                    // category, and four class groups hold the end back.
                    if (rz::isInClassGroup(2, cat) || rz::isInClassGroup(5, cat) || rz::isInClassGroup(22, cat) ||
                        rz::isInClassGroup(24, cat))
                        return 0;
                }
            }
        }
    }
    sentenceEnd_ = true;
    return 1;
}

// Turns the annotation at text into a record and returns the bytes taken from text, or 0 with
// listFull_ set when no record was free. A blank record just before it is not kept apart but
// becomes part of the annotation record.
int Romanizer::pickupVSXAnnotation(const char* text, int limit)
{
    romTrace("Romanizer::pickupVSXAnnotation, input = %.20s", text);
    // A negative currentIndex means the list has no record yet, so current_ is not looked at.
    PropertyRecord* r = list_.currentIndex >= 0 ? current_ : nullptr;
    if (r != nullptr && r->type == rz::kPropBlank) {
        r->type = rz::kPropAnnotation;
        r->byteLength = static_cast<std::uint16_t>(r->byteLength + 1);
        r->unitCount = static_cast<std::uint16_t>(r->unitCount + 1);
    } else {
        if (!getNewProp(text)) {
            listFull_ = true;
            return 0;
        }
        r = current_;
        r->type = rz::kPropAnnotation;
    }
    // A bracketed annotation (phonetic input such as "`[+ma1 ma2]") is one token blanks included, so the text
    // rules get the group whole; any other annotation token ends at white space.
    int n = bracketAnnotationLength(text, limit);
    if (n == 0) {
        // Starting at 1 takes the opening character whatever it is, so the caller always moves
        // forward.
        n = 1;
        while (n < limit && text[n] != 0 && static_cast<unsigned char>(text[n]) < 0x80 && !isWhite(text[n])) ++n;
    }
    // The first byte of the token is already counted, hence n - 1. A blank of 2 bytes followed by
    // a 5-byte token goes from 2 to 3 and then to 7; the return value is still 5, as the blank was
    // consumed earlier.
    r->byteLength = static_cast<std::uint16_t>(r->byteLength + n - 1);
    r->unitCount = static_cast<std::uint16_t>(r->unitCount + n - 1);
    return n;
}

// Finds the first "@" within limit bytes of text. processAsciiText asks at nearly every step, so
// the position found is remembered in atAt_ and the input is not scanned again each time.
const char* Romanizer::nextAt(const char* text, int limit)
{
    const char* begin = inputText_.c_str();
    const char* end = begin + inputText_.size();
    // Text outside inputText_ cannot use the remembered position and is searched directly.
    if (text < begin || text > end) {
        const void* p = std::memchr(text, '@', static_cast<std::size_t>(limit));
        return static_cast<const char*>(p);
    }
    // A new search is due when the buffer differs or the remembered "@" lies behind text. A null
    // atAt_ for the same buffer means that no "@" is left, so that case is not searched again.
    if (atSearched_ != begin || (atAt_ != nullptr && atAt_ < text)) {
        atAt_ = static_cast<const char*>(std::memchr(text, '@', static_cast<std::size_t>(end - text)));
        atSearched_ = begin;
    }
    // An "@" beyond this run is not reported but stays remembered for a later call.
    return atAt_ != nullptr && atAt_ < text + limit ? atAt_ : nullptr;
}

// Tries to read an e-mail address or dotted name. parts[0] holds the name before "@", parts[1] to
// parts[4] the dotted segments after it, or the whole name when there is no "@". No record is made
// until every check has passed, so a return of 0 leaves the list as it was and the caller can
// treat the same bytes in another way.
int Romanizer::pickupInternet(const char* text, int limit)
{
    if (limit <= 0 || !isAlnum(text[0])) return 0;
    std::string parts[5];
    int pos = 0;
    int at = -1;
    // The first "@" in the rest of the run (found once per text and again when passed).
    const char* found = nextAt(text, limit);
    if (found != nullptr) at = static_cast<int>(found - text);
    if (at >= 0) {
        // The name before the "@" is spelled, each character followed by a blank. A name of segments joined
        // by ".", "_" or "-" ("john.smith", "john_smith") is a person's name: its segments are written whole,
        // as the segments after the "@" are, with the dot word, "underscore" or "dash" between them, so
        // that it reads "john dot smith at" (not "john." ending a sentence, then "s m i t h").
        if (at > 30) return 0;
        bool dotted = false;
        for (int i = 0; i < at; ++i) {
            if (isAlnum(text[i])) continue;
            // A separator has to stand between two alphanumerics, so "a.@b" and "a..b@c" are
            // refused, as is any other character before the "@".
            if (std::strchr("._-", text[i]) == nullptr || i == 0 || i + 1 == at || !isAlnum(text[i + 1])) return 0;
            dotted = true;
        }
        bool lastDigit = false;
        for (int i = 0; i < at; ++i) {
            char c = text[i];
            if (!isAlnum(c)) {
                parts[0] += c == '.' ? " `[+dian3] " : c == '_' ? " underscore " : " dash ";
                lastDigit = false;
                continue;
            }
            bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
            if (!dotted) {
                parts[0] += c;
                parts[0] += ' ';
                continue;
            }
            // Digits are read one by one and kept apart from letters: the segment "ab12c" becomes
            // "ab 1 2 c". The back() test avoids a second blank after a separator word.
            if ((digit || lastDigit) && !parts[0].empty() && parts[0].back() != ' ') parts[0] += ' ';
            parts[0] += c;
            lastDigit = digit;
        }
        pos = at + 1;
    }
    bool dotMet = false;
    int seg = 1;
    for (; seg <= 4; ++seg) {
        bool lastDigit = false;
        int start = pos;
        while (pos < limit && isAlnum(text[pos])) {
            char c = text[pos++];
            if (parts[seg].size() > 60) return 0;
            bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
            if (digit || lastDigit) parts[seg] += ' ';
            parts[seg] += c;
            lastDigit = digit;
        }
        if (pos == start) break;
        if (parts[seg].size() > 60) return 0;
        // The dot is taken only if an alphanumeric follows, so a full stop after the address
        // remains for the sentence-end test. With four segments the most, "a.b.c.d.e" stops after
        // 7 bytes and leaves ".e".
        if (seg < 4 && pos + 1 < limit && text[pos] == '.' && isAlnum(text[pos + 1])) {
            ++pos;
            dotMet = true;
            continue;
        }
        break;
    }
    // A plain word has neither an "@" nor an inner dot and goes back to the ordinary path.
    if (parts[0].empty() && !dotMet) return 0;
    if (at < 0) {
        auto hasLetter = [&](int i) {
            for (char c : parts[i]) {
                if (std::isalpha(static_cast<unsigned char>(c))) return true;
            }
            return false;
        };
        if (!hasLetter(1) && !hasLetter(2) && parts[3].empty()) return 0;
        if (!hasLetter(1) && !hasLetter(2) && !hasLetter(3) && parts[4].empty()) return 0;
    }
    std::string reading;
    if (!parts[0].empty()) reading += parts[0] + " at ";
    for (int i = 1; i <= 4 && !parts[i].empty(); ++i) {
        // Parts may begin with the blank before a digit; the reading keeps a single blank between words.
        const std::string& p = parts[i];
        reading += p;
        reading += (i < 4 && !parts[i + 1].empty()) ? " `[+dian3] " : " ";
    }
    if (!getNewProp(text)) {
        listFull_ = true;
        return 0;
    }
    // The lengths count the bytes of the input, not of the reading, which is usually longer.
    current_->byteLength = static_cast<std::uint16_t>(pos);
    current_->unitCount = static_cast<std::uint16_t>(pos);
    appendPinyin(current_, reading.c_str());
    romTrace("Romanizer::pickupInternet, result = %s", reading.c_str());
    return pos;
}

std::string Romanizer::processCheng(const std::string& digits)
{
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        char c = digits[i];
        // Only an "x" with a digit behind it is a multiplication sign: "3x4" becomes "3 cheng2 4",
        // while the "x" of "3x" stays as it is.
        if ((c == 'x' || c == 'X') && i + 1 < digits.size() &&
            std::isdigit(static_cast<unsigned char>(digits[i + 1]))) {
            out += " cheng2 ";
        } else {
            out += c;
        }
    }
    romTrace("Romanizer::processCheng, result = %s", out.c_str());
    return out;
}

// Gathers a number with its inner marks and line breaks into one record, then gives back whatever
// follows the last digit. Returns the bytes used, or 0 with listFull_ set.
int Romanizer::pickupAnsiDigit(const char* text, int length)
{
    if (!getNewProp(text)) {
        listFull_ = true;
        return 0;
    }
    PropertyRecord* r = current_;
    work_.clear();
    std::size_t expanded = 0;
    int pos = 0, lastDigitPos = 0;
    std::size_t lastDigitWork = 0;
    while (pos < length) {
        char c = text[pos];
        bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (digit || isContextChar(c)) {
            // A digit after "x" will make processCheng write 8 characters in place of 1, so the 7
            // extra are charged now. For "3x4" expanded goes 1, 2, 10, which is the length of "3
            // cheng2 4".
            std::size_t extra = digit && !work_.empty() && (work_.back() == 'x' || work_.back() == 'X') ? 7 : 0;
            if (expanded + 1 + extra > kWorkLimit) break;
            work_ += c;
            expanded += 1 + extra;
            ++pos;
            if (digit) {
                // Both positions are needed because a line break moves pos but adds nothing to
                // work_.
                lastDigitPos = pos;
                lastDigitWork = work_.size();
            }
        } else if (int lb = rz::lineBreakLength(text + pos)) {
            // A blank line after this break ends the number before the break; isCaption has then
            // set caption_, which is read below.
            if (isCaption(text + pos, length - pos)) break;
            pos += lb;
        } else {
            break;
        }
    }
    // Trailing marks are handed back: for "12, " the record covers 2 bytes and the comma is
    // analysed next. After a caption break nothing is trimmed, and the marks stay with the number.
    if (!caption_) {
        work_.resize(lastDigitWork);
        pos = lastDigitPos;
    }
    std::string digits = processCheng(work_);
    r->byteLength = static_cast<std::uint16_t>(pos);
    r->unitCount = static_cast<std::uint16_t>(pos);
    appendPinyin(r, digits.c_str());
    romTrace("Romanizer::pickupAnsiDigit, result = %s", digits.c_str());
    return pos;
}

// Full-width counterpart of pickupAnsiDigit, started by handleChiSymbol with the reading of the
// first symbol. It accepts two-byte digits and signs as well as ASCII marks and breaks, and does
// not trim back to the last digit.
int Romanizer::pickupChiDigit(const char* symbol, const char* entryText, int length)
{
    if (!getNewProp(symbol)) {
        listFull_ = true;
        return 0;
    }
    PropertyRecord* r = current_;
    work_ = entryText;
    // The first symbol is already counted: two bytes, one character.
    int pos = 2, chars = 1, breaks = 0;
    while (pos < length) {
        const char* p = symbol + pos;
        if (static_cast<unsigned char>(*p) >= 0x80) {
            // Both bytes of the character must be present and inside the run before the table is
            // asked.
            if (p[1] == 0 || pos + 2 > length) break;
            const rz::SymbolRecord* s = rz::symbolLookup(p);
            if (s == nullptr) break;
            char cat = s->text[0];
            const char* reading = s->text + 1;
            // Symbols of these three categories continue a number only if their reading is exactly
            // one context character.
            bool context = (cat == 'U' || cat == 'W' || cat == 'C') && reading[0] != 0 && reading[1] == 0 &&
                isContextChar(reading[0]);
            if (cat != 'D' && !context) break;
            // The 8 spare bytes are the length of " cheng2 ".
            if (work_.size() + std::strlen(reading) + 8 > kWorkLimit) break;
            work_ += reading;
            pos += 2;
            ++chars;
        } else if (isContextChar(*p)) {
            if (work_.size() + 9 > kWorkLimit) break;
            work_ += *p;
            ++pos;
            ++chars;
        } else if (int lb = rz::lineBreakLength(p)) {
            if (isCaption(p, length - pos)) break;
            pos += lb;
            breaks += lb;
        } else {
            break;
        }
    }
    std::string digits = processCheng(work_);
    r->byteLength = static_cast<std::uint16_t>(pos);
    // A two-byte character is one unit, but a break counts by its bytes. Three full-width digits
    // around one two-byte break give byteLength 8, unitCount 5 and charCount 3.
    r->unitCount = static_cast<std::uint16_t>(chars + breaks);
    r->charCount = static_cast<std::uint8_t>(chars);
    r->wordBytes = 0;
    r->classCode = 'D';
    appendPinyin(r, digits.c_str());
    romTrace("Romanizer::pickupChiDigit, result = %s", digits.c_str());
    return pos;
}

// Splits an ASCII run into records and returns how many bytes were used. That is less than length
// when the list is full, a sentence has ended or a byte of 0x80 or above begins Chinese text, so
// the caller must go on from the returned offset.
int Romanizer::processAsciiText(const char* run, int length)
{
    romTrace("Romanizer::processAsciiText..., input=%.*s", length < 40 ? length : 40, run);
    int pos = 0;
    while (pos < length) {
        if (listFull_ || sentenceEnd_ || static_cast<unsigned char>(run[pos]) >= 0x80) return pos;
        // Taken before anything is added, so that the default case can tell whether the character
        // continues the preceding record.
        int prev = list_.currentIndex >= 0 ? current_->type : 0;
        int c = charClass(run + pos);
        // Tried ahead of the class switch, since an address begins with the same letters and
        // digits as a word or number.
        if (int n = pickupInternet(run + pos, length - pos)) {
            pos += n;
            continue;
        }
        // A 0 from pickupInternet can mean no match or a full list; only the flag tells them
        // apart.
        if (listFull_) return pos;
        switch (c) {
        case 1: {
            int n = pickupVSXAnnotation(run + pos, length - pos);
            if (n == 0) return pos;
            pos += n;
            continue;
        }
        case 2: {
            int count = 0;
            int n = whiteStretch(run + pos, length - pos, false);
            // whiteStretch may have cut the stretch at a blank line, so the units are counted over
            // just the n bytes kept.
            rz::spanSpaces(run + pos, &count, n);
            if (!getNewProp(run + pos)) {
                listFull_ = true;
                return pos;
            }
            current_->type = rz::kPropBlank;
            current_->byteLength = static_cast<std::uint16_t>(n);
            current_->unitCount = static_cast<std::uint16_t>(count);
            pos += n;
            continue;
        }
        case 4: {
            int n = pickupAnsiDigit(run + pos, length - pos);
            if (n == 0) return pos;
            pos += n;
            continue;
        }
        // The call is made for its effect on sentenceEnd_. The mark itself is recorded below in
        // either case, and the loop stops at the next turn.
        case 5: isChiSentence(run + pos, length - pos); [[fallthrough]];
        default: {
            int t = c == 0 ? rz::kPropBlank : c;
            char b = run[pos];
            // Characters of one class share a record, so a word grows letter by letter. A ".", ","
            // or "@" directly after a record of type 3 joins it instead of opening its own.
            if (prev == t || (c == 5 && prev == 3 && (b == '.' || b == ',' || b == '@'))) {
                addAnsiCharToProp(current_, t);
            } else {
                if (!getNewProp(run + pos)) {
                    listFull_ = true;
                    return pos;
                }
                // Only a mark with a record of its own gets this class; one that joined a word
                // leaves the word's record class alone.
                if (sentenceEnd_) current_->classCode = 'B';
            }
            ++pos;
        }
        }
    }
    return pos;
}

// Records one two-byte symbol, choosing its class from the table category and its neighbours, and
// returns the offset after it. Returning position unchanged signals that no record could be made,
// and processChineseText stops on that.
int Romanizer::handleChiSymbol(const char* symbol, int runLength, int position)
{
    // The symbol takes two bytes and a NUL, so the buffer is declared full before it can run over.
    if (chiLength_ >= 508) {
        listFull_ = true;
        return position;
    }
    chiBuffer_[chiLength_++] = symbol[0];
    chiBuffer_[chiLength_++] = symbol[1];
    chiBuffer_[chiLength_] = 0;
    charLengths_[chiChars_++] = 2;
    const rz::SymbolRecord* s = static_cast<const rz::SymbolRecord*>(dict_->wordLookup(3, symbol, 1));
    // A symbol missing from the table is handled as category "B" with a single blank as its
    // reading.
    char cat = s ? s->text[0] : 'B';
    const char* reading = s ? s->text + 1 : " ";
    // A digit may begin a longer number, so the rest of the run goes to pickupChiDigit, whose 0 on
    // a full list leaves the offset where it was.
    if (cat == 'D') return position + pickupChiDigit(symbol, reading, runLength - position);
    bool curSym = list_.currentIndex >= 0 && current_->type == rz::kPropChiSymbol;
    // Right after a number this category is attached as "B".
    if (cat == 'M' && curSym && current_->classCode == 'D') cat = 'B';
    // The position test comes first so that reading two bytes back stays within the run.
    bool digitsAround = position >= 4 && rz::isFullWidthDigit(symbol + 2) && rz::isFullWidthDigit(symbol - 2);
    // Between two full-width digits the symbol is part of a number; elsewhere it becomes "E",
    // which is checked for a sentence end further down.
    if (cat == 'U') cat = digitsAround ? 'D' : 'E';
    // The order decides: digits on both sides win, then a colon reading, then a digit only after
    // the symbol, then one only before it. With none of these the class is "I".
    if (cat == 'W') {
        if (digitsAround) {
            cat = 'D';
        } else if (reading[0] == ':') {
            cat = 'B';
        } else if (rz::isFullWidthDigit(symbol + 2)) {
            cat = 'A';
        } else if (position >= 4 && rz::isFullWidthDigit(symbol - 2)) {
            cat = 'B';
        } else {
            cat = 'I';
        }
    }
    // Neighbouring symbols of one class share a record, except "I", where each gets its own.
    if (curSym && current_->classCode == static_cast<std::uint8_t>(cat) && cat != 'I') {
        AddChiSymbToProp(current_, reading);
    } else if (!getNewProp(symbol, cat, reading)) {
        listFull_ = true;
        return position;
    }
    // Renamed only after the merge test above, which still compared with "L" or "R". As no record
    // keeps those codes, each such symbol opens a new record.
    if (cat == 'L') {
        current_->classCode = 'A';
        current_->specialForm = 1;
    } else if (cat == 'R') {
        current_->classCode = 'B';
        current_->specialForm = 1;
    } else if (cat == 'E') {
        isChiSentence(symbol, runLength - position);
    }
    return position + 2;
}

// Works through a run of Chinese characters, symbols and blanks, and returns the bytes used. ASCII
// other than white space ends it, as do a sentence end, a full list or a step that makes no
// progress.
int Romanizer::processChineseText(const char* run, int length)
{
    romTrace("Romanizer::processChineseText, intput = %.20s, size = %d ", run, length);
    int pos = 0;
    while (pos < length) {
        if (listFull_ || sentenceEnd_) break;
        const char* p = run + pos;
        int c = charClass(p);
        if (static_cast<unsigned char>(*p) < 0x80 && c != 2) break;
        if (c == 62) {
            // Read before pickupChiCharacters is called, so that getChiWordProperty is given the
            // buffer offset at which this stretch starts.
            int startChi = chiLength_;
            int used = pickupChiCharacters(p, length - pos, 512 - chiLength_);
            int covered = getChiWordProperty(p, used, startChi);
            // With the list full, only the bytes that got records are reported, so the others are
            // not lost to the caller.
            if (listFull_) return pos + covered;
            if (used == 0) break;
            pos += used;
        } else if (c == 61) {
            int next = handleChiSymbol(p, length, pos);
            if (next == pos) break;
            pos = next;
        } else if (c == 9) {
            int count = 0;
            // The class 9 character counts as one byte and one unit, and the spaces behind it are
            // taken along into the same blank record.
            int n = 1 + rz::spanSpaces(p + 1, &count, length - pos - 1);
            if (list_.currentIndex >= 0 && current_->type == rz::kPropBlank) {
                current_->byteLength = static_cast<std::uint16_t>(current_->byteLength + n);
                current_->unitCount = static_cast<std::uint16_t>(current_->unitCount + count + 1);
            } else {
                if (!getNewProp(p)) {
                    listFull_ = true;
                    break;
                }
                current_->type = rz::kPropBlank;
                current_->byteLength = static_cast<std::uint16_t>(n);
                current_->unitCount = static_cast<std::uint16_t>(count + 1);
            }
            pos += n;
        } else if (c == 2) {
            int count = 0;
            // Here a blank line cuts the stretch even at the very start of the input, unlike in
            // processAsciiText.
            int n = whiteStretch(p, length - pos, true);
            rz::spanSpaces(p, &count, n);
            if (!getNewProp(p)) {
                listFull_ = true;
                break;
            }
            current_->type = rz::kPropBlank;
            current_->byteLength = static_cast<std::uint16_t>(n);
            current_->unitCount = static_cast<std::uint16_t>(count);
            pos += n;
        } else {
            break;
        }
    }
    return pos;
}

// Adds white space to a blank record that is already open, or opens one. If none can be had it
// returns 0 and, unlike the run loops, does not set listFull_ itself.
int Romanizer::checkRemainingSpace(const char* text, int length)
{
    romTraceLine("Romanizer::checkRemainingSpace...");
    int count = 0;
    int n = rz::spanSpaces(text, &count, length);
    if (n == 0) return 0;
    if (list_.currentIndex >= 0 && current_->type == rz::kPropBlank) {
        current_->byteLength = static_cast<std::uint16_t>(current_->byteLength + n);
        current_->unitCount = static_cast<std::uint16_t>(current_->unitCount + count);
        return n;
    }
    if (!getNewProp(text)) return 0;
    current_->type = rz::kPropBlank;
    current_->byteLength = static_cast<std::uint16_t>(n);
    current_->unitCount = static_cast<std::uint16_t>(count);
    return n;
}

int Romanizer::checkRemainingSymb(const char* text, int length)
{
    romTraceLine("Romanizer::checkRemainingSymb...");
    if (list_.currentIndex < 0 || length <= 0) return 0;
    char ch = text[0];
    // The ASCII marks are the same ones that make isChiSentence hold back a sentence end. One is
    // taken per call and added to the last record, so there must be one.
    if (ch == ')' || ch == '"' || ch == ']' || ch == '}' || ch == '>' || ch == '.' || ch == ',') {
        addAnsiCharToProp(current_, 0);
        return 1;
    }
    if (static_cast<unsigned char>(ch) >= 0x80 && length >= 2) {
        const rz::SymbolRecord* s = rz::symbolLookup(text);
        // Of the two-byte symbols only categories "B" and "R" are attached; any other is left
        // untouched with a return of 0.
        if (s != nullptr && (s->text[0] == 'B' || s->text[0] == 'R')) {
            AddChiSymbToProp(current_, s->text + 1);
            return 2;
        }
    }
    return 0;
}

// Takes at most one stretch of white space or one closing mark per call and returns its bytes. A 0
// means that nothing at text was added to the present list.
int Romanizer::checkRemainingText(const char* text, int length)
{
    romTraceLine("Romanizer::checkRemainingText...");
    int c = charClass(text);
    if (c == 2) return checkRemainingSpace(text, length);
    if (c == 5 || c == 61) return checkRemainingSymb(text, length);
    return 0;
}
