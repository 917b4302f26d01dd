// Node store: an arena of fixed-size chunks from which sync marks and token nodes are cut.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tts::runtime {

// Objects are cut downward from the end of the current chunk; each carries the address of its chunk in the
// word before it. A chunk whose last object is freed goes to a pool of at most kPoolLimit chunks (the current
// chunk just starts over). Invariant: `current` is never in the pool; every linked chunk's live count is the
// number of its objects not yet freed.
class NodeStore {
public:
    static constexpr std::uint32_t kChunkBytes = 4096;
    static constexpr int kPoolLimit = 10;

    NodeStore() = default;
    NodeStore(const NodeStore&) = delete;
    NodeStore& operator=(const NodeStore&) = delete;
    ~NodeStore();

    // Frees every chunk and opens one new chunk; false when memory runs out.
    bool reset();
    // Zeroed object of `size` bytes, 8-byte aligned; none when it does not fit a chunk or memory runs out.
    void* allocate(std::size_t size);
    void release(void* object);

    int chunkCount() const;  // linked chunks
    int poolCount() const { return poolCount_; }
    bool isCurrentChunkOf(const void* object) const;
    // Where an address lies, by address range alone (the object may be dangling): 0 in a linked chunk, with its
    // position in the chain (from 0) and the address of the chunk's last byte; 1 in a pooled chunk; 2 nowhere.
    int locate(const void* object, int* position, const std::uint8_t** last) const;

private:
    struct Chunk {
        Chunk* prev;
        std::uint32_t used;  // bytes used from the chunk's end
        std::int32_t live;
        std::uint8_t* memory;
        std::uint8_t* last;
        Chunk* next;
    };
    Chunk* openChunk();
    void freeChunk(Chunk* chunk);

    Chunk* first_ = nullptr;
    Chunk* current_ = nullptr;
    Chunk* pool_[kPoolLimit] = {};
    int poolCount_ = 0;
};

}  // namespace tts::runtime
