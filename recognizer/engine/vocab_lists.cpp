// Vocabulary manager: external lists of baseforms, their homonym rows, the commit that compiles each
// changed list into its compiled entry, and phone-name translation.
#include <algorithm>
#include <cstring>
#include <new>

#include "ce/byte_order.h"
#include "decoder/decoder.h"
#include "engine/config_record.h"
#include "engine/engine_object.h"
#include "engine/ese_codes.h"
#include "engine/module_manager.h"
#include "engine/object_table.h"
#include "engine/service.h"
#include "engine/vocab_manager.h"

namespace {

constexpr int32_t kErrUnknownSet = -67;
constexpr int32_t kErrUnknownList = -68;
constexpr int32_t kErrNullArgument = -71;
constexpr int32_t kErrNoModelItem = -78;
constexpr int32_t kErrNotIdle = -81;
constexpr int32_t kErrPhoneCount = -89;
constexpr int32_t kErrEmptyList = -91;
constexpr int32_t kErrNotPrepared = -93;
constexpr int32_t kErrNoBaseform = -104;
constexpr int32_t kErrPhoneIndex = -108;
constexpr int32_t kErrDuplicate = -114;
constexpr int32_t kMaxPhones = 500;
constexpr uint32_t kModelItemId = 11;

}  // namespace

std::vector<CEseService*> CEseVocabManager::RecognitionServices()
{
    std::vector<CEseService*> out;
    CEseObjectTable* table = CEseObjectTable::Existing();
    if (table == nullptr) return out;
    for (int32_t handle = 1; handle <= table->Capacity(); ++handle) {
        CEseEngineObject* object = table->Lookup(handle);
        if (object == nullptr || object->GetKind() != kEseKindRecognition) continue;
        if (auto* service = dynamic_cast<CEseService*>(object)) out.push_back(service);
    }
    return out;
}

void CEseVocabManager::DropLists(int32_t setHandle)
{
    setLists_.erase(std::remove_if(setLists_.begin(), setLists_.end(),
                                   [&](const EseSetLists& l) { return l.setHandle == setHandle; }),
                    setLists_.end());
    if (pending_.active && pending_.setHandle == setHandle) pending_ = Pending{};
}

const EseExternalList* CEseVocabManager::FindList(int32_t setHandle, int32_t listId) const
{
    for (const EseSetLists& set : setLists_) {
        if (set.setHandle != setHandle) continue;
        for (const EseExternalList& list : set.lists) {
            if (list.listId == listId) return &list;
        }
    }
    return nullptr;
}

EseExternalList* CEseVocabManager::List(int32_t setHandle, int32_t listId)
{
    return const_cast<EseExternalList*>(FindList(setHandle, listId));
}

int32_t CEseVocabManager::CompiledEntryOf(int32_t setHandle, int32_t listId) const
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        const EseVocabEntry& e = *entries_[i];
        if (!e.vocab.base && e.vocab.setHandle == setHandle && e.vocab.vocabId == listId)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void CEseVocabManager::MarkListChanged(int32_t setHandle, int32_t listId)
{
    for (EseVocabEntry* e : entries_) {
        if (!e->vocab.base && e->vocab.setHandle == setHandle && e->vocab.vocabId == listId) e->dirty = 1;
    }
}

int32_t CEseVocabManager::GetNumOfExtListInRegisteredSet(int32_t setHandle) const
{
    if (!HasSet(setHandle)) return kErrUnknownSet;
    for (const EseSetLists& set : setLists_) {
        if (set.setHandle == setHandle) return static_cast<int32_t>(set.lists.size());
    }
    return 0;
}

int32_t CEseVocabManager::GetExtListInRegisteredSet(int32_t setHandle, int32_t* ids) const
{
    if (ids == nullptr) return kErrNullArgument;
    if (!HasSet(setHandle)) return kErrUnknownSet;
    for (const EseSetLists& set : setLists_) {
        if (set.setHandle != setHandle) continue;
        for (size_t i = 0; i < set.lists.size(); ++i) ids[i] = set.lists[i].listId;
        return static_cast<int32_t>(set.lists.size());
    }
    return 0;
}

int32_t CEseVocabManager::InitializeAddBaseform(const uint8_t* record)
{
    if (record == nullptr) return kErrNullArgument;
    EseConfigItem item;
    if (!eseFindConfigItem(record, kEseKindBaseform, kModelItemId, &item) &&
        !eseFindConfigItem(record, kEseKindRecognition, kModelItemId, &item)) {
        return kErrNoModelItem;
    }
    if (item.data == nullptr) return kErrNoModelItem;
    EseModelDescription model;
    const int32_t rc = eseReadModelDescription(item.data, item.size, &model);
    if (rc != kEseOk) return rc == kErrNullArgument ? kErrNoModelItem : rc;
    model_ = std::move(model);
    prepared_ = true;
    return kEseOk;
}

int32_t CEseVocabManager::TrStrToIndxs(const char* text, int32_t* count, uint16_t* indexes) const
{
    if (!prepared_) return kErrNotPrepared;
    if (text == nullptr || (count == nullptr && indexes == nullptr)) return kErrNullArgument;
    std::vector<uint16_t> found;
    try {
        const std::string s(text);
        size_t at = 0;
        while (true) {
            at = s.find_first_not_of(" \t", at);
            if (at == std::string::npos) break;
            const size_t end = std::min(s.find_first_of(" \t", at), s.size());
            const std::string token = s.substr(at, end - at);
            const auto name = std::find(model_.phoneNames.begin(), model_.phoneNames.end(), token);
            if (name == model_.phoneNames.end()) return kErrPhoneIndex;
            found.push_back(static_cast<uint16_t>(name - model_.phoneNames.begin()));
            at = end;
        }
    } catch (const std::bad_alloc&) {
        return kEseErrNoMemory;
    }
    if (found.empty()) return kErrPhoneIndex;
    if (count != nullptr) *count = static_cast<int32_t>(found.size()) + 1;
    if (indexes != nullptr) {
        std::copy(found.begin(), found.end(), indexes);
        indexes[found.size()] = 0xFFFF;
    }
    return kEseOk;
}

int32_t CEseVocabManager::NextFreeId(const EseExternalList& list, const EseVocabEntry* compiled) const
{
    for (int32_t id = 0;; ++id) {
        const bool used =
            std::any_of(list.chain.begin(), list.chain.end(), [&](const EseBaseform& b) { return b.id == id; }) ||
            (compiled != nullptr &&
             std::any_of(compiled->homonymRows.begin(), compiled->homonymRows.end(),
                         [&](const EseHomonymRow& r) { return !r.removed && r.id == id; }));
        if (!used) return id;
    }
}

void CEseVocabManager::RecordHomonym(EseVocabEntry& compiled, int32_t node, int32_t existingId, int32_t newId)
{
    std::vector<EseHomonymRow>& rows = compiled.homonymRows;
    rows.reserve(rows.size() + 2);  // both rows or none
    const bool grouped =
        std::any_of(rows.begin(), rows.end(), [&](const EseHomonymRow& r) { return r.node == node && !r.removed; });
    std::vector<EseHomonymRow> add;
    if (!grouped) add.push_back({node, existingId, 0});
    add.push_back({node, newId, 0});
    for (const EseHomonymRow& row : add) {
        auto removed = std::find_if(rows.begin(), rows.end(), [](const EseHomonymRow& r) { return r.removed; });
        if (removed != rows.end()) {
            *removed = row;
        } else {
            rows.push_back(row);
        }
    }
}

int32_t CEseVocabManager::AddBaseform(int32_t setHandle, int32_t listId, const int16_t* phones, int32_t* id)
{
    if (id != nullptr) *id = -1;
    if (!prepared_) return kErrNotPrepared;
    if (phones == nullptr) return kErrNullArgument;
    int32_t n = 0;
    while (n <= kMaxPhones && phones[n] >= 0) ++n;
    if (n < 1 || n > kMaxPhones) return kErrPhoneCount;
    for (int32_t i = 0; i < n; ++i) {
        if (phones[i] >= model_.phones) return kErrPhoneIndex;
    }
    if (!HasSet(setHandle)) return kErrUnknownSet;
    EseExternalList* list = List(setHandle, listId);
    const int32_t compiledIndex = CompiledEntryOf(setHandle, listId);
    if (list == nullptr || compiledIndex < 0) return kErrUnknownList;
    EseVocabEntry& compiled = *entries_[static_cast<size_t>(compiledIndex)];
    try {
        std::vector<uint8_t> bytes(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(phones[i]);
        const auto same = std::find_if(list->chain.begin(), list->chain.end(),
                                       [&](const EseBaseform& b) { return b.phones == bytes; });
        const int32_t next = NextFreeId(*list, &compiled);
        if (compiled.homonymFlag) {
            if (pending_.active) {
                const bool confirmed = pending_.setHandle == setHandle && pending_.listId == listId &&
                    pending_.phones == bytes && same != list->chain.end();
                pending_ = Pending{};
                if (confirmed) {
                    // A second word said the same way: a homonym row, no new node.
                    const auto node = static_cast<int32_t>(same - list->chain.begin()) + 2;
                    RecordHomonym(compiled, node, same->id, next);
                    if (id != nullptr) *id = next;
                    return next;
                }
            } else if (same != list->chain.end()) {
                if (id != nullptr) *id = same->id;
                pending_ = Pending{true, setHandle, listId, bytes};
                return kErrDuplicate;
            }
        }
        list->chain.push_back({std::move(bytes), next});
        MarkListChanged(setHandle, listId);
        if (id != nullptr) *id = next;
        return next;
    } catch (const std::bad_alloc&) {
        return kEseErrNoMemory;
    }
}

int32_t CEseVocabManager::GetHomonymAnnotation(int32_t setHandle, int32_t listId, int32_t annotation, int32_t* values,
                                               int32_t* count) const
{
    if (count == nullptr) return kErrNullArgument;
    if (!HasSet(setHandle)) return kErrUnknownSet;
    const EseExternalList* list = FindList(setHandle, listId);
    const int32_t compiledIndex = CompiledEntryOf(setHandle, listId);
    if (list == nullptr || compiledIndex < 0) return kErrUnknownList;
    const EseVocabEntry& compiled = *entries_[static_cast<size_t>(compiledIndex)];
    // The node the annotation names: its own id, or the id of one of its homonym rows.
    int32_t position = -1;
    for (size_t i = 0; i < list->chain.size() && position < 0; ++i) {
        if (list->chain[i].id == annotation) position = static_cast<int32_t>(i);
    }
    for (size_t i = 0; i < compiled.homonymRows.size() && position < 0; ++i) {
        const EseHomonymRow& r = compiled.homonymRows[i];
        const int32_t at = r.node - 2;
        if (!r.removed && r.id == annotation && at >= 0 && static_cast<size_t>(at) < list->chain.size()) position = at;
    }
    if (position < 0) return kErrNoBaseform;
    std::vector<int32_t> found{list->chain[static_cast<size_t>(position)].id};
    for (const EseHomonymRow& r : compiled.homonymRows) {
        if (!r.removed && r.node == position + 2 && std::find(found.begin(), found.end(), r.id) == found.end()) {
            found.push_back(r.id);
        }
    }
    const auto n = static_cast<int32_t>(found.size());
    if (values != nullptr) {
        if (*count < n) {
            *count = n;
            return -40;
        }
        std::copy(found.begin(), found.end(), values);
    }
    *count = n;
    return kEseOk;
}

int32_t CEseVocabManager::RemoveBaseform(int32_t setHandle, int32_t listId, int32_t id)
{
    if (!HasSet(setHandle)) return kErrUnknownSet;
    EseExternalList* list = List(setHandle, listId);
    const int32_t compiledIndex = CompiledEntryOf(setHandle, listId);
    if (list == nullptr || compiledIndex < 0) return kErrUnknownList;
    EseVocabEntry& compiled = *entries_[static_cast<size_t>(compiledIndex)];
    std::vector<EseHomonymRow>& rows = compiled.homonymRows;
    const auto carrier =
        std::find_if(list->chain.begin(), list->chain.end(), [&](const EseBaseform& b) { return b.id == id; });
    const auto liveOf = [&](int32_t node) {
        std::vector<EseHomonymRow*> live;
        for (EseHomonymRow& r : rows) {
            if (r.node == node && !r.removed) live.push_back(&r);
        }
        return live;
    };
    if (carrier == list->chain.end()) {
        if (!compiled.homonymFlag) return kErrNoBaseform;
        // A homonym that is not the node's own id: only its row goes.
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&](const EseHomonymRow& r) { return !r.removed && r.id == id; });
        if (row == rows.end()) return kErrNoBaseform;
        row->removed = 1;
        std::vector<EseHomonymRow*> rest = liveOf(row->node);
        if (rest.size() == 1) rest[0]->removed = 1;
        return kEseOk;
    }
    const auto node = static_cast<int32_t>(carrier - list->chain.begin()) + 2;
    if (compiled.homonymFlag) {
        for (EseHomonymRow* r : liveOf(node)) {
            if (r->id == id) r->removed = 1;
        }
        std::vector<EseHomonymRow*> rest = liveOf(node);
        if (!rest.empty()) {
            // The node stays under another of its words' ids; a lone row is no group any more.
            carrier->id = rest[0]->id;
            if (rest.size() == 1) rest[0]->removed = 1;
            MarkListChanged(setHandle, listId);
            return kEseOk;
        }
        for (EseHomonymRow& r : rows) {
            if (r.node > node) --r.node;
        }
    }
    list->chain.erase(carrier);
    MarkListChanged(setHandle, listId);
    return kEseOk;
}

namespace {

// Cost of the arcs that lead from an entry slot into a list word whose states come from state trees.
constexpr int32_t kTreeEntryCost = 10000;

// The left context an entry slot's item gives a list word: its byte 1, its byte 0 when byte 1 is the
// word-boundary phone, the replacement phone when both are.
uint16_t itemContext(const EseModelDescription& model, uint32_t item)
{
    const auto byte0 = static_cast<uint16_t>(item & 0xFF), byte1 = static_cast<uint16_t>((item >> 8) & 0xFF);
    if (byte1 != model.wordBoundaryPhone) return byte1;
    return byte0 != model.wordBoundaryPhone ? byte0 : model.replacementPhone;
}

// The states of a phone string from the model's state trees (a list word, or the item of an exit slot): the
// boundary phone and the phones converted in the boundary's context; of a string of six or more models, the
// first six are its entry states, followed by one triple per distinct entry context (the string's first
// phone converted after that context phone) and then the remaining models from `*tail` on. `offsets`
// receives per context the state offset of its triple (0 for a short string, entered at its first state);
// `models` (when given) the models of the conversion after the boundary. Each state carries its model's
// two per-model values.
int32_t treeStates(const EseModelDescription& model, const std::vector<uint16_t>& phones,
                   const std::vector<uint16_t>& contexts, std::vector<EseVocabState>* states, int32_t* tail,
                   std::vector<int32_t>* offsets, std::vector<int32_t>* models = nullptr)
{
    constexpr int32_t kEntryStates = 6;
    std::vector<uint16_t> withBoundary{model.boundaryPhone};
    withBoundary.insert(withBoundary.end(), phones.begin(), phones.end());
    const uint16_t boundary = model.boundaryPhone;
    std::vector<int32_t> converted;
    int32_t rc = eseConvertPhones(model, &boundary, model.contextFlag != 0 ? 0 : 1, withBoundary.data(),
                                  static_cast<int32_t>(withBoundary.size()), &converted);
    if (rc != kEseOk) return rc == kEseErrNoMemory ? rc : kErrNoModelItem;
    std::vector<int32_t> layout;
    offsets->assign(contexts.size(), 0);
    if (converted.size() < static_cast<size_t>(kEntryStates)) {
        layout = converted;
        *tail = 0;
    } else {
        layout.assign(converted.begin(), converted.begin() + kEntryStates);
        std::vector<int32_t> context;
        for (size_t j = 0; j < contexts.size(); ++j) {
            rc = eseConvertPhones(model, &contexts[j], 1, phones.data(), static_cast<int32_t>(phones.size()), &context);
            if (rc != kEseOk) return rc == kEseErrNoMemory ? rc : kErrNoModelItem;
            if (context.size() < 3) continue;
            size_t at = kEntryStates;
            while (at < layout.size() && !std::equal(context.begin(), context.begin() + 3, layout.begin() + at)) {
                at += 3;
            }
            if (at == layout.size()) layout.insert(layout.end(), context.begin(), context.begin() + 3);
            (*offsets)[j] = static_cast<int32_t>(at);
        }
        *tail = static_cast<int32_t>(layout.size());
        layout.insert(layout.end(), converted.begin() + kEntryStates, converted.end());
    }
    for (const int32_t m : layout) {
        int32_t self = 0, forward = 0;
        if (!eseModelValues(model, m, &self, &forward)) return kErrNoModelItem;
        states->push_back({m, self, forward});
    }
    if (models != nullptr) *models = std::move(converted);
    return kEseOk;
}

// The phones of an exit slot's item: byte 0, then byte 1 unless it is the word-boundary phone.
std::vector<uint16_t> itemPhones(const EseModelDescription& model, uint32_t item)
{
    std::vector<uint16_t> phones{static_cast<uint16_t>(item & 0xFF)};
    const auto byte1 = static_cast<uint16_t>((item >> 8) & 0xFF);
    if (byte1 != model.wordBoundaryPhone) phones.push_back(byte1);
    return phones;
}

// The state offset at which an exit slot enters the base node it names: past the node's entry states (the
// default entry path and its triples, which the slot's own states stand for). A node without a tail, a
// short node or a null node is entered at its start.
int32_t baseEntryStates(const EseCompiledVocab& base, int32_t node)
{
    if (node < 0 || static_cast<size_t>(node) >= base.nodes.size()) return 0;
    const EseVocabNode& n = base.nodes[static_cast<size_t>(node)];
    return n.end - n.first >= 6 && n.tail >= n.first + 6 && n.tail < n.end ? n.tail - n.first : 0;
}

}  // namespace

// The list's words as a network the recognition decoder searches next to the base vocabulary: sentinel
// nodes 0 and 1, one node per word (its phones' states; with state trees, entry states, context triples and
// the rest, see treeStates), then one node per exit slot and one null node per entry slot. Entry-slot nodes
// lead to every word (with state trees also into its triple of the slot's context, both arcs at cost
// 10000); words lead to every exit-slot node; an exit-slot node leads back into the base network at the
// node its slot names. With state trees, an exit slot that names a node other than the base's final node
// has states of its own (its item after the boundary phone, with one triple per word's last phone), words
// enter it at its start and at their triple (cost 10000 each), and it enters the base node past that node's
// entry states at the cost its sixth model gives. Null nodes own the score slots after the states, one
// each in node order; the sentinels are never searched and no arc leads to them.
int32_t CEseVocabManager::CompileVocabulary(EseVocabEntry& compiled, const EseVocabEntry& base,
                                            const EseExternalList& list)
{
    EseExternalDescriptor* descriptor = base.external;
    if (descriptor == nullptr) return kErrNotIdle;
    const int32_t listId = descriptor->listId;
    std::vector<int32_t> entrySlots, exitSlots;
    // The compilation uses the slots that have an item.
    const size_t used = std::min(base.slots.size(), base.items.size());
    for (size_t k = 0; k < used; ++k) {
        (base.slots[k][0] == listId ? exitSlots : entrySlots).push_back(static_cast<int32_t>(k));
    }
    EseCompiledVocab v;
    v.base = 0;
    v.setHandle = compiled.vocab.setHandle;
    v.vocabId = compiled.vocab.vocabId;
    v.partner = compiled.vocab.partner;
    v.next = compiled.vocab.next;
    v.external = descriptor;
    std::vector<int32_t> entryNodes = descriptor->entryNodes;
    if (!list.chain.empty()) {
        const auto w = static_cast<int32_t>(list.chain.size());
        const auto x = static_cast<int32_t>(exitSlots.size());
        const auto e = static_cast<int32_t>(entrySlots.size());
        const int32_t nodes = w + 2 + x + e;
        if (nodes > 32767) return kEseErrNoMemory;  // arc targets are 16-bit
        const int32_t spp = model_.statesPerPhone;
        const bool trees = model_.trees != 0 && model_.treeIndex != 0 && model_.stateLists != 0 && model_.roots != 0 &&
            model_.questions != 0;
        const auto slotNode = [&](int32_t j) {
            return base.slots[static_cast<size_t>(exitSlots[static_cast<size_t>(j)])][3];
        };
        std::vector<uint16_t> entryContexts, lastPhones;
        for (const int32_t k : entrySlots)
            entryContexts.push_back(itemContext(model_, base.items[static_cast<size_t>(k)]));
        for (const EseBaseform& b : list.chain)
            lastPhones.push_back(b.phones.empty() ? model_.boundaryPhone : b.phones.back());
        // Per entry slot and word: the state offset at which the slot enters the word; per exit slot and
        // word the offset at which the word enters the slot.
        std::vector<std::vector<int32_t>> entryOffsets(static_cast<size_t>(e));
        std::vector<std::vector<int32_t>> exitOffsets(static_cast<size_t>(x),
                                                      std::vector<int32_t>(static_cast<size_t>(w), 0));
        int32_t entryCost = 0;
        std::vector<EseVocabNode> wordNodes, exitNodes;
        for (const EseBaseform& b : list.chain) {
            const auto first = static_cast<int32_t>(v.states.size());
            int32_t tail = first;
            if (trees) {
                std::vector<int32_t> offsets;
                const int32_t rc = treeStates(model_, std::vector<uint16_t>(b.phones.begin(), b.phones.end()),
                                              entryContexts, &v.states, &tail, &offsets);
                if (rc != kEseOk) return rc;
                for (size_t j = 0; j < offsets.size(); ++j) entryOffsets[j].push_back(offsets[j]);
                tail += first;
                entryCost = kTreeEntryCost;
            } else {
                for (uint8_t phone : b.phones) {
                    for (int32_t k = 0; k < spp; ++k) v.states.push_back({phone, 0, 0});
                }
                for (std::vector<int32_t>& o : entryOffsets) o.push_back(0);
            }
            wordNodes.push_back({first, tail, static_cast<int32_t>(v.states.size()), -1});
        }
        // Exit slots into a node other than the base's final node take their item's states (state trees
        // only); the others are null nodes. `exitCosts` holds the cost of each slot's arc into the base.
        std::vector<int32_t> exitCosts(static_cast<size_t>(x), 0);
        std::vector<bool> exitStates(static_cast<size_t>(x), false);
        for (int32_t j = 0; j < x; ++j) {
            if (!trees || slotNode(j) == 1) continue;
            const uint32_t item = base.items[static_cast<size_t>(exitSlots[static_cast<size_t>(j)])];
            const auto first = static_cast<int32_t>(v.states.size());
            int32_t tail = 0;
            std::vector<int32_t> models;
            const int32_t rc = treeStates(model_, itemPhones(model_, item), lastPhones, &v.states, &tail,
                                          &exitOffsets[static_cast<size_t>(j)], &models);
            if (rc != kEseOk) return rc;
            exitNodes.push_back({first, first + tail, static_cast<int32_t>(v.states.size()), -1});
            exitStates[static_cast<size_t>(j)] = true;
            if (models.size() >= 7) {
                int32_t self = 0, forward = 0;
                if (!eseModelValues(model_, models[5], &self, &forward)) return kErrNoModelItem;
                exitCosts[static_cast<size_t>(j)] = forward;
            }
        }
        const auto states = static_cast<int32_t>(v.states.size());
        int32_t nullSlot = states;
        const auto nullNode = [&]() {
            const int32_t at = nullSlot++;
            return EseVocabNode{at, at, at, -1};
        };
        v.nodes.push_back(nullNode());
        v.nodes.push_back(nullNode());
        v.nodes.insert(v.nodes.end(), wordNodes.begin(), wordNodes.end());
        for (int32_t j = 0, withStates = 0; j < x; ++j) {
            v.nodes.push_back(exitStates[static_cast<size_t>(j)] ? exitNodes[static_cast<size_t>(withStates++)]
                                                                 : nullNode());
        }
        for (int32_t j = 0; j < e; ++j) v.nodes.push_back(nullNode());
        const auto addRange = [&](int32_t node, const std::vector<EseVocabArc>& arcs) {
            v.nodes[static_cast<size_t>(node)].range = static_cast<int32_t>(v.ranges.size());
            v.ranges.push_back({static_cast<int32_t>(arcs.size()), static_cast<int32_t>(v.arcs.size())});
            v.arcs.insert(v.arcs.end(), arcs.begin(), arcs.end());
        };
        std::vector<EseVocabArc> arcs;
        for (int32_t j = 0; j < e; ++j) {
            arcs.clear();
            for (int32_t word = 0; word < w; ++word) {
                const int32_t offset = entryOffsets[static_cast<size_t>(j)][static_cast<size_t>(word)];
                arcs.push_back({static_cast<int16_t>(word + 2), 0, entryCost});
                if (offset != 0)
                    arcs.push_back({static_cast<int16_t>(word + 2), static_cast<int16_t>(offset), entryCost});
            }
            addRange(w + 2 + x + j, arcs);
        }
        for (int32_t word = 0; word < w; ++word) {
            arcs.clear();
            // A later arc equal to an earlier one in target and state offset adds nothing.
            const auto addArc = [&](const EseVocabArc& arc) {
                const bool seen = std::any_of(arcs.begin(), arcs.end(), [&](const EseVocabArc& a) {
                    return a.target == arc.target && a.offset == arc.offset;
                });
                if (!seen) arcs.push_back(arc);
            };
            for (int32_t j = 0; j < x; ++j) {
                const auto target = static_cast<int16_t>(w + 2 + j);
                if (exitStates[static_cast<size_t>(j)]) {
                    addArc({target, 0, kTreeEntryCost});
                    addArc({target,
                            static_cast<int16_t>(exitOffsets[static_cast<size_t>(j)][static_cast<size_t>(word)]),
                            kTreeEntryCost});
                } else {
                    addArc({target, 0, 0});
                }
            }
            addRange(word + 2, arcs);
        }
        for (int32_t j = 0; j < x; ++j) {
            // Exit slot j is slot e + j of the descriptor: the path goes on in the base network. With state
            // trees, a slot that leads to the base's final node enters it past six entry states or at its
            // start, both at the entry cost; a slot with states of its own enters its base node past that
            // node's entry states.
            const auto target = static_cast<int16_t>(-(e + j + 2));
            if (exitStates[static_cast<size_t>(j)]) {
                addRange(w + 2 + j,
                         {{target, static_cast<int16_t>(baseEntryStates(base.vocab, slotNode(j))),
                           exitCosts[static_cast<size_t>(j)]}});
            } else if (trees && slotNode(j) == 1) {
                addRange(w + 2 + j, {{target, 6, kTreeEntryCost}, {target, 0, kTreeEntryCost}});
            } else {
                addRange(w + 2 + j, {{target, 0, 0}});
            }
        }
        v.annotations.assign(static_cast<size_t>(nodes), -1);
        for (int32_t word = 0; word < w; ++word)
            v.annotations[static_cast<size_t>(word + 2)] = list.chain[static_cast<size_t>(word)].id;
        for (int32_t j = 0; j < e; ++j) {
            const auto k = static_cast<size_t>(entrySlots[static_cast<size_t>(j)]);
            entryNodes[k] = w + 2 + x + base.slots[k][3];
        }
        for (int32_t j = 0; j < x; ++j) {
            const auto k = static_cast<size_t>(exitSlots[static_cast<size_t>(j)]);
            entryNodes[k] = base.slots[k][3];
        }
    }
    compiled.vocab = std::move(v);
    compiled.annotations = compiled.vocab.annotations;
    descriptor->entryNodes = std::move(entryNodes);
    return kEseOk;
}

int32_t CEseVocabManager::Commit()
{
    if (!prepared_) return kErrNotPrepared;
    const std::vector<CEseService*> services = RecognitionServices();
    const std::vector<CEseDecoder*> decoders = Decoders();
    // The base entry of a compiled list entry (a list vocabulary's own id is its list's id too, so the first
    // entry of that id may be another vocabulary's compiled list).
    const auto baseOf = [this](const EseVocabEntry& compiled) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            const EseVocabEntry& b = *entries_[i];
            if (b.vocab.base && b.vocab.setHandle == compiled.vocab.setHandle &&
                b.vocab.vocabId == compiled.baseVocabId)
                return static_cast<int32_t>(i);
        }
        return -1;
    };
    // Check everything before anything changes.
    for (const EseVocabEntry* e : entries_) {
        if (e->vocab.base || !e->dirty) continue;
        const int32_t base = baseOf(*e);
        if (base < 0 || !entries_[static_cast<size_t>(base)]->vocab.base) return kErrNotIdle;
        for (const CEseService* service : services) {
            if (service->GetState() != kEseServiceIdle) return kErrNotIdle;
        }
        const EseExternalList* list = FindList(e->vocab.setHandle, e->vocab.vocabId);
        for (const CEseDecoder* decoder : decoders) {
            if (decoder->IsInstalledAt(base) == 1 && (list == nullptr || list->chain.empty())) return kErrEmptyList;
        }
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        EseVocabEntry& e = *entries_[i];
        if (e.vocab.base || !e.dirty) continue;
        const int32_t base = baseOf(e);
        const EseExternalList* list = FindList(e.vocab.setHandle, e.vocab.vocabId);
        if (list == nullptr) return kErrUnknownList;
        // The homonym rows live in the list's first compiled entry; every other vocabulary through the list
        // compiles the same words with them.
        const int32_t first = CompiledEntryOf(e.vocab.setHandle, e.vocab.vocabId);
        int32_t rc = kEseOk;
        try {
            if (first >= 0 && static_cast<size_t>(first) != i)
                e.homonymRows = entries_[static_cast<size_t>(first)]->homonymRows;
            rc = CompileVocabulary(e, *entries_[static_cast<size_t>(base)], *list);
        } catch (const std::bad_alloc&) {
            rc = kEseErrNoMemory;
        }
        if (rc != kEseOk) return rc;
        e.dirty = 0;
        for (CEseDecoder* decoder : decoders) {
            // The base keeps its enabled state across the reinstall.
            const bool enabled = decoder->DisableAt(base) == kEseOk;
            if (decoder->ReinstallVocab(static_cast<int32_t>(i), e.vocab) != kEseOk) return kErrNotIdle;
            if (enabled && decoder->EnableAt(base) != kEseOk) return kErrNotIdle;
        }
    }
    return kEseOk;
}
