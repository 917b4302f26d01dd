// The recogniser's vocabulary-manager interface: vocabulary-set images, the word information and text of a
// recognised phrase, external lists of user words given by baseform records, and their commit. These
// calls take no engine handle: they work on the current engine. All return the public codes of esr.h.
#pragma once

#include <cstdint>

#include "recognizer/esr.h"
#include "recognizer/esr_reco.h"

// String types of image texts.
enum EStringType : int32_t {
    ESR_STRING_SINGLE_BYTE = 0,
    ESR_STRING_UTF16 = 1,
    ESR_STRING_MULTIBYTE = 2,
};

// Kinds of a recognised word in _ESRWordInfo.
enum : int32_t {
    ESR_WORD_ANNOTATED = 0,  // lAnnotation holds the word's integer annotation
    ESR_WORD_PLAIN = 1,  // no annotation
    ESR_WORD_LIST = 2,  // a word of an external list; ulValue is the host's value for it
};

// Most words that may be active (enabled vocabularies and the external lists they use) at one time.
inline constexpr uint32_t ESR_MAX_ACTIVE_WORDS = 500;

// Baseform record (little-endian): u16 magic 0x4642 ("BF"), the model letter (first letter of the model
// name, lower case), form (0 phone indexes, 1 phone text), u32 N baseforms, u32 L bytes after byte 11; form
// 0 then has N u32 offsets (counted from the end of the offset table) of 16-bit phone strings ended by
// 0xFFFF; form 1 a NUL-terminated phone text. The record is 12 + L bytes.
inline constexpr uint16_t ESR_BASEFORM_MAGIC = 0x4642;

// One recognised word. The pointers point into the caller's buffer given to esrVmgrQueryPhraseInfo.
struct _ESRWordInfo {
    const void* pText;  // NUL-terminated in the set's string type; null for a list word added without text
    int32_t lKind;  // ESR_WORD_...
    int32_t lAnnotation;  // ESR_WORD_ANNOTATED
    const void* pBaseform;  // a one-baseform record (form 0, N = 1) of the word's pronunciation
    uint32_t ulBaseformSize;  // its size in bytes
    uint32_t ulValue;  // ESR_WORD_LIST: the value given with the word when it was added
};

// A word added to an external list: its text (may be null) in the set's string type, and a value kept
// with the word and handed back in _ESRWordInfo::ulValue.
struct _ESRWordDesc {
    const void* pText;
    int32_t lStrType;
    uint32_t ulValue;
};

// Registers an image (text header with tag "FSG" and the engine's model name, then the body). The
// body's extent is taken from its own layout. *phVocabSet is -1 on failure: 2 no engine, 17 bad header or
// image, 37 image of another model, 21 already registered, 1 no memory.
uint32_t esrVmgrRegisterVocabSet(const void* pVocabSet, uint32_t* phVocabSet);
// The same for an image of known size (header included): nothing outside those bytes is read.
uint32_t esrVmgrRegisterVocabSetOfSize(const void* pVocabSet, uint32_t imageSize, uint32_t* phVocabSet);
// Unregisters a set and hands back its image (ppVocabSet may be null): 18 unknown set, 19 a vocabulary of
// it is still installed in the recognition service (the set stays registered).
uint32_t esrVmgrUnregisterVocabSet(uint32_t hVocabSet, const void** ppVocabSet);

// Word information of the phrase being delivered to a result callback. The buffer holds *piArraySize
// _ESRWordInfo elements, then the texts and baseform records they point to; *piMemSize is its size in
// bytes. A null buffer asks for both sizes; 3 when the buffer is too small. Marker words (indexes 0, 1)
// are skipped. 24 for a record that is not a "PH00" result.
uint32_t esrVmgrQueryPhraseInfo(uint32_t hVocabSet, uint32_t vocabId, _ESRRecoResult* pPhrase, _ESRWordInfo* pWordInfo,
                                uint32_t* piArraySize, uint32_t* piMemSize, int32_t* pStrType);
// Text of the phrase being delivered (as esrRecoQueryResultText of its entry 1): 18 when the entry is of
// another set, 20 of another vocabulary.
uint32_t esrVmgrQueryPhraseText(uint32_t hVocabSet, uint32_t vocabId, _ESRRecoResult* pPhrase, void* pszPhrase,
                                uint32_t* piLen, int32_t* pStrType);

// Adds a word to an external list, with each baseform of its record (len bytes; form 1 is converted).
// 18 unknown set, 68 list not in the set, 70 text in another string type, 71 bad record or unknown phone,
// 10 the model has no baseform tables. A failure leaves neither the list nor the engine changed. The
// change reaches recognition at the next commit.
uint32_t esrVmgrAddBaseformToList(uint32_t hVocabSet, uint32_t listId, const _ESRWordDesc* pWord, const void* pBaseform,
                                  uint32_t len);
// Removes the word whose stored record equals this one byte for byte (58 when none).
uint32_t esrVmgrRemoveBaseformFromList(uint32_t hVocabSet, uint32_t listId, const void* pBaseform, uint32_t len);
// Recompiles what changed: 75 when the active words would exceed 500, 62 a list without words in an
// installed vocabulary, 48 while a recognition service listens.
uint32_t esrVmgrCommitBaseformChanges();
// The ids of a set's external lists. A null array asks for the count in *piCount; a smaller *piCount gives 3.
uint32_t esrVmgrQueryListIds(uint32_t hVocabSet, uint32_t* pIds, uint32_t* piCount);
// The ids of a registered set's vocabularies in the order of its directory. A null array asks for the count
// in *piCount; a smaller *piCount gives 3; 18 unknown set.
uint32_t esrVmgrQueryVocabIds(uint32_t hVocabSet, uint32_t* pIds, uint32_t* piCount);
