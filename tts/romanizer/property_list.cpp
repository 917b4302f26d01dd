// Property list operations of the Romanizer and the character classes of code page 950 text.
#include <cctype>
#include <cstring>

#include "code_set.h"
#include "rom_trace.h"
#include "romanizer.h"
#include "tables.h"

namespace tts::romanizer {

namespace {
// Goes through unsigned char so that comparisons with 0x80 and above hold where char is signed.
unsigned byteAt(const char* t, int i) { return static_cast<unsigned char>(t[i]); }
}  // namespace

// Classifies the character at text; getNewProp uses the result directly as a record type. Gives 0
// for NUL and other control bytes, and 9 for a lead byte with nothing after it.
int charClass(const char* text)
{
    unsigned b = byteAt(text, 0);
    if (b == 0) return 0;
    if (b >= 0x80) {
        if (text[1] == 0) return 9;
        return isChiSymbol(text) ? 61 : 62;
    }
    // Has to precede the general punctuation range, which contains both of these characters.
    if (b == '`' || b == '\\') return 1;
    if (std::isalpha(b)) return 3;
    if (std::isdigit(b)) return 4;
    if (b == ' ' || (b >= '\t' && b <= '\r')) return 2;
    if (b > 0x20 && b < 0x7F) return 5;
    return 0;
}

bool isMultibyteLead(const char* text) { return byteAt(text, 0) > 0x7F; }

// Counts the two-byte characters at the start of text, signs included, and stops at the first
// ASCII byte.
int countChiChars(const char* text)
{
    int n = 0;
    for (const char* p = text; byteAt(p, 0) > 0x7F;) {
        int len = mbCharLength(p);
        // A character shorter than two bytes ends the count, so p never steps beyond the
        // terminator.
        if (len < 2) break;
        ++n;
        p += len;
    }
    return n;
}

// Lead bytes A1 to A3 hold the signs. A lead byte followed by NUL is not a sign.
bool isChiSymbol(const char* text)
{
    unsigned b = byteAt(text, 0);
    return b >= 0xA1 && b <= 0xA3 && text[1] != 0;
}

static unsigned code2(const char* t) { return byteAt(t, 0) << 8 | byteAt(t, 1); }

bool isFullWidthDigit(const char* text)
{
    if (byteAt(text, 0) < 0x80 || text[1] == 0) return false;
    // The digits occupy ten consecutive codes, so a range test is enough.
    unsigned c = code2(text);
    return c >= 0xA2AF && c <= 0xA2B8;
}

// Accepts the ASCII blank and the two-byte blank 0xA140. Tabs and line breaks are not included;
// spanSpaces tests for those itself.
bool isSpaceChar(const char* text)
{
    if (text[0] == ' ') return true;
    return byteAt(text, 0) >= 0x80 && text[1] != 0 && code2(text) == 0xA140;
}

// CR LF counts as one break of 2 bytes, a single CR or LF as 1, anything else as 0. Reading
// text[1] is fine after a CR because the text ends with NUL.
int lineBreakLength(const char* text)
{
    if (text[0] == '\r') return text[1] == '\n' ? 2 : 1;
    return text[0] == '\n' ? 1 : 0;
}

// Returns the bytes of leading white space within limit and stores the number of characters in
// count. A blank, a tab and 0xA140 give 4 bytes and 3 characters with limit 4. With limit 3 the
// two-byte blank no longer fits, and the result is 2 and 2.
int spanSpaces(const char* text, int* count, int limit)
{
    int pos = 0, n = 0;
    while (pos < limit) {
        unsigned b = byteAt(text, pos);
        if (b == ' ' || (b >= '\t' && b <= '\r')) {
            ++pos;
        } else if (b >= 0x80 && isSpaceChar(text + pos) && pos + 2 <= limit) {
            pos += 2;
        } else {
            break;
        }
        ++n;
    }
    if (count) *count = n;
    return pos;
}

// Returns the byte length of the punctuation at text, or 0 if it ends nothing. Commas count as
// ends too.
int sentenceEndLength(const char* text)
{
    unsigned b = byteAt(text, 0);
    if (b == ';' || b == '!' || b == '?' || b == '.' || b == ',') return 1;
    if (b < 0x80 || text[1] == 0) return 0;
    static const unsigned ends[] = {0xA143, 0xA148, 0x957C, 0xA149, 0xA146, 0xA1A7,
                                    0xA1A8, 0xA142, 0xA14B, 0xA147, 0xA141, 0xA144};
    unsigned c = code2(text);
    for (unsigned e : ends) {
        if (c == e) return mbCharLength(text);
    }
    return 0;
}

// Binary search over fixed-size records that begin with their key. The records must be sorted by
// the bytes of the key, and text must have keyLength readable bytes, because memcmp compares that
// many. Returns the start of the record, or null for no match or unusable arguments.
const void* searchTable(const char* text, const void* records, int keyLength, int count, int recordSize)
{
    if (!text || !records || keyLength <= 0 || count <= 0 || recordSize <= 0) return nullptr;
    const auto* base = static_cast<const unsigned char*>(records);
    int lo = 0, hi = count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        int c = std::memcmp(text, base + mid * recordSize, keyLength);
        if (c == 0) return base + mid * recordSize;
        if (c < 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return nullptr;
}

// Finds the tone digit when it is last or has one more character behind it: "ma3" gives 2 and
// "hua1r" gives 3. Without a digit the last position is returned, and 0 for an empty string.
int toneDigitPosition(const char* syllable)
{
    int n = static_cast<int>(std::strlen(syllable));
    if (n >= 2 && std::isdigit(static_cast<unsigned char>(syllable[n - 2]))) return n - 2;
    return n > 0 ? n - 1 : 0;
}

}  // namespace tts::romanizer

using tts::romanizer::PropertyList;
using tts::romanizer::PropertyRecord;
using tts::romanizer::romTraceLine;

// Must run before a new sentence is collected. The zeroed records act as terminators for every
// walk through the list, and currentIndex -1 makes the first allocation land in slot 0.
void Romanizer::setNewList()
{
    romTraceLine("Romanizer::setNewList");
    std::memset(list_.records, 0, sizeof list_.records);
    std::memset(list_.pool, 0, sizeof list_.pool);
    list_.poolLength = 0;
    list_.poolFull = false;
    list_.last = &list_.records[0];
    list_.currentIndex = -1;
    list_.endIndex = 0;
    list_.previousGroupClass = 0;
    current_ = &list_.records[0];
}

namespace {
bool allocate(PropertyList& l, PropertyRecord*& current)
{
    // Slots up to kSlots - 2 can be handed out. The last one stays zeroed, so a full list still
    // ends in an empty record.
    if (l.currentIndex + 2 >= PropertyList::kSlots) return false;
    ++l.currentIndex;
    l.last = &l.records[l.currentIndex];
    current = l.last;
    return true;
}
}  // namespace

// Opens a record for the character at text and returns 0 if the list is full. Only the pointer is
// stored, so the text has to outlive the list.
int Romanizer::getNewProp(const char* text)
{
    tts::romanizer::romTrace("Romanizer::getNewProp, input = %.2s", text);
    if (!allocate(list_, current_)) return 0;
    PropertyRecord* r = current_;
    r->text = text;
    int c = tts::romanizer::charClass(text);
    // Control bytes have class 0 and are treated as blanks.
    r->type = c == 0 ? tts::romanizer::kPropBlank : c;
    unsigned b = static_cast<unsigned char>(text[0]);
    r->byteLength = static_cast<std::uint16_t>(r->byteLength + (b >= 0x80 ? 2 : 1));
    r->unitCount = 1;
    if (b >= 0x80) r->charCount = 1;
    // The class chosen here steers groupProperties: 'A' signs lead a group, 'B' signs such as "%"
    // attach to what precedes them, and 'M' marks "$", which prepareProperties moves behind its
    // number.
    if (r->type == tts::romanizer::kPropPunct) {
        char ch = text[0];
        if (ch == '(' || ch == '[' || ch == '{') {
            r->classCode = 'A';
        } else if (ch == '$') {
            r->classCode = 'M';
        } else if (ch != ':' && std::strchr(",.+-*/=Xx", ch) != nullptr) {
            r->classCode = 'A';
        } else if (ch == '\'' || ch == '%') {
            r->classCode = 'B';
        } else {
            r->classCode = 'I';
        }
    }
    return 1;
}

// Variant for a sign whose class and reading are already known. Class 'S' becomes a blank and its
// reading is ignored.
int Romanizer::getNewProp(const char* text, char category, const char* pinyin)
{
    tts::romanizer::romTrace("Romanizer::getNewProp, input = %.2s, type = %d, pinyin = %s", text, category,
                             pinyin ? pinyin : "");
    if (!allocate(list_, current_)) return 0;
    PropertyRecord* r = current_;
    r->text = text;
    r->classCode = static_cast<std::uint8_t>(category);
    r->byteLength = static_cast<std::uint16_t>(r->byteLength + tts::romanizer::mbCharLength(text));
    r->unitCount = 1;
    r->charCount = 1;
    if (category == 'S') {
        r->type = tts::romanizer::kPropBlank;
    } else {
        r->type = tts::romanizer::kPropChiSymbol;
        if (pinyin) appendPinyin(r, pinyin);
    }
    return 1;
}

// Moves to the next slot without filling it. The slot still reads as the end of the list until it
// is given a length.
int Romanizer::goToNextProp()
{
    romTraceLine("Romanizer::goToNextProp");
    return allocate(list_, current_) ? 1 : 0;
}

void Romanizer::setAtFirstProp()
{
    romTraceLine("Romanizer::setAtFirstProp");
    // The end is recorded only while it is unset. Later calls, such as the one in writeOutput
    // after prepareProperties, find currentIndex elsewhere and must not overwrite it.
    if (list_.endIndex == 0) list_.endIndex = list_.currentIndex;
    list_.currentIndex = 0;
    list_.last = &list_.records[0];
    current_ = list_.last;
}

// A content type, once set, stays. Signs can be raised to letters, digits or a word, and a record
// that is still blank or untyped accepts any type.
void Romanizer::setType(PropertyRecord* r, std::int32_t type)
{
    tts::romanizer::romTrace("Romanizer::setType, type = %d", type);
    using namespace tts::romanizer;
    switch (r->type) {
    case kPropAnnotation:
    case kPropLetters:
    case kPropDigits:
    case kPropChiWord: return;
    case kPropPunct:
    case kPropChiSymbol:
        if (type == kPropLetters || type == kPropDigits || type == kPropChiWord) r->type = type;
        return;
    default: r->type = type;
    }
}

// Adds one ASCII byte to the record. Type 0 leaves the type alone, and charCount stays unchanged
// because it counts two-byte characters only.
void Romanizer::addAnsiCharToProp(PropertyRecord* r, std::int32_t type)
{
    tts::romanizer::romTrace("Romanizer::addAnsiCharToProp, type = %d", type);
    if (type != 0) setType(r, type);
    r->byteLength = static_cast<std::uint16_t>(r->byteLength + 1);
    r->unitCount = static_cast<std::uint16_t>(r->unitCount + 1);
}

// Adds one two-byte sign; its reading is appended to the one the record already has.
void Romanizer::AddChiSymbToProp(PropertyRecord* r, const char* pinyin)
{
    tts::romanizer::romTrace("Romanizer::AddChiSymbToProp, pinyin = %s", pinyin ? pinyin : "");
    r->byteLength = static_cast<std::uint16_t>(r->byteLength + 2);
    r->unitCount = static_cast<std::uint16_t>(r->unitCount + 1);
    if (pinyin) appendPinyin(r, pinyin);
    r->charCount = static_cast<std::uint8_t>(r->charCount + 1);
}

// Adds the sizes only. Type, class and reading of dst remain, which lets groupProperties choose
// them separately.
void Romanizer::accumulateProp(const PropertyRecord* src, PropertyRecord* dst)
{
    romTraceLine("Romanizer::accumulateProp");
    dst->byteLength = static_cast<std::uint16_t>(dst->byteLength + src->byteLength);
    dst->unitCount = static_cast<std::uint16_t>(dst->unitCount + src->unitCount);
    dst->charCount = static_cast<std::uint8_t>(dst->charCount + src->charCount);
}

// Swaps the full contents, text and reading pointers included, while the slots stay put. Pointers
// held by callers then refer to the other content.
void Romanizer::exchangeProperty(PropertyRecord* a, PropertyRecord* b)
{
    romTraceLine("Romanizer::exchangeProperty...");
    PropertyRecord t = *a;
    *a = *b;
    *b = t;
}

// Readings lie one after another in the pool, each ending in NUL. A record's reading can be
// extended only while it is the newest, because text is always added at the pool's end.
void Romanizer::appendPinyin(PropertyRecord* r, const char* text)
{
    if (r == nullptr || text == nullptr) return;
    int len = static_cast<int>(std::strlen(text));
    int start = list_.poolLength;
    // A new reading starts one byte further on to keep the NUL of the previous one. In an empty
    // pool "ma1" takes bytes 1 to 3 with its NUL at 4, and the next reading begins at 5.
    if (r->pinyin == nullptr) start = list_.poolLength + 1;
    // Room for the text and its NUL; a text that does not fit is cut at a character boundary.
    int room = PropertyList::kPoolSize - 1 - start;
    if (room < 0) {
        list_.poolFull = true;
        return;
    }
    if (len > room) {
        int cut = 0;
        // Advances by whole characters, so a two-byte character is never split.
        while (cut < len) {
            int n = tts::romanizer::mbCharLength(text + cut);
            if (cut + n > room) break;
            cut += n;
        }
        len = cut;
        list_.poolFull = true;
    }
    if (r->pinyin == nullptr) {
        list_.poolLength = static_cast<std::int16_t>(start);
        r->pinyin = list_.pool + start;
    }
    std::memcpy(list_.pool + list_.poolLength, text, len);
    list_.poolLength = static_cast<std::int16_t>(list_.poolLength + len);
    list_.pool[list_.poolLength] = 0;
}

PropertyRecord* Romanizer::prevProperty(PropertyRecord* r)
{
    if (r == nullptr || r == &list_.records[0]) return nullptr;
    return r - 1;
}

PropertyRecord* Romanizer::prevNonSpaceProperty(PropertyRecord* r)
{
    for (PropertyRecord* p = prevProperty(r); p != nullptr; p = prevProperty(p)) {
        if (p->type != tts::romanizer::kPropBlank) return p;
    }
    return nullptr;
}

// The end of the list is recognised here by unitCount 0, so a record without units also ends the
// walk.
PropertyRecord* Romanizer::nextProperty(PropertyRecord* r)
{
    if (r == nullptr || r >= &list_.records[PropertyList::kSlots - 1]) return nullptr;
    return r[1].unitCount != 0 ? r + 1 : nullptr;
}

PropertyRecord* Romanizer::nextNonSpaceProperty(PropertyRecord* r)
{
    for (PropertyRecord* p = nextProperty(r); p != nullptr; p = nextProperty(p)) {
        if (p->type != tts::romanizer::kPropBlank) return p;
    }
    return nullptr;
}

// Moves currentIndex, last and current_ to the record it finds, so callers that go on from the
// start must call setAtFirstProp again. An empty list gives null and changes nothing.
PropertyRecord* Romanizer::findLastProperty()
{
    PropertyRecord* found = nullptr;
    for (int i = 0; i < PropertyList::kSlots && list_.records[i].byteLength != 0; ++i) {
        found = &list_.records[i];
        list_.currentIndex = i;
    }
    if (found) {
        list_.last = found;
        current_ = found;
    }
    return found;
}

// Clears n records backwards from endIndex, which has to be the index of the last record. Both the
// loop and the new endIndex stop at 0.
void Romanizer::dropLastProperties(int n)
{
    for (int i = 0; i < n && list_.endIndex - i >= 0; ++i) list_.records[list_.endIndex - i] = PropertyRecord{};
    list_.endIndex -= n;
    if (list_.endIndex < 0) list_.endIndex = 0;
}

// Mode '1' looks only before the current record and mode '2' only from it onwards. Other modes
// look at both parts.
int Romanizer::findClassInList(std::uint8_t code, char mode)
{
    if (mode != '2') {
        for (int i = 0; i < list_.currentIndex; ++i) {
            if (list_.records[i].classCode == code) return 1;
        }
    }
    if (mode != '1') {
        // currentIndex is -1 in a new list and must not be used as an index.
        for (int i = std::max(list_.currentIndex, 0); i < list_.endIndex; ++i) {
            if (list_.records[i].classCode == code) return 1;
        }
    }
    return 0;
}

// Looks for letters to the left (-1), to the right (1) or on both sides (0), passing over blanks
// and signs. A word, a number or an annotation ends the search on that side. To the right, a class
// 'C' symbol counts as letters too.
int Romanizer::isNeighboursAlpha(PropertyRecord* r, int direction)
{
    using namespace tts::romanizer;
    romTraceLine("Romanizer::isNeighboursAlpha...");
    if (direction == 0 || direction == -1) {
        for (PropertyRecord* p = prevNonSpaceProperty(r); p != nullptr; p = prevNonSpaceProperty(p)) {
            if (p->type == kPropLetters) return 1;
            if (p->type != kPropPunct && p->type != kPropChiSymbol) break;
        }
    }
    if (direction == 0 || direction == 1) {
        for (PropertyRecord* p = nextNonSpaceProperty(r); p != nullptr; p = nextNonSpaceProperty(p)) {
            if (p->type == kPropLetters || (p->type == kPropChiSymbol && p->classCode == 'C')) return 1;
            if (p->type != kPropPunct && p->type != kPropChiSymbol) break;
        }
    }
    return 0;
}

// Returns 1 when nothing that would be spoken follows: no letters, digits, word or class 'I' sign.
// Other signs and annotations are passed over, and null counts as the end.
int Romanizer::isEndOfSent(PropertyRecord* r)
{
    using namespace tts::romanizer;
    romTraceLine("Romanizer::isEndOfSent...");
    if (r == nullptr) return 1;
    for (PropertyRecord* p = nextNonSpaceProperty(r); p != nullptr; p = nextNonSpaceProperty(p)) {
        if (p->type == kPropLetters || p->type == kPropDigits || p->type == kPropChiWord) return 0;
        if ((p->type == kPropPunct || p->type == kPropChiSymbol) && p->classCode == 'I') return 0;
    }
    return 1;
}

// Looks only at the nearest non-blank record before r. A word or a class 'I' symbol there gives 0;
// letters, digits and other signs still leave r first.
int Romanizer::isFirstChineseChar(PropertyRecord* r)
{
    romTraceLine("Romanizer::isFirstChineseChar...");
    PropertyRecord* p = prevNonSpaceProperty(r);
    if (p == nullptr) return 1;
    if (p->type == tts::romanizer::kPropChiWord) return 0;
    if (p->type == tts::romanizer::kPropChiSymbol && p->classCode == 'I') return 0;
    return 1;
}

// Returns how many bytes have to be taken to cover n Chinese characters. Signs and ASCII between
// them are included in the bytes and in count but not in n: two characters with a comma between
// them give 5 bytes and a count of 3. The end of the input or a NUL stops it early.
int Romanizer::matchSrcText(const char* text, int n, int* count)
{
    tts::romanizer::romTrace("Romanizer::matchSrcText, src = %d, nchi = %d ...", 0, n);
    int pos = 0, chars = 0, chinese = 0;
    const char* end = inputEnd();
    while (chinese < n && text + pos < end && text[pos] != 0) {
        int len = tts::romanizer::mbCharLength(text + pos);
        if (tts::romanizer::charClass(text + pos) == 62) ++chinese;
        pos += len;
        ++chars;
    }
    if (count) *count = chars;
    return pos;
}
