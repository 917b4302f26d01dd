// The contact commands ("getprop", "startspell", "stopspell", "getchoicelist", "pick"): contact lookups
// by spoken or spelled name, property replies and the list of other matches of a spelled name. The dialog
// manager's contact handler calls this with its own state.
#pragma once

#include <cstdint>

#include "ce/library.h"

class CConItemInfo;
class CCommandInfo;
class CDialogManager;

// Capacity of the choice list, made on the first spelling lookup.
inline constexpr std::int32_t kPimChoiceCapacity = 4;

// The dialog manager state the commands read and change; the pointers must be valid for the call. The
// current contact is owned by the dialog manager (new/delete), the choice list too (std::calloc/std::free).
struct PimContactContext {
    CDialogManager* dialog;  // ClearTtsString, AppendTtsString and Speak
    HMODULE replies;  // the TTS resource of new records
    const char16_t* locale;  // of the speech services
    CConItemInfo** contact;  // the current contact or null
    std::int32_t** choiceList;  // object ids, best match first
    std::int32_t* choiceCapacity;
    std::int32_t* choiceCount;
    const char16_t* spelledName;  // the letters collected by the spelling commands, or null
    std::int32_t nameOrder;
};

// The next dialog state: 0 stays, 300 the contact state, 600 the spelling state.
std::int32_t PimContactCommand(PimContactContext& context, CCommandInfo* command);
