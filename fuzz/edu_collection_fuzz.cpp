// Fuzz target: data collections through the block search, and their init-data blocks, as the speech services
// take them from a collection (the buffer holds the file's bytes and zeros after them), through the checks
// and the configuration record the engine is created with.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "api/init_data.h"
#include "recognizer/edu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536) return 0;
    std::vector<std::uint8_t> collection(size + 128, 0);
    if (size) std::memcpy(collection.data(), data, size);
    const auto bytes = static_cast<std::uint32_t>(size);
    // The first block's id, when the table holds one, is the base of the eleven init-data blocks.
    auto le32 = [&](std::size_t at) {
        return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 | std::uint32_t(data[at + 2]) << 16 |
            std::uint32_t(data[at + 3]) << 24;
    };
    const std::uint32_t count = size >= 8 ? le32(4) : 0;
    const std::uint32_t base = count > 0 && 16 + 8ull * count <= size ? le32(16 + 4 * std::size_t(count)) : 0;
    _ESRInitializationData init{};
    init.ulMask = kEsrInitMaskAll;
    for (std::uint32_t i = 0; i < kEsrInitResources; ++i) {
        std::uint32_t blockSize = 0;
        const void* block = nullptr;
        if (eduGetBlockByID(collection.data(), bytes, base + i, &blockSize, &block) == EDU_RC_OK) {
            // A block lies within the file's bytes.
            const auto* b = static_cast<const std::uint8_t*>(block);
            if (b < collection.data() || b + blockSize > collection.data() + size) std::abort();
            init.pResource[i] = block;
        }
    }
    if (esrCheckInitData(&init) == 0) {
        alignas(8) std::uint8_t record[kEsrConfigRecordBytes] = {};
        char* modelName = nullptr;
        esrBuildConfigRecord(&init, record, &modelName);
        std::free(modelName);
    }
    return 0;
}
