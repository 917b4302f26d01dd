// Word segmentation of a stretch of Chinese characters: the three-word look-ahead over the dictionary
// and the scoring of its chunks.
#include <cstdlib>
#include <cstring>

#include "rom_trace.h"
#include "romanizer.h"

using tts::romanizer::charClass;
using tts::romanizer::PropertyRecord;
using tts::romanizer::romTrace;
using tts::romanizer::romTraceLine;
namespace rz = tts::romanizer;

namespace {

// cum[k]: byte length of the first k characters while it does not exceed n; 0 beyond.
void prefixLengths(const std::uint8_t* lengths, int n, int cum[9])
{
    // Lengths 2, 2, 2, 0 with n = 6 give cum 0, 2, 4, 6 and then zeros. The first zero length or
    // overrun of n ends the run, so callers can test cum[k] == 0 to skip a word length that does
    // not fit.
    int total = 0;
    cum[0] = 0;
    for (int k = 1; k <= 8; ++k) {
        total += lengths[k - 1] ? lengths[k - 1] : 2;
        cum[k] = (lengths[k - 1] != 0 && total <= n) ? total : 0;
        if (cum[k] == 0) {
            for (int j = k + 1; j <= 8; ++j) cum[j] = 0;
            break;
        }
    }
}

bool isChineseWhite(const char* p)
{
    char c = *p;
    return c == ' ' || (c >= '\t' && c <= '\r') || rz::isSpaceChar(p);
}

}  // namespace

// Appends two-byte Chinese characters (class 62) to chiBuffer_ and their lengths to charLengths_,
// stepping over blanks and line breaks between them. The result is the source offset just after
// the last character copied, so trailing blanks are not counted, and it is 0 when nothing was
// copied.
int Romanizer::pickupChiCharacters(const char* source, int length, int room)
{
    romTraceLine("Romanizer::pickupChiCharacters...");
    int pos = 0, lastEnd = 0, copied = 0, chars = 0;
    while (pos < length) {
        if (sentenceEnd_) break;
        const char* p = source + pos;
        int c = charClass(p);
        if (c == 0 || c == 9) break;
        if (c == 61 && !rz::isSpaceChar(p)) break;
        if (static_cast<unsigned char>(*p) < 0x80 && !isChineseWhite(p)) break;
        // Tested before the copy, so copied ends at room - 3 at most and the terminating zero
        // still fits. One call takes no more than 127 characters.
        if (copied > room - 5 || chars > 126) {
            listFull_ = true;
            break;
        }
        if (c == 62) {
            chiBuffer_[chiLength_++] = p[0];
            chiBuffer_[chiLength_++] = p[1];
            chiBuffer_[chiLength_] = 0;
            charLengths_[chiChars_++] = 2;
            copied += 2;
            ++chars;
            pos += 2;
            lastEnd = pos;
        } else if (rz::isSpaceChar(p) && static_cast<unsigned char>(*p) >= 0x80) {
            pos += 2;
        } else if (*p == '\n' || *p == '\r') {
            int lb = rz::lineBreakLength(p);
            // For a two-byte break starting with a carriage return, the line feed is the second
            // byte, so the caption test has to look one byte further.
            int lf = *p == '\r' && lb == 2 ? 1 : 0;
            if (p[lf] == '\n' && isCaption(p, length - pos)) {
                pos += lf + 1;
                break;
            }
            pos += lb;
        } else {
            ++pos;
        }
    }
    return lastEnd;
}

// Cuts the characters from bufferPos onward into words, one property record per word, and returns
// how many source bytes those words cover. The records point into chiBuffer_ and charLengths_
// instead of holding copies, so both must stay in place while the records are in use.
int Romanizer::getChiWordProperty(const char* source, int sourceLength, int bufferPos)
{
    romTrace("Romanizer::getChiWordProperty, input string = %s", chiBuffer_ + bufferPos);
    int p = bufferPos;
    // Index of the first character of this stretch in charLengths_.
    int li = 0;
    for (int b = 0; b < bufferPos; ++li) b += charLengths_[li] ? charLengths_[li] : 2;
    int n = rz::countChiChars(chiBuffer_ + p);
    int srcPos = 0;
    // Words run up to eight characters. Once listFull_ is set, the loop stops with fewer than
    // eight characters left, because a word there could be chosen on a cut-off view of the text.
    while (n >= 1 && chiLength_ - p > 1 && !(listFull_ && n < 8)) {
        if (!getNewProp(chiBuffer_ + p)) {
            listFull_ = true;
            break;
        }
        PropertyRecord* r = current_;
        *r = PropertyRecord{};
        r->charLengths = &charLengths_[li];
        r->chars = chiBuffer_ + bufferPos;
        r->text = chiBuffer_ + p;
        r->type = rz::kPropChiWord;
        int k = wordSegmentation(chiBuffer_ + p, chiLength_ - p, r, &charLengths_[li]);
        if (k < 1) k = r->charCount = 1;
        r->type = rz::kPropChiWord;
        r->unitCount = static_cast<std::uint16_t>(k);
        int bytes = 0;
        for (int i = 0; i < r->charCount; ++i) bytes += charLengths_[li + i];
        r->byteLength = static_cast<std::uint16_t>(bytes);
        r->wordBytes = static_cast<std::uint16_t>(bytes);
        if (r->classCode == '\'') r->specialForm = 6;
        // The chunks belong to the word just chosen; left in place, they would be scored together
        // with those of the next word.
        clearChunks();
        p += bytes;
        li += r->charCount;
        // The blanks and line breaks that the pickup stepped over belong to the word after them.
        int seen = 0;
        while (srcPos < sourceLength && seen < k) {
            int len = rz::mbCharLength(source + srcPos);
            if (charClass(source + srcPos) == 62) {
                ++seen;
            } else {
                // Only byteLength and unitCount grow here, while wordBytes keeps the bare
                // characters. Two characters with a one-byte blank between them end with
                // byteLength 5, unitCount 3 and wordBytes 4.
                r->byteLength = static_cast<std::uint16_t>(r->byteLength + len);
                r->unitCount = static_cast<std::uint16_t>(r->unitCount + 1);
            }
            srcPos += len;
        }
        n -= r->charCount;
    }
    clearChunks();
    return srcPos;
}

// The special patterns are tried in this order, and the first that succeeds settles the word
// without the look-ahead. The count is read from the record after processChiSpec4, so a change
// made there reaches the caller.
int Romanizer::wordSegmentation(const char* text, int n, PropertyRecord* r, const std::uint8_t* lengths)
{
    romTraceLine("Romanizer::wordSegmentation...");
    if (processChiSpec12(text, r, lengths) || processChiSpec21(text, r, lengths) ||
        processChiSpecABA(text, r, lengths) || processChiSpec10(text, r, lengths))
        return r->charCount;
    findFirstWord(text, n, r, lengths);
    if (r->charCount == 2 || r->charCount == 3) processChiSpec4(text, r, lengths);
    return r->charCount;
}

// Tries first words from eight characters down to one and records each dictionary hit with the
// words that can follow it. A single character with no longer hit is taken at once, even with
// class 0, as is a word that fills the whole text.
void Romanizer::findFirstWord(const char* text, int n, PropertyRecord* r, const std::uint8_t* lengths)
{
    romTraceLine("Romanizer::findFirstWord...");
    int cum[9];
    prefixLengths(lengths, n, cum);
    bool found = false;
    for (int k = 8; k >= 1; --k) {
        if (cum[k] == 0) continue;
        int pattern = 0;
        if (k == 1 && !found) {
            r->charCount = 1;
            r->classCode = static_cast<std::uint8_t>(dict_->getWordGcat(text, 1, &pattern));
            r->patternCode = static_cast<std::uint8_t>(pattern);
            return;
        }
        int c = dict_->getWordGcat(text, k, &pattern);
        if (c == 0) continue;
        found = true;
        if (cum[k] == n) {
            r->charCount = static_cast<std::uint8_t>(k);
            r->classCode = static_cast<std::uint8_t>(c);
            r->patternCode = static_cast<std::uint8_t>(pattern);
            return;
        }
        recordChunkWord(c, pattern, k, 0);
        findSecondWord(text + cum[k], n - cum[k], lengths + k);
    }
    scoreWordChunk(r);
}

// Records every second word that can follow the current first word, longest first. One that
// reaches the end of the text ends the search, since shorter ones could not cover more.
void Romanizer::findSecondWord(const char* text, int m, const std::uint8_t* lengths)
{
    romTraceLine("Romanizer::findSecondWord...");
    int cum[9];
    prefixLengths(lengths, m, cum);
    for (int k = 8; k >= 1; --k) {
        if (cum[k] == 0) continue;
        int pattern = 0;
        int c = dict_->getWordGcat(text, k, &pattern);
        if (c == 0) continue;
        recordChunkWord(c, pattern, k, 1);
        if (cum[k] == m) return;
        findThirdWord(text + cum[k], m - cum[k], lengths + k);
    }
}

// Only the longest third word is recorded, so each pair of first and second words yields one
// chunk.
void Romanizer::findThirdWord(const char* text, int m, const std::uint8_t* lengths)
{
    romTraceLine("Romanizer::findThirdWord...");
    int cum[9];
    prefixLengths(lengths, m, cum);
    for (int k = 8; k >= 1; --k) {
        if (cum[k] == 0) continue;
        int pattern = 0;
        int c = dict_->getWordGcat(text, k, &pattern);
        if (c != 0) {
            recordChunkWord(c, pattern, k, 2);
            return;
        }
    }
}

void Romanizer::recordChunkWord(int cls, int pattern, int length, int level)
{
    rz::ChunkCandidates& ch = chunks_;
    if (ch.dropping) return;
    // A word at the same or a shallower level than the last one opens a new row, and the cells to
    // its left stay empty. Levels 0, 1, 2, 1 fill row 0 and then only the second cell of row 1.
    if (ch.lastRow < 0 || ch.lastLevel >= level) {
        if (ch.lastRow + 1 >= rz::ChunkCandidates::kRows) {
            // Stays set until clearChunks, so a third word cannot land in the row of another
            // second word after its own was refused.
            ch.dropping = true;
            return;
        }
        ++ch.lastRow;
    }
    std::uint8_t* e = ch.rows[ch.lastRow][level];
    e[0] = static_cast<std::uint8_t>(length);
    e[1] = static_cast<std::uint8_t>(cls);
    e[2] = static_cast<std::uint8_t>(pattern);
    ch.lastLevel = level;
    ch.empty = false;
}

// Picks the chunk covering the most characters, then one without a third word, then the one with
// the most even lengths. On a full tie the earlier row stays, which is the one with the longer
// first word.
void Romanizer::scoreWordChunk(PropertyRecord* r)
{
    rz::ChunkCandidates& ch = chunks_;
    int w1 = 0, w2 = 0, cls = 0, pat = 0;
    int best = -1, bestTotal = 0, bestDev = 0, bestW1 = 0, bestCls = 0, bestPat = 0;
    bool bestThird = false;
    for (int row = 0; row <= ch.lastRow; ++row) {
        const std::uint8_t(*e)[3] = ch.rows[row];
        // An empty first cell means that the row shares its first word with the row above, so
        // length, class and pattern carry over.
        if (e[0][0] != 0) {
            w1 = e[0][0];
            cls = e[0][1];
            pat = e[0][2];
        }
        if (e[1][0] != 0) w2 = e[1][0];
        int w3 = e[2][0];
        int total = w1 + w2 + w3;
        // Hundredths keep the division in integers. Lengths 2, 2, 2 have mean 200 and deviation 0;
        // lengths 3, 1, 2 have the same total but deviation 200, and lose.
        int mean = total * 100 / 3;
        int dev = std::abs(w1 * 100 - mean) + std::abs(w2 * 100 - mean) + std::abs(w3 * 100 - mean);
        bool third = w3 != 0;
        bool better = best < 0 || total > bestTotal || (total == bestTotal && bestThird && !third) ||
            (total == bestTotal && bestThird == third && dev < bestDev);
        if (better) {
            best = row;
            bestTotal = total;
            bestDev = dev;
            bestThird = third;
            bestW1 = w1;
            bestCls = cls;
            bestPat = pat;
        }
    }
    if (best < 0) {
        r->charCount = 1;
        return;
    }
    r->charCount = static_cast<std::uint8_t>(bestW1);
    r->classCode = static_cast<std::uint8_t>(bestCls);
    r->patternCode = static_cast<std::uint8_t>(bestPat);
    ch.bestTotal = bestTotal;
}

// Tells whether some chunk starts with a word of firstLength characters and has second and third
// words of at least the given lengths. The rows of one first word are adjacent, so the next filled
// first cell ends the search. The answer is meaningful only until clearChunks.
int Romanizer::hasChunk(int firstLength, int secondMin, int thirdMin) const
{
    const rz::ChunkCandidates& ch = chunks_;
    bool inRows = false;
    for (int row = 0; row <= ch.lastRow; ++row) {
        int e0 = ch.rows[row][0][0];
        if (e0 != 0) {
            if (inRows) break;
            if (e0 != firstLength) continue;
            inRows = true;
        }
        if (!inRows) continue;
        if (ch.rows[row][1][0] >= secondMin && ch.rows[row][2][0] >= thirdMin) return 1;
    }
    return 0;
}

void Romanizer::clearChunks()
{
    rz::ChunkCandidates& ch = chunks_;
    // Most of the cost is the memset, so it is skipped when recordChunkWord has stored nothing
    // since the last reset.
    if (ch.empty && !ch.dropping) return;
    std::memset(ch.rows, 0, sizeof ch.rows);
    // With -1 the next recorded word opens row 0.
    ch.lastRow = -1;
    ch.lastLevel = 0;
    ch.bestTotal = 0;
    ch.empty = true;
    ch.dropping = false;
}
