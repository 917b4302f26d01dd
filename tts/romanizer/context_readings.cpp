// Readings that depend on the word's neighbours: the tone changes of 不 and 一, 子 at a word's end, the
// particle 啊, and Chinese personal names (surname readings and name detection).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rom_trace.h"
#include "romanizer.h"
#include "tables.h"

using tts::romanizer::PropertyList;
using tts::romanizer::PropertyRecord;
using tts::romanizer::romTrace;
using tts::romanizer::romTraceLine;
namespace rz = tts::romanizer;

namespace {

// Code page 950 codes with the first byte high, the form code2 returns: the bytes A4 A3 compare as
// 0xA4A3.
constexpr unsigned kBu = 0xA4A3, kYi = 0xA440, kZi = 0xA46C, kA = 0xB0DA, kHao = 0xB8B9, kRi = 0xA4E9, kYue = 0xA4EB,
                   kFullQuestion = 0xA148;

// Gives 0 for null, for a single-byte character and for a first byte with nothing behind it. None
// of the constants is 0, so such text simply fails every comparison.
unsigned code2(const char* t)
{
    if (t == nullptr || static_cast<unsigned char>(t[0]) < 0x80 || t[1] == 0) return 0;
    return static_cast<unsigned>(static_cast<unsigned char>(t[0])) << 8 | static_cast<unsigned char>(t[1]);
}

// Name prefixes: 大 小 老 阿.
bool isNamePrefix(const char* t)
{
    unsigned c = code2(t);
    return c == 0xA46A || c == 0xA470 || c == 0xA6D1 || c == 0xAAFC;
}

// Tone digit of a syllable text, or -1.
int toneOf(const char* syllable)
{
    // The tone is the last character of a syllable, so "hao3" gives 3. Callers treat -1 as a tone
    // that matches no rule.
    std::size_t n = std::strlen(syllable);
    if (n == 0) return -1;
    char d = syllable[n - 1];
    return d >= '0' && d <= '9' ? d - '0' : -1;
}

}  // namespace

// Handles the character at position `k`, counted from 1, of the word. It appends the dictionary
// reading and then corrects its tone digit in place from the syllable that follows: bu4 before
// yao4 becomes bu2, yi1 before tian1 becomes yi4. A result of 0 means that nothing was written.
int Romanizer::processChiSpec7(PropertyRecord* w, int k)
{
    romTraceLine("CHSpecDict::processChiSpec7...");
    PropertyRecord* r = w;
    if (k < 1 || k > r->charCount) return 0;
    // Byte offset of character k: the sum of the k - 1 lengths before it, each taken as 2 when the
    // record has no length table.
    int offset = 0;
    for (int i = 0; i < k - 1; ++i) offset += r->charLengths ? r->charLengths[i] : 2;
    const char* x = r->text + offset;
    unsigned c = code2(x);
    if (c != kBu && c != kYi) return 0;
    PropertyRecord* prev = prevNonSpaceProperty(r);
    PropertyRecord* next = nextNonSpaceProperty(r);
    // These exits concern 一 alone. They come before the output is touched, so the character is
    // left unread here.
    if (c == kYi) {
        if (rz::isInClassGroup(13, list_.previousGroupClass)) return 0;
        if (r->charCount == 4 && (k == 2 || k == 4)) return 0;
        // After a numeral 一 is a digit (二十一個): also when it begins a longer word.
        if (k == 1 && prev != nullptr && rz::isInClassGroup(4, prev->classCode)) return 0;
        if (r->charCount > 1 && k == r->charCount) return 0;
        if (next != nullptr && next->type == rz::kPropChiWord) {
            unsigned n = code2(next->text);
            if (rz::isInClassGroup(18, next->classCode) && (n == kHao || n == kRi)) return 0;
            if (n == kYue && prev != nullptr && code2(prev->text) == kYue) return 0;
        }
    }
    char own[8] = {0};
    dict_->getPinyinFromKey(x, own);
    if (own[0] == 0) return 0;
    // Taken before the append, because the tone digit is located from it: with 10 characters of
    // output and "bu4" added, the digit is at 10 + 3 - 1 = 12.
    std::size_t at = output_.size();
    output_ += own;
    const char* following = nullptr;
    // The syllable that decides the tone is the next character of the same word or, at the word's
    // end, the start of the next word. With no suitable next word the dictionary tone stands, and
    // the result is still 1 because the reading has been written.
    if (k < r->charCount) {
        following = x + (r->charLengths ? r->charLengths[k - 1] : 2);
    } else {
        if (next == nullptr || rz::charClass(next->text) != 62) return 1;
        following = next->text;
    }
    char syllable[8] = {0};
    dict_->getPinyinFromKey(following, syllable);
    int tone = toneOf(syllable);
    std::size_t digit = at + std::strlen(own) - 1;
    // Tone 4 changes both characters to tone 2. For tone 0 or an unknown one neither branch
    // applies and the dictionary tone stays.
    if (tone == 4) {
        output_[digit] = '2';
    } else if (c == kYi && tone >= 1 && tone <= 3) {
        // 一 before tones 1 to 3 is read in tone 4; the pronunciation rules only shape the tones they are given.
        output_[digit] = '4';
    }
    return 1;
}

// Checks the character but not its position in the word, which is up to the caller.
int Romanizer::processChiSpec8(const char* character)
{
    romTraceLine("CHSpecDict::processChiSpec8...");
    if (code2(character) != kZi) return 0;
    output_ += "zi0";
    return 1;
}

// Chooses the reading of a particle that forms a word of its own. At the start of the Chinese text
// a later question mark decides; elsewhere the final of the syllable last written to output_ does,
// so the preceding words must already have been written.
int Romanizer::processChiSpecA(PropertyRecord* w)
{
    romTraceLine("CHSpecDict::processChiSpecA...");
    if (w->charCount != 1 || code2(w->text) != kA) return 0;
    if (isFirstChineseChar(w)) {
        // A question mark later in the sentence: the particle opens a question.
        for (PropertyRecord* p = w; p != nullptr; p = nextProperty(p)) {
            // Moves by whole characters, so that a second byte and the following first byte are
            // not taken together for a question mark.
            for (int i = 0; p->text && i + 1 < p->byteLength; i += rz::mbCharLength(p->text + i)) {
                if (code2(p->text + i) == kFullQuestion) {
                    output_ += "a3";
                    return 1;
                }
            }
        }
        return 0;
    }
    // The previous syllable: the last tone digit in the output that follows a letter.
    std::size_t i = output_.size();
    // Walks back to a digit from 0 to 4 that directly follows a letter, passing over other output
    // behind the syllable. Without one the particle gets no reading here.
    while (i > 1) {
        --i;
        if (output_[i] >= '0' && output_[i] <= '4' && std::isalpha(static_cast<unsigned char>(output_[i - 1]))) break;
        if (i == 1) return 0;
    }
    if (i < 1) return 0;
    char x = output_[i - 1];
    char y = i >= 2 ? output_[i - 2] : 0;
    // The last letter and the last two letters are looked up between slashes. After "hao3" the
    // keys are "/o/" and "/ao/".
    std::string k1 = std::string("/") + x + "/", k2 = std::string("/") + y + x + "/";
    // The first match wins, so the order matters: "/ao/" must give "wa0" before "/o/" in the later
    // list can give "ya0". A syllable ending in "ng" matches no list, as "/n/" is not "/ng/".
    static const char* const rules[][2] = {
        {"/uu/", "ya0"}, {"/ao/ou/", "wa0"}, {"/a/e/i/o/", "ya0"}, {"/u/", "wa0"}, {"/n/", "na0"},
    };
    for (const auto& rule : rules) {
        if (std::strstr(rule[0], k1.c_str()) || (y && std::strstr(rule[0], k2.c_str()))) {
            output_ += rule[1];
            return 1;
        }
    }
    return 0;
}

// Builds the reading of a record that starts with a surname: the surname reading for the first
// character, then dictionary readings for the others. It is appended in one piece at the end, so
// when there is no surname reading nothing has been written.
int Romanizer::writeNamePinyin(PropertyRecord* w)
{
    char own[8] = {0};
    dict_->getPinyinFromKey(w->text, own);
    std::string reading;
    if (!rz::surnameReading(w->text, 2, own, &reading)) return 0;
    const char* p = w->text;
    for (int i = 1; i < w->charCount; ++i) {
        p += w->charLengths ? w->charLengths[i - 1] : 2;
        char s[8] = {0};
        dict_->getPinyinFromKey(p, s);
        reading += s;
    }
    appendPinyin(w, reading.c_str());
    return 1;
}

// Recognises a surname of one or two characters by its neighbours. After a name prefix the word
// itself gets special form 2 and keeps its class; before a word of group 24 that following word
// gets the form, and the surname moves to the class of group 7.
void Romanizer::markSurname(PropertyRecord* r)
{
    int bytes = r->charCount == 2 ? 4 : 2;
    if (r->charCount > 2 || rz::surnameScore(r->text, bytes) < 1) return;
    PropertyRecord* prev = prevNonSpaceProperty(r);
    if (prev != nullptr && prev->text != nullptr && isNamePrefix(prev->text)) {
        r->specialForm = 2;
        writeNamePinyin(r);
        return;
    }
    PropertyRecord* next = nextNonSpaceProperty(r);
    if (next != nullptr && rz::isInClassGroup(24, next->classCode)) {
        next->specialForm = 2;
        r->classCode = rz::classOfGroup(7);
        writeNamePinyin(r);
    }
}

// Tries each unclaimed Chinese word as part of a name. Given-name records that detectPersonName
// marks have a special form, so the loop passes over them later. A record with no units ends the
// list.
void Romanizer::detectPersonNames()
{
    for (int idx = std::max(list_.currentIndex, 0); idx < PropertyList::kSlots - 1; ++idx) {
        PropertyRecord* w = &list_.records[idx];
        if (w->unitCount == 0) break;
        if (w->specialForm != 0 || w->type != rz::kPropChiWord) continue;
        // One-character words are all tried, two-character words only when they are known
        // surnames. Longer words cannot start a name.
        if (w->charCount == 1 || (w->charCount == 2 && rz::surnameScore(w->text, 4) > 0)) detectPersonName(w);
    }
    setAtFirstProp();
}

// Gathers a window of words around `w`, then tries the name patterns until one scores high enough.
// On success it marks the given-name records, writes the reading of the surname record and sets
// its class; otherwise the records stay unchanged.
void Romanizer::detectPersonName(PropertyRecord* w)
{
    auto single = [](const PropertyRecord* r) {
        return r != nullptr && r->charCount == 1 && r->type == rz::kPropChiWord && r->specialForm == 0;
    };
    // Words must touch in the text: a space or any other character between them ends the window.
    auto adjacent = [](const PropertyRecord* a, const PropertyRecord* b) { return a->text + a->wordBytes == b->text; };
    std::vector<PropertyRecord*> window;
    PropertyRecord* p = prevProperty(w);
    bool withP = single(p) && adjacent(p, w);
    if (withP) window.push_back(p);
    window.push_back(w);
    // Takes up to three one-character words after `w`, which makes four records, or five with the
    // one before it.
    for (PropertyRecord* n = nextProperty(w); n != nullptr && window.size() < (withP ? 5u : 4u); n = nextProperty(n)) {
        if (!single(n) || !adjacent(window.back(), n)) break;
        window.push_back(n);
    }
    auto charsFrom = [&](std::size_t start) {
        int t = 0;
        for (std::size_t i = start; i < window.size(); ++i) t += window[i]->charCount;
        return t;
    };
    struct Try {
        int surnameChars, total, minimum;
        bool middle;
    };
    // Longer names come before shorter ones with the same surname length, so a three-character
    // name is not cut down to two. `minimum` applies to the sum of the scores, and `middle` says
    // that there are two given-name characters.
    const Try tries[] = {{2, 4, 5, true}, {2, 3, 5, false}, {1, 3, 5, true}, {1, 2, 4, false}};
    for (const Try& t : tries) {
        std::vector<std::size_t> starts;
        starts.push_back(0);
        // With a preceding word in the window, that word is tried as the surname first and `w`
        // second.
        if (withP) starts.push_back(1);
        for (std::size_t si = 0; si < starts.size(); ++si) {
            std::size_t start = starts[si];
            if (charsFrom(start) < t.total) continue;
            PropertyRecord* first = window[start];
            // The record must hold exactly the surname. The preceding word has one character, so
            // for a two-character surname it fails here and `w` is tried next.
            if (first->charCount != t.surnameChars) {
                if (si == 0 && withP) continue;
                break;
            }
            int s = rz::surnameScore(first->text, 2 * t.surnameChars);
            if (s == 0) continue;  // tried again from W when P is in the window
            // One record for the surname and one for each given-name character: 4 characters with
            // a surname of 2 make 1 + 2 = 3 records.
            std::size_t words = 1 + static_cast<std::size_t>(t.total - t.surnameChars);
            if (start + words > window.size()) break;
            int m = 0, f = 0;
            if (t.middle) m = rz::givenNameScoreA(window[start + 1]->text, 2);
            f = rz::givenNameScoreB(window[start + words - 1]->text, 2);
            // Each given-name score must be above zero and the sum must reach the minimum: for a
            // two-character name, 1 + 2 = 3 fails and 2 + 2 = 4 passes. Unlike a missing surname
            // score, a failure here ends the pattern without trying `w` as the surname.
            if ((t.middle && m == 0) || f == 0 || s + m + f < t.minimum) break;
            PropertyRecord* after = nextProperty(window[start + words - 1]);
            if (after != nullptr && after->specialForm != 0) break;
            for (std::size_t i = 1; i < words; ++i) window[start + i]->specialForm = 2;
            writeNamePinyin(first);
            first->classCode = rz::classOfGroup(7);
            romTrace("Romanizer::detectPersonName, %d characters", t.total);
            return;
        }
    }
}

// ---- reduplication and brand words ----

namespace {

constexpr unsigned kDe = 0xAABA, kLe = 0xA446;

struct MiddleRule {
    unsigned character;
    const char* rule;  // pairs (tone of the first character, new tone of the middle one), then "*" and a reading
};

// "42*bu4" reads: tone 4 on the first character gives the middle one tone 2, any other tone gives
// "bu4". So kan4 is followed by bu2 and hao3 by bu4. "*le0" has no pairs and applies to every
// tone.
const MiddleRule kMiddleRules[] = {{kBu, "42*bu4"}, {kLe, "*le0"}, {kYi, "42*yi4"}};

}  // namespace

int Romanizer::classOfChar(const char* text) { return dict_->getWordGcat(text, 1, nullptr); }

// Accepts the pattern AABB when both characters have the same known class and an index entry. The
// character count is checked first because four entries of `len` are read. It sets the count,
// class and tone pattern but writes no reading.
int Romanizer::processChiSpec12(const char* text, PropertyRecord* r, const std::uint8_t* len)
{
    bool ok = rz::countChiChars(text) >= 4 && len[0] == len[1] && len[2] == len[3] &&
        std::memcmp(text, text + len[0], len[0]) == 0 &&
        std::memcmp(text + len[0] + len[1], text + len[0] + len[1] + len[2], len[2]) == 0;
    if (ok) {
        const char* c = text + len[0] + len[1];
        int ka = classOfChar(text), kc = classOfChar(c);
        ok = ka != 0 && ka == kc && !rz::isInClassGroup(22, static_cast<std::uint8_t>(ka)) &&
            dict_->getIndexEntryFromKey(text) != nullptr && dict_->getIndexEntryFromKey(c) != nullptr;
    }
    romTrace("CHSpecDict::processChiSpec12, return = %s", ok ? "true" : "false");
    if (!ok) return 0;
    r->charCount = 4;
    r->classCode = rz::classOfGroup20();
    r->patternCode = static_cast<std::uint8_t>(rz::tonePatternIndex(nullptr, 4));
    return 1;
}

// Accepts A-x-A, where x is one of the characters in kMiddleRules. Unlike the other two
// reduplication checks it also writes the readings, since the tone of the middle syllable depends
// on the first.
int Romanizer::processChiSpecABA(const char* text, PropertyRecord* r, const std::uint8_t* len)
{
    bool ok = rz::countChiChars(text) >= 3 && len[0] == len[2] &&
        std::memcmp(text, text + len[0] + len[1], len[0]) == 0 && code2(text) != kDe;
    std::uint8_t ka = ok ? static_cast<std::uint8_t>(classOfChar(text)) : 0;
    ok = ok &&
        (rz::isInClassGroup(23, ka) || rz::isInClassGroup(1, ka) || rz::isInClassGroup(27, ka) ||
         rz::isInClassGroup(15, ka) || rz::isInClassGroup(16, ka));
    const MiddleRule* rule = nullptr;
    if (ok) {
        for (const MiddleRule& m : kMiddleRules) {
            if (code2(text + len[0]) == m.character) rule = &m;
        }
        ok = rule != nullptr;
    }
    char p1[8] = {0}, p2[16] = {0};
    if (ok) {
        dict_->getPinyinFromKey(text, p1);
        dict_->getPinyinFromKey(text + len[0], p2);
        // Both readings are needed: the tone is taken from the first, and the second has its last
        // character overwritten below.
        ok = p1[0] != 0 && p2[0] != 0;
    }
    romTrace("CHSpecDict::processChiSpecABA, return = %s", ok ? "true" : "false");
    if (!ok) return 0;
    int tone = toneOf(p1);
    // Steps through the tone pairs up to "*". A matching pair changes only the tone digit of the
    // dictionary reading, while "*" replaces the whole reading with the text behind it.
    for (const char* q = rule->rule; *q; q += 2) {
        if (*q == '*') {
            std::snprintf(p2, sizeof p2, "%s", q + 1);
            break;
        }
        if (q[1] == 0) break;
        if (q[0] - '0' == tone) {
            p2[std::strlen(p2) - 1] = q[1];
            break;
        }
    }
    r->charCount = 3;
    r->byteLength = static_cast<std::uint16_t>(len[0] + len[1] + len[2]);
    r->classCode = rz::classOfGroup20();
    r->patternCode = static_cast<std::uint8_t>(rz::tonePatternIndex(nullptr, 3));
    appendPinyinToLast(p1);
    appendPinyinToLast(p2);
    appendPinyinToLast(p1);
    return 1;
}

// Accepts a doubled character AA for classes of group 23 or 1 outside group 22. It leaves AABB
// alone, so that a four-character pattern is not split after its first pair.
int Romanizer::processChiSpec10(const char* text, PropertyRecord* r, const std::uint8_t* len)
{
    int chars = rz::countChiChars(text);
    bool ok = chars >= 2 && len[0] == len[1] && std::memcmp(text, text + len[0], len[0]) == 0;
    if (ok && chars > 3 && len[1] == len[2] && len[2] == len[3] &&
        std::memcmp(text + len[0] + len[1], text + len[0] + len[1] + len[2], len[2]) == 0)
        ok = false;  // AABB
    std::uint8_t k = ok ? static_cast<std::uint8_t>(classOfChar(text)) : 0;
    ok = ok && !rz::isInClassGroup(22, k) && (rz::isInClassGroup(23, k) || rz::isInClassGroup(1, k));
    if (ok && rz::isInClassGroup(23, k) && r->chars != nullptr && text != r->chars) {
        // 一看看: the first 一 of the stretch just before the text keeps the reduplication apart.
        const char* yi = rz::mbStrChr(r->chars, kYi);
        if (yi != nullptr && yi + 2 == text) ok = false;
    }
    if (ok) {
        static const char* const exclusions[] = {"好好先生", "重重", "種種", "偷偷", "蒸蒸"};
        for (const char* e : exclusions) {
            std::string b = rz::toBig5(e);
            // Compares only the start of the text, so a listed pair is excluded whatever follows
            // it, while 好好 is excluded only as part of the whole four-character phrase.
            if (std::strncmp(text, b.c_str(), b.size()) == 0) ok = false;
        }
    }
    romTrace("CHSpecDict::processChiSpec10, return = %s", ok ? "true" : "false");
    if (!ok) return 0;
    r->charCount = 2;
    r->classCode = rz::classOfGroup20();
    r->patternCode = static_cast<std::uint8_t>(rz::tonePatternIndex(nullptr, 2));
    return 1;
}

// Marks the number after one of two known words. The result goes to the following record, which
// becomes digits with special form 7 even if it was a symbol; `w` is not changed.
int Romanizer::processHanziAndDigit(PropertyRecord* w)
{
    romTraceLine("InternalDict::processHanziAndDigit...");
    if (w->type != rz::kPropChiWord) return 0;
    PropertyRecord* n = nextNonSpaceProperty(w);
    if (n == nullptr || !(n->type == rz::kPropDigits || (n->type == rz::kPropChiSymbol && n->classCode == 'D')))
        return 0;
    std::string digits = n->pinyin ? n->pinyin : "";
    static const std::string boeing = rz::toBig5("波音"), windows = rz::toBig5("視窗");
    bool ok = false;
    if (w->text && std::strncmp(w->text, boeing.c_str(), 4) == 0) {
        // The first word needs three digits of the form 7x7, such as 747. The second needs exactly
        // two digits: 95 passes, 7 and 2000 do not.
        ok = digits.size() == 3 && digits[0] == '7' && digits[2] == '7' &&
            std::isdigit(static_cast<unsigned char>(digits[1]));
    } else if (w->text && std::strncmp(w->text, windows.c_str(), 4) == 0) {
        ok = digits.size() == 2 && std::isdigit(static_cast<unsigned char>(digits[0])) &&
            std::isdigit(static_cast<unsigned char>(digits[1]));
    }
    if (!ok) return 0;
    n->type = rz::kPropDigits;
    n->specialForm = 7;
    return 1;
}

// ---- classes by context and erhua ----

int Romanizer::processClassSpec(PropertyRecord* w)
{
    PropertyRecord* p = prevNonSpaceProperty(w);
    std::uint8_t c = w->classCode;
    auto reclass = [&](std::uint8_t to) {
        // The word's annotation was written last: its class byte follows the last "`g".
        std::size_t at = output_.rfind("`g");
        // The byte in the output is replaced only if it still holds the old class, so an
        // annotation with another class is not altered. The record changes in either case.
        if (at != std::string::npos && at + 2 < output_.size() && static_cast<std::uint8_t>(output_[at + 2]) == c)
            output_[at + 2] = static_cast<char>(to);
        w->classCode = to;
    };
    // Inside a number the character gets the neutral "shi0"; without a preceding word of group 4
    // it is left unread here.
    if (rz::isInClassGroup(4, c)) {
        if (p == nullptr || !rz::isInClassGroup(4, p->classCode) || code2(w->text) != 0xA451) return 0;
        output_ += "shi0";
        return 1;
    }
    if (rz::isInClassGroup(10, c)) {
        if (p == nullptr) return 0;
        if (p->pinyin != nullptr) {
            std::size_t n = std::strlen(p->pinyin);
            if (code2(p->text) == 0xA1A7 || (n > 0 && p->pinyin[n - 1] == '-')) return 0;
        }
        char s[8] = {0};
        dict_->getPinyinFromKey(w->text, s);
        output_ += s;
        return 1;
    }
    // A word of group 18 keeps its class only after a word of group 4 or 1. The result is 0 even
    // after a class change, because no reading was written.
    if (rz::isInClassGroup(18, c)) {
        if (!(p != nullptr && (rz::isInClassGroup(4, p->classCode) || rz::isInClassGroup(1, p->classCode))))
            reclass(rz::classOfGroup(15));
        return 0;
    }
    if (rz::isInClassGroup(16, c) && p == nullptr) reclass(rz::classOfGroup(15));
    return 0;
}

// Adjusts the reading already at the end of output_ by the word's special form. A result of 1
// means that the form is one handled here, even if the output did not change.
int Romanizer::processErhua(PropertyRecord* w)
{
    int sf = w->specialForm;
    if (sf != 4 && sf != 5 && sf != 2 && sf != 6) return 0;
    constexpr unsigned kEr = 0xA8E0;
    if (code2(w->text) == kEr) {
        int last = 0;
        // Offset of the word's last character. For a one-character word it is 0, so the character
        // is compared with itself and the function returns without a change.
        for (int i = 0; i + 1 < w->charCount; ++i) last += w->charLengths ? w->charLengths[i] : 2;
        if (code2(w->text + last) == kEr || code2(w->text + w->wordBytes) == kEr) return 1;
    }
    // Form 4 overwrites the last output character, which must be the tone digit: "er2" becomes
    // "er0". Forms 5 and 6 add a syllable only when option15 is set, and form 2 changes nothing.
    if (sf == 4 && !output_.empty()) {
        output_.back() = '0';
    } else if ((sf == 5 || sf == 6) && params_->option15 != 0) {
        output_ += "er0";
    }
    return 1;
}
