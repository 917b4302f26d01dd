// The store commands of the dialog: calendar, task and contact verbs go to their handlers over the
// personal-information store; the mail counts come from the mail store (the mail verbs have their own file).
#include "pimdialog/calendar_commands.h"
#include "pimdialog/contact_commands.h"
#include "pimdialog/pim_dialog_manager.h"

std::int32_t CPIMDialogManager::ProcessCalendarCommand(CCommandInfo* command)
{
    PimCommandContext c{this,           m_replies,         m_locale,        &m_listReading, &m_itemLastRead,
                        &m_calCriteria, &m_curAppointment, &m_taskCriteria, &m_curTask};
    return PimCalendarCommand(c, command);
}

std::int32_t CPIMDialogManager::ProcessContactCommand(CCommandInfo* command)
{
    PimContactContext c{this,           m_replies,     m_locale,   &m_curContact, &m_choiceList, &m_choiceCapacity,
                        &m_choiceCount, m_spelledName, m_nameOrder};
    return PimContactCommand(c, command);
}

std::int32_t CPIMDialogManager::ProcessTaskCommand(CCommandInfo* command)
{
    PimCommandContext c{this,           m_replies,         m_locale,        &m_listReading, &m_itemLastRead,
                        &m_calCriteria, &m_curAppointment, &m_taskCriteria, &m_curTask};
    return PimTaskCommand(c, command);
}

std::int32_t CPIMDialogManager::GetMailCounts(std::int32_t* unread, std::int32_t* outbox)
{
    _PIMMAILSTATISTICS statistics{};
    std::int32_t rc = MailGetStatistics(&statistics);
    if (rc != 0) return rc;
    if (unread) *unread = statistics.inboxUnread;
    if (outbox) *outbox = statistics.outboxCount;
    return 0;
}
