// The vocabulary-manager interface: set registration, the bookkeeping of sets, external lists and enabled
// vocabularies, user words added to and removed from lists, commit and the list ids of a set.
#include "recognizer/esr_vmgr.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>

#include "api/esr_engine.h"
#include "api/esr_sem.h"
#include "api/esr_trace.h"
#include "api/esr_vmgr_internal.h"
#include "api/esr_vmgr_state.h"
#include "api/resource_header.h"
#include "api/vocab_image.h"
#include "ce/byte_order.h"
#include "engine/baseform_record.h"
#include "engine/vocab_mngr.h"

namespace {

// Largest body the pointer-only registration measures.
constexpr uint32_t kMeasureLimit = 0x7FFFFFFFu;
// Stored in the caller's handle once that pointer is known to be non-null, before the image is
// examined. A registration that fails later therefore leaves this value and not an older handle;
// the real handle is stored only after the last step has succeeded.
constexpr uint32_t kNoSet = 0xFFFFFFFFu;

// Guards the test and creation of the manager's semaphore in esrVmgrInit. The semaphore cannot
// protect its own creation, so two first callers would otherwise each create one.
std::mutex g_initMutex;

// Maps a header check's failure: 17 wrong version or malformed, 37 another model, 4 otherwise.
uint32_t headerCode(int32_t code, const char* format)
{
    if (code == kImpBadVersion || code == kImpMalformed) return ESR_RC_IMAGE_HEADER;
    if (code == kImpNameDiffers) return ESR_RC_OTHER_MODEL;
    esrTraceFailure(format, code);
    return ESR_RC_INTERNAL;
}

// Looks up the current engine and takes its lock. With no engine the result is
// ESR_RC_NOT_INITIALIZED and *engine is null. After ESR_RC_OK the lock is held, and the caller has
// to give it back with esrUnlockEngine.
uint32_t engineLockCurrent(_ESREngine** engine)
{
    *engine = esrState().currentEngine;
    if (*engine == nullptr) return ESR_RC_NOT_INITIALIZED;
    return esrLockEngine(*engine);
}

// Deletes the semaphores of a node and then the node, leaving the caller's pointer null. An id of
// 0 counts as "no semaphore", which lets makeSetNode pass in a node whose lists are only partly
// set up. The pointer itself must not be null on entry.
void deleteSetNode(std::unique_ptr<_ESRSetNode>& node)
{
    for (_ESRExtList& list : node->lists) {
        if (list.sem != 0) SemDelete(list.sem);
        list.sem = 0;
    }
    if (node->sem != 0) SemDelete(node->sem);
    node->sem = 0;
    node.reset();
}

// A new set node with one external list per list id the engine reports; the caller adds it.
uint32_t makeSetNode(uint32_t hSet, const void* image, int32_t strType, std::unique_ptr<_ESRSetNode>* out)
{
    try {
        auto node = std::make_unique<_ESRSetNode>();
        node->hSet = hSet;
        // The node keeps the caller's pointer to the whole image, header included, and not a copy.
        // esrVmgrUnregisterVocabSet hands this same pointer back, so that the caller can release
        // the image.
        node->pImage = image;
        node->strType = strType;
        const auto h = static_cast<int32_t>(hSet);
        const int32_t count = vocabMngrGetNumOfExtListInRegisteredSet(h);
        if (count < 0) {
            esrTraceFailure("%s Internal Error: vocabMngrGetNumOfExtListInRegisteredSet Err=%d.\n", count);
            // -67 is the engine's code for a handle it does not know. The same number is mapped
            // the same way wherever this interface asks the engine about a set.
            return count == -67 ? ESR_RC_UNKNOWN_SET : ESR_RC_INTERNAL;
        }
        std::vector<int32_t> ids(static_cast<size_t>(count) + 1);
        if (count > 0) {
            const int32_t c = vocabMngrGetExtListInRegisteredSet(h, ids.data());
            if (c < 0) {
                esrTraceFailure("%s Internal Error: vocabMngrGetExtListInRegisteredSet Err=%d.\n", c);
                return c == -67 ? ESR_RC_UNKNOWN_SET : ESR_RC_INTERNAL;
            }
        }
        uint32_t rc = SemCreate(&node->sem, 1);
        node->lists.resize(static_cast<size_t>(count));
        // The loop ends at the first semaphore that cannot be created. The lists after it have
        // none, and deleteSetNode below passes over them because their id is 0.
        for (int32_t i = 0; i < count && rc == ESR_RC_OK; ++i) {
            node->lists[static_cast<size_t>(i)].listId = static_cast<uint32_t>(ids[static_cast<size_t>(i)]);
            rc = SemCreate(&node->lists[static_cast<size_t>(i)].sem, 1);
        }
        if (rc != ESR_RC_OK) {
            deleteSetNode(node);
            return ESR_RC_INTERNAL;
        }
        *out = std::move(node);
        return ESR_RC_OK;
    } catch (const std::bad_alloc&) {
        return ESR_RC_NO_MEMORY;
    }
}

// Unregisters the set from the engine under the engine lock, for undoing a failed registration.
void engineUnregister(int32_t hSet)
{
    _ESREngine* engine = nullptr;
    if (engineLockCurrent(&engine) != ESR_RC_OK) return;
    vocabMngrUnregisterSet(hSet);
    esrUnlockEngine(engine);
}

// Registers an image in three places in turn: the engine, which assigns the handle, then the imp
// table under that handle, then the manager's list of sets. A failure in a later place takes the
// set out of the earlier ones again. With `sized` false, imageSize is ignored and the length is
// measured from the body.
uint32_t registerSet(const void* image, uint32_t imageSize, bool sized, uint32_t* phVocabSet)
{
    if (esrVmgrInit() != ESR_RC_OK) return ESR_RC_INTERNAL;
    if (phVocabSet == nullptr) return ESR_RC_BAD_ARGUMENT;
    *phVocabSet = kNoSet;
    EsrInterfaceState& state = esrState();
    // The model name is needed as well as the engine, because the header check below compares the
    // image against it.
    if (state.currentEngine == nullptr || state.modelName == nullptr) return ESR_RC_NOT_INITIALIZED;
    // A null image is reported as a bad header; ESR_RC_BAD_ARGUMENT is kept for a null handle
    // pointer.
    if (image == nullptr) return ESR_RC_IMAGE_HEADER;
    const uint8_t* body = nullptr;
    int32_t c = imp_check_image_header(image, "FSG", &state.modelName, &body);
    if (c != 0) return headerCode(c, "%s Internal Error: imp_check_image_header() Err=%d\n");
    int32_t strType = 0;
    c = imp_get_image_charset(image, "FSG", &strType);
    if (c != 0) return headerCode(c, "%s Internal Error: imp_get_image_charset() Err=%d\n");
    // The check leaves `body` pointing just behind the header, so the distance to the start of the
    // image is the header's length. With a header of 64 bytes and an imageSize of 1000, bodySize
    // becomes 936.
    const auto headerBytes = static_cast<uint32_t>(body - static_cast<const uint8_t*>(image));
    uint32_t bodySize = 0;
    if (sized) {
        // The sizes are unsigned: without this test an imageSize of 40 with a header of 64 bytes
        // would wrap to a body of almost 4 GB.
        if (headerBytes > imageSize) return ESR_RC_IMAGE_HEADER;
        bodySize = imageSize - headerBytes;
    } else if (imp_image_extent(body, kMeasureLimit, &bodySize) != 0) {
        return ESR_RC_IMAGE_HEADER;
    }

    _ESREngine* engine = nullptr;
    uint32_t rc = engineLockCurrent(&engine);
    if (rc != ESR_RC_OK) return rc;
    const int32_t hSet = vocabMngrRegisterSet(body, bodySize);
    // The engine lock is given up before the manager's semaphore is waited for further down.
    // esrVmgrUnregisterVocabSet takes the semaphore first and the engine lock inside it, so
    // holding the lock across that wait could deadlock the two calls.
    esrUnlockEngine(engine);
    // Handles are zero or positive and a negative result is an error code. Nothing has been
    // registered at this point, so these returns have nothing to undo.
    if (hSet < 0) {
        if (hSet == -71 || hSet == -116) return ESR_RC_IMAGE_HEADER;
        if (hSet == -106) return ESR_RC_DUPLICATE;
        if (hSet == -10) return ESR_RC_NO_MEMORY;
        esrTraceFailure("%s Internal Error: vocabMngrRegisterSet() Err=%d\n", hSet);
        return ESR_RC_INTERNAL;
    }
    // This has to follow the engine's registration, since the entries are filed under the handle
    // it returned. If it fails, only the engine's registration is undone.
    c = imp_register_set(body, bodySize, hSet, strType);
    if (c != 0) {
        if (c != -121 && c != -117 && c != -116) esrTraceFailure("%s Internal Error: imp_register_set() Err=%d\n", c);
        engineUnregister(hSet);
        return c == -117 ? ESR_RC_NO_MEMORY : ESR_RC_INTERNAL;
    }
    std::unique_ptr<_ESRSetNode> node;
    rc = makeSetNode(static_cast<uint32_t>(hSet), image, strType, &node);
    EsrVmgrState& vmgr = esrVmgrState();
    if (rc == ESR_RC_OK) {
        if (SemTest(vmgr.semaphore, kEsrVmgrWait) != 0) {
            rc = ESR_RC_INTERNAL;
            deleteSetNode(node);
        } else {
            // When the vector cannot grow, insert throws before it has taken the element, so
            // `node` still owns the set and can be deleted in the handler. The counter is raised
            // only after the insert, which keeps it in step with the list.
            try {
                vmgr.sets.insert(vmgr.sets.begin(), std::move(node));
                ++vmgr.registeredSets;
            } catch (const std::bad_alloc&) {
                rc = ESR_RC_NO_MEMORY;
                deleteSetNode(node);
            }
            SemSig(vmgr.semaphore);
        }
    }
    // Reached with both the engine and the imp table holding the set, whether the node could not
    // be built, the semaphore not taken or the list not extended. Both registrations are undone
    // and the caller's handle stays at kNoSet.
    if (rc != ESR_RC_OK) {
        engineUnregister(hSet);
        imp_unregister_set(hSet);
        return rc;
    }
    *phVocabSet = static_cast<uint32_t>(hSet);
    return ESR_RC_OK;
}

// Length in bytes, terminator included, of a text in a string type.
size_t typedTextBytes(const void* text, int32_t strType)
{
    // The text is read byte by byte, so a UTF-16 text needs no alignment, and a unit ends it only
    // if both of its bytes are zero. "AB" gives 6 bytes in UTF-16 and 3 in any other string type,
    // which is taken to end with a single zero byte. The text must be terminated, as no length
    // limits the search.
    const auto* p = static_cast<const uint8_t*>(text);
    if (strType == ESR_STRING_UTF16) {
        size_t units = 0;
        while (p[2 * units] != 0 || p[2 * units + 1] != 0) ++units;
        return 2 * units + 2;
    }
    return std::strlen(static_cast<const char*>(text)) + 1;
}

// The first letter of the model name in lower case, or '\0' while no model name is set. New
// records are stamped with it and a caller's record is checked against it. The cast to unsigned
// char is needed because tolower is undefined for negative char values.
char modelLetter()
{
    const char* name = esrState().modelName;
    return name != nullptr ? static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))) : '\0';
}

// A form-0 record of one baseform.
std::vector<uint8_t> oneBaseformRecord(const uint16_t* phones, size_t count)
{
    // Twelve bytes of header come first: magic, model letter, form 0, the number of baseforms (1)
    // and the number of bytes that follow. Then come a 32-bit zero and the phones, 16 bits each,
    // all little-endian. Three phones and their end mark make count 4, a record of 24 bytes and a
    // length field of 12.
    std::vector<uint8_t> record(16 + 2 * count);
    ce::writeLe16(record.data(), ESR_BASEFORM_MAGIC);
    record[2] = static_cast<uint8_t>(modelLetter());
    record[3] = 0;
    ce::writeLe32(record.data() + 4, 1);
    ce::writeLe32(record.data() + 8, static_cast<uint32_t>(record.size() - 12));
    ce::writeLe32(record.data() + 12, 0);
    for (size_t i = 0; i < count; ++i) ce::writeLe16(record.data() + 16 + 2 * i, phones[i]);
    return record;
}

// Checks a caller's record and gives it in form 0 (form 1 converted) with its baseforms: 71 a bad record
// or unknown phone, 1, 4.
uint32_t readRecord(const void* pBaseform, uint32_t len, std::vector<uint8_t>* record,
                    std::vector<std::vector<int16_t>>* baseforms)
{
    // Both adding and removing a word go through this function. A word is later found by comparing
    // record bytes, so the two must bring a record into the same form.
    EseBaseformRecord read;
    const auto* bytes = static_cast<const uint8_t*>(pBaseform);
    const int32_t c = eseReadBaseformRecord(bytes, len, modelLetter(), &read);
    if (c == -10) return ESR_RC_NO_MEMORY;
    if (c != 0) return ESR_RC_BAD_BASEFORM;
    if (read.form == 0) {
        // The length field at offset 8 counts what follows the first 12 bytes. Copying just that
        // much drops anything the caller's buffer holds behind the record, which would otherwise
        // spoil the comparison when the word is removed.
        record->assign(bytes, bytes + 12 + ce::readLe32(bytes + 8));
        *baseforms = std::move(read.baseforms);
        return ESR_RC_OK;
    }
    int32_t count = 0;
    // The first call, without a buffer, only yields the number of indexes; the second fills the
    // buffer sized from it. An unknown phone, -108, can come from either call, so `t` is examined
    // once after both.
    int32_t t = vocabMngrTrStrToIndxs(read.text.c_str(), &count, nullptr);
    std::vector<uint16_t> indexes;
    if (t == 0) {
        indexes.resize(static_cast<size_t>(count) + 1);
        t = vocabMngrTrStrToIndxs(read.text.c_str(), &count, indexes.data());
    }
    if (t != 0) {
        if (t == -108) return ESR_RC_BAD_BASEFORM;
        esrTraceFailure("%s Internal Error: vocabMngrTrStrToIndxs Err=%d.\n", t);
        return t == -10 ? ESR_RC_NO_MEMORY : ESR_RC_INTERNAL;
    }
    // The indexes end with 0xFFFF; a text without phones is no baseform.
    size_t n = 0;
    while (n < indexes.size() && indexes[n] != 0xFFFF) ++n;
    if (n == 0) return ESR_RC_BAD_BASEFORM;
    // If no end mark was found among the indexes, one is appended. From here indexes[n] is the end
    // mark, and the record and the baseform both include it by taking n + 1 values.
    if (n == indexes.size()) indexes.push_back(0xFFFF);
    *record = oneBaseformRecord(indexes.data(), n + 1);
    baseforms->assign(1, std::vector<int16_t>());
    // The end mark 0xFFFF becomes -1 in the signed baseform that is passed to
    // vocabMngrAddBaseform.
    for (size_t i = 0; i <= n; ++i) (*baseforms)[0].push_back(static_cast<int16_t>(indexes[i]));
    return ESR_RC_OK;
}

// Translates the codes of the engine's list calls and is meant for failures only: a value it does
// not know, 0 included, is traced and becomes ESR_RC_INTERNAL.
uint32_t mapListCode(int32_t c, const char* format)
{
    if (c == -68) return ESR_RC_LIST_NOT_IN_SET;
    if (c == -67) return ESR_RC_UNKNOWN_SET;
    if (c == -10) return ESR_RC_NO_MEMORY;
    esrTraceFailure(format, c);
    return ESR_RC_INTERNAL;
}

}  // namespace

// Finds the set and keeps its semaphore for the lifetime of the object. The manager's semaphore is
// held until the node's has been taken; as nodes are deleted only under the manager's semaphore,
// the node cannot vanish between the lookup and the lock. Afterwards other sets can be used in
// parallel.
EsrSetAccess::EsrSetAccess(uint32_t hSet)
{
    EsrVmgrState& vmgr = esrVmgrState();
    if (esrVmgrInit() != ESR_RC_OK || SemTest(vmgr.semaphore, kEsrVmgrWait) != 0) {
        rc_ = ESR_RC_INTERNAL;
        return;
    }
    rc_ = ESR_RC_UNKNOWN_SET;
    for (std::unique_ptr<_ESRSetNode>& n : vmgr.sets) {
        if (n->hSet != hSet) continue;
        rc_ = SemTest(n->sem, kEsrVmgrWait) == 0 ? ESR_RC_OK : ESR_RC_INTERNAL;
        // The list of sets owns its nodes through pointers, so this address stays good when
        // another registration moves the list's elements.
        if (rc_ == ESR_RC_OK) node_ = n.get();
        break;
    }
    SemSig(vmgr.semaphore);
}

EsrSetAccess::~EsrSetAccess()
{
    // node_ is set only after the node's semaphore was taken, so a failed access signals nothing.
    if (node_ != nullptr) SemSig(node_->sem);
}

// Gives null both for an unknown list id and for an access that failed. The pointer may be used
// only while this object lives, because the node's semaphore is what keeps the list in place.
_ESRExtList* EsrSetAccess::List(uint32_t listId) const
{
    if (node_ == nullptr) return nullptr;
    for (_ESRExtList& list : node_->lists) {
        if (list.listId == listId) return &list;
    }
    return nullptr;
}

// May be called any number of times, and the functions here that need the manager's semaphore call
// it first. A semaphore id of 0 stands for "not created yet".
uint32_t esrVmgrInit()
{
    std::lock_guard<std::mutex> hold(g_initMutex);
    EsrVmgrState& vmgr = esrVmgrState();
    if (vmgr.semaphore != 0) return ESR_RC_OK;
    return SemCreate(&vmgr.semaphore, 1) == 0 ? ESR_RC_OK : ESR_RC_INTERNAL;
}

uint32_t esrVmgrRegisterVocabSet(const void* pVocabSet, uint32_t* phVocabSet)
{
    return esrTraced("esrVmgrRegisterVocabSet", [&] {
        // The size of 0 is not read, since `sized` is false; the body's extent is measured
        // instead.
        const uint32_t rc = registerSet(pVocabSet, 0, false, phVocabSet);
        return rc;
    });
}

uint32_t esrVmgrRegisterVocabSetOfSize(const void* pVocabSet, uint32_t imageSize, uint32_t* phVocabSet)
{
    // Traced under the name of the call without a size, so both kinds of registration look alike
    // in the trace.
    return esrTraced("esrVmgrRegisterVocabSet", [&] {
        const uint32_t rc = registerSet(pVocabSet, imageSize, true, phVocabSet);
        return rc;
    });
}

// Holds the manager's semaphore throughout, takes the node's to wait out users of the set, and the
// engine lock only around the engine's own call. The engine is asked first because it can refuse;
// the bookkeeping is changed only after it has agreed.
uint32_t esrVmgrUnregisterVocabSet(uint32_t hVocabSet, const void** ppVocabSet)
{
    esrTraceEntry(RAL_TRACE_ESR, "esrVmgrUnregisterVocabSet");
    // Cleared up front, so that an unknown set or a refusal by the engine leaves the caller with
    // null and not with an old pointer.
    if (ppVocabSet != nullptr) *ppVocabSet = nullptr;
    EsrVmgrState& vmgr = esrVmgrState();
    uint32_t rc = esrVmgrInit();
    if (rc == ESR_RC_OK && SemTest(vmgr.semaphore, kEsrVmgrWait) != 0) rc = ESR_RC_INTERNAL;
    if (rc == ESR_RC_OK) {
        auto at = std::find_if(vmgr.sets.begin(), vmgr.sets.end(),
                               [&](const std::unique_ptr<_ESRSetNode>& n) { return n->hSet == hVocabSet; });
        if (at == vmgr.sets.end()) {
            rc = ESR_RC_UNKNOWN_SET;
        } else if (SemTest((*at)->sem, kEsrVmgrWait) != 0) {
            rc = ESR_RC_INTERNAL;
        } else {
            // The engine refuses while a vocabulary of the set is installed; then the node stays as it is.
            _ESREngine* engine = nullptr;
            rc = engineLockCurrent(&engine);
            int32_t c = 0;
            if (rc == ESR_RC_OK) {
                c = vocabMngrUnregisterSet(static_cast<int32_t>(hVocabSet));
                esrUnlockEngine(engine);
            }
            if (rc == ESR_RC_OK && c != 0) {
                rc = c == -67  ? ESR_RC_UNKNOWN_SET
                    : c == -33 ? ESR_RC_IN_USE
                    : c == -10 ? ESR_RC_NO_MEMORY
                               : ESR_RC_INTERNAL;
                if (rc == ESR_RC_INTERNAL) esrTraceFailure("%s Internal Error: vocabMngrUnregisterSet() Err=%d\n", c);
            }
            // The semaphore is released before it is deleted with the node. No one can take it in
            // between, because EsrSetAccess needs the manager's semaphore to reach the node and
            // that is still held here.
            SemSig((*at)->sem);
            if (rc == ESR_RC_OK) {
                if (ppVocabSet != nullptr) *ppVocabSet = (*at)->pImage;
                // The image pointer has to be read before this call, which resets the node. It
                // leaves an empty slot in the list that the erase then removes.
                deleteSetNode(*at);
                vmgr.sets.erase(at);
                --vmgr.registeredSets;
                // By now the set is gone from the engine and from the list. A failure here changes
                // only the returned code: *ppVocabSet stays filled and the set is not put back.
                c = imp_unregister_set(static_cast<int32_t>(hVocabSet));
                if (c != 0) {
                    rc = c == -117 ? ESR_RC_NO_MEMORY : c == -113 ? ESR_RC_UNKNOWN_SET : ESR_RC_INTERNAL;
                    if (rc == ESR_RC_INTERNAL) esrTraceFailure("%s Internal Error: imp_unregister_set() Err=%d\n", c);
                }
            }
        }
        SemSig(vmgr.semaphore);
    }
    esrTraceExit(RAL_TRACE_ESR, "esrVmgrUnregisterVocabSet", rc);
    return rc;
}

// Notes an enabled vocabulary with its word count and the lists it refers to, which is what
// esrVmgrCountActiveWords adds up later. The facts are collected before the set is locked, so the
// node's semaphore is held only for the insert.
uint32_t esrVmgrRecordEnabled(uint32_t hSet, uint32_t vocabId)
{
    int32_t words = 0;
    int32_t c = imp_get_voc_word_count(static_cast<int32_t>(hSet), static_cast<int32_t>(vocabId), &words);
    if (c != 0) {
        if (c == -114) return ESR_RC_UNKNOWN_VOCAB;
        if (c == -113) return ESR_RC_UNKNOWN_SET;
        esrTraceFailure("%s Internal Error: imp_get_voc_word_count() failed = %d.\n", c);
        return ESR_RC_INTERNAL;
    }
    int32_t count = 0;
    // Without a buffer the engine reports just the number of lists; the second call, made only if
    // there are some, fetches their ids. One check of `c` below covers both.
    c = vocabMngrGetExtListsInVocabulary(static_cast<int32_t>(hSet), static_cast<int32_t>(vocabId), &count, nullptr);
    std::vector<int32_t> ids;
    try {
        ids.resize(static_cast<size_t>(std::max(count, 0)) + 1);
    } catch (const std::bad_alloc&) {
        return ESR_RC_NO_MEMORY;
    }
    if (c == 0 && count > 0) {
        c = vocabMngrGetExtListsInVocabulary(static_cast<int32_t>(hSet), static_cast<int32_t>(vocabId), &count,
                                             ids.data());
    }
    if (c != 0) {
        esrTraceFailure("%s Internal Error: vocabMngrGetExtListsInVocabulary Err=%d.\n", c);
        return ESR_RC_INTERNAL;
    }
    EsrSetAccess set(hSet);
    if (set.Code() != ESR_RC_OK) return set.Code();
    try {
        _ESREnabledVocab node;
        node.vocabId = vocabId;
        node.wordCount = static_cast<uint32_t>(std::max(words, 0));
        for (int32_t i = 0; i < count; ++i) node.listIds.push_back(static_cast<uint32_t>(ids[static_cast<size_t>(i)]));
        // New entries go to the front, and an id that is already present is not looked for, so
        // recording a vocabulary twice gives two entries that both count.
        set.Node()->enabled.insert(set.Node()->enabled.begin(), std::move(node));
    } catch (const std::bad_alloc&) {
        return ESR_RC_NO_MEMORY;
    }
    return ESR_RC_OK;
}

uint32_t esrVmgrDropEnabled(uint32_t hSet, uint32_t vocabId)
{
    EsrSetAccess set(hSet);
    if (set.Code() != ESR_RC_OK) return set.Code();
    std::vector<_ESREnabledVocab>& enabled = set.Node()->enabled;
    const auto at =
        std::find_if(enabled.begin(), enabled.end(), [&](const _ESREnabledVocab& e) { return e.vocabId == vocabId; });
    // Removes one entry, the most recently recorded one with this id. A vocabulary that was not
    // recorded is no error and still gives ESR_RC_OK.
    if (at != enabled.end()) enabled.erase(at);
    return ESR_RC_OK;
}

// Adds up the enabled vocabularies' own words and the user words of the lists they use, over all
// sets. If a semaphore cannot be taken, the sum so far is stored and the code is ESR_RC_INTERNAL,
// so the count is complete only with ESR_RC_OK.
uint32_t esrVmgrCountActiveWords(uint32_t* count)
{
    *count = 0;
    EsrVmgrState& vmgr = esrVmgrState();
    if (esrVmgrInit() != ESR_RC_OK || SemTest(vmgr.semaphore, kEsrVmgrWait) != 0) return ESR_RC_INTERNAL;
    uint64_t total = 0;
    uint32_t rc = ESR_RC_OK;
    for (const std::unique_ptr<_ESRSetNode>& node : vmgr.sets) {
        if (SemTest(node->sem, kEsrVmgrWait) != 0) {
            rc = ESR_RC_INTERNAL;
            break;
        }
        // A vocabulary's own words count for each entry, but a list counts once per set however
        // many vocabularies use it. Two enabled vocabularies of 100 and 50 words sharing a list of
        // 7 words give 157, not 164.
        for (const _ESREnabledVocab& e : node->enabled) total += e.wordCount;
        for (const _ESRExtList& list : node->lists) {
            const bool used = std::any_of(node->enabled.begin(), node->enabled.end(), [&](const _ESREnabledVocab& e) {
                return std::find(e.listIds.begin(), e.listIds.end(), list.listId) != e.listIds.end();
            });
            // The list's own semaphore is not needed to read its size: adding and removing words
            // keep the node's semaphore, held here, for as long as they change a list.
            if (used) total += list.items.size();
        }
        SemSig(node->sem);
    }
    SemSig(vmgr.semaphore);
    *count = static_cast<uint32_t>(std::min<uint64_t>(total, 0xFFFFFFFFu));
    return rc;
}

// Finds the word that owns a baseform id and gives its text without the terminator, whether it has
// a text, and its value. Each output pointer may be null. An id that no word in the list owns
// gives ESR_RC_INTERNAL.
uint32_t esrVmgrListWord(uint32_t hSet, uint32_t listId, int32_t baseformId, std::vector<uint8_t>* text, bool* hasText,
                         uint32_t* value)
{
    EsrSetAccess set(hSet);
    _ESRExtList* list = set.List(listId);
    // set.Code() need not be checked separately, because List gives null for a failed access too.
    // Unknown set and unknown list both end as ESR_RC_INTERNAL here.
    if (list == nullptr || SemTest(list->sem, kEsrVmgrWait) != 0) return ESR_RC_INTERNAL;
    uint32_t rc = ESR_RC_INTERNAL;
    for (const _ESRExtListItem& item : list->items) {
        if (std::find(item.baseformIds.begin(), item.baseformIds.end(), baseformId) == item.baseformIds.end()) continue;
        const size_t unit = item.strType == ESR_STRING_UTF16 ? 2 : 1;
        try {
            if (text != nullptr) {
                // The stored text includes its terminator, 2 bytes in UTF-16 and otherwise 1: "AB"
                // in UTF-16 is stored as 6 bytes and returned as 4. The minimum keeps the end from
                // moving before the beginning when the word has no text at all.
                text->assign(item.text.begin(),
                             item.text.end() - static_cast<ptrdiff_t>(std::min(item.text.size(), unit)));
            }
            // Tells a word added without a text from one added with an empty text. The latter
            // still stores its terminator, so it is not empty here although the returned text is.
            if (hasText != nullptr) *hasText = !item.text.empty();
            if (value != nullptr) *value = item.value;
            rc = ESR_RC_OK;
        } catch (const std::bad_alloc&) {
            rc = ESR_RC_NO_MEMORY;
        }
        break;
    }
    SemSig(list->sem);
    return rc;
}

// Has the engine set up its work with added baseforms, once. The flag is set only on success, so
// after a failure the next call tries again. Adding, removing and committing all pass through here
// first.
uint32_t esrVmgrPrepareBaseforms()
{
    EsrVmgrState& vmgr = esrVmgrState();
    if (vmgr.baseformsPrepared != 0) return ESR_RC_OK;
    _ESREngine* engine = nullptr;
    uint32_t rc = engineLockCurrent(&engine);
    if (rc != ESR_RC_OK) return rc;
    const int32_t c = vocabMngrInitializeAddBaseform(esrState().configRecord);
    esrUnlockEngine(engine);
    if (c == 0) {
        vmgr.baseformsPrepared = 1;
        return ESR_RC_OK;
    }
    if (c == -78 || c == -71) return ESR_RC_INIT_DATA_INVALID;
    esrTraceFailure("%s Internal Error: vocabMngrInitializeAddBaseform Err=%d.\n", c);
    return ESR_RC_INTERNAL;
}

// Adds a word with all baseforms of its record, or reports why not. Each step runs only while rc
// is ESR_RC_OK, so that every path reaches the release of the list's semaphore at the end. The
// set's semaphore follows when `set` is destroyed.
uint32_t esrVmgrAddBaseformToList(uint32_t hVocabSet, uint32_t listId, const _ESRWordDesc* pWord, const void* pBaseform,
                                  uint32_t len)
{
    return esrTraced("esrVmgrAddBaseformToList", [&] {
        uint32_t rc = esrVmgrInit() == ESR_RC_OK ? esrVmgrPrepareBaseforms() : ESR_RC_NO_MEMORY;
        std::optional<EsrSetAccess> set;
        _ESRExtList* list = nullptr;
        if (rc == ESR_RC_OK) {
            set.emplace(hVocabSet);
            rc = set->Code();
        }
        if (rc == ESR_RC_OK && (list = set->List(listId)) == nullptr) rc = ESR_RC_LIST_NOT_IN_SET;
        if (rc == ESR_RC_OK && SemTest(list->sem, kEsrVmgrWait) != 0) {
            // From here on a non-null `list` means that its semaphore is held; the release at the
            // end relies on this.
            list = nullptr;
            rc = ESR_RC_INTERNAL;
        }
        const bool withText = pWord != nullptr && pWord->pText != nullptr;
        // A text must have the string type of the set's image. A word without a text is accepted
        // whatever its lStrType says.
        if (rc == ESR_RC_OK && withText && pWord->lStrType != set->Node()->strType) rc = ESR_RC_STRING_TYPE;
        _ESRExtListItem item;
        std::vector<std::vector<int16_t>> baseforms;
        if (rc == ESR_RC_OK) rc = readRecord(pBaseform, len, &item.record, &baseforms);
        if (rc == ESR_RC_OK) {
            try {
                if (withText) {
                    const auto* text = static_cast<const uint8_t*>(pWord->pText);
                    item.text.assign(text, text + typedTextBytes(text, pWord->lStrType));
                    item.strType = pWord->lStrType;
                }
                if (pWord != nullptr) item.value = pWord->ulValue;
                // Room for all ids is made now, so the push_back in the loop below cannot throw
                // while the engine lock is held.
                item.baseformIds.reserve(baseforms.size());
            } catch (const std::bad_alloc&) {
                rc = ESR_RC_NO_MEMORY;
            }
        }
        if (rc == ESR_RC_OK) {
            _ESREngine* engine = nullptr;
            rc = engineLockCurrent(&engine);
            for (size_t i = 0; rc == ESR_RC_OK && i < baseforms.size(); ++i) {
                const auto h = static_cast<int32_t>(hVocabSet);
                const auto l = static_cast<int32_t>(listId);
                int32_t id = -1;
                int32_t c = vocabMngrAddBaseform(h, l, baseforms[i].data(), &id);
                // Already in the list: offering it again adds this word as a homonym of the other.
                if (c == -114) c = vocabMngrAddBaseform(h, l, baseforms[i].data(), &id);
                if (c >= 0) {
                    item.baseformIds.push_back(id);
                    continue;
                }
                rc = c == -108 || c == -89 ? ESR_RC_BAD_BASEFORM
                                           : mapListCode(c, "%s Internal Error: vocabMngrAddBaseform Err=%d.\n");
            }
            if (rc != ESR_RC_OK && engine != nullptr) {
                // The word is not kept: what it added so far goes again, so the engine holds no orphan baseform.
                for (const int32_t id : item.baseformIds) {
                    vocabMngrRemoveBaseform(static_cast<int32_t>(hVocabSet), static_cast<int32_t>(listId), id);
                }
            }
            if (engine != nullptr) esrUnlockEngine(engine);
        }
        if (rc == ESR_RC_OK) {
            try {
                // New words go to the front, so searches that stop at the first match find the
                // latest word.
                list->items.insert(list->items.begin(), std::move(item));
            } catch (const std::bad_alloc&) {
                rc = ESR_RC_NO_MEMORY;
            }
        }
        if (list != nullptr) SemSig(list->sem);
        return rc;
    });
}

// Identifies the word by its record alone; text and value play no part. Of several words with the
// same record, the one added last is removed.
uint32_t esrVmgrRemoveBaseformFromList(uint32_t hVocabSet, uint32_t listId, const void* pBaseform, uint32_t len)
{
    esrTraceEntry(RAL_TRACE_ESR, "esrVmgrRemoveBaseformFromList");
    uint32_t rc = esrVmgrInit() == ESR_RC_OK ? esrVmgrPrepareBaseforms() : ESR_RC_NO_MEMORY;
    std::optional<EsrSetAccess> set;
    _ESRExtList* list = nullptr;
    if (rc == ESR_RC_OK) {
        set.emplace(hVocabSet);
        rc = set->Code();
    }
    if (rc == ESR_RC_OK && (list = set->List(listId)) == nullptr) rc = ESR_RC_LIST_NOT_IN_SET;
    if (rc == ESR_RC_OK && SemTest(list->sem, kEsrVmgrWait) != 0) {
        list = nullptr;
        rc = ESR_RC_INTERNAL;
    }
    std::vector<uint8_t> record;
    std::vector<std::vector<int16_t>> baseforms;
    if (rc == ESR_RC_OK) rc = readRecord(pBaseform, len, &record, &baseforms);
    // With no list the iterator is only a placeholder. rc is then already an error, so it is never
    // used.
    auto at = list != nullptr ? list->items.end() : std::vector<_ESRExtListItem>::iterator{};
    if (rc == ESR_RC_OK) {
        at = std::find_if(list->items.begin(), list->items.end(),
                          [&](const _ESRExtListItem& item) { return item.record == record; });
        if (at == list->items.end()) rc = ESR_RC_WORD_NOT_IN_LIST;
    }
    if (rc == ESR_RC_OK) {
        _ESREngine* engine = nullptr;
        rc = engineLockCurrent(&engine);
        if (rc == ESR_RC_OK) {
            // Ids the engine could not remove stay with the word, which stays listed so that the removal can be
            // tried again; the list's count is always its number of words.
            std::vector<int32_t> left;
            for (const int32_t id : at->baseformIds) {
                const int32_t c =
                    vocabMngrRemoveBaseform(static_cast<int32_t>(hVocabSet), static_cast<int32_t>(listId), id);
                if (c == 0) continue;
                left.push_back(id);
                // The loop goes on after a failure, and the code of the last one is returned. If a
                // word has ids 4, 5 and 6 and only 5 fails, the word stays with id 5 alone, and a
                // repeated call offers just that one to the engine.
                rc = mapListCode(c, "%s Internal Error: vocabMngrRemoveBaseform Err=%d.\n");
            }
            esrUnlockEngine(engine);
            if (left.empty()) {
                list->items.erase(at);
            } else {
                at->baseformIds = std::move(left);
            }
        }
    }
    if (list != nullptr) SemSig(list->sem);
    esrTraceExit(RAL_TRACE_ESR, "esrVmgrRemoveBaseformFromList", rc);
    return rc;
}

// Makes the added and removed words take effect in the engine, after checking the limit on active
// words.
uint32_t esrVmgrCommitBaseformChanges()
{
    return esrTraced("esrVmgrCommitBaseformChanges", [&] {
        uint32_t rc = esrVmgrInit() == ESR_RC_OK ? esrVmgrPrepareBaseforms() : ESR_RC_INTERNAL;
        uint32_t active = 0;
        if (rc == ESR_RC_OK) rc = esrVmgrCountActiveWords(&active);
        // The limit applies to the sum over all sets, and exactly ESR_MAX_ACTIVE_WORDS is still
        // allowed. The check comes before the engine is touched, so a refusal commits nothing.
        if (rc == ESR_RC_OK && active > ESR_MAX_ACTIVE_WORDS) rc = ESR_RC_TOO_MANY_WORDS;
        if (rc == ESR_RC_OK) {
            _ESREngine* engine = nullptr;
            rc = engineLockCurrent(&engine);
            if (rc == ESR_RC_OK) {
                const int32_t c = vocabMngrCommit();
                esrUnlockEngine(engine);
                if (c != 0) {
                    rc = c == -91  ? ESR_RC_VOCAB_DOES_NOT_FIT
                        : c == -81 ? ESR_RC_SERVICE_STATE
                        : c == -10 ? ESR_RC_NO_MEMORY
                                   : ESR_RC_INTERNAL;
                    if (rc == ESR_RC_INTERNAL) esrTraceFailure("%s Internal Error: vocabMngrCommit Err=%d.\n", c);
                }
            }
        }
        return rc;
    });
}

// With a null pIds only the number of lists is returned, which is how a caller learns the size to
// provide. Otherwise *piCount is the capacity of pIds on entry and the number of ids on success.
// If the capacity is too small, both are left unchanged.
uint32_t esrVmgrQueryListIds(uint32_t hVocabSet, uint32_t* pIds, uint32_t* piCount)
{
    return esrTraced("esrVmgrQueryListIds", [&] {
        uint32_t rc = piCount == nullptr ? ESR_RC_BAD_ARGUMENT : ESR_RC_OK;
        const auto h = static_cast<int32_t>(hVocabSet);
        int32_t count = 0;
        if (rc == ESR_RC_OK) {
            count = vocabMngrGetNumOfExtListInRegisteredSet(h);
            if (count < 0) {
                rc = count == -67 ? ESR_RC_UNKNOWN_SET : ESR_RC_INTERNAL;
                if (rc == ESR_RC_INTERNAL) {
                    esrTraceFailure("%s Internal Error: vocabMngrGetNumOfExtListInRegisteredSet Err=%d.\n", count);
                }
            }
        }
        if (rc == ESR_RC_OK && pIds != nullptr) {
            if (*piCount < static_cast<uint32_t>(count)) {
                rc = ESR_RC_BUFFER_TOO_SMALL;
            } else if (count > 0) {
                // The engine writes signed ids, so they go through a buffer of their own. The
                // caller's array is therefore written only after the engine has succeeded.
                std::vector<int32_t> ids(static_cast<size_t>(count));
                const int32_t c = vocabMngrGetExtListInRegisteredSet(h, ids.data());
                if (c < 0) {
                    rc = c == -67 ? ESR_RC_UNKNOWN_SET : ESR_RC_INTERNAL;
                    if (rc == ESR_RC_INTERNAL)
                        esrTraceFailure("%s Internal Error: vocabMngrGetExtListInRegisteredSet Err=%d.\n", c);
                } else {
                    for (int32_t i = 0; i < count; ++i) pIds[i] = static_cast<uint32_t>(ids[static_cast<size_t>(i)]);
                }
            }
        }
        if (rc == ESR_RC_OK) *piCount = static_cast<uint32_t>(count);
        return rc;
    });
}

// Works like esrVmgrQueryListIds in its use of pIds and *piCount, but takes the ids from the imp
// table's entries for this handle.
uint32_t esrVmgrQueryVocabIds(uint32_t hVocabSet, uint32_t* pIds, uint32_t* piCount)
{
    if (piCount == nullptr) return ESR_RC_BAD_ARGUMENT;
    // Confirms that the set exists: without it an unknown handle would match no entry and look
    // like a set with no vocabularies.
    EsrSetAccess set(hVocabSet);
    if (set.Code() != ESR_RC_OK) return set.Code();
    std::vector<uint32_t> ids;
    try {
        for (const ImpEntry& e : impTable()) {
            if (e.setHandle == static_cast<int32_t>(hVocabSet)) ids.push_back(static_cast<uint32_t>(e.vocabId));
        }
    } catch (const std::bad_alloc&) {
        return ESR_RC_NO_MEMORY;
    }
    if (pIds != nullptr) {
        // The ids are gathered first, so their number is known before anything is written. With
        // three ids and room for two, the caller's array stays untouched.
        if (*piCount < ids.size()) return ESR_RC_BUFFER_TOO_SMALL;
        std::copy(ids.begin(), ids.end(), pIds);
    }
    *piCount = static_cast<uint32_t>(ids.size());
    return ESR_RC_OK;
}
