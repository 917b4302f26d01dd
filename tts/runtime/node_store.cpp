// Node store: chunk arena with a pool of released chunks.
#include "node_store.h"

#include <cstring>
#include <new>

namespace tts::runtime {

namespace {
constexpr std::size_t kHeader = sizeof(void*);
constexpr std::size_t roundUp8(std::size_t n) { return (n + 7) & ~std::size_t(7); }
}  // namespace

NodeStore::~NodeStore()
{
    while (first_) {
        Chunk* next = first_->next;
        freeChunk(first_);
        first_ = next;
    }
    for (int i = 0; i < poolCount_; ++i) freeChunk(pool_[i]);
}

void NodeStore::freeChunk(Chunk* chunk)
{
    delete[] chunk->memory;
    delete chunk;
}

// Links a chunk behind the current one and makes it current. When memory runs out it returns null
// before touching the chain, so the old current chunk stays in place.
NodeStore::Chunk* NodeStore::openChunk()
{
    Chunk* chunk = nullptr;
    if (poolCount_ > 0) {
        chunk = pool_[--poolCount_];
    } else {
        chunk = new (std::nothrow) Chunk{};
        if (!chunk) return nullptr;
        chunk->memory = new (std::nothrow) std::uint8_t[kChunkBytes];
        if (!chunk->memory) {
            delete chunk;
            return nullptr;
        }
        chunk->last = chunk->memory + kChunkBytes - 1;
    }
    // A pooled chunk still has its memory and last address, but its counters and links are stale.
    chunk->used = 0;
    chunk->live = 0;
    chunk->prev = current_;
    chunk->next = current_ ? current_->next : nullptr;
    if (current_) {
        if (current_->next) current_->next->prev = chunk;
        current_->next = chunk;
    } else {
        first_ = chunk;
    }
    current_ = chunk;
    return chunk;
}

bool NodeStore::reset()
{
    while (first_) {
        Chunk* next = first_->next;
        freeChunk(first_);
        first_ = next;
    }
    // openChunk links behind current_, which at this point would still refer to a freed chunk;
    // null makes the new chunk the first one instead.
    current_ = nullptr;
    return openChunk() != nullptr;
}

void* NodeStore::allocate(std::size_t size)
{
    // With 8-byte pointers, size 20 needs 28 bytes and is rounded to 32; the object starts 8 bytes
    // into that block, so it and the blocks cut after it stay aligned.
    std::size_t need = roundUp8(size + kHeader);
    if (need > kChunkBytes) return nullptr;
    if (!current_ && !openChunk()) return nullptr;
    if (current_->used + need > kChunkBytes) {
        if (!openChunk()) return nullptr;
    }
    current_->used += static_cast<std::uint32_t>(need);
    std::uint8_t* object = current_->memory + kChunkBytes - current_->used;
    // Needed because chunk memory is reused and may hold an earlier object's bytes.
    std::memset(object, 0, need);
    Chunk* owner = current_;
    std::memcpy(object, &owner, sizeof owner);
    ++current_->live;
    return object + kHeader;
}

void NodeStore::release(void* object)
{
    if (!object) return;
    Chunk* chunk = nullptr;
    std::memcpy(&chunk, static_cast<std::uint8_t*>(object) - kHeader, sizeof chunk);
    // Space comes back only when the whole chunk is empty. Each object must be released exactly
    // once, as a second release would bring the count to zero while another object is still live.
    if (--chunk->live > 0) return;
    if (chunk == current_) {
        chunk->used = 0;
        return;
    }
    if (chunk->prev)
        chunk->prev->next = chunk->next;
    else
        first_ = chunk->next;
    if (chunk->next) chunk->next->prev = chunk->prev;
    if (poolCount_ < kPoolLimit)
        pool_[poolCount_++] = chunk;
    else
        freeChunk(chunk);
}

int NodeStore::chunkCount() const
{
    int n = 0;
    for (Chunk* c = first_; c; c = c->next) ++n;
    return n;
}

// Reads the word in front of the object, so unlike locate it needs an object that is not dangling.
bool NodeStore::isCurrentChunkOf(const void* object) const
{
    Chunk* chunk = nullptr;
    std::memcpy(&chunk, static_cast<const std::uint8_t*>(object) - kHeader, sizeof chunk);
    return chunk == current_;
}

int NodeStore::locate(const void* object, int* position, const std::uint8_t** last) const
{
    auto inside = [object](const Chunk* c) {
        // Compared as integers because the order of pointers into different arrays is unspecified
        // in C++.
        const auto p = reinterpret_cast<std::uintptr_t>(object);
        const auto start = reinterpret_cast<std::uintptr_t>(c->memory);
        return p >= start && p < start + kChunkBytes;
    };
    int n = 0;
    for (const Chunk* c = first_; c; c = c->next, ++n) {
        if (inside(c)) {
            *position = n;
            *last = c->last;
            return 0;
        }
    }
    for (int i = 0; i < poolCount_; ++i) {
        if (inside(pool_[i])) return 1;
    }
    return 2;
}

}  // namespace tts::runtime
