// Objects of the system area (files, searches, mappings, processes) as kernel handles, so that the
// kernel's CloseHandle closes them. They are not waitable: a wait on one of them times out.
#pragma once

#include <memory>

#include "kernel_state.h"

namespace ce::sys {

// Kinds beyond the kernel's own; the kernel treats any other kind as an object that is never signalled.
inline constexpr auto kFileKind = static_cast<ce::kernel::ObjectKind>(0x101);
inline constexpr auto kFindKind = static_cast<ce::kernel::ObjectKind>(0x102);
inline constexpr auto kMappingKind = static_cast<ce::kernel::ObjectKind>(0x103);
inline constexpr auto kProcessKind = static_cast<ce::kernel::ObjectKind>(0x104);

// A new handle for `object`.
HANDLE addObject(std::shared_ptr<ce::kernel::Object> object);

// The object of `handle` when it is of `kind`, else null (the caller sets the last error).
template<class T> std::shared_ptr<T> lookupObject(HANDLE handle, ce::kernel::ObjectKind kind)
{
    ce::kernel::Kernel& k = ce::kernel::kernel();
    std::lock_guard<std::mutex> lk(k.lock);
    auto it = k.handles.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == k.handles.end() || it->second->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(it->second);
}

}  // namespace ce::sys
