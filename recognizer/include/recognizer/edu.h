// Data collections: files of numbered blocks, loaded whole into memory and searched by block id.
#pragma once

#include <cstdint>

// Result codes of the collection functions.
enum : uint32_t {
    EDU_RC_OK = 0,
    EDU_RC_BAD_HEADER = 1,  // too short, bad signature, or tables and blocks beyond the data
    EDU_RC_BAD_VERSION = 101,
    EDU_RC_BAD_TYPE = 102,
    EDU_RC_BLOCK_NOT_FOUND = 301,
    EDU_RC_OPEN_FAILED = 402,
    EDU_RC_READ_FAILED = 404,
    EDU_RC_BUFFER_TOO_SMALL = 406,
};

// Reads the whole file into the buffer. With a null buffer only the file size is returned in
// *pulBufSize; otherwise *pulBufSize is the buffer's size on entry and the file's size on success.
uint32_t eduLoadCollection(const char* pszFileName, void* pEduCollection, uint32_t* pulBufSize);
// Finds the first block with the id in a loaded collection of ulCollectionSize bytes; *ppBlock is null
// unless the result is 0.
uint32_t eduGetBlockByID(const void* pEduCollection, uint32_t ulCollectionSize, uint32_t ulEduBlockId,
                         uint32_t* pulSize, const void** ppBlock);

namespace edu {

// Whether a loaded collection of `collectionSize` bytes is whole: its header valid and every block its
// tables list within the data (a file cut short fails here even where the blocks looked up so far are
// whole). EDU_RC_OK, or EDU_RC_BAD_HEADER, EDU_RC_BAD_VERSION or EDU_RC_BAD_TYPE.
uint32_t checkCollection(const void* collection, uint32_t collectionSize);

}  // namespace edu
