// The flat vocabulary calls: the vocabulary manager's functions, and the vocabulary operations of a
// recognition service (through its decoder). All return 0 or more on success and a negative code on
// failure; with the engine closed the manager's calls give -27.
#pragma once

#include <cstdint>

int32_t vocabMngrRegisterSet(const uint8_t* body, uint32_t size);
int32_t vocabMngrUnregisterSet(int32_t hSet);
int32_t vocabMngrGetNumOfExtListInRegisteredSet(int32_t hSet);
int32_t vocabMngrGetExtListInRegisteredSet(int32_t hSet, int32_t* ids);
// The ids of the external lists a vocabulary uses: without `ids` *count becomes their number; with it, a
// smaller *count is set to that number (-40), else the ids are written and *count is their number.
int32_t vocabMngrGetExtListsInVocabulary(int32_t hSet, int32_t vocabId, int32_t* count, int32_t* ids);
int32_t vocabMngrInitializeAddBaseform(const uint8_t* configRecord);
int32_t vocabMngrAddBaseform(int32_t hSet, int32_t listId, const int16_t* phones, int32_t* baseformId);
int32_t vocabMngrRemoveBaseform(int32_t hSet, int32_t listId, int32_t baseformId);
int32_t vocabMngrCommit();
int32_t vocabMngrTrStrToIndxs(const char* text, int32_t* count, uint16_t* indexes);
int32_t vocabMngrGetBaseform(int32_t hSet, uint32_t word, int32_t* count, int16_t* phones);
int32_t vocabMngrGetHomonyms(int32_t hSet, const uint32_t* words, int32_t wordCount, int32_t* counts);
int32_t vocabMngrGetHomonymWords(int32_t code, int32_t* record);
int32_t vocabMngrGetHomonymAnnotations(int32_t hSet, uint32_t word, int32_t* values, int32_t* count);
// The ids of the external-list words sharing the pronunciation of the word with id `annotation`, that id
// of the word's node first (see CEseVocabManager::GetHomonymAnnotation).
int32_t vocabMngrGetHomonymAnnotation(int32_t hSet, int32_t listId, int32_t annotation, int32_t* values,
                                      int32_t* count);
int32_t vocabMngrGetIntegerAnnotation(int32_t hSet, const uint32_t* words, int32_t wordCount, int32_t* values,
                                      int32_t* count);

// Vocabulary operations of a recognition service: -63 not a recognition service, -1 no decoder, else
// the decoder's result.
int32_t recognitionInstallVocab(int32_t hService, int32_t hSet, int32_t vocabId);
int32_t recognitionUninstallVocab(int32_t hService, int32_t hSet, int32_t vocabId);
int32_t recognitionEnableVocab(int32_t hService, int32_t hSet, int32_t vocabId);
int32_t recognitionDisableVocab(int32_t hService, int32_t hSet, int32_t vocabId);
