// Pair list of the module manager.
#include "engine/pair_list.h"

#include <cstddef>
#include <new>
#include <utility>

#include "engine/ese_codes.h"

namespace {
constexpr int32_t kGrowBy = 50;
}

CEsePairList::~CEsePairList() = default;

int32_t CEsePairList::Add(void* first, void* second)
{
    if (first == nullptr) return kEseErrNoMemory;
    for (int32_t i = 0; i < capacity_; ++i) {
        if (pairs_[i].first == nullptr) {
            pairs_[i] = Pair{first, second};
            return kEseOk;
        }
    }
    std::unique_ptr<Pair[]> grown(new (std::nothrow) Pair[static_cast<size_t>(capacity_ + kGrowBy)]);
    if (!grown) return kEseErrNoMemory;
    for (int32_t i = 0; i < capacity_; ++i) grown[i] = pairs_[i];
    for (int32_t i = capacity_; i < capacity_ + kGrowBy; ++i) grown[i] = Pair{nullptr, nullptr};
    grown[capacity_] = Pair{first, second};
    pairs_ = std::move(grown);
    capacity_ += kGrowBy;
    return kEseOk;
}

void CEsePairList::RemoveByFirst(const void* first)
{
    for (int32_t i = 0; i < capacity_; ++i) {
        if (pairs_[i].first != nullptr && pairs_[i].first == first) pairs_[i] = Pair{nullptr, nullptr};
    }
}

void CEsePairList::RemoveBySecond(const void* second)
{
    for (int32_t i = 0; i < capacity_; ++i) {
        if (pairs_[i].first != nullptr && pairs_[i].second == second) pairs_[i] = Pair{nullptr, nullptr};
    }
}

void CEsePairList::RemovePair(const void* first, const void* second)
{
    for (int32_t i = 0; i < capacity_; ++i) {
        if (pairs_[i].first != nullptr && pairs_[i].first == first && pairs_[i].second == second) {
            pairs_[i] = Pair{nullptr, nullptr};
        }
    }
}

bool CEsePairList::Contains(const void* first, const void* second) const
{
    for (int32_t i = 0; i < capacity_; ++i) {
        if (pairs_[i].first != nullptr && pairs_[i].first == first && pairs_[i].second == second) return true;
    }
    return false;
}

bool CEsePairList::NextPair(void** first, void** second)
{
    while (++cursorAll_ < capacity_) {
        if (pairs_[cursorAll_].first != nullptr) {
            *first = pairs_[cursorAll_].first;
            *second = pairs_[cursorAll_].second;
            return true;
        }
    }
    cursorAll_ = capacity_;
    return false;
}

void CEsePairList::ResetByFirst(const void* first)
{
    filterFirst_ = first;
    cursorFirst_ = -1;
}

void* CEsePairList::NextByFirst()
{
    while (++cursorFirst_ < capacity_) {
        if (pairs_[cursorFirst_].first != nullptr && pairs_[cursorFirst_].first == filterFirst_) {
            return pairs_[cursorFirst_].second;
        }
    }
    cursorFirst_ = capacity_;
    return nullptr;
}

void CEsePairList::ResetBySecond(const void* second)
{
    filterSecond_ = second;
    cursorSecond_ = -1;
}

void* CEsePairList::NextBySecond()
{
    while (++cursorSecond_ < capacity_) {
        if (pairs_[cursorSecond_].first != nullptr && pairs_[cursorSecond_].second == filterSecond_) {
            return pairs_[cursorSecond_].first;
        }
    }
    cursorSecond_ = capacity_;
    return nullptr;
}
