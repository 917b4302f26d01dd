// Process-wide state of the vocabulary functions that the engine's life cycle ends, and the bookkeeping
// the recognition interface uses: enabled vocabularies, the active-word count and list-word texts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ral/ral_parm.h"

// One word added to an external list: its record (12 + L bytes, form 0), its text with terminator (empty:
// none), and the engine's baseform id of each of the record's baseforms.
struct _ESRExtListItem {
    std::vector<uint8_t> record;
    std::vector<uint8_t> text;
    int32_t strType = 0;
    uint32_t value = 0;
    std::vector<int32_t> baseformIds;
};

// An external list of a set; its items newest first. `items.size()` is the list's item count.
struct _ESRExtList {
    uint32_t listId = 0;
    std::vector<_ESRExtListItem> items;
    RalWord sem = 0;
};

// A vocabulary enabled in the recognition service, with its word count and the external lists it uses.
struct _ESREnabledVocab {
    uint32_t vocabId = 0;
    uint32_t wordCount = 0;
    std::vector<uint32_t> listIds;
};

// A registered set. The set semaphore guards its lists, items and enabled chain; it is taken while the
// vocabulary-manager semaphore is held, so a node is never freed under a user.
struct _ESRSetNode {
    uint32_t hSet = 0;
    const void* pImage = nullptr;
    int32_t strType = 0;
    std::vector<_ESRExtList> lists;
    RalWord sem = 0;
    std::vector<_ESREnabledVocab> enabled;  // newest first
};

struct EsrVmgrState {
    RalWord semaphore = 0;  // created by the first vocabulary call
    int32_t baseformsPrepared = 0;
    int32_t registeredSets = 0;
    std::vector<std::unique_ptr<_ESRSetNode>> sets;  // newest first
};
EsrVmgrState& esrVmgrState();

// Creates the vocabulary-manager semaphore on first use: 0, or 4.
uint32_t esrVmgrInit();
// 27 while vocabulary sets are registered (nothing changes); otherwise clears the baseforms-prepared
// flag and deletes the semaphore.
uint32_t esrVmgrTerm();

// Records a vocabulary as enabled (word count from the image, the lists it uses): 18 unknown set, 20
// unknown vocabulary, 4.
uint32_t esrVmgrRecordEnabled(uint32_t hSet, uint32_t vocabId);
// Drops the first record of the vocabulary (18 unknown set; an absent record is no error).
uint32_t esrVmgrDropEnabled(uint32_t hSet, uint32_t vocabId);
// The active words of every registered set: the word counts of its enabled vocabularies and the items of
// the lists they use. 4 when a set cannot be locked.
uint32_t esrVmgrCountActiveWords(uint32_t* count);
// The stored text (terminator excluded; empty when added without text) and value of the list word with
// this baseform id: 0, or 4 when the set, list or word is unknown.
uint32_t esrVmgrListWord(uint32_t hSet, uint32_t listId, int32_t baseformId, std::vector<uint8_t>* text, bool* hasText,
                         uint32_t* value);
