// The engine's vocabulary manager singleton: registered vocabulary sets, their vocabulary entries, and
// the recognition decoders' slots kept in step with the entry table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "decoder/compiled_vocab.h"
#include "engine/model_description.h"

class CEseDecoder;
class CEseService;

// A row of a compiled entry's homonym table: a list word's node (chain position + 2), one of the baseform
// ids said with its phones, and whether the row was removed (removed rows are reused first).
struct EseHomonymRow {
    int32_t node;
    int32_t id;
    int32_t removed;
};

// One vocabulary of a registered set (a base entry, read from the image), or the compiled entry made for
// the external list of a base entry (empty until the list is compiled). Entry i and slot i of every
// recognition decoder name the same vocabulary.
struct EseVocabEntry {
    EseCompiledVocab vocab;  // the search network; vocab.partner names the partner entry
    std::vector<int32_t> annotations;  // one per node, negative for none; empty when the image has none
    std::vector<int32_t> baseformOffsets;  // one per node, negative for none
    std::vector<int16_t> baseforms;  // phone strings, each ended by a negative value
    std::vector<std::vector<int32_t>> homonymGroups;
    int32_t homonymFlag = 0;
    int32_t baseVocabId = -1;  // compiled entry: the vocabulary id of its base
    int32_t compiled = -1;  // base entry: index of its compiled entry
    const uint8_t* body = nullptr;
    EseExternalDescriptor* external = nullptr;  // shared by a base entry and its compiled entry (owned)
    // Base entry with an external-list section: its slots {first word, second, list id, node} and items.
    std::vector<std::vector<int32_t>> slots;
    std::vector<uint32_t> items;
    // Compiled entry: the list changed since it was last compiled; its homonym table.
    int32_t dirty = 0;
    std::vector<EseHomonymRow> homonymRows;
};

// One baseform of an external list: one byte per phone, and its id.
struct EseBaseform {
    std::vector<uint8_t> phones;
    int32_t id;
};
struct EseExternalList {
    int32_t listId;
    std::vector<EseBaseform> chain;  // in the order the baseforms were added
};
struct EseSetLists {
    int32_t setHandle;
    std::vector<EseExternalList> lists;
};

// Set body (after the image's text header; little-endian 32-bit words):
//   0 byte offset of the vocabulary-id table (count, then one id per record)   4 V   8 homonym flag
//   12 V vocabulary records: L (bytes after this word), then the counted arrays A annotations (u32),
//   B nodes (16 bytes), C states (12 bytes), D ranges (8 bytes), E arcs (8 bytes), F node bytes, G baseform
//   offsets (u32, then H and H bytes of phone strings when G > 0), J homonym groups (K, then K node
//   indexes), M external-list flag (when M > 0: N, N 16-byte slots, P, P 4-byte items)
// Every count and offset is checked against the record's and the body's size; a bad body is refused.
class CEseVocabManager {
public:
    static CEseVocabManager* Get();
    static CEseVocabManager* Existing();
    static void Destroy();

    // The new set handle (0 and up; the counter advances even when the registration fails), or -71 null
    // body, -106 already registered, -116 malformed body, -10 out of memory. Every recognition decoder gets
    // one slot per new entry.
    int32_t RegisterSet(const uint8_t* body, uint32_t size);
    // 0, -67 unknown set, -33 while a decoder has one of the set's vocabularies installed.
    int32_t UnregisterSet(int32_t setHandle);
    // Gives a decoder one slot per existing entry (a recognition service being initialised); 0 or -10.
    int32_t RegisterDecoder(CEseDecoder* decoder);

    int32_t FindEntry(int32_t setHandle, int32_t vocabId) const;
    int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }
    const EseVocabEntry& Entry(int32_t index) const { return *entries_[static_cast<size_t>(index)]; }
    bool HasSet(int32_t setHandle) const;

    // The integer annotations of word pairs {word index, vocabulary id} (packed in 32 bits) of a set.
    // Without an output array *count becomes the number of pairs with an annotation; with one, too small a
    // count is set to that number (-40), else the annotations are written and *count is their number.
    int32_t GetIntegerAnnotation(int32_t setHandle, const uint32_t* pairs, int32_t pairCount, int32_t* values,
                                 int32_t* count) const;

    // The baseform of a word element: *count = phones + 1 and the phones (negative-terminated) are copied
    // (either output may be null, not both: -71); a word without one gives 0 and writes nothing; -107 when
    // the vocabulary has no baseform tables.
    int32_t GetBaseform(int32_t setHandle, uint32_t element, int32_t* count, int16_t* phones) const;
    // For each pair the number of words sharing its pronunciation (1 unless the set tracks homonyms).
    int32_t GetHomonyms(int32_t setHandle, const uint32_t* pairs, int32_t pairCount, int32_t* counts) const;
    // The integer annotations of the homonym group of a word (base entries): -115 not tracked, -112 no
    // group, -113 too small a count.
    int32_t GetHomonymAnnotations(int32_t setHandle, uint32_t element, int32_t* values, int32_t* count) const;
    // The ids of the words of an external list that share the pronunciation of the word with this id
    // (its integer annotation): the id the word's node carries first, then the others in the order they
    // were added; a word without homonyms gives its own id alone. Null values: *count only; a smaller
    // *count gets the number and -40. -67 unknown set, -68 unknown list, -104 no word has the id, -71.
    int32_t GetHomonymAnnotation(int32_t setHandle, int32_t listId, int32_t annotation, int32_t* values,
                                 int32_t* count) const;
    // Code 29 {set, -, out flag}: the set's homonym flag; code 30 {set, vocabulary, out flag}: the entry's.
    int32_t GetHomonymWords(int32_t code, int32_t* record) const;
    // Flag 1 and the list id when the vocabulary has a compiled (external-list) entry, else flag 0.
    int32_t GetExtListsInVocabulary(int32_t setHandle, int32_t vocabId, int32_t* flag, int32_t* listId) const;

    // Baseform lists (0 or a negative code unless stated). Prepare from a configuration record: -71 null,
    // -78 no item 11 in section 9 or 3, -116 a malformed item. The others give -93 until it succeeded.
    int32_t InitializeAddBaseform(const uint8_t* record);
    // Phones: signed 16-bit indexes ended by a negative value. Returns the new id (and writes it), -114
    // for a duplicate of a set tracking homonyms (the existing id written; offering it again confirms a
    // homonym), or -67, -68, -71, -89, -93, -108.
    int32_t AddBaseform(int32_t setHandle, int32_t listId, const int16_t* phones, int32_t* id);
    int32_t RemoveBaseform(int32_t setHandle, int32_t listId, int32_t id);
    // Compiles every changed list and reinstalls its vocabulary in every recognition decoder: -93, -81 a
    // base entry missing, a recognition service not idle or a reinstall failed, -91 an installed vocabulary
    // whose list is empty, -10.
    int32_t Commit();
    // Phone names separated by spaces and tabs into indexes ended by 0xFFFF; *count = phones + 1.
    int32_t TrStrToIndxs(const char* text, int32_t* count, uint16_t* indexes) const;
    int32_t GetNumOfExtListInRegisteredSet(int32_t setHandle) const;
    int32_t GetExtListInRegisteredSet(int32_t setHandle, int32_t* ids) const;
    const EseExternalList* FindList(int32_t setHandle, int32_t listId) const;

private:
    CEseVocabManager() = default;
    ~CEseVocabManager();
    int32_t ParseRecord(const uint8_t* body, uint32_t size, uint32_t at, uint32_t length, int32_t setHandle,
                        int32_t vocabId, int32_t homonymFlag);
    // The entry of a word pair: -67, -68 or -92 when it names none.
    int32_t EntryOfWord(int32_t setHandle, uint32_t pair, int32_t* entry, int32_t* node) const;
    static std::vector<CEseDecoder*> Decoders();
    static std::vector<CEseService*> RecognitionServices();
    EseExternalList* List(int32_t setHandle, int32_t listId);
    void DropLists(int32_t setHandle);
    int32_t CompiledEntryOf(int32_t setHandle, int32_t listId) const;
    // Marks the compiled entry of every vocabulary that runs through the list for the next commit.
    void MarkListChanged(int32_t setHandle, int32_t listId);
    int32_t NextFreeId(const EseExternalList& list, const EseVocabEntry* compiled) const;
    void RecordHomonym(EseVocabEntry& compiled, int32_t node, int32_t existingId, int32_t newId);
    int32_t CompileVocabulary(EseVocabEntry& compiled, const EseVocabEntry& base, const EseExternalList& list);
    void RemoveEntries(int32_t first, int32_t last);

    std::vector<EseVocabEntry*> entries_;
    std::vector<EseSetLists> setLists_;
    int32_t nextHandle_ = 0;
    bool prepared_ = false;
    EseModelDescription model_;
    struct Pending {
        bool active = false;
        int32_t setHandle = -1;
        int32_t listId = -1;
        std::vector<uint8_t> phones;
    } pending_;
};
