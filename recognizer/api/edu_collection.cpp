// Data collections: loading a collection file and finding its blocks by id.
//
// Collection layout (little-endian):
//   offset      size   field
//   0           2      signature "ZZ"
//   2           1      major version, 1
//   3           1      minor version, 0
//   4           4      N, the number of blocks
//   8           1      collection type, 1 to 4
//   9           7      not read
//   16          4N     size of each block in bytes
//   16 + 4N     4N     id of each block
//   16 + 8N     rest   the blocks in table order, each starting a multiple of 4 bytes after the first
// Example: 5A 5A 01 00  01 00 00 00  02 00 ... (16-byte header), 05 00 00 00 (size 5), 07 00 00 00 (id 7),
// then the five bytes of block 7.
#include <cstdio>

#include "ce/byte_order.h"
#include "api/esr_trace.h"
#include "recognizer/edu.h"

namespace {

// The size and id tables start right behind these bytes, so both table walks begin at this offset.
constexpr uint32_t kHeaderBytes = 16;
// Applied when loading into a buffer; a query for the size alone reports smaller files too.
constexpr uint32_t kMinFileBytes = 26;

// Signature, version and type of the first 16 bytes.
uint32_t checkHeader(const uint8_t* header)
{
    // The caller guarantees 16 readable bytes behind a non-null pointer, because the length is not
    // known here.
    if (header == nullptr) return EDU_RC_BAD_HEADER;
    if (header[0] != 'Z' || header[1] != 'Z') {
        ESR_TRACE(RAL_TRACE_EDU, 4, "%s Internal Error-Collection signature = [0x%02X,0x%02X] Err=%d\n", kEsrError,
                  header[0], header[1], static_cast<int>(EDU_RC_BAD_HEADER));
        return EDU_RC_BAD_HEADER;
    }
    // Both version bytes must match exactly, so 1.1 is refused just as 2.0 is.
    if (header[2] != 1 || header[3] != 0) return EDU_RC_BAD_VERSION;
    if (header[8] < 1 || header[8] > 4) {
        ESR_TRACE(RAL_TRACE_EDU, 4, "%s Internal Error-Collection type [%d] unknown Err=%d\n", kEsrError, header[8],
                  static_cast<int>(EDU_RC_BAD_TYPE));
        return EDU_RC_BAD_TYPE;
    }
    return EDU_RC_OK;
}

// Works in two calls: a null buffer stores the file size in *bufSize, and a second call with a
// buffer of that size reads the file. On failure *bufSize keeps the caller's value, but the buffer
// may already hold the header or part of the file.
uint32_t loadCollection(const char* fileName, void* buffer, uint32_t* bufSize)
{
    if (fileName == nullptr || bufSize == nullptr) return EDU_RC_OPEN_FAILED;
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) return EDU_RC_OPEN_FAILED;
    uint32_t rc = EDU_RC_OK;
    long size = -1;
    // The position at the end of the file is its size; size stays -1 when the seek fails, which
    // the next test catches.
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    // The size is handed back in 32 bits, while long can be 64 bits wide.
    if (size < 0 || static_cast<unsigned long>(size) > 0xFFFFFFFFul) {
        rc = EDU_RC_READ_FAILED;
    } else if (buffer == nullptr) {
        *bufSize = static_cast<uint32_t>(size);
    } else if (size < static_cast<long>(kMinFileBytes)) {
        rc = EDU_RC_BAD_HEADER;
    } else if (*bufSize < static_cast<unsigned long>(size)) {
        ESR_TRACE(RAL_TRACE_EDU, 4, "%s Internal Error-pulBufSize [%lu] too small for file [%lu] Err=%d\n", kEsrError,
                  static_cast<unsigned long>(*bufSize), static_cast<unsigned long>(size),
                  static_cast<int>(EDU_RC_BUFFER_TOO_SMALL));
        rc = EDU_RC_BUFFER_TOO_SMALL;
    } else {
        auto* bytes = static_cast<uint8_t*>(buffer);
        const auto fileSize = static_cast<size_t>(size);
        // The header goes straight into the caller's buffer. It fits because the branches above
        // have established that the buffer holds the whole file and the file has at least 26
        // bytes.
        if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(bytes, 1, kHeaderBytes, file) != kHeaderBytes) {
            ESR_TRACE(RAL_TRACE_EDU, 2, "%s Internal Error-fread() while checking header Err=%d\n", kEsrError,
                      static_cast<int>(EDU_RC_READ_FAILED));
            rc = EDU_RC_READ_FAILED;
        } else if ((rc = checkHeader(bytes)) == EDU_RC_OK) {
            // Reads from the start again, so the header bytes are simply overwritten; a failed
            // seek counts as zero bytes read.
            const size_t got = std::fseek(file, 0, SEEK_SET) == 0 ? std::fread(bytes, 1, fileSize, file) : 0;
            if (got != fileSize) {
                ESR_TRACE(RAL_TRACE_EDU, 2,
                          "%s Internal Error-fread() size [%lu] != ulFileSize[%lu] too small for file [%lu] Err=%d\n",
                          kEsrError, static_cast<unsigned long>(got), static_cast<unsigned long>(fileSize),
                          static_cast<unsigned long>(fileSize), static_cast<int>(EDU_RC_READ_FAILED));
                rc = EDU_RC_READ_FAILED;
            } else {
                *bufSize = static_cast<uint32_t>(fileSize);
            }
        }
    }
    // Each path after a successful open ends here, so a new failure case should set rc rather than
    // return.
    std::fclose(file);
    return rc;
}

// Walks the size and id tables in step, adding up block sizes to find where the wanted block
// starts. *block points into the caller's collection, not to a copy, so it lives only as long as
// that memory. If an id occurs twice, the first entry wins. On failure *block is null and *size is
// untouched.
uint32_t getBlock(const void* collection, uint32_t collectionSize, uint32_t id, uint32_t* size, const void** block)
{
    if (block != nullptr) *block = nullptr;
    const auto* bytes = static_cast<const uint8_t*>(collection);
    if (bytes == nullptr || collectionSize < kHeaderBytes) return EDU_RC_BAD_HEADER;
    const uint32_t header = checkHeader(bytes);
    if (header != EDU_RC_OK) return header;
    const uint64_t count = ce::readLe32(bytes + 4);
    // Computed in 64 bits: with a count of 0x20000000, 8 * count would wrap to 0 in 32 bits and
    // the tables would seem to end at byte 16.
    const uint64_t blocksStart = kHeaderBytes + 8 * count;
    if (blocksStart > collectionSize) return EDU_RC_BAD_HEADER;
    uint64_t offset = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint32_t blockSize = ce::readLe32(bytes + kHeaderBytes + 4 * i);
        const uint32_t blockId = ce::readLe32(bytes + kHeaderBytes + 4 * count + 4 * i);
        if (blockId == id) {
            // Only the requested block is checked against the end of the collection;
            // checkCollection tests them all.
            if (blocksStart + offset + blockSize > collectionSize) return EDU_RC_BAD_HEADER;
            if (size != nullptr) *size = blockSize;
            if (block != nullptr) *block = bytes + blocksStart + offset;
            return EDU_RC_OK;
        }
        // Rounds up to a multiple of 4: size 5 gives (5 + 3) & ~3 = 8, and size 8 stays 8.
        // Widening before the addition keeps sizes near 0xFFFFFFFF from wrapping.
        offset += (static_cast<uint64_t>(blockSize) + 3) & ~uint64_t{3};
    }
    ESR_TRACE(RAL_TRACE_EDU, 4, "%s Internal Error-Requested Block ID not found, Err=%d\n", kEsrError,
              static_cast<int>(EDU_RC_BLOCK_NOT_FOUND));
    return EDU_RC_BLOCK_NOT_FOUND;
}

}  // namespace

namespace edu {

// Checks the header and that the tables and each block lie inside collectionSize. Ids are not
// read, so duplicates pass, and a count of 0 is accepted.
uint32_t checkCollection(const void* collection, uint32_t collectionSize)
{
    const auto* bytes = static_cast<const uint8_t*>(collection);
    if (bytes == nullptr || collectionSize < kHeaderBytes) return EDU_RC_BAD_HEADER;
    if (const uint32_t header = checkHeader(bytes); header != EDU_RC_OK) return header;
    const uint64_t count = ce::readLe32(bytes + 4);
    const uint64_t blocksStart = kHeaderBytes + 8 * count;
    if (blocksStart > collectionSize) return EDU_RC_BAD_HEADER;
    uint64_t end = blocksStart;
    for (uint64_t i = 0; i < count; ++i) {
        const uint32_t blockSize = ce::readLe32(bytes + kHeaderBytes + 4 * i);
        // Compared before padding is added, so the last block may end the collection unpadded.
        // With one block of 5 bytes, the data starts at 24 and 29 bytes are enough, although end
        // then moves on to 32.
        if (end + blockSize > collectionSize) return EDU_RC_BAD_HEADER;
        end += (static_cast<uint64_t>(blockSize) + 3) & ~uint64_t{3};
    }
    return EDU_RC_OK;
}

}  // namespace edu

uint32_t eduLoadCollection(const char* pszFileName, void* pEduCollection, uint32_t* pulBufSize)
{
    esrTraceEntry(RAL_TRACE_EDU, "eduLoadCollection");
    // A null name is traced as an empty string, since passing null for %s is undefined;
    // loadCollection still receives the null and refuses it.
    ESR_TRACE(RAL_TRACE_EDU, 5, "%sInput: pszFileName=(%s) pEduCollection=(%p) pulBufSize=(%p)\n", kEsrIndent,
              pszFileName != nullptr ? pszFileName : "", pEduCollection, static_cast<void*>(pulBufSize));
    const uint32_t rc = loadCollection(pszFileName, pEduCollection, pulBufSize);
    esrTraceExit(RAL_TRACE_EDU, "eduLoadCollection", rc);
    return rc;
}

uint32_t eduGetBlockByID(const void* pEduCollection, uint32_t ulCollectionSize, uint32_t ulEduBlockId,
                         uint32_t* pulSize, const void** ppBlock)
{
    esrTraceEntry(RAL_TRACE_EDU, "eduGetBlockByID");
    ESR_TRACE(RAL_TRACE_EDU, 5, "%sInput: pEduCollection=(%p) ulEduBlockId=(%lu) pulSize=(%p) ppBlock=(%p)\n",
              kEsrIndent, pEduCollection, static_cast<unsigned long>(ulEduBlockId), static_cast<void*>(pulSize),
              static_cast<void*>(ppBlock));
    // Null pulSize or ppBlock is allowed, so a caller can ask for just the size or test whether an
    // id exists.
    const uint32_t rc = getBlock(pEduCollection, ulCollectionSize, ulEduBlockId, pulSize, ppBlock);
    esrTraceExit(RAL_TRACE_EDU, "eduGetBlockByID", rc);
    return rc;
}
