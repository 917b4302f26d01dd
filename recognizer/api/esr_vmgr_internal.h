// Access to the vocabulary bookkeeping of one registered set, for the vocabulary functions and the
// phrase queries.
#pragma once

#include <cstdint>

#include "api/esr_vmgr_state.h"

// Waits on the vocabulary-manager, set and list semaphores.
inline constexpr int32_t kEsrVmgrWait = 10;

// Finds a set under the vocabulary-manager semaphore and holds the set's semaphore for its lifetime.
// Code(): 0, 18 unknown set, 4 a semaphore could not be taken.
class EsrSetAccess {
public:
    explicit EsrSetAccess(uint32_t hSet);
    ~EsrSetAccess();
    EsrSetAccess(const EsrSetAccess&) = delete;
    EsrSetAccess& operator=(const EsrSetAccess&) = delete;
    uint32_t Code() const { return rc_; }
    _ESRSetNode* Node() const { return node_; }
    // The set's list of that id, or null.
    _ESRExtList* List(uint32_t listId) const;

private:
    _ESRSetNode* node_ = nullptr;
    uint32_t rc_ = 0;
};

// Calls vocabMngrInitializeAddBaseform once per vocabulary-manager state: 0, 10 resource missing, 4.
uint32_t esrVmgrPrepareBaseforms();
