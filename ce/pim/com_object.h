// Reference counting shared by the store's objects.
#pragma once

#include <atomic>

#include "ce/com.h"

namespace ce::pim {

// Implements AddRef and Release for an interface; the object starts with one reference.
template<class Interface> class RefCounted : public Interface {
public:
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override
    {
        std::uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~RefCounted() = default;
    // Hands out this object as `iid` when it is one of `ids`.
    HRESULT answer(REFIID iid, void** object, std::initializer_list<const IID*> ids)
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        for (const IID* id : ids) {
            if (iid == *id) {
                *object = static_cast<Interface*>(this);
                AddRef();
                return S_OK;
            }
        }
        return E_NOINTERFACE;
    }

private:
    std::atomic<std::uint32_t> refs_{1};
};

}  // namespace ce::pim
