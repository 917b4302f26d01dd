// Containers of the grammar compiler: growable arrays, owned texts, the probing hash table and the name index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace grammar {

// An owned zero-terminated 8-bit text; empty (NULL) is a valid value.
using OwnedText = std::unique_ptr<char[]>;

OwnedText copyText(const char* text);  // NULL for NULL
OwnedText copyText(const char* text, size_t n);  // first n bytes, terminated

// An array that grows on access. Slots past the count are value-initialised (zero); owned elements are held as
// unique_ptr so that remove, truncate and clear delete them.
template<class T> class GrowableArray {
public:
    GrowableArray() = default;
    GrowableArray(const GrowableArray&) = delete;
    GrowableArray& operator=(const GrowableArray&) = delete;
    GrowableArray(GrowableArray&&) = default;
    GrowableArray& operator=(GrowableArray&&) = default;

    // Address of slot i; grows the capacity to max(i + 1, capacity * 3 / 2 + 1) when i is beyond it and the count
    // to i + 1 when i is at or beyond it.
    T& slot(int32_t i)
    {
        if (i >= capacity_) {
            int32_t grown = capacity_ * 3 / 2 + 1;
            int32_t cap = i + 1 > grown ? i + 1 : grown;
            std::unique_ptr<T[]> items(new T[static_cast<size_t>(cap)]());
            for (int32_t k = 0; k < count_; ++k) items[k] = std::move(items_[k]);
            items_ = std::move(items);
            capacity_ = cap;
        }
        if (i >= count_) count_ = i + 1;
        return items_[i];
    }
    T& append() { return slot(count_); }
    void append(T value) { slot(count_) = std::move(value); }

    // Deletes the n items from position i and moves the following ones down.
    void remove(int32_t i, int32_t n = 1)
    {
        if (i < 0 || n <= 0 || i >= count_) return;
        if (i + n > count_) n = count_ - i;
        for (int32_t k = i; k + n < count_; ++k) items_[k] = std::move(items_[k + n]);
        for (int32_t k = count_ - n; k < count_; ++k) items_[k] = T();
        count_ -= n;
    }
    void truncate(int32_t n)
    {
        if (n < 0) n = 0;
        for (int32_t k = n; k < count_; ++k) items_[k] = T();
        if (n < count_) count_ = n;
    }
    void clear() { truncate(0); }

    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }
    T& operator[](int32_t i) { return items_[i]; }
    const T& operator[](int32_t i) const { return items_[i]; }
    T* begin() { return items_.get(); }
    T* end() { return items_.get() + count_; }
    const T* begin() const { return items_.get(); }
    const T* end() const { return items_.get() + count_; }

private:
    std::unique_ptr<T[]> items_;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

// A list of owned texts (entries may be NULL).
class StringList {
public:
    void push(const char* text) { items_.append(copyText(text)); }
    void push(const char* text, size_t n) { items_.append(copyText(text, n)); }
    void truncate(int32_t n) { items_.truncate(n); }
    void clear() { items_.clear(); }
    int32_t count() const { return items_.count(); }
    const char* operator[](int32_t i) const { return items_[i].get(); }

private:
    GrowableArray<OwnedText> items_;
};

// Open-addressing hash table of item pointers with linear probing. Sizes are powers of two (64 at creation);
// the table doubles when more than half full. Items are not owned.
template<class Item> class GrammarHashTable {
public:
    GrammarHashTable() { slots_.reset(new Slot[static_cast<size_t>(size_)]()); }

    // Returns the equal item already present, or stores item and returns it.
    template<class Eq> Item* findOrInsert(Item* item, uint32_t hash, Eq equal)
    {
        ++searches_;
        uint32_t i = hash & mask_;
        while (slots_[i].item) {
            if (slots_[i].hash == hash && equal(slots_[i].item, item)) return slots_[i].item;
            i = (i + 1) & mask_;
            ++extras_;
        }
        slots_[i].hash = hash;
        slots_[i].item = item;
        ++inUse_;
        if (inUse_ > size_ / 2) grow();
        return item;
    }

    // Returns the item equal to the probe, or nullptr.
    template<class Probe, class Eq> Item* find(const Probe& probe, uint32_t hash, Eq equal)
    {
        ++searches_;
        uint32_t i = hash & mask_;
        while (slots_[i].item) {
            if (slots_[i].hash == hash && equal(slots_[i].item, probe)) return slots_[i].item;
            i = (i + 1) & mask_;
            ++extras_;
        }
        return nullptr;
    }

    int32_t size() const { return size_; }
    int32_t inUse() const { return inUse_; }
    int32_t searches() const { return searches_; }
    int32_t extras() const { return extras_; }
    std::string statistics() const
    {
        char line[128];
        std::snprintf(line, sizeof line, "%d entries, %d in use, %d searches, %d extras\n", size_, inUse_, searches_,
                      extras_);
        return line;
    }

private:
    struct Slot {
        uint32_t hash;
        Item* item;
    };
    void grow()
    {
        std::unique_ptr<Slot[]> old = std::move(slots_);
        int32_t oldSize = size_;
        size_ *= 2;
        mask_ = static_cast<uint32_t>(size_ - 1);
        slots_.reset(new Slot[static_cast<size_t>(size_)]());
        for (int32_t k = 0; k < oldSize; ++k) {
            if (!old[k].item) continue;
            uint32_t i = old[k].hash & mask_;
            while (slots_[i].item) i = (i + 1) & mask_;
            slots_[i] = old[k];
        }
    }

    std::unique_ptr<Slot[]> slots_;
    int32_t size_ = 64;
    uint32_t mask_ = 63;
    int32_t inUse_ = 0;
    int32_t searches_ = 0;
    int32_t extras_ = 0;
};

// Map from names (copied) to 32-bit values.
class NameIndex {
public:
    // The value stored for name; an absent name is added with value, which is then returned.
    int32_t lookupOrAdd(const char* name, int32_t value);
    // Changes the value of an existing name; an absent name is left absent. Returns whether it was present.
    bool set(const char* name, int32_t value);
    // Whether the name is present; stores its value.
    bool find(const char* name, int32_t* value);
    void clear();
    const GrammarHashTable<struct NameRecord>& table() const { return table_; }

    static uint32_t hashName(const char* name);

private:
    GrammarHashTable<struct NameRecord> table_;
    GrowableArray<std::unique_ptr<struct NameRecord>> records_;
};

struct NameRecord {
    OwnedText name;
    int32_t value = 0;
};

}  // namespace grammar
