// Growable pointer array with stable 1-based handles.
#include "engine/pointer_set.h"

#include <cstddef>
#include <new>
#include <utility>

namespace {
constexpr int32_t kGrowBy = 5;
}

CEsePointerSet::~CEsePointerSet() = default;

int32_t CEsePointerSet::Add(void* pointer)
{
    int32_t index = -1;
    for (int32_t i = 0; i < capacity_; ++i) {
        if (slots_[i] == nullptr) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        std::unique_ptr<void*[]> grown(new (std::nothrow) void*[static_cast<size_t>(capacity_ + kGrowBy)]());
        if (!grown) return 0;
        for (int32_t i = 0; i < capacity_; ++i) grown[i] = slots_[i];
        slots_ = std::move(grown);
        index = capacity_;
        capacity_ += kGrowBy;
    }
    slots_[index] = pointer;
    ++count_;
    return index + 1;
}

void* CEsePointerSet::Remove(void* pointer)
{
    if (pointer == nullptr) return nullptr;
    for (int32_t i = 0; i < capacity_; ++i) {
        if (slots_[i] == pointer) {
            slots_[i] = nullptr;
            --count_;
            return pointer;
        }
    }
    return nullptr;
}

void* CEsePointerSet::Lookup(int32_t handle) const
{
    if (handle < 1 || handle > capacity_) return nullptr;
    return slots_[handle - 1];
}

bool CEsePointerSet::Contains(const void* pointer) const
{
    if (pointer == nullptr) return false;
    for (int32_t i = 0; i < capacity_; ++i) {
        if (slots_[i] == pointer) return true;
    }
    return false;
}

void* CEsePointerSet::Next()
{
    while (cursor_ + 1 < capacity_) {
        ++cursor_;
        if (slots_[cursor_] != nullptr) return slots_[cursor_];
    }
    cursor_ = capacity_;
    return nullptr;
}
