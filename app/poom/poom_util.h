// Helpers of the store access: an owning interface pointer, interface queries and BSTR texts.
#pragma once

#include <string>
#include <utility>

#include "ce/pim.h"

namespace poom {

// Holds one reference; released when it goes or is reset.
template<class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Ref& operator=(Ref&& o) noexcept
    {
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    ~Ref() { reset(); }

    void reset()
    {
        if (p_) p_->Release();
        p_ = nullptr;
    }
    // For an out parameter: releases what is held first.
    T** out()
    {
        reset();
        return &p_;
    }
    T* get() const { return p_; }
    T* release() { return std::exchange(p_, nullptr); }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// The item's interface `iid`, or none.
template<class T> Ref<T> as(IUnknown* item, REFIID iid)
{
    Ref<T> r;
    if (!item || FAILED(item->QueryInterface(iid, reinterpret_cast<void**>(r.out())))) return Ref<T>();
    return r;
}

// Item `index` (1-based) of the collection as interface `iid`, or none.
template<class T> Ref<T> itemAt(IPOutlookItemCollection* items, int index, REFIID iid)
{
    Ref<IPimItem> item;
    if (FAILED(items->Item(index, item.out())) || !item) return Ref<T>();
    return as<T>(item.get(), iid);
}

// The text a BSTR getter hands out, freed here; empty when unset or on failure.
template<class Getter> std::u16string text(Getter get)
{
    BSTR b = nullptr;
    std::u16string s;
    if (SUCCEEDED(get(&b)) && b) s = b;
    SysFreeString(b);
    return s;
}

}  // namespace poom
