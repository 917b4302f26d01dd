// The calendar and task commands ("getdatelist", "getactivelist", "get", "getprop"): the store queries
// they run and the replies they speak. The dialog manager's handlers call these with its own state.
#pragma once

#include <cstdint>

#include "ce/clock.h"
#include "ce/library.h"
#include "poom/poom.h"

class CCalItemInfo;
class CTaskItemInfo;
class CCommandInfo;
class CDialogManager;

// The dialog manager state the commands read and change. Every pointer must be valid for the call; the
// records are owned by the dialog manager (created with new, replaced and deleted here).
struct PimCommandContext {
    CDialogManager* dialog;  // ClearTtsString, AppendTtsString and Speak
    HMODULE replies;  // the TTS resource of new records
    const char16_t* locale;  // of the speech services
    std::int32_t* listReading;  // set when a list's first item was found
    void** itemLastRead;  // the record read last
    _PIMCALCRITERIA* calendar;  // the day listed and the reference time of next and previous
    CCalItemInfo** appointment;  // the current appointment or null
    _PIMTASKCRITERIA* tasks;  // mode 1 the active tasks, 0 the tasks of a day
    CTaskItemInfo** task;  // the current task or null
};

// Both return 0 (the dialog state stays); an unknown verb is answered with reply 6.
std::int32_t PimCalendarCommand(PimCommandContext& context, CCommandInfo* command);
std::int32_t PimTaskCommand(PimCommandContext& context, CCommandInfo* command);
