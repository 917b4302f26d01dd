// The image table: registration of set directories and the phrase-text and word-count queries.
#include "api/vocab_image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "ce/byte_order.h"
#include "engine/vocab_manager.h"

namespace {

// Keeps a process-wide table with one ImpEntry for each vocabulary of the registered sets and
// answers charset, text, word-count and homonym queries from it. Registration walks the image's
// directory with a bounds-checked Reader and stores pointers to names and word texts, so the image
// must stay in place until its set is unregistered. Annotations and homonym counts are not in the
// table; they are asked of the existing CEseVocabManager. The text queries are called first with a
// null buffer for the size, then with the buffer.
constexpr int32_t kErrInconsistent = -112;
constexpr int32_t kErrNoSet = -113;
constexpr int32_t kErrNoVocab = -114;
constexpr int32_t kErrBufferSmall = -115;
constexpr int32_t kErrNoMemory = -117;
constexpr int32_t kErrNoOffsets = -118;
constexpr int32_t kErrWordRange = -119;
constexpr int32_t kErrManager = -125;
// Words below this number index the image's offsets; from it on a word has no image text and is
// written as \A followed by its annotation.
constexpr int32_t kListWordBase = 20000;
// Counts read from an image are held to 16,777,216 before they drive a loop or an allocation.
constexpr uint32_t kMaxCount = 1u << 24;

std::vector<ImpEntry> g_table;

int32_t charSize(int32_t stringType) { return stringType == 1 ? 2 : 1; }

// Bytes of the text at `at` in a block, terminator excluded; -1 when it does not end inside the block.
int64_t textLength(const uint8_t* block, uint32_t bytes, uint32_t at, int32_t stringType)
{
    // Goes by whole characters, so the UTF-16 bytes 41 00 00 00 give 2. The index is 64 bits wide
    // to keep i + cs from wrapping.
    const int32_t cs = charSize(stringType);
    for (uint64_t i = at; i + cs <= bytes; i += cs) {
        if (block[i] == 0 && (cs == 1 || block[i + 1] == 0)) return static_cast<int64_t>(i - at);
    }
    return -1;
}

// A cursor over the body. A step that would pass the end returns false and leaves the position
// where it was, so callers can chain steps with || and stop at the first failure.
class Reader {
public:
    Reader(const uint8_t* data, uint32_t size, uint32_t at) : data_(data), size_(size), at_(at) {}
    bool Word(uint32_t* out)
    {
        // The start offset comes from the image and may lie past the end; testing that first keeps
        // the unsigned subtraction from wrapping.
        if (at_ > size_ || size_ - at_ < 4) return false;
        *out = ce::readLe32(data_ + at_);
        at_ += 4;
        return true;
    }
    bool Take(uint64_t bytes, const uint8_t** start)
    {
        // The min turns a position past the end into zero bytes left, for the same reason as in
        // Word.
        if (bytes > size_ - std::min(at_, size_)) return false;
        *start = data_ + at_;
        at_ += static_cast<uint32_t>(bytes);
        return true;
    }
    bool Pad()
    {
        // Aligns the offset within the body, not the address: 13 becomes 16.
        const uint32_t padded = (at_ + 3) & ~3u;
        if (padded > size_) return false;
        at_ = padded;
        return true;
    }
    uint32_t At() const { return at_; }

private:
    const uint8_t* data_;
    uint32_t size_;
    uint32_t at_;
};

}  // namespace

const std::vector<ImpEntry>& impTable() { return g_table; }

// The sign is not counted: -120 gives 3, and 0 gives 1.
int32_t imp_digit_count(int32_t value)
{
    // Widened before negation, because the smallest int32_t has no positive counterpart in 32
    // bits.
    int64_t v = value < 0 ? -int64_t{value} : value;
    int32_t digits = 1;
    while (v >= 10) {
        v /= 10;
        ++digits;
    }
    return digits;
}

// The result indexes g_table and holds until a set is registered or unregistered; -1 when the pair
// is not there.
int32_t esrImageFindVocab(int32_t setHandle, int32_t vocabId)
{
    for (size_t i = 0; i < g_table.size(); ++i) {
        if (g_table[i].setHandle == setHandle && g_table[i].vocabId == vocabId) return static_cast<int32_t>(i);
    }
    return -1;
}

namespace {

// Reads the directory of a body of `size` bytes into entries of the set; *end receives the offset just
// past the directory. 0, or -112 when anything lies outside the body.
int32_t parseDirectory(const uint8_t* body, uint32_t size, int32_t setHandle, int32_t stringType,
                       std::vector<ImpEntry>& added, uint32_t* end)
{
    // Word 0 of the body gives the directory's offset. There follow the vocabulary ids, an
    // optional block of names, and the word tables with homonym groups, text offsets and texts.
    uint32_t directory = 0;
    if (!ce::readLe32At(body, size, 0, directory)) return kErrInconsistent;
    Reader r(body, size, directory);
    uint32_t v = 0;
    const uint8_t* p = nullptr;
    if (!r.Word(&v) || v > kMaxCount || !r.Take(uint64_t{v} * 4, &p)) return kErrInconsistent;
    for (uint32_t k = 0; k < v; ++k) {
        // Entries start without name, words or text; the later blocks fill them in by position.
        added.push_back(ImpEntry{
            setHandle, static_cast<int32_t>(ce::readLe32(p + 4 * k)), nullptr, stringType, 0, {}, nullptr, 0, {}});
    }
    uint32_t names = 0;
    // Either no names or one for each vocabulary, so that name k belongs to id k.
    if (!r.Word(&names) || (names != 0 && names != v)) return kErrInconsistent;
    if (names > 0) {
        const uint8_t* offsets = nullptr;
        uint32_t t = 0;
        const uint8_t* text = nullptr;
        if (!r.Take(uint64_t{names} * 4, &offsets) || !r.Word(&t) || !r.Take(t, &text) || !r.Pad())
            return kErrInconsistent;
        for (uint32_t k = 0; k < names; ++k) {
            const uint32_t at = ce::readLe32(offsets + 4 * k);
            // Only the pointer is kept, without a length, so the name has to end inside its block.
            if (at >= t || textLength(text, t, at, stringType) < 0) return kErrInconsistent;
            added[k].name = text + at;
        }
    }
    uint32_t tables = 0;
    // There may be fewer tables than vocabularies; the last ones then keep zero words.
    if (!r.Word(&tables) || tables > v) return kErrInconsistent;
    for (uint32_t k = 0; k < tables; ++k) {
        ImpEntry& e = added[k];
        uint32_t h = 0;
        if (!r.Word(&h) || h > kMaxCount) return kErrInconsistent;
        for (uint32_t g = 0; g < h; ++g) {
            uint32_t n = 0;
            if (!r.Word(&n) || n > kMaxCount || !r.Take(uint64_t{n} * 4, &p)) return kErrInconsistent;
            // A group lists the word numbers that imp_get_homonym_words treats as spoken alike.
            std::vector<int32_t> group;
            for (uint32_t i = 0; i < n; ++i) group.push_back(static_cast<int32_t>(ce::readLe32(p + 4 * i)));
            e.groups.push_back(std::move(group));
        }
        uint32_t m = 0;
        const uint8_t* offsets = nullptr;
        if (!r.Word(&m) || m > kMaxCount || !r.Take(uint64_t{m} * 4, &offsets)) return kErrInconsistent;
        uint32_t l = 0;
        const uint8_t* text = nullptr;
        if (!r.Word(&l) || !r.Take(l, &text) || !r.Pad()) return kErrInconsistent;
        e.words = static_cast<int32_t>(m);
        e.text = text;
        e.textBytes = l;
        for (uint32_t i = 0; i < m; ++i) {
            const auto at = static_cast<int32_t>(ce::readLe32(offsets + 4 * i));
            // A word's text must end inside the word text.
            if (at >= 0 &&
                (static_cast<uint32_t>(at) >= l || textLength(text, l, static_cast<uint32_t>(at), stringType) < 0)) {
                return kErrInconsistent;
            }
            // Negative offsets, which mark words without text, are stored as well, so that a word
            // number stays a direct index into offsets.
            e.offsets.push_back(at);
        }
    }
    *end = r.At();
    return 0;
}

}  // namespace

// Parses into a local vector and appends it once the whole directory has been read, so a malformed
// image leaves the table unchanged. A handle already in the table is refused, not merged.
int32_t imp_register_set(const uint8_t* body, uint32_t size, int32_t setHandle, int32_t stringType)
{
    if (body == nullptr) return kErrInconsistent;
    if (std::any_of(g_table.begin(), g_table.end(), [&](const ImpEntry& e) { return e.setHandle == setHandle; })) {
        return kErrInconsistent;
    }
    try {
        std::vector<ImpEntry> added;
        uint32_t end = 0;
        const int32_t rc = parseDirectory(body, size, setHandle, stringType, added, &end);
        if (rc != 0) return rc;
        g_table.insert(g_table.end(), added.begin(), added.end());
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    }
    return 0;
}

// Measures an image of which only an upper limit is known: the extent is the end of the vocabulary
// records or of the directory, whichever is further. Nothing is registered.
int32_t imp_image_extent(const uint8_t* body, uint32_t limit, uint32_t* extent)
{
    if (body == nullptr || extent == nullptr) return kErrInconsistent;
    // The vocabulary records: V at word 1, the records from byte 12, each a length word and that many bytes.
    uint32_t v = 0;
    if (!ce::readLe32At(body, limit, 4, v) || v > kMaxCount) return kErrInconsistent;
    uint64_t records = 12;
    for (uint32_t k = 0; k < v; ++k) {
        uint32_t length = 0;
        // The limit is tested before the cast, which would cut off a sum beyond 32 bits.
        if (records > limit || !ce::readLe32At(body, limit, static_cast<uint32_t>(records), length)) {
            return kErrInconsistent;
        }
        // Each record is its length word and its bytes: lengths 20 and 8 lead from 12 to 36 and
        // then to 48.
        records += uint64_t{length} + 4;
    }
    if (records > limit) return kErrInconsistent;
    try {
        std::vector<ImpEntry> entries;
        uint32_t end = 0;
        // The entries are thrown away, so handle -1 is a filler. String type 0 is enough here: it
        // affects only the search for terminators, and a text ending in a zero pair also passes
        // the single-byte search.
        const int32_t rc = parseDirectory(body, limit, -1, 0, entries, &end);
        if (rc != 0) return rc;
        *extent = static_cast<uint32_t>(std::max<uint64_t>(records, end));
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    }
    return 0;
}

// Drops the entries of the set together; an unchanged table size means that the handle was not
// registered. The image can be released after this, as the table no longer points into it.
int32_t imp_unregister_set(int32_t setHandle)
{
    const auto before = g_table.size();
    g_table.erase(
        std::remove_if(g_table.begin(), g_table.end(), [&](const ImpEntry& e) { return e.setHandle == setHandle; }),
        g_table.end());
    return g_table.size() == before ? kErrNoSet : 0;
}

// The first entry answers for the set, since registration gives its entries one string type. The
// other queries also use this to tell an unknown set from an unknown vocabulary.
int32_t imp_charset(int32_t setHandle, int32_t* stringType)
{
    for (const ImpEntry& e : g_table) {
        if (e.setHandle == setHandle) {
            *stringType = e.stringType;
            return 0;
        }
    }
    return kErrNoSet;
}

// Counts texts instead of offsets: the terminators before the last text, plus one for that text.
// For "yes" at 0 and "no" at 4, the one terminator at 3 gives 2. Words sharing an offset count
// once.
int32_t imp_get_voc_word_count(int32_t setHandle, int32_t vocabId, int32_t* count)
{
    int32_t type = 0;
    if (imp_charset(setHandle, &type) != 0) return kErrNoSet;
    const int32_t index = esrImageFindVocab(setHandle, vocabId);
    if (index < 0) return kErrNoVocab;
    const ImpEntry& e = g_table[static_cast<size_t>(index)];
    int32_t largest = -1;
    for (int32_t at : e.offsets) largest = std::max(largest, at);
    const int32_t cs = charSize(e.stringType);
    int32_t terminators = 0;
    for (int64_t i = 0; i + cs <= largest; i += cs) {
        if (e.text[i] == 0 && (cs == 1 || e.text[i + 1] == 0)) ++terminators;
    }
    *count = 1 + terminators;
    return 0;
}

// Joins the texts of the elements with single spaces and one terminator. A null buffer returns the
// size in *length; a buffer that is too small gets -115 and the size needed. "call" and "home" in
// single bytes need 4 + 1 + 4 + 1 = 10.
int32_t imp_get_phrase(int32_t setHandle, int32_t vocabId, const uint32_t* elements, int32_t count, void* buffer,
                       uint32_t* length)
{
    int32_t type = 0;
    if (imp_charset(setHandle, &type) != 0) return kErrNoSet;
    const int32_t index = esrImageFindVocab(setHandle, vocabId);
    if (index < 0) return kErrNoVocab;
    if (length == nullptr || (count > 0 && elements == nullptr)) return kErrManager;
    const ImpEntry& e = g_table[static_cast<size_t>(index)];
    const int32_t cs = charSize(e.stringType);
    // The pieces of the text, as single-byte strings for the annotations and as image bytes for the words.
    struct Piece {
        const uint8_t* bytes;
        uint32_t size;
        std::string annotation;
    };
    std::vector<Piece> pieces;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t word = static_cast<int32_t>(elements[i] & 0xFFFF);
        if (word < kListWordBase) {
            if (word >= e.words) return kErrWordRange;
            if (e.offsets.empty()) return kErrNoOffsets;
            const int32_t at = e.offsets[static_cast<size_t>(word)];
            // A word without text adds no piece, and so no extra space either.
            if (at < 0) continue;
            // Registration has checked that each stored text ends inside the block, so the length
            // cannot be -1 here.
            const int64_t bytes = textLength(e.text, e.textBytes, static_cast<uint32_t>(at), e.stringType);
            pieces.push_back({e.text + at, static_cast<uint32_t>(bytes), {}});
        } else {
            CEseVocabManager* manager = CEseVocabManager::Existing();
            int32_t value = 0, n = 1;
            if (manager == nullptr || manager->GetIntegerAnnotation(setHandle, &elements[i], 1, &value, &n) != 0)
                return kErrManager;
            // An element from 20000 on without an annotation is left out silently.
            if (n == 1) pieces.push_back({nullptr, 0, "\\A" + std::to_string(value)});
        }
    }
    uint64_t needed = static_cast<uint64_t>(cs);
    for (const Piece& piece : pieces) {
        needed += piece.bytes != nullptr ? piece.size : piece.annotation.size() * static_cast<uint64_t>(cs);
        needed += static_cast<uint64_t>(cs);
    }
    // The loop added a separator after each piece; the last one is not written.
    if (!pieces.empty()) needed -= static_cast<uint64_t>(cs);
    if (needed > UINT32_MAX) return kErrManager;
    if (buffer == nullptr) {
        *length = static_cast<uint32_t>(needed);
        return 0;
    }
    if (*length < needed) {
        *length = static_cast<uint32_t>(needed);
        return kErrBufferSmall;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    size_t at = 0;
    auto putChar = [&](char c) {
        out[at++] = static_cast<uint8_t>(c);
        // Low byte first with a zero high byte, which is enough for the ASCII characters put here;
        // image words are copied as they stand.
        if (cs == 2) out[at++] = 0;
    };
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (k > 0) putChar(' ');
        if (pieces[k].bytes != nullptr) {
            std::memcpy(out + at, pieces[k].bytes, pieces[k].size);
            at += pieces[k].size;
        } else {
            for (char c : pieces[k].annotation) putChar(c);
        }
    }
    putChar('\0');
    *length = static_cast<uint32_t>(needed);
    return 0;
}

// Fills the buffer with one pointer for each homonym, followed by the texts. Annotated words come
// first, in the order of the manager's annotations, then those without. The pointers are absolute
// addresses into the buffer, so a filled block must not be moved.
int32_t imp_get_homonym_words(int32_t setHandle, int32_t vocabId, uint32_t element, void* buffer, uint32_t* size)
{
    int32_t type = 0;
    if (imp_charset(setHandle, &type) != 0) return kErrNoSet;
    const int32_t index = esrImageFindVocab(setHandle, vocabId);
    if (index < 0) return kErrNoVocab;
    if (size == nullptr) return kErrManager;
    const ImpEntry& e = g_table[static_cast<size_t>(index)];
    const int32_t cs = charSize(e.stringType);
    CEseVocabManager* manager = CEseVocabManager::Existing();
    if (manager == nullptr) return kErrManager;
    int32_t record[3] = {setHandle, vocabId, 0};
    if (manager->GetHomonymWords(30, record) != 0) return kErrManager;
    if (record[2] == 0) return -128;
    int32_t homonyms = 0;
    if (manager->GetHomonyms(setHandle, &element, 1, &homonyms) != 0) return kErrManager;
    // A word that stands alone has no group; its text is available from imp_get_phrase.
    if (homonyms < 2) return -127;
    // Each text as its bytes in the image's string type, terminator included.
    std::vector<std::vector<uint8_t>> texts;
    try {
        int32_t count = 0;
        // The null array asks for the count, which then sizes the vector for the second call.
        if (manager->GetHomonymAnnotations(setHandle, element, nullptr, &count) != 0) return kErrManager;
        std::vector<int32_t> annotations(static_cast<size_t>(count));
        if (count > 0 && manager->GetHomonymAnnotations(setHandle, element, annotations.data(), &count) != 0) {
            return kErrManager;
        }
        auto encode = [&](const std::string& text) {
            std::vector<uint8_t> out;
            for (char c : text) {
                out.push_back(static_cast<uint8_t>(c));
                if (cs == 2) out.push_back(0);
            }
            out.insert(out.end(), static_cast<size_t>(cs), 0);
            return out;
        };
        const int32_t word = static_cast<int32_t>(element & 0xFFFF);
        if (word >= kListWordBase) {
            // These words have no image text, so each annotation of the element becomes a text of
            // its own.
            for (int32_t value : annotations) texts.push_back(encode("\\A" + std::to_string(value)));
        } else {
            const std::vector<int32_t>* group = nullptr;
            for (const std::vector<int32_t>& g : e.groups) {
                if (std::find(g.begin(), g.end(), word) != g.end()) {
                    group = &g;
                    break;
                }
            }
            // The image's group and the manager's homonym count must agree, otherwise texts and
            // annotations could not be paired.
            if (group == nullptr || static_cast<int32_t>(group->size()) != homonyms) return kErrManager;
            std::vector<int32_t> memberAnnotation;
            for (int32_t member : *group) {
                if (member < 0 || member >= e.words) return kErrWordRange;
                if (e.offsets[static_cast<size_t>(member)] < 0) return kErrNoOffsets;
                // Keeps the high half and swaps in the member's number: element 0x00020005 with
                // member 9 gives 0x00020009.
                const uint32_t pair = (element & 0xFFFF0000u) | static_cast<uint16_t>(member);
                int32_t value = -1, n = 1;
                if (manager->GetIntegerAnnotation(setHandle, &pair, 1, &value, &n) != 0) return kErrManager;
                memberAnnotation.push_back(n == 1 ? value : -1);
            }
            std::vector<size_t> order;
            std::vector<bool> placed(group->size(), false);
            // Pairs each annotation with the first member not yet placed, so equal annotations go
            // to different members. With words 5, 9 and 12 annotated 7, none and 3, and the list
            // 3, 7, the order becomes 12, 5, 9.
            for (int32_t value : annotations) {
                for (size_t i = 0; i < group->size(); ++i) {
                    if (!placed[i] && memberAnnotation[i] == value) {
                        placed[i] = true;
                        order.push_back(i);
                        break;
                    }
                }
            }
            for (size_t i = 0; i < group->size(); ++i) {
                if (!placed[i] && memberAnnotation[i] < 0) {
                    placed[i] = true;
                    order.push_back(i);
                }
            }
            // A member whose annotation is not in the manager's list was never placed; the query
            // fails instead of returning a shorter group.
            if (order.size() != group->size()) return kErrManager;
            for (size_t i : order) {
                const auto at = static_cast<uint32_t>(e.offsets[static_cast<size_t>((*group)[i])]);
                const int64_t bytes = textLength(e.text, e.textBytes, at, e.stringType);
                std::vector<uint8_t> text(e.text + at, e.text + at + bytes);
                text.insert(text.end(), static_cast<size_t>(cs), 0);
                texts.push_back(std::move(text));
            }
        }
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    }
    uint64_t needed = 0;
    // With 8-byte pointers, "two" and "to" in single bytes take 8 + 4 each, the second padded from
    // 3 bytes to 4: 24 in all.
    for (const auto& text : texts) needed += sizeof(void*) + ((text.size() + 3) & ~size_t{3});
    if (needed > UINT32_MAX) return kErrManager;
    if (buffer == nullptr) {
        *size = static_cast<uint32_t>(needed);
        return 0;
    }
    // The size must match exactly; a larger buffer is refused as well.
    if (*size != needed) return -126;
    auto* out = static_cast<uint8_t*>(buffer);
    size_t at = sizeof(void*) * texts.size();
    for (size_t i = 0; i < texts.size(); ++i) {
        uint8_t* place = out + at;
        // Copied as bytes, because the caller's buffer need not be aligned for pointers.
        std::memcpy(out + i * sizeof(void*), &place, sizeof place);
        std::memcpy(place, texts[i].data(), texts[i].size());
        // Clears the padding, so that no byte of the block is left unset.
        std::memset(place + texts[i].size(), 0, ((texts[i].size() + 3) & ~size_t{3}) - texts[i].size());
        at += (texts[i].size() + 3) & ~size_t{3};
    }
    return 0;
}
