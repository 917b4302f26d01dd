// Calendar, task, contact and mail commands and the mail counts wait for the personal-information and
// mail store access; until then every verb of those vocabularies is answered as unknown.
#include "app/pim_dialog_manager.h"

std::int32_t CPIMDialogManager::ProcessCalendarCommand(CCommandInfo*)
{
    Speak(6);
    return 0;
}

std::int32_t CPIMDialogManager::ProcessContactCommand(CCommandInfo*)
{
    Speak(6);
    return 0;
}

std::int32_t CPIMDialogManager::ProcessMailCommand(CCommandInfo*)
{
    Speak(6);
    return 0;
}

std::int32_t CPIMDialogManager::ProcessTaskCommand(CCommandInfo*)
{
    Speak(6);
    return 0;
}

std::int32_t CPIMDialogManager::GetMailCounts(std::int32_t*, std::int32_t*) { return -5; }
