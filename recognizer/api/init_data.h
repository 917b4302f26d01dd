// Init data handed to esrCreate: checks of its resources and the configuration record built from them.
#pragma once

#include <cstdint>

#include "recognizer/esr.h"

// The record the interface builds (items held by reference; pointer-sized item words):
//   offset         size   value
//   0              4      magic 0xF0AE
//   4              4      total length (kEsrConfigRecordBytes)
//   8              4      section kind 5, the audio-input port
//   12             4      section length 8 + 1 pointer
//   16             P      body of "RESPQ_"
//   16+P           4      section kind 3, the recognition service
//   20+P           4      section length 8 + 9 pointers
//   24+P           9P     bodies of "RESDSP", "RESSD_", "RESLBL", "RESDCD", "RESMN_", "RESCQ_", "RESRQ_",
//                         "RESTR_", "RESPCH"
//   24+10P         4      section kind 9, the baseform service
//   28+10P         4      section length 8 + 9 pointers
//   32+10P         9P     bodies of "RESDSP", "RESSD_", "RESLBL", "RESABS", "RESMN_", "RESCQ_", "RESRQ_",
//                         "RESTR_", "RESPCH"
// P is the size of a pointer; absent resources are null. With 4-byte pointers this is the 108-byte record.
inline constexpr uint32_t kEsrConfigRecordBytes = 32 + 19 * sizeof(void*);

inline constexpr uint32_t kEsrInitMaskAll = 0x7FF;
inline constexpr int32_t kEsrInitResources = 11;

// One init-data resource: its tag and the places of its body in the record's three sections
// (-1: not in that section).
struct EsrInitResource {
    const char* tag;
    int32_t portSlot;
    int32_t recoSlot;
    int32_t acbfSlot;
};
extern const EsrInitResource kEsrInitResourceTable[kEsrInitResources];

// For each present resource in bit order: header length 0..100 (else 10), first letter of the model name
// t or T (else 79).
uint32_t esrCheckInitData(const _ESRInitializationData* initData);
// Builds the record; 60 for mask bits above 0x7FF, 10 for a resource whose header does not check. The
// model name held afterwards is that of the last present resource.
uint32_t esrBuildConfigRecord(const _ESRInitializationData* initData, uint8_t* record, char** modelName);
