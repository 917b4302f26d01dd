// Vocabulary manager: set registration and the entries read from set bodies, decoder slots, annotations.
#include "engine/vocab_manager.h"

#include <algorithm>
#include <memory>
#include <new>

#include "ce/byte_order.h"
#include "decoder/decoder.h"
#include "engine/ese_codes.h"
#include "engine/module_manager.h"
#include "engine/object_table.h"
#include "engine/service.h"

namespace {

// Turns the binary body of a vocabulary set into entries held in one flat vector, mirrors those
// entries as slots in the recognition decoders, and answers lookups about words, annotations,
// baseforms and homonyms. RegisterSet walks the body and ParseRecord appends one entry per record,
// plus a second one when the record carries external list items. An entry's index in the vector
// doubles as its slot number in a decoder, so entries and slots must be added and removed in the
// same order and over the same range. The word queries go through EntryOfWord, which maps a packed
// word to an entry and a checked node.
CEseVocabManager* g_vocabManager = nullptr;

constexpr int32_t kErrSetInstalled = -33;
constexpr int32_t kErrCountTooSmall = -40;
constexpr int32_t kErrUnknownSet = -67;
constexpr int32_t kErrUnknownVocab = -68;
constexpr int32_t kErrNullArgument = -71;
constexpr int32_t kErrWordRange = -92;
constexpr int32_t kErrNegativeCount = -95;
constexpr int32_t kErrRegistered = -106;
constexpr int32_t kErrMalformed = -116;
// Caps counts read from a body. With the largest element used here, 16 bytes, the cap gives 2^28
// bytes, so a 32-bit product cannot overflow.
constexpr uint32_t kMaxCount = 1u << 24;

// A cursor over one record; every read is checked against the record's end.
class Reader {
public:
    Reader(const uint8_t* data, uint32_t at, uint32_t end) : data_(data), at_(at), end_(end) {}
    bool Word(uint32_t* out)
    {
        // Subtracting is wrap-free because at_ never passes end_: each method moves at_ only after
        // checking the room left. Writing at_ + 4 > end_ instead could overflow.
        if (end_ - at_ < 4) return false;
        *out = ce::readLe32(data_ + at_);
        at_ += 4;
        return true;
    }
    // The start of `count` elements of `size` bytes, skipped; false when they do not fit.
    bool Take(uint32_t count, uint32_t size, const uint8_t** start)
    {
        // The product is formed in 64 bits so that a huge count cannot wrap to a small size and
        // pass. A count of zero succeeds and still sets *start.
        if (count > kMaxCount || uint64_t{count} * size > end_ - at_) return false;
        *start = data_ + at_;
        at_ += count * size;
        return true;
    }
    bool Pad()
    {
        // Rounds up to a multiple of four, counted from the start of the body rather than of the
        // record: 13 becomes 16, and 16 stays 16.
        const uint32_t padded = (at_ + 3) & ~3u;
        if (padded > end_) return false;
        at_ = padded;
        return true;
    }

private:
    const uint8_t* data_;
    uint32_t at_;
    uint32_t end_;
};

int32_t s32(const uint8_t* p) { return static_cast<int32_t>(ce::readLe32(p)); }

// The network must stay inside its own arrays wherever the search follows it.
bool networkIsSound(const EseCompiledVocab& v)
{
    const auto states = static_cast<int64_t>(v.states.size());
    // Nodes whose first equals end own no states. Their number widens the range allowed for first
    // in such nodes: with 10 states and 3 of these nodes, first may go up to 12.
    int64_t nulls = 0;
    for (const EseVocabNode& n : v.nodes) nulls += n.first == n.end ? 1 : 0;
    // An empty network is accepted, but one with a single node is not.
    if (!v.nodes.empty() && v.nodes.size() < 2) return false;
    for (const EseVocabNode& n : v.nodes) {
        if (n.first < 0 || n.end < n.first) return false;
        // States are the half-open range first to end, so end may equal the number of states, and
        // tail may equal end.
        if (n.first < n.end && (n.end > states || n.tail < n.first || n.tail > n.end)) return false;
        if (n.first == n.end && n.first >= states + nulls) return false;
        // A range of -1 passes and stands for no arc range; other values must index v.ranges.
        if (n.range < -1 || n.range >= static_cast<int64_t>(v.ranges.size())) return false;
    }
    for (const EseArcRange& r : v.ranges) {
        // The sum is taken in 64 bits because first and count are both int32_t and could overflow
        // when added.
        if (r.count < 0 || r.first < 0 || int64_t{r.first} + r.count > static_cast<int64_t>(v.arcs.size()))
            return false;
    }
    for (const EseVocabArc& a : v.arcs) {
        if (a.target >= static_cast<int64_t>(v.nodes.size()) || a.offset < 0) return false;
    }
    return true;
}

}  // namespace

CEseVocabManager* CEseVocabManager::Get()
{
    // Created on first use. A failed allocation gives null, and the next call tries again.
    if (g_vocabManager == nullptr) g_vocabManager = new (std::nothrow) CEseVocabManager();
    return g_vocabManager;
}

// Unlike Get, this never creates the manager, so it gives null before the first Get and after
// Destroy.
CEseVocabManager* CEseVocabManager::Existing() { return g_vocabManager; }

void CEseVocabManager::Destroy()
{
    delete g_vocabManager;
    g_vocabManager = nullptr;
}

// With no entries the last index is -1, and RemoveEntries returns at once because first exceeds
// last.
CEseVocabManager::~CEseVocabManager() { RemoveEntries(0, static_cast<int32_t>(entries_.size()) - 1); }

// Collects the decoders afresh from the object table on each call, so no list of them has to be
// kept in step. The result is empty while the table or the module manager does not exist.
std::vector<CEseDecoder*> CEseVocabManager::Decoders()
{
    std::vector<CEseDecoder*> out;
    CEseObjectTable* table = CEseObjectTable::Existing();
    CEseModuleManager* manager = CEseModuleManager::Existing();
    if (table == nullptr || manager == nullptr) return out;
    // Handles run from 1 up to and including Capacity().
    for (int32_t handle = 1; handle <= table->Capacity(); ++handle) {
        CEseEngineObject* object = table->Lookup(handle);
        if (object == nullptr || object->GetKind() != kEseKindRecognition) continue;
        // The cast gives null both for a missing module and for one of another type, and either is
        // skipped.
        if (auto* decoder = dynamic_cast<CEseDecoder*>(manager->FindProcessingModule(object, kEseModRecoDecoder))) {
            out.push_back(decoder);
        }
    }
    return out;
}

bool CEseVocabManager::HasSet(int32_t setHandle) const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const EseVocabEntry* e) { return e->vocab.setHandle == setHandle; });
}

// Gives the index of the first match, or -1. That index is also the decoder slot number.
int32_t CEseVocabManager::FindEntry(int32_t setHandle, int32_t vocabId) const
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->vocab.setHandle == setHandle && entries_[i]->vocab.vocabId == vocabId)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Reads the record's arrays in their fixed order, each a count word followed by its elements, and
// appends the result to entries_ only after the whole has been checked. The caller must already
// have made sure that at + length lies inside the body. Until release, the unique_ptr frees the
// entry on an early return.
int32_t CEseVocabManager::ParseRecord(const uint8_t* body, uint32_t size, uint32_t at, uint32_t length,
                                      int32_t setHandle, int32_t vocabId, int32_t homonymFlag)
{
    auto owned = std::make_unique<EseVocabEntry>();
    EseVocabEntry& e = *owned;
    EseCompiledVocab& v = e.vocab;
    v.setHandle = setHandle;
    v.vocabId = vocabId;
    // Marks the entry as the record's own. RemoveEntries relies on this to decide who frees the
    // external descriptor, and EntryOfWord to decide how word numbers map to nodes.
    v.base = 1;
    e.body = body;
    e.homonymFlag = homonymFlag;
    Reader r(body, at, at + length);
    uint32_t count = 0;
    const uint8_t* p = nullptr;
    if (!r.Word(&count) || !r.Take(count, 4, &p)) return kErrMalformed;
    for (uint32_t i = 0; i < count; ++i) e.annotations.push_back(s32(p + 4 * i));
    if (!r.Word(&count) || !r.Take(count, 16, &p)) return kErrMalformed;
    for (uint32_t i = 0; i < count; ++i, p += 16) v.nodes.push_back({s32(p), s32(p + 4), s32(p + 8), s32(p + 12)});
    if (!r.Word(&count) || !r.Take(count, 12, &p)) return kErrMalformed;
    for (uint32_t i = 0; i < count; ++i, p += 12) v.states.push_back({s32(p), s32(p + 4), s32(p + 8)});
    if (!r.Word(&count) || !r.Take(count, 8, &p)) return kErrMalformed;
    for (uint32_t i = 0; i < count; ++i, p += 8) v.ranges.push_back({s32(p), s32(p + 4)});
    if (!r.Word(&count) || !r.Take(count, 8, &p)) return kErrMalformed;
    for (uint32_t i = 0; i < count; ++i, p += 8) {
        v.arcs.push_back(
            {static_cast<int16_t>(ce::readLe16(p)), static_cast<int16_t>(ce::readLe16(p + 2)), s32(p + 4)});
    }
    // Single bytes can end off a word boundary, so the padding must be skipped before the next
    // count is read.
    if (!r.Word(&count) || !r.Take(count, 1, &p) || !r.Pad()) return kErrMalformed;
    v.nodeBytes.assign(p, p + count);
    if (!r.Word(&count) || !r.Take(count, 4, &p)) return kErrMalformed;
    // The byte length of the phone block is present only when there are offsets. Reading it
    // regardless would take the homonym group count for a length.
    if (count > 0) {
        for (uint32_t i = 0; i < count; ++i) e.baseformOffsets.push_back(s32(p + 4 * i));
        uint32_t bytes = 0;
        if (!r.Word(&bytes) || !r.Take(bytes, 1, &p) || !r.Pad()) return kErrMalformed;
        // Stops before an odd last byte: a block of 5 bytes yields two phones.
        for (uint32_t i = 0; i + 1 < bytes; i += 2) e.baseforms.push_back(static_cast<int16_t>(ce::readLe16(p + i)));
    }
    // This counts groups of varying length, so the space cannot be checked in one go; each group
    // is checked as it is read.
    if (!r.Word(&count) || count > kMaxCount) return kErrMalformed;
    for (uint32_t g = 0; g < count; ++g) {
        uint32_t k = 0;
        if (!r.Word(&k) || !r.Take(k, 4, &p)) return kErrMalformed;
        std::vector<int32_t> group;
        for (uint32_t i = 0; i < k; ++i) group.push_back(s32(p + 4 * i));
        e.homonymGroups.push_back(std::move(group));
    }
    uint32_t external = 0;
    uint32_t items = 0;
    // The external part is optional. When the record ends here, Word fails, external stays 0 and
    // the record is still accepted.
    if (r.Word(&external) && external > 0) {
        uint32_t slots = 0;
        const uint8_t* slotData = nullptr;
        const uint8_t* itemData = nullptr;
        // At least one slot is required because the list id is read from the first one.
        if (!r.Word(&slots) || !r.Take(slots, 16, &slotData) || !r.Word(&items) || !r.Take(items, 4, &itemData) ||
            slots == 0) {
            return kErrMalformed;
        }
        auto descriptor = std::make_unique<EseExternalDescriptor>();
        // The list id is the third word of the first slot; the same word in later slots is kept in
        // e.slots but not compared with it.
        descriptor->listId = s32(slotData + 8);
        for (uint32_t i = 0; i < slots; ++i) {
            descriptor->entryNodes.push_back(s32(slotData + 16 * i + 12));
            const uint8_t* slot = slotData + 16 * i;
            e.slots.push_back({s32(slot), s32(slot + 4), s32(slot + 8), s32(slot + 12)});
        }
        for (uint32_t i = 0; i < items; ++i) e.items.push_back(ce::readLe32(itemData + 4 * i));
        // From here the descriptor is held by raw pointer and shared with v.external, so the
        // failure path below has to delete it by hand.
        e.external = descriptor.release();
        v.external = e.external;
    }
    // Each per-node array is either empty or exactly as long as the nodes. The query methods
    // depend on this: a node checked against nodes.size() can then index the array once it is
    // known not to be empty.
    if (!networkIsSound(v) || (!e.annotations.empty() && e.annotations.size() != v.nodes.size()) ||
        (!v.nodeBytes.empty() && v.nodeBytes.size() != v.nodes.size()) ||
        (!e.baseformOffsets.empty() && e.baseformOffsets.size() != v.nodes.size())) {
        delete e.external;
        return kErrMalformed;
    }
    (void)size;
    entries_.push_back(owned.release());
    // An external part without items gets no second entry, and base.compiled is left unset.
    if (entries_.back()->external != nullptr && items > 0) {
        // The compiled entry of the external list: empty until the list is compiled.
        auto compiled = std::make_unique<EseVocabEntry>();
        // Refers to the heap object and not to the vector's element, so it stays valid when the
        // push_back below reallocates entries_.
        EseVocabEntry& base = *entries_.back();
        compiled->vocab.base = 0;
        compiled->vocab.setHandle = setHandle;
        // The second entry is found under the list id, so FindEntry(setHandle, listId) leads to
        // the list's words.
        compiled->vocab.vocabId = base.external->listId;
        compiled->vocab.external = base.external;
        compiled->external = nullptr;  // owned by the base entry
        compiled->baseVocabId = vocabId;
        compiled->body = body;
        compiled->homonymFlag = homonymFlag;
        // The pair sits side by side and is linked by index. With the base at 4, the compiled
        // entry goes to 5: its partner is 4, while the base's partner, next and compiled are all
        // 5.
        const auto baseIndex = static_cast<int32_t>(entries_.size()) - 1;
        compiled->vocab.partner = baseIndex;
        base.vocab.partner = baseIndex + 1;
        base.vocab.next = baseIndex + 1;
        base.compiled = baseIndex + 1;
        entries_.push_back(compiled.release());
        // The list itself, in the set's element (made for the set's first list).
        auto set = std::find_if(setLists_.begin(), setLists_.end(),
                                [&](const EseSetLists& l) { return l.setHandle == setHandle; });
        if (set == setLists_.end()) {
            setLists_.push_back({setHandle, {}});
            // push_back may have moved the elements, so the iterator is taken again.
            set = setLists_.end() - 1;
        }
        const int32_t listId = base.external->listId;
        // Several records of a set may name the same list, which is stored once.
        if (std::none_of(set->lists.begin(), set->lists.end(),
                         [&](const EseExternalList& l) { return l.listId == listId; })) {
            set->lists.push_back({listId, {}});
        }
    }
    return kEseOk;
}

// Returns the new handle, or an error code after undoing whatever was added, so a set is
// registered with the decoders found or not at all.
int32_t CEseVocabManager::RegisterSet(const uint8_t* body, uint32_t size)
{
    // The number is used up even when registration fails, so a failed handle is not given out
    // again.
    const int32_t handle = nextHandle_++;
    if (body == nullptr) return kErrNullArgument;
    // Compares addresses, not contents: the same bytes at another address count as a different
    // set.
    if (std::any_of(entries_.begin(), entries_.end(), [&](const EseVocabEntry* e) { return e->body == body; })) {
        return kErrRegistered;
    }
    const auto first = static_cast<int32_t>(entries_.size());
    int32_t rc = kEseOk;
    try {
        uint32_t idTable = 0, v = 0, homonyms = 0;
        // The header is three words: the offset of the id table, the number of vocabularies and
        // the homonym flag shared by the set's entries.
        if (!ce::readLe32At(body, size, 0, idTable) || !ce::readLe32At(body, size, 4, v) ||
            !ce::readLe32At(body, size, 8, homonyms)) {
            return kErrMalformed;
        }
        uint32_t ids = 0;
        // The id table repeats the vocabulary count, and the two must agree. The size test covers
        // the whole table, which is why the ids can be read below without a further check.
        // Returning here needs no cleanup, as no entry has been added yet.
        if (!ce::readLe32At(body, size, idTable, ids) || ids != v || v > kMaxCount ||
            uint64_t{idTable} + 4 + uint64_t{v} * 4 > size) {
            return kErrMalformed;
        }
        uint32_t at = 12;
        for (uint32_t k = 0; k < v && rc == kEseOk; ++k) {
            uint32_t length = 0;
            if (!ce::readLe32At(body, size, at, length) || uint64_t{at} + 4 + length > size) {
                rc = kErrMalformed;
                break;
            }
            const auto id = static_cast<int32_t>(ce::readLe32(body + idTable + 4 + 4 * k));
            rc = ParseRecord(body, size, at + 4, length, handle, id, static_cast<int32_t>(homonyms));
            // Records follow the 12-byte header back to back, each behind its length word. A first
            // length of 20 covers bytes 16 to 35 and puts the next length word at 36. The bound
            // checked above keeps this sum from wrapping.
            at += length + 4;
        }
    } catch (const std::bad_alloc&) {
        // Turned into a code rather than passed on, so that the rollback below removes the entries
        // parsed so far.
        rc = kEseErrNoMemory;
    }
    // Taken after parsing, because a record may have added two entries.
    const auto last = static_cast<int32_t>(entries_.size()) - 1;
    if (rc == kEseOk) {
        std::vector<CEseDecoder*> decoders = Decoders();
        for (CEseDecoder* decoder : decoders) {
            for (int32_t i = first; i <= last && rc == kEseOk; ++i) {
                // Slots are added in entry order so that slot i keeps matching entries_[i].
                if (decoder->AddVocabSlot(entries_[static_cast<size_t>(i)]->vocab) < 0) rc = kEseErrNoMemory;
            }
        }
        if (rc != kEseOk) {
            // Asked of each decoder in the list, including those the loop did not reach.
            for (CEseDecoder* decoder : decoders) decoder->RemoveVocabSlots(first, last);
        }
    }
    if (rc != kEseOk) {
        // Does nothing when the very first record failed, since last is then first - 1.
        RemoveEntries(first, last);
        DropLists(handle);
        return rc;
    }
    return handle;
}

void CEseVocabManager::RemoveEntries(int32_t first, int32_t last)
{
    if (first > last || first < 0) return;
    for (int32_t i = first; i <= last; ++i) {
        EseVocabEntry* e = entries_[static_cast<size_t>(i)];
        // The descriptor is shared by a base entry and its compiled partner; only the base frees
        // it, which avoids a double delete.
        if (e->vocab.base) delete e->external;
        delete e;
    }
    entries_.erase(entries_.begin() + first, entries_.begin() + last + 1);
    const int32_t removed = last - first + 1;
    for (EseVocabEntry* e : entries_) {
        for (int32_t* index : {&e->vocab.partner, &e->vocab.next, &e->compiled}) {
            // Closes the gap in the links of the remaining entries: after removing 2 to 3, a link
            // to 5 becomes 3. Links below the range stay as they are. Callers remove whole sets,
            // and links stay within a set, so none is left pointing into the gap.
            if (*index > last) *index -= removed;
        }
    }
}

int32_t CEseVocabManager::UnregisterSet(int32_t setHandle)
{
    int32_t first = -1, last = -1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->vocab.setHandle != setHandle) continue;
        // RegisterSet appends a set in one run, so first to last covers this set and no other.
        if (first < 0) first = static_cast<int32_t>(i);
        last = static_cast<int32_t>(i);
    }
    if (first < 0) return kErrUnknownSet;
    const std::vector<CEseDecoder*> decoders = Decoders();
    for (CEseDecoder* decoder : decoders) {
        for (int32_t i = first; i <= last; ++i) {
            // Checked for all decoders before anything is removed, so a refusal leaves the set
            // fully registered.
            if (decoder->IsInstalledAt(i) == 1) return kErrSetInstalled;
        }
    }
    // Slots go before the entries they were made from.
    for (CEseDecoder* decoder : decoders) decoder->RemoveVocabSlots(first, last);
    RemoveEntries(first, last);
    DropLists(setHandle);
    return kEseOk;
}

// Gives a decoder slots for the sets registered before it, in entry order, so its slot numbers
// agree with entries_.
int32_t CEseVocabManager::RegisterDecoder(CEseDecoder* decoder)
{
    for (const EseVocabEntry* e : entries_) {
        if (decoder->AddVocabSlot(e->vocab) < 0) return kEseErrNoMemory;
    }
    return kEseOk;
}

int32_t CEseVocabManager::EntryOfWord(int32_t setHandle, uint32_t pair, int32_t* entry, int32_t* node) const
{
    // Tested separately so that an unknown set can be told from an unknown vocabulary.
    if (!HasSet(setHandle)) return kErrUnknownSet;
    // The low half is the word and the high half the vocabulary id, both sign-extended: 0x00020005
    // is word 5 of vocabulary 2.
    const int32_t word = static_cast<int16_t>(pair & 0xFFFF);
    const int32_t vocab = static_cast<int16_t>(pair >> 16);
    *entry = FindEntry(setHandle, vocab);
    if (*entry < 0) return kErrUnknownVocab;
    const EseVocabEntry& e = *entries_[static_cast<size_t>(*entry)];
    *node = e.vocab.base ? word : word - CEseDecoder::kListWordBase;
    // Also rejects list words below kListWordBase, which come out negative, and any word of a list
    // entry that has no nodes yet.
    if (*node < 0 || *node >= static_cast<int32_t>(e.vocab.nodes.size())) return kErrWordRange;
    return kEseOk;
}

// Collects the annotations of the words that have one. Words without are skipped, so values does
// not line up with pairs: annotations 7, -1 and 9 give 7, 9 and a count of 2.
int32_t CEseVocabManager::GetIntegerAnnotation(int32_t setHandle, const uint32_t* pairs, int32_t pairCount,
                                               int32_t* values, int32_t* count) const
{
    if (pairs == nullptr || count == nullptr) return kErrNullArgument;
    if (pairCount < 0) return kErrNegativeCount;
    std::vector<int32_t> found;
    for (int32_t i = 0; i < pairCount; ++i) {
        int32_t entry = -1, node = -1;
        const int32_t rc = EntryOfWord(setHandle, pairs[i], &entry, &node);
        if (rc != kEseOk) return rc;
        const EseVocabEntry& e = *entries_[static_cast<size_t>(entry)];
        if (!e.annotations.empty() && e.annotations[static_cast<size_t>(node)] >= 0) {
            found.push_back(e.annotations[static_cast<size_t>(node)]);
        }
    }
    // A null values asks only for the number needed.
    if (values == nullptr) {
        *count = static_cast<int32_t>(found.size());
        return kEseOk;
    }
    // On input count is the capacity of values. When it is too small, the needed number is written
    // back and values stays untouched.
    if (*count < static_cast<int32_t>(found.size())) {
        *count = static_cast<int32_t>(found.size());
        return kErrCountTooSmall;
    }
    std::copy(found.begin(), found.end(), values);
    *count = static_cast<int32_t>(found.size());
    return kEseOk;
}

// Gives the phones of one word, ended by -1; count includes that terminator. Either output may be
// null, but not both. Count is not read as a capacity, so phones must already have room; a first
// call with null phones tells how much.
int32_t CEseVocabManager::GetBaseform(int32_t setHandle, uint32_t element, int32_t* count, int16_t* phones) const
{
    if (count == nullptr && phones == nullptr) return kErrNullArgument;
    int32_t entry = -1, node = -1;
    const int32_t rc = EntryOfWord(setHandle, element, &entry, &node);
    if (rc != kEseOk) return rc;
    const EseVocabEntry& e = *entries_[static_cast<size_t>(entry)];
    if (!e.vocab.base) {
        // A list word: the baseform at its position in the list's chain.
        const EseExternalList* list = FindList(setHandle, e.vocab.vocabId);
        // The chain starts at node 2, so node 5 is position 3. For nodes 0 and 1 the subtraction
        // wraps, and the node < 2 test below catches them.
        const size_t position = static_cast<size_t>(node) - 2;
        if (list == nullptr || node < 2 || position >= list->chain.size()) return kErrWordRange;
        const std::vector<uint8_t>& bytes = list->chain[position].phones;
        if (count != nullptr) *count = static_cast<int32_t>(bytes.size()) + 1;
        if (phones != nullptr) {
            for (size_t i = 0; i < bytes.size(); ++i) phones[i] = bytes[i];
            phones[bytes.size()] = -1;
        }
        return kEseOk;
    }
    if (e.baseformOffsets.empty() || e.baseforms.empty()) return -107;
    const int32_t offset = e.baseformOffsets[static_cast<size_t>(node)];
    // A negative offset means no baseform for this word: the call succeeds and writes neither
    // count nor phones.
    if (offset < 0) return kEseOk;
    // Offsets are bytes into the block of 16-bit phones; the string must end inside it.
    const size_t first = static_cast<size_t>(offset) / 2;
    // Runs to the first negative phone, which is copied as the terminator. Offset 6 gives first 3;
    // with phones 12, 40, -1 there, end is 5 and the count 3.
    size_t end = first;
    while (end < e.baseforms.size() && e.baseforms[end] >= 0) ++end;
    // An odd offset would fall in the middle of a phone. The second test covers both a missing
    // terminator and an offset past the block.
    if (offset % 2 != 0 || end >= e.baseforms.size()) return -107;
    if (count != nullptr) *count = static_cast<int32_t>(end - first) + 1;
    if (phones != nullptr)
        std::copy(e.baseforms.begin() + static_cast<ptrdiff_t>(first),
                  e.baseforms.begin() + static_cast<ptrdiff_t>(end) + 1, phones);
    return kEseOk;
}

int32_t CEseVocabManager::GetHomonyms(int32_t setHandle, const uint32_t* pairs, int32_t pairCount,
                                      int32_t* counts) const
{
    if (pairs == nullptr || counts == nullptr) return kErrNullArgument;
    if (pairCount < 0) return kErrNegativeCount;
    for (int32_t i = 0; i < pairCount; ++i) {
        int32_t entry = -1, node = -1;
        const int32_t rc = EntryOfWord(setHandle, pairs[i], &entry, &node);
        if (rc != kEseOk) return rc;
        const EseVocabEntry& e = *entries_[static_cast<size_t>(entry)];
        // A word without homonyms counts itself. An error at a later pair leaves the counts before
        // it already written.
        counts[i] = 1;
        if (!e.homonymFlag) continue;
        if (!e.vocab.base) {
            // Rows marked removed stay in the table and must not be counted.
            const auto live = std::count_if(e.homonymRows.begin(), e.homonymRows.end(),
                                            [&](const EseHomonymRow& r) { return r.node == node && !r.removed; });
            if (live > 0) counts[i] = static_cast<int32_t>(live);
            continue;
        }
        for (const std::vector<int32_t>& group : e.homonymGroups) {
            if (std::find(group.begin(), group.end(), node) != group.end()) {
                // The size includes the word itself, and the first group holding it decides.
                counts[i] = static_cast<int32_t>(group.size());
                break;
            }
        }
    }
    return kEseOk;
}

int32_t CEseVocabManager::GetHomonymAnnotations(int32_t setHandle, uint32_t element, int32_t* values,
                                                int32_t* count) const
{
    if (count == nullptr) return kErrNullArgument;
    int32_t entry = -1, node = -1;
    const int32_t rc = EntryOfWord(setHandle, element, &entry, &node);
    if (rc != kEseOk) return rc;
    const EseVocabEntry& e = *entries_[static_cast<size_t>(entry)];
    if (!e.homonymFlag) return -115;
    if (!e.vocab.base) {
        std::vector<int32_t> found;
        for (const EseHomonymRow& r : e.homonymRows) {
            // For list words the row's id takes the place of the annotation.
            if (r.node == node && !r.removed) found.push_back(r.id);
        }
        if (found.empty()) return -112;
        if (values != nullptr) {
            // Here count is left unchanged on failure, unlike in GetIntegerAnnotation; a call with
            // null values gives the needed number.
            if (*count < static_cast<int32_t>(found.size())) return -113;
            std::copy(found.begin(), found.end(), values);
        }
        *count = static_cast<int32_t>(found.size());
        return kEseOk;
    }
    for (const std::vector<int32_t>& group : e.homonymGroups) {
        if (std::find(group.begin(), group.end(), node) == group.end()) continue;
        std::vector<int32_t> found;
        for (int32_t member : group) {
            // Group members are stored as read from the body, so they are bounds-checked here.
            // Members without an annotation are left out: a group of three with one annotation of
            // -1 gives 2, while GetHomonyms reports 3.
            if (member >= 0 && static_cast<size_t>(member) < e.annotations.size() &&
                e.annotations[static_cast<size_t>(member)] >= 0) {
                found.push_back(e.annotations[static_cast<size_t>(member)]);
            }
        }
        if (values != nullptr) {
            if (*count < static_cast<int32_t>(found.size())) return -113;
            std::copy(found.begin(), found.end(), values);
        }
        *count = static_cast<int32_t>(found.size());
        return kEseOk;
    }
    return -112;
}

// Answers in place: record[0] holds the set handle and record[2] receives the homonym flag. Code
// 30 also reads a vocabulary id from record[1].
int32_t CEseVocabManager::GetHomonymWords(int32_t code, int32_t* record) const
{
    if (record == nullptr) return kErrNullArgument;
    if (code == 29) {
        for (const EseVocabEntry* e : entries_) {
            // Any entry of the set will do, since they share the flag from the body's header.
            if (e->vocab.setHandle == record[0]) {
                record[2] = e->homonymFlag;
                return kEseOk;
            }
        }
        return kErrUnknownSet;
    }
    if (code == 30) {
        if (!HasSet(record[0])) return kErrUnknownSet;
        const int32_t entry = FindEntry(record[0], record[1]);
        if (entry < 0) return kErrUnknownVocab;
        record[2] = entries_[static_cast<size_t>(entry)]->homonymFlag;
        return kEseOk;
    }
    return kEseErrUndefinedCode;
}

int32_t CEseVocabManager::GetExtListsInVocabulary(int32_t setHandle, int32_t vocabId, int32_t* flag,
                                                  int32_t* listId) const
{
    if (flag == nullptr || listId == nullptr) return kErrNullArgument;
    if (!HasSet(setHandle)) return kErrUnknownSet;
    const int32_t entry = FindEntry(setHandle, vocabId);
    if (entry < 0) return kErrUnknownVocab;
    const EseVocabEntry& e = *entries_[static_cast<size_t>(entry)];
    *flag = e.compiled >= 0 ? 1 : 0;
    // listId is written only when the flag is 1; otherwise the caller's value stays.
    if (*flag) *listId = e.external != nullptr ? e.external->listId : -1;
    return kEseOk;
}
