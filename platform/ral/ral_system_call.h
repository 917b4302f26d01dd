// Steps every ral call takes around one system call: handle and wait conversions, and recording the call, its
// result and the translated RALRC in the caller's block.
#pragma once

#include <cstdint>

#include "ce/types.h"
#include "ral/ral_parm.h"
#include "ral_translate.h"

namespace ral {

inline HANDLE asHandle(RalWord id) { return reinterpret_cast<HANDLE>(id); }

// A wait in milliseconds; RAL_WAIT_FOREVER and above wait without end.
inline DWORD asWait(RalWord ms) { return ms >= RAL_WAIT_FOREVER ? INFINITE : static_cast<DWORD>(ms); }

// Records a call that answered TRUE or FALSE: osResult is the answer, or on FALSE the last error, whose RALRC
// from `list` becomes rc (else rc is RALRC_SUCCESS). Called right after the system call.
void recordBoolCall(RalParmBlock* pb, std::uint16_t osCall, BOOL ok, TranslationList list);

// Records a call that answered a handle, null on failure: osResult is the handle, or the last error, whose
// RALRC from `list` becomes rc (else rc is RALRC_SUCCESS). Called right after the system call.
void recordHandleCall(RalParmBlock* pb, std::uint16_t osCall, HANDLE h, TranslationList list);

}  // namespace ral
