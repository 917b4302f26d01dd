// Init-data resources in mask-bit order with their places in the configuration record, as the
// recogniser's init-data layout defines them (port, recognition and baseform sections).
#include "api/init_data.h"

const EsrInitResource kEsrInitResourceTable[kEsrInitResources] = {
    {"RESDSP", -1, 0, 0},  // 0x1
    {"RESSD_", -1, 1, 1},  // 0x2
    {"RESLBL", -1, 2, 2},  // 0x4
    {"RESDCD", -1, 3, -1},  // 0x8
    {"RESABS", -1, -1, 3},  // 0x10
    {"RESMN_", -1, 4, 4},  // 0x20
    {"RESPQ_", 0, -1, -1},  // 0x40
    {"RESCQ_", -1, 5, 5},  // 0x80
    {"RESRQ_", -1, 6, 6},  // 0x100
    {"RESTR_", -1, 7, 7},  // 0x200
    {"RESPCH", -1, 8, 8},  // 0x400
};
