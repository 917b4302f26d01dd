// CHDict lookups over the built-in tables and the count of their users.
#include "ch_dict.h"

#include <atomic>
#include <cstring>
#include <new>

#include "code_set.h"
#include "rom_trace.h"
#include "params.h"
#include "tts/host/mutex.h"
#include "tts/romanizer/romanizer_component.h"
#include "ce/byte_order.h"

namespace tts::romanizer {

namespace {

// Process-wide: the users of the shared data, changed only under the lock.
Mutex& chDictLock()
{
    // A function-local static is built on first use, so a CHDict constructed during static
    // initialization still finds the lock ready.
    static Mutex lock(false);
    return lock;
}
int gUsers = 0;
// Counts runs of initDicts, including those in which some view failed, not single views.
int gViewsMade = 0;
DictTable* gViews[kViewCount] = {};

// Makes the fifteen views; 0 when all exist, 1 when any could not be made (its searches then find nothing).
int initDicts()
{
    romTrace("CHDict::initDicts()");
    int result = 0;
    for (int i = 0; i < kViewCount; ++i) {
        // Each view has its own try, so running out of memory for one leaves the others usable.
        try {
            gViews[i] = new DictTable(makeView(i));
        } catch (const std::bad_alloc&) {
            gViews[i] = nullptr;
            result = 1;
        }
    }
    ++gViewsMade;
    return result;
}

// Read as signed, so that the stored -1 of a character without a Lexicon record comes out
// negative.
std::int32_t lexiconOffset(const IndexEntry& e) { return static_cast<std::int32_t>(ce::readLe32(e.bytes + 8)); }

// Byte length of the first n characters of text (stopping at a NUL).
int charsBytes(const char* text, int n)
{
    // Widths follow the active code set: two double-byte characters give 4. Text shorter than n
    // characters gives the bytes up to its NUL.
    int b = 0;
    for (int i = 0; i < n && text[b] != 0; ++i) b += mbCharLength(text + b);
    return b;
}

int readU16(const unsigned char* p) { return ce::readLe16(p); }

// Null selects the built-in data. The release store and acquire load make data filled in before
// the switch visible to a thread that sees the new pointer.
std::atomic<const CHDictData*> gTestData{nullptr};

}  // namespace

const CHDictData& activeDictData()
{
    const CHDictData* t = gTestData.load(std::memory_order_acquire);
    return t ? *t : chDictData();
}

// Only the pointer is kept, so the data must outlive every lookup made while it is set.
void setDictDataForTesting(const CHDictData* data) { gTestData.store(data, std::memory_order_release); }

CHDict::CHDict(RomanizerParams* params, int loadFlag) : params_(params)
{
    romTrace("Romanizer::Romanizer, param = %p, loadDict = %d", static_cast<void*>(params), loadFlag);
    // Without the lock the shared views are neither made nor counted: this object then reads only the
    // built-in tables, and the failure is recorded rather than ignored.
    if (chDictLock().wait(-1) == 0) {
        romTrace("CHDict::CHDict, the dictionary lock could not be taken");
        if (params_) params_->setError(kRomErrNoDictionary);
        return;
    }
    // Only the first user makes the views. A failed view is traced but does not stop the object
    // from joining.
    int r = gUsers == 0 ? initDicts() : 0;
    romTrace("CHDict::initDicts, return = %d", r);
    ++gUsers;
    // Tells the destructor that there is a count to give back; without it, an object that failed
    // to take the lock would lower gUsers for another.
    joined_ = true;
    chDictLock().release();
}

CHDict::~CHDict()
{
    if (!joined_) return;
    // The lock was taken once by this object, so it exists and a wait without time-out succeeds.
    if (chDictLock().wait(-1) == 0) return;
    // The last user frees the views and nulls the slots; the next CHDict then finds gUsers at 0
    // and makes them anew.
    if (--gUsers == 0) {
        for (DictTable*& v : gViews) {
            delete v;
            v = nullptr;
        }
    }
    chDictLock().release();
}

int CHDict::viewsMade()
{
    tts::host::MutexGuard guard(chDictLock());
    return gViewsMade;
}

// Takes no lock: while the caller's CHDict is counted, gUsers stays above 0 and the slots are
// neither made nor freed.
const DictTable* CHDict::view(int n) { return n >= 0 && n < kViewCount ? gViews[n] : nullptr; }

int CHDict::users()
{
    tts::host::MutexGuard guard(chDictLock());
    return gUsers;
}

const IndexEntry* CHDict::getIndexEntryFromKey(const char* text) const
{
    const CHDictData& d = activeDictData();
    int n = mbCharLength(text);
    // The index holds two-byte characters only. With no code set selected mbCharLength gives 1, so
    // every lookup misses here.
    if (n != 2 || d.indexCount == 0) return nullptr;
    char key[3] = {text[0], text[1], 0};
    std::uint32_t lo = 0, hi = d.indexCount;
    const IndexEntry* found = nullptr;
    while (lo < hi) {
        std::uint32_t mid = (lo + hi) / 2;
        // Three bytes take in the NUL that closes both keys. The binary search relies on the index
        // being sorted in this unsigned byte order.
        int c = std::strncmp(key, reinterpret_cast<const char*>(d.index[mid].bytes), 3);
        if (c == 0) {
            found = &d.index[mid];
            break;
        }
        if (c < 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    romTrace("CHDict::getIndexEntryFromKey, key = %s, return = %d", key, found != nullptr);
    return found;
}

const void* CHDict::wordLookup(int type, const char* text, std::uint32_t length) const
{
    // Keeps 16 bits, so a negative length becomes a large one and fails the range test below: -1
    // turns into 65535.
    length &= 0xFFFF;
    romTrace("CHDict::wordLookup, type = %d, sourceText = %s, length = %u", type, text, length);
    const CHDictData& d = activeDictData();
    if (type == 3) return symbolLookup(text);
    if (type == 1 && length == 1) return getIndexEntryFromKey(text);
    if (length < 2 || length > 8) return nullptr;
    if (type == 1) {
        const IndexEntry* e = getIndexEntryFromKey(text);
        if (e == nullptr || lexiconOffset(*e) < 0) return nullptr;
        std::uint32_t off = static_cast<std::uint32_t>(lexiconOffset(*e));
        // A record opens with 14 bytes, seven 16-bit word counts for the lengths 2 to 8; they must
        // lie inside the Lexicon before being read.
        if (off + 14 > d.lexiconSize) return nullptr;
        const unsigned char* rec = d.lexicon + off;
        const unsigned char* end = d.lexicon + d.lexiconSize;
        const unsigned char* group = rec + 14;
        // Group k (words of k + 2 characters): each word is its last k + 1 characters and two data bytes.
        for (std::uint32_t k = 2; k < length; ++k) {
            // Here k is the word length itself. For length 4 the loop steps over the words of 2
            // and 3 characters, using the counts at rec + 0 and rec + 2; the count wanted is then
            // at rec + 4.
            int count = readU16(rec + 2 * (k - 2));
            for (int w = 0; w < count; ++w) {
                for (std::uint32_t c = 1; c < k && group < end; ++c)
                    group += mbCharLength(reinterpret_cast<const char*>(group));
                group += 2;
            }
        }
        int count = readU16(rec + 2 * (length - 2));
        if (count == 0) return nullptr;
        // The first character is not stored with the words, since it chose the record; only the
        // characters after it are compared.
        const char* rest = text + mbCharLength(text);
        int want = charsBytes(rest, static_cast<int>(length) - 1);
        for (int w = 0; w < count && group < end; ++w) {
            int have = charsBytes(reinterpret_cast<const char*>(group), static_cast<int>(length) - 1);
            // Byte lengths are compared first, so memcmp runs over equal spans, and the two data
            // bytes must also fit. The result points at the stored characters, so a caller must
            // step over them to reach the data.
            if (have == want && group + have + 2 <= end && std::memcmp(group, rest, have) == 0) return group;
            group += have + 2;
        }
        return nullptr;
    }
    if (type == 2) {
        std::uint32_t slot = length - 2;
        std::uint32_t count = d.wordCounts[slot], recLen = d.wordRecordLengths[slot];
        const unsigned char* table = d.wordTables[slot];
        if (count == 0 || table == nullptr) return nullptr;
        // Only the bytes of the word itself are compared, so the text may run on after it. The
        // table must be sorted in byte order.
        int n = charsBytes(text, static_cast<int>(length));
        std::uint32_t lo = 0, hi = count;
        while (lo < hi) {
            std::uint32_t mid = (lo + hi) / 2;
            const unsigned char* r = table + mid * recLen;
            int c = std::strncmp(text, reinterpret_cast<const char*>(r), n);
            if (c == 0) return r;
            if (c < 0) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
    }
    return nullptr;
}

void pinyinCodesToText(const unsigned char* codes, std::string& out, int count)
{
    // A 0 first byte ends the list even when count codes have not been read yet.
    for (int i = 0; (count == 0 || i < count) && codes[0] != 0; ++i, codes += 2) {
        // 255 marks a syllable without an initial.
        if (codes[0] != 255) out += pinyinInitial(codes[0]);
        // The second byte packs the final and the tone as tone * 50 + final: 211 gives final 11
        // and the digit 4.
        out += pinyinFinal(codes[1] % 50);
        out += static_cast<char>('0' + codes[1] / 50);
    }
}

void CHDict::getPinyinFromKey(const char* text, char* out) const
{
    const IndexEntry* e = getIndexEntryFromKey(text);
    if (e == nullptr || (e->bytes[5] == 0 && e->bytes[3] == 0)) {
        romTrace("CHDict::getPinyinFromKey, sourceText = %s, result = ", text);
        return;
    }
    std::string s;
    pinyinCodesToText(e->bytes + 3, s, 1);
    // Seven characters and the NUL fill eight bytes, the size out must have, since out[7] is
    // written whenever there is a reading.
    s.resize(std::min<size_t>(s.size(), 7));
    std::memcpy(out, s.c_str(), s.size() + 1);
    out[7] = 0;
    romTrace("CHDict::getPinyinFromKey, sourceText = %s, result = %s", text, out);
}

int CHDict::getWordGcat(const char* text, int length, int* pattern) const
{
    romTrace("CHDict::getWordGcat, sourceText = %s, length = %d", text, length);
    // Lets the code below store a pattern even when the caller passes null.
    int dummy = 0;
    int& pat = pattern ? *pattern : dummy;
    if (length == 1) {
        const IndexEntry* e = getIndexEntryFromKey(text);
        if (e == nullptr) return 0;
        // An indexed character without a class of its own falls through to a default class and the
        // one-character pattern; one not in the index gives 0 and leaves pattern alone.
        if (e->bytes[5] != 0) {
            pat = e->bytes[6];
            return static_cast<signed char>(e->bytes[5]);
        }
        pat = tonePatternIndex(nullptr, 1);
        return static_cast<signed char>(classOfGroup(22));
    }
    const auto* w = static_cast<const unsigned char*>(wordLookup(1, text, static_cast<std::uint32_t>(length)));
    if (w == nullptr) return 0;
    // Steps over the stored characters to the class byte and the pattern byte. A word of three
    // double-byte characters stores two, so skip is 4, the class is w[4] and the pattern w[5].
    int skip = charsBytes(reinterpret_cast<const char*>(w), length - 1);
    pat = w[skip + 1];
    return static_cast<signed char>(w[skip]);
}

}  // namespace tts::romanizer
